"""Deterministic generators of realistic inputs for waretab and reltab.

case(program, seed, index) gives the input of one case: the bytes of the
input file, None for a missing file, or model.UNREADABLE for an input that
exists but cannot be read.  The same (seed, index) always gives the same
input, independent of the other cases.

Most cases are well-formed tables that run to the end; a minority carries one
fault (a bad key or value, a bad or missing VcrAdress) so the error paths and
the records written before them are exercised too.
"""

import random

from model import UNREADABLE, same_name, value_form

BLANK_CHARS = b" \t\x0b"
HEX = "0123456789ABCDEFabcdef"


# ---------------------------------------------------------------------------
# Small pieces

def pick(rng, weighted):
    """Choose from [(weight, value), ...]."""
    total = sum(w for w, _ in weighted)
    x = rng.random() * total
    for w, v in weighted:
        x -= w
        if x < 0:
            return v
    return weighted[-1][1]


def blanks(rng, often=0.3):
    if rng.random() >= often:
        return b""
    return bytes(rng.choice(BLANK_CHARS) for _ in range(rng.randint(1, 3)))


def hex_digits(rng, n):
    return "".join(rng.choice(HEX) for _ in range(n)).encode()


def vary_case(rng, text: bytes) -> bytes:
    """The same name to an ASCII-case-blind reader, in other letter case."""
    out = bytearray(text)
    for i, c in enumerate(out):
        if 0x41 <= c <= 0x5A or 0x61 <= c <= 0x7A:
            if rng.random() < 0.5:
                out[i] = c ^ 0x20
    return bytes(out)


def near_twin(rng, text: bytes):
    """Two names that only a wrong case folding would take for the same one."""
    pairs = [(b"@", b"`"), (b"[", b"{"), (b"\\", b"|"), (b"^", b"~"), (b"_", b"\x7f"),
             (b"\xc4", b"\xe4"), (b"\xd6", b"\xf6"), (b"\xdc", b"\xfc")]
    a, b = rng.choice(pairs)
    return text + a, text + b


def random_bytes(rng, n, extra=b""):
    """Arbitrary line content: any byte but the line ends."""
    pool = bytes(c for c in range(256) if c not in (10, 13))
    return bytes(rng.choice(pool) for _ in range(n)) + extra


WORDS = [b"Schraube", b"Mutter", b"Scheibe", b"Kabel", b"Stecker", b"D\xfcbel",
         b"Gewindestange", b"Winkel", b"Klemme", b"Sicherung", b"Relais", b"Lampe",
         b"Schalter", b"Geh\xe4use", b"Filter", b"Dichtung", b"Feder", b"Bolzen",
         b"Gr\xf6\xdfe", b"Ventil", b"Motor", b"Lager", b"Riemen", b"Kupplung"]
QUALIFIERS = [b"M4", b"M6", b"8x40", b"3x1,5", b"200mm", b"rot", b"blau", b"VA",
              b"verzinkt", b"DIN 934", b"10A", b"230V", b"\xd8 12", b"Typ B", b"(alt)",
              b"\"Premium\"", b"'neu'", b"a=b", b"; kein Kommentar", b"[Set]", b"#5",
              b"\x0c"]


def item_name(rng) -> bytes:
    kind = pick(rng, [(70, "word"), (8, "empty"), (10, "long"), (3, "huge"), (9, "odd")])
    if kind == "empty":
        return b""
    if kind == "odd":
        return random_bytes(rng, rng.randint(1, 20), rng.choice([b"", b"\x00", b"\xff"]))
    name = rng.choice(WORDS)
    for _ in range(rng.randint(0, 2)):
        name += b" " + rng.choice(QUALIFIERS)
    if kind == "long":                  # beyond the 55 characters of Name
        while len(name) <= 55:
            name += b" " + rng.choice(WORDS)
        name = name[:rng.randint(56, len(name))]
    elif kind == "huge":                # beyond 255 characters
        while len(name) <= 255:
            name += b" " + rng.choice(WORDS + QUALIFIERS)
    return name


