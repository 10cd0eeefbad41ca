#pragma once

// An engine over a temporary program folder, with scripted dialogs, its own
// settings file and no event loop to yield to.

#include "app/engine.h"
#include "core/settings.h"
#include "support/scripteddialogs.h"

#include <QTemporaryDir>

struct EngineFixture
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Settings settings{dir.filePath(QStringLiteral("s.conf"))};
    Engine engine{dialogs, settings, dir.path(), YieldFn()};
};
