#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zerofold developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Every file of the sources states its copyright and licence (reuse lint).
# reuse leaves out what git ignores, such as build/; without git it would
# read the builds too, so a tree that is not a git checkout skips the check.
# Usage: check_reuse.sh SOURCE_DIR
set -euo pipefail
cd "$1"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: reuse lint skipped"
  exit 77
fi
exec reuse lint
