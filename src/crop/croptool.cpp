/*
 * Applies a crop option to whole planes and carries single channels between an image and its
 * cropped form. Each path first turns the option into whole-pixel geometry, then either copies
 * with a shift, when there is no turn and no fixed size, or resamples through cropMap. applyCrop
 * builds the finished plane before takeCrop records the option and hands the plane to the targets,
 * so a failed crop changes neither. copyToCrop and copyFromCrop use the same geometry in opposite
 * directions, so they have to agree on it.
 */
#include "crop/croptool.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/processing/processingipol.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/transform/affineresample.h"

#include <QtGui/QPolygon>
#include <QtGui/QRegion>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Nuvra {

using namespace Nuvra::DataStorage;
using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;

// Toward zero into the int range; NaN gives 0.
int truncated(double v) noexcept
{
    // NaN is the one value that differs from itself. It needs its own exit, as clamping wouldn't
    // remove it and converting it to int is undefined.
    if (!(v == v))
        return 0;
    // The clamp comes before the conversion, because a double outside the int range can't be
    // converted. -3.7 gives -3.
    return int(std::clamp(std::trunc(v), double(INT_MIN), double(INT_MAX)));
}

// Half away from zero into the int range.
int rounded(double v) noexcept
{
    return truncated(v >= 0.0 ? v + 0.5 : v - 0.5);
}

int clampedInt(long long v) noexcept
{
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// What an option comes to on an uncropped image of W x H.
struct sCropGeometry
{
    int cw = 0, ch = 0; // frame size in pixels
    double cx = 0, cy = 0; // frame centre in pixels
    bool fixed = false;
    SizeT<int> output;
    int ox = 0, oy = 0; // frame origin

    // Members are initialised in the order they are declared, and later ones read earlier ones, so
    // that order matters. On 1000 x 800, a centred option of size (0.5, 0.5) gives a 500 x 400
    // frame with centre (500, 400) and origin (250, 200).
    sCropGeometry(const s_CropOption& o, const SizeT<int>& size)
        : cw(rounded(o.size.x * size.width))
        , ch(rounded(o.size.y * size.height))
        , cx(o.center.x * size.width)
        , cy(o.center.y * size.height)
        , fixed(o.isFixed())
        , output(fixed ? o.fixedSize : SizeT<int>(cw, ch))
        , ox(truncated(cx - cw * 0.5))
        , oy(truncated(cy - ch * 0.5))
    {
    }

    // The frame on the image; edges beyond the int range are held at its ends.
    RectT<int> frame() const noexcept
    {
        // The sum is made in long long, since origin plus size can pass the int range.
        return RectT<int>(ox, oy, clampedInt((long long)ox + cw), clampedInt((long long)oy + ch));
    }
    // The frame clipped to the image when it has a positive size (as the copy path tests it).
    RectT<int> testedFrame(const SizeT<int>& size) const noexcept
    {
        RectT<int> r = frame();
        // A frame without a positive size is returned as it stands, unclipped.
        if (cw > 0 && ch > 0)
            r &= RectT<int>(size);
        return r;
    }
};

bool resamplesOnly(const s_CropOption& o)
{
    // A NaN angle counts as a turn.
    return !(o.angle == 0.0) || o.isFixed();
}

bool inPlace(const s_CropOption& o)
{
    // The channel copies treat a size of exactly zero on both sides like no crop, while checkCrop
    // refuses it.
    return o.isIdentity() || (o.size.x == 0.0 && o.size.y == 0.0);
}

// The bounds of rect under the map, every mapped corner truncated toward zero first.
RectT<int> truncatedBounds(const RectT<int>& r, const tAffineTransform<double>& map)
{
    // Truncating each corner before taking bounds keeps them on whole pixels, so the results
    // depend on the corners' integer positions alone.
    auto corner = [&map](int x, int y) {
        const PointT<double> p = map.map(x, y);
        return PointT<double>(truncated(p.x), truncated(p.y));
    };
    const PointT<double> p0 = corner(r.left, r.top);
    PointT<double> p2 = corner(r.right, r.bottom);
    if (p2.x == p0.x)
        p2.x += 0.00001;
    if (p2.y == p0.y)
        p2.y += 0.00001;
    double left = std::min(p0.x, p2.x), top = std::min(p0.y, p2.y);
    double right = std::max(p0.x, p2.x), bottom = std::max(p0.y, p2.y);
    for (const PointT<double>& p : { corner(r.right, r.top), corner(r.left, r.bottom) }) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x + 0.00001);
        bottom = std::max(bottom, p.y + 0.00001);
    }
    // The right and bottom edges are exclusive, so one is added: a corner at 10.7 truncates to 10
    // and the edge becomes 11, which keeps pixel 10 inside.
    auto next = [](double v) { return clampedInt((long long)truncated(v) + 1); };
    return RectT<int>(truncated(left), truncated(top), next(right), next(bottom));
}

