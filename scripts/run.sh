#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zerofold developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the window (installing what is missing) and starts it. The tests and
# benchmarks are left for scripts/test.sh.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD_TARGETS=(zerofold)
zerofold_build
exec "$BUILD_DIR/bin/Zerofold" "$@"
