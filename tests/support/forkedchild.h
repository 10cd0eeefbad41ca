// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Some failures can only be shown in a process of their own: root ignores
// permission bits, and a file-size limit holds for the whole process. The
// body runs in a forked child and sends one text back through a pipe.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

enum class ChildUser { Same, Nobody };

// The body's text, or nothing when the child could not become nobody.
inline std::optional<QString> runInChild(ChildUser user, const std::function<QString()> &body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        ::close(fds[0]);
        // A non-root user is held to permission bits already.
        if (user == ChildUser::Nobody && ::geteuid() == 0) {
            const id_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0
                || ::setresuid(nobody, nobody, nobody) != 0)
                ::_exit(2);
        }
        // Nothing may leave the body: the child would go on with the tests.
        QByteArray out;
        try {
            out = body().toUtf8();
        } catch (...) {
            ::_exit(4);
        }
        for (qsizetype done = 0; done < out.size();) {
            const ssize_t n = ::write(fds[1], out.constData() + done, size_t(out.size() - done));
            if (n <= 0)
                ::_exit(3);
            done += n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray all;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        all.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return QString::fromUtf8(all);
}
