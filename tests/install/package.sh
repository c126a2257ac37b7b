#!/usr/bin/env bash
# The CMake package as a user meets it: the project in consumer/ compiles the
# examples with waretab_compile() and reltab_compile(), the package found in
# the staging prefix (find_package), in the Debian package, and the source
# tree added with add_subdirectory and with FetchContent. The outputs must be
# those of plain runs; the commands must rerun when an input or a program
# changes and only then; a failed check or a failed run must fail the build
# and leave no output that looks up to date; bad calls must stop the
# configuration with their message.
#
#   tests/install/package.sh BUILD_DIR STAGE PLAIN_DIR
#
# BUILD_DIR is the build that was installed into STAGE and packaged (run.sh
# runs this after making its packages); PLAIN_DIR holds the items.dat and
# versions.dat of plain runs on the examples.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$1
stage=$2
plain=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
consumer=$root/tests/install/consumer
jobs=${BUILD_JOBS:-2}

fail() {
  echo "package: $*" >&2
  exit 1
}

cmakedir=$stage/lib/cmake/tabcompilers
for file in tabcompilersConfig.cmake tabcompilersConfigVersion.cmake tabcompilersTargets.cmake \
  tabcompilersFunctions.cmake; do
  [[ -f $cmakedir/$file ]] || fail "lib/cmake/tabcompilers/$file not installed"
done
for file in include/tabcompilers/core.h lib/libtabcompilers_core.a lib/tabcompilers/libtabs_text.a; do
  [[ -f $stage/$file ]] || fail "$file not installed"
done

# A copy of the examples that the checks below change and restore.
tables=$work/tables
mkdir "$tables"
cp "$root/examples/items.txt" "$root/examples/versions.ini" "$tables/"

# configure DIR [CMAKE_ARGS...]: the consumer configured in DIR.
configure() {
  local dir=$1
  shift
  cmake -S "$consumer" -B "$dir" -G Ninja -DTABLES="$tables" "$@" >"$dir.log" 2>&1 ||
    fail "configuring $dir failed: $(cat "$dir.log")"
}

# compiled DIR: builds DIR, which must succeed, and prints the outputs it
# compiled, in order, on one line.
compiled() {
  local log
  log=$(cmake --build "$1" --parallel "$jobs" 2>&1) || fail "building $1 failed: $log"
  sed -n 's/.*Compiling \(.*\) with .*/\1/p' <<<"$log" | sort | paste -sd ' ' -
}

# fails_to_build DIR TEXT: building DIR must fail, with TEXT in its output.
fails_to_build() {
  local log
  if log=$(cmake --build "$1" --parallel "$jobs" 2>&1); then
    fail "building $1 succeeded: $log"
  fi
  grep -qF -- "$2" <<<"$log" || fail "building $1 failed without '$2': $log"
}

same_as_plain() {
  cmp "$plain/items.dat" "$1/items.dat"
  cmp "$plain/versions.dat" "$1/tables/versions.dat"
}

# The installed package.
dir=$work/package
configure "$dir" -DTABS_FROM=package -DCMAKE_PREFIX_PATH="$stage"
grep -qxF "tabcompilers_DIR:PATH=$cmakedir" "$dir/CMakeCache.txt" ||
  fail "find_package did not take the package in $cmakedir"
[[ $(compiled "$dir") == "items.dat tables/versions.dat" ]] || fail "the first build did not compile both tables"
same_as_plain "$dir"
[[ -z $(compiled "$dir") ]] || fail "a second build compiled again"

# An input or a program that changes reruns its command, and only its own.
touch "$tables/items.txt"
[[ $(compiled "$dir") == "items.dat" ]] || fail "a newer items.txt did not rerun waretab alone"
touch "$stage/bin/reltab"
[[ $(compiled "$dir") == "tables/versions.dat" ]] || fail "a newer reltab did not rerun alone"

# CHECK: a warning (the last key repeated) fails the build before the run, and
# again on the next build; the output stays that of the last good input.
cp "$tables/items.txt" "$work/items.txt"
grep '^[0-9A-F]\{4\}=' "$work/items.txt" | tail -n 1 >>"$tables/items.txt"
for attempt in first second; do
  fails_to_build "$dir" "warning: key"
  cmp "$plain/items.dat" "$dir/items.dat" || fail "the $attempt failed check changed items.dat"
