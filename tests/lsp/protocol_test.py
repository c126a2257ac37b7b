"""tabcompilers-lsp spoken to as an editor speaks to it, through pipes in
Content-Length frames, and held to the programs: the diagnostics of a
document are those of `PROGRAM --check --diagnostics-format=json` on the
same text, with the ranges in the negotiated encoding; a hover shows the
bytes the program writes; a quick fix mends what it says.

    protocol_test.py    (TABS_LSP, WARETAB, RELTAB and CHECK_FIXTURES_DIR
                         in the environment, as tests/CMakeLists.txt sets them)

Debian's python3, standard library only.
"""

import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lsp_client import (Server, ServerFailure, apply_edits, frame, line_starts, position,  # noqa: E402
                        uri_of, line_end, whole_characters, TIMEOUT)

SERVER = os.environ.get("TABS_LSP", "")
PROGRAMS = {name: os.path.abspath(os.environ[variable]) if os.environ.get(variable) else ""
            for name, variable in (("waretab", "WARETAB"), ("reltab", "RELTAB"))}
FIXTURES = os.environ.get("CHECK_FIXTURES_DIR", "")
DEFAULT_NAME = {"waretab": "items.txt", "reltab": "versions.ini"}
SEVERITY = {"error": 1, "warning": 2}
ENCODINGS = ("utf-8", "utf-16")
# The capabilities that offer an encoding, and the name under which the
# server answers each.
OFFERS = {
    "utf-8": {"general": {"positionEncodings": ["utf-8", "utf-16"]}},
    "utf-16": {"general": {"positionEncodings": ["utf-16"]}},
}
RELTAB_KEYS = ["VcrAdress", "build", "version", "VcrString", "unicode", "soad", "moad"]


def start(capabilities=None, options=None, initialize=True):
    server = Server([SERVER])
    if initialize:
        server.init_result = server.initialize(capabilities, options)
    return server


def encoding_of(result):
    return (result["capabilities"].get("positionEncoding") or result.get("offsetEncoding")
            or "utf-16")


