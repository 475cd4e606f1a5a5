/*
 * Checks how LayerCombinerFilter lowers a mask according to the values of a layer and of the plane
 * beneath it. One Apply makes two passes over the mask, first with the range for the layer and
 * then with the range for the underlying plane, each scaling what the mask already holds. A
 * parameterized table follows one mask element through both passes for several types and colour
 * spaces. Separate tests cover offsets and the region, refusal of a mismatched type, and copying
 * through the holder.
 */
#include "document/layercombinerfilter.h"

#include "document/documenttestutil.h"
#include "support/criticalcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_layercombinerfilter {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Range = LayerCombinerFilter::sParam;

constexpr int U8 = TypeU8, U16 = TypeU16, F = TypeFloat;
// A default range counts as full and leaves the mask alone, so it switches off one pass while the
// other is tested.
constexpr Range Full {};

const std::vector<Channel> Gray { ChGray };
const std::vector<Channel> RGB { ChRed, ChGreen, ChBlue };
const std::vector<Channel> CMYK { ChCyan, ChMagenta, ChYellow, ChBlack };
const std::vector<Channel> Lab { ChL, ChA, ChB };
const std::vector<Channel> Indexed { ChIndexed };

// One mask element through both passes. The underlying plane is gray 0 unless given.
struct BlendIfCase
{
    std::string name;
    int type;
    std::vector<Channel> channels;
    // The four numbers are black low, black high, white low and white high on a 0 to 255 scale,
    // whatever the channel type. In 16 bits they are multiplied by 257, so 64 becomes 16448.
    Range thisLayer;
    std::vector<double> layerValues;
    double mask;
    double expected;
    // The members from here on have defaults, so a row that tests only the layer's range can stop
    // after the expected value.
    Range underLayer = Full;
    std::vector<double> underValues = { 0 };
    std::vector<Channel> underChannels = Gray;
};

// A fade-in truncates: 32 of 64 gives 127.5, expected as 127. A fade-out rounds what remains
// upwards: at 230 between 200 and 255 a mask of 200 keeps 25/55, or 90.9, expected as 91. With
// both passes at half, 255 becomes 127 and then 63, not 63.75 rounded once. RGB is judged by its
// truncated mean, 61 / 3 = 20. CMYK uses K minus the mean of the other inks, 120 - 60 = 60, and no
// less than 0.
const BlendIfCase Cases[] = {
    { "full ranges leave the mask", U8, Gray, Full, { 77 }, 200, 200 },
    { "hard range keeps its top value", U8, Gray, { 0, 0, 128, 128 }, { 128 }, 200, 200 },
    { "hard range hides above it", U8, Gray, { 0, 0, 128, 128 }, { 129 }, 200, 0 },
    { "below black low hides", U8, Gray, { 0, 64, 255, 255 }, { 0 }, 255, 0 },
    { "black high keeps the mask", U8, Gray, { 0, 64, 255, 255 }, { 64 }, 255, 255 },
    { "fade-in halfway", U8, Gray, { 0, 64, 255, 255 }, { 32 }, 255, 127 },
    { "fade-out at white high hides", U8, Gray, { 0, 0, 200, 255 }, { 255 }, 255, 0 },
    { "fade-out starts at white low", U8, Gray, { 0, 0, 200, 255 }, { 200 }, 255, 255 },
    { "fade-out rounds the remaining weight", U8, Gray, { 0, 0, 200, 255 }, { 230 }, 200, 91 },
    { "fade-in wins where the fades overlap", U8, Gray, { 0, 100, 50, 255 }, { 75 }, 255, 191 },
    { "16-bit black high is 16448", U16, Gray, { 0, 64, 255, 255 }, { 16448 }, 65535, 65535 },
    { "16-bit just below black high fades", U16, Gray, { 0, 64, 255, 255 }, { 16447 }, 65535, 65531 },
    { "16-bit fade-out", U16, Gray, { 0, 0, 200, 255 }, { 60000 }, 40000, 15664 },
    { "float fade-in", F, Gray, { 0, 64, 255, 255 }, { double(32.0f * c255) }, 1.0, 0.5 },
    { "RGB mean truncates to 20", U8, RGB, { 0, 0, 20, 20 }, { 10, 20, 31 }, 200, 200 },
    { "RGB mean above the range", U8, RGB, { 0, 0, 19, 19 }, { 10, 20, 31 }, 200, 0 },
    { "CMYK value clamps at 0", U8, CMYK, { 0, 0, 0, 0 }, { 200, 200, 200, 100 }, 200, 200 },
    { "CMYK clamped value below black low", U8, CMYK, { 1, 1, 255, 255 }, { 200, 200, 200, 100 }, 200, 0 },
    { "CMYK is K minus the mean", U8, CMYK, { 0, 0, 60, 60 }, { 30, 60, 90, 120 }, 200, 200 },
    { "Lab judged by L inside", U8, Lab, { 0, 0, 128, 128 }, { 100, 255, 255 }, 200, 200 },
    { "Lab judged by L outside", U8, Lab, { 0, 0, 128, 128 }, { 200, 0, 0 }, 200, 0 },
    { "Indexed is never masked", U8, Indexed, { 0, 0, 10, 10 }, { 200 }, 200, 200 },
    { "underlying range alone", U8, Gray, Full, { 255 }, 255, 127, { 0, 64, 255, 255 }, { 32 } },
    { "both passes multiply, each rounded", U8, Gray, { 0, 64, 255, 255 }, { 32 }, 255, 63, { 0, 64, 255, 255 },
        { 32 } },
    { "underlying RGB plane", U8, Gray, Full, { 0 }, 255, 0, { 0, 0, 19, 19 }, { 10, 20, 31 }, RGB },
};

