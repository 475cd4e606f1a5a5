#pragma once

#include "base/geometry.h"
#include "datastorage/blur/scratchblock.h"

#include <cstddef>

// The blur's intermediate: one float plane in a single block, read and written by the band
// engine through the few channel calls it uses. A channel would cost a fresh tile (allocation,
// first-touch faults and a copy of the shared zero tile) for each of its 64 x 64 squares, all
// made on one thread, and a copy in and out of the tiles per band. Here the block is a scratch
// block, whose pages are first touched by the band threads that write them. Uniform squares are
// found on demand with the channel's rule: every element inside the plane bytewise equal to the
// first.
namespace Nuvra::DataStorage::ns_cltBlur {

class BandPlane
{
public:
    static constexpr int Side = 64;

    // Zeroed; throws std::bad_alloc when the block cannot be had.
    explicit BandPlane(const SizeT<int>& size);
    BandPlane(BandPlane&& other) noexcept;
    BandPlane(const BandPlane&) = delete;
    BandPlane& operator=(const BandPlane&) = delete;
    BandPlane& operator=(BandPlane&&) = delete;

    RectT<int> rect() const noexcept { return RectT<int>(0, 0, m_width, m_height); }
    int tilesAcross() const noexcept { return m_tilesAcross; }
    size_t stride() const noexcept { return m_stride; }
    float* row(int y) noexcept { return m_data + size_t(y) * m_stride; }
    const float* row(int y) const noexcept { return m_data + size_t(y) * m_stride; }

    bool isTileMonotone(int index) const noexcept;
    void getTileMonotoneValue(int index, void* out) const noexcept;
    void tileFill(int index, const void* value) noexcept;
    void fillRect(const RectT<int>& rect, const void* value) noexcept;

private:
    RectT<int> tileSquare(int index) const noexcept;

    int m_width;
    int m_height;
    int m_tilesAcross;
    size_t m_stride;
    ScratchBlock m_block;
    float* m_data = nullptr;
};

// The channel calls' counterparts; rect is clipped to the plane, buffer addresses rect's corner.
void getData(const BandPlane& plane, const RectT<int>& rect, void* buffer, unsigned int rowBytes);
void setData(BandPlane& plane, const RectT<int>& rect, const void* buffer, unsigned int rowBytes);

} // namespace Nuvra::DataStorage::ns_cltBlur
