#include "app/log/nuvralogger.h"
#include "appapplication.h"

#include "support/specialfiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace test_log {

using Nuvra::NuvraLogger;

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(LogRotation, NextNumberAndKeptFiles)
{
    struct Case
    {
        const char* name;
        QStringList present;
        const char* expectedFile;
        int expectedRemaining;
    };
    QStringList sixty;
    for (int i = 1; i <= 60; ++i)
        sixty << QStringLiteral("Nuvra_%1.log").arg(i);
    const Case cases[] = {
        { "empty folder", {}, "Nuvra_1.log", 0 },
        { "gaps", { "Nuvra_3.log", "Nuvra_12.log" }, "Nuvra_13.log", 2 },
        { "sixty files", sixty, "Nuvra_61.log", 49 },
        { "other names take no part",
            { "Nuvra_5.txt", "Nuvra_5.json", "Nuvra_x.log", "Nuvra_.log", "Nuvra_-9.log", "Nuvra_ 9.log",
                "Nuvra_7.logx", "xNuvra_8.log" },
            "Nuvra_1.log", 8 },
        { "the other program's logs count", { "Nuvra_2.log", "NuvraRPC_20.log" }, "Nuvra_21.log", 2 },
        { "a number too large for the numbering", { "Nuvra_4.log", "Nuvra_99999999999.log" }, "Nuvra_5.log", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath("NUVRA/Logs");
        QDir().mkpath(folder);
        for (const QString& name : c.present)
            touch(folder + "/" + name);
        const QString file = NuvraLogger::prepareLogFolder(folder);
        EXPECT_EQ(file, folder + "/" + c.expectedFile);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), c.expectedRemaining);
        EXPECT_FALSE(QFile::exists(file)); // made by the first entry only
    }
}

TEST(LogRotation, NumberingThatRunsOutStartsAgainAndKeepsRotating)
{
    QTemporaryDir dir;
    const long last = NuvraLogger::MaxLogNumber;
    for (const long n : { last - 1, last })
        touch(dir.filePath(QStringLiteral("Nuvra_%1.log").arg(n)));
    touch(dir.filePath(QStringLiteral("NuvraRPC_%1.log").arg(last - 2)));
    const QString file = NuvraLogger::prepareLogFolder(dir.path());
    EXPECT_EQ(file, dir.filePath("Nuvra_4.log"));
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::Files), (QStringList { "Nuvra_2.log", "Nuvra_3.log", "NuvraRPC_1.log" }));
    // Later runs count on and rotate as before.
    for (int run = 0; run < NuvraLogger::KeptLogFiles + 5; ++run)
        touch(NuvraLogger::prepareLogFolder(dir.path()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), NuvraLogger::KeptLogFiles + 1);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Nuvra_%1.log").arg(NuvraLogger::KeptLogFiles + 8))));
}

TEST(LogRotation, SixtyFilesKeepTheNewest)
{
    QTemporaryDir dir;
    for (int i = 1; i <= 60; ++i)
        touch(dir.filePath(QStringLiteral("Nuvra_%1.log").arg(i)));
    NuvraLogger::prepareLogFolder(dir.path());
    EXPECT_FALSE(QFile::exists(dir.filePath("Nuvra_11.log")));
    EXPECT_TRUE(QFile::exists(dir.filePath("Nuvra_12.log")));
}

TEST(LogRotation, FolderThatCannotBeMadeStillGivesAPositiveNumber)
{
    QTemporaryDir dir;
    touch(dir.filePath("file"));
    const QString name = NuvraLogger::prepareLogFolder(dir.filePath("file/Logs"));
    EXPECT_TRUE(name.endsWith("/Nuvra_1.log")) << qPrintable(name);
}

