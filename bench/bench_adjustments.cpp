// The adjustment kinds over a 24-megapixel RGBA plane in 8 and 16 bits, one thread, in place on a
// fresh copy of the plane each run (its tiles are written anew, as vips writes a new image).
//
// Peer: libvips on one thread: maplut with the table of the same kind on the four interleaved
// bands (Alpha included, which the adjustments leave alone), invert for Invert. vips's table for
// Threshold thresholds each band by itself, where the adjustment judges the luminance of three;
// Posterize's clean-up passes have no vips counterpart, so its row runs without them and a second
// row gives the default two passes alone.
//
// Each of our runs is followed by one of the peer's, so that a busy spell of a shared machine falls
// on both alike. Counters: ns_per_pixel (ours, wall, best of the runs), vips_ns_per_pixel (the
// same of the peer's runs) and vips_over_ours (above 1 ours is faster).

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

// The peer's images made once per case; run() times one maplut (or invert) written to memory.
template <class T> class VipsPeer
{
public:
    VipsPeer(Kind kind, const Adjustment& a, int bits)
        : m_kind(kind)
        , m_pixels(interleavedPhoto<T>(bits))
        , m_table(tableOf<T>(a, bits))
    {
        if (!Bench::startVips(1))
            return;
        const VipsBandFormat format = bits == 8 ? VIPS_FORMAT_UCHAR : VIPS_FORMAT_USHORT;
        m_image = vips_image_new_from_memory(
            m_pixels.data(), m_pixels.size() * sizeof(T), Bench::PhotoWidth, Bench::PhotoHeight, 4, format);
        m_lut
            = vips_image_new_from_memory(m_table.data(), m_table.size() * sizeof(T), int(m_table.size()), 1, 1, format);
    }
    ~VipsPeer()
    {
        if (m_lut)
            g_object_unref(m_lut);
        if (m_image)
            g_object_unref(m_image);
    }
    VipsPeer(const VipsPeer&) = delete;
    VipsPeer& operator=(const VipsPeer&) = delete;

    // Milliseconds of one run; 0 when vips is missing or failed.
    double run() const
    {
        if (!m_image || !m_lut)
            return 0;
        VipsImage* out = nullptr;
        const Clock::time_point t0 = Clock::now();
        const int failed
            = m_kind == KInvert ? vips_invert(m_image, &out, nullptr) : vips_maplut(m_image, &out, m_lut, nullptr);
        if (failed)
            return 0;
        std::size_t size = 0;
        void* mem = vips_image_write_to_memory(out, &size);
        const double ms = msSince(t0);
        g_free(mem);
        g_object_unref(out);
        return mem ? ms : 0;
    }

private:
    Kind m_kind;
    std::vector<T> m_pixels;
    std::vector<T> m_table;
    VipsImage* m_image = nullptr;
    VipsImage* m_lut = nullptr;
};

// The peer's run beside each of ours, so that a busy spell of the machine falls on both alike.
template <class T> std::function<double()> vipsRunner(Kind kind, const Adjustment& a, int bits)
{
    const auto peer = std::make_shared<VipsPeer<T>>(kind, a, bits);
    return [peer] { return peer->run(); };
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
    std::function<double()> peerRun = [] { return 0.0; };
#ifdef NUVRA_BENCH_VIPS
    if (kind != KPosterizePasses)
        peerRun = bits == 8 ? vipsRunner<std::uint8_t>(kind, *a, bits) : vipsRunner<std::uint16_t>(kind, *a, bits);
#endif
    double best = 0;
    double peer = 0;
    for (auto _ : state) {
        PixelPlane plane(source);
        const Clock::time_point t0 = Clock::now();
        a->Apply(plane, plane, dirty, 0, nullptr, buffers);
        const double ms = msSince(t0);
        best = best == 0 ? ms : std::min(best, ms);
        benchmark::DoNotOptimize(plane);
        const double theirs = peerRun();
        peer = peer == 0 ? theirs : (theirs > 0 ? std::min(peer, theirs) : peer);
    }
    state.counters["ns_per_pixel"] = best * 1e6 / Pixels;
    const std::string note = Bench::reportPeer(
        state, "vips", peer > 0, "vips_ns_per_pixel", peer * 1e6 / Pixels, "vips_over_ours", best * 1e6 / Pixels);
    static const char* const names[]
        = { "Levels", "Posterize (no passes)", "Posterize (2 passes)", "Threshold", "Brightness/Contrast", "Invert" };
    Bench::setNotes(state, { names[kind], bits == 8 ? "8-bit" : "16-bit", note });
}

BENCHMARK(BM_Adjustment)
    ->ArgsProduct({ { KLevels, KPosterize, KPosterizePasses, KThreshold, KBrightnessContrast, KInvert }, { 8, 16 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
