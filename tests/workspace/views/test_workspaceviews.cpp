// The workspace in an image window: the document shown, guides dragged out of the rulers kept in
// the document's metadata as history steps, and the layer edges handed to the snapping.

#include "dataview/assistant.h"
#include "dataview/assistant/ruler.h"
#include "dataview/imagewindow.h"
#include "dataview/inputdispatch.h"
#include "dataview/multiviewport.h"
#include "dataview/tools/eyedroppertool.h"
#include "dataview/tools/zoomtool.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "document/selection/selection.h"
#include "gpu/fastviewport.h"
#include "gpu/imagescale.h"
#include "workspace/guidesmetadata.h"
#include "workspace/guidetoolws.h"
#include "workspace/workspace.h"
#include "workspace/workspacefilter.h"

#include "document/scenegraph/scenegraphtestutil.h"
#include "gpu/gpufixture.h"
#include "support/testprofiles.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace test_workspaceviews {

using namespace Nuvra;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using DataView::Guideline;

// The size of the document that SetUp loads; several tests load others of their own size.
constexpr int Width = 240;
constexpr int Height = 160;

// Connects a workspace to a shown window with rulers, at a zoom of 10 about the image point (60,
// 35). A view pixel is then a tenth of an image pixel, so a guide can be dropped on a value such
// as 37.5 exactly.
class WorkSpaceViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::gpuApplication();
        window = std::make_unique<DataView::ImageWindow>();
        window->resize(400, 300);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        snapshots_t loaded;
        loaded.snapshots.push_back(SnapshotInfo { document(), QString() });
        ws.SetDocuments(loaded, QStringLiteral("doc"), true);
        ws.SetImageWindow(window.get());
        window->GetAssistantRW()->SetRulersEnabled(true);
        // The composite comes from the scene graph's thread, and its arrival centres the views:
        // the zoom is set after it, or a loaded machine moves the picture under a drag.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->BaseImageExist(); }, 10000));
        window->SetImagePivotZoom(Nuvra::Detail::DPoint(60, 35), 10.0);
        settle();
    }
    void TearDown() override
    {
        // Detaching the filter first lets it take its tool off a window that still exists; the
        // workspace then releases the window before it is destroyed.
        ws.SetFilter(nullptr);
        ws.SetImageWindow(nullptr);
        window.reset();
    }
    // SetUp calls this, so an override decides what is loaded before the test body starts. By then
    // the derived fixture's members exist and can be filled here.
    virtual shared_ptr<DocumentData> document()
    {
        return sceneDocument({ Width, Height }, { sceneRaster(1, patternPlane({ Width, Height }, 3)) });
    }
    // Handles events for about 25 ms without waiting for any particular result; work that may take
    // longer is polled for with a limit instead.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(5);
    }
    // Rounds to the nearest view point, so at the fixture's zoom the result is at most 0.05 image
    // pixels from the point asked for.
    QPoint viewPoint(double x, double y) const
    {
        const auto p = window->MasterViewport()->Image2Viewport(Nuvra::Detail::DPoint(x, y));
        return QPoint(int(std::lround(p.x)), int(std::lround(p.y)));
    }
    // Drags from the horizontal ruler for a horizontal guide, from the vertical one for a vertical
    // guide. With escape set, the key comes between the move and the release, so the release still
    // arrives after the drag was given up.
    void dragGuide(Qt::Orientation from, const QPoint& viewTarget, Qt::KeyboardModifiers modifiers, bool escape = false)
    {
        DataView::Assistant* assistant = window->GetAssistantRW();
        QWidget* ruler = from == Qt::Horizontal ? static_cast<QWidget*>(assistant->HorizontalRuler())
                                                : static_cast<QWidget*>(assistant->VerticalRuler());
        const QPoint start = from == Qt::Horizontal ? QPoint(40, 5) : QPoint(5, 40);
        // The widget that got the press receives the whole drag, so the target in the view is
        // expressed in the ruler's coordinates and lies outside its rectangle.
        const QPoint target = ruler->mapFromGlobal(window->MasterViewport()->mapToGlobal(viewTarget));
        QTest::mousePress(ruler, Qt::LeftButton, modifiers, start);
        settle();
        QTest::mouseMove(ruler, target);
        settle();
        if (escape) {
            QTest::keyPress(ruler, Qt::Key_Escape);
            settle();
        }
        QTest::mouseRelease(ruler, Qt::LeftButton, modifiers, target);
        settle();
    }
    // Gives an invalid QVariant when the document has no guides section, so a test can tell
    // nothing stored from an empty text.
    QVariant stored(const char* key) const
    {
        const auto& section = ws.Document()->GetMetaData()->GetSection(GuidesSectionPath);
        return section ? section->GetValue(key) : QVariant();
    }
    // Copies the names out, so a list or count taken earlier is unaffected by later edits. Tests
    // compare counts because loading the document may already have left steps.
    std::vector<QString> stepNames() const
    {
        std::vector<QString> names;
        for (const auto& step : ws.History().ActiveState().tree->entries)
            names.push_back(step.name);
        return names;
    }

    WorkSpace ws;
    std::unique_ptr<DataView::ImageWindow> window;
};

TEST_F(WorkSpaceViews, TheDocumentIsShownAndTheRulersAskTheGuideToolPart)
{
    EXPECT_EQ(window->MasterViewport()->BaseImageSize(), (Nuvra::Detail::SizeT<int>(Width, Height)));
    // Compares addresses: the rulers must use the workspace's own guide tool, since that is the
    // one tied to its history.
    EXPECT_EQ(window->GetAssistant()->GuideTool(), &ws.GuideTool());
    EXPECT_EQ(window->GetAssistant()->GetRulersDPI(), ws.Document()->MetaData_GetDPI());
}

