// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A real exFAT file system through FUSE, as removable disks have it: names
// without regard to case, no hard links, no RENAME_NOREPLACE, no O_TMPFILE.
// A 16 MiB image is made, attached to a loop device and mounted; all of it
// goes with the object. Where this machine cannot (no tools, no FUSE, no
// loop devices, not root), nothing is left behind and skipReason() says
// why: a test skips, never fails, then.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

class ExfatMount
{
public:
    // The files belong to `uid` and `gid`; only they and root may write.
    explicit ExfatMount(uid_t uid = 0, gid_t gid = 0)
    {
        const QString mkfs = tool(QStringLiteral("mkfs.exfat"));
        const QString mount = tool(QStringLiteral("mount.exfat-fuse"));
        const QString losetup = tool(QStringLiteral("losetup"));
        if (mkfs.isEmpty() || mount.isEmpty() || losetup.isEmpty()) {
            m_why = QStringLiteral("mkfs.exfat, mount.exfat-fuse or losetup is missing (exfatprogs, exfat-fuse)");
            return;
        }
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0 || ::geteuid() != 0 || !QFile::exists(QStringLiteral("/dev/loop-control"))) {
            if (fuse >= 0)
                ::close(fuse);
            m_why = QStringLiteral("FUSE or loop devices cannot be had here (needs root)");
            return;
        }
        ::close(fuse);
        const QString image = m_dir.filePath(QStringLiteral("exfat.img"));
        m_path = m_dir.filePath(QStringLiteral("mnt"));
        QFile file(image);
        if (!QDir().mkpath(m_path) || !file.open(QIODevice::WriteOnly) || !file.resize(16 << 20)) {
            m_why = QStringLiteral("no room for the image");
            return;
        }
        file.close();
        QString device;
        if (run(mkfs, {image}) && run(losetup, {QStringLiteral("-f"), QStringLiteral("--show"), image}, &device)) {
            m_mounted = run(mount, {QStringLiteral("-o"),
                                    QStringLiteral("uid=%1,gid=%2,umask=022").arg(uid).arg(gid), device, m_path});
            // Busy once mounted, so only marked to go at the unmount.
            run(losetup, {QStringLiteral("-d"), device});
        }
        QString type;
        if (m_mounted && (!run(tool(QStringLiteral("findmnt")), {QStringLiteral("-n"), QStringLiteral("-o"),
                                                                  QStringLiteral("FSTYPE"), m_path},
                               &type)
                          || type != QLatin1String("fuseblk"))) {
            unmount();
        }
        if (!m_mounted)
            m_why = QStringLiteral("the exFAT image could not be attached or mounted");
    }

    ~ExfatMount() { unmount(); }
    ExfatMount(const ExfatMount &) = delete;
    ExfatMount &operator=(const ExfatMount &) = delete;

    bool mounted() const { return m_mounted; }
    QString skipReason() const { return m_why; }
    // The mount point: the file system's root folder.
    QString path() const { return m_path; }
    QString filePath(const QString &relative) const { return m_path + QLatin1Char('/') + relative; }

private:
    static QString tool(const QString &name)
    {
        return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                     QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    }

    static bool run(const QString &program, const QStringList &arguments, QString *out = nullptr)
    {
        if (program.isEmpty())
            return false;
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0)
            return false;
        if (out)
            *out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
        return true;
    }

    void unmount()
    {
        if (m_mounted && !run(tool(QStringLiteral("umount")), {m_path}))
            run(tool(QStringLiteral("fusermount")), {QStringLiteral("-u"), m_path});
        m_mounted = false;
    }

    QTemporaryDir m_dir;
    QString m_path;
    QString m_why;
    bool m_mounted = false;
};
