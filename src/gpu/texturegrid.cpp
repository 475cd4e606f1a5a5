/*
 * Keeps a matrix of textures in step with the visible tiles of one pyramid level. InitCache binds
 * a source entry from a shared registry and has to come first, because UpdateTextures does nothing
 * without one. UpdateTextures lets InitGrid fit the matrix to the wanted tiles, then fills stale
 * nodes, either all through fillAll or from the head of a priority queue up to a measured budget.
 * Both ways set aside nodes that the entry holds back and pass the rest to fillNodes. The queue
 * stores pointers into the matrix, so it is rebuilt or cleared whenever the matrix is replaced.
 */
#include "gpu/texturegrid.h"

#include "datastorage/processing/workerteam.h"
#include "datastorage/pyramid/datapyramid.h"

#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace Nuvra::GPU {

using namespace Nuvra::DataStorage;

namespace {

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
int roundHalfAway(double v)
{
    return int(std::round(v));
}

// Takes a long long so that a large computed rate is limited before it is narrowed to int. A rate
// of 0 becomes 5, so a slow update still makes progress.
int clampBudget(long long value)
{
    return int(std::clamp<long long>(value, GridMinBudget, GridMaxBudget));
}

// Views the matrix storage as one flat run, for loops that need no row or column. An empty matrix
// gives an empty span.
std::span<cTextureGrid::sNodeInfo> allNodes(MatrixDynamic<cTextureGrid::sNodeInfo>& m)
{
    return { m.data(), std::size_t(m.rows()) * std::size_t(m.columns()) };
}

// The timer starts on the first call, so a value has meaning only as a difference between two
// calls.
long long wallMicroseconds()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.nsecsElapsed() / 1000;
}

} // namespace

cTextureGrid::cTextureGrid() = default;

cTextureGrid::~cTextureGrid()
{
    // Gives up the source entry through the same path as a change of entry, so the registry does
    // not keep an entry that only this grid was using.
    ResetCacheEntry();
    for (sNodeInfo& node : allNodes(m_nodes))
        delete node.texture;
}

void cTextureGrid::setClockForTesting(std::function<long long()> clock)
{
    m_clock = std::move(clock);
}

long long cTextureGrid::now() const
{
    return m_clock ? m_clock() : wallMicroseconds();
}

// Rounds the left and top edges down and the exclusive right and bottom edges up. Pixels 100 to
// 300 give columns 0 to (300 + 127) >> 7 = 3, that is nodes 0, 1 and 2.
RectT<int> cTextureGrid::NodeRangeFor(const RectT<int>& r)
{
    RectT<int> range(r.left >> GridNodeShift, r.top >> GridNodeShift, (r.right + GridNodeSide - 1) >> GridNodeShift,
        (r.bottom + GridNodeSide - 1) >> GridNodeShift);
    // An empty rectangle on a node boundary would give an empty range: 128 to 128 yields 1 to 1.
    // Widening it to 1 to 2 keeps at least one node for the matrix.
    range.right = std::max(range.right, range.left + 1);
    range.bottom = std::max(range.bottom, range.top + 1);
    return range;
}

// Cuts the tile to the image set by the last InitGrid. With an image 300 pixels wide, column 2
// covers 256 to 300, so it is 44 wide, and column 3 comes out empty.
RectT<int> cTextureGrid::NodeImageRect(int column, int row) const
{
    const RectT<int> part(column * GridNodeSide, row * GridNodeSide, column * GridNodeSide + GridNodeSide,
        row * GridNodeSide + GridNodeSide);
    return part & m_imageRect;
}

// ---- cache entry -------------------------------------------------------------------------------

bool cTextureGrid::IsValidCache() const
{
    return m_cache && m_cache->pyramid && m_cache->pyramid->levelCount() > 0 && m_cache->textureFormat != TexNone;
}

bool cTextureGrid::DirectCopy() const
{
    return IsValidCache() && m_cache->inputCode == 0 && m_cache->outputCode == 0;
}

eTexFormat cTextureGrid::TextureFmt() const
{
    return m_cache ? m_cache->textureFormat : TexNone;
}

