// The validation: dirty collection and the selection and extra pyramids on the GUI thread, the
// composite rendered synchronously or as a job on the graph's thread, and the job's reports.

#include "document/scenegraph/scenegraph.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/pyramid/bandedreduce.h"
#include "datastorage/pyramid/processingpyramid.h"
#include "document/documentdata.h"
#include "document/layers/layergroup.h"
#include "document/selection/selection.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Nuvra::Document::Detail {

using namespace Nuvra::DataStorage;

namespace {

constexpr ChannelFilter CacheFilter = FilterColor | FilterExtra;
constexpr int TileSide = 64;
// Rows of a coarser level the opening job reduces between two looks at the cancel word.
constexpr int PrepareStripRows = 8 * TileSide;
// Coarser levels that a synchronous render reduces in bands before the view's next paint: three
// are 63/64 of the work; the rest is small enough for the paint.
constexpr int BandedReduceLevels = 3;

bool onTileGrid(const PointT<int>& p)
{
    return p.x % TileSide == 0 && p.y % TileSide == 0;
}

// The visible rectangle with its edges rounded outward to whole pixels and then to the tile grid.
RectT<int> SnapOutward(const RectT<double>& v)
{
    const auto down = [](double x) { return int(std::floor(std::floor(x) / TileSide)) * TileSide; };
    const auto up = [](double x) { return int(std::ceil(std::ceil(x) / TileSide)) * TileSide; };
    return RectT<int>(down(v.left), down(v.top), up(v.right), up(v.bottom));
}

// Clears the part of `oldBounds` outside `newBounds` in the channel and takes it out of `dirty`.
void ClearOutside(DataPyramid& pyramid, Channel channel, const RectT<int>& oldBounds, const RectT<int>& newBounds,
    tRegion<int>& dirty)
{
    if (oldBounds.isEmpty())
        return;
    tRegion<int> gone(oldBounds);
    gone.Exclude(newBounds);
    if (gone.isEmpty())
        return;
    DataChannel* target = pyramid.channelReadWrite(channel);
    const unsigned char zero[8] = {};
    for (const RectT<int>& r : gone)
        target->fillRect(r, zero);
    pyramid.level(0).InvalidateData(gone.BoundsBox(), channel);
    for (const RectT<int>& r : gone)
        dirty.Exclude(r);
}

// Copies the source channel into the pyramid's channel over the region, widened to the tile grid
// when the source sits on it, so that whole tiles are shared.
void CopyInto(
    DataPyramid& pyramid, Channel code, tRegion<int> region, const DataChannel& source, const PointT<int>& origin)
{
    if (region.isEmpty())
        return;
    if (onTileGrid(origin)) {
        region.AlignTo(TileSide, false);
        region.ClipTo(pyramid.level(0).rect());
    }
    DataChannel* target = pyramid.channelReadWrite(code);
    copy(*target, region, source, origin);
    for (const RectT<int>& r : region)
        pyramid.level(0).InvalidateData(r, code);
}

} // namespace

bool cSceneGraph::CompositeMatches() const
{
    if (m_cache.isEmpty() || m_composite.levelCount() == 0)
        return false;
    const PixelPlane& level0 = m_cache.level(0).plane();
    return m_composite.size() == level0.size()
        && m_composite.level(0).pixelFormat(CacheFilter) == level0.pixelFormat(CacheFilter)
        && m_composite.profile() == level0.profile();
}

int cSceneGraph::LevelForZoom() const
{
    if (!m_imageViewport)
        return 0;
    double zoom = m_imageViewport->ImageZoom();
    return m_cache.GetLevelForScale(zoom);
}

