// The job life of SimpleFilter: what a job computes, the evaluation on the worker and the GUI
// thread's handling of the reports.

#include "filters/framework/simplefilter.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/processing/processingipol.h"
#include "datastorage/processing/workerteam.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/processingpyramid.h"
#include "dataview/imagewindow.h"
#include "dataview/tools/previewrecttool.h"
#include "document/documentdata.h"
#include "document/layers/rasterlayer.h"
#include "gpu/fastviewport.h"
#include "workspace/workspace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QMessageBox>

#include <algorithm>
#include <atomic>
#include <new>

namespace Nuvra::Document::Filters {

using DataStorage::ChannelSet;
using DataStorage::PixelPlane;
using DataStorage::tRegion;

namespace {

// Busy mode pushed while a job runs.
constexpr int JobBusyMode = 10;
// Rows of a level that the worker brings up to date between two looks at the cancel flag: whole
// levels of a large picture take long, and a cancel waits for the job.
constexpr int StripRows = 8 * 64;

// Calls `validate` on the rectangle's strips of StripRows rows (edges on the tile grid inside it)
// while `going` holds; false when it stopped.
template <class Going, class Validate> bool inStrips(const RectT<int>& rect, Going going, Validate validate)
{
    for (int top = rect.top; top < rect.bottom;) {
        if (!going())
            return false;
        const int bottom = std::min(rect.bottom, (top / StripRows + 1) * StripRows);
        validate(RectT<int>(rect.left, top, rect.right, bottom));
        top = bottom;
    }
    return true;
}

} // namespace

void SimpleFilter::RequestJob()
{
    // A job in flight reads the job data: it ends (and its report is handled) first.
    if (IsEnabledJobContext()) {
        SetEnableJobContext(false);
        if (m_state == Exit)
            return;
    }
    FillJobData(nullptr);
}

RectT<int> SimpleFilter::WorkRectangle()
{
    RectT<int> work = m_source.rect();
    if (!m_opacityBounds.isEmpty()) {
        RectT<int> bounds = m_opacityBounds;
        if (m_source.hasChannel(DataStorage::ChAlpha))
            PrepareOpacityBounds(bounds);
        if (!bounds.isEmpty())
            work = work & bounds;
    }
    if (m_hasSelection && !m_workingChannels.hasChannel(DataStorage::ChSelection))
        work = work & m_selection.rect().translated(m_selectionOffset);
    return work;
}

void SimpleFilter::ChooseLevel(bool fullSize)
{
    if (!fullSize) {
        m_wantedLevel = 0;
        const RectT<int> visible = VisibleImageRect() & RectT<int>(ViewImageSizeRect());
        const SizeT<int> viewSize = ViewImageSize();
        if ((m_state == Ready || m_state == Connected) && hasFlag(Reduction) && !visible.isEmpty() && viewSize.width > 0
            && viewSize.height > 0) {
            const long long w = (long long)visible.width() * m_source.width() / viewSize.width;
            const long long h = (long long)visible.height() * m_source.height() / viewSize.height;
            m_wantedLevel
                = std::min(ReducedPreviewLevel(w, h), m_sourcePyramid ? m_sourcePyramid->levelCount() - 1 : 0);
        }
    }
    if (m_wantedLevel != m_currentLevel || m_levelReduction != hasFlag(Reduction))
        PrepareLevel(std::max(m_wantedLevel, 0));
}

// Chooses the planes of a level for the next jobs: the source and the selection reduced to it, the
// result plane, and the preview pyramid whose base level it becomes. Only what the GUI thread
// needs at once is set here (the level's extent, whether the effect writes into the layer); the
// planes are derived by the next job on the worker (SetUpLevel), as reducing a large source takes
// long.
void SimpleFilter::PrepareLevel(int level)
{
    m_currentLevel = level;
    m_levelReduction = hasFlag(Reduction);
    if (level == 0 || !m_sourcePyramid || level >= m_sourcePyramid->levelCount())
        m_currentLevel = 0;
    m_levelRect = m_currentLevel == 0 ? m_source.rect() : m_sourcePyramid->level(m_currentLevel).rect();
    if (m_levelReduction && (!m_previewPyramid || m_previewPyramid->levelCount() == 0)) {
        m_previewPyramid = std::make_unique<DataStorage::DataPyramid>(m_source);
        // None of its coarser levels is computed yet: shown now, the view's paint would reduce the
        // full-size source on the window's thread. The first job's copy brings them.
        m_previewUnshown = true;
        // A source a mode took untagged is still shown in the layer's profile.
        if (!m_source.profile())
            if (const PixelPlane::ProfilePtr shown = ShownProfile(m_source.channelSet(DataStorage::FilterAll)))
                m_previewPyramid->setProfile(shown);
    }
    if (!m_previewUnshown)
        ShowPreviewPyramid();
    setFlag(LevelPending, true);
    m_computed.clear();
    m_keptComputed.clear();
}

bool SimpleFilter::SetUpLevel()
{
    const auto going = [this] { return IsEnabledJobContext(); };
    const DataStorage::ChannelSet channels = m_source.channelSet(DataStorage::FilterAll);
    if (m_currentLevel == 0) {
        m_levelSource = m_source;
    } else {
        const DataStorage::PyramidLevelScaledPP& reduced = m_sourcePyramid->level(m_currentLevel);
        if (!inStrips(reduced.rect(), going, [&](const RectT<int>& strip) { reduced.ValidateData(strip, channels); }))
            return false;
        m_levelSource = reduced.ValidateData(reduced.rect(), channels);
    }
    m_levelSelection = DataStorage::DataChannel();
    m_levelSelectionOffset = m_selectionOffset;
    if (m_hasSelection) {
        if (m_currentLevel == 0 || !m_selectionPyramid || m_currentLevel >= m_selectionPyramid->levelCount()) {
            m_levelSelection = m_selection;
        } else {
            const DataStorage::PyramidLevelScaledPP& reduced = m_selectionPyramid->level(m_currentLevel);
            if (!inStrips(reduced.rect(), going,
                    [&](const RectT<int>& strip) { reduced.ValidateData(strip, DataStorage::ChSelection, false); }))
                return false;
            const PixelPlane& plane = reduced.ValidateData(reduced.rect(), DataStorage::ChSelection, false);
            if (const DataStorage::DataChannel* channel = plane.channelReadOnly(DataStorage::ChSelection))
                m_levelSelection = *channel;
        }
        const int scale = 1 << m_currentLevel;
        m_levelSelectionOffset = PointT<int>(m_selectionOffset.x / scale, m_selectionOffset.y / scale);
    }
    if (m_levelReduction && hasFlag(JobPreview)) {
        // The new base level computed strip by strip first; the move then finds it up to date.
        const DataStorage::PyramidLevel& target = m_jobPreview->level(m_currentLevel);
        for (DataStorage::Channel code :
            m_jobPreview->level(0).channelSet(DataStorage::FilterColor | DataStorage::FilterExtra)) {
            if (!inStrips(target.rect(), going, [&](const RectT<int>& strip) { target.channelReadOnly(strip, code); }))
                return false;
        }
        m_jobPreview->SetBaseLevel(m_currentLevel, true);
        setFlag(PreviewRebased, true);
    }
    if (!going())
        return false;
    if (m_sourcePyramid)
        PrepareEvaluateCache(*m_sourcePyramid, m_currentLevel);
    setFlag(LevelPending, false);
    return true;
}

void SimpleFilter::PrepareEvaluateCache(const DataStorage::PyramidScaledPP&, int)
{
    m_result = m_levelSource; // what the effect leaves alone stays unprocessed
}

void SimpleFilter::UpdateJobPreview()
{
    if (!hasFlag(JobPreview) || m_result.channelCount() == 0)
        return;
    m_jobPreview->FastUpdate(m_result, m_levelJobRegion);
    setFlag(PreviewUpdated, true);
    const auto going = [this] { return IsEnabledJobContext(); };
    // The coarser levels that the view reads, reduced here rather than in its paint.
    for (int l = m_currentLevel + 1; l <= m_previewViewLevel && l < m_jobPreview->levelCount(); ++l) {
        const DataStorage::PyramidLevel& level = m_jobPreview->level(l);
        for (DataStorage::Channel code : level.channelSet(DataStorage::FilterColor | DataStorage::FilterExtra)) {
            for (const RectT<int>& r : m_jobRegion) {
                const RectT<int> scaled = DataStorage::ProcessingPyramid::scaleToLevel(r, l) & level.rect();
                if (!inStrips(scaled, going, [&](const RectT<int>& strip) { level.channelReadOnly(strip, code); }))
                    return;
            }
        }
    }
    if (m_currentLevel == 0)
        return;
    // The level-0 pixels that CommitReduced copies into the layer, computed here rather than where
    // it reads them.
    const DataStorage::PyramidLevel& full = m_jobPreview->level(0);
    if (EditedData() != eEditedData::Colour) {
        full.channelReadOnly(m_jobRegion.BoundsBox() & full.rect(), EditedChannel());
        return;
    }
    const ChannelSet channels
        = m_workingChannels.isEmpty() ? m_source.channelSet(DataStorage::FilterAll) : m_workingChannels;
    // A tile row on each thread at a time: the level computes distinct tiles side by side.
    for (const RectT<int>& r : m_jobRegion) {
        const RectT<int> area = r & full.rect();
        if (area.isEmpty())
            continue;
        const int first = area.top / DataStorage::TileSide;
        const int rows = (area.bottom + DataStorage::TileSide - 1) / DataStorage::TileSide - first;
        std::atomic<bool> stopped { false };
        DataStorage::parallelRows(rows, 1, 0, [&](int begin, int end) {
            for (int b = begin; b < end; ++b) {
                if (stopped.load() || !going()) {
                    stopped.store(true);
                    return;
                }
                const RectT<int> band(area.left, std::max(area.top, (first + b) * DataStorage::TileSide), area.right,
                    std::min(area.bottom, (first + b + 1) * DataStorage::TileSide));
                for (DataStorage::Channel code : channels)
                    full.channelReadOnly(band, code);
            }
        });
        if (stopped.load())
            return;
    }
}

bool SimpleFilter::TakeJobPreview(bool finished)
{
    const bool updated = hasFlag(PreviewUpdated);
    const bool rebased = hasFlag(PreviewRebased);
    if (updated && !finished) {
        // A cancelled job's result is not shown: its copy goes, and a new base level it held is
        // made again by the next job.
        if (rebased)
            setFlag(LevelPending, true);
    } else if ((rebased || updated) && m_previewPyramid) {
        m_previewPyramid->swap(*m_jobPreview);
    }
    setFlag(PreviewRebased, false);
    setFlag(PreviewUpdated, false);
    setFlag(JobPreview, false);
    // The copy held the shown pyramid's old state; the next job takes a fresh one.
    DataStorage::DataPyramid none;
    m_jobPreview->swap(none);
    return updated && finished;
}

void SimpleFilter::ShowPreviewPyramid()
{
    GPU::FastViewport* view = JobViewport();
    if (!view || !m_previewPyramid)
        return;
    m_previewUnshown = false;
    if (m_previewView && m_previewView != view && m_previewView->IsConnected(m_previewPyramid.get()))
        m_previewView->Disconnect(m_previewPyramid.get());
    const PointT<double> offset(m_dataOffset.x, m_dataOffset.y);
    if (!view->IsConnected(m_previewPyramid.get()))
        view->Connect(m_previewPyramid.get(), offset, DataView::DrawEffect(0), 1.0f);
    m_previewView = view;
    view->SetBaseOffset(m_previewPyramid.get(), offset, false);
    // A mask or selection is seen through the scene graph, which draws the scaled-up preview
    // written into it; drawn as it is, a lone channel would not look like it.
    view->SetVisible(m_previewPyramid.get(), hasFlag(Reduction) && EditedData() == eEditedData::Colour, true);
}

tRegion<int> SimpleFilter::ToLevel(const tRegion<int>& region, int level) const
{
    if (level <= 0)
        return region;
    const RectT<int> bounds = m_levelRect;
    tRegion<int> reduced;
    for (const RectT<int>& r : region) {
        const RectT<int> scaled = DataStorage::ProcessingPyramid::scaleToLevel(r, level) & bounds;
        if (!scaled.isEmpty())
            reduced |= scaled;
    }
    return reduced;
}

RectT<int> SimpleFilter::ViewImageSizeRect() const
{
    const SizeT<int> size = ViewImageSize();
    return RectT<int>(0, 0, size.width, size.height);
}

// Places the fixed preview box in the visible rectangle (data coordinates).
void SimpleFilter::PlaceBox(const RectT<int>& visible)
{
    if (hasFlag(BoxRecentre)) {
        setFlag(BoxRecentre, false);
        if (!m_box.isEmpty()) {
            if ((m_box & visible) != m_box) {
                m_box = RectT<int>();
            } else if (m_box.width() != m_boxSize || m_box.height() != m_box.width()) {
                const int cx = (m_box.left + m_box.right) / 2;
                const int cy = (m_box.top + m_box.bottom) / 2;
                m_box = RectT<int>(cx - m_boxSize / 2, cy - m_boxSize / 2, cx - m_boxSize / 2 + m_boxSize,
                    cy - m_boxSize / 2 + m_boxSize);
            }
        }
    }
    if (!m_box.isEmpty())
        return;
    const int width = std::min(m_workRect.width(), m_boxSize);
    const int height = std::min(m_workRect.height(), m_boxSize);
    const int left = (visible.left + visible.right) / 2 - width / 2;
    const int top = (visible.top + visible.bottom) / 2 - height / 2;
    m_box = RectT<int>(left, top, left + width, top + height);
}

// The rectangle the job computes in a view: the visible part of the work rectangle, or of the
// preview box. Previews that left it are taken back out of the layer.
RectT<int> SimpleFilter::PreviewJobRect(const RectT<int>& visibleImage)
{
    RectT<int> visible = visibleImage.translated(-m_dataOffset) & m_workRect;
    const int restoreLevel = m_currentLevel < 0 ? 0 : m_currentLevel;
    if (!hasFlag(FixedBox) || IsSideBySide()) {
        tRegion<int> stale = m_shown;
        stale.Exclude(visible);
        for (const RectT<int>& r : m_computed)
            stale.Exclude(r);
        RestoreBackground(restoreLevel, stale);
        for (const RectT<int>& r : stale)
            m_shown.Exclude(r);
        return visible;
    }
    PlaceBox(visible);
    if (m_box.isEmpty())
        return visible;
    if (hasFlag(ResetShown)) {
        setFlag(ResetShown, false);
        m_shown = tRegion<int>(m_workRect);
    }
    visible = visible & m_box;
    tRegion<int> computed;
    for (const RectT<int>& r : m_computed)
        if (!(r & visible).isEmpty())
            computed |= (r & visible);
    m_computed = computed;
    m_shown.Exclude(visible);
    m_boxTool->setEffectRect(m_box.translated(m_dataOffset), false);
    RestoreBackground(restoreLevel, m_shown);
    m_shown = tRegion<int>(m_box);
    return visible;
}

void SimpleFilter::DoFillJobData(const void*)
{
    // Whatever a job before left in its preview copy was handled at its report, or is stale.
    setFlag(PreviewRebased, false);
    setFlag(PreviewUpdated, false);
    setFlag(JobPreview, false);
    if (m_state == Exit || !m_hasTransactionData) {
        setFlag(JobPending, false);
        return;
    }
    setFlag(ResultJob, false);
    const bool sameParams = IsEqualParams();
    if (!sameParams)
        setFlag(FullResult, false);
    if (m_state != Result && hasFlag(FixedBox) && !IsSideBySide() && IsTabbedSecondShown() && !hasFlag(FullResult)) {
        // The second tab may show only a complete result.
        setFlag(JobPending, false);
        QTimer::singleShot(0, this, [this] {
            SelectFirstTab();
            DefferedUpdate();
        });
        return;
    }
    // A full-size job computes everything again, but the layer keeps what it holds until the
    // job's end: cancelled, the job leaves that known as computed.
    m_keptComputed = sameParams ? m_computed : tRegion<int>();
    if (!(m_state == Ready && sameParams))
        m_computed.clear();

    m_workRect = WorkRectangle();
    if (m_workRect.isEmpty()) {
        setFlag(JobPending, false);
        return;
    }
    ChooseLevel(hasFlag(FullResult));

    RectT<int> jobRect = m_workRect;
    const RectT<int> visibleImage = VisibleImageRect();
    if ((m_state == Ready || m_state == Connected) && !visibleImage.isEmpty())
        jobRect = PreviewJobRect(visibleImage);

    m_jobRegion = tRegion<int>(jobRect);
    for (const RectT<int>& r : m_computed)
        m_jobRegion.Exclude(r);
    if (jobRect.isEmpty() || m_jobRegion.isEmpty()) {
        m_jobRegion.clear();
        setFlag(JobPending, false);
        return;
    }
    m_levelJobRegion = ToLevel(m_jobRegion, m_currentLevel);
    // The effect writes into the filter's own plane, never into the layer: the window reads the
    // layer whenever it redraws, and only its thread copies the result there (Commit).
    if (m_levelJobRegion.isEmpty()) {
        setFlag(JobPending, false);
        return;
    }
    if (m_levelReduction && m_previewPyramid && m_previewPyramid->levelCount() > 0) {
        // A copy shares the tiles: the job changes its own levels only.
        DataStorage::DataPyramid copy(*m_previewPyramid);
        m_jobPreview->swap(copy);
        setFlag(JobPreview, true);
        m_previewViewLevel = 0;
        if (const GPU::FastViewport* view = JobViewport()) {
            double scale = view->ImageZoom();
            m_previewViewLevel = m_previewPyramid->GetLevelForScale(scale);
        }
    }
    setFlag(JobPending, true);
    setFlag(ResultJob, m_state >= Result);
    ParamsToMT();
    SetEnableJobContext(true);
}

bool SimpleFilter::PrepareJobData()
{
    return hasFlag(JobPending);
}

void SimpleFilter::EvalJob()
{
    SendSignalToGUI(eJobStarted, nullptr);
    if (!IsEnabledJobContext()) {
        SendSignalToGUI(eJobCanceled, nullptr);
        setFlag(ResultJob, false);
        return;
    }
    if (hasFlag(JobPending)) {
        try {
            if (hasFlag(LevelPending) && !SetUpLevel()) {
                SendSignalToGUI(eJobCanceled, nullptr);
                setFlag(ResultJob, false);
                return;
            }
            Evaluate(m_levelSource, m_result, m_levelJobRegion, m_currentLevel);
        } catch (const std::bad_alloc&) {
            setFlag(OutOfMemory, true);
            SendSignalToGUI(eJobCanceled, nullptr);
            return;
        }
        if (hasFlag(EvalFailed)) {
            SendSignalToGUI(eJobCanceled, nullptr);
            return;
        }
    }
    if (m_hasSelection && !m_workingChannels.hasChannel(DataStorage::ChSelection) && IsEnabledJobContext())
        MixBySelection();
    if (IsEnabledJobContext()) {
        try {
            UpdateJobPreview();
        } catch (const std::bad_alloc&) {
            setFlag(OutOfMemory, true);
            SendSignalToGUI(eJobCanceled, nullptr);
            return;
        }
    }
    if (IsEnabledJobContext()) {
        SendSignalToGUI(eJobFinished, nullptr);
        setFlag(ResultJob, false);
        SetEnableJobContext(false);
    } else {
        SendSignalToGUI(eJobCanceled, nullptr);
        setFlag(ResultJob, false);
    }
}

// Where the selection is empty the pixel stays unprocessed, where it is full it takes the effect.
void SimpleFilter::MixBySelection()
{
    for (DataStorage::Channel code : m_levelSource.channelSet(DataStorage::FilterAll)) {
        const DataStorage::DataChannel* before = m_levelSource.channelReadOnly(code);
        DataStorage::DataChannel* after = m_result.channelReadWrite(code);
        if (!before || !after)
            continue;
        const DataStorage::ProcessingPtr op = DataStorage::GetDataProcessing_ipol3(
            after->channelType(), before->channelType(), after->channelType(), m_levelSelection.channelType());
        if (!op)
            continue;
        DataStorage::DataProcessingResult result;
        result.channel = after;
        result.region = m_levelJobRegion;
        DataStorage::DataProcessing(*op, result, { before, PointT<int>() }, { after, PointT<int>() },
            { &m_levelSelection, m_levelSelectionOffset }, nullptr);
    }
}

void SimpleFilter::SignalFromWorkThread(int code, const void*)
{
    WorkSpace* ws = rwWorkSpace();
    DataView::ImageWindow* window = ImageWindow();
    if (code == eJobStarted) {
        if (window && progressPanel()) {
            // Only a full-size computation can be cancelled from the panel.
            progressPanel()->setButtonRole(
                m_state >= Result ? EvalProgressBar::CancelButton : EvalProgressBar::NoButton);
            window->SetProgressWidget(progressPanel(), ProgressPanelDelayMs);
        }
        setFlag(JobRunning, true);
        if (ws)
            ws->EmitWorkSpaceBusy(true, JobBusyMode);
        return;
    }
    if (window)
        window->SetProgressWidget(nullptr, ProgressPanelDelayMs);
    if (m_state == Result && m_propertyPanel)
        m_propertyPanel->setEnabled(true);
    if (!hasFlag(JobRunning))
        return;
    setFlag(JobPending, false);
    m_jobUpdatedPreview = TakeJobPreview(code == eJobFinished);
    if (m_previewUnshown && m_jobUpdatedPreview)
        ShowPreviewPyramid();
    if (code == eJobFinished)
        HandleFinished();
    else
        HandleCanceled();
    m_jobUpdatedPreview = false;
    if (ws)
        ws->EmitWorkSpaceBusy(false, 0);
    setFlag(JobRunning, false);
}

void SimpleFilter::HandleFinished()
{
    Commit(m_jobRegion);
    m_computed |= m_jobRegion;
    if (m_state < Result)
        setFlag(FullResult, false);
    else
        setFlag(FullResult, m_computed.count() == 1 && m_computed[0] == m_workRect);
    if (!hasFlag(FixedBox) || IsSideBySide())
        m_shown |= m_jobRegion;
    m_jobRegion.clear();
    m_levelJobRegion.clear();
    if (m_state == ResultAndExit) {
        m_state = Exit;
        QTimer::singleShot(ExitDelayMs, this, &SimpleFilter::OnExitAccepted);
        return;
    }
    if (DataView::ImageWindow* window = ImageWindow(); window && window->SplitMode() == DataView::SplitModeTabbed) {
        if (!hasFlag(FixedBox)) {
            if (m_slaveState != SlaveNone && IsTabbedSecondShown())
                SelectFirstTab();
        } else {
            window->SetMouseAutoSwitchTabs(hasFlag(FullResult));
            if (m_state == Result)
                InitSlavePyramid(DataView::SplitModeTabbed);
        }
    }
    RestoreBoxTool();
    m_state = Ready;
}

void SimpleFilter::HandleCanceled()
{
    if (hasFlag(OutOfMemory) || hasFlag(EvalFailed)) {
        const bool memory = hasFlag(OutOfMemory);
        // Shown without waiting: the worker is blocked in this report meanwhile.
        auto* box = new QMessageBox(QMessageBox::Critical, Name(),
            memory ? QCoreApplication::translate("DocumentFilters", "Memory insufficient.")
                   : QCoreApplication::translate("DocumentFilters", "The effect could not be computed."),
            QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setObjectName(memory ? QStringLiteral("FilterOutOfMemory") : QStringLiteral("FilterEvalFailed"));
        box->show();
        m_state = Exit;
        QTimer::singleShot(OutOfMemoryExitDelayMs, this, &SimpleFilter::OnExitCanceled);
        return;
    }
    if (m_state == Exit)
        return;
    if (m_state == ResultAndExit) {
        m_state = Exit;
        QTimer::singleShot(ExitDelayMs, this, &SimpleFilter::OnExitCanceled);
        return;
    }
    if (m_state == Result)
        m_computed = m_keptComputed;
    m_keptComputed.clear();
    Rollback(m_jobRegion);
    m_jobRegion.clear();
    m_levelJobRegion.clear();
    if (IsTabbedSecondShown() && !hasFlag(FullResult))
        SelectFirstTab();
    RestoreBoxTool();
    m_state = Ready;
}

void SimpleFilter::RestoreBoxTool()
{
    if (m_savedBoxToolState > 0)
        m_boxTool->setEnabled(true, false);
    m_savedBoxToolState = -1;
}

} // namespace Nuvra::Document::Filters
