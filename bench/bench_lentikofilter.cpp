// The sharpening filter on a 24-megapixel photo (6000 x 4000, 8-bit RGB with alpha) in a
// workspace, with all cores:
// - BM_OptionChangeToPreviewBox: from an option change to the 300 x 300 preview box of the tabbed
//   view computed (the box alone, on a copy of its pixels);
// - BM_OptionChangeToPreview: from an option change to the visible area of a 1000 x 700 view
//   computed and copied into the result pyramid the view shows (the core's tiles under the view's
//   cells are computed again, about 4 megapixels, so that the result equals a whole-image run;
//   after a change of the detail gain alone only their kept layers are recombined);
//   BM_OptionChangeToPreview1080 the same for a 1920 x 1080 view, BM_RadiusChangeToPreview1080
//   with the radius changed instead, so that the smoothings run again rather than only the gains,
//   and BM_SigmaChangeToPreview1080 with the sigma changed (the denoised picture is kept);
// - BM_FullSizeRun: from an option change to the whole image computed and copied;
// - beside each, GEGL's gegl:unsharp-mask (std-dev 3, scale 0.5) on the same pixels of the same
//   area, from 8-bit pixels in memory to 8-bit pixels in memory: a different, simpler sharpening
//   with similar work, i.e. what a user of the peer would wait. Built in only when found.
//
// The timed changes start once the document's load has ended (its first thumbnail is made).
//
// Counters: filter_ms, fastest_ms and slowest_ms (per call: the first change after a run with other
// options is the slowest), gegl_ms and gegl_over_filter (above 1 the filter is faster).
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "datastorage/plane/planeops.h"
#include "document/documentdata.h"
#include "document/layercombiner.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "filters/sharpen/lentiko.h"
#include "support/guiapplication.h"
#include "support/peerlibraries.h"
#include "support/photoimage.h"
#include "support/qtplatform.h"
#include "workspace/workspace.h"

#include <benchmark/benchmark.h>

#include "base/settings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

#ifdef NUVRA_BENCH_GEGL
// GLib's headers use Qt's keyword "signals" as a name.
#pragma push_macro("signals")
#undef signals
#include <gegl.h>
#pragma pop_macro("signals")
#endif

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;

constexpr unsigned LayerId = 1;
// The longest wait for the load's thumbnails before the timed changes start.
constexpr int ThumbnailWaitMs = 60000;
const RectT<int> View(2500, 1650, 3500, 2350);
const RectT<int> View1080(2040, 1460, 3960, 2540);

class BenchLentiko : public Lentiko
{
public:
    using Lentiko::QueueJob;

    enum class Option { DetFine, Radius, Sigma };
    // An option change as the panel reports it: the detail gain, the radius or the sigma moves by
    // one step. Without a panel the value goes in through the filter's settings.
    void changeOption(QSettings& settings, Option option)
    {
        const s_lentikoOpt::algOption& now = currentOptions().alg;
        if (option == Option::Radius)
            settings.setValue(QStringLiteral("Radius"), now.Radius == 5 ? 6 : 5);
        else if (option == Option::Sigma)
            settings.setValue(QStringLiteral("SigmaBlur"), now.SigmaBlur == 1 ? 2 : 1);
        else
            settings.setValue(QStringLiteral("DetFine"), now.DetFine == 20 ? 21 : 20);
        TSettings<QSettings> wrapped(&settings);
        RestoreParameters(wrapped, false);
    }
};

struct Setup
{
    std::unique_ptr<WorkSpace> ws;
    SmartPtr<BenchLentiko> filter;
    std::vector<std::uint8_t> pixels;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QSettings> settings;
};

