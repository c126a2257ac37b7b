"""What the benchmark's command lines (run.py, compare.py, modes.py) share.

Building the programs and the three helpers, making the inputs, running a
program through timed_run, alternating runs round by round with their
medians and paired ratios, one input against the two floors, quiet and
busy, the plain sizes, the shapes and the modes measured, their tables and
goals, and the figures written as JSON and drawn (plot.py).

The two floors: floor.cpp writes the records, one write(2) each, and
nothing else; with --read it first maps the input with its pages filled in
and finds every line end with memchr, as any faithful build must read its
input, then writes the same records.  "Busy" runs one process spinning on
the machine's last core for the whole of an input's rounds, program and
floors alike, as a parallel build or a browser would.
"""

import collections
import contextlib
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
import shapes

BENCH = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(BENCH)
MIB = 1024 * 1024

# A program: its input and output in the working directory, the size of a
# record, the name of its plain input of a size, the plain sizes.
Program = collections.namedtuple(
    "Program", ("name", "input_name", "output_name", "record_size", "input_pattern", "sizes"))
PROGRAMS = (
    Program("waretab", "items.txt", "items.dat", 66, "items-{}.txt", generate_inputs.ITEM_SIZES),
    Program("reltab", "versions.ini", "versions.dat", 1064, "versions-{}.ini", generate_inputs.VERSION_SIZES),
)
PROGRAMS_BY_NAME = {program.name: program for program in PROGRAMS}
WALL_GOAL = 1.1    # paired program / floor ratio at the largest size
# Paired program / read-and-write floor ratio, at the largest size and on
# every shape, in each condition.
READ_FLOOR_GOALS = {"quiet": 1.10, "busy": 1.15}
LINEAR_GOAL = 1.2  # ns per record at the largest size / at the smallest
SHAPE_GOAL = 1.2   # paired program / floor ratio on every shape and size
SMALLEST_ROUNDS = 3  # the smallest size runs this many times the rounds: its runs are short
BUSY_SHARE = 0.1   # CPU used by other processes, in cores, that makes the figures doubtful
MESSAGES_SHOWN = 2000  # bytes of a failed run's messages printed


# --------------------------------------------------------------------------
# Building and inputs

def scratch(path):
    """The scratch directory, made if missing, as an absolute path."""
    out = os.path.abspath(path)
    os.makedirs(out, exist_ok=True)
    return out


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

    tools = {program.name: os.path.join(build_dir, program.name, program.name) for program in PROGRAMS}
    tools.update(build_tools(out))
    return tools


def build_tools(out):
    """The floor (both floors) and the timer, compiled when their sources have changed."""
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


def make_shape_inputs(out):
    """The shaped inputs in out/shapes, made again whenever shapes.py changes."""
    return make_inputs(out, shapes, "shapes")


def plain_input(inputs, program, records):
    return os.path.join(inputs, program.input_pattern.format(records))


def shape_input(inputs, program_name, shape, records):
    return os.path.join(inputs, shapes.file_name(program_name, shape, records))


def find_shape(name):
    """The entry of shapes.SHAPES called name: program, shape, sizes, lines."""
    found = [s for s in shapes.SHAPES if s[1] == name]
    return found[0] if found else None


def link_input(work, input_name, source):
    """The working directory, made if missing, with source linked in as the
    input the program reads there."""
    os.makedirs(work, exist_ok=True)
    link = os.path.join(work, input_name)
    if os.path.lexists(link):
        os.unlink(link)
    os.symlink(source, link)


# --------------------------------------------------------------------------
# Runs and rounds

def run(timed_run, argv, cwd, output=None, quiet=True):
    """Runs argv in cwd through timed_run; returns wall, user and system time
    (s) and peak RSS (bytes).  Given an output file (in cwd), the run starts
    without it and the result has its size, the file being removed right
    after.  A run that fails, or when quiet prints anything, stops the
    benchmark."""
    if output is not None:
        output = os.path.join(cwd, output)
        if os.path.exists(output):
            os.unlink(output)
    done = subprocess.run([timed_run] + argv, cwd=cwd, stdout=subprocess.PIPE, check=True)
    wall_ns, user_us, sys_us, rss_kib, code = map(int, done.stdout.split())
    messages_file = os.path.join(cwd, "messages.txt")
    if code != 0 or (quiet and os.path.getsize(messages_file) > 0):
        with open(messages_file, "rb") as f:
            messages = f.read(MESSAGES_SHOWN)
        sys.exit(f"bench: {' '.join(argv)} in {cwd} ended with {code}:\n{messages.decode(errors='replace')}")
    result = {"wall": wall_ns / 1e9, "user": user_us / 1e6, "sys": sys_us / 1e6, "rss": rss_kib * 1024}
    if output is not None:
        result["size"] = os.path.getsize(output)
        os.unlink(output)  # gone before its pages are written back, so no run pays for another's
    return result


