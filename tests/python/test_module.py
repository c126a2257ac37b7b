"""The module's own surface: its facts, its types, str and bytes-like
inputs, and every wrong argument ending in TypeError or ValueError."""

import array
import ast
import copy
import hashlib
import json
import multiprocessing
import os
import pickle
import unittest

import tabcompilers
from support import PROGRAMS, example, run

FACTS = {
    "waretab": ("items.txt", "items.dat", 66),
    "reltab": ("versions.ini", "versions.dat", 1064),
}


class Facts(unittest.TestCase):
    def test_programs_and_version(self):
        for program, module in PROGRAMS.items():
            with self.subTest(program=program):
                self.assertEqual(module.name, program)
                self.assertEqual((module.default_input, module.default_output, module.record_size),
                                 FACTS[program])
                plain = run(program, ["--version"])
                self.assertEqual(plain.stdout.decode(), "%s (tabcompilers) %s\n" % (program, tabcompilers.__version__))
                self.assertIn(program, repr(module))

    def test_diagnostic_kinds(self):
        for program, module in PROGRAMS.items():
            with self.subTest(program=program):
                kinds = module.diagnostic_kinds
                self.assertTrue(kinds)
                severities = [kind.severity for kind in kinds]
                # Errors first, then warnings by name.
                self.assertEqual(severities, sorted(severities))
                warnings = [kind.name for kind in kinds if kind.severity == "warning"]
                self.assertEqual(warnings, sorted(warnings))
                self.assertTrue(all(isinstance(kind, tabcompilers.DiagnosticKind) and kind.description
                                    for kind in kinds))
                # Each call gives a new list.
                kinds.clear()
                self.assertTrue(module.diagnostic_kinds)
                # Every warning kind is a name check() takes.
                for name in warnings:
                    module.check(b"", ["no-" + name, name])


