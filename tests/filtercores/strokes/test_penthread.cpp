#include "filtercores/strokes/parvexpeneffect.h"
#include "filtercores/strokes/toolprocess.h"

#include "filtercores/strokes/strokefixtures.h"
#include "support/buildscale.h"
#include "support/loopgapmeter.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace test_penthread {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using Nuvra::Test::mapCodes;
using Nuvra::Test::processUntil;

// A running painting thread over a fresh map, and a count of the strokes it finished.
struct PenThread : ::testing::Test
{
    PenThread() { Nuvra::Test::ensureCoreApplication(); }

    void start(const SizeT<int>& size)
    {
        utils = std::make_unique<DataUtils>();
        utils->initUndo(size);
        QObject::connect(
            utils->toolProcess(), &ToolProcess::guiNotify, utils->toolProcess(),
            [this](int code, const void*) {
                if (code == ToolProcess::NotifyStrokeEnds)
                    ++strokesEnded;
            },
            Qt::DirectConnection);
        utils->startToolProc();
    }
    void stroke(const std::vector<QPointF>& points)
    {
        utils->pen_key_pressed(true, points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            utils->pen_mouse_moved(points[i - 1], points[i]);
        utils->pen_key_pressed(false, points.back());
    }
    // Paints one stroke and waits until the thread has ended it.
    bool strokeAndWait(const std::vector<QPointF>& points)
    {
        const int ended = strokesEnded.load();
        stroke(points);
        return processUntil([&] { return strokesEnded.load() > ended; });
    }
    std::uint8_t codeAt(int x, int y) const
    {
        std::uint8_t v = 0;
        getData(*utils->m_Strokes.channelReadOnly(ChIndexed), RectT<int>(x, y, x + 1, y + 1), &v, 1);
        return v;
    }

    std::atomic<int> strokesEnded { 0 };
    std::unique_ptr<DataUtils> utils;
};

// What counts the draw calls it is handed, slowly.
class SlowEffect : public ToolEffect
{
public:
    bool DrawOne(const NodeInfo&, ProgressData*) override { return draw(); }
    bool DrawPair(const NodeInfo&, const NodeInfo&, ProgressData*) override { return draw(); }
    bool DrawApply(const NodeInfo&, ProgressData*) override { return true; }
    using ToolEffect::guiNotify;
    void guiNotify(int, const void*) override { ++notifications; }

