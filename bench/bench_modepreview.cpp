// Each mode's preview after an option change, in the main window with a 24-megapixel photo seen
// at 1:1 through a 1920 x 1080 view: the option changed through its panel as a released slider
// reports it, then the preview computed, written into what the view shows and drawn completely.
// Modes: "Lentiko" (the detail gain; in the window's tabbed view its preview is the preview box,
// the visible area is timed by bench_lentikofilter), Tilt Shift and Iris Blur (radius 20; their
// preview is computed at a reduced level), Motion Blur (length 50), Radial Blur zoom and spin
// (strength 20). Counters level and area_mpix say what the preview computed.
//
// Counters:
//  - change_ms: from the change to the complete preview frame; it holds the 200 ms during which a
//    filter coalesces changes before it starts the preview;
//  - preview_ms: from the end of that hold to the complete frame (min_ms: the fastest change);
//  - gegl_ms and gegl_over_preview: GEGL's nearest operation on the same pixels at the same level
//    (the photo reduced to it, lengths scaled), its graph built in-process, 8-bit pixels both ways
//    (gegl:unsharp-mask; gegl:focus-blur with a band or a circle and a lens blur of radius 20;
//    gegl:motion-blur-linear of length 50; gegl:motion-blur-zoom and gegl:motion-blur-circular),
//    all cores; above 1 ours is faster.
// The frame is complete when the mode has no job running or waiting and no visible view of the
// image window has anything left to draw; its time is that of the last frame before the views fell
// quiet. Needs an X server (xcb is chosen here):
//   xvfb-run -a -s "-screen 0 2560x1600x24" build/release/bench/bench_modepreview

#include "app/mainwindow/pluginui.h"
#include "dataview/imagewindow.h"
#include "dataview/tools/previewrecttool.h"
#include "filters/framework/simplefilter.h"
#include "filters/framework/threadfilterui.h"
#include "filters/sharpen/lentiko.h"
#include "gpu/fastviewport.h"
#include "gui/params/nuvraparam.h"
#include "gui/params/param.h"
#include "support/peerlibraries.h"
#include "support/photoimage.h"
#include "support/windowbench.h"
#include "workspace/workspace.h"

#include "ui_pluginui.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>

#include <benchmark/benchmark.h>

#ifdef NUVRA_BENCH_GEGL
// GLib's headers use Qt's keyword "signals" as a name.
#pragma push_macro("signals")
#undef signals
#include <gegl.h>
#pragma pop_macro("signals")
#endif

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace Nuvra;
using DataStorage::RectT;

namespace {

constexpr int ViewWidth = 1920;
constexpr int ViewHeight = 1080;
constexpr int WaitMs = 300000;
// The views count as quiet when no frame came for this long.
constexpr int QuietMs = 400;
constexpr int Changes = 6;

struct Fixture
{
    Bench::WindowBench bench { "bench_modepreview", QSize(ViewWidth, ViewHeight) };
    std::vector<std::uint8_t> photo; // 8-bit RGB
    bool ready = false;

    Fixture()
    {
        const QString path = bench.writePhoto(QStringLiteral("photo.jpg"));
        if (path.isEmpty() || !bench.load(path, WaitMs))
            return;
        photo = Bench::photoPixels(3);
        ready = true;
    }

    const Document::Filters::ThreadFilterUI* filter() const
    {
        return dynamic_cast<const Document::Filters::ThreadFilterUI*>(bench.window().workSpace().Filter().get());
    }
    bool holding() const { return filter() && filter()->IsDeferredUpdatePending(); }
    bool idle() const
    {
        const auto* f = filter();
        return f && !f->JobInProcessing() && !f->IsDeferredUpdatePending();
    }

