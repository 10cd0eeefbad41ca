#!/usr/bin/env bash
# Builds Zerofold (installing what is missing) and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
zerofold_build "${TEST_PACKAGES[@]}"
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
