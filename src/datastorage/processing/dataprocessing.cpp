#include "datastorage/base/progressdata.h"
#include "datastorage/processing/baseprocessing.h"
#include "datastorage/tiles/convertmemory.h"
#include "datastorage/tiles/fillsample.h"

#include <array>
#include <climits>
#include <cstring>

namespace Nuvra::DataStorage {

namespace {

constexpr int Side = TileSide;

int floorDiv64(int v) noexcept
{
    return v >= 0 ? v / Side : -((-v + Side - 1) / Side);
}

int ceilDiv64(int v) noexcept
{
    return -floorDiv64(-v);
}

int mod64(int v) noexcept
{
    return v - floorDiv64(v) * Side;
}

void checkType(const BaseDataProcessing& op, unsigned index, const DataChannel* channel)
{
    const int expected = op.ArgumentType(index);
    if (channel->channelType() != expected)
        qFatal("Different type of argument%d ( DataChannel: %d, Function: %d )\n", int(index), channel->channelType(),
            expected);
}

template <int N> int checkMonotone(const BaseDataProcessing& op, const std::array<const void*, N>& u)
{
    if constexpr (N == 1)
        return op.CheckMonotone(u[0]);
    else if constexpr (N == 2)
        return op.CheckMonotone(u[0], u[1]);
    else if constexpr (N == 3)
        return op.CheckMonotone(u[0], u[1], u[2]);
    else if constexpr (N == 4)
        return op.CheckMonotone(u[0], u[1], u[2], u[3]);
    else
        return op.CheckMonotone(u[0], u[1], u[2], u[3], u[4]);
}

template <int N>
void process(
    const BaseDataProcessing& op, void* r, const std::array<const void*, N>& a, const SizeT<int>& size, int tile)
{
    if constexpr (N == 1)
        op.Process(r, a[0], size, tile);
    else if constexpr (N == 2)
        op.Process(r, a[0], a[1], size, tile);
    else if constexpr (N == 3)
        op.Process(r, a[0], a[1], a[2], size, tile);
    else if constexpr (N == 4)
        op.Process(r, a[0], a[1], a[2], a[3], size, tile);
    else
        op.Process(r, a[0], a[1], a[2], a[3], a[4], size, tile);
}

// The cells into which the arguments' tile borders cut a piece, depth first from the top-left.
template <int N> struct PieceSplitter
{
    static constexpr int Capacity = (N + 1) * (N + 1);

    const RectT<int>& bounds;
    const std::array<RectT<int>, N>& argBoxes; // in argument coordinates
    const std::array<PointT<int>, N>& offsets;
    std::array<RectT<int>, Capacity> pieces {};
    int count = 0;

    void split(const RectT<int>& p)
    {
        if (p.isEmpty())
            return;
        RectT<int> q = p;
        for (int k = 0; k < N; ++k) {
            const int ax = p.left - offsets[k].x;
            const int ay = p.top - offsets[k].y;
            const int sx = floorDiv64(ax) * Side;
            const int sy = floorDiv64(ay) * Side;
            RectT<int> square = RectT<int>(sx, sy, sx + Side, sy + Side) & argBoxes[k];
            q = q & square.translated(offsets[k]);
        }
        q = q & bounds;
        if (q.isEmpty() || count >= Capacity)
            return; // cannot happen for a piece inside every argument's box
        pieces[count++] = q;
        RectT<int> rest[4];
        const int n = p.subtract(q, rest);
        for (int i = 0; i < n; ++i)
            split(rest[i]);
    }
};

template <int N>
void runDriver(const BaseDataProcessing& op, DataProcessingResult& result,
    const std::array<const DataProcessingArgument*, N>& args, BaseProgressData* progress)
{
    if (progress && progress->isCanceled())
        return;
    DataChannel* const target = result.channel;
    checkType(op, 0, target);
    if (result.region.isEmpty())
        return;

    const RectT<int> bbox = result.region.BoundsBox();
    const long long W = target->width();
    const long long H = target->height();
    // Clip amounts in 64-bit: offsets and boxes come from callers and may be far apart.
    long long left = std::min<long long>(bbox.left, 0);
    long long top = std::min<long long>(bbox.top, 0);
    long long right = std::max<long long>(bbox.right - W, 0);
    long long bottom = std::max<long long>(bbox.bottom - H, 0);
    for (int k = 0; k < N; ++k) {
        const DataChannel* ch = args[k]->channel;
        checkType(op, unsigned(k + 1), ch);
        const PointT<int> off = args[k]->offset;
        left = std::min<long long>(left, (long long)bbox.left - off.x);
        top = std::min<long long>(top, (long long)bbox.top - off.y);
        right = std::max<long long>(right, ((long long)bbox.right - off.x) - ch->width());
        bottom = std::max<long long>(bottom, ((long long)bbox.bottom - off.y) - ch->height());
    }
    const long long cl = bbox.left - left, ct = bbox.top - top, cr = bbox.right - right, cb = bbox.bottom - bottom;

    auto fillUncovered = [&](const tRegion<int>& covered) {
        if (!result.fillOutside)
            return;
        unsigned char value[8] = {};
        if (target->channelType() == TypeU8)
            value[0] = result.fillValue;
        else if (!convertMemory(value, &result.fillValue, target->channelType(), TypeU8, 1))
            return;
        tRegion<int> rest = result.region;
        for (const auto& r : covered)
            rest.Exclude(r);
        for (const auto& r : rest)
            target->fillRect(r, value);
    };

    // Nothing is covered: there is nothing to compute, but the uncovered region is still
    // filled when asked, so that a caller's result never keeps stale data there.
    if (cr <= cl || cb <= ct) {
        fillUncovered(tRegion<int>());
        return;
    }
    const RectT<int> covered { int(cl), int(ct), int(cr), int(cb) };

    tRegion<int> region = result.region;
    bool clipped = false;
    if (!(covered == bbox)) {
        region.adjust(int(-left), int(-top), int(-right), int(-bottom));
        tRegion<int> nonEmpty;
        bool anyEmpty = false;
        for (const auto& r : region)
            anyEmpty |= r.isEmpty();
        if (anyEmpty) {
            // A single rectangle shrunk by adjust stays in the list even when empty.
            for (const auto& r : region)
                if (!r.isEmpty())
                    nonEmpty.Include(r);
            region = nonEmpty;
        }
        if (region.isEmpty()) {
            fillUncovered(tRegion<int>());
            return;
        }
        clipped = true;
    }
    const RectT<int> regionBox = region.BoundsBox();

    std::array<RectT<int>, N> argBoxes;
    std::array<PointT<int>, N> offsets;
    bool aligned = true;
    for (int k = 0; k < N; ++k) {
        offsets[k] = args[k]->offset;
        argBoxes[k] = covered.translated(-offsets[k]);
        aligned = aligned && mod64(offsets[k].x) == 0 && mod64(offsets[k].y) == 0;
    }

    if (progress) {
        long long visits = 0;
        for (const auto& r : region)
            visits += (long long)(ceilDiv64(r.right) - floorDiv64(r.left)) * (ceilDiv64(r.bottom) - floorDiv64(r.top));
        progress->setEstimate(int(std::min<long long>(visits, INT_MAX)));
    }

    const bool alwaysCheck = op.AlwaysCheckMonotone();
    const int resultSize = target->elementSize();
    const int tilesAcross = target->tilesAcross();

    std::array<DataChannel::TileReadOnly, N> argTiles;
    std::array<int, N> argIndex {};
    std::array<bool, N> argUniform {};
    unsigned char scratch[16];

    for (const RectT<int>& q : region) {
        if (q.isEmpty())
            continue;
        for (int ty = floorDiv64(q.top); ty < ceilDiv64(q.bottom); ++ty) {
            for (int tx = floorDiv64(q.left); tx < ceilDiv64(q.right); ++tx) {
                const RectT<int> p = RectT<int>(tx * Side, ty * Side, tx * Side + Side, ty * Side + Side) & regionBox;
                const int tileIndex = ty * tilesAcross + tx;

                PieceSplitter<N> splitter { regionBox, argBoxes, offsets };
                if (aligned) {
                    splitter.pieces[0] = p;
                    splitter.count = p.isEmpty() ? 0 : 1;
                } else {
                    splitter.split(p);
                }
                argIndex.fill(-1);

                for (int i = 0; i < splitter.count; ++i) {
                    const RectT<int> piece = splitter.pieces[i] & q;
                    if (piece.isEmpty())
                        continue;
                    const int w = piece.width(), h = piece.height();
                    const bool wholeTile = w == Side && h == Side;
                    std::array<const void*, N> addr;
                    std::array<const void*, N> uniform;
                    bool anyUniform = false;
                    for (int k = 0; k < N; ++k) {
                        const DataChannel* ch = args[k]->channel;
                        const int ax = piece.left - offsets[k].x;
                        const int ay = piece.top - offsets[k].y;
                        const int index = (ay / Side) * ch->tilesAcross() + ax / Side;
                        if (argIndex[k] == index) {
                            if (ch == target)
                                argUniform[k] = false; // an earlier piece may have written it
                        } else {
                            argTiles[k] = DataChannel::TileReadOnly(ch, index);
                            argIndex[k] = index;
                            argUniform[k] = argTiles[k].tile() && argTiles[k].tile()->monotoneState() != 0;
                        }
                        const auto* base = static_cast<const unsigned char*>(argTiles[k].data());
                        addr[k] = base + (size_t((ay % Side) * Side + ax % Side) * size_t(ch->elementSize()));
                        uniform[k] = argUniform[k] ? addr[k] : nullptr;
                        anyUniform = anyUniform || argUniform[k];
                    }

                    int code = ShortcutNone;
                    if (anyUniform || alwaysCheck) {
                        code = checkMonotone<N>(op, uniform);
                        if (code < ShortcutKeep || code > N)
                            code = ShortcutNone;
                    }
                    const size_t resultOffset
                        = size_t(mod64(piece.top) * Side + mod64(piece.left)) * size_t(resultSize);

                    auto fillPiece = [&](const void* value) {
                        if (wholeTile) {
                            target->tileFill(tileIndex, value);
                        } else {
                            DataChannel::TileReadWrite out(target, tileIndex, DataChannel::TileReadWrite::QuickProbe);
                            fillBySample2D(static_cast<unsigned char*>(out.data()) + resultOffset, value, resultSize, w,
                                h, Side * resultSize);
                        }
                    };

                    if (code == ShortcutKeep)
                        continue;
                    if (code == ShortcutUniform) {
                        std::memset(scratch, 0, sizeof scratch);
                        process<N>(op, scratch, addr, SizeT<int>(1, 1), tileIndex);
                        fillPiece(scratch);
                        continue;
                    }
                    if (code >= 1) {
                        const int k = code - 1;
                        const DataChannel* src = args[k]->channel;
                        if (src == target && argIndex[k] == tileIndex && offsets[k] == PointT<int>(0, 0)) {
                            // The piece already holds the argument: only un-share the tile.
                            DataChannel::TileReadWrite out(target, tileIndex, DataChannel::TileReadWrite::QuickProbe);
                            continue;
                        }
                        const int srcType = src->channelType();
                        const int dstType = target->channelType();
                        if (argUniform[k]) {
                            unsigned char value[16] = {};
                            if (srcType == dstType)
                                std::memcpy(value, addr[k], size_t(resultSize));
                            else
                                convertMemory(value, addr[k], dstType, srcType, 1);
                            fillPiece(value);
                        } else if (srcType == dstType && wholeTile) {
                            target->tileCopy(tileIndex, *src, argIndex[k]);
                        } else {
                            DataChannel::TileReadWrite out(target, tileIndex, DataChannel::TileReadWrite::QuickProbe);
                            convertMemory2D(static_cast<unsigned char*>(out.data()) + resultOffset, addr[k], dstType,
                                srcType, w, h, resultSize, src->elementSize(), Side * resultSize,
                                Side * src->elementSize());
                        }
                        continue;
                    }

                    DataChannel::TileReadWrite out(target, tileIndex, DataChannel::TileReadWrite::QuickProbe);
                    const SizeT<int> size = w == Side ? SizeT<int>(Side * h, 1) : SizeT<int>(w, h);
                    process<N>(op, static_cast<unsigned char*>(out.data()) + resultOffset, addr, size, tileIndex);
                }

                for (auto& t : argTiles)
                    t.switchTo(-1);
                if (progress) {
                    progress->addDone();
                    if (progress->isCanceled())
                        return;
                }
            }
        }
    }

    if (clipped)
        fillUncovered(region);
}

} // namespace

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
    BaseProgressData* progress)
{
    runDriver<1>(op, result, { &a1 }, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
    const DataProcessingArgument& a2, BaseProgressData* progress)
{
    runDriver<2>(op, result, { &a1, &a2 }, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
    const DataProcessingArgument& a2, const DataProcessingArgument& a3, BaseProgressData* progress)
{
    runDriver<3>(op, result, { &a1, &a2, &a3 }, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
    const DataProcessingArgument& a2, const DataProcessingArgument& a3, const DataProcessingArgument& a4,
    BaseProgressData* progress)
{
    runDriver<4>(op, result, { &a1, &a2, &a3, &a4 }, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
    const DataProcessingArgument& a2, const DataProcessingArgument& a3, const DataProcessingArgument& a4,
    const DataProcessingArgument& a5, BaseProgressData* progress)
{
    runDriver<5>(op, result, { &a1, &a2, &a3, &a4, &a5 }, progress);
}

} // namespace Nuvra::DataStorage
