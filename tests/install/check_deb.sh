#!/usr/bin/env bash
# Builds the .deb with CPack into a scratch folder and checks its file list
# and its dependencies.
# Usage: check_deb.sh BUILD_DIR
set -euo pipefail
build="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
debs=("$scratch"/*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: cpack made no .deb" >&2; exit 1; }
deb="${debs[0]}"

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# Regular files and links under /usr, without the leading "./usr/".
dpkg-deb -c "$deb" | awk '$1 !~ /^d/' \
  | sed -E 's|^([^ ]+ +){5}\./usr/||; s| -> .*$||' | LC_ALL=C sort > "$scratch/packaged.txt"
LC_ALL=C sort "$here/expected-files.txt" > "$scratch/expected.txt"
diff -u "$scratch/expected.txt" "$scratch/packaged.txt" || fail "package files differ from expected-files.txt"

depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6core6 libqt6widgets6 qt6-qpa-plugins; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

[ "$failed" -eq 0 ] && echo "deb package $(basename "$deb"): all checks passed"
exit "$failed"