void cSceneGraph::Validate(int mode)
{
    m_pending = false;
    if (m_state < StateReady)
        return;
    const bool matches = CompositeMatches();
    // Without a matching composite (an opening) the job builds a whole new one.
    const bool async = mode == 0 && m_imageViewport;
    if (m_state == StateValidated) {
        if ((async || m_composite.baseLevel() == 0) && m_requests.load() == 0)
            return;
        m_state = StateReady;
    }
    if (m_async.load() && JobInProcessing()) {
        if (!async) {
            SetEnableJobContext(false);
            m_requests.store(0);
        } else if (PrepareJobData()) {
            if (m_background.load())
                m_cancel.fetch_or(2u);
            m_requests.fetch_add(1);
            return;
        }
    }
    if (!async && IsEnabledJobContext()) {
        // The worker must not pick up the synchronous render as a job of its own.
        SetEnableJobContext(false);
    }
    if (!async) {
        // A composite prepared by a job that was cancelled before its report.
        m_prepareComposite.store(false);
        DropPreparedComposite();
        m_newDocument = false;
    }
    m_async.store(async);
    m_rendered.assign(size_t(m_cache.levelCount()), tRegion<int>());

    ChannelsDirty collected;
    for (size_t i = 0; i < m_nodes.size(); ++i)
        m_nodes[i]->UpdateDirty(collected, true, i == 0);
    m_cache.InvalidateData(collected);
    UpdateSelectionPyramid();
    UpdateExtraPyramid();

    if (m_drawMode != DrawComposite && !m_thumbnailsOn && ExtraShownAlone()) {
        m_requests.store(0);
        m_state = StateValidated;
        m_validatedDocument = m_document.data();
        m_validatedRoot = m_document ? m_document->GetRoot().get() : nullptr;
        Q_EMIT Validated(m_document.data());
        return;
    }
    if (async) {
        if (!matches || m_newDocument)
            BeginOpening();
        FillJobData(nullptr);
        return;
    }
    m_renderLevel.store(mode == 1 || !matches || !m_imageViewport ? 0 : LevelForZoom());
    m_requestedLevel = -1;
    m_priority = RectT<int>();
    m_cancel.store(0);
    m_jobDocument = m_document.data();
    m_background.store(false);
    m_passes.store(m_cache.level(m_renderLevel.load()).dirty().isEmpty() ? 0 : 1);
    EvalJob();
}

bool cSceneGraph::ExtraShownAlone() const
{
    const int extra = DrawExtraMode();
    if (extra == 4 || extra == 5)
        return true;
    return m_drawMode == DrawExtraChannel && !m_workingChannels.hasChannel(ChMask)
        && !m_workingChannels.hasChannel(ChAlpha);
}

void cSceneGraph::UpdateSelectionPyramid()
{
    const Selection* selection = m_activeSelection.data();
    if (!selection || m_selectionDirty.isEmpty() || m_selectionPyramid.levelCount() == 0)
        return;
    if (m_drawMode == DrawSelection)
        m_extraDirty |= m_selectionDirty;
    const RectT<int> whole = m_selectionPyramid.level(0).rect();
    RectT<int> bounds = selection->OpacityBounds().translated(selection->Offset());
    if (!bounds.isEmpty())
        bounds &= whole;
    ClearOutside(m_selectionPyramid, ChSelection, m_selectionBounds, bounds, m_selectionDirty);
    m_selectionBounds = bounds;
    m_selectionDirty.ClipTo(bounds);
    if (!m_selectionDirty.isEmpty() && selection->Raster())
        CopyInto(m_selectionPyramid, ChSelection, m_selectionDirty, *selection->Raster(), selection->Offset());
    m_selectionPyramid.NotifyChanges();
    m_selectionDirty.clear();
}

