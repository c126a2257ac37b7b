"""Times two builds of the programs against each other, round by round.

    python3 bench/compare.py BASE_BUILD OTHER_BUILD [--rounds N] [--out DIR]
                             [--shape SHAPE [--records N]]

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
"""

import argparse
import os
import statistics
import sys

import run as bench
import shape_mode
import shapes


def compare(program, base, other, tools, source, records, out, rounds):
    name, input_name, output_name, *_ = program
    work = os.path.join(out, "compare", name)
    os.makedirs(work, exist_ok=True)
    link = os.path.join(work, input_name)
    if os.path.lexists(link):
        os.unlink(link)
    os.symlink(source, link)

    binaries = [os.path.abspath(os.path.join(build, name, name)) for build in (base, other)]
    timed = lambda binary: bench.run(tools["timed_run"], [binary], work, output_name)["wall"]
    timed(binaries[0]), timed(binaries[1])  # warm up
    walls = ([], [])
    for round_number in range(rounds):
        order = (0, 1) if round_number % 2 == 0 else (1, 0)
        for which in order:
            walls[which].append(timed(binaries[which]))
    paired = statistics.median(o / b for b, o in zip(*walls))
    print(f"{name} {os.path.basename(source)} {records:,}: base {statistics.median(walls[0]):.4f} s, "
          f"other {statistics.median(walls[1]):.4f} s, paired other/base {paired:.3f}", flush=True)
    return paired


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("base")
    parser.add_argument("other")
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--out", default=os.path.join(bench.BENCH, "out"))
    parser.add_argument("--shape", help="an input shape of bench/shapes.py instead of the benchmark's inputs")
    parser.add_argument("--records", type=int, help="the shape's size (default: its largest)")
    options = parser.parse_args()
    out = os.path.abspath(options.out)
    os.makedirs(out, exist_ok=True)
    tools = bench.build_tools(out)
    programs = {program[0]: program for program in bench.PROGRAMS}
    if options.shape:
        found = [s for s in shapes.SHAPES if s[1] == options.shape]
        if not found:
            sys.exit(f"compare: no shape {options.shape!r}; shapes: " + ", ".join(s[1] for s in shapes.SHAPES))
        name, shape, sizes, _ = found[0]
        records = options.records or sizes[-1]
        inputs = shape_mode.make_inputs(out)
        source = os.path.join(inputs, shapes.file_name(name, shape, records))
        compare(programs[name], options.base, options.other, tools, source, records, out, options.rounds)
        return
    inputs = bench.make_inputs(out)
    for program in bench.PROGRAMS:
        records = program[5][-1]
        source = os.path.join(inputs, program[4].format(records))
        compare(program, options.base, options.other, tools, source, records, out, options.rounds)


if __name__ == "__main__":
    sys.exit(main())
