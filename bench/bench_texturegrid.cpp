// Filling a view's texture grid from a colour-managed pyramid. One 24-megapixel photo-like RGB
// image (gradients and grain, no flat tiles) in a wide-gamut profile is shown on an sRGB display:
//
//  - FillLevel: every node of level 0 (47 x 32 nodes) filled from a fresh source entry, so every
//    pixel is converted into the entry's copy and uploaded; beside it a plain cmsDoTransform loop
//    over the same pixels into a buffer (one thread, lcms2's default optimisation). Counters:
//    ours_ms, lcms2_ms, mpix_ours, mpix_lcms2 and ratio (lcms2 time over ours; above 1 ours is
//    faster, though ours also uploads).
//  - FillView/fit and FillView/1:1: the nodes that one 1920 x 1080 view shows at fit (the level
//    the pyramid picks for the fit zoom, with the nodes that cover the view at that level's
//    residual scale) and at 1:1 (level 0, 135 nodes), from a fresh entry: what the first frame
//    after opening or zooming costs. The pyramid levels are computed before the timing starts.
//
// OpenGL comes from Mesa's software renderer: run under an X server with
//   QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a build/release/bench/bench_texturegrid

#include "gpu/gpucaps.h"
#include "gpu/gpuwidget.h"
#include "gpu/ogl/context.h"
#include "gpu/texturegrid.h"

#include "cmm/profile/cprofile.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidtransfer.h"

#include "support/qtplatform.h"
#include "support/testprofiles.h"

#include <QtCore/QElapsedTimer>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

using namespace Nuvra;
using namespace Nuvra::DataStorage;

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr int ViewWidth = 1920;
constexpr int ViewHeight = 1080;

class BenchView : public GPU::GPUWidget
{
public:
    bool DoTestDrawCaps() override
    {
        GPU::tGPUCaps* caps = GPU::tGPUCaps::Get(-1);
        if (caps->initState() == 0)
            caps->Init(GPU::OGL::Extensions(GPU::OGL::ExtARBMultitexture) | GPU::OGL::ExtSGISGenerateMipmap);
        return caps->initState() == 1;
    }
};

struct Fixture
{
    Fixture()
    {
        static int argc = 1;
        static char name[] = "bench_texturegrid";
        static char* argv[] = { name, nullptr };
        Nuvra::Bench::useXcbPlatform();
        app = std::make_unique<QApplication>(argc, argv);
        view = std::make_unique<BenchView>();
        view->resize(64, 64);
        view->show();
        QElapsedTimer wait;
        wait.start();
        while (!view->IsValidGPU() && wait.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);

        wide = Test::CreateWideGamutProfile();
        display = CMM::cProfile::Create_sRGB();
        const PixelFormat rgb(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8);
        pixels.resize(std::size_t(Width) * Height * 3);
        std::mt19937 random(11);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                unsigned char* p = &pixels[(std::size_t(y) * Width + std::size_t(x)) * 3];
                const int grain = int(random() % 17) - 8;
                p[0] = static_cast<unsigned char>(std::clamp(x * 255 / Width + grain, 0, 255));
                p[1] = static_cast<unsigned char>(std::clamp(y * 255 / Height + grain, 0, 255));
                p[2] = static_cast<unsigned char>(std::clamp(((x + y) / 40) % 256 + grain, 0, 255));
            }
        pyramid = std::make_unique<DataPyramid>(rgb, SizeT<int>(Width, Height), wide);
        setData(*pyramid, RectT<int>(0, 0, Width, Height), pixels.data(), unsigned(Width * 3), rgb);
        pyramid->NotifyChanges();
        // The views' levels are computed by the scene graph before a view shows them.
        std::vector<unsigned char> scratch;
        for (int level = 1; level < pyramid->levelCount(); ++level) {
            const SizeT<int> s = pyramid->level(level).size();
            scratch.resize(std::size_t(s.width) * std::size_t(s.height) * 3);
            getData(
                pyramid->level(level), RectT<int>(0, 0, s.width, s.height), scratch.data(), unsigned(s.width * 3), rgb);
        }
    }

    bool ready() const { return view && view->IsValidGPU(); }

    // Fills the nodes of the range from a fresh source entry; milliseconds of wall time.
    double fill(const GPU::RectT<int>& range, int level, double scale)
    {
        view->MakeCurrentGPU();
        GPU::cTextureGrid grid;
        QElapsedTimer timer;
        timer.start();
        grid.InitCache(pyramid.get(), ChannelSet { ChRed, ChGreen, ChBlue }, display);
        grid.UpdateTextures(range, level, { scale, scale }, tAffineTransform<double>::scaling(scale, scale),
            GPU::TexLinear, GPU::TexLinear, true);
        view->gpuContext()->gl()->glFinish();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        grid.CleanupGPU();
        grid.ResetCacheEntry();
        GPU::TextureCacheRegistry().clear();
        view->gpuContext()->monotoneCache().Clear();
        view->DoneCurrentGPU();
        return ms;
    }

    std::unique_ptr<QApplication> app;
    std::unique_ptr<BenchView> view;
    SmartPtr<CMM::cProfile> wide, display;
    std::vector<unsigned char> pixels;
    std::unique_ptr<DataPyramid> pyramid;
};

