#pragma once

#include "base/sharedptr.h"
#include "datastorage/plane/pixelplane.h"
#include "document/layers/layer.h"

namespace Nuvra::Document {

// The common part of the layer kinds whose raster is generated from a description held in a
// copy-on-write record (Holder, with its `raster`): the record's slot, the raster plane, and the
// opacity bounds over the raster's Alpha.
template <class Holder> class tGeneratedLayer : public Layer
{
public:
    using DataHolderPtr = SharedPtr<Holder>;

    // Makes the property panel of a layer of this kind; installed by the panels' library.
    using PropertyUIFactory = QWidget* (*)(const Layer* layer);
    static void SetPropertyUIFactory(PropertyUIFactory factory) noexcept { s_propertyUIFactory = factory; }
    QWidget* MakePropertyUI(const void* /*context*/) const override
    {
        return s_propertyUIFactory ? s_propertyUIFactory(this) : nullptr;
    }

    unsigned LayerTypeFlags() const override { return 0x06; }
    const DataStorage::PixelPlane& RasterPlane() const override
    {
        return m_data ? m_data->raster : Layer::RasterPlane();
    }
    void DoOpacityBounds(const RectT<int>* changed) const override
    {
        if (m_data && !m_data->raster.size().isEmpty())
            Layer::DoOpacityBounds(m_data->raster.channelReadOnly(DataStorage::ChAlpha), changed);
        else
            Layer::DoOpacityBounds(nullptr, nullptr);
    }

    const DataHolderPtr& DataHolder() const noexcept { return m_data; }
    // Shares the record; the opacity bounds follow it.
    void SetDataHolder(const DataHolderPtr& holder)
    {
        m_data = holder;
        SetDirtyOpacityBounds();
    }
    // The slot for writing; exclusiveData() makes the record private to this layer.
    DataHolderPtr& rwDataHolder()
    {
        SetDirtyOpacityBounds();
        return m_data;
    }

protected:
    tGeneratedLayer() = default;
    tGeneratedLayer(const tGeneratedLayer&) = default;

    DataHolderPtr m_data;

private:
    static inline PropertyUIFactory s_propertyUIFactory = nullptr;
};

} // namespace Nuvra::Document
