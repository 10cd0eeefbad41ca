#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zerofold developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds Zerofold (installing what is missing) and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
zerofold_build "${TEST_PACKAGES[@]}"
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
