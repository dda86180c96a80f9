#!/usr/bin/env bash
# Runs each fuzz target for a bounded time, from its seeds and the corpus it grew in earlier runs,
# and prints per target the executions run and the coverage reached. Any finding (a crash, a
# sanitizer report, a broken invariant, a time-out, running out of memory) fails the whole run;
# the input that caused it is kept under BUILD-DIR/fuzz-findings/TARGET/.
# Usage: run_fuzzers.sh BUILD-DIR SECONDS TARGET...
set -uo pipefail
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
seeds="$build/fuzz-seeds"
bash "$here/make_seeds.sh" "$seeds" || exit 2
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

failed=0
for target in "$@"; do
  case $target in
    read_int | read_real) seed=numbers dict=numbers.dict max_len=1100 ;;
    reader) seed=instructions dict=instructions.dict max_len=8192 ;;
    run) seed=pairs dict=instructions.dict max_len=8192 ;;
    draft) seed=references dict=numbers.dict max_len=8192 ;;
    *) echo "unknown fuzz target: $target"; exit 2 ;;
  esac
  corpus="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings/$target"
  log="$build/fuzz-logs/$target.log"
  mkdir -p "$corpus" "$findings" "$build/fuzz-logs"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -reload=0 -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
    -dict="$here/$dict" -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds/$seed" > "$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -1)
  echo "fuzz_$target: ${runs:-?} executions in $seconds s, ${coverage:-no coverage reported} inputs"
  if [ "$status" != 0 ]; then
    echo "fuzz_$target: FINDING (exit status $status); the full log is $log"
    grep -m 40 -E 'ERROR|invariant broken|runtime error|SUMMARY|artifact_prefix|Test unit written|^    #[0-9]' "$log"
    failed=1
  fi
done
exit $failed
