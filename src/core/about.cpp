// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/about.h"

#include <QFile>

QString calledName(const char *argv0, const QString &fallback)
{
    // section('/', -1) keeps what follows the last slash, so "/usr/bin/zerofold" gives "zerofold".
    // A null argv0, or one ending in '/', gives an empty name.
    const QString name = argv0 ? QFile::decodeName(argv0).section(QLatin1Char('/'), -1) : QString();
    return name.isEmpty() ? fallback : name;
}

QString versionText(const QString &program, const QString &version)
{
    // The program name and version share the first line, joined by one space, and the fixed notice
    // starts on the next line.
    return program + QLatin1Char(' ') + version
        + QStringLiteral("\n"
                         "Copyright (C) 2026 The Zerofold developers\n"
                         "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                         "This is free software: you are free to change and redistribute it.\n"
                         "There is NO WARRANTY, to the extent permitted by law.\n");
}
