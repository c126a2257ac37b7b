#!/usr/bin/env python3
"""The CSV and JSON views of --decompile give the values of its INI text.

    python3 tests/model/formats.py --program waretab --binary build/waretab/waretab \
        --cases 500 --seed 1 [--jq]

For a few hand-written inputs with awkward texts (quotes, commas, control
characters, UTF-8 and bytes of no UTF-8 sequence) and for each generated case
(generate.py) that leaves an output file, the record file is decompiled as INI
text, as CSV and as JSON. The values the INI text holds, as the model's reader
reads them (texts unquoted, a repeated section's values from the first one of
its name, waretab's Flag and Data bytes from compiling the text), must be
those that Python's csv module reads from the CSV (as UTF-8 with
surrogateescape) and its json module from the JSON, byte for byte. With --jq,
jq must read the same JSON to the same values, but for a byte of no UTF-8
sequence, which jq reads as U+FFFD; jq is installed with apt-get when it is
missing, and the run is skipped (exit code 77) only when that fails.
"""

import argparse
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import generate  # noqa: E402
import model     # noqa: E402

SHOW = 5
SKIPPED = 77

ITEM_COLUMNS = ["Record", "Section", "Key", "Name", "Flag", "Data"]
VERSION_COLUMNS = ["Record", "SectionName", "Build", "Version", "VcrString", "VcrAdress",
                   "Unicode", "Soad", "Moad"]
FIELD_WIDTH = {"five": 10, "flag": 1, "two": 4, "bare": 0}

# Inputs whose texts hold what CSV quotes and JSON escapes.
AWKWARD = {
    "waretab": [
        b'[A]\n0001="say ""hi"", then go",0102030405\n0002=a,b;c\t\x01\x7f,0A0B0C0D0E\n'
        b"[B]\n[C]\n0003=Gr\xc3\xb6\xc3\x9fe \xe2\x82\xac \xf0\x9f\x8e\xb2,FFFFFFFFFF\n"
        b"0007=D\xfcbel \xe2\x82 \xed\xa0\x80 \xc0\xaf \xff,0000000000\n"
        b"[D]\n0004=\x00nul\x00,1\n0005=',0\n[E]\n[F]\n0006=\\,1A2B\n"
        + b"".join(b"[S%d]\n" % n for n in range(6, 19)) + b"1201=bare, not read\n",
        b"",
    ],
    "reltab": [
        b'[say "hi", then go]\nbuild=a,b\nversion=""quoted""\nVcrString=tab\there\x01\x1f\nVcrAdress=$FFFFFFFF\n'
        b"unicode=0\nsoad=-2147483648\nmoad=2147483647\n"
        b"[Gr\xc3\xb6\xc3\x9fe \xe2\x82\xac]\nbuild=D\xfcbel\nversion=\xe2\x82 \xed\xa0\x80\nVcrString=\x00\xff\n"
        b"VcrAdress=1\n[gr\xc3\xb6\xc3\x9fe \xe2\x82\xac]\nVcrAdress=2\n"
        + b"[" + b"L" * 300 + b"]\nVcrAdress=3\n[" + b"L" * 299 + b"]\nVcrAdress=4\n",
        b"",
    ],
}


def run(command, cwd, data=None, timeout=20.0):
    proc = subprocess.run(command, cwd=cwd, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=timeout)
    return proc.returncode, proc.stdout, proc.stderr


def expected_items(text):
    """The rows the INI text of an item file gives: {column: bytes or int}."""
    records = model.run_waretab(text).output
    rows = []
    for number, (name, entries) in enumerate(model.parse_ini(text)):
        assert name.split(b" ")[0] == b"%d" % number, name
        form = model.value_form(number)
        width = FIELD_WIDTH[form]
        for key, value in entries:
            i = len(rows)
            record = records[i * model.ITEM_SIZE:(i + 1) * model.ITEM_SIZE]
            shown = b"" if form == "bare" else (value[:len(value) - width - 1] if len(value) > width else value)
            rows.append({"Record": i, "Section": number, "Key": key[:4], "Name": shown,
                         "Flag": record[model.FLAG],
                         "Data": record[model.DATA:model.DATA + 5].hex().upper().encode()})
    return rows


