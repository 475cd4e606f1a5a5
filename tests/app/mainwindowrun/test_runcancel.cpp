// Run, Run again, Cancel, a changed parameter, a stroke and its Undo, and Save in the main window,
// in sequences: whatever came before, a save writes what the After view shows at 1:1 and what the
// mode's engine computes with the parameters shown. Every Cancel lands while its job is half
// done. Run > Cancel ends a job as the progress panel's button does.

#include "app/mainwindow/modeengines.h"

#include "app/actions/actionwrapper.h"
#include "app/actions/lentikoactionset.h"
#include "dataview/imagewindow.h"
#include "filters/framework/simplefilter.h"
#include "gpu/fastviewport.h"
#include "gui/params/nuvraparam.h"
#include "gui/params/param.h"
#include "gui/progress/evalprogressbar.h"
#include "workspace/workspace.h"

#include "support/testpaths.h"
#include "ui_pluginui.h"

#include <QtCore/QDir>
#include <QtCore/QMutexLocker>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace test_runcancel {

using namespace Nuvra;
using namespace Nuvra::Document::Filters;
using DataStorage::PixelPlane;
using Nuvra::Test::channelBytes;
using Nuvra::Test::imageBytes;

constexpr int WaitMs = 180000;
// Runs made before one of them is held mid-job.
constexpr int HoldAttempts = 5;
// The busy bits of the modes' jobs: a lengthy job, a preview-box job.
constexpr int JobBusyBits = 0x8 | 0x4;
// A full-size job holds the window.
constexpr int LockBit = 0x8;
// Small enough to be shown whole at 1:1, large enough for a full-size job of many steps.
constexpr int PhotoWidth = 240;
constexpr int PhotoHeight = 160;

// Holds a running job in the middle of its work: once armed and the job has counted progress, the
// progress record's lock is taken, so that the job's next count waits until the job is cancelled.
// The thread runs from before the job starts, so that a job of a few milliseconds cannot end
// while the thread is still being started on a loaded machine.
class JobStall
{
public:
    explicit JobStall(const DataStorage::ProgressData& progress)
        : m_progress(progress)
        , m_thread([this] { hold(); })
    {
        while (!m_ready.load())
            std::this_thread::yield();
    }
    // From the job's start report, the record reset for the job.
    void arm() { m_armed = true; }
    bool armed() const { return m_armed.load(); }
    ~JobStall()
    {
        m_stop = true;
        m_thread.join();
    }
    JobStall(const JobStall&) = delete;
    JobStall& operator=(const JobStall&) = delete;

    bool holding() const { return m_holding.load(); }
    // The cancel came while the job was held.
    bool released() const { return m_released.load(); }
    // The units the job had counted when it was held, and its share done.
    int heldDone() const { return m_heldDone.load(); }
    double heldFraction() const { return m_heldFraction.load(); }

private:
    void hold()
    {
        m_ready = true;
        while (!m_stop && !m_armed)
            std::this_thread::yield();
        while (!m_stop && m_progress.done() == 0 && m_progress.fraction() == 0.0)
            std::this_thread::yield();
        if (m_stop)
            return;
        QMutexLocker lock(&m_progress.mutex());
        m_heldDone = m_progress.done();
        m_heldFraction = m_progress.fraction();
        m_holding = true;
        // Let go in the end all the same: a window thread that waits for the lock fails the test
        // instead of hanging it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitMs);
        while (!m_stop && !m_progress.isCanceled() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        m_released = m_progress.isCanceled();
    }

    const DataStorage::ProgressData& m_progress;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_ready { false };
    std::atomic<bool> m_armed { false };
    std::atomic<bool> m_holding { false };
    std::atomic<bool> m_released { false };
    std::atomic<int> m_heldDone { 0 };
    std::atomic<double> m_heldFraction { 0.0 };
    std::thread m_thread;
};

enum class Step { Run, Cancel, Change, Stroke, Undo, Save };
// How a running full-size job is cancelled.
enum class Canceller { PanelButton, RunMenu };

const char* stepName(Step step)
{
    switch (step) {
    case Step::Run:
        return "run";
    case Step::Cancel:
        return "run+cancel";
    case Step::Change:
        return "change";
    case Step::Stroke:
        return "stroke";
    case Step::Undo:
        return "undo";
    case Step::Save:
        return "save";
    }
    return "?";
}

class RunCancel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::mainWindowApplication();
        ASSERT_TRUE(dir.isValid());
        dialogs = std::make_shared<Nuvra::Test::PngDialogs>();
        window = std::make_unique<PluginUI>();
        window->formatManager()->SetDialogFactory(dialogs);
        window->formatManager()->SetSilentMode(true);
        window->resize(1100, 760);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override { window.reset(); }