void cTextureGrid::ResetCacheEntry()
{
    if (!m_cache)
        return;
    // Two references are the registry's and this grid's own, so at that count no other grid uses
    // the entry and it leaves the registry. With more, only this grid's reference is dropped. The
    // search compares against m_cache, which is why the pointer is cleared last.
    if (m_cache->refCount() <= 2) {
        auto& registry = TextureCacheRegistry();
        auto it = std::find_if(registry.begin(), registry.end(),
            [this](const SmartPtr<sCacheEntry>& e) { return e.get() == m_cache.get(); });
        if (it != registry.end())
            registry.erase(it);
    }
    m_cache = nullptr;
}

// Does its work only after a full invalidation. Otherwise the arguments are ignored and the
// present entry is just checked, so a caller that changes the channels or the profile must call
// MarkFullDirty first.
bool cTextureGrid::InitCache(const DataPyramid* pyramid, const ChannelSet& channels, const ProfilePtr& display)
{
    if (!m_fullDirty)
        return IsValidCache();
    m_fullDirty = false;

    ChannelSet set = channels;
    const ChannelSet asked = channels.filter(FilterColor);
    if (pyramid && pyramid->levelCount() > 0) {
        const ChannelSet levelColours = pyramid->level(0).channelSet(FilterColor);
        // When the requested colour channels do not fit the colour space of level 0, they are
        // replaced by that level's own colour channels. Requested channels that are not colours
        // stay in the set.
        if (asked.incompleteColorSpace() != levelColours.colorSpace()) {
            set -= asked;
            set |= levelColours;
        }
    }

    auto& registry = TextureCacheRegistry();
    SmartPtr<sCacheEntry> found;
    for (const SmartPtr<sCacheEntry>& e : registry) {
        if (e->pyramid != pyramid)
            continue;
        // Two single-channel sets match even when the channels differ, so switching from one
        // channel to another reuses the entry. The channel comparison further down then
        // initialises it again for the new set.
        if (e->channels == set || (set.count() == 1 && e->channels.count() == 1)) {
            found = e;
            break;
        }
    }
    if (!found) {
        ResetCacheEntry();
        m_cache = SmartPtr<sCacheEntry>(new sCacheEntry(pyramid, set, display));
        registry.push_back(m_cache);
        return IsValidCache();
    }
    // The local pointer holds a reference of its own, so the entry survives whatever
    // ResetCacheEntry removes from the registry.
    if (found.get() != m_cache.get()) {
        ResetCacheEntry();
        m_cache = found;
    }
    // A change number of 0 counts as none given and does not by itself cause new data. A differing
    // channel set does so whatever the number is.
    if ((m_changeNumber != 0 && m_changeNumber != m_cache->changeNumber) || !(m_cache->channels == set))
        m_cache->InitData(m_changeNumber, set, display);
    return IsValidCache();
}

// ---- state -------------------------------------------------------------------------------------

bool cTextureGrid::IsResourcesGPU() const
{
    return std::any_of(m_nodes.storage().begin(), m_nodes.storage().end(),
        [](const sNodeInfo& n) { return n.texture && n.texture->hasHandle(); });
}

// Needs the OpenGL context, since it releases the textures but keeps the texture objects for later
// use. Every node becomes stale, and with the queue empty the next update goes through fillAll
// unless InitGrid builds a new queue.
void cTextureGrid::CleanupGPU()
{
    for (int r = 0; r < m_nodes.rows(); ++r)
        for (int c = 0; c < m_nodes.columns(); ++c) {
            sNodeInfo& node = m_nodes(r, c);
            node.flags = 0;
            if (node.texture)
                node.texture->Release();
        }
    m_toFill = m_nodes.rows() * m_nodes.columns();
    m_queue.clear();
}

// Leaves the textures allocated, unlike CleanupGPU, so FillNodeTexture can write into them again
// if the format still fits. The source entry itself is looked up again by the next InitCache.
void cTextureGrid::MarkFullDirty(int change)
{
    m_fullDirty = true;
    m_changeNumber = change;
    m_queue.clear();
    m_toFill = m_nodes.rows() * m_nodes.columns();
    for (int r = 0; r < m_nodes.rows(); ++r)
        for (int c = 0; c < m_nodes.columns(); ++c)
            m_nodes(r, c).flags = 0;
}

