/*
 * Keeps a raster with an anchor and turns it into screen tiles in two passes. An Update stores or
 * refers to the pixels, sets m_rect in image pixels and stamps the grid as dirty.
 * AddDirtyBackground then works out which pixels the view shows, picks a pyramid level and has the
 * grid fill its tiles, and PaintGPU draws the filled ones. m_notReady links the passes: it is
 * raised when the dirty pass starts and lowered only when that pass gets through, so a pass that
 * gives up early leaves nothing to paint. With EffectSelectionOutline the pixels go to m_outline
 * instead, and the grid stays out of both passes.
 */
#include "gpu/shapeimage.h"

#include "cmm/xform/managercmm.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/pyramid/pyramidtransfer.h"
#include "gpu/decoration.h"
#include "gpu/fastviewport.h"
#include "gpu/viewmath.h"

#include <cmath>

namespace Nuvra::GPU {

using namespace Nuvra::DataStorage;
using namespace Nuvra::DataView;

namespace {

int g_changeNumber = 0;

PixelPlane asPlane(const PixelPlane& p)
{
    return p;
}

PixelPlane asPlane(const DataPyramid& p)
{
    return PixelPlane(p);
}

// The part of a plane as a pyramid of its own, keeping palette, channels and profile.
DataPyramid partOf(const PixelPlane& plane, const RectT<int>& part, const DataPyramid::ProfilePtr& profile)
{
    const ChannelSet set = plane.channelSet(FilterAll);
    DataPyramid result = plane.palette() ? DataPyramid(plane.palette(), part.size(), profile)
                                         : DataPyramid(set, plane.commonType(), part.size(), profile);
    // The part lands at (0, 0), so the result has its own coordinates; this is why SetSource
    // starts m_rect at 0 after a crop.
    copy(result, plane, set, part, PointT<int>(0, 0));
    return result;
}

} // namespace

int cShapeImage::NextChangeNumber()
{
    // Steps from -1 straight to 1, which keeps 0 out of the sequence; the first call returns 1.
    g_changeNumber = g_changeNumber == -1 ? 1 : g_changeNumber + 1;
    return g_changeNumber;
}

cShapeImage::cShapeImage(Decoration* owner, bool visible, int id)
    : cDecoShape(owner, id, visible)
{
}

// The anchor is the image point that sits at the local origin: a 100 wide image with anchor x 10
// spans -10 to 90.
RectT<double> cShapeImage::LocalBounds() const
{
    if (!m_visible)
        return RectT<double>();
    return RectT<double>(
        m_rect.left - m_anchor.x, m_rect.top - m_anchor.y, m_rect.right - m_anchor.x, m_rect.bottom - m_anchor.y);
}

void cShapeImage::HitTest(const PointT<double>& p, eHitTestType, std::vector<int>& ids) const
{
    const RectT<double> b(
        m_rect.left - m_anchor.x, m_rect.top - m_anchor.y, m_rect.right - m_anchor.x, m_rect.bottom - m_anchor.y);
    // Right and bottom are exclusive, so two images that share an edge are not both hit on it.
    if (b.left <= p.x && p.x < b.right && b.top <= p.y && p.y < b.bottom)
        ids.push_back(m_id);
}

// Returns whether the grid was invalidated. A new change number is drawn only in that case.
bool cShapeImage::MarkFullDirty()
{
    if (m_effect == EffectSelectionOutline || m_grid.DirectCopy())
        return false;
    m_grid.MarkFullDirty(NextChangeNumber());
    return true;
}

template <class Source>
void cShapeImage::SetSource(const Source& source, const RectT<int>& rect, const PointT<double>& anchor)
{
    m_anchor = anchor;
    // With no outside pyramid set, used() falls back to m_own.
    m_source = nullptr;
    m_rect = RectT<double>();
    const PixelPlane plane = asPlane(source);
    const SizeT<int> size = plane.size();
    // An empty source clears the shape: m_rect stays empty, so the dirty pass stops before it
    // looks at the pyramid. Grid and outline are both invalidated because either may hold the
    // former image.
    if (size.width < 1 || size.height < 1) {
        m_own = DataPyramid();
        m_grid.MarkFullDirty(NextChangeNumber());
        m_outline.MarkFullDirty();
        return;
    }
    const RectT<int> whole(0, 0, size.width, size.height);
    // Clips the request to the plane: (-10, 0, 50, 50) on a 40 x 40 plane gives (0, 0, 40, 40). A
    // rect wholly outside, or an empty one, leaves part empty, and the branches below then take
    // the whole plane.
    const RectT<int> part = RectT<int>(std::max(rect.left, 0), std::max(rect.top, 0), rect.right, rect.bottom) & whole;
    if (m_effect == EffectSelectionOutline) {
        m_own = DataPyramid();
        m_outline.MarkFullDirty();
        if (!(rect == whole) && !part.isEmpty()) {
            const DataPyramid copyOfPart = partOf(plane, part, plane.profile());
            m_outline.Init(&copyOfPart);
            m_rect = RectT<double>(0, 0, part.width(), part.height());
        } else {
            m_outline.Init(&plane);
            m_rect = RectT<double>(0, 0, size.width, size.height);
        }
        return;
    }
    // A plane without a profile gets the registry's profile for its colour space, so the copy
    // handed to the grid does not depend on the source having one.
    DataPyramid::ProfilePtr profile = plane.profile();
    if (!profile) {
        cManagerCMM_Profile* registry = ManagerCMM_Profile();
        profile = registry->Get(registry->ProfileName(plane.channelSet(FilterAll).colorSpace()));
    }
    if (!(rect == whole) && !part.isEmpty()) {
        m_own = partOf(plane, part, profile);
        m_rect = RectT<double>(0, 0, part.width(), part.height());
    } else {
        m_own = DataPyramid(plane);
        if (!m_own.profile())
            m_own.setProfile(profile);
        m_rect = RectT<double>(0, 0, size.width, size.height);
    }
    m_grid.MarkFullDirty(NextChangeNumber());
}

void cShapeImage::Update(const PixelPlane& plane, const RectT<int>& rect, const PointT<double>& anchor)
{
    SetSource(plane, rect, anchor);
}

void cShapeImage::Update(const DataPyramid& pyramid, const RectT<int>& rect, const PointT<double>& anchor)
{
    SetSource(pyramid, rect, anchor);
}

// Refers to the pyramid without copying it, except for the outline effect, which takes the copying
// path. A null pointer clears the shape.
void cShapeImage::Update(const DataPyramid* pyramid, const RectT<int>& rect, const PointT<double>& anchor)
{
    if (!pyramid) {
        SetSource(PixelPlane(), rect, anchor);
        return;
    }
    if (m_effect == EffectSelectionOutline) {
        SetSource(*pyramid, rect, anchor);
        return;
    }
    m_anchor = anchor;
    m_own = DataPyramid();
    m_source = pyramid;
    // Here rect stays in the pyramid's own full-size coordinates and is not clipped; the dirty
    // pass clips to the level's size later.
    m_rect = RectT<double>(rect.left, rect.top, rect.right, rect.bottom);
    m_grid.MarkFullDirty(NextChangeNumber());
}

tAffineTransform<double> cShapeImage::ShapeTransform() const
{
    // The left factor applies first: the anchor moves to the origin, then the owner's transform
    // maps to the screen.
    return tAffineTransform<double>::translation(-m_anchor.x, -m_anchor.y) * m_owner->Transform();
}

bool cShapeImage::AddDirtyBackground(FastViewport* view, tRegion<int>& region, const RectT<int>& viewRect)
{
    if (!m_visible)
        return false;
    // Every early return below leaves this set, so PaintGPU does not draw tiles laid out for a
    // former view.
    m_notReady = true;
    const tAffineTransform<double> T = ShapeTransform();
    // Maps the view's corners back into image pixels and takes their bounding box. Under rotation
    // the box is larger than the view: at 45 degrees and scale 1, a 100 x 100 view needs about 141
    // x 141 pixels.
    const tAffineTransform<double> inverse = T.inverted();
    const PointT<double> c[4] = { inverse.map(viewRect.left, viewRect.top), inverse.map(viewRect.right, viewRect.top),
        inverse.map(viewRect.right, viewRect.bottom), inverse.map(viewRect.left, viewRect.bottom) };
    RectT<double> back(c[0].x, c[0].y, c[0].x, c[0].y);
    for (const PointT<double>& p : c) {
        back.left = std::min(back.left, p.x);
        back.top = std::min(back.top, p.y);
        back.right = std::max(back.right, p.x);
        back.bottom = std::max(back.bottom, p.y);
    }
    RectT<double> visible = m_rect & back;
    if (visible.isEmpty())
        return false;
    if (m_effect == EffectSelectionOutline) {
        // Rounds outwards so that partly visible pixels count: 2.3 to 7.1 becomes 2 to 8.
        const RectT<int> whole(int(std::floor(visible.left)), int(std::floor(visible.top)),
            int(std::ceil(visible.right)), int(std::ceil(visible.bottom)));
        m_outline.Transform(whole, viewRect, T);
        m_outline.AddDirtyBackground(region, viewRect, true);
        m_notReady = false;
        return false;
    }
    // The callback is installed once per shape, on the first pass that reaches the grid.
    if (!m_frameRequest) {
        m_frameRequest = true;
        m_grid.setOnReduced(view->FrameRequest());
    }
    const DataPyramid* pyramid = used();
    if (pyramid->levelCount() == 0
        || !m_grid.InitCache(pyramid, pyramid->level(0).channelSet(FilterColor | FilterExtra), view->displayProfile()))
        return false;
    // The lengths of the transformed unit axes, which give the scale even under rotation. The
    // larger one chooses the level, so the less reduced axis keeps its detail.
    const double sx = std::hypot(T.m11, T.m12);
    const double sy = std::hypot(T.m21, T.m22);
    double s = std::max(std::fabs(sx), std::fabs(sy));
    const int level = pyramid->GetLevelForScale(s);
    // One pixel of the level covers f full-size pixels per side: at level 2, f is 4 and visible
    // pixels 400 to 800 become 100 to 200.
    const double f = std::ldexp(1.0, level);
    const SizeT<int> levelSize = pyramid->level(level).size();
    RectT<int> L(roundHalfAway(visible.left / f), roundHalfAway(visible.top / f), roundHalfAway(visible.right / f),
        roundHalfAway(visible.bottom / f));
    // Rounding, or an unclipped rect of a referenced pyramid, can reach past the level. A sliver
    // can also round away: 0 to 1 at f = 4 gives 0 to 0, and the pass ends there.
    L &= RectT<int>(0, 0, levelSize.width, levelSize.height);
    if (L.isEmpty())
        return false;
    // Tiles are laid out in level pixels, so these are first scaled up to full size and then
    // mapped by T.
    tAffineTransform<double> levelT = T;
    if (level >= 1)
        levelT = tAffineTransform<double>::scaling(f, f) * T;
    RectT<int> range = cTextureGrid::NodeRangeFor(L);
    const int flags = pyramid->filteringFlags();
    // Smoothing on reduction needs the pyramid's filtering flags and, for a palette image, the
    // palette's flag too. Magnification is smoothed when either the owner or bit 2 of the flags
    // asks for it.
    const bool minify = s < 1.0 && flags != 0 && (!pyramid->palette() || pyramid->palette()->flag != 0);
    const bool magnify = m_owner->MagnificationFiltering() || (flags & 2);
    // The scale passed on is that of level pixels: a zoom of 0.25 at level 2 gives 0.25 x 4 = 1.
    const int remaining = m_grid.UpdateTextures(range, level, PointT<double>(sx * f, sy * f), levelT,
        minify ? TexLinear : TexNearest, magnify ? TexLinear : TexNearest, false);
    // Ready even when some work remains, so the tiles filled so far can be painted while the
    // result reports the rest.
    m_notReady = false;
    return remaining > 0;
}

void cShapeImage::PaintGPU(FastViewport* view, const tRegion<int>& region)
{
    if (!m_visible || m_notReady)
        return;
    // Must come before the grid checks, because this effect never fills the grid and would be
    // stopped by them.
    if (m_effect == EffectSelectionOutline) {
        m_outline.Paint(view, region);
        return;
    }
    if (!m_grid.IsValidCache() || m_grid.imageRect().isEmpty())
        return;
    // The dirty pass still prepares tiles for this effect, but they are not drawn here.
    if (m_effect == EffectMainPlane)
        return;
    sTilePass pass = view->BeginTilePass(m_effect, m_opacity, m_grid.TextureFmt());
    if (!pass.active)
        return;
    auto& nodes = const_cast<cTextureGrid&>(m_grid).nodes();
    if (nodes.rows() > 0 && nodes.columns() > 0) {
        // All tiles of the pass are given the same origin, the first corner of the first node.
        const PointT<float> origin = nodes(0, 0).corners[0];
        for (int r = 0; r < nodes.rows(); ++r)
            for (int c = 0; c < nodes.columns(); ++c) {
                cTextureGrid::sNodeInfo& node = nodes(r, c);
                // Skips tiles that are not filled, have no OpenGL texture or lie outside the
                // region; NodeDrawn is set just for those that are really drawn.
                if (!(node.flags & cTextureGrid::NodeFilled) || !node.texture || !node.texture->hasHandle()
                    || !region.intersects(node.screenRect))
                    continue;
                node.flags |= cTextureGrid::NodeDrawn;
                view->DrawTile(pass, node.corners, origin, node.imageSize, *node.texture);
            }
    }
    view->EndTilePass(pass);
}

// The decoration's image operations.

void Decoration::DrawImage(
    const PixelPlane& plane, const RectT<int>& rect, const PointT<double>& anchor, bool visible, int id)
{
    auto* shape = new cShapeImage(this, visible, id);
    add(shape);
    shape->Update(plane, rect, anchor);
}

void Decoration::DrawImage(
    const DataPyramid& pyramid, const RectT<int>& rect, const PointT<double>& anchor, bool visible, int id)
{
    auto* shape = new cShapeImage(this, visible, id);
    add(shape);
    shape->Update(pyramid, rect, anchor);
}

void Decoration::DrawImage(
    const DataPyramid* pyramid, const RectT<int>& rect, const PointT<double>& anchor, bool visible, int id)
{
    auto* shape = new cShapeImage(this, visible, id);
    add(shape);
    shape->Update(pyramid, rect, anchor);
}

void Decoration::UpdateImage(int id, const PixelPlane& plane, const RectT<int>& rect, const PointT<double>& anchor)
{
    // An id that is unknown or belongs to another kind of shape changes nothing and does not mark
    // the decoration stale.
    if (auto* s = FindShape<cShapeImage>(id, cDecoShape::KindImage)) {
        s->Update(plane, rect, anchor);
        markStale();
    }
}

void Decoration::UpdateImage(int id, const DataPyramid* pyramid, const RectT<int>& rect, const PointT<double>& anchor)
{
    if (auto* s = FindShape<cShapeImage>(id, cDecoShape::KindImage)) {
        s->Update(pyramid, rect, anchor);
        markStale();
    }
}

} // namespace Nuvra::GPU