# ---------------------------------------------------------------------------
# Integer texts of every kind

def integer_text(rng, valid: bool) -> bytes:
    if valid:
        kind = pick(rng, [(20, "small"), (15, "full"), (10, "edge"), (10, "zeros"),
                          (30, "hex"), (8, "spaces"), (7, "hexedge")])
        if kind == "small":
            return b"%d" % rng.randint(-1000, 100000)
        if kind == "full":
            v = rng.randint(-2**31, 2**31 - 1)
            return (b"+" if v >= 0 and rng.random() < 0.2 else b"") + b"%d" % v
        if kind == "edge":
            return rng.choice([b"2147483647", b"-2147483648", b"0", b"-0", b"+0",
                               b"+2147483647", b"-1", b"1"])
        if kind == "zeros":
            return rng.choice([b"", b"+", b"-"]) + b"0" * rng.randint(1, 12) + \
                b"%d" % rng.randint(0, 2147483647)
        if kind in ("hex", "hexedge"):
            prefix = rng.choice([b"$", b"x", b"X", b"0x", b"0X"])
            digits = hex_digits(rng, rng.randint(1, 8)) if kind == "hex" else \
                rng.choice([b"FFFFFFFF", b"ffffffff", b"80000000", b"7FFFFFFF", b"0", b"00000000"])
            return prefix + b"0" * rng.choice([0, 0, 0, 1, 3, 8]) + digits
        return b" " * rng.randint(1, 4) + integer_text(rng, True).lstrip(b" ")
    kind = pick(rng, [(10, "empty"), (12, "overflow"), (10, "hex9"), (8, "signhex"),
                      (8, "blank"), (30, "junk"), (6, "long"), (6, "bytes")])
    if kind == "empty":
        return rng.choice([b"", b" ", b"   ", b"-", b"+", b"$", b"x", b"X", b"0x", b"0X"])
    if kind == "overflow":
        return rng.choice([b"2147483648", b"-2147483649", b"4294967295", b"99999999999",
                           b"00000000002147483648", b"+2147483648",
                           b"%d" % rng.randint(2**31, 2**40), b"-%d" % rng.randint(2**31 + 1, 2**40)])
    if kind == "hex9":
        return rng.choice([b"$", b"0x", b"X"]) + b"0" * rng.randint(0, 3) + \
            rng.choice(b"123456789ABCDEF").to_bytes(1, "big") + hex_digits(rng, 8)
    if kind == "signhex":
        return rng.choice([b"-$10", b"+0x10", b"-x1", b"+$0", b"-0X7F", b"$-1", b"$+1"])
    if kind == "blank":
        return rng.choice([b"- 5", b"+ 5", b"12 ", b"\t12", b"\x0b7", b"1 2", b"$ 1F",
                           b"0x 10", b" -7 ", b"\xa012"])
    if kind == "junk":
        return rng.choice([b"12ab", b"1e3", b"0x1G", b"1.5", b"1,5", b"0b101", b"1_000",
                           b"0o17", b"++1", b"--1", b"$$1", b"0xx1", b"12\x00", b"abc",
                           b"true", b"\xd9\xa1\xd9\xa2", b"\xef\xbc\x91", b"0x1h", b"$G",
                           b"#10", b"&H10", b"10h", b"x", b"00x10", b"0$10"])
    if kind == "long":                  # makes a report longer than its limit
        return rng.choice([b"9" * rng.randint(950, 1400),
                           random_bytes(rng, rng.randint(900, 1300)),
                           "ü".encode() * rng.randint(480, 600)])
    return random_bytes(rng, rng.randint(1, 12))


# ---------------------------------------------------------------------------
# Writing an INI text