void cTextureGrid::MarkPartialDirty(int change)
{
    // Without a usable entry there is nothing to update in part, so the request turns into a full
    // invalidation.
    if (!m_cache || !m_cache->pyramid || m_cache->pyramid->levelCount() == 0 || m_cache->textureFormat == TexNone) {
        m_fullDirty = true;
        m_changeNumber = change;
        return;
    }
    // If a full invalidation is already pending, InitCache will compare the recorded number with
    // the entry's. Only otherwise is the entry told of the change directly.
    if (m_fullDirty)
        m_changeNumber = change;
    else
        m_cache->SourcePartialDirty(change);
    if (m_level < 0 || m_nodes.rows() == 0)
        return;
    const int s = 1 << m_level;
    for (const RectT<int>& r : m_cache->pyramid->changedRegion()) {
        // Scales the changed rectangle down by 2^level, then to nodes, rounding outward at both
        // steps. At level 2, pixels 1000 to 1030 become 250 to 258, which gives columns 1 to 3,
        // that is nodes 1 and 2.
        RectT<int> cells(r.left / s / GridNodeSide, r.top / s / GridNodeSide,
            ((r.right + s - 1) / s + GridNodeSide - 1) / GridNodeSide,
            ((r.bottom + s - 1) / s + GridNodeSide - 1) / GridNodeSide);
        cells.right = std::max(cells.right, cells.left + 1);
        cells.bottom = std::max(cells.bottom, cells.top + 1);
        // Clipping to the laid-out range keeps the matrix indices below within bounds, as they are
        // relative to that range.
        cells &= m_nodeRange;
        for (int row = cells.top; row < cells.bottom; ++row)
            for (int column = cells.left; column < cells.right; ++column) {
                sNodeInfo& node = m_nodes(row - m_nodeRange.top, column - m_nodeRange.left);
                // Counting only nodes that were filled keeps m_toFill right when changed
                // rectangles overlap. The queue is left alone: these nodes are picked up when it
                // is next rebuilt or when fillAll runs.
                if (node.flags & NodeFilled) {
                    node.flags = 0;
                    ++m_toFill;
                }
            }
    }
}

void cTextureGrid::AddDirtyBackground(tRegion<int>& region, const RectT<int>& clip) const
{
    for (const sNodeInfo& node : m_nodes.storage()) {
        // Nodes outside the image have an empty screen rectangle and add nothing. The others count
        // until they are marked as drawn.
        if (node.screenRect.isEmpty() || (node.flags & NodeDrawn))
            continue;
        const RectT<int> part = node.screenRect & clip;
        if (!part.isEmpty())
            region.Include(part);
    }
}

// ---- layout ------------------------------------------------------------------------------------

void cTextureGrid::UpdateScreenCoord(const tAffineTransform<double>& t)
{
    for (int r = 0; r < m_nodes.rows(); ++r)
        for (int c = 0; c < m_nodes.columns(); ++c) {
            sNodeInfo& node = m_nodes(r, c);
            // New positions mean that the node has to be drawn again, but the texture's pixels do
            // not depend on the position, so NodeFilled stays.
            node.flags &= ~unsigned(NodeDrawn);
            const RectT<int> part = NodeImageRect(m_nodeRange.left + c, m_nodeRange.top + r);
            if (part.isEmpty()) {
                node.screenRect = RectT<int>();
                node.imageSize = SizeT<int>();
                continue;
            }
            node.imageSize = part.size();
            // The corner order matches the one stated for sNodeInfo::corners. All four are mapped
            // because under a rotation or mirroring the first need not be the top left on the
            // screen.
            const PointT<double> corners[4] = { t.map(part.left, part.top), t.map(part.right, part.top),
                t.map(part.right, part.bottom), t.map(part.left, part.bottom) };
            double minX = 0, minY = 0, maxX = 0, maxY = 0;
            for (int i = 0; i < 4; ++i) {
                // Neighbouring nodes map the same shared corners and round them the same way, so
                // their edges meet on whole pixels without a gap.
                const double x = roundHalfAway(corners[i].x);
                const double y = roundHalfAway(corners[i].y);
                node.corners[i] = PointT<float>(float(x), float(y));
                minX = i == 0 ? x : std::min(minX, x);
                minY = i == 0 ? y : std::min(minY, y);
                maxX = i == 0 ? x : std::max(maxX, x);
                maxY = i == 0 ? y : std::max(maxY, y);
            }
            RectT<int> screen(int(std::floor(minX)), int(std::floor(minY)), int(std::ceil(maxX)), int(std::ceil(maxY)));
            // A node shrunk to nothing by rounding still covers one pixel, so that it is not taken
            // for one outside the image.
            screen.right = std::max(screen.right, screen.left + 1);
            screen.bottom = std::max(screen.bottom, screen.top + 1);
            node.screenRect = screen;
        }
}

