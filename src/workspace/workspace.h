#pragma once

#include "base/refcounted.h"
#include "base/smartptr.h"
#include "datastorage/plane/channelset.h"
#include "document/activelayers.h"
#include "document/documentdata.h"
#include "document/layers/artisticlayer.h"
#include "document/layers/layertypes.h"
#include "document/layers/rasterlayer.h"
#include "document/scenegraph/workspacescenegraph.h"
#include "document/scriptableptr.h"
#include "document/snapshots.h"
#include "document/undo/undoredotree.h"
#include "workspace/workspacechanges.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <memory>
#include <vector>

class QTimer;

namespace Nuvra::DataStorage {
class DataPyramid;
class PyramidLevel;
} // namespace Nuvra::DataStorage

namespace Nuvra::DataView {
class ImageWindow;
class Navigator;
} // namespace Nuvra::DataView

namespace Nuvra::GPU {
class FastViewport;
}

namespace Nuvra::Document {

namespace Detail {
class ThumbnailThread;
class ViewportLink;
} // namespace Detail

class GuideToolWS;
class WorkSpaceFilter;
class WorkSpaceTool;

// The editing context of the open document: the current version, the transactions through which
// every change is made, the history, and the dispatch of change flags to the scene graph and the
// listeners.
//
// Between transactions the current version is shared and never written; inside one, writers take
// the slot (rwDocument) and un-share it first. The workspace's copies of the view state (active
// layers, active selection, int map) are the master while editing and reach the version at each
// commit, through an exclusive copy whenever the version is shared. Transactions do not nest: a
// second BeginTransaction while one is open is refused. GUI thread only.
class WorkSpace : public QObject, public RefCounted<MultiThreadedLocks>
{
    Q_OBJECT

public:
    // Deferred view actions.
    enum : unsigned {
        eDeferDrawMode = 0x01,
        eDeferSelectionPyramid = 0x02,
        eDeferThumbnails = 0x10,
    };
    // Differences of resolution smaller than this are no change.
    static constexpr double ResolutionTolerance = 0.000001;
    // The draw mode of the extra pyramid when none is chosen.
    static constexpr int NoExtraDrawMode = 4;

    // Renders through the scene graph given, or through a scene graph of its own.
    explicit WorkSpace(std::unique_ptr<WorkSpaceSceneGraph> sceneGraph = nullptr);
    ~WorkSpace() override;

    // Transactions.
    // False, with a critical message, while another transaction is open: its start would be lost.
    bool BeginTransaction(const QString& name, const QString& icon, int mode);
    void Commit();
    void Rollback();
    // The current version's slot for writing (the caller un-shares it); fatal outside a transaction.
    shared_ptr<DocumentData>& rwDocument();
    bool IsTransactionOpen() const noexcept { return m_history.IsTransactionOpen(); }
    const shared_ptr<DocumentData>& Document() const noexcept { return m_document; }
    const DocumentData* StoredDocument() const noexcept { return m_storedDocument; }
    const QString& DocumentName() const noexcept { return m_documentName; }
    const UndoRedoTree& History() const noexcept { return m_history; }

    // The workspace's view state.
    const ActiveLayers& GetActiveLayers() const noexcept { return m_activeLayers; }
    unsigned ActiveSelectionId() const noexcept { return m_activeSelectionId; }
    const DocumentData::IntMap& IntMap() const noexcept { return m_intMap; }

    // Busy modes.
    eBusyMode BusyMode() const;
    void EmitWorkSpaceBusy(bool push, int mode);
    size_t BusyDepth() const noexcept { return m_busy.size(); }

    void SendWorkSpaceChanges(WorkSpaceChangeFlags flags);
    unsigned DeferredViewActions() const noexcept { return m_deferred; }

    // Replaces the document and the history by the loaded snapshots.
    void SetDocuments(const snapshots_t& snapshots, const QString& name, bool stored);
    // The document and its checkpoints for saving, the active one with the workspace's view state.
    void GetSnapshots(snapshots_t& out) const;
    // The scene graph's working channels; empty without a scene graph.
    const DataStorage::ChannelSet& WorkingChannels() const;

    // History.
    int CreateIsolationGroup(
        const QString& name, const QString& icon, const char* key, UndoRedo::eIsolationSyncMode mode);
    void EndIsolationGroup(int id, bool accept);
    // Makes the history's current version the workspace's.
    void UseUndoPosition();
    // 0 or less: unlimited.
    void SetUndoMaxSize(int size);