def alternate(runs, rounds):
    """Each of runs once to warm up (caches, page tables, the disk's free
    space), then rounds rounds of them all, in order and in reverse order by
    turns, so that each goes first in turn; returns the samples of each."""
    for one in runs:
        one()
    samples = [[] for _ in runs]
    for round_number in range(rounds):
        order = range(len(runs)) if round_number % 2 == 0 else reversed(range(len(runs)))
        for which in order:
            samples[which].append(runs[which]())
    return samples


def medians(samples):
    return {key: statistics.median(s[key] for s in samples) for key in ("wall", "user", "sys", "rss")}


def paired(samples, base_samples):
    """The median over the rounds of each round's wall / the base's wall.
    Each round's two runs follow each other, so their ratio is spared the
    drifts of this machine's speed over the rounds."""
    return statistics.median(s["wall"] / b["wall"] for s, b in zip(samples, base_samples))


@contextlib.contextmanager
def spinning(busy=True):
    """While the block runs, and busy is true, one process spins on the
    machine's last core (on any core where there is only one), as another
    job would: the runs then have one core less to hide work behind."""
    if not busy:
        yield
        return
    cores = sorted(os.sched_getaffinity(0))

    def pin():
        os.sched_setaffinity(0, {cores[-1]})

    spinner = subprocess.Popen([sys.executable, "-c", "while True: pass"],
                               preexec_fn=pin if len(cores) > 1 else None)
    try:
        time.sleep(0.2)  # spinning before the first run starts
        yield
    finally:
        spinner.kill()
        spinner.wait()


CONDITIONS = ("quiet", "busy")


def rss_bound(read_bytes):
    """The memory goal of a run: 2 x the file it reads + 16 MiB."""
    return 2 * read_bytes + 16 * MIB


def rounds_at(records, sizes, rounds):
    """The smallest size runs SMALLEST_ROUNDS times the rounds."""
    return rounds * (SMALLEST_ROUNDS if records == sizes[0] else 1)


# --------------------------------------------------------------------------
# The programs against the floor: plain sizes and shapes

def measure_input(program, source, records, work_name, tools, out, rounds, busy=False):
    """Medians of the program on one input and of the two floors for the
    same records (the read-and-write one reading the same input), run
    alternately, each going first in turn; quiet, and with busy also
    under "busy" with one core taken, in rounds of their own."""
    work = os.path.join(out, "run", work_name)
    floor_work = os.path.join(out, "run", f"floor-{program.record_size}-{records}")
    link_input(work, program.input_name, source)
    os.makedirs(floor_work, exist_ok=True)

    floor_argv = [tools["floor"], "floor.dat", str(program.record_size), str(records)]
    read_floor_argv = [tools["floor"], "--read", source, "floor.dat", str(program.record_size), str(records)]
    runs = (lambda: run(tools["timed_run"], [tools[program.name]], work, program.output_name),
            lambda: run(tools["timed_run"], floor_argv, floor_work, "floor.dat"),
            lambda: run(tools["timed_run"], read_floor_argv, floor_work, "floor.dat"))

    expected = records * program.record_size
    input_bytes = os.path.getsize(source)
    row = {"program": program.name, "records": records, "record_size": program.record_size,
           "input": input_bytes, "rss_goal": rss_bound(input_bytes)}
    for condition in CONDITIONS[:2 if busy else 1]:
        with spinning(condition == "busy"):
            samples, floor_samples, read_floor_samples = alternate(runs, rounds)
        written = {s["size"] for s in samples}
        if written != {expected}:
            sys.exit(f"bench: {program.name} wrote {written} bytes from {source}, expected {expected}")
        figures = {**medians(samples), "floor": medians(floor_samples), "paired": paired(samples, floor_samples),
                   "read_floor": medians(read_floor_samples),
                   "read_paired": paired(samples, read_floor_samples)}
        if condition == "quiet":
            row.update(figures)  # the row's own figures are the quiet ones, as before busy was measured
        else:
            row[condition] = figures
    return row


