// The three modes that the user's strokes limit: the full-size result is the mode's engine mixed
// by the stroke map, whatever the strokes are, and a change of the strokes leaves nothing stale.

#include "filters/modes/modesfixture.h"

#include "base/region.h"
#include "dataview/imagewindow.h"
#include "dataview/tools/previewrecttool.h"
#include "filtercores/motion/blurmotioncore.h"
#include "filtercores/motion/blurradialcore.h"
#include "filtercores/sharpen/lentikocore.h"
#include "filtercores/strokes/strokefixtures.h"
#include "gpu/fastviewport.h"

#include <QtTest/QTest>

namespace test_modestrokes {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;
using namespace Nuvra::Document::Test;

// One painted state of the strokes: a function from pixel to stroke code (0 none, 1 red, 3 blue)
// and, for each kind of mode, whether the expected pixels are mixed or the plain engine output.
struct StrokeCase
{
    const char* name;
    Nuvra::Test::CodeAt codes;
    // Whether the strokes limit a blur mode, and the sharpening mode.
    bool limitsBlur;
    // The two flags differ when a single colour covers the image: red alone limits the sharpening
    // and not the blur, blue alone the reverse.
    bool limitsSharpening;
};

// In an order in which each state differs from the one before.
const StrokeCase StrokeCases[] = {
    { "red and blue strokes", [](int x, int y) { return x < 30 ? 1 : (x > 60 && y > 20 ? 3 : 0); }, true, true },
    { "no strokes", [](int, int) { return 0; }, false, false },
    { "red everywhere", [](int, int) { return 1; }, false, true },
    { "blue everywhere", [](int, int) { return 3; }, true, false },
    { "blue on top, red below", [](int, int y) { return y < 20 ? 3 : (y > 44 ? 1 : 0); }, true, true },
};

// Large enough for the mixed cases to leave areas of each code. In the last case rows 0 to 19 are
// blue, rows 20 to 44 carry no stroke and rows 45 to 63 are red.
const SizeT<int> PhotoSize(96, 64);

// The stroke map's mixing, on a map of its own with the same codes, over the given effect.
template <class Mix> PixelPlane mixedByStrokes(const Nuvra::Test::CodeAt& codes, Mix mix)
{
    // A separate map painted from scratch, so the expected pixels cannot depend on the edit
    // history or on anything the mode has left in the map it works with.
    DataUtils reference;
    reference.initUndo(PhotoSize);
    Nuvra::Test::paintCodes(reference, codes);
    // The callback runs while the reference map is alive and returns a plane by value, so nothing
    // of the map is needed afterwards.
    return mix(reference);
}

// ---- Motion Blur and Radial Blur ----------------------------------------------------------------

struct MotionMode
{
    using Wrapper = OpenedBlur<ParvexBlurMotion>;
    // Angle 20 and distance 14. The same record goes to the wrapper through set() and to the
    // engine through blur().
    BlurMotion::sParams params { 20, 14 };
    void set(Wrapper& w) const { w.SetParams(params); }
    void blur(const PixelPlane& s, PixelPlane& d, const tRegion<int>& r) const
    {
        BlurMotionCore(s, d, r, 0, params, nullptr);
    }
};

struct RadialMode
{
    using Wrapper = OpenedBlur<ParvexBlurRadial>;
    BlurRadial::sParams params { 30, 15, true, { 10.0, -5.0 } };
    void set(Wrapper& w) const { w.SetParams(params); }
    void blur(const PixelPlane& s, PixelPlane& d, const tRegion<int>& r) const
    {
        // The radial engine takes the photo size and a point besides what the motion engine takes.
        // Hiding that here lets the fixture call both modes in the same way.
        BlurRadialCore(s, d, r, 0, params, nullptr, PhotoSize, PointT<int>());
    }
};

// Fixture shared by the two blur modes. Mode supplies the wrapper type, the parameters and the
// engine call; a test loads a photo, attaches the wrapper, paints strokes on utils and compares
// the layer with expected().
template <class Mode> class BlurModeStrokes : public ModeWorkspace
{
public:
    using Wrapper = typename Mode::Wrapper;

    Wrapper& attachWrapper()
    {
        // Built on the same utils that the tests paint on, which is how a painted stroke reaches
        // the wrapper.
        auto* wrapper = new Wrapper(utils);
        attach(wrapper);
        mode.set(*wrapper);
        return *wrapper;
    }

    // All three conditions must hold at once: an update that has stopped waiting may have just
    // become a job, so testing one of them alone could end the wait too early.
    bool settle(Wrapper& w)
    {
        return Nuvra::Test::processUntil([&] {
            return !w.IsDeferredUpdatePending() && !w.IsEnabledJobContext() && !w.hasFlag(SimpleFilter::JobRunning);
        });
    }

    bool fullResult(Wrapper& w)
    {
        // Previews are left to finish before the full-size job is asked for. HasFullResult() is
        // checked after the second wait because a job that has ended need not have produced the
        // full result.
        if (!settle(w))
            return false;
        w.CalcResult();
        return settle(w) && w.HasFullResult();
    }

    PixelPlane expected(const StrokeCase& c) const
    {
        // Starts as a copy of the source, which gives the output its size and channels before the
        // engine writes into it.
        PixelPlane out(*source);
        if (!c.limitsBlur) {
            mode.blur(*source, out, tRegion<int>(source->rect()));
            return out;
        }
        // Here the map gets the engine as a callback and applies it itself, while the sharpening
        // fixture below hands over a plane that is already computed and passes the opposite
        // boolean.
        return mixedByStrokes(c.codes, [&](DataUtils& reference) {
            EXPECT_TRUE(reference.mixByMap(tRegion<int>(source->rect()), *source, out, true, nullptr,
                [&](const PixelPlane& s, PixelPlane& d, const tRegion<int>& r) { mode.blur(s, d, r); }));
            return out;
        });
    }

    Mode mode;
};

using BlurModes = ::testing::Types<MotionMode, RadialMode>;
// Every TYPED_TEST below runs once for each mode. The base class depends on the template
// parameter, so inherited members have to be reached through this->.
TYPED_TEST_SUITE(BlurModeStrokes, BlurModes);

TYPED_TEST(BlurModeStrokes, FullResultIsTheEngineMixedByTheStrokeMap)
{
    this->load(PhotoSize);
    auto& wrapper = this->attachWrapper();
    for (const StrokeCase& c : StrokeCases) {
        // An update still waiting from attaching or from the previous case would let the pending
        // check after painting succeed without the new strokes having caused it.
        ASSERT_TRUE(this->settle(wrapper));
        Nuvra::Test::paintCodes(this->utils, c.codes);
        // The parameters are unchanged: only the new stroke state makes the job compute again.
        EXPECT_TRUE(wrapper.IsDeferredUpdatePending()) << c.name;
        ASSERT_TRUE(this->fullResult(wrapper)) << c.name;
        expectSamePixels(this->layerPlane(), this->expected(c), c.name);
    }
}

// ParamsToMT() records the current state and IsEqualParams() compares against that record. Each
// step records, changes nothing but the strokes, and expects the comparison to fail.
TYPED_TEST(BlurModeStrokes, TheStrokeStateIsPartOfTheParameters)
{
    this->load(PhotoSize);
    auto& wrapper = this->attachWrapper();
    ASSERT_TRUE(this->settle(wrapper));
    wrapper.ParamsToMT();
    EXPECT_TRUE(wrapper.IsEqualParams());
    Nuvra::Test::paintCodes(this->utils, StrokeCases[0].codes);
    EXPECT_FALSE(wrapper.IsEqualParams()) << "a new stroke";
    wrapper.ParamsToMT();
    this->utils.undo();
    EXPECT_FALSE(wrapper.IsEqualParams()) << "an undo";
    wrapper.ParamsToMT();
    // A new image starts a new history whose state the last job can never have seen.
    this->utils.initUndo(PhotoSize);
    EXPECT_EQ(this->utils.m_BlurModeSerial.load(), -1);
    EXPECT_FALSE(wrapper.IsEqualParams()) << "a new image";
}

TYPED_TEST(BlurModeStrokes, StrokesChangeNothingWhileTheModeIsNotAttached)
{
    this->load(PhotoSize);
    // Shares utils with the fixture but is never given to the workspace, so painting must not
    // leave an update waiting on it.
    typename TestFixture::Wrapper wrapper(this->utils);
    Nuvra::Test::paintCodes(this->utils, StrokeCases[0].codes);
    EXPECT_FALSE(wrapper.IsDeferredUpdatePending());
}

// ---- the sharpening mode ------------------------------------------------------------------------

class SharpeningStrokes : public ModeWorkspace
{
public:
    OpenedLentiko& attachWrapper()
    {
        auto* wrapper = new OpenedLentiko(utils);
        attach(wrapper);
        return *wrapper;
    }

