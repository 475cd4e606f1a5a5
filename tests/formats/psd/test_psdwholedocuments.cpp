// Whole documents through PSD and PSB: every layer kind and shape of tree, saved the way a save
// decides what to keep and read back, holds what the format holds: the tree, names, visibility,
// modes, opacities, masks and each layer's pixels. Trees of the shapes that other programs write
// read in psd-tools (a missing module fails) as they are in the document.

#include "formats/nuvra/nuvradocuments.h"
#include "psdfixtures.h"

#include "document/layers/adjustlayer.h"
#include "formats/opaquealpha.h"
#include "formats/png/fileformatpng.h"
#include "formats/psd/fileformatpsd.h"
#include "formats/psd/psdlayerstruct.h"
#include "support/isolatedhome.h"
#include "support/jpegtools.h"
#include "support/layeredseeds.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace test_psdwholedocuments {

using namespace Nuvra::Test::NuvraDocuments;
using Nuvra::Test::channelValues;

// The document saved as a save from the application makes it: the features collected from the
// document and its composite, the layers taken from it; with `seed` the file is kept as a seed.
QByteArray savedPsd(const shared_ptr<DocumentData>& document, bool psb, bool kinds, bool seed = false)
{
    // Both format objects live until the function returns, so the reference stays valid whichever
    // is picked. PSB binds to it as a kind of FileFormatPSD, and the rest of the steps are the
    // same for both.
    FileFormatPSD psd;
    FileFormatPSB large;
    FileFormatPSD& format = psb ? large : psd;
    format.OptionFlags = kinds ? FileFormatPSD::KeepLayerKinds : 0;
    snapshots_t snapshots;
    snapshots.snapshots.push_back({ document, QString() });
    // The merged image is made once and handed to both CollectFeatures and FinalizeSaveOptions, so
    // the decision and the saved file rest on the same picture.
    const PixelPlane merged = composite(document);
    BaseCaps present;
    LostFeatures lost;
    // Has to come before the options are created: it fills `present` and `lost`, from which
    // CreateNativeSaveOptions decides what to keep.
    format.CollectFeatures(snapshots, merged, present, lost);
    SaveOptionsPtr options = format.CreateNativeSaveOptions(
        document->GetChannelSet().colorSpace(), document->GetChannelType(), document->GetSize(), present, lost);
    format.FinalizeSaveOptions(options, snapshots, merged);
    format.ConvertDataToCaps(options);
    QByteArray bytes;
    QBuffer out(&bytes);
    // The buffer must be open before Save writes to it. The options hold only a pointer to this
    // local buffer, so they are of no use once the function returns.
    out.open(QIODevice::WriteOnly);
    options->targetDevice = &out;
    // ADD_FAILURE marks the test failed but goes on, because the fatal ASSERT macros cannot be
    // used in a function that returns a value. The caller then gets whatever bytes were written.
    if (!format.Save(options, nullptr))
        ADD_FAILURE() << "save: " << format.LastError().toStdString();
    if (seed)
        Nuvra::Test::keepLayeredSeed(bytes, false);
    return bytes;
}

// The same, read back as a document.
shared_ptr<DocumentData> throughPsd(const shared_ptr<DocumentData>& document, bool psb, bool kinds, bool seed)
{
    QByteArray bytes = savedPsd(document, psb, kinds, seed);
    // PSB bytes are read through FileFormatPSD too: the reader is not told which of the two it
    // gets and has to find out from the data.
    FileFormatPSD format;
    format.OptionFlags = kinds ? FileFormatPSD::KeepLayerKinds : 0;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    snapshots_t loaded;
    if (!format.LoadData(&in, loaded, nullptr) || loaded.snapshots.size() != 1) {
        ADD_FAILURE() << "load: " << format.LastError().toStdString();
        // A null document tells the caller that loading failed, so it must be checked before use.
        return {};
    }
    return loaded.snapshots[0].document;
}

