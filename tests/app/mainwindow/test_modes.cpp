// The five modes in the real main window: switched with the mode combo, one option changed in each,
// the preview awaited, the full-size result run and saved as PNG, and the file compared exactly
// with the mode's engine run directly on the photo; the lock of the top bar while a result (not a
// preview) is computed; a red stroke reaching the Motion Blur job; the event loop kept turning on
// a 24-megapixel photo.

#include "modeengines.h"

#include "app/actions/actionwrapper.h"
#include "app/actions/lentikoactionset.h"
#include "datastorage/tiles/datachannel.h"
#include "dataview/imagewindow.h"
#include "dataview/tools/pentool.h"
#include "dataview/tools/previewrecttool.h"
#include "filtercores/focus/focusblurcores.h"
#include "filtercores/motion/blurmotioncore.h"
#include "filtercores/motion/blurradialcore.h"
#include "filtercores/sharpen/lentikocore.h"
#include "filters/focus/irismarkuptool.h"
#include "filters/focus/tiltshiftmarkuptool.h"
#include "filters/modes/parvexblurmotion.h"
#include "filters/modes/parvexblurradial.h"
#include "filters/modes/parvexlensmodes.h"
#include "filters/modes/parvexlentiko.h"
#include "gui/params/nuvraparam.h"
#include "gui/params/param.h"
#include "workspace/workspace.h"

#include "support/testpaths.h"
#include "ui_pluginui.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace test_modes {

using namespace Nuvra;
using namespace Nuvra::Document::Filters;
using DataStorage::PixelPlane;
using DataStorage::tRegion;
using Nuvra::Test::channelBytes;
using Nuvra::Test::imageBytes;
using Nuvra::Test::LoopGapMeter;
using Nuvra::Test::modePhoto;
using Nuvra::Test::PngDialogs;
using Nuvra::Test::tiltShiftEngine;

constexpr int WaitMs = 180000;
// The busy-mode bits of the mode filters' jobs: a lengthy job, a preview-box job. The attached
// blur modes keep a busy mode of their own (their open result transaction) without either.
constexpr int JobBusyBits = 0x8 | 0x4;
constexpr qint64 LongestGapMs = 100;
// The open's own first frames (the views reduce the new photo) are not what is measured here.
constexpr int FirstFramesMs = 1500;

// The workspace's busy changes as the window applied them: whether a job ran, and whether the top
// bar was usable meanwhile.
struct BusyLog
{
    bool sawJob = false;
    bool topBarLockedDuringJob = false;
    bool topBarUsableDuringJob = false;
};