    std::atomic<int> draws { 0 };
    std::atomic<int> notifications { 0 };

private:
    bool draw()
    {
        ++draws;
        QThread::msleep(5);
        return true;
    }
};

// Pens through the slots: a stroke becomes one state, with the parameters of the pen at its press.
TEST_F(PenThread, StrokesBecomeStates)
{
    start({ 300, 200 });
    QSignalSpy states(utils.get(), &DataUtils::UndoRedoChanged);
    const std::vector<std::uint8_t> empty = mapCodes(*utils);

    utils->m_RedPen.size = 9;
    utils->setToolType(DataUtils::RedPen);
    ASSERT_TRUE(strokeAndWait({ { 50.5, 50.5 }, { 100.5, 50.5 }, { 150.5, 50.5 } }));
    EXPECT_EQ(states.count(), 1);
    EXPECT_EQ(codeAt(100, 50), 1);
    EXPECT_EQ(codeAt(100, 54), 1);
    EXPECT_EQ(codeAt(100, 55), 0);
    EXPECT_EQ(utils->m_UndoStack.size(), 2);

    // Over its own colour, or erasing nothing, a stroke makes no state.
    ASSERT_TRUE(strokeAndWait({ { 60.5, 50.5 }, { 140.5, 50.5 } }));
    utils->setToolType(DataUtils::ErasePen);
    ASSERT_TRUE(strokeAndWait({ { 250.0, 150.0 }, { 280.0, 180.0 } }));
    EXPECT_EQ(states.count(), 1);

    // The blue pen protecting red leaves the red line as it was.
    utils->m_BluePen.size = 40;
    utils->m_BluePen.redProtect = true;
    utils->setToolType(DataUtils::BluePen);
    ASSERT_TRUE(strokeAndWait({ { 100.0, 30.0 }, { 100.0, 70.0 } }));
    EXPECT_EQ(states.count(), 2);
    EXPECT_EQ(codeAt(100, 50), 1);
    EXPECT_EQ(codeAt(100, 40), 3);

    utils->undo();
    utils->undo();
    EXPECT_EQ(mapCodes(*utils), empty);
}

// Strokes given faster than they are painted all end and all become states: an event that
// arrives while the painting loop finishes is not left waiting for the next one.
TEST_F(PenThread, EveryQuickStrokeEnds)
{
    start({ 640, 640 });
    QSignalSpy states(utils.get(), &DataUtils::UndoRedoChanged);
    utils->m_RedPen.size = 3;
    utils->setToolType(DataUtils::RedPen);
    constexpr int Strokes = 120;
    for (int i = 0; i < Strokes; ++i) {
        const double x = 10.0 + (i % 12) * 50.0;
        const double y = 10.0 + (i / 12) * 60.0;
        stroke({ { x, y }, { x + 20.0, y + 5.0 } });
        if (i % 7 == 0)
            QCoreApplication::processEvents();
    }
    // The thread counts an end after the GUI thread has taken the stroke.
    EXPECT_TRUE(processUntil([&] { return states.count() == Strokes && strokesEnded.load() == Strokes; }, 60000))
        << states.count() << " " << strokesEnded.load();
    EXPECT_EQ(utils->m_UndoStack.size(), Strokes + 1);
}

// A cancel request stops the drain after the current event and ends the thread.
TEST_F(PenThread, CancelStopsTheDrain)
{
    SlowEffect effect;
    auto process = std::make_unique<ToolProcess>();
    constexpr int Moves = 60;
    process->addEvent({ &effect, NodeInfo::Press, 1.0, 1.0, 1 });
    for (int i = 0; i < Moves; ++i)
        process->addEvent({ &effect, NodeInfo::Move, 2.0 + i, 1.0, 1 });
    process->moveToThread(process.get());
    process->start();
    ASSERT_TRUE(processUntil([&] { return effect.draws.load() >= 3; }));
    process->setCancel(true);
    ASSERT_TRUE(process->wait(5000));
    EXPECT_LT(effect.draws.load(), Moves);
    EXPECT_EQ(effect.notifications.load(), 1); // the press; no batch after the cancel
}

// Closing while a wide stroke is painted ends promptly: the thread is cancelled, never waits for
// the GUI thread again and hands nothing more over.
TEST_F(PenThread, ClosingWhilePaintingEnds)
{
    start({ 3000, 2000 });
    utils->m_RedPen.size = 300;
    utils->setToolType(DataUtils::RedPen);
    utils->pen_key_pressed(true, { 10.0, 10.0 });
    for (int i = 1; i < 400; ++i)
        utils->pen_mouse_moved({}, { 10.0 + (i * 37) % 2900, 10.0 + (i * 53) % 1900 });
    // Mid-stroke: a first batch is on the map, the thread paints the next or waits to hand it over.
    ASSERT_TRUE(processUntil([&] { return codeAt(10, 10) == 1; }));
    EXPECT_TRUE(utils->toolProcess()->inStroke());
    QElapsedTimer clock;
    clock.start();
    utils.reset();
    EXPECT_LT(clock.elapsed(), Nuvra::Test::scaledMs(3000));
    QCoreApplication::processEvents(); // a hand-over still queued finds its effect gone
}

// Painting across a 24-megapixel map keeps the window's event loop turning.
TEST_F(PenThread, TwentyFourMegapixelStrokeKeepsTheWindowResponsive)
{
    start({ 6000, 4000 });
    QSignalSpy states(utils.get(), &DataUtils::UndoRedoChanged);
    utils->m_RedPen.size = 300;
    utils->setToolType(DataUtils::RedPen);
    Nuvra::Test::LoopGapMeter meter;
    int step = 0;
    constexpr int Steps = 200;
    QPointF last(100.0, 100.0);
    QTimer mouse;
    mouse.setInterval(5);
    QObject::connect(&mouse, &QTimer::timeout, [&] {
        if (step == 0) {
            utils->pen_key_pressed(true, last);
        } else if (step <= Steps) {
            // Back and forth across the whole map, as a user sweeping the background.
            const double t = double(step) / Steps;
            const QPointF next(100.0 + 5800.0 * std::abs(std::sin(t * 9.0)), 100.0 + 3800.0 * t);
            utils->pen_mouse_moved(last, next);
            last = next;
        } else {
            utils->pen_key_pressed(false, last);
            mouse.stop();
        }
        ++step;
    });
    mouse.start();
    ASSERT_TRUE(processUntil([&] { return states.count() == 1; }, 120000));
    EXPECT_TRUE(meter.within(50));
    RecordProperty("LongestGapMs", int(meter.longestMs()));
    EXPECT_EQ(codeAt(100, 100), 1);
}

} // namespace test_penthread
