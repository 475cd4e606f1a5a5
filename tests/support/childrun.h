#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStringList>

namespace Nuvra::Test {

// One case of this test program, run again in a child process, with what it printed.
struct ChildRun
{
    bool finished = false; // false: it was still running at the limit and was killed
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Whether a child run ended only in LeakSanitizer's own crash after its case passed: the tracer
// that stops every thread at exit to scan it now and then crashes while reading a thread's range
// under load, the same crash scripts/test-display.sh runs a whole program again for. That is no
// verdict on the case. A leak report or a failed case is one.
inline bool onlyTheLeakCheckerCrashed(const ChildRun& run)
{
    const QByteArray all = run.out + run.err;
    return run.finished && run.exitCode != 0 && all.contains("\nTracer caught signal")
        && all.contains("LeakSanitizer has encountered a fatal error") && all.contains("\n[  PASSED  ]")
        && !all.contains("\n[  FAILED  ]") && !all.contains("ERROR: LeakSanitizer: detected");
}

// Runs the disabled case filter of this program in a child with environment, killed after limitMs;
// once more when the first run ended only in the leak checker's crash, and that run's result stands.
// For a case whose second run sees what the first saw: one that reads what the test set up.
inline ChildRun runOwnCase(const QString& filter, const QProcessEnvironment& environment, int limitMs)
{
    constexpr int Runs = 2;
    // One case never shards: a shard of this program's own run would filter it out.
    QProcessEnvironment unsharded = environment;
    unsharded.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    unsharded.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    ChildRun run;
    for (int attempt = 0; attempt < Runs; ++attempt) {
        QProcess child;
        child.setProcessEnvironment(unsharded);
        child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
            { QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_also_run_disabled_tests") });
        run.finished = child.waitForFinished(limitMs);
        if (!run.finished) {
            child.kill();
            child.waitForFinished();
        }
        run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        run.out = child.readAllStandardOutput();
        run.err = child.readAllStandardError();
        if (!onlyTheLeakCheckerCrashed(run))
            break;
    }
    return run;
}

} // namespace Nuvra::Test
