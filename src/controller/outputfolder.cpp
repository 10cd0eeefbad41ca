// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The output-folder box and its "..." button.
#include "controller/dialogs.h"
#include "controller/locations.h"
#include "controller/controller.h"
#include "core/failure.h"
#include "core/paths.h"
#include "core/settings.h"

void Controller::setOutputFolder(const QString &text)
{
    if (m_outputFolder == text)
        return;
    outputFolderEdited(text);
    emit outputFolderChanged(text);
}

void Controller::outputFolderEdited(const QString &text)
{
    m_outputFolder = text;
    m_settings.writeSetting(QStringLiteral("Text1"), text);
    // To paths follow the box; the zeros the user chose stay.
    if (m_preview.count() > 0) {
        m_preview.setOutputFolder(text);
        checkRows(true);
    }
}

void Controller::loadOutputFolder()
{
    // The default is only built while the key was never written.
    const QString key = QStringLiteral("Text1");
    setOutputFolder(m_settings.contains(key) ? m_settings.readSetting(key) : defaultOutputFolder());
}

void Controller::browseOutputFolder()
{
    Guard guard(reporter(), Location::BrowseOutputFolder);
    QString chosen;
    guard.step(100, [&] {
        const QString last = m_settings.readSetting(QStringLiteral("LastFolderDot"), QString());
        chosen = m_dialogs.browseForFolder(tr("Please select folder:"), last);
    });
    if (chosen.isEmpty())
        return;
    guard.step(104, [&] { m_settings.writeSetting(QStringLiteral("LastFolderDot"), chosen); });
    guard.step(106, [&] {
        setOutputFolder(withSeparator(chosen));
    });
}

void Controller::setInPlace(bool inPlace)
{
    if (m_inPlace == inPlace)
        return;
    m_inPlace = inPlace;
    m_settings.writeSetting(QStringLiteral("RenameInPlace"), inPlace ? QStringLiteral("1") : QStringLiteral("0"));
    emit inPlaceChanged(inPlace);
    // Each To moves into its From's folder, or back into the output folder.
    if (m_preview.count() > 0) {
        m_preview.setInPlace(inPlace);
        checkRows(true);
    }
}

void Controller::loadInPlace()
{
    setInPlace(m_settings.readSetting(QStringLiteral("RenameInPlace")) == QLatin1String("1"));
}