class Types(unittest.TestCase):
    def test_diagnostic_is_a_frozen_comparable_value(self):
        found = tabcompilers.waretab.check(b"[A]\n0A01=Hammer,0102030405\n0A01=Saw,0102030405\n")
        self.assertEqual(len(found), 1)
        d = found[0]
        self.assertEqual((d.kind, d.severity, d.line), ("repeated-key", "warning", 3))
        self.assertEqual(d, tabcompilers.Diagnostic(*d))
        self.assertEqual(eval(repr(d), vars(tabcompilers)), d)
        self.assertTrue(repr(d).startswith("Diagnostic(kind='repeated-key', severity='warning', line=3,"))
        self.assertEqual(pickle.loads(pickle.dumps(d)), d)
        with self.assertRaises(AttributeError):
            d.line = 4
        self.assertEqual(hash(d), hash(tabcompilers.Diagnostic(*d)))

    def test_errors_are_value_errors_that_pickle(self):
        with self.assertRaises(tabcompilers.CompileError) as caught:
            tabcompilers.reltab.compile(b"[v]\nVcrAdress=12ab\n")
        error = caught.exception
        self.assertIsInstance(error, ValueError)
        copy = pickle.loads(pickle.dumps(error))
        self.assertEqual((copy.class_name, copy.message, copy.report, copy.records, copy.record_count),
                         (error.class_name, error.message, error.report, error.records, error.record_count))
        self.assertTrue(issubclass(tabcompilers.DecompileError, ValueError))

    def test_programs_pickle_as_themselves(self):
        # Pickled by name, unpickled as the package's own object; so are
        # their methods, which multiprocessing hands to its workers.
        for program, module in PROGRAMS.items():
            for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
                with self.subTest(program=program, protocol=protocol):
                    self.assertIs(pickle.loads(pickle.dumps(module, protocol)), module)
                    method = pickle.loads(pickle.dumps(module.compile, protocol))
                    self.assertIs(method.__self__, module)
            self.assertIs(copy.copy(module), module)
            self.assertIs(copy.deepcopy(module), module)

    def test_a_pool_of_processes_maps_a_program(self):
        texts = [example("waretab"), b"[A]\n0A01=Hammer,0102030405\n", b""]
        expected = [tabcompilers.waretab.compile(text) for text in texts]
        # ("spawn" starts fresh interpreters, which import the package as
        # they unpickle the program.)
        for method in ("fork", "spawn"):
            with self.subTest(start_method=method):
                with multiprocessing.get_context(method).Pool(2) as pool:
                    self.assertEqual(pool.map(tabcompilers.waretab.compile, texts), expected)

    def test_docstrings(self):
        for thing in (tabcompilers, tabcompilers.Program, tabcompilers.Diagnostic, tabcompilers.DiagnosticKind,
                      tabcompilers.CheckResult, tabcompilers.CompileError, tabcompilers.DecompileError,
                      tabcompilers.Program.compile, tabcompilers.Program.check, tabcompilers.Program.check_result,
                      tabcompilers.Program.check_report, tabcompilers.Program.decompile):
            with self.subTest(thing=thing):
                self.assertGreater(len(thing.__doc__ or ""), 20)

    def test_stub_names_what_the_module_has(self):
        # The engine's stub, _core.pyi beside it, names what it has: its
        # names, the members of Program, and their parameters as the
        # docstrings give them.
        core = tabcompilers._core
        with open(os.path.join(os.path.dirname(core.__file__), "_core.pyi"), encoding="utf-8") as f:
            stub = ast.parse(f.read())
        names = set()
        for node in stub.body:
            if isinstance(node, ast.ClassDef):
                # (A private class, the metaclass, is the stub's own.)
                if not node.name.startswith("_"):
                    names.add(node.name)
                if node.name == "Program":
                    members = {item.name: item for item in node.body if isinstance(item, ast.FunctionDef)}
                    self.assertEqual(set(members), {name for name in vars(core.Program) if not name.startswith("_")})
                    for name, item in members.items():
                        if not any(isinstance(d, ast.Name) and d.id == "property" for d in item.decorator_list):
                            with self.subTest(method=name):
                                self.assertEqual(parameters(item), parameters(documented(getattr(core.Program, name))))
            elif isinstance(node, ast.AnnAssign):
                names.add(node.target.id)
        self.assertEqual(names, {name for name in vars(core) if not name.startswith("_")} | {"__version__"})
        # The package gives its public names in __all__, the engine's too,
        # and says it is typed.
        self.assertEqual(sorted(tabcompilers.__all__),
                         sorted(name for name in vars(tabcompilers) if not name.startswith("_")))
        self.assertTrue({name for name in vars(core) if not name.startswith("_")} <= set(tabcompilers.__all__))
        self.assertTrue(os.path.isfile(os.path.join(os.path.dirname(tabcompilers.__file__), "py.typed")))


def documented(method):
    """The signature that starts METHOD's docstring, as a function definition."""
    signature = method.__doc__.split("\n\n", 1)[0]
    return ast.parse("def %s: pass" % " ".join(signature.split())).body[0]


def parameters(function):
    """The names and default values of FUNCTION's parameters, self left out."""
    args = [arg.arg for arg in function.args.args if arg.arg != "self"]
    defaults = [ast.literal_eval(value) for value in function.args.defaults]
    return list(zip(args, [None] * (len(args) - len(defaults)) + defaults))


