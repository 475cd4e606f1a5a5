/*
 * Keeps a tree of render nodes in step with the document and owns the composite they are drawn
 * into. A visitor turns the layers into nodes, the cache setup hands old caches to matching new
 * nodes, and a validation is then requested, either from the running job or through a queued
 * signal. The state decides what is allowed: caches need a built tree, and validation needs ready
 * caches. Since the job reads nodes and caches, it is disabled before they are replaced.
 */
#include "document/scenegraph/scenegraph.h"

#include "document/documentdata.h"
#include "document/layers/adjustlayer.h"
#include "document/layers/artisticlayer.h"
#include "document/layers/layergroup.h"
#include "document/layers/layervisitor.h"
#include "document/layers/rasterlayer.h"
#include "document/layers/shapeslayer.h"
#include "document/layers/textlayer.h"
#include "document/scenegraph/adjustlayersg.h"
#include "document/scenegraph/grouplayersg.h"
#include "document/scenegraph/nodeops.h"
#include "document/scenegraph/rasterlayersg.h"
#include "document/selection/selection.h"

namespace Nuvra::Document::Detail {

using namespace Nuvra::DataStorage;

// Builds the render nodes of a layer tree, each list bottom-most first: the visit runs over every
// group's child list (top-most first) from its last entry to its first.
class BuildSceneGraph final : public LayerVisitor
{
public:
    // The caller's list is filled in place and has to outlive the visitor.
    explicit BuildSceneGraph(NodeList& top)
        : LayerVisitor(false, false)
        , m_list(&top)
    {
    }

    void EnterLayerGroup(const LayerGroup* group) override
    {
        // A group with id 0 gets no node; its children land directly in the caller's list with
        // parent id 0.
        if (group->Id() == 0)
            return;
        m_stack.push_back(m_current);
        SmartPtr<cGroupLayerSG> node(new cGroupLayerSG(parentId(), group));
        m_current = node.get();
        // Must come before the swap, or the group would end up among its own children instead of
        // in its parent's list.
        m_list->push_back(NodePtr(node.get()));
        // The group's children go into an empty list while the parent's list waits in the node.
        m_list->swap(node->Children());
    }

    void ExitLayerGroup(const LayerGroup* group) override
    {
        if (group->Id() == 0 || !m_current || m_current->LayerId() != group->Id())
            return;
        cGroupLayerSG* node = m_current;
        // Undoes the swap made on entry. With [a] in the list, entering G parks [a, G] in the node
        // and collects child b in an empty list; this swap restores [a, G] and leaves [b] as G's
        // children.
        m_list->swap(node->Children());
        m_current = m_stack.back();
        m_stack.pop_back();
        // A group without children or mask is dropped. It is the last entry, since it was appended
        // on entry and its children went into another list.
        if (node->Children().empty() && !group->Mask())
            m_list->pop_back();
    }

    void VisitAdjustLayer(const AdjustLayer* layer) override { add(new cAdjustLayerSG(parentId(), layer)); }
    void VisitRasterLayer(const RasterLayer* layer) override { add(new cRasterLayerSG(parentId(), layer)); }
    void VisitArtisticLayer(const ArtisticLayer* layer) override { add(new cArtisticLayerSG(parentId(), layer)); }
    void VisitShapesLayer(const ShapesLayer* layer) override { add(new cShapesLayerSG(parentId(), layer)); }
    void VisitTextLayer(const TextLayer* layer) override { add(new cTextLayerSG(parentId(), layer)); }

private:
    unsigned parentId() const { return m_current ? m_current->LayerId() : 0; }
    void add(cBaseNodeSG* node) { m_list->push_back(NodePtr(node)); }

