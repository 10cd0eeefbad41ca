// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

class Controller;

// The window's command line: FILE... to open as a drop would, --help and
// --version. Read before the display is opened, so both work without one.
struct WindowCommandLine
{
    bool help = false;
    bool version = false;
    QStringList files; // as given
    QString error;     // a bad option, for a one-line message
};

// `arguments` starts with the program, as QCoreApplication::arguments().
WindowCommandLine parseWindowCommandLine(const QStringList &arguments);

QString windowHelpText(const QString &programName);

// The FILE arguments as absolute paths without "." or ".." parts, relative
// ones taken from `currentFolder`.
QStringList absolutePaths(const QStringList &files, const QString &currentFolder);

// Lists `files` as a drop onto the list would, once the event loop runs, so
// that the window is up before any message about them.
void openFromCommandLine(Controller &controller, const QStringList &files, const QString &currentFolder);
