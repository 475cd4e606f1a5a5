// The lens blur, Iris Blur and Tilt Shift filters inside the filter framework: their full-size
// results against the engine run directly, the failure path, and their parameters in the
// document's metadata.

#include "filtercores/focus/focusblurcores.h"
#include "filtercores/lensblur/lensblurcore.h"
#include "filtercores/lensblur/metaparameters.h"
#include "filters/focus/bluriris.h"
#include "filters/focus/lensmodefixture.h"
#include "filters/focus/tiltshift.h"
#include "support/testpaths.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <gtest/gtest.h>

namespace test_focusblurfilters {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;
using namespace Nuvra::Document::Test;
using Nuvra::Test::processUntil;

// The filters with their framework hooks opened for the tests.
template <class F> class Open : public F
{
public:
    Open()
        : F(false, true)
    {
    }
    using F::IsEqualParams;
    using F::ParamsToMT;
    using F::PrepareOpacityBounds;
    using F::RestoreParamsFromMeta;
    using F::SaveParamsToMeta;
};

// Evaluate as the lens blur's, but the engine answers that it could not compute the region.
class FailingLensBlur : public Open<LensBlur>
{
protected:
    void Evaluate(const PixelPlane&, PixelPlane&, const tRegion<int>&, int) override
    {
        // The false goes through RunCore like an answer of the engine, so the filter's own failure
        // handling is what gets tested.
        RunCore([] { return false; });
    }
};

// Off-centre, turned and with unequal radii, so that swapped axes or a dropped field would change
// the result.
Tool::IrisMarkupParams someIris()
{
    Tool::IrisMarkupParams p;
    p.CenterX = 0.4;
    p.CenterY = 0.55;
    p.Angle = 25;
    p.RadiusX = 0.15;
    p.RadiusY = 0.2;
    p.Shape = 0.3;
    p.Transition = 1.2;
    p.Midpoint = 0.4;
    return p;
}

// The two sides differ in each of their three values, so mixing them up would show.
Tool::TiltShiftMarkupParams someBand()
{
    Tool::TiltShiftMarkupParams p;
    p.CenterX = 0.45;
    p.CenterY = 0.6;
    p.Angle = 0.3f;
    p.SharpWidth1 = 0.1f;
    p.Transition1 = 0.2f;
    p.Midpoint1 = 0.3f;
    p.SharpWidth2 = 0.05f;
    p.Transition2 = 0.15f;
    p.Midpoint2 = 0.6f;
    return p;
}

class FocusBlurFilterTest : public LensModeFixture
{
public:
    // Accepting nothing: the whole layer computed at full size and committed into it.
    bool fullSize(SimpleFilter& filter)
    {
        // The work started by attaching must be over before the full-size run is asked for.
        if (!settle())
            return false;
        filter.CalcResult();
        // Having the full result is not enough: the layer is read next, so the filter must be back
        // at Ready too.
        return processUntil([&] { return filter.HasFullResult() && filter.EvalState() == SimpleFilter::Ready; });
    }

