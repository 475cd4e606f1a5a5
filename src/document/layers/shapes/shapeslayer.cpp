/*
 * Moves, transforms and validates a layer whose raster comes from vector paths, and compares sets
 * of fill and pen parameters. Paths, parameters and raster sit in one shared holder; a writer
 * takes it through exclusiveData() and does so again for the path list inside, which a copied
 * holder still shares. Moving the layer changes its offset, while Transform leaves the points
 * alone, folds the form into the list's own transform and then updates the raster for the new
 * offset.
 */
#include "document/layers/shapeslayer.h"

#include "datastorage/plane/planeops.h"
#include "document/layers/generatedraster.h"

#include <QtGui/QPen>

#include <algorithm>
#include <cmath>

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;

namespace {

constexpr double Eps = double(1e-6f);

} // namespace

// Compares the stops in order and exactly. Smoothness is not covered; the caller tests it
// separately.
bool Private::SameGradientStops(const GradientData& a, const GradientData& b)
{
    if (a.points.size() != b.points.size())
        return false;
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        const GradientPoint& p = a.points[i];
        const GradientPoint& q = b.points[i];
        if (p.position != q.position || p.colorEnabled != q.colorEnabled || p.opacityEnabled != q.opacityEnabled
            || p.opacity != q.opacity || !p.color.IsEqual(q.color, false))
            return false;
    }
    return true;
}

ShapesLayerData::ShapesLayerData(const ShapesLayerData& other)
    : RefCounted<MultiThreadedLocks>()
    , shapes(other.shapes)
    , params(other.params)
    , raster(other.raster)
{
}

// Carries placement and blending only; the colour stops stay in the gradient member.
DataStorage::GradientOverlayPolar ShapesLayerData::sParamsFill::GradientParams() const
{
    GradientOverlayPolar g;
    g.style = gradientType;
    g.opacity = fillOpacity;
    g.mode = gradientBlendMode;
    g.reverse = reverse;
    g.dither = dither;
    g.offsetX = offsetX;
    g.offsetY = offsetY;
    g.angle = angle;
    g.scale = scale;
    return g;
}

// Compares the fill fields that the fill mode uses: two sets with equal pens and a mode other than
// 1 or 2 are equal even if their fill colours differ.
bool ShapesLayerData::sParamsFill::operator==(const sParamsFill& o) const
{
    if (fillMode != o.fillMode)
        return false;
    if (fillMode == 2) {
        if (!Private::SameGradientStops(gradient, o.gradient) || gradient.smoothness != o.gradient.smoothness
            || std::abs(offsetX - o.offsetX) > Eps || std::abs(offsetY - o.offsetY) > Eps || angle != o.angle
            || scale != o.scale || gradientType != o.gradientType || fillOpacity != o.fillOpacity
            || gradientBlendMode != o.gradientBlendMode || reverse != o.reverse || dither != o.dither
            || alignWithLayer != o.alignWithLayer)
            return false;
    } else if (fillMode == 1) {
        if (!fillColor.IsEqual(o.fillColor, false) || fillOpacity != o.fillOpacity)
            return false;
    }
    // These pen fields count even while the pen is off; its colour, opacity and dashes do not.
    if (penEnabled != o.penEnabled || penStyle != o.penStyle || capStyle != o.capStyle || joinStyle != o.joinStyle
        || penWidth != o.penWidth)
        return false;
    if (penEnabled == 0)
        return true;
    if (!penColor.IsEqual(o.penColor, false) || penOpacity != o.penOpacity)
        return false;
    // The dash pattern matters for pen style 6 alone.
    return penStyle != 6 || dashPattern == o.dashPattern;
}

// The room added on each side of the paths' box for the pen, in whole pixels.
int ShapesLayerData::ExtraBounds() const
{
    if (params.penEnabled == 0 || params.penWidth < 2)
        return 0;
    if (params.joinStyle != 0)
        return params.penWidth / 2;
    // Join style 0 reserves the miter length. A default QPen has a miter limit of 2, so width 10
    // gives 20, against 5 for the other joins.
    return int(QPen().miterLimit() * params.penWidth);
}

ShapesLayer::ShapesLayer()
{
    setObjectName(QStringLiteral("ShapesLayer"));
}

ShapesLayer::ShapesLayer(const ShapesLayer& other) = default;

ShapesLayer::~ShapesLayer() = default;

ShapesLayer* ShapesLayer::Clone() const
{
    return new ShapesLayer(*this);
}

