/*
 * Checks the values that layers and selections keep beside their pixels: opacity bounds, mask
 * bounds and scaled thumbnails. The bounds tests make a value known, dirty it through a setter or
 * a write, and read it again to see whether it was kept or searched anew. Content changes go
 * through ExclusiveData, while a read may fill a cache through the shared holder alone. The last
 * test makes such reads from six threads at once and adds up the mismatches in one atomic counter.
 */
#include "document/layers/rasterlayer.h"
#include "document/selection/selection.h"

#include "document/layers/layertestutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace test_layercaches {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;

// The known bounds B = (10, 10, 100, 100); the Alpha holds B's box plus whatever a case adds.
TEST(LayerCaches, DoOpacityBoundsFromAChangedRectangle)
{
    const RectT<int> B(10, 10, 100, 100);
    struct Case
    {
        const char* name;
        RectT<int> added; // extra opaque pixels written after B was known
        RectT<int> changed;
        RectT<int> expected;
        bool stillDirty;
    };
    // In the second row the search of (90, 40, 130, 60) finds the right part of B and the added
    // pixel, together (90, 40, 121, 60); the union with B is (10, 10, 121, 100). The last row
    // shares B's left edge at x = 10, so it is not strictly inside, yet it also ends clean with B.
    const Case cases[] = {
        { "strictly inside keeps B", { 20, 20, 30, 30 }, { 20, 20, 30, 30 }, B, false },
        { "overlapping recomputes the union", { 120, 50, 121, 51 }, { 90, 40, 130, 60 }, { 10, 10, 121, 100 }, false },
        { "disjoint adds what it finds", { 200, 200, 201, 201 }, { 190, 190, 210, 210 }, { 10, 10, 201, 201 }, false },
        { "disjoint and empty leaves it dirty", {}, { 190, 190, 210, 210 }, B, true },
        { "touching an edge is not inside", {}, { 10, 20, 30, 30 }, B, false },
    };
    for (const Case& c : cases) {
        auto layer = rasterLayer(1, boxPlane(SizeT<int>(256, 256), B));
        auto* rw = static_cast<RasterLayer*>(layer.ExclusiveData());
        // This first read makes B known and clean, which is the value the later call starts from.
        ASSERT_EQ(layer->OpacityBounds(), B) << c.name;
        const std::uint8_t full = 255;
        rw->rwPlane().exclusiveData()->channelReadWrite(ChAlpha)->fillRect(c.added, &full);
        // The flag is expected even in rows whose added rectangle is empty: taking the plane for
        // writing dirties the bounds, whether or not a pixel changes.
        EXPECT_TRUE(layer->State().testFlag(eBoundsDirty)) << c.name;
        layer->DoOpacityBounds(&c.changed);
        EXPECT_EQ(layer->State().testFlag(eBoundsDirty), c.stillDirty) << c.name;
        // Reading bounds that are still dirty would search the whole Alpha and say nothing about
        // the call above, so the fourth row checks only the flag.
        if (!c.stillDirty) {
            EXPECT_EQ(layer->OpacityBounds(), c.expected) << c.name;
        }
    }
}

TEST(LayerCaches, BoundsFollowTheirSetters)
{
    auto layer = rasterLayer(1, boxPlane(SizeT<int>(128, 128), RectT<int>(5, 6, 70, 80)));
    auto* rw = layer.ExclusiveData();
    EXPECT_EQ(layer->OpacityBounds(), RectT<int>(5, 6, 70, 80));
    // The value contradicts the pixels, so getting (1, 1, 2, 2) back proves that no search took
    // place.
    rw->SetOpacityBounds(RectT<int>(1, 1, 2, 2), true);
    EXPECT_EQ(layer->OpacityBounds(), RectT<int>(1, 1, 2, 2)) << "a clean value is trusted";
    // The bounds are kept in the plane's own coordinates: the search after the move gives (5, 6,
    // 70, 80) again, not a box shifted by (3, 3).
    rw->SetOffset(PointT<int>(3, 3));
    EXPECT_EQ(layer->OpacityBounds(), RectT<int>(5, 6, 70, 80)) << "a move recomputes over the whole Alpha";

    // With an empty changed rectangle, or none, the whole Alpha is searched.
    rw->SetOpacityBounds(RectT<int>(1, 1, 2, 2), true);
    const RectT<int> none;
    layer->DoOpacityBounds(&none);
    EXPECT_EQ(layer->OpacityBounds(), RectT<int>(5, 6, 70, 80));

    auto bare = rasterLayer(2);
    bare.ExclusiveData()->SetState(LayerState::fromInt(0x41));
    EXPECT_EQ(bare->OpacityBounds(), RectT<int>());
    // From 0x41 the bit 0x40 is cleared and 0x20 is set, while 0x01 stays as it was.
    EXPECT_EQ(bare->State().toInt(), 0x21u) << "no raster: known empty, no longer dirty";

    rw->SetMask(Layer::MaskHolder(new DataChannel(SizeT<int>(0, 0), TypeU8)));
    EXPECT_FALSE(layer->Mask()) << "a mask without area is dropped";
    EXPECT_TRUE(layer->State().testFlag(eMaskBoundsDirty));
    EXPECT_EQ(layer->MaskOpacityBounds(), RectT<int>());
    rw->SetMask(Layer::MaskHolder(new DataChannel(boxChannel(SizeT<int>(64, 64), RectT<int>(8, 9, 10, 11)))));
    EXPECT_EQ(layer->MaskOpacityBounds(), RectT<int>(8, 9, 10, 11));
    EXPECT_FALSE(layer->State().testFlag(eMaskBoundsDirty));
}

