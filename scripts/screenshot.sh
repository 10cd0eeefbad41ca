#!/usr/bin/env bash
# Starts Zerofold under Xvfb with a throw-away settings folder, loads the
# samples, and saves a screenshot of the window (default docs/screenshot.png).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD_TARGETS=(zerofold)
zerofold_build xvfb xauth xdotool imagemagick
out="${1:-$ROOT/docs/screenshot.png}"
mkdir -p "$(dirname "$out")"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cat > "$scratch/shoot.sh" <<INNER
set -eu
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "\$XDG_RUNTIME_DIR" && chmod 700 "\$XDG_RUNTIME_DIR"
mkdir -p "$scratch/Desktop"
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
xdotool mousemove \$((X + 300)) \$((Y + 100))
sleep 0.3
import -window root -crop "\${WIDTH}x\${HEIGHT}+\${X}+\${Y}" +repage "$out"
kill \$app
INNER
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" bash "$scratch/shoot.sh"
echo "saved $out"
