/*
 * Checks where a layer's raster ends up when it is moved, transformed or fitted to a document. The
 * tests start with the two functions that compute a placement, then go through Translate,
 * InitValidation and Transform, for the raster and for the mask. The expected numbers follow one
 * rule: a raster that must reach left of or above the document starts on a multiple of 64, while
 * its right and bottom edges are not rounded. Since the offset and the pixel position inside the
 * raster change together, many checks add the two and compare in document coordinates.
 */
#include "document/layers/adjustlayer.h"
#include "document/layers/placement.h"
#include "document/layers/rasterlayer.h"

#include "document/layers/layertestutil.h"

#include <gtest/gtest.h>

#include <tuple>

namespace test_placement {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::Document::Detail::sPlacement;

// The constant has the same name as the namespace Nuvra::Document. Before a :: the compiler looks
// up only namespaces and types, so Document::Detail still finds the namespace, while a plain
// Document means this size.
const SizeT<int> Document(200, 100);
// The margin of 10 at the left and top is smaller than the shift of -30 used below, so that shift
// takes the left edge to -20, outside the document.
const RectT<int> Content(10, 10, 110, 60);

TEST(Placement, TileAlignedPlacementCases)
{
    struct Case
    {
        const char* name;
        RectT<int> bounds;
        SizeT<int> raster;
        PointT<int> offset;
        bool crop;
        // Listed as size, origin, inner: the size of the new raster, its position in the document,
        // and where the top left corner of the bounds lands inside it. For a shift of -30 the
        // content starts at 10 - 30 = -20, the origin drops to -64, the width becomes 200 + 64 =
        // 264 and inner.x is -20 + 64 = 44.
        sPlacement expected;
    };
    // With crop the raster stays the document, so inner may be negative. Empty bounds are replaced
    // by the whole raster rectangle: 100 x 50 at (-10, -10) gives inner 64 - 10 = 54. If the
    // raster has no area either, the document size is kept and inner is just the offset.
    const Case cases[] = {
        { "inside the document", Content, Document, { 0, 0 }, false, { { 200, 100 }, { 0, 0 }, { 10, 10 } } },
        { "moved left across the edge", Content, Document, { -30, 0 }, false,
            { { 264, 100 }, { -64, 0 }, { 44, 10 } } },
        { "moved left, cropped", Content, Document, { -30, 0 }, true, { { 200, 100 }, { 0, 0 }, { -20, 10 } } },
        { "beyond right and bottom", { 150, 80, 260, 130 }, { 300, 200 }, { 0, 0 }, false,
            { { 260, 130 }, { 0, 0 }, { 150, 80 } } },
        { "empty bounds take the raster", {}, { 100, 50 }, { -10, -10 }, false,
            { { 264, 164 }, { -64, -64 }, { 54, 54 } } },
        { "a raster without area", {}, { 0, 0 }, { 5, 5 }, false, { { 200, 100 }, { 0, 0 }, { 5, 5 } } },
        { "on the grid already", Content, Document, { -64, -128 }, false, { { 264, 228 }, { -64, -128 }, { 10, 10 } } },
    };
    for (const Case& c : cases) {
        sPlacement p;
        // The size is both input and output: it goes in as the document size and comes back as the
        // raster size, so it has to be set again for each case.
        p.size = Document;
        Document::Detail::TileAlignedPlacement(c.bounds, c.raster, c.offset, c.crop, p.size, p.origin, p.inner);
        EXPECT_EQ(p.size, c.expected.size) << c.name;
        EXPECT_EQ(p.origin, c.expected.origin) << c.name;
        EXPECT_EQ(p.inner, c.expected.inner) << c.name;
    }
}

TEST(Placement, TransformedBoundsSnapNearIntegers)
{
    using M = tAffineTransform<double>;
    struct Case
    {
        const char* name;
        M matrix;
        bool crop;
        // The transformed bounds in document coordinates, rounded outward to whole pixels.
        // Cropping does not shorten them; it only affects the placement.
        RectT<int> box;
        sPlacement expected;
    };
    // A width of 100.0000005 counts as 100, not 101, whereas 0.5 to 100.5 covers pixels 0 to 101.
    // A box scaled to zero width still gets one column, so it never becomes empty.
    const Case cases[] = {
        { "rounding noise", M::scaling(1.000000005, 1.0), false, { 0, 0, 100, 50 },
            { { 200, 100 }, { 0, 0 }, { 0, 0 } } },
        { "half a pixel", M::translation(0.5, 0.25), false, { 0, 0, 101, 51 }, { { 200, 100 }, { 0, 0 }, { 0, 0 } } },
        { "flattened", M::scaling(0.0, 1.0), false, { 0, 0, 1, 50 }, { { 200, 100 }, { 0, 0 }, { 0, 0 } } },
        { "left of the document", M::translation(-30.0, 10.0), false, { -30, 10, 70, 60 },
            { { 264, 100 }, { -64, 0 }, { 34, 10 } } },
        { "cropped", M::translation(-30.0, 10.0), true, { -30, 10, 70, 60 }, { { 200, 100 }, { 0, 0 }, { -30, 10 } } },
    };
    for (const Case& c : cases) {
        RectT<int> box;
        sPlacement p;
        p.size = Document;
        Document::Detail::TransformedXFormBounds(
            RectT<int>(0, 0, 100, 50), c.matrix, c.crop, box, p.size, p.origin, p.inner);
        EXPECT_EQ(box, c.box) << c.name;
        EXPECT_EQ(p, c.expected) << c.name;
    }
}

// A 200 x 100 layer with opaque content at (10, 10)-(110, 60), placed at the document's origin.
shared_ptr<Layer> contentLayer()
{
    return rasterLayer(1, boxPlane(Document, Content));
}

TEST(Placement, TranslateMovesPixelsOrTheOffset)
{
    struct Case
    {
        const char* name;
        PointT<int> delta;
        // Kept as a plain number so that a case can combine flags or use 0 for none; fromInt turns
        // it back into a strategy.
        unsigned strategy;
        bool samePlane;
        PointT<int> offset;
        SizeT<int> size;
        RectT<int> bounds; // raster coordinates
    };
    // Without eXFormQuick the pixels are written into a new plane on the grid, and cropping cuts
    // -20 to 80 down to 0 to 80. With eXFormQuick only the offset changes, so it may leave the
    // grid or lie far outside the document. A zero delta keeps the plane even without that flag.
    const Case cases[] = {
        { "across the left edge", { -30, 0 }, 0, false, { -64, 0 }, { 264, 100 }, { 44, 10, 144, 60 } },
        { "cropped at the left edge", { -30, 0 }, eXFormCrop, false, { 0, 0 }, { 200, 100 }, { 0, 10, 80, 60 } },
        { "inside the document", { 20, 5 }, 0, false, { 0, 0 }, { 200, 100 }, { 30, 15, 130, 65 } },
        { "quick", { -30, 0 }, eXFormQuick, true, { -30, 0 }, { 200, 100 }, Content },
        { "quick far outside", { -500, 900 }, eXFormQuick, true, { -500, 900 }, { 200, 100 }, Content },
        { "nowhere", { 0, 0 }, 0, true, { 0, 0 }, { 200, 100 }, Content },
    };
    LayerBufferMgr mgr;
    for (const Case& c : cases) {
        auto layer = contentLayer();
        // Only the address is kept, to tell whether the layer still uses the same plane object
        // afterwards.
        const PixelPlane* before = &layer->RasterPlane();
        layer.ExclusiveData()->Translate(c.delta, Document, mgr, XFormStrategy::fromInt(c.strategy));
        EXPECT_EQ(&layer->RasterPlane() == before, c.samePlane) << c.name;
        EXPECT_EQ(layer->Offset(), c.offset) << c.name;
        EXPECT_EQ(layer->RasterPlane().size(), c.size) << c.name;
        EXPECT_EQ(layer->OpacityBounds(), c.bounds) << c.name;
        // Marking the bounds dirty makes the next read measure the pixels, so bounds that were
        // merely shifted along with the move would show up here if they were wrong.
        layer->SetDirtyOpacityBounds();
        EXPECT_EQ(layer->OpacityBounds(), c.bounds) << c.name << ": the stored bounds are the pixels' bounds";
    }
}

TEST(Placement, TranslateMaskFollowsTheSameRules)
{
    LayerBufferMgr mgr;
    auto layer = contentLayer();
    auto* rw = layer.ExclusiveData();
    rw->SetMask(Layer::MaskHolder(new DataChannel(boxChannel(Document, Content))));
    rw->TranslateMask(PointT<int>(-30, 0), Document, mgr, XFormStrategy());
    EXPECT_EQ(layer->MaskOffset(), PointT<int>(-64, 0));
    EXPECT_EQ(layer->Mask()->size(), SizeT<int>(264, 100));
    EXPECT_EQ(layer->MaskOpacityBounds(), RectT<int>(44, 10, 144, 60));
    EXPECT_EQ(layer->Offset(), PointT<int>()) << "the layer's raster stays";
    // The quick move adds to the offset the first move left, -64 + 5 = -59, and does not go back
    // to the grid.
    rw->TranslateMask(PointT<int>(5, 5), Document, mgr, eXFormQuick);
    EXPECT_EQ(layer->MaskOffset(), PointT<int>(-59, 5));

    auto adjust = shared_ptr<Layer>(new AdjustLayer);
    adjust.ExclusiveData()->Translate(PointT<int>(9, 9), Document, mgr, eXFormQuick);
    EXPECT_EQ(adjust->Offset(), PointT<int>()) << "adjustment layers do not move";
}

DocumentLayout documentOf(const SizeT<int>& size)
{
    DocumentLayout d;
    // The pointer serves as an identity value and refers to no object, so it may be compared or
    // printed but not dereferenced.
    d.version = reinterpret_cast<const void*>(0x1000);
    d.channels = RGBA;
    d.channelType = TypeU8;
    d.size = size;
    return d;
}

TEST(Placement, InitValidationReRastersOnlyWhatDiffers)
{
    const DocumentLayout doc = documentOf(Document);
    struct Case
    {
        const char* name;
        PointT<int> offset;
        int type;
        // True if validation should leave the plane object in place, which needs both the
        // placement and the element type to fit the document already.
        bool samePlane;
        PointT<int> expectedOffset;
        SizeT<int> expectedSize;
    };
    const Case cases[] = {
        { "placed already", { 0, 0 }, TypeU8, true, { 0, 0 }, { 200, 100 } },
        { "content left of the document", { -30, 0 }, TypeU8, false, { -64, 0 }, { 264, 100 } },
        { "another element type", { 0, 0 }, TypeU16, false, { 0, 0 }, { 200, 100 } },
    };
    for (const Case& c : cases) {
        // The alpha channel is converted to the type of the plane it is stored in, so that the
        // plane has one common type before validation.
        SmartPtr<PixelPlane> plane(new PixelPlane(RGBA, c.type, Document));
        *plane->channelReadWrite(ChAlpha) = DataChannel(boxChannel(Document, Content), c.type);
        auto layer = rasterLayer(1, plane);
        layer.ExclusiveData()->SetOffset(c.offset);
        const PixelPlane* before = &layer->RasterPlane();
        // The call goes through the read-only pointer, yet it may replace the raster, because this
        // layer has a single owner.
        layer->InitValidation(doc);
        EXPECT_EQ(&layer->RasterPlane() == before, c.samePlane) << c.name;
        EXPECT_EQ(layer->Offset(), c.expectedOffset) << c.name;
        EXPECT_EQ(layer->RasterPlane().size(), c.expectedSize) << c.name;
        EXPECT_EQ(layer->RasterPlane().commonType(), TypeU8) << c.name;
        // The raster bounds and the offset may both change, but their sum may not. For the shift
        // of -30, 44 - 64 and 10 - 30 are both -20.
        const RectT<int> docBox = layer->OpacityBounds().translated(layer->Offset());
        EXPECT_EQ(docBox, Content.translated(c.offset)) << c.name << ": the content stays where it was";
    }
}

TEST(Placement, InitValidationFitsBlendChannelsMaskAndTags)
{
    const DocumentLayout doc = documentOf(Document);
    struct Case
    {
        const char* name;
        ChannelSet blend;
        bool withMask;
        ChannelSet expected;
    };
    ChannelSet gray { ChGray };
    ChannelSet rgbMask = RGBA;
    rgbMask.addChannel(ChMask);
    ChannelSet alphaOnly { ChAlpha };
    ChannelSet redOnly { ChRed };
    ChannelSet redAlpha { ChRed, ChAlpha };
    // Alpha is present in every result. Channels of the document's colour space are kept as they
    // are, a set from another space is replaced by the document's, and ChMask survives only if the
    // layer has a mask.
    const Case cases[] = {
        { "nothing but Alpha added", {}, false, alphaOnly },
        { "another colour space", gray, false, RGBA },
        { "part of the document's space", redOnly, false, redAlpha },
        { "Mask without a mask", rgbMask, false, RGBA },
        { "Mask with a mask", rgbMask, true, rgbMask },
    };
    for (const Case& c : cases) {
        auto layer = contentLayer();
        auto* rw = layer.ExclusiveData();
        // The channels and the mask are set before validation, since the result depends on the two
        // together.
        rw->SetBlendChannels(c.blend);
        if (c.withMask)
            rw->SetMask(Layer::MaskHolder(new DataChannel(boxChannel(Document, Content))));
        layer->InitValidation(doc);
        EXPECT_EQ(layer->BlendChannels(), c.expected) << c.name;
    }

    // A mask left of the document is placed on the grid; thumbnails read without a tag get one.
    auto layer = contentLayer();
    auto* rw = layer.ExclusiveData();
    rw->SetMask(Layer::MaskHolder(new DataChannel(boxChannel(Document, Content))));
    rw->SetMaskOffset(PointT<int>(-30, 0));
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    layer->UpdateThumbnail(picture, false, QString());
    layer->InitValidation(doc);
    EXPECT_EQ(layer->MaskOffset(), PointT<int>(-64, 0));
    EXPECT_EQ(layer->MaskOpacityBounds(), RectT<int>(44, 10, 144, 60));
    // The tag is built from the document version and the layer's address, so the expected value
    // has to be formed with this very layer.
    EXPECT_EQ(layer->GetThumbnailTag(false), FormatThumbnailTag(doc.version, layer.get(), 1));

    // A shared layer is never written.
    const shared_ptr<Layer> other = layer;
    // The copy above gives the layer a second owner, so the call below has to leave it alone
    // although the document it gets has another size.
    const PointT<int> maskOffset = layer->MaskOffset();
    other->InitValidation(documentOf(SizeT<int>(50, 50)));
    EXPECT_EQ(other->MaskOffset(), maskOffset);
}

TEST(Placement, TransformResamplesThroughTheRecord)
{
    LayerBufferMgr mgr;
    struct Case
    {
        const char* name;
        double scale;
        PointT<double> shift;
        RectT<int> expectedDocBox;
    };
    // Scaling by 2 keeps the document's (0, 0) in place: x goes from 10 and 110 to 20 and 220, y
    // from 10 and 60 to 20 and 120.
    const Case cases[] = {
        { "moved right by 10", 1.0, { 10, 0 }, { 20, 10, 120, 60 } },
        { "doubled about the centre", 2.0, { 0, 0 }, { 20, 20, 220, 120 } },
    };
    for (const Case& c : cases) {
        auto layer = contentLayer();
        sDocXForm xform;
        xform.scaleX = xform.scaleY = c.scale;
        // The scale is set before the contents are fitted, and the pivot is shifted after that.
        // UpdateMatrices comes last so that the matrices agree with the edited fields.
        xform.ContentsResize(layer->Offset(), layer->RasterPlane().size());
        xform.imagePivot.x += c.shift.x;
        xform.imagePivot.y += c.shift.y;
        xform.UpdateMatrices();
        layer.ExclusiveData()->Transform(layer.get(), xform, Document, mgr, eXFormQuick, nullptr);
        // Unlike a quick Translate, a quick Transform still lands on the grid.
        EXPECT_EQ(layer->Offset().x % 64, 0) << c.name;
        EXPECT_EQ(layer->OpacityBounds().translated(layer->Offset()), c.expectedDocBox) << c.name;
    }

    // The empty record changes nothing.
    auto layer = contentLayer();
    const PixelPlane* before = &layer->RasterPlane();
    layer.ExclusiveData()->Transform(layer.get(), sDocXForm(), Document, mgr, XFormStrategy(), nullptr);
    EXPECT_EQ(&layer->RasterPlane(), before);

    // A cancelled transform keeps the old raster and offset.
    ProgressData progress;
    // The progress is cancelled before the transform starts. The record itself would move the
    // content 40 to the left, so an unchanged plane and offset can only come from the cancel.
    progress.setCanceled();
    sDocXForm moved = layer->GetXForm(mgr, true);
    moved.imagePivot.x -= 40;
    moved.UpdateMatrices();
    layer.ExclusiveData()->Transform(layer.get(), moved, Document, mgr, XFormStrategy(), &progress);
    EXPECT_EQ(&layer->RasterPlane(), before);
    EXPECT_EQ(layer->Offset(), PointT<int>());

    // A record without an inverse (a scale of 0, shears whose product is 1) resamples nothing.
    for (const auto& [scale, shearX, shearY] : { std::tuple(0.0, 0.0, 0.0), std::tuple(1.0, 2.0, 0.5) }) {
        // With a scale of 1 and shears of 2 and 0.5 the determinant is 1 - 2 * 0.5 = 0, so the
        // matrix has no inverse although no scale is 0.
        sDocXForm singular = layer->GetXForm(mgr, true);
        singular.scaleX = scale;
        singular.shearX = shearX;
        singular.shearY = shearY;
        singular.UpdateMatrices();
        layer.ExclusiveData()->Transform(layer.get(), singular, Document, mgr, XFormStrategy(), nullptr);
        EXPECT_EQ(&layer->RasterPlane(), before) << scale << " " << shearX;
        EXPECT_EQ(layer->Offset(), PointT<int>()) << scale << " " << shearX;
    }
}

// A private target plane of the right size is written in place: what the new content does not
// cover is cleared, also when a crop leaves nothing of it.
TEST(Placement, TransformReusesAPrivatePlane)
{
    LayerBufferMgr mgr;
    struct Case
    {
        const char* name;
        double shift;
        unsigned strategy;
        PointT<int> probe;
        int alpha;
    };
    // Shifted by 10, the content covers (20, 10) to (120, 60), which includes (30, 20) but not
    // (150, 80). Shifted by -500 it lies wholly left of the document, and the crop removes all of
    // it.
    const Case cases[] = {
        { "moved content", 10, eXFormQuick, { 30, 20 }, 255 },
        { "left behind", 10, eXFormQuick, { 150, 80 }, 0 },
        { "cropped away", -500, eXFormQuick | eXFormCrop, { 30, 20 }, 0 },
    };
    for (const Case& c : cases) {
        const auto source = contentLayer();
        // The target starts fully opaque, so an alpha of 0 at the probe proves that old pixels
        // were cleared.
        auto target = rasterLayer(2, boxPlane(Document, RectT<int>(0, 0, 200, 100)));
        // A raw pointer adds no owner, so the plane stays private to the target and can be written
        // in place.
        const PixelPlane* own = &target->RasterPlane();
        sDocXForm xform = source->GetXForm(mgr, true);
        xform.imagePivot.x += c.shift;
        xform.UpdateMatrices();
        target.ExclusiveData()->Transform(
            source.get(), xform, Document, mgr, XFormStrategy::fromInt(c.strategy), nullptr);
        EXPECT_EQ(&target->RasterPlane(), own) << c.name;
        EXPECT_EQ(at(*target->RasterPlane().channelReadOnly(ChAlpha), c.probe.x, c.probe.y), c.alpha) << c.name;
    }
}

TEST(Placement, TransformMaskResamplesTheMask)
{
    LayerBufferMgr mgr;
    auto layer = contentLayer();
    auto* rw = layer.ExclusiveData();
    rw->SetMask(Layer::MaskHolder(new DataChannel(boxChannel(Document, Content))));
    sDocXForm xform = layer->GetMaskXForm(true);
    xform.imagePivot.y += 20;
    xform.UpdateMatrices();
    rw->TransformMask(layer.get(), xform, Document, mgr, eXFormQuick, nullptr);
    // The y range 10 to 60 moves by 20 to 30 to 80. Adding the mask offset makes the check
    // independent of where the mask's raster was placed.
    EXPECT_EQ(layer->MaskOpacityBounds().translated(layer->MaskOffset()), RectT<int>(10, 30, 110, 80));
    EXPECT_EQ(layer->OpacityBounds(), Content) << "the layer's own pixels stay";
}

} // namespace test_placement
