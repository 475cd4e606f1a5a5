/*
 * Runs SimpleFilter, through InvertFilter, on a small document in a workspace and checks what
 * reaches the layer, the history and the scene graph. load() builds the document and a new filter,
 * attach() starts the first preview, and settle() processes events until no job is left. The tests
 * then compare layerPlane(), the current document, with loadedPlane(), the version kept from
 * loading. The mask, grey and lock fields take effect at the next load(), whereas a test that
 * changes the working channels does so after it and before attaching. Source values encode
 * positions and inversion maps v to 255 - v, so expected pixels follow from their coordinates.
 */
#include "filters/framework/simplefilter.h"

#include "cmm/math/gammatable.h"
#include "cmm/xform/managercmm.h"
#include "datastorage/color/cmmtransfer.h"
#include "datastorage/pyramid/datapyramid.h"
#include "dataview/splittypes.h"

#include "document/layers/layertestutil.h"
#include "document/layers/rasterlayer.h"
#include "document/metadatasection.h"
#include "document/selection/selection.h"
#include "document/undo/undotestutil.h"
#include "filters/framework/invertfilter.h"
#include "platform/applicationsettings.h"
#include "support/guiapplication.h"
#include "support/isolatedhome.h"
#include "support/testpaths.h"
#include "workspace/fakescenegraph.h"
#include "workspace/workspace.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtWidgets/QMessageBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace test_simplefilter {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;
using namespace Nuvra::Document::Test;
using Nuvra::Test::ensureIsolatedGuiApplication;
using Nuvra::Test::processUntil;

constexpr unsigned LayerId = 1;
constexpr unsigned SelectionId = 5;
// At most 256 pixels each way, so neither red nor green wraps and each value belongs to one column
// or row.
const SizeT<int> DocSize(256, 128);

// Red follows x, green follows y, blue is constant, fully opaque: every pixel tells where it is.
SmartPtr<PixelPlane> gradientPlane(const SizeT<int>& size)
{
    SmartPtr<PixelPlane> plane(new PixelPlane(RGBA, TypeU8, size));
    std::vector<std::uint8_t> row(size_t(size.width));
    for (int y = 0; y < size.height; ++y) {
        const RectT<int> line(0, y, size.width, y + 1);
        // Filled again for each line, because the green values below overwrite the same buffer.
        for (int x = 0; x < size.width; ++x)
            row[size_t(x)] = std::uint8_t(x);
        setData(*plane->channelReadWrite(ChRed), line, row.data(), unsigned(row.size()));
        std::fill(row.begin(), row.end(), std::uint8_t(y));
        setData(*plane->channelReadWrite(ChGreen), line, row.data(), unsigned(row.size()));
    }
    const std::uint8_t blue = 7, opaque = 255;
    plane->channelReadWrite(ChBlue)->fillRect(plane->rect(), &blue);
    plane->channelReadWrite(ChAlpha)->fillRect(plane->rect(), &opaque);
    return plane;
}

const ChannelSet GrayA = ChannelSet::standardChannels(CsGray, true);

PixelPlane::ProfilePtr registryProfile(ColorSpace space)
{
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    // Without a registry the result is a null profile, not a failed call.
    return registry ? registry->Get(registry->ProfileName(space)) : PixelPlane::ProfilePtr();
}

// A grey profile of the document's own, not the registry's: gamma 1.8, D50 white.
const PixelPlane::ProfilePtr& documentGray()
{
    // Built once, on first use, so the planes and the tests' expected values share one profile
    // object.
    static const PixelPlane::ProfilePtr profile = [] {
        const CMM::sCIExyY white(0.3457f, 0.3585f, 1.0f);
        const float gamma = 1.8f;
        CMM::cGammaTable curve;
        curve.Build(4096, 1, &gamma);
        return CMM::cProfile::CreateGray(&white, &curve);
    }();
    return profile;
}

// Grey follows x, fully opaque, in the document's grey profile.
SmartPtr<PixelPlane> grayPlane(const SizeT<int>& size)
{
    SmartPtr<PixelPlane> plane(new PixelPlane(GrayA, TypeU8, size, documentGray()));
    std::vector<std::uint8_t> row(size_t(size.width));
    // Grey does not depend on y, so one row is enough for the whole plane.
    for (int x = 0; x < size.width; ++x)
        row[size_t(x)] = std::uint8_t(x);
    for (int y = 0; y < size.height; ++y)
        setData(
            *plane->channelReadWrite(ChGray), RectT<int>(0, y, size.width, y + 1), row.data(), unsigned(row.size()));
    const std::uint8_t opaque = 255;
    plane->channelReadWrite(ChAlpha)->fillRect(plane->rect(), &opaque);
    return plane;
}

// The selection's value per column: full on the left, half in a soft band, empty on the right.
std::uint8_t selectionAt(int x)
{
    // Columns 0 to 99 give 255, 100 to 155 give 128 and the rest 0. The soft band weighs 128 / 255
    // = 0.502, slightly more than half.
    return x < 100 ? 255 : x < 156 ? 128 : 0;
}

std::vector<std::uint8_t> channelBytes(const PixelPlane& plane, Channel code)
{
    std::vector<std::uint8_t> bytes(size_t(plane.width()) * size_t(plane.height()));
    // Rows are packed with the plane's width as the step, so pixel (x, y) is at y * width + x. The
    // channel pointer is used unchecked, so the plane must have the channel asked for.
    getData(*plane.channelReadOnly(code), plane.rect(), bytes.data(), unsigned(plane.width()));
    return bytes;
}

