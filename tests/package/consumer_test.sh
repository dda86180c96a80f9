#!/usr/bin/env bash
# Installs the built project into a temporary prefix, builds the consumer project against it
# and runs the consumer's tests: alpha must pass, beta fail as a FAILED benchmark with the
# explainer's diagnostics, saved fail as an error stop, and a benchmark without checks fail
# unless it is allowed.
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

"$ctest" --test-dir "$work/consumer" --output-on-failure > "$work/ctest.log" 2>&1
status=$?
cat "$work/ctest.log"
[ $status != 0 ] || fail "ctest of the consumer passed, but beta and saved must fail"
expect() { grep -qE -- "$1" "$work/ctest.log" || fail "the consumer's ctest output lacks: $1"; }
expect 'bench\.alpha \.+ +Passed'
expect 'bench\.beta \.+\*+Failed'
expect "benchmark reported FAILED: 'beta' \\(1 failed, 2 passed\\)"
expect '1 check failed \(FAIL line\)'
expect 'bench\.saved \.+\*+Failed'
expect 'the run stopped at an error: Error executing R/saved/ - End of Instruction Stream'
expect 'kxvalid exited with status 8'
expect 'beta\.ins:2:[0-9]+: error: check failed: the value 13\.9 differs from the target 12\.5'
expect 'beta\.out:2: Time = 13\.90 s'
expect 'kxvalid-explain: 0 benchmarks passed, 1 failed'
expect 'bench\.unchecked \.+\*+Failed'
expect "benchmark 'unchecked' has no checks \\(ALLOW_NO_CHECKS allows it\\)"
expect 'bench\.unchecked-allowed \.+ +Passed'
expect 'tests passed, 3 tests failed out of 5'

if [ $failures = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
[ $failures = 0 ]