    bool settle(OpenedLentiko& w)
    {
        return Nuvra::Test::processUntil([&] { return !w.JobInProcessing(); }, 60000);
    }

    bool runWhole(OpenedLentiko& w)
    {
        w.OnCalcResult();
        return settle(w) && w.hasFullResult();
    }

    // The core over the unprocessed image, mixed by the strokes when they limit the sharpening.
    PixelPlane expected(const OpenedLentiko& w, const StrokeCase* c) const
    {
        // Taken from the wrapper's own pyramid rather than from the loaded plane, so the core and
        // the job start from the same pixels. The core runs with s_lentikoOpt(), so the comparison
        // holds while the wrapper's options equal those.
        const PixelPlane unprocessed(w.sourcePyramid());
        PixelPlane sharpened(unprocessed);
        EXPECT_TRUE(LentikoCore(RectT<int>(unprocessed.size()), unprocessed, sharpened, s_lentikoOpt(), nullptr));
        // A null case stands for an image without strokes and gives the plain sharpened plane.
        if (!c || !c->limitsSharpening)
            return sharpened;
        return mixedByStrokes(c->codes, [&](DataUtils& reference) {
            EXPECT_TRUE(reference.mixByMap(tRegion<int>(unprocessed.rect()), unprocessed, sharpened, false, nullptr));
            return sharpened;
        });
    }
};

TEST_F(SharpeningStrokes, FullResultIsTheCoreMixedByTheStrokeMap)
{
    load(PhotoSize);
    OpenedLentiko& wrapper = attachWrapper();
    for (const StrokeCase& c : StrokeCases) {
        Nuvra::Test::paintCodes(utils, c.codes);
        ASSERT_TRUE(runWhole(wrapper)) << c.name;
        expectSamePixels(wrapper.resultPlane(), expected(wrapper, &c), c.name);
        // Once more with nothing changed: the sharpening's mixing runs again under the strokes,
        // which are not mixed in twice.
        ASSERT_TRUE(runWhole(wrapper)) << c.name;
        expectSamePixels(wrapper.resultPlane(), expected(wrapper, &c), std::string(c.name) + ", run again");
    }
}

TEST_F(SharpeningStrokes, ASmallerRunAfterTheStrokesWentLeavesNoStrokeMixBehind)
{
    load(PhotoSize);
    OpenedLentiko& wrapper = attachWrapper();
    Nuvra::Test::paintCodes(utils, StrokeCases[0].codes);
    ASSERT_TRUE(runWhole(wrapper));
    Nuvra::Test::paintCodes(utils, [](int, int) { return 0; });
    // This job covers 30 by 20 pixels of the 96 by 64 image. The pixels outside it were last
    // computed under strokes, and the whole run that follows must replace them too.
    wrapper.QueueJob(Lentiko::JobVisibleArea, RectT<int>(10, 10, 40, 30));
    ASSERT_TRUE(settle(wrapper));
    ASSERT_TRUE(runWhole(wrapper));
    expectSamePixels(wrapper.resultPlane(), expected(wrapper, nullptr), "whole image without strokes");
}

TEST_F(SharpeningStrokes, AStrokeEditDropsAComputedResultOnly)
{
    load(PhotoSize);
    OpenedLentiko& wrapper = attachWrapper();
    Nuvra::Test::paintCodes(utils, StrokeCases[0].codes);
    EXPECT_FALSE(wrapper.hasFullResult()) << "nothing was computed";
    ASSERT_TRUE(runWhole(wrapper));
    Nuvra::Test::paintCodes(utils, StrokeCases[1].codes);
    EXPECT_FALSE(wrapper.hasFullResult()) << "a stroke";
    ASSERT_TRUE(runWhole(wrapper));
    // The undo brings back the strokes of the first case and the redo removes them again. Each
    // must drop the result, even though one for that same stroke state was computed earlier.
    utils.undo();
    EXPECT_FALSE(wrapper.hasFullResult()) << "an undo";
    ASSERT_TRUE(runWhole(wrapper));
    utils.redo();
    EXPECT_FALSE(wrapper.hasFullResult()) << "a redo";
}

// In an image window: the stroke map is shown over the image while the mode is attached, and a
// stroke edit after a result also ends the switching of the tabs by the mouse.
class SharpeningWindow : public SharpeningStrokes
{
public:
    void TearDown() override
    {
        // The workspace holds a plain pointer to the window, so the filter and then the window are
        // detached before the window is destroyed. ws is null if loading never got that far.
        if (ws) {
            ws->SetFilter(SmartPtr<WorkSpaceFilter>());
            ws->SetImageWindow(nullptr);
        }
        window.reset();
        SharpeningStrokes::TearDown();
    }

