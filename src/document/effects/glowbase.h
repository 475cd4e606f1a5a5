#pragma once

#include "datastorage/color/colorexchange.h"
#include "document/effects/layereffect.h"

#include <utility>

namespace Nuvra::Document {

// What the outer and the inner glow share: the layer's alpha blurred in place by a size and
// hardened, in one colour.
struct GlowParams : LayerEffect::CombinerParams
{
    DataStorage::ColorExchange color; // only its colour components are used
    int range = 0; // 0..100 percent; kept and compared, not rendered
    int size = 10; // blur reach, 0..300 level-0 pixels

    GlowParams();
    // At a reduced level the size is at least 1, so the glow always reaches past the edge.
    void Rescale(float factor);
    // The size at a level: the stored one at scale 1.
    int LevelSize(float scale) const;
    bool IsEqualGlow(const GlowParams& other) const;
};

// The operations the two glow kinds share through their record's common part.
class GlowEffect : public LayerEffect
{
    Q_OBJECT

public:
    void RescaleParameters(float factor) override { glow().Rescale(factor); }
    Nuvra::Detail::RectT<int> ExpandSourceBounds(const Nuvra::Detail::RectT<int>& rect, float scale) const override;
    shared_ptr<LayerCombiner> Combiner() const override { return glow().combiner; }
    shared_ptr<LayerCombiner>& rwCombiner() override { return glow().combiner; }

protected:
    virtual const GlowParams& glow() const = 0;
    GlowParams& glow() { return const_cast<GlowParams&>(std::as_const(*this).glow()); }
};

} // namespace Nuvra::Document