// The layers PSD keeps, in order: adjustments other than Invert have no record.
std::vector<const Layer*> keptChildren(const LayerGroup& group)
{
    // Plain pointers into the group's children: they are valid only as long as the group lives and
    // keeps those children.
    std::vector<const Layer*> kept;
    for (const shared_ptr<Layer>& child : group.Children()) {
        // The cast gives null for a layer of another kind, which is therefore kept. The same
        // filter runs over both trees in expectHeld, so their children can be paired by index.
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
    // The part of the plane that falls inside `area`, in the plane's own coordinates. With an area
    // starting at (2, 0) and a 20 x 10 plane at (10, 5), `from` is (0, 0, 20, 10) when the area
    // reaches far enough, and it is copied to (0 + 10 - 2, 0 + 5 - 0) = (8, 5).
    const RectT<int> from(std::max(0, area.left - at.x), std::max(0, area.top - at.y),
        std::min(plane.width(), area.right - at.x), std::min(plane.height(), area.bottom - at.y));
    // Covers a plane that lies wholly outside the area as well as one without any pixels.
    if (from.right <= from.left || from.bottom <= from.top)
        return out;
    // A channel that the plane lacks is left as the new plane has it, instead of being read from
    // nowhere.
    for (const Channel code : set)
        if (plane.hasChannel(code))
            out.channelWriteOnly(code)->copy(*plane.channelReadOnly(code), from,
                PointT<int>(from.left + at.x - area.left, from.top + at.y - area.top));
    return out;
}

// The plane's rectangle in document coordinates, right and bottom exclusive: a 40 x 30 plane at
// (-5, 4) gives (-5, 4, 35, 34).
RectT<int> placedRect(const Layer& layer)
{
    const PointT<int> at = layer.Offset();
    const SizeT<int> size = layer.RasterPlane().size();
    return RectT<int>(at.x, at.y, at.x + size.width, at.y + size.height);
}

// The smallest rectangle around both. An empty one is passed over, since its position would
// stretch the result: an empty box at (0, 0) with (20, 10, 50, 35) gives (20, 10, 50, 35) and not
// (0, 0, 50, 35). Two empty ones give an empty one.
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
    // The two planes may differ in size and offset and still show the same, because the file's box
    // is cut to the opaque part. Over the common area a trimmed edge compares as transparent, and
    // a pixel that only one layer has is found as well.
    const RectT<int> area = unite(placedRect(a), placedRect(b));
    // Two layers without pixels are equal, and there is no area to build planes for.
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    const PixelPlane pa = placed(a, area, set, type);
    const PixelPlane pb = placed(b, area, set, type);
    const std::vector<double> alphaA = channelValues(pa, ChAlpha);
    const std::vector<double> alphaB = channelValues(pb, ChAlpha);
    // Compared as a bool, so a failure prints the label and not two long vectors. The check is not
    // fatal, so the colours are still compared after it.
    EXPECT_TRUE(alphaA == alphaB) << "transparency";
    for (const Channel code : set) {
        if (code == ChAlpha)
            continue;
        const std::vector<double> ca = channelValues(pa, code);
        const std::vector<double> cb = channelValues(pb, code);
        std::size_t differ = 0;
        // Adds 1 for each differing pixel that is visible in `a`. Testing one alpha is enough, as
        // a pixel visible only in `b` has already failed the transparency check. Values are
        // compared exactly, without a tolerance.
        for (std::size_t i = 0; i < ca.size(); ++i)
            differ += alphaA[i] > 0 && ca[i] != cb[i];
        EXPECT_EQ(differ, 0u) << "channel " << code;
    }
}

