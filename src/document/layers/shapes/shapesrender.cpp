/*
 * Paints a shapes layer's paths into its raster, one buffer-sized tile at a time. A solid fill and
 * its stroke are drawn in colour by QPainter and converted straight into the raster. With a
 * gradient fill the painter only produces coverage: the fill's alpha goes into the raster, the
 * stroke's into a cached pen plane, and after the tile loop the colours are taken from a cached
 * gradient plane and then from the pen plane. The cached planes are reused between calls, so the
 * inputs stored beside them must change together with their pixels.
 */
#include "document/layers/shapeslayer.h"

#include "datastorage/color/cmmtransfer.h"
#include "datastorage/gradient/drawgradient.h"
#include "datastorage/outline/opacitybounds.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/processing/baseprocessing.h"
#include "datastorage/processing/processingcopy.h"
#include "datastorage/processing/processingmul.h"
#include "datastorage/tiles/convertmemory.h"
#include "document/applycombinerfunction.h"
#include "document/layers/generatedraster.h"
#include "document/layers/text/textpaintstorage.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;

namespace {

// The float value widened to double, so it differs from the literal 1e-6 in the last digits.
constexpr double Eps = double(1e-6f);

// Each coordinate passes through float precision: 16777217, for example, becomes 16777216.
QRectF SingleRect(double x, double y, double w, double h)
{
    return QRectF(double(float(x)), double(float(y)), double(float(w)), double(float(h)));
}

// The box of the rectangle's corners under m.
RectT<double> MappedBox(const tAffineTransform<double>& m, const RectT<double>& r)
{
    // All four corners are needed, because under rotation or shear any of them can become the
    // extreme one: a 10 by 10 square turned by 45 degrees needs a box about 14.14 wide.
    const PointT<double> p[4]
        = { m.map(r.left, r.top), m.map(r.right, r.top), m.map(r.left, r.bottom), m.map(r.right, r.bottom) };
    RectT<double> b { p[0].x, p[0].y, p[0].x, p[0].y };
    for (const auto& q : p) {
        b.left = std::min(b.left, q.x), b.top = std::min(b.top, q.y);
        b.right = std::max(b.right, q.x), b.bottom = std::max(b.bottom, q.y);
    }
    return b;
}

// The alpha byte of each image pixel of the rectangle into the channel, in its element type.
void CopyAlphaFromImage(
    DataChannel& channel, const QImage& image, const RectT<int>& rect, int alphaOffset, int pixelSize)
{
    // Works through a tightly packed temporary, because the image interleaves four channels while
    // setData is given elements of a single channel.
    const int w = rect.width(), h = rect.height();
    const int type = channel.channelType();
    const int size = elementSize(type);
    std::vector<unsigned char> elements(std::size_t(w) * std::size_t(h) * std::size_t(size));
    // Goes row by row, since the image's scan lines have their own stride. Within a row the source
    // advances by pixelSize and the destination by one element, which also converts from 8 bits to
    // the channel's type.
    for (int y = 0; y < h; ++y)
        convertMemory2D(elements.data() + std::size_t(y) * std::size_t(w) * std::size_t(size),
            image.constScanLine(y) + alphaOffset, type, TypeU8, w, 1, size, pixelSize, w * size, pixelSize * w);
    setData(channel, rect, elements.data(), unsigned(w * size));
}

// Decides together with SameGeometry whether a cached gradient plane can be reused; both must
// hold.
bool SameGradient(const GradientData& a, const GradientData& b)
{
    return a.smoothness == b.smoothness && Private::SameGradientStops(a, b);
}

// Only the offsets get a tolerance. Angle, scale and the other fields must match exactly, so the
// smallest change in them causes a redraw.
bool SameGeometry(const GradientOverlayPolar& a, const GradientOverlayPolar& b)
{
    return std::abs(a.offsetX - b.offsetX) <= Eps && std::abs(a.offsetY - b.offsetY) <= Eps && a.angle == b.angle
        && a.scale == b.scale && a.style == b.style && a.opacity == b.opacity && a.mode == b.mode
        && a.reverse == b.reverse && a.dither == b.dither;
}

} // namespace

