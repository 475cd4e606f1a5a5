// The texture grid on a real (software) OpenGL context: node layout, what reaches the textures,
// the fill budget, scrolling, filters and partial changes, and a screenshot of a drawn level.

#include "gpu/texturegrid.h"

#include "cmm/profile/cprofile.h"
#include "datastorage/pyramid/bandedreduce.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidtransfer.h"

#include "gpu/gpufixture.h"
#include "support/testprofiles.h"

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace test_texturegrid {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using Nuvra::GPU::cTextureGrid;
using Nuvra::Test::TestView;
using ProfilePtr = SmartPtr<CMM::cProfile>;

const PixelFormat& rgb8()
{
    static const PixelFormat f(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8);
    return f;
}

const ChannelSet& rgbSet()
{
    static const ChannelSet s { ChRed, ChGreen, ChBlue };
    return s;
}

// A synthetic picture: colour ramps, a few flat patches, a grey border.
std::unique_ptr<DataPyramid> pictureRGB(int w, int h, const ProfilePtr& profile)
{
    auto pyramid = std::make_unique<DataPyramid>(rgb8(), SizeT<int>(w, h), profile);
    std::vector<unsigned char> data(std::size_t(w) * std::size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &data[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
            p[0] = static_cast<unsigned char>(x * 255 / std::max(1, w - 1));
            p[1] = static_cast<unsigned char>(y * 255 / std::max(1, h - 1));
            p[2] = static_cast<unsigned char>(((x / 32 + y / 32) % 2) ? 200 : 60);
            if (x < 4 || y < 4 || x >= w - 4 || y >= h - 4)
                p[0] = p[1] = p[2] = 128;
        }
    setData(*pyramid, RectT<int>(0, 0, w, h), data.data(), unsigned(w * 3), rgb8());
    pyramid->NotifyChanges();
    return pyramid;
}

class TextureGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Nuvra::Test::showAndPaint(view));
        ASSERT_TRUE(view.MakeCurrentGPU());
        gl = view.gpuContext()->gl();
        wide = Nuvra::Test::CreateWideGamutProfile();
        display = CMM::cProfile::Create_sRGB();
    }
    void TearDown() override
    {
        if (view.gpuContext()) {
            grid.CleanupGPU();
            view.gpuContext()->monotoneCache().Clear();
            view.DoneCurrentGPU();
        }
        grid.ResetCacheEntry();
        GPU::TextureCacheRegistry().clear();
    }
    int update(const GPU::RectT<int>& range, int level = 0, GPU::eTexFilter filter = GPU::TexNearest)
    {
        return grid.UpdateTextures(range, level, { 1.0, 1.0 }, tAffineTransform<double>(), filter, filter, true);
    }

    TestView view;
    QOpenGLFunctions_2_1* gl = nullptr;
    ProfilePtr wide, display;
    cTextureGrid grid;
};

TEST_F(TextureGrid, NodesCoverTheLevelWithEdgeParts)
{
    auto pyramid = pictureRGB(300, 200, display);
    ASSERT_TRUE(grid.InitCache(pyramid.get(), rgbSet(), display));
    const GPU::RectT<int> range = cTextureGrid::NodeRangeFor(GPU::RectT<int>(0, 0, 300, 200));
    EXPECT_EQ(range, GPU::RectT<int>(0, 0, 3, 2));
    EXPECT_EQ(update(range), 0);
    ASSERT_EQ(grid.nodes().columns(), 3);
    ASSERT_EQ(grid.nodes().rows(), 2);
    EXPECT_EQ(grid.nodes()(0, 2).imageSize, GPU::SizeT<int>(44, 128));
    EXPECT_EQ(grid.nodes()(1, 0).imageSize, GPU::SizeT<int>(128, 72));
    EXPECT_EQ(grid.nodes()(1, 2).screenRect, GPU::RectT<int>(256, 128, 300, 200));
    for (const auto& node : grid.nodes().storage())
        EXPECT_EQ(node.flags, unsigned(cTextureGrid::NodeFilled));
    EXPECT_TRUE(grid.IsResourcesGPU());
    tRegion<int> background;
    grid.AddDirtyBackground(background, GPU::RectT<int>(0, 0, 1000, 1000));
    EXPECT_EQ(background.area(), 300 * 200); // nothing drawn yet
    grid.CleanupGPU();
    EXPECT_FALSE(grid.IsResourcesGPU());
    EXPECT_EQ(grid.toFill(), 6);
}

