#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zerofold developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Renders the PNG sizes of the icon from resources/icons/zerofold.svg. The PNGs
# are committed, so a build needs no SVG renderer; run this after editing the SVG.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$ROOT/scripts/ensure-packages.sh" librsvg2-bin
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$ROOT/resources/icons/zerofold.svg" \
    -o "$ROOT/resources/icons/zerofold-$size.png"
done
