// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QElapsedTimer>

#include <functional>

// Long loops call this between items so the window stays live. Controller code
// takes it as a parameter and never assumes an event loop of its own.
using YieldFn = std::function<void()>;

// Lets the event loop handle what is pending, at most every ~15 ms, so a
// loop over a million items stays fast. One per event loop: its owner
// passes it down as a YieldFn (fn()), and every loop below shares the one
// pace. Does nothing when there is no application object.
class EventLoopYield
{
public:
    void operator()();
    // Calls this throttle, which must outlive it.
    YieldFn fn()
    {
        return [this] { (*this)(); };
    }

private:
    QElapsedTimer m_sinceLast;
};

// Makes one call that may wait long and cannot be split (a sync) on a
// thread of its own, while this thread keeps yielding; without a yield,
// here. Returns what the call returns, once it has ended.
int whileYielding(const YieldFn &yield, const std::function<int()> &call);
