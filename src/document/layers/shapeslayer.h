#pragma once

#include "base/refcounted.h"
#include "base/region.h"
#include "base/sharedptr.h"
#include "datastorage/color/colorexchange.h"
#include "datastorage/gradient/gradientdata.h"
#include "datastorage/gradient/gradientoverlay.h"
#include "datastorage/plane/pixelplane.h"
#include "document/layers/generatedlayer.h"
#include "document/layers/layer.h"
#include "document/layers/layervisitor.h"
#include "document/layers/shapes/shapes.h"

#include <vector>

namespace Nuvra::Document {

// The description of a shapes layer and its generated raster, shared copy-on-write.
struct ShapesLayerData : public RefCounted<MultiThreadedLocks>
{
    struct sParamsFill
    {
        int fillMode = 1; // 0 none, 1 solid colour, 2 gradient
        DataStorage::ColorExchange fillColor { QColor(Qt::black) };
        DataStorage::GradientData gradient;
        int gradientType = 0;
        int fillOpacity = 100; // percent, solid and gradient fills
        int gradientBlendMode = 2;
        bool reverse = false;
        bool dither = true;
        double offsetX = 0.0;
        double offsetY = 0.0;
        double angle = 0.0;
        double scale = 1.0;
        bool alignWithLayer = true; // false: the gradient spans the document
        int penEnabled = 0;
        int penStyle = 1; // Qt::PenStyle
        std::vector<float> dashPattern; // style 6, in pen widths
        int capStyle = 0; // Qt::PenCapStyle
        int joinStyle = 0; // Qt::PenJoinStyle
        int penWidth = 1;
        DataStorage::ColorExchange penColor { QColor(Qt::black) };
        int penOpacity = 100;

        bool operator==(const sParamsFill& other) const;
        // The nine gradient geometry fields as one record.
        DataStorage::GradientOverlayPolar GradientParams() const;
    };

    SharedPtr<Shapes> shapes { new Shapes("ShapesLayer") };
    sParamsFill params;
    DataStorage::PixelPlane raster;

    ShapesLayerData() = default;
    ShapesLayerData(const ShapesLayerData& other);
    ShapesLayerData& operator=(const ShapesLayerData&) = delete;

    // How far the stroke reaches beyond the paths' box on every side.
    int ExtraBounds() const;
    // Renders the content (an empty region: all of it) into the raster; `changed` receives
    // the raster region whose pixels may have changed.
    void UpdateRasterPlane(const tRegion<int>& region, const SizeT<int>& documentSize, const PointT<int>& layerOffset,
        LayerBufferMgr& mgr, tRegion<int>* changed);
};

// A layer whose pixels are generated from vector paths filled with a colour or a gradient and
// stroked with a pen. The description and the generated raster share one copy-on-write holder.
class ShapesLayer : public tGeneratedLayer<ShapesLayerData>
{
    Q_OBJECT

public:
    using sDataHolder = ShapesLayerData;

    ShapesLayer();
    ShapesLayer(const ShapesLayer& other);
    ~ShapesLayer() override;

    ShapesLayer* Clone() const override;
    eLayerType LayerType() const override { return eShapesLayer; }
    void Translate(
        const PointT<int>& delta, const SizeT<int>& documentSize, LayerBufferMgr& mgr, XFormStrategy strategy) override;
    sDocXForm GetXForm(LayerBufferMgr& mgr, bool withOffset) const override;
    void Transform(const Layer* source, const sDocXForm& xform, const SizeT<int>& documentSize, LayerBufferMgr& mgr,
        XFormStrategy strategy, DataStorage::ProgressData* progress) override;
    void Accept(LayerVisitor* visitor) const override { visitor->VisitShapesLayer(this); }
    void InitValidation(const DocumentLayout& document) const override;
};

// Keeps the paths' box at the pen margin inside the raster while the content stays where it is in
// the document; `form` is the layer's transform with its offset from before the change.
void UpdateShapeLayerOffset(ShapesLayerData* holder, Layer* layer, const sDocXForm& form, LayerBufferMgr& mgr);

namespace Private {

// The gradient planes (slot 0 sized to the painted area, slot 1 to the document) and the stroke
// plane of one buffer manager, redrawn only when their inputs change.
struct sShapesLayerCache : public RefCounted<MultiThreadedLocks>
{
    DataStorage::GradientData gradients[2];
    DataStorage::GradientOverlayPolar gradientParams[2];
    DataStorage::PixelPlane gradientPlanes[2];
    DataStorage::PixelPlane penPlane;
    DataStorage::ColorExchange penPlaneColor;
};

sShapesLayerCache* _GetShapesLayerCache_(LayerBufferMgr& mgr);

// Same stops: positions, switches, opacities and colours, all exactly.
bool SameGradientStops(const DataStorage::GradientData& a, const DataStorage::GradientData& b);

} // namespace Private

} // namespace Nuvra::Document
