#include "workspace/workspace.h"

#include "document/scenegraph/scenegraph.h"

#include "cmm/xform/managercmm.h"
#include "dataview/assistant.h"
#include "dataview/imagewindow.h"
#include "document/clipboardmimedata.h"
#include "document/layers/layergroup.h"
#include "document/metadata.h"
#include "document/selection/selection.h"
#include "document/thumbnailthread.h"
#include "platform/clipboard.h"
#include "workspace/guidesmetadata.h"
#include "workspace/guidetoolws.h"
#include "workspace/initvalidations.h"
#include "workspace/viewportlink.h"
#include "workspace/workspacefilter.h"
#include "workspace/workspacetool.h"

#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QtGlobal>
#include <QtGui/QGuiApplication>

#include <cmath>
#include <limits>
#include <mutex>

namespace Nuvra::Document {

namespace {

// Holds the image window's input while a change is reported: a listener that runs a nested event
// loop (a message box, a wait) would otherwise let a tool start an edit in the middle of the
// change. The listener may detach or destroy the window meanwhile.
class InputHold
{
public:
    explicit InputHold(DataView::ImageWindow* window)
        : m_window(window)
    {
        if (m_window)
            m_window->HoldInput(true);
    }
    ~InputHold()
    {
        if (m_window)
            m_window->HoldInput(false);
    }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

private:
    QPointer<DataView::ImageWindow> m_window;
};

// The types that travel through queued connections, registered once per process.
void registerMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<Nuvra::Detail::PointT<int>>("Nuvra::IPoint");
        qRegisterMetaType<Nuvra::Detail::PointT<double>>("Nuvra::DPoint");
        qRegisterMetaType<Nuvra::Detail::SizeT<int>>("Nuvra::ISize");
        qRegisterMetaType<const DocumentData*>("const DocumentData*");
        qRegisterMetaType<const DocumentData*>("const Nuvra::Document::DocumentData*");
        qRegisterMetaType<DataStorage::ChannelSet>("Nuvra::DataStorage::ChannelSet");
    });
}

// Whether two versions differ in what the image window shows of them besides pixels.
bool sameResolution(const DocumentData* a, const DocumentData* b)
{
    const Nuvra::Detail::PointT<double> ra = a->MetaData_GetDPI();
    const Nuvra::Detail::PointT<double> rb = b->MetaData_GetDPI();
    return std::fabs(ra.x - rb.x) <= WorkSpace::ResolutionTolerance
        && std::fabs(ra.y - rb.y) <= WorkSpace::ResolutionTolerance;
}

const MetaDataSection* guidesSection(const DocumentData* d)
{
    if (!d || !d->GetMetaData())
        return nullptr;
    return d->GetMetaData()->GetSection(GuidesSectionPath).get();
}

// The clipboard's data forgets a workspace that drops its document or goes away. Only where
// the clipboard lives: a GUI application and its thread.
void detachClipboard(const WorkSpace* workSpace)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return;
    auto* data = qobject_cast<ClipboardMimeData*>(NuvraClipboard()->mimeData(TMacPasteboard::Clipboard));
    if (data && data->workSpace() == workSpace)
        data->setWorkSpace(nullptr);
}

// The highest number that ends a snapshot name (after its last space), 0 when none does.
// Unsigned, so that numbering on from the largest number a file may hold cannot overflow.
quint64 highestNameNumber(const std::vector<SnapshotInfo>& snapshots)
{
    quint64 highest = 0;
    for (const SnapshotInfo& snapshot : snapshots) {
        bool ok = false;
        const qint64 n = snapshot.name.mid(snapshot.name.lastIndexOf(QLatin1Char(' ')) + 1).toLongLong(&ok);
        if (ok && n > 0)
            highest = std::max(highest, quint64(n));
    }
    return highest;
}

