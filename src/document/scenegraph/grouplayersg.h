#pragma once

#include "document/scenegraph/basenodesg.h"

namespace Nuvra::Document::Detail {

// The render node of a layer group. Isolated (a combiner other than Pass Through): the children
// are composited into the group's own cache, which then takes the group's mask and Blend If and is
// blended onto what lies below. Pass-through: the children go straight onto what lies below; a
// group mask then fades their result in and out of the unchanged image below, through a copy of
// that image in the group's cache.
class cGroupLayerSG final : public cBaseNodeSG
{
public:
    cGroupLayerSG(unsigned parentId, const Layer* layer);
    ~cGroupLayerSG() override;

    cBaseNodeSG* LayerNode(unsigned id) const override;
    void UpdateInitLayerPtr() override;
    void ReinitLayerPtrs(const DocumentData* document) override;
    void InitCache(const PixelFormat& format, const SizeT<int>& size, const CacheProfilePtr& profile,
        cBaseNodeSG* previous, int moved) override;
    void UpdateDirty(ChannelsDirty& parentDirty, bool parentVisible, bool first) override;
    void ExpandEffectSourceBounds(int level, const RectT<int>& rect, RectT<int>& bounds) override;
    void Render(PyramidLevelPP& target, const ChannelsDirty& dirty, bool first, RectT<int>& changed,
        const CancelWord& cancel, RenderBuffers& buffers) override;

    // Compositing order, bottom-most first.
    NodeList& Children() noexcept { return m_children; }
    const NodeList& Children() const noexcept { return m_children; }

private:
    // Each returns false when cancelled; R collects what the children changed.
    bool RenderPassThroughMasked(PyramidLevelPP& target, PyramidLevelPP& level, ChannelsDirty& d,
        const ChannelsDirty& dirty, RectT<int>& r, const CancelWord& cancel, RenderBuffers& buffers);
    bool RenderIsolated(PyramidLevelPP& target, PyramidLevelPP& level, ChannelsDirty& d, const ChannelsDirty& dirty,
        RectT<int>& r, const CancelWord& cancel, RenderBuffers& buffers);

    NodeList m_children;
};

} // namespace Nuvra::Document::Detail