// Every channel at the largest value of the plane's type (8-bit, 16-bit or float).
void fillMax(PixelPlane& plane)
{
    const unsigned char u8 = 255;
    const unsigned short u16 = 65535;
    const float f = 1.0f;
    const int type = plane.commonType();
    // fillRect gets an untyped pointer, so the value must have the channel's own type. Whatever
    // isn't 8-bit or 16-bit is taken as float here, and cropPlane turns other types away
    // beforehand.
    const void* value = type == TypeU8 ? static_cast<const void*>(&u8)
        : type == TypeU16              ? static_cast<const void*>(&u16)
                                       : static_cast<const void*>(&f);
    for (Channel c : plane.channelSet(FilterAll))
        plane.channelReadWrite(c)->fillRect(plane.rect(), value);
}

} // namespace

// Maps crop coordinates to image coordinates: the frame's middle (cw / 2, ch / 2) is turned about
// itself and lands on (cx, cy). When `scaled` is set and the size is fixed, the input is in output
// pixels, otherwise in frame pixels.
tAffineTransform<double> CropTool::cropMap(const s_CropOption& option, const SizeT<int>& size, bool scaled)
{
    const sCropGeometry g(option, size);
    const double a = option.angle * DegreesToRadians, c = std::cos(a), s = std::sin(a);
    double kx = 1.0, ky = 1.0;
    if (scaled && g.fixed) {
        // Frame pixels per output pixel: a frame 500 wide written to 250 gives kx = 2. The offset
        // below needs no kx, since the output's middle, 125, times 2 is again half the frame, 250.
        kx = double(g.cw) / g.output.width;
        ky = double(g.ch) / g.output.height;
    }
    tAffineTransform<double> m;
    m.m11 = kx * c;
    m.m12 = kx * s;
    m.m21 = -ky * s;
    m.m22 = ky * c;
    m.dx = -(g.cw / 2.0) * c + (g.ch / 2.0) * s + g.cx;
    m.dy = -(g.cw / 2.0) * s - (g.ch / 2.0) * c + g.cy;
    return m;
}

// Tells whether the frame meets the image at all. An upright frame is tested as a rectangle, a
// turned one as a polygon.
bool CropTool::checkCrop(const s_CropOption& option) const
{
    if (option.isIdentity())
        return true;
    if (option.size.x == 0.0 && option.size.y == 0.0)
        return false;
    const SizeT<int> size = sourcePlane.size();
    const sCropGeometry g(option, size);
    if (option.angle == 0.0)
        return !g.testedFrame(size).isEmpty();
    // Unscaled, because the corners below are given in frame pixels and not in those of a fixed
    // output.
    const tAffineTransform<double> map = cropMap(option, size, false);
    QPolygon corners;
    for (const PointT<double>& p :
        { PointT<double>(0, 0), PointT<double>(g.cw, 0), PointT<double>(g.cw, g.ch), PointT<double>(0, g.ch) }) {
        const PointT<double> q = map.map(p);
        corners << QPoint(truncated(q.x), truncated(q.y));
    }
    return QRegion(corners, Qt::OddEvenFill).intersects(QRect(0, 0, size.width, size.height));
}

bool CropTool::cropPlane(
    const PixelPlane& source, const s_CropOption& option, PixelPlane& result, ProgressData* progress)
{
    if (option.isIdentity()) {
        result = source;
        return true;
    }
    const SizeT<int> size = source.size();
    const sCropGeometry g(option, size);
    // No plane can be made without area (a frame of negative size) or beyond the tile grid.
    if (g.output.width <= 0 || g.output.height <= 0 || g.output.width > DataChannel::MaxSide
        || g.output.height > DataChannel::MaxSide)
        return false;
    // The work goes into a local plane, and `result` is assigned at the end, so a failure on the
    // way leaves the caller's plane as it was.
    PixelPlane out(source.pixelFormat(FilterAll), g.output, source.profile());
    const int type = out.commonType();
    if (type != TypeU8 && type != TypeU16 && type != TypeFloat)
        return false;
    if (resamplesOnly(option)) {
        if (!resampleByType(source, out, RectT<int>(g.output), cropMap(option, size), SampleBicubic, progress))
            return false;
    } else {
        // The background must be laid down before the copy, as the frame may reach past the image
        // and filling later would wipe the copied pixels. With an alpha channel that channel alone
        // is filled; without one, all channels get their largest value.
        if (source.hasChannel(ChAlpha))
            out.channelReadWrite(ChAlpha)->fillRect(out.rect(), nullptr);
        else
            fillMax(out);
        if (g.testedFrame(size).isEmpty())
            return false;
        // The frame's origin in the image lands on (0, 0) of the output.
        copy(out, source, source.channelSet(FilterAll), g.frame(), PointT<int>());
    }
    result = out;
    return true;
}

