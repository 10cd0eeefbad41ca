#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zerofold developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The tests' homes. "setup" makes, anew, a home for each test named, with
# its XDG folders (the runtime folder private, as the XDG rules want it),
# and notes what the real home holds; "check", run once every test is
# done, fails when the real home is not as it was, naming what changed.
# ZEROFOLD_HOME_CHECK_SKIP may name folders of the real home, relative to
# it and blank-separated, that other programs of the machine keep writing.
# Usage: home-guard.sh setup HOMES TEST...
#        home-guard.sh check HOMES
set -euo pipefail
action="$1"
homes="$2"
shift 2
real="${HOME:-}"
[ -n "$real" ] || real="$(getent passwd "$(id -u)" | cut -d: -f6)"
snapshot="$homes.real-home"

# The sources and the build may lie inside the home (a clone in ~/src):
# the suite itself writes there.
sources="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)"
build="$(cd "$(dirname "$homes")" && pwd -P)"
realpath_home="$(cd "$real" && pwd -P)"

# Every entry below the real home: files and links with their size and
# time of change, folders by name (their entries speak for them).
list() {
  local prune=()
  for skipped in ${ZEROFOLD_HOME_CHECK_SKIP:-}; do
    prune+=(-path "./$skipped" -prune -o)
  done
  for own in "$sources" "$build"; do
    case "$own/" in
    "$realpath_home"/*) prune+=(-path "./${own#"$realpath_home"/}" -prune -o) ;;
    esac
  done
  (cd "$real" && find . -xdev "${prune[@]}" \( -type d -printf 'd %P\n' -o -printf '%y %P %s %C@\n' \) \
     2>/dev/null) | LC_ALL=C sort
}

case "$action" in
setup)
  rm -rf "$homes"
  for test in "$@"; do
    home="$homes/$test"
    mkdir -p "$home/.config" "$home/.local/share" "$home/.local/state" "$home/.cache"
    mkdir -m 0700 "$home/runtime"
  done
  list > "$snapshot"
  echo "real home $real: $(wc -l < "$snapshot") entries noted"
  ;;
check)
  [ -f "$snapshot" ] || { echo "no note of the real home: run the suite with its setup" >&2; exit 1; }
  if ! changes="$(diff "$snapshot" <(list))"; then
    echo "FAIL: the tests changed the real home $real (< before, > after):" >&2
    echo "$changes" | head -n 40 >&2
    exit 1
  fi
  echo "real home $real: unchanged"
  ;;
*)
  echo "usage: home-guard.sh setup|check HOMES [TEST...]" >&2
  exit 2
  ;;
esac