namespace Private {

sShapesLayerCache* _GetShapesLayerCache_(LayerBufferMgr& mgr)
{
    return mgr.Get<sShapesLayerCache>(QStringLiteral("ShapesLayerCache")).get();
}

} // namespace Private

// Works in raster coordinates, where the layer offset plays no part until a document-wide gradient
// has to be positioned. `T` is the box to repaint, `drawn` collects the tiles painted and
// `cleared` collects what must end up empty. An early return with nothing to do leaves `changed`
// as the caller passed it.
void ShapesLayerData::UpdateRasterPlane(const tRegion<int>& region, const SizeT<int>& documentSize,
    const PointT<int>& layerOffset, LayerBufferMgr& mgr, tRegion<int>* changed)
{
    const Shapes& list = *shapes;
    const int e = ExtraBounds();
    const RectT<int> b = list.BoundsBox(mgr);
    // The margin counts on both sides: a box 100 wide with e = 3 gives 106.
    const int w = b.right - b.left + 2 * e;
    const int h = b.bottom - b.top + 2 * e;

    // Nothing visible is left when the box is empty, or when the pen is off and the fill is either
    // off or at zero opacity. An existing raster keeps its size and is only refilled; `changed` is
    // written only in that case.
    if (w < 1 || h < 1 || ((params.fillMode == 0 || params.fillOpacity == 0) && params.penEnabled == 0)) {
        if (!raster.size().isEmpty()) {
            fill(raster, raster.rect(), nullptr, Detail::AlphaOnlyFormat());
            if (changed)
                *changed = raster.rect();
        }
        return;
    }

    // In gradient mode the stroke gets a pen of its own and fillPen stays NoPen, so that fill and
    // stroke can be painted in separate passes. Otherwise one drawPath call paints both.
    const bool gradientFill = params.fillMode == 2;
    QPen fillPen(Qt::NoPen), strokePen(Qt::NoPen);
    QBrush brush(Qt::NoBrush);
    if (params.fillMode != 0) {
        // White serves as a placeholder for a gradient, because only the alpha of the painted
        // pixels is read later. The opacity still matters: 45 percent becomes an alpha of 0.45 in
        // the coverage.
        QColor colour = gradientFill ? QColor(Qt::white) : params.fillColor.GetQColor(SmartPtr<CMM::cProfile>());
        colour.setAlphaF(float(params.fillOpacity / 100.0));
        brush = QBrush(colour);
    }
    if (params.penEnabled != 0) {
        QPen& pen = gradientFill ? strokePen : fillPen;
        pen.setStyle(Qt::PenStyle(params.penStyle));
        pen.setCapStyle(Qt::PenCapStyle(params.capStyle));
        pen.setJoinStyle(Qt::PenJoinStyle(params.joinStyle));
        // Width 0 would make the pen cosmetic in Qt, one pixel wide whatever the transform, so at
        // least 1 is used.
        pen.setWidth(std::max(1, params.penWidth));
        pen.setMiterLimit(2.0);
        // Qt reads the list as alternating dash and gap lengths in units of the pen width: 3, 2
        // with a width of 4 gives dashes of 12 and gaps of 8.
        if (params.penStyle == 6) {
            QList<qreal> dashes;
            for (float d : params.dashPattern)
                dashes.append(double(d));
            pen.setDashPattern(dashes);
        }
        pen.setColor(gradientFill ? QColor(Qt::white) : params.penColor.GetQColor(SmartPtr<CMM::cProfile>()));
    }

    const sDocXForm xf = list.GetXForm(mgr, PointT<int>(0, 0), e);
    // Without rotation, scale or shear, content and raster coordinates coincide, and the mapping
    // and rounding of boxes below can be skipped.
    const bool identity = std::abs(double(list.angle)) <= 1e-6 && std::abs(list.scaleX - 1) <= Eps
        && std::abs(list.scaleY - 1) <= Eps && std::abs(list.shearX) <= Eps && std::abs(list.shearY) <= Eps;
    const RectT<int> I
        = identity ? RectT<int>(0, 0, w, h) : Detail::RoundedBox(xf.ContentsToImage(RectT<double>(0, 0, w, h)));

    // Starts as the whole old raster; taking out the new image box further down leaves the part
    // the content no longer covers.
    tRegion<int> cleared;
    if (!raster.size().isEmpty())
        cleared = raster.rect();
    // The region arrives in content coordinates and is reduced to its bounding box, so two small
    // distant rectangles also repaint everything between them. An empty region means the whole
    // image box.
    RectT<int> T = I;
    if (!region.isEmpty()) {
        T = region.BoundsBox();
        if (!identity)
            T = Detail::RoundedBox(xf.ContentsToImage(RectT<double>(T.left, T.top, T.right, T.bottom)));
        if (!T.isEmpty())
            T &= I;
    }
    // The requested region lies outside the image box, so the raster stays as it is.
    if (T.isEmpty())
        return;
    cleared.Exclude(I);

    // Must come before any channel pointer is taken from the raster, since fitting can replace the
    // plane.
    Detail::FitGeneratedRaster(raster, SizeT<int>(I.width(), I.height()), true, T, cleared);

    DataChannel* rasterAlpha = nullptr;
    DataChannel* penAlpha = nullptr;
    Private::sShapesLayerCache* cache = nullptr;
    if (gradientFill) {
        rasterAlpha = raster.channelReadWrite(ChAlpha);
        if (!rasterAlpha)
            return;
        cache = Private::_GetShapesLayerCache_(mgr);
        if (params.penEnabled != 0) {
            PixelPlane& pp = cache->penPlane;
            // A new pen plane has no colour yet. Its remembered colour is set to one with a first
            // component of -1, which an ordinary pen colour does not match, so the comparison
            // below fails and the plane gets filled.
            if (pp.size() != raster.size() || pp.channelSet(FilterAll) != raster.channelSet(FilterAll)) {
                pp = PixelPlane(raster.channelSet(FilterAll), TypeU8, rasterAlpha->size(), raster.profile());
                const float never[4] = { -1.0f, 0.0f, 0.0f, 1.0f };
                cache->penPlaneColor = ColorExchange(PixelFormat(ChannelSet::standardChannels(CsRGB, true), TypeFloat),
                    SmartPtr<CMM::cProfile>(), never);
            }
            penAlpha = pp.channelReadWrite(ChAlpha);
            // The colour is filled over the whole plane and only when it changes; the shape of the
            // stroke lives in the plane's alpha channel alone.
            if (!params.penColor.IsEqual(cache->penPlaneColor, false)) {
                cache->penPlaneColor = params.penColor;
                const PixelFormat colourFormat = pp.pixelFormat(FilterColor);
                std::vector<unsigned char> pixel(std::size_t(std::max(colourFormat.pixelSize(), 1)));
                params.penColor.ConvertTo(colourFormat, pp.profile(), pixel.data());
                fill(pp, pp.rect(), pixel.data(), colourFormat);
            }
        }
    }

    CMM::cProcessing::ptr_t conversion;
    if (!gradientFill)
        conversion = GetProcessingCMM(PixelFormat::qrgbaFormat(), SmartPtr<CMM::cProfile>(),
            raster.pixelFormat(FilterColor | FilterExtra), raster.profile(), DefaultRenderingIntent,
            DefaultRenderingIntent, DefaultXFormFlags);

    // The buffer may be smaller than the area asked for, which is why the tile size is the minimum
    // of both. Its stride comes from the buffer, not from the tile width.
    QImage* buffer = GetTextPaintStorage(SizeT<int>(T.width(), T.height()), false);
    const unsigned L = unsigned(buffer->bytesPerLine());
    const int tw = std::min(T.width(), buffer->width());
    const int th = std::min(T.height(), buffer->height());
    // Rounds up so that a partial last tile counts: 2500 rows in tiles of 1024 give 3523 / 1024 =
    // 3.
    const int rows = (T.height() + th - 1) / th;
    const int columns = (T.width() + tw - 1) / tw;
    // A single unrotated tile needs no clip and no inverse mapping, so it takes the shorter branch
    // below.
    const bool perTile = rows > 1 || columns > 1 || !identity;
    const QPainterPath& path = list.GetQPath(mgr);
    const int alphaOffset = PixelFormat::qrgbaFormat().offset(PixelFormat::qrgbaFormat().indexOf(ChAlpha));
    const int pixelSize = PixelFormat::qrgbaFormat().pixelSize();

    QPainter painter(buffer);
    painter.setPen(fillPen);
    painter.setBrush(brush);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, true);

    const RectT<double> contentBox(0, 0, w, h);
    tRegion<int> drawn;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            RectT<int> tile(T.left + c * tw, T.top + r * th, T.left + c * tw + tw, T.top + r * th + th);
            // Trims the last row and column of tiles, which may reach past the area to paint.
            tile &= T;
            if (tile.isEmpty())
                continue;
            if (perTile) {
                RectT<double> A(tile.left, tile.top, tile.right, tile.bottom);
                // `A` is the tile itself and sets the clip; `B` is wider by the margin and serves
                // the hit test. path.intersects knows nothing of the pen, so with e = 5 an outline
                // 3 pixels left of the tile would be missed without the margin, although its
                // stroke reaches in.
                RectT<double> B = A.adjusted(-e, -e, e, e);
                if (!identity) {
                    A = MappedBox(xf.inverse, A);
                    B = MappedBox(xf.inverse, B);
                }
                if (!A.isEmpty())
                    A &= contentBox;
                if (!B.isEmpty())
                    B &= contentBox;
                if (A.isEmpty() || path.isEmpty()
                    || !path.intersects(SingleRect(B.left, B.top, B.right - B.left, B.bottom - B.top))) {
                    // A tile without content is not painted, but it may hold old pixels, so it
                    // joins the area refilled at the end.
                    cleared.Include(tile);
                    continue;
                }
                // Content goes to image coordinates first and then to the tile's origin: image
                // point (1030, 20) in a tile starting at (1024, 0) lands at (6, 20) in the buffer.
                painter.setTransform(
                    Detail::ToQTransform(xf.forward) * QTransform::fromTranslate(-tile.left, -tile.top));
                // The clip is given in content coordinates, so the transform has to be set before
                // it. It is rounded outwards, and QRect's corner is inclusive: 2.3 to 9.1 becomes
                // pixels 2 to 9. ReplaceClip drops the previous tile's clip.
                const int l = int(std::floor(A.left)), t = int(std::floor(A.top));
                painter.setClipRect(
                    QRect(QPoint(l, t), QPoint(int(std::ceil(A.right)) - 1, int(std::ceil(A.bottom)) - 1)),
                    Qt::ReplaceClip);
            } else {
                if (path.isEmpty()
                    || !path.intersects(
                        SingleRect(tile.left - e, tile.top - e, tile.width() + 2 * e, tile.height() + 2 * e))) {
                    cleared.Include(tile);
                    continue;
                }
                if (tile.left != 0 || tile.top != 0)
                    painter.setTransform(QTransform::fromTranslate(-tile.left, -tile.top));
            }
            // The buffer still holds the previous tile or an earlier use, and SourceOver would
            // blend with it.
            PrivateText::clear4(buffer->bits(), 0, 0, tile.width(), tile.height(), L);
            painter.drawPath(path);
            if (!gradientFill) {
                // Without a colour conversion the pixels are handed over in their own format.
                if (conversion)
                    setData(raster, tile, buffer->constBits(), L, conversion.get());
                else
                    setData(raster, tile, buffer->constBits(), L, PixelFormat::qrgbaFormat());
            } else {
                CopyAlphaFromImage(*rasterAlpha, *buffer, tile, alphaOffset, pixelSize);
                if (penAlpha) {
                    // Second pass for the stroke alone, in the same buffer and with the same
                    // transform and clip. The fill's alpha has to be copied out before the buffer
                    // is cleared.
                    painter.setBrush(Qt::NoBrush);
                    painter.setPen(strokePen);
                    PrivateText::clear4(buffer->bits(), 0, 0, tile.width(), tile.height(), L);
                    painter.drawPath(path);
                    CopyAlphaFromImage(*penAlpha, *buffer, tile, alphaOffset, pixelSize);
                    // The next tile begins with the fill pass again.
                    painter.setBrush(brush);
                    painter.setPen(fillPen);
                }
            }
            drawn.Include(tile);
        }
    }
    painter.end();

    if (gradientFill) {
        // Measured over the whole alpha channel, not just the tiles painted now, because an
        // aligned gradient is stretched over everything that is painted.
        const RectT<int> o = opacityBounds(*rasterAlpha, rasterAlpha->rect());
        const bool align = params.alignWithLayer;
        const SizeT<int> gsize = align ? o.size() : documentSize;
        // Aligned and document-wide gradients have separate slots, so switching between the two
        // does not evict the other plane.
        const int k = align ? 0 : 1;
        if (!o.isEmpty() && !gsize.isEmpty()) {
            PixelPlane& gp = cache->gradientPlanes[k];
            const GradientOverlayPolar wanted = params.GradientParams();
            bool draw = false;
            if (gp.size() != gsize
                || (gp.channelType(0) != raster.commonType()
                    && gp.channelSet(FilterAll) != raster.channelSet(FilterAll))
                || gp.profile().get() != raster.profile().get()) {
                gp = PixelPlane(raster.channelSet(FilterAll), raster.commonType(), gsize, raster.profile());
                draw = true;
            } else if (!SameGradient(cache->gradients[k], params.gradient)
                || !SameGeometry(cache->gradientParams[k], wanted)) {
                draw = true;
            }
            if (draw) {
                // The inputs are stored with the drawing they belong to; the next call compares
                // against them and can reuse the plane.
                cache->gradients[k] = params.gradient;
                cache->gradientParams[k] = wanted;
                GradientOverlayPoints points;
                ConvertGradientOverlay(points, wanted, RectT<int>(0, 0, gsize.width, gsize.height));
                DrawGradient(&gp, params.gradient, points, tRegion<int>(gp.rect()), nullptr, 0, nullptr);
            }
            // Where the gradient's top left corner lies in the raster. With a layer offset of (30,
            // 40) the document starts at (-30, -40), so raster pixel (10, 5) takes gradient pixel
            // (40, 45).
            const PointT<int> origin = align ? o.topLeft() : PointT<int>(-layerOffset.x, -layerOffset.y);
            const ChannelSet colours = raster.channelSet(FilterColor);
            // Colour channels are processed one at a time with the raster's alpha as second
            // argument. A channel the gradient lacks, or a type combination without an operation,
            // is skipped.
            for (Channel ch : colours) {
                const DataChannel* g = gp.channelReadOnly(ch);
                if (!g)
                    continue;
                DataChannel* dst = raster.channelReadWrite(ch);
                const ProcessingPtr op
                    = GetDataProcessing_copy_not_zero(dst->channelType(), g->channelType(), rasterAlpha->channelType());
                if (!op)
                    continue;
                DataProcessingResult result;
                result.channel = dst;
                result.region = o;
                DataProcessing(*op, result, DataProcessingArgument { g, origin },
                    DataProcessingArgument { rasterAlpha, {} }, nullptr);
            }
            if (const DataChannel* ga = gp.channelReadOnly(ChAlpha)) {
                const ProcessingPtr op
                    = GetDataProcessing_mul(rasterAlpha->channelType(), rasterAlpha->channelType(), ga->channelType());
                if (op) {
                    DataProcessingResult result;
                    result.channel = rasterAlpha;
                    result.region = o;
                    DataProcessing(*op, result, DataProcessingArgument { rasterAlpha, {} },
                        DataProcessingArgument { ga, origin }, nullptr);
                }
            }
        }
        // The stroke comes after the gradient so that it lies on top of the fill, with the pen
        // plane as colour and its alpha as mask.
        if (penAlpha)
            Helpers::ApplyCombinerFunction(raster, tRegion<int>(penAlpha->rect()), cache->penPlane,
                raster.channelSet(FilterAll), *penAlpha, PointT<int>(0, 0), PointT<int>(0, 0), 1.0f,
                LayerCombiner::eMode(2), true, 0);
    }

    if (changed) {
        *changed = drawn;
        for (const RectT<int>& r : cleared)
            changed->Include(r);
    }
    // Freshly painted tiles are taken out so that the final fill cannot erase them.
    for (const RectT<int>& r : drawn)
        cleared.Exclude(r);
    if (!cleared.isEmpty() && !raster.size().isEmpty())
        fill(raster, cleared, nullptr, Detail::AlphaOnlyFormat());
}

} // namespace Nuvra::Document