// A loaded version without profile or metadata is completed on an exclusive copy.
void completeVersion(shared_ptr<DocumentData>& version)
{
    if (!version)
        return;
    if (!version->GetProfile()) {
        DataStorage::cManagerCMM_Profile* registry = DataStorage::ManagerCMM_Profile();
        const QString name = registry->ProfileName(version->GetChannelSet().colorSpace());
        if (!name.isEmpty()) {
            if (const auto profile = registry->Get(name))
                version.ExclusiveData()->SetProfile(profile);
        }
    }
    if (!version->GetMetaData())
        version.ExclusiveData()->SetMetaData(shared_ptr<MetaData>(new MetaData));
}

} // namespace

WorkSpace::WorkSpace(std::unique_ptr<WorkSpaceSceneGraph> sceneGraph)
    : QObject(nullptr)
    , m_sceneGraph(sceneGraph ? std::move(sceneGraph) : std::make_unique<Detail::cSceneGraph>())
    , m_thumbnails(std::make_unique<Detail::ThumbnailThread>())
    , m_guideTool(std::make_unique<GuideToolWS>(this))
{
    registerMetaTypes();
    // Disabled until jobs are handed over; low priority so that previews never slow down editing.
    m_thumbnails->InitJobContext(this, &WorkSpace::SignalFromThumbnailThread, false, QThread::LowPriority);
    if (auto* graph = dynamic_cast<Detail::cSceneGraph*>(m_sceneGraph.get()))
        connect(graph, &Detail::cSceneGraph::Validated, this, &WorkSpace::SG_Validated, Qt::QueuedConnection);
}

WorkSpace::~WorkSpace()
{
    // The views outlive the workspace: they keep nothing of it.
    DetachImageWindow();
    DetachNavigator();
    // Both workers end before anything they may read is released.
    m_thumbnails->StopJobContext();
    if (m_sceneGraph)
        m_sceneGraph->StopJobContext();
    detachClipboard(this);
    m_thumbnails.reset();
    m_sceneGraph.reset();
    disconnect(this, nullptr, this, nullptr);
}

// ---- transactions -----------------------------------------------------------------------------

bool WorkSpace::BeginTransaction(const QString& name, const QString& icon, int mode)
{
    if (m_history.IsTransactionOpen()) {
        qCritical("WorkSpace: transaction \"%s\" refused, another transaction is open\n", qPrintable(name));
        return false;
    }
    m_history.BeginTransaction(
        UndoRedo::DataHolder(m_document, name, icon, UndoRedo::eStep), (mode & eBusyMergeFlag) != 0);
    EmitWorkSpaceBusy(true, mode & ~eBusyMergeFlag);
    return true;
}

shared_ptr<DocumentData>& WorkSpace::rwDocument()
{
    if (!m_history.IsTransactionOpen())
        qFatal("Attempt change document outside transaction\n");
    return m_document;
}

void WorkSpace::Commit()
{
    if (!m_history.IsTransactionOpen()) {
        qCritical("WorkSpace: commit without an open transaction ignored\n");
        return;
    }
    m_history.Commit(m_document);
    WriteViewState(m_document);
    SendWorkSpaceChanges(eWSC_History);
    if (!m_sceneGraph || !m_sceneGraph->IsValidated())
        m_deferred |= eDeferThumbnails;
    else if (m_sceneGraph->HasThumbnailRequests())
        GenerateThumbnails(m_sceneGraph->ValidatedDocument());
    PopBusy();
}

void WorkSpace::Rollback()
{
    if (!m_history.IsTransactionOpen()) {
        qCritical("WorkSpace: rollback without an open transaction ignored\n");
        return;
    }
    const shared_ptr<DocumentData> previous = m_document;
    m_history.Rollback(m_document);
    if (const unsigned flags = TakeRestoredVersion(previous))
        SendWorkSpaceChanges(WorkSpaceChangeFlags::fromInt(flags));
    PopBusy();
}

unsigned WorkSpace::TakeRestoredVersion(const shared_ptr<DocumentData>& previous)
{
    if (m_document == previous)
        return 0;
    if (m_document)
        TakeViewState(*m_document);
    return WorkSpaceRollbackChanges | ViewDifferences(previous.get(), m_document.get());
}