def measure_sizes(tools, inputs, out, rounds, busy=False):
    """One row of medians per program and plain size: the program's and the floors'."""
    rows = []
    for program in PROGRAMS:
        for records in program.sizes:
            rows.append(measure_input(program, plain_input(inputs, program, records), records,
                                      f"{program.name}-{records}", tools, out,
                                      rounds_at(records, program.sizes, rounds), busy))
            rows[-1]["shape"] = "mixed"
            print(f"bench: {program.name} {records} done", file=sys.stderr, flush=True)
    return rows


def measure_shapes(tools, inputs, out, rounds, busy=False):
    """One row per shape and size, as in measure_sizes."""
    rows = []
    for name, shape, sizes, _ in shapes.SHAPES:
        for records in sizes:
            row = measure_input(PROGRAMS_BY_NAME[name], shape_input(inputs, name, shape, records), records,
                                f"{name}-{shape}-{records}", tools, out, rounds_at(records, sizes, rounds), busy)
            row["shape"] = shape
            rows.append(row)
            print(f"bench: {name} {shape} {records} done", file=sys.stderr, flush=True)
    return rows


# --------------------------------------------------------------------------
# Two builds against each other

def compare_builds(program, base, other, tools, source, records, out, rounds, busy=False):
    """The two builds' programs on one input, alternately (with busy, while
    one core is taken: spinning); prints their median walls and the paired
    other / base, and returns the latter."""
    work = os.path.join(out, "compare", program.name)
    link_input(work, program.input_name, source)
    binaries = [os.path.abspath(os.path.join(build_dir, program.name, program.name))
                for build_dir in (base, other)]
    with spinning(busy):
        base_samples, other_samples = alternate(
            [lambda binary=binary: run(tools["timed_run"], [binary], work, program.output_name)
             for binary in binaries],
            rounds)
    ratio = paired(other_samples, base_samples)
    print(f"{program.name} {os.path.basename(source)} {records:,}{' (busy)' if busy else ''}: "
          f"base {statistics.median(s['wall'] for s in base_samples):.4f} s, "
          f"other {statistics.median(s['wall'] for s in other_samples):.4f} s, "
          f"paired other/base {ratio:.3f}", flush=True)
    return ratio


# --------------------------------------------------------------------------
# The check and the decompiler beside the plain run

MODES = ("compile", "check", "decompile")
RSS_MODES = ("check", "decompile")


def measure_modes(tools, inputs, out, rounds):
    """For every program and plain size, the median wall of each mode, and
    the median peak RSS of the check and the decompiler with its goal."""
    rows = []
    for program in PROGRAMS:
        binary = tools[program.name]
        for records in program.sizes:
            work = os.path.join(out, "modes", f"{program.name}-{records}")
            os.makedirs(work, exist_ok=True)
            source = plain_input(inputs, program, records)
            compiled = os.path.join(work, "compiled.dat")
            subprocess.run([binary, "-o", compiled, source], check=True)
            argv = {
                "compile": [binary, "-o", os.path.join(work, program.output_name), source],
                "check": [binary, "--check", source],
                "decompile": [binary, "--decompile", compiled, "-o", os.path.join(work, "text")],
            }
            read = {"check": os.path.getsize(source), "decompile": os.path.getsize(compiled)}
            # The check reports what it finds, so no mode has to run silently.
            samples = dict(zip(MODES, alternate(
                [lambda mode=mode: run(tools["timed_run"], argv[mode], work, quiet=False) for mode in MODES],
                rounds)))
            walls = {mode: statistics.median(s["wall"] for s in samples[mode]) for mode in MODES}
            peaks = {mode: (statistics.median(s["rss"] for s in samples[mode]), rss_bound(read[mode]))
                     for mode in RSS_MODES}
            rows.append((program.name, records, walls, peaks))
            print(f"bench: {program.name} {records} done", file=sys.stderr, flush=True)
    return rows


