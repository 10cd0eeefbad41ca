// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What zerofold-cli was asked to do. Paths and the output folder stay the
// bytes the shell passed, so a name that is not text can be named as it is.
struct CliOptions
{
    QList<QByteArray> paths;
    QByteArray output;    // empty: none given
    QByteArray extension; // empty: every file of a folder
    int zeros = 0;        // > 0: Add Zero that often; < 0: Remove Zero
    bool dryRun = false;
    bool json = false;
    bool quiet = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
};

struct ParsedOptions
{
    CliOptions options;
    QString error; // bad usage, in one line; empty when the options are good
};

// `arguments` are argv without the program's name.
ParsedOptions parseOptions(const QList<QByteArray> &arguments);

QString cliHelpText();
