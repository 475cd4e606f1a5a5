// The adjustment kinds over a 24-megapixel RGBA plane in 8 and 16 bits, one thread, in place on a
// fresh copy of the plane each run (its tiles are written anew, as vips writes a new image).
//
// Peer: libvips on one thread: maplut with the table of the same kind on the four interleaved
// bands (Alpha included, which the adjustments leave alone), invert for Invert. vips's table for
// Threshold thresholds each band by itself, where the adjustment judges the luminance of three;
// Posterize's clean-up passes have no vips counterpart, so its row runs without them and a second
// row gives the default two passes alone.
//
// Counters: ns_per_pixel (ours, wall, best of the runs), vips_ns_per_pixel and
// vips_over_ours (above 1 ours is faster).

#ifdef NUVRA_BENCH_VIPS
// GLib's headers use Qt's keyword "signals" as a name.
#pragma push_macro("signals")
#undef signals
#include <vips/vips.h>
#pragma pop_macro("signals")
#endif

#include "datastorage/plane/planeops.h"
#include "document/adjustments/adjustmentbrightnesscontrast.h"
#include "document/adjustments/adjustmentinvert.h"
#include "document/adjustments/adjustmentlevels.h"
#include "document/adjustments/adjustmentposterize.h"
#include "document/adjustments/adjustmentthreshold.h"
#include "document/scriptablebuffers.h"
#include "support/peerlibraries.h"
#include "support/photoimage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using Clock = std::chrono::steady_clock;

const ChannelSet RGBA = ChannelSet::standardChannels(CsRGB, true);
constexpr double Pixels = double(Bench::PhotoWidth) * Bench::PhotoHeight;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

const PixelPlane& photo(int bits)
{
    static const PixelPlane eight = Bench::photoPlane(4);
    static const PixelPlane sixteen = [] {
        PixelPlane p(RGBA, TypeU16, eight.size());
        copy(p, eight, RGBA, eight.rect(), PointT<int>(0, 0));
        return p;
    }();
    return bits == 8 ? eight : sixteen;
}

enum Kind { KLevels, KPosterize, KPosterizePasses, KThreshold, KBrightnessContrast, KInvert };

std::unique_ptr<Adjustment> make(Kind kind)
{
    switch (kind) {
    case KLevels: {
        auto* a = new Adjustment_Levels;
        a->params = { { ChNone, LevelsParam { 0.1f, 0.9f, 1.3f, 0.0f, 1.0f } },
            { ChRed, LevelsParam { 0.05f, 1.0f, 1.0f, 0.0f, 0.95f } }, { ChGreen, {} }, { ChBlue, {} } };
        return std::unique_ptr<Adjustment>(a);
    }
    case KPosterize:
    case KPosterizePasses: {
        auto* a = new Adjustment_Posterize;
        a->passes = kind == KPosterize ? 0 : 2;
        return std::unique_ptr<Adjustment>(a);
    }
    case KThreshold:
        return std::make_unique<Adjustment_Threshold>();
    case KBrightnessContrast: {
        auto* a = new Adjustment_BrightnessContrast;
        a->brightness = 20;
        a->contrast = 40;
        return std::unique_ptr<Adjustment>(a);
    }
    case KInvert:
        break;
    }
    return std::make_unique<Adjustment_Invert>();
}

// The kind's table for one channel: the adjustment run on a ramp of every value of the type, the
// same table in every colour channel.
template <class T> std::vector<T> tableOf(const Adjustment& a, int bits)
{
    const int count = bits == 8 ? 256 : 65536;
    PixelPlane ramp(
        ChannelSet::standardChannels(CsRGB, false), bits == 8 ? TypeU8 : TypeU16, SizeT<int>(256, count / 256));
    std::vector<T> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        values[std::size_t(i)] = T(i);
    for (Channel c : { ChRed, ChGreen, ChBlue })
        setData(*ramp.channelReadWrite(c), ramp.rect(), values.data(), 256 * sizeof(T));
    Scriptable::tBufferMgr<PixelPlane> buffers;
    a.Apply(ramp, ramp, ChannelsDirty(ChannelSet { ChGreen, ChBlue }, tRegion<int>(ramp.rect())), 0, nullptr, buffers);
    getData(*ramp.channelReadOnly(ChGreen), ramp.rect(), values.data(), 256 * sizeof(T));
    return values;
}

