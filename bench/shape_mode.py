"""The shapes mode of bench/run.py: each input shape of shapes.py against the floor.

    python3 bench/run.py --shapes [--rounds N] [--out DIR]

For every shape and size, the program and the floor (the same number and
size of records) run alternately, N rounds, as in the plain mode.  Prints
one row per shape and size with the paired ratio, ns/record and peak RSS
against its bound, and writes the rows to DIR/shapes.json.
"""

import os
import sys

import run as bench
import shapes

SHAPE_GOAL = 1.3  # paired program / floor ratio on every shape and size


def make_inputs(out):
    """The shaped inputs in out/shapes, made again whenever shapes.py changes."""
    return bench.make_inputs(out, shapes, "shapes")


def measure_shapes(tools, inputs, out, rounds):
    programs = {program[0]: program for program in bench.PROGRAMS}
    rows = []
    for name, shape, sizes, _ in shapes.SHAPES:
        for records in sizes:
            source = os.path.join(inputs, shapes.file_name(name, shape, records))
            row = bench.measure_input(programs[name], source, records, f"{name}-{shape}-{records}",
                                      tools, out,
                                      rounds * (bench.SMALLEST_ROUNDS if records == sizes[0] else 1))
            row["shape"] = shape
            rows.append(row)
            print(f"bench: {name} {shape} {records} done", file=sys.stderr, flush=True)
    return rows


def print_shapes(rows):
    mib = bench.MIB
    bench.print_table(
        ("program", "shape", "records", "input MiB", "paired", "ns/record", "floor ns/record",
         "peak RSS MiB", "bound MiB", f"paired <= {SHAPE_GOAL}", "RSS <= bound"),
        [(r["program"], r["shape"], f"{r['records']:,}", f"{r['input'] / mib:.1f}", f"{r['paired']:.2f}",
          f"{r['wall'] / r['records'] * 1e9:.0f}", f"{r['floor']['wall'] / r['records'] * 1e9:.0f}",
          f"{r['rss'] / mib:.1f}", f"{r['rss_goal'] / mib:.1f}",
          "ok" if r["paired"] <= SHAPE_GOAL else "MISS", "ok" if r["rss"] <= r["rss_goal"] else "MISS")
         for r in rows])
    ratio_misses = sum(r["paired"] > SHAPE_GOAL for r in rows)
    rss_misses = sum(r["rss"] > r["rss_goal"] for r in rows)
    print(f"\npaired <= {SHAPE_GOAL}: {len(rows) - ratio_misses} of {len(rows)} rows ok, {ratio_misses} MISS; "
          f"peak RSS <= 2 x input + 16 MiB: {len(rows) - rss_misses} of {len(rows)} rows ok, {rss_misses} MISS")