TEST_F(TextureGrid, TexelsEqualTheConvertedLevel)
{
    auto pyramid = pictureRGB(300, 200, wide);
    ASSERT_TRUE(grid.InitCache(pyramid.get(), rgbSet(), display));
    ASSERT_EQ(grid.TextureFmt(), GPU::TexBGRX8);
    update(cTextureGrid::NodeRangeFor(GPU::RectT<int>(0, 0, 300, 200)));

    // The expectation runs the entry's converter over the source pixels directly.
    GPU::sTextureCacheEntry* entry = grid.cacheEntry();
    ASSERT_TRUE(entry->converter);
    std::vector<unsigned char> source(300 * 200 * 3);
    getData(pyramid->level(0), RectT<int>(0, 0, 300, 200), source.data(), 300 * 3, rgb8());
    std::vector<unsigned char> want(300 * 200 * 3);
    entry->converter->Do(source.data(), want.data(), 300 * 200);

    int mismatches = 0;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            const auto& node = grid.nodes()(r, c);
            ASSERT_TRUE(node.texture->hasHandle());
            const std::vector<unsigned> texels = Nuvra::Test::readTexture(gl, node.texture->name(), 128, 128);
            for (int y = 0; y < node.imageSize.height; ++y)
                for (int x = 0; x < node.imageSize.width; ++x) {
                    const std::size_t i = std::size_t(r * 128 + y) * 300 + std::size_t(c * 128 + x);
                    const unsigned expected = 0xFF000000u | (unsigned(want[i * 3 + 2]) << 16)
                        | (unsigned(want[i * 3 + 1]) << 8) | unsigned(want[i * 3]);
                    mismatches += texels[std::size_t(y) * 128 + std::size_t(x)] != expected;
                }
        }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(TextureGrid, FlatNodesShareOneTexture)
{
    DataPyramid pyramid(rgb8(), SizeT<int>(300, 200), display);
    const unsigned char grey[3] = { 90, 90, 90 };
    fill(pyramid, RectT<int>(0, 0, 300, 200), grey, rgb8());
    ASSERT_TRUE(grid.InitCache(&pyramid, rgbSet(), display));
    update(cTextureGrid::NodeRangeFor(GPU::RectT<int>(0, 0, 300, 200)));
    const unsigned name = grid.nodes()(0, 0).texture->name();
    for (const auto& node : grid.nodes().storage()) {
        EXPECT_EQ(node.texture->name(), name); // edge nodes too: their rest repeats the first pixel
        EXPECT_EQ(node.texture->uniformCode(), GPU::MonotoneValue);
    }
}

