"""How long tabcompilers-lsp takes to publish the diagnostics of a large
table after an edit, and how much memory it holds for it.

    python3 bench/lsp.py --build DIR [--rounds N] [--lines N ...]

DIR is a CMake build directory holding lsp/tabcompilers-lsp. For each
program and each size (default 10^3, 10^4 and 10^5 lines), a fresh server
opens a generated table of that many lines (deterministic; one line in
50 a warning) in UTF-16 positions, the encoding that costs a conversion, and
then, N rounds (default 9), one digit of a value in the table's middle is
changed by an incremental didChange; the time from sending it to the
publishDiagnostics of that version is the publish latency. It holds the
server's debounce (the wait after the last change, so that a burst of
typing is checked once): the debounce is measured alone as the median
latency of a two-line table, and the latency less it is the work of the
check and the publish. The time from didOpen to the first publish (no
debounce) is shown too.

The server's peak RSS is VmHWM of /proc/PID/status after the rounds, shown
beside the size of the open document and the RSS of the idle server.
Nothing is asserted: the figures are printed (bench/README.md keeps them).
Debian's or any python3, standard library only.
"""

import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "lsp"))
from lsp_client import Server  # noqa: E402

NAMES = {"waretab": "items.txt", "reltab": "versions.ini"}


def waretab_value(section, n):
    """A value of the form the section's number asks for."""
    if section <= 2:
        return f"Item {n},{n * 7919 % (16 ** 10):010X}"
    if section == 5:
        return f"Item {n},{n % 0x10000:04X}"
    return f"Item {n},{n % 2}"


def table(program, lines):
    """A table of about `lines` lines, each value of the right form, and
    one line in 50 a warning (a repeated key of waretab; in reltab every
    10th section's soad is not an integer)."""
    out = []
    n = 0
    if program == "waretab":
        section = -1
        while len(out) < lines:
            if n % 1000 == 0:
                section += 1
                out.append(f"[S{section}]")
            key = n % 1000
            if n % 50 == 49:
                out.append(f"{key - 1:04X}={waretab_value(section, n)}")      # a repeated key
            else:
                out.append(f"{key:04X}={waretab_value(section, n)}")
            n += 1
    else:
        while len(out) < lines:
            out.append(f"[{n}.0]")
            out.append(f"VcrAdress=${n * 16 + 4096:08X}")
            out.append(f"build={n}")
            out.append(f"version={n}.0 ünicode")
            out.append(f"soad={'x' if n % 10 == 9 else n}")              # every 10th section
            n += 1
    return ("\n".join(out[:lines]) + "\n").encode("utf-8")


def status(pid, field):
    with open(f"/proc/{pid}/status", encoding="ascii") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024
    return 0


def middle_digit(text):
    """(line, character) of a hex digit in a value near the table's middle,
    ASCII up to it, so UTF-16 and byte columns agree."""
    lines = text.split(b"\n")
    for i in range(len(lines) // 2, len(lines)):
        line = lines[i]
        for marker in (b",", b"$"):
            at = line.find(marker)
            if at >= 0 and at + 1 < len(line) and line[:at + 2].isascii():
                return i, at + 1
    raise ValueError("no value to change")


def measure(server_path, program, lines, rounds):
    text = table(program, lines)
    server = Server([server_path])
    try:
        server.initialize({"general": {"positionEncodings": ["utf-16"]}})
        idle_rss = status(server.process.pid, "VmRSS")
        uri = f"file:///bench/{program}/{NAMES[program]}"
        sent = time.monotonic()
        server.open(uri, text, 1)
        arrived, first = server.diagnostics(uri, 1, timeout=120, timed=True)
        opened = arrived - sent
        count = len(first["params"]["diagnostics"])
        line, character = middle_digit(text)
        latencies = []
        for version in range(2, rounds + 2):
            digit = "0123456789ABCDEF"[version % 16]
            sent = time.monotonic()
            server.notify("textDocument/didChange", {
                "textDocument": {"uri": uri, "version": version},
                "contentChanges": [{"range": {"start": {"line": line, "character": character},
                                              "end": {"line": line, "character": character + 1}},
                                    "text": digit}]})
            arrived, _ = server.diagnostics(uri, version, timeout=120, timed=True)
            latencies.append(arrived - sent)
        peak = status(server.process.pid, "VmHWM")
    finally:
        server.close()
    return {"bytes": len(text), "diagnostics": count, "open": opened,
            "latency": statistics.median(latencies), "idle_rss": idle_rss, "peak": peak}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--lines", type=int, nargs="+", default=[10 ** 3, 10 ** 4, 10 ** 5])
    args = parser.parse_args()
    server_path = os.path.join(args.build, "lsp", "tabcompilers-lsp")
    if not os.access(server_path, os.X_OK):
        sys.exit(f"lsp.py: no {server_path}: build the target tabcompilers-lsp")

    debounce = measure(server_path, "waretab", 2, args.rounds)["latency"]
    print(f"debounce (median publish latency of a two-line table): {debounce * 1000:.1f} ms")
    print()
    print(f"{'program':8} {'lines':>7} {'bytes':>10} {'diags':>6} {'open ms':>8} {'publish ms':>11} "
          f"{'- debounce':>11} {'idle RSS':>9} {'peak RSS':>9} {'peak/bytes':>10}")
    for program in ("waretab", "reltab"):
        for lines in args.lines:
            r = measure(server_path, program, lines, args.rounds)
            print(f"{program:8} {lines:>7} {r['bytes']:>10} {r['diagnostics']:>6} {r['open'] * 1000:>8.1f} "
                  f"{r['latency'] * 1000:>11.1f} {(r['latency'] - debounce) * 1000:>11.1f} "
                  f"{r['idle_rss'] / 2 ** 20:>7.1f}Mi {r['peak'] / 2 ** 20:>7.1f}Mi "
                  f"{r['peak'] / r['bytes']:>10.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
