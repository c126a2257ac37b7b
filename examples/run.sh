#!/usr/bin/env bash
# Builds both programs and runs each on its bundled example in build/example/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target waretab reltab
rm -rf build/example
mkdir -p build/example
cp examples/items.txt examples/versions.ini build/example/
cd build/example
../waretab/waretab
../reltab/reltab
for output in items.dat versions.dat; do
  size=$(stat -c %s "$output")
  echo "$output: $size bytes"
done
echo "items.dat, first record:"
od -A d -t x1 -N 66 items.dat
echo
echo "items.dat read back as text (waretab --decompile):"
../waretab/waretab --decompile | sed -n '11,19p'
echo
echo "versions.dat read back as text (reltab --decompile), first section:"
../reltab/reltab --decompile | sed -n '7,15p'
echo
echo "the check of both inputs (--check):"
../waretab/waretab --check
../reltab/reltab --check