class Scratch:
    """A folder for the documents of a test; each document a file name in a
    folder of its own, so that its name chooses its program."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="lsp-test-")
        self.count = 0

    def path(self, name):
        self.count += 1
        folder = os.path.join(self.root, str(self.count))
        os.mkdir(folder)
        return os.path.join(folder, name)

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def check_json(program, text, args=(), scratch=None):
    """The diagnostics of `program --check --diagnostics-format=json` on text."""
    folder = tempfile.mkdtemp(prefix="lsp-check-")
    try:
        path = os.path.join(folder, DEFAULT_NAME[program])
        with open(path, "wb") as f:
            f.write(text)
        run = subprocess.run([PROGRAMS[program], "--check", "--diagnostics-format=json", *args, path],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        if run.returncode not in (0, 1):
            raise AssertionError(f"{program} --check exited with {run.returncode}: {run.stderr!r}")
        return json.loads(run.stdout)["diagnostics"]
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def expected_diagnostics(program, text, encoding, args=()):
    """The program's diagnostics as the server must publish them (without
    relatedInformation and data, which the JSON report does not carry)."""
    starts = line_starts(text)
    found = []
    for d in check_json(program, text, args):
        line = d["line"] - 1
        begin = starts[line] + d["column"] - 1 if line < len(starts) else len(text)
        end = min(begin + d["length"], line_end(text, starts, min(line, len(starts) - 1))
                  if line < len(starts) else len(text))
        end = max(end, begin)
        # A range covers whole characters: the protocol cannot name a
        # place inside one.
        begin, end = whole_characters(text, starts, begin, end)
        found.append({"range": {"start": position(text, starts, begin, encoding),
                                "end": position(text, starts, end, encoding)},
                      "severity": SEVERITY[d["severity"]], "code": d["name"], "source": program,
                      "message": d["message"]})
    return sorted(found, key=sort_key)


def sort_key(d):
    r = d["range"]
    return (r["start"]["line"], r["start"]["character"], d["code"], d["message"])


def comparable(diagnostics):
    keys = ("range", "severity", "code", "source", "message")
    return sorted(({k: d.get(k) for k in keys} for d in diagnostics), key=sort_key)


def fixtures():
    """(program, name, text) of every check fixture."""
    found = []
    for program in ("waretab", "reltab"):
        folder = os.path.join(FIXTURES, program)
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as f:
                text = f.read()
            # The protocol carries text as Unicode: what it cannot carry is
            # sent as U+FFFD, and the program checks the same.
            found.append((program, name, text.decode("utf-8", "replace").encode("utf-8")))
    return found


# -- generated tables ----------------------------------------------------------

NAMES = ["Sword", "Épée", "Kürass 😀", "盾", "a\u0301b", "𝔸xe", "Bow", "\u00a0x", "Ω€𐍈"]
ENDS = [b"\n", b"\r\n", b"\r"]


def waretab_line(rng):
    name = rng.choice(NAMES)
    key = "%04X" % rng.randrange(0x10000)
    kind = rng.randrange(10)
    if kind == 0:
        return f"{key}={name},01020X0405"
    if kind == 1:
        return f"{key[:3]}{rng.choice(NAMES)[0]}={name},0102030405"
    if kind == 2:
        return f"0A01={name},0102030405"
    if kind == 3:
        return f"; {name}"
    if kind == 4:
        return f"{key}={name}"
    return f"{key}={name},{rng.randrange(16 ** 10):010X}"


def reltab_line(rng):
    name = rng.choice(NAMES)
    kind = rng.randrange(10)
    if kind == 0:
        return f"VcrAdress={name}"
    if kind == 1:
        return f"Vcr{name}Adress=1"
    if kind == 2:
        return f"soad={rng.choice(['1', 'x', '$7FFFFFFF', '99999999999'])}"
    if kind == 3:
        return f"; {name}"
    if kind == 4:
        return f"{rng.choice(RELTAB_KEYS)}={name}"
    return f"VcrAdress={rng.randrange(1 << 31)}"


def generated_table(program, rng, sections=4, lines=6):
    out = []
    for s in range(sections):
        title = rng.choice(["Default", f"S{s}", f"{rng.choice(NAMES)}", f"{s}.0", "1.0"])
        out.append(f"[{title}]".encode("utf-8"))
        for _ in range(rng.randrange(lines)):
            line = waretab_line(rng) if program == "waretab" else reltab_line(rng)
            out.append(line.encode("utf-8"))
    ends = [rng.choice(ENDS) if rng.random() < 0.3 else b"\n" for _ in out]
    return b"".join(line + end for line, end in zip(out, ends))


# -- the tests -------------------------------------------------------------------

class ServerTest(unittest.TestCase):
    """A test that keeps one scratch folder and the servers it starts,
    closed (and checked for frames that are not JSON-RPC) at its end."""

    maxDiff = None

    def setUp(self):
        self.scratch = Scratch()
        self.servers = []

    def tearDown(self):
        for server in self.servers:
            self.assertEqual(server.bad_frames, [], "frames that are not JSON-RPC")
            server.close()
            if server.process.returncode < 0:
                self.fail(f"the server was ended by signal {-server.process.returncode}:\n"
                          + server.stderr_text())
            server.stderr.close()
        self.scratch.remove()

    def server(self, capabilities=None, options=None, initialize=True):
        server = start(capabilities, options, initialize)
        self.servers.append(server)
        return server

    def document(self, server, name, text, version=1):
        uri = uri_of(self.scratch.path(name))
        server.open(uri, text, version)
        return uri


class InitializeTest(ServerTest):
    def test_position_encoding(self):
        cases = [
            ({}, "utf-16"),
            ({"general": {"positionEncodings": ["utf-16", "utf-8"]}}, "utf-8"),
            ({"general": {"positionEncodings": ["utf-8"]}}, "utf-8"),
            ({"general": {"positionEncodings": ["utf-16"]}}, "utf-16"),
            ({"general": {"positionEncodings": ["utf-32"]}}, "utf-16"),
            # clangd's extension, which Neovim 0.7 sends.
            ({"offsetEncoding": ["utf-8", "utf-16"]}, "utf-8"),
            ({"offsetEncoding": ["utf-16"]}, "utf-16"),
        ]
        for capabilities, expected in cases:
            with self.subTest(capabilities=capabilities):
                server = self.server(capabilities)
                result = server.init_result
                self.assertEqual(encoding_of(result), expected)
                if "offsetEncoding" in capabilities:
                    self.assertEqual(result.get("offsetEncoding"), expected)
                else:
                    self.assertEqual(result["capabilities"].get("positionEncoding", "utf-16"), expected)

    def test_capabilities(self):
        capabilities = self.server().init_result["capabilities"]
        sync = capabilities["textDocumentSync"]
        if isinstance(sync, dict):
            self.assertTrue(sync.get("openClose"))
            self.assertEqual(sync.get("change"), 2)
        else:
            self.assertEqual(sync, 2)
        for name in ("hoverProvider", "codeActionProvider", "documentSymbolProvider",
                     "foldingRangeProvider", "completionProvider"):
            self.assertTrue(capabilities.get(name), name)
        actions = capabilities["codeActionProvider"]
        if isinstance(actions, dict) and "codeActionKinds" in actions:
            self.assertIn("quickfix", actions["codeActionKinds"])


class DiagnosticsTest(ServerTest):
    def assert_agree(self, server, uri, program, text, encoding, version=1, args=()):
        published = server.diagnostics(uri, version)
        expected = expected_diagnostics(program, text, encoding, args)
        self.assertEqual(comparable(published), expected)
        return published

    def test_fixtures(self):
        for encoding in ENCODINGS:
            server = self.server(OFFERS[encoding])
            for program, name, text in fixtures():
                with self.subTest(encoding=encoding, fixture=f"{program}/{name}"):
                    uri = self.document(server, DEFAULT_NAME[program], text, 3)
                    self.assert_agree(server, uri, program, text, encoding, 3)

    def test_generated_tables(self):
        rng = random.Random(1)
        for encoding in ENCODINGS:
            server = self.server(OFFERS[encoding])
            for case in range(40):
                program = ("waretab", "reltab")[case % 2]
                text = generated_table(program, rng)
                with self.subTest(encoding=encoding, case=case, text=text):
                    uri = self.document(server, DEFAULT_NAME[program], text)
                    self.assert_agree(server, uri, program, text, encoding)

    def test_astral_and_combining_columns(self):
        # The column after a character beyond U+FFFF counts two UTF-16 units
        # and four bytes.
        cases = [
            ("waretab", "[A]\n0A01=😀😀,01020X0405\n", 1, {"utf-8": 18, "utf-16": 14}),
            ("waretab", "[A]\r\n0A01=é,01020X0405\r\n", 1, {"utf-8": 12, "utf-16": 11}),
            ("reltab", "[1.0]\rVcrAdress=1\rVcr𝔸=2\r", 2, None),
            ("reltab", "[1.0]\nVcrAdress=1\nsoad=😀x\n", 2, None),
            ("reltab", "[1.0]\r\nVcrAdress=1\r\n[ü😀]\nVcrAdress=😀\r\n", 3, None),
        ]
        for encoding in ENCODINGS:
            server = self.server(OFFERS[encoding])
            for program, text, line, columns in cases:
                with self.subTest(encoding=encoding, text=text):
                    data = text.encode("utf-8")
                    uri = self.document(server, DEFAULT_NAME[program], data)
                    published = self.assert_agree(server, uri, program, data, encoding)
                    starts = [d["range"]["start"] for d in published if d["range"]["start"]["line"] == line]
                    self.assertTrue(starts, published)
                    if columns:
                        self.assertIn({"line": line, "character": columns[encoding]}, starts)

    def test_related_information(self):
        # A repeated key or section points at the first one: the line its
        # message names.
        server = self.server(OFFERS["utf-16"])
        for program, name, text in fixtures():
            if not name.startswith("repeated-"):
                continue
            with self.subTest(fixture=f"{program}/{name}"):
                uri = self.document(server, DEFAULT_NAME[program], text)
                published = server.diagnostics(uri)
                named = [d for d in published if re.search(r"at line (\d+)", d["message"])]
                self.assertTrue(named, published)
                for d in named:
                    line = int(re.search(r"at line (\d+)", d["message"]).group(1)) - 1
                    related = d.get("relatedInformation")
                    self.assertTrue(related, d)
                    self.assertEqual(related[0]["location"]["uri"], uri)
                    self.assertEqual(related[0]["location"]["range"]["start"]["line"], line)
                    self.assertIsInstance(related[0]["message"], str)

    def test_changes(self):
        # Random edits sent as incremental changes (several in one
        # notification too) and as whole texts: the diagnostics after the
        # last one are the program's on the text the edits make.
        rng = random.Random(2)
        for encoding in ENCODINGS:
            server = self.server(OFFERS[encoding])
            for case in range(12):
                program = ("waretab", "reltab")[case % 2]
                text = generated_table(program, rng)
                uri = self.document(server, DEFAULT_NAME[program], text)
                server.diagnostics(uri, 1)
                version = 1
                for _ in range(rng.randrange(1, 6)):
                    changes = []
                    for _ in range(rng.randrange(1, 4)):
                        if rng.random() < 0.15:
                            text = generated_table(program, rng)
                            changes.append({"text": text.decode("utf-8")})
                            continue
                        starts = line_starts(text)
                        a = rng.randrange(len(text) + 1)
                        b = min(len(text), a + rng.randrange(8))
                        # Whole characters only: the protocol cannot name
                        # the middle of one.
                        while a < len(text) and (text[a] & 0xC0) == 0x80:
                            a += 1
                        b = max(a, b)
                        while b < len(text) and (text[b] & 0xC0) == 0x80:
                            b += 1
                        # Nor the middle of a CR LF: a position there is
                        # the line's end, before the CR.
                        if 0 < a < len(text) and text[a - 1:a + 1] == b"\r\n":
                            a -= 1
                        if 0 < b < len(text) and text[b - 1:b + 1] == b"\r\n":
                            b += 1
                        new = rng.choice(["", "x", "\n", "[Z]\n", "0A01=é,0102030405\n", "😀", "=",
                                          "\r\n", "soad=1\n", "VcrAdress=$12\n"])
                        edit = {"range": {"start": position(text, starts, a, encoding),
                                          "end": position(text, starts, b, encoding)}, "text": new}
                        text = text[:a] + new.encode("utf-8") + text[b:]
                        changes.append(edit)
                    version += 1
                    server.notify("textDocument/didChange", {
                        "textDocument": {"uri": uri, "version": version}, "contentChanges": changes})
                with self.subTest(encoding=encoding, case=case, text=text):
                    self.assert_agree(server, uri, program, text, encoding, version)

    def test_close_clears(self):
        server = self.server()
        uri = self.document(server, "items.txt", b"[A]\n0A01=x,01020X0405\n")
        self.assertTrue(server.diagnostics(uri))
        server.notify("textDocument/didClose", {"textDocument": {"uri": uri}})
        self.assertEqual(server.diagnostics(uri), [])


class SettingsTest(ServerTest):
    TEXT = b"[A]\n0A01=x,0102030405\n0A01=y,0102030405\n0A02=z\n"

    def test_switches(self):
        cases = [
            ({}, []),
            ({"warnings": ["no-repeated-key"]}, ["-Wno-repeated-key"]),
            ({"warnings": ["error"]}, ["-Werror"]),
            ({"warnings": ["no-repeated-key", "error"]}, ["-Wno-repeated-key", "-Werror"]),
            ({"strict": True}, ["--strict"]),
            ({"strict": False, "warnings": []}, []),
        ]
        for settings, args in cases:
            for way in ("initializationOptions", "didChangeConfiguration"):
                with self.subTest(settings=settings, way=way):
                    if way == "initializationOptions":
                        server = self.server(options={"tabcompilers": settings})
                        uri = self.document(server, "items.txt", self.TEXT)
                    else:
                        server = self.server()
                        uri = self.document(server, "items.txt", self.TEXT)
                        server.diagnostics(uri)
                        server.notify("workspace/didChangeConfiguration",
                                      {"settings": {"tabcompilers": settings}})
                    self.assertEqual(comparable(server.diagnostics(uri)),
                                     expected_diagnostics("waretab", self.TEXT, "utf-16", args))

    def test_unknown_switch(self):
        # The message of --check, and the check goes on with the default
        # switches.
        run = subprocess.run([PROGRAMS["waretab"], "--check", "-Wno-such-kind", os.devnull],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        cli_message = run.stderr.decode().split("\n")[0].removeprefix("waretab: ")
        server = self.server(options={"tabcompilers": {"warnings": ["no-such-kind"]}})
        uri = self.document(server, "items.txt", self.TEXT)
        shown = server.notification("window/showMessage")
        self.assertEqual(shown["params"]["type"], 1)
        self.assertIn(cli_message, shown["params"]["message"])
        self.assertEqual(comparable(server.diagnostics(uri)),
                         expected_diagnostics("waretab", self.TEXT, "utf-16"))

    def test_program_of_a_document(self):
        reltab_text = b"[1.0]\nVcrAdress=x\n"
        cases = [
            # (file name, first line, setting, program)
            ("items.txt", "", None, "waretab"),
            ("items.ini", "", None, "waretab"),
            ("versions.ini", "", None, "reltab"),
            ("versions.txt", "", None, "reltab"),
            ("table.ini", "; program: reltab\n", None, "reltab"),
            ("table.ini", "; program: waretab\n", None, "waretab"),
            ("table.ini", "", "reltab", "reltab"),
            ("table.ini", "", "waretab", "waretab"),
            ("table.ini", "", None, None),
            ("table.ini", "; program: nothing\n", None, None),
        ]
        for name, first, setting, program in cases:
            with self.subTest(name=name, first=first, setting=setting):
                options = {"tabcompilers": {"program": setting}} if setting else None
                server = self.server(options=options)
                text = first.encode() + reltab_text
                uri = self.document(server, name, text)
                if program is None:
                    published = [m for m in server.quiet(0.6)
                                 if m.get("method") == "textDocument/publishDiagnostics"]
                    self.assertTrue(all(m["params"]["diagnostics"] == [] for m in published), published)
                else:
                    self.assertEqual(comparable(server.diagnostics(uri)),
                                     expected_diagnostics(program, text, "utf-16"))

    def test_no_program_is_logged_once(self):
        # A document of no known program is named in one log message, not
        # in one for every change.
        server = self.server()
        uri = self.document(server, "table.ini", b"[A]\n")
        for version in range(2, 5):
            server.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": version},
                                                     "contentChanges": [{"text": "[B]\n" * version}]})
        logs = [m for m in server.quiet(0.8) if m.get("method") == "window/logMessage"
                and "table.ini" in m["params"]["message"]]
        self.assertEqual(len(logs), 1, logs)


# -- hover -----------------------------------------------------------------------

def hover_bytes(hover):
    """The bytes of the hex rows of a hover's code blocks, in order."""
    if not hover:
        return b""
    contents = hover["contents"]
    text = contents["value"] if isinstance(contents, dict) else str(contents)
    data = bytearray()
    for block in re.findall(r"```[^\n]*\n(.*?)```", text, re.S):
        rows = [row for row in block.split("\n") if row.strip()]
        # A block of hex rows: each an offset, then the bytes.
        if not rows or not all(re.match(r"\s*[0-9a-fA-F]+:?\s+[0-9a-fA-F]{2}(\s|$)", row) for row in rows):
            continue
        for row in rows:
            tokens = row.split()
            for token in tokens[1:]:
                if not re.fullmatch(r"[0-9a-fA-F]{2}", token):
                    break
                data.append(int(token, 16))
    return bytes(data)


