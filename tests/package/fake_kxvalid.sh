#!/usr/bin/env bash
# Stands in for kxvalid in the tests of the CTest helper: writes the test file as its report,
# TEST-FILE.err (if any) to standard error, and exits with the status in TEST-FILE.status.
[ $# = 2 ] && [ -f "$2" ] || { echo "fake kxvalid: bad arguments: $*" >&2; exit 99; }
cat "$1"
[ -f "$1.err" ] && cat "$1.err" >&2
exit "$(cat "$1.status" 2>/dev/null || echo 0)"
