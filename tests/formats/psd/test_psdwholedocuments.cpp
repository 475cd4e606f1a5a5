// Whole documents through PSD and PSB: every layer kind and shape of tree, saved the way a save
// decides what to keep and read back, holds what the format holds: the tree, names, visibility,
// modes, opacities, masks and each layer's pixels.

#include "formats/nuvra/nuvradocuments.h"

#include "document/layers/adjustlayer.h"
#include "formats/psd/fileformatpsd.h"
#include "support/isolatedhome.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

#include <cmath>

namespace test_psdwholedocuments {

using namespace Nuvra::Test::NuvraDocuments;
using Nuvra::Test::channelValues;

// The document saved as a save from the application makes it: the features collected from the
// document and its composite, the layers taken from it; then read as a document.
shared_ptr<DocumentData> throughPsd(const shared_ptr<DocumentData>& document, bool psb, bool kinds)
{
    FileFormatPSD psd;
    FileFormatPSB large;
    FileFormatPSD& format = psb ? large : psd;
    format.OptionFlags = kinds ? FileFormatPSD::KeepLayerKinds : 0;
    snapshots_t snapshots;
    snapshots.snapshots.push_back({ document, QString() });
    const PixelPlane merged = composite(document);
    BaseCaps present;
    LostFeatures lost;
    format.CollectFeatures(snapshots, merged, present, lost);
    SaveOptionsPtr options = format.CreateNativeSaveOptions(
        document->GetChannelSet().colorSpace(), document->GetChannelType(), document->GetSize(), present, lost);
    format.FinalizeSaveOptions(options, snapshots, merged);
    format.ConvertDataToCaps(options);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    options->targetDevice = &out;
    if (!format.Save(options, nullptr)) {
        ADD_FAILURE() << "save: " << format.LastError().toStdString();
        return {};
    }
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    snapshots_t loaded;
    if (!format.LoadData(&in, loaded, nullptr) || loaded.snapshots.size() != 1) {
        ADD_FAILURE() << "load: " << format.LastError().toStdString();
        return {};
    }
    return loaded.snapshots[0].document;
}

// The layers PSD keeps, in order: adjustments other than Invert have no record.
std::vector<const Layer*> keptChildren(const LayerGroup& group)
{
    std::vector<const Layer*> kept;
    for (const shared_ptr<Layer>& child : group.Children()) {
        const auto* adjust = qobject_cast<const AdjustLayer*>(child.get());
        if (adjust && adjust->GetAdjustment()->AdjustmentType() != eAdjustInvert)
            continue;
        kept.push_back(child.get());
    }
    return kept;
}

// The layer's pixels over `area` of the document; nothing (transparent black) outside its plane.
PixelPlane placed(const Layer& layer, const RectT<int>& area, const ChannelSet& set, ChannelType type)
{
    PixelPlane out(set, type, SizeT<int>(area.right - area.left, area.bottom - area.top));
    const PixelPlane& plane = layer.RasterPlane();
    const PointT<int> at = layer.Offset();
    const RectT<int> from(std::max(0, area.left - at.x), std::max(0, area.top - at.y),
        std::min(plane.width(), area.right - at.x), std::min(plane.height(), area.bottom - at.y));
    if (from.right <= from.left || from.bottom <= from.top)
        return out;
    for (const Channel code : set)
        if (plane.hasChannel(code))
            out.channelWriteOnly(code)->copy(*plane.channelReadOnly(code), from,
                PointT<int>(from.left + at.x - area.left, from.top + at.y - area.top));
    return out;
}

RectT<int> placedRect(const Layer& layer)
{
    const PointT<int> at = layer.Offset();
    const SizeT<int> size = layer.RasterPlane().size();
    return RectT<int>(at.x, at.y, at.x + size.width, at.y + size.height);
}

RectT<int> unite(const RectT<int>& a, const RectT<int>& b)
{
    if (a.right <= a.left || a.bottom <= a.top)
        return b;
    if (b.right <= b.left || b.bottom <= b.top)
        return a;
    return RectT<int>(
        std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom));
}

// Transparency everywhere and colours wherever something shows: a pixel without any opacity keeps
// no colour in the file.
void expectSamePixels(const Layer& a, const Layer& b, const ChannelSet& set, ChannelType type)
{
    const RectT<int> area = unite(placedRect(a), placedRect(b));
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    const PixelPlane pa = placed(a, area, set, type);
    const PixelPlane pb = placed(b, area, set, type);
    const std::vector<double> alphaA = channelValues(pa, ChAlpha);
    const std::vector<double> alphaB = channelValues(pb, ChAlpha);
    EXPECT_TRUE(alphaA == alphaB) << "transparency";
    for (const Channel code : set) {
        if (code == ChAlpha)
            continue;
        const std::vector<double> ca = channelValues(pa, code);
        const std::vector<double> cb = channelValues(pb, code);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < ca.size(); ++i)
            differ += alphaA[i] > 0 && ca[i] != cb[i];
        EXPECT_EQ(differ, 0u) << "channel " << code;
    }
}

