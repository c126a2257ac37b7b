#!/usr/bin/python3
"""The web page at full size: how long a table takes to open, how long the
page's main thread is blocked at most meanwhile, and how much memory the
page's renderer process takes.

    /usr/bin/python3 bench/page.py --page build-web/web/index.html \\
        [--out bench/out] [--sizes 100000,1000000] [--reltab-sizes 100000] [--rounds 3]

makes the inputs with generate_inputs.py (into OUT/inputs, as run.py does)
and, for each one, starts a fresh headless Chromium, opens the page from
file://, waits for its engine, then picks the file through its file picker
and measures:

  open s       from handing the file to the picker to a settled page: the
               page has drawn what it shows (its `opened` count moved on, it
               is no longer busy, its saves are ready) and two frames more;
  longest ms   the longest task of the page's main thread meanwhile, from a
               PerformanceObserver of 'longtask' entries (tasks over 50 ms;
               none is 0);
  peak MiB     the peak resident set (VmHWM) of the page's renderer process
               (the largest of the browser started for the run; the page's
               worker runs in it), from /proc;
  settled MiB  its resident set (VmRSS) once the page has settled.

With --typing, each run then types 20 keys, 50 ms apart, at the start of
the table's middle line, and measures:

  key ms       from a keystroke to the frame that shows it (the median of
               the 20, then of the runs);
  typing ms    the longest task of the page's main thread while typing;
  checked s    from the last keystroke to the page settled on the text as
               typed (checked and compiled again, and shown).

Medians over --rounds runs; each run is a fresh browser. Needs Debian's
chromium, chromium-driver and python3-selenium (scripts/dependencies.sh
web). A measurement, not a test: nothing is asserted.
"""

import argparse
import os
import shutil
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import generate_inputs  # noqa: E402

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    sys.exit("page: selenium is missing: run scripts/dependencies.sh web, then this with /usr/bin/python3")


def renderer_memory(profile):
    """Peak and current resident sets (KiB) of the largest renderer process
    of the browser whose profile directory is `profile`: the page's (the
    others draw the browser's own pages, or nothing)."""
    peak = current = 0
    marker = ("--user-data-dir=" + profile).encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                command = f.read().replace(b"\0", b" ")  # a process may rewrite it as one string
            if b"--type=renderer" not in command or marker not in command:
                continue
            with open("/proc/%s/status" % entry) as f:
                status = dict(line.split(":", 1) for line in f if ":" in line)
        except OSError:
            continue
        peak = max(peak, int(status["VmHWM"].split()[0]))
        current = max(current, int(status["VmRSS"].split()[0]))
    return peak, current


def browser(downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--window-size=1400,900",
                     "--disable-gpu"):
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"download.default_directory": downloads})
    service = Service(executable_path=shutil.which("chromedriver") or "/usr/bin/chromedriver")
    return webdriver.Chrome(service=service, options=options)


KEYS = "0123456789ABCDEF0123"


