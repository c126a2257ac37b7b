"""Peak RSS and time of the check's reports at 10^6 warnings, of the
decompiler at 10^6 records, and the Python module's reports beside the
program's.

    python3 bench/check_memory.py --build DIR [--rounds N] [--out DIR]

DIR is a CMake build directory of the project that holds both programs
and the Python module (`cmake --build DIR --target waretab reltab
tabcompilers`). The inputs, made once into OUT/check-memory (default
bench/out), are deterministic:

  warnings-items.txt     20 sections of 50,000 keys, each key five hex
                         digits: 10^6 long-key warnings, 24 MB;
  warnings-versions.ini  10^4 sections of a VcrAdress and 100 entries,
                         "soad=aN" (not-integer, then repeated-key) and
                         "ExtraN=text" (unknown-key) by turns: 10^6
                         warnings, 17 MB.

For each program and report format (text, json, sarif, github) the program
runs `--check --diagnostics-format=FORMAT -o REPORT INPUT` through
timed_run (text: its standard error); for each decompile format, the
program decompiles its compiled plain 10^6-record table (waretab) or
2 x 10^5-section table (reltab) of bench/run.py. Each gives its median
wall time and peak RSS against the goal, 2 x the file read + 16 MiB.

The module's check_report(INPUT, format=FORMAT) runs in a fresh Python
process per round; its time is taken around the call alone, and its peak
RSS as what the call added to the process's peak beyond the str it
returns, the input being already read: the goal is the same bound. The
ratio module / program is of their median times.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys

import generate_inputs
import measure

MIB = measure.MIB
FORMATS = ("text", "json", "sarif", "github")
DECOMPILE_FORMATS = ("ini", "csv", "json")

MODULE_RUN = r"""
import json, os, resource, sys, time
sys.path.insert(0, sys.argv[1])
import tabcompilers
program = getattr(tabcompilers, sys.argv[2])
with open(sys.argv[3], "rb") as f:
    data = f.read()
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
start = time.perf_counter()
report = program.check_report(data, format=sys.argv[4], file_name=os.path.basename(sys.argv[3]),
                              working_directory=os.getcwd())
wall = time.perf_counter() - start
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
print(json.dumps({"wall": wall, "added": peak - before - sys.getsizeof(report), "result": sys.getsizeof(report)}))
"""


def warnings_items():
    lines = ["; 10^6 keys of five characters: a long-key warning each"]
    for section in range(20):
        lines += ["", f"[S {section:02d}]"]
        lines += (f"{section * 50_000 + i:05X}=Hammer,0102030401" for i in range(50_000))
    return ("\n".join(lines) + "\n").encode()


def warnings_versions():
    lines = []
    for section in range(10_000):
        lines += [f"[Version {section}]", f"VcrAdress={section}"]
        lines += (f"soad=a{i}" if i % 2 == 0 else f"Extra{i}=text" for i in range(100))
    return ("\r\n".join(lines) + "\r\n").encode()


def make_inputs(out):
    directory = os.path.join(out, "check-memory")
    os.makedirs(directory, exist_ok=True)
    paths = {}
    for program, name, make in (("waretab", "warnings-items.txt", warnings_items),
                                ("reltab", "warnings-versions.ini", warnings_versions)):
        paths[program] = os.path.join(directory, name)
        if not os.path.exists(paths[program]):
            with open(paths[program] + ".part", "wb") as f:
                f.write(make())
            os.replace(paths[program] + ".part", paths[program])
    return paths


def median_runs(runs, rounds):
    samples = [one() for one in [runs] * rounds]
    return {key: statistics.median(s[key] for s in samples) for key in samples[0]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="a CMake build directory with the programs and the module")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--out", default=os.path.join(measure.BENCH, "out"))
    parser.add_argument("--json", help="also write the figures to this file")
    options = parser.parse_args()
    out = measure.scratch(options.out)
    build = os.path.abspath(options.build)
    tools = measure.build_tools(out)
    binaries = {p.name: os.path.join(build, p.name, p.name) for p in measure.PROGRAMS}
    package = os.path.join(build, "python", "package")
    inputs = make_inputs(out)
    plain = measure.make_inputs(out)
    work = os.path.join(out, "check-memory", "run")
    os.makedirs(work, exist_ok=True)
    rows = []

    for program in measure.PROGRAMS:
        binary = binaries[program.name]
        source = inputs[program.name]
        size = os.path.getsize(source)
        for report_format in FORMATS:
            report = os.path.join(work, "report." + report_format)
            argv = [binary, "--check", f"--diagnostics-format={report_format}", source]
            if report_format != "text":
                argv[-1:-1] = ["-o", report]
            program_figures = median_runs(
                lambda: measure.run(tools["timed_run"], argv, work, quiet=False), options.rounds)
            module = median_runs(lambda: json.loads(subprocess.run(
                [sys.executable, "-c", MODULE_RUN, package, program.name, source, report_format],
                cwd=work, check=True, stdout=subprocess.PIPE).stdout), options.rounds)
            rows.append({"program": program.name, "mode": "check", "format": report_format, "input": size,
                         "wall": program_figures["wall"], "rss": program_figures["rss"],
                         "module_wall": module["wall"], "module_rss": module["added"],
                         "result": module["result"]})
            print(f"bench: {program.name} check {report_format} done", file=sys.stderr, flush=True)

        records = program.sizes[-1]
        compiled = os.path.join(work, f"{program.name}-{records}.dat")
        subprocess.run([binary, "-o", compiled, measure.plain_input(plain, program, records)], check=True)
        for decompile_format in DECOMPILE_FORMATS:
            argv = [binary, "--decompile", f"--format={decompile_format}", compiled, "-o",
                    os.path.join(work, "text")]
            figures = median_runs(lambda: measure.run(tools["timed_run"], argv, work), options.rounds)
            rows.append({"program": program.name, "mode": "decompile", "format": decompile_format,
                         "input": os.path.getsize(compiled), "wall": figures["wall"], "rss": figures["rss"]})
            print(f"bench: {program.name} decompile {decompile_format} done", file=sys.stderr, flush=True)

    print(f"\nMedians of {options.rounds} rounds; {measure.machine()}\n")
    measure.print_table(
        ("program", "mode", "format", "input MiB", "wall s", "peak RSS MiB", "goal MiB", "module s",
         "module / program", "module's own MiB"),
        [(r["program"], r["mode"], r["format"], f"{r['input'] / MIB:.1f}", f"{r['wall']:.3f}",
          f"{r['rss'] / MIB:.1f}",
          f"{measure.rss_bound(r['input']) / MIB:.1f} {'ok' if r['rss'] <= measure.rss_bound(r['input']) else 'MISS'}",
          f"{r['module_wall']:.3f}" if "module_wall" in r else "",
          f"{r['module_wall'] / r['wall']:.2f}" if "module_wall" in r else "",
          f"{r['module_rss'] / MIB:.1f}" if "module_rss" in r else "")
         for r in rows])
    if options.json:
        with open(options.json, "w") as f:
            json.dump(rows, f, indent=1)


if __name__ == "__main__":
    main()