TEST_F(WorkSpaceViews, GuideFromTheTopRulerIsOneHistoryStepInTheMetadata)
{
    const size_t before = stepNames().size();
    // Shift makes the guide land on 30 although it is dropped at 34.7; without a modifier, the
    // second guide below stays at 37.5.
    dragGuide(Qt::Horizontal, viewPoint(60, 34.7), Qt::ShiftModifier);
    EXPECT_EQ(stored(GuidesHorizontalKey).toString(), QStringLiteral("30;"));
    // A guide from one ruler must not create an entry under the other direction's key.
    EXPECT_FALSE(stored(GuidesVerticalKey).isValid());
    ASSERT_EQ(stepNames().size(), before + 1);
    EXPECT_EQ(stepNames().back(), QStringLiteral("New Guidelines"));
    // The drag opens a transaction and makes the workspace busy; both must have ended with the
    // release, or later edits would join this step.
    EXPECT_FALSE(ws.IsTransactionOpen());
    EXPECT_EQ(ws.BusyDepth(), 0u);

    dragGuide(Qt::Horizontal, viewPoint(60, 37.5), {});
    // The second position is appended to the first, with a semicolon after each number.
    EXPECT_EQ(stored(GuidesHorizontalKey).toString(), QStringLiteral("30;37.5;"));
    EXPECT_EQ(stepNames().size(), before + 2) << "each guide is its own step";
}

TEST_F(WorkSpaceViews, EscapeDuringTheDragStoresNothing)
{
    const size_t before = stepNames().size();
    // The same drag as the one that stores 30, so the missing guide is due to Escape alone.
    dragGuide(Qt::Horizontal, viewPoint(60, 34.7), Qt::ShiftModifier, true);
    EXPECT_FALSE(stored(GuidesHorizontalKey).isValid());
    EXPECT_EQ(stepNames().size(), before);
    EXPECT_TRUE(window->GetAssistant()->GetGuidelines().empty());
    EXPECT_FALSE(ws.IsTransactionOpen());
}

// The window keeps its own list of guidelines beside the metadata. Going back to an earlier
// document has to update both, so both are checked before and after.
TEST_F(WorkSpaceViews, GuideInADiscardedIsolationGroupVanishes)
{
    const int group = ws.CreateIsolationGroup(QStringLiteral("Effect"), QString(), "Effect", UndoRedo::eKeepAll);
    dragGuide(Qt::Vertical, viewPoint(47.5, 30), {});
    ASSERT_EQ(stored(GuidesVerticalKey).toString(), QStringLiteral("47.5;"));
    ASSERT_EQ(window->GetAssistant()->GetGuidelines().size(), 1u);
    // Passing false discards what was done inside the group.
    ws.EndIsolationGroup(group, false);
    EXPECT_FALSE(stored(GuidesVerticalKey).isValid());
    EXPECT_TRUE(window->GetAssistant()->GetGuidelines().empty()) << "gone from the window as well";
}

TEST_F(WorkSpaceViews, GuideJoinsATransactionAlreadyOpen)
{
    const size_t before = stepNames().size();
    // Opened before the drag, so the guide tool finds a transaction that is not its own and must
    // not commit it on release.
    ASSERT_TRUE(ws.BeginTransaction(QStringLiteral("Filter"), QString(), eBusyFilter));
    dragGuide(Qt::Horizontal, viewPoint(60, 33), {});
    EXPECT_TRUE(ws.IsTransactionOpen()) << "left to its owner";
    ws.Commit();
    // One step for the transaction and the guide together, under the transaction's name and not
    // under "New Guidelines".
    ASSERT_EQ(stepNames().size(), before + 1);
    EXPECT_EQ(stepNames().back(), QStringLiteral("Filter"));
    EXPECT_EQ(stored(GuidesHorizontalKey).toString(), QStringLiteral("33;"));
}

TEST_F(WorkSpaceViews, GuidesComeFromALoadedDocument)
{
    shared_ptr<DocumentData> version = sceneDocument({ Width, Height }, {});
    shared_ptr<MetaData> metadata(new MetaData);
    metadata.ExclusiveData()
        ->rwGetSection(GuidesSectionPath)
        .ExclusiveData()
        ->SetValue(GuidesVerticalKey, QStringLiteral("10;20.5;;word;"));
    version.ExclusiveData()->SetMetaData(metadata);
    snapshots_t loaded;
    loaded.snapshots.push_back(SnapshotInfo { version, QString() });
    // Loads over the document from SetUp while the window is attached, so the guidelines have to
    // follow the change of document.
    ws.SetDocuments(loaded, QStringLiteral("guides"), true);
    const std::vector<Guideline> expected { { 10.0, Qt::Vertical }, { 20.5, Qt::Vertical } };
    EXPECT_EQ(window->GetAssistant()->GetGuidelines(), expected);
}

