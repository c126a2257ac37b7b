#!/usr/bin/python3
"""The web page in headless Chromium, against the built programs.

    /usr/bin/python3 tests/web/page_test.py --page build-web/web/index.html \\
        --waretab build/waretab/waretab --reltab build/reltab/reltab \\
        [--screenshot web/screenshot.png] [--screenshot-narrow web/screenshot-narrow.png]
        [--model-cases 30] [--large 100000]

Opens the page from file:// and, through its file picker, the bundled
examples, every check fixture, a table in many scripts, one of names the
CSV view quotes, tables of the model's generator, a failing table and record files (one refused); compares what it saves (.dat, .ini,
.csv, .json) byte for byte, and what it shows (the check's diagnostics and
report, the marks in the source, the failure's report and the records it
leaves, the refusal, the records table), with what the programs write for
the same file, run in a fresh directory. The browser's console must stay
free of errors and the page must load nothing. Prints the page's size, its
load time and the time it takes to open a large table and to save its
JSON view (measured, never asserted), and "N passed, N failed"; exits 1 on any failure.

Needs Debian's chromium, chromium-driver and python3-selenium
(scripts/dependencies.sh web installs them); runs as root with --no-sandbox.
"""

import argparse
import csv
import gzip
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "model"))

try:
    from selenium import webdriver
    from selenium.common.exceptions import TimeoutException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    sys.exit("page_test: selenium is missing: run scripts/dependencies.sh web, "
             "then this test with /usr/bin/python3")

SAVE_FORMATS = ("dat", "ini", "csv", "json")
# axe-core, from npm (tests/web/package.json; npm ci in tests/web).
AXE = os.path.join(HERE, "node_modules", "axe-core", "axe.min.js")
WIDTHS = (375, 1920)  # a phone's and a wide screen's, in CSS pixels
ADDRESS = re.compile(r" bei [0-9A-F]{8}\.")


def text(data):
    return data.decode("utf-8", "replace")


class Failures(Exception):
    pass


class Tally:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def run(self, name, check):
        try:
            check()
        except Exception as problem:  # one case's failure does not stop the rest
            self.failed += 1
            print("FAIL %s: %s" % (name, problem))
            if not isinstance(problem, Failures):
                traceback.print_exc()
        else:
            self.passed += 1
            print("ok   %s" % name)


def expect(problems, what, got, wanted):
    if got != wanted:
        problems.append("%s: got %r, wanted %r" % (what, shorten(got), shorten(wanted)))


def shorten(value):
    if isinstance(value, (str, bytes)) and len(value) > 300:
        return value[:300] + (b"..." if isinstance(value, bytes) else "...")
    return value


def finish(problems):
    if problems:
        raise Failures("\n    ".join([""] + problems))


# --- The programs, run in a fresh directory


class Native:
    def __init__(self, waretab, reltab):
        self.paths = {"waretab": os.path.abspath(waretab), "reltab": os.path.abspath(reltab)}

    def run(self, program, args, folder):
        done = subprocess.run([self.paths[program]] + args, cwd=folder, capture_output=True, timeout=300)
        return done.returncode, done.stdout, done.stderr

    def table(self, program, name, data):
        """What the programs make of table `data` named `name`."""
        folder = tempfile.mkdtemp(prefix="page-native-")
        try:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
            dat = os.path.splitext(name)[0] + ".dat"
            code, _, report = self.run(program, ["-o", dat, name], folder)
            with open(os.path.join(folder, dat), "rb") as f:
                records = f.read()
            result = {"code": code, "report": report, "dat": records}
            result.update(self.views(program, dat, folder))
            _, out, _ = self.run(program, ["--check", "--diagnostics-format=json", name], folder)
            result["diagnostics"] = json.loads(out)
            _, _, result["check_text"] = self.run(program, ["--check", name], folder)
            return result
        finally:
            shutil.rmtree(folder)

    def views(self, program, dat, folder):
        views = {}
        for form in ("ini", "csv", "json"):
            code, out, err = self.run(program, ["--decompile", "--format=" + form, dat], folder)
            views[form] = out if code == 0 else None
            views["refusal"] = err if code != 0 else None
        return views

    def records(self, program, name, data):
        folder = tempfile.mkdtemp(prefix="page-native-")
        try:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
            return self.views(program, name, folder)
        finally:
            shutil.rmtree(folder)

    def check_text(self, program, name, data, options):
        folder = tempfile.mkdtemp(prefix="page-native-")
        try:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
            return self.run(program, ["--check"] + options + [name], folder)[2]
        finally:
            shutil.rmtree(folder)


# --- The page


