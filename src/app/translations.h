// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

// Installs the translation of our texts for `locale` from `folder`
// (zerofold_<language>.qm) and, with it, Qt's own for the same language
// (the buttons of its dialogs). A language we have no translation for
// stays English throughout, Qt's texts included. Returns the name of the
// translation loaded ("de"), or empty text.
QString installTranslations(QCoreApplication &app, const QString &folder,
                            const QLocale &locale = QLocale());
