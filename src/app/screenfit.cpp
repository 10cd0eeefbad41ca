// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/screenfit.h"

#include <QScrollArea>
#include <QStyle>

std::unique_ptr<QWidget> fitToScreen(std::unique_ptr<QWidget> window, const QRect &available)
{
    const QSize size = window->size();
    if (available.isEmpty() || (size.width() <= available.width() && size.height() <= available.height()))
        return window;

    auto area = std::make_unique<QScrollArea>();
    area->setFrameShape(QFrame::NoFrame);
    area->setWindowTitle(window->windowTitle());
    area->setWindowIcon(window->windowIcon());
    area->setWidget(window.release());

    // Room for the bar of each direction that scrolls; one bar can make the
    // other direction scroll too.
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area.get());
    bool vertical = size.height() > available.height();
    const bool horizontal = size.width() + (vertical ? bar : 0) > available.width();
    vertical = vertical || size.height() + (horizontal ? bar : 0) > available.height();
    const QSize wanted = size + QSize(vertical ? bar : 0, horizontal ? bar : 0);
    area->resize(wanted.boundedTo(available.size()));
    area->move(available.center() - area->rect().center());
    return area;
}
