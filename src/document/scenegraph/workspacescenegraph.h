#pragma once

#include "base/region.h"
#include "datastorage/plane/channelset.h"
#include "document/activelayers.h"
#include "document/documentdata.h"
#include "document/scriptableptr.h"

#include <QtCore/QPointer>

#include <vector>

namespace Nuvra::DataStorage {
class DataPyramid;
class PixelPlane;
} // namespace Nuvra::DataStorage

namespace Nuvra::Document {

class SceneViewport;

class Layer;
class Selection;

// What the workspace asks of the scene graph that renders its document: rebuilding the render
// tree for a version, validation, the working channels and the thumbnail requests. The renderer
// implements it; the workspace owns it and calls it on the GUI thread only.
class WorkSpaceSceneGraph
{
public:
    // A thumbnail waiting to be rendered: kind (eThumbnailType), its version, object id (0: the document).
    struct ThumbnailRequest
    {
        int kind;
        QPointer<const DocumentData> document;
        unsigned id;
    };

    virtual ~WorkSpaceSceneGraph() = default;

    // Drops every render node and cache.
    virtual void Clear() = 0;
    // Rebuilds the render tree for the version (modes 1, 2, 4, plus 8 to drop the cached root)
    // and returns further change bits for the workspace to dispatch.
    virtual unsigned BuildTree(
        const shared_ptr<DocumentData>& document, unsigned activeSelectionId, const ActiveLayers& active, int mode)
        = 0;
    // Every render node re-reads its initial layer pointer.
    virtual void UpdateInitLayerPtr() = 0;
    virtual bool IsValidated() const = 0;
    virtual void Validate(int mode) = 0;
    // The composite at full size with its coarser levels reduced, so that Validate(1) finds nothing
    // to do: true when it is so now; otherwise a validation is under way and it is asked again
    // after the next one. A renderer without a thread of its own renders it here.
    virtual bool RequestFullResolution()
    {
        Validate(1);
        return true;
    }

    virtual const DataStorage::ChannelSet& WorkingChannels() const = 0;
    // True when the channels were taken (and differ from the last ones).
    virtual bool SetWorkingChannels(const DataStorage::ChannelSet& channels) = 0;
    // Whether it composes a single channel of the active layer rather than the colour channels.
    virtual bool WorksOnSingleChannel() const = 0;
    virtual unsigned SetActiveLayer(const Layer* layer, int value) = 0;

    virtual bool ThumbnailGeneration() const = 0;
    virtual bool HasThumbnailRequests() const = 0;
    virtual void DropThumbnailRequests() = 0;
    // Forgets the request of that kind and object id.
    virtual void RemoveThumbnailRequest(int kind, unsigned id) = 0;
    // Queues a thumbnail: -1 the layer, -2 its mask, other codes (such as -4) the document.
    virtual void GenLayersThumbnail(const DocumentData* document, unsigned id, int code) = 0;

    // The object under `id` was copied for writing (`changed`) or is the same: its render node
    // follows the new address. A thumbnail code of 0 or below also asks for thumbnails (-1 the
    // layer's, -2 its mask's, other values the document's); above 0 asks for none.
    virtual void UpdateLayersPtr(
        unsigned id, const Layer* layer, bool changed, const shared_ptr<DocumentData>& document, int thumbnailCode)
        = 0;
    virtual void UpdateSelectionPtr(unsigned id, const Selection* selection, bool changed,
        const shared_ptr<DocumentData>& document, int thumbnailCode)
        = 0;
    // Marks render work: the channels of the layer, within `region` or, when null, everywhere.
    virtual void InvalidateLayer(
        unsigned id, const DataStorage::ChannelSet& channels, const DataStorage::tRegion<int>* region)
        = 0;
    virtual void InvalidateLayerEffects(unsigned id, int index, const DataStorage::ChannelSet& channels) = 0;
    virtual void InvalidateSelection(unsigned id, const DataStorage::tRegion<int>* region) = 0;
    // Shows the selection with the id (0: none) and returns further change bits to dispatch.
    virtual unsigned SetActiveSelection(unsigned id) = 0;
    // Queues the thumbnail of the selection with the id.
    virtual void GenSelectionThumbnail(const DocumentData* document, unsigned id) = 0;

    // Ends its render job; it is deleted right after.
    virtual void StopJobContext() = 0;

    // The waiting thumbnails, and the ones that stay waiting after the workspace served the rest.
    virtual std::vector<ThumbnailRequest> ThumbnailRequests() const { return {}; }
    virtual void SetThumbnailRequests(const std::vector<ThumbnailRequest>&) { }
    // The version the last validation rendered, null when none.
    virtual const DocumentData* ValidatedDocument() const { return nullptr; }

    // What the views show. A renderer without views answers with nothing.
    enum eViewPyramid : int { CompositeView = 0, SelectionView = 1, ExtraView = 2 };
    virtual const DataStorage::DataPyramid* ViewPyramid(eViewPyramid) const { return nullptr; }
    // 1 the composite colour channels, 2 one channel of the active layer, 3 the selection.
    virtual int DrawMode() const { return 1; }
    // How the extra pyramid is drawn (0 to 5).
    virtual int DrawExtraMode() const { return 4; }
    virtual void SetImageViewport(SceneViewport*) { }
    virtual void SetNavigatorViewport(SceneViewport*) { }
    virtual void SetGenerateThumbnail(bool) { }
    // The current version was copied for writing: the renderer follows the new address.
    virtual void UpdateDocumentPtr(const shared_ptr<DocumentData>&) { }
    // Tells the renderer that the view zoomed or panned, so that the visible part comes first.
    virtual void ViewportZoomed(double) { }
    virtual void ViewportPanned() { }

    // A thumbnail's pixels from the renderer's reduced levels of a layer (or of its mask), which
    // spares reducing the full-size pixels again. NotServed: the renderer has no such levels now
    // (the object's own pixels are used); NoLevels: the renderer holds nothing for it.
    enum class eReducedPicture { NotServed, NoLevels, Plane };
    virtual eReducedPicture ReducedLayerPlane(unsigned, bool, DataStorage::PixelPlane&) const
    {
        return eReducedPicture::NotServed;
    }
    // The same for the active selection with the id, from the renderer's selection levels
    // (document-sized, the selection placed at its offset).
    virtual eReducedPicture ReducedSelectionPlane(unsigned, DataStorage::PixelPlane&) const
    {
        return eReducedPicture::NotServed;
    }
};

} // namespace Nuvra::Document
