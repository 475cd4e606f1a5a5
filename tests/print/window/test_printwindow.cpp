// The print placement tool over an image window that shows a stand-in page preview (white paper
// at the preview resolution), with a stand-in panel that answers the tool's signals as the print
// panel does: copies and poster sheets, handles, the hit test's zones, drags of the block, its
// edges, the margins and the guides, snapping with Ctrl, sheet labels, records that must draw
// nothing, and axes of different resolutions.

#include "print/printplacementtool.h"

#include "datastorage/pyramid/pyramidtransfer.h"
#include "dataview/assistant.h"
#include "dataview/dataviewfixture.h"
#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "gpu/fastviewport.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace test_printwindow {

using namespace Nuvra;
using Nuvra::Detail::DPoint;
using Nuvra::Detail::DRect;
using Nuvra::Detail::IPoint;
using Nuvra::Detail::IRect;
using DSize = Nuvra::Detail::SizeT<double>;
using Tool = DataView::PrintPlacementTool;

// At 100 dpi the picture measures 4 x 3 inches. At scale 0.5 and 40 preview pixels an inch it
// therefore covers 80 x 60 preview pixels, a size that returns in many expectations below.
constexpr int PictureWidth = 400;
constexpr int PictureHeight = 300;
constexpr double PictureDpi = 100;

// What the print panel does with the tool's reports.
class PanelStandIn : public QObject
{
public:
    explicit PanelStandIn(Tool& tool)
        : m_tool(tool)
    {
        // The first move of a block with a named placement has to turn the record into a custom
        // one, or the next layout would put the block back in the centre. Once the placement is
        // custom the report is just counted, since the tool already holds the offset. The record
        // is sent back while the tool is still emitting, so the tool must cope with SetParams
        // during its own drag.
        connect(&tool, &Tool::UserMove, this, [this](DPoint offset) {
            tPrintParams p = m_tool.Params();
            p.offset = offset;
            if (p.placement != tPrintParams::CustomOffset) {
                p.placement = tPrintParams::CustomOffset;
                m_tool.SetParams(p, true, false);
            }
            ++moves;
        });
        connect(&tool, &Tool::ScaleChanged, this, [this](double scale) { lastScale = scale; });
        // Records the page but doesn't hand it back. The tool's record keeps its old margins after
        // a margin drag, which lets one test drag the same edge again and again from the same
        // place.
        connect(&tool, &Tool::PageChanged, this, [this](IRect page) {
            lastPage = page;
            ++pages;
        });
    }
    int moves = 0;
    int pages = 0;
    double lastScale = 0;
    IRect lastPage;

private:
    // A plain reference, so this object must be destroyed before the tool.
    Tool& m_tool;
};

class PrintWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application must exist before the first widget is created, and the window must be
        // exposed before its viewport is used for drawing and for converting coordinates.
        Nuvra::Test::gpuApplication();
        window = std::make_unique<DataView::ImageWindow>();
        window->resize(640, 620);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        view = window->MasterViewport();
        picture = Nuvra::Test::rampPyramid(PictureWidth, PictureHeight, SmartPtr<CMM::cProfile>());
        tool = std::make_unique<Tool>();
        panel = std::make_unique<PanelStandIn>(*tool);
    }
    // The order matters. The tool leaves the window while both are alive, the panel goes before
    // the tool it refers to, and the previews go before the window whose viewport they were added
    // for. Some tests call this and SetUp again in mid-run to start afresh, after which references
    // and pointers into the old window or tool are invalid.
    void TearDown() override
    {
        window->SetTool(nullptr);
        panel.reset();
        tool.reset();
        pyramids.clear();
        window.reset();
    }
    // Runs the event loop in several short rounds instead of a single one, so that work which one
    // round posts, such as a redraw after a layout, is still handled before the test looks at the
    // result.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(5);
    }
    // Letter paper at 100 dpi with half-inch margins, the 4 x 3 inch picture.
    static tPrintParams letter()
    {
        tPrintParams p;
        p.paper = IRect(0, 0, 850, 1100);
        p.page = IRect(50, 50, 800, 1050);
        p.defaultPage = p.page;
        p.imageSize = DSize(PictureWidth / PictureDpi, PictureHeight / PictureDpi);
        return p;
    }
    // Letter paper with `copies` copies, `across` a row in `down` rows, framed by `frame` inches
    // (none at 0) `spacing` apart, at `scale`.
    static tPrintParams copiesOf(int copies, int across, int down, double spacing, double frame, double scale)
    {
        tPrintParams p = letter();
        p.copies = copies;
        p.copiesHor = across;
        p.copiesVert = down;
        p.spacing = spacing;
        // A frame of 0 switches the frame off and leaves the default width in the record, so a
        // test also finds out if the width is used while the frame is off.
        p.frame = frame > 0;
        if (p.frame)
            p.frameWidth = frame;
        p.scale = scale;
        return p;
    }
    // Shows a white page preview of `size` preview pixels at zoom 1 and connects the tool.
    void start(const tPrintParams& p, DPoint previewDpi = DPoint(40, 40), Nuvra::Detail::SizeT<int> size = {})
    {
        // Without a given size the preview covers the paper at the preview resolution, 8.5 * 40 by
        // 11 * 40 = 340 x 440 for a letter page. A poster takes the area of all its sheets of
        // paper, so two columns make it 680 wide.
        if (size.isEmpty()) {
            const DSize paper = p.layout == tPrintParams::Poster
                ? CalculatePosterSize(p, true)
                : DSize(p.paper.width() / double(p.resolution), p.paper.height() / double(p.resolution));
            size = { int(std::lround(paper.width * previewDpi.x)), int(std::lround(paper.height * previewDpi.y)) };
        }
        auto preview
            = std::make_unique<DataStorage::DataPyramid>(Nuvra::Test::rgba8Format(), size, SmartPtr<CMM::cProfile>());
        const unsigned char white[4] = { 255, 255, 255, 255 };
        DataStorage::fill(*preview, IRect(size), white, Nuvra::Test::rgba8Format());
        if (p.layout == tPrintParams::Poster) {
            // Grey lines between the sheets.
            const unsigned char grey[4] = { 150, 150, 150, 255 };
            const double sheetW = p.paper.width() / double(p.resolution) * previewDpi.x;
            const double sheetH = p.paper.height() / double(p.resolution) * previewDpi.y;
            for (int c = 1; c < p.posterColumns; ++c)
                DataStorage::fill(*preview, IRect(int(c * sheetW), 0, int(c * sheetW) + 2, size.height), grey,
                    Nuvra::Test::rgba8Format());
            for (int r = 1; r < p.posterRows; ++r)
                DataStorage::fill(*preview, IRect(0, int(r * sheetH), size.width, int(r * sheetH) + 2), grey,
                    Nuvra::Test::rgba8Format());
        }
        // The fills write pixels directly, so the change is announced once they are all done and
        // before the pyramid is handed over to the keeper.
        preview->NotifyChanges();
        pyramids.add(view, std::move(preview));
        settle();
        window->SetImagePivotScale(DPoint(size.width / 2.0, size.height / 2.0), DPoint(1, 1), false);
        settle();
        // The resolutions and the record are in place before the picture and the window reach the
        // tool, so its first drawing already has everything it needs to convert inches.
        tool->SetImageDpi(DPoint(PictureDpi, PictureDpi));
        tool->SetPreviewDpi(previewDpi);
        tool->SetParams(p, false, true);
        tool->SetData(*picture);
        window->SetTool(tool.get());
        settle();
    }
    // Takes preview pixels, not inches. Callers multiply by the preview resolution first, as with
    // 20 for a half-inch margin at 40 an inch.
    DPoint toView(double x, double y) const { return view->Image2Viewport(DPoint(x, y)); }
    // The block of copies in view pixels, truncated as the hit test does.
    IRect blockInView(DPoint previewDpi = DPoint(40, 40)) const
    {
        const DRect r = tool->PlacedRect();
        const DPoint a = toView(r.left * previewDpi.x, r.top * previewDpi.y);
        const DPoint b = toView(r.right * previewDpi.x, r.bottom * previewDpi.y);
        return IRect(int(a.x), int(a.y), int(b.x), int(b.y));
    }
    // Input as the image window passes it on.
    void press(IPoint at, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        bool handled = false;
        tool->OnMousePress(at, Qt::LeftButton, m, Qt::LeftButton, handled, 0, nullptr);
    }
    void move(IPoint at, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        bool handled = false;
        tool->OnMouseMove(at, Qt::LeftButton, m, handled, 0, nullptr);
    }
    // The list of buttons still down is empty here while the changed button is the left one, just
    // as in a real release event.
    void release(IPoint at, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        bool handled = false;
        tool->OnMouseRelease(at, Qt::NoButton, m, Qt::LeftButton, handled, 0, nullptr);
    }
    // Callers give the modifiers as they stood before the key changed, for example none while Ctrl
    // goes down. The tool therefore has to take the new Ctrl state from the key itself and can't
    // trust the modifiers alone.
    void key(bool down, unsigned k, Qt::KeyboardModifiers m)
    {
        bool handled = false;
        if (down)
            tool->OnKeyPress(k, m, false, handled, 0);
        else
            tool->OnKeyRelease(k, m, false, handled, 0);
    }
    DataView::Assistant& assistant() const { return *window->GetAssistantRW(); }
    // A failed save isn't reported here. Callers load the returned path again and check for a null
    // image, which catches a failed save as well as an unreadable file.
    QString screenshot(const QString& name) const
    {
        QDir().mkpath(Nuvra::Test::testPath("screenshots"));
        const QString path = Nuvra::Test::testPath("screenshots", u"/") + name + QStringLiteral(".png");
        window->grab().save(path);
        return path;
    }

    std::unique_ptr<DataView::ImageWindow> window;
    GPU::FastViewport* view = nullptr;
    Nuvra::Test::PyramidKeeper pyramids;
    std::unique_ptr<DataStorage::DataPyramid> picture;
    std::unique_ptr<Tool> tool;
    std::unique_ptr<PanelStandIn> panel;
};