TEST_F(WorkSpaceViews, LayerEdgesForSnapping)
{
    // One full-size layer offers nothing beyond the document's own edges.
    EXPECT_TRUE(window->GetAssistant()->SnapLayers().empty());
    // The smaller layer of 100 by 80 has edges inside the document, which is what makes snapping
    // to layers worthwhile here.
    snapshots_t loaded;
    loaded.snapshots.push_back(SnapshotInfo {
        sceneDocument({ Width, Height },
            { sceneRaster(1, patternPlane({ 100, 80 }, 1)), sceneRaster(2, patternPlane({ Width, Height }, 2)) }),
        QString() });
    ws.SetDocuments(loaded, QStringLiteral("two"), true);
    EXPECT_EQ(window->GetAssistant()->SnapLayers().size(), 2u);
}

// A loaded document without thumbnails gets them rendered and stored once the view shows it.
TEST_F(WorkSpaceViews, MissingThumbnailsAreRenderedAndStored)
{
    // Connected before the document is loaded, since some requests may be answered during the load
    // itself.
    QSignalSpy ready(&ws, &WorkSpace::ThumbnailReady);
    snapshots_t loaded;
    loaded.snapshots.push_back(SnapshotInfo {
        sceneDocument({ Width, Height }, { sceneRaster(7, patternPlane({ Width, Height }, 5)) }), QString() });
    ws.SetDocuments(loaded, QStringLiteral("fresh"), true);
    // Until both are stored: the reports also name requests answered at once without a picture
    // (a layer without a mask), which may come first.
    const auto stored = [&] {
        return !ws.Document()->GetLayer(7)->GetThumbnailTag(false).isEmpty()
            && !ws.Document()->GetRoot()->GetThumbnailTag(false).isEmpty();
    };
    // Polls for at least 10 seconds before giving up. Running out of time fails nothing here; the
    // expectations below report what is missing.
    for (int i = 0; i < 1000 && !stored(); ++i)
        QTest::qWait(10);
    std::vector<int> kinds;
    // The second argument of the signal names what the picture is of: the layer's id, or 0 for the
    // whole document.
    for (const auto& call : ready)
        kinds.push_back(call[1].toInt());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), 7), kinds.end()) << "the layer's";
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), 0), kinds.end()) << "the document's";
    EXPECT_FALSE(ws.Document()->GetLayer(7)->GetThumbnailTag(false).isEmpty());
    EXPECT_FALSE(ws.Document()->GetRoot()->GetThumbnailTag(false).isEmpty());
}

// A full-size composite asked for on the window's thread (a mode's attach) brings its coarser
// levels reduced in bands on several threads, so that the view's next paint finds them: they
// equal what the composite's own reduction gives, bands' edges, odd sizes and partial tiles
// included.
TEST_F(WorkSpaceViews, FullSizeCompositeComesWithCoarserLevelsEqualToItsOwnReduction)
{
    // Halving 701 by 531 leaves a remainder on both sides, which tests how the last column and row
    // are reduced. The second size is wide and low.
    const struct
    {
        const char* name;
        SizeT<int> size;
    } cases[] = {
        { "odd size, several bands", { 701, 531 } },
        { "wide, partial bottom band", { 1100, 300 } },
    };
    for (const auto& c : cases) {
        snapshots_t loaded;
        loaded.snapshots.push_back(
            SnapshotInfo { sceneDocument(c.size, { sceneRaster(1, patternPlane(c.size, 6)) }), QString() });
        ws.SetDocuments(loaded, QString::fromLatin1(c.name), true);
        // Both pictures are larger than the window, so fitting them gives a zoom below 1, where
        // the view needs the coarser levels.
        window->Fit2Viewport();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->BaseImageExist(); }, 10000)) << c.name;
        settle();
        const DataStorage::DataPyramid* composite = ws.SG_ActivePyramid(1);
        // Levels 1 to 3 are read below, so the pyramid must hold at least four, the full-size one
        // included.
        ASSERT_TRUE(composite && composite->levelCount() > 3) << c.name;
        ASSERT_EQ(composite->baseLevel(), 0) << c.name;
        // The reference is given the full-size level and nothing else, so its coarser levels can
        // come only from the pyramid's own reduction.
        DataStorage::DataPyramid reference { DataStorage::PixelPlane(composite->level(0)) };
        // The flags have to match before a coarser level is read, or the two reductions could
        // differ for a reason other than the bands.
        reference.setFilteringFlags(composite->filteringFlags());
        for (int k = 1; k <= 3; ++k)
            for (DataStorage::Channel code : composite->level(0).channelSet(DataStorage::FilterColor)) {
                // The whole level is compared, so that the borders between bands and the
                // incomplete tiles at the right and bottom are covered.
                const RectT<int> whole = composite->level(k).rect();
                const DataStorage::DataChannel* got = composite->level(k).channelReadOnly(whole, code);
                const DataStorage::DataChannel* want = reference.level(k).channelReadOnly(whole, code);
                ASSERT_TRUE(got && want) << c.name;
                // One byte per sample, with rows packed to the level's width. The same row length
                // is passed to both reads, so the buffers can be compared directly.
                std::vector<std::uint8_t> a(size_t(whole.width()) * size_t(whole.height()));
                std::vector<std::uint8_t> b(a.size());
                DataStorage::getData(*got, whole, a.data(), unsigned(whole.width()));
                DataStorage::getData(*want, whole, b.data(), unsigned(whole.width()));
                // Does not stop at the first difference, so the output shows which levels and
                // channels are wrong.
                EXPECT_TRUE(a == b) << c.name << ": level " << k << ", channel " << int(code);
            }
    }
}