class Modes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::mainWindowApplication();
        ASSERT_TRUE(dir.isValid());
        dialogs = std::make_shared<PngDialogs>();
        window = std::make_unique<PluginUI>();
        window->formatManager()->SetDialogFactory(dialogs);
        window->formatManager()->SetSilentMode(true);
        window->resize(1100, 760);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The window's own slot runs first, so the log sees the lock it applied.
        PluginUI* w = window.get();
        QObject::connect(&w->workSpace(), &Document::WorkSpace::WorkSpaceBusyChanged, w, [this, w] {
            if (int(w->workSpace().BusyMode()) & JobBusyBits) {
                log.sawJob = true;
                const bool usable = w->form().serviceTopPanel->isEnabled();
                log.topBarLockedDuringJob |= !usable;
                log.topBarUsableDuringJob |= usable;
            }
        });
    }
    void TearDown() override { window.reset(); }

    bool load(const QImage& image)
    {
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        if (!image.save(path))
            return false;
        QSignalSpy finished(window.get(), &PluginUI::loadFinished);
        window->loadImage(path);
        if (finished.isEmpty() && !finished.wait(WaitMs))
            return false;
        if (!finished.first().first().toBool())
            return false;
        // The mode is attached again after the zero-delay chain that follows the load.
        return QTest::qWaitFor([&] { return window->workSpace().Filter().get() == filter(); }, WaitMs);
    }

    Document::WorkSpaceFilter* filter() const { return window->modeFilter(window->currentMode()).get(); }

    // The image as the document holds it (the mode filters discard their work when detached).
    PixelPlane layerPlane() const
    {
        const Document::WorkSpace& ws = window->workSpace();
        return *ws.RasterLayerPlane(ws.Document()->GetActiveLayers().ids.front());
    }

    void switchTo(int mode)
    {
        QComboBox* combo = window->form().modeCombo;
        const int index = combo->findData(mode);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // No job running or scheduled in the current mode.
    bool idle() const
    {
        const auto* threaded = dynamic_cast<const ThreadFilterUI*>(filter());
        return (int(window->workSpace().BusyMode()) & JobBusyBits) == 0
            && (!threaded || (!threaded->JobInProcessing() && !threaded->IsDeferredUpdatePending()));
    }

    // Loads a photo in Tilt Shift with the composite at a coarser level than full size, as the
    // fitted view needs, from a single view: the sharpening mode's preview box belongs to the
    // tabbed layout it turns on from there, and an earlier test's layout stays in the settings.
    bool loadWithCoarseComposite(const QImage& image)
    {
        DataView::ImageWindow* view = window->form().mainView;
        view->SetSplitMode(DataView::SplitModeSingle, view->SplitDirection());
        switchTo(2);
        return load(image) && QTest::qWaitFor([&] { return idle(); }, WaitMs) && coarsenComposite();
    }

    // A blur mode's preview is a change of the document, which the scene graph renders at the
    // view's level. A full-size render asked for before may still end after it, so the round
    // trip is made until the composite is coarse. Ends in Tilt Shift.
    bool coarsenComposite()
    {
        const DataStorage::DataPyramid* composite = window->workSpace().SG_DataPyramid(0);
        for (int i = 0; i < 5 && composite->baseLevel() == 0; ++i) {
            switchTo(4);
            if (!QTest::qWaitFor([&] { return idle(); }, WaitMs))
                return false;
            switchTo(2);
            if (!QTest::qWaitFor([&] { return idle(); }, WaitMs))
                return false;
        }
        return composite->baseLevel() > 0;
    }

    // After a change: a preview job ran and everything has settled.
    bool waitForPreview()
    {
        return QTest::qWaitFor([&] { return log.sawJob && idle(); }, WaitMs);
    }
    std::string state() const
    {
        const auto* threaded = dynamic_cast<const ThreadFilterUI*>(filter());
        return "job seen " + std::to_string(log.sawJob) + ", busy mode "
            + std::to_string(int(window->workSpace().BusyMode())) + ", job in processing "
            + std::to_string(threaded && threaded->JobInProcessing()) + ", update pending "
            + std::to_string(threaded && threaded->IsDeferredUpdatePending());
    }

    bool runToResult()
    {
        window->actionSet().m_runAction->trigger();
        return QTest::qWaitFor([&] { return window->modeHasFullResult() && idle(); }, WaitMs);
    }

    bool savePng(const QString& path)
    {
        dialogs->pngPath = path;
        QSignalSpy finished(window.get(), &PluginUI::saveFinished);
        window->saveImage();
        if (finished.isEmpty() && !finished.wait(WaitMs))
            return false;
        return finished.first().first().toBool();
    }

    void screenshot(const QString& name)
    {
        QDir().mkpath(Nuvra::Test::testPath("screenshots"));
        EXPECT_TRUE(window->grab().save(Nuvra::Test::testPath("screenshots", u"/") + name));
    }

    template <class T> T* findIn(QWidget* panel, const char* name) const
    {
        return panel ? panel->findChild<T*>(QLatin1String(name)) : nullptr;
    }

    QTemporaryDir dir;
    std::shared_ptr<PngDialogs> dialogs;
    std::unique_ptr<PluginUI> window;
    BusyLog log;
};

// One option of a mode changed through its panel as the user would, and the mode's engine run
// directly on the photo with the options the filter now holds.
struct ModeCase
{
    int mode;
    const char* shot;
    std::function<void(QWidget* panel)> change;
    std::function<PixelPlane(Document::WorkSpaceFilter*, const PixelPlane& source)> engine;
};

void releaseParam(QWidget* panel, const char* name, int value)
{
    auto* param = panel->findChild<GUI::Param*>(QLatin1String(name));
    ASSERT_TRUE(param) << name;
    param->setValue(value);
    emit param->finalizedValue(value);
}

