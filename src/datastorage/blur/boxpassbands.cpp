#include "datastorage/blur/boxpassengine.h"

#include "datastorage/processing/workerteam.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <type_traits>

namespace Nuvra::DataStorage::ns_cltBlur {

namespace {

constexpr int Side = 64;
constexpr float UniformTolerance = 1e-6f;
constexpr float DividerEpsilon = 1e-6f;

template <class T> constexpr float fullScale()
{
    if constexpr (std::is_same_v<T, unsigned char>)
        return 255.0f;
    else if constexpr (std::is_same_v<T, unsigned short>)
        return 65535.0f;
    else
        return 1.0f;
}

// A sample weighted by a weight sample of the same type, per pixel.
template <class T> inline float weighted(T v, T a)
{
    if constexpr (std::is_same_v<T, unsigned char>)
        return float(a) * float(v) * (1.0f / 255.0f);
    else if constexpr (std::is_same_v<T, unsigned short>)
        return float(a) * float(v) * (1.0f / 65535.0f);
    else if constexpr (std::is_same_v<T, float>)
        return a * v;
    else
        return float(a * double(float(v)));
}

// The same for a uniform tile.
template <class T> inline float weightedUniform(T v, T a)
{
    if constexpr (std::is_same_v<T, unsigned char>)
        return float(a) * float(v) / 255.0f;
    else if constexpr (std::is_same_v<T, unsigned short>)
        return float(a) * float(v) / 65535.0f;
    else
        return weighted<T>(v, a);
}

inline float clampUnit(float v)
{
    const float s = std::fabs(v) + v;
    return ((s + 2.0f) - std::fabs(s - 2.0f)) * 0.25f;
}

inline double clampUnit(double v)
{
    const double s = std::fabs(v) + v;
    return ((s + 2.0) - std::fabs(s - 2.0)) * 0.25;
}

// A float result as a sample of T. Integers are rounded half away from zero and always limited
// to their range (NaN gives 0): wrapping is never kept. Below 0 the rounded value is 0 either
// way, so adding 0.5 and limiting gives the same integers in a form the compiler vectorises.
template <class T> inline T toSample(float v, bool clamp)
{
    if constexpr (std::is_integral_v<T>) {
        float r = v + 0.5f;
        r = r > 0.0f ? r : 0.0f;
        r = r < fullScale<T>() ? r : fullScale<T>();
        return T(int(r));
    } else if constexpr (std::is_same_v<T, float>) {
        return clamp ? clampUnit(v) : v;
    } else {
        return clamp ? clampUnit(double(v)) : double(v);
    }
}

template <class T> T* typedOrWork(TB_IOData<float>& work, TB_IOData<T>& typed, bool second)
{
    if constexpr (std::is_same_v<T, float>) {
        (void)typed;
        return second ? work.bufferB.data() : work.bufferA.data();
    } else {
        (void)work;
        return second ? typed.bufferB.data() : typed.bufferA.data();
    }
}

template <class T, class Src>
void TB_ActuallyGetData(const Src* src, const DataChannel* premulWeight, TB_IOData<float>& work, TB_IOData<T>& typed,
    RectT<int> rect, int offset)
{
    if (rect.isEmpty())
        return;
    T* samples = typedOrWork<T>(work, typed, false) + offset;
    getData(*src, rect, samples, unsigned(Side * sizeof(T)));
    float* dst = work.bufferA.data() + offset;
    const int w = rect.width(), h = rect.height();
    if (premulWeight) {
        T* weights = typedOrWork<T>(work, typed, true) + offset;
        getData(*premulWeight, rect, weights, unsigned(Side * sizeof(T)));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int p = y * Side + x;
                dst[p] = weighted<T>(samples[p], weights[p]);
            }
        return;
    }
    if constexpr (!std::is_same_v<T, float>) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                dst[y * Side + x] = float(samples[y * Side + x]);
    }
}

