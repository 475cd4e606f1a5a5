// The scene graph's bookkeeping between validations: working channels and the extra view, the
// active layer and selection, invalidations, re-pointed layers and the thumbnail queue.

#include "document/scenegraph/scenegraph.h"

#include "datastorage/plane/planeops.h"
#include "document/documentdata.h"
#include "document/layers/layergroup.h"
#include "document/selection/selection.h"

#include <QtCore/QtGlobal>

#include <cstdlib>

namespace Nuvra::Document::Detail {

using namespace Nuvra::DataStorage;

namespace {

// Keeps the colour and extra channels and drops any other kind, so SetWorkingChannels compares
// like with like: a request that differs from m_workingChannels only in a dropped kind counts as
// no change.
ChannelSet ShownChannels(const ChannelSet& channels)
{
    return channels.filter(FilterColor | FilterExtra);
}

} // namespace

// Picks one of three stored modes: index 2 for the selection, 1 for a mask, 0 for everything else.
// A single alpha channel also uses index 0, because DrawExtraChannel alone is not enough without
// ChMask in the working channels.
int cSceneGraph::DrawExtraMode() const
{
    if (m_drawMode == DrawSelection)
        return m_extraModes[2];
    if (m_drawMode == DrawExtraChannel && m_workingChannels.hasChannel(ChMask))
        return m_extraModes[1];
    return m_extraModes[0];
}

// True means the working channels or the draw mode changed and a validation was requested. False
// covers both a refused set and one that changes nothing, so callers cannot tell the two apart.
bool cSceneGraph::SetWorkingChannels(const ChannelSet& requested)
{
    const ChannelSet channels = ShownChannels(requested);
    if (channels == m_workingChannels)
        return false;
    if (!ApplyWorkingChannels(channels))
        return false;
    RequestValidation();
    return true;
}

// Takes every colour and extra channel of the full-size cache level. With an empty cache the set
// is empty, which ApplyWorkingChannels refuses, leaving the channels and mode as they were. No
// validation is requested here; that is left to the caller.
bool cSceneGraph::ShowAllChannels()
{
    return ApplyWorkingChannels(
        m_cache.isEmpty() ? ChannelSet() : m_cache.level(0).plane().channelSet(FilterColor | FilterExtra));
}

// Chooses the draw mode from the set. Any colour channel means the composite, even with extras
// beside it; without colours exactly one extra channel is accepted. Refusals return before any
// member is written, so the previous channels and mode stay in force.
bool cSceneGraph::ApplyWorkingChannels(const ChannelSet& channels)
{
    const ChannelSet colours = channels.filter(FilterColor);
    const ChannelSet extras = channels.filter(FilterExtra);
    ChannelSet taken = channels;
    int mode = DrawComposite;
    if (!colours.isEmpty()) {
        const ChannelSet cacheChannels
            = m_cache.isEmpty() ? ChannelSet() : m_cache.level(0).plane().channelSet(FilterColor);
        // The colours must belong to the same colour space as those in the cache, since the
        // composite is drawn from that cache.
        const ColorSpace cacheSpace = cacheChannels.incompleteColorSpace();
        if (colours.incompleteColorSpace() != cacheSpace) {
            qCritical("Set working channels from different color space ( old: %d, new: %d)\n", int(cacheSpace),
                int(colours.incompleteColorSpace()));
            return false;
        }
    } else if (extras.count() > 1) {
        qCritical("Working extra channels must be one\n");
        return false;
    } else if (extras.isEmpty()) {
        qCritical("Set empty working channels\n");
        return false;
    } else {
        // A single extra channel is honoured only if the active object can supply it. Otherwise
        // the call does not fail: it takes all cached channels and stays in composite mode, so
        // m_workingChannels can end up different from what was asked.
        const Channel only = extras.front();
        const ChannelSet all
            = m_cache.isEmpty() ? ChannelSet() : m_cache.level(0).plane().channelSet(FilterColor | FilterExtra);
        if (only == ChSelection) {
            const Selection* selection = m_activeSelection.data();
            if (selection && selection->Raster())
                mode = DrawSelection;
            else
                taken = all;
        } else {
            // The active layer counts only while it has a render node; without one, neither its
            // mask nor its alpha can be shown alone.
            const cBaseNodeSG* node = LayerNode(m_activeLayerId);
            const Layer* layer = node ? m_activeLayer.data() : nullptr;
            if (layer && ((only == ChMask && layer->Mask()) || (only == ChAlpha && (layer->LayerTypeFlags() & 1u))))
                mode = DrawExtraChannel;
            else
                taken = all;
        }
    }
    // Both comparisons have to be made before the members are overwritten below.
    const bool changed = !(taken == m_workingChannels);
    const bool modeChanged = mode != m_drawMode;
    m_drawMode = mode;
    m_workingChannels = taken;
    // The composite does not use the extra pyramid, so its pending area is dropped. Going back to
    // a single channel marks the whole pyramid again, because the mode then differs.
    if (mode == DrawComposite) {
        m_extraDirty.clear();
        return changed;
    }
    bool reset = false;
    PrepareExtraPyramid(reset);
    if (!changed && !modeChanged)
        return false;
    // The extra pyramid holds one channel at a time, so after a switch, say from mask to
    // selection, all of its old pixels are stale.
    m_extraDirty = m_extraPyramid.levelCount() ? m_extraPyramid.level(0).rect() : RectT<int>();
    return true;
}

// Makes the extra pyramid a one-channel, 8-bit alpha pyramid of the cache's size, reusing the
// present one when it matches. `reset` is only ever set to true here, so the caller must pass it
// in as false.
void cSceneGraph::PrepareExtraPyramid(bool& reset)
{
    const SizeT<int> size = m_cache.isEmpty() ? SizeT<int>() : m_cache.level(0).size();
    // The level count is tested first because level(0) may be asked only of a pyramid that has
    // levels.
    const bool fits = m_extraPyramid.levelCount() > 0 && m_extraPyramid.size() == size
        && m_extraPyramid.level(0).channelSet(FilterAll) == ChannelSet { ChAlpha }
        && m_extraPyramid.level(0).channelType(ChAlpha) == TypeU8;
    if (fits) {
        // A profile left on a reused pyramid is removed, which counts as a reset just as a new
        // pyramid does.
        if (m_extraPyramid.profile()) {
            m_extraPyramid.setProfile({});
            reset = true;
        }
    } else {
        DataPyramid fresh(ChannelSet { ChAlpha }, TypeU8, size, {});
        m_extraPyramid.swap(fresh);
        reset = true;
    }
    // The bounds described the former contents and would be wrong for the reset pyramid.
    if (reset)
        m_extraBounds = RectT<int>();
}

// Returns WorkingChannelsChanged when the single channel on view cannot be carried over to the new
// layer and the view falls back to all channels; otherwise 0.
unsigned cSceneGraph::SetActiveLayer(const Layer* layer, int maskView)
{
    const unsigned id = layer ? layer->Id() : 0;
    // Same id, possibly a new address: only the pointer is refreshed. No area is marked and no
    // validation is requested.
    if (id == m_activeLayerId) {
        m_activeLayer = layer;
        return 0;
    }
    m_activeLayerId = id;
    m_activeLayer = layer;
    if (m_drawMode != DrawExtraChannel) {
        RequestValidation();
        return 0;
    }
    const cBaseNodeSG* node = LayerNode(id);
    // The single-channel view survives the switch if the new layer has the same channel: a mask
    // with `maskView` non-zero, or alpha. The mode stays the same, but the pixels come from
    // another layer, so the whole extra pyramid is marked.
    if (node && layer
        && ((m_workingChannels.hasChannel(ChMask) && maskView != 0 && layer->Mask())
            || (m_workingChannels.hasChannel(ChAlpha) && (layer->LayerTypeFlags() & 1u)))) {
        m_extraDirty = m_extraPyramid.levelCount() ? m_extraPyramid.level(0).rect() : RectT<int>();
        RequestValidation();
        return 0;
    }
    // ShowAllChannels must come first in this condition: the channels have to be switched whatever
    // the state, and only the validation depends on StateReady.
    if (ShowAllChannels() && m_state == StateReady)
        RequestValidation();
    return WorkingChannelsChanged;
}

// Id 0 means no selection and goes on to the overload below with null.
unsigned cSceneGraph::SetActiveSelection(unsigned id)
{
    const DocumentData* document = m_document.data();
    const Selection* selection = document && id ? document->GetSelection(id, false).get() : nullptr;
    if (id && !selection) {
        // An id the current version does not know: keep it so that the next build finds it.
        m_activeSelectionId = id;
        m_activeSelection = nullptr;
        return 0;
    }
    return SetActiveSelection(selection);
}

unsigned cSceneGraph::SetActiveSelection(const Selection* selection)
{
    const unsigned id = selection ? selection->Id() : 0;
    const Selection* previous = m_activeSelection.data();
    // Id 0 with a previous selection still held is not treated as unchanged; it goes through the
    // full switch so that the old selection is let go.
    if (id == m_activeSelectionId && (id != 0 || !previous)) {
        if (selection == previous)
            return 0;
        m_activeSelection = selection;
        // The same selection at a new address: comparing it with the previous object limits the
        // work to the pixels that differ.
        RestoreSelectionDirty(previous);
        RequestValidation();
        return 0;
    }
    m_activeSelectionId = id;
    m_activeSelection = selection;
    // Leaving is needed only when the selection itself is being drawn and the new one has no
    // raster. In the other modes, or with a raster to show, the mode is kept.
    if (m_drawMode != DrawSelection || (selection && selection->Raster())) {
        const SizeT<int> size = m_cache.isEmpty() ? SizeT<int>() : m_cache.level(0).size();
        const unsigned result = InitSelection(size, previous);
        RequestValidation();
        return result;
    }
    if (ShowAllChannels() && m_state == StateReady)
        RequestValidation();
    return WorkingChannelsChanged;
}

// Prepares the selection pyramid for the active selection and reports whether a selection appeared
// or vanished. Going from none to 5, or from 5 to none, gives SelectionShownChanged; going from 5
// to 7 gives 0.
unsigned cSceneGraph::InitSelection(const SizeT<int>& size, const Selection* previous)
{
    const Selection* active = m_activeSelection.data();
    if (!active)
        return previous ? SelectionShownChanged : 0u;
    // Stays null when the pyramid is new or the previous selection had another id, which makes
    // RestoreSelectionDirty mark everything.
    const Selection* compare = nullptr;
    if (m_selectionPyramid.levelCount() > 0 && m_selectionPyramid.size() == size) {
        if (previous && previous->Id() == m_activeSelectionId)
            compare = previous;
    } else {
        DataPyramid fresh(ChannelSet { ChSelection }, TypeU8, size, {});
        m_selectionPyramid.swap(fresh);
        m_selectionBounds = RectT<int>();
    }
    RestoreSelectionDirty(compare);
    return previous ? 0u : unsigned(SelectionShownChanged);
}

// Marks what separates the active selection from `previous`. A pixel comparison is possible only
// if both lie at the same offset and both have a raster or both lack one; otherwise the whole
// pyramid is marked.
void cSceneGraph::RestoreSelectionDirty(const Selection* previous)
{
    const Selection* active = m_activeSelection.data();
    const RectT<int> whole = m_selectionPyramid.levelCount() ? m_selectionPyramid.level(0).rect() : RectT<int>();
    if (previous && active && previous->Offset() == active->Offset()
        && bool(previous->Raster()) == bool(active->Raster())) {
        const DataChannel* now = active->Raster().data();
        const DataChannel* before = previous->Raster().data();
        // This also covers two missing rasters, so neither pointer is null when dereferenced
        // below.
        if (now == before)
            return;
        tRegion<int> diff;
        now->fastAddDifferences(*before, diff);
        // Differences are found in raster coordinates, while the pyramid is placed in the
        // document. With an offset of (10, 20), a change at (3, 4) is marked at (13, 24). Clipping
        // then drops what falls outside the pyramid.
        diff.translate(active->Offset());
        diff.ClipTo(whole);
        // Added to the area already pending, which has not been brought into the levels yet.
        m_selectionDirty |= diff;
        return;
    }
    m_selectionDirty = whole;
}

void cSceneGraph::InvalidateLayer(unsigned id, const ChannelSet& channels, const tRegion<int>* region)
{
    if (m_state < StateReady || channels.isEmpty() || (region && region->isEmpty()))
        return;
    cBaseNodeSG* node = LayerNode(id);
    if (!node)
        return;
    // A null region stands for the node's whole full-size level. Validation is requested only if
    // the node reports that something was marked.
    const bool marked = region
        ? node->Invalidate(channels, *region)
        : node->Invalidate(channels, node->Cache().isEmpty() ? RectT<int>() : node->Cache().level(0).rect());
    if (marked)
        RequestValidation();
}

void cSceneGraph::InvalidateLayerEffects(unsigned id, int kind, const ChannelSet& channels)
{
    if (m_state < StateReady || channels.isEmpty())
        return;
    if (cBaseNodeSG* node = LayerNode(id)) {
        node->Invalidate(channels, kind);
        RequestValidation();
    }
}

void cSceneGraph::InvalidateSelection(unsigned id, const tRegion<int>* region)
{
    // Selections other than the active one have no levels here, so changes to them need no render
    // work.
    if (m_state < StateReady || id != m_activeSelectionId || !m_activeSelection)
        return;
    if (!region) {
        m_selectionDirty = m_selectionPyramid.levelCount() ? m_selectionPyramid.level(0).rect() : RectT<int>();
    } else {
        if (region->isEmpty())
            return;
        m_selectionDirty |= *region;
    }
    RequestValidation();
}

// Moves the render nodes to the new addresses after a copy for writing. Copying a layer can also
// replace the groups above it, so these are followed too.
void cSceneGraph::UpdateLayersPtr(
    unsigned id, const Layer* layer, bool changed, const shared_ptr<DocumentData>& document, int thumbnailCode)
{
    if (m_state <= StateNoLayers)
        return;
    m_document = document.get();
    if (changed) {
        std::vector<const LayerGroup*> groups;
        if (document)
            document->GetParentsToLayer(id, groups, true);
        std::vector<const Layer*> chain { layer };
        chain.insert(chain.end(), groups.begin(), groups.end());
        for (const Layer* element : chain) {
            if (!element)
                continue;
            // Done before the node lookup, so the active layer follows its new address even
            // without a render node.
            if (element->Id() == m_activeLayerId)
                m_activeLayer = element;
            cBaseNodeSG* node = LayerNode(element->Id());
            if (!node)
                continue;
            // A node that already holds this address ends the walk, and the rest of the chain is
            // not visited.
            if (node->CurrentLayer() == element)
                break;
            node->SetCurrentLayer(element);
        }
        // The built root moves on to the new version only if one was held and the code is
        // positive; otherwise it is forgotten.
        if (thumbnailCode > 0 && m_builtRoot && document)
            m_builtRoot = document->GetRoot().get();
        else
            m_builtRoot = nullptr;
    } else if (thumbnailCode <= 0) {
        m_builtRoot = nullptr;
    }
    if (thumbnailCode > 0)
        return;
    GenLayersThumbnail(document.get(), id, thumbnailCode);
}

// Only swaps pointers and marks no pixels; changed areas arrive through InvalidateSelection.
// Unlike for layers, only code 0 queues a thumbnail, and negative codes do not.
void cSceneGraph::UpdateSelectionPtr(
    unsigned id, const Selection* selection, bool changed, const shared_ptr<DocumentData>& document, int thumbnailCode)
{
    if (!changed || id != m_activeSelectionId)
        return;
    m_document = document.get();
    m_activeSelection = selection;
    if (thumbnailCode == 0 && m_thumbnailsOn)
        QueueThumbnail(eThumbnailSelection, document.get(), id);
}

void cSceneGraph::GenLayersThumbnail(const DocumentData* document, unsigned id, int code)
{
    if (code > 0 || !m_thumbnailsOn)
        return;
    // The magnitude is read as bits: 1 the layer, 2 its mask. So -3 queues both, while 0 and -4
    // have neither bit and queue the document.
    const unsigned c = unsigned(std::abs(code));
    if (!(c & 3u)) {
        QueueThumbnail(eThumbnailLayer, document, 0);
        return;
    }
    if (c & 1u)
        QueueThumbnail(eThumbnailLayer, document, id);
    if (c & 2u)
        QueueThumbnail(eThumbnailLayerMask, document, id);
}

// The smallest level with nothing left to derive (the first when every level has some), brought
// up to date over its whole area. Only while no job runs: the job derives the same levels.
WorkSpaceSceneGraph::eReducedPicture cSceneGraph::ReducedLayerPlane(
    unsigned id, bool mask, DataStorage::PixelPlane& out) const
{
    if (m_state != StateValidated || (m_async.load() && JobInProcessing()))
        return eReducedPicture::NotServed;
    const cBaseNodeSG* node = LayerNode(id);
    if (!node)
        return eReducedPicture::NotServed;
    const PyramidScaledPP& pyramid = mask ? node->MaskPyramid() : node->SourcePyramid();
    if (pyramid.levelCount() == 0)
        return eReducedPicture::NoLevels;
    int chosen = 0;
    // Searches from the smallest level up. With four levels where only level 3 has dirty areas,
    // level 2 is taken; level 0 is never tested, as it is the fallback.
    for (int k = pyramid.levelCount() - 1; k > 0; --k) {
        if (pyramid.level(k).dirty().isEmpty()) {
            chosen = k;
            break;
        }
    }
    const PyramidLevelScaledPP& level = pyramid.level(chosen);
    const ChannelSet channels = mask ? ChannelSet(ChMask) : level.plane().channelSet(FilterAll);
    out = level.ValidateData(level.rect(), channels);
    return eReducedPicture::Plane;
}

// The active selection's smallest level with nothing left to derive (the first when every level
// has some). Only while no job runs, and only once the selection's changes are in the levels.
WorkSpaceSceneGraph::eReducedPicture cSceneGraph::ReducedSelectionPlane(unsigned id, DataStorage::PixelPlane& out) const
{
    if (m_state != StateValidated || (m_async.load() && JobInProcessing()))
        return eReducedPicture::NotServed;
    // Pending selection changes are not in any level yet, so a level that looks finished could
    // still show old pixels.
    if (id == 0 || id != m_activeSelectionId || !m_activeSelection || !m_selectionDirty.isEmpty())
        return eReducedPicture::NotServed;
    if (m_selectionPyramid.levelCount() == 0)
        return eReducedPicture::NoLevels;
    int chosen = 0;
    for (int k = m_selectionPyramid.levelCount() - 1; k > 0; --k) {
        if (m_selectionPyramid.level(k).pendingRegion().isEmpty()) {
            chosen = k;
            break;
        }
    }
    out = DataStorage::PixelPlane(m_selectionPyramid.level(chosen));
    return eReducedPicture::Plane;
}

void cSceneGraph::GenSelectionThumbnail(const DocumentData* document, unsigned id)
{
    GenOthersThumbnail(eThumbnailSelection, document, id);
}

void cSceneGraph::GenOthersThumbnail(int kind, const DocumentData* document, unsigned id)
{
    if (m_thumbnailsOn && kind == eThumbnailSelection)
        QueueThumbnail(kind, document, id);
}

// Adds a request once per kind, version and id. The first layer or mask request for a version also
// queues the document ahead of it: layer 7 on an empty queue gives entries for 0 and then 7.
void cSceneGraph::QueueThumbnail(int kind, const DocumentData* document, unsigned id)
{
    bool documentEntry = false;
    for (const sThumbnailInfo& entry : m_thumbnails) {
        if (entry.document != document)
            continue;
        if (entry.kind == kind && entry.id == id)
            return;
        documentEntry = documentEntry || (entry.kind == eThumbnailLayer && entry.id == 0);
    }
    if ((kind == eThumbnailLayer || kind == eThumbnailLayerMask) && !documentEntry) {
        m_thumbnails.push_back({ eThumbnailLayer, document, 0 });
        // The document entry just added already answers a request for id 0.
        if (id == 0)
            return;
    }
    m_thumbnails.push_back({ kind, document, id });
}

// The version is not compared, so matching requests of all versions are removed.
void cSceneGraph::RemoveThumbnailRequest(int kind, unsigned id)
{
    std::erase_if(m_thumbnails, [&](const sThumbnailInfo& e) { return e.kind == kind && e.id == id; });
}

} // namespace Nuvra::Document::Detail
