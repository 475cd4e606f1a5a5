#pragma once

#include "base/region.h"
#include "datastorage/color/colorexchange.h"
#include "document/effects/layereffect.h"

#include <utility>

namespace Nuvra::Document {

// What the drop and the inner shadow share: the layer's alpha moved by an offset, softened by a
// blur and hardened, filled with one colour.
struct ShadowParams : LayerEffect::CombinerParams
{
    DataStorage::ColorExchange color; // only its colour components are used
    int distance = 10; // 0..300 level-0 pixels
    int angle = 45; // degrees, counter-clockwise with y up; the shadow falls the opposite way
    int size = 0; // blur reach, 0..300 level-0 pixels

    // Distance and size scaled for a level (single-precision product, rounded half away from zero).
    void Rescale(float factor);
    Nuvra::Detail::PointT<int> Offset() const;
    bool IsEqualShadow(const ShadowParams& other) const;
    // The source pixels whose shadow can fall into the rectangle, at a level's scale.
    Nuvra::Detail::RectT<int> SourceBounds(const Nuvra::Detail::RectT<int>& rect, float scale) const;
};

// The operations the two shadow kinds share through their record's common part.
class ShadowEffect : public LayerEffect
{
    Q_OBJECT

public:
    void RescaleParameters(float factor) override { shadow().Rescale(factor); }
    Nuvra::Detail::RectT<int> ExpandSourceBounds(const Nuvra::Detail::RectT<int>& rect, float scale) const override
    {
        return shadow().SourceBounds(rect, scale);
    }
    shared_ptr<LayerCombiner> Combiner() const override { return shadow().combiner; }
    shared_ptr<LayerCombiner>& rwCombiner() override { return shadow().combiner; }

protected:
    virtual const ShadowParams& shadow() const = 0;
    ShadowParams& shadow() { return const_cast<ShadowParams&>(std::as_const(*this).shadow()); }
};

namespace ShadowRender {

// The offset of a distance in a direction, truncated toward zero: 45 degrees and 10 give (-7, 7).
Nuvra::Detail::PointT<int> Offset(int distance, int angle);

// The hardening of a blurred alpha; `invert` first turns it into the uncovered amount.
struct Choke
{
    float factor; // spread or choke x 0.01
    bool invert;
    float operator()(float v) const;
};

// Writes into `result` over `target` the colour and, as Alpha, the hardened blur (sigma size / 3)
// of the source alpha moved by `offset`. Returns false when the cancel word stopped it.
bool Render(const tRegion<int>& target, Nuvra::Detail::PointT<int> offset, int size, const Choke& choke,
    const DataStorage::DataChannel& alpha, DataStorage::PixelPlane& result, const DataStorage::ColorExchange& colour,
    const std::atomic<unsigned>& cancel, Scriptable::tBufferMgr<DataStorage::PixelPlane>& buffers);

// A region moved by the offset and grown by `grow` on every side.
tRegion<int> MovedAndGrown(const tRegion<int>& region, Nuvra::Detail::PointT<int> offset, int grow);

// The pass below the layer: widens the content bounds by the reach, redraws what the pending change
// reaches and clears the alpha wherever the shadow no longer falls.
void RenderBelow(const DataStorage::ChannelsDirty& dirty, const DataStorage::DataChannel& coverage,
    Nuvra::Detail::PointT<int> offset, int size, const Choke& choke, const DataStorage::ColorExchange& colour,
    DataStorage::PixelPlane& result, Nuvra::Detail::RectT<int>& changed, const std::atomic<unsigned>& cancel,
    Scriptable::tBufferMgr<DataStorage::PixelPlane>& buffers);

// The pass on the layer: redraws the pending change inside the content bounds, grown by the reach
// at both the old and the moved place; the content bounds stay.
void RenderOn(const DataStorage::ChannelsDirty& dirty, const DataStorage::DataChannel& coverage,
    Nuvra::Detail::PointT<int> offset, int size, const Choke& choke, const DataStorage::ColorExchange& colour,
    DataStorage::PixelPlane& result, const Nuvra::Detail::RectT<int>& changed, const std::atomic<unsigned>& cancel,
    Scriptable::tBufferMgr<DataStorage::PixelPlane>& buffers);

} // namespace ShadowRender

} // namespace Nuvra::Document
