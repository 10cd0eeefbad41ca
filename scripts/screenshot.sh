#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zerofold developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Takes the README's screenshots from an installed copy, as a user sees it:
# the build is installed into /usr/local and the program started by a user
# whose home folder holds only "Pictures", so the samples come from the
# installed data folder and the output folder is ~/Pictures. Both are a
# scratch folder mounted over /usr/local and /home in a mount namespace of
# this script's own (needs root), so the machine's own stay untouched.
#
# Each picture takes two sessions: in the first the user loads the samples
# and drags the divider between From and To to the middle of the preview;
# the second starts with the widths the settings kept, loads the samples
# again and is photographed. Saves docs/screenshot.png (light),
# docs/screenshot-dark.png (a dark KDE colour scheme, which Qt reads on its
# own) and docs/screenshot-de.png (LANG=de_DE.UTF-8); give another folder
# to save them there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD_TARGETS=(zerofold zerofold_cli zerofold_qm zerofold_man_pages)
zerofold_build xvfb xauth xdotool imagemagick util-linux qt6-translations-l10n
outdir="$(mkdir -p "${1:-$ROOT/docs}" && cd "${1:-$ROOT/docs}" && pwd)"
[ "$(id -u)" -eq 0 ] || { echo "screenshot.sh mounts a scratch /usr/local and /home: run it as root" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/usr-local" "$scratch/home"

# One picture; runs inside the namespace. $1 the picture, $2 light, dark or de.
cat > "$scratch/shoot.sh" <<'INNER'
set -eu
out="$1"
home=/home/sam
rm -rf "$home" && mkdir -p "$home/Pictures" "$home/.config" "$home/.run" && chmod 700 "$home/.run"
export HOME="$home" XDG_RUNTIME_DIR="$home/.run" LANG=C.UTF-8
unset XDG_CONFIG_HOME XDG_CURRENT_DESKTOP KDE_SESSION_VERSION LANGUAGE LC_ALL LC_MESSAGES
case "$2" in
  de) export LANG=de_DE.UTF-8 ;;
  dark)
    export XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5
    cat > "$home/.config/kdeglobals" <<'COLOURS'
[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252
[Colors:View]
BackgroundNormal=35,38,41
BackgroundAlternate=42,46,50
ForegroundNormal=239,240,241
[Colors:Window]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
COLOURS
    ;;
esac
cd "$home"

# Starts the installed program and loads the samples; the question about
# opening their folder is answered No.
start() {
  /usr/local/bin/zerofold &
  app=$!
  win=
  for _ in $(seq 1 100); do
    win=$(xdotool search --name '^Zerofold$' 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "the window did not appear" >&2; kill $app; exit 1; }
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((X + 400)) $((Y + 264)) click 1
  sleep 0.8
  xdotool key Escape
  sleep 0.5
}

# First session: the divider between From and To to the middle.
start
xdotool mousemove $((X + 475)) $((Y + 294)) mousedown 1
sleep 0.2
xdotool mousemove $((X + 370)) $((Y + 294))
sleep 0.1
xdotool mousemove $((X + 268)) $((Y + 294))
sleep 0.2
xdotool mouseup 1
sleep 0.3
kill $app
wait $app 2>/dev/null || true
grep -q '^ListView2ColumnWidths=' "$home/.config/Quillmere.conf" \
  || { echo "the column widths were not kept" >&2; exit 1; }

# Second session, with the widths the settings kept.
start
xdotool mousemove $((X + 300)) $((Y + 100))
sleep 0.3
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
kill $app
wait $app 2>/dev/null || true
INNER

cat > "$scratch/inside.sh" <<INSIDE
set -eu
mount --make-rprivate /
mount --bind "$scratch/usr-local" /usr/local
mount --bind "$scratch/home" /home
cmake --install "$BUILD_DIR" --prefix /usr/local >/dev/null
for variant in light dark de; do
  out="$outdir/screenshot.png"
  [ "\$variant" = light ] || out="$outdir/screenshot-\$variant.png"
  xvfb-run -a -s "-noreset -screen 0 1280x1024x24" bash "$scratch/shoot.sh" "\$out" "\$variant"
  echo "saved \$out"
done
INSIDE
unshare -m bash "$scratch/inside.sh"