    void switchTo(int mode)
    {
        QComboBox* combo = bench.window().form().modeCombo;
        const int index = combo->findData(mode);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    QWidget* panel() const { return bench.window().workSpace().Filter()->MakePropertyUI(); }

    // The middle of the photo at 1:1, once the window's own zoom after the mode change is done.
    bool showMiddleAtOneToOne()
    {
        if (!Bench::WindowBench::processUntil([&] { return idle(); }, WaitMs))
            return false;
        bench.imageWindow().SetImagePivotZoom(
            Nuvra::Detail::DPoint(Bench::PhotoWidth / 2.0, Bench::PhotoHeight / 2.0), 1.0);
        return Bench::WindowBench::processUntil([&] { return idle() && bench.viewsComplete(); }, WaitMs)
            && bench.imageWindow().ImageZoom() == 1.0;
    }

    struct Times
    {
        double changeMs = -1;
        double previewMs = -1;
    };

    // Applies the change and waits for the complete preview frame.
    Times measure(const std::function<void()>& change)
    {
        QElapsedTimer clock;
        double lastFrame = -1, holdEnd = -1;
        const Bench::FrameWatch frames(
            bench.imageWindow(), [&](GPU::FastViewport*) { lastFrame = double(clock.nsecsElapsed()) / 1e6; });
        clock.start();
        change();
        const bool done = Bench::WindowBench::processUntil(
            [&] {
                const double now = double(clock.nsecsElapsed()) / 1e6;
                if (holdEnd < 0 && !holding())
                    holdEnd = now;
                return holdEnd >= 0 && idle() && lastFrame > holdEnd && bench.viewsComplete()
                    && now - lastFrame >= QuietMs;
            },
            WaitMs);
        if (!done)
            return {};
        return { lastFrame, lastFrame - holdEnd };
    }
};

Fixture& fixture()
{
    return Bench::windowFixture<Fixture>();
}

void releaseParam(QWidget* panel, const char* name, int value)
{
    if (auto* param = panel->findChild<GUI::Param*>(QLatin1String(name))) {
        param->setValue(value);
        emit param->finalizedValue(value);
    }
}

struct ModeCase
{
    int mode;
    // Sets the mode up once (a second option of the row); empty for none.
    std::function<void(QWidget* panel)> setup;
    // The change of the i-th iteration.
    std::function<void(QWidget* panel, int i)> change;
    const char* geglOperation;
    std::function<void(void* node, double scale)> geglSetup;
};

// The GEGL operations' properties for a level's scale (the node comes untyped: GEGL's headers
// stay in this file).
// gegl:focus-blur with its lens blur of radius 20: a band (shape 3) sharp to 0.2 and fully blurred
// from 0.35 of the height for the tilt shift, a circle (shape 0) for the iris.
void focusGegl(void* node, double scale, int shape, double radius, double focus)
{
#ifdef NUVRA_BENCH_GEGL
    gegl_node_set(static_cast<GeglNode*>(node), "blur-type", 1, "blur-radius", 20.0 * scale, "shape", shape, "radius",
        radius, "focus", focus, "midpoint", 0.5, nullptr);
#else
    (void)node;
    (void)scale;
    (void)shape;
    (void)radius;
    (void)focus;
#endif
}

void motionGegl(void* node, double scale)
{
#ifdef NUVRA_BENCH_GEGL
    gegl_node_set(static_cast<GeglNode*>(node), "length", 50.0 * scale, nullptr);
#else
    (void)node;
    (void)scale;
#endif
}

// 8-bit RGB pixels of a rectangle of the photo at a pyramid level: 2 x 2 means per level.
std::vector<std::uint8_t> photoArea(const std::vector<std::uint8_t>& photo, RectT<int> area, int level)
{
    std::vector<std::uint8_t> pixels = photo;
    int w = Bench::PhotoWidth, h = Bench::PhotoHeight;
    for (int l = 0; l < level; ++l) {
        const int w2 = (w + 1) / 2, h2 = (h + 1) / 2;
        std::vector<std::uint8_t> half(std::size_t(w2) * h2 * 3);
        for (int y = 0; y < h2; ++y)
            for (int x = 0; x < w2; ++x)
                for (int c = 0; c < 3; ++c) {
                    const auto at = [&](int xx, int yy) {
                        return int(pixels[(std::size_t(std::min(yy, h - 1)) * w + std::size_t(std::min(xx, w - 1))) * 3
                            + std::size_t(c)]);
                    };
                    half[(std::size_t(y) * w2 + std::size_t(x)) * 3 + std::size_t(c)] = std::uint8_t(
                        (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2)
                        / 4);
                }
        pixels.swap(half);
        w = w2;
        h = h2;
    }
    area = area & RectT<int>(0, 0, w, h);
    std::vector<std::uint8_t> out(std::size_t(area.width()) * std::size_t(area.height()) * 3);
    for (int y = 0; y < area.height(); ++y)
        std::copy_n(&pixels[(std::size_t(area.top + y) * w + std::size_t(area.left)) * 3],
            std::size_t(area.width()) * 3, &out[std::size_t(y) * std::size_t(area.width()) * 3]);
    return out;
}

const ModeCase& modeCase(int row)
{
    static const ModeCase cases[] = {
        { 1, {},
            [](QWidget* panel, int i) {
                // Typed into the spin box and ended as an edit is: setIntValue alone reports nothing.
                if (auto* detail = panel->findChild<NuvraParam*>(QStringLiteral("zundDetFine"))) {
                    detail->spinBox()->setValue(i % 2 ? 36 : 35);
                    detail->ParamBoxEndEditing();
                }
            },
            "gegl:unsharp-mask", {} },
        { 2, {}, [](QWidget* panel, int i) { releaseParam(panel, "vRadius", i % 2 ? 21 : 20); }, "gegl:focus-blur",
            [](void* node, double scale) { focusGegl(node, scale, 3, 0.7, 0.2 / 0.35); } },
        { 3, {}, [](QWidget* panel, int i) { releaseParam(panel, "vRadius", i % 2 ? 21 : 20); }, "gegl:focus-blur",
            [](void* node, double scale) { focusGegl(node, scale, 0, 0.8, 1.0 / 3.0); } },
        { 4, {}, [](QWidget* panel, int i) { releaseParam(panel, "vDistance", i % 2 ? 51 : 50); },
            "gegl:motion-blur-linear", motionGegl },
        { 5,
            [](QWidget* panel) {
                if (auto* zoom = panel->findChild<QRadioButton*>(QStringLiteral("vZoom")))
                    zoom->click();
            },
            [](QWidget* panel, int i) { releaseParam(panel, "vAmountDark", i % 2 ? 21 : 20); }, "gegl:motion-blur-zoom",
            {} },
        { 5,
            [](QWidget* panel) {
                if (auto* spin = panel->findChild<QRadioButton*>(QStringLiteral("vSpin")))
                    spin->click();
            },
            [](QWidget* panel, int i) { releaseParam(panel, "vAmountDark", i % 2 ? 21 : 20); },
            "gegl:motion-blur-circular", {} },
    };
    return cases[row];
}

void BM_ModePreview(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError("the photo could not be written or opened");
        return;
    }
    const ModeCase& c = modeCase(int(state.range(0)));
    f.switchTo(c.mode);
    if (!f.showMiddleAtOneToOne()) {
        state.SkipWithError("the mode did not settle at 1:1");
        return;
    }
    if (c.setup) {
        c.setup(f.panel());
        Bench::WindowBench::processUntil([&] { return f.idle() && f.bench.viewsComplete(); }, WaitMs);
    }
    std::vector<double> change, preview;
    int i = 0;
    for (auto _ : state) {
        const Fixture::Times t = f.measure([&] { c.change(f.panel(), i++); });
        if (t.previewMs < 0) {
            state.SkipWithError("no complete preview frame came");
            return;
        }
        change.push_back(t.changeMs);
        preview.push_back(t.previewMs);
        state.SetIterationTime(t.previewMs / 1000.0);
    }
    const double ours = Bench::median(preview);
    state.counters["change_ms"] = Bench::median(change);
    state.counters["preview_ms"] = ours;
    state.counters["min_ms"] = *std::min_element(preview.begin(), preview.end());

