// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/scripteddialogs.h"

namespace {
template<typename T>
T take(std::deque<T> &queue)
{
    // Running out of queued answers never fails: T() is returned, so an unscripted question reads
    // as No.
    if (queue.empty())
        return T();
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
}
} // namespace

void ScriptedDialogs::message(const QString &text)
{
    shown.append({Kind::Message, text, m_title, {}});
}

bool ScriptedDialogs::question(const QString &text)
{
    shown.append({Kind::Question, text, m_title, {}});
    // The question is recorded before its answer is taken, so texts(Kind::Question) counts
    // questions even when none were scripted.
    return take(answers);
}

void ScriptedDialogs::errorReport(const QString &text)
{
    // Error reports carry the fixed title "Application Error", not the one set by
    // setApplicationTitle.
    shown.append({Kind::ErrorReport, text, QStringLiteral("Application Error"), {}});
}

QString ScriptedDialogs::inputBox(const QString &prompt, const QString &proposed)
{
    shown.append({Kind::InputBox, prompt, m_title, proposed});
    return take(inputs);
}

QStringList ScriptedDialogs::openFiles(const QString &title, const QString &filter)
{
    // The dialog title is recorded as both text and title; the filter goes into extra.
    shown.append({Kind::OpenFiles, title, title, filter});
    return take(files);
}

QString ScriptedDialogs::browseForFolder(const QString &title, const QString &initialFolder)
{
    shown.append({Kind::BrowseForFolder, title, title, initialFolder});
    return take(folders);
}

void ScriptedDialogs::openFolder(const QString &path)
{
    // Only the path is recorded; opening a folder has no title.
    shown.append({Kind::OpenFolder, path, {}, {}});
}

QStringList ScriptedDialogs::texts(Kind kind) const
{
    QStringList out;
    // Keeps the order in which they were shown.
    for (const Shown &s : shown)
        if (s.kind == kind)
            out << s.text;
    return out;
}
