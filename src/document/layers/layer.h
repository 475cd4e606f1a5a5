#pragma once

#include "base/geometry.h"
#include "base/progressdata.h"
#include "base/sharedptr.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "document/effects/layereffect.h"
#include "document/layercombiner.h"
#include "document/layercombinerfilter.h"
#include "document/layers/documentlayout.h"
#include "document/layers/layerbuffers.h"
#include "document/layers/layertypes.h"
#include "document/scriptableptr.h"
#include "document/xform/docxform.h"

#include <QtGui/QImage>

#include <mutex>
#include <vector>

namespace Nuvra::Document {

class LayerVisitor;

// The base of every layer kind: identity, name, visibility and locks, the document position of
// its raster, an optional 8-bit mask with its own position, the blend combiner and "Blend If"
// condition, the channels it blends into, its effects, and caches of its opaque bounds and its
// thumbnails.
//
// Shared between document versions, the undo history and worker threads; written only on the GUI
// thread after ExclusiveData(). The caches (both bounds, the bounds bits of the state word and
// both thumbnail lists) are filled by const operations, possibly on several threads reading one
// shared layer at once, so they live under a per-layer lock. The lock is recursive because the
// bounds are brought up to date through the kinds' DoOpacityBounds while it is held; it is never
// held while another layer's lock is taken.
class Layer : public Scriptable
{
    Q_OBJECT

public:
    using MaskHolder = SharedPtr<DataStorage::DataChannel>;
    using EffectList = std::vector<shared_ptr<LayerEffect>>;

    // Thumbnails are stored no larger than this on their larger side.
    static constexpr int MaxThumbnailSide = 256;

    Layer();
    // Copies id, name, state, locks, offsets, bounds, blend channels and thumbnails; shares the
    // mask, the combiner, its filter and every effect. Never copies pixels.
    Layer(const Layer& other);
    ~Layer() override;

    Layer* Clone() const override = 0;
    virtual eLayerType LayerType() const = 0;
    virtual unsigned LayerTypeFlags() const = 0;
    // Shown: the visible bit and at least one blend channel.
    virtual bool IsVisible() const;
    // Moves the offset only.
    virtual void Translate(
        const PointT<int>& delta, const SizeT<int>& documentSize, LayerBufferMgr& mgr, XFormStrategy strategy);
    // The transform record of the raster's opaque content, at the layer offset or at (0, 0);
    // the default record when there is none.
    virtual sDocXForm GetXForm(LayerBufferMgr& mgr, bool withOffset) const;
    // Does nothing.
    virtual void Transform(const Layer* source, const sDocXForm& xform, const SizeT<int>& documentSize,
        LayerBufferMgr& mgr, XFormStrategy strategy, DataStorage::ProgressData* progress);
    // Brings the opacity bounds up to date; `changed` (raster coordinates) names what was written
    // since they were last known, null for everything.
    virtual void DoOpacityBounds(const RectT<int>* changed) const = 0;
    // A process-wide empty plane unless the kind has a raster.
    virtual const DataStorage::PixelPlane& RasterPlane() const;
    // Re-places the mask for a move; nothing without a mask.
    virtual void TranslateMask(
        const PointT<int>& delta, const SizeT<int>& documentSize, LayerBufferMgr& mgr, XFormStrategy strategy);
    virtual sDocXForm GetMaskXForm(bool withOffset) const;
    // Resamples the source layer's mask into this layer's mask.
    virtual void TransformMask(const Layer* source, const sDocXForm& xform, const SizeT<int>& documentSize,
        LayerBufferMgr& mgr, XFormStrategy strategy, DataStorage::ProgressData* progress);
    // Does nothing unless the kind has a raster.
    virtual void ApplyMask();
    virtual void SetCombiner(const shared_ptr<LayerCombiner>& combiner);
    virtual void SetBlendChannels(const DataStorage::ChannelSet& channels);
    virtual void SetCombinerFilter(const LayerCombinerFilterHolder& filter);
    // The process-wide empty pointer unless the kind has children.
    virtual const shared_ptr<Layer>& GetChild(unsigned id) const;
    virtual shared_ptr<Layer>& rwGetChild(unsigned id);
    virtual void Accept(LayerVisitor* visitor) const;
    // Fits a private layer to the document that installs it (profile, mask placement, blend
    // channels, tags of thumbnails read from files); a shared layer is left alone.
    virtual void InitValidation(const DocumentLayout& document) const;

