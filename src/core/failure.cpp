// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/failure.h"

#include <QCoreApplication>

QString supportEmail()
{
    return QStringLiteral(ZEROFOLD_SUPPORT_EMAIL);
}

QString errorReportText(const QString &description, const QString &location, int step)
{
    return description + QStringLiteral("\r\n") + location + QCoreApplication::translate("Failure", "at line ")
        + QString::number(step) + QStringLiteral("\r\r")
        + QCoreApplication::translate("Failure", "Please email screenshot of this message to ") + supportEmail();
}

void Guard::report(const QString &description)
{
    if (m_report)
        m_report(errorReportText(description, m_location, m_step));
}