    void expectLayerEquals(const PixelPlane& expected, const char* what)
    {
        // Alpha is compared as well, and whole channels rather than samples of them.
        for (Channel code : RGBA)
            EXPECT_EQ(channelBytes(layerPlane(), code), channelBytes(expected, code)) << what << ", channel " << code;
    }
};

struct Placement
{
    const char* name;
    SizeT<int> document;
    SizeT<int> layer;
    PointT<int> offset;
};

// The second layer covers x = 17..187 and y = 23..133 of a 200 x 150 document, so layer and
// document coordinates differ and a forgotten offset would show.
const Placement kPlacements[] = {
    { "layer filling the document", { 180, 120 }, { 180, 120 }, { 0, 0 } },
    { "layer beside the document origin", { 200, 150 }, { 170, 110 }, { 17, 23 } },
};

TEST_F(FocusBlurFilterTest, IrisBlurEqualsTheEngineWithItsWeightMap)
{
    for (const Placement& place : kPlacements) {
        load(place.document, place.layer, place.offset);
        SmartPtr<Open<BlurIris>> filter(new Open<BlurIris>);
        filter->MarkupTool().SetParams(someIris());
        // SetParams changes the tool's record, and UpdateResult brings it into the filter. Both
        // come before attach so that the first run already uses the values.
        filter->UpdateResult();
        attach(filter);
        ASSERT_TRUE(fullSize(*filter)) << place.name;

        PixelPlane expected(RGBA, TypeU8, place.layer);
        // The iris is placed relative to the document, but the engine run works in layer
        // coordinates, so the document's rectangle is shifted by the offset: the second placement
        // gives (-17, -23, 183, 127).
        const auto image = LensBlur::ImageRectAtLevel(place.document, place.offset, 0);
        ASSERT_TRUE(BlurIrisCore(
            tRegion<int>(source->rect()), *source, filter->UiParams(), someIris(), expected, 0, image, nullptr));
        expectLayerEquals(expected, place.name);

        // The centre of the focus area keeps the source's pixels.
        const int cx = int(place.document.width * 0.4) - place.offset.x;
        // In the second placement the centre is at (80, 82) in the document after truncation and
        // at (63, 59) in the layer. The 7 x 7 block around it lies well inside the sharp radii of
        // 0.15 * 200 = 30 and 0.2 * 150 = 30 pixels.
        const int cy = int(place.document.height * 0.55) - place.offset.y;
        for (Channel code : { ChRed, ChGreen, ChBlue })
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    ASSERT_EQ(at(*layerPlane().channelReadOnly(code), cx + dx, cy + dy),
                        at(*source->channelReadOnly(code), cx + dx, cy + dy))
                        << place.name;
        // Without this, a filter and an engine run that both left the pixels alone would agree and
        // pass.
        EXPECT_NE(channelBytes(layerPlane(), ChRed), channelBytes(*source, ChRed)) << "outside it is blurred";
        // Takes the filter off and drops the workspace before the next load builds a new one. The
        // last round leaves no workspace, which TearDown allows for when the framework calls it
        // again.
        TearDown();
        ws.reset();
    }
}

TEST_F(FocusBlurFilterTest, TiltShiftEqualsTheEngineWithItsWeightMap)
{
    for (const Placement& place : kPlacements) {
        load(place.document, place.layer, place.offset);
        SmartPtr<Open<TiltShift>> filter(new Open<TiltShift>);
        filter->MarkupTool().SetParams(someBand());
        filter->UpdateResult();
        attach(filter);
        ASSERT_TRUE(fullSize(*filter)) << place.name;

        PixelPlane expected(RGBA, TypeU8, place.layer);
        const auto image = LensBlur::ImageRectAtLevel(place.document, place.offset, 0);
        ASSERT_TRUE(TiltShiftCore(
            tRegion<int>(source->rect()), *source, filter->UiParams(), someBand(), expected, 0, image, nullptr));
        expectLayerEquals(expected, place.name);

        // A row through the band's centre keeps the source's pixels.
        const int cx = int(place.document.width * 0.45) - place.offset.x;
        // The row is level but the band is tilted by 0.3, so 20 pixels along the row drift 20 *
        // sin(0.3) = 5.9 pixels from the centre line. That is just inside the narrower sharp
        // width, 0.05 * 120 = 6 pixels in the first placement; a longer row would reach blurred
        // pixels.
        const int cy = int(place.document.height * 0.6) - place.offset.y;
        for (Channel code : { ChRed, ChGreen, ChBlue })
            for (int dx = -20; dx <= 20; ++dx)
                ASSERT_EQ(at(*layerPlane().channelReadOnly(code), cx + dx, cy),
                    at(*source->channelReadOnly(code), cx + dx, cy))
                    << place.name;
        EXPECT_NE(channelBytes(layerPlane(), ChRed), channelBytes(*source, ChRed));
        TearDown();
        ws.reset();
    }
}

TEST_F(FocusBlurFilterTest, LensBlurEqualsTheUniformEngine)
{
    load({ 120, 90 }, { 120, 90 });
    SmartPtr<Open<LensBlur>> filter(new Open<LensBlur>);
    filter->OnRadiusChanged(9);
    filter->OnCreamyChanged(30);
    attach(filter);
    ASSERT_TRUE(fullSize(*filter));
    PixelPlane expected(RGBA, TypeU8, source->size());
    // Left as constructed, the helper brings no iris or band into the run, so the plain filter
    // must match a blur without a focus area.
    MarkupValHelper uniform;
    ASSERT_TRUE(
        LensBlurCore(tRegion<int>(source->rect()), *source, filter->UiParams(), expected, &uniform, 0, nullptr));
    expectLayerEquals(expected, "lens blur");
}

// The engine's failure reaches the user and nothing of the run is kept.
TEST_F(FocusBlurFilterTest, EngineFailureIsReportedAndTheDocumentStaysAsItWas)
{
    load({ 64, 48 }, { 64, 48 });
    SmartPtr<FailingLensBlur> filter(new FailingLensBlur);
    const shared_ptr<DocumentData> before = ws->Document();
    attach(filter);
    // Attaching alone starts a run. Its failure shows in a window that comes up while events are
    // processed, so the test polls for it by object name.
    ASSERT_TRUE(processUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FilterEvalFailed") && w->isVisible())
                return true;
        return false;
    }));
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FilterEvalFailed"))
            box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("The effect could not be computed."));
    // The picture has to be taken before close, while the box is still on show.
    box->grab().save(Nuvra::Test::testPath("screenshots", u"/lensblur-engine-failure.png"));
    box->close();
    // The filter clears up once the box is closed; at group id 0 it has let go of its isolation
    // group, and the layer can be compared with the source.
    ASSERT_TRUE(processUntil([&] { return filter->IsolationGroupId() == 0; }));
    EXPECT_FALSE(filter->HasFullResult());
    for (Channel code : RGBA)
        EXPECT_EQ(channelBytes(layerPlane(), code), channelBytes(*source, code)) << code;
}