template <class T, class Ch> bool tileValue(const Ch* ch, int index, T& value)
{
    if (!ch->isTileMonotone(index))
        return false;
    ch->getTileMonotoneValue(index, &value);
    return true;
}

// Marks the uniform, skipped and isolated tiles of band tx (rows of tileRect) and, when `load`,
// loads the band into work.bufferA.
template <class T, class Src>
void TB_GetData(const Src* src, const DataChannel* premulWeight, const RectT<int>& bounds, TB_IOData<float>& work,
    TB_IOData<T>& typed, TB_AuxData& aux, int tx, const RectT<int>& tileRect, const TB_AlgData& alg, bool load)
{
    const int x0 = tx * Side, x1 = std::min(tx * Side + Side, bounds.right);
    const int y0 = tileRect.top * Side, y1 = std::min(tileRect.bottom * Side, bounds.bottom);
    const int count = tileRect.height();
    bool anyUniform = false;
    for (int k = 0; k < count; ++k) {
        const int index = tx + src->tilesAcross() * (tileRect.top + k);
        T value {};
        bool sourceUniform = tileValue<T>(src, index, value);
        T weight = T(fullScale<T>());
        bool weightZero = false;
        if (premulWeight) {
            if (!tileValue<T>(premulWeight, index, weight))
                sourceUniform = false;
            else
                weightZero = weight == T(0);
        }
        const bool candidate = sourceUniform || weightZero;
        float v = 0.0f;
        if (candidate)
            v = !premulWeight ? float(value) : (weightZero ? 0.0f : weightedUniform<T>(value, weight));
        bool set = candidate;
        if (set && k > 0 && aux.uniform[size_t(k - 1)] && std::fabs(v - aux.values[size_t(k - 1)]) > UniformTolerance)
            set = false;
        aux.uniform[size_t(k)] = set;
        if (set)
            aux.values[size_t(k)] = v;
        anyUniform = anyUniform || set;
    }
    if (!anyUniform) {
        std::fill(aux.skip.begin(), aux.skip.begin() + count, 0);
        std::fill(aux.isolated.begin(), aux.isolated.begin() + count, 0);
        if (load)
            TB_ActuallyGetData<T>(src, premulWeight, work, typed, RectT<int>(x0, y0, x1, y1), 0);
        return;
    }
    ExpandMonotone(aux.skip, aux.uniform, count, alg.supportTiles);
    ExpandMonotone(aux.isolated, aux.skip, count, alg.radiusTiles);
    for (int k = 0; load && k < count; ++k) {
        const RectT<int> tile = RectT<int>(x0, y0 + k * Side, x1, y0 + k * Side + Side) & RectT<int>(x0, y0, x1, y1);
        if (tile.isEmpty())
            continue;
        if (aux.isolated[size_t(k)])
            continue;
        if (aux.uniform[size_t(k)]) {
            float* dst = work.bufferA.data() + size_t(k) * Side * Side;
            for (int y = 0; y < tile.height(); ++y)
                std::fill(dst + y * Side, dst + y * Side + tile.width(), aux.values[size_t(k)]);
            continue;
        }
        TB_ActuallyGetData<T>(src, premulWeight, work, typed, tile, k * Side * Side);
    }
}

// Stores a band's part. A whole tile of a channel is written into the thread's scratch channel
// and then handed to the target: the target's old tile, often shared with the source, is
// neither copied nor locked while written, so threads writing one channel do not queue on its lock.
template <class Dst>
void storePart(Dst* dst, DataChannel* scratch, const RectT<int>& rect, const void* data, unsigned int rowBytes)
{
    if constexpr (std::is_same_v<Dst, DataChannel>) {
        const bool wholeTile = rect.left % Side == 0 && rect.top % Side == 0 && rect.width() == Side
            && rect.height() == Side && dst->rect().contains(rect);
        if (scratch && wholeTile && scratch->channelType() == dst->channelType()) {
            setData(*scratch, scratch->rect(), data, rowBytes);
            dst->tileCopy(rect.top / Side * dst->tilesAcross() + rect.left / Side, *scratch, 0);
            return;
        }
    } else {
        (void)scratch;
    }
    setData(*dst, rect, data, rowBytes);
}

