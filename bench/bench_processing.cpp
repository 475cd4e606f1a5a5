// Engine overhead: multiply, alpha union and the three-way interpolation over a 24-megapixel
// 8-bit channel through the tile driver, beside a plain contiguous loop with the same arithmetic.

#include "datastorage/processing/baseprocessing.h"
#include "datastorage/processing/processingalphablend.h"
#include "datastorage/processing/processingipol.h"
#include "datastorage/processing/processingmul.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace Nuvra::DataStorage;

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr size_t Pixels = size_t(Width) * size_t(Height);

std::vector<std::uint8_t> randomBytes(unsigned seed)
{
    // Each byte takes the low eight bits of its own draw.
    std::vector<std::uint8_t> v(Pixels);
    std::mt19937 rng(seed);
    for (auto& b : v)
        b = std::uint8_t(rng());
    return v;
}

struct Inputs
{
    // The vectors must be declared before the channels: members are initialised in declaration
    // order, and make() reads the finished vectors. Keeping both forms gives the engine and the
    // plain loops identical input.
    std::vector<std::uint8_t> a = randomBytes(1), b = randomBytes(2), m = randomBytes(3);
    DataChannel ca = make(a), cb = make(b), cm = make(m);

    static DataChannel make(const std::vector<std::uint8_t>& v)
    {
        DataChannel ch(SizeT<int>(Width, Height), TypeU8);
        setData(ch, ch.rect(), v.data(), unsigned(Width));
        return ch;
    }
};

Inputs& inputs()
{
    // Built on the first call and then shared by all the benchmarks, which call this before their
    // timed loop and only read from it.
    static Inputs in;
    return in;
}

void finish(benchmark::State& state)
{
    // One result byte per pixel makes items and bytes equal. Input bytes are not counted.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(Pixels));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Pixels));
}

void runEngine(benchmark::State& state, const ProcessingPtr& op, int args)
{
    Inputs& in = inputs();
    // Needs a benchmark registered with a pair of Args. The first input stays at (0, 0), while the
    // second, and the third if used, take this offset.
    const PointT<int> offset(int(state.range(0)), int(state.range(1)));
    DataChannel result(SizeT<int>(Width, Height), TypeU8);
    for (auto _ : state) {
        // Rebuilt for every pass, so each one starts with the full region and the same initial
        // flag and number.
        DataProcessingResult r { &result, tRegion<int>(result.rect()), false, 0 };
        if (args == 2)
            DataProcessing(*op, r, DataProcessingArgument { &in.ca, { 0, 0 } },
                DataProcessingArgument { &in.cb, offset }, nullptr);
        else
            DataProcessing(*op, r, DataProcessingArgument { &in.ca, { 0, 0 } },
                DataProcessingArgument { &in.cb, offset }, DataProcessingArgument { &in.cm, offset }, nullptr);
        benchmark::ClobberMemory();
    }
    finish(state);
}

void BM_MultiplyEngine(benchmark::State& state)
{
    runEngine(state, GetDataProcessing_mul(TypeU8, TypeU8, TypeU8), 2);
}

void BM_MultiplyPlainLoop(benchmark::State& state)
{
    Inputs& in = inputs();
    std::vector<std::uint8_t> r(Pixels);
    for (auto _ : state) {
        // Adding 127 before dividing by 255 rounds to nearest: 200 * 150 = 30000 gives 30127 / 255
        // = 118, where plain truncation would give 117.
        for (size_t i = 0; i < Pixels; ++i)
            r[i] = std::uint8_t((unsigned(in.a[i]) * in.b[i] + 127u) / 255u);
        benchmark::DoNotOptimize(r.data());
    }
    finish(state);
}

void BM_AlphaUnionEngine(benchmark::State& state)
{
    ProcessingPtr op = GetDataProcessing_alpha_blend(TypeU8, TypeU8, TypeU8);
    op->SetCoeff(0.5f);
    runEngine(state, op, 2);
}

void BM_AlphaUnionPlainLoop(benchmark::State& state)
{
    Inputs& in = inputs();
    std::vector<std::uint8_t> r(Pixels);
    // The engine's coefficient 0.5 on the 8-bit scale: 127.5 rounded up.
    const unsigned k = 128;
    for (auto _ : state) {
        for (size_t i = 0; i < Pixels; ++i) {
            // Multiplying by 257 widens 0..255 to 0..65535. The products below reach about 2.16
            // billion, which fits 32-bit unsigned but not signed. With a = 100 and b = 200, a16 is
            // 25700, kb is 25801, u is 41383 and the result 161.
            const unsigned a16 = in.a[i] * 257u;
            const unsigned kb = (k * 257u * in.b[i] * 257u + 32767u) / 65535u;
            const unsigned u = kb + a16 - (kb * a16 + 32767u) / 65535u;
            r[i] = std::uint8_t((u + 127u) / 257u);
        }
        benchmark::DoNotOptimize(r.data());
    }
    finish(state);
}

void BM_Interpolate3Engine(benchmark::State& state)
{
    ProcessingPtr op = GetDataProcessing_ipol3(TypeU8, TypeU8, TypeU8, TypeU8);
    op->SetCoeff(0.5f);
    runEngine(state, op, 3);
}

void BM_Interpolate3PlainLoop(benchmark::State& state)
{
    Inputs& in = inputs();
    std::vector<std::uint8_t> r(Pixels);
    const int c = 128;
    for (auto _ : state) {
        for (size_t i = 0; i < Pixels; ++i) {
            // The mask scaled by the coefficient, 0..128. Since t never exceeds 255, the sum below
            // cannot go negative even when y < x, so adding 127 rounds correctly. For m = 255, x =
            // 200, y = 100: t = 128 and 38327 / 255 = 150.
            const int t = (in.m[i] * c + 127) / 255;
            const int x = in.a[i], y = in.b[i];
            r[i] = std::uint8_t((x * 255 + t * (y - x) + 127) / 255);
        }
        benchmark::DoNotOptimize(r.data());
    }
    finish(state);
}

} // namespace

BENCHMARK(BM_MultiplyEngine)->Args({ 0, 0 })->Args({ 10, 7 })->Unit(benchmark::kMillisecond);
// The plain loops read all inputs at the same index, so they compare directly with the engine's {
// 0, 0 } case.
BENCHMARK(BM_MultiplyPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaUnionEngine)->Args({ 0, 0 })->Args({ 10, 7 })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaUnionPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Interpolate3Engine)->Args({ 0, 0 })->Args({ 10, 7 })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Interpolate3PlainLoop)->Unit(benchmark::kMillisecond);