#ifdef NUVRA_BENCH_VIPS
template <class T> std::vector<T> interleavedPhoto(int bits)
{
    const std::vector<std::uint8_t> eight = Bench::photoPixels(4);
    std::vector<T> out(eight.size());
    for (std::size_t i = 0; i < eight.size(); ++i)
        out[i] = bits == 8 ? T(eight[i]) : T(eight[i] * 257);
    return out;
}

template <class T> double vipsBestMs(Kind kind, const Adjustment& a, int bits, int runs)
{
    if (!Bench::startVips(1))
        return 0;
    static const std::vector<T> pixels = interleavedPhoto<T>(bits);
    const VipsBandFormat format = bits == 8 ? VIPS_FORMAT_UCHAR : VIPS_FORMAT_USHORT;
    VipsImage* image = vips_image_new_from_memory(
        pixels.data(), pixels.size() * sizeof(T), Bench::PhotoWidth, Bench::PhotoHeight, 4, format);
    const std::vector<T> table = tableOf<T>(a, bits);
    VipsImage* lut
        = vips_image_new_from_memory(table.data(), table.size() * sizeof(T), int(table.size()), 1, 1, format);
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        VipsImage* out = nullptr;
        const Clock::time_point t0 = Clock::now();
        const int failed = kind == KInvert ? vips_invert(image, &out, nullptr) : vips_maplut(image, &out, lut, nullptr);
        if (failed)
            break;
        std::size_t size = 0;
        void* mem = vips_image_write_to_memory(out, &size);
        const double ms = msSince(t0);
        best = best == 0 ? ms : std::min(best, ms);
        g_free(mem);
        g_object_unref(out);
    }
    g_object_unref(lut);
    g_object_unref(image);
    return best;
}
#endif

// range(0): the kind; range(1): bits.
void BM_Adjustment(benchmark::State& state)
{
    const Kind kind = Kind(state.range(0));
    const int bits = int(state.range(1));
    const std::unique_ptr<Adjustment> a = make(kind);
    const PixelPlane& source = photo(bits);
    Scriptable::tBufferMgr<PixelPlane> buffers;
    const ChannelsDirty dirty(RGBA, tRegion<int>(source.rect()));
    double best = 0;
    for (auto _ : state) {
        PixelPlane plane(source);
        const Clock::time_point t0 = Clock::now();
        a->Apply(plane, plane, dirty, 0, nullptr, buffers);
        const double ms = msSince(t0);
        best = best == 0 ? ms : std::min(best, ms);
        benchmark::DoNotOptimize(plane);
    }
    state.counters["ns_per_pixel"] = best * 1e6 / Pixels;
    double peer = 0;
#ifdef NUVRA_BENCH_VIPS
    if (kind != KPosterizePasses)
        peer = bits == 8 ? vipsBestMs<std::uint8_t>(kind, *a, bits, 5) : vipsBestMs<std::uint16_t>(kind, *a, bits, 5);
#endif
    const std::string note = Bench::reportPeer(
        state, "vips", peer > 0, "vips_ns_per_pixel", peer * 1e6 / Pixels, "vips_over_ours", best * 1e6 / Pixels);
    static const char* const names[]
        = { "Levels", "Posterize (no passes)", "Posterize (2 passes)", "Threshold", "Brightness/Contrast", "Invert" };
    Bench::setNotes(state, { names[kind], bits == 8 ? "8-bit" : "16-bit", note });
}

BENCHMARK(BM_Adjustment)
    ->ArgsProduct({ { KLevels, KPosterize, KPosterizePasses, KThreshold, KBrightnessContrast, KInvert }, { 8, 16 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
