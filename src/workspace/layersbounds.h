#pragma once

// The edges the layers offer for snapping: the document-space box of every visible layer's
// content, cut by its mask. Hidden and left-out groups take their contents with them.

#include "base/geometry.h"
#include "document/activelayers.h"
#include "document/layers/layervisitor.h"

#include <vector>

namespace Nuvra::Document {

using Nuvra::Detail::RectT;

class LayersBounds : public LayerVisitor
{
public:
    // usePlane takes the raster plane's extent instead of the content box; withMask cuts each
    // box by the mask's content box. exclude names layers and groups to leave out.
    LayersBounds(bool usePlane, bool withMask, const ActiveLayers& exclude);

    void EnterLayerGroup(const LayerGroup* group) override;
    void ExitLayerGroup(const LayerGroup* group) override;
    void VisitLayer(const Layer* layer) override;

    // One box per contributing layer, in the order visited; empty boxes are left out. In
    // doubles: offsets far from the origin must not wrap.
    const std::vector<RectT<double>>& Bounds() const noexcept { return m_bounds; }

private:
    std::vector<RectT<double>> m_bounds;
    bool m_usePlane;
    bool m_withMask;
    ActiveLayers m_exclude;
    int m_skippedDepth = 0; // groups entered inside a skipped group, itself included
};

} // namespace Nuvra::Document
