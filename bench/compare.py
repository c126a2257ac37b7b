"""Times two builds of the programs against each other, round by round.

    python3 bench/compare.py BASE_BUILD OTHER_BUILD [--rounds N] [--out DIR]
                             [--shape SHAPE [--records N]] [--busy]

Each BUILD is a CMake build directory holding waretab/waretab and
reltab/reltab. For each program, at the largest benchmark size, the two
builds run alternately (each going first in turn), N rounds (default 15),
after one warm-up run of each, on the inputs of bench/run.py. Prints, for
each program, the median wall time of each build and the median over the
rounds of OTHER / BASE: the two runs of a round follow each other, so the
ratio is spared the drift of the machine's speed.

This is how a mechanism that exists only for speed is judged: BASE is the
build with it, OTHER the same build with it taken out, and the mechanism's
gain is the paired ratio less 1.

With --shape, the two builds run on that input shape of bench/shapes.py
instead (its largest size, or N records), for a change made for one shape.
With --busy, one process spins on the machine's last core for all the
rounds, both builds alike: for a mechanism that relies on a free core.
The work itself is in measure.py.
"""

import argparse
import os
import sys

import measure
import shapes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("base")
    parser.add_argument("other")
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--out", default=os.path.join(measure.BENCH, "out"))
    parser.add_argument("--shape", help="an input shape of bench/shapes.py instead of the benchmark's inputs")
    parser.add_argument("--records", type=int, help="the shape's size (default: its largest)")
    parser.add_argument("--busy", action="store_true", help="with one process spinning on another core")
    options = parser.parse_args()
    if options.shape:
        found = measure.find_shape(options.shape)
        if not found:
            sys.exit(f"compare: no shape {options.shape!r}; shapes: " + ", ".join(s[1] for s in shapes.SHAPES))
        name, shape, sizes, _ = found
        records = options.records or sizes[-1]
        if records not in sizes:
            sys.exit(f"compare: shape {shape!r} has no size {records}; sizes: "
                     + ", ".join(str(size) for size in sizes))
    elif options.records:
        parser.error("--records needs --shape")
    out = measure.scratch(options.out)
    tools = measure.build_tools(out)

    if options.shape:
        source = measure.shape_input(measure.make_shape_inputs(out), name, shape, records)
        measure.compare_builds(measure.PROGRAMS_BY_NAME[name], options.base, options.other, tools,
                               source, records, out, options.rounds, options.busy)
        return
    inputs = measure.make_inputs(out)
    for program in measure.PROGRAMS:
        records = program.sizes[-1]
        measure.compare_builds(program, options.base, options.other, tools,
                               measure.plain_input(inputs, program, records), records, out, options.rounds,
                               options.busy)


if __name__ == "__main__":
    sys.exit(main())
