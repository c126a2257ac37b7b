"""Times the modes of both programs beside the plain run, on the benchmark inputs.

    python3 bench/modes.py [--rounds N] [--out DIR]

For every program and size of bench/run.py: the plain run (compile), the
check of the input (--check) and the decompiling of the compiled file
(--decompile FILE -o TEXT, its in-memory check included), run alternately,
N rounds (default 9) after one warm-up run each. Prints the median wall
time of each mode, its ratio to the plain run and the nanoseconds per
record, so that a mode's cost can be seen to grow linearly; then the median
peak RSS of the check and the decompiler against their goal, 2 x the file
each reads (the input text, the compiled file) + 16 MiB.
"""

import argparse
import os
import statistics
import subprocess
import sys

import run as bench

MODES = ("compile", "check", "decompile")


MIB = 1 << 20
RSS_MODES = ("check", "decompile")


def timed(tools, argv, cwd):
    """Wall time (s) and peak RSS (bytes) of one run."""
    done = subprocess.run([tools["timed_run"]] + argv, cwd=cwd, stdout=subprocess.PIPE, check=True)
    wall_ns, _user, _sys, rss_kib, code = map(int, done.stdout.split())
    if code != 0:
        messages = open(os.path.join(cwd, "messages.txt"), "rb").read()
        sys.exit(f"bench: {' '.join(argv)} in {cwd} ended with {code}:\n{messages[:2000].decode(errors='replace')}")
    return wall_ns / 1e9, rss_kib * 1024


def measure(program, tools, inputs, out, rounds):
    name, input_name, output_name, _record_size, input_pattern, sizes = program
    rows = []
    for records in sizes:
        work = os.path.join(out, "modes", f"{name}-{records}")
        os.makedirs(work, exist_ok=True)
        source = os.path.join(inputs, input_pattern.format(records))
        compiled = os.path.join(work, "compiled.dat")
        subprocess.run([tools[name], "-o", compiled, source], check=True)
        argv = {
            "compile": [tools[name], "-o", os.path.join(work, output_name), source],
            "check": [tools[name], "--check", source],
            "decompile": [tools[name], "--decompile", compiled, "-o", os.path.join(work, "text")],
        }
        read = {"check": os.path.getsize(source), "decompile": os.path.getsize(compiled)}
        for mode in MODES:  # warm up
            timed(tools, argv[mode], work)
        walls = {mode: [] for mode in MODES}
        rss = {mode: [] for mode in MODES}
        for round_number in range(rounds):
            order = MODES if round_number % 2 == 0 else tuple(reversed(MODES))
            for mode in order:
                wall, peak = timed(tools, argv[mode], work)
                walls[mode].append(wall)
                rss[mode].append(peak)
        medians = {mode: statistics.median(walls[mode]) for mode in MODES}
        peaks = {mode: (statistics.median(rss[mode]), 2 * read[mode] + 16 * MIB) for mode in RSS_MODES}
        rows.append((name, records, medians, peaks))
        print(f"bench: {name} {records} done", file=sys.stderr, flush=True)
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--out", default=os.path.join(bench.BENCH, "out"))
    options = parser.parse_args()
    out = os.path.abspath(options.out)
    os.makedirs(out, exist_ok=True)
    tools = bench.build(out)
    inputs = bench.make_inputs(out)
    rows = []
    for program in bench.PROGRAMS:
        rows += measure(program, tools, inputs, out, options.rounds)
    print(f"\nMedians of {options.rounds} rounds; {bench.machine()}\n")
    header = ["program", "records"]
    for mode in MODES:
        header += [f"{mode} s", f"{mode} ns/rec"] + ([] if mode == "compile" else [f"{mode}/compile"])
    lines = []
    for name, records, medians, _peaks in rows:
        line = [name, f"{records:,}"]
        for mode in MODES:
            line += [f"{medians[mode]:.3f}", f"{medians[mode] / records * 1e9:.0f}"]
            if mode != "compile":
                line.append(f"{medians[mode] / medians['compile']:.2f}")
        lines.append(line)
    bench.print_table(header, lines)
    print("\nPeak RSS (median), MiB, and its goal: 2 x the file read + 16 MiB\n")
    header = ["program", "records"]
    for mode in RSS_MODES:
        header += [f"{mode} MiB", f"{mode} goal", f"{mode} within"]
    lines = []
    for name, records, _medians, peaks in rows:
        line = [name, f"{records:,}"]
        for mode in RSS_MODES:
            peak, goal = peaks[mode]
            line += [f"{peak / MIB:.1f}", f"{goal / MIB:.1f}", "yes" if peak <= goal else "NO"]
        lines.append(line)
    bench.print_table(header, lines)


if __name__ == "__main__":
    main()