class Page:
    def __init__(self, page, downloads):
        self.downloads = downloads
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--window-size=1400,900",
                         "--disable-gpu"):
            options.add_argument(argument)
        options.add_experimental_option("prefs", {
            "download.default_directory": downloads,
            "download.prompt_for_download": False,
            "profile.default_content_setting_values.automatic_downloads": 1,
        })
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
        self.driver = webdriver.Chrome(service=Service(executable_path=driver), options=options)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": downloads})
        self.url = "file://" + os.path.abspath(page)
        self.console = []

    def load(self):
        started = time.monotonic()
        self.driver.get(self.url)
        self.wait(lambda: self.js("return document.body.dataset.engine") == "ready", 60)
        return time.monotonic() - started

    def quit(self):
        self.driver.quit()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait(self, condition, seconds=60):
        WebDriverWait(self.driver, seconds, poll_frequency=0.02).until(lambda _: condition())

    def counter(self, name):
        return int(self.js("return document.body.dataset[arguments[0]] || '0'", name))

    def settled(self, opened, saves, seconds):
        self.wait(lambda: self.counter("opened") > opened and self.counter("saves") > saves
                  and self.js("return document.body.dataset.busy") == "false", seconds)

    def open(self, path, program=None, mode=None, seconds=60):
        """Opens `path` through the file picker; `program` and `mode`
        switch the controls after the page's own guess."""
        opened, saves = self.counter("opened"), self.counter("saves")
        self.driver.find_element(By.ID, "file").send_keys(os.path.abspath(path))
        self.settled(opened, saves, seconds)
        for control, value in (("program", program), ("mode", mode)):
            if value is not None and self.value(control) != value:
                opened, saves = self.counter("opened"), self.counter("saves")
                self.select(control, value)
                self.settled(opened, saves, seconds)
        self.js("document.getElementById('file').value = ''")

    def value(self, control):
        return self.js("return document.getElementById(arguments[0]).value", control)

    def select(self, control, value):
        self.js("const s = document.getElementById(arguments[0]); s.value = arguments[1];"
                "s.dispatchEvent(new Event('change'))", control, value)

    def shown(self, element_id):
        return self.js("const e = document.getElementById(arguments[0]); return e.closest('[hidden]') ? null : e.textContent",
                       element_id)

    def save(self, form):
        """The bytes the page saves as `form`, or None if it offers none."""
        button = self.driver.find_element(By.ID, "save-" + form)
        if not button.is_enabled():
            return None
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))
        button.click()
        done = []

        def arrived():
            names = os.listdir(self.downloads)
            if len(names) == 1 and not names[0].endswith(".crdownload"):
                done.append(names[0])
                return True
            return False
        self.wait(arrived, 60)
        path = os.path.join(self.downloads, done[0])
        # A file that has just appeared may still be growing.
        size = -1
        while size != os.path.getsize(path):
            size = os.path.getsize(path)
            time.sleep(0.05)
        with open(path, "rb") as f:
            return done[0], f.read()

    def diagnostics(self):
        """The diagnostics listed, keyed as the JSON report keys them (the
        page's own `kind` is the report's "name")."""
        return self.js("""return [...document.querySelectorAll('#diagnostics .diagnostic')].map(b => ({
            line: +b.dataset.line, column: +b.dataset.column, length: +b.dataset.length,
            severity: b.dataset.severity, name: b.dataset.kind,
            message: b.querySelector('.message').textContent}))""")

    def records_shown(self):
        return self.js("""return [...document.querySelectorAll('#records-head th')].map(c => c.textContent)""")

    def rows_shown(self):
        return self.js("""return [...document.querySelectorAll('#records-body tr:not(.spacer)')].map(r =>
            [+r.getAttribute('aria-rowindex'), [...r.children].map(c => c.textContent)])""")

    def lines_shown(self):
        return self.js("""return [...document.querySelectorAll('#source .line')].map(l =>
            [+l.dataset.line, l.querySelector('.text').firstChild === null ? '' :
             [...l.querySelector('.text').childNodes].filter(n => !(n.classList && n.classList.contains('tag')))
                 .map(n => n.textContent).join('')])""")

    def width(self, pixels):
        """Lays the page out `pixels` wide (None: the window's own width)."""
        if pixels is None:
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        else:
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": pixels, "height": 800, "deviceScaleFactor": 1, "mobile": False})

    def axe_violations(self):
        """axe-core's violations on the page as it stands, each as its rule,
        its impact and the elements it names."""
        if not self.js("return typeof axe === 'object'"):
            if not os.path.exists(AXE):
                # As package-lock.json pins it, from the npm registry.
                if shutil.which("npm") is None:
                    raise Failures("%s is missing, and there is no npm to install it" % AXE)
                subprocess.run(["npm", "ci", "--ignore-scripts", "--no-audit", "--no-fund"],
                               cwd=HERE, check=True, stdout=subprocess.DEVNULL)
            with open(AXE, encoding="utf-8") as f:
                self.js(f.read())
        return self.driver.execute_async_script("""const done = arguments[arguments.length - 1];
            axe.run(document).then((found) => done(found.violations.map((v) =>
                [v.id, v.impact, v.nodes.map((n) => n.target.join(' '))])),
              (error) => done([['axe-core failed', String(error), []]]))""")

    def overflows(self):
        """What does not fit across the window: the document wider than it,
        an element reaching past its edges (outside a box that scrolls), or
        an element whose content is cut off at its edges."""
        return self.js("""
            const width = document.documentElement.clientWidth;
            const found = [];
            if (document.documentElement.scrollWidth > width) {
              found.push('the document is ' + document.documentElement.scrollWidth + ' px wide in ' + width);
            }
            const scrolls = (e) => ['auto', 'scroll'].includes(getComputedStyle(e).overflowX);
            const name = (e) => e.tagName.toLowerCase() + (e.id ? '#' + e.id : '') +
                (e.className && typeof e.className === 'string' ? '.' + e.className.split(' ').join('.') : '') +
                ' "' + e.textContent.slice(0, 30) + '"';
            for (const e of document.body.querySelectorAll('*')) {
              if (e.closest('[hidden], .visually-hidden, script, details:not([open]) > :not(summary)') ||
                  e.getClientRects().length === 0) continue;
              const style = getComputedStyle(e);
              if (style.display === 'inline' || style.display === 'contents') continue;
              const box = e.getBoundingClientRect();
              let parent = e.parentElement;
              while (parent && !scrolls(parent)) parent = parent.parentElement;
              if (!parent && (box.right > width + 1 || box.left < -1)) {
                found.push(name(e) + ' reaches ' + Math.round(box.left) + ' to ' + Math.round(box.right));
              }
              if (['hidden', 'clip'].includes(style.overflowX) && e.scrollWidth > e.clientWidth + 1) {
                found.push(name(e) + ' cuts off its content: ' + e.scrollWidth + ' px in ' + e.clientWidth);
              }
            }
            return found;""")

    def take_console(self):
        entries = self.driver.get_log("browser")
        self.console.extend(entries)
        return entries


# --- What is compared


def compare_saves(page, problems, wanted, names):
    for form in SAVE_FORMATS:
        got = page.save(form)
        if wanted.get(form) is None:
            expect(problems, "save ." + form + " offered", got is not None, False)
            continue
        if got is None:
            problems.append("save .%s not offered" % form)
            continue
        expect(problems, "save ." + form + " name", got[0], names[form])
        expect(problems, "save ." + form + " bytes", got[1], wanted[form])


def compare_records_table(page, problems, csv_bytes):
    rows = list(csv.reader(io.StringIO(text(csv_bytes), newline="")))
    expect(problems, "records header", page.records_shown(), rows[0] if rows else [])
    shown = page.rows_shown()
    if len(rows) > 1 and not shown:
        problems.append("no record rows shown")
    for index, cells in shown:
        expect(problems, "record row %d" % index, cells, rows[index - 1] if index - 1 < len(rows) else None)


def line_texts(data):
    return [text(line) for line in re.split(rb"\r\n|\n|\r", data)]


def compare_source(page, problems, data):
    lines = line_texts(data)
    for number, shown in page.lines_shown():
        expect(problems, "source line %d" % number, shown, lines[number - 1] if number <= len(lines) else "")


