// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A controller over a temporary program folder, with scripted dialogs, its own
// settings file and no event loop to yield to.

#include "controller/controller.h"
#include "core/settings.h"
#include "support/scripteddialogs.h"

#include <QTemporaryDir>

struct ControllerFixture
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Settings settings{dir.filePath(QStringLiteral("s.conf"))};
    Controller controller{dialogs, settings, dir.path(), YieldFn()};
};
