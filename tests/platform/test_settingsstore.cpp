#include "platform/settingsstore.h"

#include "support/coreapplication.h"
#include "support/criticalcapture.h"

#include <QtCore/QBitArray>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLine>
#include <QtCore/QLocale>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace test_settingsstore {

using Nuvra::Platform::SettingsStore;
using Nuvra::Test::CriticalCapture;

constexpr char Organisation[] = "NuvraStoreTest";
constexpr char Application[] = "store-test";

// The user folder of Qt's stores in a folder of the test's own, for as long as it lives.
class UserFolder
{
public:
    UserFolder()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QDir().mkpath(m_dir.filePath(Organisation));
    }
    ~UserFolder() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QDir::homePath()); }
    UserFolder(const UserFolder&) = delete;
    UserFolder& operator=(const UserFolder&) = delete;

    QString own() const { return m_dir.filePath(QStringLiteral("%1/%2.conf").arg(Organisation, Application)); }
    QString shared() const { return m_dir.filePath(QStringLiteral("%1.conf").arg(Organisation)); }

private:
    QTemporaryDir m_dir;
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::unique_ptr<SettingsStore> ownStore()
{
    return std::unique_ptr<SettingsStore>(SettingsStore::open(Organisation, Application, nullptr));
}

// Every kind of value Qt's own store writes in the files this program shares with others, and the
// kinds the program stores itself.
QMap<QString, QVariant> valuesOfEveryKind()
{
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58));
    return {
        { "Url", QUrl("https://example.org/a%20b?c#d") },
        { "Uuid", QUuid("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}") },
        { "Font", QFont("Sans", 9) },
        { "Locale", QLocale(QLocale::German, QLocale::Switzerland) },
        { "Bits", QBitArray(13, true) },
        { "Line", QLine(1, -2, 3, 4) },
        { "LineF", QLineF(0.5, 1, 2, 3) },
        { "ZonedTime", QDateTime(when.date(), when.time(), QTimeZone("Europe/Berlin")) },
        { "OffsetZoneTime", QDateTime(when.date(), when.time(), QTimeZone(3600)) },
        { "UtcTime", when.toUTC() },
        { "Date", QDate(2020, 1, 2) },
        { "Time", QTime(3, 4, 5) },
        { "Colour", QColor(10, 20, 30, 40) },
        { "Bytes", QByteArray("\0\xff\x01", 3) },
        { "Geometry", QByteArray::fromHex("01d9d0cb0003") },
        { "List", QStringList { "a", "b,c" } },
        { "Mixed", QVariantList { QUrl("file:///x"), 1, QUuid() } },
        { "Map", QVariantMap { { "k", QLocale::c() } } },
        { "Size", QSize(3, 4) },
        { "Rect", QRect(1, 2, 3, 4) },
        { "Point", QPoint(-1, 5) },
        { "Text", "plain, text" },
        { "Number", 1.5 },
    };
}

