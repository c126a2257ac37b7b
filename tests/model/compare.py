#!/usr/bin/env python3
"""Run a program on generated inputs and compare every run with the model.

    python3 tests/model/compare.py --program waretab --binary build/waretab/waretab \
        --cases 2000 --seed 1

Each case runs in a fresh temporary directory holding only the input file (or
nothing, or a directory in its place for an unreadable input).  The output
file's bytes, the exit code and stderr must agree with the model; only the
eight address digits of the report may be any upper-case hex digits.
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


def run_binary(binary, input_name, output_name, data, timeout):
    work = tempfile.mkdtemp(prefix="model-case-")
    try:
        if data is model.UNREADABLE:
            os.mkdir(os.path.join(work, input_name))
        elif data is not None:
            with open(os.path.join(work, input_name), "wb") as f:
                f.write(data)
        proc = subprocess.run([binary], cwd=work, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=timeout)
        path = os.path.join(work, output_name)
        output = None
        if os.path.isfile(path):
            with open(path, "rb") as f:
                output = f.read()
        return output, proc.returncode, proc.stdout, proc.stderr
    finally:
        shutil.rmtree(work, ignore_errors=True)


def first_difference(a: bytes, b: bytes) -> int:
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def field_at(offset, size, fields):
    record, at = divmod(offset, size)
    for start, width, name in fields:
        if start <= at < start + width:
            return "record %d, %s byte %d (file offset %d)" % (record, name, at - start, offset)
    return "file offset %d" % offset


def describe(expected, actual, module, size, fields):
    """Lines telling how one run differs from the model."""
    out, code, stdout, stderr = actual
    lines = []
    if expected.exit_code != code:
        lines.append("exit code %d, model %d" % (code, expected.exit_code))
    if expected.output != out:
        if out is None or expected.output is None:
            lines.append("output file %s, model %s" % (
                "missing" if out is None else "%d bytes" % len(out),
                "none" if expected.output is None else "%d bytes" % len(expected.output)))
        else:
            at = first_difference(expected.output, out)
            lines.append("output %d bytes, model %d; first difference at %s" % (
                len(out), len(expected.output), field_at(at, size, fields)))
            rec = at // size * size
            lines.append("  got   %s" % out[rec:rec + size].hex(" "))
            lines.append("  model %s" % expected.output[rec:rec + size].hex(" "))
    if not model.stderr_agrees(expected.report, module, stderr):
        want, _ = model.expected_stderr(expected.report, module)
        lines.append("stderr %r" % stderr[:300])
        lines.append("model  %r (address digits free)" % want[:300])
    if stdout:
        lines.append("stdout not empty: %r" % stdout[:200])
    return lines


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--program", required=True, choices=sorted(model.PROGRAMS))
    ap.add_argument("--binary", required=True)
    ap.add_argument("--cases", type=int, default=2000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--first", type=int, default=0, help="index of the first case")
    ap.add_argument("--large", action="store_true",
                    help="inputs of several MiB, whose sections the programs read one at a time")
    ap.add_argument("--timeout", type=float, default=20.0, help="seconds per run")
    ap.add_argument("--save-dir", default=None,
                    help="where failing inputs are saved (default: a new temporary directory)")
    args = ap.parse_args()

    run_model, input_name, output_name, size, fields = model.PROGRAMS[args.program]
    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        sys.exit("%s: not an executable file" % binary)
    module = os.path.basename(binary).encode()

    failures = 0
    errors = 0
    sizes = []
    save_dir = args.save_dir
    for index in range(args.first, args.first + args.cases):
        data = generate.case(args.program, args.seed, index, args.large)
        if isinstance(data, bytes):
            sizes.append(len(data))
        expected = run_model(data)
        errors += expected.exit_code != 0
        try:
            actual = run_binary(binary, input_name, output_name, data, args.timeout)
        except subprocess.TimeoutExpired:
            lines = ["no end within %g s" % args.timeout]
        except OSError as e:
            sys.exit("case %d: cannot run %s: %s" % (index, binary, e))
        else:
            lines = describe(expected, actual, module, size, fields)
        if not lines:
            continue
        failures += 1
        if failures > SHOW:
            continue
        if save_dir is None:
            save_dir = tempfile.mkdtemp(prefix="%s-failures-" % args.program)
        os.makedirs(save_dir, exist_ok=True)
        if data is None:
            where = "no input file"
        elif data is model.UNREADABLE:
            where = "input is a directory"
        else:
            saved = os.path.join(save_dir, "seed%d-case%d-%s" % (args.seed, index, input_name))
            with open(saved, "wb") as f:
                f.write(data)
            where = "input saved as %s" % saved
        print("case %d (seed %d): %s" % (index, args.seed, where))
        for line in lines:
            print("  " + line)

    if failures:
        print("%s: %d of %d cases disagree with the model (replay one: --seed %d --first N --cases 1%s)"
              % (args.program, failures, args.cases, args.seed, " --large" if args.large else ""))
        sys.exit(1)
    print("%s: %d cases agree (%d of them end in the report)%s" % (
        args.program, args.cases, errors,
        ", inputs %.1f to %.1f MiB" % (min(sizes) / 2**20, max(sizes) / 2**20) if sizes else ""))


if __name__ == "__main__":
    main()
