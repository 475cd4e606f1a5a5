// Both blur modes limited by a real stroke map: the full-size result is the stroke map's mixing of
// the engine's blur, and a change of the strokes evaluates the mode again.

#include "filtercores/motion/blurmodes/datautilsmixing.h"
#include "filtercores/motion/blurmotioncore.h"
#include "filtercores/motion/blurradialcore.h"
#include "filtercores/strokes/strokefixtures.h"
#include "filters/motion/blurmodes/blurmodefixture.h"
#include "filters/motion/blurmodes/blurmotion.h"
#include "filters/motion/blurmodes/blurradial.h"

namespace test_strokelimit {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;
using namespace Nuvra::Document::Test;

template <class Base> class Opened : public Base
{
public:
    using SimpleFilter::hasFlag;
};

// What each mode's engine writes, given its parameters.
struct MotionMode
{
    using Filter = Opened<BlurMotion>;
    BlurMotion::sParams params { 20, 14 };
    void blur(const PixelPlane& s, PixelPlane& d, const tRegion<int>& r, const SizeT<int>&) const
    {
        BlurMotionCore(s, d, r, 0, params, nullptr);
    }
};

struct RadialMode
{
    using Filter = Opened<BlurRadial>;
    BlurRadial::sParams params { 30, 15, true, { 10.0, -5.0 } };
    void blur(const PixelPlane& s, PixelPlane& d, const tRegion<int>& r, const SizeT<int>& doc) const
    {
        BlurRadialCore(s, d, r, 0, params, nullptr, doc, PointT<int>());
    }
};

template <class Mode> class StrokeLimit : public BlurModeFixture<typename Mode::Filter>
{
};

using Modes = ::testing::Types<MotionMode, RadialMode>;
TYPED_TEST_SUITE(StrokeLimit, Modes);

TYPED_TEST(StrokeLimit, ResultIsTheMixingOfTheEnginesBlurAndFollowsTheStrokes)
{
    const SizeT<int> size(120, 80);
    this->load(size, RectT<int>(size));
    DataUtils utils;
    utils.initUndo(size);
    TypeParam mode;
    this->attach(new typename TypeParam::Filter);
    limitByStrokes(*this->filter, utils);
    this->filter->SetParams(mode.params);

    // The expected picture: the same mixing over the engine's blur, on a second map with the same
    // strokes.
    const auto expected = [&](const Nuvra::Test::CodeAt& codes) {
        DataUtils reference;
        reference.initUndo(size);
        Nuvra::Test::paintCodes(reference, codes);
        SmartPtr<PixelPlane> out(new PixelPlane(*this->source));
        EXPECT_TRUE(reference.mixByMap(tRegion<int>(this->source->rect()), *this->source, *out, true, nullptr,
            [&](const PixelPlane& s, PixelPlane& d, const tRegion<int>& r) { mode.blur(s, d, r, size); }));
        return out;
    };

    const Nuvra::Test::CodeAt leftRed = [](int x, int y) { return x < 40 ? 1 : (x > 80 && y > 20 ? 3 : 0); };
    Nuvra::Test::paintCodes(utils, leftRed);
    ASSERT_TRUE(this->fullResult());
    expectSamePlane(this->layerPlane(), *expected(leftRed), "red on the left");

    // New strokes: the finished stroke makes the mode evaluate again.
    const Nuvra::Test::CodeAt topBlue = [](int, int y) { return y < 30 ? 3 : (y > 60 ? 1 : 0); };
    Nuvra::Test::paintCodes(utils, topBlue);
    EXPECT_TRUE(this->filter->IsDeferredUpdatePending());
    ASSERT_TRUE(this->fullResult());
    expectSamePlane(this->layerPlane(), *expected(topBlue), "blue on top");
    this->TearDown(); // before the stroke map goes
    this->ws.reset();
}

} // namespace test_strokelimit
