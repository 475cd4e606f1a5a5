#include "platform/applicationsettings.h"
#include "platform/applicationthread.h"
#include "platform/displayprofile.h"
#include "platform/lockfile.h"
#include "platform/settingsstore.h"

#include "support/criticalcapture.h"
#include "support/loopgapmeter.h"
#include "support/slowdisk.h"
#include "support/specialfiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace test_applicationsettings {

using Nuvra::Platform::ApplicationSettings;
using Nuvra::Platform::NewDocumentSettings;

TEST(NewDocumentSettings, ReadsTheUsersOwnValuesAndRefusesAMalformedResolution)
{
    struct Case
    {
        const char* name;
        QVariant resolution; // invalid: not set
        int expected;
        bool reported;
    };
    const Case cases[] = {
        { "not set", QVariant(), 72, false },
        { "300", QVariant(300), 300, false },
        { "text of a number", QVariant("240"), 240, false },
        { "smallest", QVariant(1), 1, false },
        { "largest", QVariant(NewDocumentSettings::MaxScreenResolution), NewDocumentSettings::MaxScreenResolution,
            false },
        { "zero", QVariant(0), 72, true },
        { "negative", QVariant(-96), 72, true },
        { "too large", QVariant(NewDocumentSettings::MaxScreenResolution + 1), 72, true },
        { "beyond int", QVariant(qint64(1) << 40), 72, true },
        { "no number", QVariant("high"), 72, true },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        QSettings settings(dir.filePath(QString("%1.ini").arg(c.name)), QSettings::IniFormat);
        if (c.resolution.isValid())
            settings.setValue(NewDocumentSettings::ScreenResolutionKey, c.resolution);
        settings.setValue(NewDocumentSettings::AuthorKey, QString::fromUtf8("Zoë Ångström"));
        settings.setValue(NewDocumentSettings::CopyrightKey, "CC BY 4.0");

        Nuvra::Test::CriticalCapture critical;
        const NewDocumentSettings read = NewDocumentSettings::read(Nuvra::TSettings<QSettings>(&settings));
        EXPECT_EQ(read.screenResolution, c.expected) << c.name;
        EXPECT_EQ(critical.count() == 1, c.reported) << c.name;
        EXPECT_EQ(read.author, QString::fromUtf8("Zoë Ångström")) << c.name;
        EXPECT_EQ(read.copyright, "CC BY 4.0") << c.name;
    }

    QSettings empty(dir.filePath("empty.ini"), QSettings::IniFormat);
    const NewDocumentSettings none = NewDocumentSettings::read(Nuvra::TSettings<QSettings>(&empty));
    EXPECT_TRUE(none.author.isEmpty()) << "no author without the user's own setting";
    EXPECT_TRUE(none.copyright.isEmpty());
}

// The runtime folder, where the store keeps the session's copy of the settings, in a folder of
// the test's own while it lives.
class RuntimeFolder
{
public:
    explicit RuntimeFolder(const QString& path)
        : m_before(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
    }
    ~RuntimeFolder()
    {
        if (m_before.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_before);
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

private:
    QByteArray m_before;
};

TEST(ApplicationSettings, TheStoreIsTheApplicationsAndLivesAsItsChild)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName("NuvraTest");
    QCoreApplication::setApplicationName("settings-test");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QTemporaryDir runtime;
    const RuntimeFolder session(runtime.path());

    Nuvra::Platform::SettingsStore& store = ApplicationSettings::store();
    EXPECT_EQ(&store, &ApplicationSettings::store());
    EXPECT_EQ(store.parent(), QCoreApplication::instance());
    store.setValue(NewDocumentSettings::ScreenResolutionKey, 144);
    store.setValue(NewDocumentSettings::AuthorKey, "A. User");
    auto* own = dynamic_cast<Nuvra::Platform::SettingsStore*>(&store);
    ASSERT_TRUE(own);
    own->waitForWrites();
    EXPECT_EQ(own->filePath(), dir.filePath("NuvraTest/settings-test.conf"));
    EXPECT_TRUE(QFileInfo::exists(own->filePath()));
    const NewDocumentSettings read = NewDocumentSettings::read();
    EXPECT_EQ(read.screenResolution, 144);
    EXPECT_EQ(read.author, "A. User");

    delete &store; // the next use makes a new one
    QCoreApplication::setOrganizationName(organisation);
    QCoreApplication::setApplicationName(application);
}