PixelPlane lentikoEngine(Document::WorkSpaceFilter* filter, const PixelPlane& source)
{
    EXPECT_EQ(dynamic_cast<ParvexLentiko*>(filter)->jobOptions().alg.DetFine, 35) << "the change reached the job";
    return Nuvra::Test::lentikoEngine(filter, source);
}

PixelPlane irisEngine(Document::WorkSpaceFilter* filter, const PixelPlane& source)
{
    auto* iris = dynamic_cast<ParvexBlurIris*>(filter);
    PixelPlane target(source);
    const auto image = LensBlur::ImageRectAtLevel(source.size(), { 0, 0 }, 0);
    EXPECT_TRUE(BlurIrisCore(tRegion<int>(source.rect()), source, iris->UiParams(), iris->MarkupTool().GetParams(),
        target, 0, image, nullptr));
    return target;
}

PixelPlane motionEngine(Document::WorkSpaceFilter* filter, const PixelPlane& source)
{
    PixelPlane target(source);
    EXPECT_TRUE(BlurMotionCore(
        source, target, tRegion<int>(source.rect()), 0, dynamic_cast<ParvexBlurMotion*>(filter)->Params(), nullptr));
    return target;
}

PixelPlane radialEngine(Document::WorkSpaceFilter* filter, const PixelPlane& source)
{
    PixelPlane target(source);
    EXPECT_TRUE(BlurRadialCore(source, target, tRegion<int>(source.rect()), 0,
        dynamic_cast<ParvexBlurRadial*>(filter)->Params(), nullptr, source.size(), DataStorage::PointT<int>()));
    return target;
}

const ModeCase kModes[] = {
    { 2, "mode-2-tilt-shift.png", [](QWidget* panel) { releaseParam(panel, "vRadius", 30); }, tiltShiftEngine },
    { 3, "mode-3-iris-blur.png", [](QWidget* panel) { releaseParam(panel, "vRadius", 25); }, irisEngine },
    { 4, "mode-4-motion-blur.png", [](QWidget* panel) { releaseParam(panel, "vDistance", 12); }, motionEngine },
    { 5, "mode-5-radial-blur.png", [](QWidget* panel) { releaseParam(panel, "vAmountDark", 17); }, radialEngine },
    { 1, "mode-1-lentiko.png",
        [](QWidget* panel) {
            auto* detail = panel->findChild<NuvraParam*>(QStringLiteral("zundDetFine"));
            ASSERT_TRUE(detail);
            // Typed and confirmed as the user would: a programmatic set reports nothing.
            detail->spinBox()->setValue(35);
            emit detail->spinBox()->editingFinished();
        },
        lentikoEngine },
};

TEST_F(Modes, EachModeRunsAndSavesWhatItsEngineComputes)
{
    ASSERT_EQ(window->currentMode(), PluginUI::FirstMode);
    ASSERT_TRUE(load(modePhoto(160, 120)));
    const PixelPlane source = layerPlane();
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.shot);
        QWidget* oldPalette = window->form().toolsPanel->layout()->itemAt(0)->widget();
        switchTo(c.mode);
        ASSERT_EQ(window->currentMode(), c.mode);
        ASSERT_EQ(window->workSpace().Filter().get(), filter()) << "attached at once";
        QWidget* panel = filter()->MakePropertyUI();
        EXPECT_EQ(window->form().pageParams->layout()->itemAt(1)->widget(), panel) << "the mode's panel in place";
        EXPECT_TRUE(panel->isVisibleTo(window.get()));
        // Modes 1 to 3 bring palettes of their own; Motion and Radial Blur share the local panel.
        QWidget* palette = window->form().toolsPanel->layout()->itemAt(0)->widget();
        QWidget* wanted = c.mode <= PluginUI::LastPaletteMode ? filter()->MakeToolPalette() : window->localToolPanel();
        EXPECT_EQ(palette, wanted);
        if (c.mode != 5) {
            EXPECT_NE(palette, oldPalette) << "the palette swapped";
        }
        EXPECT_TRUE(palette->isVisibleTo(window.get()));
        EXPECT_EQ(window->form().frameParvexUI->isVisibleTo(window.get()), PluginUI::modeUsesStrokes(c.mode));
        EXPECT_EQ(window->form().btnUndo->isVisibleTo(window.get()), PluginUI::modeUsesStrokes(c.mode));
        EXPECT_EQ(window->form().grpDefocus->isVisibleTo(window.get()), c.mode == 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, WaitMs)) << state();

        log = BusyLog();
        c.change(panel);
        ASSERT_TRUE(waitForPreview()) << state();
        screenshot(QString::fromLatin1(c.shot));
        ASSERT_TRUE(runToResult());
        const QString path = dir.filePath(QStringLiteral("result-%1.png").arg(c.mode));
        ASSERT_TRUE(savePng(path));

        const PixelPlane expected = c.engine(filter(), source);
        const QImage saved(path);
        ASSERT_EQ(saved.width(), expected.width());
        ASSERT_EQ(saved.height(), expected.height());
        int component = 0;
        for (DataStorage::Channel code : { DataStorage::ChRed, DataStorage::ChGreen, DataStorage::ChBlue })
            EXPECT_TRUE(imageBytes(saved, component++) == channelBytes(expected, code)) << "channel " << code;
        EXPECT_FALSE(channelBytes(expected, DataStorage::ChRed) == channelBytes(source, DataStorage::ChRed))
            << "the effect changed the photo";
    }
}

