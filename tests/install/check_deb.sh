#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zerofold developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian packages from debian/ in a scratch copy of the sources and
# checks them: lintian, the split of the files between zerofold and
# zerofold-cli, their Depends, the hardening of both programs, the desktop
# entry and the metadata as packaged, both programs started from a root
# the packages were unpacked into, and the tests of debian/tests run on
# that root.
# Usage: check_deb.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$(cd "$1" && pwd)"
build="$(cd "$2" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# The copy keeps one path from run to run, so that a compiler cache can serve
# the next build; the packages land beside it, as dpkg-buildpackage puts them.
version="$(cd "$source_dir" && dpkg-parsechangelog -S Version)"
out="$build/deb"
tree="$out/zerofold-$version"
rm -rf "$out"
mkdir -p "$tree"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked and new files, as they are in the work tree; nothing ignored.
  (cd "$source_dir" && git ls-files -z -co --exclude-standard \
     | while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done \
     | tar -c --null -T - -f -) | tar -x -C "$tree"
else
  tar -c -C "$source_dir" --exclude=./build\* --exclude=./obj-\* --exclude=./.git -f - . | tar -x -C "$tree"
fi

export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$(nproc)}"
if ! (cd "$tree" && dpkg-buildpackage -b -us -uc) >"$out/build.log" 2>&1; then
  tail -n 40 "$out/build.log" >&2
  echo "FAIL: dpkg-buildpackage (whole log in $out/build.log)" >&2
  exit 1
fi

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

arch="$(dpkg --print-architecture)"
changes="$out/zerofold_${version}_${arch}.changes"
window_deb="$out/zerofold_${version}_${arch}.deb"
cli_deb="$out/zerofold-cli_${version}_${arch}.deb"

# Info tags are shown, and the overridden ones with the reason for each.
echo "== lintian -I --show-overrides"
lintian_status=0
lintian_out="$(lintian -I --show-overrides --fail-on error,warning "$changes" 2>&1)" || lintian_status=$?
grep -v 'running with root privileges' <<<"$lintian_out" || true
[ "$lintian_status" -eq 0 ] || fail "lintian has errors or warnings"

for deb in "$window_deb" "$cli_deb"; do
  echo "== dpkg-deb -I $(basename "$deb")"
  dpkg-deb -I "$deb" | grep -E '^ (Package|Version|Depends|Recommends|Suggests):'
done

# zerofold-cli needs QtCore and nothing of the window's graphical stack.
window_depends="$(dpkg-deb -f "$window_deb" Depends)"
cli_depends="$(dpkg-deb -f "$cli_deb" Depends)"
[[ "$cli_depends" == *libqt6core6* ]] || fail "zerofold-cli Depends lacks libqt6core6: $cli_depends"
for gui in libqt6gui6 libqt6widgets6 libgl libx; do
  [[ "$cli_depends" != *"$gui"* ]] || fail "zerofold-cli Depends on $gui: $cli_depends"
done
[[ "$window_depends" == *libqt6widgets6* ]] || fail "zerofold Depends lacks libqt6widgets6: $window_depends"
[[ "$(dpkg-deb -f "$window_deb" Recommends)" == *qt6-translations-l10n* ]] \
  || fail "zerofold does not recommend Qt's own translations"

# Between them the packages hold exactly what an install holds; each file of
# the command-line program (its man page, each shell's completion) goes to
# zerofold-cli and everything else to the window's package.
files_of() {
  dpkg-deb -c "$1" | awk '$1 !~ /^d/' | sed -E 's|^([^ ]+ +){5}\./usr/||; s| -> .*$||' \
    | grep -v -E '^share/(doc|lintian)/' | LC_ALL=C sort
}
files_of "$window_deb" > "$out/window-files.txt"
files_of "$cli_deb" > "$out/cli-files.txt"
LC_ALL=C sort "$here/expected-files.txt" > "$out/expected.txt"
grep -F zerofold-cli "$out/expected.txt" > "$out/expected-cli.txt" || true
grep -v -F zerofold-cli "$out/expected.txt" > "$out/expected-window.txt" || true
diff -u "$out/expected-window.txt" "$out/window-files.txt" || fail "zerofold holds other files than expected"
diff -u "$out/expected-cli.txt" "$out/cli-files.txt" || fail "zerofold-cli holds other files than expected"
for pkg in zerofold zerofold-cli; do
  listing="$(dpkg-deb -c "$out/${pkg}_${version}_${arch}.deb")"
  [[ "$listing" == *" ./usr/share/doc/$pkg/copyright"* ]] || fail "$pkg has no copyright file"