def hover_text(hover):
    if not hover:
        return ""
    contents = hover["contents"]
    return contents["value"] if isinstance(contents, dict) else json.dumps(contents)


def compiled(program, text):
    folder = tempfile.mkdtemp(prefix="lsp-dat-")
    try:
        name = DEFAULT_NAME[program]
        with open(os.path.join(folder, name), "wb") as f:
            f.write(text)
        subprocess.run([PROGRAMS[program]], cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        path = os.path.join(folder, name.split(".")[0] + ".dat")
        with open(path, "rb") as f:
            return f.read()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


class HoverTest(ServerTest):
    WARETAB = ("[Default]\n0000=x,0000000000\n[Weapons]\n; a comment\n0A01=Sword,0100200010\n"
               "0A02=Épée 😀,0200400020\n\n[Armour]\n0B01=Shield,0300600040\n")
    RELTAB = "[1.0]\nVcrAdress=1\nbuild=7\n; note\n[2.0]\nVcrAdress=$10\nversion=2 😀\n"

    def test_records(self):
        # (program, text, line, first record, records)
        cases = [
            ("waretab", self.WARETAB, 4, 0, 1),
            ("waretab", self.WARETAB, 5, 1, 1),
            ("waretab", self.WARETAB, 8, 2, 1),
            ("waretab", self.WARETAB, 2, 0, 2),
            ("waretab", self.WARETAB, 7, 2, 1),
            ("reltab", self.RELTAB, 0, 0, 1),
            ("reltab", self.RELTAB, 2, 0, 1),
            ("reltab", self.RELTAB, 5, 1, 1),
            ("reltab", self.RELTAB, 6, 1, 1),
            ("reltab", self.RELTAB, 4, 1, 1),
        ]
        server = self.server()
        uris = {}
        for program, text, line, first, count in cases:
            data = text.encode("utf-8")
            with self.subTest(program=program, line=line):
                if program not in uris:
                    uris[program] = self.document(server, DEFAULT_NAME[program], data)
                dat = compiled(program, data)
                size = 66 if program == "waretab" else len(dat) // 2
                hover = server.result("textDocument/hover", {
                    "textDocument": {"uri": uris[program]}, "position": {"line": line, "character": 1}})
                self.assertEqual(hover_bytes(hover), dat[first * size:(first + count) * size], hover_text(hover))

    def test_lines_without_records(self):
        server = self.server()
        uri = self.document(server, "items.txt", self.WARETAB.encode("utf-8"))
        for line in (1, 3, 6):
            with self.subTest(line=line):
                hover = server.result("textDocument/hover", {
                    "textDocument": {"uri": uri}, "position": {"line": line, "character": 0}})
                self.assertEqual(hover_bytes(hover), b"", hover)

    def test_record_a_failed_run_leaves_unwritten(self):
        # The records before the error are those the failed run writes; the
        # others say why they are not written: the check's message or the
        # run's report.
        text = b"[A]\n0A01=x,0102030405\n0A02=y,01020X0405\n0A03=z,0102030405\n"
        check_message = check_json("waretab", text)[0]["message"]
        folder = tempfile.mkdtemp(prefix="lsp-run-")
        try:
            with open(os.path.join(folder, "items.txt"), "wb") as f:
                f.write(text)
            run = subprocess.run([PROGRAMS["waretab"]], cwd=folder, stderr=subprocess.PIPE)
            report = run.stderr.decode("utf-8").strip().split("\n")[-1]
            with open(os.path.join(folder, "items.dat"), "rb") as f:
                written = f.read()
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        server = self.server()
        uri = self.document(server, "items.txt", text)
        hover = server.result("textDocument/hover", {
            "textDocument": {"uri": uri}, "position": {"line": 1, "character": 2}})
        self.assertEqual(hover_bytes(hover), written)
        for line in (2, 3):
            with self.subTest(line=line):
                hover = server.result("textDocument/hover", {
                    "textDocument": {"uri": uri}, "position": {"line": line, "character": 2}})
                self.assertEqual(hover_bytes(hover), b"")
                shown = hover_text(hover)
                self.assertTrue(check_message in shown or report in shown, shown)

    def test_hover_follows_changes(self):
        server = self.server()
        text = b"[A]\n0A01=x,0102030405\n"
        uri = self.document(server, "items.txt", text)
        server.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": 2}, "contentChanges": [
            {"range": {"start": {"line": 1, "character": 7}, "end": {"line": 1, "character": 9}},
             "text": "FF"}]})
        text = b"[A]\n0A01=x,FF02030405\n"
        hover = server.result("textDocument/hover", {
            "textDocument": {"uri": uri}, "position": {"line": 1, "character": 0}})
        self.assertEqual(hover_bytes(hover), compiled("waretab", text))


