"""What the tests of the Python module share: the built programs, run in a
fresh directory as a user runs them, and the inputs to compare on.

ctest sets PYTHONPATH to the directory of the built package and names the
programs and the folders in WARETAB, RELTAB, EXAMPLES_DIR,
CHECK_FIXTURES_DIR and MODEL_DIR."""

import collections
import os
import re
import subprocess
import sys
import tempfile

import tabcompilers

PROGRAMS = {"waretab": tabcompilers.waretab, "reltab": tabcompilers.reltab}
BINARIES = {"waretab": os.environ["WARETAB"], "reltab": os.environ["RELTAB"]}
EXAMPLES_DIR = os.environ["EXAMPLES_DIR"]
CHECK_FIXTURES_DIR = os.environ["CHECK_FIXTURES_DIR"]

sys.path.insert(0, os.environ["MODEL_DIR"])
import generate  # noqa: E402
import model  # noqa: E402

Run = collections.namedtuple("Run", ["code", "stdout", "stderr", "files", "directory"])


def run(program, args=(), files=None, stdin=b""):
    """Runs the built PROGRAM with ARGS in a fresh directory holding FILES
    (name: bytes); gives its exit code, its output streams, the files the
    directory holds afterwards and the directory's path (gone by then)."""
    with tempfile.TemporaryDirectory() as directory:
        for name, data in (files or {}).items():
            with open(os.path.join(directory, name), "wb") as f:
                f.write(data)
        done = subprocess.run([BINARIES[program], *args], cwd=directory, input=stdin,
                              capture_output=True, timeout=300, check=False)
        after = {}
        for name in os.listdir(directory):
            with open(os.path.join(directory, name), "rb") as f:
                after[name] = f.read()
        return Run(done.returncode, done.stdout, done.stderr, after, directory)


def hide_address(report):
    """The report with the raising code's address, which differs between
    the program and the module, replaced."""
    return re.sub(r" bei [0-9A-F]{8}\.\n", " bei XXXXXXXX.\n", report)


def example(program):
    """The bundled example's input of PROGRAM."""
    with open(os.path.join(EXAMPLES_DIR, PROGRAMS[program].default_input), "rb") as f:
        return f.read()


def fixtures(program):
    """(name, bytes) of each check fixture of PROGRAM."""
    folder = os.path.join(CHECK_FIXTURES_DIR, program)
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            yield name, f.read()


def model_cases(program, count, seed=1):
    """(index, bytes) of the model generator's first COUNT cases of PROGRAM
    that have an input file."""
    for index in range(count):
        data = generate.case(program, seed, index)
        if data is None or data is model.UNREADABLE:
            continue
        yield index, data