// A mask over its own extent in the document; outside its channel a mask holds 0.
void expectSameMask(const Layer& a, const Layer& b)
{
    ASSERT_EQ(bool(a.Mask()), bool(b.Mask()));
    if (!a.Mask())
        return;
    const DataChannel& ma = *a.Mask();
    const DataChannel& mb = *b.Mask();
    const PointT<int> shift = a.MaskOffset() - b.MaskOffset();
    const std::vector<double> va = channelValues(PixelPlane(ma, ChGray), ChGray);
    const std::vector<double> vb = channelValues(PixelPlane(mb, ChGray), ChGray);
    std::size_t differ = 0;
    for (int y = 0; y < ma.height(); ++y)
        for (int x = 0; x < ma.width(); ++x) {
            const int bx = x + shift.x;
            const int by = y + shift.y;
            const double there = bx >= 0 && by >= 0 && bx < mb.width() && by < mb.height()
                ? vb[std::size_t(by) * std::size_t(mb.width()) + std::size_t(bx)]
                : 0.0;
            differ += va[std::size_t(y) * std::size_t(ma.width()) + std::size_t(x)] != there;
        }
    EXPECT_EQ(differ, 0u) << "mask";
}

// What PSD holds of a layer and, below it, of the layers it keeps.
void expectHeld(const Layer& a, const Layer& b, bool kinds, const DocumentData& doc, const QString& path)
{
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.State().toInt() & eLayerVisible, b.State().toInt() & eLayerVisible);
    if (a.Id() != 0) {
        ASSERT_TRUE(a.Combiner() && b.Combiner());
        EXPECT_EQ(a.Combiner()->Mode(), b.Combiner()->Mode());
        EXPECT_EQ(std::lround(a.Combiner()->Opacity() * 255.0f), std::lround(b.Combiner()->Opacity() * 255.0f));
    }
    expectSameMask(a, b);
    const auto* groupA = qobject_cast<const LayerGroup*>(&a);
    const auto* groupB = qobject_cast<const LayerGroup*>(&b);
    ASSERT_EQ(bool(groupA), bool(groupB));
    if (groupA) {
        const std::vector<const Layer*> childrenA = keptChildren(*groupA);
        const std::vector<const Layer*> childrenB = keptChildren(*groupB);
        ASSERT_EQ(childrenA.size(), childrenB.size());
        for (std::size_t i = 0; i < childrenA.size(); ++i)
            expectHeld(*childrenA[i], *childrenB[i], kinds, doc, path + QLatin1Char('/') + childrenA[i]->Name());
        return;
    }
    // Text and shapes keep their kinds with the switch, everything else drawn is pixels.
    const eLayerType kind = a.LayerType();
    const bool kept = kind == eAdjustLayer || (kinds && (kind == eTextLayer || kind == eShapesLayer));
    EXPECT_EQ(b.LayerType(), kept ? kind : eRasterLayer);
    if (b.LayerType() == eRasterLayer)
        expectSamePixels(a, b, doc.GetChannelSet(), doc.GetChannelType());
}

class PsdWholeDocuments : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Nuvra::Test::ensureIsolatedGuiApplication(); }
};

TEST_F(PsdWholeDocuments, EveryLayerKindComesBackAsPsdHoldsIt)
{
    for (const ChannelType type : { TypeU8, TypeU16 }) {
        for (const KindDocument& kind : everyLayerKind(type)) {
            for (const bool psb : { false, true }) {
                for (const bool kinds : { false, true }) {
                    SCOPED_TRACE(std::string(kind.name) + (type == TypeU8 ? ", 8-bit" : ", 16-bit")
                        + (psb ? ", PSB" : ", PSD") + (kinds ? ", kinds kept" : ", pixels"));
                    const shared_ptr<DocumentData> back = throughPsd(kind.document, psb, kinds);
                    ASSERT_TRUE(back);
                    EXPECT_EQ(back->GetSize(), kind.document->GetSize());
                    expectHeld(
                        *kind.document->GetRoot(), *back->GetRoot(), kinds, *kind.document, QStringLiteral("root"));
                }
            }
        }
    }
}

} // namespace test_psdwholedocuments
