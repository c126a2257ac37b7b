"""Deterministic, realistic benchmark inputs for waretab and reltab.

    python3 bench/generate_inputs.py DIR

writes into DIR, for each size in SIZES:
  items-N.txt     a "Default" section, then 20 numbered sections holding N
                  keys between them (one record each), in every value form;
  versions-N.ini  N sections, each with all seven keys (CR LF line ends).

The same size always gives the same bytes (a fixed seed per file), so runs on
different machines and days measure the same work.  Every input converts
without error: the benchmark times complete runs.
"""

import os
import random
import sys

ITEM_SIZES = (10_000, 100_000, 1_000_000)
VERSION_SIZES = (10_000, 100_000, 200_000)
ITEM_SECTIONS = 20  # numbered sections 0..19, "Default" not counted

HEX = "0123456789ABCDEF"

# --------------------------------------------------------------------------
# Item names: a product, often a size or material, now and then a long remark.

PRODUCTS = (
    "Sechskantschraube", "Zylinderschraube", "Senkschraube", "Unterlegscheibe",
    "Sechskantmutter", "Gewindestange", "Dübel", "Holzschraube", "Blindniete",
    "Kabelbinder", "Schlauchschelle", "Kugellager", "Wellendichtring", "O-Ring",
    "Keilriemen", "Zahnriemen", "Hex bolt", "Socket cap screw", "Washer",
    "Lock nut", "Ball bearing", "Cable gland", "Terminal block", "Fuse",
    "Relais", "Schütz", "Leitungsschutzschalter", "Aderendhülse", "Klemme",
    "Steckdose", "Schalter", "Griff", "Scharnier", "Federring", "Passfeder",
)
SIZES = (
    "M3x8", "M4x10", "M5x12", "M6x20", "M8x40", "M10x60", "M12x80", "6204-2RS",
    "6305 ZZ", "200 mm", "300 mm", "4,0 mm²", "2,5 mm²", "16 A", "10 A", "DN 25",
    "Ø 12", "20x30", "NBR 70", "PG 11", "",
)
FINISHES = (
    "verzinkt", "Edelstahl A2", "Edelstahl A4", "schwarz", "blank", "gelb chromatiert",
    "stainless", "zinc plated", "Messing", "Kunststoff", "", "", "", "", "", "",
)
REMARKS = (
    "nur auf Anfrage", "Restposten, nicht nachbestellen", "Ersatz für alte Nummer",
    "Verpackungseinheit 100 Stück", "see datasheet rev. C",
)


def item_name(rng):
    parts = [rng.choice(PRODUCTS), rng.choice(SIZES), rng.choice(FINISHES)]
    if rng.random() < 0.04:  # now and then longer than the 55-character field
        parts.append("- " + rng.choice(REMARKS))
    return " ".join(p for p in parts if p)


def hex_text(rng, digits):
    text = "".join(rng.choice(HEX) for _ in range(digits))
    return text.lower() if rng.random() < 0.1 else text


def item_value(rng, section_number):
    """A value in the form that the section's number selects."""
    separator = "," if rng.random() < 0.9 else rng.choice(";| /")
    if section_number <= 2:  # name, separator, ten hex digits
        return item_name(rng) + separator + hex_text(rng, 10)
    if section_number == 5:  # name, separator, four hex digits
        return item_name(rng) + separator + hex_text(rng, 4)
    if section_number <= 17:  # name, separator, flag character
        flag = rng.choice("0111") if rng.random() < 0.97 else rng.choice("xJN")
        return item_name(rng) + separator + flag
    # bare form: the value is not used, so anything goes
    return rng.choice(("", "-", "reserviert", "frei", item_name(rng), "alt: " + hex_text(rng, 6)))


def item_line(rng, key, value):
    if rng.random() < 0.02 and value:
        value = '"' + value + '"'  # quoted: the reader drops the outer pair
    if rng.random() < 0.05:
        return f"{key} = {value}"
    return f"{key}={value}"


def item_keys(rng, count):
    """`count` distinct four-hex-digit key names, in a scattered order."""
    step = rng.randrange(1, 0x10000, 2)  # odd, so i -> i*step is a permutation
    start = rng.randrange(0x10000)
    keys = (f"{(start + i * step) & 0xFFFF:04X}" for i in range(count))
    return (k.lower() if rng.random() < 0.05 else k for k in keys)


