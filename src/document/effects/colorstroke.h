#pragma once

#include "datastorage/color/colorexchange.h"
#include "document/effects/layereffect.h"

#include <limits>
#include <type_traits>

namespace Nuvra::Document {

// An outline of one colour inside, across or outside the line where the layer's alpha crosses a
// threshold, placed at a sub-pixel position. It also rewrites the layer's alpha under the outline:
// there the stroke's opacity takes the place of the layer's.
class ColorStroke : public LayerEffect
{
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Color Stroke")

public:
    enum ePosition : int { Inner = 0, Center = 1, Outer = 2 };

    // Blends the colour at full strength, weighted by the coverage, then moves the target's
    // alpha towards the opacity by the coverage. Every copy is again a stroke combiner.
    class StrokeCombiner : public LayerCombiner
    {
    public:
        StrokeCombiner* Clone() const override { return new StrokeCombiner(*this); }
        void Apply(DataStorage::PixelPlane& destination, const tRegion<int>& region,
            const DataStorage::PixelPlane& source, const PointT<int>& sourceOffset,
            const DataStorage::ChannelSet& channels, const DataStorage::DataChannel& mask,
            bool maskAtSource) const override;
    };

    struct EffectParams : CombinerParams
    {
        DataStorage::ColorExchange color; // opaque black
        int size = 10; // 1..200 level-0 pixels
        int spare = 100; // kept and compared only
        int smooth = 0; // 0..50: the blur's standard deviation is smooth / 3
        int border = 10; // alpha threshold in percent
        int position = Center;

        EffectParams();
        EffectParams(const EffectParams& other) = default;
        EffectParams& operator=(const EffectParams& other) = default;
        bool operator==(const EffectParams& o) const;
        void Rescale(float factor);
        // Half-width G, its whole pixels r and the margin smooth + r + 1.
        float HalfWidth() const;
        int Reach() const { return int(HalfWidth()); }
        int Margin() const { return smooth + Reach() + 1; }
    };

    ColorStroke* Clone() const override { return new ColorStroke(*this); }
    ePriority Priority() const override { return OnLayer; }
    int EffectType() const override { return 7; }
    bool IsEqualParameters(const LayerEffect* other) const override;
    bool IsChangedSourceAlpha() const override { return true; }
    void RescaleParameters(float factor) override { m_params.Rescale(factor); }
    void EvalLayerDirty(const Nuvra::Detail::RectT<int>& bounds, const DataStorage::ChannelSet& channels,
        DataStorage::ChannelsDirty& inOut) const override;
    Nuvra::Detail::RectT<int> ExpandSourceBounds(const Nuvra::Detail::RectT<int>& rect, float scale) const override;
    void Apply(const DataStorage::ChannelsDirty& dirty, const DataStorage::DataChannel& coverage, float scale,
        DataStorage::PixelPlane& result, Nuvra::Detail::RectT<int>& changed, const std::atomic<unsigned>& cancel,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
    shared_ptr<LayerCombiner> Combiner() const override { return m_params.combiner; }
    shared_ptr<LayerCombiner>& rwCombiner() override { return m_params.combiner; }

    const EffectParams& Params() const noexcept { return m_params; }
    EffectParams& rwParams() noexcept { return m_params; }

private:
    EffectParams m_params;
};

// The stroke of one level: the coverage of the outline over the pending region grown by the
// margin, written with the colour into the effect's plane; `content` grows by the margin.
template <class T>
void DoStroke(const tRegion<int>& region, Nuvra::Detail::RectT<int>& content, const DataStorage::DataChannel& alpha,
    DataStorage::PixelPlane& result, const ColorStroke::EffectParams& p, const std::atomic<unsigned>& cancel,
    Scriptable::tBufferMgr<DataStorage::PixelPlane>& buffers);

// The alpha pass of the stroke: the target alpha moved towards the opacity by the coverage.
template <class T> struct ColorStroke_PP
{
    float opacity = 1.0f;
    float unit = std::is_same_v<T, float> ? 1.0f : 1.0f / float(std::numeric_limits<T>::max());

    T operator()(T target, T coverage) const
    {
        const float s = float(coverage) * unit, t = float(target) * unit;
        const float v = (s * opacity + (1.0f - s) * t) / unit;
        if constexpr (std::is_same_v<T, float>)
            return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
        else {
            constexpr float high = float(std::numeric_limits<T>::max());
            return v > 0.0f ? T(v < high ? v : high) : T(0);
        }
    }
};

} // namespace Nuvra::Document
