/*
 * Keeps a painting's colour, height and wetness planes in step with the raster shown for them.
 * Moves and validation ask PlaceContent for a new plane size, origin and inner position, then
 * rebuild paint and raster with the same numbers. Transform resamples the paint and regenerates
 * the raster from it, or resamples only the raster in the quick form. Content is written through
 * exclusiveData, because layers may share a holder.
 */
#include "document/layers/artisticlayer.h"

#include "datastorage/plane/planeops.h"
#include "document/layers/placement.h"

#include <QtCore/QtDebug>

#include <algorithm>
#include <cmath>

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;

namespace {

// Damp keeps to 0..1 after a bicubic resampling, which can overshoot.
void ClampUnit(DataChannel& channel, const RectT<int>& rect)
{
    const RectT<int> r = rect & channel.rect();
    if (r.isEmpty() || channel.channelType() != TypeFloat)
        return;
    std::vector<float> row(std::size_t(r.width()));
    for (int y = r.top; y < r.bottom; ++y) {
        const RectT<int> line(r.left, y, r.right, y + 1);
        getData(channel, line, row.data(), unsigned(row.size() * sizeof(float)));
        // NaN is tested first because std::clamp would return it unchanged. An overshoot of 1.04
        // becomes 1 and -0.02 becomes 0.
        for (float& v : row)
            v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
        setData(channel, line, row.data(), unsigned(row.size() * sizeof(float)));
    }
}

} // namespace

// Stops at the first mismatch and writes the reason only then; why may be null. Without a paint
// colour the height and wetness channels are not checked at all.
bool ArtisticLayerData::IsConsistent(QString* why) const
{
    const auto refuse = [why](const char* text) {
        if (why)
            *why = QString::fromLatin1(text);
        return false;
    };
    if (paintColor && !paintColor->size().isEmpty()) {
        const PixelPlane& p = *paintColor;
        for (Channel c : { ChRed, ChGreen, ChBlue, ChAlpha })
            if (p.channelType(c) != TypeU8)
                return refuse("the paint colour is not 8-bit Red, Green, Blue and Alpha");
        if (!paintBump || paintBump->size() != p.size() || paintBump->channelType() != TypeFloat)
            return refuse("the paint has no float height channel of its size");
        if (!paintDamp || paintDamp->size() != p.size())
            return refuse("the paint has no wetness channel of its size");
        if (!raster.size().isEmpty() && raster.size() != p.size())
            return refuse("the paint and the raster differ in size");
    }
    if ((backType & BackTexture) && textureBump && !textureBump->size().isEmpty()) {
        if (textureBump->channelType() != TypeU8)
            return refuse("the texture is not 8-bit");
        // Written as a negated comparison so that NaN is refused too; isfinite then catches
        // infinity.
        if (!(textureScale > 0.0f) || !std::isfinite(textureScale))
            return refuse("the texture scale is not above 0");
    }
    return true;
}

// Copies rect of the old planes to point in new planes of the given size; paint outside rect is
// lost. With rect (10, 10, 30, 30), point (0, 0) and size 20 by 20 the planes are cropped to that
// square. The raster is left to the caller.
void ArtisticLayerData::UpdateInternal(const SizeT<int>& size, const RectT<int>& rect, const PointT<int>& point)
{
    if (size.width < 1 || size.height < 1) {
        paintColor.reset();
        paintBump.reset();
        paintDamp.reset();
        return;
    }
    if (paintColor && !paintColor->size().isEmpty()) {
        const PixelPlane& old = *paintColor;
        // Another holder may still use the old plane, so a new one is filled and then put in its
        // place.
        SmartPtr<PixelPlane> made(new PixelPlane(old.pixelFormat(FilterAll), size, old.profile()));
        DataStorage::copy(*made, old, old.channelSet(FilterAll), rect, point);
        paintColor = SharedPtr<PixelPlane>(made);
    }
    for (SharedPtr<DataChannel>* item : { &paintBump, &paintDamp }) {
        if (!*item || (*item)->size().isEmpty())
            continue;
        SmartPtr<DataChannel> made(new DataChannel(size, (*item)->channelType()));
        made->copy(**item, rect, point);
        *item = SharedPtr<DataChannel>(made);
    }
}