void cSceneGraph::UpdateExtraPyramid()
{
    if (m_drawMode == DrawComposite || m_extraPyramid.levelCount() == 0)
        return;
    const RectT<int> oldBounds = m_extraBounds;
    RectT<int> bounds = oldBounds;
    const DataChannel* source = nullptr;
    if (m_drawMode == DrawSelection) {
        if (!m_extraDirty.isEmpty()) {
            bounds = m_selectionBounds;
            source = m_selectionPyramid.levelCount() ? m_selectionPyramid.channelReadOnly(ChSelection) : nullptr;
        }
    } else if (cBaseNodeSG* node = LayerNode(m_activeLayerId)) {
        const bool mask = m_workingChannels.hasChannel(ChMask);
        const PyramidScaledPP& pyramid = mask ? node->MaskPyramid() : node->SourcePyramid();
        const Channel channel = mask ? ChMask : ChAlpha;
        if (!pyramid.isEmpty()) {
            m_extraDirty |= pyramid.level(0).dirty()[channel];
            if (!m_extraDirty.isEmpty()) {
                bounds = mask ? node->MaskBounds() : node->SourceBounds();
                source = pyramid.level(0).ValidateData(m_extraDirty, channel, false).channelReadOnly(channel);
            }
        }
    }
    if (m_extraDirty.isEmpty())
        return;
    ClearOutside(m_extraPyramid, ChAlpha, oldBounds, bounds, m_extraDirty);
    m_extraBounds = bounds;
    m_extraDirty.ClipTo(bounds);
    if (source && source->channelType() == TypeU8)
        CopyInto(m_extraPyramid, ChAlpha, m_extraDirty, *source, PointT<int>(0, 0));
    m_extraDirty.clear();
    m_extraPyramid.NotifyChanges();
}

// ---- the job ----------------------------------------------------------------------------------

void cSceneGraph::DoFillJobData(const void*)
{
    m_jobDocument = m_document.data();
    // No job runs here: a composite a cancelled job left is stale.
    DropPreparedComposite();
    const bool opening = !CompositeMatches();
    m_prepareComposite.store(opening);
    if (opening) {
        // Full resolution like a synchronous opening, so that a later Validate(1) finds it done;
        // the view's zoom still belongs to the previous picture.
        m_renderLevel.store(0);
        m_requestedLevel = -1;
    } else if (m_requestedLevel >= 0) {
        m_renderLevel.store(m_requestedLevel);
        m_requestedLevel = -1;
    } else {
        m_renderLevel.store(LevelForZoom());
    }
    m_priority = RectT<int>();
    if (!opening && m_imageViewport && !m_cache.isEmpty()) {
        const RectT<double> visible = m_imageViewport->ImageViewRect(true);
        const SizeT<int> size = m_cache.level(0).size();
        if (visible.width() * visible.height() <= double(size.width) * double(size.height) * 0.5)
            m_priority = SnapOutward(visible);
    }
    m_background.store(false);
    m_jobSerial.fetch_add(1);
    const bool dirty = !m_cache.level(m_renderLevel.load()).dirty().isEmpty();
    m_passes.store((dirty ? 1 : 0) + (m_priority.isEmpty() ? 0 : 1));
    SetEnableJobContext(true);
}

bool cSceneGraph::PrepareJobData()
{
    return m_passes.load() != -1;
}