template <class T, class Dst>
void TB_ActuallySetData(Dst* dst, DataChannel* scratch, const DataChannel* divider, TB_IOData<float>& work,
    TB_IOData<T>& typed, RectT<int> rect, int offset, int stride, bool clamp)
{
    float* result = work.bufferB.data() + offset;
    const int w = rect.width(), h = rect.height();
    // Transposed buffer: output row Y is band column, output column X is band row.
    if (divider) {
        float* d = work.bufferA.data() + offset;
        getData(*divider, rect, d, unsigned(stride * int(sizeof(float))));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int p = y * stride + x;
                if (std::fabs(d[p]) > DividerEpsilon)
                    result[p] = result[p] / d[p];
            }
    }
    if constexpr (std::is_same_v<T, float>) {
        (void)typed;
        if (clamp)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    result[y * stride + x] = clampUnit(result[y * stride + x]);
        storePart(dst, scratch, rect, result, unsigned(stride * int(sizeof(float))));
    } else {
        T* out = typed.bufferB.data() + offset;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out[y * stride + x] = toSample<T>(result[y * stride + x], clamp);
        storePart(dst, scratch, rect, out, unsigned(stride * int(sizeof(T))));
    }
}

template <class T, class Dst>
void TB_SetData(Dst* dst, DataChannel* scratch, const DataChannel* divider, TB_IOData<float>& work, TB_IOData<T>& typed,
    TB_AuxData& aux, int tx, const RectT<int>& tileRect, int stride, PointT<int> offset, const RectT<int>& dstRect,
    int bandWidth, int bandHeight, bool clamp)
{
    // Output pixel (X, Y) of this band: band row X - X0, band column Y - Y0.
    const int X0 = tileRect.top * Side - offset.y, Y0 = tx * Side - offset.x;
    const RectT<int> inside = dstRect & dst->rect();
    for (int k = 0; k < tileRect.height(); ++k) {
        const int rows = std::min(Side, bandHeight - k * Side);
        if (rows <= 0)
            break;
        const RectT<int> square(X0 + k * Side, Y0, X0 + k * Side + Side, Y0 + Side);
        const RectT<int> data(X0 + k * Side, Y0, X0 + k * Side + rows, Y0 + bandWidth);
        const RectT<int> part = data & inside;
        if (aux.skip[size_t(k)] && !divider) {
            const T value = toSample<T>(aux.values[size_t(k)], clamp);
            const bool aligned = square.left % Side == 0 && square.top % Side == 0;
            if (aligned && inside.contains(square) && dst->rect().contains(square)) {
                dst->tileFill(square.top / Side * dst->tilesAcross() + square.left / Side, &value);
            } else if (!part.isEmpty()) {
                dst->fillRect(part, &value);
            }
            continue;
        }
        if (part.isEmpty())
            continue;
        const int offsetInBand = (part.left - X0) + (part.top - Y0) * stride;
        if (aux.skip[size_t(k)]) {
            // The last pass left a skipped tile unwritten: it holds its value before the division.
            float* b = work.bufferB.data() + offsetInBand;
            for (int y = 0; y < part.height(); ++y)
                std::fill(b + y * stride, b + y * stride + part.width(), aux.values[size_t(k)]);
        }
        TB_ActuallySetData<T>(dst, scratch, divider, work, typed, part, offsetInBand, stride, clamp);
    }
}

