#!/usr/bin/env bash
# Builds the Debian package into a temporary folder and checks that it holds, under /usr,
# exactly the files that `cmake --install` puts into a prefix, and carries the version.
# Usage: deb_test.sh CMAKE CPACK BUILD-DIR VERSION
set -u
cmake=$1; cpack=$2; build=$3; version=$4
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" > "$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$work"/deb/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: no .deb written"; exit 1; }

"$cmake" --install "$build" --prefix "$work/root/usr" > /dev/null \
  || { echo "FAIL: install"; exit 1; }
(cd "$work/root" && find . -type f | sort) > "$work/installed.txt"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort > "$work/packaged.txt"
diff "$work/installed.txt" "$work/packaged.txt" > "$work/diff.txt" \
  || { echo "installed (<) and packaged (>) files differ:"; cat "$work/diff.txt"; fail "file lists"; }
grep -qx './usr/bin/kxvalid' "$work/packaged.txt" || fail "no ./usr/bin/kxvalid in the package"
grep -qx './usr/bin/kxvalid-explain' "$work/packaged.txt" || fail "no ./usr/bin/kxvalid-explain in the package"
grep -qx './usr/share/man/man1/kxvalid-explain.1' "$work/packaged.txt" || fail "no kxvalid-explain(1) in the package"
grep -qx './usr/bin/kxvalid-draft' "$work/packaged.txt" || fail "no ./usr/bin/kxvalid-draft in the package"
grep -qx './usr/share/man/man1/kxvalid-draft.1' "$work/packaged.txt" || fail "no kxvalid-draft.1 in the package"

[ "$(dpkg-deb -f "$deb" Package)" = kxvalid ] || fail "package name is not kxvalid"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/kxvalid.1 | grep -q "KXValid $version" \
  || fail "the packaged manual page does not carry version $version"

if [ $failures = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
[ $failures = 0 ]