void cTextureGrid::CreateQueue(const PointT<int>& shift)
{
    // Clearing comes before the early return because the entries may point into a matrix that has
    // just been replaced. An empty queue sends UpdateTextures to fillAll, which is wanted when the
    // speed is unknown (-1) or everything fits the budget.
    m_queue.clear();
    if (m_budget == -1 || m_toFill <= m_budget)
        return;
    m_queue.reserve(std::size_t(m_toFill));
    // The shift is the old range's origin minus the new one's. Moving from top row 0 to 2 gives
    // -2, so new rows appear at the bottom and the bottom row is filled first. Without a shift the
    // middle is the focus.
    const int focusRow = shift.y < 0 ? m_nodeRange.bottom - 1
        : shift.y > 0                ? m_nodeRange.top
                                     : (m_nodeRange.top + m_nodeRange.bottom) / 2;
    const int focusColumn = shift.x < 0 ? m_nodeRange.right - 1
        : shift.x > 0                   ? m_nodeRange.left
                                        : (m_nodeRange.left + m_nodeRange.right) / 2;
    for (int r = 0; r < m_nodes.rows(); ++r)
        for (int c = 0; c < m_nodes.columns(); ++c) {
            sNodeInfo& node = m_nodes(r, c);
            const int row = m_nodeRange.top + r;
            const int column = m_nodeRange.left + c;
            const RectT<int> part = NodeImageRect(column, row);
            // Nodes outside the image are counted in m_toFill by a new layout but get no entry
            // here. fillAll settles that count once the queue has run out.
            if (part.isEmpty() || (node.flags & NodeFilled))
                continue;
            const int dx = column - focusColumn;
            const int dy = row - focusRow;
            // Squared distance in nodes, so 3 across and 4 down gives 25, the same as 5 across.
            // Equal distances are then ordered by top and left edge.
            m_queue.push_back({ dx * dx + dy * dy, part, &node });
        }
    std::stable_sort(m_queue.begin(), m_queue.end(), [](const sTexGenPriority& a, const sTexGenPriority& b) {
        if (a.priority != b.priority)
            return a.priority < b.priority;
        if (a.rect.top != b.rect.top)
            return a.rect.top < b.rect.top;
        return a.rect.left < b.rect.left;
    });
}

// Hands old textures to new nodes by storage position, not by tile, so all contents are stale.
// With 12 old and 20 new nodes, 12 textures move and 8 are created. The caller must set m_toFill
// before it calls CreateQueue, since this method does not.
void cTextureGrid::relayout(MatrixDynamic<sNodeInfo>& old, const RectT<int>& newRange)
{
    m_nodes = MatrixDynamic<sNodeInfo>(newRange.height(), newRange.width());
    const std::span<sNodeInfo> before = allNodes(old);
    const std::span<sNodeInfo> after = allNodes(m_nodes);
    const std::size_t common = std::min(before.size(), after.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Emptying the old slot leaves a single owner, so the cleanup of the surplus below cannot
        // delete a texture that has moved.
        after[i].texture = std::exchange(before[i].texture, nullptr);
        after[i].flags = 0;
    }
    for (std::size_t i = common; i < before.size(); ++i) {
        if (before[i].texture)
            before[i].texture->Release();
        delete std::exchange(before[i].texture, nullptr);
    }
    for (std::size_t i = common; i < after.size(); ++i)
        after[i].texture = new cTexture2D;
    m_nodeRange = newRange;
}

