#!/usr/bin/env python3
"""Writes common/text/unicode_tables.h, the character classes of utf8.cpp,
from the Unicode Character Database (Debian's package unicode-data, in
/usr/share/unicode):

  python3 scripts/unicode_tables.py > common/text/unicode_tables.h
  python3 scripts/unicode_tables.py --check common/text/unicode_tables.h

The classes, as the source line under a diagnostic and the texts a message
quotes show a character:

  shown by its code point (<U+XXXX>, \\uXXXX): the controls (Cc: C0, DEL,
      C1), the format characters (Cf: bidirectional formatting, zero-width
      and other invisible ones, the tags, ...), the line and paragraph
      separators (Zl, Zp), and the code points reserved as default
      ignorable (Default_Ignorable_Code_Point and unassigned, Cn), which
      a terminal that knows them will not show;
  no column: the nonspacing and enclosing marks (Mn, Me), and the Hangul
      medial vowels and final consonants (U+1160..U+11FF, U+D7B0..U+D7FF),
      which join the syllable before them;
  two columns: East Asian Width W or F (wide, fullwidth), the unassigned
      code points the file gives W included;
  one column: every other.

--check FILE compares FILE with what the script writes and exits 1 when
they differ; it exits 77 (skipped) when the database is missing or of
another version than FILE was made from.
"""

import argparse
import os
import re
import sys

SCRIPT = "scripts/unicode_tables.py"
DEFAULT_UCD = "/usr/share/unicode"
SKIPPED = 77

# Joined to the syllable before them, as glibc counts them too.
HANGUL_JOINING = [(0x1160, 0x11FF), (0xD7B0, 0xD7FF)]


def data_lines(path):
    """The fields of each data line of a UCD file, comments left out."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def code_range(field):
    first, _, last = field.partition("..")
    return int(first, 16), int(last or first, 16)


def version_of(path):
    """The version in the first line of a UCD file (# Name-15.0.0.txt)."""
    with open(path, encoding="utf-8") as f:
        found = re.search(r"-(\d+\.\d+\.\d+)\.txt", f.readline())
    return found.group(1) if found else None


def general_categories(ucd):
    """The general category of every assigned code point."""
    categories = {}
    first = None
    for fields in data_lines(os.path.join(ucd, "UnicodeData.txt")):
        code, name, category = int(fields[0], 16), fields[1], fields[2]
        if name.endswith(", First>"):
            first = code
            continue
        if name.endswith(", Last>"):
            for c in range(first, code + 1):
                categories[c] = category
            continue
        categories[code] = category
    return categories


def east_asian_wide(ucd):
    """The code points of East Asian Width W or F."""
    wide = set()
    for fields in data_lines(os.path.join(ucd, "EastAsianWidth.txt")):
        if fields[1] in ("W", "F"):
            first, last = code_range(fields[0])
            wide.update(range(first, last + 1))
    return wide


def default_ignorable(ucd):
    ignorable = set()
    for fields in data_lines(os.path.join(ucd, "DerivedCoreProperties.txt")):
        if fields[1] == "Default_Ignorable_Code_Point":
            first, last = code_range(fields[0])
            ignorable.update(range(first, last + 1))
    return ignorable


def ranges(codes):
    """The sorted code points as (first, last) runs."""
    runs = []
    for c in sorted(codes):
        if runs and runs[-1][1] == c - 1:
            runs[-1][1] = c
        else:
            runs.append([c, c])
    return [tuple(run) for run in runs]


def classes(ucd):
    categories = general_categories(ucd)
    shown = {c for c, category in categories.items() if category in ("Cc", "Cf", "Zl", "Zp")}
    shown |= {c for c in default_ignorable(ucd) if c not in categories}
    zero = {c for c, category in categories.items() if category in ("Mn", "Me")}
    for first, last in HANGUL_JOINING:
        zero.update(range(first, last + 1))
    zero -= shown
    wide = east_asian_wide(ucd) - zero - shown
    return ranges(shown), ranges(zero), ranges(wide)


def hex_code(c):
    return "0x%04X" % c


def table(name, rows, per_line):
    lines = []
    for i in range(0, len(rows), per_line):
        lines.append("    " + " ".join(rows[i:i + per_line]))
    return "inline constexpr %s = {\n%s\n};\n" % (name, "\n".join(lines))


def header(ucd):
    versions = {version_of(os.path.join(ucd, name))
                for name in ("UnicodeData.txt", "EastAsianWidth.txt", "DerivedCoreProperties.txt")}
    versions.discard(None)
    version = versions.pop() if len(versions) == 1 else "unknown"
    shown, zero, wide = classes(ucd)
    columns = sorted([(first, last, 0) for first, last in zero] + [(first, last, 2) for first, last in wide])
    shown_rows = ["{%s, %s}," % (hex_code(first), hex_code(last)) for first, last in shown]
    column_rows = ["{%s, %s, %d}," % (hex_code(first), hex_code(last), n) for first, last, n in columns]
    return (
        "// Generated by %s from the Unicode Character Database %s\n"
        "// (Debian's unicode-data); do not edit: run the script again.\n"
        "//\n"
        "// The character classes of utf8.cpp, each table sorted and its ranges\n"
        "// apart (the rules are in the script):\n"
        "//   kShownByCodePoint  Cc, Cf, Zl, Zp and the unassigned default\n"
        "//                      ignorable code points\n"
        "//   kColumns           0 for Mn, Me and the Hangul medial vowels and\n"
        "//                      final consonants, 2 for East Asian Width W and F;\n"
        "//                      a code point in no range takes 1\n"
        "#pragma once\n"
        "\n"
        "namespace tabs::unicode {\n"
        "\n"
        "inline constexpr char kVersion[] = \"%s\";\n"
        "\n"
        "// Code points first..last, both included.\n"
        "struct CodeRange {\n"
        "  char32_t first;\n"
        "  char32_t last;\n"
        "};\n"
        "\n"
        "// Code points first..last and the columns each takes.\n"
        "struct ColumnRange {\n"
        "  char32_t first;\n"
        "  char32_t last;\n"
        "  unsigned char columns;\n"
        "};\n"
        "\n"
        "%s"
        "\n"
        "%s"
        "\n"
        "}  // namespace tabs::unicode\n"
        % (SCRIPT, version, version,
           table("CodeRange kShownByCodePoint[]", shown_rows, 4),
           table("ColumnRange kColumns[]", column_rows, 3)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--ucd", default=DEFAULT_UCD, help="the database's folder (default: %(default)s)")
    parser.add_argument("--check", metavar="FILE", help="compare FILE with the output instead of writing it")
    args = parser.parse_args()

    if not os.path.isfile(os.path.join(args.ucd, "UnicodeData.txt")):
        print("unicode_tables: no Unicode Character Database in %s (the Debian package unicode-data)" % args.ucd,
              file=sys.stderr)
        return SKIPPED if args.check else 1
    made = header(args.ucd)
    if not args.check:
        sys.stdout.write(made)
        return 0

    with open(args.check, encoding="utf-8") as f:
        kept = f.read()
    kept_version = re.search(r'kVersion\[\] = "([^"]*)"', kept)
    made_version = re.search(r'kVersion\[\] = "([^"]*)"', made).group(1)
    if kept_version and kept_version.group(1) != made_version:
        print("unicode_tables: %s is made from Unicode %s, the database in %s is %s: not compared"
              % (args.check, kept_version.group(1), args.ucd, made_version), file=sys.stderr)
        return SKIPPED
    if kept != made:
        print("unicode_tables: %s differs from what %s writes; run: python3 %s > %s"
              % (args.check, SCRIPT, SCRIPT, args.check), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