// What another program writes with Qt's own store in the files the program reads and writes
// stays there exactly as it stood through the program's writes: Qt's reader reads every value
// back, and none is said to be cut short.
TEST(SettingsStore, ValuesThatQtsStoreWroteReadBackAfterTheProgramsWrites)
{
    const UserFolder folder;
    const QMap<QString, QVariant> values = valuesOfEveryKind();
    for (const QString& path : { folder.own(), folder.shared() }) {
        QSettings other(path, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            other.setValue("Other/" + it.key(), *it);
        other.setValue("Program/Count", 1);
    }
    const QByteArray sharedBefore = contents(folder.shared());
    CriticalCapture log;
    {
        const auto store = ownStore();
        const std::unique_ptr<SettingsStore> shared(SettingsStore::open(Organisation, QString(), nullptr));
        // The kinds the program reads are in its view; none of the rest is.
        EXPECT_EQ(store->value("Other/Url"), values["Url"]);
        EXPECT_EQ(store->value("Other/ZonedTime"), values["ZonedTime"]);
        EXPECT_EQ(store->value("Other/Uuid"), values["Uuid"]);
        for (SettingsStore* s : { store.get(), shared.get() }) {
            s->setValue("Program/Count", 2);
            s->setValue("Program/Added", "new");
            s->waitForWrites();
        }
    }
    for (const QString& path : { folder.own(), folder.shared() }) {
        SCOPED_TRACE(path.toStdString());
        const QSettings back(path, QSettings::IniFormat);
        EXPECT_EQ(back.status(), QSettings::NoError);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            EXPECT_EQ(back.value("Other/" + it.key()), *it) << it.key().toStdString();
        EXPECT_EQ(back.value("Program/Count").toInt(), 2);
        EXPECT_EQ(back.value("Program/Added").toString(), "new");
    }
    // The other program's lines are the same bytes: the write changed only the program's lines.
    const QByteArray sharedAfter = contents(folder.shared());
    for (const QByteArray& line : sharedBefore.split('\n'))
        if (!line.startsWith("Count=")) {
            EXPECT_TRUE(sharedAfter.contains(line + '\n')) << line.constData();
        }
    EXPECT_FALSE(log.contains("does not fit")) << log.all().toStdString();
    EXPECT_FALSE(log.contains("written anew")) << log.all().toStdString();
}

// What the program writes it reads at its next start, whatever kind of value it is; a kind the
// file does not hold is not written, and said.
TEST(SettingsStore, WhatTheProgramWritesItReadsBack)
{
    const UserFolder folder;
    const QMap<QString, QVariant> values = valuesOfEveryKind();
    CriticalCapture log;
    {
        const auto store = ownStore();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            store->setValue("Program/" + it.key(), *it);
        store->waitForWrites();
    }
    const auto again = ownStore();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key() == "Font")
            continue;
        EXPECT_EQ(again->value("Program/" + it.key()), *it) << it.key().toStdString();
    }
    // A font's stream form changes with Qt's versions: not read, so not written either.
    EXPECT_FALSE(again->contains("Program/Font"));
    EXPECT_TRUE(log.contains("Program/Font")) << log.all().toStdString();
    EXPECT_FALSE(log.contains("does not fit")) << log.all().toStdString();
}

