#pragma once

#include "datastorage/pyramid/datapyramid.h"
#include "document/jobs/workjobcontext.h"
#include "document/scenegraph/basenodesg.h"
#include "document/scenegraph/sceneviewport.h"
#include "document/scenegraph/workspacescenegraph.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <atomic>
#include <mutex>
#include <vector>

namespace Nuvra::Document {
class LayerGroup;
class Selection;
} // namespace Nuvra::Document

namespace Nuvra::Document::Detail {

// Renders one version of a document into the pixels the image window and the navigator show:
// a tree of render nodes (one per layer, compositing order), a render cache whose every level is
// composed from the nodes' own levels (a zoomed-out view is composed at its own resolution), the
// composite pyramid filled from one cache level at a time, a selection pyramid and an extra
// pyramid for a single alpha, mask or selection channel viewed alone, and a thumbnail queue.
//
// Every operation runs on the GUI thread. Changes end in one validation request per turn of the
// event loop (the queued DeferredValidate). A validation renders either synchronously at level 0
// or, with an image viewport attached, as a job on the graph's own thread at the zoom's level, the
// visible part first. The job reads the node tree and the caches; every operation that replaces
// the tree or prepares caches disables the job first and waits for it (handling only the job's
// own reports meanwhile, so nothing else re-enters).
//
// Opening (the first validation of a document set after Clear, or a composite that does not match
// the render cache) with an image viewport attached is a job as well: it renders level 0 and builds
// the whole composite, every coarser level reduced, on the job thread; until the report swaps it
// in the composite has no levels, so the views read nothing. Otherwise their first paints would
// reduce a whole large image on the GUI thread.
class cSceneGraph : public QObject, public WorkJobContext, public WorkSpaceSceneGraph
{
    Q_OBJECT

public:
    enum eState : int {
        StateCleared = 0,
        StateNoLayers = 1,
        StateBuilt = 2,
        StateReady = 3,
        StateValidated = 4,
    };
    enum eSGDrawMode : int {
        DrawComposite = 1,
        DrawExtraChannel = 2,
        DrawSelection = 3,
    };
    enum eDrawExtraMode : int {
        ExtraMask = 0,
        ExtraSelection = 1,
        ExtraAlpha = 4,
    };
    enum eSGBuildMode : int {
        BuildNew = 1,
        BuildKeep = 2,
        BuildRepoint = 4,
        BuildForgetRoot = 8,
    };
    enum eChangeBits : unsigned {
        WorkingChannelsChanged = 4,
        SelectionShownChanged = 8,
    };
    using sThumbnailInfo = ThumbnailRequest;

    cSceneGraph();
    ~cSceneGraph() override;

    // WorkSpaceSceneGraph.
    void Clear() override;
    unsigned BuildTree(
        const shared_ptr<DocumentData>& document, unsigned selectionId, const ActiveLayers& active, int mode) override;
    void UpdateInitLayerPtr() override;
    bool IsValidated() const override { return m_state == StateValidated; }
    const DataStorage::ChannelSet& WorkingChannels() const override { return m_workingChannels; }
    bool SetWorkingChannels(const DataStorage::ChannelSet& channels) override;
    bool WorksOnSingleChannel() const override { return m_drawMode != DrawComposite; }
    unsigned SetActiveLayer(const Layer* layer, int maskView) override;
    bool ThumbnailGeneration() const override { return m_thumbnailsOn; }
    bool HasThumbnailRequests() const override { return !m_thumbnails.empty(); }
    void DropThumbnailRequests() override { m_thumbnails.clear(); }
    void RemoveThumbnailRequest(int kind, unsigned id) override;
    void GenLayersThumbnail(const DocumentData* document, unsigned id, int code) override;
    void UpdateLayersPtr(unsigned id, const Layer* layer, bool changed, const shared_ptr<DocumentData>& document,
        int thumbnailCode) override;
    void UpdateSelectionPtr(unsigned id, const Selection* selection, bool changed,
        const shared_ptr<DocumentData>& document, int thumbnailCode) override;
    void InvalidateLayer(
        unsigned id, const DataStorage::ChannelSet& channels, const DataStorage::tRegion<int>* region) override;
    void InvalidateLayerEffects(unsigned id, int kind, const DataStorage::ChannelSet& channels) override;
    void InvalidateSelection(unsigned id, const DataStorage::tRegion<int>* region) override;
    unsigned SetActiveSelection(unsigned id) override;
    void GenSelectionThumbnail(const DocumentData* document, unsigned id) override;
    std::vector<ThumbnailRequest> ThumbnailRequests() const override { return m_thumbnails; }
    void SetThumbnailRequests(const std::vector<ThumbnailRequest>& requests) override { m_thumbnails = requests; }
    void StopJobContext() override { WorkJobContext::StopJobContext(); }

