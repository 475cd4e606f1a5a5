// The crop of the 24-megapixel (6000 x 4000) photo-like RGBA image through CropTool::applyCrop,
// on one thread (the resampler has no other):
// - turn 30: the frame turned by 30 degrees at full size, bicubic into a 6000 x 4000 plane
//   (corners beyond the image transparent), 8-bit and 16-bit, with an opaque Alpha as a loaded
//   photograph has it (an Alpha at max counts as none, so interior tiles take the stepped loop),
//   and 8-bit with the photo's Alpha ramp (every tile alpha-weighted);
// - shrink 8: the whole frame to a fixed 750 x 500, 8 x 8 box means then the cubic kernel, 8-bit.
//
// Peers, one thread each, from and into memory:
// - OpenCV's warpAffine (INTER_CUBIC, the same map and output size; python3-opencv, its call
//   timed inside the interpreter). Like for like on the turn; on the shrink it samples 16 taps
//   per output pixel with no pre-filter (aliased), much less work than a reduction.
// - libvips' affine (bicubic interpolator, the same output area) on the turn, and reduce (cubic
//   kernel, 8 x 8) on the shrink: the like-for-like reduction.
//
// Counters: ms (fastest of three calls); opencv_over_ours and vips_over_ours on the peers' rows (above 1
// we are faster).

#include "crop/croptool.h"

#include "datastorage/plane/planeops.h"
#include "support/opencvpeer.h"
#include "support/peerlibraries.h"
#include "support/photoimage.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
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
#include <limits>
#include <vector>

using namespace Nuvra;
using namespace Nuvra::Bench;
using namespace Nuvra::DataStorage;

namespace {

using Clock = std::chrono::steady_clock;

enum Row : int { Turn8 = 0, Turn16 = 1, Turn8AlphaRamp = 2, Shrink8 = 3 };

bool sixteenBit(int row)
{
    return row == Turn16;
}

s_CropOption optionOf(int row)
{
    s_CropOption o;
    if (row == Shrink8) {
        o.fixedSize = { PhotoWidth / 8, PhotoHeight / 8 };
    } else {
        o.angle = 30;
    }
    return o;
}

// Interleaved RGBA: the photo's pixels, Alpha opaque unless the row keeps the ramp; 16-bit as x 257.
template <class T> std::vector<T> pixelsOf(int row)
{
    const std::vector<std::uint8_t> p = photoPixels(4);
    std::vector<T> out(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        const bool alpha = i % 4 == 3;
        const std::uint8_t v = alpha && row != Turn8AlphaRamp ? 255 : p[i];
        out[i] = T(sizeof(T) == 2 ? v * 257 : v);
    }
    return out;
}

struct Source
{
    PixelPlane plane;
    RawImage raw;
    std::vector<std::uint8_t> bytes; // what the peers read
};

const Source& source(int row)
{
    static QTemporaryDir dir;
    static Source sources[4];
    Source& s = sources[row];
    if (!s.raw.path.isEmpty())
        return s;
    const ChannelSet rgba = ChannelSet::standardChannels(CsRGB, true);
    const int type = sixteenBit(row) ? TypeU16 : TypeU8;
    s.plane = PixelPlane(rgba, type, SizeT<int>(PhotoWidth, PhotoHeight));
    if (sixteenBit(row)) {
        const std::vector<std::uint16_t> p = pixelsOf<std::uint16_t>(row);
        s.bytes.assign(reinterpret_cast<const std::uint8_t*>(p.data()),
            reinterpret_cast<const std::uint8_t*>(p.data()) + p.size() * 2);
    } else {
        s.bytes = pixelsOf<std::uint8_t>(row);
    }
    setData(s.plane, s.plane.rect(), s.bytes.data(), unsigned(PhotoWidth * 4 * (sixteenBit(row) ? 2 : 1)),
        PixelFormat(rgba, type));
    s.raw = RawImage { dir.filePath(QStringLiteral("photo%1.raw").arg(row)), PhotoWidth, PhotoHeight, 4,
        sixteenBit(row) ? "uint16" : "uint8" };
    QFile f(s.raw.path);
    if (!f.open(QIODevice::WriteOnly)
        || f.write(reinterpret_cast<const char*>(s.bytes.data()), qint64(s.bytes.size())) != qint64(s.bytes.size()))
        s.raw.path = QStringLiteral("-");
    return s;
}

SizeT<int> outputOf(int row)
{
    return row == Shrink8 ? SizeT<int>(PhotoWidth / 8, PhotoHeight / 8) : SizeT<int>(PhotoWidth, PhotoHeight);
}

const char* labelOf(int row)
{
    switch (row) {
    case Turn8:
        return "turn 30, 8-bit RGBA, opaque Alpha";
    case Turn16:
        return "turn 30, 16-bit RGBA, opaque Alpha";
    case Turn8AlphaRamp:
        return "turn 30, 8-bit RGBA, Alpha ramp";
    default:
        return "shrink 8, 8-bit RGBA, opaque Alpha";
    }
}

double fastestOurs(int row, int runs)
{
    const Source& s = source(row);
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < runs; ++i) {
        CropTool tool;
        tool.sourcePlane = s.plane;
        PixelPlane result;
        tool.targetPlanes.push_back(&result);
        const Clock::time_point t0 = Clock::now();
        const bool ok = tool.applyCrop(optionOf(row), nullptr);
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(ok);
    }
    return best;
}