def expected_versions(text):
    """The rows the INI text of a version file gives: {column: bytes or int}."""
    ini = model.IniFile(text)
    rows = []
    for i, name in enumerate(ini.list_section_names()):
        rows.append({"Record": i, "SectionName": name[:model.TEXT_CAPACITY],
                     "Build": ini.read_text(name, b"build"),
                     "Version": ini.read_text(name, b"version"),
                     "VcrString": ini.read_text(name, b"VcrString"),
                     "VcrAdress": ini.read_text(name, b"VcrAdress"),
                     "Unicode": 1 if ini.read_flag(name, b"unicode", True) else 0,
                     "Soad": ini.read_number(name, b"soad", 0),
                     "Moad": ini.read_number(name, b"moad", 0)})
    return rows


def jq_text(value: bytes) -> str:
    """A text as jq reads it: every escaped byte becomes U+FFFD."""
    return "".join("\ufffd" if 0xDC80 <= ord(c) <= 0xDCFF else c
                   for c in value.decode("utf-8", "surrogateescape"))


def surrogate_text(value: bytes) -> str:
    """A text as Python reads it back: UTF-8 with surrogateescape."""
    return value.decode("utf-8", "surrogateescape")


def compare_rows(kind, columns, expected, actual, text, number):
    """Lines telling where `actual` (lists of fields) differs from `expected`,
    whose texts are made comparable by `text` and numbers by `number`."""
    if len(actual) != len(expected):
        return ["%s: %d rows, the INI text has %d records" % (kind, len(actual), len(expected))]
    for row, want in zip(actual, expected):
        if len(row) != len(columns):
            return ["%s: record %d has %d fields: %r" % (kind, want["Record"], len(row), row)]
        for column, got in zip(columns, row):
            wanted = want[column]
            wanted = text(wanted) if isinstance(wanted, bytes) else number(wanted)
            if got != wanted:
                return ["%s: record %d, %s: %r, the INI text gives %r" % (kind, want["Record"], column, got, wanted)]
    return []


def csv_rows(data: bytes):
    with io.TextIOWrapper(io.BytesIO(data), encoding="utf-8", errors="surrogateescape", newline="") as f:
        return list(csv.reader(f))


