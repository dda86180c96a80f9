#!/usr/bin/env bash
# The verdicts of the CTest helper script on reports of every kind, with a stand-in validator
# that replays a canned report. Usage: classify_test.sh CMAKE CHECK-SCRIPT
set -u
cmake=$1; script=$2
fake=$(cd "$(dirname "$0")" && pwd)/fake_kxvalid.sh
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cd "$work"
echo 'X' > instr.txt
pass=0; fail=0
lt=$(printf '<%.0s' $(seq 68))
banner=$'Vantorel Benchmark Validator\nnotice\n\nTest File        : out.txt\nInstruction File : instr.txt\n'

# check NAME WANT(pass|fail) TEXT... [-- COMMAND...]: runs the script on out.txt; the output
# must contain every TEXT. A failed test says so in lines "kxvalid test failed: ..." (the test's
# failure patterns), never with CMake's error prefix; a passing one prints no such line.
check() {
  local name=$1 want=$2; shift 2
  local texts=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do texts+=("$1"); shift; done
  "$cmake" -DKXVALID="$fake" -DNAME="$name" -DOUTPUT=out.txt -DINSTRUCTIONS=instr.txt \
    -DCAPTURE_STDOUT="${capture:-OFF}" -DALLOW_NO_CHECKS="${allow_no_checks:-OFF}" \
    -DKXVALID_EXPLAIN="${explainer:-}" -P "$script" "$@" > log.txt 2>&1
  local status=$? ok=1 failed=0
  grep -q '^kxvalid test failed: ' log.txt && failed=1
  [ $status = 0 ] || failed=1
  if [ "$want" = pass ] && [ $failed = 1 ]; then echo "$name: failed, expected to pass"; ok=0; fi
  if [ "$want" = fail ] && [ $failed = 0 ]; then echo "$name: passed, expected to fail"; ok=0; fi
  grep -q 'CMake Error' log.txt && { echo "$name: CMake's error prefix in the output"; ok=0; }
  for t in "${texts[@]}"; do
    grep -qF -- "$t" log.txt || { echo "$name: output lacks: $t"; ok=0; }
  done
  [ $ok = 1 ] || sed 's/^/    | /' log.txt
  if [ $ok = 1 ]; then pass=$((pass + 1)); else fail=$((fail + 1)); fi
  rm -f out.txt out.txt.err out.txt.status
}
# report TEXT [STDERR STATUS]: the canned run.
report() {
  printf '%s' "$1" > out.txt
  if [ $# -gt 1 ]; then printf '%s' "$2" > out.txt.err; echo "$3" > out.txt.status; fi
}

tally() { printf 'Finished Testing%4d benchmarks -%4d passed, and%4d failed\n' $(($1 + $2)) "$1" "$2"; }
passed_check=$'> Value= 12.470000000     Target= 12.500000000     Tolerance=0.50000000000    \n'
failed_check=$'> Value=              123 Target=              120 Tolerance=                2\nFAIL '"$lt"$'\n'

report "$banner$passed_check"$' \nalpha PASSED    1 tests - no failures\n \n'"$(tally 1 0)"$'\n'
check passing pass "alpha PASSED" "1 benchmark(s) PASSED"

report "$banner$passed_check$failed_check"$' \nbeta FAILED    1 fails and    1 passes\n \n'"$(tally 0 1)"$'\n'
check failed-benchmark fail "benchmark reported FAILED: 'beta' (1 failed, 1 passed)" "check failed: 1 FAIL line"

report "$banner$failed_check$failed_check$failed_check"$' \ngamma FAILED    3 fails and    0 passes\n \n'"$(tally 0 1)"$'\n'
check three-fail-lines fail "check failed: 3 FAIL lines" "'gamma' (3 failed, 0 passed)"

report "$banner$passed_check"$' \nalpha PASSED    1 tests - no failures\n \n'"$failed_check$(tally 1 0)"$'\n'
check fail-after-last-report fail "check failed: 1 FAIL line" "checks in no report: 1 check(s) after the last R"

report "$banner$passed_check"$' \nalpha PASSED    1 tests - no failures\n \n'"$passed_check$passed_check$(tally 1 0)"$'\n'
check pass-after-last-report fail "checks in no report: 2 check(s) after the last R"

report "$banner$passed_check$(tally 0 0)"$'\n'
check checks-without-any-report fail "checks in no report: 1 check(s) after the last R"

report "$banner"$'= Value=a;b[c Target=x\nFAIL '"$lt"$'\n \nname;with [brackets\\ FAILED    1 fails and    0 passes\n \n'"$(tally 0 1)"$'\n'
check list-characters-in-names fail "'name;with [brackets\\' (1 failed, 0 passed)"

report "$banner$passed_check"$'x FAILED    1 fails and    0 passes\nFAIL '"$lt"$'\n \nalpha PASSED    1 tests - no failures\n \n'"$(tally 1 0)"$'\n'
check field-lookalikes pass "1 benchmark(s) PASSED"

report "$banner$passed_check"$' \nalpha PASSED    1 tests - no failures\n \n \nempty ????? - no tests\n \n'"$(tally 1 0)"$'\n'
check untested-benchmark fail "benchmark without checks: 'empty' (ALLOW_NO_CHECKS allows it)"
report "$banner$passed_check"$' \nalpha PASSED    1 tests - no failures\n \n \nempty ????? - no tests\n \n'"$(tally 1 0)"$'\n'
allow_no_checks=ON check untested-benchmark-allowed pass "note: benchmark 'empty' has no checks"

report "$banner"$' \nempty ????? - no tests\n \n'"$(tally 0 0)"$'\n'
check no-check-at-all fail "no check ran: " "(ALLOW_NO_CHECKS allows it)"
report "$banner$(tally 0 0)"$'\n'
allow_no_checks=ON check no-check-at-all-allowed pass "0 benchmark(s) PASSED"

# A failed test prints the explainer's diagnostics for the same files; a passing one does not run it.
explain_fake=$work/fake_explain.sh
printf '#!/bin/sh\necho "explained: $*"\n' > "$explain_fake"; chmod +x "$explain_fake"
report "$banner$passed_check$failed_check"$' \nbeta FAILED    1 fails and    1 passes\n \n'"$(tally 0 1)"$'\n'
explainer=$explain_fake check failed-test-explained fail "explained: --color=never -- $work/out.txt $work/instr.txt"
grep -q 'explained: --format=github' log.txt && { echo "failed-test-explained: workflow commands outside GitHub Actions"; fail=$((fail + 1)); }
report "$banner$passed_check$failed_check"$' \nbeta FAILED    1 fails and    1 passes\n \n'"$(tally 0 1)"$'\n'
GITHUB_ACTIONS=true explainer=$explain_fake check failed-test-annotated fail \
  "explained: --color=never -- $work/out.txt $work/instr.txt" "explained: --format=github -- $work/out.txt $work/instr.txt"
report "$banner$passed_check"$' \nalpha PASSED    1 tests - no failures\n \n'"$(tally 1 0)"$'\n'
explainer=$explain_fake check passed-test-not-explained pass "1 benchmark(s) PASSED"
grep -q 'explained: ' log.txt && { echo "passed-test-not-explained: the explainer ran"; fail=$((fail + 1)); }

report "$banner$passed_check"$' Error executing N5 - Next Line\n' $'8\n' 8
check error-stop fail "run stopped at an error: Error executing N5 - Next Line" \
  "kxvalid exit status not 0: status 8"

long="Error executing F/$(printf 'w%.0s' $(seq 70))/ - Next Line"
report "$banner ${long:0:79}"$'\n '"${long:79}"$'\n' $'8\n' 8
check wrapped-error-line fail "run stopped at an error: $long"

report "$banner" $'kxvalid: severe (24): end of text, unit -5, file (in-memory read)\n' 24
check unhandled-failure fail "kxvalid wrote to standard error: kxvalid: severe (24): end of text" \
  "kxvalid exit status not 0: status 24"

report $'KXValid needs 2 arguments\nKXValid file-to-be-checked  instruction-file\n'
check usage-lines fail "did not complete"

report "$banner"$'X\n \nalpha PASSED    1 tests - no failures\n \n'"$(tally 1 0)"$'\nmore\n'
check tally-not-last fail "did not complete"

report "$banner$(tally 0 0)"$'\n' $'something\n' 0
check stray-standard-error fail "kxvalid wrote to standard error: something"

check missing-test-file fail "test file missing: $work/out.txt does not exist"

# With a benchmark command: its test file, its failure, its standard output.
good=$banner$passed_check$' \nalpha PASSED    1 tests - no failures\n \n'"$(tally 1 0)"$'\n'
printf '%s' "$good" > canned.txt
check command-writes-file pass "1 benchmark(s) PASSED" -- "$cmake" -E copy canned.txt out.txt
echo stale > out.txt
check command-writes-nothing fail "benchmark command wrote no test file" -- "$cmake" -E true
check command-fails fail "benchmark command failed: status 1" -- "$cmake" -E false
capture=ON check command-stdout pass "1 benchmark(s) PASSED" -- "$cmake" -E cat canned.txt
printf '%s' "$good" > 'name with blanks.txt'
check command-argument-with-blank pass "1 benchmark(s) PASSED" -- "$cmake" -E copy 'name with blanks.txt' out.txt

# The command runs whatever its words: a word that CMake's if() reads as false is still a
# command, and a stale test file that would pass is removed before it runs, never validated.
for word in false 0 OFF NO N IGNORE x-NOTFOUND; do
  printf '%s' "$good" > out.txt
  check "command-$word" fail "benchmark command failed: " -- "$word"
done
printf '%s' "$good" > out.txt
check command-false-with-argument fail "benchmark command failed: status 1" -- false alpha

# The failure log names the files relative to SOURCE_DIR when they lie inside it, absolute
# otherwise, and the explainer runs from there.
mkdir -p src/sub
printf '#!/bin/sh\necho "explained in $(pwd): $*"\n' > "$explain_fake"
echo X > src/sub/instr.txt
report "$banner$passed_check$failed_check"$' \nbeta FAILED    1 fails and    1 passes\n \n'"$(tally 0 1)"$'\n'
"$cmake" -DKXVALID="$fake" -DNAME=paths -DOUTPUT=out.txt -DINSTRUCTIONS=src/sub/instr.txt \
  -DKXVALID_EXPLAIN="$explain_fake" -DSOURCE_DIR="$work/src" -P "$script" > log.txt 2>&1
if grep -qF "explained in $work/src: --color=never -- $work/out.txt sub/instr.txt" log.txt; then
  pass=$((pass + 1))
else
  echo "paths: the explainer was not run from SOURCE_DIR with source-relative or absolute paths"
  sed 's/^/    | /' log.txt; fail=$((fail + 1))
fi
rm -f out.txt

rm -f instr.txt
report "$good"
check missing-instruction-file fail "instruction file missing: $work/instr.txt does not exist"

echo "$pass passed, $fail failed"
[ $fail = 0 ]
