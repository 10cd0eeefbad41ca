// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The real window over its own program folder and settings file.

#include "app/listviews.h"
#include "app/mainwindow.h"
#include "controller/controller.h"
#include "core/settings.h"
#include "support/scripteddialogs.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

struct WindowFixture
{
    QTemporaryDir programDir;
    QTemporaryDir configDir;
    ScriptedDialogs dialogs;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<Controller> controller;
    // Declared last, so destroyed first: the window goes before the controller it was built on,
    // and the controller before the settings.
    std::unique_ptr<MainWindow> window;

    // Only the settings are made up front, so a test can write settings or queue dialog answers
    // before open() builds the controller and window.
    WindowFixture() { settings = std::make_unique<Settings>(configDir.filePath(QStringLiteral("s.conf"))); }

    MainWindow &open()
    {
        // open() must come before child(), button(), the view getters and addFiles, which all
        // reach through window or controller; calling it again replaces both.
        controller = std::make_unique<Controller>(dialogs, *settings, programDir.path(), YieldFn());
        window = std::make_unique<MainWindow>(*controller);
        window->startUp();
        return *window;
    }

    template<typename T>
    T *child(const QString &name) const { return window->findChild<T *>(name); }
    QPushButton *button(const char *name) const { return child<QPushButton>(QString::fromLatin1(name)); }
    FileListView *fileList() const { return child<FileListView>(QStringLiteral("ListView1")); }
    ListView *preview() const { return child<ListView>(QStringLiteral("ListView2")); }

    // Appends straight to the controller's file list, without any open-files dialog.
    void addFiles(const QStringList &paths) { controller->files().append(paths); }
};
