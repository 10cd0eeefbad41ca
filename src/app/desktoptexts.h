// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

// The texts of the desktop entry and the AppStream metadata
// (packaging/), which the desktop shows in its menus and software
// centres. They stand here so that the translators meet them beside the
// window's own; the build writes each language's translation from the
// compiled translations into both files.
inline constexpr const char *kDesktopTextContext = "DesktopEntry";
inline constexpr const char *kDesktopTexts[] = {
    QT_TRANSLATE_NOOP("DesktopEntry", "Zerofold"),
    QT_TRANSLATE_NOOP("DesktopEntry", "Numbered File Renamer"),
    QT_TRANSLATE_NOOP("DesktopEntry", "Zero-pad the numbers in file names so they sort in numeric order"),
    QT_TRANSLATE_NOOP("DesktopEntry", "Zero-pad the numbers in file names so they sort in order"),
};