// The resolution and guides go to the image window, so they count only with one attached.
unsigned WorkSpace::ViewDifferences(const DocumentData* from, const DocumentData* to) const
{
    if (!m_imageWindow || !from || !to)
        return 0;
    unsigned flags = 0;
    if (!sameResolution(from, to))
        flags |= eWSC_Resolution;
    if (guidesSection(from) != guidesSection(to))
        flags |= eWSC_Guides;
    return flags;
}

void WorkSpace::TakeViewState(const DocumentData& document)
{
    m_activeLayers = document.GetActiveLayers();
    m_activeSelectionId = document.GetActiveSelectionId();
    m_intMap = document.GetIntMap();
    m_fallbackSelectionId = 0;
}

// Writes the view state only where it differs, and never into a version someone else holds: the
// history, a saved file or a render thread may share it.
void WorkSpace::WriteViewState(shared_ptr<DocumentData>& document) const
{
    if (!document)
        return;
    const bool layers = document->GetActiveLayers() != m_activeLayers;
    const bool selection = document->GetActiveSelectionId() != m_activeSelectionId;
    const bool map = document->GetIntMap() != m_intMap;
    if (!layers && !selection && !map)
        return;
    DocumentData* exclusive = document.ExclusiveData();
    if (layers)
        exclusive->SetActiveLayers(m_activeLayers);
    if (selection)
        exclusive->SetActiveSelection(m_activeSelectionId);
    if (map)
        exclusive->SetIntMap(m_intMap);
}

// ---- busy modes -------------------------------------------------------------------------------

eBusyMode WorkSpace::BusyMode() const
{
    return m_busy.empty() ? eBusyNone : eBusyMode(m_busy.back());
}

void WorkSpace::EmitWorkSpaceBusy(bool push, int mode)
{
    const eBusyMode before = BusyMode();
    if (push) {
        if (mode == eBusyNone)
            return;
        m_busy.push_back(mode);
    } else {
        if (m_busy.empty())
            return;
        m_busy.pop_back();
    }
    if (BusyMode() != before)
        emit WorkSpaceBusyChanged();
}

void WorkSpace::PopBusy()
{
    EmitWorkSpaceBusy(false, eBusyNone);
}

// ---- the dispatch -----------------------------------------------------------------------------

void WorkSpace::SendWorkSpaceChanges(WorkSpaceChangeFlags flags)
{
    const InputHold hold(m_imageWindow);
    // Resolution and guides are handed to the image window, never passed on.
    if (flags & eWSC_Resolution)
        DPI_ToImageWindow();
    if (flags & eWSC_Guides)
        GuidesToImageWindow();
    flags &= ~WorkSpaceChangeFlags(eWSC_Resolution | eWSC_Guides);
    if (!flags)
        return;
    if (flags & eWSC_History) {
        if (flags & eWSC_AllDetails)
            flags |= WorkSpaceChangeFlags::fromInt(eWSC_DetailBits);
        flags |= eWSC_DeliverNow;
        const int group = m_history.ActiveState().activeGroupId;
        if (group != m_announcedGroupId) {
            m_announcedGroupId = group;
            flags |= eWSC_ActiveGroup;
        }
    }
    if (m_document.get() != m_announcedDocument) {
        m_announcedDocument = m_document.get();
        flags |= eWSC_Document;
    }
    if (!(flags & eWSC_DeliverNow)) {
        m_pending |= flags;
        if (!(m_pending & eWSC_ApplyPending))
            return;
        RebuildTree(m_pending, false);
        ApplyViewFlags(m_pending);
        m_pending &= ~WorkSpaceChangeFlags(eWSC_Rebuild | eWSC_RebuildMode2 | eWSC_ApplyPending | eWSC_RebuildMode4);
        return;
    }
    flags |= m_pending;
    m_pending = {};
    RebuildTree(flags, true);
    if (flags & eWSC_History) {
        if (m_sceneGraph)
            m_sceneGraph->UpdateInitLayerPtr();
        SnapLayersToImageWindow(ActiveLayers());
    }
    ApplyViewFlags(flags);
    TellToolAndFilter(flags);
    emit WorkSpaceChanges(int(flags.toInt()));
}

