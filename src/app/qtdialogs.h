// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "controller/dialogs.h"

#include <QCoreApplication>

class QWidget;

// The dialog seam on Qt's own boxes and dialogs.
class QtDialogs : public Dialogs
{
    Q_DECLARE_TR_FUNCTIONS(QtDialogs)
public:
    explicit QtDialogs(QWidget *owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget *owner) { m_owner = owner; }

    void setApplicationTitle(const QString &title) override { m_title = title; }
    void message(const QString &text) override;
    bool question(const QString &text) override;
    void errorReport(const QString &text) override;
    QString inputBox(const QString &prompt, const QString &proposed) override;
    QStringList openFiles(const QString &title, const QString &filter) override;
    QString browseForFolder(const QString &title, const QString &initialFolder) override;
    void openFolder(const QString &path) override;

    // Qt's labels break lines at LF only: each CR that no LF follows is
    // shown as a line break. The text itself is left as it was built.
    static QString displayText(const QString &text);

private:
    QWidget *m_owner;
    QString m_title;
};