# -- code actions --------------------------------------------------------------------

class CodeActionTest(ServerTest):
    def quick_fixes(self, server, uri, diagnostic):
        actions = server.result("textDocument/codeAction", {
            "textDocument": {"uri": uri}, "range": diagnostic["range"],
            "context": {"diagnostics": [diagnostic], "only": ["quickfix"]}})
        return [a for a in actions or [] if a.get("kind") == "quickfix"]

    def test_fixes_mend(self):
        # The fixture, the kind a fix is offered for.
        cases = [
            ("reltab", "unknown-key.ini", "unknown-key"),
            ("reltab", "repeated-key.ini", "repeated-key"),
            ("reltab", "repeated-section.ini", "repeated-section"),
            ("reltab", "not-integer.ini", "not-integer"),
            # A flag character is mended from section number 6 on, where
            # the record keeps its bytes.
            ("waretab", "flag-value-6", "flag-value"),
        ]
        texts = {(p, n): t for p, n, t in fixtures()}
        texts[("waretab", "flag-value-6")] = (
            "[Default]\n" + "".join(f"[S{n}]\n" for n in range(6)) + "[Shields]\n0A01=Schild 😀,x\n").encode()
        for encoding in ENCODINGS:
            server = self.server(OFFERS[encoding])
            for program, name, kind in cases:
                with self.subTest(encoding=encoding, fixture=name):
                    text = texts[(program, name)]
                    uri = self.document(server, DEFAULT_NAME[program], text)
                    published = server.diagnostics(uri)
                    target = [d for d in published if d.get("code") == kind]
                    self.assertTrue(target, published)
                    fixes = self.quick_fixes(server, uri, target[0])
                    self.assertTrue(fixes, f"no quick fix for {target[0]}")
                    fix = fixes[0]
                    self.assertIsInstance(fix["title"], str)
                    for echoed in fix.get("diagnostics", []):
                        self.assertEqual((echoed["range"], echoed.get("code")), (target[0]["range"], kind))
                    edits = fix["edit"]["changes"][uri]
                    text = apply_edits(text, edits, encoding)
                    server.notify("textDocument/didChange", {
                        "textDocument": {"uri": uri, "version": 2},
                        "contentChanges": [{"range": e["range"], "text": e["newText"]} for e in
                                           sorted(edits, key=lambda e: (e["range"]["start"]["line"],
                                                                        e["range"]["start"]["character"]),
                                                  reverse=True)]})
                    after = server.diagnostics(uri, 2)
                    self.assertEqual(comparable(after), expected_diagnostics(program, text, encoding))
                    self.assertLess(len([d for d in after if d.get("code") == kind]), len(target))

    def test_nothing_to_fix(self):
        server = self.server()
        uri = self.document(server, "items.txt", b"[A]\n0A01=x,01020X0405\n")
        published = server.diagnostics(uri)
        actions = server.result("textDocument/codeAction", {
            "textDocument": {"uri": uri}, "range": published[0]["range"], "context": {"diagnostics": published}})
        self.assertFalse([a for a in actions or [] if a.get("kind") == "quickfix"])