TEST_F(TextureGrid, BudgetIsMeasuredThenFollowsTheSpeed)
{
    auto pyramid = pictureRGB(20 * 128, 20 * 128, display);
    ASSERT_TRUE(grid.InitCache(pyramid.get(), rgbSet(), display));
    long long fakeNow = 0;
    long long step = 100000; // the first fill of 400 nodes "takes" 100 ms
    bool started = false;
    grid.setClockForTesting([&] {
        if (started)
            fakeNow += step;
        started = !started;
        return fakeNow;
    });
    const GPU::RectT<int> all(0, 0, 20, 20);
    EXPECT_EQ(update(all), 0);
    EXPECT_EQ(grid.budget(), 133);
    EXPECT_EQ(grid.toFill(), 0);

    grid.MarkFullDirty(0);
    ASSERT_TRUE(grid.InitCache(pyramid.get(), rgbSet(), display));
    // A new level re-lays the grid and queues from the centre.
    step = 33333; // exactly the frame: the budget stays
    const int left = grid.UpdateTextures(GPU::RectT<int>(0, 0, 10, 10), 1, { 0.5, 0.5 }, tAffineTransform<double>(),
        GPU::TexNearest, GPU::TexNearest, false);
    EXPECT_EQ(left, 0); // 100 nodes fit in one budget of 133
    grid.MarkFullDirty(0);
    grid.InitCache(pyramid.get(), rgbSet(), display);
    step = 20000; // faster: the budget rises at once
    EXPECT_EQ(update(all), 400 - 133);
    EXPECT_EQ(grid.budget(), std::min(500, 133 * 33333 / 20000));
    const int budget = grid.budget();
    step = 33333 * 10 / 7; // slower, but above half: halfway down
    const int before = grid.toFill();
    EXPECT_EQ(update(all), before - budget);
    const int rate = budget * 33333 / step;
    EXPECT_EQ(grid.budget(), (budget + rate) / 2);
}

TEST_F(TextureGrid, ScrollingKeepsFilledNodesAndFillsTheNewSideFirst)
{
    auto pyramid = pictureRGB(16 * 128, 4 * 128, display);
    ASSERT_TRUE(grid.InitCache(pyramid.get(), rgbSet(), display));
    long long fakeNow = 0;
    bool started = false;
    grid.setClockForTesting([&] {
        if (started)
            fakeNow += 1000000; // a slow first fill: the budget becomes the minimum
        started = !started;
        return fakeNow;
    });
    EXPECT_EQ(update(GPU::RectT<int>(0, 0, 8, 4)), 0);
    ASSERT_EQ(grid.budget(), GPU::GridMinBudget);
    const unsigned kept = grid.nodes()(0, 1).texture->name();

    // One node to the right: 28 nodes keep their texture and stay filled; 4 are new, fewer than
    // the budget, so they are filled at once.
    EXPECT_EQ(update(GPU::RectT<int>(1, 0, 9, 4)), 0);
    EXPECT_EQ(grid.nodes()(0, 0).texture->name(), kept);

    // Two columns to the right: 8 stale nodes, more than the budget: the queue starts at the right.
    grid.setClockForTesting([] { return 0LL; });
    const int left = update(GPU::RectT<int>(3, 0, 11, 4));
    EXPECT_EQ(left, 8 - GPU::GridMinBudget);
    int newFilled = 0;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 6; ++c)
            EXPECT_TRUE(grid.nodes()(r, c).flags & cTextureGrid::NodeFilled) << r << "," << c;
        for (int c = 6; c < 8; ++c)
            newFilled += (grid.nodes()(r, c).flags & cTextureGrid::NodeFilled) != 0;
    }
    EXPECT_EQ(newFilled, GPU::GridMinBudget);
    EXPECT_TRUE(grid.nodes()(2, 7).flags & cTextureGrid::NodeFilled); // the focus: right edge, middle row
    EXPECT_FALSE(grid.nodes()(0, 6).flags & cTextureGrid::NodeFilled); // the farthest new node waits
    EXPECT_EQ(update(GPU::RectT<int>(3, 0, 11, 4)), 0);
}

TEST_F(TextureGrid, FilterChangesKeepTextures)
{
    auto pyramid = pictureRGB(256, 256, display);
    ASSERT_TRUE(grid.InitCache(pyramid.get(), rgbSet(), display));
    update(GPU::RectT<int>(0, 0, 2, 2), 0, GPU::TexNearest);
    const unsigned name = grid.nodes()(1, 1).texture->name();
    EXPECT_EQ(update(GPU::RectT<int>(0, 0, 2, 2), 0, GPU::TexLinear), 0);
    EXPECT_EQ(grid.nodes()(1, 1).texture->name(), name);
    EXPECT_EQ(grid.nodes()(1, 1).texture->pendingMin(), unsigned(GL_LINEAR));
}

