"""Reference model of waretab and reltab.

Each program is modelled as a pure function from the bytes of its input file
to what a run leaves behind: the bytes of the output file, the exit code and
the exception report (class name and message) or None for a clean run.

Input kinds accepted by run_waretab / run_reltab:
  bytes        the input file exists with these bytes
  None         the input file does not exist (reads as a file without sections)
  UNREADABLE   the input file exists but cannot be read (e.g. it is a directory)

The output returned is the file's bytes, or None where the run stops before
it creates the file (reltab lists its input before creating its output).
"""

import re
from typing import NamedTuple, Optional, Tuple

UNREADABLE = "unreadable"

CAPTION = b"Anwendungsfehler\n"
TEXT_LIMIT = 1023
ADDRESS_DIGITS = b"0123456789ABCDEF"

# I/O error messages by code; any other code reads "E/A-Fehler %d".
IO_MESSAGES = {
    2: "Datei nicht gefunden",
    3: "Ungültiger Dateiname",
    4: "Zu viele geöffnete Dateien",
    5: "Dateizugriff verweigert",
    100: "Versuch hinter dem Dateiende zu lesen",
    101: "Zu wenig Speicherplatz",
    106: "Ungültige numerische Eingabe",
}


class Failure(Exception):
    """An exception the program raises: ends the run through the report."""

    def __init__(self, cls: bytes, message: bytes):
        super().__init__(cls, message)
        self.cls = cls
        self.message = message


def io_error(code: int) -> Failure:
    text = IO_MESSAGES.get(code, "E/A-Fehler %d" % code)
    return Failure(b"EInOutError", text.encode("utf-8"))


def convert_error(text: bytes) -> Failure:
    return Failure(b"EConvertError",
                   b"'" + text + "' ist kein gültiger Integerwert".encode("utf-8"))


class Result(NamedTuple):
    output: Optional[bytes]                 # None: no output file
    exit_code: int
    report: Optional[Tuple[bytes, bytes]]   # (class name, message) or None


# ---------------------------------------------------------------------------
# Integer text grammar

DEC_DIGITS = b"0123456789"
HEX_DIGITS = b"0123456789ABCDEFabcdef"


def parse_integer_or_none(text: bytes) -> Optional[int]:
    """Signed 32-bit value of an integer text, or None outside the grammar."""
    i = 0
    while i < len(text) and text[i] == 0x20:        # spaces only, no other blank
        i += 1
    t = text[i:]
    if t[:2] in (b"0x", b"0X"):
        return _hex(t[2:])
    if t[:1] in (b"$", b"x", b"X"):
        return _hex(t[1:])
    negative = t[:1] == b"-"
    if t[:1] in (b"+", b"-"):
        t = t[1:]
    if not t or any(c not in DEC_DIGITS for c in t):
        return None
    value = -int(t) if negative else int(t)
    if not -2**31 <= value <= 2**31 - 1:
        return None
    return value


def _hex(digits: bytes) -> Optional[int]:
    if not digits or any(c not in HEX_DIGITS for c in digits):
        return None
    significant = digits.lstrip(b"0")
    if len(significant) > 8:
        return None
    value = int(significant or b"0", 16)
    return value - 2**32 if value >= 2**31 else value


def parse_integer(text: bytes) -> int:
    value = parse_integer_or_none(text)
    if value is None:
        raise convert_error(text)
    return value


def parse_integer_or(text: bytes, default: int) -> int:
    value = parse_integer_or_none(text)
    return default if value is None else value


# ---------------------------------------------------------------------------
# INI reader

BOM = b"\xef\xbb\xbf"
BLANKS = b" \t\x0b"
LINE_END = re.compile(rb"\r\n|\r|\n")


def parse_ini(data: bytes):
    """Sections of an INI text in file order: a list of (name, [(key, value)])."""
    if data.startswith(BOM):
        data = data[len(BOM):]
    sections = []
    entries = None
    for line in LINE_END.split(data):
        line = line.lstrip(BLANKS)
        if not line or line[:1] == b";":
            continue
        if line[:1] == b"[":
            close = line.find(b"]", 1)
            name = line[1:close] if close >= 0 else line[1:]
            entries = []
            sections.append((name.strip(BLANKS), entries))
            continue
        if entries is None:                     # before the first section
            continue
        key, eq, value = line.partition(b"=")
        value = value.strip(BLANKS)
        if len(value) >= 2 and value[0] == value[-1] and value[:1] in (b'"', b"'"):
            value = value[1:-1]
        entries.append((key.strip(BLANKS), value))
    return sections


