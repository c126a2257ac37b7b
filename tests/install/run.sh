#!/usr/bin/env bash
# Installs a Release build into a staging directory and uses it as a user
# would: the installed files, --version, the bundled examples by every way
# of naming the files, the man pages through groff's checks, a Make build
# and a CMake build of the examples, and the packages CPack makes.
#
#   tests/install/run.sh [BUILD_DIR]
#
# BUILD_DIR is a configured Release build to install from (CI passes the one
# its tests ran in, so nothing is compiled twice); without it, a Release
# build without tests is made in build-install/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build-install}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
examples=$root/examples

fail() {
  echo "install: $*" >&2
  exit 1
}

if [[ -z ${1:-} ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTABS_TESTS=OFF >/dev/null
fi
grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt" || fail "$build is no Release build"
cmake --build "$build" --parallel "${BUILD_JOBS:-2}"
# The Python package where the build has it (pybind11 found).
has_python=0
if ninja -C "$build" -t query tabcompilers >/dev/null 2>&1; then
  has_python=1
fi
cmake --install "$build" --prefix "$stage" >/dev/null
for file in bin/waretab bin/reltab share/man/man1/waretab.1 share/man/man1/reltab.1 \
  share/man/man5/waretab.5 share/man/man5/reltab.5; do
  [[ -f $stage/$file ]] || fail "$file not installed"
done
export PATH=$stage/bin:$PATH
[[ $(command -v waretab) == "$stage/bin/waretab" ]] || fail "the installed waretab is not the one on PATH"

for program in waretab reltab; do
  version=$("$program" --version)
  [[ $version =~ ^$program\ \(tabcompilers\)\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$program --version: $version"
  echo "$version"
done

# Plain runs in a copy of the examples give the outputs to compare with.
mkdir "$work/plain"
cp "$examples/items.txt" "$examples/versions.ini" "$work/plain/"
(cd "$work/plain" && waretab && reltab)
for output in items.dat versions.dat; do
  [[ -s $work/plain/$output ]] || fail "plain run wrote no $output"
done

# The same outputs through INPUT and -o, -C, and the standard streams.
mkdir "$work/named"
waretab -o "$work/named/items.dat" "$examples/items.txt"
reltab --output="$work/named/versions.dat" "$examples/versions.ini"
cmp "$work/plain/items.dat" "$work/named/items.dat"
cmp "$work/plain/versions.dat" "$work/named/versions.dat"
waretab -C "$work/plain" -o "$work/named/items-c.dat" -v
cmp "$work/plain/items.dat" "$work/named/items-c.dat"
waretab - -o - <"$examples/items.txt" | cmp "$work/plain/items.dat" -
cat "$examples/versions.ini" | reltab - -o - | cmp "$work/plain/versions.dat" -

# The man pages render without a warning (-t: the section 5 pages hold
# tables), on paper and on a terminal 65 columns wide, where man sets lines
# of 63 characters: a table wider than that is reported.
if command -v groff >/dev/null; then
  for page in man1/waretab.1 man1/reltab.1 man5/waretab.5 man5/reltab.5; do
    warnings=$(groff -t -man -ww -z "$stage/share/man/$page" 2>&1)
    [[ -z $warnings ]] || fail "$page: $warnings"
    warnings=$(groff -t -man -Tutf8 -rLL=63n -ww -z "$stage/share/man/$page" 2>&1)
    [[ -z $warnings ]] || fail "$page at 63 columns: $warnings"
  done
  echo "man pages: no groff warnings, at 63 columns neither"
else
  echo "man pages: groff is not installed; lint skipped"
fi

# A Make build and a CMake build of the examples, with the programs on PATH.
mkdir "$work/make"
make -s -C "$work/make" -f "$root/tests/install/Makefile" EXAMPLES="$examples"
cmake -S "$root/tests/install" -B "$work/cmake" -G Ninja -DEXAMPLES="$examples" >/dev/null
cmake --build "$work/cmake" >/dev/null
for output in items.dat versions.dat; do
  cmp "$work/plain/$output" "$work/make/$output"
  cmp "$work/plain/$output" "$work/cmake/$output"
done
echo "Make and CMake builds: outputs identical to plain runs"
bash "$root/tests/install/decompile_formats.sh" "$work/plain"

# The Python package, where the build has it: imported from the staging
# prefix's site directory, the examples compiled through it give the bytes
# of the installed programs.
if ((has_python)); then
  pythondir=$(sed -n 's/^TABS_INSTALL_PYTHONDIR:STRING=//p' "$build/CMakeCache.txt")
  # The package: its Python, its types and its engine, side by side.
  for file in __init__.py _core.pyi py.typed; do
    [[ -f $stage/$pythondir/tabcompilers/$file ]] || fail "$pythondir/tabcompilers/$file not installed"
  done
  compgen -G "$stage/$pythondir/tabcompilers/_core.*.so" >/dev/null || fail "$pythondir/tabcompilers/_core.*.so not installed"
  python=$(sed -n 's/^Python3_EXECUTABLE:FILEPATH=//p' "$build/CMakeCache.txt")
  PYTHONPATH=$stage/$pythondir "${python:-python3}" -B - "$examples" "$work/plain" <<'PYTHON' ||
import os, sys, tabcompilers
examples, plain = sys.argv[1:]
assert tabcompilers.__file__.startswith(os.environ["PYTHONPATH"]), tabcompilers.__file__
assert tabcompilers._core.__file__.startswith(os.path.dirname(tabcompilers.__file__)), tabcompilers._core.__file__
for program in (tabcompilers.waretab, tabcompilers.reltab):
    with open(os.path.join(examples, program.default_input), "rb") as f:
        records = program.compile(f.read())
    with open(os.path.join(plain, program.default_output), "rb") as f:
        assert records == f.read(), program.name
    assert program.compile(program.decompile(records)) == records, program.name
PYTHON
    fail "the installed Python package does not give the programs' outputs"
  echo "Python package: installed in $pythondir/tabcompilers, outputs identical to plain runs"
else
  echo "Python package: not in this build; skipped"
fi

# The packages.
(cd "$build" && cpack -G TGZ >/dev/null)
# (Listings are read whole: grep -q would stop reading and fail the pipe.)
listing=$(tar -tzf "$build"/tabcompilers-*.tar.gz)
grep -q '/bin/waretab$' <<<"$listing" || fail "the tarball has no bin/waretab"
if command -v dpkg-deb >/dev/null; then
  (cd "$build" && cpack -G DEB >/dev/null 2>&1)
  listing=$(dpkg-deb -c "$build"/tabcompilers_*.deb)
  grep -q '/usr/share/man/man1/reltab\.1\.gz$' <<<"$listing" || fail "the Debian package has no reltab.1.gz"
fi
bash "$root/tests/install/package.sh" "$build" "$stage" "$work/plain"
bash "$root/tests/install/check_formats.sh"
echo "install: all checks passed"
