// The sharpening filter's jobs: queueing on the GUI thread, the worker's side, the reports, and
// the cached whole-image and visible-area computation.

#include "filters/sharpen/lentiko.h"

#include "datastorage/color/cmmtransfer.h"
#include "datastorage/processing/parallelrows.h"
#include "dataview/imagewindow.h"
#include "dataview/tools/previewrecttool.h"
#include "filtercores/sharpen/lentikocore.h"
#include "filtercores/sharpen/lentikomixing.h"
#include "gpu/fastviewport.h"
#include "gui/progress/evalprogressbar.h"
#include "workspace/workspace.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QMessageBox>

#include <QtCore/QMutexLocker>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <new>

namespace Nuvra::Document::Filters {

using DataStorage::PixelPlane;
using DataStorage::ProgressData;
using DataStorage::RectT;
using DataStorage::tRegion;

namespace {

long long areaOf(const RectT<int>& r)
{
    return r.isEmpty() ? 0 : (long long)(r.width()) * (long long)(r.height());
}

bool canceled(const ProgressData* progress)
{
    return progress && progress->isCanceled();
}

// Runs items 0 to count - 1 in any order on as many threads as the global pool's budget allows
// (the caller's among them), waiting for all. An item that answers false or a cancel skips the
// items not yet started; an exception (out of memory) is rethrown here.
bool runSideBySide(size_t count, const ProgressData* progress, const std::function<bool(size_t)>& item)
{
    std::atomic<bool> failed { false };
    DataStorage::parallelRows(int(count), 1, 0, [&](int first, int) {
        if (failed.load() || canceled(progress))
            return;
        if (!item(size_t(first)))
            failed = true;
    });
    return !failed.load() && !canceled(progress);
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
    const bool ok = LentikoCore(RectT<int>(plane.size()), plane, plane, m_jobOptions, progress);
    return ok && !canceled(progress);
}

bool Lentiko::RunCore(RectT<int> rect, ProgressData* progress)
{
    m_runStats = LentikoRunStats();
    const PixelPlane source = m_source.levelCount() > 0 ? PixelPlane(m_source) : PixelPlane();
    DataStorage::ProgressDataIsolation isolation(progress);
    rect &= RectT<int>(source.size());

    const DataStorage::PixelFormat format = source.pixelFormat(DataStorage::FilterAll);
    if (m_cache.plane.size() != source.size() || !(m_cache.plane.pixelFormat(DataStorage::FilterAll) == format)) {
        m_cache.plane = PixelPlane(format, source.size(), source.profile());
        m_cache.clearCellOptions();
        m_resultOptions.alg = lentikoNoOptions().alg;
    }

    const s_lentikoOpt job = m_jobOptions;
    tRegion<int> stale;
    const RectT<int> range = m_cache.getGrid(rect);
    for (int r = range.top; r < range.bottom; ++r)
        for (int c = range.left; c < range.right; ++c)
            if (lentikoAlgDiffers(m_cache.options[m_cache.index(c, r)].alg, job.alg))
                stale.Include(m_cache.cells[m_cache.index(c, r)]);
    const bool mixChanged = lentikoMixDiffers(m_resultOptions.mix, job.mix);

    if (stale.isEmpty() && mixChanged) {
        ProgressData::setShare(progress, 1.0);
        if (!MixRegion(tRegion<int>(rect), source, progress))
            return false;
        m_resultOptions.mix = job.mix;
    } else if (!stale.isEmpty()) {
        // A changed mix (the stroke mixing marks one) applies to the current cells of the job
        // too: they are mixed again from the cache rather than keeping what the plane holds.
        if (!SharpenStaleCells(stale, mixChanged ? tRegion<int>(rect) : tRegion<int>(), source, progress))
            return false;
        m_resultOptions = job;
    }
    m_postedRect = rect;
    m_copierInUse->OnSourceChanged(rect);
    return true;
}

std::vector<RectT<int>> Lentiko::SharpeningUnits(const RectT<int>& image)
{
    // The pieces in which the core sharpens the whole image. Sharpening the cache in the same
    // pieces makes any mix of partial runs equal, bit for bit, to one run over the whole image:
    // a piece's pixels depend on the piece's bounds near its edges.
    std::vector<RectT<int>> units;
    if (image.isEmpty())
        return units;
    if ((long long)image.width() * image.height() < LentikoTiledArea) {
        units.push_back(image);
        return units;
    }
    for (const ZundCalcItem& item : lentikoTiles(image))
        units.push_back(item.rect);
    return units;
}

bool Lentiko::SharpenStaleCells(
    const tRegion<int>& stale, const tRegion<int>& alsoMix, const PixelPlane& source, ProgressData* progress)
{
    const s_lentikoOpt job = m_jobOptions;
    std::vector<RectT<int>> units;
    tRegion<int> covered;
    for (const RectT<int>& unit : SharpeningUnits(RectT<int>(source.size()))) {
        if (stale.intersects(unit)) {
            units.push_back(unit);
            covered.Include(unit);
        }
    }
    // Every cell that the pieces touch and that holds other options is marked empty before its
    // pixels change: a run that ends early leaves no cell claiming pixels it no longer holds.
    std::vector<size_t> fresh;
    tRegion<int> mix = alsoMix;
    for (size_t i = 0; i < m_cache.cells.size(); ++i) {
        const RectT<int>& cell = m_cache.cells[i];
        if (cell.isEmpty() || !covered.intersects(cell) || !lentikoAlgDiffers(m_cache.options[i].alg, job.alg))
            continue;
        m_cache.options[i] = lentikoNoOptions();
        if ((covered & cell).area() == cell.width() * cell.height()) {
            fresh.push_back(i);
            mix.Include(cell);
        }
    }

    ProgressData::setShare(progress, SharpenShare);
    if (!SharpenUnits(units, source, job.alg, progress) || canceled(progress))
        return false;
    ProgressData::setShare(progress, 1.0 - SharpenShare);
    if (!MixRegion(mix, source, progress))
        return false;
    // Current only now that the cells are sharpened and mixed: a run cancelled between the two
    // computes them again.
    for (size_t i : fresh)
        m_cache.options[i].alg = job.alg;
    m_runStats.sharpenedCells = int(fresh.size());
    m_runStats.sharpenedRects = int(units.size());
    return true;
}

bool Lentiko::SharpenUnits(const std::vector<RectT<int>>& units, const PixelPlane& source,
    const s_lentikoOpt::algOption& options, ProgressData* progress)
{
    // The pieces run side by side as the core runs its tiles, each on one thread.
    QMutex progressMutex;
    if (progress)
        progress->setEstimate(int(units.size()) * (options.DeNoise ? LentikoTileUnitsDenoise : LentikoTileUnits));
    m_cache.assignLayers(units);
    return runSideBySide(units.size(), progress, [&](size_t i) {
        return SharpenRect(units[i], source, options, progress, progress ? &progressMutex : nullptr);
    });
}

bool Lentiko::SharpenRect(const RectT<int>& rect, const PixelPlane& source, const s_lentikoOpt::algOption& options,
    ProgressData* progress, QMutex* progressMutex)
{
    if (LentikoLayers* layers = m_cache.layersOf(rect))
        return LentikoImageKeeping(rect, source, options, m_cache.plane, progress, progressMutex, *layers);
    return LentikoImage(rect, source, options, m_cache.plane, progress, progressMutex);
}

bool Lentiko::MixRegion(const tRegion<int>& region, const PixelPlane& source, ProgressData* progress)
{
    std::vector<RectT<int>> rects;
    for (const RectT<int>& q : region) {
        rects.push_back(q);
        m_runStats.mixedArea += areaOf(q);
    }
    return LentikoMixingInBands(rects, source, m_jobOptions.mix, m_cache.plane, m_resultPlane, progress);
}

} // namespace Nuvra::Document::Filters
