// The Levels presets store over its XML file: round trips, the names it finds and makes, what the
// reader keeps of a damaged item, a file it cannot parse, a write that fails, and notifications.

#include "app/settings/settingsxml.h"
#include "document/adjustments/levelspresets.h"
#include "support/criticalcapture.h"
#include "support/filesizelimit.h"
#include "support/isolatedhome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace test_levelspresets {

using namespace Nuvra::DataStorage;
using Nuvra::SmartPtr;
using Nuvra::Document::LevelsPresets;
using Critical = Nuvra::Test::MessageCapture<QtCriticalMsg>;
using Warning = Nuvra::Test::MessageCapture<QtWarningMsg>;

// A new heap object on every call, so no two calls share a preset and a change to one cannot show
// up under another name.
SmartPtr<LevelsPresets::Preset> preset(int space, const LevelsParamMap& params)
{
    SmartPtr<LevelsPresets::Preset> p(new LevelsPresets::Preset);
    p->colorSpace = space;
    p->params = params;
    return p;
}

// The gammas 0.1 here and 10 in Bright are the two ends the reader clamps to, so saving and
// loading these maps also shows that the end values survive.
const LevelsParamMap Warm { { ChRed, { 0.1f, 0.9f, 1.5f, 0.0f, 1.0f } }, { ChBlue, { 0.0f, 1.0f, 0.1f, 0.2f, 0.8f } } };
const LevelsParamMap Bright { { ChNone, { 0.0f, 0.8f, 10.0f, 0.0f, 1.0f } } };

// Text makes two maps comparable by value, since the presets themselves are pointers.
// std::to_string prints six decimals, so 0.1f becomes 0.100000 and smaller differences do not
// show. Names and channels come out in map order, whatever order the file had.
std::string dump(const LevelsPresets::PresetMap& map)
{
    std::string out;
    for (const auto& [name, p] : map) {
        out += name.toStdString() + " cs" + std::to_string(p->colorSpace) + ":";
        for (const auto& [c, r] : p->params)
            out += " " + std::string(channelName(c)) + "(" + std::to_string(r.SrcDark) + ","
                + std::to_string(r.SrcLight) + "," + std::to_string(r.Gamma) + "," + std::to_string(r.DstDark) + ","
                + std::to_string(r.DstLight) + ")";
        out += "\n";
    }
    return out;
}

// The temporary directory is deleted with this object, and a store saves when it is destroyed.
// Declare the Folder before any store that uses it, so that the store goes first and its directory
// still exists.
struct Folder
{
    Folder()
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        Nuvra::InstallXmlFileSettings();
    }
    QString file(const char* name = "levels.presets") const { return dir.filePath(QString::fromLatin1(name)); }
    // The ASSERT macros need a void function, and a failure leaves only this helper: the calling
    // test carries on. The file is closed when f goes out of scope, so a store opened afterwards
    // sees the full text.
    void write(const QByteArray& text, const char* name = "levels.presets") const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(text), text.size());
    }
    // A missing file and an empty one both give an empty array, so a test that compares contents
    // has to know that the expected bytes are not empty.
    QByteArray read(const char* name = "levels.presets") const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST(LevelsPresets, DefaultFileIsInTheUsersDataFolder)
{
    // Made for its constructor, which sets up the isolated application before the default path is
    // asked for; its own directory is not used here.
    Folder folder;
    EXPECT_TRUE(LevelsPresets::DefaultFileName().startsWith(qEnvironmentVariable("XDG_DATA_HOME")))
        << LevelsPresets::DefaultFileName().toStdString();
    EXPECT_TRUE(LevelsPresets::DefaultFileName().endsWith(QStringLiteral("/levels.presets")));
}

TEST(LevelsPresets, SavedStoreReadsBackTheSameMap)
{
    Folder folder;
    // Kept outside the block because the store has to be destroyed before the second one reads the
    // file.
    std::string written;
    {
        LevelsPresets store(folder.file());
        store.Load();
        EXPECT_TRUE(store.presets.empty());
        auto a = preset(CsRGB, Warm);
        auto b = preset(CsGray, Bright);
        store.Add(QStringLiteral("Custom1"), a);
        store.Add(QStringLiteral("Bright"), b);
        written = dump(store.presets);
        EXPECT_TRUE(store.modified);
    } // destroyed: saved
    LevelsPresets again(folder.file());
    again.Load();
    EXPECT_EQ(dump(again.presets), written);
    EXPECT_FALSE(again.modified);
    EXPECT_TRUE(folder.read().contains("Custom1"));
}