    void SetGenerateThumbnail(bool on) override { m_thumbnailsOn = on; }
    eReducedPicture ReducedLayerPlane(unsigned id, bool mask, DataStorage::PixelPlane& out) const override;
    eReducedPicture ReducedSelectionPlane(unsigned id, DataStorage::PixelPlane& out) const override;
    // Queues a thumbnail of another object than a layer; the selections' kind is the only one.
    void GenOthersThumbnail(int kind, const DocumentData* document, unsigned id);
    void UpdateDocumentPtr(const shared_ptr<DocumentData>& document) override;
    unsigned SetActiveSelection(const Selection* selection);
    int DrawExtraMode() const override;
    void SetImageViewport(SceneViewport* viewport) override { m_imageViewport = viewport; }
    void SetNavigatorViewport(SceneViewport* viewport) override { m_navigatorViewport = viewport; }
    cBaseNodeSG* LayerNode(unsigned id) const;

    // What the workspace and the viewports read.
    int State() const noexcept { return m_state; }
    int DrawMode() const override { return m_drawMode; }
    const DataStorage::DataPyramid* ViewPyramid(eViewPyramid which) const override;
    const DataStorage::DataPyramid& CompositePyramid() const noexcept { return m_composite; }
    const DataStorage::DataPyramid& SelectionPyramid() const noexcept { return m_selectionPyramid; }
    const DataStorage::DataPyramid& ExtraPyramid() const noexcept { return m_extraPyramid; }
    const std::vector<sThumbnailInfo>& ThumbnailQueue() const noexcept { return m_thumbnails; }
    const NodeList& TopNodes() const noexcept { return m_nodes; }
    const PyramidPP& RenderCache() const noexcept { return m_cache; }
    const DocumentData* ValidatedDocument() const noexcept override { return m_validatedDocument.data(); }
    // The area each cache level was composed over since the last Validate began (level pixels).
    const std::vector<tRegion<int>>& RenderedRegions() const noexcept { return m_rendered; }

    // Cancels (bit 0 on disabling) and enables or disables the job; disabling waits for its end.
    void SetEnableJobContext(bool enable) override;

Q_SIGNALS:
    void DeferredValidate();
    void Validated(const DocumentData* document);

public Q_SLOTS:
    // 0: may run as a job; 1: synchronous at full resolution; others synchronous at the zoom.
    void Validate(int mode) override;
    void Validate() { Validate(0); }
    // With an image viewport, level 0 is rendered as a job on the graph's thread, as a zoom to
    // full size would; without one, or for a single channel shown alone, Validate(1) renders it.
    bool RequestFullResolution() override;
    void ViewportZoomed(double zoom) override;
    void ViewportPanned() override;
    virtual void SignalFromWorkThread(int code, const void* data);

protected:
    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;

private:
    friend class BuildSceneGraph;

    void RequestValidation();
    // A job at level t or finer: the running job takes it as a follow-up, otherwise one starts.
    void RequestLevel(int t);
    unsigned InitCaches(
        const PixelFormat& format, const SizeT<int>& size, const CacheProfilePtr& profile, NodeList* previous);
    bool CacheFits(const SizeT<int>& size, const PixelFormat& format) const;
    // The internal step of SetWorkingChannels: validates and stores; true when something changed.
    bool ApplyWorkingChannels(const DataStorage::ChannelSet& channels);
    bool ShowAllChannels();
    void PrepareExtraPyramid(bool& reset);
    unsigned InitSelection(const SizeT<int>& size, const Selection* previous);
    void RestoreSelectionDirty(const Selection* previous);
    void QueueThumbnail(int kind, const DocumentData* document, unsigned id);
    const Layer* NodeLayer(unsigned id) const;

