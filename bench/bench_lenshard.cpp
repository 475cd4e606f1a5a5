// The lens blur's hard-kernel workers (sliding windows) on a 24-megapixel 8-bit RGB plane, every
// pixel at full weight, disc masks on the core's ladder of up to 20 levels, 512-pixel tiles on
// all cores. The argument is the radius. The whole-effect comparison with other programs is the
// lens-blur core's benchmark; this one isolates the workers.
//
// Counter: ms (time per call).

#include "datastorage/plane/pixelplane.h"
#include "filtercores/lensblur/bokehkernel.h"
#include "filtercores/lensblur/lensblurintthread.h"
#include "filtercores/lensblur/markupvalhelper.h"

#include <benchmark/benchmark.h>

#include <QtCore/QThread>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::Filters;

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr int Tile = 512;

PixelPlane photoLike()
{
    const ChannelSet rgb { ChRed, ChGreen, ChBlue };
    PixelPlane p(rgb, TypeU8, SizeT<int>(Width, Height));
    std::vector<std::uint8_t> row(Width);
    for (Channel c : rgb) {
        DataChannel* ch = p.channelReadWrite(c);
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x)
                row[std::size_t(x)] = std::uint8_t((x / 30 + y / 20 + c * 40 + (x * 7 + y * 13) % 24) & 255);
            setData(*ch, RectT<int>(0, y, Width, y + 1), row.data(), Width);
        }
    }
    return p;
}

void BM_LensHard(benchmark::State& state)
{
    const int radius = int(state.range(0));
    const PixelPlane source = photoLike();
    PixelPlane target(source.channelSet(7), TypeU8, source.size());
    const MarkupValHelper full;
    sHardBlurJob job;
    job.markup = const_cast<MarkupValHelper*>(&full);
    job.lastLevel = std::min(LensHardMaxLastLevel, radius);
    job.maxRadius = radius;
    for (int i = 0; i <= job.lastLevel; ++i) {
        job.levelRadius.push_back(float(i) * float(radius) / float(job.lastLevel));
        Nuvra::MatrixDynamic<unsigned char> k;
        GetMaskCircle(job.levelRadius.back(), k);
        job.levelKernels.push_back(k);
    }
    job.tileSize = SizeT<int>(Tile, Tile);
    job.extSize = SizeT<int>(std::min(Width, Tile + 2 * radius), std::min(Height, Tile + 2 * radius));
    job.source = &source;
    job.target = &target;
    job.channels = source.channelSet(7);

    std::deque<RectT<int>> tiles;
    for (int y = 0; y < Height; y += Tile)
        for (int x = 0; x < Width; x += Tile)
            tiles.push_back(RectT<int>(x, y, std::min(x + Tile, Width), std::min(y + Tile, Height)));
    const int workers = std::min(QThread::idealThreadCount(), int(tiles.size()));

    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FilterThreadManager<LensBlurIntThread<unsigned char>> pool;
        pool.Init(&job, workers);
        if (!pool.Evaluate(tiles, nullptr))
            state.SkipWithError("the pool failed");
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ms"] = total / double(state.iterations());
}

} // namespace

BENCHMARK(BM_LensHard)->Arg(20)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