void cSceneGraph::EvalJob()
{
    const int remembered = m_renderLevel.load();
    int n = 0;
    // Once a report has finished the job, the GUI thread may fill the next one before this thread
    // looks at the pass count again: a new serial tells that too. From then on this job reads and
    // writes no job state.
    const unsigned serial = m_jobSerial.load();
    const auto ended = [&] { return m_passes.load() == -1 || m_jobSerial.load() != serial; };
    bool finished = false;
    if (m_passes.load() >= 1) {
        while (m_cancel.load() == 0) {
            const int l = m_renderLevel.load();
            PyramidLevelPP& level = m_cache.level(l);
            if (!level.dirty().isEmpty()) {
                ChannelsDirty d = level.dirty();
                tRegion<int> total = d.TotalDirty();
                // Every channel is composed again wherever any channel is dirty.
                d.Include(level.plane().channelSet(CacheFilter), total);
                ChannelsDirty done = d;
                if (!m_priority.isEmpty()) {
                    RectT<int> first = cBaseNodeSG::ToLevel(m_priority, l);
                    done.ClipTo(first);
                    for (const NodePtr& node : m_nodes)
                        node->ExpandEffectSourceBounds(l, RectT<int>(first), first);
                    first &= level.rect();
                    d.ClipTo(first);
                    total.ClipTo(first);
                    m_priority = RectT<int>();
                }
                if (!d.isEmpty())
                    RenderPass(l, d, total);
                if (m_cancel.load() == 0 && m_prepareComposite.load())
                    PrepareComposite(l);
                else if (m_cancel.load() == 0 && m_async.load())
                    ReduceRendered(l, total);
                else if (m_cancel.load() == 0 && m_imageViewport)
                    ReduceRenderedInBands(l, total);
                if (m_cancel.load())
                    break;
                level.dirty().Exclude(done);
                {
                    std::lock_guard<std::mutex> lock(m_remainingLock);
                    m_remaining = level.dirty().TotalDirty();
                }
                m_rendered[size_t(l)] |= total;
                Report(n + 1, &d);
                if (ended()) {
                    finished = true;
                    break;
                }
            }
            if (m_cancel.load())
                break;
            m_background.store(m_passes.load() > 1);
            m_renderLevel.store(remembered);
            if (++n >= m_passes.load())
                break;
        }
    }
    if (finished)
        return;
    m_background.store(false);
    if (m_cancel.load() & 1u) {
        m_passes.store(-1);
    } else {
        m_passes.store(n);
        Report(n, nullptr);
        if (ended())
            return; // the final report finished the job
    }
    if (m_cancel.load())
        m_requests.store(0);
}

void cSceneGraph::RenderPass(int l, ChannelsDirty& d, const tRegion<int>& total)
{
    PyramidLevelPP& level = m_cache.level(l);
    RectT<int>& bounds = m_levelBounds[size_t(l)];
    const PixelFormat zeros = level.plane().pixelFormat(CacheFilter);
    if (!bounds.isEmpty()) {
        tRegion<int> clear = total;
        clear.ClipTo(bounds);
        fill(level.plane(), clear, nullptr, zeros);
    }
    RectT<int> covered;
    for (size_t i = 0; i < m_nodes.size() && m_cancel.load() == 0; ++i)
        m_nodes[i]->Render(level, d, i == 0, covered, m_cancel, m_buffers);
    if (m_cancel.load() == 0 && covered != bounds) {
        tRegion<int> gone(bounds);
        gone.Exclude(covered);
        fill(level.plane(), gone, nullptr, zeros);
        bounds = covered;
    }
}

void cSceneGraph::Report(int code, const ChannelsDirty* dirty)
{
    if (m_async.load())
        SendSignalToGUI(code, dirty);
    else
        SignalFromWorkThread(code, dirty);
}

void cSceneGraph::SignalFromWorkThread(int code, const void* data)
{
    const int l = m_renderLevel.load();
    if (data) {
        const ChannelsDirty& d = *static_cast<const ChannelsDirty*>(data);
        const PixelPlane& plane = m_cache.level(l).plane();
        if (m_prepared.levelCount() > 0) {
            // The opening job's composite: its levels are ready, so the views' first paints only
            // upload them.
            m_composite.swap(m_prepared);
            DropPreparedComposite();
        } else if (!CompositeMatches()) {
            m_composite = plane;
        } else {
            if (l != m_composite.baseLevel())
                m_composite.SetBaseLevel(l, false);
            if (!d.isEmpty()) {
                const tRegion<int> total = d.TotalDirty();
                m_composite.FastUpdate(plane, total);
                AdoptReduced(total);
            }
        }
    }
    if (m_reduced.levelCount() > 0) {
        DataPyramid none;
        m_reduced.swap(none);
    }
    if (code != m_passes.load())
        return;
    if (!data && code == 0 && CompositeMatches()) {
        const int base = m_composite.baseLevel();
        const PyramidLevelPP& level = m_cache.level(l);
        if (base < l) {
            if (!m_cache.level(base).dirty().isEmpty()) {
                m_composite.SetBaseLevel(l, false);
                m_composite.FastUpdate(level.plane(), tRegion<int>(level.rect()));
            } else {
                m_composite.SetBaseLevel(l, true);
            }
        } else if (base > l) {
            m_composite.SetBaseLevel(l, false);
            m_composite.FastUpdate(level.plane(), tRegion<int>(level.rect()));
        }
    }
    FinishJob();
}