    // What the preview computed: the preview box of the sharpening mode's tabbed view, or the
    // visible area at the level of the blur modes' preview.
    const auto shown = f.bench.imageWindow().MasterViewport()->ImageViewRect(nullptr, true);
    RectT<int> area(int(std::floor(shown.left)), int(std::floor(shown.top)), int(std::ceil(shown.right)),
        int(std::ceil(shown.bottom)));
    int level = 0;
    const Document::WorkSpaceFilter* attached = f.bench.window().workSpace().Filter().get();
    if (const auto* lentiko = dynamic_cast<const Document::Filters::Lentiko*>(attached)) {
        area = lentiko->previewTool()->EffectRect();
    } else if (const auto* simple = dynamic_cast<const Document::Filters::SimpleFilter*>(attached)) {
        level = simple->CurrentLevel();
        area = RectT<int>(area.left >> level, area.top >> level, (area.right + (1 << level) - 1) >> level,
            (area.bottom + (1 << level) - 1) >> level);
    }
    state.counters["level"] = level;
    state.counters["area_mpix"] = double(area.width()) * area.height() / 1e6;
    const bool gegl = Bench::startGegl(0) && Bench::geglHas(c.geglOperation);
    std::vector<double> peer;
    const std::vector<std::uint8_t> pixels = gegl ? photoArea(f.photo, area, level) : std::vector<std::uint8_t>();
    std::vector<std::uint8_t> out(pixels.size());
    const double scale = std::ldexp(1.0, -level);
    for (int k = 0; gegl && k < 3; ++k)
        peer.push_back(
            Bench::geglRunMs(c.geglOperation, pixels.data(), area.width(), area.height(), out.data(), [&](void* node) {
                if (c.geglSetup)
                    c.geglSetup(node, scale);
            }));
    Bench::setNotes(state,
        { Bench::reportPeer(state, "GEGL", gegl, "gegl_ms", Bench::median(peer), "gegl_over_preview", ours),
            c.mode == 1 ? "preview box" : "" });
}

} // namespace

BENCHMARK(BM_ModePreview)
    ->ArgName("lentiko0_tilt1_iris2_motion3_zoom4_spin5")
    ->DenseRange(0, 5)
    ->Iterations(Changes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return Nuvra::Bench::runWindowBenchmarks<Fixture>(argc, argv);
}
