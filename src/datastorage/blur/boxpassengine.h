#pragma once

#include "base/geometry.h"
#include "base/progressdata.h"
#include "datastorage/blur/bandplane.h"
#include "datastorage/tiles/datachannel.h"

#include <boost/align/aligned_allocator.hpp>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// The engine under the iterated-box Gaussian blur: one channel blurred along its columns by box
// passes over 64-pixel-wide bands held in float buffers, written transposed so that running it
// twice blurs both directions and ends in the source orientation. Tiles whose whole reach holds
// one value are neither read, computed nor written pixel by pixel.
namespace Nuvra::DataStorage::ns_cltBlur {

// Box passes along one direction: weight l at offsets -r and +r and l + a at the 2r - 1 inner
// offsets; (2r + 1) l + (2r - 1) a = 1.
struct TB_AlgData
{
    int radius = 1;
    int passes = 3;
    float narrowWeight = 1.0f; // a
    float wideWeight = 0.0f; // l
    float innerWeight = 1.0f; // l + a
    int radiusTiles = 1; // tiles one pass reaches: (r - 1) / 64 + 1
    int supportTiles = 1; // tiles all passes reach: (passes x r - 1) / 64 + 1
};

// 16-byte aligned for the vector kernel; resize leaves new elements uninitialised, so that
// buffers that are always written before they are read cost no clearing.
template <class T> struct BandAllocator : boost::alignment::aligned_allocator<T, 16>
{
    template <class U> struct rebind
    {
        using other = BandAllocator<U>;
    };
    BandAllocator() = default;
    template <class U> BandAllocator(const BandAllocator<U>&) noexcept { }
    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const BandAllocator&, const BandAllocator&) noexcept { return true; }
    friend bool operator!=(const BandAllocator&, const BandAllocator&) noexcept { return false; }
};
template <class T> using AlignedVector = std::vector<T, BandAllocator<T>>;

template <class T> struct TB_IOData
{
    AlignedVector<T> bufferA;
    AlignedVector<T> bufferB;
};

// Per-band bookkeeping; one entry a tile row except the accumulator (one a band column).
struct TB_AuxData
{
    AlignedVector<float> accumulator;
    std::vector<char> uniform; // the tile holds one value
    std::vector<char> skip; // uniform, and so is everything within supportTiles
    std::vector<char> isolated; // skipped, and so is everything within radiusTiles
    std::vector<float> values; // the value of a uniform tile
};

// The work memory of one thread's bands, kept between passes and blurs: grown to the largest
// band asked for and never shrunk. A band holds 64 x (the larger side of the bounds rounded up
// to a multiple of 4) elements; every element is written before it is read.
struct BandScratch
{
    TB_IOData<float> work;
    TB_IOData<unsigned char> u8;
    TB_IOData<unsigned short> u16;
    TB_IOData<double> f64;
    TB_AuxData aux;
    AlignedVector<float> ring; // TB_ProcessBand_AVX's rows
    // One 64 x 64 channel per element type, into which a finished square is written before its
    // tile is handed to the target.
    std::unique_ptr<DataChannel> tiles[4];

    // The buffers of T; float samples live in the work buffers themselves.
    template <class T> TB_IOData<T>& io() noexcept
    {
        if constexpr (std::is_same_v<T, float>)
            return work;
        else if constexpr (std::is_same_v<T, unsigned char>)
            return u8;
        else if constexpr (std::is_same_v<T, unsigned short>)
            return u16;
        else
            return f64;
    }
    // Room for bands of `size` elements over `rows` tile rows, read as A and written as B.
    template <class A, class B> void fit(size_t size, size_t rows)
    {
        grow(work, size);
        if (aux.accumulator.size() < size)
            aux.accumulator.resize(size);
        if constexpr (!std::is_same_v<A, float>)
            grow(io<A>(), size);
        if constexpr (!std::is_same_v<B, float>)
            grow(io<B>(), size);
        if (aux.uniform.size() < rows) {
            aux.uniform.resize(rows);
            aux.skip.resize(rows);
            aux.isolated.resize(rows);
            aux.values.resize(rows);
        }
        tile(std::is_same_v<B, unsigned char>       ? TypeU8
                : std::is_same_v<B, unsigned short> ? TypeU16
                : std::is_same_v<B, float>          ? TypeFloat
                                                    : TypeDouble);
    }
    // The square of a channel type (TypeU8 .. TypeDouble), or null for any other type.
    DataChannel* tile(int type);

private:
    template <class T> static void grow(TB_IOData<T>& io, size_t size)
    {
        if (io.bufferA.size() < size) {
            io.bufferA.resize(size);
            io.bufferB.resize(size);
        }
    }
};

