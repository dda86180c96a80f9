#!/usr/bin/env bash
# Times the validator on generated data beside the floors that bound each workload (and a few
# standard tools), and prints one table: the median wall time of every command, the validator's
# time divided by it, the peak resident memory, and the target each row is held to. Run by
# `make bench`; it installs nothing and skips a comparison whose tool is missing.
#
# Usage: bench/run.sh KXVALID BENCH-PROGRAMS DATA-DIR
#   KXVALID         the validator to time
#   BENCH-PROGRAMS  the folder of the benchmark's own programs (bench/*.cpp, built by make bench)
#   DATA-DIR        where the data is written (about 1.2 GB); the large files are deleted at the end
# Settings (environment):
#   BENCH_RUNS=5                 timed runs of each command after one warm-up run
#   BENCH_CHECK_RUNS=11          timed runs for the checks workload (its million writes make it
#                                the noisiest row, and its ratio the closest to its target)
#   BENCH_STARTUP_RUNS=300       timed runs for the start-up workload
#   BENCH_SCAN_BYTES=1073741824  size of the scanned file
#   BENCH_CHECK_LINES=1000000    lines of the checks workload
#   BENCH_LONG_BYTES=100000000   length of the long line
#   BENCH_DRAFT_BYTES=100000000  size of the output kxvalid-draft drafts from
#   BENCH_KEEP=1                 keep the data afterwards
#
# A row is one call of `row`; a program that builds on the validator adds its workloads the same
# way: a row with the role "program" first (the rows after it are compared with it, its memory
# is held under 8 MiB), then its floors and comparisons.
set -euo pipefail

kxvalid=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
programs=$(cd "$2" && pwd)
data=$3
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${BENCH_RUNS:-5}
check_runs=${BENCH_CHECK_RUNS:-11}
startup_runs=${BENCH_STARTUP_RUNS:-300}
scan_bytes=${BENCH_SCAN_BYTES:-1073741824}
check_lines=${BENCH_CHECK_LINES:-1000000}
long_bytes=${BENCH_LONG_BYTES:-100000000}
draft_bytes=${BENCH_DRAFT_BYTES:-100000000}
program_memory_limit_mib=8
# The drafter keeps two keys of 8 bytes per line of each reference while it matches them.
draft_memory_limit_mib=64
memory_limit_mib=$program_memory_limit_mib

