// The job life of SimpleFilter: what a job computes, the evaluation on the worker and the GUI
// thread's handling of the reports.

#include "document/filters/simplefilter.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/processing/processingipol.h"
#include "dataview/imagewindow.h"
#include "document/documentdata.h"
#include "document/layers/rasterlayer.h"
#include "document/workspace/workspace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QMessageBox>

#include <new>

namespace Nuvra::Document::Filters {

using DataStorage::ChannelSet;
using DataStorage::PixelPlane;
using DataStorage::tRegion;

namespace {

// Busy mode pushed while a job runs.
constexpr int JobBusyMode = 10;

} // namespace

// Disabling waits for the running job, and a report handled during that wait can move m_state to
// Exit, so the state is read again before new data is filled in.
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

// Narrows the source plane by the opacity bounds and then by the selection, all in plane
// coordinates. Bounds that are empty, before or after PrepareOpacityBounds, narrow nothing; an
// empty result means no job.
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
    // A selection that is itself being worked on is no mask and must not cut the area. Otherwise a
    // 100 x 100 selection starting at the origin, with offset (50, 20), limits x to 50..150 and y
    // to 20..120.
    if (m_hasSelection && !m_workingChannels.hasChannel(DataStorage::ChSelection))
        work = work & m_selection.rect().translated(m_selectionOffset);
    return work;
}

// Only level 0 is computed; the level that a reduced preview would take is kept for the view.
void SimpleFilter::ChooseLevel(bool fullSize)
{
    if (!fullSize) {
        m_wantedLevel = 0;
        const RectT<int> visible = VisibleImageRect() & RectT<int>(ViewImageSizeRect());
        const SizeT<int> viewSize = ViewImageSize();
        if ((m_state == Ready || m_state == Connected) && hasFlag(Reduction) && !visible.isEmpty() && viewSize.width > 0
            && viewSize.height > 0) {
            // Scales view pixels to source pixels: 800 visible of a 1000 wide view on a 4000 wide
            // source gives 800 * 4000 / 1000 = 3200. The product needs long long, as 50000 * 50000
            // already exceeds a 32-bit int.
            const long long w = (long long)visible.width() * m_source.width() / viewSize.width;
            const long long h = (long long)visible.height() * m_source.height() / viewSize.height;
            m_wantedLevel = ReducedPreviewLevel(w, h);
        }
    }
    // At level 0 the destination set up earlier stays in use together with its computed areas;
    // another level makes the lines below set it up afresh.
    if (m_currentLevel == 0)
        return;
    m_currentLevel = 0;
    // The effect writes into the layer when nothing has to be mixed or reduced on the way.
    const bool direct = !m_hasSelection && !hasFlag(Reduction);
    setFlag(DirectToLayer, direct);
    if (direct)
        m_result = PixelPlane();
    else
        m_result = m_source; // what the effect leaves alone stays unprocessed
    m_computed.clear();
}

RectT<int> SimpleFilter::ViewImageSizeRect() const
{
    const SizeT<int> size = ViewImageSize();
    return RectT<int>(0, 0, size.width, size.height);
}

// Runs inside FillJobData. Each early return clears JobPending, which PrepareJobData and EvalJob
// read, so the flag is set just when region and destination are ready.
void SimpleFilter::DoFillJobData(const void*)
{
    if (m_state == Exit || !m_hasTransactionData) {
        setFlag(JobPending, false);
        return;
    }
    setFlag(ResultJob, false);
    const bool sameParams = IsEqualParams();
    if (!sameParams)
        setFlag(FullResult, false);
    // Earlier areas stay valid only in Ready with unchanged parameters, as after scrolling; then
    // just the newly visible part is computed.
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
    if ((m_state == Ready || m_state == Connected) && !visibleImage.isEmpty()) {
        // Goes from image to plane coordinates: with a data offset of (100, 50), image point (150,
        // 80) is plane point (50, 30).
        const RectT<int> visible = visibleImage.translated(-m_dataOffset) & m_workRect;
        // Previews that left the view are taken back out of the layer.
        tRegion<int> stale = m_shown;
        stale.Exclude(visible);
        for (const RectT<int>& r : m_computed)
            stale.Exclude(r);
        RestoreBackground(m_currentLevel, stale);
        for (const RectT<int>& r : stale)
            m_shown.Exclude(r);
        jobRect = visible;
    }

    m_jobRegion = tRegion<int>(jobRect);
    // With x 0..100 computed and x 60..160 visible, the job keeps x 100..160. If nothing remains,
    // no job is started.
    for (const RectT<int>& r : m_computed)
        m_jobRegion.Exclude(r);
    if (jobRect.isEmpty() || m_jobRegion.isEmpty()) {
        m_jobRegion.clear();
        setFlag(JobPending, false);
        return;
    }
    // Un-shared here, on the GUI thread: the worker only writes into the exclusive plane.
    m_destination = hasFlag(DirectToLayer) ? WritablePlane() : &m_result;
    if (!m_destination) {
        setFlag(JobPending, false);
        return;
    }
    setFlag(JobPending, true);
    setFlag(ResultJob, m_state >= Result);
    ParamsToMT();
    // Enabling comes last: it marks the worker pending and wakes it, and by then all that the job
    // reads has to be in place.
    SetEnableJobContext(true);
}