// The tool and the filter take the flags their masks let through.
void WorkSpace::TellToolAndFilter(WorkSpaceChangeFlags flags)
{
    const unsigned all = flags.toInt();
    if (m_tool) {
        const unsigned mask = !m_imageWindow                ? 0x8000u
            : m_tool->AcceptsChanges(int(eWSC_ActiveGroup)) ? 0x4086d4u
                                                            : 0x4087f4u;
        if (all & mask)
            m_tool->OnWorkSpaceChanges(int(all), int(mask));
    }
    if (m_filter) {
        const unsigned mask = m_filter->ImageWindow() ? 0x408010u : 0x8000u;
        if (all & mask)
            m_filter->OnWorkSpaceChanges(int(all & mask));
    }
}

// Build modes 1, 2 and 4; a rebuild applied without announcing also drops the cached root (+8).
void WorkSpace::RebuildTree(WorkSpaceChangeFlags& flags, bool announced)
{
    if (!m_sceneGraph || !(flags & (eWSC_Rebuild | eWSC_RebuildMode2)))
        return;
    int mode = (flags & eWSC_RebuildMode2) ? 2 : (flags & eWSC_RebuildMode4) ? 4 : 1;
    if (!announced)
        mode += 8;
    flags |= WorkSpaceChangeFlags::fromInt(
        m_sceneGraph->BuildTree(m_document, m_activeSelectionId, m_activeLayers, mode));
}

// The view follows the working channels and the selection once the scene graph is validated;
// until then the actions wait.
void WorkSpace::ApplyViewFlags(WorkSpaceChangeFlags flags)
{
    if (!(flags & (eWSC_WorkingChannels | eWSC_SelectionDisplay)))
        return;
    NormalizeVisibleChannels(true);
    if (m_sceneGraph && m_sceneGraph->IsValidated()) {
        if (flags & eWSC_WorkingChannels)
            InitDrawModeFromWorkingChannels();
        else
            ConnectSelectionPyramid();
        return;
    }
    if (flags & eWSC_WorkingChannels)
        m_deferred |= eDeferDrawMode;
    if (flags & eWSC_SelectionDisplay)
        m_deferred |= eDeferSelectionPyramid;
}

// ---- documents --------------------------------------------------------------------------------

void WorkSpace::ReleaseDocuments()
{
    detachClipboard(this);
    if (m_sceneGraph && m_sceneGraph->ThumbnailGeneration())
        m_thumbnails->SetEnableJobContext(false);
    if (m_sceneGraph) {
        m_sceneGraph->Clear();
        m_sceneGraph->DropThumbnailRequests();
    }
    if (m_imageWindow && !m_imageWindow->GetAssistant()->GetGuidelines().empty())
        m_imageWindow->GetAssistantRW()->SetGuidelines({});
    m_document.reset();
    m_storedDocument = nullptr;
    m_announcedDocument = nullptr;
    m_activeLayers.Clear();
    m_activeSelectionId = 0;
    m_fallbackSelectionId = 0;
    m_intMap.clear();
    m_documentName.clear();
    UndoRedoTree fresh;
    fresh.SetMaxSize(m_history.MaxSize());
    m_history.swap(fresh);
    m_pending = {};
    m_announcedGroupId = 0;
    m_deferred = 0;
}

