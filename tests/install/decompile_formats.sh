#!/usr/bin/env bash
# The installed programs, found on PATH, decompile the compiled examples to
# CSV and JSON, and python3's csv and json and jq read them back: one row
# or object per record with the columns the man pages give, the same values
# in both, and the first record's values as the example has them.
#
#   tests/install/decompile_formats.sh DIR
#
# DIR holds items.dat and versions.dat compiled from examples/. jq is
# installed with apt-get where it is missing; without python3 or jq, the
# part that needs it is skipped with a line that says so.
set -euo pipefail

dir=${1:?usage: decompile_formats.sh DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "decompile formats: $*" >&2
  exit 1
}

for program in waretab reltab; do
  records=$dir/$([[ $program == waretab ]] && echo items.dat || echo versions.dat)
  for format in csv json; do
    "$program" --decompile --format="$format" "$records" >"$work/$program.$format"
    [[ -s $work/$program.$format ]] || fail "$program --format=$format wrote nothing"
  done
done

if ! command -v python3 >/dev/null; then
  echo "decompile formats: python3 is not installed; the CSV and JSON were not read back"
  exit 0
fi

# Each file's rows as JSON lines, the same for CSV, JSON and jq, and the
# first record's values.
python3 - "$work" "$dir" <<'PYTHON'
import csv, json, os, sys
work, dir = sys.argv[1], sys.argv[2]
expected = {
    "waretab": (66, ["Record", "Section", "Key", "Name", "Flag", "Data"],
                [0, 0, "0A01", "Short sword", 0, "0100200010"]),
    "reltab": (1064, ["Record", "SectionName", "Build", "Version", "VcrString", "VcrAdress",
                      "Unicode", "Soad", "Moad"],
               [0, "1.0.0", "1000", "1.0.0 (first release)", "Release 1", "$00401000", 0, -5, 4096]),
}
for program, (size, columns, first) in expected.items():
    records = os.path.getsize(os.path.join(dir, "items.dat" if program == "waretab" else "versions.dat")) // size
    with open(os.path.join(work, program + ".csv"), encoding="utf-8", errors="surrogateescape", newline="") as f:
        rows = list(csv.reader(f))
    with open(os.path.join(work, program + ".json"), encoding="utf-8") as f:
        objects = json.load(f)
    if rows[0] != columns or len(rows) != records + 1:
        sys.exit("%s: CSV header %r and %d rows for %d records" % (program, rows[0], len(rows) - 1, records))
    if len(objects) != records or any(list(obj) != columns for obj in objects):
        sys.exit("%s: JSON of %d objects, not %d with the keys %r" % (program, len(objects), records, columns))
    values = [[obj[c] for c in columns] for obj in objects]
    if [[str(v) for v in row] for row in values] != rows[1:]:
        sys.exit("%s: the CSV and the JSON differ" % program)
    if values[0] != first:
        sys.exit("%s: the first record reads %r, not %r" % (program, values[0], first))
    with open(os.path.join(work, program + ".lines"), "w", encoding="utf-8") as f:
        for row in values:
            f.write(json.dumps(row) + "\n")
PYTHON

if ! command -v jq >/dev/null && ! apt-get install -y -qq jq >/dev/null 2>&1; then
  echo "decompile formats: jq is not installed and apt-get could not install it; jq did not read the JSON"
else
  for program in waretab reltab; do
    jq -c '.[] | [.[]]' "$work/$program.json" >"$work/$program.jq"
    python3 -c '
import json, sys
a, b = (open(name, encoding="utf-8").read().split("\n") for name in sys.argv[1:3])
sys.exit(0 if [json.loads(x) for x in a if x] == [json.loads(x) for x in b if x] else 1)
' "$work/$program.jq" "$work/$program.lines" || fail "$program: jq reads other values than python3"
  done
fi
echo "decompile formats: CSV and JSON of the examples read back alike"

# The awkward texts and the generated tables of the model tests, through the
# installed programs.
models=$(cd "$(dirname "${BASH_SOURCE[0]}")/../model" && pwd)
for program in waretab reltab; do
  python3 -B "$models/formats.py" --program "$program" --binary "$(command -v "$program")" --cases 200 --seed 7 --jq ||
    fail "$program: the views of the model's tables do not read back"
done
