// The Curves presets store over its XML file: round trips, the names it finds and makes, what the
// reader keeps of damaged curves, a file it cannot parse, a write that fails, and notifications.

#include "app/settings/settingsxml.h"
#include "document/adjustments/curvespresets.h"
#include "support/criticalcapture.h"
#include "support/filesizelimit.h"
#include "support/isolatedhome.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_curvespresets {

using namespace Nuvra::DataStorage;
using Nuvra::SmartPtr;
using Nuvra::Document::CurvesPresets;
using Critical = Nuvra::Test::MessageCapture<QtCriticalMsg>;
using Warning = Nuvra::Test::MessageCapture<QtWarningMsg>;

SmartPtr<CurvesPresets::Preset> preset(int space, const CurvesParamMap& curves)
{
    SmartPtr<CurvesPresets::Preset> p(new CurvesPresets::Preset);
    p->colorSpace = space;
    p->curves = curves;
    return p;
}

CurvesParam spline(std::vector<PointT<float>> points)
{
    CurvesParam p;
    p.points = std::move(points);
    return p;
}

// Lift has only a composite curve. Split mixes a spline with a drawn curve whose inactive points
// are filled in too, so that a store which drops the unused half is noticed.
const CurvesParamMap Lift { { ChNone, spline({ { 0, 0.1f }, { 0.5f, 0.6f }, { 1, 1 } }) } };
const CurvesParamMap Split {
    { ChRed, spline({ { 0, 0 }, { 0.5f, 0.4f }, { 1, 1 } }) },
    { ChBlue, CurvesParam { false, { { 0, 0 }, { 1, 1 } }, { 0.0f, 0.25f, 0.5f, 1.0f } } },
};

// Turns a preset map into text that can be compared in one step. Numbers are cut, not rounded, to
// four characters, so 0.700000 becomes 0.70 and differences below a hundredth may not show. The
// order is that of the map.
std::string dump(const CurvesPresets::PresetMap& map)
{
    std::string out;
    for (const auto& [name, p] : map) {
        out += name.toStdString() + " cs" + std::to_string(p->colorSpace) + ":";
        for (const auto& [c, q] : p->curves) {
            out += std::string(" ") + channelName(c) + (q.splineMode ? " spline" : " pen");
            for (const auto& pt : q.points)
                out += " (" + std::to_string(pt.x).substr(0, 4) + "," + std::to_string(pt.y).substr(0, 4) + ")";
            for (float v : q.curve)
                out += " " + std::to_string(v).substr(0, 4);
        }
        out += "\n";
    }
    return out;
}

