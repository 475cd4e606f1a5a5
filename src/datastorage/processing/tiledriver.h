#pragma once

// The tile driver behind the DataProcessing overloads, shared by the files that instantiate it
// for each argument count.

#include "base/progressdata.h"
#include "datastorage/processing/baseprocessing.h"
#include "datastorage/tiles/convertmemory.h"
#include "datastorage/tiles/fillsample.h"

#include <array>
#include <climits>
#include <cstring>

namespace Nuvra::DataStorage::DriverDetail {

inline constexpr int Side = TileSide;

inline int floorDiv64(int v) noexcept
{
    return v >= 0 ? v / Side : -((-v + Side - 1) / Side);
}

inline int ceilDiv64(int v) noexcept
{
    return -floorDiv64(-v);
}

inline int mod64(int v) noexcept
{
    return v - floorDiv64(v) * Side;
}

void checkType(const BaseDataProcessing& op, unsigned index, const DataChannel* channel);
void fillUncovered(DataProcessingResult& result, const tRegion<int>& covered);
// One visit per result tile that a rectangle touches; tiles touched twice count twice.
void setEstimate(BaseProgressData* progress, const tRegion<int>& region);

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

// The part of the result region that the result channel and every argument cover.
struct ClippedRegion
{
    RectT<int> covered; // box of the result region inside every channel
    tRegion<int> region; // the rectangles to compute, empty when nothing is covered
    bool clipped = false; // some of the result region lies outside
};

template <int N>
ClippedRegion clipRegion(const DataProcessingResult& result, const std::array<const DataProcessingArgument*, N>& args)
{
    const RectT<int> bbox = result.region.BoundsBox();
    const DataChannel* const target = result.channel;
    // Clip amounts in 64-bit: offsets and boxes come from callers and may be far apart.
    long long left = std::min<long long>(bbox.left, 0);
    long long top = std::min<long long>(bbox.top, 0);
    long long right = std::max<long long>(bbox.right - (long long)target->width(), 0);
    long long bottom = std::max<long long>(bbox.bottom - (long long)target->height(), 0);
    for (const DataProcessingArgument* arg : args) {
        const PointT<int> off = arg->offset;
        left = std::min<long long>(left, (long long)bbox.left - off.x);
        top = std::min<long long>(top, (long long)bbox.top - off.y);
        right = std::max<long long>(right, ((long long)bbox.right - off.x) - arg->channel->width());
        bottom = std::max<long long>(bottom, ((long long)bbox.bottom - off.y) - arg->channel->height());
    }
    const long long cl = bbox.left - left, ct = bbox.top - top, cr = bbox.right - right, cb = bbox.bottom - bottom;

    ClippedRegion out;
    if (cr <= cl || cb <= ct)
        return out;
    out.covered = RectT<int> { int(cl), int(ct), int(cr), int(cb) };
    out.region = result.region;
    if (out.covered == bbox)
        return out;

    out.clipped = true;
    out.region.adjust(int(-left), int(-top), int(-right), int(-bottom));
    bool anyEmpty = false;
    for (const auto& r : out.region)
        anyEmpty |= r.isEmpty();
    if (anyEmpty) {
        // A single rectangle shrunk by adjust stays in the list even when empty.
        tRegion<int> nonEmpty;
        for (const auto& r : out.region)
            if (!r.isEmpty())
                nonEmpty.Include(r);
        out.region = nonEmpty;
    }
    return out;
}

// The per-tile work of a run: cuts each visited result tile into pieces that lie inside one tile
// of every argument, asks the operation for a shortcut and runs it, fills or copies the piece.
template <int N> class TileRunner
{
public:
    TileRunner(const BaseDataProcessing& op, DataChannel* target,
        const std::array<const DataProcessingArgument*, N>& args, const ClippedRegion& clip)
        : m_op(op)
        , m_target(target)
        , m_args(args)
        , m_regionBox(clip.region.BoundsBox())
        , m_alwaysCheck(op.AlwaysCheckMonotone())
        , m_resultSize(target->elementSize())
    {
        for (int k = 0; k < N; ++k) {
            m_offsets[k] = args[k]->offset;
            m_argBoxes[k] = clip.covered.translated(-m_offsets[k]);
            m_aligned = m_aligned && mod64(m_offsets[k].x) == 0 && mod64(m_offsets[k].y) == 0;
        }
    }

    // Visits result tile (tx, ty) for rectangle q of the region.
    void visitTile(const RectT<int>& q, int tx, int ty)
    {
        const RectT<int> p = RectT<int>(tx * Side, ty * Side, tx * Side + Side, ty * Side + Side) & m_regionBox;
        const int tileIndex = ty * m_target->tilesAcross() + tx;

        PieceSplitter<N> splitter { m_regionBox, m_argBoxes, m_offsets };
        if (m_aligned) {
            splitter.pieces[0] = p;
            splitter.count = p.isEmpty() ? 0 : 1;
        } else {
            splitter.split(p);
        }
        m_argIndex.fill(-1);
        for (int i = 0; i < splitter.count; ++i) {
            const RectT<int> piece = splitter.pieces[i] & q;
            if (!piece.isEmpty())
                runPiece(piece, tileIndex);
        }
        for (auto& t : m_argTiles)
            t.switchTo(-1);
    }

private:
    struct Piece
    {
        int tileIndex;
        int w, h;
        bool wholeTile;
        bool wholeVisible; // the piece is all of the result tile inside the channel (an edge tile's part)
        size_t resultOffset; // in bytes, inside the result tile
        std::array<const void*, N> addr; // first element of the piece in each argument
    };

    // Opens the argument tiles of a piece; answers, per argument, its single value when uniform.
    std::array<const void*, N> loadArguments(const RectT<int>& piece, Piece& pc)
    {
        std::array<const void*, N> uniform;
        for (int k = 0; k < N; ++k) {
            const DataChannel* ch = m_args[k]->channel;
            const int ax = piece.left - m_offsets[k].x;
            const int ay = piece.top - m_offsets[k].y;
            const int index = (ay / Side) * ch->tilesAcross() + ax / Side;
            if (m_argIndex[k] == index) {
                if (ch == m_target)
                    m_argUniform[k] = false; // an earlier piece may have written it
            } else {
                m_argTiles[k] = DataChannel::TileReadOnly(ch, index);
                m_argIndex[k] = index;
                m_argUniform[k] = m_argTiles[k].tile() && m_argTiles[k].tile()->monotoneState() != 0;
            }
            const auto* base = static_cast<const unsigned char*>(m_argTiles[k].data());
            pc.addr[k] = base + (size_t((ay % Side) * Side + ax % Side) * size_t(ch->elementSize()));
            uniform[k] = m_argUniform[k] ? pc.addr[k] : nullptr;
        }
        return uniform;
    }

    int shortcut(const std::array<const void*, N>& uniform) const
    {
        bool anyUniform = false;
        for (bool u : m_argUniform)
            anyUniform = anyUniform || u;
        if (!anyUniform && !m_alwaysCheck)
            return ShortcutNone;
        const int code = checkMonotone<N>(m_op, uniform);
        return code < ShortcutKeep || code > N ? ShortcutNone : code;
    }

    void runPiece(const RectT<int>& piece, int tileIndex)
    {
        Piece pc;
        pc.tileIndex = tileIndex;
        pc.w = piece.width();
        pc.h = piece.height();
        pc.wholeTile = pc.w == Side && pc.h == Side;
        const int tx = tileIndex % m_target->tilesAcross(), ty = tileIndex / m_target->tilesAcross();
        pc.wholeVisible = pc.wholeTile
            || piece == (RectT<int>(tx * Side, ty * Side, tx * Side + Side, ty * Side + Side) & m_target->rect());
        pc.resultOffset = size_t(mod64(piece.top) * Side + mod64(piece.left)) * size_t(m_resultSize);
        const int code = shortcut(loadArguments(piece, pc));

        if (code == ShortcutKeep)
            return;
        if (code == ShortcutUniform) {
            unsigned char scratch[16] = {};
            process<N>(m_op, scratch, pc.addr, SizeT<int>(1, 1), tileIndex);
            fillPiece(pc, scratch);
            return;
        }
        if (code >= 1) {
            copyArgument(pc, code - 1);
            return;
        }
        // Some operations leave parts of the result untouched: the tile keeps its contents.
        DataChannel::TileReadWrite out(m_target, tileIndex, DataChannel::TileReadWrite::QuickProbe);
        const SizeT<int> size = pc.w == Side ? SizeT<int>(Side * pc.h, 1) : SizeT<int>(pc.w, pc.h);
        process<N>(m_op, static_cast<unsigned char*>(out.data()) + pc.resultOffset, pc.addr, size, tileIndex);
    }

    static DataChannel::TileReadWrite::WriteExtent extentOf(const Piece& pc)
    {
        return pc.wholeTile ? DataChannel::TileReadWrite::WholeTile : DataChannel::TileReadWrite::PartOfTile;
    }

    void fillPiece(const Piece& pc, const void* value)
    {
        if (pc.wholeTile) {
            m_target->tileFill(pc.tileIndex, value);
            return;
        }
        DataChannel::TileReadWrite out(m_target, pc.tileIndex, DataChannel::TileReadWrite::QuickProbe);
        fillBySample2D(static_cast<unsigned char*>(out.data()) + pc.resultOffset, value, m_resultSize, pc.w, pc.h,
            Side * m_resultSize);
    }

    // The piece equals argument k, converted to the result's type.
    void copyArgument(const Piece& pc, int k)
    {
        const DataChannel* src = m_args[k]->channel;
        if (src == m_target && m_argIndex[k] == pc.tileIndex && m_offsets[k] == PointT<int>(0, 0)) {
            // The piece already holds the argument: only un-share the tile.
            DataChannel::TileReadWrite out(m_target, pc.tileIndex, DataChannel::TileReadWrite::QuickProbe);
            return;
        }
        const int srcType = src->channelType();
        const int dstType = m_target->channelType();
        if (m_argUniform[k]) {
            unsigned char value[16] = {};
            if (srcType == dstType)
                std::memcpy(value, pc.addr[k], size_t(m_resultSize));
            else
                convertMemory(value, pc.addr[k], dstType, srcType, 1);
            fillPiece(pc, value);
        } else if (srcType == dstType
            && (pc.wholeTile || (pc.wholeVisible && mod64(m_offsets[k].x) == 0 && mod64(m_offsets[k].y) == 0))) {
            // An edge piece at the same place in both tiles shares the tile too: its hidden part is never read.
            m_target->tileCopy(pc.tileIndex, *src, m_argIndex[k]);
        } else {
            DataChannel::TileReadWrite out(
                m_target, pc.tileIndex, DataChannel::TileReadWrite::QuickProbe, extentOf(pc));
            convertMemory2D(static_cast<unsigned char*>(out.data()) + pc.resultOffset, pc.addr[k], dstType, srcType,
                pc.w, pc.h, m_resultSize, src->elementSize(), Side * m_resultSize, Side * src->elementSize());
        }
    }

    const BaseDataProcessing& m_op;
    DataChannel* const m_target;
    const std::array<const DataProcessingArgument*, N>& m_args;
    const RectT<int> m_regionBox;
    const bool m_alwaysCheck;
    const int m_resultSize;
    std::array<RectT<int>, N> m_argBoxes;
    std::array<PointT<int>, N> m_offsets;
    bool m_aligned = true;

    std::array<DataChannel::TileReadOnly, N> m_argTiles;
    std::array<int, N> m_argIndex {};
    std::array<bool, N> m_argUniform {};
};

template <int N>
void runDriver(const BaseDataProcessing& op, DataProcessingResult& result,
    const std::array<const DataProcessingArgument*, N>& args, BaseProgressData* progress)
{
    if (progress && progress->isCanceled())
        return;
    checkType(op, 0, result.channel);
    if (result.region.isEmpty())
        return;
    for (int k = 0; k < N; ++k)
        checkType(op, unsigned(k + 1), args[k]->channel);

    const ClippedRegion clip = clipRegion<N>(result, args);
    if (clip.region.isEmpty()) {
        // Nothing is covered: there is nothing to compute, but the uncovered region is still
        // filled when asked, so that a caller's result never keeps stale data there.
        fillUncovered(result, tRegion<int>());
        return;
    }
    setEstimate(progress, clip.region);

    TileRunner<N> runner(op, result.channel, args, clip);
    for (const RectT<int>& q : clip.region) {
        if (q.isEmpty())
            continue;
        for (int ty = floorDiv64(q.top); ty < ceilDiv64(q.bottom); ++ty) {
            for (int tx = floorDiv64(q.left); tx < ceilDiv64(q.right); ++tx) {
                runner.visitTile(q, tx, ty);
                if (progress) {
                    progress->addDone();
                    if (progress->isCanceled())
                        return;
                }
            }
        }
    }
    if (clip.clipped)
        fillUncovered(result, clip.region);
}

} // namespace Nuvra::DataStorage::DriverDetail