sDocXForm ShapesLayer::GetXForm(LayerBufferMgr& mgr, bool withOffset) const
{
    return m_data->shapes->GetXForm(mgr, withOffset ? Offset() : PointT<int>(0, 0), m_data->ExtraBounds());
}

void ShapesLayer::Translate(
    const PointT<int>& delta, const SizeT<int>& documentSize, LayerBufferMgr& mgr, XFormStrategy)
{
    SetOffset(Offset() + delta);
    // A gradient not aligned with the layer depends on where the layer lies, so the raster has to
    // follow the move. The offset is set beforehand because the update needs the new one.
    if (m_data->params.fillMode == 2 && !m_data->params.alignWithLayer) {
        SetDirtyOpacityBounds();
        m_data.exclusiveData()->UpdateRasterPlane(tRegion<int>(), documentSize, Offset(), mgr, nullptr);
    }
}

// Starts from the source's state and replaces this layer's data with it, so applying successive
// forms from one source does not accumulate. An empty form leaves the layer as it was.
void ShapesLayer::Transform(const Layer* source, const sDocXForm& form, const SizeT<int>& documentSize,
    LayerBufferMgr& mgr, XFormStrategy, DataStorage::ProgressData*)
{
    if (form.IsEmpty())
        return;
    const ShapesLayer* from = qobject_cast<const ShapesLayer*>(source);
    if (!from || !from->m_data)
        qFatal("ShapesLayer::Transform: the source is not a shapes layer with content");
    // This extra reference keeps the source's holder unchanged even when the source is this very
    // layer: exclusiveData() below then has to copy, and CombineXForm reads the old list while
    // writing the new one.
    const DataHolderPtr H = from->m_data;
    const sDocXForm xf = from->GetXForm(mgr, true);
    const tAffineTransform<double> Q
        = xf.forward * tAffineTransform<double>::translation(-form.contents.left, -form.contents.top) * form.forward;
    const PointT<int> offset = Detail::FlooredTopLeft(Q, xf.contents.width(), xf.contents.height());

    SetDirtyOpacityBounds();
    if (m_data != H)
        m_data = H;
    sDataHolder* d = m_data.exclusiveData();
    d->shapes.exclusiveData()->CombineXForm(form, *H->shapes, mgr);
    SetOffset(offset);
    d->UpdateRasterPlane(tRegion<int>(), documentSize, offset, mgr, nullptr);
}

void ShapesLayer::InitValidation(const DocumentLayout& document) const
{
    // A layer that is still shared is left alone, since the change below would show through every
    // reference.
    if (refCount() > 1)
        return;
    Layer::InitValidation(document);
    if (!m_data)
        return;
    PixelPlane made;
    if (!Detail::RasterForDocument(m_data->raster, document, made))
        return;
    ShapesLayer* self = static_cast<ShapesLayer*>(PrivateSelf());
    self->SetDirtyOpacityBounds();
    // The new raster goes in only after RasterForDocument has succeeded, and into a holder of this
    // layer's own, so clones keep theirs.
    self->m_data.exclusiveData()->raster.swap(made);
}

// Shifts the points so that the pen-widened box starts at 0, 0, and moves the layer to make up for
// it. With the box at 30, 40 and a margin of 5 the points move by -25, -35; a form that only
// translates by 100, 0 then gives the offset 125, 35.
void UpdateShapeLayerOffset(ShapesLayerData* holder, Layer* layer, const sDocXForm& form, LayerBufferMgr& mgr)
{
    const int e = holder->ExtraBounds();
    const RectT<int> b = holder->shapes->BoundsBox(mgr);
    const int dx = b.left - e, dy = b.top - e, x1 = b.right + e, y1 = b.bottom + e;
    // Without a shift the list is not touched, which spares a copy and a rebuild of the cached
    // paths.
    if (dx != 0 || dy != 0)
        holder->shapes.exclusiveData()->ApplyTransform(tAffineTransform<double>::translation(-dx, -dy));
    // All four corners are mapped, because under rotation or mirroring any of them can become the
    // leftmost or topmost.
    const PointT<double> corners[4]
        = { form.forward.map(dx, dy), form.forward.map(x1, dy), form.forward.map(dx, y1), form.forward.map(x1, y1) };
    double minX = corners[0].x, minY = corners[0].y;
    for (const auto& p : corners)
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
    const PointT<int> offset(int(std::lround(minX)), int(std::lround(minY)));
    if (offset != layer->Offset())
        layer->SetOffset(offset);
}

} // namespace Nuvra::Document
