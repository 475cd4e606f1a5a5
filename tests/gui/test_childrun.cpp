#include "support/childrun.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace test_childrun {

using Nuvra::Test::ChildRun;

// The child appends a line to this file each run, and ends each run as the next word of the other
// variable says.
constexpr char RunsVariable[] = "NUVRA_CHILDRUN_RUNS";
constexpr char EndsVariable[] = "NUVRA_CHILDRUN_ENDS";
constexpr int CrashCode = 6;

// After the case has passed and the program has printed its verdict, as the leak checker's crash
// comes at the program's exit.
void crashLikeTheLeakChecker()
{
    std::fputs("Tracer caught signal 11: addr=0x9348 pc=0x1 sp=0x2\n"
               "==1==LeakSanitizer has encountered a fatal error.\n",
        stderr);
    std::fflush(stderr);
    ::_exit(CrashCode);
}

void reportALeak()
{
    std::fputs("==1==ERROR: LeakSanitizer: detected memory leaks\n", stderr);
    std::fflush(stderr);
    ::_exit(23);
}

TEST(ChildRun, DISABLED_EndAsTold)
{
    QFile runs(qEnvironmentVariable(RunsVariable));
    ASSERT_TRUE(runs.open(QIODevice::Append));
    runs.write("run\n");
    runs.close();
    runs.open(QIODevice::ReadOnly);
    const qsizetype run = runs.readAll().count('\n');
    const QStringList ends = qEnvironmentVariable(EndsVariable).split(QLatin1Char(','));
    const QString end = ends.value(run - 1);
    if (end == QLatin1String("crash") || end == QLatin1String("fail"))
        std::atexit(crashLikeTheLeakChecker);
    if (end == QLatin1String("leak"))
        std::atexit(reportALeak);
    if (end == QLatin1String("fail"))
        ADD_FAILURE() << "as told";
}

// The leak checker's own crash after a passed case is run again once, and that run stands; a failed
// case, a leak report or a second crash is the verdict.
TEST(ChildRun, OnlyTheLeakCheckersCrashAfterAPassIsRunAgain)
{
    const struct
    {
        const char* name;
        const char* ends;
        int runs;
        int exitCode;
    } cases[] = {
        { "a clean run", "clean", 1, 0 },
        { "the crash after a pass, then a clean run", "crash,clean", 2, 0 },
        { "the crash twice", "crash,crash", 2, CrashCode },
        { "the crash after a failed case", "fail,clean", 1, CrashCode },
        { "a leak report", "leak,clean", 1, 23 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(RunsVariable), dir.filePath(QStringLiteral("runs")));
        environment.insert(QLatin1String(EndsVariable), QLatin1String(c.ends));
        // A shard of this program's own run must not filter the child's one case out.
        environment.insert(QStringLiteral("GTEST_TOTAL_SHARDS"), QStringLiteral("7"));
        environment.insert(QStringLiteral("GTEST_SHARD_INDEX"), QStringLiteral("6"));
        const ChildRun run
            = Nuvra::Test::runOwnCase(QStringLiteral("ChildRun.DISABLED_EndAsTold"), environment, 120000);
        ASSERT_TRUE(run.finished);
        QFile runs(dir.filePath(QStringLiteral("runs")));
        ASSERT_TRUE(runs.open(QIODevice::ReadOnly)) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(runs.readAll().count('\n'), c.runs);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
    }
}

} // namespace test_childrun