def typing(driver, path):
    """Types KEYS at the start of the middle line of the open table: the
    median time from a key to its frame, the longest task meanwhile, and
    the time from the last key to the page settled."""
    with open(path, "rb") as f:
        lines = f.read().count(b"\n")
    driver.execute_script("""window.benchTyping = [];
        document.getElementById('editor').addEventListener('input', (event) => {
          const started = event.timeStamp;
          requestAnimationFrame(() => setTimeout(() => benchTyping.push(performance.now() - started)));
        });
        showLine(arguments[0]);""", max(1, lines // 2))
    time.sleep(0.5)
    driver.execute_script("window.benchLongest = 0")
    opened = driver.execute_script("return +(document.body.dataset.opened || 0)")
    for key in KEYS:
        driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyDown", "text": key, "key": key})
        driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyUp", "key": key})
        time.sleep(0.05)
    started = time.monotonic()
    time.sleep(0.1)
    longest = driver.execute_script("return window.benchLongest")
    WebDriverWait(driver, 600, poll_frequency=0.01).until(lambda d: d.execute_script(
        "const b = document.body.dataset; return +(b.opened || 0) > arguments[0] && b.pending === 'false'"
        " && b.busy === 'false'", opened))
    checked = time.monotonic() - started
    latencies = driver.execute_script("return benchTyping")
    return statistics.median(latencies) if latencies else float("nan"), longest, checked


def one_run(page, path, downloads, typed=False):
    driver = browser(downloads)
    try:
        driver.get("file://" + os.path.abspath(page))
        wait = WebDriverWait(driver, 600, poll_frequency=0.01)
        wait.until(lambda d: d.execute_script("return document.body.dataset.engine") == "ready")
        driver.execute_script("""
            window.benchLongest = 0;
            new PerformanceObserver((list) => {
              for (const entry of list.getEntries()) window.benchLongest = Math.max(window.benchLongest, entry.duration);
            }).observe({type: 'longtask'});""")
        counter = "return +(document.body.dataset.%s || 0)"
        opened, saves = driver.execute_script(counter % "opened"), driver.execute_script(counter % "saves")
        time.sleep(0.5)  # whatever the load left is done before the clock starts
        driver.execute_script("window.benchLongest = 0")
        started = time.monotonic()
        driver.find_element(By.ID, "file").send_keys(os.path.abspath(path))
        wait.until(lambda d: d.execute_script(
            "const b = document.body.dataset; return +(b.opened || 0) > arguments[0] && +(b.saves || 0) > arguments[1]"
            " && b.busy === 'false'", opened, saves))
        driver.execute_async_script(
            "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()))")
        seconds = time.monotonic() - started
        time.sleep(0.3)  # the observer reports a task after it ends
        longest = driver.execute_script("return window.benchLongest")
        peak, current = renderer_memory(driver.capabilities["chrome"]["userDataDir"])
        if typed:
            return (seconds, longest, peak / 1024, current / 1024) + typing(driver, path)
        return seconds, longest, peak / 1024, current / 1024
    finally:
        driver.quit()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--page", required=True)
    ap.add_argument("--out", default=os.path.join(HERE, "out"))
    ap.add_argument("--sizes", default="100000,1000000", help="waretab's sizes, of generate_inputs.py's")
    ap.add_argument("--reltab-sizes", default="100000", help="reltab's sizes, of generate_inputs.py's")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--typing", action="store_true", help="and type in each table (key ms, typing ms, checked s)")
    args = ap.parse_args()

    inputs = os.path.join(args.out, "inputs")
    wanted = [os.path.join(inputs, "items-%s.txt" % n) for n in args.sizes.split(",") if n] + \
             [os.path.join(inputs, "versions-%s.ini" % n) for n in args.reltab_sizes.split(",") if n]
    if not all(os.path.exists(path) for path in wanted):
        generate_inputs.generate(inputs)
    downloads = os.path.join(args.out, "page-downloads")
    os.makedirs(downloads, exist_ok=True)

    heading = "%-22s %9s %8s %12s %13s %13s" % ("input", "MiB", "open s", "longest ms", "peak MiB", "settled MiB")
    if args.typing:
        heading += " %8s %10s %10s" % ("key ms", "typing ms", "checked s")
    print(heading)
    for path in wanted:
        runs = [one_run(args.page, path, downloads, args.typing) for _ in range(args.rounds)]
        medians = [statistics.median(run[i] for run in runs) for i in range(len(runs[0]))]
        line = "%-22s %9.1f %8.2f %12.0f %13.0f %13.0f" % (
            os.path.basename(path), os.path.getsize(path) / 2**20, *medians[:4])
        if args.typing:
            line += " %8.0f %10.0f %10.2f" % tuple(medians[4:])
        print(line, flush=True)


if __name__ == "__main__":
    main()
