"""Times waretab and reltab against the one-write-per-record floors.

    python3 bench/run.py [--rounds N] [--out DIR] [--shapes] [--busy]

Builds both programs in Release (in DIR/build) and the three helpers, makes
the inputs once (DIR/inputs), then for every program and size runs the
program and the two floors (writing only; reading the input, then writing)
alternately, several rounds, each to a new output file, and prints the
medians of wall time, user and system CPU and peak RSS of each run, with
the goals checked.  With --busy, every input is also measured in rounds of
its own while one process spins on the machine's last core, and the tables
show the paired ratios quiet and busy.  DIR defaults to bench/out, which git
ignores.  With --shapes it times instead the inputs of one hard shape each
(shapes.py).  Either mode writes its figures as JSON (DIR/sizes.json,
DIR/shapes.json) and draws bench/performance.png from them (plot.py).
The work itself is in measure.py.
"""

import argparse
import os

import measure


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=9,
                        help="timed runs of each program and of each floor per size (default 9)")
    parser.add_argument("--out", default=os.path.join(measure.BENCH, "out"),
                        help="scratch directory (default bench/out)")
    parser.add_argument("--shapes", action="store_true",
                        help="time the inputs of one hard shape each (bench/shapes.py) instead")
    parser.add_argument("--busy", action="store_true",
                        help="also time every input while one process spins on another core")
    options = parser.parse_args()
    out = measure.scratch(options.out)

    tools = measure.build(out)
    if options.shapes:
        inputs = measure.make_shape_inputs(out)
        rows, others = measure.watching_others(
            lambda: measure.measure_shapes(tools, inputs, out, options.rounds, options.busy))
    else:
        inputs = measure.make_inputs(out)
        rows, others = measure.watching_others(
            lambda: measure.measure_sizes(tools, inputs, out, options.rounds, options.busy))

    print(f"\nMedians of {options.rounds} rounds ({options.rounds * measure.SMALLEST_ROUNDS} at the smallest "
          f"size); {measure.machine()}; other processes used {others:.2f} cores meanwhile\n")
    if options.shapes:
        measure.print_shapes(rows)
    else:
        measure.print_sizes(rows)
        measure.print_size_goals(rows)
    if others > measure.BUSY_SHARE:
        print(f"\nbench: other processes shared the machine ({others:.2f} cores on average), "
              f"so the times may be high: run again on a quiet machine")
    measure.write_figures(os.path.join(out, "shapes.json" if options.shapes else "sizes.json"),
                          rows, options.rounds, others)
    measure.draw_picture(out)


if __name__ == "__main__":
    main()