TEST_F(Modes, ChoosingTheCurrentModeAgainChangesNothing)
{
    ASSERT_TRUE(load(modePhoto(64, 48)));
    switchTo(4);
    Document::WorkSpaceFilter* attached = window->workSpace().Filter().get();
    QSignalSpy busy(&window->workSpace(), &Document::WorkSpace::WorkSpaceBusyChanged);
    switchTo(4);
    EXPECT_EQ(window->workSpace().Filter().get(), attached);
    EXPECT_TRUE(window->form().btnUndo->isVisibleTo(window.get()));
    // Without a document a switch swaps the panels and attaches nothing.
    window.reset();
    SetUp();
    switchTo(2);
    EXPECT_EQ(window->workSpace().Filter().get(), nullptr);
    EXPECT_EQ(window->form().pageParams->layout()->itemAt(1)->widget(), window->modeFilter(2)->MakePropertyUI());
    EXPECT_FALSE(window->form().frameParvexUI->isVisibleTo(window.get()));
    EXPECT_FALSE(window->form().btnUndo->isVisibleTo(window.get()));
}

TEST_F(Modes, TiltShiftPreviewLeavesTheTopBarUsableAndRunLocksIt)
{
    ASSERT_TRUE(load(modePhoto(200, 150)));
    switchTo(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, WaitMs)) << state();
    log = BusyLog();
    releaseParam(filter()->MakePropertyUI(), "vRadius", 40);
    ASSERT_TRUE(waitForPreview()) << state();
    EXPECT_TRUE(log.topBarUsableDuringJob);
    EXPECT_FALSE(log.topBarLockedDuringJob) << "a preview does not lock the top bar";

    log = BusyLog();
    ASSERT_TRUE(runToResult());
    EXPECT_TRUE(log.sawJob);
    EXPECT_TRUE(log.topBarLockedDuringJob) << "the full-size result locks it";
    EXPECT_TRUE(window->form().serviceTopPanel->isEnabled()) << "and it is usable again afterwards";
    EXPECT_FALSE(window->actionSet().m_runAction->isChecked());
}

