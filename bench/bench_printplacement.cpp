// One drag step of the print placement tool over a letter-size page preview (40 preview pixels
// per inch) in a 1200 x 900 image window: the tool's work in the pointer-move handler - the drag
// applied and every overlay of the view and navigator redrawn (transforms, clips, frames, crop
// marks and labels). Rows:
//  - Poster/6x6: 36 glued sheets with frames, crop marks and labels, a guide dragged across;
//  - Copies/20: 5 x 4 framed copies, the block dragged.
// Counters: step_ms (the mean step; the requirement is below 15 ms) and, apart from it, frame_ms:
// the view's synchronous repaint of the whole window after the step (Mesa's software renderer
// here, so mostly the renderer's own time), beside bare_frame_ms, the same repaint of the page
// preview without the tool.
// OpenGL comes from Mesa's software renderer: run under an X server (xcb is chosen here) with
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 2000x1200x24" build/release/bench/bench_printplacement

#include "print/printplacementtool.h"

#include "datastorage/pyramid/pyramidtransfer.h"
#include "dataview/assistant.h"
#include "dataview/imagewindow.h"
#include "gpu/fastviewport.h"
#include "support/qtplatform.h"
#include "support/viewsurface.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using Nuvra::Detail::DPoint;
using Nuvra::Detail::IPoint;
using Nuvra::Detail::IRect;
using Tool = Nuvra::DataView::PrintPlacementTool;

namespace {

constexpr double PreviewDpi = 40;

QApplication* app()
{
    // The user's settings are never read or written.
    static QTemporaryDir home;
    static int argc = 1;
    static char name[] = "bench_printplacement";
    static char* argv[] = { name, nullptr };
    static QApplication* instance = [] {
        const QByteArray path = home.path().toLocal8Bit();
        setenv("HOME", path.constData(), 1);
        setenv("XDG_CONFIG_HOME", (path + "/config").constData(), 1);
        setenv("XDG_CACHE_HOME", (path + "/cache").constData(), 1);
        setenv("XDG_DATA_HOME", (path + "/data").constData(), 1);
        Nuvra::Bench::useXcbPlatform();
        return new QApplication(argc, argv);
    }();
    return instance;
}

const PixelFormat& rgba8()
{
    static const PixelFormat f(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8);
    return f;
}

std::unique_ptr<DataPyramid> plain(int w, int h, unsigned char grey)
{
    auto pyramid = std::make_unique<DataPyramid>(rgba8(), SizeT<int>(w, h), SmartPtr<CMM::cProfile>());
    const unsigned char pixel[4] = { grey, grey, grey, 255 };
    fill(*pyramid, IRect(0, 0, w, h), pixel, rgba8());
    pyramid->NotifyChanges();
    return pyramid;
}

void settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200)
        QCoreApplication::processEvents();
}

void runDrag(benchmark::State& state, const tPrintParams& p, bool guide)
{
    app();
    DataView::ImageWindow window;
    window.resize(1200, 900);
    window.show();
    GPU::FastViewport* view = window.MasterViewport();
    const SizeT<double> area = p.layout == tPrintParams::Poster ? CalculatePosterSize(p, true) : SizeT<double>(8.5, 11);
    auto preview = plain(int(area.width * PreviewDpi), int(area.height * PreviewDpi), 255);
    view->Connect(preview.get(), DPoint(0, 0), DataView::EffectMainPlane, 1.0f);
    auto picture = plain(2000, 1500, 128);
    settle();
    // The same repaint of the page preview alone, for what the overlays add to a frame.
    double bare = 0;
    constexpr int BareFrames = 20;
    for (int i = 0; i < BareFrames; ++i) {
        QElapsedTimer clock;
        clock.start();
        Nuvra::Bench::repaintView(view);
        bare += double(clock.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents();
    }
    state.counters["bare_frame_ms"] = bare / BareFrames;
    {
        Tool tool;
        tool.SetImageDpi(DPoint(200, 200));
        tool.SetPreviewDpi(DPoint(PreviewDpi, PreviewDpi));
        tool.SetParams(p, false, true);
        tool.SetData(*picture);
        window.SetTool(&tool);
        // The panel's first record after connecting: each poster sheet loads its part.
        tool.SetParams(p, true, false);
        settle();

        IPoint grab;
        if (guide) {
            window.GetAssistantRW()->SetGuidelines({ { 100, Qt::Vertical } });
            const DPoint v = view->Image2Viewport(DPoint(100, 0));
            grab = IPoint(int(v.x), 200);
        } else {
            const Detail::DRect r = tool.PlacedRect();
            const DPoint v = view->Image2Viewport(
                DPoint((r.left + r.right) / 2 * PreviewDpi, (r.top + r.bottom) / 2 * PreviewDpi));
            grab = IPoint(int(v.x), int(v.y));
        }
        bool handled = false;
        tool.OnMousePress(grab, Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, handled, 0, nullptr);
        if (tool.DragMode() == Tool::DragNone)
            state.SkipWithError("nothing grabbed");
        int step = 0;
        double total = 0;
        double frames = 0;
        for (auto _ : state) {
            // To and fro over 40 view pixels.
            const int dx = (step++ % 80) - 40;
            QElapsedTimer clock;
            clock.start();
            tool.OnMouseMove(
                IPoint(grab.x + (dx < 0 ? -dx : dx), grab.y + 1), Qt::LeftButton, Qt::NoModifier, handled, 0, nullptr);
            total += double(clock.nsecsElapsed()) / 1e6;
            state.PauseTiming();
            clock.restart();
            Nuvra::Bench::repaintView(view);
            frames += double(clock.nsecsElapsed()) / 1e6;
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        state.counters["step_ms"] = step ? total / step : 0;
        state.counters["frame_ms"] = step ? frames / step : 0;
        tool.OnMouseRelease(grab, Qt::NoButton, Qt::NoModifier, Qt::LeftButton, handled, 0, nullptr);
        window.SetTool(nullptr);
    }
    view->Disconnect(preview.get());
}

tPrintParams letter()
{
    tPrintParams p;
    p.paper = IRect(0, 0, 850, 1100);
    p.page = IRect(50, 50, 800, 1050);
    p.defaultPage = p.page;
    p.imageSize = SizeT<double>(10, 7.5);
    p.frame = true;
    p.frameWidth = 0.1;
    return p;
}

void Poster(benchmark::State& state)
{
    tPrintParams p = letter();
    p.layout = tPrintParams::Poster;
    p.placement = tPrintParams::FitToPage;
    p.posterColumns = p.posterRows = 6;
    p.glue = true;
    p.cutLines = true;
    p.pageNumbers = true;
    p.background = QColor(250, 240, 220);
    runDrag(state, p, true);
}

void Copies(benchmark::State& state)
{
    tPrintParams p = letter();
    p.copies = 20;
    p.copiesHor = 5;
    p.copiesVert = 4;
    p.spacing = 0.1;
    p.scale = 0.12;
    p.placement = tPrintParams::CustomOffset;
    p.offset = DPoint(0.7, 1.0);
    runDrag(state, p, false);
}

} // namespace

BENCHMARK(Poster)->Name("Poster/6x6")->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(Copies)->Name("Copies/20")->Unit(benchmark::kMillisecond)->Iterations(300);
