// The sharpening filter's jobs: queueing on the GUI thread, the worker's side, the reports, and
// the computations, the cached ones through the engines' cache run.

#include "filters/sharpen/lentiko.h"

#include "datastorage/color/cmmtransfer.h"
#include "dataview/imagewindow.h"
#include "dataview/tools/previewrecttool.h"
#include "filtercores/sharpen/lentikocore.h"
#include "gpu/fastviewport.h"
#include "gui/progress/evalprogressbar.h"
#include "workspace/workspace.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QMessageBox>

#include <QtCore/QMutexLocker>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

namespace Nuvra::Document::Filters {

using DataStorage::PixelPlane;
using DataStorage::ProgressData;
using DataStorage::RectT;

namespace {

bool canceled(const ProgressData* progress)
{
    return progress && progress->isCanceled();
}

} // namespace

// ---- queueing (GUI thread) --------------------------------------------------------------------

void Lentiko::QueueJob(int kind, const RectT<int>& rect)
{
    // A new request replaces the one in flight; the wait handles its reports. The request goes in
    // before the worker is enabled again: one that the cancel found still unconsumed would
    // otherwise run first, in full (a whole-image job the user had already replaced).
    if (JobInProcessing())
        CancelEval();
    m_jobKind = kind;
    const JobRequest request { kind, rect };
    FillJobData(&request);
    SetEnableJobContext(true);
}

void Lentiko::recalcPreview()
{
    if (!workSpace() || !ImageWindow())
        return;
    if (m_attachPending) {
        deferWhilePending(JobPreviewBox);
        return;
    }
    m_previewRect = m_previewTool->EffectRect();
    QueueJob(JobPreviewBox, m_previewRect);
}

// A light job asked for while the result waits too would only be cancelled by it.
void Lentiko::deferWhilePending(int kind)
{
    if (m_skippedWhilePending != JobWholeImage)
        m_skippedWhilePending = kind;
}

void Lentiko::OnCalcPreview()
{
    recalcPreview();
}

void Lentiko::OnCalcResult()
{
    if (m_propertyPanel)
        FilterParamsFromUi(m_currentOptions);
    if (!isDocumentOpen())
        return;
    // Finishing the attach here would render the full-size composite on this thread: the result
    // is asked for once the scene graph's thread has it.
    if (m_attachPending) {
        deferWhilePending(JobWholeImage);
        return;
    }
    m_copierInUse->SetBusy(true);
    QueueJob(JobWholeImage, SourceRect());
}

void Lentiko::OnViewAreaChanged()
{
    DataView::ImageWindow* window = ImageWindow();
    if (!isDocumentOpen() || !window || !window->MasterViewport())
        return;
    if (m_attachPending) {
        deferWhilePending(JobVisibleArea);
        return;
    }
    const RectT<double> view = window->MasterViewport()->ImageViewRect(nullptr, true);
    auto round = [](double v) { return int(std::clamp(std::round(v), -2147483647.0, 2147483647.0)); };
    m_viewAreaRect = RectT<int>(round(view.left), round(view.top), round(view.right), round(view.bottom));
    if (m_viewAreaRect.isEmpty())
        return;
    QueueJob(JobVisibleArea, m_viewAreaRect);
}

// ---- the worker -------------------------------------------------------------------------------

void Lentiko::DoFillJobData(const void* data)
{
    if (data)
        m_request = *static_cast<const JobRequest*>(data);
}

bool Lentiko::PrepareJobData()
{
    if (m_request.kind < JobPreviewBox || m_request.kind > JobVisibleArea)
        return false;
    // Consumed here, so the worker runs each request once.
    m_running = m_request;
    m_request = JobRequest();
    return true;
}

void Lentiko::EvalJob()
{
    const JobRequest job = m_running;
    if (job.kind == JobIdle)
        return;
    m_reportKind.store(job.kind);
    m_outOfMemory.store(false);
    SendSignalToGUI(eJobStarted, nullptr);

    ProgressData* progress = &this->progress();
    bool ok = false;
    try {
        switch (job.kind) {
        case JobPreviewBox:
            ok = RunPreview(job.rect, m_previewPlane, progress);
            break;
        case JobWholeImage:
            ok = RunCore(SourceRect(), progress);
            break;
        case JobVisibleArea:
            ok = RunCore(job.rect, progress);
            break;
        default:
            ok = false;
        }
    } catch (const std::bad_alloc&) {
        // The computation's planes are the largest allocations of the program: without room for
        // them the job ends and says so, and the filter stays usable.
        m_outOfMemory.store(true);
        ok = false;
    }
    SendSignalToGUI(ok && IsEnabledJobContext() ? eJobFinished : eJobCanceled, nullptr);
}

// ---- reports (GUI thread, the worker waiting) ---------------------------------------------------

void Lentiko::SignalFromWorkThread(int code, const void*)
{
    switch (code) {
    case eJobStarted:
        HandleJobStarted();
        break;
    case eJobFinished:
        HandleJobEnded(true);
        break;
    case eJobCanceled:
        HandleJobEnded(false);
        break;
    default:
        break;
    }
}

void Lentiko::HandleJobStarted()
{
    const int kind = m_reportKind.load();
    // Every record reaching the core keeps to the panel's ranges, whatever filled it.
    m_jobOptions = lentikoClampedToPanel(m_currentOptions);
    if (DataView::ImageWindow* window = ImageWindow()) {
        if (EvalProgressBar* bar = progressPanel()) {
            bar->setButtonRole(kind == JobWholeImage ? EvalProgressBar::CancelButton : EvalProgressBar::NoButton);
            window->SetProgressWidget(bar, IsLightJob(kind) ? LightJobProgressDelayMs : 0);
        }
        if (kind == JobWholeImage) {
            curToolByBusy = window->Tool();
            window->SetTool(nullptr);
        }
    }
    const int mode = kind == JobWholeImage ? WholeImageBusyMode : LightJobBusyMode;
    if (WorkSpace* ws = rwWorkSpace()) {
        ws->EmitWorkSpaceBusy(true, mode);
        m_busyMode = mode;
    }
}

void Lentiko::HandleJobEnded(bool finished)
{
    const int kind = m_reportKind.exchange(JobIdle);
    DataView::ImageWindow* window = ImageWindow();
    if (finished) {
        if (kind == JobPreviewBox) {
            m_previewTool->setEffectImage(m_previewPlane);
        } else if (kind == JobWholeImage || kind == JobVisibleArea) {
            if (!m_postedRect.isEmpty())
                m_copierInUse->Update(m_postedRect);
            if (kind == JobWholeImage) {
                m_fullResult = true;
                m_saved = false;
            }
            if (window)
                window->SetMouseAutoSwitchTabs(m_fullResult);
        }
    }
    if (window) {
        window->SetProgressWidget(nullptr, ProgressPanelDelayMs);
        if (kind == JobWholeImage) {
            window->SetTool(curToolByBusy);
            curToolByBusy = nullptr;
        }
    }
    PopBusyMode();
    if (finished && kind == JobWholeImage && window)
        window->SetSplitTabbedIndex(DataView::SplitMaster, true);

    m_jobKind = JobIdle;
    for (const sToolPanelEntry& entry : m_tools) {
        if (entry.tool && entry.action->isChecked()) {
            m_jobKind = entry.jobKind;
            break;
        }
    }
    if (m_outOfMemory.exchange(false))
        ShowOutOfMemory();
    if (!IsEnabledJobContext())
        SetEnableJobContext(true);
    setButtonStates();
}

void Lentiko::PopBusyMode()
{
    if (m_busyMode == 0)
        return;
    if (WorkSpace* ws = rwWorkSpace())
        ws->EmitWorkSpaceBusy(false, m_busyMode);
    m_busyMode = 0;
}

void Lentiko::ShowOutOfMemory()
{
    // Shown without waiting: the worker is blocked in this report meanwhile.
    auto* box = new QMessageBox(QMessageBox::Critical, Name(),
        QCoreApplication::translate("DocumentFilters", "Memory insufficient."), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("FilterOutOfMemory"));
    box->show();
}

// ---- the computations (job thread) ------------------------------------------------------------

bool Lentiko::RunPreview(RectT<int> rect, PixelPlane& plane, ProgressData* progress)
{
    if (m_source.levelCount() == 0)
        return false;
    // A box reaching outside the image (a stale rectangle after a change of document) reads
    // only what is there.
    rect &= SourceRect();
    if (rect.isEmpty())
        return false;
    const DataStorage::PyramidLevel& base = m_source.level(m_source.baseLevel());
    plane = PixelPlane(
        base.pixelFormat(DataStorage::FilterColor | DataStorage::FilterExtra), rect.size(), m_source.profile());
    DataStorage::copy(plane, m_source, rect, PointT<int>(0, 0));
    const RectT<int> whole(plane.size());
    if ((long long)rect.width() * rect.height() >= LentikoTiledArea) {
        m_previewLayers.reset();
        return LentikoCore(whole, plane, plane, m_jobOptions, progress) && !canceled(progress);
    }
    // A box that moved, or a new source, starts again; a change of the gains alone recombines.
    const std::uint64_t generation = m_sourceGeneration.load();
    if (!m_previewLayers || m_previewLayersRect != rect || m_previewLayersGeneration != generation) {
        if (!m_previewLayers)
            m_previewLayers = std::make_unique<LentikoLayers>();
        m_previewLayers->invalidate();
        m_previewLayersRect = rect;
        m_previewLayersGeneration = generation;
    }
    const bool ok = LentikoCoreKeeping(whole, plane, plane, m_jobOptions, progress, *m_previewLayers);
    return ok && !canceled(progress);
}

bool Lentiko::RunCore(RectT<int> rect, ProgressData* progress)
{
    const PixelPlane source = m_source.levelCount() > 0 ? PixelPlane(m_source) : PixelPlane();
    LentikoCacheRun run(m_cache, m_resultPlane, m_resultOptions, m_jobOptions);
    const bool ok = run.run(rect, source, progress,
        [this](const RectT<int>& piece, const PixelPlane& from, const s_lentikoOpt::algOption& options,
            ProgressData* pieceProgress,
            QMutex* progressMutex) { return SharpenRect(piece, from, options, pieceProgress, progressMutex); });
    m_runStats = run.stats();
    if (!ok)
        return false;
    m_postedRect = run.rect();
    m_copierInUse->OnSourceChanged(m_postedRect);
    return true;
}

bool Lentiko::SharpenRect(const RectT<int>& rect, const PixelPlane& source, const s_lentikoOpt::algOption& options,
    ProgressData* progress, QMutex* progressMutex)
{
    return LentikoCacheRun::sharpenPiece(m_cache, rect, source, options, progress, progressMutex);
}

} // namespace Nuvra::Document::Filters