TEST_F(Modes, RedStrokeInMotionBlurRestartsThePreviewAndReachesTheJob)
{
    ASSERT_TRUE(load(modePhoto(160, 120)));
    const PixelPlane source = layerPlane();
    switchTo(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, WaitMs)) << state();
    const std::vector<std::uint8_t> before = channelBytes(layerPlane(), DataStorage::ChRed);
    ASSERT_FALSE(before == channelBytes(source, DataStorage::ChRed)) << "the preview blurred the photo";

    // In the blur modes blue protects and red lets the blur through. A blue stroke along the top
    // first, then a red one across the middle.
    DataUtils& strokes = window->dataUtils();
    const auto paint = [&](DataUtils::eToolType pen, int y) {
        const int serial = strokes.stateSerial();
        strokes.setToolType(pen);
        strokes.toolParams(pen)->size = 30;
        strokes.pen_key_pressed(true, QPointF(10, y));
        strokes.pen_mouse_moved(QPointF(10, y), QPointF(150, y));
        strokes.pen_key_pressed(false, QPointF(150, y));
        return QTest::qWaitFor([&] { return strokes.stateSerial() != serial; }, WaitMs);
    };
    const std::vector<std::uint8_t> original = channelBytes(source, DataStorage::ChRed);
    const auto row = [&](int y) {
        const std::vector<std::uint8_t> shown = channelBytes(layerPlane(), DataStorage::ChRed);
        return std::vector<std::uint8_t>(shown.begin() + y * 160 + 40, shown.begin() + y * 160 + 120);
    };
    const auto originalRow = [&](int y) {
        return std::vector<std::uint8_t>(original.begin() + y * 160 + 40, original.begin() + y * 160 + 120);
    };
    log = BusyLog();
    ASSERT_TRUE(paint(DataUtils::BluePen, 8)) << "the stroke committed";
    ASSERT_TRUE(waitForPreview()) << "the stroke restarted the preview: " << state();
    const std::vector<std::uint8_t> middleBefore = row(60);
    EXPECT_TRUE(row(8) == originalRow(8)) << "the blue stroke protects the top";

    log = BusyLog();
    ASSERT_TRUE(paint(DataUtils::RedPen, 60)) << "the stroke committed";
    ASSERT_TRUE(waitForPreview()) << "the red stroke restarted the preview: " << state();
    EXPECT_TRUE(row(8) == originalRow(8));
    EXPECT_FALSE(row(60) == originalRow(60)) << "the job mixed by the new state: blurred under the red stroke";
    EXPECT_FALSE(row(60) == middleBefore);
}

// Counts the top bar's locks and frees as they happen, with Run's state at each.
struct LockWatch : QObject
{
    LockWatch(QWidget* bar, QAbstractButton* run)
        : m_bar(bar)
        , m_run(run)
    {
        bar->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_bar && e->type() == QEvent::EnabledChange) {
            const bool pressed = m_run->isChecked();
            if (m_bar->isEnabled()) {
                ++unlocked;
                pressedAtUnlock += pressed;
            } else {
                ++locked;
                pressedAtLock += pressed;
            }
        }
        return false;
    }
    int locked = 0;
    int unlocked = 0;
    int pressedAtLock = 0;
    int pressedAtUnlock = 0;

private:
    QWidget* m_bar;
    QAbstractButton* m_run;
};

// Run pressed while a preview is being computed, on a photo whose full-size result takes less
// than the progress panel's delay: the only sign of the run is the Run button, which stays pressed
// while the result is computed and comes back up when it is there.
TEST_F(Modes, ShortRunKeepsRunPressedUntilItsResultIsThere)
{
    ASSERT_TRUE(load(modePhoto(400, 300)));
    const struct
    {
        int mode;
        std::function<void(QWidget*)> change;
    } cases[] = {
        // Typed and confirmed as the user would: a programmatic set reports nothing, so the case
        // only passed while the mode's first preview was still to come.
        { 1,
            [](QWidget* panel) {
                auto* detail = panel->findChild<NuvraParam*>(QStringLiteral("zundDetFine"));
                ASSERT_TRUE(detail);
                detail->spinBox()->setValue(30);
                emit detail->spinBox()->editingFinished();
            } },
        { 2, [](QWidget* panel) { releaseParam(panel, "vRadius", 35); } },
        { 4, [](QWidget* panel) { releaseParam(panel, "vDistance", 15); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        switchTo(c.mode);
        ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, WaitMs)) << state();
        const auto* threaded = dynamic_cast<const ThreadFilterUI*>(filter());
        ASSERT_TRUE(threaded);
        // A preview on this small photo can start and end inside one turn of the wait below, so
        // its start is taken from the busy signal rather than only from polling.
        log = BusyLog();
        c.change(filter()->MakePropertyUI());
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.sawJob || threaded->JobInProcessing(); }, WaitMs))
            << "a preview runs";

        // What the window shows while the full-size result is computed (the top bar locked). The
        // lock is counted where it happens, since a result this small can be locked and unlocked
        // between two turns of the sampling timer; the samples check Run in between.
        LockWatch locks(window->form().serviceTopPanel, window->form().btnRun);
        int lockedSamples = 0;
        int pressedSamples = 0;
        QTimer sample;
        sample.setInterval(2);
        QObject::connect(&sample, &QTimer::timeout, [&] {
            if (!window->form().serviceTopPanel->isEnabled()) {
                ++lockedSamples;
                pressedSamples += window->form().btnRun->isChecked();
            }
        });
        sample.start();
        QElapsedTimer took;
        took.start();
        QTest::mouseClick(window->form().btnRun, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->modeHasFullResult() && idle(); }, WaitMs)) << state();
        const qint64 ms = took.elapsed();
        sample.stop();
        RecordProperty("mode" + std::to_string(c.mode) + "_run_ms", int(ms));
        EXPECT_GT(locks.locked, 0) << "the result's job locked the top bar";
        EXPECT_EQ(locks.pressedAtLock, locks.locked) << "Run was pressed when the top bar locked";
        EXPECT_EQ(locks.pressedAtUnlock, locks.unlocked) << "and still when it was freed";
        EXPECT_EQ(pressedSamples, lockedSamples) << "Run stayed pressed while the result was computed";
        EXPECT_FALSE(window->form().btnRun->isChecked()) << "and came back up when it was there";
        EXPECT_TRUE(window->actionSet().m_saveAction->isEnabled());
    }
}

