#!/usr/bin/env python3
"""Write the generator's inputs as files, for tests that read a directory.

    python3 tests/model/write_cases.py --out DIR --cases 2000 --seed 1

Makes DIR/waretab/caseNNNN.txt and DIR/reltab/caseNNNN.ini for every case
that has an input file (cases without one, or with an unreadable one, are
left out). The same arguments always write the same files.
"""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import generate  # noqa: E402
import model     # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--cases", type=int, default=2000)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()

    for program, suffix in (("waretab", "txt"), ("reltab", "ini")):
        folder = os.path.join(args.out, program)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for index in range(args.cases):
            data = generate.case(program, args.seed, index)
            if data is None or data is model.UNREADABLE:
                continue
            with open(os.path.join(folder, "case%04d.%s" % (index, suffix)), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
