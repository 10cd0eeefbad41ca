#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zerofold developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The window as a screen reader meets it: the program under Xvfb, on a
# session bus of its own with the AT-SPI registry, and preview.py reading
# it over AT-SPI. The preview holds a clash, a protected, a replacing and
# a new row. Skips (exit 77), saying why, where no display or bus can be had.
# Usage: preview.sh PROGRAM
set -euo pipefail
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

skip() { echo "SKIP: $*"; exit 77; }
for tool in xvfb-run Xvfb xauth dbus-run-session; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (xvfb, xauth, dbus)"
done
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || skip "$launcher is not installed (at-spi2-core)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "Debian's python3 cannot import pyatspi (python3-pyatspi)"
dbus-run-session -- true 2>/dev/null || skip "dbus-run-session cannot start a session bus here"

work="$(mktemp -d)"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
# A name of each kind; the width from the trailing numbers only, so that
# no digit of the scratch folder's path changes a name.
mkdir -p "$work/in/x" "$work/in/y" "$work/out" "$work/home/.config" "$work/runtime"
chmod 0700 "$work/runtime"
for name in x/Clash1.txt y/Clash1.txt Locked2.txt Old3.txt Fresh4.txt; do echo "$name" > "$work/in/$name"; done
echo kept > "$work/out/Locked2.txt"
chmod a-w "$work/out/Locked2.txt"
echo old > "$work/out/Old3.txt"
printf '[Zerofold]\nText1=%s/out/\nTrailingOnly=1\n' "$work" > "$work/home/.config/Quillmere.conf"

cat > "$work/session.sh" <<'SESSION'
# Inside the session bus: the registry, the window, the reader.
"$LAUNCHER" --launch-immediately &
launcher_pid=$!
env -u QT_QPA_PLATFORM QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$PROGRAM" "$WORK/in" &
window_pid=$!
status=0
/usr/bin/python3 "$HERE/preview.py" "$WORK" || status=$?
kill "$window_pid" "$launcher_pid" 2>/dev/null
wait "$window_pid" 2>/dev/null
exit "$status"
SESSION
export LAUNCHER="$launcher" PROGRAM="$program" WORK="$work" HERE="$here"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
# -noreset: a server that resets when a client leaves refuses the next one.
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" dbus-run-session -- bash "$work/session.sh" 2>"$work/stderr" \
  || { status=$?; sed 's/^/  stderr: /' "$work/stderr" | grep -v 'dbus-daemon\[' >&2 || true; exit "$status"; }