// The passes of one band one after the other, tile row by tile row, the first reading `input`
// (inStride apart) and the others work's buffers; skipped tiles are not computed. The result is
// in bufferB. False when the record was cancelled.
bool passesByTiles(TileKernel kernel, const float* input, int inStride, TB_IOData<float>& work, TB_AuxData& aux,
    const TB_AlgData& alg, int count, int h, int w, int stride, ProgressData* progress)
{
    const int columns = (w + 3) / 4 * 4;
    for (int p = 0; p < alg.passes; ++p) {
        const bool last = p == alg.passes - 1;
        const float* from = p == 0 ? input : (p % 2 == 0 ? work.bufferA : work.bufferB).data();
        const int fromStride = p == 0 ? inStride : Side;
        float* output = (p % 2 == 0 ? work.bufferB : work.bufferA).data();
        bool started = false;
        for (int k = 0; k < count; ++k) {
            if (k * Side < h) {
                if (!aux.skip[size_t(k)]) {
                    if (!started) {
                        TB_StartAccumulator(from, aux.accumulator.data(), alg, k * Side, h, columns, fromStride);
                        started = true;
                    }
                    kernel(from, output, aux.accumulator.data(), alg, k, h, w, fromStride, last ? stride : Side, last);
                } else if (!last && !aux.isolated[size_t(k)]) {
                    const float v = aux.values[size_t(k)];
                    for (int i = k * Side; i < std::min(h, k * Side + Side); ++i)
                        std::fill(output + size_t(i) * Side, output + size_t(i) * Side + w, v);
                }
            }
            if (progress) {
                if (progress->isCanceled())
                    return false;
                progress->addDone();
            }
        }
    }
    return true;
}

} // namespace

DataChannel* BandScratch::tile(int type)
{
    if (type > TypeU8 || type < TypeDouble)
        return nullptr;
    std::unique_ptr<DataChannel>& square = tiles[-type - 1];
    if (!square)
        square = std::make_unique<DataChannel>(SizeT<int>(Side, Side), type);
    return square.get();
}

namespace {

// Threads for the bands of one pass: the pool's budget (so that callers can limit it), fewer when
// the pass is too small to pay for them, and never more than bands, which the pool sees to.
int bandThreads(int bands, int tilesPerBand)
{
    constexpr int MinTilesPerThread = 48;
    return std::min(resolveThreads(0), std::max(1, bands * tilesPerBand / MinTilesPerThread));
}

// The bands' work memory, kept from pass to pass and blur to blur: a dozen buffers a thread that
// repeated blurs would otherwise allocate every time. One pass's worth on all cores is kept.
KeptStates<BandScratch>& bandScratch()
{
    static KeptStates<BandScratch> kept(std::max(1u, std::thread::hardware_concurrency()));
    return kept;
}

} // namespace