// One raster layer, optionally with a selection, in a workspace over a recording scene graph.
class SimpleFilterTest : public ::testing::Test
{
public:
    // May be called again within a test. It replaces the workspace, the document and the filter,
    // so an attached filter is detached first.
    void load(const SizeT<int>& size = DocSize, bool withSelection = false, PointT<int> selectionOffset = {})
    {
        // The filter reads the preview box's size from the settings.
        ensureIsolatedGuiApplication();
        auto fake = std::make_unique<FakeSceneGraph>();
        // The working channels decide which data the filter edits. Tests that need others
        // overwrite this after load().
        fake->working = gray ? GrayA : RGBA;
        // Taken before the move below. It stays valid until the next load() replaces the
        // workspace.
        graph = fake.get();
        ws = std::make_unique<WorkSpace>(std::move(fake));
        shared_ptr<DocumentData> version(new DocumentData);
        DocumentData* data = version.ExclusiveData();
        data->SetSize(size);
        data->SetChannelSet(gray ? GrayA : RGBA);
        shared_ptr<Layer> layer = rasterLayer(LayerId, gray ? grayPlane(size) : gradientPlane(size));
        layer.ExclusiveData()->SetLayerLocks(locks);
        if (withMask) {
            // A smooth ramp down the rows, so that inversion shows and reductions keep the values.
            Layer::MaskHolder mask(new DataChannel(size, TypeU8));
            for (int y = 0; y < size.height; ++y) {
                // Integer arithmetic keeps the ramp within a byte: with 128 rows, row 0 gives 40,
                // row 64 gives 104 and row 127 gives 167.
                const std::uint8_t v = std::uint8_t(40 + y * 128 / size.height);
                mask.exclusiveData()->fillRect(RectT<int>(0, y, size.width, y + 1), &v);
            }
            layer.ExclusiveData()->SetMask(mask);
        }
        data->internalAddLayer(layer, 0, 0, eInsertAfter);
        if (withSelection) {
            auto* selection = new Selection;
            selection->SetId(SelectionId);
            Selection::RasterHolder raster(new DataChannel(size, TypeU8));
            for (int x = 0; x < size.width; ++x) {
                // The value depends on x alone, so the raster is filled one column at a time.
                const std::uint8_t v = selectionAt(x);
                raster.exclusiveData()->fillRect(RectT<int>(x, 0, x + 1, size.height), &v);
            }
            selection->SetRaster(raster);
            // The offset shifts the raster against the document. At (1000, 1000) it lies wholly
            // beside a 256 x 128 layer.
            selection->SetOffset(selectionOffset);
            shared_ptr<Selection> holder(selection);
            data->AddSelection(holder, 0, eInsertAfter);
            // Adding the selection is a separate step from making it the active one, which is the
            // one that limits the effect.
            data->SetActiveSelection(SelectionId);
        }
        ActiveLayers active;
        active.SetSingleActiveLayer(LayerId);
        data->SetActiveLayers(active);
        snapshots_t snapshots;
        snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
        ws->SetDocuments(snapshots, "doc", true);
        // Keeps the loaded version alive as the reference for the comparisons, whatever versions
        // the previews put in its place.
        loaded = ws->Document();
        filter = SmartPtr<InvertFilter>(new InvertFilter);
    }

    void attach()
    {
        ASSERT_EQ(filter->IncompatibilityText(ws.get()), QString());
        ws->SetFilter(SmartPtr<WorkSpaceFilter>(filter.get()));
    }

    // Until no job is pending, running or scheduled.
    bool settle()
    {
        return processUntil([&] {
            // A job can be waiting for its timer, handed over or running. All three have to be
            // false, or the wait could end between two stages.
            return !filter->IsDeferredUpdatePending() && !filter->IsEnabledJobContext()
                && !filter->hasFlag(SimpleFilter::JobRunning);
        });
    }

    const PixelPlane& layerPlane() const
    {
        return static_cast<const RasterLayer&>(*ws->Document()->GetLayer(LayerId)).RasterPlane();
    }
    const PixelPlane& loadedPlane() const
    {
        return static_cast<const RasterLayer&>(*loaded->GetLayer(LayerId)).RasterPlane();
    }

    void expectLoadedBitForBit(const char* when)
    {
        // Covers the colour channels and Alpha, not the mask or the selection. A grey document has
        // no red, green or blue to read, so its test compares the grey channel itself.
        for (Channel code : RGBA)
            EXPECT_EQ(channelBytes(layerPlane(), code), channelBytes(loadedPlane(), code))
                << when << ", channel " << code;
    }

    void TearDown() override
    {
        // A test that failed halfway leaves its filter attached, so it is detached here while the
        // workspace still exists.
        if (ws)
            ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    }

    std::unique_ptr<WorkSpace> ws;
    FakeSceneGraph* graph = nullptr; // the workspace's
    bool withMask = false; // the next load gives the layer a mask
    bool gray = false; // the next load makes a grey document
    LayerLocks locks; // of the next load's layer
    shared_ptr<DocumentData> loaded;
    SmartPtr<InvertFilter> filter;
};

TEST_F(SimpleFilterTest, PreviewIsCommittedIntoTheLayerInsideTheOpenTransaction)
{
    load();
    // Counted before attaching, because opening the transaction already adds an entry.
    const size_t stepsBefore = ws->History().ActiveState().tree->entries.size();
    attach();
    // Checked before any events are processed: attaching opens the transaction at once, not with
    // the first preview.
    EXPECT_TRUE(ws->IsTransactionOpen());
    ASSERT_TRUE(settle());
    EXPECT_EQ(filter->EvalState(), SimpleFilter::Ready);
    EXPECT_EQ(at(*layerPlane().channelReadOnly(ChRed), 10, 3), 255 - 10);
    EXPECT_EQ(at(*layerPlane().channelReadOnly(ChGreen), 10, 3), 255 - 3);
    EXPECT_EQ(at(*layerPlane().channelReadOnly(ChAlpha), 10, 3), 255) << "channels the effect leaves alone";
    EXPECT_EQ(at(*loadedPlane().channelReadOnly(ChRed), 10, 3), 10) << "the loaded version is not written";
    EXPECT_EQ(ws->History().ActiveState().tree->entries.size(), stepsBefore + 1) << "only the filter's group";
    EXPECT_EQ(ws->BusyDepth(), 1u) << "the transaction's busy mode alone";
}