// Run pressed as soon as the photo is there, before any job has reported: the button takes it.
TEST_F(Modes, RunIsUsableAsSoonAsTheLoadHasFinished)
{
    EXPECT_FALSE(window->form().btnRun->isEnabled()) << "nothing to run without a photo";
    bool usableAtFinish = false;
    QObject::connect(window.get(), &PluginUI::loadFinished, window.get(),
        [&](bool ok) { usableAtFinish = ok && window->form().btnRun->isEnabled(); });
    ASSERT_TRUE(load(modePhoto(400, 300)));
    EXPECT_TRUE(usableAtFinish);
}

// Run pressed at once after a mode is chosen, before the zero-delay steps that set the mode up in
// the window have run: those steps ask for a first preview, which must not cancel the result.
TEST_F(Modes, RunStraightAfterChoosingAModeIsNotCancelledByItsFirstPreview)
{
    ASSERT_TRUE(load(modePhoto(400, 300)));
    for (int mode : { 1, 2, 3, 4, 5 }) {
        SCOPED_TRACE(mode);
        switchTo(mode == 1 ? 2 : 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, WaitMs)) << state();
        switchTo(mode);
        ASSERT_TRUE(runToResult()) << state();
        // The result stays: no update scheduled before the run replaces it afterwards.
        QTest::qWait(2 * ThreadFilterUI::DeferredUpdateMs);
        EXPECT_TRUE(window->modeHasFullResult() && idle()) << state();
    }
}

// A pen picked at once after leaving Lentiko, before that mode's zero-delay set-up step in the
// window has run: the step of a mode that has left the window leaves the shared tools alone.
TEST_F(Modes, APenPickedStraightAfterLeavingLentikoStaysPicked)
{
    // The window starts in the mode the last one kept; without a photo a switch attaches nothing.
    switchTo(1);
    ASSERT_TRUE(load(modePhoto(160, 120)));
    switchTo(4);
    window->toolDefs().at(DataUtils::RedPen).action->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, WaitMs)) << state();
    QTest::qWait(2 * ThreadFilterUI::DeferredUpdateMs);
    const StrokeTools::s_toolDef* checked = window->checkedToolDef();
    EXPECT_TRUE(checked && checked->id == DataUtils::RedPen) << "the red pen is still checked";
    EXPECT_EQ(window->form().mainView->Tool(), static_cast<DataView::AbstractTool*>(window->dataUtils().m_PenTool));
    switchTo(PluginUI::FirstMode);
}

