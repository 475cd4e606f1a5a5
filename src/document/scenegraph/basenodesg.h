#pragma once

#include "base/geometry.h"
#include "base/refcounted.h"
#include "base/region.h"
#include "base/smartptr.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/pyramid/channelsdirty.h"
#include "datastorage/pyramid/processingpyramid.h"
#include "document/layercombiner.h"
#include "document/layercombinerfilter.h"
#include "document/layers/layer.h"
#include "document/scriptablebuffers.h"

#include <QtCore/QPointer>

#include <atomic>

namespace Nuvra::Document {
class DocumentData;
}

namespace Nuvra::Document::Detail {

using DataStorage::ChannelsDirty;
using DataStorage::ChannelSet;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using DataStorage::PyramidLevelPP;
using DataStorage::PyramidPP;
using DataStorage::PyramidScaledPP;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

// The word a render polls between steps: bit 0 the job was disabled, bit 1 a newer validation
// interrupts the background pass. Written by the GUI thread while the job thread reads it.
using CancelWord = std::atomic<unsigned>;
using RenderBuffers = Scriptable::tBufferMgr<PixelPlane>;
using CacheProfilePtr = PyramidPP::ProfilePtr;

// The render cache of one layer effect of a node, matched to the layer's effects by type.
class cEffectNodeSG : public RefCounted<MultiThreadedLocks>
{
public:
    int type = 10; // none yet
    PyramidPP cache;
    bool hidden = false;
    bool changesSourceAlpha = false; // priority 1 and changes the layer's alpha
    shared_ptr<LayerEffect> effect;
    shared_ptr<LayerCombiner> combiner;

    // Exchanges everything rendered and held with a node of the previous tree.
    void SwapWithOld(cEffectNodeSG& previous);
};

using EffectNodeList = std::vector<SmartPtr<cEffectNodeSG>>;

// The render node of one layer in the scene graph: the layer's identity, its own cache pyramid
// (every level rendered at that level's resolution), the layer's mask and raster mirrored in
// document coordinates, the dirty regions still to render and the layer's blending objects.
//
// Change tracking runs in three stages: the graph and the node's own comparisons collect changes
// in the local record and two pending channel sets (any thread may not: GUI thread only);
// UpdateDirty, at the start of a validation, syncs mask and raster and moves the local record into
// the cache levels' records and the parent's record; Render, on the job thread, renders the dirty
// part of one level and takes it out of that level's record.
//
// The GUI thread changes the caches only in InitCache, SwapWithOld and UpdateDirty, which the
// graph runs only while no job is in processing; the job never reads the layer pointers, the local
// record or the pending sets, so the Invalidate forms may run while it renders. Reference counts
// are atomic: any thread may drop the last one.
class cBaseNodeSG : public RefCounted<MultiThreadedLocks>
{
public:
    enum eKind : int {
        KindNone = -1,
        KindGroup = 0,
        KindAdjust = 2,
        KindRaster = 3,
        KindArtistic = 4,
        KindText = 5,
        KindShapes = 6,
    };
    // Node pyramids stop halving at this size, so a zoomed-out level is rendered on its own.
    static constexpr int SmallestTopSize = 512;

    cBaseNodeSG(int kind, unsigned parentId, const Layer* layer);
    ~cBaseNodeSG() override;
    cBaseNodeSG(const cBaseNodeSG&) = delete;
    cBaseNodeSG& operator=(const cBaseNodeSG&) = delete;

    // This node when the id is its layer's and the layer is alive; groups search their children.
    virtual cBaseNodeSG* LayerNode(unsigned id) const;
    // Adds to the local record; true when it changed.
    virtual bool Invalidate(const ChannelSet& channels, const RectT<int>& rect);
    virtual bool Invalidate(const ChannelSet& channels, const tRegion<int>& region);
    // kind -1: the blending changed (recompose); any other kind: re-render the whole cache.
    virtual void Invalidate(const ChannelSet& channels, int kind);
    virtual void UpdateInitLayerPtr();
    virtual void ReinitLayerPtrs(const DocumentData* document);
    // Prepares the cache for the layer version to render, taking over a predecessor's when given.
    virtual void InitCache(const PixelFormat& format, const SizeT<int>& size, const CacheProfilePtr& profile,
        cBaseNodeSG* previous, int moved)
        = 0;
    virtual void UpdateDirty(ChannelsDirty& parentDirty, bool parentVisible, bool first) = 0;
    // Exchanges everything rendered with a node of the previous tree; identity and blending stay.
    virtual void SwapWithOld(cBaseNodeSG* previous);
    virtual void SyncSourceMask(ChannelsDirty& update);
    virtual void SyncSourceData(const PixelPlane& raster, ChannelsDirty& update);
    // Widens `bounds` (level pixels) by what the node's effects need around `rect`.
    virtual void ExpandEffectSourceBounds(int level, const RectT<int>& rect, RectT<int>& bounds);
    // Renders the dirty part of the target's level into it; `changed` grows by what this node
    // changed there (level pixels).
    virtual void Render(PyramidLevelPP& target, const ChannelsDirty& dirty, bool first, RectT<int>& changed,
        const CancelWord& cancel, RenderBuffers& buffers)
        = 0;

