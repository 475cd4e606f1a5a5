// Text layers saved by the layer visitor: rendered pixels always, the type-tool data only when
// text is kept as type; read back as a text layer with the same runs.

#include "psdtextfixtures.h"

#include "document/layercombiner.h"
#include "document/layers/textlayer.h"
#include "formats/psd/psdlayervisitor.h"

#include <QtGui/QAbstractTextDocumentLayout>

#include <gtest/gtest.h>

namespace test_psdtextsave {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

TEST(PsdTextSave, TextLayersAsPixelsAndAsType)
{
    const SizeT<int> size(200, 60);
    SharedPtr<TextLayerData> data = Nuvra::Test::makeHolder(
        { { QStringLiteral("Harbour"), Nuvra::Test::charFormat(QStringLiteral("DejaVu Sans"), 20) } });
    TextLayerData& h = *data.exclusiveData();
    // The raster starts at zero size and fixes only the channels (RGB plus alpha) and the 8-bit
    // depth. UpdateRasterPlane then runs on it before the holder goes to the layer, since the
    // visitor passes below expect glyph pixels.
    h.raster = PixelPlane(ChannelSet::standardChannels(CsRGB, true), TypeU8, SizeT<int>(0, 0));
    QAbstractTextDocumentLayout::PaintContext context;
    // With -1 the Qt text layout draws no cursor line, which would otherwise add pixels beside the
    // glyphs.
    context.cursorPosition = -1;
    h.UpdateRasterPlane(tRegion<int>(), size, context, nullptr);
    TextLayer layer;
    layer.SetName(QStringLiteral("Caption"));
    layer.SetOffset(PointT<int>(12, 7));
    layer.SetDataHolder(data);
    layer.SetBlendChannels(ChannelSet::standardChannels(CsRGB, false));
    layer.SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));

    for (const bool asType : { false, true }) {
        SCOPED_TRACE(asType ? "as type" : "as pixels");
        const ActiveLayers active;
        // Each pass builds its own visitor, so the record count starts afresh, while the same
        // layer serves both passes and only the two trailing flags differ.
        PsdLayerVisitor visitor(ChannelSet::standardChannels(CsRGB, true), RectT<int>(0, 0, size.width, size.height),
            active, TypeU8, ProfilePtr(), asType, asType);
        layer.Accept(&visitor);
        // Fatal on mismatch, because records[0] is read next.
        ASSERT_EQ(visitor.records.size(), 1u);
        const PSDLayerStruct& r = visitor.records[0];
        EXPECT_EQ(r.nameSource, FourCC("layr")) << "transparent around the glyphs";
        // The mask isolates bits 3 and 4: bit 3 must be set and bit 4 clear, so 0x09 would pass
        // and 0x18 would fail.
        EXPECT_EQ(r.flags & 0x18, 0x08);
        ASSERT_EQ(r.channels.size(), 4u);
        // Transparency has id -1 in a PSD and comes ahead of the three colour channels.
        EXPECT_EQ(r.channels[0].id, -1);
        EXPECT_FALSE(r.rect.isEmpty());
        // The record's rectangle includes the layer offset: if the opaque pixels began at 3, left
        // would be 15.
        EXPECT_EQ(r.rect.left, 12 + layer.OpacityBounds().left);
        // A descriptor that is still new holds no type data, which is what the pixel pass expects.
        EXPECT_EQ(r.textDescriptor.isNew(), !asType);
        if (asType) {
            EXPECT_FALSE(r.textDescriptor.GetSubContainer("TxLr").isNew());
            EXPECT_FALSE(r.textDescriptor.GetDataNode(QByteArray("Transform"))->values.empty());
        }
    }

    // A layer that renders nothing is an empty record, as a layer without pixels is, and keeps its
    // type data.
    SharedPtr<TextLayerData> empty = Nuvra::Test::makeHolder({});
    // UpdateRasterPlane is not called for this holder, so its raster stays 0 by 0.
    empty.exclusiveData()->raster = PixelPlane(ChannelSet::standardChannels(CsRGB, true), TypeU8, SizeT<int>(0, 0));
    TextLayer blank;
    blank.SetDataHolder(empty);
    const ActiveLayers active;
    PsdLayerVisitor visitor(ChannelSet::standardChannels(CsRGB, true), RectT<int>(0, 0, size.width, size.height),
        active, TypeU8, ProfilePtr(), true, true);
    blank.Accept(&visitor);
    ASSERT_EQ(visitor.records.size(), 1u);
    const PSDLayerStruct& r = visitor.records[0];
    EXPECT_TRUE(r.rect.isEmpty());
    for (const ChannelStruct& c : r.channels)
        EXPECT_FALSE(c.data) << "no pixel data";
    EXPECT_FALSE(r.textDescriptor.GetSubContainer("TxLr").isNew());
    // The empty record still uses up a number, so the next one is 2.
    EXPECT_EQ(visitor.nextRecordNumber, 2u);
}

} // namespace test_psdtextsave
