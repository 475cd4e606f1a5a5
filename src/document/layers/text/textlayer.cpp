#include "document/layers/textlayer.h"

#include "datastorage/plane/planeops.h"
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

void TextLayer::SetDataHolder(const DataHolderPtr& holder)
{
    m_data = holder;
    SetDirtyOpacityBounds();
}

TextLayer::DataHolderPtr& TextLayer::rwDataHolder()
{
    SetDirtyOpacityBounds();
    return m_data;
}

const PixelPlane& TextLayer::RasterPlane() const
{
    return m_data ? m_data->raster : Layer::RasterPlane();
}

void TextLayer::DoOpacityBounds(const RectT<int>* changed) const
{
    if (m_data && !m_data->raster.size().isEmpty())
        Layer::DoOpacityBounds(m_data->raster.channelReadOnly(ChAlpha), changed);
    else
        Layer::DoOpacityBounds(nullptr, nullptr);
}

void TextLayer::InitValidation(const DocumentLayout& document) const
{
    if (refCount() > 1)
        return;
    Layer::InitValidation(document);
    if (!m_data)
        return;
    const PixelPlane& raster = m_data->raster;
    if (raster.commonType() == document.channelType
        && raster.channelSet(FilterColor | FilterExtra) == document.channels
        && raster.profile().get() == document.profile.get())
        return;
    PixelPlane made(document.channels, document.channelType, raster.size(), document.profile);
    if (!raster.size().isEmpty())
        DataStorage::copy(made, raster, made.channelSet(FilterAll), raster.rect(), PointT<int>(0, 0));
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
    const DataHolderPtr H = from->m_data;
    const sDocXForm Xs = from->GetXForm(mgr, true);
    const tAffineTransform<double> M
        = Xs.forward * tAffineTransform<double>::translation(-xform.contents.left, -xform.contents.top) * xform.forward;
    const double w = Xs.contents.width(), h = Xs.contents.height();
    const PointT<double> corners[4] = { M.map(0, 0), M.map(w, 0), M.map(0, h), M.map(w, h) };
    double minX = corners[0].x, minY = corners[0].y;
    for (const auto& p : corners)
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
    const PointT<int> offset(int(std::floor(minX)), int(std::floor(minY)));

    SetDirtyOpacityBounds();
    if (m_data != H)
        m_data = H;
    sDataHolder* d = m_data.exclusiveData();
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
        d->angle = float(u.angle * 57.29577951308232);
        d->scaleX = u.scaleX;
        d->scaleY = u.scaleY;
        d->shearX = u.shearXY;
        d->shearY = u.shearYX;
    }
    SetOffset(offset);
    QAbstractTextDocumentLayout::PaintContext context;
    d->UpdateRasterPlane(tRegion<int>(), documentSize, context, nullptr);
}

} // namespace Nuvra::Document
