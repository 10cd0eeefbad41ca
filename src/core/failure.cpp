// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/failure.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

QString supportEmail()
{
    // The address is the ZEROFOLD_SUPPORT_EMAIL macro, fixed at build time.
    return QStringLiteral(ZEROFOLD_SUPPORT_EMAIL);
}

QString errorReportText(const QString &description, const QString &location, int step)
{
    // The parts are separated by CR LF and then CR CR, and the step number is shown as the "line".
    // The translated "at line " follows the location with no space added here.
    return description + QStringLiteral("\r\n") + location + QCoreApplication::translate("Failure", "at line ")
        + QString::number(step) + QStringLiteral("\r\r")
        + QCoreApplication::translate("Failure", "Please email screenshot of this message to ") + supportEmail();
}

void Guard::report(const QString &description)
{
    // With no report function set, the failure is dropped silently. m_step is still the number of
    // the step that threw.
    if (m_report)
        m_report({description, m_location, m_step});
}

QString systemErrorText(int error)
{
    // Some errors share one phrase: EACCES and EPERM, and also ENOSPC and EDQUOT. The EROFS and
    // EIO texts are not marked for translation. Any other code falls back on the system's text.
    switch (error) {
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("Copy", "permission denied");
    case ENOSPC:
    case EDQUOT:
        return QCoreApplication::translate("Copy", "the disk is full");
    case EROFS:
        return QStringLiteral("read-only file system");
    case EFBIG:
        return QCoreApplication::translate("Copy", "file too large for the destination");
    case ENAMETOOLONG:
        return QCoreApplication::translate("Copy", "name too long");
    case EISDIR:
        return QCoreApplication::translate("Copy", "a folder stands at the destination");
    case ENOENT:
        return QCoreApplication::translate("Copy", "no such file or folder");
    case ELOOP:
        return QCoreApplication::translate("Copy", "too many links in a row");
    case EIO:
        return QStringLiteral("input/output error");
    default:
        return systemMessage(error);
    }
}

QString systemMessage(int error)
{
    // strerror's text is decoded from the local 8-bit encoding.
    return QString::fromLocal8Bit(std::strerror(error));
}
