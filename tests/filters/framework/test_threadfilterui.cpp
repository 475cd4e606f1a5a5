/*
 * Tests a filter base class through a small subclass whose job can be held open, and through
 * workspaces built in memory. One test compares the refusal text for different layer selections
 * and workspace states. The others drive deferred updates, job cancelling and panel deletion,
 * pumping events with processUntil until a condition holds. The job thread and the test share
 * atomic flags, while job progress is checked through the order of the recorded reports.
 */
#include "filters/framework/threadfilterui.h"

#include "document/layers/adjustlayer.h"
#include "document/layers/layertestutil.h"
#include "document/undo/undotestutil.h"
#include "support/guiapplication.h"
#include "workspace/fakescenegraph.h"
#include "workspace/workspace.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace test_threadfilterui {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;
using namespace Nuvra::Document::Test;
using Nuvra::Test::ensureGuiApplication;
using Nuvra::Test::processUntil;

constexpr unsigned RasterId = 1;
constexpr unsigned AdjustId = 2;
constexpr unsigned SecondRasterId = 3;

// Counts deferred updates and records reports; its job waits for the cancel flag when asked to
// hold, so that a test can cancel a running job.
class ProbeFilter : public ThreadFilterUI
{
public:
    ProbeFilter()
        : ThreadFilterUI(eRasterLayer)
    {
    }
    // Stops the job here, while this subclass still exists: the job calls its overrides and uses
    // its members, which are gone by the time a base destructor runs.
    ~ProbeFilter() override { StopJobContext(); }

    void startJob() { FillJobData(nullptr); }
    void setPanels(QWidget* property, QWidget* palette)
    {
        m_propertyPanel = property;
        m_toolPalette = palette;
    }

    int deferredRuns = 0;
    std::vector<int> reports;
    // These flags are atomic because EvalJob uses them on the job thread while the test sets or
    // reads them.
    std::atomic<bool> hold { false };
    std::atomic<bool> running { false };
    std::atomic<bool> sawCancel { false };

protected:
    void OnDefferedUpdate() override { ++deferredRuns; }
    void SignalFromWorkThread(int code, const void*) override { reports.push_back(code); }
    void DoFillJobData(const void*) override
    {
        // Set before jobs are enabled, so that a job that starts at once already finds work
        // pending.
        m_pending = true;
        ThreadFilterUI::SetEnableJobContext(true);
    }
    // Reading the flag also clears it, so one fill gives one true result and later calls return
    // false until the next startJob.
    bool PrepareJobData() override { return std::exchange(m_pending, false); }
    void EvalJob() override
    {
        // Sent before running turns true, so a test that has seen running knows the start report
        // was already sent.
        SendSignalToGUI(eJobStarted, nullptr);
        running = true;
        // With hold false the loop ends at once; with hold true it ends when hold is cleared or
        // progress is cancelled.
        while (hold && !progress().isCanceled())
            QThread::msleep(1);
        running = false;
        sawCancel = progress().isCanceled();
        // The choice of final report rests on whether jobs are still enabled, not on the cancel
        // flag saved in sawCancel.
        if (!IsEnabledJobContext()) {
            SendSignalToGUI(eJobCanceled, nullptr);
            return;
        }
        // The finish report goes out before jobs are disabled, so receiving it does not yet mean
        // that IsEnabledJobContext is false.
        SendSignalToGUI(eJobFinished, nullptr);
        SetEnableJobContext(false);
    }

private:
    bool m_pending = false; // job lock
};

struct LayerSetup
{
    std::vector<unsigned> active;
    // Zero means that no layer is hidden or locked, since the layer ids start at 1.
    unsigned hiddenId = 0;
    unsigned lockedId = 0;
    Nuvra::DataStorage::ChannelSet working = RGBA;
};

// A document with a raster layer, an adjustment layer and a second raster layer.
std::unique_ptr<WorkSpace> makeWorkSpace(const LayerSetup& setup)
{
    auto graph = std::make_unique<FakeSceneGraph>();
    graph->working = setup.working;
    auto ws = std::make_unique<WorkSpace>(std::move(graph));
    shared_ptr<DocumentData> version(new DocumentData);
    DocumentData* data = version.ExclusiveData();
    data->SetSize(SizeT<int>(64, 64));
    data->SetChannelSet(RGBA);
    for (unsigned id : { RasterId, AdjustId, SecondRasterId }) {
        shared_ptr<Layer> layer;
        if (id == AdjustId) {
            auto* adjust = new AdjustLayer;
            adjust->SetId(id);
            layer = shared_ptr<Layer>(adjust);
        } else {
            layer = rasterLayer(id);
        }
        // Clears just the visible bit and keeps the layer's other state bits.
        if (id == setup.hiddenId)
            layer.ExclusiveData()->SetState(layer->State() & ~LayerState(eLayerVisible));
        if (id == setup.lockedId)
            layer.ExclusiveData()->SetLayerLocks(eAllLocked);
        data->internalAddLayer(layer, 0, 0, eInsertAfter);
    }
    ActiveLayers active;
    active.ids = setup.active;
    data->SetActiveLayers(active);
    snapshots_t snapshots;
    snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
    ws->SetDocuments(snapshots, "doc", true);
    return ws;
}

