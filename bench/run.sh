#!/usr/bin/env bash
# Times the validator beside standard tools on the same generated data and prints, for each
# workload, the median wall time of every command, its ratio to the validator's, and the peak
# resident memory. Run by `make bench`; it installs nothing and skips a comparison whose tool is
# missing.
#
# Usage: bench/run.sh KXVALID MAKE-DATA DATA-DIR
#   KXVALID    the validator to time
#   MAKE-DATA  the data generator built from bench/make_data.cpp
#   DATA-DIR   where the data is written (about 1.1 GB); the large files are deleted at the end
# Settings (environment):
#   BENCH_RUNS=5           timed runs of each command after one warm-up run
#   BENCH_STARTUP_RUNS=300 timed runs for the start-up workload
#   BENCH_SCAN_BYTES=1073741824  size of the scanned file
#   BENCH_CHECK_LINES=1000000    lines of the checks workload
#   BENCH_KEEP=1           keep the data afterwards
set -euo pipefail

kxvalid=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
make_data=$2
data=$3
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${BENCH_RUNS:-5}
startup_runs=${BENCH_STARTUP_RUNS:-300}
scan_bytes=${BENCH_SCAN_BYTES:-1073741824}
check_lines=${BENCH_CHECK_LINES:-1000000}

mkdir -p "$data"
cleanup() {
  if [ -z "${BENCH_KEEP:-}" ]; then rm -f "$data"/scan.txt "$data"/checks.* "$data"/*.ins "$data"/*.csv; fi
}
trap cleanup EXIT

have() { command -v "$1" > /dev/null 2>&1; }
if have hyperfine; then timer="hyperfine"; else timer="the shell (hyperfine is not installed)"; fi
have_time=0
[ -x /usr/bin/time ] && have_time=1

# One command given as words, quoted for hyperfine's own splitting.
quote_words() {
  local out="" word
  for word in "$@"; do out+="'${word//\'/\'\\\'\'}' "; done
  printf '%s' "${out% }"
}

# median_seconds RUNS WORDS...: the median wall time in seconds, output discarded.
median_seconds() {
  local n=$1; shift
  if have hyperfine; then
    local csv="$data/timing.csv"
    hyperfine -N --style none --warmup 1 --runs "$n" --export-csv "$csv" "$(quote_words "$@")" > /dev/null
    awk -F, 'NR == 2 { printf "%.4f", $4 }' "$csv"
  else
    "$@" > /dev/null
    local i start end
    for ((i = 0; i < n; i++)); do
      start=$EPOCHREALTIME
      "$@" > /dev/null
      end=$EPOCHREALTIME
      echo "$start $end"
    done | awk '{ print $2 - $1 }' | sort -g |
      awk '{ t[NR] = $1 } END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.4f", m }'
  fi
}

# Peak resident memory in MiB of one run, or "-" without /usr/bin/time.
peak_mib() {
  if [ $have_time = 0 ]; then printf -- '-'; return; fi
  /usr/bin/time -v "$@" 2>&1 > /dev/null | awk -F: '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }'
}

rows=()
row_format='| %-8s | %-30s | %10s | %12s | %8s | %-17s |'
validator_time=""
# row WORKLOAD NAME TARGET RUNS WORDS...: times one command and keeps its row of the table. The
# validator's own row comes first in a workload and is held to the memory limit; a tool's row to
# TARGET, the highest ratio allowed.
row() {
  local workload=$1 name=$2 target=$3 n=$4; shift 4
  local seconds mib ratio verdict
  seconds=$(median_seconds "$n" "$@")
  mib=$(peak_mib "$@")
  if [ "$name" = kxvalid ]; then
    validator_time=$seconds
    verdict=$(awk -v m="$mib" 'BEGIN { print (m == "-" ? "memory not known" : m < 8 ? "under 8 MiB: met" : "8 MiB or more: MISSED") }')
  else
    verdict=$(awk -v v="$validator_time" -v t="$seconds" -v limit="$target" \
      'BEGIN { printf "at most %s: %s", limit, (t > 0 && v / t <= limit ? "met" : "MISSED") }')
  fi
  ratio=$(awk -v v="$validator_time" -v t="$seconds" 'BEGIN { if (t > 0) printf "%.3f", v / t; else print "-" }')
  rows+=("$(printf "$row_format" "$workload" "$name" "$seconds" "$ratio" "$mib" "$verdict")")
  echo "  $workload: $name ${seconds}s, ${mib} MiB" >&2
}

skipped=()
# compare WORKLOAD NAME TOOL TARGET RUNS WORDS...: a row for a standard tool, or a note that it is
# missing.
compare() {
  local workload=$1 name=$2 tool=$3; shift 3
  if have "$tool"; then row "$workload" "$name" "$@"; else skipped+=("$workload: $name skipped, '$tool' is not installed"); fi
}

# The validator must end its run as expected, or its times mean nothing.
expect_tally() {
  local out
  out=$("$kxvalid" "$1" "$2" | tail -n 1)
  if [ "$out" != "Finished Testing   1 benchmarks -   1 passed, and   0 failed" ]; then
    echo "bench: the validator did not pass on $1: $out" >&2
    exit 1
  fi
}

echo "Generating data in $data ..." >&2
lines=$("$make_data" scan "$data/scan.txt" "$scan_bytes")
"$make_data" checks "$data" "$check_lines"
printf 'F/Total time =/ B < W >/123.45/0.01/ R/scan/ X\n' > "$data/scan.ins"
printf 'N%d # < W >/123.45/0.01/ R/skip/ X\n' "$lines" > "$data/skip.ins"
for w in scan skip; do expect_tally "$data/scan.txt" "$data/$w.ins"; done
expect_tally "$data/checks.out" "$data/checks.ins"
alpha="$here/examples/alpha"
expect_tally "$alpha/alpha.out" "$alpha/alpha.ins"
# The new data goes to disk now, not in the background while the commands are timed.
if have sync; then sync; fi

echo "Timing with $timer ..." >&2
validator_time=""
row scan kxvalid - "$runs" "$kxvalid" "$data/scan.txt" "$data/scan.ins"
compare scan "grep -F -c 'Total time ='" grep 1 "$runs" grep -F -c 'Total time =' "$data/scan.txt"
compare scan "wc -l" wc 2.5 "$runs" wc -l "$data/scan.txt"
row skip kxvalid - "$runs" "$kxvalid" "$data/scan.txt" "$data/skip.ins"
compare skip "wc -l" wc 1.5 "$runs" wc -l "$data/scan.txt"
row checks kxvalid - "$runs" "$kxvalid" "$data/checks.out" "$data/checks.ins"
compare checks "numdiff -a 0.001" numdiff 0.125 "$runs" numdiff -a 0.001 "$data/checks.out" "$data/checks.ref"
row start-up kxvalid - "$startup_runs" "$kxvalid" "$alpha/alpha.out" "$alpha/alpha.ins"
compare start-up "cat" cat 1.5 "$startup_runs" cat "$alpha/alpha.out" "$alpha/alpha.ins"

size_mib=$(awk -v b="$(wc -c < "$data/scan.txt")" 'BEGIN { printf "%.0f", b / 1048576 }')
echo
echo "Workloads: scan and skip read a file of $size_mib MiB and $lines lines; checks makes $check_lines"
echo "numeric checks; start-up runs the alpha example. Median of $runs runs ($startup_runs for start-up)"
echo "after a warm-up run, timed with $timer. The ratio is the validator's time divided by the"
echo "command's (below 1: the validator is faster); the target is the highest ratio allowed."
echo "Memory: peak resident set of one run."
echo
printf "$row_format\n" workload command "median (s)" "kxvalid / it" "peak MiB" "target"
echo "|----------|--------------------------------|-----------:|-------------:|---------:|-------------------|"
printf '%s\n' "${rows[@]}"
for note in "${skipped[@]+"${skipped[@]}"}"; do echo "$note"; done
[ -n "${BENCH_KEEP:-}" ] && echo "Data kept in $data"

# kxvalid-explain beside kxvalid on the checks workload: at most 3 times kxvalid's time, and its
# memory as flat as kxvalid's (under 8 MiB for a million checks).
explainer=$(dirname "$kxvalid")/kxvalid-explain
if [ -x "$explainer" ]; then
  if ! "$explainer" "$data/checks.out" "$data/checks.ins" > /dev/null; then
    echo "bench: kxvalid-explain did not pass on $data/checks.out" >&2
    exit 1
  fi
  echo "  checks: kxvalid-explain ..." >&2
  explain_base=$(median_seconds "$runs" "$kxvalid" "$data/checks.out" "$data/checks.ins")
  explain_time=$(median_seconds "$runs" "$explainer" "$data/checks.out" "$data/checks.ins")
  explain_mib=$(peak_mib "$explainer" "$data/checks.out" "$data/checks.ins")
  echo
  echo "kxvalid-explain on the checks workload (median of $runs runs each, timed one after the other):"
  awk -v e="$explain_time" -v k="$explain_base" -v m="$explain_mib" 'BEGIN {
    ratio = k > 0 ? e / k : 0
    printf "| checks   | kxvalid-explain | %8.4f s | kxvalid %8.4f s | %.2f x kxvalid, at most 3: %s | peak %s MiB, under 8: %s |\n",
      e, k, ratio, (k > 0 && ratio <= 3 ? "met" : "MISSED"), m, (m == "-" ? "not known" : m < 8 ? "met" : "MISSED")
  }'
fi
exit 0