def same_name(a: bytes, b: bytes) -> bool:
    """Names compare with ASCII letters folded; every other byte exactly."""
    return a.lower() == b.lower()            # bytes.lower() folds A-Z only


class IniFile:
    """Reads its file once, at the first operation, and answers from that."""

    def __init__(self, data):
        self._data = data
        self._sections = None

    def _load(self):
        if self._sections is None:
            if self._data is UNREADABLE:
                raise io_error(5)
            self._sections = [] if self._data is None else parse_ini(self._data)
        return self._sections

    def _entries(self, section: bytes):
        for name, entries in self._load():
            if same_name(name, section):
                return entries
        return []

    def list_section_names(self):
        return [name for name, _ in self._load()]

    def list_key_names(self, section: bytes):
        return [key for key, _ in self._entries(section)]

    def read_text(self, section: bytes, key: bytes, default: bytes = b"") -> bytes:
        for k, value in self._entries(section):
            if same_name(k, key):
                return value
        return default

    def read_number(self, section: bytes, key: bytes, default: int) -> int:
        return parse_integer_or(self.read_text(section, key), default)

    def read_flag(self, section: bytes, key: bytes, default: bool) -> bool:
        return self.read_number(section, key, 1 if default else 0) != 0


def locate(items, text: bytes) -> int:
    for i, item in enumerate(items):
        if same_name(item, text):
            return i
    return -1


# ---------------------------------------------------------------------------
# Text helpers (positions count from 1)

def slice_text(text: bytes, index: int, count: int) -> bytes:
    if not text or index > len(text) or count < 0:
        return b""
    start = max(index, 1) - 1
    return text[start:start + count]


def cut_out(text: bytes, index: int, count: int) -> bytes:
    if not text or index < 1 or index > len(text) or count <= 0:
        return text
    return text[:index - 1] + text[index - 1 + count:]


def store_counted(buf: bytearray, offset: int, capacity: int, text: bytes):
    """Length byte and characters only; the bytes after them keep their value."""
    text = text[:capacity]
    buf[offset] = len(text)
    buf[offset + 1:offset + 1 + len(text)] = text


# ---------------------------------------------------------------------------
# waretab

ITEM_SIZE = 66
NAME, KEY_BYTE1, KEY_BYTE2, FLAG, RESERVED, SECTION_NO, DATA = 0, 56, 57, 58, 59, 60, 61
NAME_CAPACITY = 55
ZERO_NAME = bytes([NAME_CAPACITY]) + bytes(NAME_CAPACITY)
ITEM_FIELDS = [(0, 56, "Name"), (56, 1, "KeyByte1"), (57, 1, "KeyByte2"),
               (58, 1, "Flag"), (59, 1, "Reserved"), (60, 1, "SectionNo"),
               (61, 5, "Data")]


def pair_byte(text: bytes, position: int) -> int:
    """The two characters at a position read as one hexadecimal byte."""
    return parse_integer(b"$" + slice_text(text, position, 2))


def value_form(section_no: int) -> str:
    if section_no <= 2:
        return "five"
    if section_no == 5:
        return "two"
    if section_no <= 17:
        return "flag"
    return "bare"


def run_waretab(data) -> Result:
    out = bytearray()          # the output is created before the input is read
    rec = bytearray(ITEM_SIZE)
    try:
        ini = IniFile(data)
        sections = ini.list_section_names()
        default = locate(sections, b"Default")
        if default >= 0:
            del sections[default]
        for s, section in enumerate(sections):
            for key in ini.list_key_names(section):
                v = ini.read_text(section, key)
                rec[NAME:NAME + 56] = ZERO_NAME
                rec[DATA:DATA + 4] = bytes(4)
                rec[SECTION_NO] = s % 256
                rec[KEY_BYTE1] = pair_byte(key, 1)
                rec[KEY_BYTE2] = pair_byte(key, 3)
                n = len(v)
                form = value_form(s)
                if form == "five":
                    for i, pos in ((4, n - 1), (3, n - 3), (2, n - 5), (1, n - 7), (0, n - 9)):
                        rec[DATA + i] = pair_byte(v, pos)
                    store_counted(rec, NAME, NAME_CAPACITY, cut_out(v, n - 10, 12))
                    rec[FLAG] = 0 if s == 0 else 1
                elif form == "flag":
                    rec[FLAG] = 1 if v.endswith(b"1") else 0
                    store_counted(rec, NAME, NAME_CAPACITY, cut_out(v, n - 1, 2))
                elif form == "two":
                    rec[DATA + 1] = pair_byte(v, n - 1)
                    rec[DATA + 0] = pair_byte(v, n - 3)
                    rec[FLAG] = 0
                    store_counted(rec, NAME, NAME_CAPACITY, cut_out(v, n - 4, 6))
                out += rec
    except Failure as f:
        return Result(bytes(out), 1, (f.cls, f.message))
    return Result(bytes(out), 0, None)