    NodeList* m_list;
    cGroupLayerSG* m_current = nullptr;
    // The enclosing value of m_current for each open group, starting with null for the top level.
    // The pointers are borrowed; the node lists do the owning.
    std::vector<cGroupLayerSG*> m_stack;
};

namespace {

// The document's channels as the render cache holds them: colour channels with Alpha, Mask,
// Selection and Extra. Alpha is always there, also for a document whose own set lacks it: it is
// the composite's coverage, which no channel set can promise to be full. A layer covers only its
// opacity bounds (a moved, smaller or partly transparent layer leaves the canvas uncovered), a
// node clears Alpha where its bounds moved away, groups and adjustments blend by the Alpha of
// what lies under them, and the views show the uncovered parts as transparent. Without it every
// composite would read as opaque.
PixelFormat CacheFormat(const DocumentData& document)
{
    ChannelSet channels = document.GetChannelSet().filter(FilterColor | FilterExtra);
    channels.addChannel(ChAlpha);
    return PixelFormat(channels, document.GetChannelType());
}

} // namespace

cSceneGraph::cSceneGraph()
    : QObject(nullptr)
{
    // Queued, so that Validate runs from the event loop after the requesting call has returned,
    // not in the middle of a tree change.
    connect(this, &cSceneGraph::DeferredValidate, this, qOverload<>(&cSceneGraph::Validate), Qt::QueuedConnection);
    InitJobContext(this, &cSceneGraph::SignalFromWorkThread, false, QThread::NormalPriority);
}

cSceneGraph::~cSceneGraph()
{
    disconnect(this, nullptr, this, nullptr);
    // The job reads the nodes and the caches: it ends before they go.
    WorkJobContext::StopJobContext();
    m_thumbnails.clear();
    m_nodes.clear();
}

void cSceneGraph::SetEnableJobContext(bool enable)
{
    // Set before the base call, so that a running pass polling this word can stop early. Enabling
    // stores 0 and thereby also drops the 2 that RequestValidation may have set.
    m_cancel.store(enable ? 0u : 1u);
    WorkJobContext::SetEnableJobContext(enable);
}

void cSceneGraph::Clear()
{
    // Comes first because the job reads the nodes that are released below. At the end only the
    // cancel word is reset; the job context is not enabled again here.
    SetEnableJobContext(false);
    DropPreparedComposite();
    m_newDocument = true;
    m_state = StateCleared;
    m_builtRoot = nullptr;
    m_document = nullptr;
    m_nodes.clear();
    m_renderLevel.store(0);
    m_requestedLevel = -1;
    m_priority = RectT<int>();
    m_cancel.store(0);
    m_validatedDocument = nullptr;
    m_validatedRoot = nullptr;
}

void cSceneGraph::RequestValidation()
{
    // Repeated requests collapse into one: nothing is added while a validation is queued or a job
    // request is counted, nor before the caches are ready.
    if (m_pending || m_state < StateReady || m_requests.load() != 0)
        return;
    if (m_async.load() && JobInProcessing() && PrepareJobData()) {
        // A background pass is interrupted in favour of the new request. Or-ing in the 2 keeps a 1
        // that SetEnableJobContext may have set.
        if (m_background.load())
            m_cancel.fetch_or(2u);
        m_requests.fetch_add(1);
        return;
    }
    m_state = StateReady;
    m_pending = true;
    Q_EMIT DeferredValidate();
}

cBaseNodeSG* cSceneGraph::LayerNode(unsigned id) const
{
    for (const NodePtr& node : m_nodes)
        if (cBaseNodeSG* hit = node->LayerNode(id))
            return hit;
    return nullptr;
}

// The profile is not compared, because InitCaches can change it on the existing cache, while
// another size or channel format needs a new one.
bool cSceneGraph::CacheFits(const SizeT<int>& size, const PixelFormat& format) const
{
    if (m_cache.isEmpty())
        return false;
    const PixelPlane& level0 = m_cache.level(0).plane();
    return level0.size() == size && level0.pixelFormat(FilterColor | FilterExtra) == format;
}

// Brings the graph to the given document version and returns flags for what changed, or 0 for a
// null document. BuildNew creates new nodes, BuildRepoint keeps them and renews their layer
// pointers, and BuildForgetRoot may be added to either to rule out the shortcut for an unchanged
// root.
unsigned cSceneGraph::BuildTree(
    const shared_ptr<DocumentData>& version, unsigned selectionId, const ActiveLayers& active, int mode)
{
    if (mode & BuildForgetRoot) {
        m_builtRoot = nullptr;
        mode &= ~BuildForgetRoot;
    }
    // Below StateBuilt there is no tree to keep, so any other mode falls back to a new build.
    if (mode != BuildNew && m_state < StateBuilt)
        mode = BuildNew;
    const DocumentData* document = version.get();
    if (!document)
        return 0;
    m_document = document;
    // Only a single active layer counts; none or several give id 0.
    const unsigned candidateId = active.ids.size() == 1 ? active.ids.front() : 0;
    const Selection* candidate = selectionId ? document->GetSelection(selectionId, false).get() : nullptr;
    const LayerGroup* root = document->GetRoot().get();
    const PixelFormat format = CacheFormat(*document);
    // Read before m_activeSelection is overwritten, as InitSelection compares against the earlier
    // selection.
    const Selection* previousSelection = m_activeSelection.data();
    unsigned result = 0;

    // The same root object with fitting caches means unchanged layers, so nodes and composite stay
    // and only the selection and the active layer are updated.
    if (root && root == m_builtRoot.data() && m_state > StateBuilt && CacheFits(document->GetSize(), format)
        && m_cache.level(0).plane().profile() == document->GetProfile()) {
        if (candidate != previousSelection) {
            if (m_drawMode == DrawSelection) {
                result = SetActiveSelection(candidate);
            } else {
                m_activeSelectionId = selectionId;
                m_activeSelection = candidate;
                result = InitSelection(document->GetSize(), previousSelection);
                RequestValidation();
            }
        }
        if (m_drawMode == DrawExtraChannel && candidateId != m_activeLayerId)
            result |= SetActiveLayer(document->GetLayer(candidateId).get(), 0);
        return result;
    }

    m_builtRoot = root;
    m_activeLayerId = candidateId;
    m_activeLayer = document->GetLayer(candidateId).get();
    m_activeSelectionId = selectionId;
    m_activeSelection = candidate;
    result = InitSelection(document->GetSize(), previousSelection);
    if (!m_selectionDirty.isEmpty() && m_state == StateValidated)
        m_state = StateReady;

    // The job must not run while the node list is exchanged below.
    SetEnableJobContext(false);
    NodeList old;
    NodeList* previous = &m_nodes;
    if (mode == BuildNew) {
        NodeList fresh;
        if (root) {
            BuildSceneGraph builder(fresh);
            root->Accept(&builder);
        }
        if (fresh.empty()) {
            m_nodes.clear();
            m_state = StateNoLayers;
            return result;
        }
        // `old` keeps the former nodes alive until this method returns, so that InitCaches can
        // still take their caches.
        old.swap(m_nodes);
        m_nodes.swap(fresh);
        previous = &old;
        // A validated graph drops to StateReady, and anything up to StateBuilt becomes StateBuilt,
        // the lowest state that InitCaches accepts.
        if (m_state == StateValidated)
            m_state = StateReady;
        else if (m_state <= StateBuilt)
            m_state = StateBuilt;
    } else if (mode == BuildRepoint) {
        for (const NodePtr& node : m_nodes)
            node->ReinitLayerPtrs(document);
    }
    result |= InitCaches(format, document->GetSize(), document->GetProfile(), previous);
    return result;
}

// Gives each node its cache, from a predecessor where possible, then invalidates the composite if
// needed and requests a validation. A `previous` that is m_nodes itself means that the nodes were
// kept.
unsigned cSceneGraph::InitCaches(
    const PixelFormat& format, const SizeT<int>& size, const CacheProfilePtr& profile, NodeList* previous)
{
    if (m_state < StateBuilt)
        return 0;
    ChannelSet cacheChannels
        = m_cache.isEmpty() ? ChannelSet() : m_cache.level(0).plane().channelSet(FilterColor | FilterExtra);
    // The chosen working channels survive only while the channel set stays the same; otherwise all
    // channels of the new format are used.
    const ChannelSet keep = format.channels() == cacheChannels ? m_workingChannels : format.channels();
    bool invalidateAll = true;
    if (CacheFits(size, format)) {
        if (m_cache.level(0).plane().profile() != profile)
            m_cache.setProfile(profile);
        m_state = StateReady;
        if (!previous || previous->empty()) {
            for (const NodePtr& node : m_nodes)
                node->InitCache(format, size, profile, nullptr, 0);
        } else if (previous == &m_nodes) {
            // Each node is its own predecessor and marks its own differences, so the composite
            // need not be invalidated as a whole.
            for (const NodePtr& node : m_nodes)
                node->InitCache(format, size, profile, node.get(), 0);
            invalidateAll = false;
        } else {
            // Another count or a moved node changes the stacking, so everything is composed again.
            // Going from [A, B] to [B, A] keeps the count, but B moves by 0 - 1 = -1.
            invalidateAll = previous->size() != m_nodes.size();
            for (size_t i = 0; i < m_nodes.size(); ++i) {
                const Predecessor p = FindPredecessor(*previous, *m_nodes[i], int(i));
                invalidateAll = invalidateAll || p.moved != 0;
                m_nodes[i]->InitCache(format, size, profile, p.node, p.moved);
            }
        }
    } else {
        // Old node caches have the wrong size or channels here too, so all nodes start without a
        // predecessor.
        m_cache = PyramidPP(format, size, profile, cBaseNodeSG::SmallestTopSize);
        m_levelBounds.assign(size_t(m_cache.levelCount()), RectT<int>());
        m_state = StateReady;
        for (const NodePtr& node : m_nodes)
            node->InitCache(format, size, profile, nullptr, 0);
    }
    if (invalidateAll)
        m_cache.InvalidateData(m_cache.level(0).rect(), m_cache.level(0).plane().channelSet(FilterColor | FilterExtra));
    const unsigned result = !keep.isEmpty() && ApplyWorkingChannels(keep) ? unsigned(WorkingChannelsChanged) : 0u;
    RequestValidation();
    return result;
}

void cSceneGraph::UpdateInitLayerPtr()
{
    for (const NodePtr& node : m_nodes)
        node->UpdateInitLayerPtr();
}

// The pointer refers to a member and stays owned by the graph. Any value other than the two named
// ones gives the composite.
const DataStorage::DataPyramid* cSceneGraph::ViewPyramid(eViewPyramid which) const
{
    switch (which) {
    case SelectionView:
        return &m_selectionPyramid;
    case ExtraView:
        return &m_extraPyramid;
    default:
        return &m_composite;
    }
}

// Changes the document pointer alone: nodes keep their layer pointers, and no validation is
// requested.
void cSceneGraph::UpdateDocumentPtr(const shared_ptr<DocumentData>& document)
{
    m_document = document.get();
}

} // namespace Nuvra::Document::Detail