template <class A, class B, class Src, class Dst>
void TB_VPass(const Src* src, Dst* dst, const DataChannel* premulWeight, const DataChannel* divider,
    const TB_AlgData& alg, const RectT<int>& srcRectIn, const RectT<int>& dstRect, const RectT<int>& bounds,
    const PointT<int>& offset, ProgressData* progress, bool clamp)
{
    ProgressDataIsolation isolation(progress);
    const RectT<int> srcRect = srcRectIn & bounds & src->rect();
    if (srcRect.isEmpty())
        return;
    const RectT<int> tiles = tileRectOf(srcRect);
    if (progress) {
        if (progress->isCanceled())
            return;
        progress->setEstimate(tiles.width() * tiles.height() * alg.passes);
    }
    // The wide kernels load unaligned, so they may read a band where it lies; they run every pass
    // of a band at once where no tile is skipped.
    const bool wide = Check_AVXAvailable();
    const bool banded = wide && alg.passes >= 1 && alg.passes <= MaxBandPasses;
    const TileKernel kernel
        = wide ? &TB_ProcessTile_AVX : (Check_SSEAvailable() ? &TB_ProcessTile_SSE : &TB_ProcessTile);
    const int stride = (bounds.height() - 1) / 4 * 4 + 4;
    const int count = tiles.height();

    // One band: false when the record was cancelled (the band is then not written).
    auto band = [&](int tx, BandScratch& own) {
        TB_IOData<float>& work = own.work;
        TB_IOData<A>& in = own.io<A>();
        TB_IOData<B>& out = own.io<B>();
        TB_AuxData& aux = own.aux;
        const int x0 = tx * Side, x1 = std::min(tx * Side + Side, bounds.right);
        const int y0 = tiles.top * Side, y1 = std::min(tiles.bottom * Side, bounds.bottom);
        const int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0)
            return true;
        // A whole band of a float plane is read where it lies by the first pass, whose kernel loads
        // unaligned: a copy would give it the same values, uniform tiles included.
        const float* inPlace = nullptr;
        int inPlaceStride = Side;
        if constexpr (std::is_same_v<Src, BandPlane>) {
            if (!premulWeight && wide && w == Side) {
                inPlace = src->row(y0) + x0;
                inPlaceStride = int(src->stride());
            }
        }
        TB_GetData<A>(src, premulWeight, bounds, work, in, aux, tx, tiles, alg, !inPlace);
        const bool skips = std::any_of(aux.skip.begin(), aux.skip.begin() + count, [](char c) { return c != 0; });
        const float* input = inPlace ? inPlace : work.bufferA.data();
        if (banded && !skips) {
            if (!TB_ProcessBand_AVX(
                    input, inPlaceStride, work.bufferB.data(), stride, alg, h, w, count, own.ring.data(), progress))
                return false;
        } else if (!passesByTiles(kernel, input, inPlaceStride, work, aux, alg, count, h, w, stride, progress)) {
            return false;
        }
        // With three passes the result is in bufferB, which TB_SetData reads.
        if constexpr (std::is_same_v<Dst, DataChannel>) {
            // One tile of the target's type; its tiles pass to the target as they are finished.
            TB_SetData<B>(dst, own.tile(dst->channelType()), divider, work, out, aux, tx, tiles, stride, offset,
                dstRect, w, h, clamp);
        } else {
            TB_SetData<B>(dst, nullptr, divider, work, out, aux, tx, tiles, stride, offset, dstRect, w, h, clamp);
        }
        return true;
    };

    // Bands are independent and write disjoint output tiles, so they may run on several threads
    // with identical results; each thread takes the next band until none is left. A thread that
    // fails (out of memory) stops the others, and the pool rethrows once all are done.
    const size_t size = size_t(Side) * size_t((std::max(bounds.width(), bounds.height()) + 3) / 4 * 4);
    const RectT<int> boundTiles = tileRectOf(bounds);
    const size_t rows = size_t(std::max(boundTiles.width(), boundTiles.height()));
    const size_t ringFloats = banded ? TB_BandRingFloats(alg) : 0;
    std::atomic<bool> stopped { false };
    parallelFor(
        tiles.width(), 1, bandThreads(tiles.width(), count), bandScratch(), [&](BandScratch& own, int first, int end) {
            own.fit<A, B>(size, rows);
            if (own.ring.size() < ringFloats)
                own.ring.resize(ringFloats);
            for (int tx = tiles.left + first; tx < tiles.left + end && !stopped.load(std::memory_order_relaxed); ++tx)
                if (!band(tx, own))
                    stopped = true;
        });
}

#define NUVRA_BOX_PASSES(T)                                                                                            \
    template void TB_VPass<T, float, DataChannel, BandPlane>(const DataChannel*, BandPlane*, const DataChannel*,       \
        const DataChannel*, const TB_AlgData&, const RectT<int>&, const RectT<int>&, const RectT<int>&,                \
        const PointT<int>&, ProgressData*, bool);                                                                      \
    template void TB_VPass<float, T, BandPlane, DataChannel>(const BandPlane*, DataChannel*, const DataChannel*,       \
        const DataChannel*, const TB_AlgData&, const RectT<int>&, const RectT<int>&, const RectT<int>&,                \
        const PointT<int>&, ProgressData*, bool);
NUVRA_BOX_PASSES(unsigned char)
NUVRA_BOX_PASSES(unsigned short)
NUVRA_BOX_PASSES(float)
NUVRA_BOX_PASSES(double)
#undef NUVRA_BOX_PASSES

} // namespace Nuvra::DataStorage::ns_cltBlur
