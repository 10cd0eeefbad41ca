// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// Every modal thing the user sees or answers goes through this seam: the
// program plugs in Qt's boxes, tests plug in a script.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Title of every box that names none of its own.
    virtual void setApplicationTitle(const QString &title) = 0;

    // Plain box: OK only, no icon, the application title.
    virtual void message(const QString &text) = 0;
    // Yes and No, no icon, the application title. True for Yes.
    virtual bool question(const QString &text) = 0;
    // Titled "Application Error", warning icon, OK only.
    virtual void errorReport(const QString &text) = 0;
    // Empty text when cancelled.
    virtual QString inputBox(const QString &prompt, const QString &proposed) = 0;
    // Multi-selection open dialog. Empty list when cancelled.
    virtual QStringList openFiles(const QString &title, const QString &filter) = 0;
    // Empty text when cancelled; no trailing separator except for the root.
    virtual QString browseForFolder(const QString &title, const QString &initialFolder) = 0;
    // Shows a folder in the desktop's file manager.
    virtual void openFolder(const QString &path) = 0;
};