TEST_F(TextureGrid, PartialChangesMarkOnlyTheNodesUnderThem)
{
    auto pyramid = pictureRGB(8 * 128 * 4, 2 * 128 * 4, display);
    ASSERT_TRUE(grid.InitCache(pyramid.get(), rgbSet(), display));
    ASSERT_EQ(grid.UpdateTextures(GPU::RectT<int>(0, 0, 8, 2), 2, { 0.25, 0.25 }, tAffineTransform<double>(),
                  GPU::TexNearest, GPU::TexNearest, false),
        0);
    const unsigned char red[3] = { 255, 0, 0 };
    // Level-0 pixels 600..1100 are level-2 pixels 150..275: nodes 1 and 2 of the first row.
    fill(*pyramid, RectT<int>(600, 10, 1100, 20), red, rgb8());
    grid.MarkPartialDirty(takeChangeNumber());
    EXPECT_EQ(grid.toFill(), 2);
    EXPECT_FALSE(grid.nodes()(0, 1).flags & cTextureGrid::NodeFilled);
    EXPECT_FALSE(grid.nodes()(0, 2).flags & cTextureGrid::NodeFilled);
    EXPECT_TRUE(grid.nodes()(0, 3).flags & cTextureGrid::NodeFilled);
    EXPECT_TRUE(grid.nodes()(1, 1).flags & cTextureGrid::NodeFilled);
}