TEST_F(PrintWindow, FiveCopiesThreeARowStandInTwoRowsAndSpareItemsWaitDisconnected)
{
    tPrintParams p = copiesOf(6, 3, 2, 0.25, 0, 0.5);
    start(p);
    const auto& items = tool->ViewDecorations().items;
    ASSERT_EQ(items.size(), 6u);
    // The address is remembered to tell reuse from re-creation: a spare item has to come back
    // later as the same object.
    const Tool::DecorationSetItem* sixth = items[5].get();
    p.copies = 5;
    tool->SetParams(p, true, true);
    settle();
    ASSERT_EQ(items.size(), 6u);
    // The block of 3 x 2 copies of 2 x 1.5 inches with 0.25 inch gaps is 6.5 x 3.25 inches,
    // centred on the page (0.5, 0.5) to (8, 10.5): its corner is at (1, 3.875).
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const int col = i % 3, row = i / 3;
        // The step from copy to copy is its size plus the gap, 2 + 0.25 = 2.25 inches across and
        // 1.5 + 0.25 = 1.75 down. Copy 4 is in column 1 of row 1, so its corner is at (3.25,
        // 5.625) inches, or (130, 225) preview pixels.
        const double x = (1 + col * 2.25) * 40, y = (3.875 + row * 1.75) * 40;
        const auto& picture = items[std::size_t(i)]->picture;
        EXPECT_TRUE(view->IsConnected(&picture));
        EXPECT_TRUE(view->IsConnected(&items[std::size_t(i)]->annotations));
        // The transform maps picture pixels straight to the view, so mapping two opposite corners
        // checks position and size together.
        const DPoint tl = picture.Transform().map(0, 0), br = picture.Transform().map(PictureWidth, PictureHeight);
        EXPECT_NEAR(tl.x, toView(x, y).x, 1e-9);
        EXPECT_NEAR(tl.y, toView(x, y).y, 1e-9);
        EXPECT_NEAR(br.x, toView(x + 80, y + 60).x, 1e-9);
        EXPECT_NEAR(br.y, toView(x + 80, y + 60).y, 1e-9);
        EXPECT_EQ(picture.ClipperItem(), &tool->ViewDecorations().pageClip);
    }
    // The list doesn't shrink when there are fewer copies. The surplus item only has to leave the
    // view, with both its picture and its annotations.
    EXPECT_FALSE(view->IsConnected(&items[5]->picture));
    EXPECT_FALSE(view->IsConnected(&items[5]->annotations));

    // Two copies still stand in a grid of 3 x 2, so only the first row is partly filled and four
    // items wait as spares.
    p.copies = 2;
    tool->SetParams(p, true, true);
    for (std::size_t i = 2; i < 6; ++i)
        EXPECT_FALSE(view->IsConnected(&items[i]->picture)) << i;
    p.copies = 6;
    tool->SetParams(p, true, true);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[5].get(), sixth);
    EXPECT_TRUE(view->IsConnected(&sixth->picture));
    EXPECT_TRUE(view->IsConnected(&sixth->annotations));
}

