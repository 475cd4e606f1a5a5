#pragma once

#include "support/buildscale.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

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
    // Limits are stated for the product's build; limitMs scales them to this one (buildscale.h).
    static constexpr double BuildFactor = Nuvra::Test::BuildFactor;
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
        return scaledMs(productMs);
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
    // The longest gap held to a limit stated for the product's build (productMs, scaled to this
    // one), plus an allowance that is no work of the window's thread (a wait the product makes on
    // purpose): EXPECT_TRUE(meter.within(100)). Where gaps are recorded only, every gap holds.
    ::testing::AssertionResult within(qint64 productMs, qint64 allowanceMs = 0) const
    {
        const qint64 limit = limitMs(productMs) + allowanceMs;
        if (!Comparable || m_longest < limit)
            return ::testing::AssertionSuccess();
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << "the event loop's longest gap was " << m_longest << " ms, limit " << limit << " ms (" << productMs
                << " ms in the product's build, times " << BuildFactor;
        if (allowanceMs)
            failure << ", and " << allowanceMs << " ms";
        return failure << ")";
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