// Tiles a pixel rectangle touches (coordinates not negative), at least one each way.
RectT<int> tileRectOf(const RectT<int>& rect) noexcept;

// One box pass over the rows of tile `tileRow` of a band of `height` rows and `width` columns;
// the accumulator carries the running sums from tile to tile. Transposing writes band row i,
// column j to j x outStride + i. The vector form computes four columns (and, transposing, four
// rows) at once with the same operations in the same order: identical results, possibly a few
// extra columns and rows that stay inside the buffers.
using TileKernel = void (*)(const float* input, float* output, float* accumulator, const TB_AlgData& alg, int tileRow,
    int height, int width, int inStride, int outStride, bool transpose);
void TB_ProcessTile(const float* input, float* output, float* accumulator, const TB_AlgData& alg, int tileRow,
    int height, int width, int inStride, int outStride, bool transpose);
void TB_ProcessTile_SSE(const float* input, float* output, float* accumulator, const TB_AlgData& alg, int tileRow,
    int height, int width, int inStride, int outStride, bool transpose);
// The SSE kernel eight columns at a time where AVX is there; the same sums bit for bit.
void TB_ProcessTile_AVX(const float* input, float* output, float* accumulator, const TB_AlgData& alg, int tileRow,
    int height, int width, int inStride, int outStride, bool transpose);
// Sets the accumulator to the running sum at the row before `row0` when every earlier row repeats row0.
void TB_StartAccumulator(
    const float* input, float* accumulator, const TB_AlgData& alg, int row0, int height, int columns, int inStride);

bool Check_SSEAvailable();
bool Check_AVXAvailable();

// The most passes TB_ProcessBand_AVX runs together.
constexpr int MaxBandPasses = 4;
// The work memory of TB_ProcessBand_AVX for these passes, in floats.
size_t TB_BandRingFloats(const TB_AlgData& alg);
// Every pass of a band with no skipped tile, row by row (AVX only, 1 to MaxBandPasses passes): a
// pass's rows live in a ring of a few rows while the next pass reads them, so the passes of a
// band move through the cache rather than each through the whole band in memory. Each pass gives
// TB_ProcessTile_AVX's sums bit for bit. input holds the band's rows, inStride apart, each
// readable to width rounded up to 4; output gets the last pass transposed as the kernels write
// it; ring holds TB_BandRingFloats(alg) floats, 16-byte aligned. Counts passes x tileRows steps
// on progress; false when the record was cancelled (or, computing nothing, without AVX or with
// other passes).
bool TB_ProcessBand_AVX(const float* input, int inStride, float* output, int outStride, const TB_AlgData& alg,
    int height, int width, int tileRows, float* ring, ProgressData* progress);

// out = in narrowed by `distance` entries at every false entry of in (not at the ends).
void ExpandMonotone(std::vector<char>& out, const std::vector<char>& in, int count, int distance);

// One direction: src (type A) read inside srcRect clipped to bounds (bounds start on the tile
// grid), blurred along its columns, written transposed into dst (type B) inside dstRect: source
// pixel (x, y) lands on (y - offset.y, x - offset.x). premulWeight (type A, may be null) weights
// each sample before the passes; divider (float, target coordinates, may be null) divides each
// result whose divider exceeds 1e-6 in magnitude. Integer targets are always limited to their
// range (never wrapped); clamp also limits float targets to 0..1. A cancelled record stops after
// the current tile; the band being computed is then not written.
// Src and Dst: DataChannel or BandPlane (the intermediate), one of each.
// The bands run on the worker pool, each thread with work memory kept from one pass to the next.
template <class A, class B, class Src, class Dst>
void TB_VPass(const Src* src, Dst* dst, const DataChannel* premulWeight, const DataChannel* divider,
    const TB_AlgData& alg, const RectT<int>& srcRect, const RectT<int>& dstRect, const RectT<int>& bounds,
    const PointT<int>& offset, ProgressData* progress, bool clamp);

} // namespace Nuvra::DataStorage::ns_cltBlur
