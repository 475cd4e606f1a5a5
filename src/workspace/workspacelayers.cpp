// The workspace's layer and selection access: write accessors that un-share the path from the
// version down to one object, the render invalidations and the default names.

#include "workspace/workspace.h"

#include "datastorage/tiles/datachannel.h"
#include "document/layers/layergroup.h"
#include "document/layers/layernames.h"
#include "document/selection/selection.h"

#include <QtGui/QImage>

#include <utility>

namespace Nuvra::Document {

namespace {

// Returned by reference when a lookup finds nothing; callers test the holder, never write it.
shared_ptr<Layer>& emptyLayerSlot()
{
    static shared_ptr<Layer> empty;
    // Cleared on each call, so a value written into the shared holder through an earlier reference
    // does not pass for a found layer later.
    empty = nullptr;
    return empty;
}

// The selection counterpart, handed out by rwGetSelection when there is no document, the id is 0
// or no slot has it.
shared_ptr<Selection>& emptySelectionSlot()
{
    static shared_ptr<Selection> empty;
    empty = nullptr;
    return empty;
}

// qFatal ends the process, so the code after a call can rely on an open transaction.
void requireTransaction(const UndoRedoTree& history)
{
    if (!history.IsTransactionOpen())
        qFatal("Attempt change document outside transaction\n");
}

} // namespace

const RasterLayer::PlaneHolder& WorkSpace::RasterLayerPlane(unsigned id) const
{
    // Static because a reference to it is returned. It stands for no document, an unknown id and a
    // layer that is not a raster one, which the cast turns into null.
    static const RasterLayer::PlaneHolder none;
    if (!m_document)
        return none;
    // The version holds the layer, so its plane outlives the reference while the version is current.
    const auto* raster = qobject_cast<const RasterLayer*>(m_document->GetLayer(id).get());
    return raster ? raster->Plane() : none;
}

// Gives write access to one layer of the version. The lookup runs on the shared data first, so an
// unknown id returns the empty slot before anything is copied. The slot stays part of the document
// passed in.
shared_ptr<Layer>& WorkSpace::rwGetLayer(shared_ptr<DocumentData>& document, unsigned id, int thumbnailCode)
{
    if (!document || id == 0)
        return emptyLayerSlot();
    // Read before un-sharing: comparing this address with the one afterwards tells whether the
    // layer was replaced by a copy.
    const Layer* before = document->GetLayer(id).get();
    if (!before)
        return emptyLayerSlot();
    // Un-shares from the top down: the document, its root group, then the layer below. Un-sharing
    // the layer alone would put the change into a root that an older version may still hold.
    shared_ptr<Layer>& slot = document.ExclusiveData()->rwRoot().ExclusiveData()->rwGetChild(id);
    const Layer* after = slot.ExclusiveData();
    // Reported even when the address is the same, with the comparison passed along as the changed
    // flag.
    UpdateLayersPtr(id, after, after != before, document, thumbnailCode);
    return slot;
}

// Write access to one effect of a layer, or null. With two effects, indexes 0 and 1 pass while -1
// and 2 return null, as does an empty slot. The tests use the const layer, so a refused call
// un-shares nothing.
LayerEffect* WorkSpace::rwLayerEffect(unsigned layerId, int index)
{
    requireTransaction(m_history);
    const Layer* layer = m_document ? m_document->GetLayer(layerId).get() : nullptr;
    if (!layer || index < 0 || index >= int(layer->Effects().size()) || !layer->Effects()[std::size_t(index)])
        return nullptr;
    // An effect leaves the layer's own pixels, and so its thumbnails, as they are.
    Layer* exclusive = rwGetLayer(m_document, layerId, 1).ExclusiveData();
    // The effect has a holder of its own, so it is un-shared after the layer that contains it.
    return exclusive->rwEffect(index).ExclusiveData();
}

ArtisticLayer::sDataHolder* WorkSpace::rwArtisticLayerDataHolder(unsigned id, int thumbnailCode)
{
    requireTransaction(m_history);
    // The type is tested before rwGet, so asking for a layer of another kind does not un-share the
    // path to it.
    if (!m_document || !m_document->Get<ArtisticLayer>(id))
        return nullptr;
    ArtisticLayer* layer = rwGet<ArtisticLayer>(m_document, id, thumbnailCode);
    return layer ? layer->rwDataHolder().exclusiveData() : nullptr;
}

shared_ptr<Selection>& WorkSpace::rwGetSelection(shared_ptr<DocumentData>& document, unsigned id, int thumbnailCode)
{
    if (!document || id == 0)
        return emptySelectionSlot();
    // Selections hang directly from the document, so two levels are un-shared here: the document,
    // then the matching slot. The document comes first because the loop hands out a slot that must
    // belong to the exclusive copy.
    DocumentData* exclusive = document.ExclusiveData();
    for (shared_ptr<Selection>& slot : exclusive->rwSelections()) {
        if (!slot || slot->Id() != id)
            continue;
        const Selection* before = slot.get();
        const Selection* after = slot.ExclusiveData();
        if (m_sceneGraph)
            m_sceneGraph->UpdateSelectionPtr(id, after, after != before, document, thumbnailCode);
        return slot;
    }
    return emptySelectionSlot();
}

// Puts a selection into the current version and returns its id, or 0 without a selection or a
// document. The caller's holder stays attached to the object, which is therefore shared until the
// caller lets go.
unsigned WorkSpace::AddSelection(shared_ptr<Selection>& selection, bool makeActive, unsigned anchorId, eInsertMode mode)
{
    requireTransaction(m_history);
    if (!selection || !m_document)
        return 0;
    // Id 0 marks a selection that has not been numbered yet. A selection that brings its own id
    // keeps it.
    if (selection->Id() == 0)
        selection.ExclusiveData()->SetId(m_document->MakeSelectionId());
    selection->InitValidation(m_document->Layout());
    const unsigned id = m_document.ExclusiveData()->AddSelection(selection, anchorId, mode);
    // A selection that arrives with thumbnails keeps them; CreateSelectionRaster empties those of
    // a clone to get new ones made here.
    if (m_sceneGraph && selection->Thumbnails().empty())
        m_sceneGraph->GenSelectionThumbnail(m_document.get(), id);
    unsigned flags = WorkSpaceSelectionAddedChanges;
    if (makeActive) {
        m_activeSelectionId = id;
        // The fallback counts just while no selection is active, so it is dropped once one is.
        m_fallbackSelectionId = 0;
        flags = (m_sceneGraph ? m_sceneGraph->SetActiveSelection(id) : 0) | WorkSpaceSelectionActivatedChanges;
    }
    SendWorkSpaceChanges(WorkSpaceChangeFlags::fromInt(flags));
    return id;
}

// ---- selection rasters ------------------------------------------------------------------------

// The selection to write into: a locked active one to reuse is cloned (cloneId), an unlocked
// current one is the target itself, else the first unlocked selection of the list (targetId).
void WorkSpace::ChooseSelectionTarget(bool reuseActive, unsigned& cloneId, unsigned& targetId) const
{
    // Both ids left at 0 tell the caller to create a new selection.
    cloneId = 0;
    targetId = 0;
    const unsigned current = m_activeSelectionId ? m_activeSelectionId : m_fallbackSelectionId;
    const Selection* found = current ? m_document->GetSelection(current, false).get() : nullptr;
    if (found && !found->IsLocked()) {
        targetId = current;
        return;
    }
    // A locked fallback is not cloned, just a locked active one. The search below still runs, so
    // both ids can be set: with 5 active and locked and 7 unlocked, the result is cloneId 5 and
    // targetId 7. The caller therefore has to test cloneId first.
    if (found && reuseActive && m_activeSelectionId)
        cloneId = current;
    for (const shared_ptr<Selection>& selection : m_document->GetSelections()) {
        if (selection && !selection->IsLocked()) {
            targetId = selection->Id();
            return;
        }
    }
}

// Inserts the selection in front of the list and returns it from the current version, un-shared,
// so that the caller may write its raster. Taken by value and released before the slot is
// un-shared: a second holder would make that a copy, raster included.
Selection* WorkSpace::InsertSelectionForWriting(shared_ptr<Selection> selection, bool makeActive)
{
    const unsigned id = AddSelection(selection, makeActive, 0, eInsertBefore);
    selection = nullptr; // the version's holder alone, so the slot needs no copy
    return rwGetSelection(m_document, id, 1).ExclusiveData();
}

// Returns a raster ready for writing, with its selection in out, by one of four ways: a new
// selection, an unlocked clone of the locked active one, the active one with its content kept, or
// an unlocked one with a blank raster. Null means there was no document or no target could be
// opened.
DataStorage::DataChannel* WorkSpace::CreateSelectionRaster(Selection*& out, bool makeActive, bool reuseActive)
{
    out = nullptr;
    requireTransaction(m_history);
    if (!m_document)
        return nullptr;
    unsigned cloneId = 0;
    unsigned targetId = 0;
    ChooseSelectionTarget(reuseActive, cloneId, targetId);
    // A raster of the document's full size, which fits a selection offset of 0, 0.
    const auto emptyRaster = [this] {
        return Selection::RasterHolder(new DataStorage::DataChannel(m_document->GetSize(), DataStorage::TypeU8));
    };

    Selection* target = nullptr;
    if (cloneId == 0 && targetId == 0) {
        shared_ptr<Selection> created(new Selection);
        Selection* fresh = created.ExclusiveData();
        fresh->SetRaster(emptyRaster());
        fresh->SetName(NextSelectionName());
        target = InsertSelectionForWriting(std::move(created), makeActive);
    } else if (cloneId != 0) {
        shared_ptr<Selection> clone(m_document->GetSelection(cloneId, false)->Clone());
        Selection* copy = clone.ExclusiveData();
        // Id 0 makes AddSelection draw a new id, so the clone does not share one with the locked
        // selection it came from.
        copy->SetId(0);
        copy->SetName(NextSelectionName());
        copy->SetLocked(false);
        copy->UpdateThumbnail(QImage(), QString());
        target = InsertSelectionForWriting(std::move(clone), makeActive);
    } else if (reuseActive && targetId == m_activeSelectionId) {
        // The raster is kept, so what the caller writes goes over the selection's present content.
        target = rwGetSelection(m_document, targetId, 1).ExclusiveData();
        InvalidateSelectionRaster(targetId);
    } else {
        target = rwGetSelection(m_document, targetId, 1).ExclusiveData();
        // The old offset belonged to the old raster; the blank one covers the document from its
        // origin.
        target->SetOffset(PointT<int>(0, 0));
        target->SetRaster(emptyRaster());
        if (targetId == m_activeSelectionId) {
            InvalidateSelectionRaster(targetId);
        } else if (makeActive) {
            // This selection is already in the list, so AddSelection is not called and the switch
            // of the active one is done here. When makeActive is false, no change is sent for it.
            m_activeSelectionId = targetId;
            m_fallbackSelectionId = 0;
            unsigned flags = WorkSpaceSelectionRasterChanges;
            if (m_sceneGraph) {
                flags |= m_sceneGraph->SetActiveSelection(targetId);
                m_sceneGraph->GenSelectionThumbnail(m_document.get(), targetId);
            }
            SendWorkSpaceChanges(WorkSpaceChangeFlags::fromInt(flags));
        }
    }
    if (!target)
        return nullptr;
    // The caller writes after this returns, so bounds worked out from the earlier pixels must not
    // be reused.
    target->SetDirtyOpacityBounds();
    out = target;
    // Un-sharing the selection can leave its raster shared with an older version; this last step
    // separates the pixels too.
    return target->rwRaster().exclusiveData();
}

// Besides telling the scene graph, with no region given, this sends the raster change to the
// workspace's listeners, which InvalidateSelection does not do.
void WorkSpace::InvalidateSelectionRaster(unsigned id)
{
    if (m_sceneGraph)
        m_sceneGraph->InvalidateSelection(id, nullptr);
    SendWorkSpaceChanges(WorkSpaceChangeFlags::fromInt(WorkSpaceSelectionRasterChanges));
}

void WorkSpace::UpdateLayersPtr(
    unsigned id, const Layer* layer, bool changed, const shared_ptr<DocumentData>& document, int thumbnailCode)
{
    if (m_sceneGraph)
        m_sceneGraph->UpdateLayersPtr(id, layer, changed, document, thumbnailCode);
}

// ---- invalidation -----------------------------------------------------------------------------

void WorkSpace::InvalidateLayer(
    unsigned id, const DataStorage::ChannelSet& channels, const DataStorage::tRegion<int>* region, bool updateBounds)
{
    // The bounds are marked through a const layer, so the version stays shared. Mask and alpha
    // have separate bounds, and a change of colour channels alone touches neither.
    if (updateBounds && m_document) {
        if (const Layer* layer = m_document->GetLayer(id).get()) {
            if (channels.hasChannel(DataStorage::ChMask))
                layer->SetDirtyMaskOpacityBounds();
            if (channels.hasChannel(DataStorage::ChAlpha))
                layer->SetDirtyOpacityBounds();
        }
    }
    if (m_sceneGraph)
        m_sceneGraph->InvalidateLayer(id, channels, region);
}

void WorkSpace::InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels, bool updateBounds)
{
    InvalidateLayer(id, channels, nullptr, updateBounds);
}