// A mask over its own extent in the document; outside its channel a mask holds 0.
void expectSameMask(const Layer& a, const Layer& b)
{
    // Both have a mask or neither has, which makes it valid to dereference b's mask below. The
    // fatal check leaves this function only; the caller goes on.
    ASSERT_EQ(bool(a.Mask()), bool(b.Mask()));
    if (!a.Mask())
        return;
    const DataChannel& ma = *a.Mask();
    const DataChannel& mb = *b.Mask();
    // Takes a column or row of a's mask to the one of b's mask at the same place in the document.
    // With offsets 8 and 10 in x the shift is -2: a's column 2 is b's column 0, and a's columns 0
    // and 1 lie outside b and must hold 0.
    const PointT<int> shift = a.MaskOffset() - b.MaskOffset();
    // channelValues reads planes, so each mask is presented as a plane with a single gray channel.
    const std::vector<double> va = channelValues(PixelPlane(ma, ChGray), ChGray);
    const std::vector<double> vb = channelValues(PixelPlane(mb, ChGray), ChGray);
    std::size_t differ = 0;
    for (int y = 0; y < ma.height(); ++y)
        for (int x = 0; x < ma.width(); ++x) {
            const int bx = x + shift.x;
            const int by = y + shift.y;
            // The range test has to come first: the index is row by row, and a negative or too
            // large bx would otherwise land in another row or outside the vector.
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
    // Each level of the recursion adds its path, so a failure deep in the tree is reported with
    // the groups that lead to it.
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(a.Name(), b.Name());
    // Only the visibility bit is compared; the other state bits may differ.
    EXPECT_EQ(a.State().toInt() & eLayerVisible, b.State().toInt() & eLayerVisible);
    // Id 0 is the root, the same number that is given to add() for the top level. It is the
    // starting point of the comparison, and its mode and opacity are not looked at.
    if (a.Id() != 0) {
        ASSERT_TRUE(a.Combiner() && b.Combiner());
        EXPECT_EQ(a.Combiner()->Mode(), b.Combiner()->Mode());
        // Opacity is compared in steps of a byte, as the file stores it. 0.5 becomes 127.5 and
        // rounds to 128; read back as 128 / 255 it is about 0.502, which differs from 0.5 as a
        // float but is 128 again here.
        EXPECT_EQ(std::lround(a.Combiner()->Opacity() * 255.0f), std::lround(b.Combiner()->Opacity() * 255.0f));
    }
    expectSameMask(a, b);
    const auto* groupA = qobject_cast<const LayerGroup*>(&a);
    const auto* groupB = qobject_cast<const LayerGroup*>(&b);
    // After this check both pointers are null or both are set, so groupB can be dereferenced
    // wherever groupA can.
    ASSERT_EQ(bool(groupA), bool(groupB));
    if (groupA) {
        const std::vector<const Layer*> childrenA = keptChildren(*groupA);
        const std::vector<const Layer*> childrenB = keptChildren(*groupB);
        // Fatal, because the loop indexes both lists with one counter.
        ASSERT_EQ(childrenA.size(), childrenB.size());
        for (std::size_t i = 0; i < childrenA.size(); ++i)
            expectHeld(*childrenA[i], *childrenB[i], kinds, doc, path + QLatin1Char('/') + childrenA[i]->Name());
        return;
    }
    // Text and shapes keep their kinds with the switch, everything else drawn is pixels.
    const eLayerType kind = a.LayerType();
    // An adjustment that gets this far can only be Invert, as keptChildren leaves out the others.
    // It stays an adjustment with or without the switch.
    const bool kept = kind == eAdjustLayer || (kinds && (kind == eTextLayer || kind == eShapesLayer));
    EXPECT_EQ(b.LayerType(), kept ? kind : eRasterLayer);
    // Decided by the kind that came back: text or shapes written as pixels are compared by their
    // raster plane, while a layer that kept its kind has no pixel comparison.
    if (b.LayerType() == eRasterLayer)
        expectSamePixels(a, b, doc.GetChannelSet(), doc.GetChannelType());
}

class PsdWholeDocuments : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the application object is there for every
    // test in it.
    static void SetUpTestSuite() { Nuvra::Test::ensureIsolatedGuiApplication(); }
};