// The thumbnail of a layer of the version on show is made from the scene graph's reduced levels,
// and shows what the layer's own pixels show: on a smooth ramp every reduction keeps each value
// within rounding, while a wrong level, a wrong channel or a shifted picture would not.
TEST_F(WorkSpaceViews, LayerThumbnailFromTheReducedLevelsShowsTheLayersPixels)
{
    // Four times the thumbnail's 256 by 160 in both directions, so a thumbnail pixel covers
    // exactly 4 by 4 document pixels.
    constexpr int W = 1024;
    constexpr int H = 640;
    constexpr int MaxDifference = 3;
    SmartPtr<PixelPlane> ramp(new PixelPlane(SceneRGBA, TypeU8, { W, H }));
    std::vector<std::uint8_t> rgba(size_t(W) * H * 4);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            std::uint8_t* p = &rgba[(size_t(y) * W + x) * 4];
            // Red grows from 0 to 255 along x, green likewise along y, and blue stays at 100. A
            // swap of channels or axes therefore changes the picture; full opacity keeps any
            // background from showing through.
            p[0] = std::uint8_t(255 * x / (W - 1));
            p[1] = std::uint8_t(255 * y / (H - 1));
            p[2] = 100;
            p[3] = 255;
        }
    }
    setData(*ramp, RectT<int>(0, 0, W, H), rgba.data(), W * 4, ramp->pixelFormat(FilterAll));

    QSignalSpy ready(&ws, &WorkSpace::ThumbnailReady);
    snapshots_t loaded;
    loaded.snapshots.push_back(SnapshotInfo { sceneDocument({ W, H }, { sceneRaster(7, ramp) }), QString() });
    ws.SetDocuments(loaded, QStringLiteral("ramp"), true);
    // Looks for layer 7 among all reports, because the document's own thumbnail is reported
    // through the same signal.
    const auto layerReady = [&] {
        return std::any_of(
            ready.begin(), ready.end(), [](const QList<QVariant>& call) { return call[1].toInt() == 7; });
    };
    // Gives up after at least 5 seconds, and the assertion below then fails.
    for (int i = 0; i < 500 && !layerReady(); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(layerReady());

    QImage thumbnail;
    // Read back from the document, so the test sees the picture that was stored and not one handed
    // over by the signal.
    ASSERT_TRUE(ws.Document()->GetLayer(7)->GetThumbnail(thumbnail, false, -1));
    ASSERT_EQ(thumbnail.size(), QSize(256, 160));
    int worst = 0;
    for (int y = 0; y < thumbnail.height(); ++y) {
        for (int x = 0; x < thumbnail.width(); ++x) {
            // The ramp's value at the thumbnail pixel's centre.
            const double sx = (x + 0.5) * W / thumbnail.width() - 0.5;
            // Thumbnail row 0 covers document rows 0 to 3, whose mean is 1.5: (0 + 0.5) * 4 - 0.5.
            // Leaving out the half pixels would shift the expected ramp.
            const double sy = (y + 0.5) * H / thumbnail.height() - 0.5;
            const QRgb shown = thumbnail.pixel(x, y);
            // The largest error over all pixels and colours is kept, so a failure gives one number
            // instead of thousands of messages.
            worst = std::max(worst, std::abs(qRed(shown) - int(std::lround(255 * sx / (W - 1)))));
            worst = std::max(worst, std::abs(qGreen(shown) - int(std::lround(255 * sy / (H - 1)))));
            worst = std::max(worst, std::abs(qBlue(shown) - 100));
        }
    }
    EXPECT_LE(worst, MaxDifference);
}