    // Layer and selection access. Lookups that find nothing give an empty holder, never an error.
    // The current version's layer with the id when it is a T.
    template <class T> shared_ptr<T> Get(unsigned id) const
    {
        return m_document ? m_document->Get<T>(id) : shared_ptr<T>();
    }
    // The raster layer's plane, or an empty plane holder.
    const RasterLayer::PlaneHolder& RasterLayerPlane(unsigned id) const;
    // Inside a transaction, on the slot from rwDocument(): un-shares the path from the version
    // down to the layer and tells the scene graph its new address; the thumbnail code as in
    // WorkSpaceSceneGraph::UpdateLayersPtr. The empty slot for an unknown id, with nothing copied.
    shared_ptr<Layer>& rwGetLayer(shared_ptr<DocumentData>& document, unsigned id, int thumbnailCode);
    // As rwGetLayer for a layer of class T only; null otherwise, with nothing copied. A pointer:
    // the tree holds its slots as Layer.
    template <class T> T* rwGet(shared_ptr<DocumentData>& document, unsigned id, int thumbnailCode)
    {
        if (!document || !document->Get<T>(id))
            return nullptr;
        return static_cast<T*>(rwGetLayer(document, id, thumbnailCode).ExclusiveData());
    }
    // The effect at index of the layer, exclusive, on the path rwGetLayer un-shares; null for an
    // unknown layer, an index outside its effect list or an empty slot. Fatal outside a
    // transaction.
    LayerEffect* rwLayerEffect(unsigned layerId, int index);
    // The artistic layer's shared data, exclusive, on the path rwGetLayer un-shares; null when
    // no artistic layer has the id. Fatal outside a transaction.
    ArtisticLayer::sDataHolder* rwArtisticLayerDataHolder(unsigned id, int thumbnailCode);
    // As rwGetLayer for the selection with the id; the empty slot for 0 or an unknown id.
    shared_ptr<Selection>& rwGetSelection(shared_ptr<DocumentData>& document, unsigned id, int thumbnailCode);
    // Inserts the selection into the current version (numbering it when it has no id) and
    // returns its id; fatal outside a transaction.
    unsigned AddSelection(shared_ptr<Selection>& selection, bool makeActive, unsigned anchorId, eInsertMode mode);
    // The 8-bit channel the caller fills as a selection mask, `out` its selection: the current
    // selection when unlocked, an unlocked clone of a locked active one with `reuseActive`, the
    // first unlocked selection, or a new one. Fatal outside a transaction.
    DataStorage::DataChannel* CreateSelectionRaster(Selection*& out, bool makeActive, bool reuseActive);
    void UpdateLayersPtr(
        unsigned id, const Layer* layer, bool changed, const shared_ptr<DocumentData>& document, int thumbnailCode);

    // Render work only, no transaction needed. With `updateBounds`, the cached opacity bounds of
    // the channels named (Alpha, Mask) are recomputed on next use.
    void InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels, bool updateBounds);
    // The scene graph's working channels.
    void InvalidateLayer(unsigned id, bool updateBounds);
    void InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels, const DataStorage::tRegion<int>& region,
        bool updateBounds);
    // The layer's blend channels.
    void InvalidateLayerEffects(unsigned id, int index);
    void InvalidateLayerEffects(unsigned id, int index, const DataStorage::ChannelSet& channels);
    void InvalidateSelection(unsigned id, const DataStorage::tRegion<int>& region, bool updateBounds);

    // Default names of new objects in the current version.
    QString NextLayerName(eLayerType kind) const;
    QString NextSelectionName() const;

    // The renderer of layer, mask and selection previews; disabled until jobs are handed over.
    Detail::ThumbnailThread& Thumbnails() noexcept { return *m_thumbnails; }

    // The views. The workspace shows its document in them and keeps their guides, resolution and
    // layer edges in step; it holds plain pointers and never owns them.
    void SetImageWindow(DataView::ImageWindow* window);
    void SetNavigator(DataView::Navigator* navigator);
    DataView::ImageWindow* ImageWindow() const noexcept { return m_imageWindow; }
    DataView::Navigator* Navigator() const noexcept { return m_navigator; }
    // Freezes the navigator's picture while an effect computes, and releases it.
    void SetFreezeNavigator(bool freeze);
    bool IsNavigatorFrozen() const noexcept;
    // The composite after validating the scene graph in `mode` (0: none).
    DataStorage::DataPyramid* SG_DataPyramid(int mode) const;
    // The composite, or the extra pyramid while a single channel is shown.
    DataStorage::DataPyramid* SG_ActivePyramid(int mode) const;
    // Asks for the composite at full size, rendered on the scene graph's thread where it has one:
    // true when it is there now (SG_ActivePyramid(1) then renders nothing on this thread);
    // otherwise FullSizeCompositeReady follows once it is, unless the request is dropped first.
    bool SG_RequestFullSizeComposite();
    void SG_DropFullSizeRequest() { m_fullSizeWanted = false; }
    void SetGenerateThumbnail(bool on);
    // The guide tool part the rulers hand their presses to.
    GuideToolWS& GuideTool() noexcept { return *m_guideTool; }
    // Inside a transaction: the current version, un-shared for writing; the scene graph follows a copy.
    DocumentData* rwExclusiveDocument();

    // Filters and tools; attaching a filter detaches the tool. Null detaches.
    void SetFilter(const SmartPtr<WorkSpaceFilter>& filter);
    void SetTool(const SmartPtr<WorkSpaceTool>& tool);
    const SmartPtr<WorkSpaceFilter>& Filter() const noexcept { return m_filter; }
    const SmartPtr<WorkSpaceTool>& Tool() const noexcept { return m_tool; }
    static void SetFilterToImageWindow(const WorkSpaceFilter* filter, DataView::ImageWindow* window);
    static void SetToolToImageWindow(const WorkSpaceTool* tool, DataView::ImageWindow* window);