done
[[ ! -e $dir/items.dat.part ]] || fail "a failed check ran waretab"
cp "$work/items.txt" "$tables/items.txt"
[[ $(compiled "$dir") == "items.dat" ]] || fail "the mended items.txt was not compiled"
same_as_plain "$dir"

# Without CHECK, a run that fails after creating its output fails the build,
# and again on the next build: what it wrote never passes for the output.
cp "$tables/versions.ini" "$work/versions.ini"
# (The broken section comes first: records before it would be those of the
# plain run, and the check below could not tell them from an untouched file.)
# shellcheck disable=SC2016 # ($zz is the text of the input, not a variable)
{ printf '[broken]\nVcrAdress=$zz\n\n' && cat "$work/versions.ini"; } >"$tables/versions.ini"
for attempt in first second; do
  fails_to_build "$dir" "EConvertError"
  cmp "$plain/versions.dat" "$dir/tables/versions.dat" || fail "the $attempt failed run changed versions.dat"
done
cp "$work/versions.ini" "$tables/versions.ini"
[[ $(compiled "$dir") == "tables/versions.dat" ]] || fail "the mended versions.ini was not compiled"
same_as_plain "$dir"
cmake --build "$dir" --target clean >/dev/null
[[ ! -e $dir/tables/versions.dat.part ]] || fail "clean left the records of the failed run"
echo "package: find_package, CHECK and the dependencies work"

