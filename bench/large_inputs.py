"""Inputs of the size that the memory goals of the check and the decompiler
were measured at, beyond those of bench/run.py.

    python3 bench/large_inputs.py DIR

writes into DIR:
  items-repeated-4000000.txt  4 x 10^6 keys in 18 sections (0 to 17, every
                              value form but bare), each four hex digits
                              used many times over with "_N" after the
                              fourth: compiled, a 264 MB record file whose
                              decompiled text is the longest per record;
  items-4000000.txt           4 x 10^6 distinct keys in 62 sections, most of
                              them bare: a clean table of the same count;
  versions-250000.ini         2.5 x 10^5 sections: compiled, a 266 MB file.
Compile each with the program, then time its --check and its --decompile
with the helper timed_run (see README.md). Deterministic, as
generate_inputs.py is.
"""

import os
import random
import sys

import generate_inputs as bench_inputs


def items_table(records, sections, comment, keys_of):
    """An item table of `records` keys spread over `sections` sections, the
    keys of a section of `count` keys being keys_of(rng, count)."""
    rng = random.Random(f"items-{records}")
    lines = [comment, "", "[Default]"]
    per_section, extra = divmod(records, sections)
    for number in range(sections):
        count = per_section + (1 if number < extra else 0)
        lines += ["", f"[S {number:02d}]"]
        for key in keys_of(rng, count):
            lines.append(bench_inputs.item_line(rng, key, bench_inputs.item_value(rng, number)))
    return ("\n".join(lines) + "\n").encode()


def items_repeated(records, sections=18):
    def keys(_rng, count):
        return (f"{(i * 40503) & 0xFFFF:04X}" + (f"_{i >> 16}" if i >> 16 else "") for i in range(count))
    return items_table(records, sections, "; big", keys)


def items_distinct(records, sections=62):
    return items_table(records, sections, "; clean", bench_inputs.item_keys)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: large_inputs.py DIR")
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)
    for name, make in (("items-repeated-4000000.txt", lambda: items_repeated(4_000_000)),
                       ("items-4000000.txt", lambda: items_distinct(4_000_000)),
                       ("versions-250000.ini", lambda: bench_inputs.versions_text(250_000))):
        path = os.path.join(directory, name)
        if not os.path.exists(path):
            with open(path + ".part", "wb") as out:
                out.write(make())
            os.replace(path + ".part", path)


if __name__ == "__main__":
    main()