# --------------------------------------------------------------------------
# The machine

def cpu_seconds():
    """CPU time used so far: by the whole machine, and by this process and
    everything it ran."""
    with open("/proc/stat") as stat:
        ticks = [int(t) for t in stat.readline().split()[1:]]
    idle = ticks[3] + ticks[4]  # idle, waiting for I/O
    own = os.times()
    return ((sum(ticks) - idle) / os.sysconf("SC_CLK_TCK"),
            own.user + own.system + own.children_user + own.children_system)


def watching_others(work):
    """work()'s result, and the CPU that other processes used meanwhile, in
    cores on average."""
    start, (machine_before, own_before) = time.monotonic(), cpu_seconds()
    result = work()
    machine_after, own_after = cpu_seconds()
    others = ((machine_after - machine_before) - (own_after - own_before)) / (time.monotonic() - start)
    return result, others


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


# --------------------------------------------------------------------------
# Tables and goals

def print_table(header, lines):
    lines = [header] + lines
    widths = [max(len(line[i]) for line in lines) for i in range(len(header))]
    for n, line in enumerate(lines):
        cells = [line[0].ljust(widths[0])] + [c.rjust(w) for c, w in zip(line[1:], widths[1:])]
        print("  ".join(cells))
        if n == 0:
            print("  ".join("-" * w for w in widths))


def conditions_of(rows):
    """The conditions measured: quiet, and busy where the rows have it."""
    return CONDITIONS if rows and "busy" in rows[0] else CONDITIONS[:1]


def figures_in(row, condition):
    """A row's medians and ratios in a condition: the quiet ones are the row's own."""
    return row if condition == "quiet" else row[condition]


def ratio_columns(rows):
    """Headers and cells of the paired ratios against both floors, in each
    condition measured."""
    header, cells = [], [[] for _ in rows]
    for condition in conditions_of(rows):
        header += [f"paired {condition}", f"read paired {condition}"]
        for line, r in zip(cells, rows):
            figures = figures_in(r, condition)
            line += [f"{figures['paired']:.2f}", f"{figures['read_paired']:.2f}"]
    return header, cells


def print_sizes(rows):
    ratio_header, ratio_cells = ratio_columns(rows)
    print_table(
        ("program", "records", "input MiB", "wall s", "user s", "sys s", "peak RSS MiB",
         "floor s", "read floor s", "ratio", *ratio_header, "ns/record", "RSS goal MiB"),
        [(r["program"], f"{r['records']:,}", f"{r['input'] / MIB:.1f}", f"{r['wall']:.3f}",
          f"{r['user']:.3f}", f"{r['sys']:.3f}", f"{r['rss'] / MIB:.1f}", f"{r['floor']['wall']:.3f}",
          f"{r['read_floor']['wall']:.3f}", f"{r['wall'] / r['floor']['wall']:.2f}", *ratios,
          f"{r['wall'] / r['records'] * 1e9:.0f}",
          f"{r['rss_goal'] / MIB:.1f} {'ok' if r['rss'] <= r['rss_goal'] else 'MISS'}")
         for r, ratios in zip(rows, ratio_cells)])
    print("\nThe floors alone, quiet: one write(2) per record and nothing else; and the same after "
          "reading the input (mapped, every line end found):\n")
    print_table(
        ("record size", "records", "wall s", "user s", "sys s", "peak RSS MiB", "ns/record",
         "read wall s", "read ns/record"),
        [(f"{r['record_size']} B", f"{r['records']:,}", f"{r['floor']['wall']:.3f}",
          f"{r['floor']['user']:.3f}", f"{r['floor']['sys']:.3f}", f"{r['floor']['rss'] / MIB:.1f}",
          f"{r['floor']['wall'] / r['records'] * 1e9:.0f}", f"{r['read_floor']['wall']:.3f}",
          f"{r['read_floor']['wall'] / r['records'] * 1e9:.0f}")
         for r in rows])


def print_read_floor_goals(rows, what):
    """The goal against the read-and-write floor, per condition, for rows."""
    for condition in conditions_of(rows):
        goal = READ_FLOOR_GOALS[condition]
        misses = [r for r in rows if figures_in(r, condition)["read_paired"] > goal]
        print(f"{what}: wall / read-and-write floor round by round, {condition}, <= {goal}: "
              f"{len(rows) - len(misses)} of {len(rows)} rows {'ok' if not misses else 'MISS'}")


