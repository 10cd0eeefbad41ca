// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

// Path helpers. The separator is a parameter so that the same rules can be
// exercised with Windows paths; it defaults to this platform's own.

constexpr QChar nativeSeparator()
{
#ifdef Q_OS_WIN
    return QLatin1Char('\\');
#else
    return QLatin1Char('/');
#endif
}

// Where the last `c` in `text` is, or -1: a plain backward scan, several
// times quicker on a path than the general search behind lastIndexOf.
inline qsizetype lastIndexOfChar(QStringView text, QChar c)
{
    const char16_t *chars = text.utf16();
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        if (chars[i] == c.unicode())
            return i;
    return -1;
}

// Asks for the memory at `address` to be brought into the cache.
inline void prefetchAddress(const void *address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    Q_UNUSED(address);
#endif
}

// Asks for the start of `text` to be brought into the cache: a pass over
// a million paths waits on memory far more than it computes, so it asks a
// few paths ahead of the one it is at.
inline void prefetchText(const QString &text)
{
#if defined(__GNUC__)
    __builtin_prefetch(text.constData());
    __builtin_prefetch(text.constData() + 32);
#else
    Q_UNUSED(text);
#endif
}

// Text after the last separator (the whole path when there is none).
QString fileNamePart(const QString &path, QChar sep = nativeSeparator());
// Text up to and including the last separator; empty when there is none.
QString folderPart(const QString &path, QChar sep = nativeSeparator());
// `folder` ending in this platform's separator.
QString withSeparator(const QString &folder);
// An XDG base folder: the environment's `variable` where it holds an
// absolute path, else `fallback` under the home folder.
QString xdgFolder(const char *variable, const char *fallback);

// Collapses doubled separators in one left-to-right pass (three in a row
// become two). A leading run keeps two separators with "\" (network paths)
// and becomes one with "/", which has no network-path prefix.
QString normalizeSeparators(const QString &path, QChar sep = nativeSeparator());

// `path` made absolute against `currentFolder` (itself absolute), as the
// kernel will read it: doubled separators and "." go, ".." stays. Folding
// "a/.." away as text names another file when "a" is a link.
QString absolutePath(const QString &path, const QString &currentFolder,
                     QChar sep = nativeSeparator());

// True when stat() succeeds on `path`, through links: a link to nothing,
// a folder that may not be searched or an empty path is false. Never throws.
bool pathExists(const QString &path);
// True when the path names a folder. Never throws.
bool isFolder(const QString &path);

// Full path of a special folder, or empty text. Only the desktop (id 0) is known.
QString specialFolderPath(int folderId);
// The desktop folder followed by a separator. Throws Failure when there is none.
QString desktopFolder();
// The first of the desktop, pictures and home folders that exists, followed
// by a separator. Throws Failure when none does.
QString defaultOutputFolder();

// The folder that holds the program's own files (Samples/, the pointer images,
// the skin): the program's folder when Samples/ is beside it, as in the build
// tree; else ../share/zerofold from there, as in an installed prefix; else the
// program's folder.
QString dataFolder(const QString &programFolder);
