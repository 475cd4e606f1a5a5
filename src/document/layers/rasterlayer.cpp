/*
 * Holds the pixel plane of a raster layer and moves, transforms, masks and validates it.
 * Operations that change the raster's size or layout build a new plane, copy or resample the
 * content into it and then set the offset to match. Plane and offset belong together, since
 * content lies in the document at the offset plus its position in the plane. Replacing the plane
 * marks the opacity bounds dirty, so known bounds are stored again only afterwards.
 */
#include "document/layers/rasterlayer.h"

#include "datastorage/color/cmmtransfer.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/processing/processingmul.h"
#include "document/layers/layervisitor.h"
#include "document/layers/placement.h"

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;

namespace {

// A new plane of the placement's size holding the content box of `source` at the inner offset.
SmartPtr<PixelPlane> rerastered(
    const PixelPlane& source, SmartPtr<PixelPlane> target, const RectT<int>& content, const Detail::sPlacement& p)
{
    // The channel list is the target's, so its layout decides what is copied.
    copy(*target, source, target->channelSet(FilterAll), content, p.inner);
    return target;
}

} // namespace

RasterLayer::RasterLayer()
{
    setObjectName(QStringLiteral("RasterLayer"));
}

RasterLayer::RasterLayer(const RasterLayer& other) = default;

RasterLayer::~RasterLayer() = default;

RasterLayer* RasterLayer::Clone() const
{
    return new RasterLayer(*this);
}

const PixelPlane& RasterLayer::RasterPlane() const
{
    // Without a plane of its own the layer answers with the base class's, so callers always get a
    // reference.
    return m_plane ? *m_plane : Layer::RasterPlane();
}

void RasterLayer::SetPlane(const PlaneHolder& plane)
{
    SetDirtyOpacityBounds();
    m_plane = plane;
    // A plane without area is stored as none, which lets the other methods test the holder alone.
    if (m_plane && m_plane->size().isEmpty())
        m_plane.reset();
}

RasterLayer::PlaneHolder& RasterLayer::rwPlane()
{
    // Marked in advance, because writes through the returned holder are not seen here.
    SetDirtyOpacityBounds();
    return m_plane;
}

void RasterLayer::DoOpacityBounds(const RectT<int>* changed) const
{
    // The size is tested again because a plane stored through rwPlane bypasses the check in
    // SetPlane.
    const DataChannel* alpha = m_plane && !m_plane->size().isEmpty() ? m_plane->channelReadOnly(ChAlpha) : nullptr;
    Layer::DoOpacityBounds(alpha, changed);
}

void RasterLayer::Accept(LayerVisitor* visitor) const
{
    visitor->VisitRasterLayer(this);
}

void RasterLayer::ApplyMask()
{
    if (!m_plane || !Mask())
        return;
    DataChannel* alpha = m_plane.exclusiveData()->channelReadWrite(ChAlpha);
    if (alpha) {
        const DataChannel& mask = *Mask();
        // The mask's position in plane coordinates: a mask at 20 over a layer at 5 starts at
        // column 15.
        const PointT<int> at = MaskOffset() - Offset();
        const ProcessingPtr op = GetDataProcessing_mul(alpha->channelType(), alpha->channelType(), mask.channelType());
        DataProcessingResult result;
        result.channel = alpha;
        // Only where the mask lies: elsewhere the mask says nothing.
        result.region.Include(alpha->rect() & mask.rect().translated(at));
        if (op)
            DataProcessing(
                *op, result, DataProcessingArgument { alpha, {} }, DataProcessingArgument { &mask, at }, nullptr);
    }
    SetDirtyOpacityBounds();
}

