"""Draws bench/performance.png from the figures bench/run.py wrote.

    python3 bench/plot.py [--out DIR] [--png PATH]

Reads DIR/sizes.json (the plain mode) and DIR/shapes.json (--shapes),
whichever exist; DIR defaults to bench/out.  Left: nanoseconds per record
against records, log-log, for every program and shape and for the floor.
Middle, where the figures have it: the paired ratio to the read-and-write
floor against records, quiet (solid) and busy (dotted, crosses), with its
goals.  Right: peak RSS against input size, with the bound 2 x input +
16 MiB.
Needs matplotlib (apt-get install -y python3-matplotlib).
"""

import argparse
import json
import os
import statistics
import sys

BENCH = os.path.dirname(os.path.abspath(__file__))
MIB = 1024 * 1024
LINE_STYLES = {"waretab": "-", "reltab": "--"}


def load(out):
    """Rows of both modes, and the notes saying where they come from."""
    rows, notes = [], []
    for name in ("sizes.json", "shapes.json"):
        path = os.path.join(out, name)
        if os.path.exists(path):
            with open(path) as f:
                figures = json.load(f)
            rows += figures["rows"]
            notes.append(f"{name}: {figures['rounds']} rounds, {figures['machine']}")
    return rows, notes


def series(rows):
    """(program, shape) -> its rows in order of records."""
    groups = {}
    for row in rows:
        groups.setdefault((row["program"], row["shape"]), []).append(row)
    return {key: sorted(group, key=lambda r: r["records"]) for key, group in groups.items()}


def draw(out, png):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import matplotlib.ticker

    rows, notes = load(out)
    if not rows:
        sys.exit(f"bench: no figures in {out}: run python3 bench/run.py first")
    groups = series(rows)
    colours = plt.get_cmap("tab20").colors
    read_floor = all("read_paired" in r for r in rows)
    if read_floor:
        figure, (left, middle, right) = plt.subplots(1, 3, figsize=(17, 6.4))
    else:
        figure, (left, right) = plt.subplots(1, 2, figsize=(12, 6.4))

    for n, ((program, shape), group) in enumerate(sorted(groups.items())):
        style = dict(linestyle=LINE_STYLES.get(program, ":"), color=colours[n % len(colours)],
                     marker="o", markersize=3, linewidth=1.2)
        records = [r["records"] for r in group]
        left.plot(records, [r["wall"] / r["records"] * 1e9 for r in group],
                  label=f"{program} {shape}" + (" (plain mode)" if shape == "mixed" else ""), **style)
        right.plot([r["input"] / MIB for r in group], [r["rss"] / MIB for r in group], **style)
        if read_floor:
            middle.plot(records, [r["read_paired"] for r in group], **style)
            if all("busy" in r for r in group):
                middle.plot(records, [r["busy"]["read_paired"] for r in group],
                            **{**style, "linestyle": ":", "marker": "x", "markersize": 5})

    if read_floor:
        for goal, condition in ((1.10, "quiet"), (1.15, "busy")):
            middle.axhline(goal, color="red", linewidth=1.5, linestyle="-" if condition == "quiet" else ":",
                           label=f"goal {goal:.2f} {condition}")
        middle.set(xscale="log", xlabel="records", ylabel="program / read-and-write floor, paired",
                   title="against the read-and-write floor (quiet solid, busy dotted)")
        middle.grid(True, which="both", linewidth=0.3)
        middle.legend(fontsize=8, loc="upper right")

    # The floor for each record size: the median of its runs beside every
    # shape at that count of records.
    for program in sorted({r["program"] for r in rows}):
        floor = {}
        for row in rows:
            if row["program"] == program:
                floor.setdefault(row["records"], []).append(row["floor"]["wall"] / row["records"] * 1e9)
        counts = sorted(floor)
        left.plot(counts, [statistics.median(floor[c]) for c in counts], color="black", linewidth=2,
                  linestyle=LINE_STYLES.get(program, ":"),
                  label=f"floor, {rows[[r['program'] for r in rows].index(program)]['record_size']} B records")

    inputs = sorted(r["input"] / MIB for r in rows)
    span = [inputs[0] * 0.8, inputs[-1] * 1.25]
    steps = [span[0] * (span[1] / span[0]) ** (i / 50) for i in range(51)]
    right.plot(steps, [2 * x + 16 for x in steps], color="red", linewidth=2, label="bound 2 x input + 16 MiB")

    left.set(xscale="log", yscale="log", xlabel="records", ylabel="wall ns per record",
             title="time per record (waretab solid, reltab dashed)")
    right.set(xscale="log", yscale="log", xlabel="input MiB", ylabel="peak RSS MiB",
              title="peak resident memory")
    plain = matplotlib.ticker.FuncFormatter(lambda value, _: f"{value:g}")
    for axes in (left, right):
        axes.grid(True, which="both", linewidth=0.3)
        axes.yaxis.set_major_formatter(plain)
        axes.yaxis.set_minor_formatter(plain)
    right.legend(fontsize=8, loc="upper left")
    handles, labels = left.get_legend_handles_labels()
    figure.legend(handles, labels, fontsize=7.5, ncol=4, loc="lower center", bbox_to_anchor=(0.5, 0.03))
    figure.text(0.01, 0.005, "; ".join(notes), fontsize=6.5, color="gray")
    legend_rows = (len(labels) + 3) // 4
    figure.tight_layout(rect=(0, 0.05 + 0.028 * legend_rows, 1, 1))
    figure.savefig(png, dpi=100)
    plt.close(figure)
    shrink(png)


def shrink(png):
    """Down to 256 colours, which keeps the picture about a third of its size."""
    try:
        from PIL import Image
    except ImportError:
        return
    with Image.open(png) as image:
        small = image.convert("RGB").quantize(colors=256)
    small.save(png, optimize=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(BENCH, "out"),
                        help="where run.py wrote sizes.json and shapes.json (default bench/out)")
    parser.add_argument("--png", default=os.path.join(BENCH, "performance.png"),
                        help="picture to write (default bench/performance.png)")
    options = parser.parse_args()
    try:
        draw(os.path.abspath(options.out), options.png)
    except ImportError as error:
        sys.exit(f"bench: {error}: install matplotlib (apt-get install -y python3-matplotlib)")


if __name__ == "__main__":
    main()
