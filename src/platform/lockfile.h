#pragma once

// The lock file beside a settings file that Qt's stores take too ("<file>.lock"), taken without
// ever waiting on a node that someone put at its name: the name is created exclusively, never
// opened when it is there already unless it is a regular file, and the wait for a lock that
// another process holds is bounded. The lock holds the lines Qt's lock files hold (process id,
// program name, host name), and its holder keeps a lock on the file as Qt's holders do (flock and
// a record lock). A lock file that no process holds a record lock on for a moment is one left
// behind (a crash while it was written leaves it empty): every live holder keeps its lock. Where
// the file system gives no word of record locks, the lines tell: a process that ended on this
// host, or a lock older than Qt's stale time.

#include <QtCore/QString>

#include <sys/types.h>

namespace Nuvra::Platform {

class LockFile
{
public:
    enum Outcome {
        Taken,
        NotRegular, // a folder, a pipe, a link or another node stands at the name: never waited on
        Held, // another process held it for the whole wait
        Failed, // it could not be made (errorText says why)
    };

    explicit LockFile(QString path);
    // Removes the lock file if it is still the one taken.
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Tries to take the lock until waitMs have passed.
    Outcome take(int waitMs);
    QString errorText() const { return m_error; }
    // Who held the lock at the last look, as its lines name it ("process 12 (name) on host h"), for
    // the words to the user.
    QString holder() const { return m_holder; }

    // A lock older than this whose process cannot be told alive counts as left behind (Qt's
    // stores use the same time).
    static constexpr int StaleMs = 30000;
    static constexpr int RetryMs = 10;
    // How long a lock file stays unheld before it counts as left behind: longer than a holder
    // takes from making the file to locking it.
    static constexpr int UnheldMs = 1000;

private:
    enum Found { Gone, Live, Stale, NoRegularFile };
    Found look();

    QByteArray m_name; // the path, encoded
    QString m_error;
    QString m_holder;
    int m_fd = -1;
    // The lock file seen without a holder since m_unheldSince (ms of the wait), by its node.
    ino_t m_unheldNode = 0;
    qint64 m_unheldSince = -1;
    qint64 m_waitedMs = 0;
};

} // namespace Nuvra::Platform
