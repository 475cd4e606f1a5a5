#pragma once

#include "document/scenegraph/basenodesg.h"

namespace Nuvra::Document::Detail {

// The render node of every layer that shows a raster plane (raster, text, artistic, shapes): the
// plane, mirrored into the node's source pyramid, is copied into the cache where it is dirty,
// masked, dissolved and filtered there, and blended onto the target with the layer's combiner.
// A replaced plane is compared with the old one tile by tile, so only changed tiles re-render.
class cBaseRasterLayerSG : public cBaseNodeSG
{
public:
    using cBaseNodeSG::cBaseNodeSG;

    void InitCache(const PixelFormat& format, const SizeT<int>& size, const CacheProfilePtr& profile,
        cBaseNodeSG* previous, int moved) override;
    void UpdateDirty(ChannelsDirty& parentDirty, bool parentVisible, bool first) override;
    void Render(PyramidLevelPP& target, const ChannelsDirty& dirty, bool first, RectT<int>& changed,
        const CancelWord& cancel, RenderBuffers& buffers) override;

protected:
    // The base comparison, then the tiles in which the two versions' planes differ.
    void RestoreRasterDirty(cBaseNodeSG* previous);

private:
    // Steps of Render on the invalid part D; false when cancelled.
    bool RenderCache(PyramidLevelPP& level, const PixelPlane& source, const PyramidLevelPP& target, ChannelsDirty& d,
        const tRegion<int>& alpha, RectT<int>& r, const CancelWord& cancel);
    // Mask, copy, Dissolve and Blend If into the cache.
    bool RenderCacheSteps(PyramidLevelPP& level, const PixelPlane& source, const PyramidLevelPP& target,
        ChannelsDirty& d, const tRegion<int>& alpha, RectT<int>& r, const CancelWord& cancel);
};

class cRasterLayerSG final : public cBaseRasterLayerSG
{
public:
    cRasterLayerSG(unsigned parentId, const Layer* layer)
        : cBaseRasterLayerSG(KindRaster, parentId, layer)
    {
    }
};

class cTextLayerSG final : public cBaseRasterLayerSG
{
public:
    cTextLayerSG(unsigned parentId, const Layer* layer)
        : cBaseRasterLayerSG(KindText, parentId, layer)
    {
    }
};

class cArtisticLayerSG final : public cBaseRasterLayerSG
{
public:
    cArtisticLayerSG(unsigned parentId, const Layer* layer)
        : cBaseRasterLayerSG(KindArtistic, parentId, layer)
    {
    }
};

class cShapesLayerSG final : public cBaseRasterLayerSG
{
public:
    cShapesLayerSG(unsigned parentId, const Layer* layer)
        : cBaseRasterLayerSG(KindShapes, parentId, layer)
    {
    }
};

} // namespace Nuvra::Document::Detail
