#!/usr/bin/env bash
# The command-line conventions the companion programs share: -h is --help, --version names the
# package, a bad --color value is trouble (status 2), and colour follows --color=WHEN, the
# terminal, NO_COLOR and TERM=dumb the same way in each. A terminal is lent by script(1); the
# colour cases are skipped where it is missing.
# Usage: conventions_test.sh VERSION EXPLAIN DRAFT
set -u
version=$1; explain=$2; draft=$3
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

printf 'Time = 13.90 s\n' > "$work/run.out"
printf 'N1 F/Time =/ B < W >/12.5/0.5/\nR/run/\nX\n' > "$work/run.ins"
# Each program, and operands that make it print a diagnostic.
declare -A binary=([kxvalid-explain]=$explain [kxvalid-draft]=$draft)
declare -A operands=([kxvalid-explain]="$work/run.out $work/run.ins" [kxvalid-draft]="$work/missing.out")

for program in kxvalid-explain kxvalid-draft; do
  bin=${binary[$program]}
  long=$("$bin" --help); s1=$?
  short=$("$bin" -h); s2=$?
  [ $s1 = 0 ] && [ $s2 = 0 ] || fail "$program: --help or -h did not exit with 0"
  [ -n "$long" ] && [ "$long" = "$short" ] || fail "$program: -h does not print the --help text"
  grep -q -- '--color\[=WHEN\]' <<< "$long" || fail "$program: --help does not name --color[=WHEN]"
  [ "$("$bin" --version)" = "$program (KXValid) $version" ] || fail "$program: --version is not '$program (KXValid) $version'"
  "$bin" --color=sometimes x y > "$work/out" 2>&1; status=$?
  [ $status = 2 ] || fail "$program: --color=sometimes exited with $status, not 2"
  grep -q "'sometimes'" "$work/out" || fail "$program: --color=sometimes is not named in the complaint"
done

# coloured? PROGRAM TERMINAL(yes|no) ENV-ASSIGNMENTS OPTION
coloured() {
  local program=$1 terminal=$2 assignments=$3 option=$4
  local command="env -u NO_COLOR TERM=xterm $assignments ${binary[$program]} $option ${operands[$program]}"
  if [ "$terminal" = yes ]; then
    script -qec "$command" /dev/null > "$work/seen" 2>&1 < /dev/null
  else
    sh -c "$command" > "$work/seen" 2>&1 < /dev/null
  fi
  grep -q $'\x1b\[' "$work/seen"
}
if command -v script > /dev/null; then
  # terminal, environment, option, colour wanted
  cases=(
    "yes|||yes"
    "yes|NO_COLOR=1||no"
    "yes|NO_COLOR=||yes"
    "yes|TERM=dumb||no"
    "yes||--color=never|no"
    "yes|TERM=dumb|--color=always|yes"
    "yes|NO_COLOR=1|--color|yes"
    "no|||no"
    "no||--color=always|yes"
    "no||--colour=auto|no"
  )
  for program in kxvalid-explain kxvalid-draft; do
    for c in "${cases[@]}"; do
      IFS='|' read -r terminal assignments option want <<< "$c"
      if coloured "$program" "$terminal" "$assignments" "$option"; then got=yes; else got=no; fi
      [ "$got" = "$want" ] || fail "$program (terminal: $terminal, ${assignments:-no variable}, ${option:-no option}): colour $got, wanted $want"
    done
  done
else
  echo "script(1) is missing: the colour cases are skipped"
fi

if [ $failures = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
[ $failures = 0 ]
