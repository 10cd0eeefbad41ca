// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/linesandmore.h"

#include <QCoreApplication>

QString linesAndMore(const QStringList &lines, qsizetype total)
{
    QString text = lines.join(QLatin1Char('\r'));
    // For example, 3 lines with a total of 10 end in "... and 7 more."; a total no larger than the
    // line count adds nothing.
    if (total > lines.size())
        text += QCoreApplication::translate("Lists", "\r... and %1 more.").arg(total - lines.size());
    return text;
}
