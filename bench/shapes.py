"""Deterministic benchmark inputs of one hard shape each, for waretab and reltab.

    python3 bench/shapes.py DIR

writes into DIR, for every shape in SHAPES and each of its sizes, the file
PROGRAM-SHAPE-N.txt (waretab) or PROGRAM-SHAPE-N.ini (reltab), N being the
number of records the program writes from it.  Where the plain benchmark
inputs mix every form a little, each of these repeats one thing that a
reader could handle badly: the same key, keys that match only without regard
to case, many small or empty sections, long names that differ late.

The same shape and size always give the same bytes, and every input converts
without error (exit code 0), so the runs timed are complete ones.
"""

import os
import sys

ITEM_SIZES = (10_000, 100_000, 1_000_000)
VERSION_SIZES = (10_000, 50_000, 200_000)
# The cheapest shape also at 10^7 keys: about 220 MiB of input.  The others
# would pass 400 MiB there or cost minutes a round, so they stop at 10^6.
SAME_KEY_SIZES = ITEM_SIZES + (10_000_000,)

# A value that every value form of waretab reads without error: a name, one
# separator, ten hex digits (the flag form takes "5", the two-byte form "0405").
ITEM_VALUE = "Hammer,0102030405"
EMPTY_PER_KEY = 4      # many-empty-sections: empty sections before each keyed one
KEYS_PER_SECTION = 1000  # keys-differ-late: keys per section
LATE_PREFIX = "-Artikel-Lagerort-Halle-Regal-Fach-Lieferant-Nummer-"  # 52 characters
UNREAD_KEYS = 30       # unread-keys: keys reltab does not read, per section
NAME_PREFIX = ("Kassensystem Filiale Nord " * 8)[:200]  # shared-prefix: 200 bytes


def hex_key(number):
    return f"{number & 0xFFFF:04X}"


# --------------------------------------------------------------------------
# waretab: items.txt, one record per key outside a section named "Default".

def same_key(n):
    """One section, n times the same key: every look-up of it finds the first."""
    yield "[Werkzeug]"
    line = "0A1F=" + ITEM_VALUE
    for _ in range(n):
        yield line


def rotating_case(n):
    """One section, keys whose letters change case from key to key; past
    65,536 keys they repeat in another case, which still names the first."""
    yield "[Werkzeug]"
    for i in range(n):
        key = f"{(i * 40503) & 0xFFFF:04X}"
        case = i + (i >> 16)  # a key repeating 65,536 keys later has another case
        key = "".join(c.lower() if (case >> position) & 1 else c for position, c in enumerate(key))
        yield f"{key}={ITEM_VALUE}"


def one_key_sections(n):
    """n sections of one key each: all the cost is per section."""
    for i in range(n):
        yield f"[S{i}]"
        yield f"{hex_key(i)}={ITEM_VALUE}"


def many_empty_sections(n):
    """Four empty sections before each section of one key: n records from
    5 n sections.  Empty sections still take their numbers."""
    for i in range(n):
        for j in range(EMPTY_PER_KEY):
            yield f"[E{i}.{j}]"
        yield f"[S{i}]"
        yield f"{hex_key(i)}={ITEM_VALUE}"


def one_huge_section(n):
    """One section of n distinct keys: four hex digits, then a counter (the
    characters after the fourth are not read), so one key table holds them all."""
    yield "[Lager]"
    for i in range(n):
        yield f"{hex_key(i * 40503)}{i:07d}={ITEM_VALUE}"


def keys_differ_late(n):
    """Keys of 64 characters that share their first 56, 1,000 to a section:
    hashing and comparing them must go to the end."""
    for i in range(n):
        if i % KEYS_PER_SECTION == 0:
            yield f"[Lager {i // KEYS_PER_SECTION}]"
        yield f"0A1F{LATE_PREFIX}{i:08d}={ITEM_VALUE}"


# --------------------------------------------------------------------------
# reltab: versions.ini, one record per section.