// The active selection's thumbnail shows the selection placed in the document at its offset,
// whether it comes from the scene graph's selection levels or, while the renderer's job still
// builds them, from the selection's own pixels. A ramp inside shows a wrong level or channel; the
// empty document around it shows a picture made of the raster alone, stretched over the whole
// thumbnail.
TEST_F(WorkSpaceViews, ActiveSelectionThumbnailShowsItWhereItLiesInTheDocument)
{
    constexpr int W = 1024;
    constexpr int H = 640;
    constexpr unsigned Id = 9;
    // 512 by 320 pixels, with 192 rows free above and 128 below, so a picture that is upside down
    // or vertically centred would not match. In the thumbnail it spans x 64 to 192 and y 48 to
    // 128.
    const RectT<int> placed(256, 192, 768, 512);
    constexpr int MaxDifference = 3;
    DataChannel ramp(SizeT<int>(placed.width(), placed.height()), TypeU8);
    std::vector<std::uint8_t> row(size_t(placed.width()));
    // Runs from 32 at the left to 223 at the right. It never reaches 0, so even the left edge
    // differs from the empty surroundings by far more than the allowed 3.
    for (int x = 0; x < placed.width(); ++x)
        row[size_t(x)] = std::uint8_t(32 + 191 * x / (placed.width() - 1));
    // Writes the same row into strips one pixel high, so the value depends on x alone.
    for (int y = 0; y < placed.height(); ++y)
        setData(ramp, RectT<int>(0, y, placed.width(), y + 1), row.data(), unsigned(row.size()));
    shared_ptr<DocumentData> version = sceneDocument({ W, H }, { sceneRaster(1, patternPlane({ W, H }, 4)) });
    auto* selection = new Selection;
    selection->SetId(Id);
    // The selection gets its own copy on the heap; ramp is a local variable.
    selection->SetRaster(Selection::RasterHolder(new DataChannel(ramp)));
    // The raster has its own origin at (0, 0), and the offset alone puts it at (256, 192) in the
    // document.
    selection->SetOffset(PointT<int>(placed.left, placed.top));
    shared_ptr<Selection> holder(selection);
    version.ExclusiveData()->AddSelection(holder, 0, eInsertAfter);
    version.ExclusiveData()->SetActiveSelection(Id);

    QSignalSpy ready(&ws, &WorkSpace::ThumbnailReady);
    snapshots_t loaded;
    loaded.snapshots.push_back(SnapshotInfo { version, QString() });
    ws.SetDocuments(loaded, QStringLiteral("selection"), true);
    // If the load had not kept the selection active, the wait below would merely time out; this
    // names the cause.
    ASSERT_EQ(ws.ActiveSelectionId(), Id);
    // Layers and selections are reported through the same signal, so the kind is compared as well
    // as the id.
    const auto selectionReady = [&] {
        return std::any_of(ready.begin(), ready.end(), [](const QList<QVariant>& call) {
            return call[0].toInt() == eThumbnailSelection && call[1].toUInt() == Id;
        });
    };
    for (int i = 0; i < 500 && !selectionReady(); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(selectionReady());

    QImage thumbnail;
    ASSERT_TRUE(ws.Document()->GetSelection(Id, false)->GetThumbnail(thumbnail, -1));
    ASSERT_EQ(thumbnail.size(), QSize(256, 160));
    // The same factor of 4 holds in both directions: 1024 / 256 and 640 / 160.
    const double scale = double(W) / thumbnail.width();
    int worst = 0;
    for (int y = 0; y < thumbnail.height(); ++y) {
        for (int x = 0; x < thumbnail.width(); ++x) {
            // The document point under the thumbnail pixel's centre; pixels that straddle the
            // selection's edge mix both sides and are passed over.
            const double dx = (x + 0.5) * scale - 0.5;
            const double dy = (y + 0.5) * scale - 0.5;
            // The margin is one thumbnail pixel, 4 document pixels. Thumbnail x 65 has its centre
            // at 261.5, past 260, and counts as inside; x 64, at 257.5, is neither inside nor
            // outside.
            const bool inside = dx > placed.left + scale && dx < placed.right - scale && dy > placed.top + scale
                && dy < placed.bottom - scale;
            const bool outside = dx < placed.left - scale || dx > placed.right + scale || dy < placed.top - scale
                || dy > placed.bottom + scale;
            if (!inside && !outside)
                continue;
            // At thumbnail x 65 the ramp gives 32 + 191 * 5.5 / 511, about 34; outside the
            // selection the value is 0.
            const int expected = inside ? int(std::lround(32 + 191.0 * (dx - placed.left) / (placed.width() - 1))) : 0;
            worst = std::max(worst, std::abs(qGray(thumbnail.pixel(x, y)) - expected));
        }
    }
    EXPECT_LE(worst, MaxDifference);
}

// Records the attach and detach calls in the order they arrive. Its class information supplies the
// name and icon that the test asks for.
class NamedFilter : public WorkSpaceFilter
{
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Tilt Shift{TC}Filters")
    Q_CLASSINFO("FilterIcon", "tiltshift")

public:
    std::vector<std::string> calls;
    void OnConnectWorkSpace() override { calls.push_back("workspace+"); }
    void OnDisconnectWorkSpace() override { calls.push_back("workspace-"); }
    void OnConnectImageWindow() override { calls.push_back("window+"); }
    void OnDisconnectImageWindow() override { calls.push_back("window-"); }
};

TEST_F(WorkSpaceViews, FiltersAttachInOrderAndNameThemselves)
{
    SmartPtr<WorkSpaceFilter> first(new NamedFilter);
    SmartPtr<WorkSpaceFilter> second(new NamedFilter);
    // The visible name is the part before the {TC} mark, whereas FilterName below gives the
    // class's name.
    EXPECT_EQ(first->Name(), QStringLiteral("Tilt Shift"));
    EXPECT_EQ(first->IconName(), QStringLiteral("tiltshift"));
    EXPECT_EQ(first->FilterName(), QStringLiteral("NamedFilter"));
    // Without a workspace there is a reason to refuse; an empty text, as on the next line, means
    // the filter can be used.
    EXPECT_EQ(first->IncompatibilityText(nullptr), QStringLiteral("Work Space not defined"));
    EXPECT_TRUE(first->IncompatibilityText(&ws).isEmpty());

    ws.SetFilter(first);
    // Setting the filter that is already attached must do nothing: a second round of calls would
    // show in the list below.
    ws.SetFilter(first);
    ws.SetFilter(second);
    const auto& a = static_cast<NamedFilter*>(first.get())->calls;
    // Detaching runs in the reverse order of attaching, so the filter still has its workspace when
    // it lets go of the window.
    EXPECT_EQ(a, (std::vector<std::string> { "workspace+", "window+", "window-", "workspace-" }));
    EXPECT_EQ(static_cast<NamedFilter*>(second.get())->calls, (std::vector<std::string> { "workspace+", "window+" }));
    // The window is handed the filter's proxy and not the filter itself.
    EXPECT_EQ(window->Filter(), second->Proxy());
    ws.SetFilter(nullptr);
    EXPECT_EQ(window->Filter(), nullptr);
}

// A filter that, as the effect modes do, puts its own tool on the window while it is attached.
class ToolFilter : public WorkSpaceFilter
{
    Q_OBJECT

public:
    // The tool lives inside the filter, so it must be off the window before the filter is
    // destroyed.
    DataView::ZoomTool zoom;
    void OnConnectImageWindow() override { ImageWindow()->SetTool(&zoom); }
    void OnDisconnectImageWindow() override
    {
        // Takes away only its own tool; one that somebody else has installed since is left in
        // place.
        if (ImageWindow()->Tool() == &zoom)
            ImageWindow()->SetTool(nullptr);
    }
};

// A tool that changes the document: its press opens a transaction, its release commits it.
class EditingTool : public DataView::AbstractTool
{
public:
    // Keeps a reference, so the workspace must outlive the tool.
    explicit EditingTool(WorkSpace& workSpace)
        : m_ws(workSpace)
    {
    }
    void UpdateCursor(DataView::eCursorUpdateMode) override { }
    void OnMousePress(const DataView::IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool& handled,
        unsigned long, const TabletInfo*) override
    {
        // Counted before the transaction is tried, so a press that was delivered shows even if no
        // edit could start.
        ++presses;
        handled = true;
        // The workspace may refuse. The result is remembered so that the release does not commit a
        // transaction this tool never opened.
        m_open = m_ws.BeginTransaction(QStringLiteral("Tool"), QString(), eBusyFilter);
        if (m_open)
            m_ws.rwExclusiveDocument(); // a new version: the commit makes a step
    }
    void OnMouseRelease(const DataView::IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton,
        bool& handled, unsigned long, const TabletInfo*) override
    {
        handled = true;
        // The flag is cleared before the commit runs, so a second release handled in the meantime
        // would find nothing to commit.
        if (std::exchange(m_open, false))
            m_ws.Commit();
    }
    int presses = 0;

private:
    WorkSpace& m_ws;
    bool m_open = false;
};

// Detaching the filter in the middle of a drag, of its own tool or of a guide out of a ruler,
// ends the drag: no tool, band, temporary tool, lowered cursor count or open edit stays behind,
// and the release that follows changes nothing.
TEST_F(WorkSpaceViews, FilterDetachedDuringADragLeavesNoGrab)
{
    GPU::FastViewport* view = window->MasterViewport();
    QWidget* ruler = window->GetAssistantRW()->HorizontalRuler();
    struct Case
    {
        const char* name;
        QWidget* pressed; // the widget the drag starts on, and its start and end points
        QPoint start;
        QPoint end;
        // Tells whether the drag is really under way. Without it, a press that did nothing would
        // pass all the checks that follow.
        std::function<bool(const ToolFilter&)> dragging;
    };
    // At the fixture's zoom this is 50 view pixels left of the pivot and 30 above it, which leaves
    // room for the band to grow to the right and down.
    const QPoint inView = viewPoint(55, 32);
    // The first drag belongs to the filter's tool, the second to the temporary guide tool with its
    // open transaction. They are ended in different ways, yet must leave the same state.
    const Case cases[] = {
        { "the filter's zoom band", view, inView, inView + QPoint(60, 40),
            [](const ToolFilter& f) { return f.zoom.IsPressed() && f.zoom.Band().IsVisible(); } },
        { "a guide out of the top ruler", ruler, QPoint(40, 5), ruler->mapFromGlobal(view->mapToGlobal(inView)),
            [&](const ToolFilter&) { return window->IsLocalTool() && ws.IsTransactionOpen(); } },
    };
    for (const Case& c : cases) {
        SmartPtr<ToolFilter> filter(new ToolFilter);
        ws.SetFilter(SmartPtr<WorkSpaceFilter>(filter.get()));
        ASSERT_EQ(window->Tool(), &filter->zoom) << c.name;
        // Taken before the press, so a step made by the drag, by the detaching or by the late
        // release would be noticed.
        const size_t steps = stepNames().size();
        QTest::mousePress(c.pressed, Qt::LeftButton, {}, c.start);
        settle();
        QTest::mouseMove(c.pressed, c.end);
        settle();
        ASSERT_TRUE(c.dragging(*filter)) << c.name;

        // The mouse button is still down at this point, and the filter's tool or the guide tool is
        // in use.
        ws.SetFilter(nullptr);
        EXPECT_EQ(window->Tool(), nullptr) << c.name;
        EXPECT_FALSE(filter->zoom.IsPressed()) << c.name;
        EXPECT_FALSE(filter->zoom.Band().IsVisible()) << c.name;
        EXPECT_FALSE(window->IsLocalTool()) << c.name;
        // Both counts rest at 1, not 0. A cursor change that was not undone would leave a
        // different number.
        EXPECT_EQ(window->ToolCursorTemporaryCount(), 1) << c.name;
        EXPECT_EQ(window->ToolCursorBusyCount(), 1) << c.name;
        EXPECT_FALSE(window->GetAssistant()->SnapHighlight().IsVisible()) << c.name;
        EXPECT_FALSE(ws.IsTransactionOpen()) << c.name;
        EXPECT_EQ(ws.BusyDepth(), 0u) << c.name;

        // The user lets go after the filter has gone. The release reaches the widget that got the
        // press and must neither add a guide nor commit anything.
        QTest::mouseRelease(c.pressed, Qt::LeftButton, {}, c.end);
        settle();
        EXPECT_EQ(stepNames().size(), steps) << c.name;
        EXPECT_TRUE(window->GetAssistant()->GetGuidelines().empty()) << c.name;
        EXPECT_FALSE(ws.IsTransactionOpen()) << c.name;
    }
}

// Input that a listener's nested event loop handles while the workspace reports a change is not
// delivered: neither a tool that edits the document nor a guide out of a ruler starts an edit in
// the middle of the change. Afterwards input reaches the tool again.
TEST_F(WorkSpaceViews, InputDuringAReportedChangeStartsNoEdit)
{
    GPU::FastViewport* view = window->MasterViewport();
    QWidget* ruler = window->GetAssistantRW()->HorizontalRuler();
    const QPoint at = viewPoint(55, 32);
    struct Case
    {
        const char* name;
        // Run from inside the workspace's change signal, which is why the cases handle events
        // themselves to stand in for a nested event loop.
        std::function<void()> input;
    };
    const Case cases[] = {
        { "a click on the view",
            [&] {
                QTest::mousePress(view, Qt::LeftButton, {}, at);
                QTest::mouseRelease(view, Qt::LeftButton, {}, at);
            } },
        { "a guide dragged out of the top ruler",
            [&] {
                const QPoint target = ruler->mapFromGlobal(view->mapToGlobal(at));
                QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(40, 5));
                QCoreApplication::processEvents();
                QTest::mouseMove(ruler, target);
                QCoreApplication::processEvents();
                QTest::mouseRelease(ruler, Qt::LeftButton, {}, target);
            } },
    };
    for (const Case& c : cases) {
        EditingTool tool(ws);
        window->SetTool(&tool);
        // Lets the listener act once. The later click commits too, and an input that did start an
        // edit would report another change from within this one.
        bool armed = true;
        const QMetaObject::Connection listener = QObject::connect(&ws, &WorkSpace::WorkSpaceChanges, [&] {
            if (!std::exchange(armed, false))
                return;
            c.input();
            QCoreApplication::processEvents();
        });
        const size_t steps = stepNames().size();
        ASSERT_TRUE(ws.BeginTransaction(QStringLiteral("Change"), QString(), eBusyFilter)) << c.name;
        // Asking for a writable document makes a new version; without one the commit would have no
        // step to make and no change to report.
        ws.rwExclusiveDocument();
        ws.Commit();
        // The lambda refers to variables of this round, so it must not stay connected after the
        // round ends.
        QObject::disconnect(listener);
        settle();
        // Shows that the listener ran. Otherwise a count of no presses would prove nothing.
        EXPECT_FALSE(armed) << c.name;
        EXPECT_EQ(tool.presses, 0) << c.name;
        // One step, the change itself: the input added none of its own.
        EXPECT_EQ(stepNames().size(), steps + 1) << c.name;
        EXPECT_FALSE(ws.IsTransactionOpen()) << c.name;
        EXPECT_EQ(ws.BusyDepth(), 0u) << c.name;
        EXPECT_FALSE(window->IsLocalTool()) << c.name;
        EXPECT_TRUE(window->GetAssistant()->GetGuidelines().empty()) << c.name;

        // The same kind of click outside a change has to work, which shows that input was held
        // back for the duration of the change and not switched off.
        QTest::mousePress(view, Qt::LeftButton, {}, at);
        QTest::mouseRelease(view, Qt::LeftButton, {}, at);
        EXPECT_EQ(tool.presses, 1) << c.name;
        EXPECT_EQ(stepNames().size(), steps + 2) << c.name;
        // The tool is a local variable, so the window must drop it before the round ends.
        window->SetTool(nullptr);
    }
}