// A document of one layer is written with the layer's record unless the merged image is all of it
// and the layer is named as a flat file's layer is read; a flat format loses nothing of such a
// layer and is told of no layers.
TEST_F(PsdWholeDocuments, ALayerAloneKeepsItsRecordUnlessTheMergedImageIsAllOfIt)
{
    const SizeT<int> size(40, 30);
    const ChannelSet rgba = ChannelSet::standardChannels(CsRGB, true);
    // `change` alters one property of an otherwise plain layer; `record` says whether that layer,
    // when not inside groups, must be reported with CapLayers.
    struct Case
    {
        const char* name;
        std::function<void(DocumentData&, RasterLayer&)> change;
        bool record;
    };
    // Alpha is full everywhere and colour runs in eighths along the diagonals: at (3, 7) it is 10
    // % 9 = 1, so 0.125. The new plane is handed to the holder.
    const auto opaque = [&](int w, int h) {
        return RasterLayer::PlaneHolder(new PixelPlane(Nuvra::Test::makePlane(
            rgba, TypeU8, w, h, [](Channel c, int x, int y) { return c == ChAlpha ? 1.0 : ((x + y) % 9) / 8.0; })));
    };
    // The first case leaves the layer as it is and is the only one that needs no record. Each
    // other case breaks a single condition, so a failure points at the condition that was missed.
    const Case cases[] = {
        { "an opaque Normal layer over the canvas", [](DocumentData&, RasterLayer&) {}, false },
        { "half transparent", [&](DocumentData&, RasterLayer& l) { l.SetPlane(pattern(rgba, TypeU8, 40, 30, 1)); },
            true },
        { "at 50 %", [](DocumentData&, RasterLayer& l) { l.SetCombiner(combiner(LayerCombiner::Normal, 0.5f)); },
            true },
        { "in Multiply", [](DocumentData&, RasterLayer& l) { l.SetCombiner(combiner(LayerCombiner::Multiply, 1.0f)); },
            true },
        { "masked", [](DocumentData&, RasterLayer& l) { l.SetMask(Layer::MaskHolder(maskChannel(40, 30, 1))); }, true },
        { "moved", [](DocumentData&, RasterLayer& l) { l.SetOffset(PointT<int>(2, 0)); }, true },
        { "smaller than the canvas", [&](DocumentData&, RasterLayer& l) { l.SetPlane(opaque(20, 30)); }, true },
        { "without pixels", [](DocumentData&, RasterLayer& l) { l.SetPlane(RasterLayer::PlaneHolder()); }, true },
        { "hidden",
            [](DocumentData&, RasterLayer& l) {
                // Clears the visibility bit and leaves the other state bits as they were.
                l.SetState(LayerState::fromInt(l.State().toInt() & ~unsigned(eLayerVisible)));
            },
            true },
        { "named otherwise", [](DocumentData&, RasterLayer& l) { l.SetName(QStringLiteral("Alone")); }, true },
    };
    for (const Case& c : cases) {
        for (const int groups : { 0, 3 }) {
            SCOPED_TRACE(std::string(c.name) + (groups ? ", in three groups" : ""));
            shared_ptr<DocumentData> version = emptyDocument(size, TypeU8, rgba);
            DocumentData& doc = *version.ExclusiveData();
            // Each group's id becomes the parent of the next, so the three groups nest instead of
            // standing side by side. Without groups it stays 0 and the layer goes to the top
            // level.
            unsigned parent = 0;
            for (int g = 0; g < groups; ++g)
                parent = add(doc, group(doc, "Group", LayerCombiner::PassThrough, 1.0f), parent);
            auto* layer = new RasterLayer;
            layer->SetName(QStringLiteral("Background"));
            layer->SetBlendChannels(rgba);
            layer->SetCombiner(combiner(LayerCombiner::Normal, 1.0f));
            layer->SetPlane(opaque(40, 30));
            // After the defaults, so that the case's change wins, and before composite(), so that
            // the merged image shows it.
            c.change(doc, *layer);
            add(doc, shared_ptr<Layer>(layer), parent);
            snapshots_t snapshots;
            snapshots.snapshots.push_back({ version, QString() });
            const PixelPlane merged = composite(version);
            BaseCaps present;
            LostFeatures lost;
            FileFormatPSD().CollectFeatures(snapshots, merged, present, lost);
            // Groups are themselves something the merged image cannot hold, so with them even the
            // plain opaque layer is reported.
            EXPECT_EQ(present.testFlag(CapLayers), c.record || groups > 0);
            EXPECT_FALSE(lost.testFlag(LostLayers));
            // The same two variables are passed again, so this also requires CollectFeatures to
            // start afresh: CapLayers, set by the PSD call in most cases, must be gone afterwards.
            FileFormatPNG().CollectFeatures(snapshots, merged, present, lost);
            EXPECT_FALSE(present.testFlag(CapLayers));
            EXPECT_FALSE(lost.testFlag(LostLayers)) << "a flat file keeps what one layer shows";
        }
    }
}

