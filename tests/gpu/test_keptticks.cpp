// What the view keeps of its ants' phases: one region at a time, within its byte limit.

#include "gpu/keptticks.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace test_keptticks {

using Nuvra::GPU::KeptTicks;
using Nuvra::GPU::ViewSurface;

// The region and the image size are set independently, so a case can pick the byte cost without
// changing the region that is looked up. The byte count comes from the image: RGB32 takes 4 bytes
// a pixel, so 400 x 16 costs 25600.
ViewSurface::KeptPixels pixels(const QRegion& region, int width, int height)
{
    ViewSurface::KeptPixels kept;
    kept.region = region;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    kept.device.append(QRect(0, 0, width, height));
    kept.bytes = image.sizeInBytes();
    kept.images.append(image);
    return kept;
}

TEST(KeptTicks, KeepsThePhasesOfOneRegionWithinItsLimit)
{
    const QRegion sides = QRegion(0, 0, 400, 8) + QRegion(0, 292, 400, 8);
    // Same shape as sides and overlapping most of it, so a lookup misses only if regions are
    // compared exactly.
    const QRegion moved = sides.translated(16, 0);
    // A side's kept pixels are at most a quarter of the limit, so four phases fit and a fifth not.
    const int rows = int(KeptTicks::MaxBytes / 4 / (400 * 4));
    const struct
    {
        const char* name;
        std::function<void(KeptTicks&)> steps;
        std::vector<std::pair<int, QRegion>> found;
        std::vector<std::pair<int, QRegion>> missing;
    } cases[] = {
        { "a phase is found only for its own region",
            [&](KeptTicks& k) { EXPECT_TRUE(k.keep(3, pixels(sides, 400, 16))); }, { { 3, sides } },
            { { 3, moved }, { 4, sides } } },
        { "another region drops every phase of the last",
            [&](KeptTicks& k) {
                k.keep(1, pixels(sides, 400, 16));
                k.keep(2, pixels(sides, 400, 16));
                // This keep succeeds although the region differs: the store switches to the new
                // region instead of refusing it.
                EXPECT_TRUE(k.keep(5, pixels(moved, 400, 16)));
            },
            { { 5, moved } }, { { 1, sides }, { 2, sides }, { 1, moved } } },
        { "past the limit a phase is not kept, and those kept stay",
            [&](KeptTicks& k) {
                for (int phase = 0; phase < 4; ++phase)
                    EXPECT_TRUE(k.keep(phase, pixels(sides, 400, rows)));
                // The refusal must leave the store as it was: phases 0 and 3 are looked up
                // afterwards and must still be there.
                EXPECT_FALSE(k.keep(4, pixels(sides, 400, rows)));
                EXPECT_LE(k.bytes(), KeptTicks::MaxBytes);
            },
            { { 0, sides }, { 3, sides } }, { { 4, sides } } },
        { "a phase kept again is replaced, not counted twice",
            [&](KeptTicks& k) {
                // Each entry is about a quarter of the limit, so a total that added replacements
                // again would refuse the fifth round.
                for (int i = 0; i < 10; ++i)
                    EXPECT_TRUE(k.keep(6, pixels(sides, 400, rows)));
                EXPECT_EQ(k.bytes(), qint64(400) * 4 * rows);
            },
            { { 6, sides } }, {} },
        { "nothing read back is nothing kept",
            [&](KeptTicks& k) { EXPECT_FALSE(k.keep(0, ViewSurface::KeptPixels {})); }, {}, { { 0, QRegion() } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeptTicks kept;
        c.steps(kept);
        for (const auto& [phase, region] : c.found)
            EXPECT_NE(kept.find(phase, region), nullptr) << phase;
        for (const auto& [phase, region] : c.missing)
            EXPECT_EQ(kept.find(phase, region), nullptr) << phase;
        // Clearing must reset the byte total along with the entries, or later keeps would be
        // measured against memory no longer held.
        kept.clear();
        EXPECT_TRUE(kept.isEmpty());
        EXPECT_EQ(kept.bytes(), 0);
    }
}

} // namespace test_keptticks
