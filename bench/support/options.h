// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCommandLineParser>
#include <QString>

#include <cstdio>

// Says why the arguments cannot be taken, then the usage; returns the exit
// status for it. (Unknown options the parser refuses itself.)
inline int refuseArguments(const QCommandLineParser &parser, const QString &why)
{
    std::fprintf(stderr, "%s\n\n%s", qPrintable(why), qPrintable(parser.helpText()));
    return 2;
}
