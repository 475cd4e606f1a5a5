/*
 * Checks the radial blur mode from its engine call up to its panel, settings, presets and document
 * metadata. The picture tests run the filter through the shared fixture and compare the layer with
 * a direct call of the engine, or with a mixing of that call when strokes limit the blur. The
 * remaining tests cover the conversion between clicked pixels and the centre in percent, the
 * margin the blur adds to the opacity bounds, and the agreement of panel controls with parameters.
 * Each storage route is also fed values out of range, which have to come back as legal parameters.
 */
#include "filters/motion/blurmodes/blurradial.h"

#include "base/settings.h"
#include "filtercores/motion/blurradialcore.h"
#include "filtercores/presets/basepreset.h"
#include "filters/motion/blurmodes/blurmodefixture.h"
#include "filters/motion/blurmodes/fakestrokemixing.h"
#include "gui/pad/nuvrashift.h"
#include "gui/params/param.h"
#include "support/testpaths.h"
#include "ui_blurradial.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

namespace test_blurradial {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;
using namespace Nuvra::Document::Test;
using Params = BlurRadial::sParams;

// Makes inherited members callable from the tests and overrides nothing, so what is tested is the
// behaviour of BlurRadial itself.
class TestBlurRadial : public BlurRadial
{
public:
    using BlurRadial::BlurRadial;
    using BlurRadial::IsEqualParams;
    using BlurRadial::PrepareOpacityBounds;
    using BlurRadial::RestoreParamsFromMeta;
    using BlurRadial::SaveParamsToMeta;
    using SimpleFilter::hasFlag;
};

using BlurRadialTest = BlurModeFixture<TestBlurRadial>;

// Gives the reference picture. The target starts as a copy of the source and the engine then runs
// over the whole source rectangle. `origin` is the layer's top left corner in the document; it
// matters because the blur centre is relative to the document, not to the layer.
SmartPtr<PixelPlane> engineResult(
    const PixelPlane& src, const Params& params, const SizeT<int>& docSize, const PointT<int>& origin)
{
    SmartPtr<PixelPlane> dst(new PixelPlane(src));
    EXPECT_TRUE(BlurRadialCore(src, *dst, tRegion<int>(src.rect()), 0, params, nullptr, docSize, origin));
    return dst;
}

struct EngineCase
{
    const char* what;
    Params params;
    SizeT<int> docSize;
    // In document pixels as left, top, right, bottom, with the last two exclusive: { 20, 10, 170,
    // 100 } is a layer of 150 x 90.
    RectT<int> layer;
    bool alphaRamp;
};

TEST_F(BlurRadialTest, FullSizeResultEqualsTheEngineBitForBit)
{
    const EngineCase cases[] = {
        { "zoom at the centre", {}, { 160, 96 }, { 0, 0, 160, 96 }, false },
        { "spin off centre, unequal amounts", { 40, 10, false, { 30.0, -20.0 } }, { 160, 96 }, { 0, 0, 160, 96 },
            false },
        { "layer placed inside a larger document", { 12, 30, true, { -50.5, 40.2 } }, { 200, 120 },
            { 20, 10, 170, 100 }, false },
        { "varying alpha", { 20, 20, true, { 10.0, 10.0 } }, { 128, 80 }, { 0, 0, 128, 80 }, true },
    };
    for (const EngineCase& c : cases) {
        load(c.docSize, c.layer, c.alphaRamp);
        attach(new TestBlurRadial);
        filter->SetParams(c.params);
        ASSERT_TRUE(fullResult()) << c.what;
        expectSamePlane(layerPlane(), *engineResult(*source, c.params, c.docSize, c.layer.topLeft()), c.what);
        // Ends the case so that the next one can load another document and attach a fresh filter.
        // The framework calls TearDown once more after the body, so it has to bear being run
        // twice.
        TearDown();
    }
}

TEST_F(BlurRadialTest, WithStrokesTheResultIsTheMixingOfTheBlur)
{
    const SizeT<int> size(128, 64);
    load(size, RectT<int>(size));
    auto mixing = std::make_shared<FakeStrokeMixing>();
    attach(new TestBlurRadial);
    filter->SetStrokeMixing(mixing);
    const Params params { 25, 8, false, { 20.0, 0.0 } };
    filter->SetParams(params);
    ASSERT_TRUE(fullResult());
    // Proves that the filter went through the mixer at all, apart from the comparison of pixels
    // below.
    EXPECT_GT(mixing->mixes.load(), 0);

    SmartPtr<PixelPlane> expected(new PixelPlane(*source));
    // A second mixer keeps the reference run out of the count checked above. It passes its own
    // region to the blur, so the callback must use `r` and not the whole rectangle.
    FakeStrokeMixing direct;
    direct.Mix(tRegion<int>(source->rect()), *source, *expected, nullptr,
        [&](const PixelPlane& s, PixelPlane& d, const tRegion<int>& r) {
            BlurRadialCore(s, d, r, 0, params, nullptr, size, PointT<int>());
        });
    expectSamePlane(layerPlane(), *expected, "mixed by strokes");

    filter->OnStrokesChanged();
    // The parameters are the same as before the call, so it is the stroke change alone that makes
    // the comparison fail.
    EXPECT_FALSE(filter->IsEqualParams()) << "a stroke change drops what was computed";
}

TEST(BlurRadialCentre, ClickedPixelsAndTheEnginesCentre)
{
    const SizeT<int> doc(1000, 500);
    struct Case
    {
        Nuvra::Detail::IPoint pixel;
        double x, y;
    };
    // A pixel stands for its middle, x runs from -100 to 100 and y grows upwards. Pixel 499 of
    // 1000 gives 499.5 / 1000 x 200 - 100 = -0.1, and row 249 of 500 gives 100 - 249.5 / 500 x 200
    // = 0.2.
    const Case cases[] = { { { 0, 0 }, -99.9, 99.8 }, { { 499, 249 }, -0.1, 0.2 }, { { 999, 499 }, 99.9, -99.8 } };
    for (const Case& c : cases) {
        const BlurRadial::sCenter centre = BlurRadial::CenterFromImagePixel(c.pixel, doc);
        EXPECT_NEAR(centre.x, c.x, 1e-9);
        EXPECT_NEAR(centre.y, c.y, 1e-9);
        const Nuvra::Detail::DPoint p = radialCentreInPixels(centre, doc);
        // The way back ends at the middle of the pixel, hence the added 0.5.
        EXPECT_NEAR(p.x, c.pixel.x + 0.5, 1e-9);
        EXPECT_NEAR(p.y, c.pixel.y + 0.5, 1e-9);
    }
}

TEST_F(BlurRadialTest, OpacityBoundsGrowByTheReachOfTheBlur)
{
    const SizeT<int> doc(200, 100);
    EXPECT_EQ(BlurRadial::ReachMargin(Params(), RectT<int>(doc), radialCentreInPixels({}, doc)), 1);
    // The farthest corner is sqrt(100² + 50²) = 111.80 from the centre (100, 50), and 112.80 is
    // one more. The product is 24.61, cut to 24. The other amount, 3, would give 0.74 and so 0.
    EXPECT_EQ(BlurRadial::ReachMargin({ 100, 3, true, {} }, RectT<int>(doc), radialCentreInPixels({}, doc)), 24)
        << "trunc(100 x 112.80 x pi / 1440)";
    // Both amounts are raised to 1, which gives 112.80 x pi / 1440 = 0.25 and so a margin of 0.
    EXPECT_EQ(BlurRadial::ReachMargin({ -500, -9, true, {} }, RectT<int>(doc), radialCentreInPixels({}, doc)), 0)
        << "amounts out of range count as the nearest in range";

    load(doc, RectT<int>(doc));
    attach(new TestBlurRadial);
    RectT<int> bounds(doc);
    filter->PrepareOpacityBounds(bounds);
    // The default parameters have a margin of 1, added on all four sides.
    EXPECT_EQ(bounds, RectT<int>(-1, -1, 201, 101));
}

TEST_F(BlurRadialTest, CentreControlsStayInStep)
{
    load(SizeT<int>(100, 50), RectT<int>(0, 0, 100, 50));
    attach(new TestBlurRadial);
    // Finishes the evaluation begun by attaching, since the checks below read a pending update as
    // the effect of the last control used.
    ASSERT_TRUE(settle());
    ASSERT_TRUE(filter->MakePropertyUI());
    auto& form = *filter->form();

    // Typing within 0.001 of the centre restarts nothing and leaves the pad.
    form.vXcoord->setValue(0.0005);
    EXPECT_FALSE(filter->IsDeferredUpdatePending());
    EXPECT_EQ(form.vCenterPt->value(), QPointF(0, 0));

    // Typing moves the pad and starts a preview.
    form.vXcoord->setValue(50.0);
    EXPECT_TRUE(filter->IsDeferredUpdatePending());
    EXPECT_EQ(filter->Params().Center.x, 50.0);
    // The pad works in fractions and the fields in percent, so 50.0 shows as 0.5.
    EXPECT_EQ(form.vCenterPt->value(), QPointF(0.5, 0));
    ASSERT_TRUE(settle());

    // Dragging the pad updates the fields only; the release updates the parameters.
    emit form.vCenterPt->shiftChanged(QPointF(-0.25, 0.75));
    EXPECT_EQ(form.vXcoord->value(), -25.0);
    EXPECT_EQ(form.vYcoord->value(), 75.0);
    EXPECT_EQ(filter->Params().Center.x, 50.0);
    EXPECT_FALSE(filter->IsDeferredUpdatePending());
    emit form.vCenterPt->valueChanged(QPointF(-0.25, 0.75));
    EXPECT_EQ(filter->Params().Center.x, -25.0);
    EXPECT_EQ(filter->Params().Center.y, 75.0);
    EXPECT_TRUE(filter->IsDeferredUpdatePending());
    ASSERT_TRUE(settle());

    // A set-centre click updates all three; one beside the image lands on its edge.
    filter->OnSetCenter(Nuvra::Detail::IPoint(24, 12));
    // In a document of 100 x 50, pixel (24, 12) gives 24.5 / 100 x 200 - 100 = -51 and 100 - 12.5
    // / 50 x 200 = 50.
    EXPECT_NEAR(filter->Params().Center.x, -51.0, 1e-9);
    EXPECT_NEAR(filter->Params().Center.y, 50.0, 1e-9);
    EXPECT_NEAR(form.vXcoord->value(), -51.0, 1e-9);
    EXPECT_NEAR(form.vCenterPt->value().y(), 0.5, 1e-9);
    filter->OnSetCenter(Nuvra::Detail::IPoint(5000, -7000));
    // The result is exactly 100, beyond the middle of the last column, which would be 99.5 / 100 x
    // 200 - 100 = 99.
    EXPECT_EQ(filter->Params().Center.x, 100.0);
    EXPECT_EQ(filter->Params().Center.y, 100.0);

    // Without an image window the set-centre button does not stay on.
    form.btnSetCenter->setChecked(true);
    EXPECT_FALSE(form.btnSetCenter->isChecked());

    // The mode's radio button.
    form.vSpin->setChecked(true);
    EXPECT_FALSE(filter->Params().ZoomMode);

    // Saving an image does not create missing folders.
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    QWidget* panel = filter->MakePropertyUI();
    panel->resize(panel->sizeHint().expandedTo(QSize(220, 240)));
    EXPECT_TRUE(panel->grab().save(Nuvra::Test::testPath("screenshots", u"/radial-blur-panel.png")));
}

TEST_F(BlurRadialTest, LinkedAmountsMoveTogether)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    TSettings<QSettings> settings(&store);
    load(SizeT<int>(64, 32), RectT<int>(0, 0, 64, 32));
    attach(new TestBlurRadial);