// Here rect lies in the new planes, and transform leads from a new pixel back to the source's
// pixel.
void ArtisticLayerData::UpdateInternal(const ArtisticLayerData& source, const SizeT<int>& size, const RectT<int>& rect,
    const tAffineTransform<double>& transform, int sampling, ProgressData* progress)
{
    if (size.width < 1 || size.height < 1) {
        paintColor.reset();
        paintBump.reset();
        paintDamp.reset();
        return;
    }
    const bool hasColor = source.paintColor && !source.paintColor->size().isEmpty();
    const bool hasBump = source.paintBump && !source.paintBump->size().isEmpty();
    const bool hasDamp = source.paintDamp && !source.paintDamp->size().isEmpty();
    const int items = int(hasColor) + int(hasBump) + int(hasDamp);
    if (items == 0)
        return;
    ProgressDataIsolation isolation(progress);
    // Progress is split evenly over the planes present: one half each when there is only colour
    // and height.
    const double share = 1.0 / items;
    const auto cancelled = [progress] { return progress && progress->isCanceled(); };

    if (hasColor) {
        ProgressData::setShare(progress, share);
        const PixelPlane& old = *source.paintColor;
        SmartPtr<PixelPlane> made(new PixelPlane(old.pixelFormat(FilterAll), size, old.profile()));
        Detail::TransformPlane(old, *made, rect, transform, sampling, progress);
        // The new plane is stored only once it is complete; a cancel drops it and leaves this item
        // as it was.
        if (cancelled())
            return;
        paintColor = SharedPtr<PixelPlane>(made);
    }
    // Only wetness is bound to 0..1; height keeps what the resampling gives.
    const struct
    {
        bool present;
        const SharedPtr<DataChannel>& from;
        SharedPtr<DataChannel>& to;
        bool clamp;
    } channels[] = { { hasBump, source.paintBump, paintBump, false }, { hasDamp, source.paintDamp, paintDamp, true } };
    for (const auto& c : channels) {
        if (!c.present)
            continue;
        ProgressData::setShare(progress, share);
        SmartPtr<DataChannel> made(new DataChannel(size, c.from->channelType()));
        Detail::TransformChannel(*c.from, *made, rect, transform, sampling, progress);
        if (cancelled())
            return;
        // Bilinear and nearest sampling stay within the range of their input, so only bicubic
        // needs the clamp.
        if (c.clamp && sampling == Detail::SampleBicubic)
            ClampUnit(*made, rect);
        c.to = SharedPtr<DataChannel>(made);
    }
}

ArtisticLayer::ArtisticLayer()
{
    // A new layer gets a holder at once, so Translate and Transform have content to work on.
    m_data = DataHolderPtr(new sDataHolder);
    setObjectName(QStringLiteral("ArtisticLayer"));
}

ArtisticLayer::ArtisticLayer(const ArtisticLayer& other) = default;

ArtisticLayer::~ArtisticLayer() = default;

ArtisticLayer* ArtisticLayer::Clone() const
{
    return new ArtisticLayer(*this);
}

// A refused holder leaves the current content in place. A null holder passes without a check.
bool ArtisticLayer::SetDataHolder(const DataHolderPtr& holder)
{
    QString why;
    if (holder && !holder->IsConsistent(&why)) {
        qCritical("ArtisticLayer: refused stored painting: %s", qPrintable(why));
        return false;
    }
    tGeneratedLayer::SetDataHolder(holder);
    return true;
}

void ArtisticLayer::InitValidation(const DocumentLayout& document) const
{
    if (refCount() > 1)
        return;
    Layer::InitValidation(document);
    if (!m_data)
        return;
    const PixelPlane& raster = m_data->raster;
    const RectT<int> B = OpacityBounds();
    const PointT<int> o = B.isEmpty() ? PointT<int>(0, 0) : B.topLeft();
    const Detail::sPlacement p = Detail::PlaceContent(B, raster.size(), Offset(), false, document.size);
    // Profiles are compared by pointer, so an equal profile held in another object also causes a
    // rebuild.
    const bool formatDiffers = !(raster.commonType() == document.channelType
        && raster.channelSet(FilterColor | FilterExtra) == document.channels
        && raster.profile().get() == document.profile.get());
    const bool placementDiffers = !(p.size == raster.size() && p.origin == Offset() && p.inner == o);
    if (!formatDiffers && !placementDiffers)
        return;
    ArtisticLayer* self = static_cast<ArtisticLayer*>(PrivateSelf());
    // From here on pixels are read through d: exclusiveData may have given this layer a copy,
    // while raster still refers to the former holder's plane.
    sDataHolder* d = self->rwDataHolder().exclusiveData();
    // A change of format alone concerns only the raster; the paint keeps its own 8-bit colour and
    // float height.
    if (placementDiffers)
        d->UpdateInternal(p.size, B, p.inner);
    PixelPlane made(document.channels, document.channelType, p.size, document.profile);
    if (!B.isEmpty())
        DataStorage::copy(made, d->raster, made.channelSet(FilterAll), B, p.inner);
    d->raster.swap(made);
    if (placementDiffers)
        self->SetOffset(p.origin);
    self->SetOpacityBounds(B.translated(p.inner - o), true);
}