signals:
    void WorkSpaceBusyChanged();
    void ThumbnailReady(int kind, int id);
    void WorkSpaceChanges(int flags);
    void FullSizeCompositeReady();

public slots:
    void EmitRemove_NIG_Filter();

private slots:
    void SignalFromThumbnailThread(int code, const void* data);
    void SG_Validated(const Nuvra::Document::DocumentData* document);
    void ImageWindowEffectSchemeChanged(int type);
    void ImageWindowZoomed(double zoom);
    void ImageWindowMoved(const Nuvra::Detail::PointT<double>& pivot);
    void ImageWindowSized(const Nuvra::Detail::SizeT<int>& size);

private:
    // The views (workspaceviews.cpp).
    void NormalizeVisibleChannels(bool keep);
    void InitDrawModeFromWorkingChannels();
    void ConnectSelectionPyramid();
    void ConnectExtraDrawPyramid();
    void DPI_ToImageWindow();
    void GuidesToImageWindow();
    void SnapLayersToImageWindow(const ActiveLayers& exclude);
    void GenerateThumbnails(const DocumentData* validated);
    void DetachImageWindow();
    void DetachNavigator();
    void RestoreViewportColours();
    GPU::FastViewport* MasterViewport() const;
    GPU::FastViewport* NavigatorView() const;
    const DataStorage::DataPyramid* ScenePyramid(int which) const;

    void ReleaseDocuments();
    // Validates the scene graph when it is not, then waits for the thumbnails it asked for.
    void ValidateAndWaitForThumbnails();
    // The restored version's view state becomes the workspace's; the flags of a rollback.
    unsigned TakeRestoredVersion(const shared_ptr<DocumentData>& previous);
    unsigned ViewDifferences(const DocumentData* from, const DocumentData* to) const;
    void TakeViewState(const DocumentData& document);
    void WriteViewState(shared_ptr<DocumentData>& document) const;
    void RebuildTree(WorkSpaceChangeFlags& flags, bool announced);
    void ApplyViewFlags(WorkSpaceChangeFlags flags);
    void TellToolAndFilter(WorkSpaceChangeFlags flags);
    void PopBusy();
    void RecomputeWorkingChannels(WorkSpaceChangeFlags& flags);
    void RequestDocumentThumbnail();
    void ChooseSelectionTarget(bool reuseActive, unsigned& cloneId, unsigned& targetId) const;
    Selection* InsertSelectionForWriting(shared_ptr<Selection> selection, bool makeActive);
    void InvalidateSelectionRaster(unsigned id);
    void InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels, const DataStorage::tRegion<int>* region,
        bool updateBounds);

    shared_ptr<DocumentData> m_document;
    const DocumentData* m_storedDocument = nullptr;
    const DocumentData* m_announcedDocument = nullptr;
    QString m_documentName;
    ActiveLayers m_activeLayers;
    unsigned m_activeSelectionId = 0;
    unsigned m_fallbackSelectionId = 0;
    DocumentData::IntMap m_intMap;
    UndoRedoTree m_history;
    int m_announcedGroupId = 0;
    std::vector<int> m_busy;
    WorkSpaceChangeFlags m_pending;
    mutable unsigned m_deferred = 0; // saving may ask for the document thumbnail
    DataStorage::ChannelSet m_visibleChannels;
    int m_extraDrawMode = NoExtraDrawMode;
    std::unique_ptr<WorkSpaceSceneGraph> m_sceneGraph;
    std::unique_ptr<Detail::ThumbnailThread> m_thumbnails;
    DataView::ImageWindow* m_imageWindow = nullptr;
    DataView::Navigator* m_navigator = nullptr;
    std::unique_ptr<DataStorage::DataPyramid> m_frozenNavigator;
    // A freeze waits for the scene graph's validation, or for its level's reduction on a pool
    // thread (see SetFreezeNavigator).
    bool m_freezePending = false;
    bool m_fullSizeWanted = false;
    struct FrozenLevelJob;
    std::shared_ptr<FrozenLevelJob> m_freezeJob;
    QTimer* m_freezeTimer = nullptr;
    static constexpr int FreezePollMs = 10;
    void FinishFreeze();
    void ShowFrozenNavigator(const DataStorage::PyramidLevel& level);
    std::unique_ptr<Detail::ViewportLink> m_imageLink;
    std::unique_ptr<Detail::ViewportLink> m_navigatorLink;
    // The image view's own colours, put back when the workspace's overrides end.
    QColor m_savedMaskColor;
    QColor m_savedTransparentFirst;
    QColor m_savedTransparentSecond;
    int m_savedTransparentSize = 0;
    SmartPtr<WorkSpaceTool> m_tool;
    SmartPtr<WorkSpaceFilter> m_filter;
    std::unique_ptr<GuideToolWS> m_guideTool;
};

} // namespace Nuvra::Document
