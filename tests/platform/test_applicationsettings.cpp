#include "platform/applicationsettings.h"
#include "platform/applicationthread.h"

#include "support/criticalcapture.h"
#include "support/loopgapmeter.h"
#include "support/slowdisk.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <thread>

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
        const NewDocumentSettings read = NewDocumentSettings::read(settings);
        EXPECT_EQ(read.screenResolution, c.expected) << c.name;
        EXPECT_EQ(critical.count() == 1, c.reported) << c.name;
        EXPECT_EQ(read.author, QString::fromUtf8("Zoë Ångström")) << c.name;
        EXPECT_EQ(read.copyright, "CC BY 4.0") << c.name;
    }

    QSettings empty(dir.filePath("empty.ini"), QSettings::IniFormat);
    const NewDocumentSettings none = NewDocumentSettings::read(empty);
    EXPECT_TRUE(none.author.isEmpty()) << "no author without the user's own setting";
    EXPECT_TRUE(none.copyright.isEmpty());
}

TEST(ApplicationSettings, TheStoreIsTheApplicationsAndLivesAsItsChild)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName("NuvraTest");
    QCoreApplication::setApplicationName("settings-test");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());

    QSettings& store = ApplicationSettings::store();
    EXPECT_EQ(&store, &ApplicationSettings::store());
    EXPECT_EQ(store.parent(), QCoreApplication::instance());
    store.setValue(NewDocumentSettings::ScreenResolutionKey, 144);
    store.setValue(NewDocumentSettings::AuthorKey, "A. User");
    store.sync();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("NuvraTest/settings-test.conf")));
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

    constexpr int DiskMs = 400;
    constexpr int WaitMs = 30000;
    Nuvra::Test::SlowDisk disk(DiskMs);
    QSettings& store = ApplicationSettings::store();
    const QString path = store.fileName();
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