void ArtisticLayer::Translate(
    const PointT<int>& delta, const SizeT<int>& documentSize, LayerBufferMgr&, XFormStrategy strategy)
{
    // With the low two bits equal to 2 only the offset moves, while pixels, paint and bounds stay.
    // Values 2 and 6 take this path, 3 does not.
    if ((unsigned(strategy) & 3u) == 2u) {
        SetOffset(Offset() + delta);
        return;
    }
    const bool fit = strategy.testFlag(eXFormCrop);
    const PixelPlane& raster = m_data->raster;
    const RectT<int> B = OpacityBounds();
    const PointT<int> o = B.isEmpty() ? PointT<int>(0, 0) : B.topLeft();
    const Detail::sPlacement p = Detail::PlaceContent(B, raster.size(), Offset() + delta, fit, documentSize);
    // Compared with the offset before the move, so this holds only when the placement ends up
    // exactly where it was.
    if (p.size == raster.size() && p.origin == Offset() && p.inner == o)
        return;
    sDataHolder* d = rwDataHolder().exclusiveData();
    // The paint gets the same size, rectangle and target point as the raster below, which keeps
    // the planes equal in size as IsConsistent demands.
    d->UpdateInternal(p.size, B, p.inner);
    PixelPlane made(d->raster.pixelFormat(FilterAll), p.size, d->raster.profile());
    if (!B.isEmpty())
        DataStorage::copy(made, d->raster, made.channelSet(FilterAll), B, p.inner);
    d->raster.swap(made);
    SetOffset(p.origin);
    // The bounds follow the pixels: (40, 30, 140, 90) placed at inner point (0, 0) becomes (0, 0,
    // 100, 60).
    RectT<int> bounds = B.translated(p.inner - o);
    if (fit && !B.isEmpty())
        bounds &= RectT<int>(0, 0, documentSize.width, documentSize.height);
    SetOpacityBounds(bounds, true);
}

void ArtisticLayer::Transform(const Layer* source, const sDocXForm& xform, const SizeT<int>& documentSize,
    LayerBufferMgr& mgr, XFormStrategy strategy, ProgressData* progress)
{
    if (xform.IsEmpty())
        return;
    const ArtisticLayer* from = qobject_cast<const ArtisticLayer*>(source);
    if (!from || !from->m_data)
        qFatal("ArtisticLayer::Transform: the source is not an artistic layer with content");
    // Holding H keeps R0 and the source's paint alive while m_data changes below, also when the
    // source is this very layer.
    const DataHolderPtr H = from->m_data;
    const PixelPlane& R0 = H->raster;
    // Without known bounds the whole raster is transformed.
    RectT<int> B = from->OpacityBounds();
    if (B.isEmpty())
        B = R0.rect();
    const sDocXForm Xs = from->Layer::GetXForm(mgr, true);
    // Factors apply from left to right: the source layer's own transform, the shift that brings
    // the contents' corner to the origin, then the requested transform.
    const tAffineTransform<double> M
        = Xs.forward * tAffineTransform<double>::translation(-xform.contents.left, -xform.contents.top) * xform.forward;
    RectT<int> K;
    SizeT<int> N = documentSize;
    PointT<int> O, P;
    Detail::TransformedXFormBounds(B, M, strategy.testFlag(eXFormCrop), K, N, O, P);

    // Taking the source's whole holder brings its background and texture settings along;
    // exclusiveData then separates this layer's content from the source's.
    if (m_data != H)
        m_data = H;
    sDataHolder* d = rwDataHolder().exclusiveData();
    PixelPlane made(R0.pixelFormat(FilterAll), N, R0.profile());
    const bool pixelsOnly = strategy.testFlag(eXFormQuick);
    bool regenerate = false;
    // Sampling goes from each target pixel back to the source, so it needs the inverse of M.
    if (!N.isEmpty() && M.invertible()) {
        // Moves a pixel from its place in the new plane to its place in K, then back through M.
        // With K.left 100 and P.x 0, column 5 is looked up at 105.
        const tAffineTransform<double> toSource
            = tAffineTransform<double>::translation(K.left - P.x, K.top - P.y) * M.inverted();
        const RectT<int> D(P, K.size());
        if (!pixelsOnly) {
            d->UpdateInternal(*H, N, D, toSource, Detail::SampleBicubic, progress);
            regenerate = true;
        } else {
            Detail::TransformPlane(R0, made, D, toSource,
                strategy.testFlag(eXFormBilinear) ? Detail::SampleBilinear : Detail::SampleNearest, progress);
        }
    }
    // The swap comes first because UpdateRasterPlane works on d->raster, which must already have
    // the new size.
    d->raster.swap(made);
    if (regenerate)
        d->UpdateRasterPlane(d->raster.rect(), mgr);
    SetOffset(O);
}

} // namespace Nuvra::Document
