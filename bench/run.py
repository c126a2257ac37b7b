"""Times waretab and reltab against the one-write-per-record floor.

    python3 bench/run.py [--rounds N] [--out DIR] [--shapes]

Builds both programs in Release (in DIR/build) and the two helpers, makes
the inputs once (DIR/inputs), then for every program and size runs the
program and the floor alternately, several rounds, each to a new output
file, and prints the medians of wall time, user and system CPU and peak RSS
of each run, with the goals checked.  DIR defaults to bench/out, which git
ignores.  With --shapes it times instead the inputs of one hard shape each
(shape_mode.py, shapes.py).  Either mode writes its figures as JSON
(DIR/sizes.json, DIR/shapes.json) and draws bench/performance.png from them
(plot.py).
"""

import argparse
import hashlib
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import time

import generate_inputs

BENCH = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(BENCH)
MIB = 1024 * 1024

# program, its input and output in the working directory, record size, input
# file for a size, the sizes
PROGRAMS = (
    ("waretab", "items.txt", "items.dat", 66, "items-{}.txt", generate_inputs.ITEM_SIZES),
    ("reltab", "versions.ini", "versions.dat", 1064, "versions-{}.ini", generate_inputs.VERSION_SIZES),
)
WALL_GOAL = 1.2    # program wall / floor wall at the largest size
LINEAR_GOAL = 1.2  # ns per record at the largest size / at the smallest
SMALLEST_ROUNDS = 3  # the smallest size runs this many times the rounds: its runs are short
BUSY_SHARE = 0.1   # CPU used by other processes, in cores, that makes the figures doubtful