def check_records(binary, program, records, jq, timeout):
    """Lines telling what went wrong with one record file; empty when all held."""
    _, _, output_name, _, _ = model.PROGRAMS[program]
    columns = ITEM_COLUMNS if program == "waretab" else VERSION_COLUMNS
    work = tempfile.mkdtemp(prefix="formats-")
    try:
        with open(os.path.join(work, output_name), "wb") as f:
            f.write(records)
        views = {}
        for fmt in ("ini", "csv", "json"):
            code, out, err = run([binary, "--decompile", "--format=" + fmt], work, timeout=timeout)
            if code != 0 or err:
                return ["--format=%s: exit code %d, stderr %r" % (fmt, code, err[:300])]
            views[fmt] = out
        text = views["ini"]
        if program == "waretab":
            if model.run_waretab(text).output != records:
                return ["the INI text does not compile back"]
            expected = expected_items(text)
        else:
            expected = expected_versions(text)

        # CSV: a header, then one row per record, numbers in decimal.
        rows = csv_rows(views["csv"])
        if not views["csv"].endswith(b"\r\n") or not rows or rows[0] != columns:
            return ["CSV: no header row %r ended by CR LF" % columns]
        lines = compare_rows("CSV", columns, expected, rows[1:], surrogate_text, str)
        if lines:
            return lines

        # JSON: one array of objects, the keys in column order, numbers as
        # JSON numbers (which Python reads as int, never bool or str).
        if not views["json"].endswith(b"\n"):
            return ["JSON: no line feed at the end"]
        objects = json.loads(views["json"].decode("utf-8"))
        if any(list(obj) != columns for obj in objects):
            return ["JSON: an object's keys are not %r" % columns]
        numbers = [c for c in columns if not isinstance(expected[0][c], bytes)] if expected else []
        if any(type(obj[c]) is not int for obj in objects for c in numbers):
            return ["JSON: a number field is not a JSON number"]
        lines = compare_rows("JSON", columns, expected, [[obj[c] for c in columns] for obj in objects],
                             surrogate_text, int)
        if lines or not jq:
            return lines

        # jq reads the same values, a byte of no UTF-8 sequence as U+FFFD.
        code, out, err = run(["jq", "-c", ".[]"], work, data=views["json"], timeout=timeout)
        if code != 0:
            return ["jq: exit code %d, stderr %r" % (code, err[:300])]
        # One object a line: split at line feeds only, since the texts may hold
        # characters that str.splitlines() takes for line ends (U+0085, U+2028).
        objects = [json.loads(line) for line in out.decode("utf-8").split("\n") if line]
        return compare_rows("jq", columns, expected, [[obj[c] for c in columns] for obj in objects], jq_text, int)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def compile_in_fresh_dir(binary, program, data, timeout):
    """The output file's bytes after a plain run on `data`, or None."""
    _, input_name, output_name, _, _ = model.PROGRAMS[program]
    work = tempfile.mkdtemp(prefix="formats-")
    try:
        with open(os.path.join(work, input_name), "wb") as f:
            f.write(data)
        run([binary], work, timeout=timeout)
        try:
            with open(os.path.join(work, output_name), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None
    finally:
        shutil.rmtree(work, ignore_errors=True)


def have_jq():
    """Whether jq runs, after installing it where it is missing."""
    if shutil.which("jq"):
        return True
    for command in (["apt-get", "install", "-y", "-qq", "jq"], ["apt-get", "update", "-qq"],
                    ["apt-get", "install", "-y", "-qq", "jq"]):
        try:
            subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=600)
        except (OSError, subprocess.TimeoutExpired):
            return False
        if shutil.which("jq"):
            return True
    return False


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--program", required=True, choices=sorted(model.PROGRAMS))
    ap.add_argument("--binary", required=True)
    ap.add_argument("--cases", type=int, default=500)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jq", action="store_true", help="also read the JSON with jq")
    ap.add_argument("--timeout", type=float, default=20.0, help="seconds per run")
    args = ap.parse_args()

    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        sys.exit("%s: not an executable file" % binary)
    if args.jq and not have_jq():
        print("jq is not installed and apt-get could not install it: the jq comparison is skipped")
        sys.exit(SKIPPED)

    inputs = [("awkward input %d" % i, data) for i, data in enumerate(AWKWARD[args.program])]
    for index in range(args.cases):
        data = generate.case(args.program, args.seed, index)
        if data is not None and data is not model.UNREADABLE:
            inputs.append(("case %d (seed %d)" % (index, args.seed), data))

    failures = 0
    checked = 0
    for name, data in inputs:
        records = compile_in_fresh_dir(binary, args.program, data, args.timeout)
        if records is None:
            continue
        checked += 1
        try:
            lines = check_records(binary, args.program, records, args.jq, args.timeout)
        except subprocess.TimeoutExpired:
            lines = ["no end within %g s" % args.timeout]
        except (ValueError, UnicodeDecodeError) as e:   # csv.Error and json errors among them
            lines = ["not readable: %s" % e]
        if not lines:
            continue
        failures += 1
        if failures <= SHOW:
            print("%s:" % name)
            for line in lines:
                print("  " + line)
    if failures:
        print("%s: the views of %d of %d record files differ from their INI text"
              % (args.program, failures, checked))
        sys.exit(1)
    print("%s: the CSV and JSON views%s of %d record files give the values of their INI text"
          % (args.program, " (and jq's reading)" if args.jq else "", checked))


if __name__ == "__main__":
    main()
