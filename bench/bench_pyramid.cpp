// Building the coarser levels of a 24-megapixel (6000 x 4000) RGBA pyramid, and reading level 3 of
// it cold (as the reads compute it, one tile at a time, and after the levels were reduced in bands
// on all threads), beside a plain 2 x 2 reduction loop over the same planar data.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/pyramid/bandedreduce.h"
#include "datastorage/pyramid/datapyramid.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace Nuvra;
using namespace Nuvra::DataStorage;

namespace {

constexpr int W = 6000;
constexpr int H = 4000;
const ChannelSet RGBA { ChRed, ChGreen, ChBlue, ChAlpha };

std::vector<std::uint8_t> noise(std::size_t bytes, unsigned seed)
{
    std::mt19937 gen(seed);
    std::vector<std::uint8_t> data(bytes);
    for (std::size_t i = 0; i < bytes; i += 4) {
        const std::uint32_t v = gen();
        for (std::size_t k = 0; k < 4 && i + k < bytes; ++k)
            data[i + k] = std::uint8_t(v >> (8 * k));
    }
    return data;
}

const PixelPlane& source()
{
    static const PixelPlane plane = [] {
        PixelPlane p(RGBA, TypeU8, SizeT<int>(W, H), nullptr);
        const std::vector<std::uint8_t> data = noise(std::size_t(W) * H * 4, 7);
        setData(p, p.rect(), data.data(), W * 4, PixelFormat(RGBA, TypeU8));
        return p;
    }();
    return plane;
}

// The same content as four planar 8-bit buffers.
const std::vector<std::vector<std::uint8_t>>& planar()
{
    static const std::vector<std::vector<std::uint8_t>> planes = [] {
        std::vector<std::vector<std::uint8_t>> out;
        for (Channel c : RGBA) {
            std::vector<std::uint8_t> b(std::size_t(W) * H);
            getData(*source().channelReadOnly(c), RectT<int>(0, 0, W, H), b.data(), W);
            out.push_back(std::move(b));
        }
        return out;
    }();
    return planes;
}

// One plain 2:1 reduction with rounded 2 x 2 means; odd edges repeat the last row or column.
void reducePlain(const std::uint8_t* src, int w, int h, std::uint8_t* dst, int dw, int dh)
{
    for (int y = 0; y < dh; ++y) {
        const std::uint8_t* r0 = src + std::size_t(2 * y) * w;
        const std::uint8_t* r1 = src + std::size_t(std::min(2 * y + 1, h - 1)) * w;
        std::uint8_t* d = dst + std::size_t(y) * dw;
        for (int x = 0; x < dw; ++x) {
            const int x0 = 2 * x, x1 = std::min(2 * x + 1, w - 1);
            d[x] = std::uint8_t((r0[x0] + r0[x1] + r1[x0] + r1[x1] + 2) >> 2);
        }
    }
}

// Reduces every planar channel `levels` times; returns the number of output bytes.
std::size_t plainLevels(int levels, std::vector<std::uint8_t>& scratchA, std::vector<std::uint8_t>& scratchB)
{
    std::size_t bytes = 0;
    for (const std::vector<std::uint8_t>& channel : planar()) {
        const std::uint8_t* src = channel.data();
        int w = W, h = H;
        for (int k = 1; k <= levels; ++k) {
            const int dw = std::max(1, (w + 1) >> 1), dh = std::max(1, (h + 1) >> 1);
            std::vector<std::uint8_t>& dst = (k & 1) ? scratchA : scratchB;
            reducePlain(src, w, h, dst.data(), dw, dh);
            bytes += std::size_t(dw) * dh;
            src = dst.data();
            w = dw;
            h = dh;
        }
        benchmark::DoNotOptimize(src);
    }
    return bytes;
}

void readLevels(const DataPyramid& p, int first, int last)
{
    for (int k = first; k <= last; ++k) {
        const PyramidLevel& level = p.level(k);
        for (Channel c : RGBA)
            benchmark::DoNotOptimize(level.channelReadOnly(level.rect(), c));
    }
}

void BM_PyramidBuildAllLevels(benchmark::State& state)
{
    source();
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<DataPyramid>(source());
        state.ResumeTiming();
        readLevels(*p, 1, p->levelCount() - 1);
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_PyramidBuildAllLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainReduceAllLevels(benchmark::State& state)
{
    planar();
    std::vector<std::uint8_t> a(std::size_t(W) * H / 4 + W + H + 1), b(a.size());
    const int levels = CalcPyramidLevels(SizeT<int>(W, H)) - 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(plainLevels(levels, a, b));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_PlainReduceAllLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument 0: the reads compute the levels, one tile at a time; 1: the levels are reduced in bands
// on all threads first.
void BM_PyramidReadLevel3Cold(benchmark::State& state)
{
    const bool banded = state.range(0) == 1;
    source();
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<DataPyramid>(source());
        state.ResumeTiming();
        if (banded)
            validateInBands(*p, 3, tRegion<int>(p->level(3).rect()), RGBA);
        readLevels(*p, 3, 3);
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_PyramidReadLevel3Cold)
    ->ArgName("reads_0_or_bands_1")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PlainReduceToLevel3(benchmark::State& state)
{
    planar();
    std::vector<std::uint8_t> a(std::size_t(W) * H / 4 + W + H + 1), b(a.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(plainLevels(3, a, b));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_PlainReduceToLevel3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
