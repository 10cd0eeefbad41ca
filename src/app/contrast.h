// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>

// WCAG 2 contrast: relative luminance of a colour, and the ratio of two
// colours from 1 (none) to 21 (black on white). Text wants 4.5, other marks 3.
double relativeLuminance(const QColor &colour);
double contrastRatio(const QColor &a, const QColor &b);
