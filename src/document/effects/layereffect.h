#pragma once

#include "datastorage/base/geometry.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/pyramid/channelsdirty.h"
#include "document/layercombiner.h"
#include "document/scriptable.h"
#include "document/scriptableptr.h"

#include <atomic>

namespace Nuvra::Document {

// Base of the effects a layer holds, in application order. The layer model reads where an effect
// applies (its priority) and whether it is switched on; the renderer asks what it changes and has
// it draw itself into its own cache. The kinds come with the effects; the base draws nothing.
class LayerEffect : public Scriptable
{
    Q_OBJECT

public:
    enum ePriority : int {
        BelowLayer = 0,
        OnLayer = 1,
        Emboss = 2,
        AllPriorities = 3, // only for counting
    };

    LayerEffect();
    LayerEffect(const LayerEffect& other);
    ~LayerEffect() override;

    virtual ePriority Priority() const = 0;
    // The kind, 0 to 9; render caches are matched by it.
    virtual int EffectType() const;
    virtual bool IsEqualParameters(const LayerEffect* other) const;
    // Whether it changes the layer's own alpha (so later effects read the alpha from before).
    virtual bool IsChangedSourceAlpha() const;
    // Extends the record by the area the effect changes when the layer changes over it.
    virtual void EvalLayerDirty(const Nuvra::Detail::RectT<int>& cacheRect, const DataStorage::ChannelSet& channels,
        DataStorage::ChannelsDirty& inOut) const;
    // The source rectangle the effect needs for a rectangle, at a level's scale.
    virtual Nuvra::Detail::RectT<int> ExpandSourceBounds(const Nuvra::Detail::RectT<int>& rect, float scale) const;
    // Renders the effect into its cache plane over the record, reading the layer's coverage;
    // `changed` grows by what it drew. Returns early once `cancel` is set.
    virtual void Apply(const DataStorage::ChannelsDirty& dirty, const DataStorage::DataChannel& coverage, float scale,
        DataStorage::PixelPlane& result, Nuvra::Detail::RectT<int>& changed, const std::atomic<unsigned>& cancel,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const;
    // A new reference to the combiner that blends the effect's plane; none draws nothing.
    virtual shared_ptr<LayerCombiner> Combiner() const;

    bool IsVisible() const noexcept { return m_visible; }
    void SetVisible(bool visible) noexcept { m_visible = visible; }

private:
    bool m_visible = true;
};

} // namespace Nuvra::Document