    // A stored link with amounts that differ is dropped when the panel shows them.
    store.setValue(QStringLiteral("isLinked"), true);
    store.setValue(QStringLiteral("AmountDark"), 7);
    store.setValue(QStringLiteral("AmountLight"), 9);
    filter->RestoreParameters(settings, false);
    // The amounts are compared when the panel is filled, so a filter without one still reports the
    // stored link.
    EXPECT_TRUE(filter->IsLinked()) << "without a panel nothing is shown yet";
    ASSERT_TRUE(filter->MakePropertyUI());
    EXPECT_FALSE(filter->IsLinked());

    // Both stored amounts are now 7. The link is still set in the store, because dropping it
    // changed the filter and nothing was saved since.
    store.setValue(QStringLiteral("AmountLight"), 7);
    filter->RestoreParameters(settings, false);
    EXPECT_TRUE(filter->IsLinked());
    ASSERT_TRUE(settle());
    // Stands for the user finishing an edit of one amount; the other has to follow in the
    // parameters and in its control.
    emit filter->form()->vAmountDark->finalizedValue(40);
    EXPECT_EQ(filter->Params().AmountDark, 40);
    EXPECT_EQ(filter->Params().AmountLight, 40);
    EXPECT_EQ(filter->form()->vAmountLight->value(), 40);
    EXPECT_TRUE(filter->IsDeferredUpdatePending());
    ASSERT_TRUE(settle());