TEST(LevelsPresets, FindsAndMakesNames)
{
    Folder folder;
    LevelsPresets store(folder.file());
    auto a = preset(CsRGB, Warm), b = preset(CsCMYK, Warm), c = preset(CsRGB, Bright);
    // Written straight into the map, without Add, so the name counter has not moved when
    // GenPresetName is first called below.
    store.presets[QStringLiteral("Zeta")] = a;
    store.presets[QStringLiteral("Alpha")] = b;
    store.presets[QStringLiteral("Custom2")] = c;
    store.presets[QStringLiteral("Custom1")] = preset(CsRGB, Bright);
    EXPECT_EQ(store.FindPresetName({}), QStringLiteral("Default"));
    EXPECT_EQ(store.FindPresetName(Warm), QStringLiteral("Alpha")); // the first in name order, any space
    // Custom1 and Custom2 hold equal parameters; Custom1 wins by sorting first, although it was
    // inserted last.
    EXPECT_EQ(store.FindPresetName(Bright), QStringLiteral("Custom1"));
    LevelsParamMap near = Warm;
    // 1.5 becomes 1.501, which is already too far apart to count as the same preset.
    near[ChRed].Gamma += 1e-3f;
    EXPECT_EQ(store.FindPresetName(near), QStringLiteral("Custom"));
    LevelsParamMap more = Warm;
    more[ChGreen].SrcDark = 0.5f;
    EXPECT_EQ(store.FindPresetName(more), QStringLiteral("Custom"));
    // Custom1 and Custom2 are taken, so 3 is the first free number and the counter is left at 4.
    // The next call gives Custom4 although Custom3 was never added: the counter advances with the
    // call, not with the map.
    EXPECT_EQ(store.GenPresetName(), QStringLiteral("Custom3"));
    EXPECT_EQ(store.nameCounter, 4);
    EXPECT_EQ(store.GenPresetName(), QStringLiteral("Custom4"));
}

