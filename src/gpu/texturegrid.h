#pragma once

// One pyramid level shown as a mosaic of 128 x 128 textures: a node per tile of the level, each
// with its own texture, its position on the screen, whether it is up to date, and the order in
// which stale nodes are filled. Filling costs time (tiles, colour conversion, upload), so once the
// speed is known an update fills only what fits in about a thirtieth of a second of wall time,
// nearest to the focus first, and reports how many nodes remain so that the view repaints again.
// Scrolling keeps the textures that still show the same tiles; a zoom to another level reuses the
// texture objects. The pixels come from a source cache entry that several grids may share.
//
// GUI thread only, with the owning view's context current during UpdateTextures, CleanupGPU and
// drawing. Call CleanupGPU before the context goes away: the destructor cannot free OpenGL
// textures without it.

#include "base/region.h"
#include "base/smartptr.h"
#include "base/types.h"
#include "datastorage/math/matrixdynamic.h"
#include "datastorage/transform/affinetransform.h"
#include "gpu/texture2d.h"
#include "gpu/texturesource.h"

#include <functional>
#include <vector>

namespace Nuvra::GPU {

using Nuvra::Detail::PointT;
using Nuvra::Detail::tRegion;

// Side of a node in level pixels.
inline constexpr int GridNodeSide = 128;
inline constexpr int GridNodeShift = 7;
// The fill budget: a thirtieth of a second in microseconds, and the bounds of nodes per update.
inline constexpr long long GridFrameMicroseconds = 33333;
inline constexpr int GridMinBudget = 5;
inline constexpr int GridMaxBudget = 500;
// Textures kept aside for reuse when the grid scrolls.
inline constexpr int GridMaxSpareTextures = 256;
// Nodes whose pixels are read together before they are uploaded one by one, and the threads that
// read them: a few, as a frame drawn while a job holds the worker team starts threads of its own.
inline constexpr int GridReadBatch = 64;
inline constexpr int GridReadThreads = 4;

class cTextureGrid
{
public:
    using sCacheEntry = sTextureCacheEntry;
    using ProfilePtr = sTextureCacheEntry::ProfilePtr;

    enum eNodeFlags : unsigned { NodeFilled = 1, NodeDrawn = 2 };

    struct sNodeInfo
    {
        unsigned flags = 0;
        cTexture2D* texture = nullptr; // owned by the grid
        PointT<float> corners[4]; // top-left, top-right, bottom-right, bottom-left in the view
        RectT<int> screenRect;
        SizeT<int> imageSize;
    };

    struct sTexGenPriority
    {
        int priority = 0;
        RectT<int> rect;
        sNodeInfo* node = nullptr;
    };

    cTextureGrid();
    cTextureGrid(const cTextureGrid&) = delete;
    cTextureGrid& operator=(const cTextureGrid&) = delete;
    ~cTextureGrid();

    bool InitCache(
        const DataStorage::DataPyramid* pyramid, const DataStorage::ChannelSet& channels, const ProfilePtr& display);
    void ResetCacheEntry();
    bool IsValidCache() const;
    bool DirectCopy() const;
    eTexFormat TextureFmt() const;
    bool IsResourcesGPU() const;
    void CleanupGPU();
    void MarkFullDirty(int change);
    void MarkPartialDirty(int change);
    // Has the nodes whose coarser-level pixels need a large reduction wait for it on a thread of its
    // own; f is called on that thread when it ends (it should ask for a frame). Without, the
    // update reduces them itself.
    void setOnReduced(std::function<void()> f) { m_onReduced = std::move(f); }
    // Nodes still to fill after this call that do not wait for a reduction.
    int UpdateTextures(const RectT<int>& nodeRange, int level, const PointT<double>& scale,
        const tAffineTransform<double>& transform, eTexFilter filterMin, eTexFilter filterMag, bool uniformTest);
    void AddDirtyBackground(tRegion<int>& region, const RectT<int>& clip) const;

    // The node range covering a rectangle of level pixels (at least one node each way).
    static RectT<int> NodeRangeFor(const RectT<int>& levelRect);

    // Inspection.
    const RectT<int>& nodeRange() const noexcept { return m_nodeRange; }
    const RectT<int>& imageRect() const noexcept { return m_imageRect; }
    int level() const noexcept { return m_level; }
    int toFill() const noexcept { return m_toFill; }
    // Nodes of toFill() waiting for a reduction after the last update.
    int waiting() const noexcept { return m_waiting; }
    int budget() const noexcept { return m_budget; }
    bool fullDirty() const noexcept { return m_fullDirty; }
    int changeNumber() const noexcept { return m_changeNumber; }
    const std::vector<sTexGenPriority>& queue() const noexcept { return m_queue; }
    const MatrixDynamic<sNodeInfo>& nodes() const noexcept { return m_nodes; }
    MatrixDynamic<sNodeInfo>& nodes() noexcept { return m_nodes; }
    sCacheEntry* cacheEntry() const noexcept { return m_cache.get(); }
    // The image part of the node at an absolute column and row.
    RectT<int> NodeImageRect(int column, int row) const;
    // Replaces the wall clock (microseconds) that sizes the budget; null restores it.
    void setClockForTesting(std::function<long long()> clock);

private:
    void InitGrid(const RectT<int>& nodeRange, const RectT<int>& imageRect, int level, const PointT<double>& scale,
        const tAffineTransform<double>& transform, eTexFilter filterMin, eTexFilter filterMag);
    void UpdateScreenCoord(const tAffineTransform<double>& transform);
    void CreateQueue(const PointT<int>& shift);
    // With `read`, the rectangle's pixels read ahead (rows packed) in the way `path` says.
    void FillNodeTexture(sNodeInfo& node, const RectT<int>& rect, eTexFilter filterMin, eTexFilter filterMag,
        bool uniformTest, int path = 0, const unsigned char* read = nullptr);
    // Fills the nodes' textures in order, the pixels of a batch read on several threads first.
    void fillNodes(const std::vector<std::pair<sNodeInfo*, RectT<int>>>& nodes, bool uniformTest);
    // Fills every unfilled node; answers how many were filled.
    int fillAll(bool uniformTest);
    void scroll(MatrixDynamic<sNodeInfo>& old, const RectT<int>& oldRange, const RectT<int>& newRange);
    void relayout(MatrixDynamic<sNodeInfo>& old, const RectT<int>& newRange);
    long long now() const;

    RectT<int> m_imageRect;
    RectT<int> m_nodeRange;
    int m_level = -1;
    PointT<double> m_scale;
    PointT<int> m_origin;
    eTexFilter m_filterMin = TexFilterUnset;
    eTexFilter m_filterMag = TexNearest;
    MatrixDynamic<sNodeInfo> m_nodes;
    int m_toFill = 0;
    int m_waiting = 0;
    std::vector<sTexGenPriority> m_queue;
    int m_budget = -1;
    bool m_fullDirty = true;
    int m_changeNumber = 0;
    SmartPtr<sCacheEntry> m_cache;
    std::function<long long()> m_clock;
    std::function<void()> m_onReduced;
};

} // namespace Nuvra::GPU
