#include "samples/samples.h"

#include "core/paths.h"
#include "core/settings.h"
#include "filelist/filelistmodel.h"
#include "folders/folders.h"
#include "samples/scramble.h"

#include <QSet>

namespace {
const QString kSnapshot = QStringLiteral("Snapshot");
constexpr QChar kSeparator = QLatin1Char('|');
} // namespace

QString samplesFolder(const QString &programFolder)
{
    return programFolder + nativeSeparator() + QStringLiteral("Samples") + nativeSeparator();
}

QString sampleList(const QString &programFolder)
{
    const QString folder = samplesFolder(programFolder);
    const QStringList names =
        listFilesByPattern(programFolder + nativeSeparator() + QStringLiteral("Samples"),
                           QStringLiteral("*.*"));
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : names)
        paths << folder + name;
    return paths.join(kSeparator);
}

void recordSampleList(Settings &settings, const QString &programFolder)
{
    settings.writeSetting(kSnapshot, scrambleText(sampleList(programFolder)));
}

QStringList recordedSamplePaths(const Settings &settings)
{
    const QString plain = unscrambleText(settings.readSetting(kSnapshot, QString()));
    if (plain.isEmpty())
        return {};
    return plain.split(kSeparator);
}

bool listContainsText(const FileListModel &list, const QString &text)
{
    return list.items().contains(text, Qt::CaseSensitive);
}

int addSampleFiles(FileListModel &list, const Settings &settings)
{
    QStringList added;
    QSet<QString> seen;
    for (const QString &path : recordedSamplePaths(settings)) {
        if (!pathExists(path) || listContainsText(list, path) || seen.contains(path))
            continue;
        seen.insert(path);
        added << path;
    }
    if (!added.isEmpty())
        list.append(added);
    return int(added.size());
}