def compare_marks(page, problems, data, diagnostics):
    lines = re.split(rb"\r\n|\n|\r", data)
    buttons = page.driver.find_elements(By.CSS_SELECTOR, "#diagnostics .diagnostic")
    for button, diagnostic in zip(buttons, diagnostics):
        button.click()  # brings its line into view
        line, column, length, kind = (diagnostic[k] for k in ("line", "column", "length", "name"))
        marks = page.js("""return [...document.querySelectorAll(
            `#source mark[data-line="${arguments[0]}"][data-column="${arguments[1]}"][data-kind="${arguments[2]}"]`)]
            .map(m => [m.className, +m.dataset.length, m.textContent,
                       m.closest('.line').querySelector('.tag.' + arguments[3]) !== null])""",
                        line, column, kind, diagnostic["severity"])
        what = "mark %d:%d %s" % (line, column, kind)
        if not marks:
            problems.append(what + ": not in the source view")
            continue
        source = lines[line - 1] if line <= len(lines) else b""
        start = min(column - 1, len(source))
        wanted = text(source[start:start + length])
        expect(problems, what + " class", marks[0][0].split()[0], diagnostic["severity"])
        expect(problems, what + " length", marks[0][1], length)
        expect(problems, what + " text", marks[0][2], wanted)
        expect(problems, what + " kind tag", marks[0][3], True)


def check_table(page, native, program, path, name=None, marks=False):
    name = name or os.path.basename(path)
    with open(path, "rb") as f:
        data = f.read()
    page.open(path, program=program, mode="table")
    wanted = native.table(program, name, data)
    problems = []
    stem = os.path.splitext(name)[0]
    names = {"dat": stem + ".dat", "ini": stem + ".ini", "csv": stem + ".csv", "json": stem + ".json"}
    compare_saves(page, problems, wanted, names)
    saved = page.save("source")
    expect(problems, "save the table (as read)", saved, (name, data))
    # The run's outcome: the records written, or the report and the records
    # a failed run leaves.
    status = page.shown("status")
    records = len(wanted["dat"]) // (66 if program == "waretab" else 1064)
    failure = page.shown("failure-report")
    if wanted["code"] == 0:
        expect(problems, "failure shown", failure, None)
        if ("%s records" % format(records, ",")) not in status and not (records == 1 and "1 record " in status):
            problems.append("status %r does not give %d records" % (status, records))
    else:
        expect(problems, "report (address left out)", ADDRESS.sub(" bei ADDRESS.", failure or ""),
               ADDRESS.sub(" bei ADDRESS.", text(wanted["report"])))
        left = page.shown("failure-left") or ""
        wanted_left = "A run leaves %s record%s (" % (format(records, ","), "" if records == 1 else "s")
        if not left.startswith(wanted_left):
            problems.append("records left: %r, wanted it to start %r" % (left, wanted_left))
    # The check.
    expected = [dict(d) for d in wanted["diagnostics"]["diagnostics"]]
    shown = page.diagnostics()
    by_kind = sorted(expected, key=lambda d: kind_order(page, program).index(d["name"]))
    expect(problems, "diagnostics", shown, by_kind)
    expect(problems, "check report", page.shown("check-text"), text(wanted["check_text"]))
    if wanted["csv"] is not None:
        compare_records_table(page, problems, wanted["csv"])
    compare_source(page, problems, data)
    if marks:
        compare_marks(page, problems, data, by_kind)
    finish(problems)


_kinds = {}


def kind_order(page, program):
    if program not in _kinds:
        _kinds[program] = page.js("return state.programs[arguments[0]].kinds.map(k => k.name)", program)
    return _kinds[program]


def check_record_file(page, native, program, path):
    name = os.path.basename(path)
    with open(path, "rb") as f:
        data = f.read()
    page.open(path, program=program, mode="records")
    wanted = native.records(program, name, data)
    problems = []
    stem = os.path.splitext(name)[0]
    names = {"ini": stem + ".ini", "csv": stem + ".csv", "json": stem + ".json"}
    compare_saves(page, problems, {"ini": wanted["ini"], "csv": wanted["csv"], "json": wanted["json"]}, names)
    refusal = page.shown("refusal")
    if wanted["refusal"] is not None:
        expect(problems, "refusal", refusal, text(wanted["refusal"]).rstrip("\n"))
    else:
        expect(problems, "refusal", refusal, None)
        compare_records_table(page, problems, wanted["csv"])
        compare_source(page, problems, wanted["ini"])
    finish(problems)


def check_hidden_kind(page, native, path, kind):
    """A warning's kind hidden by its box, as -Wno-NAME does; an error's
    box cannot be unticked."""
    with open(path, "rb") as f:
        data = f.read()
    program = "waretab" if path.endswith(".txt") else "reltab"
    page.open(path, program=program, mode="table")
    problems = []
    before = [d["name"] for d in page.diagnostics()]
    if kind not in before:
        problems.append("%s is not found to start with" % kind)
    opened, saves = page.counter("opened"), page.counter("saves")
    page.driver.find_element(By.CSS_SELECTOR, 'input[data-kind="%s"]' % kind).click()
    page.settled(opened, saves, 60)
    after = [d["name"] for d in page.diagnostics()]
    expect(problems, "hidden kind still listed", kind in after, False)
    expect(problems, "marks of the hidden kind", page.js(
        "return document.querySelectorAll(`#source mark[data-kind='${arguments[0]}']`).length", kind), 0)
    expect(problems, "check report with the kind hidden", page.shown("check-text"),
           text(native.check_text(program, os.path.basename(path), data, ["-Wno-" + kind])))
    errors = page.js("""return [...document.querySelectorAll('#kinds input')].filter(b => b.disabled)
        .map(b => b.dataset.kind)""")
    wanted_errors = [k for k in page.js("return state.programs[arguments[0]].kinds", program)
                     if k["severity"] == "error"]
    expect(problems, "error kinds that cannot be hidden", errors, [k["name"] for k in wanted_errors])
    show_kind(page, kind)
    finish(problems)


def show_kind(page, kind):
    """Ticks the box of `kind` again, if it is unticked."""
    box = page.driver.find_element(By.CSS_SELECTOR, 'input[data-kind="%s"]' % kind)
    if not box.is_selected():
        opened, saves = page.counter("opened"), page.counter("saves")
        box.click()
        page.settled(opened, saves, 60)


