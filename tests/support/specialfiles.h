#pragma once

// Files that are no regular files, for the tests of code that must never block on one or replace
// one: named pipes (a call runs on a thread of its own; when it has not returned in time, the
// pipes are opened for writing, which frees an open that waits for a writer, and then closed,
// which ends a read that waits for data, so that a failing test still ends), links to them, and a
// device where one can be made.

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Nuvra::Test {

inline bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// What a name is (lstat: a link is itself): its mode and device numbers; zeros when there is none.
struct NodeKind
{
    unsigned long mode = 0;
    unsigned long device = 0;
    bool operator==(const NodeKind&) const = default;
};

inline NodeKind nodeOf(const QString& path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return { info.st_mode, info.st_rdev };
}

// Save targets that no save may replace, named with `suffix` in `folder`: a named pipe, a link to
// it, and, where a device can be made (as root), the test's own copy of the null device and a link
// to that, so that a save that did reach it would lose nothing.
struct SpecialTargets
{
    QString pipe;
    QString pipeLink;
    QString device; // empty where none can be made
    QString deviceLink;
};

inline SpecialTargets makeSpecialTargets(const QString& folder, const QString& suffix)
{
    SpecialTargets t;
    t.pipe = folder + QStringLiteral("/pipe") + suffix;
    t.pipeLink = folder + QStringLiteral("/link-to-pipe") + suffix;
    if (!makeFifo(t.pipe) || !QFile::link(t.pipe, t.pipeLink))
        return {};
    const QString device = folder + QStringLiteral("/device") + suffix;
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        t.device = device;
        t.deviceLink = folder + QStringLiteral("/link-to-device") + suffix;
        if (!QFile::link(t.device, t.deviceLink))
            return {};
    }
    return t;
}

// Opens each pipe for writing and closes it again, for a reader that waits on it.
inline void releaseFifos(const QStringList& fifos)
{
    for (const QString& fifo : fifos) {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
}

// Runs call() on its own thread; true when it returned within `guard`. A call that blocks on one
// of the pipes is released before this returns false.
template <class Call>
bool returnsWithoutBlocking(
    Call&& call, const QStringList& fifos, std::chrono::milliseconds guard = std::chrono::milliseconds(5000))
{
    auto done = std::async(std::launch::async, std::forward<Call>(call));
    if (done.wait_for(guard) == std::future_status::ready) {
        done.get();
        return true;
    }
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        releaseFifos(fifos);
    done.get();
    return false;
}

// For a call that must stay on this thread (a style, a window): when the watchdog's life lasts
// longer than `guard`, it releases the pipes (again and again) and remembers that it had to.
class FifoWatchdog
{
public:
    explicit FifoWatchdog(QStringList fifos, std::chrono::milliseconds guard = std::chrono::milliseconds(5000))
        : m_thread([this, fifos = std::move(fifos), guard] {
            std::unique_lock lock(m_mutex);
            if (m_done.wait_for(lock, guard, [this] { return m_stop; }))
                return;
            m_released = true;
            while (!m_stop) {
                lock.unlock();
                releaseFifos(fifos);
                lock.lock();
                m_done.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; });
            }
        })
    {
    }
    ~FifoWatchdog() { stop(); }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    // Whether a call blocked on a pipe until the watchdog freed it.
    bool released()
    {
        stop();
        return m_released;
    }

private:
    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
    std::atomic<bool> m_released { false };
    std::thread m_thread;
};

} // namespace Nuvra::Test