// With a report function, the nodes whose coarser level needs a large reduction wait for it (on its
// own thread) instead of the update, whether filled at once or from the queue; once reported,
// their texels are those of the level the reads compute.
TEST_F(TextureGrid, NodesWaitForALargeReductionThenShowItsPixels)
{
    for (const bool queued : { false, true }) {
        SCOPED_TRACE(queued ? "queued" : "all at once");
        auto pyramid = pictureRGB(20 * 128, 20 * 128, display);
        auto reference = pictureRGB(20 * 128, 20 * 128, display);
        grid.MarkFullDirty(0);
        ASSERT_TRUE(grid.InitCache(pyramid.get(), rgbSet(), display));
        // A batch of the queue is five nodes: 100 tiles of levels 1 and 2.
        grid.cacheEntry()->backgroundTiles = 64;
        std::atomic<int> reports { 0 };
        grid.setOnReduced([&reports] { ++reports; });
        // Time stands still for the first case, so that a slow machine teaches the grid no budget
        // that the queued case would start from.
        if (!queued)
            grid.setClockForTesting([] { return 0LL; });
        if (queued) {
            // A slow first fill of level 0 makes the budget the minimum, so that level 2 queues.
            long long fakeNow = 0;
            bool started = false;
            grid.setClockForTesting([&] {
                if (started)
                    fakeNow += 1000000;
                started = !started;
                return fakeNow;
            });
            EXPECT_EQ(update(GPU::RectT<int>(0, 0, 2, 2)), 0);
            ASSERT_EQ(grid.budget(), GPU::GridMinBudget);
            grid.setClockForTesting([] { return 0LL; });
        }
        // The reductions wait until the nodes have been seen waiting: a fast or a busy machine
        // would otherwise end them between two updates, which then fill the nodes from them.
        DataStorage::BackgroundReduction::holdForTesting(true);
        struct Release
        {
            ~Release() { DataStorage::BackgroundReduction::holdForTesting(false); }
        } release;
        const GPU::RectT<int> range(0, 0, 5, 5); // level 2 is 640 x 640
        int left = update(range, 2);
        for (int i = 0; left > 0 && i < 25; ++i)
            left = update(range, 2);
        EXPECT_EQ(left, 0);
        EXPECT_EQ(grid.toFill(), 25);
        EXPECT_EQ(grid.waiting(), 25);
        DataStorage::BackgroundReduction::holdForTesting(false);
        const auto ended = [&] {
            for (const auto& r : grid.cacheEntry()->reductions)
                if (!r->finished())
                    return false;
            return true;
        };
        // A reduction is marked finished before its listeners are called, on its own thread.
        const auto reported = [&] { return reports.load() == int(grid.cacheEntry()->reductions.size()); };
        for (int i = 0; i < 60000 && !(ended() && reported()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(ended());
        EXPECT_EQ(reports.load(), int(grid.cacheEntry()->reductions.size()));
        for (int i = 0; grid.toFill() > 0 && i < 25; ++i)
            update(range, 2);
        ASSERT_EQ(grid.toFill(), 0);
        EXPECT_TRUE(grid.cacheEntry()->reductions.empty());
        EXPECT_EQ(pyramid->level(1).computedTiles(), 0); // taken over, not reduced by the update

        std::vector<unsigned char> want(640 * 640 * 3);
        getData(reference->level(2), RectT<int>(0, 0, 640, 640), want.data(), 640 * 3, rgb8());
        int mismatches = 0;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                const std::vector<unsigned> texels
                    = Nuvra::Test::readTexture(gl, grid.nodes()(r, c).texture->name(), 128, 128);
                for (int y = 0; y < 128; ++y)
                    for (int x = 0; x < 128; ++x) {
                        const unsigned char* p = &want[(std::size_t(r * 128 + y) * 640 + std::size_t(c * 128 + x)) * 3];
                        const unsigned expected
                            = 0xFF000000u | (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | unsigned(p[2]);
                        mismatches += texels[std::size_t(y) * 128 + std::size_t(x)] != expected;
                    }
            }
        EXPECT_EQ(mismatches, 0);
        grid.setOnReduced({});
        grid.CleanupGPU();
        grid.ResetCacheEntry();
        GPU::TextureCacheRegistry().clear();
    }
}

TEST(TextureGridAlone, WithoutAnEntryNothingHappens)
{
    cTextureGrid grid;
    EXPECT_EQ(grid.UpdateTextures(GPU::RectT<int>(0, 0, 2, 2), 0, { 1.0, 1.0 }, tAffineTransform<double>(),
                  GPU::TexNearest, GPU::TexNearest, true),
        0);
    EXPECT_EQ(grid.nodes().rows(), 0);
    EXPECT_FALSE(grid.IsValidCache());
    EXPECT_EQ(grid.TextureFmt(), GPU::TexNone);
}

TEST(TextureGridView, ShowsASyntheticLevel)
{
    auto wide = Nuvra::Test::CreateWideGamutProfile();
    auto display = CMM::cProfile::Create_sRGB();
    auto pyramid = pictureRGB(700, 500, wide);
    cTextureGrid grid;
    TestView view;
    view.grid = &grid;
    view.level = 1;
    view.scale = 1.0;
    grid.InitCache(pyramid.get(), rgbSet(), display);
    ASSERT_TRUE(Nuvra::Test::showAndPaint(view, 400, 300));
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return view.remaining == 0; }));
    view.update();
    const QImage shot = view.grabFramebuffer();
    Nuvra::Test::saveScreenshot(shot, "texturegrid_level1");
    // Level 1 is 350 x 250: the grey border at its corner, the background beyond it.
    const QColor border = shot.pixelColor(1, 1);
    EXPECT_NEAR(border.red(), border.green(), 3);
    EXPECT_NEAR(border.green(), border.blue(), 3);
    EXPECT_GT(border.red(), 100);
    EXPECT_EQ(shot.pixelColor(380, 290), QColor(64, 64, 64));
    EXPECT_GT(shot.pixelColor(300, 20).red(), 180); // the red ramp's right-hand end
    EXPECT_EQ(grid.nodes().columns(), 3);
    if (view.MakeCurrentGPU()) {
        grid.CleanupGPU();
        view.DoneCurrentGPU();
    }
    view.grid = nullptr;
    grid.ResetCacheEntry();
    GPU::TextureCacheRegistry().clear();
}

} // namespace test_texturegrid
