/*
 * Gathers boxes while the layer tree is walked. A single depth counter holds the skip state, so
 * enter and exit calls must pair up around a group's contents.
 */
#include "workspace/layersbounds.h"

#include "datastorage/plane/pixelplane.h"
#include "document/layers/layer.h"
#include "document/layers/layergroup.h"

namespace Nuvra::Document {

namespace {

RectT<double> placed(const RectT<int>& r, const PointT<int>& offset)
{
    // Each edge becomes a double before the offset is added: 10 + 2147483647 would overflow an
    // int.
    return RectT<double>(
        double(r.left) + offset.x, double(r.top) + offset.y, double(r.right) + offset.x, double(r.bottom) + offset.y);
}

} // namespace

LayersBounds::LayersBounds(bool usePlane, bool withMask, const ActiveLayers& exclude)
    : m_usePlane(usePlane)
    , m_withMask(withMask)
    , m_exclude(exclude)
{
}

// A hidden or left-out group hides its whole subtree; the groups inside it only count depth.
void LayersBounds::EnterLayerGroup(const LayerGroup* group)
{
    if (m_skippedDepth > 0 || !group->IsVisible() || m_exclude.ExistLayer(group->Id()))
        ++m_skippedDepth;
}

void LayersBounds::ExitLayerGroup(const LayerGroup* /*group*/)
{
    // A hidden group with one group inside counts 1, 2, 1, 0, and layers count again at 0.
    if (m_skippedDepth > 0)
        --m_skippedDepth;
}

void LayersBounds::VisitLayer(const Layer* layer)
{
    if (m_skippedDepth > 0 || !layer->IsVisible() || m_exclude.ExistLayer(layer->Id()))
        return;
    const RectT<int> content
        = m_usePlane ? RectT<int>(PointT<int>(0, 0), layer->RasterPlane().size()) : layer->OpacityBounds();
    RectT<double> box = placed(content, layer->Offset());
    // The mask has its own offset, so both boxes are placed before they are intersected.
    if (m_withMask && layer->Mask())
        box &= placed(layer->MaskOpacityBounds(), layer->MaskOffset());
    if (!box.isEmpty())
        m_bounds.push_back(box);
}

} // namespace Nuvra::Document