TEST_F(SimpleFilterTest, CalculateAndExitAddsOneStepCarryingTheParameters)
{
    load();
    // Differs from the default of 1, so the stored parameter below can only come from this filter.
    filter->strength = 3;
    const size_t stepsBefore = ws->History().ActiveState().tree->entries.size();
    attach();
    ASSERT_TRUE(settle());
    filter->CalcResultAndExit();
    // The full-size job ends later than the call. A group id of 0 means that the filter's group
    // has been closed.
    ASSERT_TRUE(processUntil([&] { return filter->IsolationGroupId() == 0; }));
    EXPECT_FALSE(ws->IsTransactionOpen());
    EXPECT_EQ(filter->EvalState(), SimpleFilter::Exit);
    const auto& entries = ws->History().ActiveState().tree->entries;
    ASSERT_EQ(entries.size(), stepsBefore + 1);
    const shared_ptr<DocumentData>& stored = entries.back().document;
    ASSERT_TRUE(stored);
    // InvertFilter writes its strength to this section in SaveParamsToMeta, so finding it shows
    // that the parameters went into the same step as the pixels.
    const shared_ptr<MetaDataSection>& section = stored->MetaData_GetSection(InvertFilter::MetaPath);
    ASSERT_TRUE(section);
    EXPECT_EQ(section->GetValue("Strength").toInt(), 3);
    EXPECT_EQ(at(*layerPlane().channelReadOnly(ChRed), 200, 100), 255 - 200);
    EXPECT_EQ(at(*layerPlane().channelReadOnly(ChGreen), 200, 100), 255 - 100);
}

TEST_F(SimpleFilterTest, LeavingWithoutAcceptingRestoresTheDocumentBitForBit)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture anything and get the fixture as
        // an argument.
        void (*leave)(SimpleFilterTest&);
    };
    const Case cases[] = {
        { "cancel after a preview", [](SimpleFilterTest& t) { t.filter->OnExitCanceled(); } },
        { "detach after a preview", [](SimpleFilterTest& t) { t.ws->SetFilter(SmartPtr<WorkSpaceFilter>()); } },
        { "detach while a full-size job runs",
            [](SimpleFilterTest& t) {
                // Set before the request, so that the job stops inside Evaluate and is still there
                // when the filter is detached.
                t.filter->holdUntilCanceled = true;
                // Differs from the strength the preview used, so IsEqualParams() is false and the
                // finished preview cannot stand for the new result.
                t.filter->strength = 2;
                t.filter->CalcResult();
                // Waits until Evaluate has begun. Detaching earlier would test a job that has not
                // started yet.
                ASSERT_TRUE(processUntil([&] { return t.filter->evaluating.load(); }));
                // The held job leaves its loop only when it is cancelled, so detaching has to
                // cancel it.
                t.ws->SetFilter(SmartPtr<WorkSpaceFilter>());
            } },
    };
    for (const Case& c : cases) {
        load();
        const size_t stepsBefore = ws->History().ActiveState().tree->entries.size();
        attach();
        ASSERT_TRUE(settle()) << c.name;
        // Shows that a preview really changed the layer. Otherwise the comparison with the loaded
        // version would prove nothing.
        ASSERT_EQ(at(*layerPlane().channelReadOnly(ChRed), 1, 1), 254) << c.name;
        c.leave(*this);
        processUntil([&] { return filter->IsolationGroupId() == 0; });
        EXPECT_FALSE(ws->IsTransactionOpen()) << c.name;
        EXPECT_EQ(ws->History().ActiveState().tree->entries.size(), stepsBefore) << c.name;
        // Compares pointers: the document has to be the loaded version itself, not an equal copy.
        EXPECT_EQ(ws->Document().get(), loaded.get()) << c.name;
        expectLoadedBitForBit(c.name);
        // The next load() replaces the workspace, so the filter leaves the old one first.
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    }
}

TEST_F(SimpleFilterTest, CancelledPreviewIsRolledBack)
{
    load();
    filter->holdUntilCanceled = true;
    attach();
    ASSERT_TRUE(processUntil([&] { return filter->evaluating.load(); }));
    filter->CancelEval();
    // Read right after CancelEval() with no events processed in between, so the roll-back has to
    // be complete when the call returns.
    EXPECT_EQ(filter->EvalState(), SimpleFilter::Ready);
    EXPECT_TRUE(filter->ShownRegion().isEmpty());
    // Cancelling a preview is not leaving the mode: the transaction stays open for the next one.
    EXPECT_TRUE(ws->IsTransactionOpen());
    expectLoadedBitForBit("after the cancelled preview");
}

