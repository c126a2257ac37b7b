#!/usr/bin/env bash
# The installed programs, found on PATH, check every fixture of
# tests/check_fixtures/ (one table for each kind of problem) and the bundled
# examples in every diagnostics format, and real consumers read the
# results: gcc's problem-matcher regex the text, python3's json and jq the
# JSON, the GitHub command syntax the workflow commands, and the official
# SARIF validator (installed with npm into build-tools/ when missing) the
# SARIF logs. All four must tell the same diagnostics, and every fixture
# must show the kind it is named for.
#
#   tests/install/check_formats.sh
#
# jq is installed with apt-get where it is missing.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check formats: $*" >&2
  exit 1
}

command -v python3 >/dev/null || fail "python3 is needed"
if ! command -v jq >/dev/null; then
  apt-get install -y -qq jq >/dev/null 2>&1 || (apt-get update -qq && apt-get install -y -qq jq >/dev/null) ||
    fail "jq is missing and could not be installed"
fi
tools=${TABS_TOOLS_DIR:-$root/build-tools}
validator=$tools/node_modules/.bin/sarif-multitool
if [[ ! -x $validator ]]; then
  command -v npm >/dev/null || fail "npm is needed to install the SARIF validator"
  npm install --prefix "$tools" --no-audit --no-fund --silent @microsoft/sarif-multitool >/dev/null
fi
# npm may leave the native tool without its execute bit (install scripts
# not run).
chmod u+x "$tools"/node_modules/@microsoft/sarif-multitool-*/Sarif.Multitool 2>/dev/null || true

# Generated tables whose text is hard to point into: wide (CJK), zero-width
# (U+200B, U+FEFF), bidirectional (U+202E) and 4-byte characters, bytes
# that are no UTF-8, places within or past the end of a character, and
# lines that end at a lone CR.
generated=$work/generated
mkdir -p "$generated/items" "$generated/versions"
printf '[A]\n0001=\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2,01020X0405\n0001=\xe5\xad\x97,0102030405\n' >"$generated/items/wide.txt"
printf '[A]\n\xe2\x80\x8b0001=x,0102030405\n0002=\xef\xbb\xbfy\xe2\x80\x8b,01020X0405\n' >"$generated/items/zero-width.txt"
printf '[A]\n0001=\xe2\x80\xaeabc,01020X0405\n\xe2\x80\xae0002=y,0102030405\n' >"$generated/items/bidi.txt"
printf '[A]\nCaf\xe9=x,0102030405\n0001=\xff\xfe\xe9,01020X0405\n' >"$generated/items/not-utf8.txt"
printf '[A]\r0001=x,0102030405\r0001=\xe6\xbc\xa2,01020X0405\r\r0002=y\r' >"$generated/items/cr-only.txt"
printf '[A]\n0A01=\xf0\x9f\x98\x80\xf0\x9f\x98\x80,01020X0405\n' >"$generated/items/emoji.txt"
printf '[A]\n[B]\n[C]\n[D]\n0D01="\xe2\x82\xac\n' >"$generated/items/cut-character.txt"
printf '[v\xe6\xbc\xa2]\rVcrAdress=$zz\xe2\x80\xae\rsoad=\xf0\x9f\x98\x80\r\xff=1\r' >"$generated/versions/cr-only.ini"

# Each input is checked from a directory of its own, so that the SARIF log
# names it relative to the working directory.
inputs=("$generated"/items/*.txt "$generated"/versions/*.ini)
for fixture in "$root"/tests/check_fixtures/waretab/*.txt "$root"/tests/check_fixtures/reltab/*.ini \
  "$root"/examples/items.txt "$root"/examples/versions.ini; do
  inputs+=("$fixture")
done
mkdir "$work/logs"
for input in "${inputs[@]}"; do
  program=$([[ $input == *.txt ]] && echo waretab || echo reltab)
  kind=$(basename "$(dirname "$input")")/$(basename "$input")
  case=$work/cases/${kind//\//-}
  mkdir -p "$case/dir"
  cp "$input" "$case/dir/table"
  set +e
  (cd "$case/dir" && "$program" --check table 2>"$case/text" >/dev/null)
  echo $? >"$case/text.exit"
  for format in json sarif github; do
    (cd "$case/dir" && "$program" --check --diagnostics-format="$format" table >"$case/$format" 2>"$case/$format.err")
    echo $? >"$case/$format.exit"
  done
  set -e
  cp "$case/sarif" "$work/logs/${kind//\//-}.sarif"
  jq -e '(.errors + .warnings) == (.diagnostics | length)' "$case/json" >/dev/null ||
    fail "$kind: jq finds counts that are not the diagnostics'"
  jq -r '.diagnostics[] | "\(.line):\(.column): \(.severity): \(.message)"' "$case/json" >"$case/jq"
done

python3 "$root/tests/install/check_formats.py" "$work/cases"

report=$("$validator" validate "$work"/logs/*.sarif 2>&1) || fail "the SARIF validator failed: $report"
if grep -E ': error [A-Z]+[0-9]+:' <<<"$report"; then
  fail "the SARIF validator found errors"
fi
# Every log names where the tool is described.
if grep -E 'SARIF2005' <<<"$report"; then
  fail "the SARIF validator finds a tool without an informationUri"
fi
echo "check formats: ${#inputs[@]} tables in text, JSON, SARIF and GitHub commands agree; the SARIF logs validate"
