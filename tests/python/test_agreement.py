"""The module gives what the built programs give, byte for byte: compile,
every check format and every decompile format, on the examples, the check
fixtures and the model generator's tables, and the files' names as the
programs give them."""

import os
import pathlib
import re
import subprocess
import tempfile
import unittest

import tabcompilers
from support import BINARIES, PROGRAMS, example, fixtures, hide_address, model_cases, run

CHECK_FORMATS = ("text", "json", "sarif", "github")
DECOMPILE_FORMATS = ("ini", "csv", "json")
# Each with the -W options and --strict that a case adds to --check.
CHECK_OPTIONS = (
    ((), False),
    (("no-repeated-key",), False),
    (("error",), False),
    (("no-short-value", "no-error"), True),
)


def tables(program, cases):
    """(label, bytes): the example, the fixtures and model cases."""
    yield "example", example(program)
    for name, data in fixtures(program):
        yield name, data
    for index, data in model_cases(program, cases):
        yield "model case %d" % index, data


class CompileAgreement(unittest.TestCase):
    def test_compile_equals_plain_run(self):
        for program, module in PROGRAMS.items():
            for label, text in tables(program, 300):
                with self.subTest(program=program, table=label):
                    plain = run(program, files={module.default_input: text})
                    written = plain.files.get(module.default_output, b"")
                    if plain.code == 0:
                        self.assertEqual(module.compile(text), written)
                        continue
                    self.assertEqual(plain.code, 1)
                    with self.assertRaises(tabcompilers.CompileError) as caught:
                        module.compile(text)
                    error = caught.exception
                    self.assertEqual(error.records, written)
                    self.assertEqual(error.record_count, len(written) // module.record_size)
                    self.assertEqual(hide_address(error.report), hide_address(plain.stderr.decode("utf-8", "surrogateescape")))
                    self.assertIn("Exception %s in Modul %s bei " % (error.class_name, program), error.report)
                    self.assertEqual(str(error), error.message)


class CheckAgreement(unittest.TestCase):
    def test_every_format_equals_check_option(self):
        for program, module in PROGRAMS.items():
            kinds = {kind.name for kind in module.diagnostic_kinds}
            for label, text in tables(program, 40):
                for warnings, strict in CHECK_OPTIONS:
                    # Only the warning names the program knows.
                    warnings = tuple(w for w in warnings if w.replace("no-", "", 1) in kinds | {"error"})
                    # (strict=True is --strict before the -W options: a later
                    # -Wno-error undoes it.)
                    args = ["--check"] + (["--strict"] if strict else []) + ["-W" + w for w in warnings]
                    for form in CHECK_FORMATS:
                        with self.subTest(program=program, table=label, format=form, args=args):
                            plain = run(program, args + ["--diagnostics-format=" + form],
                                        files={module.default_input: text})
                            # (--strict changes the exit code alone, not the report.)
                            report = module.check_report(text, form, warnings,
                                                         working_directory=plain.directory)
                            shown = plain.stderr if form == "text" else plain.stdout
                            self.assertEqual(report.encode("utf-8", "surrogateescape"), shown)
                            result = module.check_result(text, warnings, strict)
                            self.assertEqual(result.failed, plain.code == 1)
                            self.assertIn(plain.code, (0, 1))
                    # The diagnostics are those the text report lists.
                    with self.subTest(program=program, table=label, args=args):
                        result = module.check_result(text, warnings, strict)
                        self.assertEqual(result.diagnostics, module.check(text, warnings))
                        plain = run(program, args + ["--no-caret"], files={module.default_input: text})
                        lines = [line for line in plain.stderr.decode("utf-8", "surrogateescape").splitlines()
                                 if re.match(re.escape(module.default_input) + r":\d+:\d+: ", line)]
                        self.assertEqual(len(lines), len(result.diagnostics))
                        for line, d in zip(lines, result.diagnostics):
                            self.assertTrue(line.startswith("%s:%d:%d: %s: %s" % (
                                module.default_input, d.line, d.column, d.severity, d.message)), line)
                        self.assertEqual(result.errors, sum(d.severity == "error" for d in result.diagnostics))
                        self.assertEqual(result.warnings,
                                         sum(d.severity == "warning" for d in result.diagnostics))

    def test_names_and_caret_as_options_give_them(self):
        text = dict(fixtures("waretab"))["repeated-key.txt"]
        plain = run("waretab", ["--check", "--no-caret", "tables.txt"], files={"tables.txt": text})
        self.assertEqual(tabcompilers.waretab.check_report(text, file_name="tables.txt", caret=False).encode(),
                         plain.stderr)
        plain = run("waretab", ["--check", "--diagnostics-format=sarif", "tables.txt"], files={"tables.txt": text})
        self.assertEqual(tabcompilers.waretab.check_report(text, "sarif", file_name="tables.txt",
                                                           working_directory=plain.directory).encode(),
                         plain.stdout)


class DecompileAgreement(unittest.TestCase):
    def test_every_format_equals_decompile_option(self):
        for program, module in PROGRAMS.items():
            for label, text in tables(program, 60):
                # The records a complete run writes and those a failed one leaves.
                plain = run(program, files={module.default_input: text})
                data = plain.files.get(module.default_output, b"")
                for form in DECOMPILE_FORMATS:
                    with self.subTest(program=program, table=label, format=form):
                        shown = run(program, ["--decompile", "--format=" + form],
                                    files={module.default_output: data})
                        self.assertEqual(shown.code, 0, shown.stderr)
                        self.assertEqual(module.decompile(data, form), shown.stdout)
                with self.subTest(program=program, table=label, back=True):
                    self.assertEqual(module.compile(module.decompile(data)), data)

    def test_refused_file_gives_the_programs_message(self):
        # A file cut inside a record, and a record whose bytes no run writes.
        waretab_records = tabcompilers.waretab.compile(example("waretab"))
        reltab_records = tabcompilers.reltab.compile(example("reltab"))
        cases = [
            ("waretab", waretab_records[:-1], None),
            ("waretab", waretab_records[:66] + b"\xff" * 66, "odd.dat"),
            ("reltab", reltab_records[:100], None),
            ("reltab", b"\xff" * 1064, "odd.dat"),
        ]
        for program, data, name in cases:
            module = PROGRAMS[program]
            with self.subTest(program=program, size=len(data), name=name):
                file_name = name or module.default_output
                plain = run(program, ["--decompile", file_name], files={file_name: data})
                self.assertEqual(plain.code, 1)
                with self.assertRaises(tabcompilers.DecompileError) as caught:
                    module.decompile(data, file_name=name)
                self.assertEqual((program + ": " + caught.exception.message + "\n").encode("utf-8", "surrogateescape"),
                                 plain.stderr)
                self.assertEqual(str(caught.exception), caught.exception.message)


class FileNames(unittest.TestCase):
    """A file name as the programs name the file they read: quoted in a
    refusal as the program's line quotes it, its bytes kept in every report
    (a str's as os.fsencode gives them), "-" standard input."""

    STEMS = ("odd", "sp ace", "a\nb", "it's", "D\udcfcbel", "-")

    def test_refusals_and_reports_name_the_file_as_the_program_does(self):
        for program, module in PROGRAMS.items():
            refused = b"\xff" * module.record_size
            checked = next(data for _, data in fixtures(program) if module.check(data))
            for stem in self.STEMS:
                stream = stem == "-"
                records, table = (stem, stem) if stream else (stem + ".dat", stem + ".txt")
                with self.subTest(program=program, name=records):
                    plain = run(program, ["--decompile", records], stdin=refused if stream else b"",
                                files={} if stream else {records: refused})
                    self.assertEqual(plain.code, 1)
                    for name in (records, os.fsencode(records), pathlib.PurePosixPath(records)):
                        with self.assertRaises(tabcompilers.DecompileError) as caught:
                            module.decompile(refused, file_name=name)
                        self.assertEqual((program + ": " + caught.exception.message + "\n")
                                         .encode("utf-8", "surrogateescape"), plain.stderr)
                for form in CHECK_FORMATS:
                    with self.subTest(program=program, name=table, format=form):
                        plain = run(program, ["--check", "--diagnostics-format=" + form, table],
                                    stdin=checked if stream else b"", files={} if stream else {table: checked})
                        shown = plain.stderr if form == "text" else plain.stdout
                        for name in (table, os.fsencode(table), pathlib.PurePosixPath(table)):
                            report = module.check_report(checked, form, file_name=name,
                                                         working_directory=plain.directory)
                            self.assertEqual(report.encode("utf-8", "surrogateescape"), shown)

    def test_working_directory_is_a_path_too(self):
        # SARIF resolves the name from the directory's bytes, given or the
        # current one.
        text = dict(fixtures("waretab"))["repeated-key.txt"]
        with tempfile.TemporaryDirectory() as top:
            directory = os.path.join(top, "Gr\udcfc\udcdfe")
            os.mkdir(directory)
            with open(os.path.join(directory, "items.txt"), "wb") as f:
                f.write(text)
            done = subprocess.run([BINARIES["waretab"], "--check", "--diagnostics-format=sarif"], cwd=directory,
                                  capture_output=True, check=False)
            for given in (directory, os.fsencode(directory), pathlib.Path(directory)):
                with self.subTest(working_directory=given):
                    report = tabcompilers.waretab.check_report(text, "sarif", working_directory=given)
                    self.assertEqual(report.encode("utf-8", "surrogateescape"), done.stdout)
            before = os.getcwd()
            os.chdir(directory)
            try:
                report = tabcompilers.waretab.check_report(text, "sarif")
            finally:
                os.chdir(before)
            self.assertEqual(report.encode("utf-8", "surrogateescape"), done.stdout)


if __name__ == "__main__":
    unittest.main()
