#!/usr/bin/env bash
# The configured manual page renders without a single groff warning and carries the version.
# Usage: manpage_test.sh GROFF MAN-PAGE VERSION [TEXT...]
# The rendered page must hold each TEXT (by default, what kxvalid's page must say).
set -u
groff=$1; page=$2; version=$3; shift 3
wants=("$@")
[ ${#wants[@]} -gt 0 ] || wants=("kxvalid test-file instruction-file" "KXVALID_NO_STACK_TRACE" "Finished Testing" \
  "kxvalid_add_test" "kxvalid-explain(1)" "kxvalid-draft(1)" "share/doc/kxvalid/instruction-language.md")
failures=0
warnings=$("$groff" -man -Tutf8 -ww "$page" 2>&1 > /dev/null)
[ -z "$warnings" ] || { echo "$warnings"; echo "FAIL: groff warnings"; failures=$((failures + 1)); }
text=$("$groff" -man -Tutf8 -P-cbou "$page" 2> /dev/null)
for want in "KXValid $version" "${wants[@]}"; do
  grep -qF -- "$want" <<< "$text" || { echo "FAIL: the rendered page lacks: $want"; failures=$((failures + 1)); }
done
! grep -q '@' <<< "$(grep -v '^\.\\"' "$page" | grep '@[A-Z_]*@')" \
  || { echo "FAIL: an unsubstituted @VARIABLE@ is left"; failures=$((failures + 1)); }
if [ $failures = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
[ $failures = 0 ]
