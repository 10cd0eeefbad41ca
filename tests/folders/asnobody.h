#pragma once

// Root ignores permission bits, so a "permission denied" case runs its body
// in a forked child that has dropped to nobody. The child sends back one
// text through a pipe.

#include <QByteArray>
#include <QString>

#include <functional>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

struct NobodyResult
{
    bool ran = false;   // false when privileges could not be dropped
    QString output;
};

inline NobodyResult runAsNobody(const std::function<QString()> &body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid < 0)
        return {};
    if (pid == 0) {
        ::close(fds[0]);
        const gid_t nobodyGroup = 65534;
        if (::setgroups(0, nullptr) != 0 && ::geteuid() == 0)
            ::_exit(2);
        if (::setresgid(nobodyGroup, nobodyGroup, nobodyGroup) != 0
            || ::setresuid(65534, 65534, 65534) != 0 || ::geteuid() != 65534)
            ::_exit(2);
        const QByteArray out = body().toUtf8();
        qsizetype done = 0;
        while (done < out.size()) {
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
        return {};
    return {true, QString::fromUtf8(all)};
}
