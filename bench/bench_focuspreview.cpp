// BM_MarkupDragPreview: the latency from the end of a markup drag (the tool's report) to the
// preview committed into the layer, for the 24-megapixel image seen through a 1000 x 700 view at
// 1:1; it holds the 200 ms during which changes are coalesced.
// The engines alone are bench_focusblur.

#include "document/layers/layertestutil.h"
#include "filters/focus/bluriris.h"
#include "filters/focus/tiltshift.h"
#include "support/guiapplication.h"
#include "support/photoimage.h"
#include "support/qtplatform.h"
#include "workspace/fakescenegraph.h"
#include "workspace/workspace.h"

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>

#include <functional>
#include <memory>

namespace {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;

constexpr unsigned LayerId = 1;
const RectT<int> View(2500, 1650, 3500, 2350);

// The mode with a 1000 x 700 view at 1:1 in place of an image window.
template <class Mode> class ViewedMode : public Mode
{
public:
    ViewedMode()
        : Mode(false, true)
    {
    }
    using Mode::hasFlag;

protected:
    RectT<int> VisibleImageRect() const override { return View; }
    SizeT<int> ViewImageSize() const override { return SizeT<int>(Bench::PhotoWidth, Bench::PhotoHeight); }
};

template <class Mode, class Markup>
void previewLatency(benchmark::State& state, const std::function<void(Markup&, int)>& drag)
{
    Nuvra::Bench::useOffscreenPlatform();
    Nuvra::Test::ensureGuiApplication();
    auto graph = std::make_unique<Document::Test::FakeSceneGraph>();
    graph->working = Document::Test::RGBA;
    WorkSpace ws(std::move(graph));
    shared_ptr<DocumentData> version(new DocumentData);
    DocumentData* data = version.ExclusiveData();
    data->SetSize(SizeT<int>(Bench::PhotoWidth, Bench::PhotoHeight));
    data->SetChannelSet(Document::Test::RGBA);
    SmartPtr<PixelPlane> plane(new PixelPlane(Bench::photoPlane(4)));
    shared_ptr<Layer> layer = Document::Test::rasterLayer(LayerId, plane);
    data->internalAddLayer(layer, 0, 0, eInsertAfter);
    ActiveLayers active;
    active.SetSingleActiveLayer(LayerId);
    data->SetActiveLayers(active);
    snapshots_t snapshots;
    snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
    ws.SetDocuments(snapshots, "doc", true);

    SmartPtr<ViewedMode<Mode>> filter(new ViewedMode<Mode>);
    if (!filter->IncompatibilityText(&ws).isEmpty()) {
        state.SkipWithError("the filter refuses the document");
        return;
    }
    ws.SetFilter(SmartPtr<WorkSpaceFilter>(filter.get()));
    auto settled = [&] {
        return !filter->IsDeferredUpdatePending() && !filter->IsEnabledJobContext()
            && !filter->hasFlag(SimpleFilter::JobRunning);
    };
    Nuvra::Test::processUntil(settled, 120000);
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Markup markup = filter->MarkupTool().GetParams();
        drag(markup, ++step);
        // What the tool does at the end of a drag: the new record, then its report.
        filter->MarkupTool().SetParams(markup);
        // The tool reports to the filter through a connection made with the image window.
        filter->UpdateResult();
        Nuvra::Test::processUntil(settled, 120000);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["viewPixels"] = double(View.width()) * View.height();
    ws.SetFilter(SmartPtr<WorkSpaceFilter>());
}

void BM_MarkupDragPreview(benchmark::State& state)
{
    if (state.range(0) == 0)
        previewLatency<BlurIris, Tool::IrisMarkupParams>(
            state, [](Tool::IrisMarkupParams& p, int step) { p.CenterX = 0.5 + 0.002 * (step % 5); });
    else
        previewLatency<TiltShift, Tool::TiltShiftMarkupParams>(
            state, [](Tool::TiltShiftMarkupParams& p, int step) { p.Angle = 0.01f * float(step % 5); });
}
BENCHMARK(BM_MarkupDragPreview)
    ->ArgName("band")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
