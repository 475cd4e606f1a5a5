// Plane fill, buffer exchange and copy on a 24-megapixel (6000 x 4000) RGB plane.

#include "datastorage/plane/planeops.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace Nuvra;
using namespace Nuvra::DataStorage;

namespace {

constexpr int W = 6000;
constexpr int H = 4000;
const ChannelSet RGB { ChRed, ChGreen, ChBlue };

std::vector<unsigned char> noise(std::size_t bytes, unsigned seed)
{
    // A fixed seed gives the same bytes on every run, so results stay comparable.
    std::mt19937 gen(seed);
    std::vector<unsigned char> data(bytes);
    for (std::size_t i = 0; i < bytes; i += 4) {
        const std::uint32_t v = gen();
        // One draw supplies four bytes, lowest first. The second bound stops at the end of the
        // vector when the size is no multiple of four: for 6 bytes the second draw fills only two.
        for (std::size_t k = 0; k < 4 && i + k < bytes; ++k)
            data[i + k] = (unsigned char)(v >> (8 * k));
    }
    return data;
}

// A plane of random content in its own type (floats kept in 0..1 by converting 8-bit noise).
PixelPlane noisePlane(ChannelType type, unsigned seed)
{
    // The source buffer is 8-bit whatever the plane's type, so the row step stays W * 3 = 18000
    // bytes and the format passed below must be TypeU8. Naming the plane's own type there would
    // misread the buffer.
    PixelPlane plane(RGB, type, SizeT<int>(W, H), nullptr);
    const std::vector<unsigned char> data = noise(std::size_t(W) * H * 3, seed);
    setData(plane, plane.rect(), data.data(), W * 3, PixelFormat(RGB, TypeU8));
    return plane;
}

// The 3 stands for the channels of RGB, so this holds only for planes of that set. A whole U8
// plane gives 6000 * 4000 * 3 = 72,000,000 bytes.
std::int64_t planeBytes(const RectT<int>& r, ChannelType type)
{
    return std::int64_t(r.width()) * r.height() * 3 * elementSize(type);
}

void BM_FillWhole(benchmark::State& state)
{
    PixelPlane plane(RGB, TypeU8, SizeT<int>(W, H), nullptr);
    const PixelFormat format(RGB, TypeU8);
    const unsigned char pixels[2][3] = { { 10, 20, 30 }, { 200, 100, 50 } };
    int i = 0;
    for (auto _ : state) {
        fill(plane, plane.rect(), pixels[i++ & 1], format); // alternate so each pass really changes the tiles
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * planeBytes(plane.rect(), TypeU8));
}
BENCHMARK(BM_FillWhole)->Unit(benchmark::kMillisecond);

void BM_FillUnaligned(benchmark::State& state)
{
    PixelPlane plane(RGB, TypeU8, SizeT<int>(W, H), nullptr);
    const PixelFormat format(RGB, TypeU8);
    const unsigned char pixels[2][3] = { { 10, 20, 30 }, { 200, 100, 50 } };
    // The corner (13, 7) lies off the tile grid that (64, 128) falls on, so tiles at the border
    // are covered only in part.
    const RectT<int> rect(13, 7, W - 9, H - 5);
    int i = 0;
    for (auto _ : state) {
        fill(plane, rect, pixels[i++ & 1], format);
        benchmark::ClobberMemory();
    }
    // Only the bytes of the rectangle count, not those of the whole plane, which keeps the rate
    // comparable with the whole fill.
    state.SetBytesProcessed(state.iterations() * planeBytes(rect, TypeU8));
}
BENCHMARK(BM_FillUnaligned)->Unit(benchmark::kMillisecond);

void BM_SetDataWhole(benchmark::State& state)
{
    PixelPlane plane(RGB, TypeU8, SizeT<int>(W, H), nullptr);
    const PixelFormat format(RGB, TypeU8);
    // Made once before the loop, so that generating the noise is not timed. Unlike the fills,
    // every pass writes the same bytes.
    const std::vector<unsigned char> buffer = noise(std::size_t(W) * H * 3, 1);
    setData(plane, plane.rect(), buffer.data(), W * 3, format); // steady state: the plane owns its tiles
    for (auto _ : state) {
        setData(plane, plane.rect(), buffer.data(), W * 3, format);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * planeBytes(plane.rect(), TypeU8));
}
BENCHMARK(BM_SetDataWhole)->Unit(benchmark::kMillisecond);

void BM_GetDataWhole(benchmark::State& state)
{
    const PixelPlane plane = noisePlane(TypeU8, 2);
    const PixelFormat format(RGB, TypeU8);
    // The vector is zeroed here, so its memory has been written once before the first timed pass.
    std::vector<unsigned char> buffer(std::size_t(W) * H * 3);
    for (auto _ : state) {
        getData(plane, plane.rect(), buffer.data(), W * 3, format);
        // Exposing the pointer makes the buffer visible to the clobber below; together they keep
        // the compiler from dropping writes that nothing reads.
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * planeBytes(plane.rect(), TypeU8));
}
BENCHMARK(BM_GetDataWhole)->Unit(benchmark::kMillisecond);

// Copy of the whole source into another plane at an offset: (64, 128) is tile-aligned and shares
// whole tiles, (10, 7) converts every piece.
void copyAt(benchmark::State& state, ChannelType type, PointT<int> to)
{
    const PixelPlane source = noisePlane(type, 3);
    // Another seed than the source's, so the first pass really changes the content. Later passes
    // repeat the copy over what is already there.
    PixelPlane dest = noisePlane(type, 4);
    // The shifted source runs over the right and bottom edges, so only the part inside the
    // destination is counted: 5936 x 3872 pixels for (64, 128), 5990 x 3993 for (10, 7).
    const RectT<int> landed = RectT<int>(to, source.size()) & dest.rect();
    for (auto _ : state) {
        copy(dest, source, RGB, source.rect(), to);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * planeBytes(landed, type));
}

void BM_CopyAligned_U8(benchmark::State& state)
{
    copyAt(state, TypeU8, PointT<int>(64, 128));
}
void BM_CopyUnaligned_U8(benchmark::State& state)
{
    copyAt(state, TypeU8, PointT<int>(10, 7));
}
// Same offset as the U8 case, so the two differ only in the channel type of both planes.
void BM_CopyUnaligned_U16(benchmark::State& state)
{
    copyAt(state, TypeU16, PointT<int>(10, 7));
}
void BM_CopyUnaligned_Float(benchmark::State& state)
{
    copyAt(state, TypeFloat, PointT<int>(10, 7));
}
BENCHMARK(BM_CopyAligned_U8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyUnaligned_U8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyUnaligned_U16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyUnaligned_Float)->Unit(benchmark::kMillisecond);

} // namespace
