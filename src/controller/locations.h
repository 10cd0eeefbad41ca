// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Location strings of the guarded commands, as the error report names them.
namespace Location {
inline const QString FormLoad = QStringLiteral("in Numeriq2021/08/31.Form1.Form_Load ");
// Named by the guard of browseOutputFolder.
inline const QString BrowseOutputFolder = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton10_Click ");
inline const QString AddFiles = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton1_Click ");
inline const QString AddAllFilesInFolder = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton3_Click ");
// Named by clearList, for both the clearing step and the preview refresh after it.
inline const QString ClearList = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton9_Click ");
// adjustZeros picks this or RemoveZero by its add flag, so the two commands share one body but are
// reported apart.
inline const QString AddZero = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton4_Click ");
inline const QString RemoveZero = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton5_Click ");
// Named by previewRename, while buildPlan, which it calls, reports under AutoAddZero, so a failure
// while the plan is made names that location.
inline const QString PreviewRename = QStringLiteral("in Numeriq2021/08/31.Form1.PreviewRename ");
inline const QString AutoAddZero = QStringLiteral("in Numeriq2021/08/31.Form1.autoAddZero ");
// Named by renameRows, for every step from the folder check to the closing message.
inline const QString StartRenaming = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton2_Click ");
inline const QString LoadSamples = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton7_Click ");
// Named by the single guarded step of help.
inline const QString Help = QStringLiteral("in Numeriq2021/08/31.Form1.PushButton8_Click ");
} // namespace Location