// Moves the textures of tiles in both ranges together with their filled state, then offers the
// remaining allocated ones to the new tiles. Sets m_toFill itself, unlike relayout.
void cTextureGrid::scroll(MatrixDynamic<sNodeInfo>& old, const RectT<int>& oldRange, const RectT<int>& newRange)
{
    m_nodes = MatrixDynamic<sNodeInfo>(newRange.height(), newRange.width());
    const int oldCount = oldRange.width() * oldRange.height();
    const int newCount = newRange.width() * newRange.height();
    m_toFill = newCount;
    // Limits how many allocated textures survive. For 80 nodes scrolled by one column of 8, the 72
    // shared ones use up 72, which leaves room for 8 spares, just enough for the new column.
    // Shared textures are kept even if this falls below zero; then no spares are kept.
    int keep = std::min({ oldCount, newCount, GridMaxSpareTextures });

    const RectT<int> overlap = oldRange & newRange;
    for (int row = overlap.top; row < overlap.bottom; ++row)
        for (int column = overlap.left; column < overlap.right; ++column) {
            sNodeInfo& from = old(row - oldRange.top, column - oldRange.left);
            sNodeInfo& to = m_nodes(row - newRange.top, column - newRange.left);
            to.texture = std::exchange(from.texture, nullptr);
            to.flags = from.flags & NodeFilled;
            if (to.texture && to.texture->hasHandle())
                --keep;
            if (to.flags & NodeFilled)
                --m_toFill;
        }

    std::vector<cTexture2D*> spares;
    for (sNodeInfo& node : allNodes(old)) {
        cTexture2D* texture = std::exchange(node.texture, nullptr);
        if (!texture)
            continue;
        // Only a texture with an OpenGL handle is worth keeping, because the others can be
        // replaced by a new object at no OpenGL cost.
        if (texture->hasHandle() && keep > 0) {
            spares.push_back(texture);
            --keep;
            continue;
        }
        texture->Release();
        delete texture;
    }

    if (m_toFill != 0) {
        for (sNodeInfo& node : allNodes(m_nodes)) {
            if (!node.texture) {
                if (!spares.empty()) {
                    node.texture = spares.back();
                    spares.pop_back();
                } else {
                    node.texture = new cTexture2D;
                }
            } else if (!node.texture->hasHandle() && !spares.empty()) {
                // The node's own texture has no handle, so it is exchanged for a spare that has
                // storage already.
                delete node.texture;
                node.texture = spares.back();
                spares.pop_back();
            }
        }
    }
    // FillNodeTexture dereferences the pointer, so each node must end up with a texture object,
    // even when the step above was skipped.
    for (sNodeInfo& node : allNodes(m_nodes))
        if (!node.texture)
            node.texture = new cTexture2D;
    for (cTexture2D* texture : spares) {
        texture->Release();
        delete texture;
    }
    m_nodeRange = newRange;
}

void cTextureGrid::InitGrid(const RectT<int>& nodeRange, const RectT<int>& imageRect, int level,
    const PointT<double>& scale, const tAffineTransform<double>& transform, eTexFilter filterMin, eTexFilter filterMag)
{
    const PointT<double> o = transform.map(0.0, 0.0);
    // Compared in whole pixels, so a move of the origin from 10.2 to 10.4 counts as no move.
    const PointT<int> origin(roundHalfAway(o.x), roundHalfAway(o.y));

    // The same tiles, level and filters leave the textures, m_toFill and the queue untouched. At
    // most the screen positions are computed again.
    if (nodeRange == m_nodeRange && level == m_level && filterMin == m_filterMin && filterMag == m_filterMag
        && m_nodes.rows() > 0) {
        if (imageRect == m_imageRect && scale == m_scale && origin == m_origin)
            return;
        m_imageRect = imageRect;
        m_scale = scale;
        m_origin = origin;
        UpdateScreenCoord(transform);
        return;
    }
    m_imageRect = imageRect;
    m_origin = origin;

    // The first layout has no textures to take over. m_toFill is set before CreateQueue, which
    // compares it with the budget.
    if (m_nodes.rows() == 0 || m_nodes.columns() == 0) {
        m_nodeRange = nodeRange;
        m_level = level;
        m_scale = scale;
        m_filterMin = filterMin;
        m_filterMag = filterMag;
        m_nodes = MatrixDynamic<sNodeInfo>(nodeRange.height(), nodeRange.width());
        for (sNodeInfo& node : allNodes(m_nodes))
            node.texture = new cTexture2D;
        UpdateScreenCoord(transform);
        m_toFill = nodeRange.width() * nodeRange.height();
        CreateQueue(PointT<int>(0, 0));
        return;
    }

    if (filterMin != m_filterMin || filterMag != m_filterMag) {
        m_filterMin = filterMin;
        m_filterMag = filterMag;
        // A texture whose filter is still unset is skipped, as FillNodeTexture passes the current
        // filters to Init.
        for (sNodeInfo& node : allNodes(m_nodes))
            if (node.texture && node.texture->filterMin() != TexFilterUnset) {
                node.texture->SetFilterMin(filterMin);
                node.texture->SetFilterMag(filterMag);
            }
        // A change of filters alone does not alter the pixels, so nothing becomes stale.
        if (nodeRange == m_nodeRange && level == m_level) {
            m_scale = scale;
            UpdateScreenCoord(transform);
            return;
        }
    }

    m_scale = scale;
    const RectT<int> oldRange = m_nodeRange;
    // The old matrix still owns its textures until scroll or relayout takes them out. The old
    // range is copied first because both methods overwrite m_nodeRange.
    MatrixDynamic<sNodeInfo> old = std::move(m_nodes);
    // Tiles can be carried over only within one level and where the ranges meet. In other cases
    // relayout reuses just the texture objects.
    if (level == m_level && !(oldRange & nodeRange).isEmpty()) {
        scroll(old, oldRange, nodeRange);
        UpdateScreenCoord(transform);
        CreateQueue(PointT<int>(oldRange.left - nodeRange.left, oldRange.top - nodeRange.top));
        return;
    }
    m_level = level;
    relayout(old, nodeRange);
    UpdateScreenCoord(transform);
    m_toFill = nodeRange.width() * nodeRange.height();
    CreateQueue(PointT<int>(0, 0));
}

