#include "filtercores/strokes/datautils.h"
#include "filters/strokes/stroketools.h"

#include "dataview/tools/pentool.h"

#include "filtercores/strokes/strokefixtures.h"
#include "support/isolatedhome.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace test_strokemap {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using Nuvra::Test::mapCodes;
using Nuvra::Test::paintCodes;

struct StrokeMap : ::testing::Test
{
    StrokeMap() { Nuvra::Test::ensureIsolatedGuiApplication(); }
};

namespace {

std::uint8_t codeAt(const DataUtils& utils, int x, int y)
{
    std::uint8_t v = 0;
    getData(*utils.m_Strokes.channelReadOnly(ChIndexed), RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

} // namespace

// Without the program's application object every default stands.
TEST_F(StrokeMap, Defaults)
{
    StrokeTools utils;
    EXPECT_EQ(utils.m_RedPen.size, 20);
    EXPECT_EQ(utils.m_BluePen.size, 20);
    EXPECT_EQ(utils.m_ErasePen.size, 100);
    EXPECT_EQ(utils.m_ErasePen.maxSize, 1000);
    EXPECT_FALSE(utils.m_RedPen.blueProtect || utils.m_BluePen.redProtect || utils.m_ErasePen.redProtect
        || utils.m_ErasePen.blueProtect);
    EXPECT_EQ(utils.m_Defocus.load(), 0);
    EXPECT_EQ(utils.toolType(), DataUtils::RedPen);
    EXPECT_EQ(utils.m_PenTool->PenSize(), 20);
    EXPECT_EQ(utils.palette()->count, 4);
    EXPECT_EQ(utils.palette()->entries[3], 0xFF0000FFu);
}

// Stored sizes are limited to each pen's range; what is not a number reads as the minimum.
TEST_F(StrokeMap, Settings)
{
    QTemporaryDir dir;
    QSettings stored(dir.filePath(QStringLiteral("pens.ini")), QSettings::IniFormat);
    stored.setValue(QStringLiteral("Defocus"), 24);
    stored.setValue(QStringLiteral("ParvexTools/RedPen.size"), 500);
    stored.setValue(QStringLiteral("ParvexTools/BluePen.size"), QStringLiteral("wide"));
    stored.setValue(QStringLiteral("ParvexTools/ErasePen.size"), 0);
    stored.setValue(QStringLiteral("ParvexTools/ErasePen.blueProtect"), true);
    StrokeTools utils;
    Nuvra::TSettings<QSettings> storedAdaptor(&stored);
    utils.loadSettings(storedAdaptor);
    EXPECT_EQ(utils.m_Defocus.load(), 24);
    EXPECT_EQ(utils.m_RedPen.size, 300);
    EXPECT_EQ(utils.m_BluePen.size, 1);
    EXPECT_EQ(utils.m_ErasePen.size, 1);
    EXPECT_TRUE(utils.m_ErasePen.blueProtect);
    EXPECT_EQ(utils.m_PenTool->PenSize(), 300);

    utils.m_BluePen.size = 77;
    utils.m_BluePen.redProtect = true;
    QSettings written(dir.filePath(QStringLiteral("out.ini")), QSettings::IniFormat);
    Nuvra::TSettings<QSettings> writtenAdaptor(&written);
    utils.storeSettings(writtenAdaptor);
    EXPECT_EQ(written.value(QStringLiteral("ParvexTools/BluePen.size")).toInt(), 77);
    EXPECT_TRUE(written.value(QStringLiteral("ParvexTools/BluePen.redProtect")).toBool());
    EXPECT_FALSE(written.contains(QStringLiteral("ParvexTools/RedPen.redProtect")));
    EXPECT_EQ(written.value(QStringLiteral("Defocus")).toInt(), 24);
}

TEST_F(StrokeMap, ToolTypes)
{
    StrokeTools utils;
    utils.m_BluePen.size = 33;
    utils.m_ErasePen.size = 444;
    utils.setToolType(DataUtils::BluePen);
    EXPECT_EQ(utils.toolType(), DataUtils::BluePen);
    EXPECT_EQ(utils.m_PenTool->PenSize(), 33);
    utils.setToolType(DataUtils::eToolType(7)); // keeps the code, takes the eraser's size
    EXPECT_EQ(utils.toolType(), DataUtils::BluePen);
    EXPECT_EQ(utils.m_PenTool->PenSize(), 444);
    utils.setToolType(DataUtils::ErasePen);
    EXPECT_EQ(utils.toolType(), DataUtils::ErasePen);
    EXPECT_EQ(utils.toolParams(DataUtils::eToolType(55)), &utils.m_ErasePen);
    EXPECT_EQ(utils.toolParams(DataUtils::RedPen), &utils.m_RedPen);

    // A pen that becomes active drops a flag it cannot use: a pen never protects its own colour,
    // and the eraser protects at most one.
    utils.m_RedPen.redProtect = true;
    utils.m_ErasePen.redProtect = utils.m_ErasePen.blueProtect = true;
    utils.setToolType(DataUtils::RedPen);
    EXPECT_FALSE(utils.m_RedPen.redProtect);
    EXPECT_TRUE(utils.m_ErasePen.redProtect);
    EXPECT_FALSE(utils.m_ErasePen.blueProtect);
}

TEST_F(StrokeMap, EmptyAndFirstState)
{
    DataUtils utils;
    QSignalSpy changed(&utils, &DataUtils::UndoRedoChanged);
    utils.initUndo({ 0, 0 });
    EXPECT_EQ(utils.m_Strokes.levelCount(), 0);
    EXPECT_EQ(utils.stateSerial(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(utils.parvexMono());
    EXPECT_FALSE(utils.parvexUsed(false));
    EXPECT_FALSE(utils.parvexUsed(true));

    const int before = utils.m_UndoStack.counter;
    utils.initUndo({ 300, 200 });
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(utils.m_UndoStack.size(), 1);
    EXPECT_EQ(utils.m_UndoStack.current, 0);
    EXPECT_EQ(utils.stateSerial(), before + 1);
    EXPECT_EQ(utils.m_Strokes.size(), (SizeT<int> { 300, 200 }));
    EXPECT_EQ(utils.m_BlurModeSerial.load(), -1);
    utils.undo();
    EXPECT_EQ(changed.count(), 1);
    utils.redo();
    EXPECT_EQ(changed.count(), 1);
    // Without strokes the mode applies everywhere: no mixing in either family.
    EXPECT_FALSE(utils.parvexUsed(false));
    EXPECT_FALSE(utils.parvexUsed(true));
}

// Undo and redo restore each state's codes byte for byte and its serial; a stroke after an undo
// drops the redo branch.
TEST_F(StrokeMap, UndoRedoStepsThroughStates)
{
    DataUtils utils;
    utils.initUndo({ 150, 130 });
    std::vector<std::vector<std::uint8_t>> states { mapCodes(utils) };
    std::vector<int> serials { utils.stateSerial() };
    for (int stroke = 1; stroke <= 3; ++stroke) {
        paintCodes(utils, [&](int x, int y) {
            const std::uint8_t previous = states.back()[std::size_t(y) * 150 + std::size_t(x)];
            return (x + 2 * y) % (stroke + 4) == 0 ? (stroke == 2 ? 3 : 1) : previous;
        });
        states.push_back(mapCodes(utils));
        serials.push_back(utils.stateSerial());
    }
    QSignalSpy changed(&utils, &DataUtils::UndoRedoChanged);
    QSignalSpy visible(&utils, &DataUtils::strokeVisibleChanged);
    for (int i = 2; i >= 0; --i) {
        utils.undo();
        ASSERT_EQ(mapCodes(utils), states[std::size_t(i)]) << i;
        EXPECT_EQ(utils.stateSerial(), serials[std::size_t(i)]);
    }
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(visible.count(), 3);
    utils.undo(); // the first state stays
    EXPECT_EQ(changed.count(), 3);
    for (int i = 1; i <= 3; ++i) {
        utils.redo();
        ASSERT_EQ(mapCodes(utils), states[std::size_t(i)]) << i;
        EXPECT_EQ(utils.stateSerial(), serials[std::size_t(i)]);
    }

    utils.undo();
    utils.undo();
    paintCodes(utils, [](int x, int) { return x < 10 ? 3 : 0; });
    EXPECT_EQ(utils.m_UndoStack.size(), 3);
    EXPECT_GT(utils.stateSerial(), serials.back());
    const std::vector<std::uint8_t> last = mapCodes(utils);
    utils.redo();
    EXPECT_EQ(mapCodes(utils), last);
    utils.undo();
    EXPECT_EQ(mapCodes(utils), states[1]);

    // The snapshot the jobs read follows the current state.
    int serial = 0;
    const DataChannel snapshot = utils.strokeSnapshot(&serial);
    EXPECT_EQ(serial, utils.stateSerial());
    EXPECT_EQ(Nuvra::Test::codesOf(snapshot), states[1]);
}

TEST_F(StrokeMap, ParvexUsedByFamily)
{
    const struct
    {
        const char* name;
        int code; // -1: two codes
        bool sharpening;
        bool blur;
    } cases[] = {
        { "all blue", 3, false, true },
        { "all red", 1, true, false },
        { "nothing", 0, false, false },
        { "red and nothing", -1, true, true },
    };
    for (const auto& c : cases) {
        DataUtils utils;
        utils.initUndo({ 100, 70 });
        paintCodes(utils, [&](int x, int) { return c.code >= 0 ? c.code : (x < 20 ? 1 : 0); });
        EXPECT_EQ(utils.parvexUsed(false), c.sharpening) << c.name;
        EXPECT_EQ(utils.parvexUsed(true), c.blur) << c.name;
        EXPECT_EQ(utils.parvexMono(), c.code >= 0) << c.name;
    }
}

// A job asks on its own thread while the painting thread may be writing a stroke into the live
// map: the answer comes from the last committed state, the one the mixing reads.
TEST_F(StrokeMap, ParvexUsedAnswersFromTheCommittedState)
{
    DataUtils utils;
    utils.initUndo({ 100, 70 });
    const std::uint8_t blue = DataUtils::CodeBlue;
    DataStorage::DataChannel stroke(utils.m_Strokes.size(), TypeU8);
    stroke.fillRect(stroke.rect(), &blue);
    DataStorage::copy(utils.m_Strokes, stroke, ChIndexed, stroke.rect(), PointT<int>());
    EXPECT_FALSE(utils.parvexUsed(true)) << "the stroke being painted is not committed yet";
    utils.commitState();
    EXPECT_TRUE(utils.parvexUsed(true));
    EXPECT_FALSE(utils.parvexUsed(false));
}

// The history keeps within its memory budget by dropping its oldest states, never the current one.
TEST_F(StrokeMap, HistoryBudget)
{
    DataUtils utils;
    utils.initUndo({ 640, 64 }); // ten tiles
    utils.m_HistoryBudget = 3 * 10 * TileElements; // three maps of ten painted tiles
    for (int stroke = 0; stroke < 8; ++stroke)
        paintCodes(utils, [&](int x, int y) { return (x + y + stroke) % 3 == 0 ? 1 : 0; });
    EXPECT_LE(utils.m_UndoStack.totalCost(), utils.m_HistoryBudget);
    EXPECT_GE(utils.m_UndoStack.size(), 2);
    EXPECT_LT(utils.m_UndoStack.size(), 9);
    const std::vector<std::uint8_t> current = mapCodes(utils);
    while (utils.m_UndoStack.current > 0)
        utils.undo();
    utils.redo();
    while (utils.m_UndoStack.current < utils.m_UndoStack.size() - 1)
        utils.redo();
    EXPECT_EQ(mapCodes(utils), current);

    // One state larger than the budget alone is still kept.
    utils.m_HistoryBudget = 1;
    paintCodes(utils, [](int x, int) { return x % 2 ? 3 : 0; });
    EXPECT_EQ(utils.m_UndoStack.size(), 1);
    EXPECT_EQ(codeAt(utils, 1, 0), 3);
}

} // namespace test_strokemap