// The document's load ends after the scene graph's validation, when the window's thread makes
// the layer thumbnails from the reduced levels: the timed changes start once the first is there,
// so that the first change does not wait behind the load.
void waitUntil(const bool& ready)
{
    QTimer tick;
    tick.start(1);
    QDeadlineTimer deadline(ThumbnailWaitMs);
    while (!ready && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

Setup& setup()
{
    static Setup* s = [] {
        Bench::useOffscreenPlatform();
        Nuvra::Test::ensureGuiApplication();
        auto* out = new Setup;
        out->pixels = Bench::photoPixels(3);
        out->folder = std::make_unique<QTemporaryDir>();
        out->settings
            = std::make_unique<QSettings>(out->folder->filePath(QStringLiteral("options.ini")), QSettings::IniFormat);
        PixelPlane photo = Bench::photoPlane(4);
        out->ws = std::make_unique<WorkSpace>();
        shared_ptr<DocumentData> version(new DocumentData);
        DocumentData* data = version.ExclusiveData();
        data->SetChannelSet(photo.channelSet(FilterAll));
        data->SetChannelType(TypeU8);
        data->SetSize(photo.size());
        auto* raster = new RasterLayer;
        raster->SetId(LayerId);
        raster->SetPlane(RasterLayer::PlaneHolder(SmartPtr<PixelPlane>(new PixelPlane(photo))));
        raster->SetBlendChannels(photo.channelSet(FilterAll));
        auto* combiner = new LayerCombiner;
        combiner->SetMode(LayerCombiner::Normal);
        combiner->SetOpacityCoeff(1.0f);
        raster->SetCombiner(shared_ptr<LayerCombiner>(combiner));
        data->rwRoot().ExclusiveData()->AddChild(shared_ptr<Layer>(raster), 0, eInsertBefore);
        ActiveLayers active;
        active.SetSingleActiveLayer(LayerId);
        data->SetActiveLayers(active);
        snapshots_t snapshots;
        snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
        bool thumbnail = false;
        const QMetaObject::Connection loaded
            = QObject::connect(out->ws.get(), &WorkSpace::ThumbnailReady, [&thumbnail] { thumbnail = true; });
        out->ws->SetDocuments(snapshots, QStringLiteral("photo"), true);
        out->filter = SmartPtr<BenchLentiko>(new BenchLentiko);
        out->ws->SetFilter(SmartPtr<WorkSpaceFilter>(out->filter.get()));
        waitUntil(thumbnail);
        QObject::disconnect(loaded);
        return out;
    }();
    return *s;
}

// Waits for the job's end as an idle window does, asleep between events (a 1 ms timer wakes it to
// look), rather than polling: a polling GUI thread would take one of the job's cores.
bool settle(Lentiko& filter)
{
    QTimer tick;
    tick.start(1);
    QDeadlineTimer deadline(600000);
    while (filter.JobInProcessing()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

#ifdef NUVRA_BENCH_GEGL
double geglOnce(const std::vector<std::uint8_t>& pixels, const RectT<int>& area)
{
    QElapsedTimer clock;
    clock.start();
    const int w = area.width(), h = area.height();
    std::vector<std::uint8_t> in(size_t(w) * h * 3), out(in.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(
            &pixels[(size_t(area.top + y) * Bench::PhotoWidth + area.left) * 3], size_t(w) * 3, &in[size_t(y) * w * 3]);
    const Babl* format = babl_format("R'G'B' u8");
    const GeglRectangle rect = { 0, 0, w, h };
    GeglBuffer* buffer = gegl_buffer_new(&rect, format);
    gegl_buffer_set(buffer, &rect, 0, format, in.data(), GEGL_AUTO_ROWSTRIDE);
    GeglNode* graph = gegl_node_new();
    GeglNode* src = gegl_node_new_child(graph, "operation", "gegl:buffer-source", "buffer", buffer, nullptr);
    GeglNode* op = gegl_node_new_child(graph, "operation", "gegl:unsharp-mask", nullptr);
    GeglBuffer* result = nullptr;
    GeglNode* sink = gegl_node_new_child(graph, "operation", "gegl:buffer-sink", "buffer", &result, nullptr);
    gegl_node_link_many(src, op, sink, nullptr);
    gegl_node_process(sink);
    if (result) {
        gegl_buffer_get(result, &rect, 1.0, format, out.data(), GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
        g_object_unref(result);
    }
    g_object_unref(graph);
    g_object_unref(buffer);
    return clock.nsecsElapsed() / 1e9;
}
#endif

enum class Kind { Box, View, View1080, Whole, Radius1080, Sigma1080 };
// The preview box of the tabbed view: 300 x 300 in the middle of the photo.
const RectT<int> Box(2850, 1850, 3150, 2150);

void run(benchmark::State& state, Kind kind)
{
    const bool whole = kind == Kind::Whole;
    Setup& s = setup();
    QThreadPool::globalInstance()->setMaxThreadCount(Bench::allCores());
    const bool gegl = Bench::startGegl(0);
    const RectT<int> area = whole ? RectT<int>(0, 0, Bench::PhotoWidth, Bench::PhotoHeight)
        : kind == Kind::Box       ? Box
        : kind == Kind::View1080 || kind == Kind::Radius1080 || kind == Kind::Sigma1080 ? View1080
                                                                                        : View;
    double filterTime = 0, geglTime = 0, fastest = 0, slowest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        s.filter->changeOption(*s.settings,
            kind == Kind::Radius1080      ? BenchLentiko::Option::Radius
                : kind == Kind::Sigma1080 ? BenchLentiko::Option::Sigma
                                          : BenchLentiko::Option::DetFine);
        if (whole)
            s.filter->OnCalcResult();
        else if (kind == Kind::Box)
            s.filter->QueueJob(Lentiko::JobPreviewBox, Box);
        else
            s.filter->QueueJob(Lentiko::JobVisibleArea, area);
        if (!settle(*s.filter)) {
            state.SkipWithError("the job did not end");
            return;
        }
        const double t = clock.nsecsElapsed() / 1e9;
        filterTime += t;
        fastest = fastest == 0 ? t : std::min(fastest, t);
        slowest = std::max(slowest, t);
        state.SetIterationTime(t);
#ifdef NUVRA_BENCH_GEGL
        if (gegl)
            geglTime += geglOnce(s.pixels, area);
#endif
    }
    const double n = double(state.iterations());
    state.counters["filter_ms"] = filterTime / n * 1e3;
    state.counters["fastest_ms"] = fastest * 1e3;
    state.counters["slowest_ms"] = slowest * 1e3;
    state.counters["sharpened_cells"] = s.filter->lastRunStats().sharpenedCells;
    Bench::setNotes(state,
        { Bench::reportPeer(
            state, "GEGL", gegl, "gegl_ms", geglTime / n * 1e3, "gegl_over_filter", filterTime / n * 1e3) });
}

void BM_OptionChangeToPreviewBox(benchmark::State& state)
{
    run(state, Kind::Box);
}
void BM_OptionChangeToPreview(benchmark::State& state)
{
    run(state, Kind::View);
}
void BM_OptionChangeToPreview1080(benchmark::State& state)
{
    run(state, Kind::View1080);
}
void BM_FullSizeRun(benchmark::State& state)
{
    run(state, Kind::Whole);
}

void BM_RadiusChangeToPreview1080(benchmark::State& state)
{
    run(state, Kind::Radius1080);
}
void BM_SigmaChangeToPreview1080(benchmark::State& state)
{
    run(state, Kind::Sigma1080);
}

BENCHMARK(BM_OptionChangeToPreviewBox)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OptionChangeToPreview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_OptionChangeToPreview1080)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_FullSizeRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RadiusChangeToPreview1080)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_SigmaChangeToPreview1080)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
