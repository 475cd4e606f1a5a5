#pragma once

// What a fast viewport draws. Every item prepares itself for a frame (reporting the view pixels
// it changed), says whether it can touch a region, and paints through the view's passes; items
// bound to a connected source (a pyramid) also expose that source and how it is drawn. The draw
// effect selects the pass and, through its class, the item's place in the draw order.

#include "base/region.h"
#include "base/types.h"
#include "datastorage/plane/channelset.h"

#include <QtCore/QObject>

namespace Nuvra::DataView {

using DrawEffect = int;

enum : DrawEffect {
    EffectMainPlane = 0,
    EffectProtected = 1,
    EffectOverlay = 2,
    EffectDirect = 3,
    EffectThreeLevelMap = 4,
    EffectMaskWhereClear = 5,
    EffectMaskWhereSet = 6,
    EffectOverlayAboveMasks = 7,
    EffectSelectionOutline = 8,
    EffectContrast = 9,
};

// Draw-order class: masks and the direct forms share class 3; codes above 9 stay in their own.
constexpr int DrawEffectClass(DrawEffect effect) noexcept
{
    return (effect >= EffectDirect && effect <= EffectMaskWhereSet) ? EffectDirect : effect;
}

} // namespace Nuvra::DataView

namespace Nuvra::GPU {

using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;
using Nuvra::Detail::tRegion;

class FastViewport;
class ClipperItem;

class DrawItemGPU
{
public:
    virtual ~DrawItemGPU() = default;

    // Prepares the next frame: adds the view pixels (within `area`) to redraw, counts animated
    // elements, and returns whether the item wants to be painted.
    virtual bool AddDirtyBackgroundGPU(
        FastViewport* view, tRegion<int>& region, const RectT<int>& area, bool ticked, int& animationRequests)
        = 0;
    // Whether the pixels the last preparation added were only its marching outlines' steps, all
    // else of the item drawn as before.
    virtual bool DirtOnlyAntsSteps() const { return false; }
    virtual bool CanPaintGPU(const tRegion<int>& region) const = 0;
    virtual void PaintGPU(FastViewport* view, const tRegion<int>& region) = 0;
    virtual bool IsResourcesGPU() const = 0;
    // Called with the view's context current.
    virtual void CleanupGPU(FastViewport* view) = 0;
    virtual GPU::ClipperItem* ClipperItem() const { return nullptr; }
};

class DrawItemWO : public DrawItemGPU
{
public:
    virtual const QObject* Object() const = 0;
    virtual const PointT<double>& BaseOffset() const = 0;
    virtual void SetBaseOffset(const PointT<double>& offset) = 0;
    virtual DataView::DrawEffect DrawEffect() const = 0;
    virtual void SetDrawEffect(DataView::DrawEffect effect) = 0;
    virtual float Opacity() const = 0;
    virtual void SetOpacity(float opacity) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual const DataStorage::ChannelSet& ChannelsFilter() const = 0;
    virtual void SetChannelsFilter(const DataStorage::ChannelSet& channels) = 0;
    virtual bool DirectCopy() const = 0;
    virtual void MarkFullDirty(int changeNumber) = 0;
    virtual void MarkPartialDirty(int changeNumber) = 0;
};

} // namespace Nuvra::GPU
