// The shapes layer panel's edits on a 4000 x 4000 shapes layer: the longest gap between two turns of
// the GUI thread's event loop while a run of edits is made through the panel's controls (fill
// colour, opacity, gradient fill, gradient type, stroke on, stroke width), each edit re-rendering
// the layer on the panel's render thread and showing it when done. A 10 ms timer marks the loop's turns; the edits are
// queued one after another from the loop. The workspace's scene graph is the tests' recording one: without an image
// view the real one composites on the GUI thread, which the program never does, and that would hide the panel's own
// share. No peer: this measures our interface's latency, not an algorithm.
//
// Counters: max_gap_ms (the longest gap of the run until the last render is shown, worst over the
// iterations), edit_ms (the mean time of one edit's slot on the GUI thread), longest_event_ms and
// longest_event_type (the longest event the GUI thread handled meanwhile, and its QEvent type).

#include "document/layers/layergroup.h"
#include "document/layers/shapeslayer.h"
#include "document/snapshots.h"
#include "gui/color/colorpalette.h"
#include "gui/params/param.h"
#include "panels/layers/shapeslayerui.h"
#include "workspace/fakescenegraph.h"
#include "workspace/workspace.h"

#include "support/qtplatform.h"

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Nuvra;
using namespace Nuvra::Document;
using namespace Nuvra::DataStorage;

namespace {

constexpr int Side = 4000;
constexpr unsigned LayerId = 3;

// Records the longest event the GUI thread handled, and its receiver, to name what holds it up.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        QElapsedTimer t;
        t.start();
        const int type = int(event->type());
        const bool done = QApplication::notify(receiver, event);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (ms > longest) {
            longest = ms;
            longestType = type;
        }
        return done;
    }
    double longest = 0;
    int longestType = 0;
};

TimedApplication& app()
{
    // The panel keeps its recent colours in the settings: never the user's own.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = { name, nullptr };
    Nuvra::Bench::useOffscreenPlatform();
    static TimedApplication* a = [] {
        auto* made = new TimedApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("NUVRA"));
        QCoreApplication::setApplicationName(QStringLiteral("LentikoBench"));
        return made;
    }();
    return *a;
}

// A shapes layer whose rectangle fills the 4000 x 4000 document, filled with a colour.
shared_ptr<Layer> bigShapesLayer()
{
    using E = Shape_Elements;
    ShapePtr path(new E);
    E* e = path.exclusiveData();
    e->moveTo(0, 0);
    for (const auto& [x, y] : { std::pair { Side, 0 }, { Side, Side }, { 0, Side }, { 0, 0 } })
        e->rwElements().push_back({ double(x), double(y), E::ElementLineTo });
    e->SetDirtyBoundsBox(true);
    auto* layer = new ShapesLayer;
    layer->SetId(LayerId);
    ShapesLayer::DataHolderPtr holder(new ShapesLayer::sDataHolder);
    ShapesLayer::sDataHolder* h = holder.exclusiveData();
    h->shapes.exclusiveData()->shapes = { path };
    h->params.fillMode = 1;
    h->params.fillColor = ColorExchange(QColor(200, 60, 40));
    h->raster = PixelPlane(ChannelSet::standardChannels(CsRGB, true), TypeU8, SizeT<int>(0, 0));
    layer->SetDataHolder(holder);
    LayerBufferMgr mgr;
    const sDocXForm form = layer->GetXForm(mgr, true);
    ShapesLayer::sDataHolder* w = layer->rwDataHolder().exclusiveData();
    UpdateShapeLayerOffset(w, layer, form, mgr);
    w->UpdateRasterPlane(tRegion<int>(), SizeT<int>(Side, Side), layer->Offset(), mgr, nullptr);
    return shared_ptr<Layer>(layer);
}

void loadDocument(WorkSpace& ws)
{
    shared_ptr<DocumentData> version(new DocumentData);
    DocumentData* data = version.ExclusiveData();
    data->SetChannelSet(ChannelSet::standardChannels(CsRGB, true));
    data->SetChannelType(TypeU8);
    data->SetSize(SizeT<int>(Side, Side));
    data->rwRoot().ExclusiveData()->AddChild(bigShapesLayer(), 0, eInsertBefore);
    snapshots_t snapshots;
    snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
    snapshots.active = 0;
    ws.SetDocuments(snapshots, "bench", true);
}

void BM_ShapesPanelEdits(benchmark::State& state)
{
    app();
    double worstGap = 0;
    double longestEvent = 0;
    int longestType = 0;
    double editTotal = 0;
    int edits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WorkSpace ws(std::make_unique<Test::FakeSceneGraph>());
        loadDocument(ws);
        ShapesLayerUI panel(ws.Get<ShapesLayer>(LayerId).get());
        panel.start(&ws);
        auto* palette = panel.findChild<GUI::ColorPalette*>(QStringLiteral("bgrColorPalette"));
        auto* opacity = panel.findChild<GUI::Param*>(QStringLiteral("vBgrOpacity"));
        auto* width = panel.findChild<GUI::Param*>(QStringLiteral("vPenWidth"));
        auto* tabs = panel.findChild<QTabWidget*>(QStringLiteral("tbFillMode"));
        const auto button = [&](const char* name) { return panel.findChild<QToolButton*>(QLatin1String(name)); };
        const std::vector<std::function<void()>> steps = {
            [&] { emit palette->colorFinished(ColorExchange(QColor(20, 160, 90))); },
            [&] { emit opacity->finalizedValue(60); },
            [&] { button("rbBgrGradient")->click(); },
            [&] { button("btnBgrGradientType_1")->click(); },
            [&] {
                tabs->setCurrentIndex(1);
                button("rbPenSolidColor")->click();
            },
            [&] { emit width->finalizedValue(24); },
        };
        state.ResumeTiming();

        QEventLoop loop;
        QElapsedTimer sinceTurn;
        double gap = 0;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            gap = std::max(gap, double(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.restart();
        });
        size_t next = 0;
        std::function<void()> step = [&] {
            if (next == steps.size()) {
                // The run ends once the last render is shown.
                if (panel.IsRendering())
                    QTimer::singleShot(10, step);
                else
                    loop.quit();
                return;
            }
            QElapsedTimer t;
            t.start();
            steps[next++]();
            editTotal += double(t.nsecsElapsed()) / 1e6;
            ++edits;
            QTimer::singleShot(20, step);
        };
        app().longest = 0;
        sinceTurn.start();
        ticker.start();
        QTimer::singleShot(20, step);
        loop.exec();
        ticker.stop();
        worstGap = std::max(worstGap, gap);
        longestEvent = std::max(longestEvent, app().longest);
        longestType = app().longestType;

        state.PauseTiming();
        panel.accept(false);
        state.ResumeTiming();
    }
    state.counters["max_gap_ms"] = worstGap;
    state.counters["edit_ms"] = edits > 0 ? editTotal / edits : 0.0;
    state.counters["longest_event_ms"] = longestEvent;
    state.counters["longest_event_type"] = longestType;
}

} // namespace

BENCHMARK(BM_ShapesPanelEdits)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
