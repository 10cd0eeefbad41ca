// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QString installTranslations(QCoreApplication &app, const QString &folder, const QLocale &locale)
{
    auto *ours = new QTranslator(&app);
    if (!ours->load(locale, QStringLiteral("zerofold"), QStringLiteral("_"), folder)) {
        delete ours;
        return QString();
    }
    QCoreApplication::installTranslator(ours);
    // Qt's for the language ours was found for, so that a box never mixes two.
    auto *qt = new QTranslator(&app);
    if (qt->load(QLocale(ours->language()), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return ours->language();
}
