// Plane rescaling of a 24-megapixel (6000 x 4000) RGB 8-bit plane to 2048 x 1365, beside plain
// loops over flat buffers doing the same work: a direct bicubic and an area-weighted reduction.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/scaling/rescale.h"
#include "support/cubicreference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using namespace Nuvra::DataStorage;

namespace {

constexpr int SW = 6000;
constexpr int SH = 4000;
constexpr int DW = 2048;
constexpr int DH = 1365;
const ChannelSet RGB { ChRed, ChGreen, ChBlue };

// The generator is seeded by the caller, so a given seed yields the same bytes on every run.
std::vector<std::uint8_t> noise(std::size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::vector<std::uint8_t> data(n);
    for (auto& b : data)
        b = std::uint8_t(gen() & 0xff);
    return data;
}

struct Source
{
    std::vector<std::vector<std::uint8_t>> flat; // one buffer per channel
    PixelPlane plane;

    // Each channel is generated once and kept twice, as a flat buffer and as a plane channel, so
    // the rescaler and the plain loops read identical samples. The seeds run 1, 2, 3, which makes
    // the channels differ.
    Source()
        : plane(RGB, TypeU8, SizeT<int>(SW, SH))
    {
        unsigned seed = 1;
        for (Channel ch : RGB) {
            flat.push_back(noise(std::size_t(SW) * SH, seed++));
            setData(*plane.channelReadWrite(ch), RectT<int>(0, 0, SW, SH), flat.back().data(), SW);
        }
    }
};

const Source& source()
{
    // Built on the first call. The benchmarks call this ahead of their timing loops, so generating
    // the 72 million samples stays out of the figures.
    static const Source s;
    return s;
}

void BM_RescaleBicubic(benchmark::State& state)
{
    const Source& s = source();
    PixelPlane dst(RGB, TypeU8, SizeT<int>(DW, DH));
    for (auto _ : state) {
        rescaleBicubic<std::uint8_t>(&s.plane, &dst, nullptr, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(DW) * DH * 3);
}
BENCHMARK(BM_RescaleBicubic)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Taps
{
    // Source index of the first tap. It can be -1, and the last tap can lie past the end, so users
    // must clamp each index.
    int first;
    float w[4];
};

// Maps destination pixel centres to source positions and weighs the four samples around each. For
// d = 2048, s = 6000 and i = 0, p is about 0.965, so n = 0, first = -1 and the tap distances are
// 1.965, 0.965, -0.035 and -1.035.
std::vector<Taps> taps(int d, int s)
{
    std::vector<Taps> out(static_cast<std::size_t>(d));
    for (int i = 0; i < d; ++i) {
        // The lower bound matters only when enlarging, where the first centres would map below
        // zero and int() would round them up instead of down.
        const double p = std::max(0.0, (i + 0.5) * s / d - 0.5);
        const int n = int(p);
        out[std::size_t(i)].first = n - 1;
        for (int k = 0; k < 4; ++k)
            out[std::size_t(i)].w[k] = float(Nuvra::Test::keysCubic(p - (n - 1 + k)));
    }
    return out;
}

// Plain 16-tap bicubic straight from a flat buffer into a flat buffer.
void BM_PlainBicubicLoop(benchmark::State& state)
{
    const Source& s = source();
    const auto tx = taps(DW, SW);
    const auto ty = taps(DH, SH);
    std::vector<std::uint8_t> out(std::size_t(DW) * DH);
    for (auto _ : state) {
        for (const auto& in : s.flat) {
            for (int y = 0; y < DH; ++y) {
                const Taps& ry = ty[std::size_t(y)];
                for (int x = 0; x < DW; ++x) {
                    const Taps& rx = tx[std::size_t(x)];
                    float acc = 0.0f;
                    for (int k = 0; k < 4; ++k) {
                        // Clamping repeats the border row for taps outside the image; the columns
                        // below do the same.
                        const int r = std::clamp(ry.first + k, 0, SH - 1);
                        const std::uint8_t* row = in.data() + std::size_t(r) * SW;
                        for (int c = 0; c < 4; ++c)
                            acc += float(row[std::clamp(rx.first + c, 0, SW - 1)]) * rx.w[c] * ry.w[k];
                    }
                    // Cubic weights can be negative, so the sum may leave 0..255. Clamping comes
                    // first because converting an out-of-range float to an integer is undefined;
                    // 255.5 still truncates to 255.
                    out[std::size_t(y) * DW + std::size_t(x)] = std::uint8_t(std::clamp(acc, 0.0f, 255.0f) + 0.5f);
                }
            }
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(DW) * DH * 3);
}
BENCHMARK(BM_PlainBicubicLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Plain area-weighted reduction (the work rescaleBicubic does for this pair of sizes): each
// source sample spread over the at most 2 x 2 destination pixels it overlaps.
void BM_PlainAreaLoop(benchmark::State& state)
{
    const Source& s = source();
    const float a = float(DW) / SW, c = float(DH) / SH;
    std::vector<int> ix(SW), iy(SH);
    std::vector<float> fx(SW), fy(SH);
    for (int i = 0; i < SW; ++i) {
        ix[std::size_t(i)] = int(float(i) * a);
        // Share of the sample's width that falls in column ix, the rest going to ix + 1. For i =
        // 2, i * a is about 0.683, so 0.317 / 0.341 gives 0.93 to column 0 and 0.07 to column 1.
        fx[std::size_t(i)] = std::min(1.0f, (float(ix[std::size_t(i)] + 1) - float(i) * a) / a);
    }
    for (int j = 0; j < SH; ++j) {
        iy[std::size_t(j)] = int(float(j) * c);
        fy[std::size_t(j)] = std::min(1.0f, (float(iy[std::size_t(j)] + 1) - float(j) * c) / c);
    }
    // The spare row and column take the writes to X + 1 and r1 at the far edges; they are never
    // read back.
    std::vector<float> acc(std::size_t(DW + 1) * (DH + 1));
    std::vector<std::uint8_t> out(std::size_t(DW) * DH);
    for (auto _ : state) {
        for (const auto& in : s.flat) {
            // The sums accumulate, so they must restart from zero for each channel.
            std::fill(acc.begin(), acc.end(), 0.0f);
            for (int j = 0; j < SH; ++j) {
                float* r0 = acc.data() + std::size_t(iy[std::size_t(j)]) * (DW + 1);
                float* r1 = r0 + (DW + 1);
                const float wy = fy[std::size_t(j)];
                const std::uint8_t* row = in.data() + std::size_t(j) * SW;
                for (int i = 0; i < SW; ++i) {
                    const float v = row[i];
                    const int X = ix[std::size_t(i)];
                    const float wx = fx[std::size_t(i)];
                    // The four weights add up to 1, so each sample is spread without loss.
                    r0[X] += v * wx * wy;
                    r0[X + 1] += (1.0f - wx) * v * wy;
                    r1[X] += v * wx * (1.0f - wy);
                    r1[X + 1] += (1.0f - wx) * v * (1.0f - wy);
                }
            }
            // Each destination pixel gathers about 8.6 samples' worth of weight, and a * c, about
            // 0.1165, turns that sum into a mean.
            const float scale = a * c;
            for (int y = 0; y < DH; ++y)
                for (int x = 0; x < DW; ++x)
                    out[std::size_t(y) * DW + std::size_t(x)] = std::uint8_t(
                        std::clamp(acc[std::size_t(y) * (DW + 1) + std::size_t(x)] * scale, 0.0f, 255.0f) + 0.5f);
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(DW) * DH * 3);
}
BENCHMARK(BM_PlainAreaLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