// ---- filling -----------------------------------------------------------------------------------

void cTextureGrid::FillNodeTexture(sNodeInfo& node, const RectT<int>& rect, eTexFilter filterMin, eTexFilter filterMag,
    bool uniformTest, int path, const unsigned char* read)
{
    // Must be the same choice as in fillNodes, which computes the size of the packed rows from
    // this format.
    const eTexFormat format = m_cache->textureFormat == TexNone ? TexLuminance8 : m_cache->textureFormat;
    cTexture2D& texture = *node.texture;
    sTexLockInfo lock;
    const int test = uniformTest ? 1 : 0;
    bool locked;
    // Existing storage is overwritten in place only if it has the right format and a uniform code
    // of 0. Otherwise Init sets the texture up again at the full node size.
    if (texture.hasHandle() && texture.format() == format && texture.uniformCode() == 0) {
        locked = texture.Lock(lock, RectT<int>(0, 0, texture.width(), texture.height()), test);
    } else {
        texture.Init(GridNodeSide, GridNodeSide, format, TexClampToEdge, false, filterMin, filterMag);
        locked = texture.Lock(lock, test);
    }
    if (!locked)
        return;
    bool haveData;
    // Pixels read ahead are tightly packed, while the locked rows are lock.pitch bytes apart, so
    // they are copied row by row. Without them the entry writes straight into the locked memory.
    if (read) {
        haveData = path != sCacheEntry::ReadNothing;
        const std::size_t rowBytes = std::size_t(rect.width()) * std::size_t(TexPixelSize(format));
        for (int y = 0; haveData && y < rect.height(); ++y)
            std::memcpy(
                lock.data + std::size_t(y) * std::size_t(lock.pitch), read + std::size_t(y) * rowBytes, rowBytes);
    } else {
        haveData = m_cache->GetData(m_level, rect, lock.data, unsigned(lock.pitch));
    }
    // With no data the mark replaces the uniform test and the edge is not padded. The texture is
    // still unlocked and the node still counts as filled, so it is not asked for again at every
    // frame.
    if (!haveData) {
        lock.uniformTest = NoConversionMark;
    } else if (lock.uniformTest != 0 && lock.uniformTest != NoConversionMark) {
        // Repeat the first pixel over the rest, so that a single-value part at the image's right and
        // bottom edges is still found single-valued.
        const int bpp = TexPixelSize(format);
        const unsigned char* first = lock.data;
        for (int y = 0; y < lock.rows; ++y) {
            unsigned char* row = lock.data + std::size_t(y) * std::size_t(lock.pitch);
            // For a part 44 wide and 20 high, rows 0 to 19 are padded from x = 44 and the rows
            // below from x = 0.
            const int from = y < rect.height() ? rect.width() : 0;
            for (int x = from; x < lock.pitch / bpp; ++x)
                std::memcpy(row + std::size_t(x) * std::size_t(bpp), first, std::size_t(bpp));
        }
    }
    texture.Unlock(lock);
    // Assigning instead of adding the flag also clears NodeDrawn, so the new contents are due to
    // be drawn.
    node.flags = NodeFilled;
}

