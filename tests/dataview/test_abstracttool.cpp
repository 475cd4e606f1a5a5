// The tool and filter interfaces: their base behaviour, how the image window attaches and detaches
// them, and snapping with the wheel offset over a stand-in assistant.

#include "dataview/abstractfilter.h"
#include "dataview/abstracttool.h"
#include "dataview/assistant.h"
#include "dataview/imagewindow.h"
#include "gpu/fastviewport.h"

#include "dataview/dataviewfixture.h"

#include <string>
#include <vector>

namespace test_abstracttool {

using namespace Nuvra;
using namespace Nuvra::DataView;

// Records the calls that matter here.
class RecordingTool : public AbstractTool
{
public:
    // Logged as the number of the mode, so the tests compare with texts such as "cursor:2".
    // Nothing is forwarded.
    void UpdateCursor(eCursorUpdateMode mode) override { calls.push_back("cursor:" + std::to_string(mode)); }
    void OnConnectImageWindow(ImageWindow* w) override
    {
        // Logged before the base call, so anything that call triggers in turn would stand after
        // "connect".
        calls.push_back("connect");
        AbstractTool::OnConnectImageWindow(w);
    }
    void OnDisconnectImageWindow() override
    {
        calls.push_back("disconnect");
        AbstractTool::OnDisconnectImageWindow();
    }
    std::vector<std::string> calls;
};

// Counts attachments and detachments. The remaining overrides are empty so that no other event
// leaves a trace, and the mask names the master view alone.
class RecordingFilter : public AbstractFilter
{
public:
    int SupportedViewports() const override { return MaskMaster; }
    void UpdateCursor(eCursorUpdateMode) override { }
    void OnSplitModeChanged(eSplitMode) override { }
    void OnSplitTabbedIndexChanged(eSplitIndex) override { }
    void OnViewportDefferedUpdate() override { }
    void OnImageZoomed(double) override { }
    void OnViewportMoved(const DPoint&) override { }
    void OnViewportSized(const ISize&) override { }
    void OnNavigatorSized(const ISize&) override { }
    void OnKeyPress(unsigned int, Qt::KeyboardModifiers, bool, bool&, unsigned long) override { }
    void OnKeyRelease(unsigned int, Qt::KeyboardModifiers, bool, bool&, unsigned long) override { }
    void OnConnectImageWindow(ImageWindow* w) override
    {
        ++connects;
        AbstractFilter::OnConnectImageWindow(w);
    }
    void OnDisconnectImageWindow() override
    {
        ++disconnects;
        AbstractFilter::OnDisconnectImageWindow();
    }
    int connects = 0;
    int disconnects = 0;
};

// Answers every snap with a fixed shift on the axes it is told to snap, and records the mode.
class FakeAssistant : public Assistant
{
public:
    using Assistant::Assistant;
    // Starts with the low eight bits set; a test narrows mask to see which bits of a tool's own
    // mode still get through.
    SnapModes GetSnapMode() const override { return SnapModes(mask); }
    bool CanSnap(SnapModes, GPU::FastViewport* v) const override { return v != nullptr; }
    // The point is ignored: a test sets axes and shift beforehand. A nonzero axis means that a
    // target was found there, and lastMode keeps the mode as it arrives, after the tool has
    // combined its own with the mask.
    DPoint SnapToGuides(const DPoint&, IPoint& snapped, SnapModes mode) override
    {
        lastMode = int(mode);
        snapped = axes;
        return shift;
    }
    int mask = 255;
    IPoint axes { 1, 1 };
    DPoint shift { 2.5, -1.5 };
    int lastMode = 0;
};

// Gives each test a window with a FakeAssistant in it. Tools and filters are locals of the test
// bodies and are gone when TearDown runs, so a test has to detach its own before it returns.
class Tools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::gpuApplication();
        window = std::make_unique<ImageWindow>();
        auto fake = std::make_unique<FakeAssistant>(window.get());
        // Taken before the move below hands the assistant over; the tests steer it through this
        // pointer while the window lives.
        assistant = fake.get();
        window->SetAssistant(std::move(fake));
    }
    void TearDown() override
    {
        window->SetFilter(nullptr);
        window.reset();
    }
    std::unique_ptr<ImageWindow> window;
    FakeAssistant* assistant = nullptr;
};

TEST_F(Tools, UnconnectedToolAnswersNeutrally)
{
    RecordingTool tool;
    EXPECT_FALSE(tool.CanSnap());
    EXPECT_EQ(tool.ImageWindowMasterViewport(), nullptr);
    EXPECT_EQ(tool.ImageWindowActiveViewport(), nullptr);
    EXPECT_EQ(tool.NavigatorViewport(), nullptr);
    EXPECT_FALSE(tool.IsToolCursorVisible());
    // The window's assistant would answer (2.5, -1.5), but this tool was never attached, so it has
    // no way to ask and reports no shift.
    EXPECT_EQ(tool.SnapToGuides(DPoint(3, 4)), DPoint(0, 0));
    EXPECT_EQ(tool.NotifyViewportMask(), int(MaskMaster));
    EXPECT_EQ(int(tool.GetSnapMode()), 15);

    tool.OnEnterEvent(IPoint(1, 1));
    tool.OnLeaveEvent(IPoint(1, 1));
    // Entering and leaving reach UpdateCursor with modes 0 and 2 even without a window.
    EXPECT_EQ(tool.calls, (std::vector<std::string> { "cursor:0", "cursor:2" }));
}

