"""Times the modes of both programs beside the plain run, on the benchmark inputs.

    python3 bench/modes.py [--rounds N] [--out DIR]

For every program and size of bench/run.py: the plain run (compile), the
check of the input (--check) and the decompiling of the compiled file
(--decompile FILE -o TEXT, its in-memory check included), run alternately,
N rounds (default 9) after one warm-up run each. Prints the median wall
time of each mode, its ratio to the plain run and the nanoseconds per
record, so that a mode's cost can be seen to grow linearly; then the median
peak RSS of the check and the decompiler against their goal, 2 x the file
each reads (the input text, the compiled file) + 16 MiB.  The work itself
is in measure.py.
"""

import argparse
import os

import measure


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--out", default=os.path.join(measure.BENCH, "out"))
    options = parser.parse_args()
    out = measure.scratch(options.out)
    tools = measure.build(out)
    inputs = measure.make_inputs(out)
    rows = measure.measure_modes(tools, inputs, out, options.rounds)
    print(f"\nMedians of {options.rounds} rounds; {measure.machine()}\n")
    measure.print_modes(rows)


if __name__ == "__main__":
    main()