TEST(ThreadFilterUI, IncompatibilityNamesTheFirstReason)
{
    struct Case
    {
        const char* name;
        LayerSetup setup;
        QString expected;
    };
    // The setups are filled by position: active ids, hidden id, locked id, working channels. So {
    // { RasterId }, 0, RasterId } hides nothing and locks layer 1. The adjustment layer appears
    // twice, refused with the default RGBA channels and accepted when only the mask channel is
    // worked on.
    const Case cases[] = {
        { "one raster layer", { { RasterId } }, QString() },
        { "no active layer", { {} }, "No layer selected" },
        { "two active layers", { { RasterId, SecondRasterId } }, "More than one layer selected" },
        { "an id naming no layer", { { 77 } }, "No layer selected" },
        { "an adjustment layer", { { AdjustId } }, "Layer data has non-raster type" },
        { "an adjustment layer working on its mask only",
            { { AdjustId }, 0, 0, Nuvra::DataStorage::ChannelSet { Nuvra::DataStorage::ChMask } }, QString() },
        { "a hidden layer", { { RasterId }, RasterId }, "Layer inaccessible" },
        { "a fully locked layer", { { RasterId }, 0, RasterId }, "All layer data locked" },
    };
    ProbeFilter filter;
    EXPECT_EQ(filter.IncompatibilityText(nullptr), "Work Space not defined");
    for (const Case& c : cases) {
        auto ws = makeWorkSpace(c.setup);
        EXPECT_EQ(filter.IncompatibilityText(ws.get()), c.expected) << c.name;
    }
    // This setup gives an empty text in the table above, so the open transaction alone accounts
    // for the refusal here.
    auto ws = makeWorkSpace({ { RasterId } });
    ASSERT_TRUE(ws->BeginTransaction("Edit", QString(), eBusyFilter));
    EXPECT_EQ(filter.IncompatibilityText(ws.get()), "Work Space in transaction");
    ws->Rollback();
}

TEST(ThreadFilterUI, DeferredUpdatesOfABurstRunOnce)
{
    ensureGuiApplication();
    ProbeFilter filter;
    QElapsedTimer clock;
    // Started before the first call, so the elapsed time checked later cannot come out shorter
    // than the real delay.
    clock.start();
    filter.DefferedUpdate();
    // Further calls well inside the delay neither restart nor add a timer.
    for (int i = 0; i < 3; ++i) {
        // Waits until 30, 60 and then 90 ms after the clock started, not 30 ms after the previous
        // call.
        processUntil([&] { return clock.elapsed() >= 30 * (i + 1); });
        filter.DefferedUpdate();
    }
    ASSERT_TRUE(processUntil([&] { return filter.deferredRuns > 0; }));
    EXPECT_GE(clock.elapsed(), ThreadFilterUI::DeferredUpdateMs);
    EXPECT_FALSE(filter.IsDeferredUpdatePending());
    // The condition is never true, so events are pumped for two full delays, giving any extra
    // timer time to fire and raise the count.
    processUntil([] { return false; }, 2 * ThreadFilterUI::DeferredUpdateMs);
    EXPECT_EQ(filter.deferredRuns, 1);

    filter.DefferedUpdate();
    EXPECT_TRUE(filter.IsDeferredUpdatePending()) << "a call after the burst starts a new timer";
    ASSERT_TRUE(processUntil([&] { return filter.deferredRuns == 2; }));
}

TEST(ThreadFilterUI, CancelStopsTheRunningJobAndDropsThePendingUpdate)
{
    ensureGuiApplication();
    ProbeFilter filter;
    filter.OnConnectWorkSpace();

    // Nothing runs and jobs are off: cancelling changes nothing.
    filter.CancelEval();
    EXPECT_TRUE(filter.reports.empty());
    EXPECT_FALSE(filter.progress().isCanceled());

    filter.startJob();
    ASSERT_TRUE(processUntil([&] { return filter.reports == std::vector<int> { eJobStarted, eJobFinished }; }));
    // Polled separately because the job disables itself only after sending eJobFinished.
    EXPECT_TRUE(processUntil([&] { return !filter.IsEnabledJobContext(); })) << "the job disables jobs at its end";

    // Drops the first job's reports so that the later comparison covers the cancelled job alone.
    filter.reports.clear();
    // Must be set before the job starts, or the job could run past its loop and finish before it
    // is cancelled.
    filter.hold = true;
    filter.startJob();
    ASSERT_TRUE(processUntil([&] { return filter.running.load(); }));
    filter.DefferedUpdate();
    // hold stays true, so only the cancel flag can let the job leave its loop.
    filter.CancelEval();
    // The GUI thread waited for the job's last report.
    EXPECT_EQ(filter.reports, (std::vector<int> { eJobStarted, eJobCanceled }));
    EXPECT_TRUE(filter.sawCancel);
    EXPECT_FALSE(filter.IsDeferredUpdatePending());

    filter.OnDisconnectWorkSpace();
}

TEST(ThreadFilterUI, DestructionDeletesOnlyPanelsWithoutParent)
{
    ensureGuiApplication();
    QWidget layout;
    // QPointer turns null when its widget is deleted, which lets the checks below see what
    // happened to each panel.
    QPointer<QWidget> housed = new QWidget(&layout);
    QPointer<QWidget> orphan = new QWidget;
    {
        // The inner scope destroys the filter while layout, the parent of housed, is still alive.
        ProbeFilter filter;
        filter.setPanels(housed, orphan);
    }
    // No event loop runs here, so deletions posted with deleteLater must be delivered by hand
    // before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(orphan.isNull());
    EXPECT_FALSE(housed.isNull());
}

} // namespace test_threadfilterui
