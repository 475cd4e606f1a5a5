// Curves, Hue/Saturation and Black and White over 24 megapixels, one thread, in place on a fresh
// copy of the plane each run (its tiles are written anew, as vips writes a new image).
//
// Peers: libvips on one thread, output written to memory.
// - Curves (8- and 16-bit RGBA): maplut with the table of the same curves on the four interleaved
//   bands (Alpha included, which Curves leaves alone here).
// - Hue/Saturation (float RGB): vips's HSV round trip, sRGB to HSV and back. vips's HSV works on
//   8-bit data only, so its row is 8-bit against our float; it has no hue table or sector
//   conversion either, so the ratio is an order of magnitude, not like for like.
// - Black and White (8-bit RGB): recomb with a 3 x 3 matrix and a cast back to 8 bits; a linear
//   mix, where ours weights by hue.
//
// Counters: ns_per_pixel (ours, wall, best of the runs), vips_ns_per_pixel and vips_over_ours
// (above 1 ours is faster).

#ifdef NUVRA_BENCH_VIPS
// GLib's headers use Qt's keyword "signals" as a name.
#pragma push_macro("signals")
#undef signals
#include <vips/vips.h>
#pragma pop_macro("signals")
#endif

#include "datastorage/plane/planeops.h"
#include "document/adjustments/adjustmentblackandwhite.h"
#include "document/adjustments/adjustmentcurves.h"
#include "document/adjustments/adjustmenthuesaturation.h"
#include "document/scriptablebuffers.h"
#include "support/peerlibraries.h"
#include "support/photoimage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using Clock = std::chrono::steady_clock;

const ChannelSet RGBA = ChannelSet::standardChannels(CsRGB, true);
const ChannelSet RGB = ChannelSet::standardChannels(CsRGB, false);
constexpr double Pixels = double(Bench::PhotoWidth) * Bench::PhotoHeight;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

enum Kind { KCurves8, KCurves16, KHueSaturation, KBlackAndWhite };

const PixelPlane& photo(Kind kind)
{
    static const PixelPlane eight = Bench::photoPlane(4);
    static const PixelPlane sixteen = [] {
        PixelPlane p(RGBA, TypeU16, eight.size());
        copy(p, eight, RGBA, eight.rect(), PointT<int>(0, 0));
        return p;
    }();
    static const PixelPlane floats = [] {
        PixelPlane p(RGB, TypeFloat, eight.size());
        copy(p, eight, RGB, eight.rect(), PointT<int>(0, 0));
        return p;
    }();
    static const PixelPlane rgb = [] {
        PixelPlane p(RGB, TypeU8, eight.size());
        copy(p, eight, RGB, eight.rect(), PointT<int>(0, 0));
        return p;
    }();
    switch (kind) {
    case KCurves8:
        return eight;
    case KCurves16:
        return sixteen;
    case KHueSaturation:
        return floats;
    case KBlackAndWhite:
        break;
    }
    return rgb;
}

CurvesParam curve(std::vector<PointT<float>> points)
{
    CurvesParam p;
    p.points = std::move(points);
    return p;
}

std::unique_ptr<Adjustment> make(Kind kind)
{
    switch (kind) {
    case KCurves8:
    case KCurves16: {
        auto* a = new Adjustment_Curves;
        const CurvesParam s = curve({ { 0, 0 }, { 0.25f, 0.18f }, { 0.6f, 0.7f }, { 1, 1 } });
        a->params = { { ChNone, curve({ { 0, 0.05f }, { 0.5f, 0.55f }, { 1, 0.95f } }) }, { ChRed, s }, { ChGreen, s },
            { ChBlue, s } };
        return std::unique_ptr<Adjustment>(a);
    }
    case KHueSaturation: {
        auto* a = new Adjustment_HueSaturation;
        a->params.ranges[0].hue = 0.6f;
        a->params.ranges[0].saturation = 0.2f;
        a->params.ranges[Adjustment_HueSaturation::Blues].lightness = 0.1f;
        return std::unique_ptr<Adjustment>(a);
    }
    case KBlackAndWhite:
        break;
    }
    auto* a = new Adjustment_BlackAndWhite;
    a->params.weights = { 0.4f, 0.6f, 0.2f, 0.6f, 0.8f, 0.6f };
    return std::unique_ptr<Adjustment>(a);
}

#ifdef NUVRA_BENCH_VIPS
// The curves' table for one channel: the adjustment run on a ramp of every value of the type.
template <class T> std::vector<T> tableOf(const Adjustment& a, int bits)
{
    const int count = bits == 8 ? 256 : 65536;
    PixelPlane ramp(RGB, bits == 8 ? TypeU8 : TypeU16, SizeT<int>(256, count / 256));
    std::vector<T> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        values[std::size_t(i)] = T(i);
    for (Channel c : { ChRed, ChGreen, ChBlue })
        setData(*ramp.channelReadWrite(c), ramp.rect(), values.data(), 256 * sizeof(T));
    Scriptable::tBufferMgr<PixelPlane> buffers;
    a.Apply(ramp, ramp, ChannelsDirty(RGB, tRegion<int>(ramp.rect())), 0, nullptr, buffers);
    getData(*ramp.channelReadOnly(ChGreen), ramp.rect(), values.data(), 256 * sizeof(T));
    return values;
}

