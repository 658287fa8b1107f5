#!/usr/bin/env bash
# Builds the Debian package from the build folder with `cpack -G DEB` into a
# temporary folder and checks it without installing it: its files against
# deb-contents.txt (and usr/share/pelm/ against the source's data/ folder), and
# its computed dependencies (the Qt libraries, the web engine, libuchardet).
# Usage: check-deb.sh SOURCE_DIR BUILD_DIR; exits 77 (skipped) without cpack,
# dpkg-deb or dpkg-shlibdeps.
set -u
src=$1
build=$2
for tool in "${CPACK:-cpack}" dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && "${CPACK:-cpack}" -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$work"/pelm_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no pelm_*.deb made"

# Files only (no folders), without the leading "./".
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort >"$work/all.txt"
grep -v '^usr/share/pelm/' "$work/all.txt" >"$work/rest.txt"
grep -v '^#' "$src/tests/install/deb-contents.txt" | sort >"$work/expected.txt"
diff -u "$work/expected.txt" "$work/rest.txt" >"$work/diff.txt" || { cat "$work/diff.txt"; fail "package files differ from deb-contents.txt"; }
grep '^usr/share/pelm/' "$work/all.txt" | sed 's|^usr/share/pelm/||' >"$work/data.txt"
(cd "$src/data" && find . -type f | sed 's|^\./||' | sort) >"$work/data-expected.txt"
diff -u "$work/data-expected.txt" "$work/data.txt" >"$work/diff.txt" || { cat "$work/diff.txt"; fail "usr/share/pelm differs from data/"; }

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqt6printsupport6 \
           libqt6webenginecore6 libqt6webenginewidgets6 libuchardet0; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$lib\( \|$\)" || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = pelm ] || fail "package name"
echo "package check passed: $(wc -l <"$work/all.txt") files, Depends: $depends"