void WorkSpace::SetDocuments(const snapshots_t& loaded, const QString& name, bool stored)
{
    if (m_document)
        ReleaseDocuments();
    m_documentName = name;

    snapshots_t snapshots = loaded;
    const size_t activeIndex = snapshots.active < 0 ? snapshots.snapshots.size() - 1 : size_t(snapshots.active);
    for (size_t i = 0; i < snapshots.snapshots.size(); ++i) {
        SnapshotInfo& snapshot = snapshots.snapshots[i];
        completeVersion(snapshot.document);
        // Only the version shown first asks for its missing thumbnails.
        const bool requests = m_sceneGraph && m_sceneGraph->ThumbnailGeneration() && i == activeIndex;
        ValidateLoadedVersion(snapshot.document, requests ? m_sceneGraph.get() : nullptr);
        // Waiting requests are served after the next validation; a root that has its thumbnail needs none.
        if (m_sceneGraph && m_sceneGraph->HasThumbnailRequests() && snapshot.document) {
            if (!snapshot.document->GetRoot()->GetThumbnailTag(false).isEmpty())
                m_sceneGraph->RemoveThumbnailRequest(eThumbnailLayer, 0);
            m_deferred |= eDeferThumbnails;
        }
    }
    // Unnamed snapshots before the last are numbered on from the highest number the names end in.
    quint64 next = highestNameNumber(snapshots.snapshots);
    for (size_t i = 0; i + 1 < snapshots.snapshots.size(); ++i) {
        if (snapshots.snapshots[i].name.isEmpty())
            snapshots.snapshots[i].name = QString::number(++next);
    }

    // Without snapshots the workspace stays as the release above left it: no document.
    if (snapshots.snapshots.empty())
        return;
    const SnapshotInfo* active = m_history.Init(snapshots);
    m_document = active->document;
    m_announcedDocument = m_document.get();
    m_storedDocument = stored ? m_document.get() : nullptr;
    TakeViewState(*m_document);
    GuidesToImageWindow();
    SnapLayersToImageWindow(ActiveLayers());
    SendWorkSpaceChanges(WorkSpaceChangeFlags::fromInt(WorkSpaceDocumentsSetChanges));
}

DocumentData* WorkSpace::rwExclusiveDocument()
{
    shared_ptr<DocumentData>& slot = rwDocument();
    const DocumentData* before = slot.get();
    DocumentData* exclusive = slot.ExclusiveData();
    if (exclusive != before && m_sceneGraph)
        m_sceneGraph->UpdateDocumentPtr(slot);
    return exclusive;
}

void WorkSpace::GetSnapshots(snapshots_t& out) const
{
    m_history.GetSnapshots(out);
    if (out.snapshots.empty())
        return;
    SnapshotInfo& active = out.active < 0 ? out.snapshots.back() : out.snapshots[size_t(out.active)];
    WriteViewState(active.document);
    // A saved document carries its thumbnail: render it now when nothing else does.
    if (!m_sceneGraph || m_sceneGraph->ThumbnailGeneration() || !active.document || !active.document->GetRoot()
        || !active.document->GetRoot()->GetThumbnailTag(false).isEmpty())
        return;
    m_sceneGraph->GenLayersThumbnail(active.document.get(), 0, -4);
    // A scene graph that makes no thumbnails queues none: a full-size render on this thread would
    // then hold the window for nothing.
    if (!m_sceneGraph->HasThumbnailRequests())
        return;
    m_deferred |= eDeferThumbnails;
    m_sceneGraph->Validate(1);
    m_thumbnails->WaitEndProcessing();
}

void WorkSpace::ValidateAndWaitForThumbnails()
{
    if (m_sceneGraph && !m_sceneGraph->IsValidated())
        m_sceneGraph->Validate(1);
    m_thumbnails->WaitEndProcessing();
}

// A finished thumbnail is stored on its object. The job's guarded pointers tell what still
// exists: a selection's image only while its version does; a layer's, when its version is gone,
// into the current version as long as that still holds the same layer object under its id.
void WorkSpace::SignalFromThumbnailThread(int code, const void* data)
{
    if (code != Detail::ThumbnailThread::ResultReport || !data)
        return;
    const auto* job = static_cast<const Detail::ThumbnailThread::sJob*>(data);
    if (!job->object)
        return;
    const auto* version = qobject_cast<const DocumentData*>(job->document.data());
    unsigned id = 0;
    if (job->type == eThumbnailSelection) {
        const auto* selection = qobject_cast<const Selection*>(job->object.data());
        if (!version || !selection)
            return;
        id = selection->Id();
        version->UpdateThumbnail(eThumbnailSelection, id, job->image, version->genThumbnailTag(selection));
    } else {
        const auto* layer = qobject_cast<const Layer*>(job->object.data());
        if (!layer)
            return;
        id = layer->Id();
        if (!version) {
            const DocumentData* current = m_document.get();
            const Layer* held = current ? (id == 0 ? current->GetRoot().get() : current->GetLayer(id).get()) : nullptr;
            if (held != layer)
                return;
            version = current;
        }
        version->UpdateThumbnail(eThumbnailType(job->type), id, job->image, version->genThumbnailTag(layer));
    }
    emit ThumbnailReady(job->type, int(id));
}

