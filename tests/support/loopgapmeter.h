#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace Nuvra::Test {

// The longest time between two turns of the event loop while it runs, less the time the GUI
// thread spent waiting for a processor (its run-queue time from /proc/thread-self/schedstat):
// what remains is the thread's own work and its waiting on locks, which is what blocks the
// window, and not the scheduler's choices on a loaded machine. Where the kernel keeps no such
// record the wall time counts whole.
class LoopGapMeter : public QObject
{
public:
    static constexpr int TickMs = 10;
    // How much longer the window's thread takes over the same work in this build than in one
    // without sanitizers: its processor time over the 24-megapixel load and save of the main
    // window's test (LargePhotoLoadsAndSavesWhileTheEventLoopKeepsTurning records it as
    // gui_thread_cpu_ms), timed in both builds on one machine. Limits are stated for the
    // product's build; limitMs scales them to this one.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr double BuildFactor = 3.5;
#elif defined(__SANITIZE_THREAD__)
    static constexpr double BuildFactor = 8.0;
#else
    static constexpr double BuildFactor = 1.0;
#endif
    // Whether the window tests hold the gaps of this build to their limits. They do in the product's
    // build and under AddressSanitizer (CI's build); under ThreadSanitizer the window tests' gaps
    // have not been timed against the factor above, so there they are recorded only.
#if defined(__SANITIZE_THREAD__)
    static constexpr bool Comparable = false;
#else
    static constexpr bool Comparable = true;
#endif
    static constexpr qint64 limitMs(qint64 productMs)
    {
        return static_cast<qint64>(static_cast<double>(productMs) * BuildFactor);
    }
    LoopGapMeter()
    {
        m_timer.setInterval(TickMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 queued = runQueueNs();
            const qint64 gapNs = m_clock.nsecsElapsed() - (queued - m_queued);
            if (m_report && gapNs / 1000000 >= m_report) {
                const double end = monotonicSeconds();
                fprintf(stderr, "loop gap %lld ms: %.3f .. %.3f\n", static_cast<long long>(gapNs / 1000000),
                    end - m_clock.nsecsElapsed() / 1e9, end);
            }
            m_clock.restart();
            m_queued = queued;
            m_longest = std::max(m_longest, gapNs / 1000000);
        });
        m_report = qEnvironmentVariableIntValue("NUVRA_REPORT_GAPS_MS");
        m_queued = runQueueNs();
        m_cpuStart = threadCpuNs();
        m_clock.start();
        m_timer.start();
        m_started = monotonicSeconds();
    }
    ~LoopGapMeter() override
    {
        if (m_report)
            fprintf(stderr, "loop gaps measured %.3f .. %.3f: longest %lld ms\n", m_started, monotonicSeconds(),
                static_cast<long long>(m_longest));
    }
    qint64 longestMs() const
    {
        return m_longest;
    }
    // Processor time of this thread since the meter started.
    qint64 cpuMs() const
    {
        return (threadCpuNs() - m_cpuStart) / 1000000;
    }

private:
    static double monotonicSeconds()
    {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return now.tv_sec + now.tv_nsec / 1e9;
    }

    static qint64 threadCpuNs()
    {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    // Nanoseconds this thread has waited on a run queue so far, or 0 without a record.
    static qint64 runQueueNs()
    {
        QFile file(QStringLiteral("/proc/thread-self/schedstat"));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = file.readAll().simplified().split(' ');
        bool ok = false;
        const qint64 waited = fields.size() >= 2 ? fields[1].toLongLong(&ok) : 0;
        return ok ? waited : 0;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_queued = 0;
    qint64 m_cpuStart = 0;
    qint64 m_longest = 0;
    double m_started = 0;
    int m_report = 0; // gaps at least this long are printed with their times, to find them in a profile
};

} // namespace Nuvra::Test
