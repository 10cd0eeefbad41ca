// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/commandline.h"

#include "controller/controller.h"
#include "core/paths.h"

#include <QCommandLineParser>
#include <QDir>

namespace {

// Both options live at file scope so that parsing and the help text use the same definitions.
const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Show this help and exit."));
const QCommandLineOption kVersion(QStringLiteral("version"), QStringLiteral("Show the version and exit."));

// Both the parser and the help text are built through this, so they always describe the same
// options.
void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Makes numbered file names sort in numeric order by writing zero-padded\n"
        "copies into an output folder. Each FILE is listed and previewed as a\n"
        "drop onto the file list would; a folder gives all of its files."));
    parser.addOption(kHelp);
    parser.addOption(kVersion);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A file or folder to list."),
                                 QStringLiteral("[FILE...]"));
}

} // namespace

WindowCommandLine parseWindowCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(parser);
    WindowCommandLine line;
    // A parse failure only records the message; help, version and files are still read from
    // whatever the parser took, and the caller decides what to do.
    if (!parser.parse(arguments))
        line.error = parser.errorText();
    line.help = parser.isSet(kHelp);
    line.version = parser.isSet(kVersion);
    line.files = parser.positionalArguments();
    return line;
}

QString windowHelpText(const QString &programName)
{
    QCommandLineParser parser;
    describe(parser);
    // Without an application object the parser cannot know the program's name.
    return parser.helpText().replace(QStringLiteral("<executable_name>"), programName);
}

QStringList absolutePaths(const QStringList &files, const QString &currentFolder)
{
    QStringList paths;
    paths.reserve(files.size());
    for (const QString &file : files)
        paths << absolutePath(file, currentFolder);
    return paths;
}

void openFromCommandLine(Controller &controller, const QStringList &files, const QString &currentFolder)
{
    if (files.isEmpty())
        return;
    // The paths are made absolute now and captured by value, so a later change of the current
    // folder does not affect them; the controller is the call's context object, so the queued call
    // is dropped if it is destroyed first.
    QMetaObject::invokeMethod(
        &controller, [&controller, paths = absolutePaths(files, currentFolder)] { controller.dropPaths(paths); },
        Qt::QueuedConnection);
}