// Chosen while the views show the photo zoomed out after another mode, the sharpening mode finds
// the composite rendered at a coarser level only: the scene graph's thread renders it at full size
// and the mode takes its source when it is there, busy meanwhile. Left and chosen again before
// then, it leaves nothing behind; its preview is the one of an attach that found the composite
// ready.
TEST_F(Modes, TheSharpeningModeTakesTheFullSizeCompositeWhenTheSceneGraphHasRenderedIt)
{
    const auto preview = [&] {
        auto* lentiko = dynamic_cast<ParvexLentiko*>(filter());
        return lentiko && QTest::qWaitFor([&] { return lentiko->previewTool()->HasImage() && idle(); }, WaitMs);
    };
    ASSERT_TRUE(loadWithCoarseComposite(modePhoto(2400, 1600)))
        << "the fitted view needs a coarser level only; " << state();
    auto* lentiko = dynamic_cast<ParvexLentiko*>(window->modeFilter(1).get());
    ASSERT_TRUE(lentiko);
    const DataStorage::DataPyramid* composite = window->workSpace().SG_DataPyramid(0);

    // Away again before the composite is there.
    switchTo(1);
    EXPECT_TRUE(lentiko->isAttachPending());
    EXPECT_EQ(lentiko->sourcePyramid().levelCount(), 0) << "no source before the full-size composite";
    EXPECT_FALSE(idle()) << "the attach is under way";
    switchTo(2);
    EXPECT_FALSE(lentiko->isAttachPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, WaitMs)) << state();
    QTest::qWait(2 * ThreadFilterUI::DeferredUpdateMs);
    EXPECT_EQ(lentiko->sourcePyramid().levelCount(), 0) << "the composite's arrival attached nothing";
    EXPECT_EQ(int(window->workSpace().BusyMode()) & JobBusyBits, 0) << "no busy mode left behind";

    // Chosen again: the attach completes from the scene graph's report.
    ASSERT_TRUE(coarsenComposite()) << state();
    switchTo(1);
    EXPECT_TRUE(lentiko->isAttachPending());
    ASSERT_TRUE(preview()) << state();
    EXPECT_FALSE(lentiko->isAttachPending());
    const PixelPlane source(lentiko->sourcePyramid());
    ASSERT_EQ(source.size(), (DataStorage::SizeT<int>(2400, 1600)));
    const PixelPlane photoPlane = layerPlane();
    const PixelPlane deferred = lentiko->previewPlane();
    const DataStorage::RectT<int> deferredBox = lentiko->previewTool()->EffectRect();
    EXPECT_TRUE(window->form().mainView->SlaveViewport()->IsConnected(&lentiko->sourcePyramid()));

    // Attached again with the composite at full size already: the mode changes nothing of the
    // document, so leaving it leaves the composite as it was.
    Document::WorkSpace& ws = window->workSpace();
    ws.SetFilter(SmartPtr<Document::WorkSpaceFilter>());
    ASSERT_EQ(composite->baseLevel(), 0);
    ws.SetFilter(window->modeFilter(1));
    EXPECT_FALSE(lentiko->isAttachPending()) << "nothing to wait for";
    ASSERT_TRUE(preview()) << state();
    EXPECT_EQ(lentiko->previewTool()->EffectRect(), deferredBox);
    ASSERT_EQ(lentiko->previewPlane().size(), deferred.size());
    for (DataStorage::Channel c : { DataStorage::ChRed, DataStorage::ChGreen, DataStorage::ChBlue }) {
        EXPECT_EQ(channelBytes(source, c), channelBytes(photoPlane, c)) << "source channel " << int(c);
        EXPECT_EQ(channelBytes(lentiko->previewPlane(), c), channelBytes(deferred, c)) << "preview channel " << int(c);
    }
}

// A zoom reset while the sharpening mode is attached, as it is at the load's zoom when the start's
// zero-delay attach came after the load had ended, leaves the mode on its preview tab with its box:
// told of its result tab, the mode computed the whole image and took the box away for good.
TEST_F(Modes, AZoomResetLeavesTheSharpeningModesPreviewBox)
{
    DataView::ImageWindow* view = window->form().mainView;
    view->SetSplitMode(DataView::SplitModeSingle, view->SplitDirection());
    if (window->currentMode() != 1)
        switchTo(1);
    ASSERT_TRUE(load(modePhoto(200, 120))) << state();
    auto* lentiko = dynamic_cast<ParvexLentiko*>(window->modeFilter(1).get());
    ASSERT_TRUE(lentiko);
    const DataView::AbstractTool* box = lentiko->previewTool();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->Tool() == box && lentiko->previewTool()->HasImage() && idle(); }, WaitMs))
        << state();
    window->zoomInit();
    QTest::qWait(2 * ThreadFilterUI::DeferredUpdateMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, WaitMs)) << state();
    EXPECT_FALSE(lentiko->hasFullResult()) << "the zoom ran the whole image";
    EXPECT_EQ(view->SplitTabbedIndex(), DataView::SplitSlave);
    EXPECT_EQ(view->Tool(), box);
}