def check_kind_stays_hidden(page, native, path, other, kind):
    """A kind hidden stays hidden when the next file opens, of the same
    program or after one of the other program, until it is shown again."""
    program = "waretab" if path.endswith(".txt") else "reltab"
    page.open(path, program=program, mode="table")
    opened, saves = page.counter("opened"), page.counter("saves")
    page.driver.find_element(By.CSS_SELECTOR, 'input[data-kind="%s"]' % kind).click()
    page.settled(opened, saves, 60)
    problems = []
    try:
        for step, opening in (("the next file", path), ("a file of the other program", other),
                              ("a file of its program again", path)):
            page.open(opening)
            if opening != path:
                continue
            with open(path, "rb") as f:
                data = f.read()
            expect(problems, step + ": box ticked", page.js(
                "return document.querySelector(`input[data-kind='${arguments[0]}']`).checked", kind), False)
            expect(problems, step + ": kind listed", kind in [d["name"] for d in page.diagnostics()], False)
            expect(problems, step + ": check report", page.shown("check-text"),
                   text(native.check_text(program, os.path.basename(path), data, ["-Wno-" + kind])))
    finally:
        show_kind(page, kind)
    page.open(path)
    expect(problems, "shown again: kind listed", kind in [d["name"] for d in page.diagnostics()], True)
    finish(problems)


def check_many_diagnostics(page, native, path):
    """Thousands of diagnostics: the list holds every one, each kind's
    heading and its diagnostics in line order, but draws only those near
    its view."""
    with open(path, "rb") as f:
        data = f.read()
    page.open(path, program="waretab", mode="table")
    wanted = native.table("waretab", os.path.basename(path), data)["diagnostics"]["diagnostics"]
    order = kind_order(page, "waretab")
    by_kind = sorted(wanted, key=lambda d: order.index(d["name"]))
    kinds = len({d["name"] for d in wanted})
    problems = []
    expect(problems, "entries the list says it has", page.js(
        "return +document.querySelector('#diagnostics [role=listitem]').getAttribute('aria-setsize')"),
        len(wanted) + kinds)
    drawn = page.js("return document.querySelectorAll('#diagnostics [role=listitem]').length")
    if drawn > 200:
        problems.append("%d of %d entries drawn" % (drawn, len(wanted) + kinds))
    expect(problems, "first diagnostics", page.diagnostics()[:5], by_kind[:5])
    page.js("document.getElementById('diagnostics').scrollTop = 1e9")
    page.wait(lambda: page.diagnostics()[-1:] == by_kind[-1:], 30)
    shown = page.diagnostics()
    expect(problems, "last diagnostics", shown, by_kind[-len(shown):])
    finish(problems)


def check_accessible(page, label):
    """No axe-core violation at each width, the page as it stands."""
    problems = []
    try:
        for pixels in WIDTHS:
            page.width(pixels)
            for rule, impact, elements in page.axe_violations():
                problems.append("%s at %d px: %s (%s) on %s" % (label, pixels, rule, impact, ", ".join(elements)))
    finally:
        page.width(None)
    finish(problems)


def check_narrow(page, path):
    """At 375 px the page is one column and nothing is cut off."""
    page.open(path)
    problems = []
    try:
        page.width(375)
        problems.extend(page.overflows())
        records, check, source = (page.js(
            "const r = document.getElementById(arguments[0]).getBoundingClientRect(); return [r.left, r.top, r.bottom]",
            element) for element in ("records", "check-pane", "source"))
        if not (records[2] <= check[1] + 1 and check[2] <= source[1] + 1):
            problems.append("the records, the check and the source are not one under the other: %r %r %r"
                            % (records, check, source))
        expect(problems, "left edges", (records[0], source[0]), (0, 0))
    finally:
        page.width(None)
    finish(problems)


# --- Inputs made here


