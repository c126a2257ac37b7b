"""The reading rules stand numbered in two places: the comment at the top of
common/ini/rules.h, next to the code that makes them, and the man pages
waretab(5) and reltab(5), which take them from man/ini_rules.parts. This
fails when the two differ in a rule's number or words, or when a page the
build made lacks them.

    rules_agree.py SOURCE_DIR MAN_DIR
"""

import re
import sys


def normal(text):
    return " ".join(text.split())


def header_rules(path):
    """Number -> text of the numbered rules in the header's first comment."""
    rules, number = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("//"):
                break
            body = line[2:].strip()
            match = re.match(r"(\d+)\. (.*)", body)
            if match:
                number = int(match.group(1))
                rules[number] = match.group(2)
            elif number is not None and body.startswith("->"):
                number = None  # what makes the rule, no part of its words
            elif number is not None and body:
                rules[number] += " " + body
            else:
                number = None
    return {n: normal(t) for n, t in rules.items()}


def page_rules(text):
    """Number -> text of the rules, each an ".IP N." paragraph of plain lines."""
    rules, number = {}, None
    for line in text.splitlines():
        match = re.match(r"\.IP (\d+)\.(?: \d+)?$", line)
        if match:
            number = int(match.group(1))
            rules[number] = ""
        elif line.startswith((".", "'")):
            number = None
        elif number is not None:
            rules[number] += " " + line
    return {n: normal(t) for n, t in rules.items()}


def main():
    source, man = sys.argv[1:]
    expected = header_rules(f"{source}/common/ini/rules.h")
    problems = []
    if sorted(expected) != list(range(1, len(expected) + 1)) or len(expected) < 8:
        problems.append(f"rules.h: the rules are not numbered 1 to N: {sorted(expected)}")
    with open(f"{source}/man/ini_rules.parts", encoding="utf-8") as f:
        pages = {"man/ini_rules.parts": f.read()}
    for page in ("waretab.5", "reltab.5"):
        with open(f"{man}/{page}", encoding="utf-8") as f:
            pages[page] = f.read()
    for name, text in pages.items():
        found = page_rules(text)
        for number in sorted(set(expected) | set(found)):
            if number not in found:
                problems.append(f"{name}: no rule {number} (rules.h: {expected[number]})")
            elif number not in expected:
                problems.append(f"{name}: rule {number}, which rules.h does not have: {found[number]}")
            elif found[number] != expected[number]:
                problems.append(f"{name}: rule {number} differs\n  rules.h: {expected[number]}\n  {name}: {found[number]}")
    for problem in problems:
        print(problem, file=sys.stderr)
    if not problems:
        print(f"rules 1 to {len(expected)}: rules.h and the man pages agree")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
