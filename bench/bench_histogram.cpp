// The histogram set of the 24-megapixel photo-like RGB image, 8-bit and 16-bit, as the adjustment
// panels ask for it: the three colour histograms alone, and with the luminosity (one pass over the
// pixels for all four).
//
// Peers, on the same pixels:
// - libvips' hist_find on one thread, from one interleaved buffer in memory. It counts the three
//   bands only (no luminosity), 256 bins for 8-bit and 65536 for 16-bit (we count 2048): its ratio
//   is given on the three-histogram rows.
// - numpy.bincount on the three planes (16-bit values binned first, v * 2047 // 65535, as ours),
//   plus the luminosity (299 R + 587 G + 114 B) // 1000 on the luminosity rows. numpy runs as a
//   program that reads the planes from files and times its own arithmetic and counting (best of
//   five), so that neither its start-up nor the reading is in its figure.
//
// Counters: ms (wall per call, mean) and best_ms; vips_ms and numpy_ms (best of five);
// vips_over_ours and numpy_over_ours, best against best (above 1 the engine is faster). cpu_ms,
// vips_cpu_ms and numpy_cpu_ms are the least processor time of one call, which a loaded machine
// disturbs less than the wall time, with their ratios vips_cpu_over_ours and numpy_cpu_over_ours.

#include "datastorage/histogram/histogramdata.h"

#include "support/peerlibraries.h"
#include "support/peerprogram.h"
#include "support/photoimage.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#ifdef NUVRA_BENCH_VIPS
// GLib's headers use Qt's keyword "signals" as a name.
#pragma push_macro("signals")
#undef signals
#include <vips/vips.h>
#pragma pop_macro("signals")
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

using namespace Nuvra::DataStorage;
using namespace Nuvra::Bench;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr Channel Lum = HistogramData::LuminosityChannel;

// The photo's interleaved 8-bit pixels, or the same widened to 16 bits (v x 257).
const std::vector<std::uint8_t>& pixels8()
{
    static const std::vector<std::uint8_t> pixels = photoPixels(3);
    return pixels;
}

const std::vector<std::uint16_t>& pixels16()
{
    static const std::vector<std::uint16_t> pixels = [] {
        std::vector<std::uint16_t> out(pixels8().size());
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = std::uint16_t(pixels8()[i] * 257u);
        return out;
    }();
    return pixels;
}

template <class T> std::vector<T> planeOf(const std::vector<T>& interleaved, int c)
{
    std::vector<T> out(interleaved.size() / 3);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = interleaved[3 * i + size_t(c)];
    return out;
}

const PixelPlane& photo(int bits)
{
    static const PixelPlane eight = photoPlane(3);
    static const PixelPlane sixteen = [] {
        PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU16, SizeT<int>(PhotoWidth, PhotoHeight));
        for (int c = 0; c < 3; ++c) {
            const std::vector<std::uint16_t> v = planeOf(pixels16(), c);
            setData(*plane.channelReadWrite(ChRed + c), plane.rect(), v.data(), unsigned(PhotoWidth * 2));
        }
        return plane;
    }();
    return bits == 8 ? eight : sixteen;
}

const char* const NumpyScript = R"(
import sys, time
import numpy as np
bits, luminosity = int(sys.argv[1]), sys.argv[2] == "1"
dtype = np.uint8 if bits == 8 else np.uint16
planes = [np.fromfile(p, dtype=dtype) for p in sys.argv[3:6]]
def work():
    if bits == 8:
        bins = [p for p in planes]
    else:
        bins = [p.astype(np.uint32) * 2047 // 65535 for p in planes]
    n = 256 if bits == 8 else 2048
    out = [np.bincount(b, minlength=n) for b in bins]
    if luminosity:
        r, g, b = (p.astype(np.uint32) for p in planes)
        lum = (299 * r + 587 * g + 114 * b) // 1000
        if bits == 16:
            lum = lum * 2047 // 65535
        out.append(np.bincount(lum, minlength=n))
    return out
best, best_cpu = None, None
for _ in range(5):
    t0, c0 = time.perf_counter(), time.process_time()
    work()
    t, c = (time.perf_counter() - t0) * 1000, (time.process_time() - c0) * 1000
    best = t if best is None else min(best, t)
    best_cpu = c if best_cpu is None else min(best_cpu, c)
print(best, best_cpu)
)";