    // Restore Defaults keeps the link and asks for a preview even when nothing changes.
    filter->OnRestoreDefaults();
    EXPECT_TRUE(filter->IsLinked());
    EXPECT_EQ(filter->Params(), Params());
    ASSERT_TRUE(settle());
    // The parameters are already the defaults here, so the pending update cannot come from a
    // changed value.
    filter->OnRestoreDefaults();
    EXPECT_TRUE(filter->IsDeferredUpdatePending());
}

struct SettingsCase
{
    const char* what;
    // A default-constructed QVariant is invalid and means that the key is left out of the store.
    QVariant dark, light, x, y;
    Params expected;
};

TEST(BlurRadialSettings, ValuesAreReadIntoThePanelsRanges)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    TSettings<QSettings> settings(&store);
    // Strengths end up in 1 to 100 and centre values in -100 to 100. Text that is no usable
    // number, "nan" included, gives 1 for a strength and 0 for a centre value, while a missing key
    // gives the default.
    const SettingsCase cases[] = {
        { "missing", {}, {}, {}, {}, Params() },
        { "in range", 30, 60, 12.5, -99.0, { 30, 60, true, { 12.5, -99.0 } } },
        { "negative strengths", -5, 0, 0.0, 0.0, { 1, 1, true, {} } },
        { "beyond the range", 1000, 101, 1e300, -1e9, { 100, 100, true, { 100.0, -100.0 } } },
        { "not numbers", QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("nan"), QStringLiteral("c"),
            { 1, 1, true, {} } },
    };
    for (const SettingsCase& c : cases) {
        // Keys of the previous case must not show through where this one leaves a key out.
        store.clear();
        const std::pair<const char*, const QVariant*> values[]
            = { { "AmountDark", &c.dark }, { "AmountLight", &c.light }, { "Center.X", &c.x }, { "Center.Y", &c.y } };
        for (const auto& [key, value] : values)
            if (value->isValid())
                store.setValue(QString::fromLatin1(key), *value);
        TestBlurRadial radial;
        radial.RestoreParameters(settings, false);
        EXPECT_EQ(radial.Params(), c.expected) << c.what;
    }

    TestBlurRadial radial;
    radial.SetParams({ 11, 22, false, { -3.25, 4.5 } });
    store.clear();
    radial.SaveParameters(settings, false);
    TestBlurRadial again;
    again.RestoreParameters(settings, false);
    EXPECT_EQ(again.Params(), radial.Params());
}

