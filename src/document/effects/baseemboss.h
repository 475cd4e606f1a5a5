#pragma once

#include "base/region.h"
#include "datastorage/color/colorexchange.h"
#include "document/effects/layereffect.h"

namespace Nuvra::Document {

// The relief kinds: the layer's edge lit from an angle, a highlight on the side facing the light
// and a shadow on the other, drawn above the layer. They share everything but their style.
class BaseEmboss : public LayerEffect
{
    Q_OBJECT

public:
    enum eStyle : int { StyleBevel = 0, StyleEmboss = 1, StyleScarf = 2 };

    struct EffectParams : CombinerParams
    {
        DataStorage::ColorExchange highlightColor;
        DataStorage::ColorExchange shadowColor;
        int highlightOpacity = 100; // percent
        int shadowOpacity = 100; // percent
        int size = 20; // 1..200 pixels
        int smooth = 5; // 0..50 pixels
        int angle = 45; // 0..360 degrees
        int altitude = 50; // 0..90 degrees
        int depth = 50; // 1..150
        int border = 10; // percent of full alpha that counts as covered, 1..99
        int style = StyleEmboss;
        int spare = 15; // kept with the record, read by no computation

        EffectParams();
        bool operator==(const EffectParams& other) const;
        // Size and smooth scaled for a reduced level (nothing else is a distance).
        void Rescale(float factor);
        // Gradient smoothing and the reach of the relief beyond the layer's content.
        int GradientSmoothing() const;
        int Margin() const;
    };

    // Every kind starts with the Emboss style; SetDefaultStyle writes the kind's own.
    BaseEmboss();
    BaseEmboss(const BaseEmboss& other);
    ~BaseEmboss() override;

    ePriority Priority() const override { return Emboss; }
    bool IsEqualParameters(const LayerEffect* other) const override;
    void RescaleParameters(float factor) override;
    void EvalLayerDirty(const Nuvra::Detail::RectT<int>& bounds, const DataStorage::ChannelSet& channels,
        DataStorage::ChannelsDirty& inOut) const override;
    Nuvra::Detail::RectT<int> ExpandSourceBounds(const Nuvra::Detail::RectT<int>& rect, float scale) const override;
    void Apply(const DataStorage::ChannelsDirty& dirty, const DataStorage::DataChannel& coverage, float scale,
        DataStorage::PixelPlane& result, Nuvra::Detail::RectT<int>& changed, const std::atomic<unsigned>& cancel,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
    shared_ptr<LayerCombiner> Combiner() const override;
    shared_ptr<LayerCombiner>& rwCombiner() override;
    // Writes the kind's style into a record.
    virtual void SetDefaultStyle(EffectParams& params) const = 0;

    // A fresh record with the kind's style: what the panel's Default button restores.
    EffectParams DefaultParams() const;

    const EffectParams& Params() const noexcept { return m_params; }
    EffectParams& rwParams() noexcept { return m_params; }

    // The gradient of the smoothed signed distance `source` (rows of `work`'s width) over the
    // region, in coordinates of `work`'s top left.
    static void MakeGradXY(int s, const Nuvra::Detail::RectT<int>& work, const float* source, float* gx, float* gy,
        tRegion<int> region, tBufferMgr<DataStorage::PixelPlane>& buffers);

    // The light's strength on a pixel with the gradient (gx, gy) of MakeGradXY: positive lit,
    // negative shaded.
    static float LightAt(float gx, float gy, int angle, int altitude, int depth, int s);

private:
    EffectParams m_params;
};

class Emboss : public BaseEmboss
{
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Emboss")

public:
    Emboss* Clone() const override { return new Emboss(*this); }
    int EffectType() const override { return 0; }
    void SetDefaultStyle(EffectParams& params) const override { params.style = StyleEmboss; }
};

class Bevel : public BaseEmboss
{
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Bevel")

public:
    Bevel* Clone() const override { return new Bevel(*this); }
    int EffectType() const override { return 8; }
    void SetDefaultStyle(EffectParams& params) const override { params.style = StyleBevel; }
};

class Scarf : public BaseEmboss
{
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Scarf")

public:
    Scarf* Clone() const override { return new Scarf(*this); }
    int EffectType() const override { return 9; }
    void SetDefaultStyle(EffectParams& params) const override { params.style = StyleScarf; }
};

} // namespace Nuvra::Document