void cSceneGraph::BeginOpening()
{
    m_newDocument = false;
    // The views let go of the previous picture and read nothing until the job's composite comes.
    if (m_composite.levelCount() > 0) {
        DataPyramid none;
        m_composite.swap(none);
    }
    // The job builds the composite in a pass: a clean level 0 (the same picture set again, or
    // only its profile changed) is composed again.
    PyramidLevelPP& level = m_cache.level(0);
    if (level.dirty().isEmpty())
        m_cache.InvalidateData(level.rect(), level.plane().channelSet(CacheFilter));
}

// Job thread: the composite the report would make of level 0, with every coarser level reduced
// here, the large ones in bands on several threads. Published only when not cancelled; the GUI
// thread swaps it in at the pass's report.
void cSceneGraph::PrepareComposite(int l)
{
    if (l != 0)
        return;
    const PixelPlane& plane = m_cache.level(0).plane();
    DataPyramid prepared(plane);
    const tRegion<int> whole(prepared.level(0).rect());
    const int banded = std::min(BandedReduceLevels, prepared.levelCount() - 1);
    if (ReduceInBands(prepared, plane, whole, banded) && ReduceInStrips(prepared, whole, banded + 1))
        m_prepared.swap(prepared);
}

void cSceneGraph::ReduceRendered(int l, const tRegion<int>& total)
{
    if (total.isEmpty())
        return;
    const PixelPlane& plane = m_cache.level(l).plane();
    DataPyramid reduced(plane);
    // Only the banded levels: in a pyramid of its own, a tile of a coarser level would be reduced
    // from the whole footprint of level 0 under it (about 1024 x 1024 pixels a tile at level 4, on
    // one thread), while the composite's paint reduces it from its own valid level below.
    if (ReduceInBands(reduced, plane, total, std::min(BandedReduceLevels, reduced.levelCount() - 1)))
        m_reduced.swap(reduced);
}

bool cSceneGraph::ReduceInStrips(DataPyramid& pyramid, const tRegion<int>& total, int first) const
{
    const ChannelSet channels = pyramid.level(0).channelSet(CacheFilter);
    // Level by level, in strips, so that a cancel is seen and each step reads a computed level.
    for (int k = first; k < pyramid.levelCount(); ++k) {
        const PyramidLevel& target = pyramid.level(k);
        for (const RectT<int>& r : total) {
            const RectT<int> scaled = ProcessingPyramid::scaleToLevel(r, k) & target.rect();
            for (int top = scaled.top; top < scaled.bottom; top += PrepareStripRows) {
                if (m_cancel.load())
                    return false;
                const RectT<int> strip(scaled.left, top, scaled.right, std::min(scaled.bottom, top + PrepareStripRows));
                for (Channel c : channels)
                    target.ValidateData(strip, c);
            }
        }
    }
    return true;
}

void cSceneGraph::ReduceRenderedInBands(int l, const tRegion<int>& total)
{
    if (total.isEmpty())
        return;
    const PixelPlane& plane = m_cache.level(l).plane();
    DataPyramid merged(plane);
    ReduceInBands(merged, plane, total, std::min(BandedReduceLevels, merged.levelCount() - 1));
    m_reduced.swap(merged);
}

bool cSceneGraph::ReduceInBands(
    DataPyramid& merged, const PixelPlane& plane, const tRegion<int>& total, int levels) const
{
    const ChannelSet channels = plane.channelSet(CacheFilter);
    // Finer levels first, as a level's tiles are taken only over valid finer ones.
    for (int k = 1; k <= levels; ++k) {
        tRegion<int> region;
        for (const RectT<int>& r : total)
            region |= ProcessingPyramid::scaleToLevel(r, k) & merged.level(k).rect();
        if (!reduceLevelInBands(merged, k, region, channels, &m_cancel))
            return false;
    }
    return true;
}

