#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zerofold developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Starts Zerofold under Xvfb with a throw-away account, loads the samples,
# narrows the From column so that From and To both show, and saves a
# screenshot of the window: docs/screenshot.png in the default light palette
# and docs/screenshot-dark.png in a dark system palette (a KDE colour scheme,
# which Qt reads on its own). Give another folder to save them there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD_TARGETS=(zerofold)
zerofold_build xvfb xauth xdotool imagemagick
outdir="${1:-$ROOT/docs}"
mkdir -p "$outdir"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# One run of the program; $1 is the picture to save, $2 "light" or "dark".
cat > "$scratch/shoot.sh" <<INNER
set -eu
out="\$1"
home="$scratch/\$2"
mkdir -p "\$home/Desktop" "\$home/config" "\$home/run" && chmod 700 "\$home/run"
export HOME="\$home" XDG_CONFIG_HOME="\$home/config" XDG_RUNTIME_DIR="\$home/run"
if [ "\$2" = dark ]; then
  export XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5
  cat > "\$home/config/kdeglobals" <<'COLOURS'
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
fi
"$BUILD_DIR/bin/Zerofold" &
app=\$!
for _ in \$(seq 1 100); do
  win=\$(xdotool search --name '^Zerofold\$' 2>/dev/null | head -n1 || true)
  [ -n "\$win" ] && break
  sleep 0.1
done
[ -n "\$win" ] || { echo "the window did not appear" >&2; kill \$app; exit 1; }
sleep 0.5
eval \$(xdotool getwindowgeometry --shell "\$win")
# Load the samples; the question about opening their folder is answered No.
xdotool mousemove \$((X + 400)) \$((Y + 264)) click 1
sleep 0.8
xdotool key Escape
sleep 0.5
# Drag the divider between From and To to the middle of the preview.
xdotool mousemove \$((X + 475)) \$((Y + 294)) mousedown 1
sleep 0.2
xdotool mousemove \$((X + 370)) \$((Y + 294))
sleep 0.1
xdotool mousemove \$((X + 268)) \$((Y + 294))
sleep 0.2
xdotool mouseup 1
sleep 0.2
xdotool mousemove \$((X + 300)) \$((Y + 100))
sleep 0.3
import -window root -crop "\${WIDTH}x\${HEIGHT}+\${X}+\${Y}" +repage "\$out"
kill \$app
INNER
for palette in light dark; do
  out="$outdir/screenshot.png"
  [ "$palette" = dark ] && out="$outdir/screenshot-dark.png"
  xvfb-run -a -s "-noreset -screen 0 1280x1024x24" bash "$scratch/shoot.sh" "$out" "$palette"
  echo "saved $out"
done
