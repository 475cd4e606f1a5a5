// The raw development steps on a 24-megapixel Bayer sensor (6000 x 4000 sites of 12-bit samples):
// each step alone, fed by the steps before it, and the whole development. The per_MP counter gives
// the time per megapixel of each step.

#include "formats/raw/camerasensor.h"

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace Nuvra::DataStorage;
using Nuvra::Document::FileFormat::CameraSensor;

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr double MegaPixels = Width * double(Height) / 1e6;

// Time per megapixel (wall clock, as the benchmarks run in real time).
benchmark::Counter perMegaPixel()
{
    return benchmark::Counter(MegaPixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

CameraSensor sensor()
{
    CameraSensor s;
    s.m_WhiteLevel = 4095;
    s.m_BlackLevel = { 256, 256, 256 };
    s.m_ColorCount = 3;
    s.m_MosaicType = CameraSensor::MosaicBayer;
    s.m_CFAPattern = QByteArray("\x00\x01\x01\x02\x00\x01\x01\x02\x00\x01\x01\x02\x00\x01\x01\x02", 16);
    s.m_ColorMatrix1 = Nuvra::MatrixDynamic<double>(3, 3);
    const double cm[9] = { 0.9, -0.3, -0.1, -0.4, 1.2, 0.2, -0.05, 0.15, 0.6 };
    std::copy(cm, cm + 9, s.m_ColorMatrix1.data());
    s.m_ColorMatrix2 = s.m_ColorMatrix1;
    s.m_AsShotNeutral = { 0.55, 1.0, 0.7 };
    s.BuildLinearizationTable();
    s.PreTransform();
    return s;
}

// A photo-like decoded sensor: smooth shading with fine detail, each site in its colour's channel.
const PixelPlane& decoded()
{
    static const PixelPlane plane = [] {
        PixelPlane p(ChannelSet::standardChannels(CsRGB, true), TypeU16, SizeT<int>(Width, Height));
        std::vector<std::uint16_t> row(size_t(Width) * 3);
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const int k = (y & 1) + (x & 1);
                const double v
                    = 0.5 + 0.3 * std::sin(x * 0.003) * std::cos(y * 0.004) + 0.1 * std::sin(x * 0.9 + y * 0.7);
                for (int c = 0; c < 3; ++c)
                    row[size_t(x) * 3 + size_t(c)] = c == k ? std::uint16_t(256 + v * 3500.0) : 0;
            }
            setData(p, Nuvra::Detail::RectT<int>(0, y, Width, y + 1), row.data(), unsigned(Width * 6),
                PixelFormat(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU16));
        }
        return p;
    }();
    return plane;
}

// The plane as it enters step `stage` (0 linearise, 1 white balance, 2 demosaic, 3 rotate,
// 4 transform, 5 tone curve).
PixelPlane before(const CameraSensor& s, int stage)
{
    PixelPlane p(decoded());
    CameraSensor state(s);
    if (stage > 0)
        state.Linearize(p, nullptr);
    if (stage > 1)
        CameraSensor::SetWhiteBalance(p, state.m_WhiteBalance.data(), nullptr);
    if (stage > 2)
        CameraSensor::DeMosaic(p, state.m_CFAPattern, nullptr);
    if (stage > 3)
        CameraSensor::Rotate(p, CameraSensor::OrientRotate90CW);
    if (stage > 4)
        CameraSensor::Transform(p, state.m_CameraToPCS);
    return p;
}

void run(benchmark::State& state, int stage)
{
    CameraSensor s = sensor();
    const PixelPlane input = before(s, stage);
    for (auto _ : state) {
        state.PauseTiming();
        PixelPlane p(input);
        state.ResumeTiming();
        switch (stage) {
        case 0:
            s.Linearize(p, nullptr);
            break;
        case 1:
            CameraSensor::SetWhiteBalance(p, s.m_WhiteBalance.data(), nullptr);
            break;
        case 2:
            CameraSensor::DeMosaic(p, s.m_CFAPattern, nullptr);
            break;
        case 3:
            CameraSensor::Rotate(p, CameraSensor::OrientRotate90CW);
            break;
        case 4:
            CameraSensor::Transform(p, s.m_CameraToPCS);
            break;
        case 5:
            CameraSensor::SetToneCurve(p, s.m_ToneCurve, nullptr);
            break;
        }
        benchmark::DoNotOptimize(p);
    }
    state.counters["per_MP"] = perMegaPixel();
}

void Linearize(benchmark::State& state)
{
    run(state, 0);
}
void WhiteBalance(benchmark::State& state)
{
    run(state, 1);
}
void DeMosaic(benchmark::State& state)
{
    run(state, 2);
}
void Rotate(benchmark::State& state)
{
    run(state, 3);
}
void Transform(benchmark::State& state)
{
    run(state, 4);
}
void ToneCurve(benchmark::State& state)
{
    run(state, 5);
}

// Every step after decoding, in the readers' order, with the state's own preparation; the steps
// that build their result aside drop their source as the readers do.
void WholeDevelopment(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        PixelPlane p(decoded());
        state.ResumeTiming();
        CameraSensor s = sensor();
        s.Linearize(p, nullptr, CameraSensor::ReleaseSource);
        CameraSensor::SetWhiteBalance(p, s.m_WhiteBalance.data(), nullptr);
        CameraSensor::DeMosaic(p, s.m_CFAPattern, nullptr);
        CameraSensor::Rotate(p, CameraSensor::OrientRotate90CW, CameraSensor::ReleaseSource);
        const float opaque = 1.0f;
        p.channelWriteOnly(ChAlpha)->fillRect(p.rect(), &opaque);
        CameraSensor::Transform(p, s.m_CameraToPCS);
        CameraSensor::SetToneCurve(p, s.m_ToneCurve, nullptr, CameraSensor::ReleaseSource);
        benchmark::DoNotOptimize(p);
    }
    state.counters["per_MP"] = perMegaPixel();
}

BENCHMARK(Linearize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WhiteBalance)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DeMosaic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Rotate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Transform)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ToneCurve)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WholeDevelopment)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