// Run pressed while the sharpening mode waits for the full-size composite does not render it on
// the window's thread: the job starts when the scene graph's thread has it, Run stays pressed
// meanwhile, and the result is the one a Run after a finished attach computes.
TEST_F(Modes, RunDuringTheSharpeningModesAttachStartsItsJobWhenTheCompositeIsThere)
{
    ASSERT_TRUE(loadWithCoarseComposite(modePhoto(2400, 1600))) << state();
    auto* lentiko = dynamic_cast<ParvexLentiko*>(window->modeFilter(1).get());
    ASSERT_TRUE(lentiko);
    switchTo(1);
    ASSERT_TRUE(lentiko->isAttachPending());
    QAction* run = window->actionSet().m_runAction;
    run->trigger();
    EXPECT_TRUE(lentiko->isAttachPending()) << "the command rendered the composite on the window's thread";
    EXPECT_TRUE(lentiko->isResultPending());
    EXPECT_TRUE(run->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->modeHasFullResult() && idle(); }, WaitMs)) << state();
    EXPECT_FALSE(run->isChecked());
    ASSERT_EQ(lentiko->resultPlane().size(), (DataStorage::SizeT<int>(2400, 1600)));
    const DataStorage::Channel channels[] = { DataStorage::ChRed, DataStorage::ChGreen, DataStorage::ChBlue };
    std::vector<std::uint8_t> deferred[3];
    for (int c = 0; c < 3; ++c)
        deferred[c] = channelBytes(lentiko->resultPlane(), channels[c]);

    Document::WorkSpace& ws = window->workSpace();
    ws.SetFilter(SmartPtr<Document::WorkSpaceFilter>());
    ws.SetFilter(window->modeFilter(1));
    ASSERT_FALSE(lentiko->isAttachPending()) << "the composite is at full size now";
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, WaitMs)) << state();
    ASSERT_TRUE(runToResult()) << state();
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(channelBytes(lentiko->resultPlane(), channels[c]) == deferred[c]) << "result channel " << c;
}

// The window keeps turning while modes switch and a full-size result is computed on a
// 24-megapixel photo. The open itself is measured elsewhere; this starts after its first frames.
// CTest runs it with the machine to itself, as one of the large window cases.
TEST_F(Modes, SwitchingAndRunningOnALargePhotoKeepTheWindowTurning)
{
    const auto switchThrough = [&] {
        for (int mode : { 4, 2, 5, 3, 1 }) {
            switchTo(mode);
            if (!QTest::qWaitFor([&] { return idle(); }, WaitMs))
                return false;
        }
        return true;
    };
    // The test's software renderer compiles a program the first time a window draws with a new
    // state (each mode's overlays bring some; 60 to 150 ms each, whatever the photo's size), so
    // every mode is shown once on a small photo first: the large one meets only what grows with it.
    ASSERT_TRUE(load(modePhoto(600, 400)));
    ASSERT_TRUE(switchThrough()) << state();
    ASSERT_TRUE(load(modePhoto(6000, 4000)));
    QTest::qWait(FirstFramesMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, WaitMs)) << state();
    LoopGapMeter meter;
    ASSERT_TRUE(switchThrough()) << state();
    switchTo(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, WaitMs)) << state();
    ASSERT_TRUE(runToResult());
    RecordProperty("longest_gap_ms", int(meter.longestMs()));
    if (LoopGapMeter::Comparable) {
        EXPECT_LT(meter.longestMs(), LoopGapMeter::limitMs(LongestGapMs));
    }
}

} // namespace test_modes
