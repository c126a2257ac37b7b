"""Self-checks of the model against worked examples of both programs.

Run from this directory with `python3 -m unittest`, or from anywhere with
`python3 tests/model/test_model.py`.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import generate  # noqa: E402
from model import (UNREADABLE, IniFile, expected_stderr, parse_integer_or_none,  # noqa: E402
                   report_bytes, run_reltab, run_waretab, stderr_agrees)

BAD = "' ist kein gültiger Integerwert".encode()


def convert(text: bytes):
    return (b"EConvertError", b"'" + text + BAD)


# ---------------------------------------------------------------------------
# waretab

def items(section_no: int, key: bytes, value: bytes, before=b"") -> bytes:
    """An items.txt whose only key sits in the section of that number."""
    empty = b"".join(b"[E%d]\n" % i for i in range(section_no))
    return before + empty + b"[T]\n" + key + b"=" + value + b"\n"


def record(section_no, key, value):
    result = run_waretab(items(section_no, key, value))
    assert result.exit_code == 0, result
    assert len(result.output) == 66
    return result.output


def name(rec) -> bytes:
    return rec[1:1 + rec[0]]


class WaretabExamples(unittest.TestCase):
    def test_single_entries(self):
        cases = [
            # section, key, value, Name, KeyByte1, KeyByte2, Flag, Data
            (0, b"0A1F", b"Alpha,0102030405", b"Alpha", 0x0A, 0x1F, 0, "0102030405"),
            (1, b"0a1f", b"Alpha,0102030405", b"Alpha", 0x0A, 0x1F, 1, "0102030405"),
            (2, b"0A1F", b"0102030405", b"0102030405", 0x0A, 0x1F, 1, "0102030405"),
            (0, b"0A1F", b",0102030405", b"", 0x0A, 0x1F, 0, "0102030405"),
            (0, b"0A1F", b"12345678", b"12345678", 0x0A, 0x1F, 0, "1212345678"),
            (3, b"0001", b"Beta,1", b"Beta", 0x00, 0x01, 1, "0000000000"),
            (3, b"0001", b"Beta,0", b"Beta", 0x00, 0x01, 0, "0000000000"),
            (3, b"0001", b"Beta,x", b"Beta", 0x00, 0x01, 0, "0000000000"),
            (3, b"0001", b"Beta1", b"Bet", 0x00, 0x01, 1, "0000000000"),
            (3, b"0001", b"1", b"1", 0x00, 0x01, 1, "0000000000"),
            (4, b"0001", b"", b"", 0x00, 0x01, 0, "0000000000"),
            (5, b"0001", b"Gamma,0A0B", b"Gamma", 0x00, 0x01, 0, "0A0B000000"),
            (5, b"0001", b"0A0B", b"0A0B", 0x00, 0x01, 0, "0A0B000000"),
            (17, b"A1F", b"Delta,0", b"Delta", 0xA1, 0x0F, 0, "0000000000"),
            (0, b"0A1F99", b"x,0102030405", b"x", 0x0A, 0x1F, 0, "0102030405"),
        ]
        for s, key, value, nm, kb1, kb2, flag, data in cases:
            with self.subTest(section=s, key=key, value=value):
                rec = record(s, key, value)
                self.assertEqual(name(rec), nm)
                self.assertEqual(rec[1 + len(nm):56], bytes(55 - len(nm)))
                self.assertEqual((rec[56], rec[57], rec[58], rec[59], rec[60]),
                                 (kb1, kb2, flag, 0, s))
                self.assertEqual(rec[61:66].hex().upper(), data)

    def test_bad_pairs_stop_the_run(self):
        cases = [
            (0, b"0A1F", b"Alpha,01020X0405", b"$0X"),
            (0, b"A1", b"Alpha,0102030405", b"$"),
            (0, b"0G1F", b"Alpha,0102030405", b"$0G"),
            (0, b"0G1G", b"Alpha,010203040G", b"$0G"),      # key before value
            (0, b"0A1F", b"Alpha,0G020304G5", b"$G5"),      # last pair first
            (0, b"0A1F", b"", b"$"),
            (5, b"0001", b"", b"$"),
            (5, b"0001", b"Gamma,0A0G", b"$0G"),
            (0, b"0A1F", b"'X,0102030405 '", b"$5 "),      # quotes keep the blank
        ]
        for s, key, value, text in cases:
            with self.subTest(key=key, value=value):
                self.assertEqual(run_waretab(items(s, key, value)), (b"", 1, convert(text)))

    def test_zero_name_and_carry_over(self):
        text = (b"[S0]\n0001=A,0102030405\n"
                + b"".join(b"[E%d]\n" % i for i in range(1, 3))
                + b"[S3]\n0002=B,1\n"
                + b"".join(b"[E%d]\n" % i for i in range(4, 18))
                + b"[S18]\n0003=whatever\n")
        out = run_waretab(text).output
        self.assertEqual(len(out), 3 * 66)
        s3, s18 = out[66:132], out[132:198]
        self.assertEqual(s3[61:66], bytes([0, 0, 0, 0, 5]))        # Data[4] carried
        self.assertEqual(s18[0:56], bytes([55]) + bytes(55))        # the zero name
        self.assertEqual((s18[58], s18[60]), (1, 18))               # Flag carried
        self.assertEqual(s18[61:66], bytes([0, 0, 0, 0, 5]))

    def test_names_are_cut_and_cleared(self):
        out = run_waretab(b"[S]\n0001=" + b"N" * 60 + b",0102030405\n0002=abc,0102030405\n").output
        self.assertEqual(out[0:56], bytes([55]) + b"N" * 55)
        self.assertEqual(out[66:66 + 56], b"\x03abc" + bytes(52))

    def test_default_is_taken_out_once(self):
        for order in (b"[Default]\n[A]\n[B]\n", b"[A]\n[default]\n[B]\n"):
            out = run_waretab(order.replace(b"[B]\n", b"[B]\n0001=x,0102030405\n")).output
            self.assertEqual((out[58], out[60]), (1, 1))
        # The second "Default" is numbered, and read through the first one.
        out = run_waretab(b"[Default]\n0001=D,0102030405\n[DEFAULT]\n0002=x\n").output
        self.assertEqual((len(out), out[57], out[60]), (66, 1, 0))

    def test_section_256_wraps_and_is_bare(self):
        out = run_waretab(items(256, b"0001", b"x")).output
        self.assertEqual((out[60], out[0]), (0, 55))

    def test_error_at_kth_key_keeps_earlier_records(self):
        text = b"[S]\n0001=a,0102030405\n0002=b,0102030405\n0003=c,01020304XX\n0004=d,0102030405\n"
        self.assertEqual(len(run_waretab(text).output), 2 * 66)

    def test_missing_and_unreadable_input(self):
        self.assertEqual(run_waretab(None), (b"", 0, None))
        self.assertEqual(run_waretab(UNREADABLE),
                         (b"", 1, (b"EInOutError", b"Dateizugriff verweigert")))


# ---------------------------------------------------------------------------
# reltab

def versions(*sections) -> bytes:
    out = b""
    for section_name, body in sections:
        out += b"[" + section_name + b"]\n" + b"".join(k + b"=" + v + b"\n" for k, v in body)
    return out


def one(**keys):
    body = [(k.encode(), v) for k, v in keys.items()]
    result = run_reltab(versions((b"S", body)))
    return result


class ReltabExamples(unittest.TestCase):
    def test_build_carries_over_the_tail(self):
        out = run_reltab(versions((b"A", [(b"build", b"ABCDEFG"), (b"VcrAdress", b"1")]),
                                  (b"B", [(b"build", b"xy"), (b"VcrAdress", b"1")]))).output
        self.assertEqual(out[1064:1064 + 9], b"\x02xyCDEFG\x00")
        self.assertEqual(out[1064 + 9:1064 + 256], bytes(247))
        out = run_reltab(versions((b"A", [(b"build", b"ABC"), (b"VcrAdress", b"1")]),
                                  (b"B", [(b"VcrAdress", b"1")]))).output
        self.assertEqual(out[1064:1064 + 256], b"\x00ABC" + bytes(252))

    def test_long_texts_are_cut(self):
        out = one(build=b"b" * 300, VcrAdress=b"0").output
        self.assertEqual(out[0:256], b"\xff" + b"b" * 255)
        # A long name is stored cut, but read by its whole name (not by the
        # cut one, which names another section here).
        long_name = b"n" * 300
        out = run_reltab(versions((b"n" * 255, [(b"VcrAdress", b"7")]),
                                  (long_name, [(b"VcrAdress", b"9")]))).output
        self.assertEqual(out[1064 + 512:1064 + 768], b"\xff" + b"n" * 255)
        self.assertEqual(out[1064 + 1048], 9)

    def test_integer_fields(self):
        out = one(soad=b"-5", moad=b"$7FFFFFFF", VcrAdress=b"2147483647").output
        self.assertEqual(out[768:776].hex(), "fbffffffffffffff")
        self.assertEqual(out[776:784].hex(), "ffffff7f00000000")
        self.assertEqual(out[1048:1056].hex(), "ffffff7f00000000")
        out = one(VcrAdress=b"-2147483648").output
        self.assertEqual(out[1048:1056].hex(), "00000080ffffffff")
        self.assertEqual(out[784:788] + out[1044:1048] + out[1057:1064], bytes(15))

    def test_vcr_adress_texts(self):
        for text, value in [(b"0x10", 16), (b"$10", 16), (b"x10", 16), (b"X10", 16),
                            (b"$FFFFFFFF", -1), (b"-2147483648", -2**31)]:
            with self.subTest(text=text):
                out = one(VcrAdress=text).output
                self.assertEqual(int.from_bytes(out[1048:1056], "little", signed=True), value)
        for text in (b"2147483648", b"$100000000", b"-$10", b"1e3", b"12ab"):
            with self.subTest(text=text):
                self.assertEqual(one(VcrAdress=text), (b"", 1, convert(text)))
        self.assertEqual(one(build=b"x"), (b"", 1, convert(b"")))

    def test_unicode_and_soad_defaults(self):
        for text, flag in [(b"true", 1), (b"false", 1), (b"yes", 1), (b"", 1), (b"0", 0),
                           (b"00", 0), (b"0x0", 0), (b"$0", 0), (b"1", 1), (b"2", 1), (b"-1", 1)]:
            with self.subTest(unicode=text):
                self.assertEqual(one(unicode=text, VcrAdress=b"0").output[1056], flag)
        self.assertEqual(one(VcrAdress=b"0").output[1056], 1)
        for text, value in [(b"abc", 0), (b"4294967295", 0), (b"-5", -5), (b"$7FFFFFFF", 2**31 - 1)]:
            with self.subTest(soad=text):
                out = one(soad=text, VcrAdress=b"0").output
                self.assertEqual(int.from_bytes(out[768:776], "little", signed=True), value)

    def test_failure_keeps_earlier_records(self):
        text = versions((b"A", [(b"VcrAdress", b"1")]), (b"B", [(b"VcrAdress", b"12ab")]),
                        (b"C", [(b"VcrAdress", b"3")]))
        result = run_reltab(text)
        self.assertEqual((len(result.output), result.exit_code, result.report),
                         (1064, 1, convert(b"12ab")))

    def test_order_and_empty_inputs(self):
        out = run_reltab(versions(*[(n, [(b"VcrAdress", b"1")]) for n in (b"B", b"A", b"C")])).output
        self.assertEqual([out[k + 513:k + 514] for k in (0, 1064, 2128)], [b"B", b"A", b"C"])
        self.assertEqual(run_reltab(None), (b"", 0, None))
        self.assertEqual(run_reltab(b"; nothing\n"), (b"", 0, None))
        self.assertEqual(run_reltab(UNREADABLE),
                         (None, 1, (b"EInOutError", b"Dateizugriff verweigert")))


# ---------------------------------------------------------------------------
# Shared pieces: the reader, the integer grammar, the report

class Reader(unittest.TestCase):
    def test_rules(self):
        text = (b"\xef\xbb\xbfk=before\r[ Sec ] tail\r\n ; comment\n# hash = h\n\x0b\tKey\t= "
                b"\" v \" \nbare\n[sec]\nkey=second\n[]\n=e\n[x\nq='a\"\n")
        ini = IniFile(text)
        self.assertEqual(ini.list_section_names(), [b"Sec", b"sec", b"", b"x"])
        self.assertEqual(ini.list_key_names(b"SEC"), [b"# hash", b"Key", b"bare"])
        self.assertEqual(ini.read_text(b"sec", b"KEY"), b" v ")
        self.assertEqual(ini.read_text(b"sec", b"bare", b"d"), b"")
        self.assertEqual(ini.read_text(b"sec", b"k", b"d"), b"d")
        self.assertEqual(ini.read_text(b"", b""), b"e")
        self.assertEqual(ini.read_text(b"x", b"q"), b"'a\"")
        self.assertEqual(IniFile(b"[\xc4]\nk=1\n").list_key_names(b"\xe4"), [])
        self.assertEqual(IniFile(b"[a@]\nk=1\n").list_key_names(b"a`"), [])
        self.assertEqual(IniFile(b"[a]\n\x0ck=1\n").list_key_names(b"a"), [b"\x0ck"])

    def test_integer_grammar(self):
        cases = [(b"0", 0), (b"  -12", -12), (b"+7", 7), (b"007", 7), (b"$ff", 255),
                 (b"0X7fffffff", 2**31 - 1), (b"$80000000", -2**31), (b"x00000000FFFFFFFF", -1),
                 (b"", None), (b"  ", None), (b"-", None), (b"$", None), (b"0x", None),
                 (b"-$10", None), (b"- 1", None), (b"1 ", None), (b"\t1", None),
                 (b"$100000000", None), (b"2147483648", None), (b"-2147483649", None),
                 (b"1_0", None), (b"\xd9\xa1", None), (b"00x1", None), (b"--1", None)]
        for text, value in cases:
            with self.subTest(text=text):
                self.assertEqual(parse_integer_or_none(text), value)

    def test_report(self):
        report = (b"EConvertError", b"'$0G" + BAD)
        self.assertEqual(report_bytes(*report, b"waretab", 0x12A4C),
                         "Anwendungsfehler\nException EConvertError in Modul waretab bei 00012A4C.\n"
                         "'$0G' ist kein gültiger Integerwert.\n".encode())
        self.assertTrue(stderr_agrees(report, b"waretab", report_bytes(*report, b"waretab", 0xDEADBEEF)))
        self.assertFalse(stderr_agrees(report, b"waretab",
                                       report_bytes(*report, b"waretab").replace(b"00000000", b"0000000g")))
        self.assertFalse(stderr_agrees(report, b"reltab", report_bytes(*report, b"waretab")))
        long = convert(b"9" * 2000)
        expected, wild = expected_stderr(long, b"reltab")
        self.assertEqual(len(expected), len(b"Anwendungsfehler\n") + 1023 + 1)
        self.assertEqual(len(wild), 8)
        self.assertTrue(report_bytes(b"EInOutError", b"E/A-Fehler 112", b"m").endswith(b"112.\n"))
        self.assertTrue(report_bytes(b"E", b"done.", b"m").endswith(b"done.\n"))


class Generator(unittest.TestCase):
    def test_deterministic(self):
        for program in ("waretab", "reltab"):
            self.assertEqual([generate.case(program, 5, i) for i in range(20)],
                             [generate.case(program, 5, i) for i in range(20)])


if __name__ == "__main__":
    unittest.main()
