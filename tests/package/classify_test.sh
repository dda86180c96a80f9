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
# must contain every TEXT.
check() {
  local name=$1 want=$2; shift 2
  local texts=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do texts+=("$1"); shift; done
  "$cmake" -DKXVALID="$fake" -DNAME="$name" -DOUTPUT=out.txt -DINSTRUCTIONS=instr.txt \
    -DCAPTURE_STDOUT="${capture:-OFF}" -DALLOW_NO_CHECKS="${allow_no_checks:-OFF}" \
    -DKXVALID_EXPLAIN="${explainer:-}" -P "$script" "$@" > log.txt 2>&1
  local status=$? ok=1
  if [ "$want" = pass ] && [ $status != 0 ]; then echo "$name: failed, expected to pass"; ok=0; fi
  if [ "$want" = fail ] && [ $status = 0 ]; then echo "$name: passed, expected to fail"; ok=0; fi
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
check failed-benchmark fail "benchmark reported FAILED: 'beta' (1 failed, 1 passed)" "1 check failed"

report "$banner$failed_check$failed_check$failed_check"$' \ngamma FAILED    3 fails and    0 passes\n \n'"$(tally 0 1)"$'\n'
check three-fail-lines fail "3 checks failed" "'gamma' (3 failed, 0 passed)"

report "$banner$passed_check"$' \nalpha PASSED    1 tests - no failures\n \n'"$failed_check$(tally 1 0)"$'\n'
check fail-after-last-report fail "1 check failed" "1 check(s) after the last R, in no report"

report "$banner$passed_check"$' \nalpha PASSED    1 tests - no failures\n \n'"$passed_check$passed_check$(tally 1 0)"$'\n'
check pass-after-last-report fail "2 check(s) after the last R, in no report"

report "$banner$passed_check$(tally 0 0)"$'\n'
check checks-without-any-report fail "1 check(s) after the last R, in no report"

report "$banner"$'= Value=a;b[c Target=x\nFAIL '"$lt"$'\n \nname;with [brackets\\ FAILED    1 fails and    0 passes\n \n'"$(tally 0 1)"$'\n'
check list-characters-in-names fail "'name;with [brackets\\' (1 failed, 0 passed)"

report "$banner$passed_check"$'x FAILED    1 fails and    0 passes\nFAIL '"$lt"$'\n \nalpha PASSED    1 tests - no failures\n \n'"$(tally 1 0)"$'\n'
check field-lookalikes pass "1 benchmark(s) PASSED"

report "$banner$passed_check"$' \nalpha PASSED    1 tests - no failures\n \n \nempty ????? - no tests\n \n'"$(tally 1 0)"$'\n'
check untested-benchmark fail "benchmark 'empty' has no checks (ALLOW_NO_CHECKS allows it)"
report "$banner$passed_check"$' \nalpha PASSED    1 tests - no failures\n \n \nempty ????? - no tests\n \n'"$(tally 1 0)"$'\n'
allow_no_checks=ON check untested-benchmark-allowed pass "note: benchmark 'empty' has no checks"

report "$banner"$' \nempty ????? - no tests\n \n'"$(tally 0 0)"$'\n'
check no-check-at-all fail "no check ran (ALLOW_NO_CHECKS allows it)"
report "$banner$(tally 0 0)"$'\n'
allow_no_checks=ON check no-check-at-all-allowed pass "0 benchmark(s) PASSED"

# A failed test prints the explainer's diagnostics for the same files; a passing one does not run it.
explain_fake=$work/fake_explain.sh
printf '#!/bin/sh\necho "explained: $*"\n' > "$explain_fake"; chmod +x "$explain_fake"
report "$banner$passed_check$failed_check"$' \nbeta FAILED    1 fails and    1 passes\n \n'"$(tally 0 1)"$'\n'
explainer=$explain_fake check failed-test-explained fail "explained: --color=never -- out.txt instr.txt"
report "$banner$passed_check"$' \nalpha PASSED    1 tests - no failures\n \n'"$(tally 1 0)"$'\n'
explainer=$explain_fake check passed-test-not-explained pass "1 benchmark(s) PASSED"
grep -q 'explained: ' log.txt && { echo "passed-test-not-explained: the explainer ran"; fail=$((fail + 1)); }

report "$banner$passed_check"$' Error executing N5 - Next Line\n' $'8\n' 8
check error-stop fail "the run stopped at an error: Error executing N5 - Next Line" \
  "kxvalid exited with status 8"

long="Error executing F/$(printf 'w%.0s' $(seq 70))/ - Next Line"
report "$banner ${long:0:79}"$'\n '"${long:79}"$'\n' $'8\n' 8
check wrapped-error-line fail "the run stopped at an error: $long"

report "$banner" $'kxvalid: severe (24): end of text, unit -5, file (in-memory read)\n' 24
check unhandled-failure fail "standard error is not empty: kxvalid: severe (24): end of text" \
  "kxvalid exited with status 24"

report $'KXValid needs 2 arguments\nKXValid file-to-be-checked  instruction-file\n'
check usage-lines fail "did not complete"

report "$banner"$'X\n \nalpha PASSED    1 tests - no failures\n \n'"$(tally 1 0)"$'\nmore\n'
check tally-not-last fail "did not complete"

report "$banner$(tally 0 0)"$'\n' $'something\n' 0
check stray-standard-error fail "standard error is not empty: something"

check missing-test-file fail "the test file" "does not exist"

# With a benchmark command: its test file, its failure, its standard output.
good=$banner$passed_check$' \nalpha PASSED    1 tests - no failures\n \n'"$(tally 1 0)"$'\n'
printf '%s' "$good" > canned.txt
check command-writes-file pass "1 benchmark(s) PASSED" -- "$cmake" -E copy canned.txt out.txt
echo stale > out.txt
check command-writes-nothing fail "wrote no test file" -- "$cmake" -E true
check command-fails fail "the benchmark command failed (1)" -- "$cmake" -E false
capture=ON check command-stdout pass "1 benchmark(s) PASSED" -- "$cmake" -E cat canned.txt
printf '%s' "$good" > 'name with blanks.txt'
check command-argument-with-blank pass "1 benchmark(s) PASSED" -- "$cmake" -E copy 'name with blanks.txt' out.txt

rm -f instr.txt
report "$good"
check missing-instruction-file fail "the instruction file" "does not exist"

echo "$pass passed, $fail failed"
[ $fail = 0 ]
