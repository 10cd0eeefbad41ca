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
    QList<QByteArray> listFiles; // --files-from, in the order given; "-" is stdin
    QByteArray output;           // empty: none given
    QByteArray extension;        // empty: every file of a folder
    int zeros = 0;               // > 0: Add Zero that often; < 0: Remove Zero
    bool nullSeparated = false;  // the lists hold NUL-separated paths
    bool noClobber = false;
    bool trailingOnly = false;   // the width from the numbers names end in only
    bool inPlace = false;        // rename where they stand, no output folder
    bool undo = false;           // undo a run instead of making one
    QByteArray undoRun;          // its id; empty: the last
    bool runs = false;           // list the kept runs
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

// The longest number a file name can hold: a name has at most this many bytes.
constexpr int kMostZeros = 255;

// `argv` as main() has it. Options may follow paths; "--" ends them.
ParsedOptions parseOptions(int argc, char *argv[]);

// The usage names `program`, the command as called.
QString cliHelpText(const QString &program);
