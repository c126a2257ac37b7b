#!/usr/bin/env python3
"""Compile generated inputs with a program, decompile, compile again: same bytes.

    python3 tests/model/roundtrip.py --program waretab --binary build/waretab/waretab \
        --cases 500 --seed 1

For each generated case (generate.py) that has an input file, the program runs
in a fresh temporary directory as a user runs it (no arguments). Whatever
output file the run leaves, whole or cut short by an error, is then
decompiled with `PROGRAM --decompile FILE`, which must exit 0 with the text on
standard output and nothing on standard error. The text, compiled again in
another fresh directory, must give a file byte-identical to the first, and
decompiling the same file twice must give the same text.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import generate  # noqa: E402
import model     # noqa: E402

SHOW = 5


def compile_in_fresh_dir(binary, input_name, output_name, data, timeout):
    """The output file's bytes after a plain run on `data`, or None."""
    work = tempfile.mkdtemp(prefix="roundtrip-")
    try:
        with open(os.path.join(work, input_name), "wb") as f:
            f.write(data)
        subprocess.run([binary], cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=timeout)
        try:
            with open(os.path.join(work, output_name), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None
    finally:
        shutil.rmtree(work, ignore_errors=True)


def decompile(binary, records, output_name, timeout):
    """(exit code, stdout, stderr) of `PROGRAM --decompile FILE` on the bytes."""
    work = tempfile.mkdtemp(prefix="roundtrip-")
    try:
        path = os.path.join(work, output_name)
        with open(path, "wb") as f:
            f.write(records)
        proc = subprocess.run([binary, "--decompile", path], cwd=work, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        return proc.returncode, proc.stdout, proc.stderr
    finally:
        shutil.rmtree(work, ignore_errors=True)


def check_case(binary, input_name, output_name, data, timeout):
    """Lines telling what went wrong with one case; empty when all held."""
    records = compile_in_fresh_dir(binary, input_name, output_name, data, timeout)
    if records is None:
        return []                       # no output file to decompile
    code, text, errors = decompile(binary, records, output_name, timeout)
    if code != 0 or errors:
        return ["decompiling %d bytes: exit code %d, stderr %r" % (len(records), code, errors[:300])]
    again = compile_in_fresh_dir(binary, input_name, output_name, text, timeout)
    lines = []
    if again != records:
        at = next((i for i, (x, y) in enumerate(zip(records, again or b"")) if x != y),
                  min(len(records), len(again or b"")))
        lines.append("the text compiles to %s bytes, the file has %d; first difference at byte %d"
                     % ("no" if again is None else len(again), len(records), at))
    if decompile(binary, records, output_name, timeout)[1] != text:
        lines.append("a second decompile of the same file gives another text")
    return lines


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--program", required=True, choices=sorted(model.PROGRAMS))
    ap.add_argument("--binary", required=True)
    ap.add_argument("--cases", type=int, default=500)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--first", type=int, default=0, help="index of the first case")
    ap.add_argument("--large", action="store_true", help="inputs of several MiB, as compare.py --large")
    ap.add_argument("--timeout", type=float, default=20.0, help="seconds per run")
    args = ap.parse_args()

    _, input_name, output_name, _, _ = model.PROGRAMS[args.program]
    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        sys.exit("%s: not an executable file" % binary)

    failures = 0
    checked = 0
    save_dir = None
    for index in range(args.first, args.first + args.cases):
        data = generate.case(args.program, args.seed, index, args.large)
        if data is None or data is model.UNREADABLE:
            continue
        checked += 1
        try:
            lines = check_case(binary, input_name, output_name, data, args.timeout)
        except subprocess.TimeoutExpired:
            lines = ["no end within %g s" % args.timeout]
        if not lines:
            continue
        failures += 1
        if failures > SHOW:
            continue
        if save_dir is None:
            save_dir = tempfile.mkdtemp(prefix="%s-roundtrip-failures-" % args.program)
        saved = os.path.join(save_dir, "seed%d-case%d-%s" % (args.seed, index, input_name))
        with open(saved, "wb") as f:
            f.write(data)
        print("case %d (seed %d): input saved as %s" % (index, args.seed, saved))
        for line in lines:
            print("  " + line)

    if failures:
        print("%s: %d of %d cases do not compile back (replay one: --seed %d --first N --cases 1)"
              % (args.program, failures, checked, args.seed))
        sys.exit(1)
    print("%s: %d cases compile back to the same bytes" % (args.program, checked))


if __name__ == "__main__":
    main()
