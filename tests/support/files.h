// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Small file fixtures shared by the tests.

#include <QByteArray>
#include <QFile>
#include <QString>

inline bool writeFile(const QString &path, const QByteArray &data = QByteArrayLiteral("x"))
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// An empty file with the given permission bits, its folders made as needed.
inline void makeFile(const QString &path, mode_t mode = 0644)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.close();
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

inline void makeLink(const QString &target, const QString &link)
{
    QVERIFY(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0);
}

#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <ftw.h>

// A temporary folder for names given as bytes. It is removed by its bytes,
// so names that text cannot hold go too: QTemporaryDir's own clean-up
// works through text and would leave them behind.
struct ByteNamesDir
{
    QTemporaryDir dir;
    ~ByteNamesDir()
    {
        ::nftw(
            QFile::encodeName(dir.path()).constData(),
            [](const char *path, const struct stat *, int, struct FTW *) { return ::remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    QString path() const { return dir.path(); }
    QByteArray bytes(const QByteArray &relative) const { return QFile::encodeName(dir.path()) + '/' + relative; }
    // An empty file, or a folder for a name ending in "/"; folders on the
    // way are made as needed.
    bool make(const QByteArray &relative, mode_t mode = 0644) const
    {
        const QByteArray full = bytes(relative);
        for (qsizetype at = full.indexOf('/', 1); at > 0; at = full.indexOf('/', at + 1))
            if (::mkdir(full.left(at).constData(), 0755) != 0 && errno != EEXIST)
                return false;
        if (full.endsWith('/'))
            return true;
        const int fd = ::open(full.constData(), O_CREAT | O_WRONLY, mode);
        return fd >= 0 && ::close(fd) == 0 && ::chmod(full.constData(), mode) == 0;
    }
};
