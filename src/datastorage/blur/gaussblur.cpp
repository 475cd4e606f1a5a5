/*
 * Blurs a rectangle of a channel or plane with three box passes in each direction, standing in for
 * a Gaussian. boxParameters turns sigma into box weights and a radius, BlurGeometry works out
 * which pixels are read, and blurChannel runs the vertical passes into a transposed float
 * intermediate and the horizontal ones back out of it. Bounds off the 64-pixel grid are first
 * moved to the origin of a scratch copy, and the same function is called again on that. The plane
 * form can also weight channels by alpha, for which it blurs alpha first.
 */
#include "datastorage/blur/gaussblur.h"

#include "datastorage/plane/planeops.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Nuvra::DataStorage {

namespace ns_cltBlur {

// Mixes two odd box widths so that `passes` passes add up to the variance sigma squared. For sigma
// 2 and 3 passes the ideal width is sqrt(17), cut to 4, so lo = 3 and hi = 5 with variances 2/3
// and 2. The weights become 1/6 and 1/10, and 3/6 + 5/10 = 1.
TB_AlgData boxParameters(float sigma, int passes)
{
    float s = std::fabs(sigma);
    // True only for NaN, which is treated as no blur.
    if (!(s == s))
        s = 0.0f;
    s = std::min(s, MaxSigma);
    const float n = float(passes);
    const int w = int(std::sqrt(((s * 12.0f) * s) / n + 1.0f));
    // lo is the largest odd width not above w, and hi is always lo + 2, so the radius is at least
    // 1. Sigma 0 gives lo = 1 with narrow weight 1 and wide weight 0, which passes a direction
    // through unchanged.
    const int lo = w % 2 == 1 ? w : w - 1;
    const int hi = w % 2 == 1 ? w + 2 : w + 1;
    const float varLo = float(lo * lo - 1) / 12.0f;
    const float varHi = float(hi * hi - 1) / 12.0f;
    TB_AlgData d;
    // Solves two conditions: lo x narrow + hi x wide = 1, and the variances weighted by those two
    // shares equal s * s / n.
    d.narrowWeight = (s * s / n - varHi) / ((varLo - varHi) * float(lo));
    d.wideWeight = (1.0f - float(lo) * d.narrowWeight) / float(hi);
    d.innerWeight = d.wideWeight + d.narrowWeight;
    d.radius = (hi - 1) / 2;
    d.passes = passes;
    // Rounds up to whole tiles: radius 64 needs one, 65 needs two.
    d.radiusTiles = (d.radius - 1) / 64 + 1;
    d.supportTiles = (passes * d.radius - 1) / 64 + 1;
    return d;
}

TB_AlgData2D::TB_AlgData2D(float sigmaX, float sigmaY, int passes)
    : horizontal(boxParameters(sigmaX, passes))
    , vertical(boxParameters(sigmaY, passes))
{
}

} // namespace ns_cltBlur

using namespace ns_cltBlur;

namespace {

// BlurGeometry has the same three as a literal in its reach, so the two must change together.
constexpr int Passes = 3;

// NaN counts as no blur here. If only one direction has a sigma above 0, both still run.
bool noBlur(const PointT<float>& sigma)
{
    return !(sigma.x > 0.0f) && !(sigma.y > 0.0f);
}

// Rectangles of one blur call: N the written part, G what it depends on, W its tile hull inside
// the bounds and O the hull's corner relative to the bounds.
struct BlurGeometry
{
    BlurGeometry(const RectT<int>& rect, const RectT<int>& bounds, const TB_AlgData2D& alg)
        : n(rect & bounds)
    {
        // Each of the three passes reaches one radius further. The sum is made in long long and
        // held to half the int range, so that neither it nor the later + 63 overflows.
        const long long gx = 3LL * alg.horizontal.radius, gy = 3LL * alg.vertical.radius;
        auto grow = [](int v, long long d) { return int(std::clamp<long long>(v + d, INT_MIN / 2, INT_MAX / 2)); };
        g = RectT<int>(grow(n.left, -gx), grow(n.top, -gy), grow(n.right, gx), grow(n.bottom, gy)) & bounds;
        // An extent of 70 to 200 becomes 64 to 256, then is cut to the bounds.
        w = RectT<int>(g.left / 64 * 64, g.top / 64 * 64, (g.right + 63) / 64 * 64, (g.bottom + 63) / 64 * 64);
        if (w.right <= w.left)
            w.right = w.left + 64;
        if (w.bottom <= w.top)
            w.bottom = w.top + 64;
        w &= bounds;
        o = PointT<int>(w.left - bounds.left, w.top - bounds.top);
    }
    RectT<int> n, g, w;
    PointT<int> o;
};

// The two directions of one channel: vertical box passes into the transposed intermediate, then
// the intermediate's columns (the source's rows) back into the target.
template <class T>
void blurChannel(const DataChannel* source, DataChannel* target, const DataChannel* weight, const DataChannel* divider,
    const TB_AlgData2D& alg, const BlurGeometry& geo, const RectT<int>& bounds, BandPlane& intermediate,
    ProgressData* progress, bool clamp)
{
    // The first call gets only the intermediate as its target, so source and target may be the
    // same channel, and a cancel between the calls leaves the target as it was.
    ProgressDataIsolation isolation(progress);
    if (progress && progress->isCanceled())
        return;
    ProgressData::setShare(progress, 0.5);
    TB_VPass<T, float>(source, &intermediate, weight, nullptr, alg.vertical, geo.g, intermediate.rect(), bounds, geo.o,
        progress, false);
    if (progress && progress->isCanceled())
        return;
    // The intermediate is transposed, so the corner's x and y change places and are negated to
    // lead back to the source's position. Clamping applies only here, where the final values are
    // written.
    ProgressData::setShare(progress, 0.5);
    TB_VPass<float, T>(&intermediate, target, nullptr, divider, alg.horizontal, intermediate.rect(), geo.n,
        intermediate.rect(), PointT<int>(-geo.o.y, -geo.o.x), progress, clamp);
}

// The band engine takes its bands from the tile grid, so bounds must start on it: otherwise a
// band would read pixels beyond the bounds and outgrow its buffers.
bool onTileGrid(const RectT<int>& bounds)
{
    return bounds.left % 64 == 0 && bounds.top % 64 == 0;
}

// Width and height are swapped: a hull 256 wide and 128 high needs a plane 128 wide and 256 high.
BandPlane intermediateOf(const BlurGeometry& geo)
{
    return BandPlane(SizeT<int>(geo.w.height(), geo.w.width()));
}

} // namespace

