/*
 * Runs an attempt in a forked child without root rights and passes its text back through a pipe.
 */
#include "tests/support/unprivileged.h"

#include <QByteArray>
#include <sys/wait.h>
#include <unistd.h>

QString RunUnprivileged(const std::function<QString()>& attempt)
{
    if (geteuid() != 0)
        return attempt();
    int fds[2];
    if (pipe(fds) != 0)
        return QStringLiteral("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The group goes first: after setuid the process may no longer change it.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const QByteArray text = attempt().toUtf8();
        if (write(fds[1], text.constData(), text.size()) < 0)
            _exit(3);
        _exit(0);
    }
    // While the parent holds a write end, the read loop below would never see the end.
    close(fds[1]);
    QByteArray out;
    char buf[512];
    // Read before waiting, or a long text would fill the pipe and block the child.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("child failed");
    return QString::fromUtf8(out);
}