    int Kind() const noexcept { return m_kind; }
    unsigned ParentId() const noexcept { return m_parentId; }
    unsigned LayerId() const noexcept { return m_layerId; }
    const Layer* InitialLayer() const noexcept { return m_initLayer.data(); }
    const Layer* CurrentLayer() const noexcept { return m_currentLayer.data(); }
    // Copy-on-write made a new object of the same layer.
    void SetCurrentLayer(const Layer* layer) { m_currentLayer = layer; }

    const PyramidPP& Cache() const noexcept { return m_cache; }
    const ChannelsDirty& LocalDirty() const noexcept { return m_localDirty; }
    const ChannelSet& FullRenderSet() const noexcept { return m_fullRender; }
    const ChannelSet& RecomposeSet() const noexcept { return m_recompose; }
    bool IsVisible() const noexcept { return m_visible; }
    const EffectNodeList& EffectNodes(int priority) const { return m_effectNodes[priority]; }
    const PyramidScaledPP& MaskPyramid() const noexcept { return m_maskPyramid; }
    const RectT<int>& MaskBounds() const noexcept { return m_maskBounds; }
    const PyramidScaledPP& SourcePyramid() const noexcept { return m_sourcePyramid; }
    const RectT<int>& SourceBounds() const noexcept { return m_sourceBounds; }
    // The channels of the cache's level 0 without Extra; empty without a cache.
    ChannelSet CacheChannelSet() const;
    // The layer's Blend If condition, none when it is neutral (a full range for both layers).
    static LayerCombinerFilter* NonNeutralFilter(const Layer* layer);

    // The type of the format's Alpha channel (its common type without Alpha): Extra takes it.
    static DataStorage::ChannelType AlphaType(const PixelFormat& format);
    // Level rectangles: left and top divided by 2^level (truncated), right and bottom rounded up.
    static RectT<int> ToLevel(const RectT<int>& rect, int level);

protected:
    // A new cache for the format; dirty in the local record everywhere (plus Mask with a mask).
    void CreateCache(const PixelFormat& format, const SizeT<int>& size, const CacheProfilePtr& profile);
    // Records what differs between the layer version the cache was made for and the current one:
    // -1 nothing, 0 changes recorded, 1 mask or everything marked.
    int RestoreDirty(cBaseNodeSG* previous, bool moved);
    // Brings the effect lists in line with the current layer's effects, taking over caches of the
    // predecessor's effect nodes by type.
    void InitEffectsCache(
        const PixelFormat& format, const SizeT<int>& size, const CacheProfilePtr& profile, cBaseNodeSG* previous);
    // The common end of UpdateDirty: visibility, pending sets, Blend If, the effects' states and
    // dirty areas; marks `local` in the cache levels and hands it to the parent. Returns the number
    // of effect nodes whose dirty areas were evaluated.
    int ApplyLocalDirty(ChannelsDirty& parentDirty, ChannelsDirty& local, bool parentVisible);
    // Draws the effects of the priorities at the target's level; false when cancelled.
    bool ApplyEffects(int fromPriority, int toPriority, PyramidLevelPP& target, const ChannelsDirty& dirty,
        RectT<int>& changed, const CancelWord& cancel, RenderBuffers& buffers);
    // Each effect node follows the layer's first effect of its type (none counts as hidden);
    // true when a node was shown or hidden.
    bool SyncEffectNodes(const Layer& layer);
    // A shown priority-1 effect changes the source alpha: Extra keeps the alpha from before it.
    bool ShownSourceAlphaEffect() const;
    // Some priority-1 effect of the layer, shown or not, changes the source alpha.
    static bool NeedsExtra(const Layer* layer);
    // The effect extra region leaves the record for all its channels.
    void ExcludeEffectExtra(ChannelsDirty& d) const;
    // Combiner, Blend If filter and blend channels from the current layer.
    void RefreshBlending();
    // Adds or drops Extra as the layer's combiner needs it; nothing without a combiner.
    void SyncExtraChannel(const PixelFormat& format, bool needExtra);
    // The layer before, as RestoreDirty compares it: the predecessor's current layer, or this
    // node's initial layer when the predecessor is this node.
    const Layer* LayerBefore(const cBaseNodeSG* previous) const;
    // (0, 0, width, height) of the cache's level 0; empty without a cache.
    RectT<int> CacheRect() const;
    bool IsPassThrough() const noexcept { return !m_combiner || m_combiner->Mode() == LayerCombiner::PassThrough; }

    const int m_kind;
    const unsigned m_parentId;
    const unsigned m_layerId;
    QPointer<const Layer> m_initLayer;
    QPointer<const Layer> m_currentLayer;
    PyramidPP m_cache;
    ChannelsDirty m_localDirty;
    ChannelSet m_fullRender;
    ChannelSet m_recompose;
    bool m_visible = true;
    bool m_effectsOff = false;
    PyramidScaledPP m_maskPyramid;
    RectT<int> m_maskBounds;
    PyramidScaledPP m_sourcePyramid;
    RectT<int> m_sourceBounds;
    EffectNodeList m_effectNodes[3];
    tRegion<int> m_effectExtra;
    ChannelSet m_blendChannels;
    bool m_maskInBlend = false;
    shared_ptr<LayerCombiner> m_combiner;
    SmartPtr<LayerCombinerFilter> m_filter;
};

using NodePtr = SmartPtr<cBaseNodeSG>;
using NodeList = std::vector<NodePtr>;

} // namespace Nuvra::Document::Detail