// The entries of both target lists are dereferenced directly, so they must point to live objects.
void CropTool::takeCrop(const s_CropOption& option, const PixelPlane& result)
{
    currentOption = option;
    for (DataPyramid* pyramid : targetPyramids)
        *pyramid = result;
    for (PixelPlane* plane : targetPlanes)
        *plane = result;
}

bool CropTool::applyCrop(const s_CropOption& option, ProgressData* progress)
{
    PixelPlane result;
    if (!cropPlane(sourcePlane, option, result, progress))
        return false;
    takeCrop(option, result);
    return true;
}

// `rect` is in crop coordinates, and `source` must be the whole uncropped channel, because the
// geometry is worked out from its size.
void CropTool::copyToCrop(const s_CropOption& option, RectT<int> rect, DataChannel& destination,
    const DataChannel& source, bool nearest, ProgressData* progress)
{
    if (inPlace(option)) {
        destination.copy(source, rect, rect.topLeft());
        return;
    }
    const sCropGeometry g(option, source.size());
    if (!resamplesOnly(option)) {
        // With an origin of (250, 200), crop pixel (0, 0) is read from image pixel (250, 200).
        destination.copy(source, rect.translated(PointT<int>(g.ox, g.oy)), rect.topLeft());
        return;
    }
    const int sampling = nearest ? SampleNearest : SampleBicubic;
    resampleByType(source, destination, rect, cropMap(option, source.size()), sampling, progress);
}

// The way back: `rect` is again in crop coordinates, but here the destination is the uncropped
// image and gives the size for the geometry.
void CropTool::copyFromCrop(const s_CropOption& option, RectT<int> rect, const DataChannel& source,
    DataChannel& destination, bool nearest, ProgressData* progress)
{
    if (inPlace(option)) {
        destination.copy(source, rect, rect.topLeft());
        return;
    }
    const SizeT<int> size = destination.size();
    const sCropGeometry g(option, size);
    if (!resamplesOnly(option)) {
        // The opposite shift to copyToCrop: the origin is added to the target position and not to
        // the source rectangle.
        destination.copy(source, rect, PointT<int>(rect.left + g.ox, rect.top + g.oy));
        return;
    }
    const tAffineTransform<double> forward = cropMap(option, size);
    // A frame without area has no way back; the destination keeps its values.
    if (!forward.invertible())
        return;
    // The resampler takes a map from destination to source. The destination is now the image, so
    // it needs the inverse, and `area` is the part of the image that `rect` covers.
    const tAffineTransform<double> back = forward.inverted();
    const RectT<int> area = truncatedBounds(rect, forward);
    const int sampling = nearest ? SampleNearest : SampleBicubic;

    // The values go to a channel of their own and not straight to the destination, because at the
    // frame's border they have to be mixed with what is already there.
    DataChannel values(size, destination.channelType());
    resampleByType(source, values, area, back, sampling, progress);

    // The frame's footprint; the bicubic one fades out over a one-pixel border of the frame.
    DataChannel frame(source.size(), TypeU8);
    const unsigned char full = 255;
    // For bicubic sampling of a 100 x 80 frame, columns 1 to 98 and rows 1 to 78 are set to full.
    frame.fillRect(nearest ? frame.rect() : RectT<int>(1, 1, frame.width() - 1, frame.height() - 1), &full);
    DataChannel footprint(size, TypeU8);
    // Uses the same area, map and sampling as the values, so each weight belongs to the value at
    // the same pixel.
    resampleByType(frame, footprint, area, back, sampling, nullptr);

    const ProcessingPtr blend
        = GetDataProcessing_ipol3(destination.channelType(), destination.channelType(), values.channelType(), TypeU8);
    // Without a blend for these channel types the destination keeps its values.
    if (!blend)
        return;
    // The destination is both the target and the first input, so the blend happens in place over
    // the whole channel.
    DataProcessingResult target { &destination, tRegion<int>(destination.rect()) };
    DataProcessing(*blend, target, DataProcessingArgument { &destination, {} }, DataProcessingArgument { &values, {} },
        DataProcessingArgument { &footprint, {} }, nullptr);
}

} // namespace Nuvra
