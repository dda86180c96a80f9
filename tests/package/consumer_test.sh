#!/usr/bin/env bash
# Installs the built project into a temporary prefix, builds the consumer project against it
# and runs the consumer's tests: alpha must pass, beta fail as a FAILED benchmark with the
# explainer's diagnostics, saved fail as an error stop, a benchmark without checks fail unless
# it is allowed, and a stale test file fail when its command is `false`. The failure log names
# files relative to the consumer's sources or absolute, carries no CMake error prefix, and
# CTest's JUnit output names the reason of each failure.
# Usage: consumer_test.sh CMAKE CTEST BUILD-DIR VERSION [CONSUMER-CMAKE-OPTION...]
set -u
cmake=$1; ctest=$2; build=$3; version=$4; shift 4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 \
  || { cat "$work/install.log"; echo "FAIL: install"; exit 1; }
[ -x "$prefix/bin/kxvalid" ] || fail "bin/kxvalid not installed"
[ -x "$prefix/bin/kxvalid-explain" ] || fail "bin/kxvalid-explain not installed"
[ -f "$prefix/share/man/man1/kxvalid-explain.1" ] || fail "share/man/man1/kxvalid-explain.1 not installed"
[ -x "$prefix/bin/kxvalid-draft" ] || fail "bin/kxvalid-draft not installed"
[ -f "$prefix/share/doc/kxvalid/instruction-language.md" ] || fail "the guide is not installed in share/doc/kxvalid"
man=$prefix/share/man/man1/kxvalid.1
[ -f "$man" ] || fail "share/man/man1/kxvalid.1 not installed"
grep -q "^\.TH KXVALID 1 .*\"KXValid $version\"" "$man" || fail "the manual page does not carry version $version"
config=$(find "$prefix" -name KXValidConfig.cmake)
[ -n "$config" ] || fail "KXValidConfig.cmake not installed"
[ -f "$(dirname "$config")/kxvalid_check.cmake" ] || fail "kxvalid_check.cmake not installed"

"$cmake" -S "$here/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" "$@" \
  > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; echo "FAIL: configure"; exit 1; }
"$cmake" --build "$work/consumer" > "$work/build.log" 2>&1 \
  || { cat "$work/build.log"; echo "FAIL: build"; exit 1; }
location=$(cat "$work/consumer/kxvalid-location.txt")
[ "$location" = "$prefix/bin/kxvalid" ] || fail "the consumer's validator is $location, not the installed one"

"$ctest" --test-dir "$work/consumer" --output-on-failure --output-junit "$work/junit.xml" > "$work/ctest.log" 2>&1
status=$?
cat "$work/ctest.log"
[ $status != 0 ] || fail "ctest of the consumer passed, but beta and saved must fail"
expect() { grep -qE -- "$1" "$work/ctest.log" || fail "the consumer's ctest output lacks: $1"; }
expect 'bench\.alpha \.+ +Passed'
expect 'bench\.beta \.+\*+Failed'
expect "kxvalid test failed: benchmark reported FAILED: 'beta' \\(1 failed, 2 passed\\)"
expect 'kxvalid test failed: check failed: 1 FAIL line'
expect 'bench\.saved \.+\*+Failed'
expect 'kxvalid test failed: run stopped at an error: Error executing R/saved/ - End of Instruction Stream'
expect 'kxvalid test failed: kxvalid exit status not 0: status 8'
expect '^beta\.ins:2:[0-9]+: error: check failed: the value 13\.9 differs from the target 12\.5'
expect "^$work/consumer/beta\\.out:2: Time = 13\\.90 s"
expect 'kxvalid-explain: 0 benchmarks passed, 1 failed'
expect 'bench\.unchecked \.+\*+Failed'
expect "kxvalid test failed: benchmark without checks: 'unchecked' \\(ALLOW_NO_CHECKS allows it\\)"
expect 'bench\.unchecked-allowed \.+ +Passed'
expect 'bench\.stale \.+\*+Failed'
expect 'kxvalid test failed: benchmark command failed: status 1: false'
expect 'tests passed, 4 tests failed out of 6'
! grep -q 'CMake Error' "$work/ctest.log" || fail "CMake's error prefix in the failure log"
! grep -qE '(^|[ :])\.\./' "$work/ctest.log" || fail "a path relative to the build folder in the failure log"
junit() {
  grep -qF -- "<testcase name=\"$1\"" "$work/junit.xml" && grep -A1 -F -- "<testcase name=\"$1\"" "$work/junit.xml" \
    | grep -qF -- "<failure message=\"Error regular expression found in output. Regex=[kxvalid test failed: $2]\"" \
    || fail "the JUnit output of $1 lacks the failure message naming: $2"
}
junit bench.beta "benchmark reported FAILED"
junit bench.saved "run stopped at an error"
junit bench.unchecked "benchmark without checks"
junit bench.stale "benchmark command failed"

if [ $failures = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
[ $failures = 0 ]