# -- outline and completion ----------------------------------------------------------

class OutlineTest(ServerTest):
    TEXT = b"; head\n[Weapons]\n0A01=Sword,0100200010\n0A02=Axe,0200400020\n\n[Armour]\n; c\n0B01=x,0300600040\n"

    def test_document_symbols(self):
        server = self.server()
        uri = self.document(server, "items.txt", self.TEXT)
        symbols = server.result("textDocument/documentSymbol", {"textDocument": {"uri": uri}})
        shown = [(s["name"].strip("[]"), s["range"]["start"]["line"],
                  [(c["name"], c["range"]["start"]["line"]) for c in s.get("children", [])]) for s in symbols]
        self.assertEqual(shown, [("Weapons", 1, [("0A01", 2), ("0A02", 3)]), ("Armour", 5, [("0B01", 7)])])
        for s in symbols:
            self.assertGreaterEqual(s["range"]["end"]["line"], max([c["range"]["end"]["line"]
                                                                    for c in s["children"]]))
            for c in s["children"]:
                self.assertEqual(c["selectionRange"]["start"]["line"], c["range"]["start"]["line"])

    def test_folding_ranges(self):
        server = self.server()
        uri = self.document(server, "items.txt", self.TEXT)
        ranges = server.result("textDocument/foldingRange", {"textDocument": {"uri": uri}})
        shown = sorted((r["startLine"], r["endLine"]) for r in ranges)
        self.assertEqual(len(shown), 2, ranges)
        self.assertEqual(shown[0][0], 1)
        self.assertIn(shown[0][1], (3, 4))
        self.assertEqual(shown[1], (5, 7))

    def test_completion(self):
        text = b"[1.0]\nVcrAdress=1\nCustom=2\n[2.0]\n\n[\n"
        server = self.server()
        uri = self.document(server, "versions.ini", text)

        def labels(line, character):
            result = server.result("textDocument/completion", {
                "textDocument": {"uri": uri}, "position": {"line": line, "character": character}})
            items = result["items"] if isinstance(result, dict) else result
            return [item["label"] for item in items or []]

        keys = labels(4, 0)
        for name in RELTAB_KEYS + ["Custom"]:
            self.assertIn(name, keys)
        lowered = [k.lower() for k in keys]
        self.assertEqual(len(lowered), len(set(lowered)), keys)
        sections = labels(5, 1)
        self.assertIn("1.0", [s.strip("[]") for s in sections])
        self.assertIn("2.0", [s.strip("[]") for s in sections])