mkdir -p "$data"
data=$(cd "$data" && pwd)
cleanup() {
  if [ -z "${BENCH_KEEP:-}" ]; then rm -f "$data"/scan.txt "$data"/long.txt "$data"/draft.txt "$data"/draft2.txt "$data"/checks.* "$data"/*.ins "$data"/stdout.txt "$data"/junit.xml; rm -rf "$data"/html; fi
}
trap cleanup EXIT

have() { command -v "$1" > /dev/null 2>&1; }

# What every command writes on its standard output goes to a file, as a harness keeps a report.
stdout_file="$data/stdout.txt"

rows=()
skipped=()
row_format='| %-9s | %-26s | %10s | %12s | %8s | %-20s |'
program=()  # the command of the last "program" row
# row WORKLOAD NAME ROLE RUNS WORDS...: times the command given as words and keeps its row.
# ROLE is "program" (the program measured), a number (a floor: the program may take at most that
# many times its time), or "-" (a tool shown beside it, no target). A floor or a tool runs in
# turn with the program, and the ratio is the median of the ratios of each pair of runs.
row() {
  local workload=$1 name=$2 role=$3 n=$4; shift 4
  if ! have "$1"; then
    skipped+=("$workload: $name skipped, '$1' is not installed")
    return
  fi
  local timing seconds kib ratio verdict
  if [ "$role" = program ]; then
    program=("$@")
    read -r seconds kib <<< "$("$programs/kxvalid_bench_time_runs" "$n" "$stdout_file" "$@")"
    ratio=1.000
    verdict=$(awk -v k="$kib" -v l="$memory_limit_mib" 'BEGIN { print (k < l * 1024 ? "under " l " MiB: met" : l " MiB or more: MISSED") }')
  else
    read -r _ _ seconds kib ratio <<< "$("$programs/kxvalid_bench_time_runs" "$n" "$stdout_file" "${program[@]}" --vs "$@")"
    verdict=-
    if [ "$role" != - ]; then
      verdict=$(awk -v r="$ratio" -v limit="$role" 'BEGIN { printf "at most %s: %s", limit, (r <= limit ? "met" : "MISSED") }')
    fi
  fi
  local mib
  mib=$(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1024 }')
  rows+=("$(printf "$row_format" "$workload" "$name" "$seconds" "$ratio" "$mib" "$verdict")")
  echo "  $workload: $name ${seconds}s, ${mib} MiB, ratio $ratio" >&2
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
lines=$("$programs/kxvalid_bench_make_data" scan "$data/scan.txt" "$scan_bytes")
"$programs/kxvalid_bench_make_data" checks "$data" "$check_lines"
"$programs/kxvalid_bench_make_data" long "$data/long.txt" "$long_bytes"
printf 'F/Total time =/ B < W >/123.45/0.01/ R/scan/ X\n' > "$data/scan.ins"
printf 'N%d # < W >/123.45/0.01/ R/skip/ X\n' "$lines" > "$data/skip.ins"
# Reads the long line, steps back over it and reads it again, then finds the line after it.
printf 'N2 P0 F/Total time =/ B < W >/123.45/0.01/ R/long/ X\n' > "$data/long.ins"
for w in scan skip; do expect_tally "$data/scan.txt" "$data/$w.ins"; done
expect_tally "$data/checks.out" "$data/checks.ins"
expect_tally "$data/long.txt" "$data/long.ins"
alpha="$here/examples/alpha"
expect_tally "$alpha/alpha.out" "$alpha/alpha.ins"
# The new data goes to disk now, not in the background while the commands are timed.
if have sync; then sync; fi

echo "Timing ..." >&2
row scan kxvalid program "$runs" "$kxvalid" "$data/scan.txt" "$data/scan.ins"
row scan "dd bs=1M (floor)" 1.5 "$runs" dd if="$data/scan.txt" of=/dev/null bs=1M status=none
row scan "grep -F -c 'Total time ='" - "$runs" grep -F -c 'Total time =' "$data/scan.txt"
row scan "wc -l" - "$runs" wc -l "$data/scan.txt"
row skip kxvalid program "$runs" "$kxvalid" "$data/scan.txt" "$data/skip.ins"
row skip "dd bs=1M (floor)" 1.5 "$runs" dd if="$data/scan.txt" of=/dev/null bs=1M status=none
row checks kxvalid program "$check_runs" "$kxvalid" "$data/checks.out" "$data/checks.ins"
row checks "line writes (floor)" 1.25 "$check_runs" "$programs/kxvalid_bench_line_writes" "$data/checks.out"
row checks "numdiff -a 0.001" - "$runs" numdiff -a 0.001 "$data/checks.out" "$data/checks.ref"
row start-up kxvalid program "$startup_runs" "$kxvalid" "$alpha/alpha.out" "$alpha/alpha.ins"
row start-up "cat (floor)" 1.0 "$startup_runs" cat "$alpha/alpha.out" "$alpha/alpha.ins"
row long-line kxvalid program "$runs" "$kxvalid" "$data/long.txt" "$data/long.ins"
row long-line "dd bs=1M" - "$runs" dd if="$data/long.txt" of=/dev/null bs=1M status=none

# kxvalid-explain watches the checks workload: at most 3 times kxvalid's time, memory as flat.
explainer=$(dirname "$kxvalid")/kxvalid-explain
if [ -x "$explainer" ]; then
  if ! "$explainer" "$data/checks.out" "$data/checks.ins" > /dev/null; then
    echo "bench: kxvalid-explain did not pass on $data/checks.out" >&2
    exit 1
  fi
  row explain kxvalid-explain program "$runs" "$explainer" "$data/checks.out" "$data/checks.ins"
  row explain "kxvalid (bound)" 3 "$runs" "$kxvalid" "$data/checks.out" "$data/checks.ins"
  # The machine-read outputs keep the same bound: a record per check on standard output, or
  # a JUnit file written at the end.
  for format in json github; do
    row "explain-$format" "kxvalid-explain --format=$format" program "$runs" "$explainer" "--format=$format" \
      "$data/checks.out" "$data/checks.ins"
    row "explain-$format" "kxvalid (bound)" 3 "$runs" "$kxvalid" "$data/checks.out" "$data/checks.ins"
  done
  row explain-junit "kxvalid-explain --junit" program "$runs" "$explainer" "--junit=$data/junit.xml" \
    "$data/checks.out" "$data/checks.ins"
  row explain-junit "kxvalid (bound)" 3 "$runs" "$kxvalid" "$data/checks.out" "$data/checks.ins"
  # The page of a run of 10,000 checks, written by the explainer and rendered by a browser
  # without a display: at most 2 s from the start of the browser to the rendered document.
  mkdir -p "$data/html"
  "$programs/kxvalid_bench_make_data" checks "$data/html" 10000
  row explain-html "kxvalid-explain --html" program "$runs" "$explainer" "--html=$data/html/page.html" \
    "$data/html/checks.out" "$data/html/checks.ins"
  browser=$(command -v chromium || command -v chromium-browser || true)
  if [ -n "$browser" ]; then
    # A page beside it loads the report in a frame and writes how long it took, laid out once and
    # painted, into its own document, which the browser prints: the browser's own start is not
    # counted.
    cat > "$data/html/timing.html" <<'PAGE'
<!DOCTYPE html><html><body><p id=t>none</p><script>
const start = performance.now();
const frame = document.createElement('iframe');
frame.style.width = '1200px'; frame.style.height = '900px';
frame.onload = () => {
  void frame.contentDocument.body.offsetHeight;
  requestAnimationFrame(() => { document.getElementById('t').textContent = (performance.now() - start) / 1000; });
};
frame.src = 'page.html';
document.body.appendChild(frame);
</script></body></html>
PAGE
    render_times=()
    for _ in $(seq "$runs"); do
      render_times+=("$("$browser" --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
        --disable-component-update --disable-sync "--user-data-dir=$data/html/profile" --allow-file-access-from-files \
        --dump-dom "file://$data/html/timing.html" 2> /dev/null | sed -n 's/.*<p id="t">\([0-9.]*\)<.*/\1/p')")
    done
    seconds=$(printf '%s\n' "${render_times[@]}" | { grep . || true; } | sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", NR ? v[int((NR + 1) / 2)] : -1 }')
    verdict=$(awk -v s="$seconds" 'BEGIN { printf "at most 2 s: %s", (s >= 0 && s <= 2 ? "met" : "MISSED") }')
    rows+=("$(printf "$row_format" explain-html "the page shown by chromium" "$seconds" - - "$verdict")")
    echo "  explain-html: the page shown by chromium in ${render_times[*]} s" >&2
  else
    skipped+=("explain-html: the page is not shown, chromium is not installed")
  fi
else
  skipped+=("explain: kxvalid-explain is not built beside kxvalid")
fi

# kxvalid-draft drafts from one 100 MB output (the first lines of the scanned file), and from two
# that differ in every tenth line: at most the time diff takes to compare the two, in memory
# that does not grow with the outputs (the draft itself goes to a file). Each draft must pass
# when validated, or its time means nothing.
drafter=$(dirname "$kxvalid")/kxvalid-draft
if [ -x "$drafter" ]; then
  head -c "$draft_bytes" "$data/scan.txt" | sed '$d' > "$data/draft.txt"
  awk 'NR % 10 == 0 { sub(/[0-9]/, (NR / 10) % 10) } { print }' "$data/draft.txt" > "$data/draft2.txt"
  "$drafter" --name draft "$data/draft.txt" > "$data/draft.ins"
  expect_tally "$data/draft.txt" "$data/draft.ins"
  "$drafter" --name draft "$data/draft.txt" "$data/draft2.txt" > "$data/draft2.ins"
  expect_tally "$data/draft2.txt" "$data/draft2.ins"
  draft_mib=$(awk -v b="$(wc -c < "$data/draft.txt")" 'BEGIN { printf "%.0f", b / 1048576 }')
  memory_limit_mib=$draft_memory_limit_mib
  row draft kxvalid-draft program "$runs" "$drafter" "$data/draft.txt"
  # diff ends with status 1 when the files differ, which is its clean end here.
  diff_two=(sh -c 'diff "$1" "$2"; [ $? -le 1 ]' sh "$data/draft.txt" "$data/draft2.txt")
  row draft "diff of the two (bound)" 1.0 "$runs" "${diff_two[@]}"
  row draft "wc -l" - "$runs" wc -l "$data/draft.txt"
  row draft-two kxvalid-draft program "$runs" "$drafter" "$data/draft.txt" "$data/draft2.txt"
  row draft-two "diff (bound)" 1.0 "$runs" "${diff_two[@]}"
  memory_limit_mib=$program_memory_limit_mib
else
  skipped+=("draft: kxvalid-draft is not built beside kxvalid")
fi

size_mib=$(awk -v b="$(wc -c < "$data/scan.txt")" 'BEGIN { printf "%.0f", b / 1048576 }')
echo
echo "Workloads: scan and skip read a file of $size_mib MiB and $lines lines; checks makes $check_lines"
echo "numeric checks, one per instruction line; start-up runs the alpha example; long-line reads a"
echo "line of $long_bytes bytes twice and steps back over it once; explain watches the checks"
echo "workload (explain-html: a page of 10,000 checks, and the time a browser takes to render it);"
echo "draft writes an instruction file from the first ${draft_mib:-?} MiB of the scanned file,"
echo "draft-two from it and a copy that differs in every tenth line."
echo "Median of $runs runs ($startup_runs for start-up) after a warm-up run; standard output goes to a"
echo "file. Each command runs in turn with its workload's program (the first row); the ratio is the"
echo "median over those pairs of runs of the program's time divided by the command's; a floor's target"
echo "is the highest ratio allowed. Memory: the largest peak resident set of the runs, held under"
echo "$program_memory_limit_mib MiB ($draft_memory_limit_mib MiB for the drafter, which keeps keys per line to match references)."
echo
printf "$row_format\n" workload command "median (s)" "program / it" "peak MiB" "target"
echo "|-----------|----------------------------|-----------:|-------------:|---------:|----------------------|"
printf '%s\n' "${rows[@]}"
for note in "${skipped[@]+"${skipped[@]}"}"; do echo "$note"; done
[ -n "${BENCH_KEEP:-}" ] && echo "Data kept in $data"

exit 0