template <class T>
void Bluring_CLT(const DataChannel* source, DataChannel* target, const PointT<float>& sigma, const RectT<int>& rect,
    const RectT<int>& bounds, ProgressData* progress, bool clamp)
{
    if (noBlur(sigma)) {
        if (source != target)
            target->copy(*source, rect, rect.topLeft());
        return;
    }
    const RectT<int> b = bounds & source->rect();
    if (!onTileGrid(b)) {
        // Blurred in a copy of the bounds placed at the origin, then copied back.
        const RectT<int> n = rect & b;
        if (n.isEmpty())
            return;
        DataChannel moved(b.size(), source->channelType());
        moved.copy(*source, b, PointT<int>(0, 0));
        // The scratch bounds start at 0, 0, which is on the grid, so this goes one level deep.
        // With b.left = 10, a part starting at 40 is blurred at 30.
        Bluring_CLT<T>(&moved, &moved, sigma, n.translated(-b.left, -b.top), moved.rect(), progress, clamp);
        // After a cancel the scratch may be half done, so the target is left alone.
        if (!(progress && progress->isCanceled()))
            target->copy(moved, n.translated(-b.left, -b.top), n.topLeft());
        return;
    }
    const TB_AlgData2D alg(sigma.x, sigma.y, Passes);
    const BlurGeometry geo(rect, b, alg);
    if (geo.n.isEmpty())
        return;
    BandPlane intermediate = intermediateOf(geo);
    blurChannel<T>(source, target, nullptr, nullptr, alg, geo, b, intermediate, progress, clamp);
}

namespace {

// The plane form for bounds off the tile grid: the channels both planes hold (with alpha when
// both have it, which the blur reads or writes) copied from the bounds to the origin of a
// scratch plane, blurred there in place, and the written part copied back.
template <class T>
void blurOffGrid(const PixelPlane* source, PixelPlane* target, const PointT<float>& sigma, const RectT<int>& rect,
    const ChannelSet& channels, const RectT<int>& b, ProgressData* progress, bool clamp, bool alphaWeighting)
{
    const RectT<int> n = rect & b;
    if (n.isEmpty())
        return;
    ChannelSet held;
    for (Channel c : channels)
        if (source->hasChannel(c) && target->hasChannel(c))
            held.addChannel(c);
    if (source->hasChannel(ChAlpha) && target->hasChannel(ChAlpha))
        held.addChannel(ChAlpha);
    if (held.count() == 0)
        return;
    // The scratch has one type, taken from the last held channel, so the held channels are
    // expected to share it.
    int type = 0;
    for (Channel c : held)
        type = source->channelType(c);
    PixelPlane moved(held, type, b.size());
    for (Channel c : held)
        moved.channelReadWrite(c)->copy(*source->channelReadOnly(c), b, PointT<int>(0, 0));
    // Passes the requested channels, not the held ones, so alpha is treated as it would be on the
    // grid.
    Bluring_CLT<T>(
        &moved, &moved, sigma, n.translated(-b.left, -b.top), channels, moved.rect(), progress, clamp, alphaWeighting);
    if (progress && progress->isCanceled())
        return;
    // Alpha goes back even when it was not blurred, just as the path on the grid carries it to a
    // separate target.
    for (Channel c : held)
        target->channelReadWrite(c)->copy(*moved.channelReadOnly(c), n.translated(-b.left, -b.top), n.topLeft());
}

} // namespace

