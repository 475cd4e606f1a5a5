// The preview modes of SimpleFilter without an image window: reduced previews computed at their
// pyramid level, and the fixed preview box.

#include "filters/framework/simplefilter.h"

#include "base/settings.h"
#include "datastorage/pyramid/datapyramid.h"
#include "dataview/tools/previewrecttool.h"
#include "document/layers/layertestutil.h"
#include "document/layers/rasterlayer.h"
#include "filters/framework/invertfilter.h"
#include "platform/applicationsettings.h"
#include "support/isolatedhome.h"
#include "workspace/fakescenegraph.h"
#include "workspace/workspace.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace test_previewmodes {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;
using namespace Nuvra::Document::Test;
using Nuvra::Test::processUntil;

constexpr unsigned LayerId = 1;
constexpr int SettleMs = 60000;

// Red follows x, green follows y (both wrapping every 256), blue constant, opaque.
SmartPtr<PixelPlane> rampPlane(const SizeT<int>& size)
{
    SmartPtr<PixelPlane> plane(new PixelPlane(RGBA, TypeU8, size));
    // One row serves the whole plane, because red does not depend on y.
    std::vector<std::uint8_t> row(size_t(size.width));
    // The cast keeps the value modulo 256, so column 300 gets 300 - 256 = 44.
    for (int x = 0; x < size.width; ++x)
        row[size_t(x)] = std::uint8_t(x);
    for (int y = 0; y < size.height; ++y)
        setData(*plane->channelReadWrite(ChRed), RectT<int>(0, y, size.width, y + 1), row.data(), unsigned(size.width));
    for (int y = 0; y < size.height; ++y) {
        const std::uint8_t g = std::uint8_t(y);
        plane->channelReadWrite(ChGreen)->fillRect(RectT<int>(0, y, size.width, y + 1), &g);
    }
    const std::uint8_t blue = 7, opaque = 255;
    plane->channelReadWrite(ChBlue)->fillRect(plane->rect(), &blue);
    plane->channelReadWrite(ChAlpha)->fillRect(plane->rect(), &opaque);
    return plane;
}