TEST_F(Tools, WindowAttachesAndDetaches)
{
    RecordingTool first, second;
    window->SetTool(&first);
    EXPECT_EQ(first.ConnectedWindow(), window.get());
    EXPECT_EQ(first.ImageWindowMasterViewport(), window->MasterViewport());
    EXPECT_TRUE(first.CanSnap());
    EXPECT_TRUE(first.IsToolCursorVisible());
    // The tool stays attached here; its answer about the cursor follows the window's setting.
    window->SetToolCursorVisible(false, false);
    EXPECT_FALSE(first.IsToolCursorVisible()) << "busy";
    window->SetToolCursorVisible(true, false);
    EXPECT_EQ(first.calls, (std::vector<std::string> { "connect", "cursor:2", "cursor:0" }))
        << "busy hides the cursor and shows it again";
    // Drops the cursor entries so that the comparisons below see attaching and detaching alone.
    first.calls = { "connect" };

    window->SetTool(&first);
    EXPECT_EQ(first.calls, (std::vector<std::string> { "connect" })) << "the same tool again changes nothing";
    window->SetTool(&second);
    EXPECT_EQ(first.calls, (std::vector<std::string> { "connect", "disconnect" }));
    EXPECT_EQ(first.ConnectedWindow(), nullptr);
    EXPECT_EQ(window->Tool(), &second);

    // Attaching a filter, even the one already attached, detaches and clears the tool.
    RecordingFilter filter;
    window->SetFilter(&filter);
    EXPECT_EQ(window->Tool(), nullptr);
    EXPECT_EQ(second.ConnectedWindow(), nullptr);
    EXPECT_EQ(filter.ImageWindowViewport(), window->MasterViewport());
    window->SetTool(&second);
    // The filter is still attached, so this call just removes the tool: connects stays at 1 and
    // disconnects at 0.
    window->SetFilter(&filter);
    EXPECT_EQ(window->Tool(), nullptr);
    EXPECT_EQ(filter.connects, 1);
    EXPECT_EQ(filter.disconnects, 0);
    window->SetFilter(nullptr);
    EXPECT_EQ(filter.disconnects, 1);
    EXPECT_EQ(filter.ConnectedWindow(), nullptr);
}

TEST_F(Tools, SnapShiftFollowsTheWheelOnSnappedAxes)
{
    // The flag xFirst chooses the axis when both are snapped; a single snapped axis takes the
    // offset regardless, so { 0, 1 } with xFirst and 4 notches gives (0, 4). A notch counts as one
    // unit and the sum stops at 5 either way: -12 notches on x end at -5.
    struct Case
    {
        const char* name;
        IPoint axes;
        bool xFirst;
        int notches;
        DPoint shift;
    } cases[] = {
        { "both axes, y chosen", { 1, 1 }, false, 3, { 0, 3 } },
        { "both axes, x chosen", { 1, 1 }, true, 2, { 2, 0 } },
        { "y alone whatever the choice", { 0, 1 }, true, 4, { 0, 4 } },
        { "x alone", { 1, 0 }, false, -2, { -2, 0 } },
        { "capped at five", { 1, 1 }, false, 10, { 0, 5 } },
        { "capped at minus five", { 1, 0 }, false, -12, { -5, 0 } },
        { "nothing snapped", { 0, 0 }, false, 3, { 0, 0 } },
    };
    RecordingTool tool;
    window->SetTool(&tool);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assistant->axes = c.axes;
        // One tool runs through all the cases, so each needs a fresh start; the expected shifts
        // count from zero.
        tool.BeginSnapping();
        // Has to come before the notches: the axes reported here decide where they go.
        tool.SnapToGuides(DPoint(10, 10));
        for (int i = 0; i < std::abs(c.notches); ++i)
            tool.CreateSnapShift(c.notches > 0 ? AbstractTool::WheelNotch : -AbstractTool::WheelNotch, c.xFirst);
        EXPECT_EQ(tool.SnapShift(), c.shift);
    }
    window->SetTool(nullptr);
}

TEST_F(Tools, SnapSubtractsTheShiftOnlyWhereTargetsWereFound)
{
    RecordingTool tool;
    window->SetTool(&tool);
    tool.BeginSnapping();
    tool.SnapToGuides(DPoint(10, 10));
    for (int i = 0; i < 3; ++i)
        tool.CreateSnapShift(AbstractTool::WheelNotch, false);
    // The three notches made an offset of (0, 3), which is subtracted from the assistant's (2.5,
    // -1.5): x stays 2.5 and y becomes -1.5 - 3 = -4.5.
    EXPECT_EQ(tool.SnapToGuides(DPoint(10, 10)), DPoint(2.5, -4.5));

    // No target on y any more: the y offset is dropped and the assistant's answer passes unchanged.
    assistant->axes = IPoint(1, 0);
    EXPECT_EQ(tool.SnapToGuides(DPoint(10, 10)), DPoint(2.5, -1.5));
    // The stored offset itself is cleared, not just left out of the answer: it was (0, 3) before
    // the call above.
    EXPECT_EQ(tool.SnapShift(), DPoint(0, 0));

    // The tool's own centre and axis bits pass whatever the assistant's mask says.
    assistant->mask = 0x0F;
    // Asks for SnapLayers as well, the one bit that is expected to be stopped on its way to the
    // assistant.
    struct OwnMode : RecordingTool
    {
        SnapModes GetSnapMode() const override { return SnapModes(SnapGuides | SnapCenters | SnapNoX | SnapLayers); }
    } own;
    window->SetTool(&own);
    own.SnapToGuides(DPoint(0, 0));
    // SnapLayers is missing because the mask 0x0F removed it, while SnapCenters and SnapNoX arrive
    // although the tool alone asked for them.
    EXPECT_EQ(assistant->lastMode, SnapGuides | SnapCenters | SnapNoX);
    window->SetTool(nullptr);
}

} // namespace test_abstracttool
