#!/usr/bin/env bash
# Runs a program under valgrind's memcheck in a scratch directory, once over
# the bundled example and once over an input that ends in the report; any
# memory error or leak fails.
# Usage: memcheck.sh PROGRAM EXAMPLE_INPUT BROKEN_INPUT_TEXT
set -euo pipefail
program=$1 example=$2 broken=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
input=$(basename "$example")

check() {
  local expected_exit=$1 status=0
  (cd "$scratch" && valgrind --quiet --error-exitcode=99 --leak-check=full \
      --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
      "$program" 2>"$scratch/stderr") || status=$?
  if [ "$status" -ne "$expected_exit" ]; then
    echo "memcheck: $program exited with $status, expected $expected_exit"
    cat "$scratch/stderr"
    exit 1
  fi
}

cp "$example" "$scratch/$input"
check 0
printf '%b' "$broken" >"$scratch/$input"
check 1
echo "memcheck: $(basename "$program") clean"