TEST_F(PsdWholeDocuments, EveryLayerKindComesBackAsPsdHoldsIt)
{
    // Each kind of document goes through eight rounds: two depths, PSD and PSB, with and without
    // the switch. One document serves four of them, so saving must not change it.
    for (const ChannelType type : { TypeU8, TypeU16 }) {
        for (const KindDocument& kind : everyLayerKind(type)) {
            for (const bool psb : { false, true }) {
                for (const bool kinds : { false, true }) {
                    SCOPED_TRACE(std::string(kind.name) + (type == TypeU8 ? ", 8-bit" : ", 16-bit")
                        + (psb ? ", PSB" : ", PSD") + (kinds ? ", kinds kept" : ", pixels"));
                    // Seeds are kept from the 8-bit PSD rounds only.
                    const shared_ptr<DocumentData> back = throughPsd(kind.document, psb, kinds, type == TypeU8 && !psb);
                    // Fatal in the test body, so a failed load ends the whole test and the
                    // remaining combinations do not run.
                    ASSERT_TRUE(back);
                    EXPECT_EQ(back->GetSize(), kind.document->GetSize());
                    expectHeld(
                        *kind.document->GetRoot(), *back->GetRoot(), kinds, *kind.document, QStringLiteral("root"));
                }
            }
        }
    }
}

// What psd-tools lists of a layer (psd_reference.py layered-list), from our document: the depth,
// kind, name, box, visibility, blend key, opacity and mask, top first in each group; and its pixels
// as psd-tools gives them, 8-bit rows of the colour channels and transparency over the box.
struct Listed
{
    // Fields joined by '|', compared as text with a line of the tool's list. A group has "-" in
    // place of the box: "Inner" at depth 1 with opacity 0.6 and no mask is
    // 1|group|0049006e006e00650072|-|1|norm|153|-.
    QString line;
    // Empty for groups and for layers without pixels.
    QByteArray pixels;
};

// Four hex digits for each UTF-16 unit, so a '|', a line break or a non-Latin letter in a name
// cannot upset the list: "Ab" is 00410062. A character beyond 16 bits takes two units and so eight
// digits.
QString hexOf(const QString& name)
{
    QString hex;
    for (const QChar c : name)
        hex += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return hex;
}

// The highest byte comes first: 0x6E6F726D gives "norm". Nothing is trimmed, so a key padded with
// a space keeps it.
QString fourCC(unsigned key)
{
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += QChar(char((key >> shift) & 0xFF));
    return text;
}