// A 64-bit float layer has no workers in the engine: the same report, not a silent success.
TEST_F(FocusBlurFilterTest, UnsupportedSampleTypeIsReported)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    auto graph = std::make_unique<FakeSceneGraph>();
    graph->working = RGBA;
    ws = std::make_unique<WorkSpace>(std::move(graph));
    shared_ptr<DocumentData> version(new DocumentData);
    DocumentData* data = version.ExclusiveData();
    data->SetSize({ 40, 30 });
    data->SetChannelSet(RGBA);
    // load makes 8-bit planes only, so this document is put together by hand in the same steps,
    // around a 64-bit float plane.
    SmartPtr<PixelPlane> plane(
        new PixelPlane(ChannelSet::standardChannels(CsRGB, false), TypeDouble, SizeT<int>(40, 30)));
    for (int x = 0; x < 40; x += 4) {
        // Stripes two pixels wide in every four, rising from 0 to 0.9, so the red channel is not
        // flat.
        const double v = x / 40.0;
        plane->channelReadWrite(ChRed)->fillRect(RectT<int>(x, 0, x + 2, 30), &v);
    }
    shared_ptr<Layer> layer = rasterLayer(LayerId, plane);
    data->internalAddLayer(layer, 0, 0, eInsertAfter);
    ActiveLayers active;
    active.SetSingleActiveLayer(LayerId);
    data->SetActiveLayers(active);
    snapshots_t snapshots;
    snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
    ws->SetDocuments(snapshots, "doc", true);

    SmartPtr<Open<BlurIris>> filter(new Open<BlurIris>);
    if (!filter->IncompatibilityText(ws.get()).isEmpty())
        GTEST_SKIP() << "the framework refuses the layer before the engine sees it";
    attach(filter);
    ASSERT_TRUE(processUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FilterEvalFailed") && w->isVisible())
                return true;
        return false;
    }));
    // Closes each window that matches, since the wait for the group id below counts on the report
    // being gone.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FilterEvalFailed"))
            w->close();
    ASSERT_TRUE(processUntil([&] { return filter->IsolationGroupId() == 0; }));
}

