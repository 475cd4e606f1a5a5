#pragma once

#include "base/geometry.h"
#include "base/refcounted.h"
#include "base/region.h"
#include "base/sharedptr.h"

#include <QtCore/QObject>

#include <cstdint>

namespace Nuvra::DataStorage {
class DataChannel;
class PixelPlane;
} // namespace Nuvra::DataStorage

namespace Nuvra::Document {

using Nuvra::Detail::PointT;
using Nuvra::Detail::tRegion;

// A layer's "Blend If" condition: a brightness range for the layer's own pixels and one for the
// composite beneath it, outside which the layer does not show and inside whose soft edges it
// fades. Apply multiplies the layer's mask by both factors, one pass per range, so the two
// conditions combine as a product. A full range (0, 0, 255, 255) is no condition and costs nothing.
//
// Held copy-on-write by its layer (SharedPtr with the copy-constructor clone); changed only on an
// exclusive copy on the GUI thread, read by the render thread.
class LayerCombinerFilter : public QObject, public RefCounted<MultiThreadedLocks>
{
    Q_OBJECT

public:
    // Four levels on the 0..255 scale; the panel keeps them ascending, other sources may not.
    struct sParam
    {
        std::uint8_t blackLow = 0; // below it the layer is hidden
        std::uint8_t blackHigh = 0; // from black low up to here the layer fades in
        std::uint8_t whiteLow = 255; // from here up to white high the layer fades out
        std::uint8_t whiteHigh = 255; // above it the layer is hidden

        bool isFull() const noexcept { return *this == sParam(); }
        bool operator==(const sParam&) const = default;
    };

    LayerCombinerFilter();
    // The eight levels; no parent, a count of its own.
    LayerCombinerFilter(const LayerCombinerFilter& other);
    LayerCombinerFilter& operator=(const LayerCombinerFilter&) = delete;
    ~LayerCombinerFilter() override;

    const sParam& ThisLayer() const noexcept { return m_thisLayer; }
    const sParam& UnderLayer() const noexcept { return m_underLayer; }
    void SetThisLayer(const sParam& range) noexcept { m_thisLayer = range; }
    void SetUnderLayer(const sParam& range) noexcept { m_underLayer = range; }

    bool IsEqualParameters(const LayerCombinerFilter* other) const;

    // Multiplies the mask over the region (mask coordinates) by the factor of this layer's range,
    // judged on `layer` read at layerOffset, then by that of the underlying range, judged on
    // `under` read at underOffset. Only planes of a complete Gray, RGB, CMYK or Lab channel set
    // are judged; a pass whose value channels differ in type from the mask is refused and reported.
    void Apply(DataStorage::DataChannel& mask, const tRegion<int>& region, const DataStorage::PixelPlane& layer,
        const PointT<int>& layerOffset, const DataStorage::PixelPlane& under, const PointT<int>& underOffset) const;

private:
    sParam m_thisLayer;
    sParam m_underLayer;
};

using LayerCombinerFilterHolder = SharedPtr<LayerCombinerFilter>;

} // namespace Nuvra::Document
