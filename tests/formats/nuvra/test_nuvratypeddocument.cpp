// A document of every typed layer kind, with effects, saved and loaded through the format object:
// the kinds, their content and the composite come back.

#include "nuvradocuments.h"

#include "document/adjustments/adjustmentcurves.h"
#include "document/adjustments/adjustmentinvert.h"
#include "document/effects/baseemboss.h"
#include "document/effects/dropshadow.h"
#include "document/layers/adjustlayer.h"
#include "document/layers/artisticlayer.h"
#include "document/layers/shapes/shapes.h"
#include "document/layers/shapeslayer.h"
#include "document/layers/textlayer.h"
#include "support/isolatedhome.h"

#include <QtGui/QTextDocument>
#include <QtGui/QTextOption>

#include <gtest/gtest.h>

namespace test_nuvratypeddocument {

using namespace Nuvra;
using namespace Nuvra::Test;
using namespace Nuvra::Test::NuvraDocuments;

shared_ptr<Layer> textLayer(const DocumentData& doc)
{
    auto* layer = new TextLayer;
    layer->SetName(QStringLiteral("Text"));
    layer->SetBlendChannels(doc.GetChannelSet());
    layer->SetCombiner(combiner(LayerCombiner::Normal, 0.8f));
    layer->SetOffset(PointT<int>(10, 12));
    layer->SetDataHolder(SharedPtr<TextLayerData>(new TextLayerData));
    TextLayerData* d = layer->rwDataHolder().exclusiveData();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.5);
    // As the text tool sets a document up.
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    d->document->setDefaultTextOption(option);
    d->document->setIndentWidth(40);
    d->document->setDocumentMargin(0);
    d->document->setDefaultFont(font);
    d->document->setHtml(QStringLiteral("<p>one <b>two</b> <i>three</i></p>"));
    d->raster = PixelPlane(doc.GetChannelSet(), doc.GetChannelType(), SizeT<int>(0, 0), doc.GetProfile());
    QAbstractTextDocumentLayout::PaintContext context;
    d->UpdateRasterPlane(tRegion<int>(), doc.GetSize(), context, nullptr);
    shared_ptr<LayerEffect> shadow(new DropShadow);
    static_cast<DropShadow*>(shadow.ExclusiveData())->rwParams().distance = 4;
    layer->AddEffect(shadow, -1);
    return shared_ptr<Layer>(layer);
}

shared_ptr<Layer> shapesLayer(const DocumentData& doc)
{
    auto* layer = new ShapesLayer;
    layer->SetName(QStringLiteral("Shapes"));
    layer->SetBlendChannels(doc.GetChannelSet());
    layer->SetCombiner(combiner(LayerCombiner::Normal, 0.8f));
    layer->SetDataHolder(SharedPtr<ShapesLayerData>(new ShapesLayerData));
    ShapesLayerData* d = layer->rwDataHolder().exclusiveData();
    d->params.fillMode = 2;
    d->params.penEnabled = 1;
    d->params.penStyle = 6;
    d->params.dashPattern = { 2.0f, 1.0f };
    d->params.penWidth = 2;
    SharedPtr<Shape_Elements> path(new Shape_Elements);
    path.exclusiveData()->rwElements() = { { 5, 5, 0 }, { 60, 8, 1 }, { 40, 50, 1 }, { 5, 5, 1 } };
    path->SetDirtyBoundsBox(true);
    d->shapes.exclusiveData()->shapes = { path };
    d->raster = PixelPlane(doc.GetChannelSet(), doc.GetChannelType(), SizeT<int>(0, 0), doc.GetProfile());
    LayerBufferMgr buffers;
    d->UpdateRasterPlane(tRegion<int>(), doc.GetSize(), layer->Offset(), buffers, nullptr);
    layer->AddEffect(shared_ptr<LayerEffect>(new Bevel), -1);
    return shared_ptr<Layer>(layer);
}

shared_ptr<Layer> adjustLayer(const DocumentData& doc, const shared_ptr<Adjustment>& adjustment)
{
    auto* layer = new AdjustLayer;
    layer->SetName(QStringLiteral("Adjust"));
    layer->SetBlendChannels(doc.GetChannelSet());
    layer->SetCombiner(combiner(LayerCombiner::Normal, 0.8f));
    layer->SetAdjustment(adjustment);
    return shared_ptr<Layer>(layer);
}