// The store's changes reach its file from a thread of their own: the application's thread never
// waits for the disk (a slow one here), however the changes come - a first one, a removal and
// another change after the first write - and a key that another program wrote into the file
// meanwhile stays there.
TEST(ApplicationSettings, ChangesReachTheFileWhileTheApplicationThreadGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName("NuvraTest");
    QCoreApplication::setApplicationName("written-apart");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QTemporaryDir runtime;
    const RuntimeFolder session(runtime.path());

    constexpr int DiskMs = 400;
    constexpr int WaitMs = 30000;
    Nuvra::Test::SlowDisk disk(DiskMs);
    Nuvra::Platform::SettingsStore& store = ApplicationSettings::store();
    ASSERT_TRUE(dynamic_cast<Nuvra::Platform::SettingsStore*>(&store));
    const QString path = dynamic_cast<Nuvra::Platform::SettingsStore&>(store).filePath();
    const auto file = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    Nuvra::Test::LoopGapMeter meter;
    store.setValue(NewDocumentSettings::ScreenResolutionKey, 144);
    store.setValue(NewDocumentSettings::CopyrightKey, "CC BY 4.0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return file().contains("ScreenResolution=144"); }, WaitMs));

    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::Append));
    ASSERT_GT(other.write("\n[Other]\nprogram=kept\n"), 0);
    other.close();
    store.remove(NewDocumentSettings::ScreenResolutionKey);
    store.setValue(NewDocumentSettings::AuthorKey, "A. User");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return file().contains("Author=A. User") && !file().contains("ScreenResolution"); }, WaitMs));
    const QByteArray written = file();
    EXPECT_TRUE(written.contains("program=kept")) << written.constData();
    EXPECT_TRUE(written.contains("Copyright=CC BY 4.0")) << written.constData();
    EXPECT_EQ(store.value(NewDocumentSettings::AuthorKey).toString(), "A. User");
    EXPECT_FALSE(store.contains(NewDocumentSettings::ScreenResolutionKey));

    RecordProperty("longest_gap_ms", int(meter.longestMs()));
    EXPECT_LT(meter.longestMs(), Nuvra::Test::LoopGapMeter::limitMs(100));
    EXPECT_EQ(disk.callsOnOwnThread(), 0) << "the application's thread waited for the disk";
    EXPECT_GT(disk.callsElsewhere(), 0);

    delete &store;
    QCoreApplication::setOrganizationName(organisation);
    QCoreApplication::setApplicationName(application);
}

// A lock file that another holder (a thread of its own here; another program is alike to the
// store) keeps while the store is asked to write all with a wait: the owning thread goes on, the
// outcome comes to it, and the changes are in the file once the holder let go within the wait, or
// are kept for a later write when it held past the wait.
TEST(ApplicationSettings, AWriteWithAWaitOutlastsAHolderOrKeepsTheChanges)
{
    using Outcome = Nuvra::Platform::SettingsStore::Outcome;
    const struct
    {
        const char* name;
        int holdMs; // 0: no holder
        int waitMs;
        Outcome outcome;
        const char* leftBehind = nullptr; // a lock file that no process holds, with this text
    } cases[] = {
        { "no holder", 0, 100, Outcome::Written },
        { "a holder that lets go within the wait", 1500, 10000, Outcome::Written },
        { "a holder that outlasts the wait", 2500, 300, Outcome::LockHeld },
        // What a crash while it was written, another program and another host leave behind.
        { "an empty lock file that nobody holds", 0, 10000, Outcome::Written, "" },
        { "a lock file of garbage that nobody holds", 0, 10000, Outcome::Written, "\x01garbage\n\xff\xfe\nmore\n" },
        { "another host's lock file that nobody holds", 0, 10000, Outcome::Written, "1\nother\nanother-host\n" },
    };
    constexpr int WaitMs = 30000;
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QCoreApplication::setOrganizationName("NuvraTest");
        QCoreApplication::setApplicationName("held-lock");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QTemporaryDir runtime;
        const RuntimeFolder session(runtime.path());
        auto* store = dynamic_cast<Nuvra::Platform::SettingsStore*>(&ApplicationSettings::store());
        ASSERT_TRUE(store);
        const QString path = store->filePath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        const auto file = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };

        enum { Taking, Taken, Refused };
        std::atomic<int> state { Taking };
        std::thread holder;
        if (c.holdMs > 0) {
            holder = std::thread([&] {
                Nuvra::Platform::LockFile lock(path + ".lock");
                state = lock.take(0) == Nuvra::Platform::LockFile::Taken ? Taken : Refused;
                if (state == Taken)
                    std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs));
            });
            if (!QTest::qWaitFor([&] { return state.load() != Taking; }, WaitMs) || state != Taken) {
                holder.join();
                FAIL() << "the holder did not take the lock";
            }
        }
        if (c.leftBehind) {
            QFile lock(path + ".lock");
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            ASSERT_EQ(lock.write(c.leftBehind), qint64(qstrlen(c.leftBehind)));
        }
        store->setValue("Probe/Size", 650);
        std::optional<Outcome> outcome;
        QThread* calledOn = nullptr;
        Nuvra::Test::LoopGapMeter meter;
        store->writeAllThen(c.waitMs, [&](Outcome o) {
            outcome = o;
            calledOn = QThread::currentThread();
        });
        EXPECT_FALSE(outcome) << "told before the write";
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, WaitMs));
        RecordProperty("longest_gap_ms", int(meter.longestMs()));
        EXPECT_LT(meter.longestMs(), Nuvra::Test::LoopGapMeter::limitMs(100)) << "the owning thread waited";
        EXPECT_EQ(calledOn, QThread::currentThread());
        ASSERT_TRUE(outcome);
        EXPECT_EQ(*outcome, c.outcome);
        EXPECT_EQ(file().contains("Size=650"), c.outcome == Outcome::Written) << file().constData();
        if (holder.joinable())
            holder.join();
        // What the held lock kept back reaches the file with the next write.
        store->waitForWrites();
        EXPECT_TRUE(file().contains("Size=650")) << file().constData();
        delete store;
    }
    QCoreApplication::setOrganizationName(organisation);
    QCoreApplication::setApplicationName(application);
}