void RasterLayer::Translate(
    const PointT<int>& delta, const SizeT<int>& documentSize, LayerBufferMgr& /*mgr*/, XFormStrategy strategy)
{
    const bool crop = strategy.testFlag(eXFormCrop);
    // Only the offset changes here, so the origin may leave the tile grid; ValidatePlacement puts
    // it back on it.
    if ((strategy.testFlag(eXFormQuick) && !crop) || !m_plane) {
        SetOffset(Offset() + delta);
        return;
    }
    const PixelPlane& plane = *m_plane;
    // Read before SetPlane marks them dirty, so that they can be carried over instead of being
    // scanned again.
    const RectT<int> bounds = OpacityBounds();
    const RectT<int> content = bounds.isEmpty() ? plane.rect() : bounds;
    const Detail::sPlacement p = Detail::PlaceContent(bounds, plane.size(), Offset() + delta, crop, documentSize);
    if (p == Detail::sPlacement { plane.size(), Offset(), content.topLeft() })
        return;
    // The plane reference points into the holder that SetPlane replaces. The copy is complete by
    // then, and the reference must not be used afterwards.
    SetPlane(PlaneHolder(rerastered(plane,
        SmartPtr<PixelPlane>(new PixelPlane(plane.pixelFormat(FilterAll), p.size, plane.profile())), content, p)));
    SetOffset(p.origin);
    if (!bounds.isEmpty()) {
        RectT<int> moved(p.inner, content.size());
        // Cropping cuts the bounds as well: content from 10 to 30 moved by -20 at offset 0 lies at
        // -10 to 10 and keeps 0 to 10. Content moved out entirely gets empty bounds.
        if (crop)
            moved &= RectT<int>(documentSize);
        SetOpacityBounds(moved.isEmpty() ? RectT<int>() : moved, true);
    }
}

void RasterLayer::Transform(const Layer* source, const sDocXForm& xform, const SizeT<int>& documentSize,
    LayerBufferMgr& /*mgr*/, XFormStrategy strategy, ProgressData* progress)
{
    if (xform.IsEmpty() || !source || source->RasterPlane().size().isEmpty())
        return;
    // The source plane stays alive until the result replaces it, also when the source is this layer.
    PointT<int> origin;
    const Detail::eXFormOutcome outcome = Detail::TransformRaster(source->RasterPlane(), source->OpacityBounds(),
        Detail::SourceToDocument(source->Offset(), xform), documentSize, strategy.toInt(), progress, rwPlane(), origin);
    // After a cancelled or impossible transform the plane in the holder is not a new placement, so
    // the old offset stays.
    if (outcome == Detail::eXFormOutcome::Moved || outcome == Detail::eXFormOutcome::Resampled)
        SetOffset(origin);
}

void RasterLayer::InitValidation(const DocumentLayout& document) const
{
    if (refCount() > 1)
        return;
    // The profile comes first: once a plane without one has taken the document's,
    // ValidatePlacement no longer sees a profile difference that would force a copy.
    ValidateProfile(document);
    Layer::InitValidation(document);
    ValidatePlacement(document);
}

void RasterLayer::ValidateProfile(const DocumentLayout& document) const
{
    if (!m_plane || !document.profile || m_plane->profile() || m_plane->channelCount() == 0
        || !isCompatible(*m_plane, document.profile))
        return;
    // Writes to the plane directly rather than through rwPlane, so known opacity bounds stay
    // valid.
    const_cast<RasterLayer*>(this)->m_plane.exclusiveData()->setProfile(document.profile);
}

void RasterLayer::ValidatePlacement(const DocumentLayout& document) const
{
    // May be the base class's plane, in which case a mismatch below gives the layer a plane of its
    // own.
    const PixelPlane& plane = RasterPlane();
    const RectT<int> bounds = OpacityBounds();
    const RectT<int> content = bounds.isEmpty() ? plane.rect() : bounds;
    const Detail::sPlacement p = Detail::PlaceContent(bounds, plane.size(), Offset(), false, document.size);
    const bool moved = !(p == Detail::sPlacement { plane.size(), Offset(), content.topLeft() });
    // A different element type, set of colour and extra channels or profile needs a new plane even
    // when the placement is right.
    const bool layout = plane.commonType() != document.channelType
        || !(plane.channelSet(FilterColor | FilterExtra) == document.channels.filter(FilterColor | FilterExtra))
        || !(plane.profile() == document.profile);
    if (!moved && !layout)
        return;
    RasterLayer* self = const_cast<RasterLayer*>(this);
    self->SetPlane(PlaneHolder(rerastered(plane,
        SmartPtr<PixelPlane>(new PixelPlane(document.channels, document.channelType, p.size, document.profile)),
        content, p)));
    if (moved)
        self->SetOffset(p.origin);
    // Nothing was cropped, so the whole content box is still there at the inner offset.
    if (!bounds.isEmpty())
        SetOpacityBounds(RectT<int>(p.inner, content.size()), true);
}

} // namespace Nuvra::Document