// Values of a document that no tool made are limited before they reach the engine.
TEST_F(FocusBlurFilterTest, MetadataRoundTripAndDamagedValuesAreLimited)
{
    load({ 64, 48 }, { 64, 48 });
    // The filters in this test are never attached: saving and restoring work on the document
    // alone.
    SmartPtr<Open<BlurIris>> iris(new Open<BlurIris>);
    shared_ptr<DocumentData> doc = ws->Document();
    EXPECT_FALSE(iris->RestoreParamsFromMeta(doc)) << "no section yet";

    iris->MarkupTool().SetParams(someIris());
    iris->UpdateResult();
    iris->OnRadiusChanged(33);
    iris->SaveParamsToMeta(doc);
    // A second filter, so the values it shows can only have come through the document.
    SmartPtr<Open<BlurIris>> other(new Open<BlurIris>);
    ASSERT_TRUE(other->RestoreParamsFromMeta(doc));
    EXPECT_TRUE(other->UiMarkup() == someIris());
    EXPECT_EQ(other->UiParams().Radius, 33);
    EXPECT_TRUE(other->MarkupTool().GetParams() == someIris()) << "the tool shows the restored area";

    // Gives the record inside the document for writing, so the assignments below change what the
    // next restore reads.
    auto* holder = rwMetaParameters<BlurIris::ParamsDataHolder>(doc, LensBlur::MetaSection, BlurIris::MetaValueName);
    ASSERT_TRUE(holder);
    // Each value breaks a limit: a zero radius, a midpoint of 1 above 0.95, a negative transition
    // below 0.1 and a lens radius far above the maximum. The restore still succeeds and moves each
    // to the nearest limit.
    holder->iris.RadiusX = 0;
    holder->iris.Midpoint = 1;
    holder->iris.Transition = -4;
    holder->lens.Radius = 100000;
    ASSERT_TRUE(other->RestoreParamsFromMeta(doc));
    EXPECT_EQ(other->UiMarkup().RadiusX, Tool::IrisRadiusMin);
    EXPECT_EQ(other->UiMarkup().Midpoint, Tool::IrisMidpointMax);
    EXPECT_EQ(other->UiMarkup().Transition, Tool::IrisTransitionMin);
    EXPECT_EQ(other->UiParams().Radius, LensRadiusMax);

    // A lens blur holder under the mode's name is not the mode's record.
    auto* lensOnly = rwMetaParameters<LensBlur::ParamsDataHolder>(doc, LensBlur::MetaSection, "TiltShift");
    // With no record under this name yet, the writable access makes one. Asking for another type
    // under the same name then gives null, as the last check shows, and the restore fails instead
    // of reading a foreign record.
    ASSERT_TRUE(lensOnly);
    SmartPtr<Open<TiltShift>> band(new Open<TiltShift>);
    EXPECT_FALSE(band->RestoreParamsFromMeta(doc));
    EXPECT_FALSE(rwMetaParameters<TiltShift::ParamsDataHolder>(doc, LensBlur::MetaSection, "TiltShift"));
}

TEST_F(FocusBlurFilterTest, SavingCopiesASharedHolderInsteadOfChangingOtherVersions)
{
    load({ 64, 48 }, { 64, 48 });
    SmartPtr<Open<TiltShift>> filter(new Open<TiltShift>);
    shared_ptr<DocumentData> first = ws->Document();
    filter->MarkupTool().SetParams(someBand());
    filter->UpdateResult();
    filter->SaveParamsToMeta(first);
    shared_ptr<DocumentData> second = first; // another version sharing the metadata
    filter->MarkupTool().SetDefaults();
    filter->UpdateResult();
    // Both versions share the holder at this point, so the save has to write to a copy; writing in
    // place would turn the first version's band into the defaults as well.
    filter->SaveParamsToMeta(second);
    const auto* kept = metaParameters<TiltShift::ParamsDataHolder>(first, LensBlur::MetaSection, "TiltShift");
    const auto* changed = metaParameters<TiltShift::ParamsDataHolder>(second, LensBlur::MetaSection, "TiltShift");
    ASSERT_TRUE(kept && changed);
    EXPECT_TRUE(kept->band == someBand());
    EXPECT_TRUE(changed->band.IsDefault());
}