class BlendIfRanges : public ::testing::TestWithParam<BlendIfCase>
{
};

TEST_P(BlendIfRanges, MaskElement)
{
    const BlendIfCase& c = GetParam();
    // Each row runs with uniform and with elementwise tiles, which must give the same result, so a
    // shortcut for uniform tiles cannot round differently.
    for (bool uniform : { true, false }) {
        LayerCombinerFilter filter;
        filter.SetThisLayer(c.thisLayer);
        filter.SetUnderLayer(c.underLayer);
        const PixelPlane layer = makePlane(c.channels, c.type, c.layerValues, uniform);
        const PixelPlane under = makePlane(c.underChannels, c.type, c.underValues, uniform);
        DataChannel mask(SizeT<int>(64, 64), c.type);
        fillChannel(mask, c.mask, uniform);

        filter.Apply(mask, tRegion<int>(mask.rect()), layer, PointT<int>(0, 0), under, PointT<int>(0, 0));
        // The comparison is exact, which is what pins down the rounding of each pass.
        EXPECT_EQ(readElement(mask, ProbeX, ProbeY), c.expected)
            << c.name << (uniform ? " (uniform tiles)" : " (non-uniform tiles)");
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so other characters
// become underscores. The row names must stay distinct after that. The cast is needed because
// isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Table, BlendIfRanges, ::testing::ValuesIn(Cases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

// The planes are read at their offsets and only the region is written.
TEST(BlendIf, OffsetsAndRegion)
{
    LayerCombinerFilter filter;
    filter.SetThisLayer({ 0, 0, 100, 100 });
    PixelPlane layer = makePlane(Gray, U8, { 0 }, true, SizeT<int>(100, 100));
    // At offset (3, 2), layer element (10, 20) lands on mask element (13, 22). Its value 200 is
    // above the range's top of 100, so it hides that element. If the offset were ignored, mask
    // element (10, 20) would be hidden instead.
    writeElement(*layer.channelReadWrite(ChGray), 10, 20, 200); // hides the mask element at (13, 22)
    const PixelPlane under = makePlane(Gray, U8, { 0 }, true);
    DataChannel mask(SizeT<int>(100, 100), U8);
    fillChannel(mask, 255, true);

    filter.Apply(mask, tRegion<int>(RectT<int>(0, 0, 50, 50)), layer, PointT<int>(3, 2), under, PointT<int>(0, 0));
    EXPECT_EQ(readElement(mask, 13, 22), 0);
    EXPECT_EQ(readElement(mask, 10, 20), 255);
    // Outside the region the layer would hide it too, but nothing is written there.
    writeElement(*layer.channelReadWrite(ChGray), 60, 60, 200);
    // The region ends before column and row 50, so (60, 60) lies outside it.
    filter.Apply(mask, tRegion<int>(RectT<int>(0, 0, 50, 50)), layer, PointT<int>(0, 0), under, PointT<int>(0, 0));
    EXPECT_EQ(readElement(mask, 60, 60), 255);
}

// A layer whose value channels differ in type from the mask cannot be judged: the pass is
// refused with a message and the mask stays as it was, rather than the program stopping.
TEST(BlendIf, ValueTypeDifferentFromMaskIsRefused)
{
    LayerCombinerFilter filter;
    filter.SetThisLayer({ 0, 0, 10, 10 });
    // Judged as 16-bit, 60000 is far above the range's top of 10 x 257 = 2570 and would hide the
    // mask, so an unchanged 255 shows that the pass did not run.
    const PixelPlane layer = makePlane(Gray, U16, { 60000 }, true);
    DataChannel mask(SizeT<int>(64, 64), U8);
    fillChannel(mask, 255, true);

    Nuvra::Test::CriticalCapture capture;
    // The same 16-bit plane is also passed as the underlying one, but the range for it is full.
    // Only the layer's pass has anything to refuse, hence a single message.
    filter.Apply(mask, tRegion<int>(mask.rect()), layer, PointT<int>(0, 0), layer, PointT<int>(0, 0));
    EXPECT_EQ(readElement(mask, ProbeX, ProbeY), 255);
    EXPECT_EQ(Nuvra::Test::CriticalCapture::count(), 1);
}

TEST(BlendIf, CopiesAndComparisons)
{
    LayerCombinerFilter filter;
    EXPECT_TRUE(filter.ThisLayer().isFull());
    EXPECT_TRUE(filter.UnderLayer().isFull());
    filter.SetUnderLayer({ 1, 2, 3, 4 });

    // The copy takes over the ranges but neither the reference count nor a parent, because no
    // holder or layer refers to it yet.
    const LayerCombinerFilter copy(filter);
    EXPECT_TRUE(copy.IsEqualParameters(&filter));
    EXPECT_EQ(copy.refCount(), 0);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_FALSE(copy.IsEqualParameters(nullptr));
    LayerCombinerFilter other;
    EXPECT_FALSE(other.IsEqualParameters(&filter));

    // The layer's holder copies a shared condition before a write and keeps an unshared one.
    LayerCombinerFilterHolder holder(new LayerCombinerFilter(filter));
    const LayerCombinerFilter* first = holder.data();
    EXPECT_EQ(holder.exclusiveData(), first);
    // Once the condition is shared, exclusiveData must move the first holder to a copy with equal
    // ranges. This second holder keeps the original, and its count of 1 shows that the first
    // holder has let go.
    LayerCombinerFilterHolder shared = holder;
    LayerCombinerFilter* own = holder.exclusiveData();
    EXPECT_NE(own, first);
    EXPECT_TRUE(own->IsEqualParameters(first));
    EXPECT_EQ(shared.data(), first);
    EXPECT_EQ(first->refCount(), 1);
}

} // namespace test_layercombinerfilter