TEST_F(SimpleFilterTest, SelectionMixesTheEffectWithTheUnprocessedImage)
{
    load(DocSize, true);
    attach();
    ASSERT_TRUE(settle());
    const DataChannel& red = *layerPlane().channelReadOnly(ChRed);
    struct Case
    {
        const char* name;
        int x;
    };
    // One column from each band of selectionAt(): below 100, from 100 to 155, and from 156 on.
    const Case cases[] = {
        { "fully selected", 20 },
        { "half selected", 120 },
        { "not selected", 200 },
    };
    for (const Case& c : cases) {
        const double s = selectionAt(c.x) / 255.0;
        // Source plus the weighted change towards the inverted value. Column 120 gives 120 + 15 *
        // 0.502 = 127.5, column 20 gives 235 and column 200 stays 200.
        const double expected = c.x + (255 - c.x - c.x) * s;
        EXPECT_NEAR(at(red, c.x, 5), expected, 1.0) << c.name;
    }
    EXPECT_EQ(at(red, 200, 5), 200) << "outside the selection the pixel is untouched";
}

TEST_F(SimpleFilterTest, SelectionBesideTheLayerStartsNoJob)
{
    load(DocSize, true, PointT<int>(1000, 1000));
    attach();
    ASSERT_TRUE(settle());
    // The preview has already ended without work. The full-size request takes its own way and has
    // to come to an end as well.
    filter->CalcResult();
    ASSERT_TRUE(settle());
    // Evaluate counts a call even when its region is empty, so 0 means that it was not called at
    // all.
    EXPECT_EQ(filter->evaluations.load(), 0);
    EXPECT_EQ(filter->EvalState(), SimpleFilter::Ready) << "a full-size request with nothing to compute ends";
    expectLoadedBitForBit("with nothing computed");
}

// A plain TEST, because the level is worked out by a static function from two numbers and needs no
// document.
TEST(SimpleFilterLevel, ReducedPreviewLevelKeepsTheVisibleAreaSmall)
{
    struct Case
    {
        const char* name;
        long long width, height;
        int level;
    };
    // The limit is 1024 x 512 = 524,288 pixels, and it is still allowed. 4000 x 3000 is
    // 12,000,000, quartered to 3,000,000, 750,000 and 187,500, hence 3. One more row gives 525,312
    // and one halving.
    const Case cases[] = {
        { "4000 x 3000 shown whole", 4000, 3000, 3 },
        { "exactly the limit", 1024, 512, 0 },
        { "one row over the limit", 1024, 513, 1 },
        { "nothing visible", 0, 0, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SimpleFilter::ReducedPreviewLevel(c.width, c.height), c.level) << c.name;
}

TEST_F(SimpleFilterTest, PreviewLevelFollowsTheVisibleAreaOnlyWithReduction)
{
    struct Case
    {
        const char* name;
        bool reduction;
        int level;
    };
    // 1024 x 768 is 786,432 pixels, over the limit of 524,288. One halving brings it to 196,608.
    const Case cases[] = {
        { "reduction on, 1024 x 768 visible", true, 1 },
        { "reduction off", false, 0 },
    };
    for (const Case& c : cases) {
        load(SizeT<int>(1024, 768));
        // The view is set before attaching, because the first preview already takes its level and
        // area from it.
        filter->viewImage = SizeT<int>(1024, 768);
        filter->visible = RectT<int>(0, 0, 1024, 768);
        filter->SetReduction(c.reduction);
        attach();
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_EQ(filter->WantedLevel(), c.level) << c.name;
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    }
}

TEST_F(SimpleFilterTest, ScrollingComputesOnlyTheUncoveredStrip)
{
    load(SizeT<int>(512, 256));
    filter->viewImage = SizeT<int>(512, 256);
    filter->visible = RectT<int>(0, 0, 200, 100);
    attach();
    ASSERT_TRUE(settle());
    EXPECT_EQ(filter->computedArea.load(), 200 * 100);

    filter->visible = RectT<int>(3, 2, 203, 102);
    // The counter is reset only once the first preview has settled, so no running job can add to
    // it.
    filter->computedArea = 0;
    filter->DefferedUpdate();
    ASSERT_TRUE(settle());
    // The old and new views share columns 3 to 200 and rows 2 to 100, which is 197 * 98 = 19,306
    // of the 20,000 pixels. 694 remain to compute.
    EXPECT_EQ(filter->computedArea.load(), 200 * 100 - 197 * 98) << "the new columns and rows only";
    // The last pixel of the new view, in both the new columns and the new rows.
    EXPECT_EQ(at(*layerPlane().channelReadOnly(ChRed), 202, 101), 255 - 202);

    // A changed parameter computes the whole view again.
    filter->computedArea = 0;
    filter->strength = 2;
    filter->DefferedUpdate();
    ASSERT_TRUE(settle());
    // The earlier results belong to the old strength, so none of the 20,000 pixels may be reused.
    EXPECT_EQ(filter->computedArea.load(), 200 * 100);
}

TEST_F(SimpleFilterTest, OutOfMemoryReportsAndLeavesTheDocumentAsItWas)
{
    load();
    filter->runOutOfMemory = true;
    const size_t stepsBefore = ws->History().ActiveState().tree->entries.size();
    attach();
    // Evaluate throws std::bad_alloc. The filter has to catch it and close its group without help
    // from the test.
    ASSERT_TRUE(processUntil([&] { return filter->IsolationGroupId() == 0; }));
    EXPECT_EQ(filter->EvalState(), SimpleFilter::Exit);
    QMessageBox* box = nullptr;
    // The test holds no pointer to the message, so it is found by its object name among the
    // top-level windows. The visibility check passes over one that is already closed.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "FilterOutOfMemory" && w->isVisible())
            box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Memory insufficient.");
    // The title is the mode's name from InvertFilter's "FilterName" class info.
    EXPECT_EQ(box->windowTitle(), "Invert");
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    box->grab().save(Nuvra::Test::testPath("screenshots", u"/filter-out-of-memory.png"));
    // Closed so that it does not stay open for the tests that follow.
    box->close();
    EXPECT_FALSE(ws->IsTransactionOpen());
    EXPECT_EQ(ws->History().ActiveState().tree->entries.size(), stepsBefore);
    expectLoadedBitForBit("after running out of memory");
}

} // namespace test_simplefilter