class NuvraTypedDocument : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Nuvra::Test::ensureIsolatedGuiApplication(); }
};

TEST_F(NuvraTypedDocument, EveryKindComesBackWithItsContentAndComposite)
{
    shared_ptr<DocumentData> version
        = emptyDocument(SizeT<int>(96, 64), TypeU8, ChannelSet::standardChannels(CsRGB, true));
    DocumentData& doc = *version.ExclusiveData();
    add(doc, raster(doc, { "Base", { 0, 0 }, { 96, 64 }, 1, LayerCombiner::Normal, 1.0f }), 0);
    add(doc, textLayer(doc), 0);
    add(doc, shapesLayer(doc), 0);
    shared_ptr<Adjustment> curves(new Adjustment_Curves);
    CurvesParam p;
    p.points = { { 0.0f, 0.2f }, { 1.0f, 0.8f } };
    static_cast<Adjustment_Curves*>(curves.ExclusiveData())->params[ChNone] = p;
    add(doc, adjustLayer(doc, curves), 0);
    add(doc, adjustLayer(doc, shared_ptr<Adjustment>(new Adjustment_Invert)), 0);
    auto* art = new ArtisticLayer;
    art->SetName(QStringLiteral("Artistic"));
    art->SetBlendChannels(doc.GetChannelSet());
    art->SetCombiner(combiner(LayerCombiner::Normal, 1.0f));
    art->SetDataHolder(SharedPtr<ArtisticLayerData>(new ArtisticLayerData));
    shared_ptr<Layer> artistic(art);
    add(doc, artistic, 0);

    snapshots_t saved;
    saved.snapshots.push_back({ version, QStringLiteral("Typed") });
    const QByteArray bytes = save(saved, composite(version));
    snapshots_t loaded;
    QByteArray data = bytes;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    const FileFormatNuvra format;
    ASSERT_TRUE(format.LoadData(&device, loaded, nullptr)) << format.LastError().toStdString();
    ASSERT_EQ(loaded.snapshots.size(), 1u);
    expectSameDocument(saved.snapshots[0], loaded.snapshots[0]);

    const auto& before = version->GetRoot()->Children();
    const auto& after = loaded.snapshots[0].document->GetRoot()->Children();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i]->LayerType(), before[i]->LayerType());
        EXPECT_EQ(after[i]->Name(), before[i]->Name());
        ASSERT_EQ(after[i]->Effects().size(), before[i]->Effects().size());
        for (std::size_t e = 0; e < before[i]->Effects().size(); ++e)
            EXPECT_TRUE(after[i]->Effects()[e]->IsEqualParameters(before[i]->Effects()[e].get()));
        if (before[i]->LayerType() == eAdjustLayer) {
            const auto& a = static_cast<const AdjustLayer&>(*before[i]).GetAdjustment();
            const auto& b = static_cast<const AdjustLayer&>(*after[i]).GetAdjustment();
            ASSERT_TRUE(b);
            EXPECT_TRUE(b->IsEqualParameters(a.get()));
        }
        if (before[i]->LayerType() == eTextLayer) {
            const TextLayerData& a = *static_cast<const TextLayer&>(*before[i]).DataHolder();
            const TextLayerData& b = *static_cast<const TextLayer&>(*after[i]).DataHolder();
            EXPECT_EQ(b.document->toPlainText(), a.document->toPlainText());
            EXPECT_EQ(b.document->defaultFont().pointSizeF(), 10.5);
            EXPECT_EQ(after[i]->Offset(), before[i]->Offset());
        }
        if (before[i]->LayerType() == eShapesLayer) {
            const ShapesLayerData& a = *static_cast<const ShapesLayer&>(*before[i]).DataHolder();
            const ShapesLayerData& b = *static_cast<const ShapesLayer&>(*after[i]).DataHolder();
            EXPECT_TRUE(a.params == b.params);
            ASSERT_EQ(b.shapes->shapes.size(), 1u);
            EXPECT_EQ(b.shapes->shapes[0]->Elements().size(), 4u);
        }
    }
    EXPECT_TRUE(planeValues(composite(version)) == planeValues(composite(loaded.snapshots[0].document))) << "composite";
}

} // namespace test_nuvratypeddocument
