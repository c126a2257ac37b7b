"""Reads what check_formats.sh collected for each table and checks that the
four formats tell the same diagnostics, each as its consumers read it.

Each case directory holds "text" (standard error of --check), "json",
"jq" (jq's reading of the JSON), "sarif", "github", and each one's exit
code in NAME.exit. A case named after a kind ("waretab-repeated-key.txt")
must show that kind.
"""
import json
import os
import re
import sys

# The regex of gcc's problem matcher, as CI services use it.
GCC = re.compile(r"^(.*):(\d+):(\d+): (warning|error): (.*)$")
GITHUB = re.compile(r"^::(warning|error) (?:file=([^,]*),)?line=(\d+),col=(\d+),title=([^:,]*)::(.*)$")


def fail(case, message):
    sys.exit(f"check formats: {case}: {message}")


def unescape(text):
    text = text.replace("%0A", "\n").replace("%0D", "\r").replace("%3A", ":").replace("%2C", ",").replace("%25", "%")
    # Bytes that are no UTF-8 come as \udcNN, which JSON reads as U+DCNN.
    return re.sub(r"\\udc([0-9a-f]{2})", lambda m: chr(0xDC00 + int(m.group(1), 16)), text)


def source_lines(path):
    """The table's lines as the programs split them (LF, CR LF, lone CR),
    the byte-order mark left out."""
    with open(path, "rb") as file:
        data = file.read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    return re.split(rb"\r\n|\r|\n", data)


def utf16_columns(line, column, length):
    """The UTF-16 columns (start, end) of the bytes [column, column+length)
    of `line`, counted apart from the programs: the characters touched,
    whole; an empty place an empty span; past the end, after the line."""
    first, last = column - 1, column - 1 + length
    at, units, start, end = 0, 1, None, None
    for c in line.decode("utf-8", errors="surrogateescape"):
        size = len(c.encode("utf-8", errors="surrogateescape"))
        if start is None and at + size > first:
            start = units
        if end is None and at >= last and length > 0:
            end = units
        at += size
        units += 2 if ord(c) > 0xFFFF else 1
    start = units if start is None else start
    end = start if length == 0 else (units if end is None else end)
    return start, end


def lines_of(text):
    """The lines of a text, split at line feeds only: messages may hold
    characters that str.splitlines() takes for line ends (U+0085, U+2028)."""
    return text.split("\n")[:-1] if text.endswith("\n") else text.split("\n") if text else []


def read(case, name):
    with open(os.path.join(case, name), encoding="utf-8", errors="surrogateescape") as file:
        return file.read()


def check_case(path):
    case = os.path.basename(path)
    exits = {name: read(path, name + ".exit").strip() for name in ("text", "json", "sarif", "github")}
    if len(set(exits.values())) != 1:
        fail(case, f"the formats end with different exit codes: {exits}")
    for name in ("json", "sarif", "github"):
        if read(path, name + ".err"):
            fail(case, f"{name} wrote on standard error: {read(path, name + '.err')!r}")

    document = json.loads(read(path, "json"))
    diagnostics = document["diagnostics"]
    if document["file"] != "table":
        fail(case, f"JSON names the file {document['file']!r}")
    expected = []  # (line, column, severity, message as the text has it)
    for d in diagnostics:
        message = d["message"] + (f" [-W{d['name']}]" if d["severity"] == "warning" else "")
        expected.append((d["line"], d["column"], d["severity"], message))
    if document["errors"] != sum(d["severity"] == "error" for d in diagnostics):
        fail(case, "the JSON error count is not its errors'")

    # Text: every diagnostic matches gcc's regex; nothing else does.
    found = []
    for line in lines_of(read(path, "text")):
        match = GCC.match(line)
        if match:
            if match.group(1) != "table":
                fail(case, f"a text diagnostic names {match.group(1)!r}: {line!r}")
            found.append((int(match.group(2)), int(match.group(3)), match.group(4), match.group(5)))
    if found != expected:
        fail(case, f"text and JSON differ:\n{found}\n{expected}")

    # jq reads the same diagnostics as Python.
    by_jq = lines_of(read(path, "jq"))
    # jq reads an escaped byte (a lone surrogate, \udcNN) as U+FFFD.
    by_python = [re.sub("[\udc80-\udcff]", "\ufffd", f"{d['line']}:{d['column']}: {d['severity']}: {d['message']}")
                 for d in diagnostics]
    if by_jq != by_python:
        fail(case, "jq and Python read the JSON differently")

    # GitHub workflow commands: one per diagnostic, same kind and message.
    commands = lines_of(read(path, "github"))
    if len(commands) != len(diagnostics):
        fail(case, f"{len(commands)} workflow commands for {len(diagnostics)} diagnostics")
    lines = source_lines(os.path.join(path, "dir", "table"))
    columns = [utf16_columns(lines[d["line"] - 1], d["column"], d["length"]) for d in diagnostics]
    for command, d, (start, _) in zip(commands, diagnostics, columns):
        match = GITHUB.match(command)
        if not match:
            fail(case, f"not a workflow command: {command!r}")
        if any(ord(c) >= 0xDC80 and ord(c) <= 0xDCFF for c in command):
            fail(case, f"a workflow command holds bytes that are no UTF-8: {command!r}")
        severity, file, line, column, title, message = match.groups()
        if int(column) != start:
            fail(case, f"the workflow command {command!r} points at column {column}, not {start}")
        if (severity, unescape(file or ""), int(line), title, unescape(message)) != (
            d["severity"], "table", d["line"], d["name"], d["message"]):
            fail(case, f"the workflow command {command!r} is not {d}")

    # SARIF: one result per diagnostic, each of a rule the log lists.
    log = json.loads(read(path, "sarif"))
    run = log["runs"][0]
    rules = [rule["id"] for rule in run["tool"]["driver"]["rules"]]
    results = run["results"]
    if [(r["ruleId"], r["level"], r["message"]["text"], r["locations"][0]["physicalLocation"]["region"]["startLine"])
            for r in results] != [(d["name"], d["severity"], d["message"], d["line"]) for d in diagnostics]:
        fail(case, "SARIF results and JSON diagnostics differ")
    if results and run.get("columnKind") != "utf16CodeUnits":
        fail(case, f"the SARIF run counts columns as {run.get('columnKind')!r}")
    if run.get("newlineSequences") != ["\r\n", "\n", "\r"]:
        fail(case, f"the SARIF run ends lines at {run.get('newlineSequences')!r}")
    for r, (start, end) in zip(results, columns):
        region = r["locations"][0]["physicalLocation"]["region"]
        if (region["startColumn"], region["endColumn"]) != (start, end):
            fail(case, f"the SARIF region {region} is not columns {start} to {end}")
    for r in results:
        if rules[r["ruleIndex"]] != r["ruleId"]:
            fail(case, f"result of {r['ruleId']} points at rule {rules[r['ruleIndex']]}")
        if r["locations"][0]["physicalLocation"]["artifactLocation"]["uri"] != "table":
            fail(case, "a SARIF result names another artifact")

    kind = re.sub(r"^(waretab|reltab)-", "", os.path.splitext(case)[0])
    if case.startswith(("waretab-", "reltab-")) and kind not in {d["name"] for d in diagnostics}:
        fail(case, f"the fixture shows no '{kind}'")


def main():
    cases = sorted(os.path.join(sys.argv[1], name) for name in os.listdir(sys.argv[1]))
    for path in cases:
        check_case(path)


main()