double& oursMs(int row)
{
    static double ms[4] = {};
    return ms[row];
}

void BM_Crop_Ours(benchmark::State& state)
{
    const int row = int(state.range(0));
    for (auto _ : state)
        oursMs(row) = fastestOurs(row, 3);
    state.counters["ms"] = oursMs(row);
    state.SetLabel(labelOf(row));
}

void BM_Crop_OpenCvWarpCubic(benchmark::State& state)
{
    const int row = int(state.range(0));
    const Source& s = source(row);
    double ms = -1;
    for (auto _ : state)
        ms = openCvWarpCubicMs(
            s.raw, CropTool::cropMap(optionOf(row), s.plane.size()), outputOf(row).width, outputOf(row).height, 3);
    if (ms < 0) {
        state.SkipWithError("python3-opencv is missing");
        return;
    }
    state.counters["ms"] = ms;
    if (oursMs(row) > 0)
        state.counters["opencv_over_ours"] = ms / oursMs(row);
    state.SetLabel(std::string(labelOf(row)) + (row == Shrink8 ? ": 16 taps, no pre-filter" : ""));
}

void BM_Crop_Vips(benchmark::State& state)
{
    const int row = int(state.range(0));
#ifdef NUVRA_BENCH_VIPS
    if (!startVips(1)) {
        state.SkipWithError("vips could not start");
        return;
    }
    const Source& s = source(row);
    VipsImage* image = vips_image_new_from_memory(s.bytes.data(), s.bytes.size(), PhotoWidth, PhotoHeight, 4,
        sixteenBit(row) ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR);
    // vips maps source to destination: the crop map inverted.
    const tAffineTransform<double> forward = CropTool::cropMap(optionOf(row), s.plane.size()).inverted();
    VipsInterpolate* bicubic = vips_interpolate_new("bicubic");
    VipsArrayInt* area = vips_array_int_newv(4, 0, 0, outputOf(row).width, outputOf(row).height);
    double best = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            VipsImage* out = nullptr;
            const Clock::time_point t0 = Clock::now();
            const int failed = row == Shrink8
                ? vips_reduce(image, &out, 8.0, 8.0, "kernel", VIPS_KERNEL_CUBIC, nullptr)
                : vips_affine(image, &out, forward.m11, forward.m21, forward.m12, forward.m22, "interpolate", bicubic,
                    "oarea", area, "odx", forward.dx, "ody", forward.dy, nullptr);
            if (failed) {
                state.SkipWithError("vips failed");
                break;
            }
            std::size_t bytes = 0;
            void* mem = vips_image_write_to_memory(out, &bytes);
            best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            g_free(mem);
            g_object_unref(out);
        }
    }
    vips_area_unref(VIPS_AREA(area));
    g_object_unref(bicubic);
    g_object_unref(image);
    state.counters["ms"] = best;
    if (oursMs(row) > 0)
        state.counters["vips_over_ours"] = best / oursMs(row);
    state.SetLabel(std::string(labelOf(row)) + (row == Shrink8 ? ": vips reduce, cubic" : ": vips affine, bicubic"));
#else
    (void)row;
    state.SkipWithError("built without vips");
#endif
}

void rows(benchmark::internal::Benchmark* b)
{
    b->ArgName("row")->DenseRange(Turn8, Shrink8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

} // namespace

BENCHMARK(BM_Crop_Ours)->Apply(rows);
BENCHMARK(BM_Crop_OpenCvWarpCubic)->Apply(rows);
BENCHMARK(BM_Crop_Vips)->Apply(rows);