# -- robustness --------------------------------------------------------------------------

def request(id, method, params=None):
    message = {"jsonrpc": "2.0", "id": id, "method": method}
    if params is not None:
        message["params"] = params
    return frame(message)


class RobustnessTest(ServerTest):
    def assert_answers(self, server):
        """The server still answers, in order."""
        answer = server.request("tabcompilers/no-such-request")
        self.assertEqual(answer["error"]["code"], -32601)

    def test_broken_input(self):
        # (bytes sent, the id of the error response and its code, or None
        # where no response can be made)
        hover = {"textDocument": {"uri": "file:///x/items.txt"}, "position": {"line": 0, "character": 0}}
        cases = [
            (b"Content-Type: x\r\n\r\n", None),
            (b"Content-Length: abc\r\n\r\n", None),
            (b"Content-Length: -4\r\n\r\n", None),
            (frame(b"{not json"), None),
            (frame(b"\xff\xfe"), None),
            (frame(b"[1, 2]"), None),
            (frame(b"42"), None),
            (frame(b"null"), None),
            (frame({"jsonrpc": "2.0", "id": 1.5e300, "method": "tabcompilers/nothing"}), None),
            (frame({"jsonrpc": "2.0", "id": {"a": 1}, "method": "shutdown"}), None),
            (frame({"jsonrpc": "2.0", "id": 7}), (7, -32600)),
            (frame({"jsonrpc": "2.0", "id": 8, "method": 3}), (8, -32600)),
            (request(9, "textDocument/hover", {"textDocument": 3}), (9, -32602)),
            (request(10, "textDocument/hover", {"textDocument": {"uri": 5}, "position": []}), (10, -32602)),
            (request(11, "textDocument/hover", [1, 2]), (11, -32602)),
            (request(12, "textDocument/hover", "x"), (12, -32602)),
            (request(13, "textDocument/hover", {**hover, "position": {"line": -1, "character": 1e20}}), (13, None)),
            (request(14, "textDocument/codeAction", {"textDocument": {"uri": "u"}, "range": None}), (14, None)),
            (request(-15, "tabcompilers/nothing"), (-15, -32601)),
            (request(2 ** 53, "tabcompilers/nothing"), (2 ** 53, -32601)),
            (request(2 ** 70, "tabcompilers/nothing"), None),
            (request("an id", "tabcompilers/nothing"), ("an id", -32601)),
            (frame({"jsonrpc": "2.0", "method": "tabcompilers/notified", "params": 5}), None),
            (frame({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": 1}}), None),
            (frame({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {
                "textDocument": {"uri": "file:///never/items.txt", "version": 2},
                "contentChanges": [{"text": "x"}]}}), None),
            (frame({"jsonrpc": "2.0", "method": "$/setTrace", "params": {"value": "verbose"}}), None),
            (frame({"jsonrpc": "2.0", "method": "$/cancelRequest", "params": {"id": 999}}), None),
            (frame({"jsonrpc": "2.0", "method": "textDocument/didClose", "params": {}}), None),
            (b"Content-Length: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}", None),
        ]
        server = self.server()
        for data, expected in cases:
            with self.subTest(data=data):
                server.send_raw(data)
                if expected:
                    id, code = expected
                    answer = server.take(lambda m: "method" not in m and m.get("id") == id)
                    if code is not None:
                        self.assertEqual(answer["error"]["code"], code, answer)
                self.assert_answers(server)
                self.assertTrue(server.alive())

    def test_closed_and_unknown_documents(self):
        # A request for a document that is not open is answered (an error
        # or an empty result), never left.
        server = self.server()
        uri = self.document(server, "items.txt", b"[A]\n0A01=x,0102030405\n")
        server.diagnostics(uri)
        server.notify("textDocument/didClose", {"textDocument": {"uri": uri}})
        position = {"line": 1, "character": 0}
        for target in (uri, "file:///nowhere/items.txt", "not a uri"):
            for method, params in [
                    ("textDocument/hover", {"position": position}),
                    ("textDocument/codeAction", {"range": {"start": position, "end": position},
                                                 "context": {"diagnostics": []}}),
                    ("textDocument/documentSymbol", {}),
                    ("textDocument/foldingRange", {}),
                    ("textDocument/completion", {"position": position})]:
                with self.subTest(target=target, method=method):
                    answer = server.request(method, {"textDocument": {"uri": target}, **params})
                    if "result" in answer:
                        result = answer["result"]
                        self.assertFalse(result["items"] if isinstance(result, dict) else result, answer)
                    else:
                        self.assertIsInstance(answer["error"]["code"], int)

    def test_cancel(self):
        # One answer for each request, its result or -32800.
        server = self.server()
        uri = self.document(server, "items.txt", b"[A]\n0A01=x,0102030405\n" * 2000)
        ids = [server.request_async("textDocument/documentSymbol", {"textDocument": {"uri": uri}})
               for _ in range(5)]
        for id in ids:
            server.notify("$/cancelRequest", {"id": id})
        for id in ids:
            answer = server.response(id)
            if "error" in answer:
                self.assertEqual(answer["error"]["code"], -32800)
        self.assertFalse([m for m in server.quiet(0.3) if m.get("id") in ids])

    def test_lifecycle(self):
        # Before initialize: -32002 for a request, a notification ignored.
        server = self.server(initialize=False)
        server.send_raw(request(1, "textDocument/hover", {}))
        self.assertEqual(server.response(1)["error"]["code"], -32002)
        server.notify("textDocument/didOpen", {"textDocument": {
            "uri": "file:///a/items.txt", "languageId": "ini", "version": 1, "text": "[A]\n0A01=x\n"}})
        self.assertFalse([m for m in server.quiet(0.4) if m.get("method") == "textDocument/publishDiagnostics"])
        server.initialize()
        # After shutdown: -32600, and exit ends with 0.
        self.assertIsNone(server.result("shutdown"))
        server.send_raw(request(50, "textDocument/hover", {}))
        self.assertEqual(server.response(50)["error"]["code"], -32600)
        server.notify("exit")
        self.assertEqual(server.process.wait(TIMEOUT), 0)

    def test_exit_codes(self):
        # (what is sent before exit, the exit code)
        cases = [([], 1), (["initialize"], 1), (["initialize", "shutdown"], 0), (["shutdown"], 1)]
        for steps, code in cases:
            with self.subTest(steps=steps):
                server = self.server(initialize=False)
                for step in steps:
                    if step == "initialize":
                        server.initialize()
                    else:
                        server.request(step)
                server.notify("exit")
                self.assertEqual(server.process.wait(TIMEOUT), code)

    def test_end_of_input(self):
        # The input ends, anywhere: the server ends, not killed and not
        # hanging.
        cases = [
            b"",
            b"Content-Len",
            b"Content-Length: 100\r\n",
            b"Content-Length: 100\r\n\r\n{\"jsonrpc\"",
            b"Content-Length: 1000000000000\r\n\r\n{}",
            b"Content-Length: 99999999999999999999999\r\n\r\n",
            b"Content-Type: x\r\n\r\n",
            b"\x00\xff garbage\r\n\r\n",
            b"Content-Length: 5\r\n\r\n{}\r\n\r\n",
            frame({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
                "uri": "file:///a/items.txt", "languageId": "ini", "version": 1, "text": "[A]\n0A01=x\n"}}}),
        ]
        for data in cases:
            with self.subTest(data=data):
                server = self.server()
                server.send_raw(data)
                server.process.stdin.close()
                code = server.process.wait(TIMEOUT)
                self.assertIn(code, (0, 1), server.stderr_text())

    def test_fuzz(self):
        # A few hundred frames, seeded: valid requests and notifications
        # with random values in their fields, random bodies; every request
        # with an id gets one JSON-RPC answer and the server goes on.
        rng = random.Random(3)
        methods = ["initialize", "textDocument/didOpen", "textDocument/didChange", "textDocument/didClose",
                   "textDocument/hover", "textDocument/codeAction", "textDocument/documentSymbol",
                   "textDocument/foldingRange", "textDocument/completion", "workspace/didChangeConfiguration",
                   "$/cancelRequest", "initialized", "$/setTrace", "x/y"]
        uris = ["file:///f/items.txt", "file:///f/versions.ini", "file:///f/t.ini"]

        def value(depth=0):
            kind = rng.randrange(9 if depth < 3 else 6)
            if kind == 0:
                return None
            if kind == 1:
                return rng.choice([True, False])
            if kind == 2:
                return rng.choice([0, -1, 1, 2 ** 31, -(2 ** 63), 2 ** 64 - 1, 3])
            if kind == 3:
                return rng.choice([0.5, -1e308, 1e308])
            if kind == 4:
                return rng.choice(["", "😀", "\u0000", "[A]\n0A01=x,0102030405\n", rng.choice(uris),
                                   "utf-8", "reltab", "\ud800"[:0] + "é" * rng.randrange(50)])
            if kind == 5:
                return {"line": rng.randrange(-2, 5), "character": rng.randrange(-2, 40)}
            if kind == 6:
                return [value(depth + 1) for _ in range(rng.randrange(4))]
            keys = ["textDocument", "uri", "text", "version", "position", "range", "start", "end", "line",
                    "character", "contentChanges", "context", "diagnostics", "settings", "tabcompilers",
                    "warnings", "strict", "program", "id", "capabilities", "languageId"]
            return {rng.choice(keys): value(depth + 1) for _ in range(rng.randrange(5))}

        def params():
            uri = rng.choice(uris)
            start = {"line": rng.randrange(-1, 6), "character": rng.randrange(-1, 30)}
            end = {"line": rng.randrange(-1, 6), "character": rng.randrange(-1, 30)}
            shaped = {"textDocument": {"uri": uri, "version": rng.randrange(5), "text": value(),
                                       "languageId": "ini"},
                      "position": start, "range": {"start": start, "end": end},
                      "contentChanges": [{"range": {"start": start, "end": end}, "text": value()}],
                      "context": {"diagnostics": value()}, "settings": {"tabcompilers": value()},
                      "id": value()}
            for key in list(shaped):
                if rng.random() < 0.3:
                    shaped[key] = value()
            return shaped if rng.random() < 0.9 else value()

        server = self.server()
        ids = []
        for n in range(400):
            kind = rng.randrange(10)
            if kind == 0:
                server.send_raw(frame(bytes(rng.randrange(256) for _ in range(rng.randrange(30)))))
            elif kind < 6:
                id = 1000 + n
                ids.append(id)
                server.send_raw(request(id, rng.choice(methods), params()))
            else:
                server.send_raw(frame({"jsonrpc": "2.0", "method": rng.choice(methods), "params": params()}))
        for id in ids:
            server.response(id, timeout=30)
        self.assert_answers(server)
        self.assertTrue(server.alive())

    def test_random_bytes(self):
        # Bytes with no framing at all, then the end of input.
        rng = random.Random(4)
        for case in range(20):
            with self.subTest(case=case):
                server = self.server(initialize=case % 2 == 0)
                chunks = [bytes(rng.randrange(256) for _ in range(rng.randrange(200)))]
                chunks.append(rng.choice([b"Content-Length: 5\r\n\r\n", b"\r\n\r\n", b"Content-Length:",
                                          frame({"jsonrpc": "2.0", "id": 1, "method": "shutdown"})]))
                server.send_raw(b"".join(rng.sample(chunks, len(chunks))))
                server.process.stdin.close()
                code = server.process.wait(TIMEOUT)
                self.assertIn(code, (0, 1), server.stderr_text())

    def test_closed_output(self):
        # Writing to a closed standard output ends the server with 1 and a
        # message on standard error (its own process: no reader holds the
        # pipe).
        with tempfile.TemporaryFile() as stderr:
            process = subprocess.Popen([SERVER], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=stderr)
            process.stdout.close()
            try:
                process.stdin.write(request(1, "initialize", {"capabilities": {}}))
                for n in range(50):
                    process.stdin.write(request(2 + n, "tabcompilers/nothing"))
                process.stdin.flush()
            except BrokenPipeError:
                pass
            try:
                code = process.wait(TIMEOUT)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
                try:
                    process.stdin.close()
                except BrokenPipeError:
                    pass
            stderr.seek(0)
            self.assertEqual(code, 1)
            self.assertIn(b"tabcompilers-lsp: ", stderr.read())


class CommandLineTest(unittest.TestCase):
    def test_options(self):
        cases = [(["--help"], 0, "Usage: tabcompilers-lsp"), (["--version"], 0, "tabcompilers-lsp"),
                 (["--no-such"], 2, "Try 'tabcompilers-lsp --help'"), (["extra"], 2, "Try")]
        for args, code, text in cases:
            with self.subTest(args=args):
                run = subprocess.run([SERVER, *args], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, timeout=TIMEOUT)
                self.assertEqual(run.returncode, code)
                self.assertIn(text, (run.stdout + run.stderr).decode())

    def test_stdio_accepted(self):
        server = Server([SERVER, "--stdio"])
        try:
            server.initialize()
        finally:
            self.assertEqual(server.close(), 0)
            server.stderr.close()


if __name__ == "__main__":
    for name, value in [("TABS_LSP", SERVER), ("WARETAB", PROGRAMS["waretab"]),
                        ("RELTAB", PROGRAMS["reltab"]), ("CHECK_FIXTURES_DIR", FIXTURES)]:
        if not value:
            sys.exit(f"protocol_test.py: {name} is not set")
    unittest.main()