TEST(BlurRadialPresets, OptionsRoundTripAndAreBroughtIntoRange)
{
    BasePreset preset(QStringLiteral("p"), 0);
    BlurRadial::FilterParamsToPreset({ 12, 34, false, { 0.123456789, -50.0 } }, preset);
    // The centre is stored as rounded text, so 0.123456789 comes back as 0.123457 and the
    // comparison below uses the rounded value.
    EXPECT_EQ(preset.get(BlurRadial::PresetCenterX, QString()), "0.123457");
    EXPECT_EQ(preset.get(BlurRadial::PresetZoomMode, QString()), "0");
    Params read;
    BlurRadial::FilterParamsFromPreset(preset, read);
    EXPECT_EQ(read, (Params { 12, 34, false, { 0.123457, -50.0 } }));

    // A preset without a centre sets it to the image centre; a centre that is no number gives 0;
    // strengths out of range are brought into it; missing strengths keep the record's.
    BasePreset partial(QStringLiteral("q"), 0);
    partial.set(BlurRadial::PresetAmountDark, -3);
    partial.set(BlurRadial::PresetCenterY, "abc");
    // `read` still holds { 12, 34, false, { 0.123457, -50.0 } }. The stored -3 becomes 1, while 34
    // and the mode stay as they were because the preset lacks them. Both centre values become 0.
    BlurRadial::FilterParamsFromPreset(partial, read);
    EXPECT_EQ(read, (Params { 1, 34, false, { 0.0, 0.0 } }));
    partial.set(BlurRadial::PresetCenterX, "1e999");
    BlurRadial::FilterParamsFromPreset(partial, read);
    EXPECT_EQ(read.Center.x, BlurRadial::CenterMax) << "an overflowing number lands on the edge";
}