// Large files near the limit the store reads: a write adds only what changed, the next start reads
// the file, and a write that would take it past the limit is refused and said, the file left as
// it was.
TEST(SettingsStore, AWriteNeverMakesAFileTheStoreWouldNotRead)
{
    constexpr qint64 Limit = SettingsStore::MaxFileBytes;
    constexpr qint64 KilobyteShort = Limit - 1024;
    const auto longList = [](qint64 bytes) {
        QByteArray text = "[Lists]\nLong=";
        while (text.size() + 3 < bytes)
            text += "a,a";
        text += '\n';
        return text;
    };
    const auto groups = [](int count) {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += "[g" + QByteArray::number(i, 36) + "]\nk=1\n";
        return text;
    };
    const auto exactly = [](QByteArray text, qint64 bytes) {
        text += "[Pad]\nPad=";
        text += QByteArray(bytes - text.size() - 1, 'x');
        text += '\n';
        return text;
    };
    const struct
    {
        const char* name;
        QByteArray text;
        QStringList keys; // set to "2"
        bool refused;
    } cases[] = {
        { "one long list 1 KB short of the limit, a key added and the list changed", longList(KilobyteShort),
            { "Probe/Added", "Lists/Long" }, false },
        { "1.1 million groups, a key changed and a group added", groups(1'100'000), { "g1000/k", "Probe/Added" },
            false },
        { "exactly the limit, a key changed", exactly("[A]\nk=1\n", Limit), { "A/k" }, false },
        { "exactly the limit, a key added", exactly("[A]\nk=1\n", Limit), { "A/added" }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UserFolder folder;
        ASSERT_TRUE(writeFile(folder.own(), c.text));
        CriticalCapture log;
        {
            const auto store = ownStore();
            ASSERT_FALSE(store->filePath().isEmpty()) << "the file is read";
            for (const QString& key : c.keys)
                store->setValue(key, "2");
            store->waitForWrites();
        }
        const QByteArray after = contents(folder.own());
        if (c.refused) {
            EXPECT_EQ(after, c.text) << "the file is left as it was";
            EXPECT_TRUE(log.contains("larger than 16 MB")) << log.all().toStdString();
        } else {
            // At most what changed: the new lines, and a section's header for a new group.
            qint64 changed = 0;
            for (const QString& key : c.keys)
                changed += QByteArray("\n[Probe]\n").size() + key.size() + 2;
            EXPECT_LE(after.size(), c.text.size() + changed);
            EXPECT_LE(after.size(), Limit);
            EXPECT_FALSE(log.contains("was not written")) << log.all().toStdString();
        }
        const auto next = ownStore();
        EXPECT_FALSE(next->filePath().isEmpty()) << "the next start reads the file";
        for (const QString& key : c.keys)
            EXPECT_EQ(next->value(key).toString(), c.refused ? QString() : QString("2")) << key.toStdString();
        EXPECT_EQ(next->allKeys().size(), QSettings(folder.own(), QSettings::IniFormat).allKeys().size());
    }
}

// A file another program changed since the store last wrote it is read again: the write keeps
// what the other program changed.
TEST(SettingsStore, AFileChangedBesideTheStoreIsReadAgainBeforeAWrite)
{
    const UserFolder folder;
    ASSERT_TRUE(writeFile(folder.own(), "[A]\nmine=1\ntheirs=1\n"));
    const auto store = ownStore();
    store->setValue("A/mine", 2);
    store->waitForWrites();
    {
        QSettings other(folder.own(), QSettings::IniFormat);
        other.setValue("A/theirs", 3);
        other.setValue("B/new", 4);
    }
    store->setValue("A/mine", 5);
    store->waitForWrites();
    const QSettings back(folder.own(), QSettings::IniFormat);
    EXPECT_EQ(back.value("A/mine").toInt(), 5);
    EXPECT_EQ(back.value("A/theirs").toInt(), 3);
    EXPECT_EQ(back.value("B/new").toInt(), 4);
}

// A file the store makes anew is the text Qt's store makes of the same values: the keys without a
// group under [General] first, a blank line between sections. While the writer writes, the store
// says no error and that it can be written, as Qt's store on the same file says.
TEST(SettingsStore, AFileMadeAnewIsWrittenAsQtsStoreWritesIt)
{
    const UserFolder folder;
    const QString reference = folder.own() + ".reference";
    const QMap<QString, QVariant> values { { "top", 1 }, { "A/k", "two" }, { "B/j", QSize(3, 4) }, { "B/sub/x", 5 } };
    {
        QSettings qts(reference, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            qts.setValue(it.key(), *it);
    }
    {
        const auto store = ownStore();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            store->setValue(it.key(), *it);
        store->sync();
        EXPECT_EQ(store->status(), QSettings::NoError);
        EXPECT_TRUE(store->isWritable());
        store->waitForWrites();
        EXPECT_EQ(store->status(), QSettings::NoError);
        EXPECT_TRUE(store->isWritable());
    }
    EXPECT_EQ(contents(folder.own()), contents(reference));
}

// An edit beside the store that keeps the file's node, size and modification time (an edit in
// place whose times are put back, as `touch -r` and `rsync --inplace -t` do) is kept too: the change
// time, which no program can put back, tells the writer to read the file again.
TEST(SettingsStore, AnEditInPlaceWithItsTimesPutBackIsKept)
{
    const UserFolder folder;
    ASSERT_TRUE(writeFile(folder.own(), "[A]\na=1\n"));
    const auto store = ownStore();
    store->setValue("B/mine", 1);
    store->waitForWrites();
    struct stat before
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(folder.own()).constData(), &before), 0);
    {
        QFile file(folder.own());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray text = file.readAll();
        ASSERT_TRUE(file.seek(text.indexOf("a=1") + 2) && file.write("7") == 1);
    }
    const struct timespec times[2] = { before.st_atim, before.st_mtim };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder.own()).constData(), times, 0), 0);
    store->setValue("B/mine", 2);
    store->waitForWrites();
    const QSettings back(folder.own(), QSettings::IniFormat);
    EXPECT_EQ(back.value("A/a").toInt(), 7) << contents(folder.own()).constData();
    EXPECT_EQ(back.value("B/mine").toInt(), 2);
}

// Many writes with a wait, each told on the owning thread in turn, while another thread reads the
// settings files as the program's other readers do: every change reaches the file, and each
// outcome is handed over in an order the thread sanitizer sees.
TEST(SettingsStore, WritesWithAWaitAreToldInTurnWhileAnotherThreadReadsTheFiles)
{
    Nuvra::Test::ensureCoreApplication();
    const UserFolder folder;
    constexpr int Writes = 40;
    const auto store = ownStore();
    const QStringList files = Nuvra::Platform::SettingsFiles(Organisation, Application);
    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 };
    std::thread reader([&] {
        while (!stop) {
            Nuvra::Platform::ReadSettingsFiles(files);
            ++reads;
        }
    });
    QList<int> told;
    for (int i = 0; i < Writes; ++i) {
        store->setValue("A/count", i);
        store->writeAllThen(SettingsStore::LockWaitMs, [&told, i](SettingsStore::Outcome outcome) {
            EXPECT_EQ(outcome, SettingsStore::Outcome::Written);
            told << i;
        });
        if (i % 4 == 0)
            QCoreApplication::processEvents();
    }
    EXPECT_TRUE(Nuvra::Test::processUntil([&] { return told.size() == Writes; }));
    stop = true;
    reader.join();
    QList<int> inTurn;
    for (int i = 0; i < Writes; ++i)
        inTurn << i;
    EXPECT_EQ(told, inTurn);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(QSettings(folder.own(), QSettings::IniFormat).value("A/count").toInt(), Writes - 1);
}

