// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "check/check.h"

#include <QIcon>

// The sign of a preview row the run will not write, one shape per kind, so
// that the kinds differ without their colours: two overlapping files for a
// clash, a padlock for a protected file, a no-entry sign for an input, a
// dashed page for a source that is not a file, a warning triangle for a To
// that cannot be written. Null for the other statuses.
QIcon refusalIcon(RowStatus status);