class IniText:
    """Collects lines and renders them with the case's line ends."""

    def __init__(self, rng):
        self.rng = rng
        self.lines = []

    def raw(self, line: bytes):
        self.lines.append(line)

    def section(self, name: bytes):
        rng = self.rng
        close = b"" if rng.random() < 0.04 else b"]"
        tail = b""
        if close and rng.random() < 0.1:
            tail = rng.choice([b" ; Bemerkung", b"x", b" ] ", b"=1"])
        self.raw(blanks(rng, 0.15) + b"[" + blanks(rng, 0.1) + name + blanks(rng, 0.1)
                 + close + tail)

    def entry(self, key: bytes, value, quote=None):
        """key=value; the value reaches the reader exactly (quoted when needed)."""
        rng = self.rng
        if value is None:               # a line with no "=": key with empty value
            self.raw(blanks(rng, 0.2) + key + blanks(rng, 0.2))
            return
        needs = value[:1] in (b" ", b"\t", b"\x0b") or value[-1:] in (b" ", b"\t", b"\x0b") \
            or (len(value) >= 2 and value[0] == value[-1] and value[:1] in (b'"', b"'"))
        if quote is None:
            quote = rng.random() < 0.15 or needs
        if quote:
            q = rng.choice([b'"', b"'"])
            value = q + value + q
        self.raw(blanks(rng, 0.2) + key + blanks(rng, 0.2) + b"=" + blanks(rng, 0.3)
                 + value + blanks(rng, 0.2))

    def filler(self, often=0.12):
        """Comment and blank lines, as people leave them between entries."""
        rng = self.rng
        while rng.random() < often:
            self.raw(pick(rng, [
                (5, blanks(rng, 0.3) + b";" + rng.choice([b"", b" Kommentar", b" [x]",
                                                           b" key=value", b";;", b" \xe4\xf6\xfc"])),
                (4, b""),
                (2, blanks(rng, 1.0)),
            ]))

    def preamble(self):
        """Lines before the first section, which the reader ignores."""
        rng = self.rng
        for _ in range(rng.randint(1, 4)):
            self.raw(rng.choice([b"; Tabelle", b"# erzeugt von Hand", b"key=value", b"G0=$$",
                                 b"=", b"noequals", b"  ;  eingerueckt", b"\x00\xff",
                                 b"version=1", b"VcrAdress=bad"]))

    def render(self) -> bytes:
        rng = self.rng
        style = pick(rng, [(45, b"\n"), (30, b"\r\n"), (10, b"\r"), (15, None)])
        # A byte-order mark is skipped once; a second one is text of the first
        # line, which so is no section header, and what follows it is ignored.
        bom = pick(rng, [(88, b""), (10, b"\xef\xbb\xbf"), (2, b"\xef\xbb\xbf" * 2)])
        lines = self.lines
        if len(bom) > 3:
            lines = [b"[Vorspann]", b"0000=Vorspann,0000000000", b"VcrAdress=1"] + lines
        out = bytearray(bom)
        for i, line in enumerate(lines):
            out += line
            if i < len(lines) - 1 or rng.random() < 0.85:
                out += style if style else rng.choice([b"\n", b"\r\n", b"\r"])
        return bytes(out)


# ---------------------------------------------------------------------------
# waretab: items.txt

SECTION_WORDS = [b"Schrauben", b"Muttern", b"Elektro", b"Sanit\xe4r", b"Werkzeug",
                 b"Kleinteile", b"Lager", b"Farben", b"Garten", b"Holz", b"Beschl\xe4ge",
                 b"Dichtungen", b"Kabel", b"Leuchten", b"Sonstiges", b"Restposten"]