// The layer's samples over `bounds` (of its plane), 8-bit, pixel by pixel; CMYK inks as the file
// stores them and psd-tools gives them, complemented.
QByteArray pixelsOf(const PixelPlane& plane, const RectT<int>& bounds, bool transparency)
{
    const bool inks = plane.channelSet(FilterColor).colorSpace() == CsCMYK;
    // The order of this list is the order of the bytes within a pixel: colour channels as the set
    // gives them, then transparency.
    std::vector<Channel> codes;
    for (const Channel code : plane.channelSet(FilterColor))
        codes.push_back(code);
    if (transparency)
        codes.push_back(ChAlpha);
    std::vector<std::vector<double>> values;
    for (const Channel code : codes)
        values.push_back(channelValues(plane, code));
    const double full = plane.colorChannelType() == TypeU16 ? 65535.0 : 255.0;
    QByteArray out;
    // `bounds` must lie inside the plane, because the index is not checked. Rows are stepped by
    // the plane's width, not by that of the bounds.
    for (int y = bounds.top; y < bounds.bottom; ++y)
        for (int x = bounds.left; x < bounds.right; ++x)
            for (std::size_t k = 0; k < values.size(); ++k) {
                double v = values[k][std::size_t(y) * std::size_t(plane.width()) + std::size_t(x)];
                if (inks && codes[k] != ChAlpha)
                    v = full - v;
                // Scales 16-bit samples to a byte: 32768 * 255 / 65535 is about 127.502 and gives
                // 128. 8-bit samples pass unchanged, as `full` is then 255. The complement is
                // taken before this, at full depth.
                out.append(char(std::lround(v * 255.0 / full)));
            }
    return out;
}

// `background`: the layer written as the file's background record, without transparency.
void listLayers(const LayerGroup& group, int depth, const Layer* background, std::vector<Listed>& out)
{
    for (const shared_ptr<Layer>& child : group.Children()) {
        const Layer& layer = *child;
        const QString common = QStringLiteral("%1|%2|%3")
                                   .arg(depth)
                                   .arg(qobject_cast<const LayerGroup*>(&layer) ? "group" : "pixel")
                                   .arg(hexOf(layer.Name()));
        const bool visible = layer.State().toInt() & eLayerVisible;
        const int opacity = int(std::lround(layer.Combiner()->Opacity() * 255.0f));
        QString mask = QStringLiteral("-");
        if (layer.Mask()) {
            const RectT<int> m = layer.MaskOpacityBounds();
            const PointT<int> at = layer.MaskOffset();
            // The mask's bounds, moved by its offset into document coordinates. The fifth number
            // is 1 when the layer has a mask but its blend channels do not include ChMask.
            mask = QStringLiteral("%1,%2,%3,%4,%5,0,0")
                       .arg(m.left + at.x)
                       .arg(m.top + at.y)
                       .arg(m.right + at.x)
                       .arg(m.bottom + at.y)
                       .arg(layer.BlendChannels().hasChannel(ChMask) ? 0 : 1);
        }
        // A group's line is added before those of its children, and the recursion appends to the
        // same list, so an entry's index counts groups and layers alike.
        if (const auto* sub = qobject_cast<const LayerGroup*>(&layer)) {
            out.push_back({ QStringLiteral("%1|-|%2|%3|%4|%5")
                                .arg(common)
                                .arg(int(visible))
                                .arg(fourCC(BlendKeyOfMode(layer.Combiner()->Mode(), true)))
                                .arg(opacity)
                                .arg(mask),
                {} });
            listLayers(*sub, depth + 1, background, out);
            continue;
        }
        // The box is the layer's opaque part; a layer with none keeps its whole plane, and one
        // without pixels is the empty box.
        const PixelPlane& plane = layer.RasterPlane();
        // OpacityBounds is asked only of a plane that has pixels; for the others the rectangle
        // stays unused, and the box is written as 0,0,0,0 whatever the offset.
        RectT<int> kept = plane.size().isEmpty() ? RectT<int>() : layer.OpacityBounds();
        if (!plane.size().isEmpty() && (kept.right <= kept.left || kept.bottom <= kept.top))
            kept = plane.rect();
        const PointT<int> at = layer.Offset();
        // The box is not cut to the canvas: a layer at x = -5 that is opaque from its first column
        // starts at -5.
        const QString box = QStringLiteral("%1,%2,%3,%4")
                                .arg(plane.size().isEmpty() ? 0 : kept.left + at.x)
                                .arg(plane.size().isEmpty() ? 0 : kept.top + at.y)
                                .arg(plane.size().isEmpty() ? 0 : kept.right + at.x)
                                .arg(plane.size().isEmpty() ? 0 : kept.bottom + at.y);
        // The background is recognised by its address, so it must come from the same document as
        // the group. Its RGB pixels take three bytes instead of four.
        out.push_back({ QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(common)
                            .arg(box)
                            .arg(int(visible))
                            .arg(fourCC(BlendKeyOfMode(layer.Combiner()->Mode(), false)))
                            .arg(opacity)
                            .arg(mask),
            plane.size().isEmpty() ? QByteArray() : pixelsOf(plane, kept, &layer != background) });
    }
}