// Works through batches in three steps: prepare the reads in turn, read on several threads, then
// upload in turn. The uploads stay on the calling thread because the OpenGL context is current
// only there.
void cTextureGrid::fillNodes(const std::vector<std::pair<sNodeInfo*, RectT<int>>>& nodes, bool uniformTest)
{
    const eTexFormat format = m_cache->textureFormat == TexNone ? TexLuminance8 : m_cache->textureFormat;
    const std::size_t bpp = std::size_t(TexPixelSize(format));
    // Kept from frame to frame (GUI thread only): a fresh one would be paged in again each time.
    static std::vector<unsigned char> pixels;
    std::vector<int> paths;
    std::vector<std::size_t> offsets;
    for (std::size_t first = 0; first < nodes.size(); first += GridReadBatch) {
        const std::size_t count = std::min<std::size_t>(GridReadBatch, nodes.size() - first);
        paths.assign(count, sCacheEntry::ReadNothing);
        offsets.assign(count + 1, 0);
        for (std::size_t i = 0; i < count; ++i) {
            const RectT<int>& r = nodes[first + i].second;
            paths[i] = m_cache->PrepareRead(m_level, r);
            // Running offsets give each node its own stretch of the buffer, so the threads never
            // write to the same bytes. At 4 bytes per pixel, a 128 x 128 part followed by a 44 x
            // 128 one gives 0, 65536 and 88064.
            offsets[i + 1] = offsets[i] + std::size_t(r.width()) * std::size_t(r.height()) * bpp;
        }
        // Grown before the threads start, because resizing would move the memory they write to. It
        // never shrinks and holds at most one batch.
        if (pixels.size() < offsets[count])
            pixels.resize(offsets[count]);
        parallelRows(int(count), 1, GridReadThreads, [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                const RectT<int>& r = nodes[first + std::size_t(i)].second;
                if (paths[std::size_t(i)] != sCacheEntry::ReadNothing)
                    m_cache->ReadData(paths[std::size_t(i)], m_level, r, pixels.data() + offsets[std::size_t(i)],
                        unsigned(std::size_t(r.width()) * bpp));
            }
        });
        for (std::size_t i = 0; i < count; ++i)
            FillNodeTexture(*nodes[first + i].first, nodes[first + i].second, m_filterMin, m_filterMag, uniformTest,
                paths[i], pixels.data() + offsets[i]);
    }
}

int cTextureGrid::fillAll(bool uniformTest)
{
    tRegion<int> unfilled;
    for (int r = 0; r < m_nodes.rows(); ++r)
        for (int c = 0; c < m_nodes.columns(); ++c)
            if (!(m_nodes(r, c).flags & NodeFilled))
                unfilled.Include(NodeImageRect(m_nodeRange.left + c, m_nodeRange.top + r));
    // One call covers all stale parts. The region it returns is what has to wait for a reduction,
    // so nodes touching it are counted in m_waiting instead of being filled.
    const tRegion<int> held = m_cache->PrepareData(m_level, unfilled, this, m_onReduced);
    std::vector<std::pair<sNodeInfo*, RectT<int>>> fills;
    m_waiting = 0;
    for (int r = 0; r < m_nodes.rows(); ++r)
        for (int c = 0; c < m_nodes.columns(); ++c) {
            sNodeInfo& node = m_nodes(r, c);
            const RectT<int> part = NodeImageRect(m_nodeRange.left + c, m_nodeRange.top + r);
            if (part.isEmpty() || (node.flags & NodeFilled))
                continue;
            if (held.intersects(part)) {
                ++m_waiting;
                continue;
            }
            fills.emplace_back(&node, part);
        }
    fillNodes(fills, uniformTest);
    // Waiting nodes are left out, so the budget is computed from work really done.
    return int(fills.size());
}