class Inputs(unittest.TestCase):
    def test_str_is_utf8_and_bytes_likes_are_bytes(self):
        for program, module in PROGRAMS.items():
            text = example(program)
            with self.subTest(program=program):
                records = module.compile(text)
                for same in (text.decode("utf-8"), bytearray(text), memoryview(text)):
                    self.assertEqual(module.compile(same), records)
                    self.assertEqual(module.check(same), module.check(text))
                self.assertEqual(module.decompile(bytearray(records)), module.decompile(records))
        # A non-ASCII str gives its UTF-8 bytes to the record.
        self.assertEqual(tabcompilers.waretab.compile("[A]\n0A01=Hämmer,0102030405\n"),
                         tabcompilers.waretab.compile("[A]\n0A01=Hämmer,0102030405\n".encode()))

    def test_every_c_contiguous_buffer_is_its_bytes(self):
        text = example("waretab")
        records = tabcompilers.waretab.compile(text)
        padded = text + b"\n" * (-len(text) % 8)
        for shaped in (memoryview(padded).cast("B", (len(padded) // 8, 8)),
                       memoryview(padded).cast("Q"),
                       array.array("I", padded),
                       memoryview(bytearray(padded)).cast("B", (2, len(padded) // 2))):
            with self.subTest(format=memoryview(shaped).format, shape=memoryview(shaped).shape):
                self.assertEqual(tabcompilers.waretab.compile(shaped), tabcompilers.waretab.compile(padded))
        self.assertEqual(tabcompilers.waretab.compile(memoryview(bytes(160)).cast("B", (16, 10))),
                         tabcompilers.waretab.compile(bytes(160)))
        self.assertEqual(tabcompilers.waretab.decompile(memoryview(records).cast("B", (len(records) // 66, 66))),
                         tabcompilers.waretab.decompile(records))
        # A buffer that is not C-contiguous is no bytes-like object: refused
        # as Python's own functions that take one (os.write, hashlib) refuse
        # it, by the exporter's BufferError.
        for strided in (memoryview(padded)[::2], memoryview(padded).cast("I")[::-1]):
            for function in (tabcompilers.waretab.compile, tabcompilers.waretab.check, tabcompilers.waretab.decompile):
                with self.subTest(function=function.__name__, strides=strided.strides):
                    with self.assertRaises(BufferError) as caught:
                        function(strided)
                    with self.assertRaises(BufferError) as python:
                        hashlib.sha256(strided)
                    self.assertEqual(str(caught.exception), str(python.exception))

    def test_lone_surrogates_are_the_bytes_they_stand_for(self):
        # A str holding the surrogate escapes that Python gives for bytes
        # that are not UTF-8 (os.listdir, the JSON views, the module's own
        # reports) gives those bytes back, in every text argument.
        table = b"[Werkzeug]\n0A01=H\xe4mmer,0102030405\n0A01=S\xe4ge,0102030405\n"
        escaped = table.decode("utf-8", "surrogateescape")
        waretab = tabcompilers.waretab
        records = waretab.compile(table)
        self.assertEqual(waretab.compile(escaped), records)
        self.assertEqual(waretab.check(escaped), waretab.check(table))
        self.assertEqual(waretab.check_report(escaped, "json"), waretab.check_report(table, "json"))
        # The JSON view's names, read by Python's json, compile back.
        [record, _] = json.loads(waretab.decompile(records, "json"))
        self.assertEqual(waretab.compile("[Werkzeug]\n0A01=%s,0102030405\n" % record["Name"]), records[:66])
        # A -W name too: a name no warning has, refused as the program
        # refuses it.
        plain = run("waretab", ["--check", "-Wno-\udcff"])
        self.assertEqual(plain.code, 2)
        with self.assertRaises(ValueError) as caught:
            waretab.check(b"", ["no-\udcff"])
        self.assertIn(str(caught.exception).encode("utf-8", "surrogateescape"), plain.stderr)

    def test_wrong_arguments(self):
        waretab = tabcompilers.waretab
        cases = [
            (TypeError, "text must be bytes or str", waretab.compile, (None,), {}),
            (TypeError, "text must be bytes or str", waretab.compile, (12,), {}),
            (TypeError, "text must be bytes or str", waretab.check, (["[A]"],), {}),
            (TypeError, "warnings must be a sequence of str", waretab.check, (b"",), {"warnings": "error"}),
            (TypeError, "warnings must be a sequence of str", waretab.check, (b"",), {"warnings": 3}),
            (TypeError, "each of warnings must be str", waretab.check, (b"",), {"warnings": [b"error"]}),
            (TypeError, None, waretab.check, (b"",), {"strict": 1}),
            (TypeError, None, waretab.check, (b"",), {"colour": True}),
            (TypeError, "format must be str", waretab.check_report, (b"",), {"format": b"json"}),
            (TypeError, None, waretab.check_report, (b"",), {"caret": "no"}),
            (TypeError, "file_name must be str", waretab.check_report, (b"",), {"file_name": 1}),
            (TypeError, "file_name must be str, bytes or os.PathLike, not bytearray", waretab.decompile, (b"",),
             {"file_name": bytearray(b"x.dat")}),
            (TypeError, "working_directory must be str, bytes or os.PathLike, not list", waretab.check_report,
             (b"",), {"working_directory": ["/"]}),
            (TypeError, "data must be a bytes-like object, not str", waretab.decompile, ("",), {}),
            (TypeError, "format must be str", waretab.decompile, (b"",), {"format": None}),
            (ValueError, "unknown check report format 'xml'", waretab.check_report, (b"",), {"format": "xml"}),
            (ValueError, "unknown decompile format 'yaml'", waretab.decompile, (b"",), {"format": "yaml"}),
            (ValueError, "working_directory must be an absolute path", waretab.check_report, (b"",),
             {"working_directory": "here"}),
            (ValueError, "file_name must not be empty", waretab.decompile, (b"",), {"file_name": ""}),
            (ValueError, "file_name must not be empty", waretab.check_report, (b"",), {"file_name": b""}),
            (ValueError, "working_directory must be an absolute path, not 'h\udcfcre'", waretab.check_report,
             (b"",), {"working_directory": b"h\xfcre"}),
            (ValueError, "unknown check report format 'j\udcfcson'", waretab.check_report, (b"",),
             {"format": "j\udcfcson"}),
            # A lone surrogate that stands for no byte (surrogateescape gives
            # only U+DC80 to U+DCFF) has no bytes to give.
            (UnicodeEncodeError, None, waretab.compile, ("\ud800",), {}),
            (UnicodeEncodeError, None, waretab.check, ("[A]\udc41\n",), {}),
        ]
        for error, text, function, args, kwargs in cases:
            with self.subTest(function=function.__name__, args=args, kwargs=kwargs):
                with self.assertRaises(error) as caught:
                    function(*args, **kwargs)
                if text is not None:
                    self.assertIn(text, str(caught.exception))

    def test_strict_only_where_it_changes_the_result(self):
        # Strictness changes whether the check fails, nothing check() and
        # check_report() give: they take no strict, nor a value in its old
        # place, which the next parameter refuses.
        waretab = tabcompilers.waretab
        for function, args, kwargs in [
            (waretab.check, (b"",), {"strict": True}),
            (waretab.check, (b"", ()), {"strict": False}),
            (waretab.check, (b"", (), True), {}),
            (waretab.check_report, (b"",), {"strict": True}),
            (waretab.check_report, (b"", "text", (), True), {}),
            (waretab.check_result, (b"",), {"strict": 1}),
        ]:
            with self.subTest(function=function.__name__, args=args, kwargs=kwargs):
                with self.assertRaises(TypeError):
                    function(*args, **kwargs)
        repeated = b"[A]\n0A01=Hammer,0102030405\n0A01=Saw,0102030405\n"
        self.assertEqual([result.failed for result in (waretab.check_result(repeated),
                                                       waretab.check_result(repeated, strict=True),
                                                       waretab.check_result(repeated, ["no-error"], True))],
                         [False, True, False])

    def test_unknown_warning_name_gives_the_check_options_message(self):
        for program, module in PROGRAMS.items():
            for name in ("repeated-kye", "no-such-thing"):
                with self.subTest(program=program, name=name):
                    plain = run(program, ["--check", "-W" + name])
                    self.assertEqual(plain.code, 2)
                    for function in (module.check, module.check_result, module.check_report):
                        with self.assertRaises(ValueError) as caught:
                            function(b"", warnings=[name])
                        self.assertIn(str(caught.exception), plain.stderr.decode())


if __name__ == "__main__":
    unittest.main()
