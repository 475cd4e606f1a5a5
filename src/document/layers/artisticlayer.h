#pragma once

#include "base/progressdata.h"
#include "base/refcounted.h"
#include "base/sharedptr.h"
#include "datastorage/color/colorexchange.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "document/layers/generatedlayer.h"
#include "document/layers/layer.h"
#include "document/layers/layervisitor.h"

namespace Nuvra::Document {

// The content shared copy-on-write between versions of the layer; a copy shares the planes and
// channels, which are only ever replaced, never written in place.
struct ArtisticLayerData : public RefCounted<MultiThreadedLocks>
{
    enum : int { BackTexture = 1, BackColor = 2 };

    DataStorage::PixelPlane raster;
    int backType = 0;
    float textureScale = 1.0f; // pixels per texture element
    float textureRough = 0.0f; // 0 or less: no relief
    SharedPtr<DataStorage::DataChannel> textureBump; // 8-bit height map, tiled
    float colorOpacity = 1.0f;
    DataStorage::ColorExchange backColor1 { QColor(Qt::white) };
    DataStorage::ColorExchange backColor2 { QColor(Qt::lightGray) };
    float colorTrans = 0.5f; // 1: backColor1 alone, -1: backColor2 alone
    SharedPtr<DataStorage::PixelPlane> paintColor; // 8-bit Red, Green, Blue, Alpha
    SharedPtr<DataStorage::DataChannel> paintBump; // float, paintColor's size
    SharedPtr<DataStorage::DataChannel> paintDamp; // paintColor's size

    ArtisticLayerData() = default;
    ArtisticLayerData(const ArtisticLayerData& other) = default;
    ArtisticLayerData& operator=(const ArtisticLayerData&) = delete;

    // Whether the stored items can be rendered safely: paint in 8-bit RGBA with a float bump
    // and a damp channel of its size, and a usable 8-bit texture with a positive scale when the
    // texture is switched on. `why` receives the reason of a refusal.
    bool IsConsistent(QString* why = nullptr) const;
    // Regenerates the raster inside the rectangle.
    void UpdateRasterPlane(const RectT<int>& rect, LayerBufferMgr& mgr);
    // Moves and crops the paint: each present item becomes one of `size` holding its old `rect`
    // at `point`; a size without area releases them.
    void UpdateInternal(const SizeT<int>& size, const RectT<int>& rect, const PointT<int>& point);
    // Resamples the source's paint into `rect` of new items of `size`; `transform` maps
    // destination pixels to source positions. Stops between items when cancelled.
    void UpdateInternal(const ArtisticLayerData& source, const SizeT<int>& size, const RectT<int>& rect,
        const tAffineTransform<double>& transform, int sampling, DataStorage::ProgressData* progress);
};

// A painting kept as data: a painted colour plane with height (bump) and wetness (damp) channels,
// over an optional colour or two-colour background and a relief texture. The visible raster is
// generated from them; the scene graph composes it like a raster layer's plane.
class ArtisticLayer : public tGeneratedLayer<ArtisticLayerData>
{
    Q_OBJECT

public:
    using sDataHolder = ArtisticLayerData;

    ArtisticLayer();
    ArtisticLayer(const ArtisticLayer& other);
    ~ArtisticLayer() override;

    ArtisticLayer* Clone() const override;
    eLayerType LayerType() const override { return eArtisticLayer; }
    void Translate(
        const PointT<int>& delta, const SizeT<int>& documentSize, LayerBufferMgr& mgr, XFormStrategy strategy) override;
    void Transform(const Layer* source, const sDocXForm& xform, const SizeT<int>& documentSize, LayerBufferMgr& mgr,
        XFormStrategy strategy, DataStorage::ProgressData* progress) override;
    void Accept(LayerVisitor* visitor) const override { visitor->VisitArtisticLayer(this); }
    void InitValidation(const DocumentLayout& document) const override;

    // Installs shared data; the opacity bounds follow it. Data that cannot be rendered safely is
    // refused (false, reported) and the layer keeps what it had.
    bool SetDataHolder(const DataHolderPtr& holder);
};

} // namespace Nuvra::Document
