// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

// Long loops call this between items so the window stays live. Controller code
// takes it as a parameter and never assumes an event loop of its own.
using YieldFn = std::function<void()>;

// Processes pending events, at most every ~15 ms, so a loop over a million
// items stays fast. Does nothing when there is no application object.
void yieldToEventLoop();
