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

// The longest time between two turns of the event loop while it runs, less what a loaded machine
// adds to it and the window's code does not: the time the GUI thread waited for a processor (its
// run-queue time from /proc/thread-self/schedstat), and the time it waited for another thread or
// the display server while the machine had tasks waiting for a processor (the kernel's processor
// pressure, /proc/pressure/cpu). What remains is the thread's own work, and its waits on an idle
// machine: a wait on a lock or a reply whose other side was itself held up by the load is the
// scheduler's doing, and on a loaded machine it was most of every long gap. The thread's own
// processor time always counts whole. Where the kernel keeps no record of a kind, that kind is not
// taken off.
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
            const Sample now = sample();
            const qint64 wallNs = m_clock.nsecsElapsed();
            const qint64 gapNs = wallNs - scheduledNs(m_last, now, wallNs);
            if (m_report && gapNs / 1000000 >= m_report) {
                const double end = monotonicSeconds();
                fprintf(stderr, "loop gap %lld ms (wall %lld, own processor time %lld): %.3f .. %.3f\n",
                    static_cast<long long>(gapNs / 1000000), static_cast<long long>(wallNs / 1000000),
                    static_cast<long long>((now.runNs - m_last.runNs) / 1000000), end - wallNs / 1e9, end);
            }
            m_clock.restart();
            m_last = now;
            m_longest = std::max(m_longest, gapNs / 1000000);
        });
        m_report = qEnvironmentVariableIntValue("NUVRA_REPORT_GAPS_MS");
        m_last = sample();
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
    struct Sample
    {
        qint64 runNs = -1; // this thread's time on a processor, -1 without a record
        qint64 queuedNs = 0; // this thread's time waiting for one
        qint64 stalledNs = -1; // the machine's time with some task waiting for one, -1 without a record
    };

    // What the scheduler, and not the thread's own work, took of a gap of wallNs between two samples.
    static qint64 scheduledNs(const Sample& from, const Sample& to, qint64 wallNs)
    {
        if (from.runNs < 0 || to.runNs < 0)
            return 0;
        const qint64 queued = std::clamp<qint64>(to.queuedNs - from.queuedNs, 0, wallNs);
        const qint64 run = std::clamp<qint64>(to.runNs - from.runNs, 0, wallNs - queued);
        const qint64 waited = wallNs - queued - run;
        const qint64 stalled
            = from.stalledNs < 0 || to.stalledNs < 0 ? 0 : std::max<qint64>(to.stalledNs - from.stalledNs, 0);
        return queued + std::min(waited, stalled);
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

    static Sample sample()
    {
        Sample taken;
        QFile thread(QStringLiteral("/proc/thread-self/schedstat"));
        if (thread.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> fields = thread.readAll().simplified().split(' ');
            bool runOk = false;
            bool queuedOk = false;
            const qint64 run = fields.size() >= 2 ? fields[0].toLongLong(&runOk) : 0;
            const qint64 queued = fields.size() >= 2 ? fields[1].toLongLong(&queuedOk) : 0;
            if (runOk && queuedOk) {
                taken.runNs = run;
                taken.queuedNs = queued;
            }
        }
        QFile pressure(QStringLiteral("/proc/pressure/cpu"));
        if (pressure.open(QIODevice::ReadOnly)) {
            // "some avg10=... total=<microseconds>" on the first line
            const QByteArray some = pressure.readLine();
            const qsizetype at = some.indexOf("total=");
            bool ok = false;
            const qint64 total = at >= 0 ? some.mid(at + 6).trimmed().toLongLong(&ok) : 0;
            if (ok)
                taken.stalledNs = total * 1000;
        }
        return taken;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    Sample m_last;
    qint64 m_cpuStart = 0;
    qint64 m_longest = 0;
    double m_started = 0;
    int m_report = 0; // gaps at least this long are printed with their times, to find them in a profile
};

} // namespace Nuvra::Test