    Document::WorkSpaceFilter* filter() const { return window->modeFilter(window->currentMode()).get(); }
    const ThreadFilterUI* threaded() const { return dynamic_cast<const ThreadFilterUI*>(filter()); }
    int busy() const { return int(window->workSpace().BusyMode()); }
    bool idle() const
    {
        const ThreadFilterUI* t = threaded();
        return (busy() & JobBusyBits) == 0 && (!t || (!t->JobInProcessing() && !t->IsDeferredUpdatePending()))
            && !window->actionSet().m_runAction->isChecked();
    }
    bool waitIdle()
    {
        return QTest::qWaitFor([&] { return idle(); }, WaitMs);
    }

    void switchTo(int mode)
    {
        QComboBox* combo = window->form().modeCombo;
        const int index = combo->findData(mode);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // The photo opened in the mode, shown at 1:1 with whole pixels on the screen's, the blur of
    // Tilt Shift at 100; `source` holds the photo as loaded.
    void open(int mode)
    {
        // A window of its own: the blur modes would ask whether to save the photo open before.
        if (window->hasDocument()) {
            window.reset();
            ASSERT_NO_FATAL_FAILURE(SetUp());
        }
        DataView::ImageWindow* view = window->form().mainView;
        view->SetSplitMode(mode == PluginUI::FirstMode ? DataView::SplitModeTabbed : DataView::SplitModeSingle,
            view->SplitDirection());
        switchTo(mode);
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        const QImage photo = Nuvra::Test::modePhoto(PhotoWidth, PhotoHeight);
        ASSERT_TRUE(photo.save(path));
        QSignalSpy finished(window.get(), &PluginUI::loadFinished);
        window->loadImage(path);
        ASSERT_TRUE(!finished.isEmpty() || finished.wait(WaitMs));
        ASSERT_TRUE(finished.first().first().toBool());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->workSpace().Filter().get() == filter(); }, WaitMs));
        ASSERT_TRUE(waitIdle());
        // The layer holds the first preview already: the colours are taken from the file's pixels.
        source = PixelPlane(
            *window->workSpace().RasterLayerPlane(window->workSpace().Document()->GetActiveLayers().ids.front()));
        int component = 0;
        for (DataStorage::Channel code : { DataStorage::ChRed, DataStorage::ChGreen, DataStorage::ChBlue }) {
            const std::vector<std::uint8_t> bytes = imageBytes(photo, component++);
            DataStorage::setData(*source.channelWriteOnly(code), source.rect(), bytes.data(), unsigned(PhotoWidth));
        }
        DataView::DPoint pivot(PhotoWidth / 2.0, PhotoHeight / 2.0);
        view->SetImagePivotZoom(pivot, 1.0, true);
        const DataView::DPoint origin = view->MasterViewport()->Image2Viewport(DataView::DPoint(0, 0));
        pivot.x += origin.x - std::floor(origin.x);
        pivot.y += origin.y - std::floor(origin.y);
        view->SetImagePivotZoom(pivot, 1.0, true);
        ASSERT_DOUBLE_EQ(view->ImageZoom(), 1.0);
        ASSERT_TRUE(waitIdle());
        // The same values in every window, whatever the last one left in the settings.
        if (mode != PluginUI::FirstMode) {
            ASSERT_NO_FATAL_FAILURE(releaseParam("vRadius", 100));
        } else if (QSpinBox* detail = detailBox(); detail->value() != 20) {
            detail->setValue(20);
            emit detail->editingFinished();
        }
        ASSERT_TRUE(waitIdle());
    }

    // The sharpening mode's fine detail, typed and confirmed as the user would: a programmatic set
    // reports nothing.
    QSpinBox* detailBox() const
    {
        auto* detail = filter()->MakePropertyUI()->findChild<NuvraParam*>(QStringLiteral("zundDetFine"));
        EXPECT_TRUE(detail);
        return detail ? detail->spinBox() : nullptr;
    }

    void releaseParam(const char* name, int value)
    {
        auto* param = filter()->MakePropertyUI()->findChild<GUI::Param*>(QLatin1String(name));
        ASSERT_TRUE(param) << name;
        param->setValue(value);
        emit param->finalizedValue(value);
    }

    // A parameter of the mode changed through its panel as the user would, to a value it did not
    // have (the last window's values come back from the settings).
    void change()
    {
        if (window->currentMode() == PluginUI::FirstMode) {
            QSpinBox* detail = detailBox();
            detail->setValue(detail->value() == 35 ? 20 : 35);
            emit detail->editingFinished();
        } else {
            auto* radius = filter()->MakePropertyUI()->findChild<GUI::Param*>(QStringLiteral("vRadius"));
            ASSERT_TRUE(radius);
            ASSERT_NO_FATAL_FAILURE(releaseParam("vRadius", radius->value() == 60 ? 100 : 60));
        }
        ASSERT_TRUE(waitIdle());
    }

    void stroke()
    {
        Nuvra::StrokeTools& strokes = window->dataUtils();
        const int serial = strokes.stateSerial();
        strokes.setToolType(Nuvra::StrokeTools::RedPen);
        strokes.toolParams(Nuvra::StrokeTools::RedPen)->size = 30;
        strokes.pen_key_pressed(true, QPointF(20, PhotoHeight / 2));
        strokes.pen_mouse_moved(QPointF(20, PhotoHeight / 2), QPointF(PhotoWidth - 20, PhotoHeight / 2));
        strokes.pen_key_pressed(false, QPointF(PhotoWidth - 20, PhotoHeight / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return strokes.stateSerial() != serial; }, WaitMs));
        ASSERT_TRUE(waitIdle());
    }

    void undo()
    {
        ASSERT_TRUE(window->form().btnUndo->isEnabled());
        const int serial = window->dataUtils().stateSerial();
        window->form().btnUndo->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->dataUtils().stateSerial() != serial; }, WaitMs));
        ASSERT_TRUE(waitIdle());
    }

    void run()
    {
        window->actionSet().m_runAction->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->modeHasFullResult() && idle(); }, WaitMs));
    }

    // Runs, and holds the full-size job at its first counted step. A job of a few milliseconds (the
    // sharpening mode's recombination after a gain change) can still end before the holder, on a
    // loaded machine, takes the lock: then nothing was cancelled, and the run is made again, after
    // a change where only a change makes a job.
    void holdRunningJob(std::unique_ptr<JobStall>& held)
    {
        const ThreadFilterUI* job = threaded();
        ASSERT_TRUE(job);
        for (int attempt = 1;; ++attempt) {
            // Armed in the job's start report, while the job waits for it. Shown, the panel reads
            // the record under its lock: taken off the view (its button still takes a click), it
            // leaves the window's thread free while the job is held.
            held = std::make_unique<JobStall>(job->progress());
            const QMetaObject::Connection started
                = QObject::connect(&window->workSpace(), &Document::WorkSpace::WorkSpaceBusyChanged, window.get(), [&] {
                      if (!held->armed() && (busy() & LockBit)) {
                          held->arm();
                          window->form().mainView->SetProgressWidget(nullptr, 0);
                      }
                  });
            window->actionSet().m_runAction->trigger();
            const bool startedJob = QTest::qWaitFor([&] { return held->holding(); }, WaitMs);
            QObject::disconnect(started);
            ASSERT_TRUE(startedJob) << "the full-size job started and counted a step";
            if (job->JobInProcessing() && !held->released())
                return;
            ASSERT_LT(attempt, HoldAttempts) << "held before its end";
            std::printf("The job ended before it was held (attempt %d): running again\n", attempt);
            held.reset();
            ASSERT_TRUE(waitIdle());
            if (window->currentMode() == PluginUI::FirstMode) {
                ASSERT_NO_FATAL_FAILURE(change());
            }
        }
    }

    // Run, and the full-size job cancelled while it is held half done.
    void runAndCancel(Canceller how)
    {
        const ThreadFilterUI* job = threaded();
        ASSERT_TRUE(job);
        std::unique_ptr<JobStall> held;
        ASSERT_NO_FATAL_FAILURE(holdRunningJob(held));
        {
            const JobStall& stall = *held;
            EXPECT_TRUE(stall.heldDone() > 0 || stall.heldFraction() > 0.0) << "work done";
            // The share of the whole job: a job counting in parts can be held at the last unit of
            // one part with others to come.
            EXPECT_LT(stall.heldFraction(), 1.0) << "work left";
            if (how == Canceller::PanelButton) {
                auto* button = job->progressPanel()->findChild<QPushButton*>(QStringLiteral("buttonCancel"));
                ASSERT_TRUE(button);
                EXPECT_EQ(job->progressPanel()->buttonRole(), Document::EvalProgressBar::CancelButton);
                button->click();
            } else {
                QAction* cancel = window->actionSet().m_cancelAction;
                EXPECT_TRUE(cancel->isVisible() && cancel->isEnabled()) << "the Run menu offers Cancel";
                EXPECT_FALSE(window->actionSet().m_runAction->isVisible());
                QDir().mkpath(Nuvra::Test::testPath("screenshots"));
                EXPECT_TRUE(window->grab().save(Nuvra::Test::testPath("screenshots", u"/") + "run-menu-cancel.png"));
                cancel->trigger();
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return stall.released(); }, WaitMs)) << "the command cancelled the job";
        }
        held.reset();
        ASSERT_TRUE(waitIdle());
        EXPECT_FALSE(window->actionSet().m_cancelAction->isVisible()) << "Run is back in the menu";
        EXPECT_TRUE(window->actionSet().m_runAction->isVisible());
    }

    // The After view at 1:1, once two frames in a row agree.
    QImage afterView()
    {
        DataView::ImageWindow* view = window->form().mainView;
        if (view->SplitMode() == DataView::SplitModeTabbed && view->SplitTabbedIndex() != DataView::SplitMaster)
            view->SetSplitTabbedIndex(DataView::SplitMaster, true);
        EXPECT_TRUE(waitIdle());
        GPU::FastViewport* master = view->MasterViewport();
        // The image alone, without the markup of the mode's tool over it.
        DataView::AbstractTool* tool = view->Tool();
        view->SetTool(nullptr);
        QImage last;
        for (int i = 0; i < 50; ++i) {
            master->update();
            QTest::qWait(40);
            QImage shot = master->grabFramebuffer().convertToFormat(QImage::Format_RGB888);
            if (!last.isNull() && shot == last)
                break;
            last = shot;
        }
        view->SetTool(tool);
        const DataView::DPoint origin = master->Image2Viewport(DataView::DPoint(0, 0));
        return last.copy(int(origin.x), int(origin.y), PhotoWidth, PhotoHeight);
    }

    PixelPlane engine()
    {
        if (window->currentMode() == PluginUI::FirstMode) {
            const auto* lentiko = dynamic_cast<const ParvexLentiko*>(filter());
            return Nuvra::Test::lentikoEngineWith(filter(), lentikoClampedToPanel(lentiko->currentOptions()));
        }
        return Nuvra::Test::tiltShiftEngine(filter(), source);
    }

    // Saves, and holds the file to the After view and to the engine.
    void saveAndCompare(const std::string& where)
    {
        const QString path = dir.filePath(QStringLiteral("saved.png"));
        QFile::remove(path);
        dialogs->pngPath = path;
        QSignalSpy finished(window.get(), &PluginUI::saveFinished);
        window->saveImage();
        ASSERT_TRUE(!finished.isEmpty() || finished.wait(WaitMs)) << where;
        ASSERT_TRUE(finished.first().first().toBool()) << where;
        const QImage saved(path);
        const QImage shown = afterView();
        const PixelPlane expected = engine();
        ASSERT_EQ(saved.size(), QSize(PhotoWidth, PhotoHeight)) << where;
        ASSERT_EQ(shown.size(), QSize(PhotoWidth, PhotoHeight)) << where;
        int component = 0;
        for (DataStorage::Channel code : { DataStorage::ChRed, DataStorage::ChGreen, DataStorage::ChBlue }) {
            const std::vector<std::uint8_t> file = imageBytes(saved, component);
            EXPECT_TRUE(file == imageBytes(shown, component)) << where << ": the After view, channel " << code;
            EXPECT_TRUE(file == channelBytes(expected, code)) << where << ": the engine, channel " << code;
            ++component;
        }
        EXPECT_FALSE(channelBytes(expected, DataStorage::ChRed) == channelBytes(source, DataStorage::ChRed))
            << where << ": the effect changed the photo";
    }

    void perform(Step step, const std::string& where)
    {
        switch (step) {
        case Step::Run:
            return run();
        case Step::Cancel:
            return runAndCancel(Canceller::PanelButton);
        case Step::Change:
            return change();
        case Step::Stroke:
            return stroke();
        case Step::Undo:
            return undo();
        case Step::Save:
            return saveAndCompare(where);
        }
    }

    QTemporaryDir dir;
    std::shared_ptr<Nuvra::Test::PngDialogs> dialogs;
    std::unique_ptr<PluginUI> window;
    PixelPlane source;
};