// The wheel over the workspace's view: plain and with Control it scrolls by 20 view pixels, with
// Alt or Control+Shift it zooms one step about the cursor, the image point under the cursor
// staying there; at the last step the zoom stays.
TEST_F(WorkSpaceViews, WheelScrollsOrZoomsAboutTheCursor)
{
    using Nuvra::Detail::DPoint;
    GPU::FastViewport* view = window->MasterViewport();
    DataView::MultiViewport* multi = window->multiViewport();
    constexpr double Step = DataView::InputDispatch::WheelScrollStep;
    constexpr double Tolerance = 1e-6;
    enum eKind { ScrollY, ScrollX, Zoom };
    struct Case
    {
        const char* name;
        double zoom;
        Qt::KeyboardModifiers modifiers;
        int delta;
        eKind kind;
    };
    // A delta of 120 is one notch of a usual wheel, positive when turned away from the user. The
    // last case starts at the largest factor, where zooming in has nowhere to go.
    const Case cases[] = {
        { "up scrolls up", 10, {}, 120, ScrollY },
        { "down scrolls down", 10, {}, -120, ScrollY },
        { "Control scrolls sideways", 10, Qt::ControlModifier, -120, ScrollX },
        { "Alt up zooms in", 10, Qt::AltModifier, 120, Zoom },
        { "Alt down zooms out", 10, Qt::AltModifier, -120, Zoom },
        { "Control+Shift up zooms in", 10, Qt::ControlModifier | Qt::ShiftModifier, 120, Zoom },
        { "Control+Shift down zooms out", 16, Qt::ControlModifier | Qt::ShiftModifier, -120, Zoom },
        { "Alt up at the last step stays", Nuvra::ImageScale::MaxFactor, Qt::AltModifier, 120, Zoom },
    };
    // Away from the middle of the view, so that zooming about the view's centre instead of the
    // cursor would move the image point under it.
    const QPoint at(150, 110);
    for (const Case& c : cases) {
        window->SetImagePivotZoom(DPoint(60, 35), c.zoom);
        settle();
        const double z = window->ImageZoom();
        // The zoom must be taken over unchanged, since the expected step is worked out from it.
        ASSERT_DOUBLE_EQ(z, c.zoom) << c.name;
        const DPoint pivot = window->ImagePivot();
        const DPoint scale = window->ImageScale();
        const DPoint under = multi->Viewport2Image(DPoint(at.x(), at.y()), true);
        // The turn is given as a vertical angle even for sideways scrolling: the Control key
        // changes the direction, not the event.
        QWheelEvent wheel(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, c.delta), Qt::NoButton,
            c.modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &wheel);
        settle();
        // Turning up moves the pivot to smaller coordinates. At a scale of 10, 20 view pixels are
        // 2 image pixels, so y goes from 35 to 33.
        const double move = c.delta < 0 ? Step : -Step;
        switch (c.kind) {
        case ScrollY:
        case ScrollX:
            EXPECT_DOUBLE_EQ(window->ImageZoom(), z) << c.name;
            // The other axis is checked to stay put, so a diagonal move would fail as well.
            EXPECT_NEAR(window->ImagePivot().x, pivot.x + (c.kind == ScrollX ? move / scale.x : 0), Tolerance)
                << c.name;
            EXPECT_NEAR(window->ImagePivot().y, pivot.y + (c.kind == ScrollY ? move / scale.y : 0), Tolerance)
                << c.name;
            break;
        case Zoom: {
            const Nuvra::ImageScale from(z);
            // The next step comes from ImageScale itself, which also keeps the largest factor
            // where it is.
            const double expected = (c.delta >= 0 ? from.ZoomIn() : from.ZoomOut()).factor();
            EXPECT_DOUBLE_EQ(window->ImageZoom(), expected) << c.name;
            // The view places the image on its own pixel grid: within half a view pixel.
            const double within = 0.5 / expected;
            const DPoint now = multi->Viewport2Image(DPoint(at.x(), at.y()), true);
            EXPECT_NEAR(now.x, under.x, within) << c.name;
            EXPECT_NEAR(now.y, under.y, within) << c.name;
            break;
        }
        }
    }
}

