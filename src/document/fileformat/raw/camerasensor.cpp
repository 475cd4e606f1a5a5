/*
 * Turns decoded planes upright, rescales them and keeps the colour filter pattern in step with the
 * sensor margins. Rotate() builds a second plane channel by channel and tile by tile: the stored
 * rectangle of an upright block is read, rearranged in memory and written out. Both the block
 * bounds and the pixel moves come from SourceOf(), so they cannot disagree. AdjustToScale() also
 * fills a new plane and swaps it in, while MovingMosaic() rewrites m_CFAPattern.
 */
#include "document/fileformat/raw/camerasensor.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/scaling/resample.h"
#include "datastorage/tiles/tiledescriptor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Nuvra::Document::FileFormat {

using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;
using namespace Nuvra::DataStorage;

namespace {

// Relies on codes 5 to 8 being consecutive and being the ones that exchange width and height.
bool exchangesSides(unsigned short orientation) noexcept
{
    return orientation >= CameraSensor::OrientTranspose && orientation <= CameraSensor::OrientRotate90CCW;
}

// The stored rectangle that an upright block draws from: the bounding box of its mapped corners.
RectT<int> sourceBlock(unsigned short orientation, const RectT<int>& block, int w, int h)
{
    // right and bottom are exclusive, hence the -1 going in and the +1 coming out. Mirroring can
    // reverse the corners, hence min and max: for code 6 and a stored 4 x 3 picture, the upright
    // block from 0,0 to 3,4 maps to corners (0, 2) and (3, 0), so it draws from 0,0 to 4,3.
    const PointT<int> a = CameraSensor::SourceOf(orientation, block.left, block.top, w, h);
    const PointT<int> b = CameraSensor::SourceOf(orientation, block.right - 1, block.bottom - 1, w, h);
    return RectT<int>(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
}

// Moves the elements of one block from the stored layout into the upright layout.
template <class E>
void remapBlock(
    unsigned short orientation, const RectT<int>& block, const RectT<int>& from, const E* src, E* dst, int w, int h)
{
    // Both buffers are packed to their own block's width, and the two widths can differ once the
    // sides are exchanged.
    const int fromWidth = from.right - from.left;
    for (int y = block.top; y < block.bottom; ++y) {
        E* out = dst + size_t(y - block.top) * size_t(block.right - block.left);
        for (int x = block.left; x < block.right; ++x) {
            const PointT<int> s = CameraSensor::SourceOf(orientation, x, y, w, h);
            *out++ = src[size_t(s.y - from.top) * size_t(fromWidth) + size_t(s.x - from.left)];
        }
    }
}

void remapBlock(int elementBytes, unsigned short orientation, const RectT<int>& block, const RectT<int>& from,
    const std::vector<std::uint64_t>& src, std::vector<std::uint64_t>& dst, int w, int h)
{
    // Elements are moved as unsigned integers of their size, so floating-point samples keep their
    // exact bits.
    switch (elementBytes) {
    case 1:
        remapBlock(orientation, block, from, reinterpret_cast<const std::uint8_t*>(src.data()),
            reinterpret_cast<std::uint8_t*>(dst.data()), w, h);
        break;
    case 2:
        remapBlock(orientation, block, from, reinterpret_cast<const std::uint16_t*>(src.data()),
            reinterpret_cast<std::uint16_t*>(dst.data()), w, h);
        break;
    case 4:
        remapBlock(orientation, block, from, reinterpret_cast<const std::uint32_t*>(src.data()),
            reinterpret_cast<std::uint32_t*>(dst.data()), w, h);
        break;
    default:
        remapBlock(orientation, block, from, src.data(), dst.data(), w, h);
        break;
    }
}

// One channel, block by block along the upright plane's tiles, so that neither side is ever
// held whole in memory.
void rotateChannel(const PixelPlane& source, PixelPlane& target, Channel code, unsigned short orientation)
{
    const int type = source.channelType(code);
    const int bytes = elementSize(type);
    const PixelFormat format(ChannelSet { code }, type);
    const int w = source.width();
    const int h = source.height();
    target.addChannel(code, type);

    // Words, so that every element size is aligned.
    std::vector<std::uint64_t> stored(size_t(TileElements) * size_t(bytes) / 8 + 1);
    // A turned block has as many pixels as its source rectangle, so the two buffers need the same
    // size.
    std::vector<std::uint64_t> upright(stored.size());
    for (int top = 0; top < target.height(); top += TileSide) {
        for (int left = 0; left < target.width(); left += TileSide) {
            const RectT<int> block(
                left, top, std::min(left + TileSide, target.width()), std::min(top + TileSide, target.height()));
            const RectT<int> from = sourceBlock(orientation, block, w, h);
            getData(source, from, stored.data(), unsigned((from.right - from.left) * bytes), format);
            remapBlock(bytes, orientation, block, from, stored, upright, w, h);
            setData(target, block, upright.data(), unsigned((block.right - block.left) * bytes), format);
        }
    }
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
    // A clockwise quarter turn brings the stored bottom left pixel to the upright origin: (0, 0)
    // reads (0, h - 1). Here x runs to h - 1 and y to w - 1.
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

void CameraSensor::Rotate(PixelPlane& plane, unsigned short orientation)
{
    if (orientation < OrientMirrorHorizontal || orientation > OrientRotate90CCW)
        return;
    if (plane.width() <= 0 || plane.height() <= 0)
        return;
    const SizeT<int> size = exchangesSides(orientation) ? SizeT<int>(plane.height(), plane.width()) : plane.size();
    // Starts without channels because rotateChannel() adds each with its own type. The caller's
    // plane is untouched until the final swap, so an exception on the way leaves it as it was.
    PixelPlane upright(ChannelSet(), TypeU8, size, plane.profile());
    upright.setPalette(plane.palette());
    for (Channel code : plane.channelSet(FilterAll))
        rotateChannel(plane, upright, code, orientation);
    plane.swap(upright);
}

CameraSensor::CameraSensor() = default;
CameraSensor::~CameraSensor() = default;

void CameraSensor::AdjustToScale(PixelPlane& plane, float scaleH, float scaleV)
{
    // Adding 0.5 rounds to the nearest pixel: 101 at scale 0.5 gives 51. The range test below is a
    // negated conjunction because a NaN fails every comparison and so is refused too.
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

// Shifts the pattern so that its first cell belongs to the first pixel inside the margins,
// wrapping at the pattern's edges. In a 6 x 6 pattern with margins top 1 and left 2, cell 0 takes
// old cell 1 * 6 + 2 = 8. A second call shifts again, so it must run once per picture, after the
// margins are known.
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
    // Codes 1 and 3 share channel 1. The mask keeps the index inside the table for any code: 7
    // becomes 3 and gives 1.
    constexpr unsigned char table[4] = { 0, 1, 2, 1 };
    return table[unsigned(code) & 3u];
}

unsigned char CameraSensor::CfaGcmy(int code) noexcept
{
    // Codes 3, 4 and 5 give 1, 2 and 3 and the rest give 0; bits above the lowest three are
    // ignored, so 11 counts as 3.
    constexpr unsigned char table[8] = { 0, 0, 0, 1, 2, 3, 0, 0 };
    return table[unsigned(code) & 7u];
}

} // namespace Nuvra::Document::FileFormat