TEST_F(PrintWindow, EightHandlesSurroundTheWholeBlockExceptUnderFitToPageAndForPosters)
{
    tPrintParams p = copiesOf(4, 2, 2, 0.5, 0.25, 0.5);
    start(p);
    const DRect r = tool->PlacedRect();
    // A copy at scale 0.5 is 2 x 1.5 inches, and its frame makes it 2.5 x 2. Two each way with one
    // gap of 0.5 give 5.5 x 4.5 inches.
    EXPECT_NEAR(r.width(), 2 * 2.5 + 0.5, 1e-9);
    EXPECT_NEAR(r.height(), 2 * 2 + 0.5, 1e-9);
    const double x1 = r.left * 40, y1 = r.top * 40, x2 = r.right * 40, y2 = r.bottom * 40;
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // The handles are numbered row by row from the top left, leaving out the middle, so 0 is the
    // top-left corner and 7 the bottom-right one. Other tests rely on these numbers.
    const DPoint at[8]
        = { { x1, y1 }, { cx, y1 }, { x2, y1 }, { x1, cy }, { x2, cy }, { x1, y2 }, { cx, y2 }, { x2, y2 } };
    for (int i = 0; i < Tool::HandleCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(view->IsConnected(&tool->Handle(i)));
        const DPoint h = tool->Handle(i).Transform().map(0, 0);
        EXPECT_NEAR(h.x, toView(at[i].x, at[i].y).x, 1e-9);
        EXPECT_NEAR(h.y, toView(at[i].x, at[i].y).y, 1e-9);
    }
    // Under FitToPage the scale follows from the page, so there is nothing for a handle to drag.
    // Going to TopLeft and back must reconnect the same handles.
    tool->SetMode(tPrintParams::FitToPage);
    for (int i = 0; i < Tool::HandleCount; ++i)
        EXPECT_FALSE(view->IsConnected(&tool->Handle(i))) << i;
    tool->SetMode(tPrintParams::TopLeft);
    for (int i = 0; i < Tool::HandleCount; ++i)
        EXPECT_TRUE(view->IsConnected(&tool->Handle(i))) << i;
    // Taken under TopLeft before the layout changes, because the poster shares the record and must
    // not move or resize the block that the page layout uses.
    const DRect pageRect = tool->PlacedRect();
    tool->SetPrintMode(tPrintParams::Poster);
    for (int i = 0; i < Tool::HandleCount; ++i)
        EXPECT_FALSE(view->IsConnected(&tool->Handle(i))) << i;
    // The poster keeps the block of the page layout.
    EXPECT_EQ(tool->PlacedRect(), pageRect);
}

TEST_F(PrintWindow, TheNavigatorShowsTheSameCopiesOnItsSmallerPreview)
{
    tPrintParams p = copiesOf(3, 2, 2, 0, 0, 0.5);
    start(p);
    auto navigator = std::make_unique<DataView::Navigator>();
    navigator->resize(240, 300);
    navigator->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(navigator.get()));
    // The navigator's copy of the 340 x 440 page preview is half its size.
    pyramids.add(navigator->Viewport(), Nuvra::Test::rampPyramid(170, 220, SmartPtr<CMM::cProfile>()));
    window->SetNavigator(navigator.get());
    // The tool learns the navigator's size only through this call, so it has to come before the
    // copies there are checked.
    tool->OnNavigatorSize(Nuvra::Detail::ISize(navigator->Viewport()->width(), navigator->Viewport()->height()));
    settle();
    const DPoint sync = navigator->SyncScale();
    // The main preview is 340 wide and the navigator's 170, so positions are divided by 2. Copy 2
    // starts the second row at (2.25, 5.5) inches, which is (90, 220) on the main preview and (45,
    // 110) here.
    ASSERT_NEAR(sync.x, 2.0, 1e-9);
    const auto& items = tool->NavigatorDecorations().items;
    ASSERT_EQ(items.size(), 3u);
    // A 4 x 3 inch block of 2 x 1.5 inch copies centred on the page: its corner at (2.25, 4) inches.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& picture = items[std::size_t(i)]->picture;
        EXPECT_TRUE(navigator->Viewport()->IsConnected(&picture));
        EXPECT_FALSE(view->IsConnected(&picture));
        const DPoint preview((2.25 + (i % 2) * 2) * 40, (4 + (i / 2) * 1.5) * 40);
        const DPoint expected = navigator->Viewport()->Image2Viewport(DPoint(preview.x / sync.x, preview.y / sync.y));
        const DPoint tl = picture.Transform().map(0, 0);
        EXPECT_NEAR(tl.x, expected.x, 1e-9);
        EXPECT_NEAR(tl.y, expected.y, 1e-9);
    }
    // Leaving the navigator has to disconnect its copies while its viewport still exists. The
    // previews are cleared at the end for the same reason: the navigator is local and dies with
    // this test body, before TearDown would clear them.
    window->SetNavigator(nullptr);
    for (const auto& item : items)
        EXPECT_FALSE(navigator->Viewport()->IsConnected(&item->picture));
    pyramids.clear();
}

TEST_F(PrintWindow, EachPosterSheetLoadsOnlyItsPartOfThePicture)
{
    // 2 x 2 glued sheets: pages of 7.5 x 10 inches on half-inch paper margins, steps of 7.5 and
    // 10 less the 0.2874 inch of glue the margins leave. A 20 x 15 inch print of the 400 x 300
    // picture (20 picture pixels an inch) from the page's corner.
    tPrintParams p = letter();
    p.layout = tPrintParams::Poster;
    p.posterColumns = p.posterRows = 2;
    p.glue = true;
    // The scale of 5 stretches 4 x 3 inches to 20 x 15, larger than two sheets across, so the
    // sheets have something to cut off.
    p.scale = 5;
    p.placement = tPrintParams::TopLeft;
    start(p);
    // The picture came whole; the panel's next record loads each sheet's part.
    tool->SetParams(p, true, false);
    // The step across is 7.5 - 0.2874 = 7.2126 inches, or 144.252 picture pixels. The first sheet
    // rounds outwards to 145 and the second starts at 144, so the parts overlap and leave no gap.
    // The second ends at (7.2126 + 7.5) * 20 = 294.252, rounded up to 295. Down, the step of
    // 194.252 works alike, but the second row stops at the picture's own 300.
    const IRect expected[4]
        = { { 0, 0, 145, 195 }, { 144, 0, 295, 195 }, { 0, 194, 145, 300 }, { 144, 194, 295, 300 } };
    const auto& items = tool->ViewDecorations().items;
    ASSERT_EQ(items.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[std::size_t(i)]->picture.ClipperItem(), &items[std::size_t(i)]->sheetClip);
        // Each sheet's picture has its own clip, unlike copies on a page, which share one. Without
        // it the overlapping parts would show beyond their sheets.
        for (const auto& s : items[std::size_t(i)]->picture.shapes())
            if (s->id() == Tool::ShapeImage) {
                const DRect r = s->LocalBounds();
                EXPECT_EQ(IRect(int(r.left), int(r.top), int(r.right), int(r.bottom)), expected[i]);
            }
    }
}

