/*
 * Connects a text layer's place in the document with its shared content holder. Moving the layer
 * only changes its offset, while a transform rewrites the holder's angle, scale and shear and
 * renders the text anew instead of resampling pixels. Changes go through exclusiveData, so other
 * layers sharing the holder keep their content.
 */
#include "document/layers/textlayer.h"

#include "datastorage/plane/planeops.h"
#include "document/layers/generatedraster.h"
#include "document/xform/unmatrix.h"

#include <QtGui/QTextDocument>

#include <algorithm>
#include <cmath>

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;

namespace {

constexpr double Eps = double(1e-6f);

} // namespace

TextLayer::TextLayer()
{
    setObjectName(QStringLiteral("TextLayer"));
}

TextLayer::TextLayer(const TextLayer& other) = default;

TextLayer::~TextLayer() = default;

TextLayer* TextLayer::Clone() const
{
    return new TextLayer(*this);
}

void TextLayer::InitValidation(const DocumentLayout& document) const
{
    // A layer that is referenced elsewhere is left alone.
    if (refCount() > 1)
        return;
    Layer::InitValidation(document);
    if (!m_data)
        return;
    PixelPlane made;
    if (!Detail::RasterForDocument(m_data->raster, document, made))
        return;
    // The method is const, so the change goes through PrivateSelf, and only once a replacement
    // raster exists.
    TextLayer* self = static_cast<TextLayer*>(PrivateSelf());
    self->SetDirtyOpacityBounds();
    self->m_data.exclusiveData()->raster.swap(made);
}

void TextLayer::Translate(const PointT<int>& delta, const SizeT<int>&, LayerBufferMgr&, XFormStrategy)
{
    SetOffset(Offset() + delta);
}

sDocXForm TextLayer::GetXForm(LayerBufferMgr&, bool withOffset) const
{
    return m_data->GetXForm(withOffset ? Offset() : PointT<int>(0, 0));
}

void TextLayer::Transform(const Layer* source, const sDocXForm& xform, const SizeT<int>& documentSize,
    LayerBufferMgr& mgr, XFormStrategy, DataStorage::ProgressData*)
{
    if (xform.IsEmpty())
        return;
    const TextLayer* from = qobject_cast<const TextLayer*>(source);
    if (!from || !from->m_data)
        qFatal("TextLayer::Transform: the source is not a text layer with content");
    // This extra reference keeps the source's values readable and makes exclusiveData below
    // produce a separate copy.
    const DataHolderPtr H = from->m_data;
    const sDocXForm Xs = from->GetXForm(mgr, true);
    // Read from left to right: the source's own transform, a shift to the origin of the new
    // transform's contents, then the new transform.
    const tAffineTransform<double> M
        = Xs.forward * tAffineTransform<double>::translation(-xform.contents.left, -xform.contents.top) * xform.forward;
    const PointT<int> offset = Detail::FlooredTopLeft(M, Xs.contents.width(), Xs.contents.height());

    SetDirtyOpacityBounds();
    if (m_data != H)
        m_data = H;
    sDataHolder* d = m_data.exclusiveData();
    // A plain rotation just adds angles, 30 + 15 = 45, which avoids decomposing the matrix.
    if (std::abs(xform.scaleX - 1) <= Eps && std::abs(xform.scaleY - 1) <= Eps && std::abs(xform.shearX) <= Eps
        && std::abs(xform.shearY) <= Eps) {
        d->angle = H->angle + xform.angle;
        d->scaleX = xform.scaleX * H->scaleX;
        d->scaleY = xform.scaleY * H->scaleY;
        d->shearX = xform.shearX + H->shearX;
        d->shearY = xform.shearY + H->shearY;
    } else {
        tUnmatrix3x3<double> u;
        u.Do(M);
        // The factor is 180 / pi and turns radians into degrees.
        d->angle = float(u.angle * 57.29577951308232);
        d->scaleX = u.scaleX;
        d->scaleY = u.scaleY;
        d->shearX = u.shearXY;
        d->shearY = u.shearYX;
    }
    SetOffset(offset);
    QAbstractTextDocumentLayout::PaintContext context;
    // An empty region renders everything.
    d->UpdateRasterPlane(tRegion<int>(), documentSize, context, nullptr);
}

} // namespace Nuvra::Document