// Reads one pixel as a 1 x 1 rectangle with a row step of 1. That suits spot checks; comparisons
// of whole channels go through buffers instead.
int at(const DataChannel& channel, int x, int y)
{
    std::uint8_t v = 0;
    getData(channel, RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

class PreviewModes : public ::testing::Test
{
public:
    // Leaves the filter unattached, so a test can set the view, the box and the reduction before
    // attach() starts the first preview.
    void load(const SizeT<int>& size)
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        auto graph = std::make_unique<FakeSceneGraph>();
        graph->working = RGBA;
        ws = std::make_unique<WorkSpace>(std::move(graph));
        shared_ptr<DocumentData> version(new DocumentData);
        DocumentData* data = version.ExclusiveData();
        data->SetSize(size);
        data->SetChannelSet(RGBA);
        shared_ptr<Layer> layer = rasterLayer(LayerId, rampPlane(size));
        data->internalAddLayer(layer, 0, 0, eInsertAfter);
        ActiveLayers active;
        active.SetSingleActiveLayer(LayerId);
        data->SetActiveLayers(active);
        snapshots_t snapshots;
        snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
        ws->SetDocuments(snapshots, "doc", true);
        // A new filter has its counters at 0, so the areas checked after the first preview need no
        // reset.
        filter = SmartPtr<InvertFilter>(new InvertFilter);
        filter->viewImage = size;
    }
    void attach()
    {
        // A failed ASSERT returns from attach() alone. The calling test goes on and then fails at
        // its next check.
        ASSERT_EQ(filter->IncompatibilityText(ws.get()), QString());
        // The fixture keeps its own pointer, so the counters and results stay readable whatever
        // the workspace does with its pointer.
        ws->SetFilter(SmartPtr<WorkSpaceFilter>(filter.get()));
    }
    // The deadline only catches a hang: the large source's levels take about ten seconds under
    // ThreadSanitizer on a busy machine.
    bool settle()
    {
        return processUntil(
            [&] {
                // The three conditions cover the stages of a job: waiting for the timer, handed
                // over, and running. Testing fewer could end the wait between two stages.
                return !filter->IsDeferredUpdatePending() && !filter->IsEnabledJobContext()
                    && !filter->hasFlag(SimpleFilter::JobRunning);
            },
            SettleMs);
    }
    const PixelPlane& layerPlane() const
    {
        // Asks the workspace for its current document at each call, so fetch the plane again after
        // a new preview. The cast holds because load() adds a raster layer under this id.
        return static_cast<const RasterLayer&>(*ws->Document()->GetLayer(LayerId)).RasterPlane();
    }
    void TearDown() override
    {
        // Detaches the filter while the workspace still exists. The pointer is null in a test that
        // never called load().
        if (ws)
            ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    }

    std::unique_ptr<WorkSpace> ws;
    SmartPtr<InvertFilter> filter;
};

TEST_F(PreviewModes, ReducedPreviewIsComputedAtItsLevelAndShowsTheReducedResult)
{
    // 8.6 million visible source pixels: three halvings bring them under the preview limit.
    const SizeT<int> size(4096, 2100);
    load(size);
    filter->visible = RectT<int>(0, 0, size.width, size.height);
    filter->SetReduction(true);
    attach();
    ASSERT_TRUE(settle());
    // 4096 x 2100 is 8,601,600 pixels. Each halving divides that by 4: 2,150,400, then 537,600,
    // still above 1024 x 512 = 524,288, then 134,400. So the level is 3.
    ASSERT_EQ(filter->WantedLevel(), 3);
    ASSERT_EQ(filter->CurrentLevel(), 3);
    const double fullArea = double(size.width) * size.height;
    // Level 3 is 8 times smaller each way, hence the factor 64. 2100 / 8 is 262.5, not a whole
    // number of rows, so the area can match only within a small tolerance.
    EXPECT_NEAR(filter->computedArea.load() * 64.0 / fullArea, 1.0, 0.02) << filter->computedArea.load();

    // The level-0 result, reduced by the view's own pyramid, is what the preview shows.
    PixelPlane inverted(*rampPlane(size));
    // Alpha stays as it is, because the effect skips it too.
    for (Channel code : { ChRed, ChGreen, ChBlue }) {
        std::vector<std::uint8_t> bytes(size_t(size.width) * size_t(size.height));
        getData(*inverted.channelReadOnly(code), inverted.rect(), bytes.data(), unsigned(size.width));
        for (std::uint8_t& v : bytes)
            v = std::uint8_t(255 - v);
        setData(*inverted.channelReadWrite(code), inverted.rect(), bytes.data(), unsigned(size.width));
    }
    // Built only after the three channels are inverted, so that its reduced levels come from the
    // full-size result.
    DataPyramid reference(inverted);
    const DataPyramid* preview = filter->PreviewPyramid();
    ASSERT_NE(preview, nullptr);
    // The preview pyramid starts at level 3, so that is the level to compare.
    ASSERT_EQ(preview->baseLevel(), 3);
    const PyramidLevel& shown = preview->level(3);
    const PyramidLevel& expected = reference.level(3);
    ASSERT_EQ(shown.size(), expected.size());
    int worst = 0;
    for (Channel code : { ChRed, ChGreen, ChBlue, ChAlpha }) {
        const DataChannel* a = shown.channelReadOnly(shown.rect(), code);
        const DataChannel* b = expected.channelReadOnly(expected.rect(), code);
        ASSERT_TRUE(a && b) << code;
        // The sizes were asserted equal, so the shown level's width serves as the row step for
        // both buffers.
        std::vector<std::uint8_t> va(size_t(shown.width()) * size_t(shown.height())), vb(va.size());
        getData(*a, shown.rect(), va.data(), unsigned(shown.width()));
        getData(*b, expected.rect(), vb.data(), unsigned(shown.width()));
        for (size_t i = 0; i < va.size(); ++i)
            worst = std::max(worst, std::abs(int(va[i]) - int(vb[i])));
    }
    // If halves round up, 10 and 11 reduce to 11 and invert to 244, while 245 and 244 reduce to
    // 245: a difference of 1.
    EXPECT_LE(worst, 1) << "reducing then inverting differs from inverting then reducing by rounding only";

    // The layer holds the reduced preview at full size, away from the ramp's wrap-around.
    EXPECT_NEAR(at(*layerPlane().channelReadOnly(ChRed), 100, 50), 255 - 100, 2);
    // Near column 256 a reduced pixel would mix 255 with 0 and match neither neighbour. Here the
    // values rise evenly, so only rounding and scaling errors remain.
    EXPECT_NEAR(at(*layerPlane().channelReadOnly(ChGreen), 100, 50), 255 - 50, 2);
}

TEST_F(PreviewModes, FixedBoxComputesOnlyTheBoxCentredInTheView)
{
    load(SizeT<int>(256, 128));
    filter->visible = RectT<int>(0, 0, 200, 100);
    // Size and state are set before attach(), so the first preview is already limited to the box.
    filter->SetFixedBoxSize(40);
    filter->SetPreviewFixedBox(true);
    attach();
    ASSERT_TRUE(settle());
    // The view's centre is (100, 50) and half the box is 20, which gives 80 to 120 across and 30
    // to 70 down, with the right and bottom edges exclusive.
    EXPECT_EQ(filter->PreviewBox(), RectT<int>(80, 30, 120, 70));
    // Without the box the whole visible area, 200 x 100 = 20,000 pixels, would have been computed.
    EXPECT_EQ(filter->computedArea.load(), 40 * 40);
    EXPECT_EQ(filter->BoxTool()->EffectRect(), RectT<int>(80, 30, 120, 70));
    const DataChannel& red = *layerPlane().channelReadOnly(ChRed);
    EXPECT_EQ(at(red, 80, 30), 255 - 80) << "inside the box";
    EXPECT_EQ(at(red, 79, 30), 79) << "left of the box";
    // Column 120 is the first one outside, because the right edge is exclusive.
    EXPECT_EQ(at(red, 120, 69), 120) << "right of the box";

    // Turning the box on again changes nothing and schedules nothing.
    filter->SetPreviewFixedBox(true);
    EXPECT_FALSE(filter->IsDeferredUpdatePending());
    filter->SetFixedBoxSize(40);
    EXPECT_FALSE(filter->IsDeferredUpdatePending());
}

TEST_F(PreviewModes, MovedBoxIsComputedAtOnceAndTheOldOneTakenBack)
{
    load(SizeT<int>(256, 128));
    filter->visible = RectT<int>(0, 0, 256, 128);
    filter->SetFixedBoxSize(40);
    filter->SetPreviewFixedBox(true);
    attach();
    ASSERT_TRUE(settle());
    // Reset only after the first box has settled, so the count below belongs to the move alone.
    filter->computedArea = 0;
    // The tool reports inclusive edges in document coordinates.
    Q_EMIT filter->BoxTool()->effectRectChanged(QRect(QPoint(10, 20), QPoint(49, 59)));
    // The inclusive corner (49, 59) becomes the exclusive edges 50 and 60, so the box keeps its 40
    // x 40 pixels.
    EXPECT_EQ(filter->PreviewBox(), RectT<int>(10, 20, 50, 60));
    EXPECT_FALSE(filter->IsDeferredUpdatePending()) << "no deferred timer for a box move";
    ASSERT_TRUE(settle());
    EXPECT_EQ(filter->computedArea.load(), 40 * 40);
    const DataChannel& red = *layerPlane().channelReadOnly(ChRed);
    EXPECT_EQ(at(red, 10, 20), 255 - 10);
    // The first box was centred on (128, 64) and covered 108 to 148 by 44 to 84, so this pixel had
    // been inverted to 145 and must read 110 again.
    EXPECT_EQ(at(red, 110, 50), 110) << "the earlier box's preview is taken back";
}

TEST_F(PreviewModes, BoxStateIsKeptInTheModesSettings)
{
    load(SizeT<int>(64, 64));
    // Declared before the settings, so the directory is removed only after QSettings has written
    // its file on destruction.
    QTemporaryDir dir;
    QSettings store(dir.filePath("modes.ini"), QSettings::IniFormat);
    TSettings<QSettings> settings(&store);
    struct Case
    {
        const char* name;
        bool boxOn;
        bool defaults;
        bool stored;
    };
    const Case cases[] = {
        { "box on", true, false, true },
        { "box off", false, false, false },
        { "defaults ignore the box", true, true, false },
    };
    for (const Case& c : cases) {
        filter->SetPreviewFixedBox(c.boxOn);
        filter->SaveParameters(settings, c.defaults);
        EXPECT_EQ(store.value(SimpleFilter::FixedBoxStateKey).toBool(), c.stored) << c.name;
        // Sets the opposite state first, so a restore that did nothing would fail the next check.
        filter->SetPreviewFixedBox(!c.stored);
        filter->RestoreParameters(settings, false);
        EXPECT_EQ(filter->hasFlag(SimpleFilter::FixedBox), c.stored) << c.name;
    }
    store.setValue(SimpleFilter::FixedBoxStateKey, true);
    // The stored value is true, yet asking for the defaults has to win over it.
    filter->RestoreParameters(settings, true);
    EXPECT_FALSE(filter->hasFlag(SimpleFilter::FixedBox)) << "restoring defaults turns the box off";
}

TEST_F(PreviewModes, BoxSizeComesFromTheSettingsWithinItsRange)
{
    // This test never calls load(), so it has to set up the application itself.
    Nuvra::Test::ensureIsolatedGuiApplication();
    Nuvra::Platform::SettingsStore& store = Platform::ApplicationSettings::store();
    struct Case
    {
        const char* name;
        QVariant stored;
        int size;
    };
    // Numbers outside the range are brought to the nearer limit, while text that is no number
    // gives the default and not the minimum.
    const Case cases[] = {
        { "nothing stored", QVariant(), SimpleFilter::DefaultFixedBoxSize },
        { "a size", 120, 120 },
        { "too small", -5, SimpleFilter::MinFixedBoxSize },
        { "too large", 1000000000, SimpleFilter::MaxFixedBoxSize },
        { "not a number", "big", SimpleFilter::DefaultFixedBoxSize },
    };
    for (const Case& c : cases) {
        if (c.stored.isValid())
            store.setValue(SimpleFilter::FixedBoxSizeKey, c.stored);
        else
            store.remove(SimpleFilter::FixedBoxSizeKey);
        // Created after the store is written, so it can take up this row's value.
        InvertFilter fresh;
        EXPECT_EQ(fresh.FixedBoxSize(), c.size) << c.name;
    }
    // The store outlives this test, so a value left behind would change the box size of filters
    // made later.
    store.remove(SimpleFilter::FixedBoxSizeKey);
}

} // namespace test_previewmodes