// Every way Qt's store has of changing keys reaches the file, as a change of those keys only:
// after the same calls, Qt's own store on a copy of the file and the program's store read back
// the same, at once and from the file, and a call that changes nothing leaves every byte.
TEST(SettingsStore, EveryChangeMadeThroughQtsCallsReachesTheFile)
{
    const QByteArray text = "[General]\nloose = 1\n\n[A]\nkeep=1\nlist=a, b\nsub\\x=1\nsub\\y=2\n\n"
                            "[Arr]\n1\\name=one\n2\\name=two\nsize=2\n";
    struct Case
    {
        const char* name;
        std::function<void(Nuvra::ISettings&)> calls;
        bool changesNothing = false;
    };
    const Case cases[] = {
        { "a new key", [](Nuvra::ISettings& s) { s.setValue("B/new", 7); } },
        { "a key given a new value", [](Nuvra::ISettings& s) { s.setValue("A/keep", 2); } },
        { "a key given the value it has", [](Nuvra::ISettings& s) { s.setValue("loose", "1"); }, true },
        { "a key removed", [](Nuvra::ISettings& s) { s.remove("A/keep"); } },
        { "a group removed", [](Nuvra::ISettings& s) { s.remove("A/sub"); } },
        { "a group removed from inside it",
            [](Nuvra::ISettings& s) {
                s.beginGroup("A");
                s.remove("");
                s.endGroup();
            } },
        { "everything cleared", [](Nuvra::ISettings& s) { s.clear(); } },
        { "everything cleared, then a key",
            [](Nuvra::ISettings& s) {
                s.clear();
                s.setValue("B/after", 1);
            } },
        { "an array written anew",
            [](Nuvra::ISettings& s) {
                s.beginWriteArray("Arr");
                s.setArrayIndex(0);
                s.setValue("name", "first");
                s.endArray();
            } },
        { "a key removed and set again",
            [](Nuvra::ISettings& s) {
                s.remove("A/keep");
                s.setValue("A/keep", 3);
            } },
        { "a new key set and removed",
            [](Nuvra::ISettings& s) {
                s.setValue("B/gone", 1);
                s.remove("B/gone");
            },
            true },
        { "a sync between changes",
            [](Nuvra::ISettings& s) {
                s.setValue("A/keep", 4);
                s.sync();
                s.remove("A/list");
                s.sync();
            } },
        { "a group left open across a turn of the loop",
            [](Nuvra::ISettings& s) {
                s.beginGroup("C");
                s.setValue("first", 1);
                QCoreApplication::processEvents();
                s.setValue("second", 2);
                s.endGroup();
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UserFolder folder;
        ASSERT_TRUE(writeFile(folder.own(), text));
        const QString reference = folder.own() + ".reference";
        ASSERT_TRUE(writeFile(reference, text));
        {
            QSettings qts(reference, QSettings::IniFormat);
            Nuvra::TSettings<QSettings> calls(&qts);
            c.calls(calls);
        }
        const QSettings expected(reference, QSettings::IniFormat);
        {
            const auto store = ownStore();
            c.calls(*store);
            QCoreApplication::processEvents();
            store->waitForWrites();
            EXPECT_EQ(store->allKeys(), expected.allKeys());
            for (const QString& key : expected.allKeys())
                EXPECT_EQ(store->value(key), expected.value(key)) << key.toStdString();
        }
        if (c.changesNothing) {
            EXPECT_EQ(contents(folder.own()), text);
        }
        const QSettings back(folder.own(), QSettings::IniFormat);
        EXPECT_EQ(back.status(), QSettings::NoError);
        EXPECT_EQ(back.allKeys(), expected.allKeys());
        for (const QString& key : expected.allKeys())
            EXPECT_EQ(back.value(key), expected.value(key)) << key.toStdString();
    }
}

} // namespace test_settingsstore
