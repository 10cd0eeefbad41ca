#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zerofold developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build into a scratch prefix and checks what lands there: the
# file list, the desktop entry, the AppStream metadata and the man pages.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/usr"

cmake --install "$build" --prefix "$prefix" >/dev/null

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) > "$scratch/installed.txt"
LC_ALL=C sort "$here/expected-files.txt" > "$scratch/expected.txt"
diff -u "$scratch/expected.txt" "$scratch/installed.txt" || fail "installed files differ from expected-files.txt"

for desktop in "$prefix"/share/applications/*.desktop; do
  out="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $desktop"
  [ -z "$out" ] || { echo "$out" >&2; fail "desktop-file-validate has remarks on $desktop"; }
done

for metainfo in "$prefix"/share/metainfo/*.xml; do
  appstreamcli validate --no-net "$metainfo" >&2 || fail "appstreamcli validate: $metainfo"
done

# Both speak German, as the window does, from its translation.
for key in Name Comment; do
  grep -q "^$key\[de\]=." "$prefix"/share/applications/*.desktop || fail "the desktop entry has no $key[de]"
done
for element in name summary; do
  grep -q "<$element xml:lang=\"de\">[^<]" "$prefix"/share/metainfo/*.xml || fail "the metadata has no German $element"
done
grep -q '^Comment\[de\]=Die Zahlen in Dateinamen' "$prefix"/share/applications/*.desktop \
  || fail "the desktop entry's German comment is not the translation's"

for page in "$prefix"/share/man/man1/*.1.gz; do
  out="$(zcat "$page" | groff -man -ww -z 2>&1)" || fail "groff: $page"
  [ -z "$out" ] || { echo "$out" >&2; fail "groff warns about $page"; }
done

# Hyphenation breaks no word, so no file name or option comes out split
# ("Im-age001.bmp"): every line that ends in a hyphen, set narrow, joins
# the next into a hyphenated word that the page set wide holds too.
for page in "$prefix"/share/man/man1/*.1.gz; do
  wide="$(zcat "$page" | groff -man -Tutf8 -rLL=400n -P-cbou 2>/dev/null)"
  narrow="$(zcat "$page" | groff -man -Tutf8 -rLL=30n -P-cbou 2>/dev/null)"
  while IFS= read -r joined; do
    grep -qF -- "$joined" <<<"$wide" || fail "$(basename "$page") hyphenates $joined"
  done < <(awk '{ if (prev != "") { print prev $1; prev = "" } if (NF && $NF ~ /‐$/) prev = $NF }' <<<"$narrow")
done

# The installed programs start from where they landed.
# Each names itself as installed, the same version, then the copyright
# and the licence.
cli_version="$("$prefix/bin/zerofold-cli" --version)" || fail "installed zerofold-cli does not start"
window_version="$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/zerofold" --version)" \
  || fail "installed zerofold does not start"
[ "${cli_version#zerofold-cli }" = "${window_version#zerofold }" ] \
  || fail "the two programs give different versions: $cli_version / $window_version"
for said in "$cli_version" "$window_version"; do
  grep -q '^Copyright (C) 2026 The Zerofold developers$' <<<"$said" || fail "no copyright line in: $said"
  grep -q '^License GPLv3+' <<<"$said" || fail "no licence line in: $said"
done

[ "$failed" -eq 0 ] && echo "install layout: all checks passed"
exit "$failed"
