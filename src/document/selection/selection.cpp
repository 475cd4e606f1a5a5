/*
 * Keeps a raster mask with its document offset, and caches its bounds and thumbnails under
 * m_cacheLock. Changes to the raster or offset mark the bounds dirty, and OpacityBounds()
 * recomputes them on the next read; clipping, transforms and validation all go through it. The
 * bounds are in raster coordinates, so m_offset must be added to compare them with document
 * rectangles. The lock is not recursive: a method that holds it must not call another that takes
 * it.
 */
#include "document/selection/selection.h"

#include "datastorage/outline/opacitybounds.h"
#include "datastorage/qimage/qimagebridge.h"
#include "document/layers/placement.h"

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;

Selection::Selection()
{
    setObjectName(QStringLiteral("Selection"));
}

Selection::Selection(const Selection& other)
    : Scriptable(other)
    , m_id(other.m_id)
    , m_name(other.m_name)
    , m_offset(other.m_offset)
    , m_raster(other.m_raster)
{
    // Only the mutable caches need the source's lock, as other threads may be filling them. The
    // copy gets a mutex of its own.
    std::lock_guard lock(other.m_cacheLock);
    m_state = other.m_state;
    m_opacityBounds = other.m_opacityBounds;
    m_thumbnails = other.m_thumbnails;
}

Selection::~Selection() = default;

Selection* Selection::Clone() const
{
    return new Selection(*this);
}

const shared_ptr<Selection>& Selection::EmptySelection()
{
    return shared_ptr<Selection>::Empty();
}

unsigned Selection::State() const
{
    std::lock_guard lock(m_cacheLock);
    return m_state;
}

std::vector<QImage> Selection::Thumbnails() const
{
    std::lock_guard lock(m_cacheLock);
    return m_thumbnails;
}

void Selection::SetLocked(bool locked)
{
    std::lock_guard lock(m_cacheLock);
    // The locked flag shares its word with the cache flags, so an unlocked update could lose a bit
    // that OpacityBounds() sets meanwhile.
    m_state = locked ? (m_state | Locked) : (m_state & ~Locked);
}

void Selection::SetOffset(const PointT<int>& offset)
{
    m_offset = offset;
    SetDirtyOpacityBounds();
}

void Selection::SetRaster(const RasterHolder& raster)
{
    SetDirtyOpacityBounds();
    m_raster = raster;
    if (m_raster && m_raster->size().isEmpty())
        m_raster.reset();
}

Selection::RasterHolder& Selection::rwRaster()
{
    // Marked before the reference goes out, since writes through it are not seen here. A caller
    // that writes again after a bounds query must mark the bounds dirty itself.
    SetDirtyOpacityBounds();
    return m_raster;
}

void Selection::SetDirtyOpacityBounds() const
{
    std::lock_guard lock(m_cacheLock);
    m_state |= BoundsDirty;
}

void Selection::SetOpacityBounds(const RectT<int>& rect, bool clean) const
{
    std::lock_guard lock(m_cacheLock);
    m_opacityBounds = rect;
    // Without `clean` the flags stay as they are, so a pending recomputation may still replace the
    // rectangle.
    if (clean)
        m_state &= ~(BoundsEmpty | BoundsDirty);
}

RectT<int> Selection::OpacityBounds() const
{
    // Held during the scan too, so a second thread waits for the result instead of scanning again.
    std::lock_guard lock(m_cacheLock);
    if (!(m_state & (BoundsEmpty | BoundsDirty)))
        return m_opacityBounds;
    if (m_raster && !m_raster->size().isEmpty()) {
        const RectT<int> found = opacityBounds(*m_raster, m_raster->rect());
        m_opacityBounds = found.isEmpty() ? RectT<int>() : found;
        // A raster of zeros also ends with both flags clear and an empty rectangle, so it is not
        // scanned again.
        m_state &= ~(BoundsEmpty | BoundsDirty);
    } else if (!(m_state & BoundsEmpty)) {
        m_opacityBounds = RectT<int>();
        // BoundsEmpty stands for the case without a raster. The locked bit survives: 0x05 (locked,
        // dirty) becomes 0x03.
        m_state = (m_state | BoundsEmpty) & ~BoundsDirty;
    }
    return m_opacityBounds;
}

