#!/usr/bin/python3
"""kxvalid-explain --html in a real browser: headless Chromium renders the page, and the counts
read back from its rendered DOM (the marked fields, passed and failed, the numbers no check read,
and the counters at the top) agree with the run. The page must be self-contained: nothing fetched, no other file. Once
for the fixture beside this script, once for a generated run of 10,000 checks. Skipped (status
77) where Chromium is not installed.

Usage: html_browser_test.py EXPLAIN
"""
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile

explain = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
browser = shutil.which("chromium") or shutil.which("chromium-browser")
if browser is None:
    print("chromium is not installed: skipped")
    sys.exit(77)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


class Dom(html.parser.HTMLParser):
    """The marks (class c with p or f), the counters by id, and the findings (class fd)."""

    def __init__(self):
        super().__init__()
        self.passed = self.failed = self.findings = self.unchecked = 0
        self.counters = {}
        self.titles = []
        self._counter = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        classes = (a.get("class") or "").split()
        if "c" in classes and "p" in classes:
            self.passed += 1
        if "c" in classes and "f" in classes:
            self.failed += 1
            self.titles.append(a.get("title") or "")
        if "fd" in classes:
            self.findings += 1
        if "u" in classes:
            self.unchecked += 1
        self._counter = a.get("id")

    def handle_data(self, data):
        if self._counter and data.strip().isdigit():
            self.counters[self._counter] = int(data)
        self._counter = None


def rendered(page, work):
    profile = tempfile.mkdtemp(dir=work)
    r = subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                        "--disable-background-networking", "--disable-component-update", "--disable-sync",
                        "--user-data-dir=" + profile, "--dump-dom", "file://" + page],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=300)
    dom = Dom()
    dom.feed(r.stdout.decode("utf-8", "replace"))
    return dom


def self_contained(page):
    with open(page, encoding="utf-8") as f:
        text = f.read()
    return not re.search(r"<script|<link|<img|<iframe|@import|url\(|(src|href)=\"?(https?:|//|file:)", text, re.I)


work = tempfile.mkdtemp()
try:
    # The fixture: 2 checks passed, 2 failed, 4 findings.
    for name in ("run.out", "run.ins"):
        shutil.copy(os.path.join(here, name), work)
    page = os.path.join(work, "run.html")
    r = subprocess.run([explain, "--html", page, "run.out", "run.ins"], cwd=work, stdout=subprocess.DEVNULL)
    check(r.returncode == 1, "fixture: status %d, not 1" % r.returncode)
    check(self_contained(page), "fixture: the page refers to something outside it")
    dom = rendered(page, work)
    check((dom.passed, dom.failed) == (2, 2), "fixture: %d passed and %d failed marks in the DOM, not 2 and 2" %
          (dom.passed, dom.failed))
    check(dom.counters.get("checks-passed") == 2 and dom.counters.get("checks-failed") == 2 and
          dom.counters.get("benchmarks-failed") == 2, "fixture: the counters %s" % dom.counters)
    check(dom.findings == 4, "fixture: %d findings shown, not 4" % dom.findings)
    check(any("value 13.9" in t and "target 12.5" in t and "tolerance 0.5" in t for t in dom.titles),
          "fixture: no failed mark tells value, target and tolerance: %s" % dom.titles)

    # 10,000 checks, one in a thousand failing.
    checks = 10000
    with open(os.path.join(work, "big.out"), "w") as out, open(os.path.join(work, "big.ins"), "w") as ins:
        out.write("Results\n")
        for i in range(checks):
            out.write("  step %5d   residual = %.6e   time %.3f\n" % (i, (i + 1) * 1e-6, i * 0.01))
            target = (i + 1) * 1e-6 * (1.5 if i % 1000 == 999 else 1.0)
            ins.write("N1 F/=/ B < W >/%.6e/1.0E-12/\n" % target)
            if i % 500 == 499:
                ins.write("R/part%d/\n" % (i // 500))
        ins.write("X\n")
    page = os.path.join(work, "big.html")
    r = subprocess.run([explain, "--html", page, "big.out", "big.ins"], cwd=work, stdout=subprocess.DEVNULL)
    check(r.returncode == 1, "10,000 checks: status %d, not 1" % r.returncode)
    check(self_contained(page), "10,000 checks: the page refers to something outside it")
    dom = rendered(page, work)
    check((dom.passed, dom.failed) == (checks - 10, 10), "10,000 checks: %d passed and %d failed marks in the DOM" %
          (dom.passed, dom.failed))
    # Each line's step and time are numbers no check reads (the legend shows one more).
    check(dom.unchecked == 2 * checks + 1, "10,000 checks: %d numbers shown as unchecked, not %d" %
          (dom.unchecked, 2 * checks + 1))
    check(dom.counters.get("checks-passed") == checks - 10 and dom.counters.get("checks-failed") == 10,
          "10,000 checks: the counters %s" % dom.counters)
finally:
    shutil.rmtree(work)

print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
sys.exit(1 if failures else 0)