def print_size_goals(rows):
    print()
    for program in PROGRAMS:
        mine = [r for r in rows if r["program"] == program.name]
        small, large = mine[0], mine[-1]
        ratio = large["wall"] / large["floor"]["wall"]
        paired = large["paired"]
        print(f"{program.name}: wall / floor round by round at {large['records']:,} records = {paired:.2f} "
              f"(goal <= {WALL_GOAL}) {'ok' if paired <= WALL_GOAL else 'MISS'}; "
              f"of the medians {ratio:.2f}")
        growth = (large["wall"] / large["records"]) / (small["wall"] / small["records"])
        print(f"{program.name}: ns/record at {large['records']:,} / at {small['records']:,} = {growth:.2f} "
              f"(goal <= {LINEAR_GOAL}) {'ok' if growth <= LINEAR_GOAL else 'MISS'}")
        print_read_floor_goals([large], f"{program.name} at {large['records']:,} records")
    misses = [r for r in rows if r["rss"] > r["rss_goal"]]
    print(f"peak RSS <= 2 x input + 16 MiB: {len(rows) - len(misses)} of {len(rows)} rows "
          f"{'ok' if not misses else 'MISS'}")


def print_shapes(rows):
    ratio_header, ratio_cells = ratio_columns(rows)
    print_table(
        ("program", "shape", "records", "input MiB", *ratio_header, "ns/record", "floor ns/record",
         "read floor ns/record", "peak RSS MiB", "bound MiB", f"paired <= {SHAPE_GOAL}", "RSS <= bound"),
        [(r["program"], r["shape"], f"{r['records']:,}", f"{r['input'] / MIB:.1f}", *ratios,
          f"{r['wall'] / r['records'] * 1e9:.0f}", f"{r['floor']['wall'] / r['records'] * 1e9:.0f}",
          f"{r['read_floor']['wall'] / r['records'] * 1e9:.0f}",
          f"{r['rss'] / MIB:.1f}", f"{r['rss_goal'] / MIB:.1f}",
          "ok" if r["paired"] <= SHAPE_GOAL else "MISS", "ok" if r["rss"] <= r["rss_goal"] else "MISS")
         for r, ratios in zip(rows, ratio_cells)])
    ratio_misses = sum(r["paired"] > SHAPE_GOAL for r in rows)
    rss_misses = sum(r["rss"] > r["rss_goal"] for r in rows)
    print(f"\npaired <= {SHAPE_GOAL}: {len(rows) - ratio_misses} of {len(rows)} rows ok, {ratio_misses} MISS; "
          f"peak RSS <= 2 x input + 16 MiB: {len(rows) - rss_misses} of {len(rows)} rows ok, {rss_misses} MISS")
    print_read_floor_goals(rows, "shapes")


def print_modes(rows):
    header = ["program", "records"]
    for mode in MODES:
        header += [f"{mode} s", f"{mode} ns/rec"] + ([] if mode == "compile" else [f"{mode}/compile"])
    lines = []
    for name, records, walls, _peaks in rows:
        line = [name, f"{records:,}"]
        for mode in MODES:
            line += [f"{walls[mode]:.3f}", f"{walls[mode] / records * 1e9:.0f}"]
            if mode != "compile":
                line.append(f"{walls[mode] / walls['compile']:.2f}")
        lines.append(line)
    print_table(header, lines)
    print("\nPeak RSS (median), MiB, and its goal: 2 x the file read + 16 MiB\n")
    header = ["program", "records"]
    for mode in RSS_MODES:
        header += [f"{mode} MiB", f"{mode} goal", f"{mode} within"]
    lines = []
    for name, records, _walls, peaks in rows:
        line = [name, f"{records:,}"]
        for mode in RSS_MODES:
            peak, goal = peaks[mode]
            line += [f"{peak / MIB:.1f}", f"{goal / MIB:.1f}", "yes" if peak <= goal else "NO"]
        lines.append(line)
    print_table(header, lines)


# --------------------------------------------------------------------------
# Figures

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
