#!/usr/bin/env bash
# Builds Zerofold (installing what is missing) and starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
zerofold_build
exec "$BUILD_DIR/bin/Zerofold" "$@"