    // Reading.
    unsigned Id() const noexcept { return m_id; }
    const QString& Name() const noexcept { return m_name; }
    LayerState State() const;
    LayerLocks Locks() const noexcept { return m_locks; }
    PointT<int> Offset() const noexcept { return m_offset; }
    PointT<int> MaskOffset() const noexcept { return m_maskOffset; }
    const MaskHolder& Mask() const noexcept { return m_mask; }
    const shared_ptr<LayerCombiner>& Combiner() const noexcept { return m_combiner; }
    const DataStorage::ChannelSet& BlendChannels() const noexcept { return m_blendChannels; }
    const LayerCombinerFilterHolder& CombinerFilter() const noexcept { return m_combinerFilter; }
    const EffectList& Effects() const noexcept { return m_effects; }
    // Copies: the lists are caches that other threads may fill meanwhile.
    std::vector<QImage> Thumbnails(bool mask) const;

    // The box of non-zero Alpha in raster coordinates, computed when unknown. By value: another
    // thread may bring the cache up to date meanwhile.
    RectT<int> OpacityBounds() const;
    // The box of non-zero mask values in mask coordinates, computed when unknown.
    RectT<int> MaskOpacityBounds() const;
    // Effects of one priority, or all of them with AllPriorities.
    unsigned EffectsCount(LayerEffect::ePriority priority) const;
    QString GetThumbnailTag(bool mask) const;
    // A stored thumbnail: the first one for a negative size, else the first whose larger side is
    // `size`, else the first one scaled to fit, which is then kept too. False when none.
    bool GetThumbnail(QImage& out, bool mask, int size) const;

    // Writing; the layer must be exclusive.
    void SetId(unsigned id) noexcept { m_id = id; }
    void SetName(const QString& name) { m_name = name; }
    void SetLayerLocks(LayerLocks locks) noexcept { m_locks = locks; }
    // The whole word, bounds bits included.
    void SetState(LayerState state);
    void SetOffset(const PointT<int>& offset);
    void SetMaskOffset(const PointT<int>& offset);
    // A mask without area leaves no mask.
    void SetMask(const MaskHolder& mask);
    MaskHolder& rwMask();
    // At `index`; a negative index or one past the end appends. Returns the index used.
    int AddEffect(const shared_ptr<LayerEffect>& effect, int index);
    // The effect slot at index (0 <= index < Effects().size()) for writing through ExclusiveData.
    shared_ptr<LayerEffect>& rwEffect(int index) { return m_effects.at(std::size_t(index)); }

    // Cache setters: const, as they change only what summarises the layer.
    void SetDirtyOpacityBounds() const;
    void SetDirtyMaskOpacityBounds() const;
    void SetOpacityBounds(const RectT<int>& rect, bool clean) const;
    void SetMaskOpacityBounds(const RectT<int>& rect, bool clean) const;
    // Replaces the chosen list by the image scaled to fit MaxThumbnailSide, tagged; an empty list
    // for a null image with an empty tag, or for a mask thumbnail of a layer without mask.
    void UpdateThumbnail(const QImage& image, bool mask, const QString& tag) const;

    // The process-wide empty results of the lookups.
    static const shared_ptr<Layer>& EmptyLayer();
    // An empty slot for rw lookups that find nothing; emptied again every time it is handed out,
    // so that a stray write never reaches the next caller.
    static shared_ptr<Layer>& EmptyLayerSlot();

protected:
    // The common bounds update over one Alpha channel (null: no raster).
    void DoOpacityBounds(const DataStorage::DataChannel* alpha, const RectT<int>* changed) const;
    // The record of contents of `size` at `origin`; the default record for empty bounds.
    static sDocXForm ContentsXForm(const RectT<int>& bounds, const PointT<int>& origin, const SizeT<int>& size);
    // A cache write on a private layer during validation; shared layers are never written.
    Layer* PrivateSelf() const { return const_cast<Layer*>(this); }
    std::recursive_mutex& CacheLock() const noexcept { return m_cacheLock; }

private:
    void ValidateMaskPlacement(const SizeT<int>& documentSize) const;
    void ValidateBlendChannels(const DocumentLayout& document) const;
    void ValidateThumbnailTags(const DocumentLayout& document) const;
    std::vector<QImage>& ThumbnailList(bool mask) const { return mask ? m_maskThumbnails : m_thumbnails; }
    void SetStateBits(unsigned set, unsigned clear) const;

    unsigned m_id = 0;
    QString m_name;
    mutable unsigned m_state = DefaultLayerState;
    LayerLocks m_locks;
    PointT<int> m_offset;
    mutable RectT<int> m_opacityBounds;
    PointT<int> m_maskOffset;
    mutable RectT<int> m_maskOpacityBounds;
    MaskHolder m_mask;
    shared_ptr<LayerCombiner> m_combiner;
    DataStorage::ChannelSet m_blendChannels;
    LayerCombinerFilterHolder m_combinerFilter;
    EffectList m_effects;
    mutable std::vector<QImage> m_thumbnails;
    mutable std::vector<QImage> m_maskThumbnails;
    mutable std::recursive_mutex m_cacheLock;
};

} // namespace Nuvra::Document