constexpr char ReadPrefix[] = "settings-read: ";

// Runs in a child process only, whose HOME and XDG_CONFIG_HOME its parent set: a start of the
// store, what it reads, the display profile setting, and three changes, each waited for.
TEST(ApplicationSettings, DISABLED_StartInChild)
{
    QCoreApplication::setOrganizationName("NuvraTest");
    QCoreApplication::setApplicationName("start-test");
    Nuvra::Platform::SettingsStore& store = ApplicationSettings::store();
    std::printf("%s%s\n", ReadPrefix, qUtf8Printable(store.value("Probe/Key", "(none)").toString()));
    // The other reader of the application's settings at the start.
    EXPECT_TRUE(Nuvra::Platform::SettingDisplayProfileSource().mainDisplayProfile().path.isEmpty());
    std::fflush(stdout);
    auto* own = dynamic_cast<Nuvra::Platform::SettingsStore*>(&store);
    ASSERT_TRUE(own);
    for (int i = 1; i <= 3; ++i) {
        store.setValue("Probe/Written", i);
        own->waitForWrites();
    }
    EXPECT_EQ(store.value("Probe/Written").toInt(), 3);
    delete &store;
}

// Settings files that are no regular file, or no INI file, under a HOME of the test's own: the
// start must not wait (a named pipe without a writer would hold an open for ever), the store
// starts with what it can read, and the log says so in one line that names the cause.
// The maker-wide store and the services' store are used where a dialog opens: a named pipe in
// place of one of their files would hold that dialog's open for ever.
TEST(UserSettings, AFileThatIsNoRegularFileIsNotOpenedAndSaidOnce)
{
    const struct
    {
        const char* name;
        const char* application; // "" for the maker's own store
        const char* entry; // below the configuration folder
        bool pipe;
        const char* read; // the value read for Probe/Key
        const char* line; // the one line of the log for a pipe
    } cases[] = {
        { "the maker's file is a named pipe", "", "Maker.conf", true, "(none)", "is a named pipe and is not opened" },
        { "a service store's file is a named pipe", "Publish", "Maker/Publish.conf", true, "(none)",
            "is a named pipe and is not opened" },
        // The store's own file is still read and written.
        { "a service store's fallback is a named pipe", "Publish", "Maker.conf", true, "(none)",
            "Maker.conf is a named pipe and is not read" },
        { "the maker's file is a regular file", "", "Maker.conf", false, "kept", nullptr },
        { "a service store's file is a regular file", "Publish", "Maker/Publish.conf", false, "kept", nullptr },
    };
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, "probe", "probe");
    const QString before = QFileInfo(probe.fileName()).dir().absolutePath().chopped(QStringLiteral("/probe").size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = config.filePath(c.name);
        ASSERT_TRUE(QDir().mkpath(folder + "/Maker"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        const QString entry = folder + '/' + QLatin1String(c.entry);
        if (c.pipe) {
            ASSERT_TRUE(Nuvra::Test::makeFifo(entry));
        } else {
            QFile file(entry);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write("[Probe]\nKey=kept\n"), 17);
        }
        const Nuvra::Test::NodeKind planted = Nuvra::Test::nodeOf(entry);

        Nuvra::Test::CriticalCapture critical;
        QStringList read;
        // Every user of the store gets the one made first: its files are read once, and a pipe in
        // their place is neither opened nor waited for.
        Nuvra::Platform::SettingsStore* first = nullptr;
        for (int i = 0; i < 2; ++i) {
            Nuvra::Platform::SettingsStore& store
                = Nuvra::Platform::UserSettings(QStringLiteral("Maker"), QLatin1String(c.application));
            if (!first)
                first = &store;
            EXPECT_EQ(&store, first);
            store.setValue("Changed", 1);
            read << store.value("Probe/Key", "(none)").toString();
        }
        first->waitForWrites();
        delete first;
        EXPECT_EQ(read, QStringList({ c.read, c.read }));
        EXPECT_EQ(Nuvra::Test::nodeOf(entry), planted);
        EXPECT_EQ(critical.count(), c.pipe ? 1 : 0) << critical.messages().join('\n').toStdString();
        if (c.pipe) {
            EXPECT_TRUE(critical.contains(QLatin1String(c.line))) << critical.messages().join('\n').toStdString();
        }
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, before);
}