Fixture& fixture()
{
    static Fixture* f = new Fixture;
    return *f;
}

QByteArray profileBytes(const CMM::cProfile& p)
{
    return Test::SaveProfileToBytes(p);
}

void FillLevel(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready()) {
        state.SkipWithError("no OpenGL context (run under an X server with xcb)");
        return;
    }
    const QByteArray a = profileBytes(*f.wide);
    const QByteArray b = profileBytes(*f.display);
    cmsHPROFILE pa = cmsOpenProfileFromMem(a.constData(), cmsUInt32Number(a.size()));
    cmsHPROFILE pb = cmsOpenProfileFromMem(b.constData(), cmsUInt32Number(b.size()));
    cmsHTRANSFORM t = cmsCreateTransform(pa, TYPE_RGB_8, pb, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    std::vector<unsigned char> out(std::size_t(Width) * Height * 3);
    const GPU::RectT<int> all = GPU::cTextureGrid::NodeRangeFor(GPU::RectT<int>(0, 0, Width, Height));
    double ours = 0, lcms = 0;
    for (auto _ : state) {
        ours += f.fill(all, 0, 1.0);
        QElapsedTimer timer;
        timer.start();
        cmsDoTransform(t, f.pixels.data(), out.data(), cmsUInt32Number(std::size_t(Width) * Height));
        benchmark::DoNotOptimize(out.data());
        lcms += double(timer.nsecsElapsed()) / 1e6;
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(pa);
    cmsCloseProfile(pb);
    const double n = double(state.iterations());
    const double mpix = double(Width) * Height / 1e6;
    state.counters["ours_ms"] = ours / n;
    state.counters["lcms2_ms"] = lcms / n;
    state.counters["mpix_ours"] = mpix / (ours / n / 1000.0);
    state.counters["mpix_lcms2"] = mpix / (lcms / n / 1000.0);
    state.counters["ratio"] = lcms / ours;
}

void FillView(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready()) {
        state.SkipWithError("no OpenGL context (run under an X server with xcb)");
        return;
    }
    const bool fit = state.range(0) == 0;
    double scale = fit ? std::min(double(ViewWidth) / Width, double(ViewHeight) / Height) : 1.0;
    const int level = fit ? f.pyramid->GetLevelForScale(scale) : 0;
    const SizeT<int> size = f.pyramid->level(level).size();
    const GPU::RectT<int> visible(
        0, 0, std::min(size.width, int(ViewWidth / scale)), std::min(size.height, int(ViewHeight / scale)));
    const GPU::RectT<int> range = GPU::cTextureGrid::NodeRangeFor(visible);
    double ms = 0;
    for (auto _ : state)
        ms += f.fill(range, level, scale);
    state.SetLabel(fit ? "fit" : "1:1");
    state.counters["nodes"] = double(range.width() * range.height());
    state.counters["level"] = level;
    state.counters["frame_ms"] = ms / double(state.iterations());
}

} // namespace

BENCHMARK(FillLevel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FillView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