// Declare it before any store in a test. A modified store saves when it is destroyed, and locals
// are destroyed in reverse order, so the directory is then still there.
struct Folder
{
    Folder()
    {
        // The isolated application comes first so that neither settings nor default paths touch
        // the real home of whoever runs the tests.
        Nuvra::Test::ensureIsolatedGuiApplication();
        Nuvra::InstallXmlFileSettings();
    }
    QString file(const char* name = "curves.presets") const { return dir.filePath(QString::fromLatin1(name)); }
    // A failed assertion in here ends only this function; the test goes on and fails later at what
    // it reads.
    void write(const QByteArray& text, const char* name = "curves.presets") const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(text), text.size());
    }
    // A file that cannot be opened gives an empty array, the same as an empty file, so a test that
    // depends on the content has to check for that.
    QByteArray read(const char* name = "curves.presets") const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST(CurvesPresets, SavedStoreReadsBackTheSameCurves)
{
    Folder folder;
    EXPECT_TRUE(CurvesPresets::DefaultFileName().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    EXPECT_TRUE(CurvesPresets::DefaultFileName().endsWith(QStringLiteral("/curves.presets")));
    std::string written;
    {
        CurvesPresets store(folder.file());
        // Loading when the file does not exist yet is a normal start with no presets.
        store.Load();
        EXPECT_TRUE(store.presets.empty());
        auto a = preset(CsRGB, Split), b = preset(CsGray, Lift);
        store.Add(QStringLiteral("Split"), a);
        store.Add(QStringLiteral("Lift"), b);
        written = dump(store.presets);
    } // destroyed: saved
    // The store lists by name, so Lift comes first although it was added second. The numbers after
    // cs are the stored colour spaces, 1 for Gray and 2 for RGB.
    EXPECT_EQ(written,
        "Lift cs1: (None) spline (0.00,0.10) (0.50,0.60) (1.00,1.00)\n"
        "Split cs2: Red spline (0.00,0.00) (0.50,0.40) (1.00,1.00) Blue pen (0.00,0.00) (1.00,1.00) 0.00 0.25 0.50 "
        "1.00\n");
    CurvesPresets again(folder.file());
    again.Load();
    EXPECT_EQ(dump(again.presets), written);
    // Loading must not mark the store as changed, otherwise merely opening it would write the file
    // again on destruction.
    EXPECT_FALSE(again.modified);
    // A drawn curve keeps its mode, its points and its values.
    const QByteArray xml = folder.read();
    EXPECT_TRUE(xml.contains("SplineMode=\"false\"")) << xml.toStdString();
}

TEST(CurvesPresets, FindsAndMakesNames)
{
    Folder folder;
    CurvesPresets store(folder.file());
    // The store remembers the numbers it has handed out: the second call moves on to 2 although no
    // preset named Custom1 was ever added.
    EXPECT_EQ(store.GenPresetName(), QStringLiteral("Custom1"));
    EXPECT_EQ(store.GenPresetName(), QStringLiteral("Custom2"));
    CurvesPresets other(folder.file());
    other.presets[QStringLiteral("Custom1")] = preset(CsRGB, Lift);
    other.presets[QStringLiteral("b")] = preset(CsRGB, Split);
    other.presets[QStringLiteral("A")] = preset(CsCMYK, Split);
    // A new store starts counting at 1 again but skips names that are taken, here Custom1.
    EXPECT_EQ(other.GenPresetName(), QStringLiteral("Custom2"));
    // An empty map means no adjustment and has a fixed name. Curves that match no preset, like the
    // nudged ones below, get Custom.
    EXPECT_EQ(other.FindPresetName({}), QStringLiteral("Default"));
    EXPECT_EQ(other.FindPresetName(Split), QStringLiteral("A")); // the first in name order, any space
    CurvesParamMap near = Split;
    near[ChRed].points[1].y += 1e-3f;
    EXPECT_EQ(other.FindPresetName(near), QStringLiteral("Custom"));
}

TEST(CurvesPresets, ReaderKeepsWhatItCanOfEachCurve)
{
    struct Case
    {
        const char* name;
        std::string channels; // the groups of one preset's "Channels" group
        int colorSpace;
        const char* expect; // dump of what is read, empty when the preset is dropped
    };
    // Builds an array as the settings file stores it: an item with the size, then groups numbered
    // from 1. Coordinates are passed as text so that a case can contain nan or values out of
    // range.
    auto points = [](std::vector<std::pair<const char*, const char*>> xy) {
        std::string s = "<group name=\"Points\"><item size=\"" + std::to_string(xy.size()) + "\"/>";
        for (size_t i = 0; i < xy.size(); ++i)
            s += "<group name=\"" + std::to_string(i + 1) + "\"><item X=\"" + xy[i].first + "\"/><item Y=\""
                + xy[i].second + "\"/></group>";
        return s + "</group>";
    };
    auto group = [](const char* channel, const std::string& body) {
        return std::string("<group name=\"") + channel + "\">" + body + "</group>";
    };
    // A sound curve placed beside the damaged ones, to show that one bad channel does not take the
    // others with it.
    const std::string green = group("Green", points({ { "0", "0" }, { "0.5", "0.7" }, { "1", "1" } }));
    // Reading a list ends at the first bad element and keeps what came before. With y = 1.5 in
    // third place two points remain, and the valid fourth is not read. If fewer than two points
    // are left, the curve is identity and is dropped, and a preset without curves is dropped with
    // it.
    const std::vector<Case> cases = {
        { "a curve as written", green, 2, "P cs2: Green spline (0.00,0.00) (0.50,0.70) (1.00,1.00)\n" },
        { "a channel of another space is ignored", group("Cyan", points({ { "0", "0.5" }, { "1", "1" } })) + green, 2,
            "P cs2: Green spline (0.00,0.00) (0.50,0.70) (1.00,1.00)\n" },
        { "the composite", group("(None)", points({ { "0", "0.5" }, { "1", "1" } })), 2,
            "P cs2: (None) spline (0.00,0.50) (1.00,1.00)\n" },
        { "reading stops at an x that does not grow: one point is identity",
            group("Red", points({ { "0.1", "0.2" }, { "0.1", "0.5" }, { "0.9", "0.9" } })) + green, 2,
            "P cs2: Green spline (0.00,0.00) (0.50,0.70) (1.00,1.00)\n" },
        { "reading stops at a value outside 0..1",
            group("Red", points({ { "0", "0.2" }, { "0.5", "0.4" }, { "0.9", "1.5" }, { "1", "1" } })), 2,
            "P cs2: Red spline (0.00,0.20) (0.50,0.40)\n" },
        { "NaN stops the reading", group("Red", points({ { "0", "0.2" }, { "nan", "0.4" } })), 2, "" },
        { "the diagonal alone is dropped", group("Red", points({ { "0", "0" }, { "1", "1" } })), 2, "" },
        { "an array size past the limit drops the curve",
            group("Red", "<group name=\"Curves\"><item size=\"2000000000\"/></group><item SplineMode=\"false\"/>")
                + green,
            2, "P cs2: Green spline (0.00,0.00) (0.50,0.70) (1.00,1.00)\n" },
        { "values of a drawn curve",
            group("Gray",
                "<item SplineMode=\"false\"/><group name=\"Curves\"><item size=\"3\"/><group name=\"1\"><item "
                "M=\"0.2\"/></group><group name=\"2\"><item M=\"0.4\"/></group><group name=\"3\"><item "
                "M=\"2\"/></group></group>"),
            1, "P cs1: Gray pen 0.20 0.40\n" },
        { "colour space 0", green, 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so nothing saved by an earlier one can be read here.
        Folder folder;
        const std::string xml = std::string("<Nuvra><group name=\"CurvesPreset\"><group name=\"presets\">"
                                            "<item size=\"1\"/><group name=\"1\"><item Name=\"P\"/><item ColorSpace=\"")
            + std::to_string(c.colorSpace) + "\"/><group name=\"Channels\">" + c.channels
            + "</group></group></group></group></Nuvra>";
        folder.write(QByteArray::fromStdString(xml));
        CurvesPresets store(folder.file());
        store.Load();
        EXPECT_EQ(dump(store.presets), c.expect);
    }
}

TEST(CurvesPresets, UnparsableFileIsMovedAsideWithOneWarning)
{
    // Ends in the middle of a tag, so the parser fails instead of finding an empty store.
    const QByteArray damaged = "<Nuvra><group name=\"CurvesPreset\"><item size=\"1\"/";
    Folder folder;
    folder.write(damaged);
    {
        // Captures from before the load, so a second warning about the same file would be counted
        // as well.
        Warning warnings;
        CurvesPresets store(folder.file());
        store.Load();
        EXPECT_TRUE(store.presets.empty());
        EXPECT_EQ(Warning::count(), 1) << Warning::all().toStdString();
        auto p = preset(CsRGB, Lift);
        store.Add(QStringLiteral("New"), p);
        // With the unreadable file out of the way, saving writes a new one under the usual name,
        // and the backup must keep the old bytes unchanged.
        EXPECT_TRUE(store.Save());
    }
    EXPECT_EQ(folder.read("curves.presets.bak"), damaged);
    EXPECT_TRUE(folder.read().contains("New"));
}

TEST(CurvesPresets, FailedWriteIsReportedAndKeepsTheChanges)
{
    Folder folder;
    {
        CurvesPresets first(folder.file());
        auto p = preset(CsRGB, Lift);
        first.Add(QStringLiteral("Old"), p);
    }
    const QByteArray before = folder.read();
    ASSERT_FALSE(before.isEmpty());
    CurvesPresets store(folder.file());
    store.Load();
    // A hundred more presets need far more room than the 64 extra bytes allowed below, so the
    // write is certain to run into the limit.
    for (int i = 0; i < 100; ++i) {
        auto p = preset(CsRGB, Split);
        store.Add(QStringLiteral("Name%1").arg(i), p);
    }
    {
        // The limit holds until the end of this block. The check that it is active keeps the test
        // from passing or failing for another reason where it cannot be set.
        Nuvra::Test::FileSizeLimit full(qint64(before.size()) + 64);
        ASSERT_TRUE(full.active());
        Critical critical;
        EXPECT_FALSE(store.Save());
        EXPECT_GE(Critical::count(), 1);
        EXPECT_FALSE(store.LastError().isEmpty());
    }
    // The changes stay marked as unsaved, so a later save tries again. The file must be byte for
    // byte the old one, which rules out writing over it in place.
    EXPECT_TRUE(store.modified);
    EXPECT_EQ(folder.read(), before);
    EXPECT_TRUE(store.Save());
    CurvesPresets again(folder.file());
    again.Load();
    // The one preset from the first store and the hundred added here.
    EXPECT_EQ(again.presets.size(), 101u);
}

TEST(CurvesPresets, ChangedIsEmittedWithTheLockReleased)
{
    Folder folder;
    CurvesPresets store(folder.file());
    int calls = 0;
    // The handler runs inside Add, before it returns. The name check stops it at one level: A adds
    // B, and the signal for B adds nothing more.
    QObject::connect(&store, &CurvesPresets::changed, [&](const QString& name, int action) {
        ++calls;
        if (action == 0 && name == QStringLiteral("A")) {
            // Would deadlock on the store's non-recursive mutex if it were still held.
            auto p = preset(CsRGB, Lift);
            store.Add(QStringLiteral("B"), p);
        }
    });
    QSignalSpy spy(&store, &CurvesPresets::changed);
    auto p = preset(CsRGB, Split);
    store.Add(QStringLiteral("A"), p);
    // One call for A and a nested one for B.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(store.presets.size(), 2u);
    // Cleared by hand so that the next lines show whether Remove sets it. Removing an unknown name
    // must neither emit nor mark the store as changed.
    store.modified = false;
    store.Remove(QStringLiteral("missing"));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_FALSE(store.modified);
    store.Remove(QStringLiteral("A"));
    ASSERT_EQ(spy.count(), 3);
    // The second argument tells the kind of change: 0 for an addition, as the handler above
    // expects, and 1 for a removal.
    EXPECT_EQ(spy.last().at(1).toInt(), 1);
}

TEST(CurvesPresets, SharedInstanceLivesWhileHeld)
{
    // Not used by name; its constructor sets up the isolated home and the settings before the
    // shared store is created.
    Folder folder;
    SmartPtr<CurvesPresets> a = CurvesPresets::Acquire();
    SmartPtr<CurvesPresets> b = CurvesPresets::Acquire();
    EXPECT_EQ(a.get(), b.get());
    // Release empties the handle it is given, so it cannot be used by mistake afterwards. The
    // other holder keeps the instance alive.
    CurvesPresets::Release(a);
    EXPECT_FALSE(a);
    CurvesPresets::Release(b);
    // Both handles are gone by now, so acquiring has to work again from the start.
    SmartPtr<CurvesPresets> c = CurvesPresets::Acquire();
    EXPECT_EQ(c->presets.size(), 0u);
    CurvesPresets::Release(c);
}

} // namespace test_curvespresets