const DataStorage::ChannelSet& WorkSpace::WorkingChannels() const
{
    static const DataStorage::ChannelSet none;
    return m_sceneGraph ? m_sceneGraph->WorkingChannels() : none;
}

// ---- history ----------------------------------------------------------------------------------

int WorkSpace::CreateIsolationGroup(
    const QString& name, const QString& icon, const char* key, UndoRedo::eIsolationSyncMode mode)
{
    const int id = m_history.CreateIsolationGroup(name, icon, key, mode);
    SendWorkSpaceChanges(eWSC_History);
    return id;
}

void WorkSpace::EndIsolationGroup(int id, bool accept)
{
    const UndoRedo* group = m_history.FindGroup(id);
    const UndoRedo::eIsolationSyncMode mode = group ? group->syncMode : UndoRedo::eKeepAll;
    const bool rolledBack = m_history.IsTransactionOpen();
    bool versionRestored = false;
    if (rolledBack) {
        const shared_ptr<DocumentData> previous = m_document;
        m_history.Rollback(m_document);
        if (const unsigned flags = TakeRestoredVersion(previous)) {
            m_pending |= WorkSpaceChangeFlags::fromInt(flags);
            versionRestored = true;
        }
    }
    m_history.EndIsolationGroup(id, accept);
    if (mode == UndoRedo::eReplaceOpened)
        m_storedDocument = m_history.ActualDocument().get();
    if (!versionRestored)
        ValidateAndWaitForThumbnails();
    UseUndoPosition();
    if (rolledBack)
        PopBusy();
}

void WorkSpace::UseUndoPosition()
{
    const shared_ptr<DocumentData> d = m_history.ActualDocument();
    WorkSpaceChangeFlags flags = WorkSpaceChangeFlags::fromInt(WorkSpaceUndoPositionChanges);
    if (d != m_document) {
        flags |= WorkSpaceChangeFlags::fromInt(ViewDifferences(m_document.get(), d.get())) | eWSC_Rebuild;
        m_document = d;
        if (!(m_pending & eWSC_RebuildMode4) && m_document) {
            const int before = m_activeLayers.aux;
            TakeViewState(*m_document);
            if (m_activeLayers.aux != before)
                RecomputeWorkingChannels(flags);
        }
    }
    RequestDocumentThumbnail();
    SendWorkSpaceChanges(flags);
}

// A mask value on one active layer shows that mask; otherwise the colour channels, or the
// document's channels when the scene graph composes a single one.
void WorkSpace::RecomputeWorkingChannels(WorkSpaceChangeFlags& flags)
{
    DataStorage::ChannelSet channels;
    const bool single = m_activeLayers.ids.size() == 1;
    if (m_activeLayers.aux != 0 && single)
        channels.addChannel(DataStorage::ChMask);
    else if (m_sceneGraph && m_sceneGraph->WorksOnSingleChannel())
        channels = m_document->GetChannelSet();
    if (m_sceneGraph) {
        if (single)
            flags |= WorkSpaceChangeFlags::fromInt(m_sceneGraph->SetActiveLayer(
                m_document->GetLayer(m_activeLayers.ids.front()).get(), m_activeLayers.aux));
        m_sceneGraph->SetWorkingChannels(channels);
    }
    m_visibleChannels = channels;
    flags |= WorkSpaceChangeFlags::fromInt(WorkSpaceActiveLayerChanges);
}

void WorkSpace::RequestDocumentThumbnail()
{
    if (!m_sceneGraph || !m_document || !m_document->GetRoot()
        || !m_document->GetRoot()->GetThumbnailTag(false).isEmpty())
        return;
    m_sceneGraph->GenLayersThumbnail(m_document.get(), 0, -4);
    m_deferred |= eDeferThumbnails;
}

void WorkSpace::SetUndoMaxSize(int size)
{
    m_history.SetMaxSize(size);
    SendWorkSpaceChanges(eWSC_History);
}

} // namespace Nuvra::Document
