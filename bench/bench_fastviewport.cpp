// Frames of the fast viewport for a 24-megapixel (6000 x 4000) photo-like RGB image in a
// 1920 x 1080 view:
//
//  - FirstFrame/fit and FirstFrame/1:1: from a finished load (pyramid levels computed) to the
//    first frame, and on to the frame that leaves no node to fill. Counters: first_ms (the first
//    frame), complete_ms (until no node is left) and frames. FirstFrame/fit-stale: the same at fit
//    after the whole image changed, so that the coarser levels are reduced first (on their own
//    threads: the frames before draw what is ready).
//  - Pan/1:1: frames per second while the view scrolls by 16 view pixels per frame at 1:1, back
//    and forth between the image's edges
//    (new nodes are uploaded within each frame's budget). Counters: fps and frame_ms.
//
// The peer of the first frames and the pan, in the same run: a plain window beside the view
// (PlainGLView) that shows the same pixels - the same level's over the same view rectangle - the
// plainest way through the same OpenGL: read from the pyramid, uploaded as one texture, drawn as
// one quad, swapped whole (plain_ms, plain_frame_ms). Ours and the peer's take turns, Rounds times
// each, and the counters are their medians, so that a busy machine slows both alike.
//  - OneTileChange: a 64 x 64 block of the image changes; time to the frame that shows it, and
//    the nodes filled again.
//
// The image carries the display's own profile object (the registry's, which the view takes
// again at every resize), so textures are filled by direct copies; the colour-managed fill is
// measured by bench_texturegrid. OpenGL comes from Mesa's software renderer: run under an X server
// (xcb is chosen here) with
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 3900x1200x24" build/release/bench/bench_fastviewport
// (the screen holds the view and the peer's window side by side).

#include "gpu/fastviewport.h"
#include "gpu/texturegrid.h"
#include "gpu/texturesource.h"
#include "gpu/virtualimage.h"

#include "cmm/profile/cprofile.h"
#include "cmm/xform/managercmm.h"
#include "datastorage/pyramid/bandedreduce.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidtransfer.h"
#include "support/plainglview.h"
#include "support/qtplatform.h"
#include "support/viewsurface.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QOpenGLContext>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace Nuvra;
using namespace Nuvra::DataStorage;

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr int ViewWidth = 1920;
constexpr int ViewHeight = 1080;
constexpr int PanStep = 16;
constexpr int MaxFrames = 2000;
// Turns of ours and the peer's in each case.
constexpr int Rounds = 3;
// Where the peer's window lies: beside the view.
constexpr int PlainX = ViewWidth + 40;
// How long each side pans in a turn.
constexpr int PanTurnMs = 700;

QApplication* app()
{
    static int argc = 1;
    static char name[] = "bench_fastviewport";
    static char* argv[] = { name, nullptr };
    Nuvra::Bench::useXcbPlatform();
    static QApplication* instance = new QApplication(argc, argv);
    return instance;
}

const PixelFormat& rgb8()
{
    static const PixelFormat f(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8);
    return f;
}

// Gradients and grain: no tile is uniform, as in a photograph.
void paint(DataPyramid& image)
{
    DataPyramid* pyramid = &image;
    std::vector<unsigned char> row(std::size_t(Width) * 3 * 64);
    unsigned seed = 1;
    for (int y0 = 0; y0 < Height; y0 += 64) {
        const int rows = std::min(64, Height - y0);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < Width; ++x) {
                seed = seed * 1103515245u + 12345u;
                const int grain = int((seed >> 16) & 15) - 8;
                unsigned char* p = &row[(std::size_t(y) * Width + std::size_t(x)) * 3];
                p[0] = static_cast<unsigned char>(std::clamp(x * 255 / Width + grain, 0, 255));
                p[1] = static_cast<unsigned char>(std::clamp((y0 + y) * 255 / Height + grain, 0, 255));
                p[2] = static_cast<unsigned char>(std::clamp(128 + grain * 3, 0, 255));
            }
        setData(*pyramid, RectT<int>(0, y0, Width, y0 + rows), row.data(), unsigned(Width * 3), rgb8());
    }
    pyramid->NotifyChanges();
}

std::unique_ptr<DataPyramid> photo(const CMM::cProfile::ptr_t& profile)
{
    auto pyramid = std::make_unique<DataPyramid>(rgb8(), SizeT<int>(Width, Height), profile);
    paint(*pyramid);
    // The load is finished when every level exists.
    for (int l = 1; l < pyramid->levelCount(); ++l) {
        std::vector<unsigned char> one(3);
        getData(pyramid->level(l), RectT<int>(0, 0, 1, 1), one.data(), 3, rgb8());
    }
    return pyramid;
}

