#pragma once

#include "base/refcounted.h"
#include "base/region.h"
#include "base/sharedptr.h"
#include "datastorage/plane/pixelplane.h"
#include "document/layers/generatedlayer.h"
#include "document/layers/layer.h"
#include "document/layers/layervisitor.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QImage>

class QTextDocument;
class QThread;

namespace Nuvra::Document {

// The copy-on-write description and its rendering. A copy owns a clone of the text document.
struct TextLayerData : public RefCounted<MultiThreadedLocks>
{
    bool antialias = true;
    // Both sides above 0: box text of that size; otherwise point text sized by its layout.
    SizeT<int> blockSize;
    float angle = 0.0f; // degrees
    double scaleX = 1.0;
    double scaleY = 1.0;
    double shearX = 0.0;
    double shearY = 0.0;
    PointT<double> dpi;
    // The layout's paint device; its dots per metre carry the resolution.
    QImage layoutDevice;
    QTextDocument* document = nullptr;
    DataStorage::PixelPlane raster;
    // Set by HandOver: the lines are laid out again on the receiving thread's fonts.
    bool relayout = false;

    TextLayerData();
    TextLayerData(const TextLayerData& other);
    TextLayerData& operator=(const TextLayerData&) = delete;
    ~TextLayerData() override;

    // Lays the document out again only when the resolution changes.
    void SetDPI(const PointT<double>& value);
    // The box, or the laid-out size limited to 16000 on each side.
    SizeT<int> BoundsSize() const;
    sDocXForm GetXForm(const PointT<int>& origin) const;
    // Renders the whole block (empty region) or the part of it inside the region's box, in
    // content coordinates; `touched` receives the raster area that changed.
    void UpdateRasterPlane(const tRegion<int>& region, const SizeT<int>& documentSize,
        QAbstractTextDocumentLayout::PaintContext& context, tRegion<int>* touched);
    // A reader on its own thread hands the finished document to the thread that will own the
    // layer (the GUI thread), so that it is never left to a thread that ends.
    void HandOver(QThread* target);
};

// A block of rich text kept as a text document with its box, rotation, scale, shear and
// resolution, and rendered into its own raster, which the scene graph composes like a raster
// layer's plane. The raster is rebuilt when a reader creates the layer and when it is transformed.
class TextLayer : public tGeneratedLayer<TextLayerData>
{
    Q_OBJECT

public:
    using sDataHolder = TextLayerData;

    TextLayer();
    TextLayer(const TextLayer& other);
    ~TextLayer() override;

    TextLayer* Clone() const override;
    eLayerType LayerType() const override { return eTextLayer; }
    void Translate(
        const PointT<int>& delta, const SizeT<int>& documentSize, LayerBufferMgr& mgr, XFormStrategy strategy) override;
    sDocXForm GetXForm(LayerBufferMgr& mgr, bool withOffset) const override;
    void Transform(const Layer* source, const sDocXForm& xform, const SizeT<int>& documentSize, LayerBufferMgr& mgr,
        XFormStrategy strategy, DataStorage::ProgressData* progress) override;
    void Accept(LayerVisitor* visitor) const override { visitor->VisitTextLayer(this); }
    void InitValidation(const DocumentLayout& document) const override;
};

} // namespace Nuvra::Document