TEST(LogEntries, PrefixesAndDroppedKinds)
{
    struct Case
    {
        const char* name;
        QtMsgType type;
        const char* text;
        const char* entry;
        bool fatal;
    };
    const Case cases[] = {
        { "debug is dropped", QtDebugMsg, "d", "", false },
        { "warning is dropped", QtWarningMsg, "w", "", false },
        { "info is dropped", QtInfoMsg, "i", "", false },
        { "critical", QtCriticalMsg, "c", " C: c\n", false },
        { "critical ending in a line feed", QtCriticalMsg, "c\n", " C: c\n", false },
        { "a line feed inside is escaped, so no line is forged", QtCriticalMsg, "photo\n C: forged.jpg",
            " C: photo\\n C: forged.jpg\n", false },
        { "other control characters are escaped", QtCriticalMsg,
            "a\rb\tc\x01"
            "d\x7f",
            " C: a\\rb\\tc\\x01d\\x7f\n", false },
        { "fatal", QtFatalMsg, "f", " F: f\n", true },
        { "failed connection, as Qt 6 words it, is kept", QtWarningMsg, "QObject::connect: No such slot",
            " C: QObject::connect: No such slot\n", false },
        { "failed connection, older text", QtWarningMsg, "Object::connect: x", " F: Object::connect: x\n", true },
        { "unknown kind", QtMsgType(7), "u", "U[7] :u\n", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool fatal = false;
        EXPECT_EQ(NuvraLogger::entryFor(c.type, QString::fromUtf8(c.text), &fatal), QString::fromUtf8(c.entry));
        EXPECT_EQ(fatal, c.fatal);
    }
}

// Entries from several threads never interleave, and the header comes once, first.
TEST(LogFile, HeaderOnceAndWholeLinesFromSeveralThreads)
{
    Nuvra::Test::appApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath("Nuvra_1.log");
    const QString previous = NuvraLogger::logFileName();
    NuvraLogger::SetLogFileName(file.toLocal8Bit().constData());
    NuvraLogger::resetHeader();
    constexpr int Threads = 4;
    constexpr int Lines = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < Lines; ++i)
                qCritical("thread %d line %d with some more text to make interleaving visible", t, i);
        });
    for (std::thread& thread : threads)
        thread.join();
    NuvraLogger::SetLogFileName(previous.toLocal8Bit().constData());

    QFile log(file);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.startsWith("\n\n\nAPPLICATION: Lentiko\nREVISION:    8.0.720.15258 (64bit)\nDATE:        "));
    EXPECT_EQ(text.count("APPLICATION: "), 1);
    const QStringList lines = text.section("\n\n", 2).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), Threads * Lines);
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith(" C: thread ") && line.endsWith("visible")) << qPrintable(line);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A link or a pipe put at the log's name, before its first entry or in the place of the file
// after it, is never written to: the entries go to the file opened by the first one, or nowhere.
TEST(LogFile, ANodePutAtItsNameIsNeverWrittenTo)
{
    enum Plant { LinkToAFile, LinkToNothing, Pipe, LinkToAPipe };
    enum When { BeforeTheFirstEntry, AfterTheFirstEntry };
    const struct
    {
        const char* name;
        Plant plant;
        When when;
    } cases[] = {
        { "a link to a file, there before the first entry", LinkToAFile, BeforeTheFirstEntry },
        { "a link to nothing, there before the first entry", LinkToNothing, BeforeTheFirstEntry },
        { "a named pipe, there before the first entry", Pipe, BeforeTheFirstEntry },
        { "a link to a named pipe, there before the first entry", LinkToAPipe, BeforeTheFirstEntry },
        { "a link to a file in the file's place", LinkToAFile, AfterTheFirstEntry },
        { "a link to nothing in the file's place", LinkToNothing, AfterTheFirstEntry },
        { "a named pipe in the file's place", Pipe, AfterTheFirstEntry },
        { "a link to a named pipe in the file's place", LinkToAPipe, AfterTheFirstEntry },
    };
    Nuvra::Test::appApplication();
    const QString previous = NuvraLogger::logFileName();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString log = dir.filePath("Nuvra_1.log");
        const QString moved = dir.filePath("moved.log");
        const QString victim = dir.filePath("victim.txt");
        const QString pipe = dir.filePath("pipe");
        const QString nowhere = dir.filePath("nowhere.txt");
        {
            QFile file(victim);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's own text\n");
        }
        ASSERT_TRUE(Nuvra::Test::makeFifo(pipe));
        const auto plant = [&] {
            switch (c.plant) {
            case LinkToAFile:
                ASSERT_TRUE(QFile::link(victim, log));
                break;
            case LinkToNothing:
                ASSERT_TRUE(QFile::link(nowhere, log));
                break;
            case Pipe:
                ASSERT_TRUE(Nuvra::Test::makeFifo(log));
                break;
            case LinkToAPipe:
                ASSERT_TRUE(QFile::link(pipe, log));
                break;
            }
        };
        // A pipe with a reader takes what an open by name would send it, without holding the open.
        int reader = -1;
        const auto plantWithReader = [&] {
            plant();
            reader = ::open(QFile::encodeName(c.plant == Pipe ? log : pipe).constData(), O_RDONLY | O_NONBLOCK);
        };
        NuvraLogger::SetLogFileName(log.toLocal8Bit().constData());
        NuvraLogger::resetHeader();
        if (c.when == BeforeTheFirstEntry)
            plantWithReader();
        qCritical("first entry");
        if (c.when == AfterTheFirstEntry) {
            ASSERT_TRUE(QFile::rename(log, moved));
            plantWithReader();
        }
        ASSERT_GE(reader, 0);
        qCritical("second entry");
        NuvraLogger::SetLogFileName(previous.toLocal8Bit().constData());
        char buffer[64];
        EXPECT_LE(::read(reader, buffer, sizeof(buffer)), 0) << "nothing reached the pipe";
        ::close(reader);

        EXPECT_EQ(contents(victim), "the user's own text\n");
        EXPECT_FALSE(QFileInfo::exists(nowhere)) << "nothing was made through the link";
        if (c.when == AfterTheFirstEntry) {
            const QByteArray text = contents(moved);
            EXPECT_TRUE(text.contains(" C: first entry\n")) << text.constData();
            EXPECT_TRUE(text.contains(" C: second entry\n")) << "the file opened first still gets the entries";
        }
    }
}

} // namespace test_log
