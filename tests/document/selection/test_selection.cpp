/*
 * Checks a selection's raster, offset, opacity bounds, clipping, thumbnails and transformation.
 * boxSelection supplies a raster with one filled box, and the tests follow where that box lies as
 * the tile grid or a transformation moves it. Opacity bounds are in raster coordinates, so the
 * offset must be added to get a place in the document. Comparing raster pointers tells whether a
 * raster was shared or left alone.
 */
#include "document/selection/selection.h"

#include "document/layers/layertestutil.h"

#include <gtest/gtest.h>

namespace test_selection {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;

shared_ptr<Selection> boxSelection(const SizeT<int>& size, const RectT<int>& box, const PointT<int>& offset = {})
{
    shared_ptr<Selection> s(new Selection);
    s.ExclusiveData()->SetRaster(Selection::RasterHolder(new DataChannel(boxChannel(size, box))));
    s.ExclusiveData()->SetOffset(offset);
    return s;
}

TEST(Selection, NewSelectionAndItsSetters)
{
    Selection s;
    EXPECT_EQ(s.State(), 0x02u);
    EXPECT_FALSE(s.Raster());
    EXPECT_EQ(s.OpacityBounds(), RectT<int>());
    EXPECT_EQ(s.State(), 0x02u) << "nothing to compute";
    EXPECT_EQ(s.objectName(), "Selection");

    s.SetRaster(Selection::RasterHolder(new DataChannel(SizeT<int>(0, 0), TypeU8)));
    EXPECT_FALSE(s.Raster()) << "a raster without area is dropped";
    s.SetLocked(true);
    s.SetLocked(false);
    EXPECT_EQ(s.State() & ~0x04u, 0x02u) << "only the locked bit moves";

    auto box = boxSelection(SizeT<int>(128, 128), RectT<int>(10, 20, 30, 40), PointT<int>(5, 5));
    EXPECT_EQ(box->OpacityBounds(), RectT<int>(10, 20, 30, 40));
    const shared_ptr<Selection> copy(box->Clone());
    EXPECT_EQ(copy->Raster().data(), box->Raster().data()) << "a clone shares the raster";
    EXPECT_EQ(copy->Offset(), PointT<int>(5, 5));
}

TEST(Selection, IntersectClippingCases)
{
    // Bounds (10, 20)-(30, 40) placed at (5, 5): (15, 25)-(35, 45) in the document.
    const auto s = boxSelection(SizeT<int>(128, 128), RectT<int>(10, 20, 30, 40), PointT<int>(5, 5));
    struct Case
    {
        const char* name;
        RectT<int> rect;
        int result;
        RectT<int> expected;
    };
    const Case cases[] = {
        { "inside", { 16, 26, 30, 40 }, 0, { 16, 26, 30, 40 } },
        { "half outside", { 0, 30, 20, 40 }, 2, { 15, 30, 20, 40 } },
        { "outside", { 50, 50, 60, 60 }, 1, {} },
        { "empty", {}, 1, {} },
    };
    for (const Case& c : cases) {
        RectT<int> r = c.rect;
        // The rectangle is clipped in place, hence the copy. The result is 0 when it lay wholly
        // inside, 2 when it was cut and 1 when nothing is left. For example, (0, 30)-(20, 40)
        // loses its part left of x = 15 and gives 2.
        EXPECT_EQ(s->IntersectClipping(r, false), c.result) << c.name;
        EXPECT_EQ(r, c.expected) << c.name;
    }
    RectT<int> r(0, 0, 10, 10);
    EXPECT_EQ(Selection().IntersectClipping(r, true), 1) << "an empty selection";
}

TEST(Selection, ThumbnailsAreScaledAndTagged)
{
    Selection s;
    QImage out;
    EXPECT_FALSE(s.GetThumbnail(out, 64));
    QImage square(300, 300, QImage::Format_ARGB32);
    square.fill(Qt::black);
    s.UpdateThumbnail(square, "sel");
    // A size of -1 asks for the stored image, which comes back reduced from 300 to 256. Asking for
    // 32 later leaves a second entry beside it.
    ASSERT_TRUE(s.GetThumbnail(out, -1));
    EXPECT_EQ(out.size(), QSize(256, 256));
    EXPECT_EQ(out.text("Thumbnail"), "sel");
    ASSERT_TRUE(s.GetThumbnail(out, 32));
    EXPECT_EQ(out.size(), QSize(32, 32));
    EXPECT_EQ(s.Thumbnails().size(), 2u);
}

TEST(Selection, InitValidationPlacesOnTheGrid)
{
    DocumentLayout doc;
    doc.size = SizeT<int>(200, 100);
    doc.version = &doc;
    auto s = boxSelection(SizeT<int>(200, 100), RectT<int>(10, 10, 110, 60), PointT<int>(-30, 0));
    s->InitValidation(doc);
    // The offset goes down to a multiple of 64, from -30 to -64, and the pixels move right by 34
    // to make up for it: 10 becomes 44 and 110 becomes 144. The raster now spans x = -64 to the
    // document's edge at 200, which is 264.
    EXPECT_EQ(s->Offset(), PointT<int>(-64, 0));
    EXPECT_EQ(s->Raster()->size(), SizeT<int>(264, 100));
    EXPECT_EQ(s->OpacityBounds(), RectT<int>(44, 10, 144, 60));
    // Marking the bounds dirty makes the next call work them out from the raster instead of
    // returning the stored rectangle.
    s.ExclusiveData()->SetDirtyOpacityBounds();
    EXPECT_EQ(s->OpacityBounds(), RectT<int>(44, 10, 144, 60)) << "the pixels moved with it";

    const DataChannel* placed = s->Raster().data();
    s->InitValidation(doc);
    EXPECT_EQ(s->Raster().data(), placed) << "placed already";
}

TEST(Selection, TransformResamplesTheRaster)
{
    LayerBufferMgr mgr;
    auto s = boxSelection(SizeT<int>(200, 100), RectT<int>(10, 10, 110, 60));
    sDocXForm xform = s->GetXForm(mgr, true);
    xform.imagePivot.x += 64;
    xform.UpdateMatrices();
    s.ExclusiveData()->Transform(s.get(), xform, SizeT<int>(200, 100), mgr, eXFormQuick | eXFormBilinear, nullptr);
    // Adding the offset makes the check independent of how the shift is split between raster and
    // offset: 10 + 64 = 74 and 110 + 64 = 174.
    EXPECT_EQ(s->OpacityBounds().translated(s->Offset()), RectT<int>(74, 10, 174, 60));

    const DataChannel* before = s->Raster().data();
    s.ExclusiveData()->Transform(s.get(), sDocXForm(), SizeT<int>(200, 100), mgr, XFormStrategy(), nullptr);
    EXPECT_EQ(s->Raster().data(), before) << "the empty record changes nothing";
}

} // namespace test_selection
