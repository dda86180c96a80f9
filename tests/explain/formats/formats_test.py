#!/usr/bin/python3
"""kxvalid-explain's machine-read outputs, read back by their readers: --format=json validated
against docs/kxvalid-explain.schema.json (when python3-jsonschema is installed) and checked record
by record; --junit parsed by xml.etree as a JUnit report; --format=github line by line against the
workflow-command syntax, its escapes undone; and a refused write of each ends with status 2.

The fixture (run.out, run.ins beside this script) has two failed benchmarks, a passed check of
each kind, a benchmark name with ',' ':' '%', a line with a byte that is no UTF-8 and markup
characters; the instruction file is copied under a name with ',' ':' '%'.

Usage: formats_test.py EXPLAIN SCHEMA
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

explain, schema_path = sys.argv[1], sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def follows_schema(doc, what):
    """The document against docs/kxvalid-explain.schema.json, itself checked as a schema."""
    try:
        import jsonschema
    except ImportError:
        print("python3-jsonschema is missing: %s is not validated against its schema" % what)
        return
    with open(schema_path) as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    errors = list(jsonschema.Draft202012Validator(schema).iter_errors(doc))
    check(not errors, "%s: the document breaks its schema: %s" % (what, [e.message for e in errors[:3]]))


work = tempfile.mkdtemp()
try:
    shutil.copy(os.path.join(here, "run.out"), os.path.join(work, "run.out"))
    ins = "odd,name:1%.ins"
    shutil.copy(os.path.join(here, "run.ins"), os.path.join(work, ins))

    def run(*options, stdout=subprocess.PIPE):
        return subprocess.run([explain, *options, "run.out", ins], cwd=work, stdout=stdout,
                              stderr=subprocess.PIPE)

    # JSON: the document, its schema, and what its records say.
    r = run("--format=json")
    check(r.returncode == 1, "json: status %d, not 1" % r.returncode)
    doc = json.loads(r.stdout.decode("utf-8", "surrogateescape"))
    follows_schema(doc, "json")
    records = doc["records"]
    checks = [x for x in records if x["type"] == "check"]
    findings = [x for x in records if x["type"] == "finding"]
    benchmarks = [x for x in records if x["type"] == "benchmark"]
    summary = doc["summary"]
    check(doc["instruction_file"] == ins and doc["test_file"] == "run.out", "json: the paths are not as given")
    check(sum(c["passed"] for c in checks) == summary["checks_passed"] == 2, "json: passed checks and summary differ")
    check(sum(not c["passed"] for c in checks) == summary["checks_failed"] == 2, "json: failed checks and summary differ")
    check([b["name"] for b in benchmarks] == ["first,one:50%", "second"], "json: benchmark names %s" % benchmarks)
    check([b["benchmark"] for b in benchmarks] == [1, 2], "json: benchmark ordinals")
    failed = checks[0]
    check((failed["kind"], failed["passed"], failed["value"], failed["target"], failed["tolerance"]) ==
          ("number", False, 13.9, 12.5, 0.5), "json: the failed check's numbers %s" % failed)
    check((failed["file"], failed["line"], failed["column"], failed["test_line"], failed["field"]["text"]) ==
          (ins, 1, 20, 2, "13.90"), "json: the failed check's places %s" % failed)
    check([c["benchmark"] for c in checks] == [1, 1, 1, 2], "json: the checks' benchmarks")
    word = checks[3]
    check(word["field"]["text"].encode("utf-8", "surrogateescape") == b"\xc3\xa9\x80",
          "json: the field's bytes do not come back: %r" % word["field"]["text"])
    check(word["target_text"] == "x<&>", "json: the text target")
    check([(f["severity"], f["benchmark"], f["line"]) for f in findings] ==
          [("error", 1, 1), ("error", 1, 3), ("error", 2, 4), ("error", 2, 5)],
          "json: findings %s" % [(f["severity"], f["benchmark"], f["line"]) for f in findings])
    check(findings[0]["test_lines"][0]["line"] == 2 and findings[0]["notes"], "json: a finding's lines and notes")
    check(summary["exit_status"] == 1 and summary["ending"] == "reached X", "json: the summary's status")
    check("unchecked_numbers" not in summary, "json: unchecked numbers counted without --unchecked")
    r = run("--format=json", "--unchecked")
    doc = json.loads(r.stdout.decode("utf-8", "surrogateescape"))
    check(doc["summary"].get("unchecked_numbers") == 0, "json --unchecked: %s" % doc["summary"])
    follows_schema(doc, "json --unchecked")

    # JSON with --also: each check lists what the same check gave on the further run.
    check(all("also" not in c for c in checks), "json: an also member without --also")
    with open(os.path.join(here, "run.out"), "rb") as f:
        other = f.read().replace(b"13.90", b"12.60")
    with open(os.path.join(work, "other.out"), "wb") as f:
        f.write(other)
    r = run("--format=json", "--also", "other.out")
    doc = json.loads(r.stdout.decode("utf-8", "surrogateescape"))
    also_checks = [x for x in doc["records"] if x["type"] == "check"]
    check(also_checks[0].get("also") == [{"run": "other.out", "passed": True, "value": 12.6}],
          "json --also: the time check's runs %s" % also_checks[0].get("also"))
    check(also_checks[3].get("also") == [{"run": "other.out", "passed": False}],
          "json --also: the word check's runs %s" % also_checks[3].get("also"))
    follows_schema(doc, "json --also")

    # JUnit: parsed, a test case per benchmark, each failure with its message and findings.
    junit = os.path.join(work, "report.xml")
    r = run("--junit", junit, "--format=json", stdout=subprocess.DEVNULL)
    check(r.returncode == 1, "junit: status %d, not 1" % r.returncode)
    root = ET.parse(junit).getroot()
    suites = [root] if root.tag == "testsuite" else list(root.iter("testsuite"))
    check(root.tag == "testsuites" and len(suites) == 1, "junit: not testsuites > one testsuite")
    suite = suites[0]
    cases = suite.findall("testcase")
    check([c.get("name") for c in cases] == ["first,one:50%", "second"], "junit: test cases %s" %
          [c.get("name") for c in cases])
    check(suite.get("tests") == "2" and suite.get("failures") == "2" and suite.get("errors") == "0",
          "junit: the suite's counts %s" % suite.attrib)
    for case, message, finding in [(cases[0], "benchmark 'first,one:50%' FAILED: 1 of 3 checks failed",
                                    "run.out:2: Time = 13.90 s"),
                                   (cases[1], "benchmark 'second' FAILED: 1 of 1 check failed",
                                    "is not 'x<&>'")]:
        f = case.find("failure")
        check(f is not None and f.get("message") == message, "junit: %s's failure message %s" %
              (case.get("name"), None if f is None else f.get("message")))
        check(f is not None and finding in (f.text or "") and (ins + ":") in (f.text or ""),
              "junit: %s's findings lack %r" % (case.get("name"), finding))
    check("\\x80" in ET.tostring(cases[1], encoding="unicode"), "junit: the byte that is no UTF-8 is not shown as \\x80")

    # GitHub: every line a workflow command; the escapes undone give back the file and messages.
    r = run("--format=github")
    check(r.returncode == 1, "github: status %d, not 1" % r.returncode)
    lines = r.stdout.decode("utf-8", "surrogateescape").split("\n")
    check(lines[-1] == "", "github: the output does not end with a line feed")
    command = re.compile(r"^::(error|warning|notice)((?: [a-zA-Z]+=[^,:\r\n]*)(?:,[a-zA-Z]+=[^,:\r\n]*)*)?::([^\r\n]*)$")
    unescape = lambda s: re.sub(r"%([0-9A-F]{2})", lambda m: chr(int(m.group(1), 16)), s)
    annotations = []
    for line in lines[:-1]:
        m = command.match(line)
        check(m is not None, "github: not a workflow command: %r" % line)
        if m is None:
            continue
        props = dict(p.split("=", 1) for p in m.group(2).strip().split(",")) if m.group(2) else {}
        annotations.append((m.group(1), {k: unescape(v) for k, v in props.items()}, unescape(m.group(3))))
    check(len(annotations) == len(findings) + 1, "github: %d commands for %d findings and the summary" %
          (len(annotations), len(findings)))
    for (kind, props, message), f in zip(annotations, findings):
        check(kind == f["severity"] and props.get("file") == ins and props.get("line") == str(f["line"]) and
              props.get("col") == str(f["column"]), "github: %s %s is not at %s:%d:%d" %
              (kind, props, ins, f["line"], f["column"]))
        check(message.split("\n")[0] == f["message"], "github: message %r" % message.split("\n")[0])
    check(annotations[-1][0] == "error" and annotations[-1][2] == summary["line"], "github: the summary command")

    # A write that is refused is trouble, whatever the output.
    for options in (["--format=json"], ["--format=github"], ["--junit=/dev/full"], ["--html=/dev/full"]):
        with open("/dev/full", "w") as full:
            r = run(*options, stdout=full)
        check(r.returncode == 2 and b"error" in r.stderr, "%s into a full device: status %d, %r" %
              (options, r.returncode, r.stderr))
    # A page far longer than the pieces it is written in comes whole: every line once, in order,
    # each checked field marked, and the document closed.
    lines_total = 6000
    with open(os.path.join(work, "long.out"), "w") as f:
        f.writelines("step %d value %d.5 s\n" % (i, i) for i in range(1, lines_total + 1))
    with open(os.path.join(work, "long.ins"), "w") as f:
        f.write("".join("N1 F/value/ B < W >/%d.5/0.1/\n" % i for i in range(1, lines_total + 1)) + "R/long/\nX\n")
    page_path = os.path.join(work, "long.html")
    r = subprocess.run([explain, "--html=" + page_path, "long.out", "long.ins"], cwd=work,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    with open(page_path, "rb") as f:
        page = f.read().decode("utf-8", "surrogateescape")
    ids = [int(m) for m in re.findall(r"<div class=l id=L(\d+)>", page)]
    check(r.returncode == 0 and len(page) > 4 * 65536, "long page: status %d, %d bytes" % (r.returncode, len(page)))
    check(ids == list(range(1, lines_total + 1)), "long page: lines missing or out of order")
    check(page.count('class="c p"') == lines_total, "long page: %d marks of passed checks" % page.count('class="c p"'))
    check(page.endswith("</html>\n"), "long page: the document is not closed")
    r = run("--junit", os.path.join(work, "no", "such", "folder.xml"))
    check(r.returncode == 2 and b"folder.xml" in r.stderr and r.stdout == b"",
          "junit: a file that cannot be created does not stop the run first")
finally:
    shutil.rmtree(work)

print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
sys.exit(1 if failures else 0)