void WorkSpace::InvalidateLayer(unsigned id, bool updateBounds)
{
    InvalidateLayer(id, WorkingChannels(), nullptr, updateBounds);
}

void WorkSpace::InvalidateLayer(
    unsigned id, const DataStorage::ChannelSet& channels, const DataStorage::tRegion<int>& region, bool updateBounds)
{
    InvalidateLayer(id, channels, &region, updateBounds);
}

void WorkSpace::InvalidateLayerEffects(unsigned id, int index)
{
    // Without channels from the caller the layer's blend channels are used, so an unknown id ends
    // here. The overload below takes the id as it is given.
    const Layer* layer = m_document ? m_document->GetLayer(id).get() : nullptr;
    if (layer)
        InvalidateLayerEffects(id, index, layer->BlendChannels());
}

void WorkSpace::InvalidateLayerEffects(unsigned id, int index, const DataStorage::ChannelSet& channels)
{
    if (m_sceneGraph)
        m_sceneGraph->InvalidateLayerEffects(id, index, channels);
}

void WorkSpace::InvalidateSelection(unsigned id, const DataStorage::tRegion<int>& region, bool updateBounds)
{
    if (updateBounds && m_document) {
        if (const Selection* selection = m_document->GetSelection(id, false).get())
            selection->SetDirtyOpacityBounds();
    }
    if (m_sceneGraph)
        m_sceneGraph->InvalidateSelection(id, &region);
}

// ---- names ------------------------------------------------------------------------------------

QString WorkSpace::NextLayerName(eLayerType kind) const
{
    // The qualified name selects the namespace's function; unqualified, the member of the same
    // name would hide it.
    return m_document ? Document::NextLayerName(*m_document, kind) : QString();
}

QString WorkSpace::NextSelectionName() const
{
    return m_document ? Document::NextSelectionName(*m_document) : QString();
}

} // namespace Nuvra::Document