int cTextureGrid::UpdateTextures(const RectT<int>& nodeRange, int level, const PointT<double>& scale,
    const tAffineTransform<double>& transform, eTexFilter filterMin, eTexFilter filterMag, bool uniformTest)
{
    if (!m_cache || !m_cache->pyramid || level < 0 || level >= m_cache->pyramid->levelCount())
        return 0;
    const SizeT<int> size = m_cache->pyramid->level(level).size();
    InitGrid(nodeRange, RectT<int>(0, 0, size.width, size.height), level, scale, transform, filterMin, filterMag);
    m_waiting = 0;
    if (m_toFill == 0)
        return 0;

    const long long start = now();
    if (m_queue.empty() || m_budget == -1) {
        const int filled = fillAll(uniformTest);
        const long long elapsed = now() - start;
        // A budget is set only once a complete fill takes too long; until then everything is
        // filled at once. 200 nodes in 100000 microseconds give 200 * 33333 / 100000 = 66 nodes
        // per update.
        if (m_budget == -1 && elapsed > GridFrameMicroseconds && filled > 0)
            m_budget = clampBudget((long long)filled * GridFrameMicroseconds / elapsed);
        // Only the waiting nodes remain. The answer is still 0, since m_onReduced is what brings
        // the next frame for them.
        m_toFill = m_waiting;
        return 0;
    }

    // Nodes that wait for a running reduction go behind the others, so that the budget fills
    // what can be filled meanwhile.
    tRegion<int> reducing = m_cache->ReducingRegion(m_level);
    // The partition is stable, so the order by distance holds within both groups.
    if (!reducing.isEmpty())
        std::stable_partition(m_queue.begin(), m_queue.end(),
            [&](const sTexGenPriority& entry) { return !reducing.intersects(entry.rect); });
    const int n = std::min(int(m_queue.size()), m_budget);
    tRegion<int> batch;
    for (int i = 0; i < n; ++i)
        batch.Include(m_queue[std::size_t(i)].rect);
    const tRegion<int> held = m_cache->PrepareData(m_level, batch, this, m_onReduced);
    std::vector<sTexGenPriority> waiting;
    std::vector<std::pair<sNodeInfo*, RectT<int>>> fills;
    for (int i = 0; i < n; ++i) {
        const sTexGenPriority& entry = m_queue[std::size_t(i)];
        if (held.intersects(entry.rect))
            waiting.push_back(entry);
        else
            fills.emplace_back(entry.node, entry.rect);
    }
    fillNodes(fills, uniformTest);
    const long long elapsed = now() - start;
    // Adjusts only after a full batch in which nothing waited, and a zero time would divide by
    // zero. With a budget of 100, a rate of 60 gives 80, a rate of 150 is taken at once, and a
    // rate of 30, below half, changes nothing.
    if (n == m_budget && elapsed != 0 && waiting.empty()) {
        const int rate = clampBudget((long long)n * GridFrameMicroseconds / elapsed);
        if (m_budget / 2 <= rate && rate < m_budget)
            m_budget = (m_budget + rate) / 2;
        else if (rate > m_budget)
            m_budget = rate;
    }
    m_queue.erase(m_queue.begin(), m_queue.begin() + n);
    // Waiting entries have left the head of the queue but are still unfilled, so 20 taken with 3
    // waiting lowers the count by 17. They go back in at the end.
    m_toFill -= n - int(waiting.size());
    if (!waiting.empty() || !reducing.isEmpty()) {
        m_queue.insert(m_queue.end(), waiting.begin(), waiting.end());
        // Nodes a reduction holds back are asked for again when it reports, not by this frame.
        reducing = m_cache->ReducingRegion(m_level);
        // Counts over the whole queue, not just this batch, with the region read again because the
        // first reading was made before PrepareData.
        m_waiting = int(std::count_if(m_queue.begin(), m_queue.end(),
            [&](const sTexGenPriority& entry) { return reducing.intersects(entry.rect); }));
        return m_toFill - m_waiting;
    }
    // The count can exceed the queue when MarkPartialDirty has made nodes stale since it was
    // built. With a budget of 40, 30 queued and 70 to fill, 70 > 60 and the queue is rebuilt from
    // the flags.
    if (int(m_queue.size()) <= m_budget && m_toFill > m_budget * 3 / 2)
        CreateQueue(PointT<int>(0, 0));
    return m_toFill;
}

} // namespace Nuvra::GPU