// The eye dropper given the workspace's composite picks what the composite shows under the
// cursor, the mix of both layers, in the document's own profile: nothing is converted on the way, so a
// wide-gamut document's values come back unchanged.
class WorkSpaceComposite : public WorkSpaceViews
{
protected:
    shared_ptr<DocumentData> document() override
    {
        // Both layers and the document share this one profile object, so any conversion on the way
        // to the picked colour would be a mistake.
        wide = Nuvra::Test::CreateWideGamutProfile();
        bottom = patternPlane({ Width, Height }, 3);
        // Another pattern argument than for the bottom layer, so that the two planes differ where
        // the test samples them.
        top = patternPlane({ Width, Height }, 90);
        bottom->setProfile(wide);
        top->setProfile(wide);
        shared_ptr<DocumentData> version = sceneDocument(
            { Width, Height }, { sceneRaster(2, top, LayerCombiner::Normal, 0.5f), sceneRaster(1, bottom) });
        version.ExclusiveData()->SetProfile(wide);
        return version;
    }
    // Kept after loading so that the test can work out the expected mix from the layers' own
    // pixels.
    CMM::cProfile::ptr_t wide;
    SmartPtr<PixelPlane> bottom;
    SmartPtr<PixelPlane> top;
};

TEST_F(WorkSpaceComposite, EyeDropperPicksTheCompositeInTheDocumentsProfile)
{
    DataPyramid* composite = ws.SG_DataPyramid(1);
    ASSERT_NE(composite, nullptr);
    DataView::EyeDropperTool dropper;
    // The tool is given the address of the full-size level, so it reads the composite and not one
    // layer.
    dropper.SetDataSource(&composite->level(0));
    window->SetTool(&dropper);
    QSignalSpy picked(&dropper, &DataView::EyeDropperTool::mousePress);
    const int x = 70;
    const int y = 40;
    // Aims at the pixel's middle. A pixel is 10 view points wide here, so rounding to a whole view
    // point cannot land on its neighbour.
    const QPoint at = viewPoint(x + 0.5, y + 0.5);
    QTest::mousePress(window->MasterViewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(window->MasterViewport(), Qt::LeftButton, {}, at);
    // The dropper is a local variable, so it leaves the window as soon as the click is done,
    // before any assertion can end the test.
    window->SetTool(nullptr);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0][1].value<DataView::IPoint>(), DataView::IPoint(x, y));
    const auto colour = picked[0][0].value<ColorExchange>();
    EXPECT_EQ(colour.colorSpace(), CsRGB);
    // Compares addresses: the colour must carry the document's own profile object, not an equal
    // copy.
    EXPECT_EQ(colour.profile().get(), wide.get());
    const Channel channels[] = { ChRed, ChGreen, ChBlue };
    for (int i = 0; i < 3; ++i) {
        const double below = sample(*bottom->channelReadOnly(channels[i]), x, y);
        const double above = sample(*top->channelReadOnly(channels[i]), x, y);
        ASSERT_NE(below, above) << "the layers differ, so the mix shows";
        // At half opacity the mix is the mean of both samples, scaled from 0..255 to 0..1. Samples
        // of 100 and 201 give 150.5, which 8 bits cannot hold, hence a tolerance of one level.
        EXPECT_NEAR(colour.component(i), (below + above) / 2 / 255, 1.0 / 255) << "component " << i;
    }
    // The fourth component is the opacity: the half-opaque layer on top must not make the
    // composite transparent.
    EXPECT_FLOAT_EQ(colour.component(3), 1.0f);
}

} // namespace test_workspaceviews

#include "test_workspaceviews.moc"