TEST(LevelsPresets, ReaderKeepsWhatItCanOfEachItem)
{
    struct Case
    {
        const char* name;
        std::string channels; // the items of one preset's "Channels" group
        int colorSpace;
        const char* expect; // dump of what is read, empty when the item is dropped
    };
    // Copies its arguments into the returned string, so the c_str() of a temporary passed to it
    // only has to last for the call.
    auto group = [](const char* channel, const char* values) {
        return std::string("<group name=\"") + channel + "\">" + values + "</group>";
    };
    auto values = [](const char* dark, const char* light, const char* gamma) {
        return std::string("<item SrcDark=\"") + dark + "\"/><item SrcLight=\"" + light + "\"/><item Gamma=\"" + gamma
            + "\"/><item DstDark=\"0\"/><item DstLight=\"1\"/>";
    };
    // The healthy neighbour in the damaged cases: it has to come through unchanged whatever
    // happens to the channel beside it.
    const std::string red = group("Red", values("0.25", "0.75", "2").c_str());
    // Out-of-range numbers go to the nearest bound: gamma 12 to 10, gamma 0 to 0.1, dark point 1.5
    // to 1. NaN has no nearest bound and becomes the neutral gamma 1. Where Blue precedes Red in
    // the XML, the dump still lists Red first.
    const std::vector<Case> cases = {
        { "gamma 10, as the slider writes it", (red + group("Green", values("0", "1", "10").c_str())), 2,
            "P cs2: Red(0.250000,0.750000,2.000000,0.000000,1.000000) "
            "Green(0.000000,1.000000,10.000000,0.000000,1.000000)\n" },
        { "gamma 0.1", group("Blue", values("0", "1", "0.1").c_str()), 2,
            "P cs2: Blue(0.000000,1.000000,0.100000,0.000000,1.000000)\n" },
        { "one gamma too large is clamped, the rest stays", (group("Blue", values("0.1", "1", "12").c_str()) + red), 2,
            "P cs2: Red(0.250000,0.750000,2.000000,0.000000,1.000000) "
            "Blue(0.100000,1.000000,10.000000,0.000000,1.000000)\n" },
        { "a dark point of 1.5 is clamped, the rest stays", (group("Blue", values("1.5", "1", "1").c_str()) + red), 2,
            "P cs2: Red(0.250000,0.750000,2.000000,0.000000,1.000000) "
            "Blue(1.000000,1.000000,1.000000,0.000000,1.000000)\n" },
        { "a gamma of 0 or NaN",
            (group("Red", values("0.1", "1", "0").c_str()) + group("Blue", values("0.1", "1", "nan").c_str())), 2,
            "P cs2: Red(0.100000,1.000000,0.100000,0.000000,1.000000) "
            "Blue(0.100000,1.000000,1.000000,0.000000,1.000000)\n" },
        { "a channel of another space is ignored", (group("Cyan", values("0.5", "1", "1").c_str()) + red), 2,
            "P cs2: Red(0.250000,0.750000,2.000000,0.000000,1.000000)\n" },
        { "the composite of any space", group("(None)", values("0.5", "1", "1").c_str()), 3,
            "P cs3: (None)(0.500000,1.000000,1.000000,0.000000,1.000000)\n" },
        { "identity records only: dropped", group("Red", values("0", "1", "1").c_str()), 2, "" },
        { "colour space 0: dropped", red, 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        const std::string xml = std::string("<Nuvra><group name=\"LevelsPreset\"><group name=\"presets\">"
                                            "<item size=\"1\"/><group name=\"1\"><item Name=\"P\"/><item ColorSpace=\"")
            + std::to_string(c.colorSpace) + "\"/><group name=\"Channels\">" + c.channels
            + "</group></group></group></group></Nuvra>";
        folder.write(QByteArray::fromStdString(xml));
        LevelsPresets store(folder.file());
        store.Load();
        EXPECT_EQ(dump(store.presets), c.expect);
    }
}

TEST(LevelsPresets, ItemsWithoutNameAndRepeatedNames)
{
    Folder folder;
    const char* item = "<item ColorSpace=\"1\"/><group name=\"Channels\"><group name=\"Gray\"><item SrcDark=\"%1\"/>"
                       "</group></group>";
    // The inner arg calls fill in 0.1, 0.2 and 0.3 first; the outer call then replaces its three
    // places in one pass. The different dark points tell which item was kept.
    const QString xml = QStringLiteral("<Nuvra><group name=\"LevelsPreset\"><group name=\"presets\"><item size=\"3\"/>"
                                       "<group name=\"1\"><item Name=\"\"/>%1</group>"
                                       "<group name=\"2\"><item Name=\"Same\"/>%2</group>"
                                       "<group name=\"3\"><item Name=\"Same\"/>%3</group></group></group></Nuvra>")
                            .arg(QString::fromLatin1(item).arg(0.1), QString::fromLatin1(item).arg(0.2),
                                QString::fromLatin1(item).arg(0.3));
    folder.write(xml.toUtf8());
    LevelsPresets store(folder.file());
    store.Load();
    // The nameless item is dropped and the two called Same become one entry, the earlier with 0.2.
    // ASSERT, because the next line dereferences begin().
    ASSERT_EQ(store.presets.size(), 1u);
    EXPECT_FLOAT_EQ(store.presets.begin()->second->params.at(ChGray).SrcDark, 0.2f);
}

TEST(LevelsPresets, UnparsableFileIsMovedAsideWithOneWarning)
{
    // Cut off inside a tag, so the parser fails on the whole file rather than on one item.
    const QByteArray damaged = "<Nuvra><group name=\"LevelsPreset\"><item size=\"1\"/";
    for (bool bakTaken : { false, true }) {
        SCOPED_TRACE(bakTaken ? "a .bak already there" : "no .bak yet");
        Folder folder;
        folder.write(damaged);
        if (bakTaken)
            folder.write("older", "levels.presets.bak");
        {
            // Declared before the store, so it is already capturing when Load runs and outlives
            // the store's destructor.
            Warning warnings;
            LevelsPresets store(folder.file());
            store.Load();
            EXPECT_TRUE(store.presets.empty());
            EXPECT_EQ(Warning::count(), 1) << Warning::all().toStdString();
            auto p = preset(CsRGB, Warm);
            store.Add(QStringLiteral("New"), p);
            EXPECT_TRUE(store.Save());
        }
        // The damaged bytes must survive the Save above. With .bak taken they go to .bak.2, and
        // the older backup keeps its contents.
        EXPECT_EQ(folder.read(bakTaken ? "levels.presets.bak.2" : "levels.presets.bak"), damaged);
        if (bakTaken) {
            EXPECT_EQ(folder.read("levels.presets.bak"), QByteArray("older"));
        }
        EXPECT_TRUE(folder.read().contains("New"));
    }
}

TEST(LevelsPresets, FailedWriteIsReportedAndKeepsTheChanges)
{
    Folder folder;
    {
        LevelsPresets first(folder.file());
        auto p = preset(CsRGB, Warm);
        first.Add(QStringLiteral("Old"), p);
    }
    const QByteArray before = folder.read();
    // An empty array here would let the later comparison pass even if the file had vanished.
    ASSERT_FALSE(before.isEmpty());
    LevelsPresets store(folder.file());
    store.Load();
    auto big = preset(CsRGB, Warm);
    // The 200 names alone come to 1290 characters, far beyond the 64 spare bytes allowed below, so
    // the write must hit the limit. With Old the store holds 201 presets.
    for (int i = 0; i < 200; ++i) {
        SmartPtr<LevelsPresets::Preset> p = preset(CsRGB, Bright);
        store.Add(QStringLiteral("Name%1").arg(i), p);
    }
    {
        // Lifted at the end of this block, which is what lets the second Save succeed with the
        // same store.
        Nuvra::Test::FileSizeLimit full(qint64(before.size()) + 64);
        ASSERT_TRUE(full.active());
        Critical critical;
        EXPECT_FALSE(store.Save());
        EXPECT_GE(Critical::count(), 1);
        EXPECT_FALSE(store.LastError().isEmpty());
    }
    // Still set after the failure, so the changes count as unsaved and can be written by a later
    // Save.
    EXPECT_TRUE(store.modified);
    EXPECT_EQ(store.presets.size(), 201u);
    EXPECT_EQ(folder.read(), before); // the old file is as it was
    EXPECT_TRUE(store.Save());
    LevelsPresets again(folder.file());
    again.Load();
    EXPECT_EQ(again.presets.size(), 201u);
}

TEST(LevelsPresets, ChangedIsEmittedWithTheLockReleased)
{
    Folder folder;
    LevelsPresets store(folder.file());
    int calls = 0;
    // Runs inside Add, on the same call stack. Adding A calls it once, the nested Add of B calls
    // it again, and the name test stops the recursion there, giving two calls.
    QObject::connect(&store, &LevelsPresets::changed, [&](const QString& name, int action) {
        ++calls;
        if (action == 0 && name == QStringLiteral("A")) {
            // Would deadlock on the store's non-recursive mutex if it were still held.
            auto p = preset(CsRGB, Bright);
            store.Add(QStringLiteral("B"), p);
        }
    });
    QSignalSpy spy(&store, &LevelsPresets::changed);
    auto p = preset(CsRGB, Warm);
    store.Add(QStringLiteral("A"), p);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(store.presets.size(), 2u);
    // Cleared by hand so that the next lines can show that removing an unknown name neither sets
    // it nor emits a signal.
    store.modified = false;
    store.Remove(QStringLiteral("missing"));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_FALSE(store.modified);
    store.Remove(QStringLiteral("A"));
    ASSERT_EQ(spy.count(), 3);
    // The second signal argument tells the kinds of change apart: 0 came with the added A, 1 comes
    // with a removal.
    EXPECT_EQ(spy.last().at(1).toInt(), 1);
    EXPECT_TRUE(store.modified);
}

TEST(LevelsPresets, SharedInstanceLivesWhileHeld)
{
    Folder folder;
    SmartPtr<LevelsPresets> a = LevelsPresets::Acquire();
    SmartPtr<LevelsPresets> b = LevelsPresets::Acquire();
    EXPECT_EQ(a.get(), b.get());
    LevelsPresets::Release(a);
    // b still holds the instance after a is released, so c must get the same one. Because b keeps
    // it alive, equal addresses cannot come from freed memory being reused.
    SmartPtr<LevelsPresets> c = LevelsPresets::Acquire();
    EXPECT_EQ(c.get(), b.get());
    LevelsPresets::Release(b);
    LevelsPresets::Release(c);
    // Release also clears the pointer passed to it, so a released handle cannot be used by
    // mistake.
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

} // namespace test_levelspresets