struct Sequence
{
    int mode;
    std::vector<Step> steps;
};

TEST_F(RunCancel, SaveWritesWhatTheAfterViewShowsAndTheEngineComputesAfterEverySequence)
{
    using S = Step;
    // Tilt Shift computes its whole result again on every Run; the sharpening mode only what a
    // change made stale, so its Cancels follow a change.
    const Sequence sequences[] = {
        { 2, { S::Run, S::Cancel, S::Save } },
        { 2, { S::Cancel, S::Save } },
        { 2, { S::Run, S::Save, S::Cancel, S::Save, S::Cancel, S::Cancel, S::Save } },
        { 2, { S::Run, S::Change, S::Cancel, S::Save } },
        { 2, { S::Change, S::Save, S::Cancel, S::Change, S::Save } },
        { 2, { S::Run, S::Cancel, S::Change, S::Run, S::Cancel, S::Save } },
        { 1, { S::Run, S::Stroke, S::Undo, S::Save, S::Change, S::Cancel, S::Save } },
        { 1, { S::Change, S::Cancel, S::Save } },
    };
    for (const Sequence& sequence : sequences) {
        std::string name = "mode " + std::to_string(sequence.mode) + ":";
        for (Step step : sequence.steps)
            name += std::string(" ") + stepName(step);
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(open(sequence.mode));
        std::string done;
        for (Step step : sequence.steps) {
            done += std::string(done.empty() ? "" : " ") + stepName(step);
            ASSERT_NO_FATAL_FAILURE(perform(step, done));
        }
    }
}