TEST(LayerCaches, ThumbnailsAreScaledTaggedAndCached)
{
    auto layer = rasterLayer(1);
    QImage out;
    EXPECT_FALSE(layer->GetThumbnail(out, false, 64));
    EXPECT_TRUE(out.isNull());

    QImage big(1000, 500, QImage::Format_ARGB32);
    big.fill(Qt::red);
    layer->UpdateThumbnail(big, false, "tag-1");
    ASSERT_TRUE(layer->GetThumbnail(out, false, -1));
    // The longer side is limited to 256 and the ratio kept, so 1000 x 500 is stored as 256 x 128.
    // A requested size of -1 returns that stored picture.
    EXPECT_EQ(out.size(), QSize(256, 128));
    EXPECT_EQ(layer->GetThumbnailTag(false), "tag-1");
    ASSERT_TRUE(layer->GetThumbnail(out, false, 64));
    EXPECT_EQ(out.size(), QSize(64, 32));
    EXPECT_EQ(out.text("Thumbnail"), "tag-1");
    // One entry is the stored 256 x 128 picture, the other the 64 x 32 one made by the request
    // above.
    EXPECT_EQ(layer->Thumbnails(false).size(), 2u) << "the scaled size is kept";
    ASSERT_TRUE(layer->GetThumbnail(out, false, 64));
    EXPECT_EQ(layer->Thumbnails(false).size(), 2u) << "and found again";

    layer->UpdateThumbnail(big, true, "mask");
    EXPECT_TRUE(layer->Thumbnails(true).empty()) << "no mask, no mask thumbnail";
    // A null image empties the cache instead of adding an entry.
    layer->UpdateThumbnail(QImage(), false, QString());
    EXPECT_TRUE(layer->Thumbnails(false).empty());
}

// Several threads read one shared layer and one shared selection whose caches start unknown, as
// the render and thumbnail threads do while the GUI thread marks them dirty again. Every reader
// must see the values the content gives.
TEST(LayerCaches, SharedCachesAreSafeAcrossThreads)
{
    const RectT<int> box(70, 30, 300, 200);
    const RectT<int> maskBox(3, 4, 50, 60);
    auto layer = rasterLayer(7, boxPlane(SizeT<int>(384, 256), box));
    // The mask has to be set before otherHolder exists: with two holders ExclusiveData would
    // clone, and the two would no longer share one layer.
    layer.ExclusiveData()->SetMask(Layer::MaskHolder(new DataChannel(boxChannel(SizeT<int>(128, 128), maskBox))));
    QImage picture(300, 150, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    layer->UpdateThumbnail(picture, false, "layer");
    shared_ptr<Selection> selection(new Selection);
    selection.ExclusiveData()->SetRaster(
        Selection::RasterHolder(new DataChannel(boxChannel(SizeT<int>(384, 256), box))));
    selection->UpdateThumbnail(picture, "selection");
    const shared_ptr<Layer> otherHolder = layer;
    const shared_ptr<Selection> otherSelection = selection;

    std::atomic<int> wrong { 0 };
    auto reader = [&](int seed) {
        QImage out;
        LayerBufferMgr mgr;
        for (int i = 0; i < 150; ++i) {
            // Each seed from 0 to 5 hits a different remainder, so the threads dirty the caches at
            // different steps: seed 0 at i = 0, 7, 14, seed 1 at i = 6, 13, 20.
            if ((i + seed) % 7 == 0) {
                layer->SetDirtyOpacityBounds();
                layer->SetDirtyMaskOpacityBounds();
                selection->SetDirtyOpacityBounds();
            }
            wrong += layer->OpacityBounds() != box;
            wrong += layer->MaskOpacityBounds() != maskBox;
            wrong += selection->OpacityBounds() != box;
            // Sides run from 16 to 20, so threads keep asking for the same five sizes, some cached
            // and some still to be made. The picture is twice as wide as high, so its width must
            // equal the side.
            const int side = 16 + (i + seed) % 5;
            wrong += !layer->GetThumbnail(out, false, side) || std::max(out.width(), out.height()) != side;
            wrong += !selection->GetThumbnail(out, side) || std::max(out.width(), out.height()) != side;
            wrong += layer->GetThumbnailTag(false) != "layer";
            // Cloning reads the caches too, while other threads may be filling them, and the copy
            // must come with the thumbnails.
            const shared_ptr<Layer> copy(layer->Clone());
            wrong += copy->Thumbnails(false).empty();
            wrong += layer->GetXForm(mgr, true).IsEmpty();
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back(reader, t);
    // The reader captures the locals by reference, so every thread must end before the counter is
    // read and those locals go away.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace test_layercaches