template <class T>
void Bluring_CLT(const PixelPlane* source, PixelPlane* target, const PointT<float>& sigma, const RectT<int>& rect,
    const ChannelSet& channels, const RectT<int>& bounds, ProgressData* progress, bool clamp, bool alphaWeighting)
{
    ProgressDataIsolation isolation(progress);
    if (noBlur(sigma)) {
        if (source != target)
            copy(*target, *source, channels, rect, rect.topLeft());
        return;
    }
    const RectT<int> b = bounds & source->rect();
    if (!onTileGrid(b)) {
        blurOffGrid<T>(source, target, sigma, rect, channels, b, progress, clamp, alphaWeighting);
        return;
    }
    const TB_AlgData2D alg(sigma.x, sigma.y, Passes);
    const BlurGeometry geo(rect, b, alg);
    if (geo.n.isEmpty())
        return;
    ChannelSet working = channels;
    const bool bothAlpha = source->hasChannel(ChAlpha) && target->hasChannel(ChAlpha);
    bool weighting = false;
    // A request for alpha alone is blurred as an ordinary channel. Otherwise alpha leaves the
    // working set and is dealt with on its own.
    if (alphaWeighting && bothAlpha && !(channels.count() == 1 && channels.hasChannel(ChAlpha))) {
        // Uniform alpha over what is read: its blur changes nothing, and weighting by it neither.
        working.removeChannel(ChAlpha);
        weighting = !source->channelReadOnly(ChAlpha)->isMonotone(geo.g, nullptr);
    }
    BandPlane intermediate = intermediateOf(geo);
    // Equal parts of the progress: three colour channels and the alpha blur take a quarter each.
    const double share = 1.0 / double(working.count() + (weighting ? 1 : 0));
    DataChannel blurredAlpha;
    if (weighting) {
        ProgressData::setShare(progress, share);
        if (progress && progress->isCanceled())
            return;
        // Blurred in float in a separate channel, because the loop below still needs the unblurred
        // alpha as weight. Only geo.g is filled, which is all that the blur of geo.n depends on.
        blurredAlpha = DataChannel(source->size(), TypeFloat);
        blurredAlpha.copy(*source->channelReadOnly(ChAlpha), geo.g, geo.g.topLeft());
        Bluring_CLT<float>(&blurredAlpha, &blurredAlpha, sigma, geo.n, b, progress, clamp);
    }
    for (Channel c : working) {
        ProgressData::setShare(progress, share);
        if (progress && progress->isCanceled())
            return;
        if (!source->hasChannel(c) || !target->hasChannel(c))
            continue;
        DataChannel* dst = target->channelReadWrite(c);
        const DataChannel* src = source == target ? dst : source->channelReadOnly(c);
        const DataChannel* weight = weighting ? source->channelReadOnly(ChAlpha) : nullptr;
        // The unblurred alpha goes into the first direction and the blurred one divides in the
        // second, so blurredAlpha must be finished before this loop.
        blurChannel<T>(
            src, dst, weight, weighting ? &blurredAlpha : nullptr, alg, geo, b, intermediate, progress, clamp);
    }
    if (progress && progress->isCanceled())
        return;
    // Written last: with one plane as source and target, an earlier write would change the weight
    // for the channels still to come. Without weighting, a separate target gets the source's alpha
    // unless the loop already blurred it.
    if (weighting)
        target->channelReadWrite(ChAlpha)->copy(blurredAlpha, geo.n, geo.n.topLeft());
    else if (bothAlpha && source != target && !working.hasChannel(ChAlpha))
        target->channelReadWrite(ChAlpha)->copy(*source->channelReadOnly(ChAlpha), geo.n, geo.n.topLeft());
}

// The templates are defined in this source file, so other files can link only the types listed
// here. The channel form has no double; a new type needs its own line.
template void Bluring_CLT<unsigned char>(const PixelPlane*, PixelPlane*, const PointT<float>&, const RectT<int>&,
    const ChannelSet&, const RectT<int>&, ProgressData*, bool, bool);
template void Bluring_CLT<unsigned short>(const PixelPlane*, PixelPlane*, const PointT<float>&, const RectT<int>&,
    const ChannelSet&, const RectT<int>&, ProgressData*, bool, bool);
template void Bluring_CLT<float>(const PixelPlane*, PixelPlane*, const PointT<float>&, const RectT<int>&,
    const ChannelSet&, const RectT<int>&, ProgressData*, bool, bool);
template void Bluring_CLT<double>(const PixelPlane*, PixelPlane*, const PointT<float>&, const RectT<int>&,
    const ChannelSet&, const RectT<int>&, ProgressData*, bool, bool);
template void Bluring_CLT<float>(
    const DataChannel*, DataChannel*, const PointT<float>&, const RectT<int>&, const RectT<int>&, ProgressData*, bool);
template void Bluring_CLT<unsigned char>(
    const DataChannel*, DataChannel*, const PointT<float>&, const RectT<int>&, const RectT<int>&, ProgressData*, bool);
template void Bluring_CLT<unsigned short>(
    const DataChannel*, DataChannel*, const PointT<float>&, const RectT<int>&, const RectT<int>&, ProgressData*, bool);

} // namespace Nuvra::DataStorage
