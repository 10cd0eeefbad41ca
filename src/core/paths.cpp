// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/paths.h"

#include "core/failure.h"
#include "core/pathat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

QString fileNamePart(const QString &path, QChar sep)
{
    // Without a separator lastIndexOf gives -1 and mid(0) keeps the whole path; "a/b.txt" gives
    // "b.txt", and a path ending in the separator gives empty text.
    return path.mid(path.lastIndexOf(sep) + 1);
}

QString folderPart(const QString &path, QChar sep)
{
    const qsizetype p = path.lastIndexOf(sep);
    // For "a/b.txt" p is 1 and left(2) is "a/", so folder and name concatenate back to the path.
    return p < 0 ? QString() : path.left(p + 1);
}

QString normalizeSeparators(const QString &path, QChar sep)
{
    const qsizetype n = path.size();
    const QChar *s = path.constData();
    const bool leading = n > 0 && s[0] == sep;

    bool doubled = false;
    for (qsizetype i = 1; i < n && !doubled; ++i)
        doubled = s[i] == sep && s[i - 1] == sep;
    const bool windows = sep == QLatin1Char('\\');
    // Returned unchanged when nothing would change; a single leading "\" still takes the rewrite,
    // since it comes out doubled.
    if (!doubled && !(leading && windows))
        return path;

    QString out;
    out.reserve(n + 1);
    qsizetype i = 0;
    if (leading) {
        while (i < n && s[i] == sep)
            ++i;
        out.append(sep);
        if (windows)
            out.append(sep);
    }
    while (i < n) {
        out.append(s[i]);
        // A doubled pair writes one separator and steps past both, so "a///b" gives "a//b": the
        // first two yield one, and the third is copied on its own.
        i += (s[i] == sep && i + 1 < n && s[i + 1] == sep) ? 2 : 1;
    }
    return out;
}

QString absolutePath(const QString &path, const QString &currentFolder, QChar sep)
{
    // With a separator other than "/", drive-letter paths also count as absolute through QDir;
    // with "/" only a leading separator does.
    const bool relative = !path.startsWith(sep) && !(sep != QLatin1Char('/') && QDir::isAbsolutePath(path));
    const QString joined = relative ? currentFolder + sep + path : path;
    QStringList kept;
    // SkipEmptyParts drops doubled and trailing separators: "/home/u" with "./a//b" becomes
    // "/home/u/a/b", while ".." parts stay.
    for (const QString &part : joined.split(sep, Qt::SkipEmptyParts)) {
        if (part != QLatin1String("."))
            kept << part;
    }
    // A drive letter starts a Windows path without a separator.
    return (joined.startsWith(sep) ? QString(sep) : QString()) + kept.join(sep);
}

namespace {
// The system cuts a path at its first NUL, so such a text would be probed as
// a different, shorter path.
bool probeable(const QString &path)
{
    return !path.isEmpty() && !path.contains(QChar(0));
}
} // namespace

bool pathExists(const QString &path)
{
    if (!probeable(path))
        return false;
    struct stat st {};
    // encodeName turns the text into the system's file-name bytes; any stat failure, whatever its
    // cause, reads as false.
    return statPath(QFile::encodeName(path), &st) == 0;
}

bool isFolder(const QString &path)
{
    if (!probeable(path))
        return false;
    struct stat st {};
    // An existing path that is not a folder is false.
    return statPath(QFile::encodeName(path), &st) == 0 && S_ISDIR(st.st_mode);
}

QString specialFolderPath(int folderId)
{
    if (folderId != 0)
        return QString();
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString withSeparator(const QString &folder)
{
    // Empty text does not end in the separator, so it comes back as the separator alone.
    return folder.endsWith(nativeSeparator()) ? folder : folder + nativeSeparator();
}

QString xdgFolder(const char *variable, const char *fallback)
{
    // An unset variable decodes to empty text, which is not absolute, so it falls back as a
    // relative value does.
    const QString set = QFile::decodeName(qgetenv(variable));
    // XDG base directories: a relative path is invalid and ignored.
    if (QDir::isAbsolutePath(set))
        return set;
    // The fallback is always joined with "/", whatever nativeSeparator() is.
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
}

QString desktopFolder()
{
    const QString desktop = specialFolderPath(0);
    if (desktop.isEmpty())
        throw Failure(QCoreApplication::translate("Paths", "The desktop folder could not be found."));
    return withSeparator(desktop);
}

QString defaultOutputFolder()
{
    // A fresh account often has no desktop folder, and a first run that
    // proposes a missing folder fails at the first Start Renaming.
    for (const auto location : {QStandardPaths::DesktopLocation, QStandardPaths::PicturesLocation,
                                QStandardPaths::HomeLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        // writableLocation can name a folder that does not exist yet, so each candidate is checked
        // on disk before it is offered.
        if (!folder.isEmpty() && isFolder(folder))
            return withSeparator(folder);
    }
    throw Failure(QCoreApplication::translate("Paths", "Neither the desktop, the pictures nor the home folder could be found."));
}

QString dataFolder(const QString &programFolder)
{
    if (isFolder(programFolder + QStringLiteral("/Samples")))
        return programFolder;
    // cleanPath folds ".." as text: "/usr/bin" becomes "/usr/share/zerofold".
    const QString installed = QDir::cleanPath(programFolder + QStringLiteral("/../share/zerofold"));
    if (isFolder(installed + QStringLiteral("/Samples")))
        return installed;
    return programFolder;
}
