#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets into OUT-DIR, from the end-to-end cases and the
# examples of the source tree, plus number texts that sit on the edges of the number syntax.
#   OUT-DIR/numbers       number texts (read_int, read_real)
#   OUT-DIR/instructions  instruction files (reader)
#   OUT-DIR/pairs         test file, the separator "\n~~~~\n", instruction file (run)
#   OUT-DIR/references    outputs to draft from, one or two split by "\n~~~~\n" (draft)
# Usage: make_seeds.sh OUT-DIR
set -euo pipefail
out=$1
src=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$out"
mkdir -p "$out/numbers" "$out/instructions" "$out/pairs" "$out/references"

# A pair from a test file (possibly absent) and an instruction file.
add_pair() {  # name test-file instruction-file
  { if [ -f "$2" ]; then cat "$2"; fi; printf '\n~~~~\n'; cat "$3"; } > "$out/pairs/$1"
  cp "$3" "$out/instructions/$1"
}

for dir in "$src"/tests/cases/*/; do
  name=$(basename "$dir")
  instr="$dir/instr.txt"
  [ -f "$instr" ] || continue
  test="$dir/test.txt"
  [ -f "$test" ] || test="$dir/stdin"
  add_pair "case-$name" "$test" "$instr"
done
for dir in "$src"/tests/cases/*/; do
  if [ -f "$dir/test.txt" ]; then cp "$dir/test.txt" "$out/references/case-$(basename "$dir")"; fi
done
for output in "$src"/examples/*/*.out; do
  cp "$output" "$out/references/example-$(basename "$output" .out)"
  { cat "$output"; printf '\n~~~~\n'; sed 's/[0-9]\.[0-9]/&7/' "$output"; } > "$out/references/pair-$(basename "$output" .out)"
done
for ins in "$src"/examples/*/*.ins; do
  add_pair "example-$(basename "$ins" .ins)" "${ins%.ins}.out" "$ins"
done

# Number texts: the words of the test files, and the edges of the syntax.
n=0
add_number() {
  n=$((n + 1))
  printf '%s' "$1" > "$out/numbers/n$n"
}
while IFS= read -r word; do
  add_number "$word"
done < <(cat "$src"/tests/cases/*/test.txt "$src"/examples/*/*.out 2>/dev/null | tr -s ' \t' '\n\n' | sort -u | head -200)
for text in '12.5' '   12.5   ' '+.5' '5.' '1.5e3' '1.5E+03' '1.5d3' '1.5Q-3' '1.0+5' '2004-05' '1.5e' \
    '1,234.5' '12,5' '12.5 s' '12.5)' '3*12.5' '3*' '3* 5' '/' ',5' ',,5' ', ,5' 'TRUE' '.false.' 'Fast' \
    "'12.5'" '"a""b"' '(1.5, 2.5)' '(12.5)' '1e-400' '1e400' '1e5+3' '1-2-3' '1e.5' '12.5s' '--5' \
    '2147483647' '2147483648' '-2147483648' '-2147483649' '4294967296' '007' '1.5*2' '*5' \
    '1.7976931348623157e308' '1.7976931348623159e308' '4.9406564584124654e-324' '2.4703282292062328e-324' \
    '1e-320' '1e308' '0.1' '-0.0' '123456789012345678901234567890'; do
  add_number "$text"
done