def build(out):
    """Both programs in Release, the floor and the timer; returns their paths."""
    build_dir = os.path.join(out, "build")
    configure = ["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                 "-DTABS_TESTS=OFF", "-DTABS_WERROR=OFF"]
    if shutil.which("ninja"):
        configure += ["-G", "Ninja"]
    for command in (configure, ["cmake", "--build", build_dir, "--target", "waretab", "reltab"]):
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if done.returncode != 0:
            sys.exit(done.stdout.decode(errors="replace") + "\nbench: build failed: " + " ".join(command))

    tools = {name: os.path.join(build_dir, name, name) for name, *_ in PROGRAMS}
    tools.update(build_tools(out))
    return tools


def build_tools(out):
    """The floor and the timer, compiled when their sources have changed."""
    tools = {}
    compiler = os.environ.get("CXX") or shutil.which("c++") or "g++"
    for tool in ("floor", "timed_run"):
        tools[tool] = os.path.join(out, tool)
        source = os.path.join(BENCH, tool + ".cpp")
        if not os.path.exists(tools[tool]) or os.path.getmtime(tools[tool]) < os.path.getmtime(source):
            subprocess.run([compiler, "-std=c++20", "-O2", "-o", tools[tool], source], check=True)
    return tools


def make_inputs(out, generator=generate_inputs, subdirectory="inputs"):
    """The inputs of a generator module, made again whenever it has changed."""
    directory = os.path.join(out, subdirectory)
    with open(generator.__file__, "rb") as source:
        stamp = hashlib.sha256(source.read()).hexdigest()
    stamp_file = os.path.join(directory, "generator.sha256")
    if not os.path.exists(stamp_file) or open(stamp_file).read() != stamp:
        shutil.rmtree(directory, ignore_errors=True)
        print("bench: generating inputs in", directory, file=sys.stderr, flush=True)
        generator.generate(directory)
        with open(stamp_file, "w") as f:
            f.write(stamp)
    return directory


def run(timed_run, argv, cwd, output):
    """Runs argv in cwd, through timed_run, to a new output file; returns wall,
    user and system time (s), peak RSS (bytes) and the output's size."""
    output = os.path.join(cwd, output)
    if os.path.exists(output):
        os.unlink(output)
    done = subprocess.run([timed_run] + argv, cwd=cwd, stdout=subprocess.PIPE, check=True)
    wall_ns, user_us, sys_us, rss_kib, code = map(int, done.stdout.split())
    messages = open(os.path.join(cwd, "messages.txt"), "rb").read()
    if code != 0 or messages:
        sys.exit(f"bench: {' '.join(argv)} in {cwd} ended with {code}:\n{messages.decode(errors='replace')}")
    size = os.path.getsize(output)
    os.unlink(output)  # gone before its pages are written back, so no run pays for another's
    return {"wall": wall_ns / 1e9, "user": user_us / 1e6, "sys": sys_us / 1e6,
            "rss": rss_kib * 1024, "size": size}


def medians(samples):
    return {key: statistics.median(s[key] for s in samples) for key in ("wall", "user", "sys", "rss")}


def measure_input(program, source, records, work_name, tools, out, rounds):
    """Medians of the program on one input and of the floor for the same
    records, run alternately, each going first in turn."""
    name, input_name, output_name, record_size, *_ = program
    work = os.path.join(out, "run", work_name)
    floor_work = os.path.join(out, "run", f"floor-{record_size}-{records}")
    for directory in (work, floor_work):
        os.makedirs(directory, exist_ok=True)
    link = os.path.join(work, input_name)
    if os.path.lexists(link):
        os.unlink(link)
    os.symlink(source, link)

    floor_argv = [tools["floor"], "floor.dat", str(record_size), str(records)]
    program_run = lambda: run(tools["timed_run"], [tools[name]], work, output_name)
    floor_run = lambda: run(tools["timed_run"], floor_argv, floor_work, "floor.dat")
    program_run(), floor_run()  # warm up: caches, page tables, the disk's free space
    samples, floor_samples = [], []
    for round_number in range(rounds):
        if round_number % 2 == 0:  # alternately, each going first in turn
            samples.append(program_run())
            floor_samples.append(floor_run())
        else:
            floor_samples.append(floor_run())
            samples.append(program_run())

    written = {s["size"] for s in samples}
    if written != {records * record_size}:
        sys.exit(f"bench: {name} wrote {written} bytes from {source}, expected {records * record_size}")
    input_bytes = os.path.getsize(source)
    # Each round's program run and floor run follow each other, so their
    # ratio is spared the drifts of this machine's speed over the rounds.
    paired = statistics.median(p["wall"] / f["wall"] for p, f in zip(samples, floor_samples))
    return {"program": name, "records": records, "record_size": record_size,
            "input": input_bytes, "rss_goal": 2 * input_bytes + 16 * MIB,
            **medians(samples), "floor": medians(floor_samples), "paired": paired}


def measure(program, tools, inputs, out, rounds):
    """One row of medians per size: the program's and the floor's."""
    name, _, _, _, input_pattern, sizes = program
    rows = []
    for records in sizes:
        source = os.path.join(inputs, input_pattern.format(records))
        rows.append(measure_input(program, source, records, f"{name}-{records}", tools, out,
                                  rounds * (SMALLEST_ROUNDS if records == sizes[0] else 1)))
        rows[-1]["shape"] = "mixed"
        print(f"bench: {name} {records} done", file=sys.stderr, flush=True)
    return rows


def cpu_seconds():
    """CPU time used so far: by the whole machine, and by this process and
    everything it ran."""
    with open("/proc/stat") as stat:
        ticks = [int(t) for t in stat.readline().split()[1:]]
    idle = ticks[3] + ticks[4]  # idle, waiting for I/O
    own = os.times()
    return ((sum(ticks) - idle) / os.sysconf("SC_CLK_TCK"),
            own.user + own.system + own.children_user + own.children_system)


def machine():
    model = "unknown CPU"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    return (f"{time.strftime('%Y-%m-%d')}, {model}, {os.cpu_count()} cores, "
            f"Linux {platform.release()}")


def print_table(header, lines):
    lines = [header] + lines
    widths = [max(len(line[i]) for line in lines) for i in range(len(header))]
    for n, line in enumerate(lines):
        cells = [line[0].ljust(widths[0])] + [c.rjust(w) for c, w in zip(line[1:], widths[1:])]
        print("  ".join(cells))
        if n == 0:
            print("  ".join("-" * w for w in widths))


def print_results(rows):
    print_table(
        ("program", "records", "input MiB", "wall s", "user s", "sys s", "peak RSS MiB",
         "floor s", "ratio", "paired", "ns/record", "RSS goal MiB"),
        [(r["program"], f"{r['records']:,}", f"{r['input'] / MIB:.1f}", f"{r['wall']:.3f}",
          f"{r['user']:.3f}", f"{r['sys']:.3f}", f"{r['rss'] / MIB:.1f}", f"{r['floor']['wall']:.3f}",
          f"{r['wall'] / r['floor']['wall']:.2f}", f"{r['paired']:.2f}", f"{r['wall'] / r['records'] * 1e9:.0f}",
          f"{r['rss_goal'] / MIB:.1f} {'ok' if r['rss'] <= r['rss_goal'] else 'MISS'}")
         for r in rows])
    print("\nThe floor alone (one write(2) per record, nothing else):\n")
    print_table(
        ("record size", "records", "wall s", "user s", "sys s", "peak RSS MiB", "ns/record"),
        [(f"{r['record_size']} B", f"{r['records']:,}", f"{r['floor']['wall']:.3f}",
          f"{r['floor']['user']:.3f}", f"{r['floor']['sys']:.3f}", f"{r['floor']['rss'] / MIB:.1f}",
          f"{r['floor']['wall'] / r['records'] * 1e9:.0f}")
         for r in rows])


def print_goals(rows):
    print()
    for name, *_ in PROGRAMS:
        mine = [r for r in rows if r["program"] == name]
        small, large = mine[0], mine[-1]
        ratio = large["wall"] / large["floor"]["wall"]
        print(f"{name}: wall / floor at {large['records']:,} records = {ratio:.2f} "
              f"(goal <= {WALL_GOAL}) {'ok' if ratio <= WALL_GOAL else 'MISS'}; "
              f"round by round {large['paired']:.2f}")
        growth = (large["wall"] / large["records"]) / (small["wall"] / small["records"])
        print(f"{name}: ns/record at {large['records']:,} / at {small['records']:,} = {growth:.2f} "
              f"(goal <= {LINEAR_GOAL}) {'ok' if growth <= LINEAR_GOAL else 'MISS'}")
    misses = [r for r in rows if r["rss"] > r["rss_goal"]]
    print(f"peak RSS <= 2 x input + 16 MiB: {len(rows) - len(misses)} of {len(rows)} rows "
          f"{'ok' if not misses else 'MISS'}")


def write_figures(path, rows, rounds, others):
    """The rows as JSON, so that the picture can be drawn again without running."""
    with open(path, "w") as f:
        json.dump({"machine": machine(), "rounds": rounds, "other_cores": round(others, 3),
                   "rows": rows}, f, indent=1)
        f.write("\n")


def draw_picture(out):
    """bench/performance.png from the figures in out (plot.py).  The system's
    matplotlib package serves the system's python3, which may not be the
    one running this; without matplotlib the picture is skipped."""
    png = os.path.join(BENCH, "performance.png")
    try:
        import plot
        plot.draw(out, png)
    except ImportError as error:
        system_python = "/usr/bin/python3"
        if (os.path.exists(system_python) and os.path.realpath(sys.executable) != os.path.realpath(system_python)
                and subprocess.run([system_python, os.path.join(BENCH, "plot.py"), "--out", out,
                                    "--png", png], stderr=subprocess.DEVNULL).returncode == 0):
            print(f"\nbench: drew {png} with {system_python}", file=sys.stderr)
            return
        print(f"\nbench: no picture drawn ({error}); install matplotlib "
              f"(apt-get install -y python3-matplotlib) and run python3 bench/plot.py", file=sys.stderr)
    else:
        print(f"\nbench: drew {png}", file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=9,
                        help="timed runs of each program and of the floor per size (default 9)")
    parser.add_argument("--out", default=os.path.join(BENCH, "out"),
                        help="scratch directory (default bench/out)")
    parser.add_argument("--shapes", action="store_true",
                        help="time the inputs of one hard shape each (bench/shapes.py) instead")
    options = parser.parse_args()
    out = os.path.abspath(options.out)
    os.makedirs(out, exist_ok=True)

    tools = build(out)
    if options.shapes:
        import shape_mode
        inputs = shape_mode.make_inputs(out)
    else:
        inputs = make_inputs(out)
    start, (machine_before, own_before) = time.monotonic(), cpu_seconds()
    if options.shapes:
        rows = shape_mode.measure_shapes(tools, inputs, out, options.rounds)
    else:
        rows = []
        for program in PROGRAMS:
            rows += measure(program, tools, inputs, out, options.rounds)
    machine_after, own_after = cpu_seconds()
    others = ((machine_after - machine_before) - (own_after - own_before)) / (time.monotonic() - start)

    print(f"\nMedians of {options.rounds} rounds ({options.rounds * SMALLEST_ROUNDS} at the smallest size); "
          f"{machine()}; other processes used {others:.2f} cores meanwhile\n")
    if options.shapes:
        shape_mode.print_shapes(rows)
    else:
        print_results(rows)
        print_goals(rows)
    if others > BUSY_SHARE:
        print(f"\nbench: other processes shared the machine ({others:.2f} cores on average), "
              f"so the times may be high: run again on a quiet machine")
    write_figures(os.path.join(out, "shapes.json" if options.shapes else "sizes.json"),
                  rows, options.rounds, others)
    draw_picture(out)


if __name__ == "__main__":
    main()
