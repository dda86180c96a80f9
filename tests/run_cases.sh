#!/usr/bin/env bash
# Runs end-to-end cases against the validator.
# Usage: run_cases.sh [--explain KXVALID-EXPLAIN] KXVALID CASE-DIR...
# A case folder holds:
#   program        optional: "kxvalid-explain" runs the explainer instead of the validator
#   test.txt       the test file (optional: a missing one is created by the run)
#   instr.txt      the instruction file (optional likewise)
#   args           optional: the arguments, one per line, instead of "test.txt" and "instr.txt"
#   generate       optional: a script run in the case's copy first, to write large files; the
#                  case fails when it fails
#   expected.out   the exact standard output
#   expected.tail  instead of expected.out: the exact last lines of standard output
#   expected.err   optional: the exact standard error (default: empty)
#   status         optional: the exit status (default: 0)
#   stdin          optional: fed to the run through a pipe (default: no input)
#   absent         optional: names of files, one per line, that must not exist after the run
# In expected output, @DIR@ stands for the folder the case runs in, and a line @BANNER@ for the
# banner of a run that opened its two files: the title and ownership lines of support/banner.txt,
# an empty line, the Test File and Instruction File lines (the two arguments without their
# trailing blanks) and an empty line.
# Each case runs in a fresh copy of its folder, and the files it was given must come out unchanged.
set -u
explainer=
if [ "${1:-}" = --explain ]; then explainer=$2; shift 2; fi
kxvalid=$1; shift
title_and_ownership=$(dirname "$0")/support/banner.txt
pass=0; fail=0

# Writes the expected file with its @BANNER@ line (the first one) filled in for these arguments.
expand_banner() {  # expected-file test-argument instruction-argument
  local at
  at=$(grep -n -x -m 1 -a '@BANNER@' "$1" | cut -d: -f1)
  if [ -z "$at" ]; then cat "$1"; return; fi
  head -n $((at - 1)) "$1"
  cat "$title_and_ownership"
  printf '\nTest File        : %s\nInstruction File : %s\n\n' "${2%"${2##*[! ]}"}" "${3%"${3##*[! ]}"}"
  tail -n +$((at + 1)) "$1"
}
for dir in "$@"; do
  name=$(basename "$dir")
  work=$(mktemp -d)
  cp -R "$dir"/. "$work"/
  ok=1
  if [ -f "$work/generate" ] && ! (cd "$work" && bash ./generate); then echo "$name: generate failed"; ok=0; fi
  before=$(cd "$work" && cksum test.txt instr.txt 2>/dev/null)
  args=(test.txt instr.txt)
  if [ -f "$dir/args" ]; then mapfile -t args < "$dir/args"; fi
  program=$kxvalid
  if [ -f "$dir/program" ]; then
    case $(tr -d ' \n' < "$dir/program") in
      kxvalid-explain) program=$explainer ;;
      kxvalid) ;;
      *) echo "$name: unknown program in $dir/program" ;;
    esac
    [ -n "$program" ] || { echo "$name: no kxvalid-explain given (--explain)"; fail=$((fail + 1)); rm -rf "$work"; continue; }
  fi
  want_status=0
  [ -f "$dir/status" ] && want_status=$(tr -d ' \n' < "$dir/status")
  if [ -f "$dir/stdin" ]; then
    (cd "$work" && cat "$work/stdin" | KXVALID_NO_STACK_TRACE=1 "$program" "${args[@]}" > "$work/.out" 2> "$work/.err")
  else
    (cd "$work" && KXVALID_NO_STACK_TRACE=1 "$program" "${args[@]}" > "$work/.out" 2> "$work/.err" < /dev/null)
  fi
  got_status=$?
  real_work=$(cd "$work" && pwd -P)
  for f in .out .err; do
    sed -i -e "s|$real_work|@DIR@|g" -e "s|$work|@DIR@|g" "$work/$f"
  done
  want_out="$work/.expected"
  expand_banner "$dir/expected.out" "${args[0]:-}" "${args[1]:-}" > "$want_out" 2>/dev/null
  if [ -f "$dir/expected.tail" ]; then
    want_out="$dir/expected.tail"
    tail -n "$(wc -l < "$want_out")" "$work/.out" > "$work/.out.tail"; mv "$work/.out.tail" "$work/.out"
  fi
  if ! cmp -s "$want_out" "$work/.out"; then
    echo "$name: standard output differs:"; diff "$want_out" "$work/.out" | head -20; ok=0
  fi
  want_err=/dev/null
  [ -f "$dir/expected.err" ] && want_err="$dir/expected.err"
  if ! cmp -s "$want_err" "$work/.err"; then
    echo "$name: standard error differs:"; diff "$want_err" "$work/.err" | head -20; ok=0
  fi
  if [ "$got_status" != "$want_status" ]; then
    echo "$name: exit status $got_status, expected $want_status"; ok=0
  fi
  for f in test.txt instr.txt; do
    if grep -q " $f\$" <<< "$before" && [ "$(grep " $f\$" <<< "$before")" != "$(cd "$work" && cksum "$f")" ]; then
      echo "$name: $f was changed by the run"; ok=0
    fi
  done
  if [ -f "$dir/absent" ]; then
    while read -r f; do
      [ -z "$f" ] || [ ! -e "$work/$f" ] || { echo "$name: $f was created by the run"; ok=0; }
    done < "$dir/absent"
  fi
  rm -rf "$work"
  if [ $ok = 1 ]; then pass=$((pass + 1)); else fail=$((fail + 1)); fi
done
echo "$pass passed, $fail failed"
[ $fail = 0 ]