    // Validation steps.
    bool CompositeMatches() const;
    int LevelForZoom() const;
    void UpdateSelectionPyramid();
    void UpdateExtraPyramid();
    bool ExtraShownAlone() const;
    void RenderPass(int level, ChannelsDirty& d, const tRegion<int>& total);
    void Report(int code, const ChannelsDirty* dirty);
    void FinishJob();
    // Opening steps: the composite emptied on the GUI thread, then built on the job thread.
    void BeginOpening();
    void PrepareComposite(int level);
    void DropPreparedComposite();
    // Job thread: the first BandedReduceLevels coarser levels of the pass's rendered region,
    // reduced from the render cache into m_reduced in bands on several threads, so that the views'
    // paints find them computed; the small ones above are left to the paints.
    void ReduceRendered(int level, const tRegion<int>& total);
    // GUI thread, synchronous render: the same for the first BandedReduceLevels coarser levels,
    // band by band on several threads, so that the view's next paint does not reduce a large
    // composite on the window's thread by itself.
    void ReduceRenderedInBands(int level, const tRegion<int>& total);
    // Levels 1 .. levels of a pyramid made over the plane, reduced over the region of its level 0
    // band by band on several threads; false when the cancel word was seen.
    bool ReduceInBands(DataStorage::DataPyramid& merged, const DataStorage::PixelPlane& plane,
        const tRegion<int>& total, int levels) const;
    // Levels first .. of the pyramid over the region of its level 0, one after the other in strips;
    // false when the cancel word was seen.
    bool ReduceInStrips(DataStorage::DataPyramid& pyramid, const tRegion<int>& total, int first) const;
    // GUI thread, at the pass's report: the composite takes the reduced tiles over the region.
    void AdoptReduced(const tRegion<int>& total);

    // Guarded, not plain: a new root allocated where a dead one was must not pass for it.
    QPointer<const LayerGroup> m_builtRoot;
    NodeList m_nodes;
    unsigned m_activeLayerId = 0;
    QPointer<const Layer> m_activeLayer;
    DataStorage::ChannelSet m_workingChannels;
    int m_drawMode = DrawComposite;
    QPointer<const DocumentData> m_document;
    int m_state = StateCleared;
    bool m_pending = false;
    PyramidPP m_cache;
    std::vector<RectT<int>> m_levelBounds;
    DataStorage::DataPyramid m_composite;
    SceneViewport* m_imageViewport = nullptr;
    SceneViewport* m_navigatorViewport = nullptr;
    unsigned m_activeSelectionId = 0;
    QPointer<const Selection> m_activeSelection;
    tRegion<int> m_selectionDirty;
    RectT<int> m_selectionBounds;
    DataStorage::DataPyramid m_selectionPyramid;
    QPointer<const DocumentData> m_validatedDocument;
    QPointer<const LayerGroup> m_validatedRoot;
    const int m_extraModes[3] = { ExtraAlpha, ExtraMask, ExtraSelection }; // Alpha, Mask, Selection
    tRegion<int> m_extraDirty;
    RectT<int> m_extraBounds;
    DataStorage::DataPyramid m_extraPyramid;

    // Job state. The job thread writes the pass count, the render level, the background flag and
    // the request count, so they are atomics like the cancel word.
    std::atomic<bool> m_async { false };
    CancelWord m_cancel { 0 };
    std::atomic<int> m_requests { 0 };
    std::atomic<int> m_passes { -1 };
    std::atomic<unsigned> m_jobSerial { 0 }; // one more for every filled job
    std::atomic<int> m_renderLevel { 0 };
    int m_requestedLevel = -1;
    RectT<int> m_priority;
    std::atomic<bool> m_background { false };
    // What the render level still needs after the first pass, published by the job for the
    // GUI thread's pan test (the level's own record is the job's while it runs).
    mutable std::mutex m_remainingLock;
    tRegion<int> m_remaining;
    QPointer<const DocumentData> m_jobDocument;
    RenderBuffers m_buffers;
    std::vector<tRegion<int>> m_rendered;
    // Set when a job is filled while the composite does not match: that job builds m_prepared.
    // m_prepared is written only by the job thread before its pass's report (which blocks it)
    // and read and emptied only by the GUI thread at that report or while no job runs.
    std::atomic<bool> m_prepareComposite { false };
    DataStorage::DataPyramid m_prepared;
    // The same hand-over for a pass that updates a matching composite: its region's coarser levels
    // (m_reduced's level 0 is the render level's plane), written and read like m_prepared.
    DataStorage::DataPyramid m_reduced;
    // No validation has begun since construction or Clear: the next one is an opening.
    bool m_newDocument = true;

    bool m_thumbnailsOn = true;
    std::vector<sThumbnailInfo> m_thumbnails;
};

} // namespace Nuvra::Document::Detail