struct Fixture
{
    Fixture()
    {
        app();
        DataStorage::cManagerCMM_Profile* registry = DataStorage::ManagerCMM_Profile();
        profile = registry->Get(registry->ProfileName(nullptr));
        if (!profile)
            profile = CMM::cProfile::Create_sRGB();
        image = photo(profile);
        view = std::make_unique<GPU::FastViewport>();
        view->setDisplayProfile(profile);
        view->resize(ViewWidth, ViewHeight);
        view->show();
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        view->activateWindow();
        if (view->context())
            plain = std::make_unique<Bench::PlainGLView>(
                view->size(), view->context()->format(), QPoint(PlainX, view->mapToGlobal(QPoint(0, 0)).y()));
        if (plain && plain->prepare())
            while (!plain->exposed() && wait.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ~Fixture()
    {
        view->Disconnect(image.get());
        view.reset();
    }
    GPU::VirtualImage* item() const { return dynamic_cast<GPU::VirtualImage*>(view->FindItem(image.get())); }
    // One synchronous frame.
    void frame()
    {
        Nuvra::Bench::repaintView(view.get());
        QCoreApplication::processEvents();
    }
    // True while a reduction for the view runs on its own thread.
    bool reducing() const
    {
        const GPU::sTextureCacheEntry* entry = item() ? item()->grid().cacheEntry() : nullptr;
        if (!entry)
            return false;
        for (const auto& r : entry->reductions)
            if (!r->finished())
                return true;
        return false;
    }
    int framesUntilComplete()
    {
        int frames = 0;
        do {
            frame();
            ++frames;
            // Nothing to draw until the reduction reports: wait for its event, as the window does.
            while (item() && item()->grid().toFill() > 0 && item()->grid().toFill() == item()->grid().waiting()
                && reducing())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        } while (item() && item()->grid().toFill() > 0 && frames < MaxFrames);
        return frames;
    }

    // The peer's frame of what the view shows now: the pixels of its level under the view,
    // read, uploaded, drawn and swapped; its milliseconds, or -1 without the peer.
    double plainFrame()
    {
        const GPU::VirtualImage* shown = item();
        if (!plain || !shown || shown->grid().level() < 0)
            return -1;
        const int level = shown->grid().level();
        const RectT<double> r = view->ImageViewRect(nullptr, true);
        const double f = std::ldexp(1.0, -level);
        const SizeT<int> size = image->level(level).size();
        const RectT<int> rect(std::max(0, int(std::floor(r.left * f))), std::max(0, int(std::floor(r.top * f))),
            std::min(size.width, int(std::ceil(r.right * f))), std::min(size.height, int(std::ceil(r.bottom * f))));
        const RectT<int> target = view->Image2Viewport(RectT<int>(int(std::floor(r.left)), int(std::floor(r.top)),
                                                           int(std::ceil(r.right)), int(std::ceil(r.bottom))),
            nullptr);
        return plainFrame(level, rect, target);
    }
    // The same of a rectangle of a level shown over target (view pixels).
    double plainFrame(int level, const RectT<int>& rect, const RectT<int>& target)
    {
        if (!plain)
            return -1;
        QElapsedTimer clock;
        clock.start();
        pixels.resize(std::size_t(rect.width()) * std::size_t(rect.height()) * 3);
        getData(image->level(level), rect, pixels.data(), unsigned(rect.width() * 3), rgb8());
        if (!plain->present(pixels.data(), rect.width(), rect.height(),
                QRect(target.left, target.top, target.width(), target.height())))
            return -1;
        return double(clock.nsecsElapsed()) / 1e6;
    }

    CMM::cProfile::ptr_t profile;
    std::unique_ptr<DataPyramid> image;
    std::unique_ptr<GPU::FastViewport> view;
    std::unique_ptr<Bench::PlainGLView> plain;
    std::vector<unsigned char> pixels;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

Fixture& fixture()
{
    static Fixture* f = new Fixture;
    return *f;
}

void FirstFrame(benchmark::State& state)
{
    Fixture& f = fixture();
    const bool fit = state.range(0) != 1;
    const bool stale = state.range(0) == 2;
    std::vector<double> first, complete, plain;
    double frames = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            f.view->Disconnect(f.image.get());
            if (stale)
                paint(*f.image);
            GPU::TextureCacheRegistry().clear();
            QElapsedTimer clock;
            clock.start();
            f.view->Connect(f.image.get(), { 0, 0 }, DataView::EffectMainPlane, 1.0f);
            if (fit)
                f.view->Fit2Viewport(true);
            else
                f.view->SetImagePivotScale({ Width / 2.0, Height / 2.0 }, { 1, 1 }, true);
            f.frame();
            first.push_back(double(clock.nsecsElapsed()) / 1e6);
            frames = 1 + f.framesUntilComplete();
            complete.push_back(double(clock.nsecsElapsed()) / 1e6);
            // The same pixels, once the view shows them all.
            plain.push_back(f.plainFrame());
        }
        state.SetIterationTime(median(complete) / 1000);
    }
    state.counters["first_ms"] = median(first);
    state.counters["complete_ms"] = median(complete);
    state.counters["frames"] = frames;
    if (median(plain) > 0)
        state.counters["plain_ms"] = median(plain);
    else
        state.SetLabel("no plain window for the peer");
}
BENCHMARK(FirstFrame)
    ->ArgName("fit_0_or_1to1_1_or_fitstale_2")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void Pan(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.item())
        f.view->Connect(f.image.get(), { 0, 0 }, DataView::EffectMainPlane, 1.0f);
    f.view->SetImagePivotScale({ ViewWidth / 2.0, Height / 2.0 }, { 1, 1 }, true);
    f.framesUntilComplete();
    std::vector<double> ours, plain;
    double x = ViewWidth / 2.0;
    double step = PanStep;
    // One turn of one side: frames while it pans for PanTurnMs, each at the next pivot; its
    // milliseconds a frame.
    const auto turn = [&](const std::function<bool(double)>& frame) {
        QElapsedTimer clock;
        clock.start();
        int frames = 0;
        while (clock.elapsed() < PanTurnMs) {
            // Back and forth between the image's edges: a pivot held at an edge would scroll
            // nothing, and the frames after it would draw nothing.
            if (x + step > Width - ViewWidth / 2.0 || x + step < ViewWidth / 2.0)
                step = -step;
            x += step;
            if (!frame(x))
                return -1.0;
            ++frames;
        }
        return double(clock.nsecsElapsed()) / 1e6 / frames;
    };
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            ours.push_back(turn([&](double at) {
                f.view->SetImagePivot({ at, Height / 2.0 }, true);
                f.frame();
                return true;
            }));
            // The peer shows the pixels the view shows at each step at 1:1, every one uploaded.
            plain.push_back(turn([&](double at) {
                const int left = int(std::lround(at)) - ViewWidth / 2, top = Height / 2 - ViewHeight / 2;
                return f.plainFrame(0, RectT<int>(left, top, left + ViewWidth, top + ViewHeight),
                           RectT<int>(0, 0, ViewWidth, ViewHeight))
                    >= 0;
            }));
        }
        state.SetIterationTime(Rounds * PanTurnMs / 1000.0);
    }
    state.counters["frame_ms"] = median(ours);
    state.counters["fps"] = 1000.0 / median(ours);
    if (median(plain) > 0)
        state.counters["plain_frame_ms"] = median(plain);
    else
        state.SetLabel("no plain window for the peer");
}
BENCHMARK(Pan)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void OneTileChange(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.item())
        f.view->Connect(f.image.get(), { 0, 0 }, DataView::EffectMainPlane, 1.0f);
    f.view->SetImagePivotScale({ Width / 2.0, Height / 2.0 }, { 1, 1 }, true);
    f.framesUntilComplete();
    std::vector<unsigned char> block(64 * 64 * 3, 200);
    double ms = 0, nodes = 0;
    for (auto _ : state) {
        const PointT<double> at = f.view->Viewport2Image(PointT<double>(ViewWidth / 2.0, ViewHeight / 2.0), nullptr);
        const int x = int(at.x) / 64 * 64, y = int(at.y) / 64 * 64;
        QElapsedTimer clock;
        clock.start();
        setData(*f.image, RectT<int>(x, y, x + 64, y + 64), block.data(), 64 * 3, rgb8());
        f.image->NotifyChanges();
        int toFill = 0;
        const auto& n = f.item()->grid().nodes();
        for (int r = 0; r < n.rows(); ++r)
            for (int c = 0; c < n.columns(); ++c)
                toFill += (n(r, c).flags & GPU::cTextureGrid::NodeFilled) ? 0 : 1;
        f.framesUntilComplete();
        ms = double(clock.nsecsElapsed()) / 1e6;
        nodes = toFill;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["repaint_ms"] = ms;
    state.counters["nodes_refilled"] = nodes;
}
BENCHMARK(OneTileChange)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
