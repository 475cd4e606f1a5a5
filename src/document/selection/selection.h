#pragma once

#include "base/geometry.h"
#include "base/progressdata.h"
#include "base/sharedptr.h"
#include "datastorage/tiles/datachannel.h"
#include "document/layers/documentlayout.h"
#include "document/layers/layerbuffers.h"
#include "document/layers/layertypes.h"
#include "document/scriptableptr.h"
#include "document/xform/docxform.h"

#include <QtGui/QImage>

#include <mutex>
#include <vector>

namespace Nuvra::Document {

// A stored selection of a document version: an 8-bit raster whose non-zero values select pixels,
// placed by an offset, with a name, an id, a locked flag and caches of its non-zero bounds and of
// its thumbnails.
//
// Shared between versions and threads, written only on an exclusive copy on the GUI thread. The
// caches are filled by const operations that several threads may run on one shared selection,
// so they live under a per-selection lock.
class Selection : public Scriptable
{
    Q_OBJECT

public:
    using RasterHolder = SharedPtr<DataStorage::DataChannel>;

    enum eState : unsigned {
        Locked = 0x01,
        BoundsEmpty = 0x02,
        BoundsDirty = 0x04,
    };

    // Stored thumbnails are no larger than this on their larger side.
    static constexpr int MaxThumbnailSide = 256;

    Selection();
    // Copies id, name, state, offset, bounds and thumbnails; shares the raster.
    Selection(const Selection& other);
    ~Selection() override;

    Selection* Clone() const override;

    virtual sDocXForm GetXForm(LayerBufferMgr& mgr, bool withOffset) const;
    // Resamples the source's raster into this selection (see the layer transforms).
    virtual void Transform(const Selection* source, const sDocXForm& xform, const SizeT<int>& documentSize,
        LayerBufferMgr& mgr, XFormStrategy strategy, DataStorage::ProgressData* progress);

    unsigned Id() const noexcept { return m_id; }
    const QString& Name() const noexcept { return m_name; }
    unsigned State() const;
    bool IsLocked() const { return State() & Locked; }
    PointT<int> Offset() const noexcept { return m_offset; }
    const RasterHolder& Raster() const noexcept { return m_raster; }
    std::vector<QImage> Thumbnails() const;

    void SetId(unsigned id) noexcept { m_id = id; }
    void SetName(const QString& name) { m_name = name; }
    void SetLocked(bool locked);
    void SetOffset(const PointT<int>& offset);
    // A raster without area leaves none.
    void SetRaster(const RasterHolder& raster);
    RasterHolder& rwRaster();

    void SetDirtyOpacityBounds() const;
    void SetOpacityBounds(const RectT<int>& rect, bool clean) const;
    // The box of non-zero values in raster coordinates, computed when unknown.
    RectT<int> OpacityBounds() const;
    // Clips a document rectangle to the bounds placed in the document: 0 when it lies inside
    // (unchanged), 2 when clipped, 1 when they miss each other or either is empty (emptied).
    int IntersectClipping(RectT<int>& rect, bool unused) const;

    bool GetThumbnail(QImage& out, int size) const;
    void UpdateThumbnail(const QImage& image, const QString& tag) const;

    // Re-places a private raster on the tile grid over the document; tags thumbnails read from
    // files. A shared selection is left alone.
    void InitValidation(const DocumentLayout& document) const;

    static const shared_ptr<Selection>& EmptySelection();

private:
    unsigned m_id = 0;
    QString m_name;
    mutable unsigned m_state = BoundsEmpty;
    PointT<int> m_offset;
    mutable RectT<int> m_opacityBounds;
    RasterHolder m_raster;
    mutable std::vector<QImage> m_thumbnails;
    mutable std::mutex m_cacheLock;
};

} // namespace Nuvra::Document
