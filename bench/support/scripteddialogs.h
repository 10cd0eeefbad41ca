// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "controller/dialogs.h"

#include <QString>
#include <QStringList>

#include <cstdio>

// The dialog seam for benchmarks: answers the extension prompt and the
// folder picker from its fields (empty cancels), and keeps every box that
// would have been shown, so a benchmark can tell when the program balked.
class ScriptedDialogs : public Dialogs
{
public:
    ScriptedDialogs() = default;
    ScriptedDialogs(QString extension, QString folder)
        : extension(std::move(extension)), folder(std::move(folder))
    {
    }

    QString extension;
    QString folder;
    QStringList messages; // plain boxes and error reports, in order
    int questions = 0;

    void setApplicationTitle(const QString &) override {}
    void message(const QString &text) override { messages << text; }
    bool question(const QString &) override
    {
        ++questions;
        return false;
    }
    void errorReport(const QString &text) override
    {
        messages << text;
        std::fprintf(stderr, "error report: %s\n", qPrintable(text));
    }
    QString inputBox(const QString &, const QString &) override { return extension; }
    QStringList openFiles(const QString &, const QString &) override { return {}; }
    QString browseForFolder(const QString &, const QString &) override { return folder; }
    void openFolder(const QString &) override {}

    // Boxes shown so far that no benchmark expects.
    qsizetype unexpected() const { return messages.size() + questions; }
};