def section_names(rng, n, long_limit):
    """n section names: mostly distinct, some repeated in other letter case,
    some empty, some near twins that must not be taken for each other."""
    names = []
    while len(names) < n:
        r = rng.random()
        if names and r < 0.08:
            names.append(vary_case(rng, rng.choice(names)))
        elif r < 0.11:
            names.append(b"")
        elif r < 0.14 and len(names) + 2 <= n:
            names.extend(near_twin(rng, rng.choice(SECTION_WORDS)))
        elif r < 0.17:
            names.append(random_bytes(rng, rng.randint(1, 12)).replace(b"]", b"}").strip(BLANK_CHARS))
        elif r < 0.19:
            names.append((rng.choice(SECTION_WORDS) + b" ") * (long_limit // 6))
        else:
            names.append(rng.choice(SECTION_WORDS) + b" %d" % rng.randint(1, 999)
                         if rng.random() < 0.6 else rng.choice(SECTION_WORDS))
    return names[:n]


def item_key(rng) -> bytes:
    k = pick(rng, [(70, 4), (8, 3), (12, 5), (10, 6)])
    key = hex_digits(rng, min(k, 4))
    if k == 3:
        key = key[:3]
    elif k > 4:                         # characters after the fourth are ignored
        key += rng.choice([hex_digits(rng, k - 4), b"x", b"@", b"`", b" Teil", b"_a"])
    return key


def bad_item_key(rng) -> bytes:
    return rng.choice([b"", b"A", b"1", b"A1", b"0G1F", b"0A1G", b"-1AB", b"+0A1", b"0A 1",
                       b"0 1F", b"$0A1", b"0xA1", b"# Kommentar", b"\xff\xfe12",
                       b"12\x00F", b"G0", b"0A1"[:rng.randint(0, 2)]])


def item_value(rng, form) -> bytes:
    """A value well formed for the way its section is read."""
    name = item_name(rng)
    sep = rng.choice([b",", b",", b",", b" ", b";", b"|", b"-", b":", b"\t", b"0", b"\x00"])
    if form == "five":
        return pick(rng, [(75, name + sep + hex_digits(rng, 10)), (8, sep + hex_digits(rng, 10)),
                          (7, hex_digits(rng, 10)), (10, hex_digits(rng, rng.randint(1, 9)))])
    if form == "two":
        return pick(rng, [(80, name + sep + hex_digits(rng, 4)), (8, hex_digits(rng, 4)),
                          (7, sep + hex_digits(rng, 4)), (5, hex_digits(rng, rng.randint(1, 3)))])
    flag = pick(rng, [(45, b"1"), (40, b"0"), (15, rng.choice([b"x", b"2", b"j", b"\xff"]))])
    value = pick(rng, [(75, name + sep + flag), (8, name + flag), (5, flag), (7, b""),
                       (5, name)])
    if form == "bare" and rng.random() < 0.3:
        value = random_bytes(rng, rng.randint(0, 30)).strip(BLANK_CHARS)
    return value


def bad_item_value(rng) -> bytes:
    """A value that fails in the five-byte and the two-byte form."""
    return rng.choice([b"", b"Alpha,01020X0405", b"Alpha,0102030G05", b"Alpha,01 02030405",
                       b"Alpha", b"Beta,12", b"Gamma,0A0G", b"Name,-1020304", b"X,0102030405 ",
                       b"\"Alpha,0102030405'", b"Alpha,0102030405\x00", b"Alpha,0x02030405",
                       b"Alpha,\xff\xff"])


def no_file_or_unreadable(rng):
    """Now and then a case has no input file (None) or one that cannot be
    read (UNREADABLE); otherwise False."""
    r = rng.random()
    if r < 0.02:
        return None
    if r < 0.03:
        return UNREADABLE
    return False


def waretab_case(rng, large=False):
    """A small input, or with `large` one of several MiB: hundreds of
    sections, so that section numbers wrap, and any error late in the file."""
    if not large:
        odd = no_file_or_unreadable(rng)
        if odd is not False:
            return odd
    faulty = rng.random() < (0.5 if large else 0.18)
    n = rng.randint(300, 500) if large else pick(rng, [(3, 0), (30, rng.randint(1, 6)),
                                                        (64, rng.randint(7, 24)),
                                                        (3, rng.randint(255, 262))])
    many = n > 100 and not large
    names = section_names(rng, n, 70)
    for _ in range(pick(rng, [(25, 0), (65, 1), (10, 2)])):
        names.insert(rng.randint(0, len(names)), vary_case(rng, b"Default"))

    # The forms in which each section's entries are read: a repeated name is
    # read through the first section of that name.
    listed = list(range(len(names)))
    for j, name in enumerate(names):
        if same_name(name, b"Default"):
            listed.remove(j)
            break
    forms = [set() for _ in names]
    for s, j in enumerate(listed):
        first = next(i for i, other in enumerate(names) if same_name(other, names[j]))
        forms[first].add(value_form(s))

    bodies = []
    for j in range(len(names)):
        f = forms[j]
        shape = "five" if "five" in f else "two" if "two" in f else \
            "flag" if "flag" in f else "bare" if f else rng.choice(["five", "flag", "bare"])
        if large:
            count = rng.randint(200, 400)
        else:
            count = rng.randint(0, 2) if many else pick(rng, [(8, 0), (60, rng.randint(1, 5)),
                                                              (32, rng.randint(6, 14))])
        body = []
        keys = []
        for _ in range(count):
            if keys and rng.random() < 0.08:        # the same key again, other case
                body.append((vary_case(rng, rng.choice(keys)), random_bytes(rng, 8)))
                continue
            key = item_key(rng)
            if rng.random() < 0.04 and len(key) >= 4:
                key = near_twin(rng, key[:4])[rng.randint(0, 1)]
            keys.append(key)
            value = item_value(rng, shape)
            if shape in ("flag", "bare") and value == b"" and rng.random() < 0.5:
                value = None                          # key line without "="
            body.append((key, value))
        bodies.append(body)

    if faulty:
        read = [j for j in range(len(names)) if forms[j]]
        if read:
            j = read[-1] if large else rng.choice(read)
            at = len(bodies[j]) - rng.randint(0, 3) if large else rng.randint(0, len(bodies[j]))
            at = max(at, 0)
            if {"five", "two"} & forms[j] and rng.random() < 0.5:
                value = bad_item_value(rng)
                bodies[j].insert(at, (item_key(rng), value if value or rng.random() < 0.5 else None))
            else:
                bodies[j].insert(at, (bad_item_key(rng), item_value(rng, "five")))

    ini = IniText(rng)
    if rng.random() < 0.3:
        ini.preamble()
    ini.filler()
    for name, body in zip(names, bodies):
        ini.section(name)
        ini.filler()
        for key, value in body:
            if key.startswith(b"# "):
                ini.raw(key)                         # "#" is no comment mark
            else:
                ini.entry(key, value)
            ini.filler()
    return ini.render()


# ---------------------------------------------------------------------------
# reltab: versions.ini

VERSION_KEYS = [b"build", b"version", b"VcrString", b"VcrAdress", b"unicode", b"soad", b"moad"]
OTHER_KEYS = [b"comment", b"buildnr", b"Version2", b"soad2", b"uni code", b"Vcr Adress",
              b"VcrAdresse", b"datum", b"autor", b"moad_", b"#build", b";soad"]


def version_text(rng, kind=None) -> bytes:
    kind = kind or pick(rng, [(40, "number"), (25, "words"), (8, "empty"), (10, "long"),
                              (5, "huge"), (7, "odd"), (5, "padded")])
    if kind == "number":
        return b".".join(b"%d" % rng.randint(0, 9999) for _ in range(rng.randint(1, 4)))
    if kind == "words":
        return rng.choice([b"Release", b"Beta", b"Vorabversion", b"Kunde M\xfcller",
                           b"Stand \"final\"", b"'alt'", b"a=b;c", b"[intern]"]) + \
            b" %d" % rng.randint(1, 99)
    if kind == "empty":
        return b""
    if kind == "long":                  # longer than 255, cut in the record
        return b"x" * rng.randint(200, 255) + hex_digits(rng, rng.randint(1, 200))
    if kind == "huge":
        return random_bytes(rng, rng.randint(256, 3000))
    if kind == "odd":
        return random_bytes(rng, rng.randint(1, 40))
    return blanks(rng, 1.0) + b"text" + blanks(rng, 1.0)


def flag_text(rng) -> bytes:
    return rng.choice([b"0", b"00", b"0x0", b"$0", b"$00000000", b"-0", b"+0", b" 0", b"0 ",
                       b"1", b"2", b"-1", b"true", b"false", b"yes", b"no", b"", b"x0",
                       b"0x100000000", integer_text(rng, rng.random() < 0.7)])


def version_names(rng, n):
    names = section_names(rng, n, 300)
    if n >= 2 and rng.random() < 0.15:
        # A long name and a section named by its first 255 characters (or
        # another long name sharing them): each must read its own keys.
        long = (b"Version " + hex_digits(rng, 4)) * 40
        other = long[:255] if rng.random() < 0.5 else long[:255] + b"-zwei"
        i, k = rng.sample(range(n), 2)
        names[i], names[k] = long[:rng.randint(256, 320)], other
    return names


def version_body(rng, vcr_valid=True):
    entries = []
    keys = VERSION_KEYS[:]
    rng.shuffle(keys)
    for key in keys:
        present = {b"VcrAdress": 1.0, b"unicode": 0.6}.get(key, 0.8)
        if rng.random() >= present:
            continue
        name = vary_case(rng, key) if rng.random() < 0.3 else key
        if key in (b"build", b"version", b"VcrString"):
            value = version_text(rng)
        elif key == b"VcrAdress":
            value = integer_text(rng, vcr_valid)
        elif key == b"unicode":
            value = flag_text(rng)
        else:
            value = integer_text(rng, rng.random() < 0.8)
        if rng.random() < 0.03 and value == b"":
            value = None
        entries.append((name, value))
        if rng.random() < 0.06:                      # repeated key: the first counts
            entries.append((vary_case(rng, key), integer_text(rng, False)))
    for _ in range(pick(rng, [(70, 0), (20, 1), (10, 3)])):
        entries.insert(rng.randint(0, len(entries)),
                       (rng.choice(OTHER_KEYS), version_text(rng, "words")))
    return entries


def reltab_case(rng, large=False):
    """A small input, or with `large` one of several MiB: tens of thousands
    of sections, and any error in one of the last."""
    if not large:
        odd = no_file_or_unreadable(rng)
        if odd is not False:
            return odd
    faulty = rng.random() < (0.7 if large else 0.15)
    # The model looks sections up one by one, so a large input takes its
    # size from long sections rather than from many.
    n = rng.randint(1200, 1500) if large else pick(rng, [(3, 0), (60, rng.randint(1, 8)),
                                                            (30, rng.randint(9, 20)),
                                                            (7, rng.randint(40, 80))])
    names = version_names(rng, n)
    bodies = [version_body(rng) for _ in names]
    if large:
        for body in bodies:
            for _ in range(rng.randint(8, 16)):
                body.insert(rng.randint(0, len(body)),
                            (rng.choice(OTHER_KEYS), version_text(rng, "long")))
    if faulty and names:
        # A bad "VcrAdress" in a section that is read (first of its name).
        firsts = [j for j, name in enumerate(names)
                  if next(i for i, o in enumerate(names) if same_name(o, name)) == j]
        j = rng.choice(firsts[-3:] if large else firsts)
        body = [(k, v) for k, v in bodies[j] if not same_name(k, b"VcrAdress")]
        if rng.random() < 0.8:
            body.insert(rng.randint(0, len(body)),
                        (b"VcrAdress", integer_text(rng, False) if rng.random() < 0.9 else None))
        bodies[j] = body
    ini = IniText(rng)
    if rng.random() < 0.3:
        ini.preamble()
    ini.filler()
    for name, body in zip(names, bodies):
        ini.section(name)
        ini.filler()
        for key, value in body:
            ini.entry(key, value)
            ini.filler()
    return ini.render()


GENERATORS = {"waretab": waretab_case, "reltab": reltab_case}


def case(program: str, seed: int, index: int, large: bool = False):
    rng = random.Random("%s/%d/%d%s" % (program, seed, index, "/large" if large else ""))
    return GENERATORS[program](rng, large)