# The library: the example of docs/library.md, built as written against the
# installed package (a C++ project finds the package and links
# tabcompilers::core), compiles the example as a plain run does.
library=$work/library
mkdir "$library"
for file in CMakeLists.txt main.cpp; do
  # The fenced block after the line "<!-- library example: FILE -->".
  awk -v marker="<!-- library example: $file -->" '
    $0 == marker { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$root/docs/library.md" >"$library/$file"
  [[ -s $library/$file ]] || fail "docs/library.md has no library example $file"
done
cmake -S "$library" -B "$library/build" -G Ninja -DCMAKE_PREFIX_PATH="$stage" >"$library.log" 2>&1 ||
  fail "configuring the library example failed: $(cat "$library.log")"
cmake --build "$library/build" >"$library.log" 2>&1 || fail "building the library example failed: $(cat "$library.log")"
"$library/build/items_tool" <"$tables/items.txt" >"$library/items.dat" 2>"$library/stderr" ||
  fail "the library example failed: $(cat "$library/stderr")"
cmp "$plain/items.dat" "$library/items.dat" || fail "the library example's records are not the plain run's"
grep -qx '[0-9]* records' "$library/stderr" || fail "the library example did not count the records: $(cat "$library/stderr")"
# The header is C++17: the same example built strictly as C++17, with
# warnings as errors, works the same.
cmake -S "$library" -B "$library/build17" -G Ninja -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_CXX_STANDARD=17 \
  -DCMAKE_CXX_STANDARD_REQUIRED=ON -DCMAKE_CXX_EXTENSIONS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Wconversion -Werror" >"$library.log" 2>&1 ||
  fail "configuring the library example as C++17 failed: $(cat "$library.log")"
cmake --build "$library/build17" >"$library.log" 2>&1 ||
  fail "building the library example as C++17 failed: $(cat "$library.log")"
grep -q -- '-std=c++17' "$library/build17/compile_commands.json" ||
  fail "the C++17 build of the library example was not compiled as C++17: $(cat "$library/build17/compile_commands.json")"
"$library/build17/items_tool" <"$tables/items.txt" >"$library/items17.dat" 2>/dev/null ||
  fail "the library example built as C++17 failed"
cmp "$plain/items.dat" "$library/items17.dat" || fail "the library example built as C++17 gives other records"
echo "package: the library example of docs/library.md builds against the package (also as C++17) and compiles the example"

# Each bad use stops the configuration with its message; so does asking
# for another major version.
bad_uses=(
  'waretab_compile(items)|waretab_compile(items): INPUT is required'
  'waretab_compile(items INPUT)|waretab_compile(items): no value given for INPUT'
  'waretab_compile(INPUT items.txt)|waretab_compile: the first argument must be the name of the target'
  'reltab_compile(versions INPUT versions.ini OUPUT v.dat)|reltab_compile(versions): unknown arguments: OUPUT v.dat'
  'waretab_compile(items INPUT items.txt INPUT more.txt)|waretab_compile(items): INPUT given more than once'
  'reltab_compile(versions CHECK INPUT versions.ini OUTPUT a.dat CHECK OUTPUT b.dat)|reltab_compile(versions): OUTPUT, CHECK given more than once'
  'waretab_compile(items INPUT items.txt EXCLUDE_FROM_ALL EXCLUDE_FROM_ALL)|waretab_compile(items): EXCLUDE_FROM_ALL given more than once'
  'reltab_compile(taken INPUT versions.ini)|reltab_compile(taken): a target named '\''taken'\'' already exists'
  'reltab_compile(versions INPUT -)|reltab_compile(versions): INPUT and OUTPUT must name files'
  'find_package(tabcompilers 2 CONFIG REQUIRED)|compatible with requested version "2"'
)
mkdir "$work/bad"
for case in "${bad_uses[@]}"; do
  call=${case%%|*}
  message=${case#*|}
  cat >"$work/bad/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(bad_use NONE)
find_package(tabcompilers 1.0 CONFIG REQUIRED)
add_custom_target(taken)
$call
EOF
  rm -rf "$work/bad/build"
  if log=$(cmake -S "$work/bad" -B "$work/bad/build" -DCMAKE_PREFIX_PATH="$stage" 2>&1); then
    fail "$call was accepted"
  fi
  # (CMake wraps its messages: the words are compared, not the lines.)
  grep -qF -- "$message" <<<"$(tr -s ' \n' '  ' <<<"$log")" || fail "$call failed without '$message': $log"
done
echo "package: bad uses stop the configuration"

# The source tree added to the consumer: the tables come out the same, and
# only the programs are built, with none of the tree's own build type,
# tests, install rules or packages.
for from in subdirectory fetchcontent; do
  dir=$work/$from
  configure "$dir" -DTABS_FROM=$from -DTABS_SOURCE="$root"
  [[ $(compiled "$dir") == "items.dat tables/versions.dat" ]] || fail "$from: the build did not compile both tables"
  same_as_plain "$dir"
  [[ -z $(compiled "$dir") ]] || fail "$from: a second build compiled again"
  grep -qx 'TABS_TESTS:BOOL=OFF' "$dir/CMakeCache.txt" || fail "$from: the tests are built"
  grep -qx 'CMAKE_BUILD_TYPE:STRING=' "$dir/CMakeCache.txt" || fail "$from: the build type was set"
  [[ ! -e $dir/CPackConfig.cmake ]] || fail "$from: CPack was configured"
  cmake --install "$dir" --prefix "$work/$from-installed" >/dev/null
  [[ ! -e $work/$from-installed ]] || fail "$from: the consumer's install installs files of the tree"
  echo "package: $from builds the tables with the tree's programs"
done

# The packages CPack made hold the CMake package, and the Debian one's is
# found and works where it is unpacked; the Debian one holds what Debian's
# policy asks for.
files='cmake/tabcompilers/tabcompilers\(Config\|ConfigVersion\|Targets\|Functions\)\.cmake$'
listing=$(tar -tzf "$build"/tabcompilers-*.tar.gz)
[[ $(grep -c "/lib/$files" <<<"$listing") == 4 ]] || fail "the tarball lacks lib/cmake/tabcompilers/: $listing"
# The tarball, like the install, keeps the man pages uncompressed.
[[ $(grep -c '/share/man/man[15]/\(waretab\|reltab\)\.[15]$' <<<"$listing") == 4 ]] ||
  fail "the tarball lacks the uncompressed man pages: $listing"
if command -v dpkg-deb >/dev/null; then
  listing=$(dpkg-deb -c "$build"/tabcompilers_*.deb)
  [[ $(grep -c "/usr/lib/$files" <<<"$listing") == 4 ]] ||
    fail "the Debian package lacks /usr/lib/cmake/tabcompilers/: $listing"
  dpkg-deb -x "$build"/tabcompilers_*.deb "$work/deb"
  # Its man pages are gzipped with neither a name nor a time in the header
  # (gzip -9n: the same pages give the same bytes) and unpack to the pages
  # the build made; its copyright file is cmake/copyright, in the
  # machine-readable format.
  for page in man1/waretab.1 man1/reltab.1 man5/waretab.5 man5/reltab.5; do
    packed=$work/deb/usr/share/man/$page.gz
    [[ -f $packed ]] || fail "the Debian package has no $page.gz: $listing"
    [[ ! -e $work/deb/usr/share/man/$page ]] || fail "the Debian package has $page uncompressed"
    header=$(od -An -tx1 -N8 "$packed" | tr -d ' \n')
    [[ $header == 1f8b080000000000 ]] || fail "$page.gz has a name or a time stamp: $header"
    gzip -dc "$packed" | cmp - "$build/man/${page#*/}" || fail "$page.gz is not the page the build made"
  done
  # Its changelog is cmake/changelog, compressed the same way.
  changelog=$work/deb/usr/share/doc/tabcompilers/changelog.gz
  [[ -f $changelog ]] || fail "the Debian package has no /usr/share/doc/tabcompilers/changelog.gz: $listing"
  header=$(od -An -tx1 -N8 "$changelog" | tr -d ' \n')
  [[ $header == 1f8b080000000000 ]] || fail "changelog.gz has a name or a time stamp: $header"
  gzip -dc "$changelog" | cmp - "$root/cmake/changelog" || fail "changelog.gz is not cmake/changelog"
  # lintian, where it is installed, finds neither an error nor a warning.
  if command -v lintian >/dev/null; then
    findings=$(lintian --fail-on error,warning "$build"/tabcompilers_*.deb 2>&1) ||
      fail "lintian finds errors or warnings in the Debian package: $findings"
  else
    echo "package: lintian is not installed; the Debian package is not checked by it"
  fi
  copyright=$work/deb/usr/share/doc/tabcompilers/copyright
  [[ -f $copyright ]] || fail "the Debian package has no /usr/share/doc/tabcompilers/copyright: $listing"
  cmp "$root/cmake/copyright" "$copyright" || fail "the Debian package's copyright file is not cmake/copyright"
  [[ $(head -n 1 "$copyright") == 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ]] ||
    fail "the copyright file is not in the machine-readable format"
  # The Python package, where it was built, is where Debian's python3 finds
  # it under /usr, whole, and imports from there.
  if compgen -G "$stage/lib/python3.*/dist-packages/tabcompilers/_core.*.so" >/dev/null; then
    package=$work/deb/usr/lib/python3/dist-packages/tabcompilers
    for file in __init__.py _core.pyi py.typed; do
      [[ -f $package/$file ]] || fail "the Debian package has no tabcompilers/$file in /usr/lib/python3/dist-packages: $listing"
    done
    compgen -G "$package/_core.*.so" >/dev/null ||
      fail "the Debian package has no tabcompilers/_core.*.so in /usr/lib/python3/dist-packages: $listing"
    [[ -z $(compgen -G "$work/deb/usr/lib/python3.*") ]] || fail "the Debian package keeps a lib/python3.X: $listing"
    # It depends on the python3 of the version the module was built for.
    python=$(compgen -G "$stage/lib/python3.*/dist-packages" | sed 's|.*/lib/python\(3\.[0-9]*\)/.*|\1|')
    depends=$(dpkg-deb -f "$build"/tabcompilers_*.deb Depends)
    [[ ", $depends, " == *", python3 (>= $python~), python3 (<< 3.$((${python#3.} + 1))), "* ]] ||
      fail "the Debian package does not depend on python3 $python: $depends"
    PYTHONPATH=$work/deb/usr/lib/python3/dist-packages /usr/bin/python3 -B -c \
      'import tabcompilers; assert tabcompilers.waretab.record_size == 66' ||
      fail "the Debian package's Python package does not import"
  fi
  dir=$work/from-deb
  configure "$dir" -DTABS_FROM=package -DCMAKE_PREFIX_PATH="$work/deb/usr"
  [[ $(compiled "$dir") == "items.dat tables/versions.dat" ]] || fail "the Debian package's build did not compile both tables"
  same_as_plain "$dir"
fi
echo "package: the packages hold the CMake package"