bool SimpleFilter::PrepareJobData()
{
    return hasFlag(JobPending);
}

// Each report blocks the worker until it is handled or dropped. eJobStarted has to come first,
// since its handler sets JobRunning, and without that flag the closing report neither commits nor
// rolls back.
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
            Evaluate(m_source, *m_destination, m_jobRegion, m_currentLevel);
        } catch (const std::bad_alloc&) {
            // Set before the report, because HandleCanceled reads the flag to tell a failure from
            // a plain cancel.
            setFlag(OutOfMemory, true);
            SendSignalToGUI(eJobCanceled, nullptr);
            return;
        }
        if (hasFlag(EvalFailed)) {
            SendSignalToGUI(eJobCanceled, nullptr);
            return;
        }
    }
    // A job disabled during Evaluate may have left its region half done, so it is neither mixed
    // nor reported as finished.
    if (m_hasSelection && !m_workingChannels.hasChannel(DataStorage::ChSelection) && IsEnabledJobContext())
        MixBySelection();
    if (IsEnabledJobContext()) {
        SendSignalToGUI(eJobFinished, nullptr);
        setFlag(ResultJob, false);
        // On the worker's own thread this does not wait for the job: WaitEndProcessing returns at
        // once there.
        SetEnableJobContext(false);
    } else {
        SendSignalToGUI(eJobCanceled, nullptr);
        setFlag(ResultJob, false);
    }
}

// Where the selection is empty the pixel stays unprocessed, where it is full it takes the effect.
void SimpleFilter::MixBySelection()
{
    // Mixes in place: the effect's channel is both input and target. ChooseLevel never picks
    // DirectToLayer with a selection, so the source still holds the unprocessed values.
    for (DataStorage::Channel code : m_source.channelSet(DataStorage::FilterAll)) {
        const DataStorage::DataChannel* before = m_source.channelReadOnly(code);
        DataStorage::DataChannel* after = m_destination->channelReadWrite(code);
        // A channel missing on either side, like one without a fitting operation below, keeps what
        // the effect wrote.
        if (!before || !after)
            continue;
        const DataStorage::ProcessingPtr op = DataStorage::GetDataProcessing_ipol3(
            after->channelType(), before->channelType(), after->channelType(), m_selection.channelType());
        if (!op)
            continue;
        DataStorage::DataProcessingResult result;
        result.channel = after;
        result.region = m_jobRegion;
        DataStorage::DataProcessing(*op, result, { before, PointT<int>() }, { after, PointT<int>() },
            { &m_selection, m_selectionOffset }, nullptr);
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
    // Tested before the handlers below, as they move m_state away from Result.
    if (m_state == Result && m_propertyPanel)
        m_propertyPanel->setEnabled(true);
    if (!hasFlag(JobRunning))
        return;
    setFlag(JobPending, false);
    if (code == eJobFinished)
        HandleFinished();
    else
        HandleCanceled();
    if (ws)
        ws->EmitWorkSpaceBusy(false, 0);
    setFlag(JobRunning, false);
}

void SimpleFilter::HandleFinished()
{
    Commit(m_jobRegion);
    m_computed |= m_jobRegion;
    // A preview never sets FullResult, even if it covered everything; a result job sets it when
    // the computed region is one rectangle equal to the work area.
    if (m_state < Result)
        setFlag(FullResult, false);
    else
        setFlag(FullResult, m_computed.count() == 1 && m_computed[0] == m_workRect);
    m_shown |= m_jobRegion;
    m_jobRegion.clear();
    if (m_state == ResultAndExit) {
        m_state = Exit;
        // Deferred to the event loop, so that this report has returned and released the worker
        // before the exit runs.
        QTimer::singleShot(ExitDelayMs, this, &SimpleFilter::OnExitAccepted);
        return;
    }
    m_state = Ready;
}

void SimpleFilter::HandleCanceled()
{
    // Failures are tested before the states, so they end the filter whatever state the job ran in.
    // With both flags set the memory message wins.
    if (hasFlag(OutOfMemory) || hasFlag(EvalFailed)) {
        const bool memory = hasFlag(OutOfMemory);
        // Shown without waiting: the worker is blocked in this report meanwhile.
        auto* box = new QMessageBox(QMessageBox::Critical, Name(),
            memory ? QCoreApplication::translate("DocumentFilters", "Memory insufficient.")
                   : QCoreApplication::translate("DocumentFilters", "The effect could not be computed."),
            QMessageBox::Ok);
        // The box has no parent, so it has to free itself when it is closed.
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
    // The region never entered m_computed, so after the rollback the next job can take it up
    // again.
    Rollback(m_jobRegion);
    m_jobRegion.clear();
    m_state = Ready;
}

} // namespace Nuvra::Document::Filters