TEST_F(FocusBlurFilterTest, EqualityOfPanelAndJobCopies)
{
    load({ 64, 48 }, { 64, 48 });
    SmartPtr<Open<TiltShift>> filter(new Open<TiltShift>);
    // Copies the panel's values to the job's side, the two sets that IsEqualParams compares.
    filter->ParamsToMT();
    EXPECT_TRUE(filter->IsEqualParams());
    Tool::TiltShiftMarkupParams nearly;
    // Half the tolerance, yet well above a float's step near 0.2, so the stored value really
    // changes.
    nearly.SharpWidth1 += 5e-7f;
    filter->MarkupTool().SetParams(nearly);
    filter->UpdateResult();
    EXPECT_TRUE(filter->IsEqualParams()) << "within 1e-6";
    // With the earlier 5e-7 this makes 1.05e-5, about ten times the tolerance.
    nearly.SharpWidth1 += 1e-5f;
    filter->MarkupTool().SetParams(nearly);
    filter->UpdateResult();
    EXPECT_FALSE(filter->IsEqualParams());
    // Brings both sides level again, so the radius is the only difference left.
    filter->ParamsToMT();
    filter->OnRadiusChanged(16);
    EXPECT_FALSE(filter->IsEqualParams()) << "a lens field";
}

TEST_F(FocusBlurFilterTest, RadiusChangesReachTheToolAndSchedulePreviewsOnlyWhenNew)
{
    load({ 64, 48 }, { 64, 48 });
    SmartPtr<Open<BlurIris>> filter(new Open<BlurIris>);
    attach(filter);
    // The first preview must be over, or its pending update would hide whether the call below
    // scheduled one.
    ASSERT_TRUE(settle());
    filter->OnRadiusChanged(filter->UiParams().Radius);
    EXPECT_FALSE(filter->IsDeferredUpdatePending()) << "the same value changes nothing";
    EXPECT_EQ(filter->MarkupTool().Amount(), filter->UiParams().Radius);
    filter->OnRadiusChanged(40);
    EXPECT_TRUE(filter->IsDeferredUpdatePending());
    EXPECT_EQ(filter->MarkupTool().Amount(), 40);
    // Out of range on purpose: the tool must get the limited radius, not 500, or its popup would
    // show a value the filter does not use.
    filter->OnRadiusChanged(500);
    EXPECT_EQ(filter->UiParams().Radius, LensRadiusMax);
    EXPECT_EQ(filter->MarkupTool().Amount(), LensRadiusMax);
    // Lets the scheduled preview finish before the fixture detaches the filter.
    ASSERT_TRUE(settle());
}

struct BoundsCase
{
    const char* name;
    // grow is the expected growth on each side, in pixels.
    int radius, creamy, grow;
};

TEST(LensBlurFilter, OpacityBoundsGrowByTheBlurReach)
{
    // The numbers fit radius * (1 + creamy / 100), cut to whole pixels and at least 1: 15 * 1.5 =
    // 22.5 gives 22, 10 * 0.5 gives 5, and 15 * 0 = 0 gives 1.
    const BoundsCase cases[] = {
        { "creamy", 15, 50, 22 },
        { "full ring", 15, -100, 1 },
        { "half ring", 10, -50, 5 },
        { "plain", 15, 0, 15 },
    };
    Nuvra::Test::ensureIsolatedGuiApplication();
    for (const BoundsCase& c : cases) {
        SmartPtr<Open<LensBlur>> filter(new Open<LensBlur>);
        filter->OnRadiusChanged(c.radius);
        filter->OnCreamyChanged(c.creamy);
        RectT<int> r(10, 20, 30, 40);
        // Changes the rectangle in place and does not stop it at 0: growing by 22 gives (-12, -2,
        // 52, 62).
        filter->PrepareOpacityBounds(r);
        EXPECT_EQ(r, RectT<int>(10 - c.grow, 20 - c.grow, 30 + c.grow, 40 + c.grow)) << c.name;
    }
}

TEST(LensBlurFilter, ImageRectangleAtALevel)
{
    EXPECT_EQ(LensBlur::ImageRectAtLevel({ 3000, 2000 }, { 0, 0 }, 0), Nuvra::Detail::RectT<double>(0, 0, 3000, 2000));
    // Level 2 is a quarter of full size: the width of 3000 becomes 750 and the offset of 100
    // becomes 25, so the right edge is 750 - 25 = 725. The offset is subtracted because the
    // rectangle is in layer coordinates.
    EXPECT_EQ(
        LensBlur::ImageRectAtLevel({ 3000, 2000 }, { 100, 40 }, 2), Nuvra::Detail::RectT<double>(-25, -10, 725, 490));
}

} // namespace test_focusblurfilters