// What the window and the mode hold once a job has ended.
struct Outcome
{
    bool fullResult = false;
    bool runChecked = false;
    bool runVisible = false;
    bool cancelVisible = false;
    bool topBarEnabled = false;
    int busy = 0;
    std::vector<std::uint8_t> shown;

    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    return out << "full result " << o.fullResult << ", Run checked " << o.runChecked << ", Run shown " << o.runVisible
               << ", Cancel shown " << o.cancelVisible << ", top bar " << o.topBarEnabled << ", busy " << o.busy
               << ", After view " << (o.shown.empty() ? "none" : "grabbed");
}

TEST_F(RunCancel, RunMenuCancelEndsTheJobAsThePanelButtonDoes)
{
    using S = Step;
    const struct
    {
        const char* name;
        int mode;
        std::vector<Step> before;
    } cases[] = {
        { "Tilt Shift, first result", 2, {} },
        { "Tilt Shift, again", 2, { S::Run } },
        { "sharpening, after a change", 1, { S::Change } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcomes[2];
        for (Canceller how : { Canceller::PanelButton, Canceller::RunMenu }) {
            SCOPED_TRACE(how == Canceller::PanelButton ? "panel button" : "Run > Cancel");
            ASSERT_NO_FATAL_FAILURE(open(c.mode));
            for (Step step : c.before)
                ASSERT_NO_FATAL_FAILURE(perform(step, stepName(step)));
            ASSERT_NO_FATAL_FAILURE(runAndCancel(how));
            Outcome& o = outcomes[how == Canceller::PanelButton ? 0 : 1];
            o.fullResult = window->modeHasFullResult();
            o.runChecked = window->actionSet().m_runAction->isChecked();
            o.runVisible = window->actionSet().m_runAction->isVisible();
            o.cancelVisible = window->actionSet().m_cancelAction->isVisible();
            o.topBarEnabled = window->form().serviceTopPanel->isEnabled();
            o.busy = busy();
            if (c.mode != PluginUI::FirstMode) {
                const QImage view = afterView();
                o.shown.assign(view.constBits(), view.constBits() + view.sizeInBytes());
            }
        }
        EXPECT_EQ(outcomes[1], outcomes[0]);
    }
}

} // namespace test_runcancel
