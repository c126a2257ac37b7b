"""A table of a million keys compiles to the bytes the program writes. Both
times are printed for the record; nothing depends on them."""

import time
import unittest

import tabcompilers
from support import run

SECTIONS = 16
KEYS_PER_SECTION = 62500


def value(section, index):
    """A value of the form section SECTION reads."""
    name = "Item%d" % index
    if section <= 2:
        return "%s,%010X" % (name, index)
    if section == 5:
        return "%s,%04X" % (name, index % 0x10000)
    return "%s,%d" % (name, index % 2)


def table():
    lines = []
    for section in range(SECTIONS):
        lines.append("[Section%d]" % section)
        lines.extend("%04X=%s" % (index, value(section, index)) for index in range(KEYS_PER_SECTION))
    return ("\n".join(lines) + "\n").encode()


class Large(unittest.TestCase):
    def test_million_keys(self):
        text = table()
        module = tabcompilers.waretab
        started = time.perf_counter()
        records = module.compile(text)
        module_time = time.perf_counter() - started
        started = time.perf_counter()
        plain = run("waretab", files={"items.txt": text})
        program_time = time.perf_counter() - started
        self.assertEqual(plain.code, 0, plain.stderr[-500:])
        self.assertEqual(len(records), SECTIONS * KEYS_PER_SECTION * module.record_size)
        self.assertEqual(records, plain.files["items.dat"])
        print("\n%d keys, %d bytes in: module %.2f s, program %.2f s (with its files)"
              % (SECTIONS * KEYS_PER_SECTION, len(text), module_time, program_time))


if __name__ == "__main__":
    unittest.main()
