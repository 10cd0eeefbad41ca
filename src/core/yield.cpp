// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/yield.h"

#include <QCoreApplication>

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
