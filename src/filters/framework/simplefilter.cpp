/*
 * Runs a filter on the active layer's colour, its mask or a selection, inside one undo group that
 * is either accepted or cancelled as a whole. IncompatibilityText picks the layer and channels,
 * OnConnectWorkSpace opens or joins the group, and CreateDefferedTransaction loads the untouched
 * source and asks for a job. Results gather in m_result, from where Commit writes them into the
 * document and reports the changed area. Rollback and RestoreBackground put source data back.
 * Regions are in the coordinates of the edited data at full size; m_dataOffset leads to document
 * coordinates and ToLevel to a reduced level.
 */
#include "filters/framework/simplefilter.h"

#include "datastorage/color/cmmtransfer.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/processing/processingipol.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/processingpyramid.h"
#include "dataview/imagewindow.h"
#include "dataview/tools/previewrecttool.h"
#include "document/documentdata.h"
#include "document/layers/rasterlayer.h"
#include "document/selection/selection.h"
#include "gpu/fastviewport.h"
#include "workspace/workspace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaClassInfo>
#include <QtCore/QTimer>
#include <QtWidgets/QMessageBox>

#include <cmath>
#include <new>

namespace Nuvra::Document::Filters {

using DataStorage::ChannelSet;
using DataStorage::PixelPlane;
using DataStorage::tRegion;

namespace {

QString filterText(const char* text)
{
    return QCoreApplication::translate("DocumentFilters", text);
}

// The search begins at the most derived class and goes up its bases, so a mode's own entry hides
// an inherited one; a missing key gives an empty array.
QByteArray classInfo(const QObject& object, const char* key)
{
    const int index = object.metaObject()->indexOfClassInfo(key);
    return index < 0 ? QByteArray() : QByteArray(object.metaObject()->classInfo(index).value());
}

bool sameFormat(const PixelPlane& a, const PixelPlane& b)
{
    return a.channelSet(DataStorage::FilterAll) == b.channelSet(DataStorage::FilterAll)
        && a.commonType() == b.commonType() && a.profile() == b.profile();
}

// A result in the mode's own format goes back through the layer's: converted into a plane like
// the layer's, then only the channels asked for are copied.
template <class Source>
void copyConverted(PixelPlane& plane, const Source& from, const ChannelSet& channels, const tRegion<int>& region)
{
    // Two steps, because the conversion works on a complete set of channels while the layer may
    // take just some of them. The temporary has the layer's full size, but only the region in it
    // is filled and read.
    PixelPlane back(plane.channelSet(DataStorage::FilterAll), plane.commonType(), plane.size(), plane.profile());
    DataStorage::copy(back, from, region, PointT<int>());
    DataStorage::copy(plane, back, channels, region, PointT<int>());
}

} // namespace

SimpleFilter::SimpleFilter()
    : ThreadFilterUI(eRasterLayer)
    , m_jobPreview(std::make_unique<DataStorage::DataPyramid>())
    , m_boxTool(new DataView::PreviewRectTool(false, nullptr))
{
    ReadFixedBoxSize();
    m_boxTool->setEnabled(false, true);
    connect(
        m_boxTool.get(), &DataView::PreviewRectTool::effectRectChanged, this, &SimpleFilter::PreviewFixedBoxChanged);
}

SimpleFilter::~SimpleFilter()
{
    // Jobs have to stop before the pyramids they may be using are released.
    StopJobContext();
    // The views were given plain pointers to pyramids owned here, so these are disconnected before
    // the members are destroyed.
    if (m_previewView && m_previewPyramid)
        m_previewView->Disconnect(m_previewPyramid.get());
    if (m_slaveView && m_slavePyramid)
        m_slaveView->Disconnect(m_slavePyramid.get());
}

// Halves both sides until the area fits. If the limit were 1,000,000, 4000 by 3000 would go to
// 2000 by 1500 and then 1000 by 750, giving level 2. The wide type keeps the product of large
// sides from overflowing, and an empty size gives level 0.
int SimpleFilter::ReducedPreviewLevel(long long width, long long height)
{
    int level = 0;
    while (width * height > MaxReducedPreviewPixels) {
        width /= 2;
        height /= 2;
        ++level;
    }
    return level;
}

// More than a query: it also stores the layer id, the locks and the working channels, on which
// EditedData and the loading and writing methods depend. It therefore has to run before the filter
// is connected.
QString SimpleFilter::IncompatibilityText(const WorkSpace* workSpace) const
{
    QString text = ThreadFilterUI::IncompatibilityText(workSpace);
    if (!text.isEmpty())
        return text;
    // front() needs at least one active layer, hence the base class check before it.
    m_layerId = workSpace->GetActiveLayers().ids.front();
    m_locks = workSpace->Document()->TotalLayerLocks(m_layerId);
    m_workingChannels = workSpace->WorkingChannels();
    if (m_workingChannels.hasChannel(DataStorage::ChMask) && (m_locks & eMaskLocked))
        return filterText("Layer mask data locked");
    if (m_locks & eColorLocked)
        return filterText("Layer color data locked");
    // Locked alpha is merely taken out of the working channels when others remain; the filter is
    // refused when alpha was the sole one.
    if ((m_locks & eAlphaLocked) && m_workingChannels.hasChannel(DataStorage::ChAlpha)) {
        m_workingChannels.removeChannel(DataStorage::ChAlpha);
        if (m_workingChannels.isEmpty())
            return filterText("Layer alpha channel locked");
    }
    return QString();
}

SimpleFilter::eEditedData SimpleFilter::EditedData() const
{
    // Derived from the working channels at each call, with the mask taking precedence over the
    // selection.
    if (m_workingChannels.hasChannel(DataStorage::ChMask))
        return eEditedData::Mask;
    if (m_workingChannels.hasChannel(DataStorage::ChSelection))
        return eEditedData::Selection;
    return eEditedData::Colour;
}

DataStorage::Channel SimpleFilter::EditedChannel() const
{
    // Meaningful just for a mask or a selection; for colour it would name the selection channel,
    // so callers rule out colour first.
    return EditedData() == eEditedData::Mask ? DataStorage::ChMask : DataStorage::ChSelection;
}

// ---- attachment, transaction, leaving ---------------------------------------------------------

void SimpleFilter::OnConnectWorkSpace()
{
    WorkSpace* ws = rwWorkSpace();
    m_state = Connected;
    m_source = PixelPlane();
    m_result = PixelPlane();
    m_selection = DataStorage::DataChannel();
    m_hasSelection = false;
    m_sourcePyramid.reset();
    m_selectionPyramid.reset();
    DropPreviewPyramid();
    m_slavePlane = PixelPlane();
    m_slaveState = SlaveNone;
    m_computed.clear();
    m_jobRegion.clear();
    m_levelJobRegion.clear();
    m_shown.clear();
    m_opacityBounds = RectT<int>();
    // Read before CreateDefferedTransaction lowers the limit to 1; OnDisconnectWorkSpace puts this
    // value back.
    m_savedUndoLimit = ws->History().MaxSize();
    m_groupId = ws->History().ActiveState().activeGroupId;
    // An isolation group that is already active is continued; a new one is made only when there is
    // none.
    if (m_groupId <= 0) {
        const QByteArray key = metaObject()->className();
        m_groupId = ws->CreateIsolationGroup(
            QString::fromUtf8(classInfo(*this, "FilterName")), IconName(), key.constData(), IsolationSyncMode());
    }
    ThreadFilterUI::OnConnectWorkSpace();
    // Comes last, as it relies on the group id and on the cleared state above.
    CreateDefferedTransaction();
}

void SimpleFilter::CreateDefferedTransaction()
{
    WorkSpace* ws = rwWorkSpace();
    // Without a transaction nothing is loaded and no job is requested.
    if (!ws->BeginTransaction(QStringLiteral("Result"), QString(), ResultBusyMode))
        return;
    // The document as it was at the start of the group. Reading the source from here keeps a
    // repeated run from filtering its own earlier result.
    m_initDocument = ws->History().ActiveInitDocument();
    m_initRaster
        = m_initDocument ? dynamic_cast<const RasterLayer*>(m_initDocument->GetLayer(m_layerId).get()) : nullptr;
    const eEditedData edited = EditedData();
    ws->rwDocument().ExclusiveData();
    // The index -2 goes with the mask and -1 with the raster data, as in WritableChannel and
    // WritablePlane.
    ws->rwGetLayer(ws->rwDocument(), m_layerId, edited == eEditedData::Mask ? -2 : -1).ExclusiveData();
    m_editedSelectionId = 0;
    if (edited == eEditedData::Selection) {
        // The active selection, an unlocked copy of a locked one, or a new empty one made active.
        Selection* writable = nullptr;
        ws->CreateSelectionRaster(writable, true, true);
        m_editedSelectionId = writable ? writable->Id() : 0;
    }
    m_hasTransactionData = true;

    const UndoRedo* group = ws->History().ActiveGroup(ws->History().ActiveState());
    // Parameters saved by an earlier step of the group are read back at every new transaction, but
    // ResetShown is set just for the first one, while the state is still Connected.
    if (group && group->position >= 0 && RestoreParamsFromMeta(ws->rwDocument()) && m_state == Connected)
        setFlag(ResetShown, true);
    ws->SetUndoMaxSize(1);
    m_computed.clear();
    // Must follow the creation of the writable selection above, because that copy is what gets
    // loaded when a selection is edited.
    LoadSource();
    DefferedUpdate();
}

// The edited data as it was before the filter wrote anything, and the active selection that
// limits the effect (none while the selection itself is edited).
void SimpleFilter::LoadSource()
{
    const WorkSpace* ws = workSpace();
    // For colour the old plane is kept, so that LoadColourSource can reuse it when size, channels
    // and type still match.
    if (EditedData() != eEditedData::Colour || !m_initRaster)
        m_source = PixelPlane();
    m_opacityBounds = RectT<int>();
    m_dataOffset = PointT<int>();
    switch (EditedData()) {
    case eEditedData::Mask: {
        const Layer* layer = m_initDocument ? m_initDocument->GetLayer(m_layerId).get() : nullptr;
        if (layer && layer->Mask())
            LoadChannelSource(*layer->Mask(), DataStorage::ChMask, layer->MaskOffset());
        break;
    }
    case eEditedData::Selection: {
        // Taken from the transaction's own copy, made for writing just before: that is the
        // selection the results go into, possibly new or a copy of a locked one.
        const Selection* edited = ws->Document()->GetSelection(m_editedSelectionId, false).get();
        if (edited && edited->Raster())
            LoadChannelSource(*edited->Raster(), DataStorage::ChSelection, edited->Offset());
        break;
    }
    case eEditedData::Colour:
        LoadColourSource();
        break;
    }

    const shared_ptr<Selection>& selection = m_initDocument->GetSelection(ws->ActiveSelectionId(), false);
    // No limiting selection applies when the selection itself is being edited, or when there is
    // none or its raster is empty.
    m_hasSelection = EditedData() != eEditedData::Selection && selection && selection->Raster()
        && !selection->Raster()->rect().isEmpty();
    if (m_hasSelection) {
        m_selection = *selection->Raster();
        // Made relative to the edited data: a selection at (30, 40) over data at (10, 10) gets
        // (20, 30).
        m_selectionOffset = selection->Offset() - m_dataOffset;
    } else {
        m_selection = DataStorage::DataChannel();
    }
    BuildPyramids();
}

// The default keeps the layer's own format. An override changes the arguments in place;
// LoadColourSource compares them afterwards and does not look at the returned value.
bool SimpleFilter::MakeOriginDataFormat(ChannelSet&, DataStorage::ChannelType&, PixelPlane::ProfilePtr&) const
{
    return false;
}

// Colour data of the raster layer as it was at the start of the group, in the mode's format.
void SimpleFilter::LoadColourSource()
{
    m_originConverted = false;
    if (!m_initRaster)
        return;
    m_dataOffset = m_initRaster->Offset();
    const PixelPlane& plane = m_initRaster->RasterPlane();
    const ChannelSet layerChannels = plane.channelSet(DataStorage::FilterAll);
    ChannelSet channels = layerChannels;
    auto type = DataStorage::ChannelType(plane.commonType());
    PixelPlane::ProfilePtr profile = plane.profile();
    MakeOriginDataFormat(channels, type, profile);
    // A null profile does not count as a conversion. WriteToLayer and CommitReduced use this flag
    // to decide whether results must be converted back.
    m_originConverted = !(channels == layerChannels) || type != DataStorage::ChannelType(plane.commonType())
        || (profile && profile != plane.profile());
    if (m_source.size() != plane.size() || m_source.channelSet(DataStorage::FilterAll) != channels
        || m_source.commonType() != type)
        m_source = PixelPlane(channels, type, plane.size(), profile);
    else
        m_source.setProfile(profile);
    if (m_originConverted)
        DataStorage::copy(m_source, plane, plane.rect(), PointT<int>());
    else
        DataStorage::copy(m_source, plane, channels, plane.rect(), PointT<int>());
    m_opacityBounds = m_initRaster->OpacityBounds();
}

// A mask or a selection raster: one channel under its code, tiles shared with the document's (the
// document's are copied when written), the whole raster as its opaque extent.
void SimpleFilter::LoadChannelSource(
    const DataStorage::DataChannel& channel, DataStorage::Channel code, PointT<int> offset)
{
    // An empty raster leaves m_source without channels, and BuildPyramids then makes no source
    // pyramid.
    if (channel.rect().isEmpty())
        return;
    m_dataOffset = offset;
    m_source = PixelPlane(channel, code);
    m_opacityBounds = m_source.rect();
}

// The reduced levels are derived from level 0 where a job reads them; level 0 shares the planes'
// tiles. The level set up for the old data is given up.
void SimpleFilter::BuildPyramids()
{
    using DataStorage::PyramidScaledPP;
    m_sourcePyramid.reset();
    m_selectionPyramid.reset();
    DropPreviewPyramid();
    // No level is set up any more, so this must not match a level that could be wanted.
    m_currentLevel = -1;
    if (m_source.channelCount() > 0) {
        const DataStorage::ChannelSet channels = m_source.channelSet(DataStorage::FilterAll);
        m_sourcePyramid = std::make_unique<PyramidScaledPP>(
            channels, DataStorage::ChannelType(m_source.commonType()), m_source.size(), m_source.profile(), -1);
        // Level 0 is filled first and the rest then marked stale, so that reduced levels are
        // derived from the new data.
        m_sourcePyramid->level(0).plane() = m_source;
        m_sourcePyramid->InvalidateData(channels, true);
    }
    if (m_hasSelection) {
        DataStorage::ChannelSet channels;
        channels.addChannel(DataStorage::ChSelection);
        // Taken from right and bottom, not from width and height, so that pyramid coordinates
        // start at 0, 0: a raster from (10, 10) to (60, 40) needs 60 by 40.
        const SizeT<int> size(m_selection.rect().right, m_selection.rect().bottom);
        m_selectionPyramid = std::make_unique<PyramidScaledPP>(
            channels, m_selection.channelType(), size, PyramidScaledPP::ProfilePtr(), -1);
        m_selectionPyramid->level(0).plane() = PixelPlane(m_selection, DataStorage::ChSelection);
        m_selectionPyramid->InvalidateData(channels, true);
    }
}

void SimpleFilter::DropPreviewPyramid()
{
    // The view must let go of the pyramid before the reset below destroys it.
    if (m_previewView && m_previewPyramid && m_previewView->IsConnected(m_previewPyramid.get()))
        m_previewView->Disconnect(m_previewPyramid.get());
    m_previewPyramid.reset();
}

// Only drops what was remembered; committing or rolling back is up to the caller. m_initRaster
// points into m_initDocument, so the two have to be cleared together.
void SimpleFilter::ForgetTransaction()
{
    m_initDocument = shared_ptr<DocumentData>();
    m_initRaster = nullptr;
    m_editedSelectionId = 0;
    m_hasTransactionData = false;
}

bool SimpleFilter::IsGroupActive() const
{
    return workSpace() && workSpace()->History().ActiveState().activeGroupId == m_groupId;
}

void SimpleFilter::OnWorkSpaceChanges(int changes)
{
    WorkSpace* ws = rwWorkSpace();
    if (!ws)
        return;
    if (changes & PreferencesChanged) {
        ReadFixedBoxSize();
        // A pure change of preferences ends here, with an update if the fixed box is in use;
        // combined with other changes it goes on to the checks below.
        if (changes == PreferencesChanged) {
            if (hasFlag(FixedBox) && !IsSideBySide())
                DefferedUpdate();
            return;
        }
    }
    if (changes & eWSC_ActiveGroup) {
        if (!IsGroupOpen())
            return;
        // Another group has taken over. The id is cleared first, so that leaving the filter later
        // does not end a group that is not its own.
        if (!IsGroupActive()) {
            m_groupId = 0;
            SetEnableJobContext(false);
            m_state = Exit;
            return;
        }
        // Our own group became the active one (its opening is reported after the transaction
        // began): the document did not change, so the previews stay.
        if (!(changes & ~int(eWSC_ActiveGroup)))
            return;
    }
    // The document changed beneath an open transaction, so the job is stopped, pointers into the
    // old document are dropped, and only then is it rolled back. A new transaction starts in the
    // branch below, on a call that finds none open.
    if (ws->IsTransactionOpen()) {
        SetEnableJobContext(false);
        ForgetTransaction();
        // One less than the wanted level, so the two differ whatever level is wanted and the
        // planes cannot pass for up to date.
        m_currentLevel = m_wantedLevel - 1;
        ws->Rollback();
    } else if ((changes & eWSC_AllDetails) && IsGroupOpen() && IsGroupActive()) {
        CreateDefferedTransaction();
    }
}

void SimpleFilter::OnExitAccepted()
{
    WorkSpace* ws = rwWorkSpace();
    if (!ws || !IsGroupOpen())
        return;
    if (ws->IsTransactionOpen()) {
        // Written before the commit so that the parameters become part of the same step;
        // CreateDefferedTransaction reads them back when the group is continued.
        SaveParamsToMeta(ws->rwDocument());
        ws->Commit();
    }
    // The id is cleared before the group is ended, so a change report or a second call arriving
    // meanwhile finds no open group.
    const int id = std::exchange(m_groupId, 0);
    ForgetTransaction();
    ws->EndIsolationGroup(id, true);
}

void SimpleFilter::OnExitCanceled()
{
    if (m_propertyPanel)
        m_propertyPanel->setEnabled(false);
    if (m_state != Exit) {
        m_state = Exit;
        // Jobs are stopped before the group's data is given up below.
        SetEnableJobContext(false);
    }
    WorkSpace* ws = rwWorkSpace();
    if (!ws || !IsGroupOpen())
        return;
    const int id = std::exchange(m_groupId, 0);
    ForgetTransaction();
    // Ended only while it is still the active group; otherwise the call would hit a group this
    // filter does not own.
    if (ws->History().ActiveState().activeGroupId == id)
        ws->EndIsolationGroup(id, false);
}

void SimpleFilter::OnDisconnectWorkSpace()
{
    // A group still open at this point was never accepted, so it is cancelled.
    if (IsGroupOpen())
        OnExitCanceled();
    if (WorkSpace* ws = rwWorkSpace())
        ws->SetUndoMaxSize(m_savedUndoLimit);
    ThreadFilterUI::OnDisconnectWorkSpace();
    m_layerId = 0;
    m_locks = LayerLocks();
    m_workingChannels = ChannelSet();
    ForgetTransaction();
    m_groupId = 0;
    // Reduced preview and fixed box survive as settings for the next workspace; the other flags
    // describe work that is now over.
    m_flags.fetch_and(Reduction | FixedBox);
    m_wantedLevel = 0;
    m_currentLevel = -1;
    m_workRect = RectT<int>();
    m_dataOffset = PointT<int>();
    m_box = RectT<int>();
    m_savedBoxToolState = -1;
}

// ---- deferred update ----------------------------------------------------------------------------

void SimpleFilter::DefferedUpdate()
{
    const WorkSpace* ws = workSpace();
    if (!ws || !ws->Document() || m_state == ResultAndExit || !IsGroupOpen())
        return;
    // When the window already has an update pending, no second one is scheduled;
    // OnViewportDefferedUpdate requests the job as well.
    if (ImageWindow() && ImageWindow()->HasDefferedUpdate())
        return;
    ThreadFilterUI::DefferedUpdate();
}

void SimpleFilter::OnDefferedUpdate()
{
    // Checked again although DefferedUpdate did so, because the state may have changed between
    // scheduling and running.
    if (!workSpace() || !workSpace()->Document())
        return;
    if (hasFlag(JobRunning) && m_state == ResultAndExit)
        return;
    // A full-size job computes with the values in force when it was asked for; an update
    // scheduled before it would only cancel it.
    if (hasFlag(ResultJob))
        return;
    // In split mode 1 a job is requested just while the first viewport is the active one.
    if (ImageWindow() && ImageWindow()->SplitMode() == 1 && ImageWindow()->ActiveViewportIndex() != 0)
        return;
    RequestJob();
}

void SimpleFilter::OnViewportDefferedUpdate()
{
    if (!workSpace() || !workSpace()->Document() || hasFlag(ResultJob))
        return;
    if (ImageWindow() && ImageWindow()->SplitMode() == 1 && ImageWindow()->ActiveViewportIndex() != 0)
        return;
    RequestJob();
}

void SimpleFilter::SetReduction(bool on)
{
    if (on == hasFlag(Reduction))
        return;
    setFlag(Reduction, on);
    // The reduced preview leaves the view at once; the next job sets its level up again.
    if (!on && m_previewView && m_previewPyramid && m_previewView->IsConnected(m_previewPyramid.get()))
        m_previewView->SetVisible(m_previewPyramid.get(), false, true);
    if (!ImageWindow())
        return;
    // Areas computed at a reduced level do not count as done at full size, so they are forgotten
    // unless a full result exists.
    if (!on && !hasFlag(FullResult))
        m_computed.clear();
    DefferedUpdate();
}

// ---- full-size result ---------------------------------------------------------------------------

void SimpleFilter::CalcResult()
{
    // The states are compared by their order: from Result on, a full-size run or the exit is
    // already under way.
    if (m_state >= Result)
        return;
    if (m_propertyPanel)
        m_propertyPanel->setEnabled(false);
    // A waiting preview update and a running preview job are both stopped before the state changes
    // and the full-size job is set up.
    CancelDeferredUpdate();
    SetEnableJobContext(false);
    m_state = Result;
    // Remembered before the tool is switched off below, so that RestoreBoxTool can bring it back;
    // -1 means there is nothing to restore.
    m_savedBoxToolState = hasFlag(FixedBox) && !IsSideBySide() ? int(m_boxTool->IsEnabled()) : -1;
    if (m_boxTool->IsEnabled())
        m_boxTool->setEnabled(false, false);
    FillJobData(nullptr);
    FinishWithoutJob();
}

void SimpleFilter::CalcResultAndExit()
{
    if (m_state > Result || !IsGroupOpen())
        return;
    // The full-size result is already being computed with the right values, so it is enough to let
    // its end lead to the exit.
    if (m_state == Result) {
        m_state = ResultAndExit;
        return;
    }
    if (m_propertyPanel)
        m_propertyPanel->setEnabled(false);
    CancelDeferredUpdate();
    SetEnableJobContext(false);
    m_state = ResultAndExit;
    if (m_boxTool->IsEnabled())
        m_boxTool->setEnabled(false, false);
    FillJobData(nullptr);
    FinishWithoutJob();
}

// Nothing to compute (an empty work rectangle): no report will end the request, so it ends here.
void SimpleFilter::FinishWithoutJob()
{
    // With a job pending or running, its own report completes the request.
    if (hasFlag(JobPending) || IsEnabledJobContext())
        return;
    if (m_state == Result) {
        if (m_propertyPanel)
            m_propertyPanel->setEnabled(true);
        RestoreBoxTool();
        m_state = Ready;
    } else if (m_state == ResultAndExit) {
        m_state = Exit;
        // Runs from the event loop, so the commit and the end of the group happen after the caller
        // has returned.
        QTimer::singleShot(ExitDelayMs, this, &SimpleFilter::OnExitAccepted);
    }
}

// ---- view ---------------------------------------------------------------------------------------

RectT<int> SimpleFilter::VisibleImageRect() const
{
    const GPU::FastViewport* view = JobViewport();
    if (!view || view->BaseImageSize().width <= 0)
        return RectT<int>();
    const RectT<double> r = view->Viewport2Image(RectT<double>(0, 0, view->width(), view->height()), nullptr);
    // Rounded outwards so that partly visible pixels count: 10.4 to 99.2 becomes 10 to 100. The
    // result is not clipped to the image and can reach beyond it.
    return RectT<int>(
        int(std::floor(r.left)), int(std::floor(r.top)), int(std::ceil(r.right)), int(std::ceil(r.bottom)));
}

SizeT<int> SimpleFilter::ViewImageSize() const
{
    const GPU::FastViewport* view = JobViewport();
    return view ? view->BaseImageSize() : SizeT<int>();
}

// ---- writing into the document ------------------------------------------------------------------

PixelPlane* SimpleFilter::WritablePlane()
{
    WorkSpace* ws = rwWorkSpace();
    // Null without an open transaction, so nothing is written outside one; callers must test the
    // pointer.
    if (!ws || !ws->IsTransactionOpen())
        return nullptr;
    RasterLayer* layer = ws->rwGet<RasterLayer>(ws->rwDocument(), m_layerId, -1);
    return layer ? layer->rwPlane().exclusiveData() : nullptr;
}

DataStorage::DataChannel* SimpleFilter::WritableChannel()
{
    WorkSpace* ws = rwWorkSpace();
    if (!ws || !ws->IsTransactionOpen())
        return nullptr;
    if (EditedData() == eEditedData::Mask) {
        shared_ptr<Layer>& layer = ws->rwGetLayer(ws->rwDocument(), m_layerId, -2);
        // A layer may have lost its mask, and a selection its raster; both cases give null, and
        // WriteToLayer then does nothing.
        if (!layer || !layer->Mask())
            return nullptr;
        return layer.ExclusiveData()->rwMask().exclusiveData();
    }
    shared_ptr<Selection>& selection = ws->rwGetSelection(ws->rwDocument(), m_editedSelectionId, 0);
    if (!selection || !selection->Raster())
        return nullptr;
    return selection.ExclusiveData()->rwRaster().exclusiveData();
}

void SimpleFilter::WriteToLayer(const PixelPlane& from, const tRegion<int>& region)
{
    if (region.isEmpty())
        return;
    if (EditedData() != eEditedData::Colour) {
        const DataStorage::DataChannel* data = from.channelReadOnly(EditedChannel());
        DataStorage::DataChannel* target = data ? WritableChannel() : nullptr;
        if (!target)
            return;
        tRegion<int> inside = region;
        // Clipped to both rasters, as source and target may differ in extent and the copy must
        // stay inside each.
        inside.ClipTo(target->rect() & data->rect());
        DataStorage::copy(*target, *data, inside, PointT<int>());
        return;
    }
    PixelPlane* plane = WritablePlane();
    if (!plane || region.isEmpty())
        return;
    // No working channels means no restriction: the channels of the incoming plane are then
    // written.
    ChannelSet channels = m_workingChannels.isEmpty() ? from.channelSet(DataStorage::FilterAll) : m_workingChannels;
    // The formats are compared as well as the flag, because RestoreBackground passes the layer's
    // original plane, which needs no conversion even when the mode uses a format of its own.
    if (m_originConverted && !sameFormat(*plane, from))
        copyConverted(*plane, from, channels, region);
    else
        DataStorage::copy(*plane, from, channels, region, PointT<int>());
}

void SimpleFilter::InvalidateRegion(const tRegion<int>& region)
{
    WorkSpace* ws = rwWorkSpace();
    if (!ws || region.isEmpty())
        return;
    tRegion<int> shifted = region;
    // From data to document coordinates: with the data at (100, 50), a region starting at (0, 0)
    // is reported at (100, 50).
    shifted.translate(m_dataOffset);
    if (EditedData() == eEditedData::Selection) {
        ws->InvalidateSelection(m_editedSelectionId, shifted, true);
        return;
    }
    if (EditedData() == eEditedData::Mask) {
        ws->InvalidateLayer(m_layerId, ChannelSet { DataStorage::ChMask }, shifted, true);
        return;
    }
    const ChannelSet channels
        = m_workingChannels.isEmpty() ? m_source.channelSet(DataStorage::FilterAll) : m_workingChannels;
    ws->InvalidateLayer(m_layerId, channels, shifted, true);
}

void SimpleFilter::Commit(const tRegion<int>& region)
{
    // The job's own copy of the preview took the result already, on the worker.
    if (hasFlag(Reduction) && m_previewPyramid && !m_jobUpdatedPreview) {
        // m_result is held at the current level, so the full-size region is scaled to it. This
        // must precede CommitReduced, which reads the preview pyramid.
        m_previewPyramid->FastUpdate(m_result, ToLevel(region, m_currentLevel));
        m_previewPyramid->NotifyChanges();
    }
    if (m_currentLevel > 0)
        CommitReduced(region);
    else
        WriteToLayer(m_result, region);
    // Reported after the write, so that whoever redraws in response reads the new data.
    InvalidateRegion(region);
}

// A reduced preview goes into the layer at full resolution, as the preview pyramid's level 0
// shows it.
void SimpleFilter::CommitReduced(const tRegion<int>& region)
{
    if (!m_previewPyramid || m_previewPyramid->levelCount() == 0 || region.isEmpty())
        return;
    if (EditedData() != eEditedData::Colour) {
        const DataStorage::PyramidLevel& full = m_previewPyramid->level(0);
        const DataStorage::DataChannel* data = full.channelReadOnly(region.BoundsBox() & full.rect(), EditedChannel());
        // The single channel is wrapped in a plane so that WriteToLayer can do the clipping and
        // choose between mask and selection.
        if (data)
            WriteToLayer(PixelPlane(*data, EditedChannel()), region);
        return;
    }
    PixelPlane* plane = WritablePlane();
    if (!plane)
        return;
    const ChannelSet channels
        = m_workingChannels.isEmpty() ? m_source.channelSet(DataStorage::FilterAll) : m_workingChannels;
    if (m_originConverted)
        copyConverted(*plane, m_previewPyramid->level(0), channels, region);
    else
        DataStorage::copy(*plane, m_previewPyramid->level(0), channels, region, PointT<int>());
}

// A job writes into the filter's own plane only, and the layer takes it at the job's end: the
// layer, and with it what is shown and what a save writes, still holds what it held before a
// cancelled job, a complete earlier result among it. Only the plane forgets the job's partial
// output where nothing computed is kept.
void SimpleFilter::Rollback(const tRegion<int>& region)
{
    if (m_state == Exit)
        return;
    tRegion<int> partial = region;
    // Areas already computed keep their result: of a region from 0 to 100 with 0 to 40 computed,
    // just 40 to 100 goes back to the source.
    for (const RectT<int>& r : m_computed)
        partial.Exclude(r);
    RestoreResult(m_currentLevel, partial);
}

// Puts the unfiltered source of that level back into m_result; the document is not touched.
void SimpleFilter::RestoreResult(int level, const tRegion<int>& region)
{
    // A level whose planes the next job sets up has nothing to restore in them.
    if (!region.isEmpty() && m_result.channelCount() > 0 && level == m_currentLevel && !hasFlag(LevelPending))
        DataStorage::copy(m_result, m_levelSource, m_levelSource.channelSet(DataStorage::FilterAll),
            ToLevel(region, level), PointT<int>());
}

void SimpleFilter::RestoreBackground(int level, const tRegion<int>& region)
{
    if (region.isEmpty())
        return;
    RestoreResult(level, region);
    // A full-size preview was written into the layer, with reduced previews on as well, so it is
    // taken back out of it; a reduced one stays until its area is computed again or the work ends.
    if (level > 0)
        return;
    // Colour comes from the layer's original raster and not from m_source, which may be in the
    // mode's format; this spares the pixels a conversion there and back.
    if (EditedData() != eEditedData::Colour)
        WriteToLayer(m_source, region); // the mask or selection as loaded
    else if (m_initRaster)
        WriteToLayer(m_initRaster->RasterPlane(), region);
    else
        return;
    InvalidateRegion(region);
}

} // namespace Nuvra::Document::Filters