def write_large_table(path, records):
    """An item list of `records` five-byte records in sections 0 to 2."""
    per_section = -(-records // 3)
    with open(path, "w", newline="\n") as f:
        f.write("[Default]\n")
        written = 0
        for section in range(3):
            f.write("[Section%d]\n" % section)
            for key in range(min(per_section, records - written)):
                f.write("%04X=Item %d,%010X\n" % (key, written, written))
                written += 1


# Lines whose characters the check's report shows in other widths than a
# byte a column: a byte-order mark, a tab, CJK (two columns), combining
# marks and Hangul vowels (none), an emoji, zero-width and bidirectional
# characters, controls and bytes of no UTF-8 character (by their code), a
# lone CR and a CR LF as line ends; each line with an error or a warning.
MANY_SCRIPTS_TABLE = (
    b"\xef\xbb\xbf[Default]\n[Waffen]\n"
    b"0A01=Schwert \xe6\x97\xa5\xe6\x9c\xac\t\xe5\x88\x80,0100200010\n"
    b"0A02=Cafe\xcc\x81 \xf0\x9f\x98\x80,01X0200010\n"
    b"0A03=A\xe2\x80\x8bxt,01Y0200010\r"
    b"0A04=\x01Bad\xff\xfe,0100200010\r\n"
    b"\t0A\xc3\xa905=Lanze\xe2\x80\xae,0100200010\n"
    b"0A06=" + "\u4e00\u4e8c\u4e09\u56db\u4e94\u516d\u4e03\u516b\u4e5d\u5341".encode() * 3 + b",0100200010\n"
    b"0A01=\xea\xb0\x80\xe1\x85\xa1,0100200010\n"
    b"0A07=\x01B\x7fad\xff\xfe\xc2\x85,01Z0200010\n")


# Names that the CSV view quotes: with a comma, with quotes (doubled in the
# view), empty, with a control character and with UTF-8.
QUOTED_NAMES_TABLE = (
    b"[Default]\n[Waffen]\n"
    b"0A01=Say \"hi\", friend,0100200010\n"
    b"0A02=\"Quoted\",0100200011\n"
    b"0A03=a\"\"b,0100200012\n"
    b"0A04=plain \xe6\x97\xa5,0100200013\n"
    b"0A05=,0100200014\n"
    b"0A06=x\x01y\",0100200015\n"
    b"0A07=a,b,0100200016\n")


# --- Editing


CTRL_Z = ("keys", Keys.CONTROL, "z")
CTRL_SHIFT_Z = ("keys", Keys.CONTROL, Keys.SHIFT, "z")
CTRL_Y = ("keys", Keys.CONTROL, "y")
CTRL_END = ("keys", Keys.CONTROL, Keys.END)

# Edits of a table, each case a table and its steps: the actions of a step
# (the last of which edits the text), then the bytes the table is to be
# saved as (None: whatever the check's fix makes of it). After each step
# the page must have checked the text it saves: its diagnostics, report,
# records and saves must be the programs' on those bytes.
#   ("select", line, column, length): the editor's selection, in characters
#       of the line (1-based column);
#   ("type", text): keys typed; ("keys", modifier..., key): a chord;
#   ("mend", fix): the page's own mending of a fix's range (line, byte
#       column and length, which may run over line ends), as a fix button
#       does, without a fix of the check;
#   ("fix", kind): the fix button of the first diagnostic of `kind`.
SIX_SECTIONS = b"".join(b"[S%d]\r\n" % i for i in range(6))
LONG_TABLE = b"[Tools]\n" + b"".join(b"%04X=Saw %d,0102030405\n" % (i, i) for i in range(1000))
HEX_TABLE = b"[Tools]\n0A1F=Hammer,01020X0405\n"
HEX_FIXED = b"[Tools]\n0A1F=Hammer,0102000405\n"
EDIT_CASES = (
    ("a bad hex pair corrected, undone and redone", "waretab", "items.txt", HEX_TABLE, (
        ((("select", 2, 18, 1), ("type", "0")), HEX_FIXED),
        ((CTRL_Z,), HEX_TABLE),
        ((CTRL_SHIFT_Z,), HEX_FIXED),
        ((CTRL_Z,), HEX_TABLE),
        ((CTRL_Y,), HEX_FIXED),
    )),
    ("keystrokes on a line are one step to undo; a new line another", "waretab", "items.txt",
     b"[Tools]\n0A01=Saw,0102030405\n", (
         ((("select", 2, 9, 0), ("type", "blade")), b"[Tools]\n0A01=Sawblade,0102030405\n"),
         ((("type", Keys.END + Keys.ENTER + "0A02=Axe,01020304X5"),),
          b"[Tools]\n0A01=Sawblade,0102030405\n0A02=Axe,01020304X5\n"),
         ((CTRL_Z,), b"[Tools]\n0A01=Sawblade,0102030405\n\n"),
         ((CTRL_Z,), b"[Tools]\n0A01=Sawblade,0102030405\n"),
         ((CTRL_Z,), b"[Tools]\n0A01=Saw,0102030405\n"),
     )),
    ("a CRLF table stays CRLF", "waretab", "items.txt", b"[Tools]\r\n0A01=Saw,0102030405\r\n", (
        ((("select", 2, 20, 0), ("type", Keys.ENTER + "0A02=Axe,01020X0405")),
         b"[Tools]\r\n0A01=Saw,0102030405\r\n0A02=Axe,01020X0405\r\n"),
        ((("select", 3, 15, 1), ("type", "0")), b"[Tools]\r\n0A01=Saw,0102030405\r\n0A02=Axe,0102000405\r\n"),
        ((("select", 2, 1, 0), ("type", Keys.DELETE * 20)), b"[Tools]\r\n0A02=Axe,0102000405\r\n"),
    )),
    ("the caret taken past the editor's window, up and down", "waretab", "items.txt", LONG_TABLE, (
        ((CTRL_END, ("type", Keys.ARROW_UP * 600 + "0")),
         LONG_TABLE.replace(b"\n0190=Saw 400,", b"\n00190=Saw 400,")),
        ((("keys", Keys.CONTROL, Keys.HOME), ("type", Keys.ARROW_DOWN * 700 + Keys.DELETE)),
         LONG_TABLE.replace(b"\n0190=Saw 400,", b"\n00190=Saw 400,").replace(b"\n02BB=Saw 699,", b"\n2BB=Saw 699,")),
    )),
    ("a line after a last line without a line end", "reltab", "versions.ini", b"[1.0]\nbuild=1", (
        ((CTRL_END, ("type", Keys.ENTER + "VcrAdress=$401000")), b"[1.0]\nbuild=1\nVcrAdress=$401000"),
        ((("type", Keys.BACKSPACE * 18),), b"[1.0]\nbuild=1"),
    )),
    ("bytes of no UTF-8 character kept where untouched", "waretab", "items.txt", MANY_SCRIPTS_TABLE, (
        # line 4: "0A02=Cafe", a combining accent, " ", an emoji (two UTF-16
        # units), ",01X0200010"
        ((("select", 4, 17, 1), ("type", "0")), MANY_SCRIPTS_TABLE.replace(b",01X02", b",01002")),
        # an edited line is written in UTF-8 as shown: its two bytes of no
        # character, each U+FFFD
        ((("select", 6, 7, 3), ("type", "Good")), MANY_SCRIPTS_TABLE.replace(b",01X02", b",01002").replace(
            b"\x01Bad\xff\xfe,", b"\x01Good\xef\xbf\xbd\xef\xbf\xbd,")),
        ((CTRL_Z,), MANY_SCRIPTS_TABLE.replace(b",01X02", b",01002")),
        ((CTRL_Z,), MANY_SCRIPTS_TABLE),
    )),
    ("a fix's range mended over whole lines, and undone", "waretab", "items.txt",
     b"[Tools]\n0A01=Hammer,0102030405\n0A01=Saw,01\xff2030405\n0A02=Axe,0102030405", (
         ((("mend", {"title": "Remove the line", "line": 2, "column": 1, "length": 23, "replacement": ""}),),
          b"[Tools]\n0A01=Saw,01\xff2030405\n0A02=Axe,0102030405"),
         ((("mend", {"title": "Join", "line": 2, "column": 11, "length": 10, "replacement": "0"}),),
          b"[Tools]\n0A01=Saw,000A02=Axe,0102030405"),
         ((CTRL_Z,), b"[Tools]\n0A01=Saw,01\xff2030405\n0A02=Axe,0102030405"),
         ((CTRL_Z,), b"[Tools]\n0A01=Hammer,0102030405\n0A01=Saw,01\xff2030405\n0A02=Axe,0102030405"),
     )),
    ("the check's fix of an unknown key, and undone", "reltab", "versions.ini", b"[1.0]\nbulid=7\n", (
        ((("fix", "unknown-key"),), b"[1.0]\nbuild=7\n"),
        ((CTRL_Z,), b"[1.0]\nbulid=7\n"),
    )),
    ("the check's fix of a flag's value", "waretab", "items.txt", SIX_SECTIONS + b"[F]\r\n0001=name,x\r\n", (
        ((("fix", "flag-value"),), SIX_SECTIONS + b"[F]\r\n0001=name,0\r\n"),
    )),
    ("the check's fix of a repeated key", "reltab", "versions.ini", b"[1.0]\nVcrAdress=1\nsoad=2\nSOAD=3\nbuild=3\n", (
        ((("fix", "repeated-key"),), b"[1.0]\nVcrAdress=1\nsoad=2\nbuild=3\n"),
        ((CTRL_Z,), b"[1.0]\nVcrAdress=1\nsoad=2\nSOAD=3\nbuild=3\n"),
    )),
    ("the check's fix of a repeated section, over lines", "reltab", "versions.ini",
     b"[v]\nVcrAdress=1\n[V]\nbuild=x\n; note\nsoad=1\n\n[x]\nVcrAdress=3", (
         ((("fix", "repeated-section"),), b"[v]\nVcrAdress=1\n[V]\n\n[x]\nVcrAdress=3"),
         ((CTRL_Z,), b"[v]\nVcrAdress=1\n[V]\nbuild=x\n; note\nsoad=1\n\n[x]\nVcrAdress=3"),
         ((CTRL_Y,), b"[v]\nVcrAdress=1\n[V]\n\n[x]\nVcrAdress=3"),
     )),
)


def edit(page, action):
    """Does `action` (see EDIT_CASES) in the page's editor."""
    what = action[0]
    if what == "select":
        page.js("placeCaret(arguments[0] - 1, arguments[1] - 1); const e = document.getElementById('editor');"
                "e.setSelectionRange(e.selectionStart, e.selectionStart + arguments[2])", *action[1:])
        return
    if what in ("type", "keys"):
        # into the editor, its selection where it was (a save's button has
        # the focus after a save)
        page.js("document.getElementById('editor').focus({preventScroll: true})")
    if what == "type":
        ActionChains(page.driver).send_keys(action[1]).perform()
    elif what == "keys":
        chain = ActionChains(page.driver)
        for key in action[1:-1]:
            chain.key_down(key)
        chain.send_keys(action[-1])
        for key in reversed(action[1:-1]):
            chain.key_up(key)
        chain.perform()
    elif what == "mend":
        page.js("applyFix(arguments[0])", action[1])
    elif what == "fix":
        buttons = page.driver.find_elements(By.XPATH, '//div[@id="diagnostics"]//button[@data-kind="%s"]'
                                            '/following-sibling::button[contains(@class, "fix")]' % action[1])
        if not buttons:
            raise Failures("no fix offered for %s" % action[1])
        # by the keyboard, as one who does not point would
        buttons[0].send_keys(Keys.ENTER)
    else:
        raise ValueError(what)


def edited_settled(page, opened, seconds=60):
    """Waits for the page to have checked the text as edited."""
    page.wait(lambda: page.counter("opened") > opened and page.js(
        "const b = document.body.dataset; return b.pending === 'false' && b.busy === 'false'"), seconds)


def check_edits(page, native, work, label, program, name, data, steps):
    path = os.path.join(work, "edits", label.replace(" ", "-").replace("'", ""), name)
    os.makedirs(os.path.dirname(path))
    with open(path, "wb") as f:
        f.write(data)
    page.open(path, program=program, mode="table")
    problems = []
    for number, (actions, wanted_bytes) in enumerate(steps, 1):
        step = "step %d" % number
        opened = page.counter("opened")
        fixed = [a[1] for a in actions if a[0] == "fix"]
        before = [d["name"] for d in page.diagnostics()].count(fixed[0]) if fixed else 0
        for action in actions:
            edit(page, action)
        edited_settled(page, opened)
        saved = page.save("source")
        expect(problems, step + ": the table saved as", saved and saved[0], name)
        if saved is None:
            break
        if wanted_bytes is not None:
            expect(problems, step + ": the table's bytes", saved[1], wanted_bytes)
        data = saved[1]
        wanted = native.table(program, name, data)
        shown = page.diagnostics()
        if fixed:
            after = [d["name"] for d in shown].count(fixed[0])
            if after >= before:
                problems.append("%s: %d diagnostics of %s after its fix, %d before" % (step, after, fixed[0], before))
        by_kind = sorted(wanted["diagnostics"]["diagnostics"], key=lambda d: kind_order(page, program).index(d["name"]))
        expect(problems, step + ": diagnostics", shown, by_kind)
        expect(problems, step + ": check report", page.shown("check-text"), text(wanted["check_text"]))
        kinds = {}
        for diagnostic in by_kind:
            kinds[diagnostic["name"]] = kinds.get(diagnostic["name"], 0) + 1
        counts = page.js("""return Object.fromEntries([...document.querySelectorAll('#kinds label')].map(l =>
            [l.querySelector('input').dataset.kind, l.querySelector('.count').textContent]))""")
        expect(problems, step + ": counts by kind", {k: int(v) for k, v in counts.items() if v != "0"}, kinds)
        stem = os.path.splitext(name)[0]
        before_saves = len(problems)
        compare_saves(page, problems, wanted, {f: stem + "." + f for f in SAVE_FORMATS})
        problems[before_saves:] = [step + ": " + p for p in problems[before_saves:]]
        if wanted["csv"] is not None:
            compare_records_table(page, problems, wanted["csv"])
        compare_source(page, problems, data)
        if problems:
            break
    finish(problems)


def check_related(page, path, kind, line):
    """A related place: a button that goes to its line."""
    page.open(path)
    problems = []
    buttons = page.driver.find_elements(By.XPATH, '//div[@id="diagnostics"]//button[@data-kind="%s"]'
                                        '/following-sibling::button[contains(@class, "related")]' % kind)
    if not buttons:
        raise Failures("no related place for %s" % kind)
    expect(problems, "related line", buttons[0].get_attribute("data-line"), str(line))
    buttons[0].send_keys(Keys.ENTER)
    page.wait(lambda: page.js("const l = document.querySelector('#source .line.current');"
                              "return l !== null && l.dataset.line === arguments[0]", str(line)), 10)
    finish(problems)


def check_typing_large(page, native, path, records, keystrokes="0A1F" * 5, pause=0.05):
    """Typing in a table of `records` records: each keystroke shows at once
    and no long task holds the page meanwhile; the text is checked once
    typing pauses. Prints the figures; the bounds are generous."""
    page.open(path, seconds=300)
    line = records // 2
    page.js("""window.typing = {longest: 0, latencies: []};
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) typing.longest = Math.max(typing.longest, entry.duration);
        }).observe({type: 'longtask'});
        document.getElementById('editor').addEventListener('input', (event) => {
          const started = event.timeStamp;
          requestAnimationFrame(() => setTimeout(() => typing.latencies.push(performance.now() - started)));
        });
        showLine(arguments[0]);""", line)
    time.sleep(0.5)
    page.js("typing.longest = 0")
    opened = page.counter("opened")
    for key in keystrokes:
        page.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyDown", "text": key, "key": key})
        page.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyUp", "key": key})
        time.sleep(pause)
    time.sleep(0.1)
    longest_typing, latencies = page.js("return [typing.longest, typing.latencies]")
    started = time.monotonic()
    edited_settled(page, opened, 300)
    checked = time.monotonic() - started
    time.sleep(0.3)
    longest = page.js("return typing.longest")
    latencies.sort()
    median = latencies[len(latencies) // 2] if latencies else None
    print("typing in %d records: %d keystrokes, input to frame median %.0f ms, at most %.0f ms; longest task "
          "while typing %.0f ms, with the check shown %.0f ms; checked %.2f s after the last keystroke"
          % (records, len(keystrokes), median or 0, max(latencies or [0]), longest_typing, longest, checked))
    problems = []
    expect(problems, "keystrokes that showed", len(latencies), len(keystrokes))
    if median is not None and median > 150:
        problems.append("input to frame takes %.0f ms (median)" % median)
    if longest_typing > 250:
        problems.append("a task of %.0f ms held the page while typing" % longest_typing)
    if longest > 1000:
        problems.append("a task of %.0f ms held the page as the check was shown" % longest)
    with open(path, "rb") as f:
        data = f.read()
    lines = data.split(b"\n")
    lines[line - 1] = keystrokes.encode() + lines[line - 1]
    edited = b"\n".join(lines)
    saved = page.save("source")
    expect(problems, "the table as typed", saved and saved[1] == edited, True)
    wanted = native.table("waretab", os.path.basename(path), edited)
    by_kind = sorted(wanted["diagnostics"]["diagnostics"], key=lambda d: kind_order(page, "waretab").index(d["name"]))
    expect(problems, "diagnostics", page.diagnostics()[:20], by_kind[:20])
    expect(problems, "check report", page.shown("check-text"), text(wanted["check_text"]))
    finish(problems)


def page_size(path):
    with open(path, "rb") as f:
        data = f.read()
    return len(data), len(gzip.compress(data, 9))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--page", required=True)
    ap.add_argument("--waretab", required=True)
    ap.add_argument("--reltab", required=True)
    ap.add_argument("--screenshot", help="save a screenshot with examples/items.txt open here")
    ap.add_argument("--screenshot-narrow", help="and one 375 px wide here")
    ap.add_argument("--model-cases", type=int, default=30)
    ap.add_argument("--large", type=int, default=100000)
    args = ap.parse_args()

    native = Native(args.waretab, args.reltab)
    work = tempfile.mkdtemp(prefix="page-test-")
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads)
    tally = Tally()
    page = Page(args.page, downloads)
    try:
        raw, packed = page_size(args.page)
        print("page: %d bytes, %d gzipped" % (raw, packed))
        print("load: %.2f s (to the engine ready in its worker)" % page.load())

        def nothing_loaded():
            problems = []
            expect(problems, "resources the page loaded",
                   page.js("return performance.getEntriesByType('resource').map(e => e.name)"), [])
            expect(problems, "page served from", page.js("return location.protocol"), "file:")
            finish(problems)
        tally.run("the page loads nothing and starts from file://", nothing_loaded)
        tally.run("no axe-core violation, nothing open", lambda: check_accessible(page, "nothing open"))

        examples = os.path.join(ROOT, "examples")
        for name, program in (("items.txt", "waretab"), ("versions.ini", "reltab")):
            path = os.path.join(examples, name)
            tally.run("example " + name, lambda p=path, g=program: check_table(page, native, g, p, marks=True))

        if args.screenshot:
            def screenshot():
                page.open(os.path.join(examples, "items.txt"))
                page.js("document.activeElement.blur()")
                page.driver.save_screenshot(args.screenshot)
            tally.run("screenshot " + args.screenshot, screenshot)
        if args.screenshot_narrow:
            def screenshot_narrow():
                page.open(os.path.join(examples, "items.txt"))
                page.js("document.activeElement.blur()")
                try:
                    page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                        "width": 375, "height": 812, "deviceScaleFactor": 1, "mobile": False})
                    page.driver.save_screenshot(args.screenshot_narrow)
                finally:
                    page.width(None)
            tally.run("screenshot " + args.screenshot_narrow, screenshot_narrow)

        def dropped():
            """A file dropped on the page opens as one picked does."""
            with open(os.path.join(examples, "versions.ini"), "rb") as f:
                data = f.read()
            opened, saves = page.counter("opened"), page.counter("saves")
            page.js("""const transfer = new DataTransfer();
                transfer.items.add(new File([new Uint8Array(arguments[0])], 'versions.ini'));
                for (const type of ['dragenter', 'dragover', 'drop']) {
                  document.body.dispatchEvent(new DragEvent(type, {dataTransfer: transfer, bubbles: true,
                                                                   cancelable: true}));
                }""", list(data))
            page.settled(opened, saves, 60)
            problems = []
            expect(problems, "program chosen", page.value("program"), "reltab")
            expect(problems, "drop hint left", page.js("return document.body.classList.contains('dragging')"),
                   False)
            saved = page.save("dat")
            expect(problems, "saved .dat", saved and saved[1], native.table("reltab", "versions.ini", data)["dat"])
            finish(problems)
        tally.run("a file dropped on the page", dropped)

        fixtures = os.path.join(ROOT, "tests", "check_fixtures")
        for program in ("waretab", "reltab"):
            for name in sorted(os.listdir(os.path.join(fixtures, program))):
                path = os.path.join(fixtures, program, name)
                tally.run("fixture %s/%s" % (program, name),
                          lambda p=path, g=program: check_table(page, native, g, p, marks=True))

        tally.run("a warning's kind hidden (waretab repeated-key)", lambda: check_hidden_kind(
            page, native, os.path.join(fixtures, "waretab", "repeated-key.txt"), "repeated-key"))
        tally.run("a hidden kind stays hidden as the next file opens", lambda: check_kind_stays_hidden(
            page, native, os.path.join(fixtures, "waretab", "repeated-key.txt"),
            os.path.join(examples, "versions.ini"), "repeated-key"))

        def accessible_loaded():
            page.open(os.path.join(fixtures, "waretab", "repeated-key.txt"))
            check_accessible(page, "a table with a warning open")
        tally.run("no axe-core violation, a table with diagnostics open", accessible_loaded)


        # A failing table: the report, and the record a run leaves.
        failing = os.path.join(work, "failing", "items.txt")
        os.makedirs(os.path.dirname(failing))
        with open(failing, "wb") as f:
            f.write(b"[Default]\n[Weapons]\n0A01=Sword,0100200010\n0A1F=Hammer,01020X0405\n")
        tally.run("a failing table", lambda: check_table(page, native, "waretab", failing))

        many = os.path.join(work, "many-diagnostics", "items.txt")
        os.makedirs(os.path.dirname(many))
        with open(many, "wb") as f:
            f.write(b"[Default]\n[Tools]\n" + b"".join(b"0A%02X=Saw %d,01020X0405\n" % (i % 40, i)
                                                         for i in range(3000)))
        tally.run("a table of 3000 diagnostics, listed as they come into view",
                  lambda: check_many_diagnostics(page, native, many))

        many_scripts = os.path.join(work, "many-scripts", "items.txt")
        os.makedirs(os.path.dirname(many_scripts))
        with open(many_scripts, "wb") as f:
            f.write(MANY_SCRIPTS_TABLE)
        tally.run("a table in many scripts", lambda: check_table(page, native, "waretab", many_scripts, marks=True))
        for path in (os.path.join(examples, "items.txt"), many_scripts):
            tally.run("at 375 px, %s: one column, nothing cut off" % os.path.relpath(path, work if path == many_scripts
                                                                                  else ROOT),
                      lambda p=path: check_narrow(page, p))

        for label, program, name, data, steps in EDIT_CASES:
            tally.run("edit: " + label, lambda l=label, g=program, n=name, d=data, s=steps: check_edits(
                page, native, work, l, g, n, d, s))
        tally.run("a related place goes to its line", lambda: check_related(
            page, os.path.join(fixtures, "waretab", "repeated-key.txt"), "repeated-key", 2))

        def accessible_fix():
            page.open(os.path.join(fixtures, "reltab", "unknown-key.ini"))
            check_accessible(page, "a table with a fix offered open")
        tally.run("no axe-core violation, a table with a fix offered open", accessible_fix)

        quoted = os.path.join(work, "quoted-names", "items.txt")
        os.makedirs(os.path.dirname(quoted))
        with open(quoted, "wb") as f:
            f.write(QUOTED_NAMES_TABLE)
        tally.run("a table of names the CSV view quotes", lambda: check_table(page, native, "waretab", quoted))

        # The same table read by the other program, by the control.
        tally.run("items.txt switched to reltab", lambda: check_table(
            page, native, "reltab", os.path.join(examples, "items.txt")))

        # Record files: the examples' compiled files, and one cut short.
        for name, program in (("items.txt", "waretab"), ("versions.ini", "reltab")):
            with open(os.path.join(examples, name), "rb") as f:
                compiled = native.table(program, name, f.read())["dat"]
            dat = os.path.join(work, "records", os.path.splitext(name)[0] + ".dat")
            os.makedirs(os.path.dirname(dat), exist_ok=True)
            with open(dat, "wb") as f:
                f.write(compiled)
            tally.run("record file " + os.path.basename(dat),
                      lambda p=dat, g=program: check_record_file(page, native, g, p))
            cut = os.path.join(work, "records", "cut-" + os.path.basename(dat))
            with open(cut, "wb") as f:
                f.write(compiled[:-1])
            tally.run("refused record file " + os.path.basename(cut),
                      lambda p=cut, g=program: check_record_file(page, native, g, p))

        def accessible_records():
            page.open(os.path.join(work, "records", "items.dat"))
            check_accessible(page, "a record file open")
        tally.run("no axe-core violation, a record file open", accessible_records)

        # The model's generated tables.
        cases = os.path.join(work, "model-cases")
        subprocess.run([sys.executable, "-B", os.path.join(ROOT, "tests", "model", "write_cases.py"),
                        "--out", cases, "--cases", str(args.model_cases), "--seed", "1"], check=True)
        for program in ("waretab", "reltab"):
            for name in sorted(os.listdir(os.path.join(cases, program))):
                path = os.path.join(cases, program, name)
                # Named as the program's default input, as a user's table is.
                named = os.path.join(work, "model-named", program, name, "items.txt" if program == "waretab"
                                     else "versions.ini")
                os.makedirs(os.path.dirname(named))
                shutil.copyfile(path, named)
                tally.run("model %s/%s" % (program, name),
                          lambda p=named, g=program: check_table(page, native, g, p))

        if args.large:
            large = os.path.join(work, "large", "items.txt")
            os.makedirs(os.path.dirname(large))
            write_large_table(large, args.large)

            def open_large():
                opened = page.counter("opened")
                started = time.monotonic()
                page.driver.find_element(By.ID, "file").send_keys(large)
                page.wait(lambda: page.counter("opened") > opened, 300)
                shown = time.monotonic() - started
                page.wait(lambda: page.js("return document.body.dataset.busy") == "false", 300)
                ready = time.monotonic() - started
                # The page answers before the views it does not show are
                # made: those are made when saved.
                page.js("document.getElementById('file').value = ''")
                started = time.monotonic()
                page.save("json")
                saved = time.monotonic() - started
                print("large: %d records shown in %.2f s, all saves ready in %.2f s, .json saved in %.2f s"
                      % (args.large, shown, ready, saved))
                problems = []
                page.js("document.getElementById('records').scrollTop = 1e9")
                page.wait(lambda: any(index == args.large + 1 for index, _ in page.rows_shown()), 30)
                last = [cells for index, cells in page.rows_shown() if index == args.large + 1][0]
                expect(problems, "last record's number", last[0], str(args.large - 1))
                rendered = page.js("return document.querySelectorAll('#records-body tr').length")
                if rendered > 200:
                    problems.append("%d rows drawn for a view of a few dozen" % rendered)
                finish(problems)
            tally.run("a table of %d records" % args.large, open_large)
            tally.run("typing in a table of %d records" % args.large,
                      lambda: check_typing_large(page, native, large, args.large))

        def console_clean():
            errors = [e for e in page.take_console() if e.get("level") == "SEVERE"]
            if errors:
                raise Failures("console errors: %r" % errors)
        tally.run("the console shows no error", console_clean)
    finally:
        page.quit()
        shutil.rmtree(work, ignore_errors=True)

    print("%d passed, %d failed" % (tally.passed, tally.failed))
    return 1 if tally.failed else 0


if __name__ == "__main__":
    sys.exit(main())