def version_keys(i):
    """The seven keys reltab reads, in its order, with plain values."""
    return [("build", f"3.14.{i % 400}.{i % 9999}"),
            ("version", f"3.14.{i % 400}"),
            ("VcrString", f"3.14 Wartungsstand {2001 + i % 23}"),
            ("VcrAdress", f"${0x00401000 + i:08X}" if i % 2 else str(4096 + i)),
            ("unicode", "1"),
            ("soad", str(i % 65536)),
            ("moad", "-1")]


def section(name, entries):
    yield f"[{name}]"
    for key, value in entries:
        yield f"{key}={value}"


def unread_keys(n):
    """Each section has the seven keys among 30 that are not read: four of
    those before each read key, two at the end."""
    for i in range(n):
        extras = [(f"extra{j}", f"some text {j}") for j in range(UNREAD_KEYS)]
        entries = []
        for k, entry in enumerate(version_keys(i)):
            entries += extras[4 * k:4 * k + 4] + [entry]
        entries += extras[4 * 7:]
        yield from section(f"Version {i:06d}", entries)


def upper_reverse(n):
    """The seven keys in upper case and in reverse order: no look-up finds
    its key where the one before it ended, nor with the same case."""
    for i in range(n):
        yield from section(f"Version {i:06d}",
                           [(key.upper(), value) for key, value in reversed(version_keys(i))])


def repeated_name(n):
    """One section name n times: every record reads the first of them, so
    none is found just after the one before."""
    for i in range(n):
        yield from section("Version", version_keys(i))


def shared_prefix(n):
    """Section names of 206 bytes that differ only in their last six."""
    for i in range(n):
        yield from section(f"{NAME_PREFIX}{i:06d}", version_keys(i))


def comment_lines(n):
    """A comment and an empty line after every line, and a block of five
    comment lines before each section: more than half the lines are not
    entries."""
    for i in range(n):
        for j in range(5):
            yield f"; Version {i}, Anmerkung {j}: freigegeben nach Abnahme"
        for line in section(f"Version {i:06d}", version_keys(i)):
            yield line
            yield "; geprüft"
            yield ""


# --------------------------------------------------------------------------

# program, shape, sizes, line generator
SHAPES = (
    ("waretab", "same-key", SAME_KEY_SIZES, same_key),
    ("waretab", "rotating-case", ITEM_SIZES, rotating_case),
    ("waretab", "one-key-sections", ITEM_SIZES, one_key_sections),
    ("waretab", "many-empty-sections", ITEM_SIZES, many_empty_sections),
    ("waretab", "one-huge-section", ITEM_SIZES, one_huge_section),
    ("waretab", "keys-differ-late", ITEM_SIZES, keys_differ_late),
    ("reltab", "unread-keys", VERSION_SIZES, unread_keys),
    ("reltab", "upper-reverse", VERSION_SIZES, upper_reverse),
    ("reltab", "repeated-name", VERSION_SIZES, repeated_name),
    ("reltab", "shared-prefix", VERSION_SIZES, shared_prefix),
    ("reltab", "comment-lines", VERSION_SIZES, comment_lines),
)


def file_name(program, shape, records):
    return f"{program}-{shape}-{records}." + ("txt" if program == "waretab" else "ini")


def write(path, lines):
    """Writes the lines, each ending in LF, in blocks; the file appears only
    when complete."""
    temporary = path + ".part"
    with open(temporary, "wb") as out:
        block = []
        for line in lines:
            block.append(line)
            if len(block) == 65536:
                out.write(("\n".join(block) + "\n").encode("utf-8"))
                block = []
        if block:
            out.write(("\n".join(block) + "\n").encode("utf-8"))
    os.replace(temporary, path)


def generate(directory):
    os.makedirs(directory, exist_ok=True)
    for program, shape, sizes, lines in SHAPES:
        for records in sizes:
            path = os.path.join(directory, file_name(program, shape, records))
            if not os.path.exists(path):
                write(path, lines(records))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: shapes.py DIR")
    generate(sys.argv[1])
