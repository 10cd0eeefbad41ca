// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// The Samples folder beside the program, with a trailing separator.
QString samplesFolder(const QString &programFolder);

// The full paths of the files in the Samples folder, in listing order,
// joined with "|"; empty when there are none.
QString sampleList(const QString &programFolder);

// The stored form of a sample list (see scramble.h) and back to its paths;
// none for an empty record.
QString recordedForm(const QString &sampleList);
QStringList recordedSamplePaths(const QString &recorded);

// The recorded samples that exist and are not in `listed` yet, each once,
// in recorded order.
QStringList samplesToAdd(const QStringList &recorded, const QStringList &listed);

// True when `recorded` names samples and none of them exists any more: the
// program was moved or installed elsewhere after it recorded them.
bool recordIsStale(const QStringList &recorded);