QByteArray randomBytes(qsizetype size)
{
    std::mt19937 generator(127);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(generator() & 0xFF);
    return bytes;
}

TEST(ApplicationSettings, AFileThatIsNoRegularFileOrNoIniFileIsSaidOnceAndTheStartGoesOn)
{
    enum Node { Pipe, PipeLink, Folder, Ini };
    const struct
    {
        const char* name;
        const char* entry; // below the configuration folder
        Node node;
        QByteArray content; // of the store's own file where it is one
        const char* read;
        const char* line; // the one line of the log
        bool ownFileWritten;
        const char* readLine = nullptr; // a line of the log when the file is read
    } cases[] = {
        { "the store's file is a named pipe", "NuvraTest/start-test.conf", Pipe, {}, "(none)",
            "is a named pipe and is not opened: the program starts with the default settings", false },
        { "the store's file is a link to a named pipe", "NuvraTest/start-test.conf", PipeLink, {}, "(none)",
            "is a named pipe and is not opened", false },
        { "the store's file is a folder", "NuvraTest/start-test.conf", Folder, {}, "(none)",
            "is a folder and is not opened", false },
        { "the organisation's file is a named pipe", "NuvraTest.conf", Pipe, "[Probe]\nKey=kept\n", "kept",
            "NuvraTest.conf is a named pipe and is not read", true },
        { "the store's file is no INI file", "NuvraTest/start-test.conf", Ini,
            "[Probe]\nKey=kept\n[unclosed section\n\x01\x02 binary\n", "kept",
            "is no INI file: it is written anew with the settings that could be read from it", true },
        // Qt finds such lines only when it reads the section's keys.
        { "the store's file has a line that is no setting", "NuvraTest/start-test.conf", Ini,
            "[Probe]\nKey=kept\nno setting on this line\n", "kept",
            "is no INI file: it is written anew with the settings that could be read from it", true },
        { "the store's file is a large file of random bytes", "NuvraTest/start-test.conf", Ini,
            QByteArray("[Probe]\nKey=kept\n") + randomBytes(8 << 20), "kept",
            "is no INI file: it is written anew with the settings that could be read from it", true },
        // Said when read, and kept in the file as it stood.
        { "the store's file holds typed data longer than its bytes", "NuvraTest/start-test.conf", Ini,
            "[Probe]\nKey=kept\nHuge=@Variant(\\0\\0\\0\\v\\xff\\xff\\xff\\xf0)\n", "kept", nullptr, true,
            "The setting Probe/Huge in the settings file" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString config = home.filePath("config");
        const QString own = config + "/NuvraTest/start-test.conf";
        ASSERT_TRUE(QDir().mkpath(config + "/NuvraTest"));
        const QString entry = config + '/' + QLatin1String(c.entry);
        if (!c.content.isEmpty()) {
            QFile file(own);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(c.content), c.content.size());
        }
        switch (c.node) {
        case Pipe:
            ASSERT_TRUE(Nuvra::Test::makeFifo(entry));
            break;
        case PipeLink:
            ASSERT_TRUE(Nuvra::Test::makeFifo(config + "/pipe"));
            ASSERT_TRUE(QFile::link("../pipe", entry));
            break;
        case Folder:
            ASSERT_TRUE(QDir().mkpath(entry));
            break;
        case Ini:
            break;
        }
        const Nuvra::Test::NodeKind planted = Nuvra::Test::nodeOf(entry);

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", config);
        const QString runtime = home.filePath("runtime");
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert("XDG_RUNTIME_DIR", runtime);
        child.setProcessEnvironment(environment);
        child.start(QFileInfo("/proc/self/exe").symLinkTarget(),
            { "--gtest_filter=ApplicationSettings.DISABLED_StartInChild", "--gtest_also_run_disabled_tests" });
        const bool finished = child.waitForFinished(60000);
        if (!finished) {
            child.kill();
            child.waitForFinished();
        }
        ASSERT_TRUE(finished) << "the start hangs";
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        const QString err = QString::fromUtf8(child.readAllStandardError());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << err.toStdString();
        const qsizetype at = out.indexOf(QLatin1String(ReadPrefix));
        ASSERT_GE(at, 0) << out.toStdString();
        const qsizetype from = at + qsizetype(sizeof(ReadPrefix) - 1);
        EXPECT_EQ(out.mid(from, out.indexOf('\n', from) - from).toStdString(), c.read);

        QStringList lines;
        for (const QString& line : err.split('\n'))
            if (line.contains("The settings file"))
                lines.append(line);
        ASSERT_EQ(lines.size(), c.line ? 1 : 0) << err.toStdString();
        if (c.line) {
            EXPECT_TRUE(lines[0].contains(QLatin1String(c.line))) << lines[0].toStdString();
        }
        if (c.readLine) {
            EXPECT_EQ(err.count(QLatin1String(c.readLine)), 1) << err.toStdString();
        }
        if (c.node != Ini) {
            EXPECT_EQ(Nuvra::Test::nodeOf(entry), planted) << "the node is left as it was";
        }
        // The test's own read must not wait on the pipe either.
        QFile written(own);
        const QByteArray bytes
            = QFileInfo(own).isFile() && written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        EXPECT_EQ(bytes.contains("Written=3"), c.ownFileWritten) << bytes.left(200).constData();
        if (c.ownFileWritten) {
            EXPECT_TRUE(bytes.contains("Key=kept")) << bytes.left(200).constData();
        }
        if (!c.line) {
            EXPECT_TRUE(bytes.startsWith(c.content)) << bytes.left(200).constData();
        }
        if (c.node == Ini && c.line) {
            // Written anew, as the line says: an INI file now. (Data kept as it stood is not for
            // Qt's reader, which would allocate what it declares.)
            const QSettings back(own, QSettings::IniFormat);
            EXPECT_FALSE(back.allKeys().isEmpty());
            EXPECT_EQ(back.status(), QSettings::NoError);
            EXPECT_EQ(back.value("Probe/Key").toString(), "kept");
        }
        EXPECT_EQ(QDir(config + "/NuvraTest")
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList { "start-test.conf" })
            << "nothing is left beside the store's file";
        EXPECT_TRUE(QDir(home.filePath("runtime")).isEmpty()) << "the session's copy has gone";
    }
}

TEST(ApplicationServices, AreRefusedOnOtherThreads)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_TRUE(Nuvra::Platform::IsApplicationThread());
    bool onWorker = true;
    std::thread([&] { onWorker = Nuvra::Platform::IsApplicationThread(); }).join();
    EXPECT_FALSE(onWorker);

    const auto onAnotherThread = [](auto service) { std::thread(service).join(); };
    EXPECT_DEATH(onAnotherThread([] { ApplicationSettings::store(); }), "settings store is used on a thread other");
    EXPECT_DEATH(onAnotherThread([] { NewDocumentSettings::read(); }), "settings store is used on a thread other");
}

} // namespace test_applicationsettings
