// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/yield.h"

#include <QCoreApplication>

#include <chrono>
#include <future>

void EventLoopYield::operator()()
{
    if (!m_sinceLast.isValid()) {
        m_sinceLast.start();
        return;
    }
    if (m_sinceLast.elapsed() < 15)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    m_sinceLast.restart();
}

int whileYielding(const YieldFn &yield, const std::function<int()> &call)
{
    if (!yield)
        return call();
    // The future's end waits for the thread, also when a yield throws.
    std::future<int> result = std::async(std::launch::async, call);
    do
        yield();
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready);
    return result.get();
}
