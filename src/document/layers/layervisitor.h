#pragma once

namespace Nuvra::Document {

class Layer;
class LayerGroup;
class RasterLayer;
class AdjustLayer;
class ArtisticLayer;
class ShapesLayer;
class TextLayer;

// A walk over a layer tree. A group's Accept calls EnterLayerGroup, its children (bottom to top
// by default, top to bottom with the forward flag) and ExitLayerGroup; the group itself is
// visited on entry or on exit as the flag says. Setting the stop flag ends the walk before the
// next child. Every kind's visit falls back to VisitLayer, which does nothing.
class LayerVisitor
{
public:
    LayerVisitor(bool groupsOnEntry = false, bool forward = false) noexcept
        : visitGroupsOnEntry(groupsOnEntry)
        , forwardOrder(forward)
    {
    }
    virtual ~LayerVisitor();

    virtual void EnterLayerGroup(const LayerGroup* group);
    virtual void ExitLayerGroup(const LayerGroup* group);
    virtual void VisitLayerGroup(const LayerGroup* group);
    virtual void VisitAdjustLayer(const AdjustLayer* layer);
    virtual void VisitRasterLayer(const RasterLayer* layer);
    virtual void VisitArtisticLayer(const ArtisticLayer* layer);
    virtual void VisitShapesLayer(const ShapesLayer* layer);
    virtual void VisitTextLayer(const TextLayer* layer);
    virtual void VisitLayer(const Layer* layer);

    bool stop = false;
    bool visitGroupsOnEntry = false;
    bool forwardOrder = false;
};

} // namespace Nuvra::Document