TEST(BlurRadialMeta, HolderIsUnsharedAndReadIntoRange)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    TestBlurRadial radial;
    shared_ptr<DocumentData> first(new DocumentData);
    // Data without a radial record is reported by the return value.
    EXPECT_FALSE(radial.RestoreParamsFromMeta(first));
    radial.SetParams({ 10, 20, false, { 1.0, 2.0 } });
    radial.SaveParamsToMeta(first);
    // Both handles now refer to the same record. The second save must give `second` a holder of
    // its own, or `first` would read 30 and 40 instead of 10 and 20.
    shared_ptr<DocumentData> second = first;
    radial.SetParams({ 30, 40, true, { 3.0, 4.0 } });
    radial.SaveParamsToMeta(second);

    TestBlurRadial reader;
    ASSERT_TRUE(reader.RestoreParamsFromMeta(first));
    EXPECT_EQ(reader.Params(), (Params { 10, 20, false, { 1.0, 2.0 } }));
    ASSERT_TRUE(reader.RestoreParamsFromMeta(second));
    EXPECT_EQ(reader.Params(), (Params { 30, 40, true, { 3.0, 4.0 } }));

    DocumentData* data = second.ExclusiveData();
    auto* holder = rwBlurParamsHolder<BlurRadial::ParamsDataHolder>(*data, BlurRadial::MetaValueName);
    // Writes straight into the holder, past SetParams and SaveParamsToMeta, so it is the reading
    // that must bring the values into range.
    holder->params.AmountDark = -8;
    holder->params.Center.x = std::nan("");
    ASSERT_TRUE(reader.RestoreParamsFromMeta(second));
    EXPECT_EQ(reader.Params().AmountDark, BlurRadial::AmountMin);
    EXPECT_EQ(reader.Params().Center.x, 0.0);
    // The motion record under its own name is a different holder: no radial record.
    EXPECT_EQ(
        rwBlurParamsHolder<BlurParamsHolder<BlurMotionParams::sParams>>(*data, BlurRadial::MetaValueName), nullptr);
}

} // namespace test_blurradial
