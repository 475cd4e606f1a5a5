/*
 * Holds a plane of floats in one block, rows packed without padding, and views it as a row-major
 * grid of Side by Side tiles. Tile calls turn an index into a rectangle through tileSquare; fills
 * and copies clip to the plane first, so pixels outside it are skipped silently.
 */
#include "datastorage/blur/bandplane.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Nuvra::DataStorage::ns_cltBlur {

// Negative sizes become zero, and the block holds at least one float even for an empty plane.
BandPlane::BandPlane(const SizeT<int>& size)
    : m_width(std::max(0, size.width))
    , m_height(std::max(0, size.height))
    , m_tilesAcross((m_width + Side - 1) / Side)
    , m_stride(size_t(m_width))
    , m_block(std::max<size_t>(1, m_stride * size_t(m_height)) * sizeof(float))
    , m_data(static_cast<float*>(m_block.data()))
{
}

BandPlane::BandPlane(BandPlane&& other) noexcept
    : m_width(other.m_width)
    , m_height(other.m_height)
    , m_tilesAcross(other.m_tilesAcross)
    , m_stride(other.m_stride)
    , m_block(std::move(other.m_block))
    , m_data(std::exchange(other.m_data, nullptr))
{
}

RectT<int> BandPlane::tileSquare(int index) const noexcept
{
    // Needs m_tilesAcross above zero. With 3 tiles across, index 4 is column 1, row 1; edge tiles
    // are cut to the plane.
    const int tx = index % m_tilesAcross, ty = index / m_tilesAcross;
    return RectT<int>(tx * Side, ty * Side, tx * Side + Side, ty * Side + Side) & rect();
}

bool BandPlane::isTileMonotone(int index) const noexcept
{
    // An empty plane has no tiles across, and tileSquare would divide by zero.
    if (m_tilesAcross <= 0 || index < 0)
        return false;
    const RectT<int> r = tileSquare(index);
    if (r.isEmpty())
        return false;
    const float* first = row(r.top) + r.left;
    // Compares bits, not values: 0.0 and -0.0 differ, while NaNs with equal bits match.
    for (int y = r.top; y < r.bottom; ++y) {
        const float* p = row(y) + r.left;
        for (int x = 0; x < r.width(); ++x)
            if (std::memcmp(first, p + x, sizeof(float)) != 0)
                return false;
    }
    return true;
}

void BandPlane::getTileMonotoneValue(int index, void* out) const noexcept
{
    // An empty tile leaves out unwritten.
    const RectT<int> r = tileSquare(index);
    if (!r.isEmpty())
        std::memcpy(out, row(r.top) + r.left, sizeof(float));
}

void BandPlane::tileFill(int index, const void* value) noexcept
{
    fillRect(tileSquare(index), value);
}

void BandPlane::fillRect(const RectT<int>& rect, const void* value) noexcept
{
    const RectT<int> r = rect & this->rect();
    if (r.isEmpty())
        return;
    float v;
    std::memcpy(&v, value, sizeof v);
    for (int y = r.top; y < r.bottom; ++y)
        std::fill(row(y) + r.left, row(y) + r.right, v);
}

void getData(const BandPlane& plane, const RectT<int>& rect, void* buffer, unsigned int rowBytes)
{
    const RectT<int> r = rect & plane.rect();
    if (r.isEmpty())
        return;
    // If rect.left is -2, the first plane pixel lands two floats into the buffer row; buffer bytes
    // outside the plane keep their contents.
    auto* out = static_cast<unsigned char*>(buffer) + size_t(r.top - rect.top) * rowBytes
        + size_t(r.left - rect.left) * sizeof(float);
    for (int y = r.top; y < r.bottom; ++y, out += rowBytes)
        std::memcpy(out, plane.row(y) + r.left, size_t(r.width()) * sizeof(float));
}

void setData(BandPlane& plane, const RectT<int>& rect, const void* buffer, unsigned int rowBytes)
{
    const RectT<int> r = rect & plane.rect();
    if (r.isEmpty())
        return;
    const auto* in = static_cast<const unsigned char*>(buffer) + size_t(r.top - rect.top) * rowBytes
        + size_t(r.left - rect.left) * sizeof(float);
    for (int y = r.top; y < r.bottom; ++y, in += rowBytes)
        std::memcpy(plane.row(y) + r.left, in, size_t(r.width()) * sizeof(float));
}

} // namespace Nuvra::DataStorage::ns_cltBlur
