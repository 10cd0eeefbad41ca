// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "samples/samples.h"

#include "core/paths.h"
#include "folders/folders.h"
#include "samples/scramble.h"

#include <QSet>

#include <algorithm>

namespace {
// Joins sample paths into one string in sampleList and splits the unscrambled record back apart in
// recordedSamplePaths.
constexpr QChar kSeparator = QLatin1Char('|');
} // namespace

QString samplesFolder(const QString &programFolder)
{
    // The trailing separator lets a bare file name be appended directly: a program folder "/opt/z"
    // gives "/opt/z/Samples/" when the native separator is "/".
    return programFolder + nativeSeparator() + QStringLiteral("Samples") + nativeSeparator();
}

QString sampleList(const QString &programFolder)
{
    const QString folder = samplesFolder(programFolder);
    // The listing gives bare names, so each is prefixed with the folder to form a full path.
    const QStringList names =
        listFilesByPattern(programFolder + nativeSeparator() + QStringLiteral("Samples"),
                           QStringLiteral("*.*"));
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : names)
        paths << folder + name;
    return paths.join(kSeparator);
}

QString recordedForm(const QString &sampleList)
{
    return scrambleText(sampleList);
}

QStringList recordedSamplePaths(const QString &recorded)
{
    const QString plain = unscrambleText(recorded);
    // Splitting an empty string would yield one empty path, so an empty record returns an empty
    // list instead.
    if (plain.isEmpty())
        return {};
    return plain.split(kSeparator);
}

bool recordIsStale(const QStringList &recorded)
{
    // An empty record is never stale; a non-empty one is stale only when none of its paths exists.
    return !recorded.isEmpty() && std::none_of(recorded.begin(), recorded.end(), pathExists);
}

QStringList samplesToAdd(const QStringList &recorded, const QStringList &listed)
{
    QStringList added;
    // Seeding with the listed paths skips any already shown, and each insert drops later
    // duplicates within the record, keeping the record's order.
    QSet<QString> seen(listed.begin(), listed.end());
    for (const QString &path : recorded) {
        if (seen.contains(path) || !pathExists(path))
            continue;
        seen.insert(path);
        added << path;
    }
    return added;
}