    std::unique_ptr<DataView::ImageWindow> window;
};

TEST_F(SharpeningWindow, ShowsTheStrokesAndTurnsTabSwitchingOffAfterAResult)
{
    load({ 400, 300 });
    window = std::make_unique<DataView::ImageWindow>();
    window->resize(640, 480);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ws->SetImageWindow(window.get());
    OpenedLentiko& wrapper = attachWrapper();
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return wrapper.previewTool()->HasImage(); }, 60000));
    ASSERT_TRUE(settle(wrapper));
    EXPECT_TRUE(window->SlaveViewport()->IsConnected(&utils.m_Strokes));

    const bool before = window->IsMouseAutoSwitchTabs();
    Nuvra::Test::paintCodes(utils, StrokeCases[0].codes);
    EXPECT_EQ(window->IsMouseAutoSwitchTabs(), before) << "no result yet: nothing changes";

    // No full-size job is requested explicitly: selecting the master tab is what leads to the full
    // result expected below.
    window->SetSplitTabbedIndex(DataView::SplitMaster, true);
    ASSERT_TRUE(settle(wrapper));
    ASSERT_TRUE(wrapper.hasFullResult());
    // Must be on at this point, otherwise finding it off after the next stroke would prove
    // nothing.
    ASSERT_TRUE(window->IsMouseAutoSwitchTabs());
    Nuvra::Test::paintCodes(utils, StrokeCases[1].codes);
    EXPECT_FALSE(wrapper.hasFullResult());
    EXPECT_FALSE(window->IsMouseAutoSwitchTabs());

    ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    EXPECT_FALSE(window->SlaveViewport()->IsConnected(&utils.m_Strokes));
}

} // namespace test_modestrokes
