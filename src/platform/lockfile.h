#pragma once

// The lock file beside a settings file that Qt's stores take too ("<file>.lock"), taken without
// ever waiting on a node that someone put at its name: the name is created exclusively, never
// opened when it is there already unless it is a regular file, and the wait for a lock that
// another process holds is bounded. The lock holds the lines Qt's lock files hold (process id,
// program name, host name), so that either side can tell a lock left by a process that ended.

#include <QtCore/QString>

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

    // A lock older than this whose process cannot be told alive counts as left behind (Qt's
    // stores use the same time).
    static constexpr int StaleMs = 30000;
    static constexpr int RetryMs = 10;

private:
    enum Found { Gone, Live, Stale, NoRegularFile };
    Found look() const;

    QString m_path;
    QString m_error;
    int m_fd = -1;
};

} // namespace Nuvra::Platform
