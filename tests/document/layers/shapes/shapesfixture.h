#pragma once

// Shapes layers built as a reader builds them: paths, parameters, a raster in the document's
// layout, the offset fitted to the paths, then one render.

#include "document/layers/shapeslayer.h"

#include "datastorage/outline/opacitybounds.h"
#include "datastorage/plane/planeops.h"

#include <memory>
#include <vector>

namespace Nuvra::Test {

using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;
using ShapesHolder = Document::ShapesLayer::sDataHolder;

inline Document::ShapePtr polygonPath(const std::vector<PointT<double>>& points,
    Document::Shape_Elements::eCreateMode mode = Document::Shape_Elements::Unite)
{
    using E = Document::Shape_Elements;
    Document::ShapePtr s(new E);
    E* e = s.exclusiveData();
    e->SetCreateMode(mode);
    e->moveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        e->rwElements().push_back({ points[i].x, points[i].y, E::ElementLineTo });
    e->rwElements().push_back({ points[0].x, points[0].y, E::ElementLineTo });
    e->SetDirtyBoundsBox(true);
    return s;
}

inline Document::ShapePtr rectPath(double x, double y, double w, double h)
{
    return polygonPath({ { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } });
}

// A layer at `offset` holding the paths, rendered once; `document` gives the raster's layout.
inline std::unique_ptr<Document::ShapesLayer> makeShapesLayer(const std::vector<Document::ShapePtr>& paths,
    const ShapesHolder::sParamsFill& params, Document::LayerBufferMgr& mgr, const PointT<int>& offset = {},
    const SizeT<int>& document = SizeT<int>(1000, 1000), DataStorage::tRegion<int>* changed = nullptr)
{
    using namespace DataStorage;
    auto layer = std::make_unique<Document::ShapesLayer>();
    Document::ShapesLayer::DataHolderPtr holder(new ShapesHolder);
    ShapesHolder* h = holder.exclusiveData();
    h->shapes.exclusiveData()->shapes = paths;
    h->params = params;
    h->raster = PixelPlane(ChannelSet::standardChannels(CsRGB, true), TypeU8, SizeT<int>(0, 0));
    layer->SetDataHolder(holder);
    layer->SetOffset(offset);
    const Document::sDocXForm form = layer->GetXForm(mgr, true);
    ShapesHolder* w = layer->rwDataHolder().exclusiveData();
    Document::UpdateShapeLayerOffset(w, layer.get(), form, mgr);
    w->UpdateRasterPlane(tRegion<int>(), document, layer->Offset(), mgr, changed);
    return layer;
}

// One 8-bit channel of the raster as bytes, row by row.
inline std::vector<unsigned char> channelBytes(const DataStorage::PixelPlane& plane, DataStorage::Channel c)
{
    std::vector<unsigned char> out(std::size_t(plane.width()) * std::size_t(plane.height()));
    DataStorage::getData(*plane.channelReadOnly(c), plane.rect(), out.data(), unsigned(plane.width()));
    return out;
}

} // namespace Nuvra::Test