// The layer that the file's first record holds as its background: the bottom layer, when it is
// an opaque raster over the whole document.
const Layer* backgroundOf(const DocumentData& doc)
{
    // The last child is the bottom layer. The test for an empty list must come first, as back() is
    // not valid on one.
    const auto& children = doc.GetRoot()->Children();
    if (children.empty() || children.back()->LayerType() != eRasterLayer)
        return nullptr;
    const Layer& bottom = *children.back();
    const PixelPlane& plane = bottom.RasterPlane();
    const RectT<int> bounds = bottom.OpacityBounds();
    const PointT<int> at = bottom.Offset();
    // The opaque part must reach all four edges of the canvas: (0, 0, 64, 48) for a 64 x 48
    // document. That alone still allows a see-through spot in the middle, so the alpha itself is
    // checked as well.
    const bool whole = bounds.left + at.x == 0 && bounds.top + at.y == 0 && bounds.right + at.x == doc.GetSize().width
        && bounds.bottom + at.y == doc.GetSize().height;
    return whole && Nuvra::Document::FileFormat::HasOpaqueAlpha(plane, true) ? &bottom : nullptr;
}

// Documents of the shapes that other programs write, written here: psd-tools reads the tree and
// every layer's pixels as they are in the document.
TEST_F(PsdWholeDocuments, RealWorldShapesReadInPsdTools)
{
    // `space` and `type` set up an empty document with transparency, and `fill` then adds the
    // layers, given the canvas size for those that cover it.
    struct Case
    {
        const char* name;
        ColorSpace space;
        ChannelType type;
        std::function<void(DocumentData&, const SizeT<int>&)> fill;
    };
    const Case cases[] = {
        { "a tree as GIMP writes it", CsRGB, TypeU8,
            [](DocumentData& doc, const SizeT<int>& size) {
                add(doc, raster(doc, { "Background", { 0, 0 }, size, 1 }), 0);
                const unsigned outer = add(doc, group(doc, "Outer", LayerCombiner::PassThrough, 1.0f), 0);
                // Starts five columns left of the canvas, so negative coordinates have to come
                // through in the box.
                add(doc, raster(doc, { "Multiply", { -5, 4 }, { 40, 30 }, 2, LayerCombiner::Multiply, 0.7f }), outer);
                const unsigned inner = add(doc, group(doc, "Inner", LayerCombiner::Normal, 0.6f), outer);
                add(doc, raster(doc, { "Screen", { 20, 10 }, { 30, 25 }, 3, LayerCombiner::Screen, 1.0f }), inner);
                add(doc, raster(doc, { "Masked", { 8, 6 }, { 36, 28 }, 4, LayerCombiner::Normal, 0.9f, true }), inner);
                add(doc,
                    raster(doc,
                        { "Hidden", { 2, 2 }, { 20, 20 }, 5, LayerCombiner::Normal, 1.0f, false, false, 0, false }),
                    outer);
                add(doc, raster(doc, { "Difference", { 30, 20 }, { 34, 28 }, 6, LayerCombiner::Difference, 0.4f }), 0);
            } },
        { "a Krita tree with 0 x 0 layers", CsRGB, TypeU8,
            [](DocumentData& doc, const SizeT<int>& size) {
                add(doc, raster(doc, { "Paint", { 0, 0 }, size, 1 }), 0);
                // Has no plane area at all, so the expected entry is the box 0,0,0,0 with no pixel
                // bytes.
                add(doc, emptyRaster(doc, "Transparent"), 0);
                const unsigned g = add(doc, group(doc, "Folder", LayerCombiner::PassThrough, 1.0f), 0);
                add(doc, emptyRaster(doc, "Also transparent"), g);
                add(doc, raster(doc, { "Stroke", { 12, 9 }, { 20, 14 }, 2 }), g);
            } },
        { "an ImageMagick CMYK 16-bit file", CsCMYK, TypeU16,
            [](DocumentData& doc, const SizeT<int>& size) {
                // CMYK at 16 bits takes both special paths of pixelsOf: inks complemented and
                // samples scaled down to a byte.
                add(doc, raster(doc, { "Background", { 0, 0 }, size, 1 }), 0);
                add(doc, raster(doc, { "Over", { 6, 5 }, { 30, 20 }, 2 }), 0);
            } },
        { "a single transparent layer", CsRGB, TypeU8,
            [](DocumentData& doc, const SizeT<int>& size) {
                add(doc, raster(doc, { "Alone", { 0, 0 }, size, 3 }), 0);
            } },
    };
    // Removes the folder and its files when it goes out of scope, also when an ASSERT leaves the
    // test early.
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SizeT<int> size(64, 48);
        shared_ptr<DocumentData> version = emptyDocument(size, c.type, ChannelSet::standardChannels(c.space, true));
        c.fill(*version.ExclusiveData(), size);
        const QString path = folder.filePath(QString::fromLatin1(c.name).replace(' ', '_') + QStringLiteral(".psd"));
        ASSERT_TRUE(Nuvra::Test::writeFile(path, savedPsd(version, false, false, true)));
        const QString prefix = path + QStringLiteral(".tools");
        // The tool's results are picked up next to the document: the list under the prefix with
        // ".list", the pixels under ".layer" and a number. An error text ends the test before they
        // are read.
        const QString error = Nuvra::Test::runPsdReference({ QStringLiteral("layered-list"), path, prefix });
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Without SkipEmptyParts the line break at the end would give one more, empty line and
        // upset the count below.
        const QStringList lines = QString::fromUtf8(Nuvra::Test::readWholeFile(prefix + QStringLiteral(".list")))
                                      .split('\n', Qt::SkipEmptyParts);
        std::vector<Listed> expected;
        listLayers(*version->GetRoot(), 0, backgroundOf(*version), expected);
        // Fatal, since the loop reads `lines` by the index of `expected`; on a mismatch the tool's
        // whole list is printed.
        ASSERT_EQ(lines.size(), qsizetype(expected.size())) << lines.join('\n').toStdString();
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(lines[qsizetype(i)].toStdString(), expected[i].line.toStdString());
            const QByteArray pixels = Nuvra::Test::readWholeFile(prefix + QStringLiteral(".layer%1").arg(i));
            // Compared as a bool, so a failure shows the two sizes and the first ten bytes of each
            // in hex instead of whole images. The loop goes on to the next layer.
            EXPECT_TRUE(pixels == expected[i].pixels)
                << "layer " << i << ": " << pixels.size() << " bytes from " << pixels.left(10).toHex(' ').toStdString()
                << ", expected " << expected[i].pixels.size() << " from "
                << expected[i].pixels.left(10).toHex(' ').toStdString();
        }
    }
}

} // namespace test_psdwholedocuments