template <class T> std::vector<T> interleavedPhoto(int bands, int bits)
{
    const std::vector<std::uint8_t> eight = Bench::photoPixels(bands);
    std::vector<T> out(eight.size());
    for (std::size_t i = 0; i < eight.size(); ++i)
        out[i] = bits == 8 ? T(eight[i]) : T(eight[i] * 257);
    return out;
}

// Runs the peer's operation `runs` times on the image and answers the best wall time.
template <class F> double bestMs(VipsImage* image, int runs, F&& operation)
{
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        VipsImage* out = nullptr;
        const Clock::time_point t0 = Clock::now();
        if (!operation(image, &out))
            break;
        std::size_t size = 0;
        void* mem = vips_image_write_to_memory(out, &size);
        const double ms = msSince(t0);
        best = best == 0 ? ms : std::min(best, ms);
        g_free(mem);
        g_object_unref(out);
    }
    return best;
}

double vipsBestMs(Kind kind, const Adjustment& a, int runs)
{
    if (!Bench::startVips(1))
        return 0;
    if (kind == KCurves8 || kind == KCurves16) {
        const int bits = kind == KCurves8 ? 8 : 16;
        const VipsBandFormat format = bits == 8 ? VIPS_FORMAT_UCHAR : VIPS_FORMAT_USHORT;
        const auto run = [&](auto zero) {
            using T = decltype(zero);
            static const std::vector<T> pixels = interleavedPhoto<T>(4, bits);
            const std::vector<T> table = tableOf<T>(a, bits);
            VipsImage* image = vips_image_new_from_memory(
                pixels.data(), pixels.size() * sizeof(T), Bench::PhotoWidth, Bench::PhotoHeight, 4, format);
            VipsImage* lut
                = vips_image_new_from_memory(table.data(), table.size() * sizeof(T), int(table.size()), 1, 1, format);
            const double ms = bestMs(
                image, runs, [lut](VipsImage* in, VipsImage** out) { return vips_maplut(in, out, lut, nullptr) == 0; });
            g_object_unref(lut);
            g_object_unref(image);
            return ms;
        };
        return bits == 8 ? run(std::uint8_t()) : run(std::uint16_t());
    }
    static const std::vector<std::uint8_t> pixels = interleavedPhoto<std::uint8_t>(3, 8);
    VipsImage* image = vips_image_new_from_memory(
        pixels.data(), pixels.size(), Bench::PhotoWidth, Bench::PhotoHeight, 3, VIPS_FORMAT_UCHAR);
    image->Type = VIPS_INTERPRETATION_sRGB;
    double ms = 0;
    if (kind == KHueSaturation) {
        ms = bestMs(image, runs, [](VipsImage* in, VipsImage** out) {
            VipsImage* hsv = nullptr;
            if (vips_colourspace(in, &hsv, VIPS_INTERPRETATION_HSV, nullptr))
                return false;
            const bool ok = vips_colourspace(hsv, out, VIPS_INTERPRETATION_sRGB, nullptr) == 0;
            g_object_unref(hsv);
            return ok;
        });
    } else {
        const double m[9] = { 0.4, 0.4, 0.2, 0.4, 0.4, 0.2, 0.4, 0.4, 0.2 };
        VipsImage* matrix = vips_image_new_matrix_from_array(3, 3, m, 9);
        ms = bestMs(image, runs, [matrix](VipsImage* in, VipsImage** out) {
            VipsImage* mixed = nullptr;
            if (vips_recomb(in, &mixed, matrix, nullptr))
                return false;
            const bool ok = vips_cast(mixed, out, VIPS_FORMAT_UCHAR, nullptr) == 0;
            g_object_unref(mixed);
            return ok;
        });
        g_object_unref(matrix);
    }
    g_object_unref(image);
    return ms;
}
#endif

// range(0): the kind.
void BM_ColourAdjustment(benchmark::State& state)
{
    const Kind kind = Kind(state.range(0));
    const std::unique_ptr<Adjustment> a = make(kind);
    const PixelPlane& source = photo(kind);
    Scriptable::tBufferMgr<PixelPlane> buffers;
    const ChannelsDirty dirty(source.channelSet(FilterAll), tRegion<int>(source.rect()));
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
    peer = vipsBestMs(kind, *a, 5);
#endif
    const std::string note = Bench::reportPeer(
        state, "vips", peer > 0, "vips_ns_per_pixel", peer * 1e6 / Pixels, "vips_over_ours", best * 1e6 / Pixels);
    static const char* const names[] = { "Curves 8-bit RGBA (vips maplut)", "Curves 16-bit RGBA (vips maplut)",
        "Hue/Saturation float RGB (vips HSV round trip, 8-bit)", "Black and White 8-bit RGB (vips recomb)" };
    Bench::setNotes(state, { names[kind], note });
}

BENCHMARK(BM_ColourAdjustment)
    ->Arg(KCurves8)
    ->Arg(KCurves16)
    ->Arg(KHueSaturation)
    ->Arg(KBlackAndWhite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
