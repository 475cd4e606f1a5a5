#pragma once

#include "document/adjustments/adjustment.h"
#include "document/scenegraph/basenodesg.h"

namespace Nuvra::Document::Detail {

// The render node of an adjustment layer: it copies what lies below it in its group into its
// cache, runs the adjustment there (in the cache's own format, or on a copy in the format the
// adjustment asks for), and blends the result back onto what lies below through its mask and
// opacity, never changing the alpha below. Its cache carries an Extra channel of full values that
// stands for a fully opaque layer.
class cAdjustLayerSG final : public cBaseNodeSG
{
public:
    cAdjustLayerSG(unsigned parentId, const Layer* layer);
    ~cAdjustLayerSG() override;

    void InitCache(const PixelFormat& format, const SizeT<int>& size, const CacheProfilePtr& profile,
        cBaseNodeSG* previous, int moved) override;
    void UpdateDirty(ChannelsDirty& parentDirty, bool parentVisible, bool first) override;
    void SwapWithOld(cBaseNodeSG* previous) override;
    void Render(PyramidLevelPP& target, const ChannelsDirty& dirty, bool first, RectT<int>& changed,
        const CancelWord& cancel, RenderBuffers& buffers) override;

    const PyramidPP& OriginPyramid() const noexcept { return m_origin; }

private:
    void RestoreAdjustDirty(cBaseNodeSG* previous, bool moved);
    // Steps on the invalid part D of the level; false when cancelled.
    bool AdjustCache(PyramidLevelPP& level, const PyramidLevelPP& target, ChannelsDirty& d, const CancelWord& cancel);
    bool AdjustThroughOrigin(PixelPlane& cache, ChannelsDirty& d, int level, const ChannelSet& channels,
        DataStorage::ChannelType type, const Adjustment::ProfilePtr& profile, const CancelWord& cancel);
    void Composite(PyramidLevelPP& target, PixelPlane& cache, const ChannelsDirty& dirty, const ChannelsDirty& m,
        const RectT<int>& bounds, const RectT<int>& changed);

    QPointer<const Adjustment> m_adjustment;
    PyramidPP m_origin;
    RenderBuffers m_buffers;
};

} // namespace Nuvra::Document::Detail