// numpy's best times for the set, -1 when it cannot run.
BestTimes numpyMs(int bits, bool luminosity)
{
    BestTimes best;
    QTemporaryDir dir;
    QStringList arguments { QStringLiteral("-c"), QString::fromLatin1(NumpyScript), QString::number(bits),
        luminosity ? QStringLiteral("1") : QStringLiteral("0") };
    for (int c = 0; c < 3; ++c) {
        const QString path = dir.filePath(QString::number(c));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return best;
        if (bits == 8) {
            const std::vector<std::uint8_t> v = planeOf(pixels8(), c);
            file.write(reinterpret_cast<const char*>(v.data()), qint64(v.size()));
        } else {
            const std::vector<std::uint16_t> v = planeOf(pixels16(), c);
            file.write(reinterpret_cast<const char*>(v.data()), qint64(v.size() * 2));
        }
        arguments << path;
    }
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return best;
    const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
    bool wallOk = false, cpuOk = false;
    const double wall = figures.value(0).toDouble(&wallOk), cpu = figures.value(1).toDouble(&cpuOk);
    if (wallOk && cpuOk)
        best.add(wall, cpu);
    return best;
}

#ifdef NUVRA_BENCH_VIPS
BestTimes vipsMs(int bits, int runs)
{
    BestTimes best;
    if (!startVips(1))
        return best;
    const void* data = bits == 8 ? static_cast<const void*>(pixels8().data()) : pixels16().data();
    const size_t bytes = bits == 8 ? pixels8().size() : pixels16().size() * 2;
    VipsImage* image = vips_image_new_from_memory(
        data, bytes, PhotoWidth, PhotoHeight, 3, bits == 8 ? VIPS_FORMAT_UCHAR : VIPS_FORMAT_USHORT);
    for (int i = 0; i < runs; ++i) {
        VipsImage* out = nullptr;
        const Clock::time_point t0 = Clock::now();
        const double c0 = processCpuMs();
        if (vips_hist_find(image, &out, nullptr) != 0)
            break;
        std::size_t size = 0;
        void* mem = vips_image_write_to_memory(out, &size);
        best.add(msSince(t0), processCpuMs() - c0);
        g_free(mem);
        g_object_unref(out);
    }
    g_object_unref(image);
    return best;
}
#endif

// range(0): bits; range(1): 1 with the luminosity.
void BM_HistogramSet(benchmark::State& state)
{
    const int bits = int(state.range(0));
    const bool luminosity = state.range(1) != 0;
    const PixelPlane& plane = photo(bits);
    ChannelSet set { ChRed, ChGreen, ChBlue };
    if (luminosity)
        set.addChannel(Lum);
    double wall = 0;
    BestTimes ours;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        const double c0 = processCpuMs();
        HistogramData h;
        h.Init(set, false);
        h.Validate(plane);
        benchmark::DoNotOptimize(h.GetByIndex(0).bins().data());
        const double t = msSince(t0);
        wall += t;
        ours.add(t, processCpuMs() - c0);
    }
    state.counters["ms"] = wall / double(state.iterations());
    state.counters["best_ms"] = ours.wall;
    state.counters["cpu_ms"] = ours.cpu;

    const BestTimes numpy = numpyMs(bits, luminosity);
    if (numpy.wall > 0) {
        state.counters["numpy_ms"] = numpy.wall;
        state.counters["numpy_over_ours"] = numpy.wall / ours.wall;
        state.counters["numpy_cpu_ms"] = numpy.cpu;
        state.counters["numpy_cpu_over_ours"] = numpy.cpu / ours.cpu;
    }
#ifdef NUVRA_BENCH_VIPS
    if (!luminosity) {
        const BestTimes vips = vipsMs(bits, 5);
        if (vips.wall > 0) {
            state.counters["vips_ms"] = vips.wall;
            state.counters["vips_over_ours"] = vips.wall / ours.wall;
            state.counters["vips_cpu_ms"] = vips.cpu;
            state.counters["vips_cpu_over_ours"] = vips.cpu / ours.cpu;
        }
    }
#endif
    state.SetLabel(luminosity ? "R, G, B and luminosity in one pass (numpy: bincount x 4)"
                              : "R, G, B (vips hist_find, one thread; numpy bincount x 3)");
}
BENCHMARK(BM_HistogramSet)
    ->ArgsProduct({ { 8, 16 }, { 0, 1 } })
    ->ArgNames({ "bits", "luminosity" })
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace
