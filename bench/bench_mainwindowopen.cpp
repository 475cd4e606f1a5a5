// Opening a 24-megapixel photo in the main window: from the open request to the first complete
// frame of the image window (the load thread, installing the document, compositing and drawing),
// for a JPEG, a TIFF and a DNG of 6000 x 4000 pixels, beside `vips copy` of the same file (its
// start-up subtracted), which runs once before each open. Each open and each peer run starts from
// an idle window: the previous photo's mode preview has ended. Every view of the image window counts, those the window
// makes while the photo opens included; the frame counts once the view has drawn all it shows and the workspace has run
// its deferred view actions (found at the next frame or the next check; the time is the frame's).
//
// Counters: min_ms and median_ms of the opens (the row's time is their mean); vips_ms and
// vips_over_open (vips' median over ours: above 1 ours is faster); sys_ms and faults (the
// process's system CPU time and page faults per open: first touches of fresh memory).
// NUVRA_BENCH_NO_THP=1 runs without transparent huge pages, to see what they save.
//
// vips reads a DNG's first directory, its 75 x 50 preview, so the DNG row also runs dcraw_emu's
// development to a 16-bit TIFF (dcraw_ms, dcraw_over_open), the nearest floor of opening it.
// Needs an X server (the image window draws through OpenGL; xcb is chosen here):
//   xvfb-run -a -s "-screen 0 2560x1600x24" build/release/bench/bench_mainwindowopen

#include "app/mainwindow/pluginui.h"
#include "dataview/imagewindow.h"
#include "filters/framework/threadfilterui.h"
#include "support/dngfiles.h"
#include "support/peerlibraries.h"
#include "support/peerprogram.h"
#include "support/photoimage.h"
#include "support/processusage.h"
#include "support/windowbench.h"
#include "workspace/workspace.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Nuvra;

namespace {

constexpr int FrameTimeoutMs = 120000;
constexpr int IdleTimeoutMs = 300000;
// How often the open looks whether the views have settled after the last frame; it only finds the
// end, the time reported is the frame's own.
constexpr int SettleCheckMs = 5;
constexpr int Opens = 5;

enum Kind { Jpeg = 0, Tiff = 1, Dng = 2 };

struct Fixture
{
    Bench::WindowBench bench { "bench_mainwindowopen", QSize(1600, 1000) };
    QString files[3];

    Fixture()
    {
        files[Jpeg] = bench.writePhoto(QStringLiteral("photo.jpg"));
        files[Tiff] = bench.writePhoto(QStringLiteral("photo.tif"));
        const QString dng = bench.folder() + QStringLiteral("/photo.dng");
        if (Bench::writeGeneratedDng(dng, Bench::PhotoWidth, Bench::PhotoHeight))
            files[Dng] = dng;
    }

    // No job of the current mode running or waiting.
    bool idle() const
    {
        const auto* filter
            = dynamic_cast<const Document::Filters::ThreadFilterUI*>(bench.window().workSpace().Filter().get());
        return !filter || (!filter->JobInProcessing() && !filter->IsDeferredUpdatePending());
    }

    // Milliseconds from the request to the first complete frame, or a negative value when the load
    // failed or no such frame came.
    double open(const QString& path)
    {
        stall.clear();
        QEventLoop loop;
        QElapsedTimer clock;
        bool loaded = false;
        bool ok = false;
        double framedMs = -1;
        double completeMs = -1;
        PluginUI& window = bench.window();
        const auto settled = [&] {
            if (loaded && framedMs >= 0 && window.workSpace().DeferredViewActions() == 0 && bench.viewsComplete()) {
                completeMs = framedMs;
                loop.quit();
            }
        };
        QObject::connect(&window, &PluginUI::loadFinished, &loop, [&](bool result) {
            loaded = true;
            ok = result;
            if (!result)
                loop.quit();
        });
        const Bench::FrameWatch frames(bench.imageWindow(), [&](GPU::FastViewport*) {
            if (loaded && bench.imageWindow().BaseImageExist() && bench.viewsComplete())
                framedMs = double(clock.nsecsElapsed()) / 1e6;
            settled();
        });
        QTimer check;
        check.setInterval(SettleCheckMs);
        QObject::connect(&check, &QTimer::timeout, &loop, settled);
        check.start();
        QTimer::singleShot(FrameTimeoutMs, &loop, &QEventLoop::quit);
        clock.start();
        window.loadImage(path);
        loop.exec();
        if (ok && completeMs < 0)
            stall = std::string(loaded ? "" : "no load end; ")
                + (framedMs < 0 ? "no complete frame after the load; " : "")
                + (window.workSpace().DeferredViewActions()
                        ? "deferred view actions " + std::to_string(window.workSpace().DeferredViewActions()) + "; "
                        : "")
                + bench.viewsPending();
        return ok ? completeMs : -1;
    }

    // What was still pending when the last open gave up.
    std::string stall;
};

Fixture& fixture()
{
    return Bench::windowFixture<Fixture>();
}

// A peer's runs of the file, start-up subtracted, one before each open of ours, so that a busy
// spell of the machine falls on both alike.
struct PeerRuns
{
    PeerRuns(const QString& program, const QStringList& startup, const QStringList& arguments)
        : peer(program, startup)
        , arguments(arguments)
    {
    }
    // False once a run has failed; nothing when the peer is not installed.
    bool run()
    {
        if (!peer.available() || failed)
            return !failed;
        const Bench::PeerTimes t = peer.run(arguments);
        failed = !t.ok;
        if (t.ok)
            runs.push_back(t.wallMs);
        return t.ok;
    }
    // The median run: 0 when the peer is not installed, -1 when a run failed.
    double medianMs() const { return failed ? -1 : (runs.empty() ? 0 : Bench::median(runs)); }

    const Bench::PeerProgram peer;
    const QStringList arguments;
    std::vector<double> runs;
    bool failed = false;
};

// The peer's counters, or a note that says why there are none: a failed run is not a missing peer.
std::string peerNote(benchmark::State& state, const std::string& peer, double peerMs, const std::string& timeCounter,
    const std::string& ratioCounter, double oursMs)
{
    if (peerMs < 0)
        return peer + " failed on the file";
    return Bench::reportPeer(state, peer, peerMs > 0, timeCounter, peerMs, ratioCounter, oursMs);
}

void BM_OpenToFirstFrame(benchmark::State& state, Kind kind)
{
    Fixture& f = fixture();
    const QString path = f.files[kind];
    if (path.isEmpty()) {
        state.SkipWithError(kind == Dng ? "the DNG could not be written (make_dng.py needs python3-numpy)"
                                        : "the test file could not be written");
        return;
    }
    const bool noHugePages = Bench::hugePagesOffOnRequest();
    const QString tiny = f.bench.folder() + (kind == Jpeg ? "/tiny.jpg" : "/tiny.tif");
    Bench::runProgram(
        QStringLiteral("vips"), { QStringLiteral("black"), tiny, QStringLiteral("1"), QStringLiteral("1") });
    const QString out = f.bench.folder() + QStringLiteral("/copy.v");
    PeerRuns vips(QStringLiteral("vips"), { QStringLiteral("copy"), tiny, out }, { QStringLiteral("copy"), path, out });
    const QString tinyDng = f.bench.folder() + QStringLiteral("/tiny.dng");
    const bool dcrawReady = kind == Dng && Bench::writeGeneratedDng(tinyDng, 64, 48);
    PeerRuns dcraw(QStringLiteral("dcraw_emu"), { QStringLiteral("-T"), QStringLiteral("-4"), tinyDng },
        { QStringLiteral("-T"), QStringLiteral("-4"), path });

    std::vector<double> times;
    Bench::ProcessUsage usage;
    for (auto _ : state) {
        if (!Bench::WindowBench::processUntil([&] { return f.idle(); }, IdleTimeoutMs)) {
            state.SkipWithError("the previous photo's mode preview did not end");
            return;
        }
        // The peers run while the window is idle, so that neither takes the other's cores.
        vips.run();
        if (dcrawReady)
            dcraw.run();
        const Bench::ProcessUsage before = Bench::ProcessUsage::now();
        const double ms = f.open(path);
        usage += Bench::ProcessUsage::now() - before;
        if (ms < 0) {
            const std::string why = f.stall.empty() ? "the load failed" : "no settled frame came: " + f.stall;
            state.SkipWithError(why.c_str());
            return;
        }
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    const double n = double(times.size());
    const double ours = Bench::median(times);
    state.counters["min_ms"] = *std::min_element(times.begin(), times.end());
    state.counters["median_ms"] = ours;
    state.counters["sys_ms"] = usage.systemMs / n;
    state.counters["faults"] = usage.minorFaults / n;

    std::string dcrawNote;
    if (kind == Dng)
        dcrawNote
            = peerNote(state, "dcraw_emu", dcrawReady ? dcraw.medianMs() : -1, "dcraw_ms", "dcraw_over_open", ours);
    Bench::setNotes(state,
        { peerNote(state, "vips", vips.medianMs(), "vips_ms", "vips_over_open", ours), dcrawNote,
            kind == Dng ? "vips reads the preview only" : "", noHugePages ? "no huge pages" : "" });
}

BENCHMARK_CAPTURE(BM_OpenToFirstFrame, jpeg, Jpeg)->Unit(benchmark::kMillisecond)->Iterations(Opens)->UseManualTime();
BENCHMARK_CAPTURE(BM_OpenToFirstFrame, tiff, Tiff)->Unit(benchmark::kMillisecond)->Iterations(Opens)->UseManualTime();
BENCHMARK_CAPTURE(BM_OpenToFirstFrame, dng, Dng)->Unit(benchmark::kMillisecond)->Iterations(Opens)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return Nuvra::Bench::runWindowBenchmarks<Fixture>(argc, argv);
}
