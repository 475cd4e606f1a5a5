/*
 * Works out which pyramid level, node range and image-to-viewport transform the view needs, has
 * the texture grid update its nodes from these, and then draws the nodes that hold a texture. In
 * each frame AddDirtyBackgroundGPU has to come first: it sets the screen rectangle that
 * CanPaintGPU tests and the node state that PaintGPU walks. Changes of offset and of effect both
 * pass through one check, so a main plane cannot take up a real offset by either way. The source
 * pointer is not owned and may be null, in which case nothing new is prepared.
 */
#include "gpu/virtualimage.h"

#include "datastorage/pyramid/datapyramid.h"
#include "gpu/fastviewport.h"
#include "gpu/viewmath.h"

#include <QtCore/QtDebug>

#include <cmath>

namespace Nuvra::GPU {

using namespace Nuvra::DataView;
using DataStorage::DataPyramid;

VirtualImage::VirtualImage(
    FastViewport* view, DataPyramid* pyramid, const PointT<double>& offset, DataView::DrawEffect effect, float opacity)
    : m_source(pyramid)
    , m_offset(offset)
    , m_effect(effect)
    , m_opacity(opacity)
{
    // Without a view the grid gets no frame request and the item still constructs.
    if (view)
        m_grid.setOnReduced(view->FrameRequest());
    // Level 0 decides the default channels; a null or empty pyramid leaves the set as
    // default-constructed until SetChannelsFilter replaces it.
    if (pyramid && pyramid->levelCount() > 0)
        m_channels = pyramid->level(0).channelSet(DataStorage::FilterColor | DataStorage::FilterExtra);
    checkMainPlaneOffset();
}

VirtualImage::~VirtualImage() = default;

const QObject* VirtualImage::Object() const
{
    return m_source;
}

// Either axis over the limit clears both: (0.5, 0) becomes (0, 0). An offset of 1e-7 passes and is
// kept as it is.
void VirtualImage::checkMainPlaneOffset()
{
    if (m_effect == EffectMainPlane
        && (std::fabs(m_offset.x) > MaxMainPlaneOffset || std::fabs(m_offset.y) > MaxMainPlaneOffset)) {
        qCritical("At base image, offset not allowed\n");
        m_offset = PointT<double>(0, 0);
    }
}

void VirtualImage::SetBaseOffset(const PointT<double>& offset)
{
    m_offset = offset;
    checkMainPlaneOffset();
}

// Turning an item into a main plane drops an offset it could hold before; changing the effect back
// does not restore it.
void VirtualImage::SetDrawEffect(DataView::DrawEffect effect)
{
    m_effect = effect;
    checkMainPlaneOffset();
}

bool VirtualImage::DirectCopy() const
{
    return m_grid.DirectCopy();
}

void VirtualImage::MarkFullDirty(int changeNumber)
{
    m_grid.MarkFullDirty(changeNumber);
}

void VirtualImage::MarkPartialDirty(int changeNumber)
{
    m_grid.MarkPartialDirty(changeNumber);
}

bool VirtualImage::IsResourcesGPU() const
{
    return m_grid.IsResourcesGPU();
}

void VirtualImage::CleanupGPU(FastViewport* view)
{
    Q_UNUSED(view);
    m_grid.CleanupGPU();
}

bool VirtualImage::AddDirtyBackgroundGPU(
    FastViewport* view, tRegion<int>& region, const RectT<int>& area, bool ticked, int& animationRequests)
{
    Q_UNUSED(ticked);
    Q_UNUSED(animationRequests);
    // Cleared before the early returns, so that CanPaintGPU never tests a rectangle left from an
    // earlier frame.
    m_screenRect = RectT<int>();
    if (!m_visible || !m_source || m_source->levelCount() == 0)
        return false;
    const RectT<double> r = view->ImageViewRect(m_source, true);
    if (r.isEmpty())
        return false;
    if (!m_grid.InitCache(m_source, m_channels, view->displayProfile()))
        return false;

    double zoom = view->ImageZoom();
    const int level = m_source->GetLevelForScale(zoom);
    // One pixel of the level spans d image units along each axis: at level 2, d is 4 and an image
    // span of 0 to 1000 becomes 0 to 250.
    const double d = std::ldexp(1.0, level);
    const RectT<double> lr(r.left / d, r.top / d, r.right / d, r.bottom / d);
    RectT<int> L(roundHalfAway(lr.left), roundHalfAway(lr.top), roundHalfAway(lr.right), roundHalfAway(lr.bottom));
    const SizeT<int> levelSize = m_source->level(level).size();
    // Rounding can step past the level's edge, as 500.5 does when it becomes 501 on a level 500
    // wide. A sliver from 3.1 to 3.4 rounds to nothing and ends the call below.
    if (!L.isEmpty())
        L &= RectT<int>(0, 0, levelSize.width, levelSize.height);
    if (L.isEmpty())
        return false;

    const PointT<double> scale = view->ImageScale();
    // Maps level pixels, not image units, to the viewport: with a view scale of 0.3 at level 2,
    // one level pixel covers 1.2 viewport pixels.
    tAffineTransform<double> T = tAffineTransform<double>::scaling(scale.x * d, scale.y * d);
    const PointT<double> origin = view->Image2Viewport(PointT<double>(0, 0), m_source);
    T.dx = origin.x;
    T.dy = origin.y;

    const RectT<int> range = cTextureGrid::NodeRangeFor(L);
    const int flags = m_source->filteringFlags();
    // Shrinking smooths with any filtering flag set, unless the palette's own flag is zero;
    // enlarging looks at bit 2 alone. Flags of 1 without a palette give linear when shrinking and
    // nearest when enlarging.
    const bool minify = zoom < 1.0 && flags != 0 && (!m_source->palette() || m_source->palette()->flag != 0);
    const eTexFilter filterMin = minify ? TexLinear : TexNearest;
    const eTexFilter filterMag = (flags & 2) ? TexLinear : TexNearest;
    if (m_grid.UpdateTextures(
            range, level, PointT<double>(T.m11, T.m22), T, filterMin, filterMag, m_effect != EffectMainPlane)
        > 0)
        view->Repaint(1);

    const PointT<double> corners[4]
        = { T.map(lr.left, lr.top), T.map(lr.right, lr.top), T.map(lr.right, lr.bottom), T.map(lr.left, lr.bottom) };
    RectT<int> screen(roundHalfAway(corners[0].x), roundHalfAway(corners[0].y), roundHalfAway(corners[0].x),
        roundHalfAway(corners[0].y));
    // Taking the minimum and maximum over all corners keeps the rectangle ordered even if the
    // transform flips an axis.
    for (const PointT<double>& c : corners) {
        const int x = roundHalfAway(c.x);
        const int y = roundHalfAway(c.y);
        screen.left = std::min(screen.left, x);
        screen.right = std::max(screen.right, x);
        screen.top = std::min(screen.top, y);
        screen.bottom = std::max(screen.bottom, y);
    }
    // An image thinner than a pixel still claims one: edges at 10.2 and 10.4 both round to 10, and
    // right becomes 11.
    if (screen.right == screen.left)
        ++screen.right;
    if (screen.bottom == screen.top)
        ++screen.bottom;
    if (!screen.isEmpty())
        screen &= area;
    m_screenRect = screen;
    m_grid.AddDirtyBackground(region, area);
    return true;
}

bool VirtualImage::CanPaintGPU(const tRegion<int>& region) const
{
    return m_visible && region.intersects(m_screenRect);
}

void VirtualImage::PaintGPU(FastViewport* view, const tRegion<int>& region)
{
    sTilePass pass = view->BeginTilePass(m_effect, m_opacity, m_grid.TextureFmt());
    // EndTilePass is called only for a pass that became active.
    if (!pass.active)
        return;
    auto& nodes = m_grid.nodes();
    if (nodes.rows() > 0 && nodes.columns() > 0) {
        // All tiles of the pass share the first node's corner as origin, whether or not that node
        // is drawn itself.
        const PointT<float> origin = nodes(0, 0).corners[0];
        for (int r = 0; r < nodes.rows(); ++r)
            for (int c = 0; c < nodes.columns(); ++c) {
                cTextureGrid::sNodeInfo& node = nodes(r, c);
                if (!(node.flags & cTextureGrid::NodeFilled) || !node.texture || !node.texture->hasHandle()
                    || !region.intersects(node.screenRect))
                    continue;
                node.flags |= cTextureGrid::NodeDrawn;
                view->DrawTile(pass, node.corners, origin, node.imageSize, *node.texture);
            }
    }
    view->EndTilePass(pass);
}

} // namespace Nuvra::GPU