done

root="$out/root"
dpkg -x "$window_deb" "$root"
dpkg -x "$cli_deb" "$root"

# The distribution's hardening: PIE, full relro with bindnow, the stack
# protector, and fortified calls where the compiler could not check them.
for program in zerofold zerofold-cli; do
  elf="$root/usr/bin/$program"
  headers="$(readelf -hldW "$elf")"
  symbols="$(nm -D "$elf")"
  grep -q -E 'Type: +DYN' <<<"$headers" || fail "$program is not position independent"
  grep -q GNU_RELRO <<<"$headers" || fail "$program has no relro"
  grep -q -E 'FLAGS.*BIND_NOW' <<<"$headers" || fail "$program is not bound now"
  grep -q ' U __stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
  if [ "$program" = zerofold-cli ]; then
    grep -q -E ' U __[a-z]+_chk' <<<"$symbols" || fail "$program has no fortified calls"
  fi
done

for desktop in "$root"/usr/share/applications/*.desktop; do
  remarks="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $desktop"
  [ -z "$remarks" ] || { echo "$remarks" >&2; fail "desktop-file-validate has remarks on $desktop"; }
done
for metainfo in "$root"/usr/share/metainfo/*.xml; do
  appstreamcli validate --no-net "$metainfo" >&2 || fail "appstreamcli validate: $metainfo"
done

# Both programs start from the unpacked root and name the package's version.
cli_version="$("$root/usr/bin/zerofold-cli" --version)" || fail "zerofold-cli does not start"
window_version="$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/zerofold" --version)" \
  || fail "zerofold does not start"
[ "$(head -n 1 <<<"$cli_version")" = "zerofold-cli $version" ] || fail "zerofold-cli --version says: $cli_version"
[ "$(head -n 1 <<<"$window_version")" = "zerofold $version" ] || fail "zerofold --version says: $window_version"

# What autopkgtest runs on the installed packages (debian/tests), run here
# on the unpacked ones, as autopkgtest would judge it: a test fails on a
# non-zero exit or on anything written to standard error. autopkgtest
# itself needs a testbed to install the packages into.
control="$tree/debian/tests/control"
for dependency in $(sed -n 's/^Depends: *//p' "$control" | tr ',' ' '); do
  case "$dependency" in
  zerofold | zerofold-cli) ;;
  *) dpkg-query -W -f='${Status}' "$dependency" 2>/dev/null | grep -q 'install ok installed' \
       || fail "debian/tests needs $dependency, which is not installed" ;;
  esac
done
for test in $(sed -n 's/^Tests: *//p' "$control" | tr ',' ' '); do
  echo "== debian/tests/$test"
  scratch="$out/autopkgtest/$test"
  mkdir -p "$scratch"
  status=0
  (cd "$scratch" && PATH="$root/usr/bin:$PATH" AUTOPKGTEST_TMP="$scratch" "$tree/debian/tests/$test") \
    2>"$out/autopkgtest/$test.stderr" || status=$?
  if [ -s "$out/autopkgtest/$test.stderr" ]; then
    cat "$out/autopkgtest/$test.stderr" >&2
    fail "debian/tests/$test wrote to standard error"
  fi
  if [ "$status" -eq 0 ]; then echo "$test PASS"; else fail "debian/tests/$test exited with $status"; fi
done

[ "$failed" -eq 0 ] && echo "Debian packages $version: all checks passed"
exit "$failed"