# ---------------------------------------------------------------------------
# reltab

VERSION_SIZE = 1064
BUILD, VERSION, SECTION_NAME, SOAD, MOAD, VCR_STRING, VCR_ADRESS, UNICODE = (
    0, 256, 512, 768, 776, 788, 1048, 1056)
TEXT_CAPACITY = 255
VERSION_FIELDS = [(0, 256, "Build"), (256, 256, "Version"), (512, 256, "SectionName"),
                  (768, 8, "Soad"), (776, 8, "Moad"), (784, 4, "Reserved"),
                  (788, 256, "VcrString"), (1044, 4, "gap"), (1048, 8, "VcrAdress"),
                  (1056, 1, "Unicode"), (1057, 7, "gap")]


def store_int64(buf: bytearray, offset: int, value: int):
    buf[offset:offset + 8] = value.to_bytes(8, "little", signed=True)


def run_reltab(data) -> Result:
    out = None                 # the input is listed before the output exists
    rec = bytearray(VERSION_SIZE)
    try:
        ini = IniFile(data)
        sections = ini.list_section_names()
        out = bytearray()
        for name in sections:
            # The stored name is cut; look-ups use the whole name as listed.
            store_counted(rec, SECTION_NAME, TEXT_CAPACITY, name)
            store_counted(rec, BUILD, TEXT_CAPACITY, ini.read_text(name, b"build"))
            store_counted(rec, VERSION, TEXT_CAPACITY, ini.read_text(name, b"version"))
            store_counted(rec, VCR_STRING, TEXT_CAPACITY, ini.read_text(name, b"VcrString"))
            store_int64(rec, VCR_ADRESS, parse_integer(ini.read_text(name, b"VcrAdress")))
            rec[UNICODE] = 1 if ini.read_flag(name, b"unicode", True) else 0
            store_int64(rec, SOAD, ini.read_number(name, b"soad", 0))
            store_int64(rec, MOAD, ini.read_number(name, b"moad", 0))
            out += rec
    except Failure as f:
        return Result(None if out is None else bytes(out), 1, (f.cls, f.message))
    return Result(bytes(out), 0, None)


PROGRAMS = {
    "waretab": (run_waretab, "items.txt", "items.dat", ITEM_SIZE, ITEM_FIELDS),
    "reltab": (run_reltab, "versions.ini", "versions.dat", VERSION_SIZE, VERSION_FIELDS),
}


# ---------------------------------------------------------------------------
# The exception report on stderr

def report_bytes(cls: bytes, message: bytes, module: bytes, address: int = 0) -> bytes:
    """The report exactly as written to stderr, for a given address."""
    text = (b"Exception " + cls + b" in Modul " + module
            + b" bei %08X.\n" % address + message)
    if message and not message.endswith(b"."):
        text += b"."
    return CAPTION + text[:TEXT_LIMIT] + b"\n"


def expected_stderr(report, module: bytes):
    """(expected bytes with address 00000000, positions of the address digits)."""
    if report is None:
        return b"", []
    cls, message = report
    expected = report_bytes(cls, message, module)
    start = len(CAPTION) + len(b"Exception " + cls + b" in Modul " + module + b" bei ")
    end = min(start + 8, len(CAPTION) + TEXT_LIMIT)
    return expected, list(range(start, end))


def stderr_agrees(report, module: bytes, actual: bytes) -> bool:
    """Byte-for-byte check of stderr, the address digits being any upper hex."""
    expected, wild = expected_stderr(report, module)
    if len(actual) != len(expected):
        return False
    wild = set(wild)
    for i, (e, a) in enumerate(zip(expected, actual)):
        if i in wild:
            if a not in ADDRESS_DIGITS:
                return False
        elif e != a:
            return False
    return True
