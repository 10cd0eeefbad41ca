// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "controller/dialogs.h"
#include "core/failure.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>

// The dialog seam for tests: records everything shown and plays back
// answers queued beforehand. An empty queue answers like a cancel (No,
// empty text, no files).
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind { Message, Question, ErrorReport, InputBox, OpenFiles, BrowseForFolder, OpenFolder };
    struct Shown
    {
        Kind kind;
        QString text;  // message, prompt, dialog title or folder path
        QString title; // the box's title
        QString extra; // proposed answer, filter or initial folder
    };

    QList<Shown> shown;
    std::deque<bool> answers;
    std::deque<QString> inputs;
    std::deque<QStringList> files;
    std::deque<QString> folders;

    // Error reports of a stage, recorded like the controller's.
    ReportFn reporter()
    {
        return [this](const ErrorReport &report) { errorReport(report.text()); };
    }

    void setApplicationTitle(const QString &title) override { m_title = title; }
    void message(const QString &text) override;
    bool question(const QString &text) override;
    void errorReport(const QString &text) override;
    QString inputBox(const QString &prompt, const QString &proposed) override;
    QStringList openFiles(const QString &title, const QString &filter) override;
    QString browseForFolder(const QString &title, const QString &initialFolder) override;
    void openFolder(const QString &path) override;

    // Texts of everything shown of one kind, in order.
    QStringList texts(Kind kind) const;
    QString applicationTitle() const { return m_title; }

private:
    QString m_title;
};