int Selection::IntersectClipping(RectT<int>& rect, bool /*unused*/) const
{
    // Bounds from 0 to 10 on both axes with an offset of 5 cover 5 to 15 in the document; a
    // rectangle from 0 to 20 is then cut to 5 to 15, with result 2.
    const RectT<int> bounds = OpacityBounds().translated(m_offset);
    if (bounds.isEmpty() || rect.isEmpty() || !bounds.intersects(rect)) {
        rect = RectT<int>();
        return 1;
    }
    if (bounds.contains(rect))
        return 0;
    rect &= bounds;
    return 2;
}

sDocXForm Selection::GetXForm(LayerBufferMgr& /*mgr*/, bool withOffset) const
{
    sDocXForm xform;
    if (!OpacityBounds().isEmpty() && m_raster)
        xform.ContentsResize(withOffset ? m_offset : PointT<int>(), m_raster->size());
    return xform;
}

void Selection::Transform(const Selection* source, const sDocXForm& xform, const SizeT<int>& documentSize,
    LayerBufferMgr& /*mgr*/, XFormStrategy strategy, ProgressData* progress)
{
    if (xform.IsEmpty() || !source || !source->m_raster)
        return;
    // Held for the whole call: the source may be this selection.
    const RasterHolder sourceRaster = source->m_raster;
    PointT<int> origin;
    const Detail::eXFormOutcome outcome = Detail::TransformRaster(*sourceRaster, source->OpacityBounds(),
        Detail::SourceToDocument(source->m_offset, xform), documentSize, strategy.toInt(), progress, rwRaster(),
        origin);
    // SetOffset() also marks the bounds dirty again. That matters when the source is this
    // selection: the arguments above are evaluated in no fixed order, so OpacityBounds() may have
    // cleared the mark that rwRaster() set.
    if (outcome == Detail::eXFormOutcome::Moved || outcome == Detail::eXFormOutcome::Resampled)
        SetOffset(origin);
}

bool Selection::GetThumbnail(QImage& out, int size) const
{
    std::lock_guard lock(m_cacheLock);
    return PickThumbnail(m_thumbnails, size, out);
}

void Selection::UpdateThumbnail(const QImage& image, const QString& tag) const
{
    std::lock_guard lock(m_cacheLock);
    StoreThumbnail(m_thumbnails, image, tag, MaxThumbnailSide);
}

void Selection::InitValidation(const DocumentLayout& document) const
{
    if (refCount() > 1 || !m_raster)
        return;
    // The count test above permits this write from a const method, as no other holder can see the
    // raster change.
    Selection* self = const_cast<Selection*>(this);
    {
        const RectT<int> bounds = OpacityBounds();
        const RectT<int> content = bounds.isEmpty() ? m_raster->rect() : bounds;
        const Detail::sPlacement p = Detail::PlaceContent(bounds, m_raster->size(), m_offset, false, document.size);
        if (!(p == Detail::sPlacement { m_raster->size(), m_offset, content.topLeft() })) {
            self->SetRaster(RasterHolder(Detail::ReplacedChannel(*m_raster, content, p)));
            // Both setters mark the bounds dirty, so the known bounds are stored after them; the
            // other order would force a new scan.
            self->SetOffset(p.origin);
            // An empty selection keeps its bounds unknown rather than calling the whole raster content.
            if (!bounds.isEmpty())
                SetOpacityBounds(RectT<int>(p.inner, content.size()), true);
        }
    }
    const QString tag = FormatThumbnailTag(document.version, this, m_id);
    std::lock_guard lock(m_cacheLock);
    // Only the first thumbnail is tested: a tag on it leaves the whole list as it is.
    if (m_thumbnails.empty() || !m_thumbnails.front().text(ThumbnailKey).isEmpty())
        return;
    for (QImage& image : m_thumbnails)
        image.setText(ThumbnailKey, tag);
}

} // namespace Nuvra::Document