def items_text(records):
    rng = random.Random(f"items-{records}")
    lines = ["; Artikelstamm, erzeugt für den Leistungstest", ""]
    lines.append("[Default]")
    lines.extend(f"{k}={item_name(rng)},1" for k in item_keys(rng, 40))
    section_titles = ("Stahl", "Edelstahl", "Messing", "Schalter", "Klemmen", "Lager",
                      "Elektro", "Dichtungen", "Riemen", "Werkzeug")
    per_section, extra = divmod(records, ITEM_SECTIONS)
    for number in range(ITEM_SECTIONS):
        count = per_section + (1 if number < extra else 0)
        assert count <= 0x10000, "key names are four hex digits"
        lines.append("")
        lines.append(f"[{section_titles[number % len(section_titles)]} {number:02d}]")
        lines.append(f"; {count} Artikel")
        for i, key in enumerate(item_keys(rng, count)):
            if i % 1000 == 999:
                lines.append(f"; Block {i // 1000 + 1}")
            lines.append(item_line(rng, key, item_value(rng, number)))
    return ("\n".join(lines) + "\n").encode("utf-8")


# --------------------------------------------------------------------------
# Versions: one section per released build of a product line.

LINES = ("Kassensystem", "Lagerverwaltung", "Warenwirtschaft", "Filialserver",
         "Etikettendruck", "Waagenanbindung", "Bestellportal", "Mobile Inventur")
NOTES = ("Wartungsstand", "Sicherheitsupdate", "Erstauslieferung", "Pilotversion",
         "Korrektur Rundung Mehrwertsteuer", "Anpassung Schnittstelle Buchhaltung",
         "nur für Filialen mit Waage", "release candidate")


def vcr_address(rng):
    number = rng.randrange(0x00400000, 0x7FFF0000)
    return rng.choice((f"${number:08X}", f"0x{number:x}", f"{number}",
                       f"X{number:X}", f"-{rng.randrange(1, 65536)}"))


def version_entries(rng):
    major, minor, patch = rng.randrange(1, 12), rng.randrange(0, 30), rng.randrange(0, 400)
    note = f"{major}.{minor} {rng.choice(NOTES)} {rng.randrange(2001, 2024)}"
    return [
        ("build", f"{major}.{minor}.{patch}.{rng.randrange(1, 9999)}"),
        ("version", f"{major}.{minor}.{patch}"),
        ("VcrString", f'"{note}"' if rng.random() < 0.2 else note),
        ("VcrAdress", vcr_address(rng)),
        ("unicode", rng.choice(("1", "1", "0", "true", "$0"))),
        ("soad", rng.choice((str(rng.randrange(0, 1 << 20)), f"${rng.randrange(1 << 16):X}", "-1", "n/a"))),
        ("moad", rng.choice((str(rng.randrange(-100, 100)), "0", f"0x{rng.randrange(256):02x}"))),
    ]


def version_key(rng, key):
    roll = rng.random()
    if roll < 0.05:
        return key.upper()
    if roll < 0.10:
        return key.lower()
    return key


def versions_text(sections):
    rng = random.Random(f"versions-{sections}")
    lines = ["; Freigegebene Versionen", ""]
    for index in range(sections):
        product = LINES[index % len(LINES)]
        lines.append(f"[{product} {index:06d}]")
        if index % 500 == 0:
            lines.append(f"; Stand {index // 500}")
        entries = version_entries(rng)
        if rng.random() < 0.1:
            rng.shuffle(entries)
        if rng.random() < 0.05:
            entries.append(("Bemerkung", rng.choice(NOTES)))  # not read
        for key, value in entries:
            equals = " = " if rng.random() < 0.05 else "="
            lines.append(f"{version_key(rng, key)}{equals}{value}")
    return ("\r\n".join(lines) + "\r\n").encode("utf-8")


# --------------------------------------------------------------------------

def input_files():
    """(file name, record count, function making its bytes) for every input."""
    files = [(f"items-{n}.txt", n, lambda n=n: items_text(n)) for n in ITEM_SIZES]
    files += [(f"versions-{n}.ini", n, lambda n=n: versions_text(n)) for n in VERSION_SIZES]
    return files


def generate(directory):
    os.makedirs(directory, exist_ok=True)
    for name, _, make in input_files():
        path = os.path.join(directory, name)
        if os.path.exists(path):
            continue
        temporary = path + ".part"
        with open(temporary, "wb") as out:
            out.write(make())
        os.replace(temporary, path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: generate_inputs.py DIR")
    generate(sys.argv[1])
