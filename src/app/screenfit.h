// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <QWidget>

#include <memory>

// The widget to show for a window of fixed size on a screen whose free area
// is `available`: the window itself when it fits, otherwise a scroll area
// of at most that size holding it, so that nothing is cut off and every
// control can still be reached.
std::unique_ptr<QWidget> fitToScreen(std::unique_ptr<QWidget> window, const QRect &available);
