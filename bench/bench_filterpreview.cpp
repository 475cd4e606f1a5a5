// Latency of a filter preview: from a parameter change to the preview committed into the layer,
// for a 24-megapixel image seen through a 1000 x 700 view at 1:1, with an inverting effect. The
// figure holds the 200 ms during which changes are coalesced plus the computation. The second
// case shows the whole image with reduced previews (computed at pyramid level 3).

#include "document/layers/layertestutil.h"
#include "filters/framework/invertfilter.h"
#include "support/isolatedhome.h"
#include "support/qtplatform.h"
#include "workspace/fakescenegraph.h"
#include "workspace/workspace.h"

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>

namespace {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;

constexpr unsigned LayerId = 1;
const SizeT<int> ImageSize(6000, 4000);
const RectT<int> View(2500, 1650, 3500, 2350);
const RectT<int> WholeImage(0, 0, 6000, 4000);

void BM_PreviewLatency(benchmark::State& state)
{
    Nuvra::Bench::useOffscreenPlatform();
    Nuvra::Test::ensureIsolatedGuiApplication(); // the filter reads its preview settings
    auto graph = std::make_unique<FakeSceneGraph>();
    graph->working = RGBA;
    WorkSpace ws(std::move(graph));
    shared_ptr<DocumentData> version(new DocumentData);
    DocumentData* data = version.ExclusiveData();
    data->SetSize(ImageSize);
    data->SetChannelSet(RGBA);
    shared_ptr<Layer> layer = rasterLayer(LayerId, boxPlane(ImageSize, RectT<int>(0, 0, 6000, 4000)));
    data->internalAddLayer(layer, 0, 0, eInsertAfter);
    ActiveLayers active;
    active.SetSingleActiveLayer(LayerId);
    data->SetActiveLayers(active);
    snapshots_t snapshots;
    snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
    ws.SetDocuments(snapshots, "doc", true);

    SmartPtr<InvertFilter> filter(new InvertFilter);
    const bool reduced = state.range(0) != 0;
    filter->viewImage = ImageSize;
    filter->visible = reduced ? WholeImage : View;
    filter->SetReduction(reduced);
    if (!filter->IncompatibilityText(&ws).isEmpty()) {
        state.SkipWithError("the filter refuses the document");
        return;
    }
    ws.SetFilter(SmartPtr<WorkSpaceFilter>(filter.get()));
    auto settled = [&] {
        return !filter->IsDeferredUpdatePending() && !filter->IsEnabledJobContext()
            && !filter->hasFlag(Filters::SimpleFilter::JobRunning);
    };
    Nuvra::Test::processUntil(settled, 60000);

    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        ++filter->strength;
        filter->DefferedUpdate();
        Nuvra::Test::processUntil(settled, 60000);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    state.counters["viewPixels"] = double(filter->visible.width()) * filter->visible.height();
    state.counters["level"] = filter->CurrentLevel();
    ws.SetFilter(SmartPtr<WorkSpaceFilter>());
}
BENCHMARK(BM_PreviewLatency)
    ->ArgName("reducedWhole")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
