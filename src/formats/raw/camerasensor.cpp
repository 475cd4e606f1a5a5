#include "formats/raw/camerasensor.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/scaling/resample.h"
#include "datastorage/tiles/datachannel.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "formats/raw/rawbands.h"
#include "formats/raw/rawrows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Nuvra::Document::FileFormat {

using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;
using namespace Nuvra::DataStorage;

namespace {

bool exchangesSides(unsigned short orientation) noexcept
{
    return orientation >= CameraSensor::OrientTranspose && orientation <= CameraSensor::OrientRotate90CCW;
}

// The stored rectangle that an upright block draws from: the bounding box of its mapped corners.
RectT<int> sourceBlock(unsigned short orientation, const RectT<int>& block, int w, int h)
{
    const PointT<int> a = CameraSensor::SourceOf(orientation, block.left, block.top, w, h);
    const PointT<int> b = CameraSensor::SourceOf(orientation, block.right - 1, block.bottom - 1, w, h);
    return RectT<int>(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
}

// Moves the elements of one block from the stored layout into the upright tile (rows TileSide
// apart). SourceOf is affine in x and y, so the stored index steps by a constant per column and
// per row.
template <class E>
void remapBlock(
    unsigned short orientation, const RectT<int>& block, const RectT<int>& from, const E* src, E* dst, int w, int h)
{
    const std::ptrdiff_t fromWidth = from.right - from.left;
    const auto index = [&](int x, int y) {
        const PointT<int> s = CameraSensor::SourceOf(orientation, x, y, w, h);
        return std::ptrdiff_t(s.y - from.top) * fromWidth + std::ptrdiff_t(s.x - from.left);
    };
    const std::ptrdiff_t origin = index(block.left, block.top);
    const std::ptrdiff_t stepX = index(block.left + 1, block.top) - origin;
    const std::ptrdiff_t stepY = index(block.left, block.top + 1) - origin;
    const int columns = block.right - block.left;
    for (int row = 0; row < block.bottom - block.top; ++row) {
        E* out = dst + size_t(row) * TileSide;
        std::ptrdiff_t i = origin + std::ptrdiff_t(row) * stepY;
        for (int x = 0; x < columns; ++x, i += stepX)
            out[x] = src[i];
    }
}

void remapBlock(int elementBytes, unsigned short orientation, const RectT<int>& block, const RectT<int>& from,
    const std::vector<std::uint64_t>& src, void* dst, int w, int h)
{
    switch (elementBytes) {
    case 1:
        remapBlock(orientation, block, from, reinterpret_cast<const std::uint8_t*>(src.data()),
            static_cast<std::uint8_t*>(dst), w, h);
        break;
    case 2:
        remapBlock(orientation, block, from, reinterpret_cast<const std::uint16_t*>(src.data()),
            static_cast<std::uint16_t*>(dst), w, h);
        break;
    case 4:
        remapBlock(orientation, block, from, reinterpret_cast<const std::uint32_t*>(src.data()),
            static_cast<std::uint32_t*>(dst), w, h);
        break;
    default:
        remapBlock(orientation, block, from, src.data(), static_cast<std::uint64_t*>(dst), w, h);
        break;
    }
}

// The upright rows of one band, block by block along the upright channel's tiles: each block
// reads the stored rectangle it draws from and writes its tile directly, so neither side is ever
// held whole in memory.
void rotateBand(const DataChannel& source, DataChannel& target, unsigned short orientation, const RectT<int>& band)
{
    const int bytes = source.elementSize();
    const int w = source.width();
    const int h = source.height();
    // Words, so that every element size is aligned.
    std::vector<std::uint64_t> stored(size_t(TileElements) * size_t(bytes) / 8 + 1);
    for (int top = band.top; top < band.bottom; top += TileSide) {
        for (int left = 0; left < target.width(); left += TileSide) {
            const RectT<int> block(
                left, top, std::min(left + TileSide, target.width()), std::min(top + TileSide, band.bottom));
            const RectT<int> from = sourceBlock(orientation, block, w, h);
            getData(source, from, stored.data(), unsigned((from.right - from.left) * bytes));
            const bool whole = block.right - block.left == TileSide && block.bottom - block.top == TileSide;
            DataChannel::TileReadWrite tile(&target, (top / TileSide) * target.tilesAcross() + left / TileSide,
                DataChannel::TileReadWrite::FullCheck,
                whole ? DataChannel::TileReadWrite::WholeTile : DataChannel::TileReadWrite::PartOfTile);
            remapBlock(bytes, orientation, block, from, stored, tile.data(), w, h);
        }
    }
}

// Threads that rotate one channel at a time: each block takes the channel's lock about five times
// for little work, so more threads mostly wait for one another.
constexpr int RotateThreads = 4;

// One channel in bands of upright tile rows; a uniform channel stays uniform without a walk.
void rotateChannel(const PixelPlane& source, PixelPlane& target, Channel code, unsigned short orientation)
{
    target.addChannel(code, source.channelType(code));
    const DataChannel* stored = source.channelReadOnly(code);
    std::uint64_t value[2] = {}; // room for the widest element
    if (stored->isMonotone(value)) {
        target.channelWriteOnly(code)->fillRect(target.rect(), value);
        return;
    }
    DataChannel* upright = target.channelWriteOnly(code);
    RawBands::forBands(
        target.rect(), [&](const RectT<int>& band) { rotateBand(*stored, *upright, orientation, band); },
        RotateThreads);
}

} // namespace

PointT<int> CameraSensor::SourceOf(unsigned short orientation, int x, int y, int w, int h) noexcept
{
    switch (orientation) {
    case OrientMirrorHorizontal:
        return { w - 1 - x, y };
    case OrientRotate180:
        return { w - 1 - x, h - 1 - y };
    case OrientMirrorVertical:
        return { x, h - 1 - y };
    case OrientTranspose:
        return { y, x };
    case OrientRotate90CW:
        return { y, h - 1 - x };
    case OrientTransverse:
        return { w - 1 - y, h - 1 - x };
    case OrientRotate90CCW:
        return { w - 1 - y, x };
    default:
        return { x, y };
    }
}

void CameraSensor::Rotate(PixelPlane& plane, unsigned short orientation, eSourceUse use)
{
    if (orientation < OrientMirrorHorizontal || orientation > OrientRotate90CCW)
        return;
    if (plane.width() <= 0 || plane.height() <= 0)
        return;
    const SizeT<int> size = exchangesSides(orientation) ? SizeT<int>(plane.height(), plane.width()) : plane.size();
    PixelPlane upright(ChannelSet(), TypeU8, size, plane.profile());
    upright.setPalette(plane.palette());
    for (Channel code : plane.channelSet(FilterAll)) {
        rotateChannel(plane, upright, code, orientation);
        RawRows::releaseChannel(plane, code, use);
    }
    plane.swap(upright);
    RawRows::releaseSource(upright, use);
}

CameraSensor::CameraSensor() = default;
CameraSensor::~CameraSensor() = default;

void CameraSensor::AdjustToScale(PixelPlane& plane, float scaleH, float scaleV)
{
    const float w = float(plane.width()) * scaleH + 0.5f;
    const float h = float(plane.height()) * scaleV + 0.5f;
    // Scales from a file: a size that is not finite, empty or absurdly large is refused.
    if (!(w >= 1.0f && w <= float(MaxScaledSide) && h >= 1.0f && h <= float(MaxScaledSide)))
        return;
    if (plane.width() <= 0 || plane.height() <= 0)
        return;
    const SizeT<int> size { int(w), int(h) };
    PixelPlane scaled(plane.channelSet(FilterAll), plane.commonType(), size, plane.profile());
    for (Channel code : plane.channelSet(FilterAll)) {
        if (code > ChAlpha)
            continue;
        scaleData<ScaleBicubic>(
            scaled.channelReadWrite(code), plane.channelReadOnly(code), scaled.rect(), plane.rect());
    }
    plane.swap(scaled);
}

void CameraSensor::MovingMosaic()
{
    const unsigned top = m_MarginTop;
    const unsigned left = m_MarginLeft;
    // A pattern shorter than its layout reads zeros for the missing cells.
    const int side = m_SixBySix ? 6 : (m_CFALayout == 2 ? 4 : 0);
    const int cells = side ? side * side : PatternCells;
    const QByteArray p = m_CFAPattern.leftJustified(cells, '\0');
    auto cell = [&](int index) { return p.at(index); };
    QByteArray shifted(std::max<qsizetype>(m_CFAPattern.size(), cells), '\0');
    auto put = [&](int index, char value) {
        if (index < shifted.size())
            shifted[index] = value;
    };
    if (side) {
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c)
                put(r * side + c,
                    cell(int(((top + unsigned(r)) % unsigned(side)) * unsigned(side)
                        + (left + unsigned(c)) % unsigned(side))));
    } else {
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 2; ++c)
                put(r * 2 + c, cell(int(((top + unsigned(r)) % 8u) * 2u + (left + unsigned(c)) % 2u)));
    }
    m_CFAPattern = shifted;
}

unsigned char CameraSensor::CfaRgb(int code) noexcept
{
    constexpr unsigned char table[4] = { 0, 1, 2, 1 };
    return table[unsigned(code) & 3u];
}

unsigned char CameraSensor::CfaGcmy(int code) noexcept
{
    constexpr unsigned char table[8] = { 0, 0, 0, 1, 2, 3, 0, 0 };
    return table[unsigned(code) & 7u];
}

} // namespace Nuvra::Document::FileFormat