namespace test_simplefilter {

// The mask or selection raster of a version, by the channel that edits it.
const DataChannel* editedRaster(const DocumentData& version, Channel code)
{
    // Any code other than ChMask means the selection. Both ways return null when the version has
    // no such raster. The pointer belongs to the version and must not be used after it is gone.
    if (code == ChMask) {
        const shared_ptr<Layer>& layer = version.GetLayer(LayerId);
        return layer && layer->Mask() ? layer->Mask().data() : nullptr;
    }
    const shared_ptr<Selection>& selection = version.GetSelection(SelectionId, false);
    return selection && selection->Raster() ? selection->Raster().data() : nullptr;
}

std::vector<std::uint8_t> rasterBytes(const DataChannel& channel)
{
    std::vector<std::uint8_t> bytes(size_t(channel.width()) * size_t(channel.height()));
    getData(channel, channel.rect(), bytes.data(), unsigned(channel.width()));
    return bytes;
}

// Takes its argument by value, so the caller's bytes stay as they were and can be compared again
// later.
std::vector<std::uint8_t> inverted(std::vector<std::uint8_t> bytes)
{
    for (std::uint8_t& v : bytes)
        v = std::uint8_t(255 - v);
    return bytes;
}

// With the Mask or the Selection as the working channel the filter edits that raster alone: the
// preview lands in it while the colour data stays, the scene graph hears of the mask or selection,
// OK adds one step over the loaded version, and Cancel leaves the document as it was loaded.
TEST_F(SimpleFilterTest, MaskOrSelectionIsTheEditedData)
{
    struct Case
    {
        const char* name;
        Channel channel;
        bool accept;
    };
    const Case cases[] = {
        { "mask, accepted", ChMask, true },
        { "mask, cancelled", ChMask, false },
        { "selection, accepted", ChSelection, true },
        { "selection, cancelled", ChSelection, false },
    };
    for (const Case& c : cases) {
        withMask = c.channel == ChMask;
        // The offset of 64 makes raster and document coordinates differ, so an edit that confuses
        // them lands in the wrong columns. It has no effect in the mask rows, which load no
        // selection.
        load(DocSize, c.channel == ChSelection, PointT<int>(64, 0));
        // Set after load(), which resets the working channels, and before attach(), which reads
        // them.
        graph->working = ChannelSet { c.channel };
        const DataChannel* before = editedRaster(*loaded, c.channel);
        ASSERT_TRUE(before) << c.name;
        // A copy of the bytes, so the later checks do not depend on the raster staying unchanged.
        const std::vector<std::uint8_t> original = rasterBytes(*before);
        const size_t stepsBefore = ws->History().ActiveState().tree->entries.size();
        attach();
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_EQ(filter->EditedData(),
            c.channel == ChMask ? SimpleFilter::eEditedData::Mask : SimpleFilter::eEditedData::Selection)
            << c.name;

        const DataChannel* previewed = editedRaster(*ws->Document(), c.channel);
        ASSERT_TRUE(previewed) << c.name;
        // The whole raster counts. With the offset of 64, its columns 192 to 255 lie past the
        // document's right edge at 256 and must be inverted too.
        EXPECT_EQ(rasterBytes(*previewed), inverted(original)) << c.name << ": the preview";
        expectLoadedBitForBit(c.name);
        EXPECT_EQ(rasterBytes(*editedRaster(*loaded, c.channel)), original) << c.name << ": the loaded version";
        if (c.channel == ChMask) {
            ASSERT_FALSE(graph->layerInvalidations.empty()) << c.name;
            // Mask alone: reporting colour channels as well would announce changes to data that
            // stayed as it was.
            EXPECT_EQ(graph->layerInvalidations.back().channels, ChannelSet { ChMask }) << c.name;
        } else {
            ASSERT_FALSE(graph->selectionInvalidations.empty()) << c.name;
            EXPECT_EQ(graph->selectionInvalidations.back().id, SelectionId) << c.name;
        }

        if (c.accept)
            filter->CalcResultAndExit();
        else
            filter->OnExitCanceled();
        // Accepting and cancelling are both awaited the same way, by the group id going to 0.
        ASSERT_TRUE(processUntil([&] { return filter->IsolationGroupId() == 0; })) << c.name;
        EXPECT_FALSE(ws->IsTransactionOpen()) << c.name;
        const auto& entries = ws->History().ActiveState().tree->entries;
        expectLoadedBitForBit(c.name);
        if (c.accept) {
            ASSERT_EQ(entries.size(), stepsBefore + 1) << c.name;
            const DataChannel* kept = editedRaster(*entries.back().document, c.channel);
            ASSERT_TRUE(kept) << c.name;
            EXPECT_EQ(rasterBytes(*kept), inverted(original)) << c.name << ": the step";
            // The entry at stepsBefore - 1 is the last one from before attaching, so undoing the
            // step leads back to the unedited raster.
            EXPECT_EQ(rasterBytes(*editedRaster(*entries[stepsBefore - 1].document, c.channel)), original)
                << c.name << ": the step before it";
        } else {
            EXPECT_EQ(entries.size(), stepsBefore) << c.name;
            EXPECT_EQ(ws->Document().get(), loaded.get()) << c.name;
        }
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    }
}

// A mask is edited as colour data is: limited and mixed by the active selection (placed against
// the mask), and with reduced previews written into it scaled up from the reduced level.
TEST_F(SimpleFilterTest, MaskEditFollowsTheSelectionAndTheReducedLevel)
{
    struct Case
    {
        const char* name;
        SizeT<int> size;
        bool selection;
        bool reduction;
        int level;
        int tolerance;
    };
    // The first row allows 1 for rounding in the mix. The second allows 2, since its values are
    // reduced and then scaled up again. Its 786,432 pixels need one halving.
    const Case cases[] = {
        { "half selected", DocSize, true, false, 0, 1 },
        { "reduced preview", SizeT<int>(1024, 768), false, true, 1, 2 },
    };
    for (const Case& c : cases) {
        withMask = true;
        load(c.size, c.selection);
        // With the mask as the working channel, the selection of the first row is no longer the
        // edited data but the limit of the effect.
        graph->working = ChannelSet { ChMask };
        filter->viewImage = c.size;
        filter->visible = RectT<int>(0, 0, c.size.width, c.size.height);
        filter->SetReduction(c.reduction);
        attach();
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_EQ(filter->CurrentLevel(), c.level) << c.name;
        const DataChannel& before = *editedRaster(*loaded, ChMask);
        const DataChannel& after = *editedRaster(*ws->Document(), ChMask);
        int worst = 0;
        // Both steps are odd, so the samples fall on even and odd positions alike, and thus on all
        // four places within a 2 x 2 block of level 1.
        for (int y = 0; y < c.size.height; y += 7) {
            for (int x = 0; x < c.size.width; x += 5) {
                const int v = at(before, x, y);
                const double s = c.selection ? selectionAt(x) / 255.0 : 1.0;
                // The same mix as for colour: v = 40 becomes 215 when fully selected and 40 + 175
                // * 0.502 = 127.8 in the soft band. The largest error of all samples is kept.
                worst = std::max(worst, int(std::lround(std::abs(at(after, x, y) - (v + (255 - 2 * v) * s)))));
            }
        }
        EXPECT_LE(worst, c.tolerance) << c.name;
        expectLoadedBitForBit(c.name);
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
        filter->SetReduction(false);
    }
}

// The second view shows the source: colour data without a profile of its own takes the registry's
// for its colour space; a mask is shown as an Alpha channel.
TEST_F(SimpleFilterTest, SecondViewShowsTheSource)
{
    struct Case
    {
        const char* name;
        ChannelSet working;
        ChannelSet shown;
        bool profiled;
    };
    const Case cases[] = {
        { "colour data", RGBA, RGBA, true },
        { "a mask", ChannelSet { ChMask }, ChannelSet { ChAlpha }, false },
    };
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    ASSERT_TRUE(registry);
    for (const Case& c : cases) {
        withMask = true;
        load();
        graph->working = c.working;
        attach();
        ASSERT_TRUE(settle()) << c.name;
        // The test asks for the second view's pyramid itself. InvertFilter makes this method
        // public for that purpose.
        filter->InitSlavePyramid(DataView::SplitModeDivided);
        ASSERT_EQ(filter->SlaveState(), SimpleFilter::SlaveSource) << c.name;
        const DataPyramid& slave = *filter->SlavePyramid();
        ASSERT_GT(slave.levelCount(), 0) << c.name;
        EXPECT_EQ(slave.level(0).channelSet(FilterAll), c.shown) << c.name;
        if (c.profiled) {
            ASSERT_TRUE(slave.profile()) << c.name;
            // gradientPlane() gives its plane no profile, so this one can come only from the
            // registry.
            EXPECT_EQ(slave.profile(), registry->Get(registry->ProfileName(CsRGB))) << c.name;
        } else {
            EXPECT_FALSE(slave.profile()) << c.name;
            // The mask's bytes are found under the Alpha code, at full size and not inverted.
            EXPECT_EQ(rasterBytes(*slave.channelReadOnly(ChAlpha)), rasterBytes(*editedRaster(*loaded, ChMask)))
                << c.name;
        }
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    }
}

// The refusals of the layer's locks, in the order the filter checks them; Alpha locked beside
// other working channels is no refusal, the effect only leaves Alpha alone.
TEST_F(SimpleFilterTest, LockedLayerDataRefusesTheFilter)
{
    struct Case
    {
        const char* name;
        ChannelSet working;
        LayerLocks locks;
        const char* text;
    };
    // A colour lock also refuses an edit of the mask, while a mask lock does not hinder an edit of
    // the colour. The last row has both locks and gets the mask's text, so that check comes first.
    const Case cases[] = {
        { "nothing locked", RGBA, {}, "" },
        { "the mask edited, the mask locked", ChannelSet { ChMask }, eMaskLocked, "Layer mask data locked" },
        { "the mask edited, the colour locked", ChannelSet { ChMask }, eColorLocked, "Layer color data locked" },
        { "the colour edited, the colour locked", RGBA, eColorLocked, "Layer color data locked" },
        { "the colour edited, the mask locked", RGBA, eMaskLocked, "" },
        { "the colour and Alpha edited, Alpha locked", RGBA, eAlphaLocked, "" },
        { "Alpha alone edited, Alpha locked", ChannelSet { ChAlpha }, eAlphaLocked, "Layer alpha channel locked" },
        { "both locks, the mask edited", ChannelSet { ChMask }, LayerLocks(eMaskLocked | eColorLocked),
            "Layer mask data locked" },
    };
    for (const Case& c : cases) {
        // The locks go into the layer while load() builds it, so they have to be set before.
        locks = c.locks;
        load();
        graph->working = c.working;
        // The filter is only asked and never attached, so nothing has to be detached before the
        // next row.
        EXPECT_EQ(filter->IncompatibilityText(ws.get()), QString::fromLatin1(c.text)) << c.name;
    }
}

// A mode that asks for its own format of the colour data, and notes what it ran on.
class FormatFilter : public InvertFilter
{
public:
    enum eAsk { AskNothing, AskRGB, AskNoProfile };
    eAsk ask = AskNothing;
    // Atomic because a job writes them while the test's thread can read them.
    std::atomic<bool> ranOnRGB { false };
    std::atomic<bool> ranTagged { false };

protected:
    // False leaves the layer's format in use. True means that the arguments, which come in with
    // that format and are changed in place, describe the data to run on.
    bool MakeOriginDataFormat(ChannelSet& channels, ChannelType&, PixelPlane::ProfilePtr& profile) const override
    {
        switch (ask) {
        case AskNothing:
            return false;
        case AskRGB:
            // Alpha is asked for only if the layer has it. The colour channels change, and the
            // profile has to change with them.
            channels = ChannelSet::standardChannels(CsRGB, channels.hasChannel(ChAlpha));
            profile = registryProfile(CsRGB);
            return true;
        case AskNoProfile:
            // The channels stay as they are, so the values need no conversion and only the profile
            // goes.
            profile = PixelPlane::ProfilePtr();
            return true;
        }
        return false;
    }
    void Evaluate(const PixelPlane& src, PixelPlane& dst, const tRegion<int>& region, int level) override
    {
        // Compares the colour channels alone, so the result does not depend on Alpha.
        ranOnRGB = src.channelSet(FilterColor) == ChannelSet::standardChannels(CsRGB, false);
        ranTagged = bool(src.profile());
        InvertFilter::Evaluate(src, dst, region, level);
    }
};

// Each grey value converted to the registry's RGB, inverted there and converted back.
std::vector<int> invertedThroughRGB()
{
    // One pixel for each grey value, so that x is both the column and the value.
    const SizeT<int> size(256, 1);
    const SmartPtr<PixelPlane> ramp = grayPlane(size);
    PixelPlane rgb(ChannelSet::standardChannels(CsRGB, true), TypeU8, size, registryProfile(CsRGB));
    // The two planes differ in channels and profile, so this copy is where the conversion from
    // grey to RGB takes place.
    copy(rgb, *ramp, ramp->rect(), PointT<int>());
    for (Channel code : { ChRed, ChGreen, ChBlue }) {
        std::vector<std::uint8_t> row = channelBytes(rgb, code);
        for (std::uint8_t& v : row)
            v = std::uint8_t(255 - v);
        setData(*rgb.channelReadWrite(code), rgb.rect(), row.data(), unsigned(row.size()));
    }
    // Has the same format as the layer, so the second copy rounds into 8-bit grey as the filter's
    // result has to.
    PixelPlane back(GrayA, TypeU8, size, documentGray());
    copy(back, rgb, rgb.rect(), PointT<int>());
    const std::vector<std::uint8_t> bytes = channelBytes(back, ChGray);
    return std::vector<int>(bytes.begin(), bytes.end());
}

// The effect runs on the format the mode asks for and its result lands in the layer in the layer's
// own format: RGB asked on a grey document is a converted copy, whose inverted RGB comes back as
// the grey that the conversions give; a profile removed alone leaves the values exact, and the
// second view still shows them in the layer's profile.
TEST_F(SimpleFilterTest, ModeFormatRunsOnAConvertedCopyAndComesBack)
{
    // The filter may convert in other portions than the reference does, which can move a value by
    // one step of rounding.
    constexpr int RoundingTolerance = 1;
    std::vector<int> exact(256);
    for (int x = 0; x < 256; ++x)
        exact[size_t(x)] = 255 - x;
    const std::vector<int> converted = invertedThroughRGB();
    struct Case
    {
        const char* name;
        FormatFilter::eAsk ask;
        bool onRGB;
        bool tagged;
        // A reference to one of the two tables above, which therefore have to outlive the cases.
        const std::vector<int>& expected; // per grey value
        PixelPlane::ProfilePtr shown; // the second view's profile
    };
    const Case cases[] = {
        { "the layer's own format", FormatFilter::AskNothing, false, true, exact, documentGray() },
        { "RGB on a grey document", FormatFilter::AskRGB, true, true, converted, registryProfile(CsRGB) },
        { "the profile removed", FormatFilter::AskNoProfile, false, false, exact, documentGray() },
    };
    // If both tables were equal, the RGB row would also pass when the filter ignored the requested
    // format.
    ASSERT_NE(converted, exact) << "the conversions are not exact, so the row shows them";
    gray = true;
    for (const Case& c : cases) {
        load();
        // Replaces the plain filter that load() made. The raw pointer only gives access to the
        // fields of FormatFilter and is good as long as the fixture's pointer holds the object.
        auto* format = new FormatFilter;
        format->ask = c.ask;
        filter = SmartPtr<InvertFilter>(format);
        attach();
        ASSERT_TRUE(settle()) << c.name;
        // The two flags start as false, so without a run they could pass for a result.
        ASSERT_GT(filter->evaluations.load(), 0) << c.name;
        EXPECT_EQ(format->ranOnRGB.load(), c.onRGB) << c.name;
        EXPECT_EQ(format->ranTagged.load(), c.tagged) << c.name;
        const PixelPlane& plane = layerPlane();
        // Whatever format the effect ran on, the layer keeps its own channels and profile.
        EXPECT_EQ(plane.channelSet(FilterAll), GrayA) << c.name;
        EXPECT_EQ(plane.profile(), documentGray()) << c.name;
        int worst = 0;
        // Grey equals x in the source, so the column is also the index into the table of expected
        // values.
        for (int x = 0; x < DocSize.width; ++x)
            worst = std::max(worst, std::abs(int(at(*plane.channelReadOnly(ChGray), x, 3)) - c.expected[size_t(x)]));
        EXPECT_LE(worst, RoundingTolerance) << c.name;
        EXPECT_EQ(at(*plane.channelReadOnly(ChAlpha), 10, 3), 255) << c.name;
        filter->InitSlavePyramid(DataView::SplitModeDivided);
        ASSERT_TRUE(filter->SlavePyramid()) << c.name;
        // After the conversion the second view carries the RGB profile. With the profile only
        // removed, it keeps the layer's, or its colours would change.
        EXPECT_EQ(filter->SlavePyramid()->profile(), c.shown) << c.name;
        filter->OnExitCanceled();
        processUntil([&] { return filter->IsolationGroupId() == 0; });
        EXPECT_EQ(channelBytes(layerPlane(), ChGray), channelBytes(loadedPlane(), ChGray)) << c.name;
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    }
    gray = false;
}

// What the workspace reports to an attached filter with a preview in the layer: a document change
// rolls the transaction and its previews back and the roll-back's own report opens it again; the
// own group reported active changes nothing; the group ended elsewhere ends the filter; a
// preferences change reads the box size again and, alone, keeps the previews.
TEST_F(SimpleFilterTest, WorkSpaceChangesRollBackReopenOrEndTheFilter)
{
    ensureIsolatedGuiApplication();
    Nuvra::Platform::SettingsStore& store = Platform::ApplicationSettings::store();
    store.remove(SimpleFilter::FixedBoxSizeKey);
    // All the detail bits together, as in a report that the document may have changed in any way.
    constexpr int Details = int(eWSC_AllDetails);
    struct Case
    {
        const char* name;
        // A std::function and not a plain pointer, because two of the lambdas capture the settings
        // store.
        std::function<void(SimpleFilterTest&)> report;
        bool open; // the transaction "Result" afterwards
        bool exited;
        bool asLoaded; // the previews are gone at once
        bool previewAgain; // a new preview lands once the jobs have run
        int boxSize;
    };
    // The fields after the report are, in order: open, exited, asLoaded, previewAgain and boxSize.
    // The last row sends one report where the first sends two, so its transaction stays closed and
    // no preview comes back.
    const Case cases[] = {
        { "a document change and the roll-back's report",
            [](SimpleFilterTest& t) {
                // The report is made by a direct call. The first one rolls back, and only the
                // second, standing for the roll-back's own report, opens the transaction again.
                t.filter->OnWorkSpaceChanges(Details);
                EXPECT_FALSE(t.ws->IsTransactionOpen()) << "rolled back";
                t.filter->OnWorkSpaceChanges(Details);
            },
            true, false, true, true, SimpleFilter::DefaultFixedBoxSize },
        { "the own group reported active",
            [](SimpleFilterTest& t) { t.filter->OnWorkSpaceChanges(int(eWSC_ActiveGroup)); }, true, false, false, true,
            SimpleFilter::DefaultFixedBoxSize },
        { "the group ended elsewhere",
            [](SimpleFilterTest& t) { t.ws->EndIsolationGroup(t.filter->IsolationGroupId(), false); }, false, true,
            true, false, SimpleFilter::DefaultFixedBoxSize },
        { "a preferences change alone",
            [&](SimpleFilterTest& t) {
                // Writing the store does not tell the filter anything. It reads the size again
                // when the report arrives.
                store.setValue(SimpleFilter::FixedBoxSizeKey, 40);
                t.filter->OnWorkSpaceChanges(SimpleFilter::PreferencesChanged);
            },
            true, false, false, true, 40 },
        { "a preferences change with a document change",
            [&](SimpleFilterTest& t) {
                store.setValue(SimpleFilter::FixedBoxSizeKey, 60);
                t.filter->OnWorkSpaceChanges(SimpleFilter::PreferencesChanged | Details);
            },
            false, false, true, false, 60 },
    };
    for (const Case& c : cases) {
        // A preceding row may have stored 40 or 60, and load() creates a filter that reads the
        // size.
        store.remove(SimpleFilter::FixedBoxSizeKey);
        load();
        attach();
        ASSERT_TRUE(settle()) << c.name;
        ASSERT_EQ(at(*layerPlane().channelReadOnly(ChRed), 10, 3), 255 - 10) << c.name;
        c.report(*this);
        // This and the next four checks run before any events are processed, so they describe what
        // the report did at once.
        EXPECT_EQ(ws->IsTransactionOpen(), c.open) << c.name;
        EXPECT_EQ(filter->EvalState() == SimpleFilter::Exit, c.exited) << c.name;
        EXPECT_EQ(filter->IsolationGroupId() == 0, c.exited) << c.name;
        // The comparison gives a bool, so one line covers both outcomes: previews gone where
        // asLoaded is true, still in the layer where it is false.
        EXPECT_EQ(channelBytes(layerPlane(), ChRed) == channelBytes(loadedPlane(), ChRed), c.asLoaded) << c.name;
        EXPECT_EQ(filter->FixedBoxSize(), c.boxSize) << c.name;
        ASSERT_TRUE(settle()) << c.name;
        // Now the jobs have run. A reopened transaction shows the inverted pixel again, while a
        // closed one still shows the source value 10.
        EXPECT_EQ(at(*layerPlane().channelReadOnly(ChRed), 10, 3) == 255 - 10, c.previewAgain) << c.name;
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    }
    // The store is shared by the whole process, so the last row's 60 must not reach later tests.
    store.remove(SimpleFilter::FixedBoxSizeKey);
}

} // namespace test_simplefilter
