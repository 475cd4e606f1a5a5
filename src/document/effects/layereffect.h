#pragma once

#include "base/geometry.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/pyramid/channelsdirty.h"
#include "document/layercombiner.h"
#include "document/scriptable.h"
#include "document/scriptableptr.h"

#include <atomic>

namespace Nuvra::Document {

class Layer;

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

    // What a property panel gets: the layer in the version it opens on, and the effect's position
    // in the layer's list. Every write goes to the layer of that id in the current version.
    struct DataPointers
    {
        const Layer* layer = nullptr;
        int index = 0;
    };

    // The head of every kind's parameter record: the blend of the effect's result. A copy holds a
    // copy of the combiner, never the same object.
    struct CombinerParams
    {
        shared_ptr<LayerCombiner> combiner;

        CombinerParams();
        CombinerParams(const CombinerParams& other);
        CombinerParams& operator=(const CombinerParams& other);
        bool IsEqualCombiner(const CombinerParams& other) const;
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
    // The combiner holder of the parameter record, for writing (make it exclusive first). Only
    // kinds with a record have one; asking another is a caller's mistake.
    virtual shared_ptr<LayerCombiner>& rwCombiner();
    // Multiplies the distances (sizes, distances, widths in pixels) by the factor, rounded half
    // away from zero and clamped to their ranges; other parameters stay. Nothing by default.
    virtual void RescaleParameters(float factor);

    // The kind's property panel over `context` (a DataPointers), unparented; null while no panel
    // is registered for the kind. The panels live in a higher layer and register themselves.
    QWidget* MakePropertyUI(const void* context) const override;
    using PanelFactory = QWidget* (*)(const LayerEffect& effect, const DataPointers& data);
    // GUI thread, before the first panel is made.
    static void SetPanelFactory(int effectType, PanelFactory factory);

    // A distance scaled as RescaleParameters does it.
    static int RescaleDistance(int value, float factor, int low, int high);

    // The disabled flag is the complement of the shown flag: one state, two spellings.
    bool IsDisabled() const noexcept { return !m_visible; }
    void SetDisabled(bool disabled) noexcept { m_visible = !disabled; }

    bool IsVisible() const noexcept { return m_visible; }
    void SetVisible(bool visible) noexcept { m_visible = visible; }

private:
    bool m_visible = true;
};

} // namespace Nuvra::Document
