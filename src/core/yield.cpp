// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/yield.h"

#include <QCoreApplication>
#include <QElapsedTimer>

void yieldToEventLoop()
{
    static QElapsedTimer sinceLast;
    if (!sinceLast.isValid()) {
        sinceLast.start();
        return;
    }
    if (sinceLast.elapsed() < 15)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    sinceLast.restart();
}