TEST_F(PrintWindow, PicturesShownTwoViewPixelsAPixelOrMoreAreDrawnUnfiltered)
{
    tPrintParams p = letter();
    p.scale = 0.5; // a picture pixel is 0.2 preview pixels
    start(p);
    const auto& picture = tool->ViewDecorations().items.at(0)->picture;
    EXPECT_TRUE(picture.MagnificationFiltering());
    // At zoom 9 a picture pixel covers 0.2 * 9 = 1.8 view pixels and stays filtered. Zoom 10 makes
    // exactly 2, which already switches filtering off, so the two steps enclose the limit.
    window->SetImagePivotScale(DPoint(170, 220), DPoint(9, 9), false);
    settle();
    EXPECT_TRUE(picture.MagnificationFiltering());
    window->SetImagePivotScale(DPoint(170, 220), DPoint(10, 10), false);
    settle();
    EXPECT_FALSE(picture.MagnificationFiltering());
}

TEST_F(PrintWindow, LeavingTheWindowTakesEveryOverlayAndTheSnapAreaAlong)
{
    start(copiesOf(2, 2, 1, 0, 0, 1));
    const IRect r = blockInView();
    // The press starts a drag and registers the page area as a snap layer with the assistant. That
    // layer is still there after the release, so leaving the window is what has to remove it.
    press(IPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    release(IPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(assistant().SnapLayers().size(), 1u);
    window->SetTool(nullptr);
    for (const auto& item : tool->ViewDecorations().items) {
        EXPECT_FALSE(view->IsConnected(&item->picture));
        EXPECT_FALSE(view->IsConnected(&item->annotations));
        // The picture's clip must be dropped as well as its connection, or the item would keep
        // pointing at an object that belongs to the view it has left.
        EXPECT_EQ(item->picture.ClipperItem(), nullptr);
    }
    for (int i = 0; i < Tool::HandleCount; ++i)
        EXPECT_FALSE(view->IsConnected(&tool->Handle(i)));
    EXPECT_TRUE(assistant().SnapLayers().empty());
}

TEST_F(PrintWindow, ARealDragThroughTheWindowMovesTheBlockAndTheDrawingFollows)
{
    tPrintParams p = copiesOf(2, 2, 1, 0.25, 0, 0.5);
    start(p);
    // The expected offsets divide view pixels by 40, which is right only at zoom 1.
    ASSERT_EQ(view->ImageZoom(), 1.0);
    const DPoint before = tool->Params().offset;
    const IRect r = blockInView();
    const QPoint from((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const QPoint to = from + QPoint(-24, 32);
    // Goes through real mouse events of the viewport, unlike the direct calls of the other tests,
    // and so also covers the window passing input on. Ctrl keeps snapping out of the result.
    QTest::mousePress(view, Qt::LeftButton, Qt::ControlModifier, from);
    QTest::mouseMove(view, (from + to) / 2);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::ControlModifier, to);
    settle();
    EXPECT_GE(panel->moves, 1);
    // The block that was centred now lies where it was dropped, in its own placement.
    EXPECT_EQ(tool->Params().placement, tPrintParams::CustomOffset);
    const DPoint offset = tool->Params().offset;
    // The pair of copies is 2 * 2 + 0.25 = 4.25 inches wide, so centred it starts at (2.125,
    // 4.75). The drag of (-24, 32) pixels adds (-0.6, 0.8) inches and the offset ends at (1.525,
    // 5.55). The old offset was 0 because a centred block doesn't use it.
    const DPoint expected = CalculateOffset(letter(), DRect(0.5, 0.5, 8, 10.5), DSize(4.25, 1.5));
    EXPECT_EQ(before, DPoint(0, 0));
    EXPECT_NEAR(offset.x, expected.x - 24 / 40.0, 1e-9);
    EXPECT_NEAR(offset.y, expected.y + 32 / 40.0, 1e-9);
    const DPoint drawn = tool->ViewDecorations().items.at(0)->picture.Transform().map(0, 0);
    EXPECT_NEAR(drawn.x, toView(offset.x * 40, 0).x, 1e-9);
    EXPECT_NEAR(drawn.y, toView(0, offset.y * 40).y, 1e-9);
}

TEST_F(PrintWindow, EachDragSnapsToItsOwnTargetsAndAlongItsOwnAxes)
{
    tPrintParams p = letter();
    p.scale = 0.75;
    start(p);
    const IRect r = blockInView();
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const DPoint origin = toView(0, 0);
    const int pageLeft = int(toView(20, 0).x);
    struct Case
    {
        const char* name;
        std::vector<DataView::Guideline> guides;
        IPoint at;
        int snap;
    };
    using namespace DataView;
    // What can move along one axis only is barred from snapping along the other: vertical edges
    // and vertical guides carry SnapNoY, horizontal ones SnapNoX, while the block and its corner
    // carry neither. A dragged horizontal guide doesn't have guides among its targets.
    const Case cases[] = {
        { "the block", {}, { cx, cy }, SnapImageBounds | SnapGrid | SnapSelection | SnapGuides | SnapLayers },
        { "its left edge", {}, { r.left, cy }, 0x2F | SnapNoY },
        { "its top edge", {}, { cx, r.top }, 0x2F | SnapNoX },
        { "its corner", {}, { r.right, r.bottom }, 0x2F },
        { "the page's left edge", {}, { pageLeft, cy },
            SnapImageBounds | SnapGrid | SnapSelection | SnapGuides | SnapNoY },
        { "a horizontal guide", { { 30, Qt::Horizontal } }, { cx, int(origin.y) + 30 },
            SnapImageBounds | SnapGrid | SnapSelection | SnapLayers | SnapPoints | SnapNoX },
        { "a vertical guide", { { 30, Qt::Vertical } }, { int(origin.x) + 30, cy }, 0x67 | SnapNoY },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assistant().SetGuidelines(c.guides);
        // The snap mode is settled by the press alone, from what lies under the pointer, so no
        // move is needed. The release ends the drag before the next case changes the guides.
        press(c.at);
        EXPECT_EQ(tool->GetSnapMode(), SnapModes::fromInt(c.snap));
        release(c.at);
    }
}

TEST_F(PrintWindow, AnEdgeDraggedNearAGuideSnapsOntoItAndTheBlockKeepsItsAspect)
{
    tPrintParams p = letter();
    p.scale = 0.5;
    p.placement = tPrintParams::CustomOffset;
    p.offset = DPoint(2, 3);
    start(p);
    ASSERT_EQ(view->ImageZoom(), 1.0);
    // Snapping to guides has to be switched on in the assistant before the drag; setting the
    // guides alone doesn't show that it is.
    assistant().SetGuidelinesEnabled(true);
    // The block is 80 x 60 preview pixels from (80, 120); a guide 30 pixels right of it.
    assistant().SetGuidelines({ { 190, Qt::Vertical } });
    const IRect r = blockInView();
    const IPoint grab(r.right, (r.top + r.bottom) / 2);
    press(grab);
    ASSERT_EQ(tool->DragMode(), Tool::DragScaleImage | Tool::EdgeRight);
    move(IPoint(grab.x + 28, grab.y));
    // The pointer takes the right edge from 160 to 188, 2 pixels short of the guide, and the snap
    // completes it to 190. The block is then 110 wide, and as the picture at scale 1 is 4 * 40 =
    // 160 wide, the scale is 0.6875. The height grows from 60 to 82.5, so the top goes up by 11.25
    // to 108.75.
    EXPECT_NEAR(tool->Params().offset.x * 40 + tool->Params().imageSize.width * panel->lastScale * 40, 190, 1e-9);
    EXPECT_NEAR(panel->lastScale, 110.0 / 160, 1e-12);
    // About its middle: the top moved up by half the growth in height.
    EXPECT_NEAR(tool->Params().offset.y * 40, 120 - (110.0 / 160 * 120 - 60) / 2, 1e-9);
    // Without snapping the edge follows the pointer.
    key(true, Qt::Key_Control, Qt::NoModifier);
    // The key alone applies the drag again at the last pointer position, so the edge falls back
    // from 190 to 188 and the width to 108, with no mouse move in between.
    EXPECT_NEAR(panel->lastScale, 108.0 / 160, 1e-12);
    release(IPoint(grab.x + 28, grab.y));
}

TEST_F(PrintWindow, EdgeZonesReachThreePixelsOutsideAndFitToPageGrabsOnlyTheMargins)
{
    tPrintParams p = letter();
    p.scale = 0.75;
    start(p);
    const IRect r = blockInView();
    const int cy = (r.top + r.bottom) / 2;
    struct Case
    {
        const char* name;
        IPoint at;
        int mode;
        Qt::CursorShape cursor;
    };
    // The zones look uneven because the block's edges were truncated to whole pixels: 3 pixels
    // outside still count at the left and top, but only 2 at the right and bottom. A mode combines
    // one kind of drag with the edges it moves, so a corner carries two edges.
    const Case cases[] = {
        { "right edge, 2 beyond", { r.right + 2, cy }, Tool::DragScaleImage | Tool::EdgeRight, Qt::SizeHorCursor },
        { "right, 3 beyond: on the page", { r.right + 3, cy }, Tool::DragNone, Qt::ArrowCursor },
        { "left edge, 3 beyond", { r.left - 3, cy }, Tool::DragScaleImage | Tool::EdgeLeft, Qt::SizeHorCursor },
        { "left, 4 beyond: on the page", { r.left - 4, cy }, Tool::DragNone, Qt::ArrowCursor },
        { "top edge, 3 above", { (r.left + r.right) / 2, r.top - 3 }, Tool::DragScaleImage | Tool::EdgeTop,
            Qt::SizeVerCursor },
        { "bottom, 3 below: on the page", { (r.left + r.right) / 2, r.bottom + 3 }, Tool::DragNone, Qt::ArrowCursor },
        { "bottom edge, 2 below", { (r.left + r.right) / 2, r.bottom + 2 }, Tool::DragScaleImage | Tool::EdgeBottom,
            Qt::SizeVerCursor },
        { "top-left corner", { r.left, r.top }, Tool::DragScaleImage | Tool::EdgeLeft | Tool::EdgeTop,
            Qt::SizeFDiagCursor },
        { "top-right corner", { r.right, r.top }, Tool::DragScaleImage | Tool::EdgeRight | Tool::EdgeTop,
            Qt::SizeBDiagCursor },
        { "inside", { (r.left + r.right) / 2, cy }, Tool::DragMove, Qt::SizeAllCursor },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tool->CheckMode(c.at), c.mode);
        // CheckMode sets the cursor as a side effect, so the shape has to be read right after the
        // call for the same point.
        EXPECT_EQ(view->cursor().shape(), c.cursor);
    }
    // The printable area (0.5 inch = 20 preview pixels in from the paper's corner).
    const IPoint pageLeft(int(toView(20, 0).x), cy);
    EXPECT_EQ(tool->CheckMode(pageLeft), Tool::DragScalePage | Tool::EdgeLeft);
    EXPECT_EQ(view->cursor().shape(), Qt::SizeHorCursor);

    // Fitting takes size and position from the page, so the block can be neither moved nor scaled.
    // The margins stay draggable, since they are what the fit depends on.
    tool->SetMode(tPrintParams::FitToPage);
    const IRect fitted = blockInView();
    EXPECT_EQ(
        tool->CheckMode(IPoint((fitted.left + fitted.right) / 2, (fitted.top + fitted.bottom) / 2)), Tool::DragNone);
    EXPECT_EQ(tool->CheckMode(pageLeft), Tool::DragScalePage | Tool::EdgeLeft);
}

TEST_F(PrintWindow, TheCloserGuideIsGrabbedAndNoneAtThreePixels)
{
    tPrintParams p = letter();
    start(p);
    ASSERT_EQ(view->ImageZoom(), 1.0);
    const DPoint origin = toView(0, 0);
    const IPoint at(int(origin.x) + 100, int(origin.y) + 50);
    // The pointer is in whole pixels while the preview's corner may lie between two, so the guides
    // are placed relative to the pointer's exact preview position. That makes the distances
    // exactly 1, 2, 2.5 and 3.
    const double x = at.x - origin.x, y = at.y - origin.y; // the pointer in preview pixels
    // The distances are 2, 1 and 3, and the nearest wins whatever its orientation or place in the
    // list, giving index 1.
    assistant().SetGuidelines({ { x + 2, Qt::Vertical }, { y - 1, Qt::Horizontal }, { x - 3, Qt::Vertical } });
    EXPECT_EQ(tool->CheckMode(at), Tool::DragGuide);
    EXPECT_EQ(tool->GuideIndex(), 1);
    EXPECT_EQ(view->cursor().shape(), Qt::SplitVCursor);
    assistant().SetGuidelines({ { x + 2, Qt::Vertical }, { y - 2.5, Qt::Horizontal } });
    EXPECT_EQ(tool->CheckMode(at), Tool::DragGuide);
    EXPECT_EQ(tool->GuideIndex(), 0);
    EXPECT_EQ(view->cursor().shape(), Qt::SplitHCursor);
    // A distance of exactly 3 is already too far. The last guide lies right at the pointer but its
    // orientation is 0, neither horizontal nor vertical, so it must be passed over. The index then
    // has to return to -1 and not keep the guide of the check before.
    assistant().SetGuidelines({ { x + 3, Qt::Vertical }, { y - 3, Qt::Horizontal }, { x, 0 } });
    EXPECT_NE(tool->CheckMode(at), Tool::DragGuide);
    EXPECT_EQ(tool->GuideIndex(), -1);
}

TEST_F(PrintWindow, PostersGrabOnlyGuides)
{
    tPrintParams p = letter();
    p.layout = tPrintParams::Poster;
    p.posterColumns = 2;
    start(p);
    // Sweeps the middle of the view, crossing the block, its edges and the page margins that a
    // page layout would let the pointer grab.
    for (int x = 0; x < view->width(); x += 7)
        EXPECT_EQ(tool->CheckMode(IPoint(x, view->height() / 2)), Tool::DragNone) << x;
    const DPoint origin = toView(0, 0);
    assistant().SetGuidelines({ { 100, Qt::Vertical } });
    EXPECT_EQ(tool->CheckMode(IPoint(int(origin.x) + 101, 30)), Tool::DragGuide);
}

TEST_F(PrintWindow, ALeftEdgeDragKeepsTheAspectAndTheVerticalCentreAndNeverAnImageBelowTenPixels)
{
    tPrintParams p = copiesOf(2, 2, 1, 0.5, 0.25, 0.5);
    p.placement = tPrintParams::CustomOffset;
    p.offset = DPoint(2, 3);
    start(p);
    const DRect before = tool->PlacedRect();
    const double centreY = (before.top + before.bottom) / 2;
    const IRect r = blockInView();
    // The block is two framed copies of 2.5 x 2 inches with a 0.5 gap, 5.5 inches or 220 pixels
    // wide. The last step of 400 pixels therefore takes the left edge well past the right one.
    const IPoint grab(r.left, (r.top + r.bottom) / 2);
    press(grab, Qt::ControlModifier);
    ASSERT_EQ(tool->DragMode(), Tool::DragScaleImage | Tool::EdgeLeft);
    for (int dx : { -40, -10, 15, 60, 120, 400 }) {
        SCOPED_TRACE(dx);
        // One drag step, before the redraw that follows a pointer move draws it at single precision.
        tool->ApplyMode(IPoint(grab.x + dx, grab.y + 17), Qt::ControlModifier);
        // The expected scale solves the block's width for the picture, as frames and gap keep
        // their size. Pulling 40 pixels to the left makes 260 pixels or 6.5 inches, so 2 * (w +
        // 0.5) + 0.5 = 6.5 gives w = 2.5 and a scale of 0.625. The 17 pixels down have no effect
        // on a drag of the left edge.
        const DRect now = tool->PlacedRect();
        const double scale = panel->lastScale;
        ASSERT_GT(scale, 0);
        // Every copy keeps the picture's 4 : 3, framed by 0.25 on each side, 0.5 apart.
        const double w = 4 * scale, h = 3 * scale;
        EXPECT_NEAR(now.width(), 2 * (w + 0.5) + 0.5, 1e-9);
        EXPECT_NEAR(now.height(), h + 0.5, 1e-9);
        // The right edge and the vertical middle are the fixed points of this drag. They are
        // compared with the rectangle from before the press, so errors can't add up over the six
        // steps.
        EXPECT_NEAR((now.top + now.bottom) / 2, centreY, 1e-9);
        EXPECT_NEAR(now.right, before.right, 1e-9);
        EXPECT_GE(h * 40, Tool::MinImageHeight - 1e-9);
        EXPECT_EQ(tool->Params().scale, scale);
        EXPECT_EQ(tool->Params().offset, now.topLeft());
        // Drawn, the block is where the step put it, at the scale's single precision.
        move(IPoint(grab.x + dx, grab.y + 17), Qt::ControlModifier);
        // The left edge is the stored offset and stays exact, while the right one is the offset
        // plus a width worked out from the rounded scale. That is why its tolerance is so much
        // wider.
        EXPECT_NEAR(tool->PlacedRect().right, before.right, 1e-6);
        EXPECT_NEAR(tool->PlacedRect().left, now.left, 1e-12);
    }
    // Far past the right edge: the picture is exactly at its smallest height.
    EXPECT_NEAR(panel->lastScale * 3 * 40, Tool::MinImageHeight, 1e-9);
    release(IPoint(grab.x + 400, grab.y));
}

TEST_F(PrintWindow, AMarginDraggedPastThePaperReportsThePapersEdge)
{
    tPrintParams p = letter();
    p.scale = 0.5;
    start(p);
    // At 40 preview pixels an inch the margins of the letter page lie at 0.5, 8 and 10.5 inches,
    // which are 20, 320 and 420.
    const DPoint pageLeft = toView(20, 0), pageRight = toView(320, 0), pageBottom = toView(0, 420);
    const int y = int(toView(0, 200).y);
    struct Case
    {
        const char* name;
        IPoint grab;
        IPoint to;
        IRect expected;
    };
    // A page edge stops at the paper, however far the pointer goes, and the edges that weren't
    // grabbed keep their values. Ten pixels inwards take the left edge from 20 to 30, or 0.75
    // inch, which is reported as 75 dots.
    const Case cases[] = {
        { "left past the paper", { int(pageLeft.x), y }, { int(pageLeft.x) - 100, y }, { 0, 50, 800, 1050 } },
        { "left inwards", { int(pageLeft.x), y }, { int(pageLeft.x) + 10, y }, { 75, 50, 800, 1050 } },
        { "right past the paper", { int(pageRight.x), y }, { int(pageRight.x) + 100, y }, { 50, 50, 850, 1050 } },
        { "bottom-right corner past the paper", { int(pageRight.x), int(pageBottom.y) },
            { int(pageRight.x) + 50, int(pageBottom.y) + 50 }, { 50, 50, 850, 1100 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press(c.grab, Qt::ControlModifier);
        // The mask strips the edge bits, so one check serves the single edges and the corner.
        ASSERT_EQ(tool->DragMode() & Tool::DragKindMask, Tool::DragScalePage);
        move(c.to, Qt::ControlModifier);
        EXPECT_EQ(panel->lastPage, c.expected);
        release(c.to);
    }
}

TEST_F(PrintWindow, AGuideReleasedOutsideTheViewIsDeletedAndInsideItStaysWhereItSnapped)
{
    tPrintParams p = letter();
    p.scale = 0.5;
    p.placement = tPrintParams::CustomOffset;
    p.offset = DPoint(3, 4);
    start(p);
    const DPoint origin = toView(0, 0);
    assistant().SetGuidelines({ { 60, Qt::Vertical }, { 30, Qt::Horizontal } });
    // Released inside, 2 pixels from the block's left edge (3 inches: 120 preview pixels): it snaps there.
    press(IPoint(int(origin.x) + 60, 300));
    ASSERT_EQ(tool->DragMode(), Tool::DragGuide);
    move(IPoint(int(origin.x) + 118, 300));
    release(IPoint(int(origin.x) + 118, 300));
    ASSERT_EQ(assistant().GetGuidelines().size(), 2u);
    // The pointer stops at 118 and the guide ends at 120, so the release must keep the snapped
    // position and not recompute it from the pointer.
    EXPECT_NEAR(assistant().GetGuidelines()[0].position, 120, 1e-9);
    // Released outside the view, it goes.
    press(IPoint(int(origin.x) + 120, 300));
    ASSERT_EQ(tool->DragMode(), Tool::DragGuide);
    move(IPoint(-5, 300));
    release(IPoint(-5, 300));
    // Removing one guide must leave the other one in the list untouched, which its orientation
    // shows.
    ASSERT_EQ(assistant().GetGuidelines().size(), 1u);
    EXPECT_EQ(assistant().GetGuidelines()[0].orientation, Qt::Horizontal);
    // A release beyond the right or bottom edge too.
    press(IPoint(200, int(origin.y) + 30));
    ASSERT_EQ(tool->DragMode(), Tool::DragGuide);
    // The height itself is the first row below the view, so it counts as outside. There is no move
    // before this release, so the deletion has to depend on the release point.
    release(IPoint(200, view->height()));
    EXPECT_TRUE(assistant().GetGuidelines().empty());
}

TEST_F(PrintWindow, CtrlReleasesAndRestoresSnappingWithoutAMouseMove)
{
    tPrintParams p = letter();
    p.scale = 0.5;
    p.placement = tPrintParams::CustomOffset;
    p.offset = DPoint(3, 4);
    start(p);
    assistant().SetGuidelinesEnabled(true);
    assistant().SetGuidelines({ { 100, Qt::Vertical } });
    const IRect r = blockInView();
    const IPoint grab((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    press(grab);
    ASSERT_EQ(tool->DragMode(), Tool::DragMove);
    // A key right after the press re-applies the drag where it was pressed.
    key(true, Qt::Key_Shift, Qt::ShiftModifier);
    // No move has arrived yet, so the remembered pointer must already be the press position. A
    // stale one from before would make the block jump on the first key.
    EXPECT_NEAR(tool->Params().offset.x, 3, 1e-9);
    // The left edge 2 pixels right of the guide at 100 preview pixels (2.5 inches) snaps onto it.
    move(IPoint(grab.x - 18, grab.y));
    // Moving 18 pixels left puts the edge at 120 - 18 = 102, within reach of the guide at 100, and
    // 100 / 40 gives 2.5 inches.
    EXPECT_NEAR(tool->Params().offset.x, 2.5, 1e-9);
    // Ctrl going down gives the free position of 102 / 40 = 2.55 inches, and its release brings
    // the guide's 2.5 back. Both start from the same remembered pointer and not from the snapped
    // block, so switching to and fro doesn't shift it.
    key(true, Qt::Key_Control, Qt::NoModifier);
    EXPECT_NEAR(tool->Params().offset.x, 102.0 / 40, 1e-9);
    EXPECT_NEAR(tool->PlacedRect().left, 102.0 / 40, 1e-9);
    key(false, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_NEAR(tool->Params().offset.x, 2.5, 1e-9);
    release(IPoint(grab.x - 18, grab.y));
}

TEST_F(PrintWindow, TheSheetLabelGoesWhereThereIsMoreRoomAndBelowOnATie)
{
    struct Case
    {
        const char* name;
        IRect defaultPage;
        bool above;
    };
    // The image overflows the sheet, so the framed image is the printable area (0.5 inch margins);
    // the label may use the default page's room above or below it.
    const Case cases[] = {
        { "room above only", IRect(50, 0, 800, 1050), true },
        { "room below only", IRect(50, 50, 800, 1100), false },
        { "room on both sides", IRect(0, 0, 850, 1100), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new window and tool, so a label placed for one default page
        // can't influence the next.
        TearDown();
        SetUp();
        tPrintParams p = letter();
        p.layout = tPrintParams::Poster;
        // At scale 4 the picture is 16 x 12 inches, more than the sheet's 7.5 x 10, so the
        // printable area limits it on the right and at the bottom.
        p.scale = 4;
        p.pageNumbers = true;
        p.cutLines = true;
        p.defaultPage = c.defaultPage;
        start(p);
        const Tool::DecorationSetItem& item = *tool->ViewDecorations().items.at(0);
        const auto& shapes = item.annotations.shapes();
        const auto label
            = std::find_if(shapes.begin(), shapes.end(), [](const auto& s) { return s->id() == Tool::ShapeLabel; });
        ASSERT_NE(label, shapes.end());
        ASSERT_TRUE((*label)->visible());
        const DRect box = (*label)->LocalBounds();
        const double imageTop = toView(0, 20).y, imageBottom = toView(0, 420).y - 1;
        // The label's greatest height is 0.2 inch and its gap 0.03 inch, 8 and 1.2 view pixels at
        // zoom 1. Above, the box starts at this full distance from the image's top; below, it
        // starts 1 pixel under the image.
        const double h0 = 40 * 0.2, gap = 40 * 0.03;
        if (c.above) {
            EXPECT_NEAR(box.top, imageTop - (h0 + gap), 1e-9);
            EXPECT_NEAR(box.left, toView(20, 0).x - 1, 1e-9);
            EXPECT_LE(box.bottom, imageTop);
        } else {
            EXPECT_NEAR(box.top, imageBottom + 1, 1e-9);
            EXPECT_NEAR(box.left, toView(20, 0).x + 1, 1e-9);
        }
        EXPECT_LE(box.height(), h0);
    }
}

TEST_F(PrintWindow, APageOrPaperOfNoSizeAResolutionOfZeroOrAScaleWithoutValueDrawsNothing)
{
    tPrintParams p = letter();
    p.scale = 0.5;
    p.placement = tPrintParams::CustomOffset;
    p.offset = DPoint(3, 4);
    start(p);
    const auto& picture = tool->ViewDecorations().items.at(0)->picture;
    // Copied by value, because the picture is a reference to the live item and would show any
    // later change on both sides of the comparison.
    const tAffineTransform<double> drawn = picture.Transform();
    const DPoint handle = tool->Handle(0).Transform().map(0, 0);
    const IRect r = blockInView();
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing. Each one spoils a
        // single property of a fresh copy of the good record, so a failure points to that
        // property.
        void (*spoil)(tPrintParams&);
    };
    const Case cases[] = {
        { "page of zero width", [](tPrintParams& q) { q.page.right = q.page.left; } },
        { "paper of zero height", [](tPrintParams& q) { q.paper.bottom = q.paper.top; } },
        { "resolution 0", [](tPrintParams& q) { q.resolution = 0; } },
        { "infinite scale", [](tPrintParams& q) { q.scale = std::numeric_limits<double>::infinity(); } },
        { "scale without a value", [](tPrintParams& q) { q.scale = std::nan(""); } },
        { "fitting a picture of no size",
            [](tPrintParams& q) {
                q.placement = tPrintParams::FitToPage;
                q.imageSize = DSize(0, 0);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tPrintParams bad = p;
        c.spoil(bad);
        tool->SetParams(bad, true, true);
        tool->Redraw(true, true, true);
        // A record that can't be laid out must leave the last good drawing as it was. The point
        // (7, 9) is off the origin, so a changed scale is noticed as well as a changed position.
        EXPECT_EQ(picture.Transform().map(7, 9), drawn.map(7, 9));
        EXPECT_EQ(tool->Handle(0).Transform().map(0, 0), handle);
        // A drag reports nothing that came from a division by zero.
        const int pages = panel->pages;
        // Starts from the block's old position, where the drawing still shows it, so the hit test
        // and the drag both run with the spoiled record in place.
        press(IPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        move(IPoint(r.left, r.top));
        release(IPoint(r.left, r.top));
        for (const DPoint& v : { tool->Params().offset, tool->PlacedRect().topLeft() })
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        EXPECT_EQ(panel->pages, pages);
        // The good record is restored so that each case begins from the same drawing and the
        // comparison with the saved transform stays valid.
        tool->SetParams(p, true, true);
    }
    // A resolution of 0 on one axis is enough to make the conversion to inches impossible. The
    // point is on the block's left edge, which would otherwise start a scaling drag.
    tool->SetPreviewDpi(DPoint(0, 40));
    tool->Redraw(true, true, true);
    EXPECT_EQ(tool->CheckMode(IPoint(r.left, (r.top + r.bottom) / 2)), Tool::DragNone);
}

TEST_F(PrintWindow, EachAxisUsesItsOwnPreviewResolution)
{
    struct Case
    {
        DPoint dpi;
    };
    const Case cases[] = { { { 40, 40 } }, { { 300, 150 } }, { { 150, 300 } } };
    for (const Case& c : cases) {
        // Packs both resolutions into one number for the trace, for example 300150 for 300 x 150.
        SCOPED_TRACE(c.dpi.x * 1000 + c.dpi.y);
        TearDown();
        SetUp();
        // A 2 x 1.5 inch paper with 0.25 inch margins and a 1 x 0.75 inch picture.
        tPrintParams p;
        p.paper = IRect(0, 0, 200, 150);
        p.page = IRect(25, 25, 175, 125);
        p.defaultPage = p.page;
        p.imageSize = DSize(4, 3);
        // A quarter of 4 x 3 inches is 1 x 0.75, so with the offset of (0.5, 0.375) the far corner
        // is at (1.5, 1.125) inches. With one unframed copy, handle 7 has to lie on that same
        // corner.
        p.scale = 0.25;
        p.placement = tPrintParams::CustomOffset;
        p.offset = DPoint(0.5, 0.375);
        start(p, c.dpi);
        const DPoint pd = c.dpi;
        // The picture's far corner, the handles and the block in preview pixels per axis.
        const auto& picture = tool->ViewDecorations().items.at(0)->picture;
        const DPoint far = picture.Transform().map(PictureWidth, PictureHeight);
        EXPECT_NEAR(far.x, toView(1.5 * pd.x, 0).x, 1e-9);
        EXPECT_NEAR(far.y, toView(0, 1.125 * pd.y).y, 1e-9);
        const DPoint corner = tool->Handle(7).Transform().map(0, 0);
        EXPECT_NEAR(corner.x, far.x, 1e-9);
        EXPECT_NEAR(corner.y, far.y, 1e-9);
        // The printable area's bottom-right corner dragged by 6 x 6 view pixels.
        const DPoint pageCorner = toView(1.75 * pd.x, 1.25 * pd.y);
        const IPoint at(int(pageCorner.x), int(pageCorner.y));
        press(at, Qt::ControlModifier);
        // The corner must be recognised through both axes at once, so a hit test that used one
        // resolution for both would miss it in the uneven cases.
        ASSERT_EQ(tool->DragMode(), Tool::DragScalePage | Tool::EdgeRight | Tool::EdgeBottom);
        move(IPoint(at.x + 6, at.y + 6), Qt::ControlModifier);
        release(IPoint(at.x + 6, at.y + 6));
        // The grabbed edges move with the pointer from where they were.
        EXPECT_EQ(panel->lastPage.right, Tool::TruncToInt((1.75 * pd.x + 6) * 100 / pd.x));
        EXPECT_EQ(panel->lastPage.bottom, Tool::TruncToInt((1.25 * pd.y + 6) * 100 / pd.y));
        EXPECT_EQ(panel->lastPage.left, 25);
        // Moving the block by 30 x 20 view pixels at zoom 1.
        const IRect r = blockInView(pd);
        const IPoint grab((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        press(grab, Qt::ControlModifier);
        ASSERT_EQ(tool->DragMode(), Tool::DragMove);
        move(IPoint(grab.x + 30, grab.y + 20), Qt::ControlModifier);
        release(IPoint(grab.x + 30, grab.y + 20));
        // The same step also means different lengths when moving: at 300 x 150 the 30 pixels
        // across are 0.1 inch and the 20 down about 0.133.
        EXPECT_NEAR(tool->Params().offset.x, 0.5 + 30 / pd.x, 1e-9);
        EXPECT_NEAR(tool->Params().offset.y, 0.375 + 20 / pd.y, 1e-9);
    }
}

TEST_F(PrintWindow, ScreenshotsOfAPageOfFourCopiesAndAGluedPosterOfSixSheets)
{
    tPrintParams p = copiesOf(4, 2, 2, 0.3, 0.1, 0.85);
    p.frameColor = QColor(30, 60, 160);
    start(p);
    settle();
    QTest::qWait(100);
    const QString page = screenshot(QStringLiteral("print_page_2x2"));
    // Only proves that a picture could be written and read back. The image's content isn't
    // compared with anything.
    EXPECT_FALSE(QImage(page).isNull());

    TearDown();
    SetUp();
    tPrintParams q = letter();
    q.layout = tPrintParams::Poster;
    q.posterColumns = 3;
    q.posterRows = 2;
    q.glue = true;
    q.cutLines = true;
    q.pageNumbers = true;
    q.frame = true;
    q.frameWidth = 0.2;
    q.background = QColor(255, 240, 200);
    q.placement = tPrintParams::FitToPage;
    // At 20 pixels an inch the 3 x 2 sheets of letter paper measure 510 x 440, small enough for
    // the whole poster to lie within the window, which the visibility check below needs.
    start(q, DPoint(20, 20));
    settle();
    QTest::qWait(100);
    const QString poster = screenshot(QStringLiteral("print_poster_3x2_glue"));
    EXPECT_FALSE(QImage(poster).isNull());
    // In view, every sheet shows its label.
    for (int i = 0; i < 6; ++i) {
        // Covers every annotation shape and not just the labels, so hidden crop marks would fail
        // here too.
        const auto& shapes = tool->ViewDecorations().items.at(std::size_t(i))->annotations.shapes();
        for (const auto& s : shapes)
            EXPECT_TRUE(s->visible()) << i << " shape " << s->id();
    }
    // Closer, about the corner of four sheets: labels and crop marks follow the zoom.
    window->SetImagePivotScale(DPoint(8.5 * 20, 11 * 20), DPoint(4, 4), false);
    // The pivot at (170, 220) is where the first two columns and both rows meet. The redraw that
    // follows the zoom has to finish before the window is grabbed.
    settle();
    QTest::qWait(100);
    EXPECT_FALSE(QImage(screenshot(QStringLiteral("print_poster_3x2_glue_zoomed"))).isNull());
}

} // namespace test_printwindow