void cSceneGraph::AdoptReduced(const tRegion<int>& total)
{
    const int base = m_composite.baseLevel();
    // Tiles reduced another way than the composite reduces its own would show another picture.
    if (m_reduced.levelCount() == 0 || m_reduced.size() != m_composite.level(base).size()
        || m_reduced.filteringFlags() != m_composite.filteringFlags()
        || bool(m_reduced.palette()) != bool(m_composite.palette()))
        return;
    const ChannelSet channels = m_reduced.level(0).channelSet(CacheFilter);
    const int count = std::min(m_reduced.levelCount(), m_composite.levelCount() - base);
    for (int k = 1; k < count; ++k) {
        PyramidLevel& target = m_composite.level(base + k);
        for (const RectT<int>& r : total) {
            const RectT<int> scaled = ProcessingPyramid::scaleToLevel(r, k) & target.rect();
            for (Channel c : channels)
                target.AdoptValidTiles(m_reduced.level(k), scaled, c);
        }
    }
}

void cSceneGraph::DropPreparedComposite()
{
    if (m_prepared.levelCount() == 0)
        return;
    DataPyramid none;
    m_prepared.swap(none);
}

void cSceneGraph::FinishJob()
{
    m_passes.store(-1);
    if (m_requests.load() != 0) {
        m_requests.store(0);
        m_state = StateReady;
        m_pending = true;
        Q_EMIT DeferredValidate();
        return;
    }
    m_validatedDocument = m_jobDocument.data();
    m_validatedRoot = m_jobDocument ? m_jobDocument->GetRoot().get() : nullptr;
    m_state = StateValidated;
    Q_EMIT Validated(m_jobDocument.data());
}

void cSceneGraph::ViewportZoomed(double zoom)
{
    if (m_state <= StateBuilt || m_cache.levelCount() < 2 || !CompositeMatches())
        return;
    const int t = m_cache.GetLevelForScale(zoom);
    if (t >= m_composite.baseLevel())
        return;
    RequestLevel(t);
}

void cSceneGraph::RequestLevel(int t)
{
    if (m_requestedLevel < 0 || t < m_requestedLevel)
        m_requestedLevel = t;
    if (m_async.load() && JobInProcessing() && PrepareJobData()) {
        if (m_background.load())
            m_cancel.fetch_or(2u);
        m_requests.fetch_add(1);
        return;
    }
    m_async.store(true);
    m_rendered.assign(size_t(m_cache.levelCount()), tRegion<int>());
    FillJobData(nullptr);
}

bool cSceneGraph::RequestFullResolution()
{
    if (!m_imageViewport || m_state < StateReady || m_drawMode != DrawComposite) {
        Validate(1);
        return true;
    }
    if (m_state == StateValidated && CompositeMatches()) {
        // A job that is still running may be the background pass of this level: until it has
        // ended, level 0 is rendered over the visible part only.
        if (m_composite.baseLevel() == 0 && m_passes.load() == -1 && m_requests.load() == 0 && !m_pending)
            return true;
        RequestLevel(0);
        return false;
    }
    // A validation queued or running (an opening renders level 0 in any case): asked again when
    // it has ended. Anything else is rendered here, as before.
    if (m_pending || JobInProcessing())
        return false;
    Validate(1);
    return true;
}

void cSceneGraph::ViewportPanned()
{
    if (!m_background.load() || !m_imageViewport || m_cache.isEmpty())
        return;
    const RectT<int> visible
        = cBaseNodeSG::ToLevel(SnapOutward(m_imageViewport->ImageViewRect(true)), m_renderLevel.load());
    bool stillDirty = false;
    {
        std::lock_guard<std::mutex> lock(m_remainingLock);
        stillDirty = m_remaining.intersects(visible);
    }
    if (stillDirty && JobInProcessing() && PrepareJobData()) {
        // The background pass gives way; the follow-up job renders the newly visible part first.
        m_cancel.fetch_or(2u);
        m_requests.fetch_add(1);
    }
}

} // namespace Nuvra::Document::Detail
