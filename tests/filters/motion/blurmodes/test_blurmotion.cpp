/*
 * Checks the motion blur filter against its engine and checks how its parameters travel. The pixel
 * tests load a plane, attach the filter, compute the full-size result and compare it with
 * BlurMotionCore run directly on the same source, with and without a stroke mixing. The panel
 * tests emit the widgets' signals themselves and look at whether an update is then waiting, which
 * is why they settle the filter first. The remaining tests send parameters through settings,
 * presets and document metadata, including values out of range, and mostly need no workspace.
 */
#include "filters/motion/blurmodes/blurmotion.h"

#include "base/settings.h"
#include "filtercores/motion/blurmotioncore.h"
#include "filtercores/presets/basepreset.h"
#include "filters/framework/filterfooter.h"
#include "filters/motion/blurmodes/blurmodefixture.h"
#include "filters/motion/blurmodes/fakestrokemixing.h"
#include "gui/params/param.h"
#include "support/testpaths.h"
#include "ui_blurmotion.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

namespace test_blurmotion {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;
using namespace Nuvra::Document::Test;

// The protected operations that the framework calls, opened for the tests.
class TestBlurMotion : public BlurMotion
{
public:
    using BlurMotion::BlurMotion;
    using BlurMotion::IsEqualParams;
    using BlurMotion::ParamsToMT;
    using BlurMotion::PrepareOpacityBounds;
    using BlurMotion::RestoreParamsFromMeta;
    using BlurMotion::SaveParamsToMeta;
    using SimpleFilter::hasFlag;
};

using BlurMotionTest = BlurModeFixture<TestBlurMotion>;

// The engine run directly on the loaded plane over the whole of it.
SmartPtr<PixelPlane> engineResult(const PixelPlane& src, const BlurMotion::sParams& params)
{
    // A copy of the source, so the output has the right size and channels before the engine fills
    // the whole rectangle.
    SmartPtr<PixelPlane> dst(new PixelPlane(src));
    EXPECT_TRUE(BlurMotionCore(src, *dst, tRegion<int>(src.rect()), 0, params, nullptr));
    return dst;
}

// An empty params initialiser keeps the record's defaults, angle 45 and distance 5.
struct EngineCase
{
    const char* what;
    BlurMotion::sParams params;
    bool alphaRamp;
};

TEST_F(BlurMotionTest, FullSizeResultEqualsTheEngineBitForBit)
{
    const EngineCase cases[] = {
        { "defaults", {}, false },
        { "horizontal, long", { 0, 40 }, false },
        { "steep, with a varying alpha", { 100, 17 }, true },
    };
    for (const EngineCase& c : cases) {
        load(SizeT<int>(160, 96), RectT<int>(0, 0, 160, 96), c.alphaRamp);
        attach(new TestBlurMotion);
        filter->SetParams(c.params);
        ASSERT_TRUE(fullResult()) << c.what;
        expectSamePlane(layerPlane(), *engineResult(*source, c.params), c.what);
        // Takes the filter off before the next load() replaces the workspace. The framework calls
        // TearDown() once more after the test, which then only clears a filter that is already
        // gone.
        TearDown();
    }
}

TEST_F(BlurMotionTest, WithStrokesTheResultIsTheMixingOfTheBlur)
{
    load(SizeT<int>(128, 64), RectT<int>(0, 0, 128, 64));
    // Shared with the filter, so the test can read the counter and switch the strokes off while
    // the filter still uses the object.
    auto mixing = std::make_shared<FakeStrokeMixing>();
    attach(new TestBlurMotion);
    filter->SetStrokeMixing(mixing);
    const BlurMotion::sParams params { 30, 12 };
    filter->SetParams(params);
    ASSERT_TRUE(fullResult());
    // Without this check, a filter that ignored the mixing would be noticed only through the pixel
    // comparison below.
    EXPECT_GT(mixing->mixes.load(), 0);

    // The same mixing applied to the engine directly.
    SmartPtr<PixelPlane> expected(new PixelPlane(*source));
    // A second object, so the expected pixels come from the same blending without adding to the
    // counter of the filter's own mixing.
    FakeStrokeMixing direct;
    direct.Mix(tRegion<int>(source->rect()), *source, *expected, nullptr,
        [&](const PixelPlane& s, PixelPlane& d, const tRegion<int>& r) {
            BlurMotionCore(s, d, r, 0, params, nullptr);
        });
    expectSamePlane(layerPlane(), *expected, "mixed by strokes");

    // A change of the strokes drops what was computed and evaluates again; without strokes the
    // blur stands alone.
    mixing->used = false;
    // The filter cannot notice a plain field being changed, so it has to be told. The field is
    // written after fullResult() has settled, when no job is running that could be reading it.
    filter->OnStrokesChanged();
    EXPECT_FALSE(filter->IsEqualParams());
    ASSERT_TRUE(fullResult());
    expectSamePlane(layerPlane(), *engineResult(*source, params), "strokes no longer used");
}

TEST_F(BlurMotionTest, OpacityBoundsGrowByTheDistance)
{
    TestBlurMotion motion;
    // With the default distance of 5 each side moves out by the full 5, so 10 becomes 5 and 20
    // becomes 25. The angle of 45 does not reduce that.
    RectT<int> bounds(10, 10, 20, 20);
    motion.PrepareOpacityBounds(bounds);
    EXPECT_EQ(bounds, RectT<int>(5, 5, 25, 25));
}

TEST_F(BlurMotionTest, PanelChangesRequestAPreviewOnlyWhenTheValueChanges)
{
    load(SizeT<int>(64, 32), RectT<int>(0, 0, 64, 32));
    attach(new TestBlurMotion);
    // Attaching may leave an update waiting, which would spoil the check below that an unchanged
    // value starts none.
    ASSERT_TRUE(settle());
    QWidget* panel = filter->MakePropertyUI();
    ASSERT_TRUE(panel);
    EXPECT_EQ(filter->MakePropertyUI(), panel) << "one panel";
    EXPECT_EQ(filter->form()->vAngle->value(), 45);
    EXPECT_EQ(filter->form()->vDistance->value(), 5);

    // Releasing a slider at its value starts nothing.
    emit filter->form()->vAngle->finalizedValue(45);
    EXPECT_FALSE(filter->IsDeferredUpdatePending());
    // 9 differs from the current 5, so the same signal that did nothing for the angle now stores
    // the value and requests a preview.
    emit filter->form()->vDistance->finalizedValue(9);
    EXPECT_TRUE(filter->IsDeferredUpdatePending());
    EXPECT_EQ(filter->Params().Distance, 9);
    ASSERT_TRUE(settle());

    // Restore Defaults asks for a preview even when nothing changes.
    filter->OnRestoreDefaults();
    EXPECT_TRUE(filter->IsDeferredUpdatePending());
    EXPECT_EQ(filter->Params(), BlurMotion::sParams());
    EXPECT_EQ(filter->form()->vDistance->value(), 5);
    ASSERT_TRUE(settle());
    // By now the parameters already equal the defaults, so the request can only come from the call
    // itself.
    filter->OnRestoreDefaults();
    EXPECT_TRUE(filter->IsDeferredUpdatePending());

    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    // The panel keeps its preferred size but is never smaller than 220 by 66. The saved picture is
    // not compared with anything; just the saving is checked.
    panel->resize(panel->sizeHint().expandedTo(QSize(220, 66)));
    EXPECT_TRUE(panel->grab().save(Nuvra::Test::testPath("screenshots", u"/motion-blur-panel.png")));
}

TEST_F(BlurMotionTest, FullPanelFooterDrivesTheFilter)
{
    load(SizeT<int>(64, 32), RectT<int>(0, 0, 64, 32));
    // These constructor arguments give the panel with the footer, and with them a filter that
    // needs no split view and starts with the fixed box on.
    attach(new TestBlurMotion(true, false));
    EXPECT_FALSE(filter->IsNeedSplit());
    EXPECT_TRUE(filter->hasFlag(SimpleFilter::FixedBox)) << "the full panel starts with the fixed box";
    ASSERT_TRUE(settle());
    QWidget* panel = filter->MakePropertyUI();
    // Moved away from the defaults first, so that the footer's Defaults signal has something to
    // reset.
    filter->SetParams({ 90, 50 });
    ASSERT_TRUE(settle());
    emit filter->form()->filterWidget->DefaultsClicked();
    EXPECT_EQ(filter->Params(), BlurMotion::sParams());
    EXPECT_TRUE(filter->IsDeferredUpdatePending());
    emit filter->form()->filterWidget->PreviewFixedBox(false);
    EXPECT_FALSE(filter->hasFlag(SimpleFilter::FixedBox));

    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    panel->resize(panel->sizeHint().expandedTo(QSize(220, 66)));
    EXPECT_TRUE(panel->grab().save(Nuvra::Test::testPath("screenshots", u"/motion-blur-panel-full.png")));
}

struct SettingsCase
{
    const char* what;
    // An invalid QVariant means that the key is not written at all, which is a different case from
    // a key with an unusable value.
    QVariant angle, distance;
    BlurMotion::sParams expected;
};

// A missing key gives the default, whereas text that is not a number reads as 0: the angle stays 0
// and the distance is brought to DistanceMin. Distances beyond either end, such as -40 or 1 << 30,
// stop at the nearest limit.
TEST_F(BlurMotionTest, SettingsAreReadIntoThePanelsRanges)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    TSettings<QSettings> settings(&store);
    const SettingsCase cases[] = {
        { "missing keys", QVariant(), QVariant(), { 45, 5 } },
        { "in range", 120, 300, { 120, 300 } },
        { "negative distance", 10, -40, { 10, BlurMotion::DistanceMin } },
        { "huge distance", 10, 1 << 30, { 10, BlurMotion::DistanceMax } },
        { "not a number", QStringLiteral("x"), QStringLiteral("y"), { 0, BlurMotion::DistanceMin } },
    };
    for (const SettingsCase& c : cases) {
        // Cleared for each case, otherwise the missing keys would still be found with values from
        // an earlier one.
        store.clear();
        if (c.angle.isValid())
            store.setValue(QStringLiteral("Angle"), c.angle);
        if (c.distance.isValid())
            store.setValue(QStringLiteral("Distance"), c.distance);
        TestBlurMotion motion; // no panel: the parameters are still read
        motion.RestoreParameters(settings, true);
        EXPECT_EQ(motion.Params(), c.expected) << c.what;
    }

    TestBlurMotion motion;
    motion.SetParams({ 77, 123 });
    // Emptied so that the values read back, 77 and 123, can only come from SaveParameters().
    store.clear();
    motion.SaveParameters(settings, true);
    TestBlurMotion again;
    again.RestoreParameters(settings, true);
    EXPECT_EQ(again.Params(), motion.Params());
}

TEST_F(BlurMotionTest, PresetsCarryTheParametersInRange)
{
    BlurMotion::sParams params { 12, 34 };
    BasePreset preset(QStringLiteral("p"), 0);
    BlurMotion::FilterParamsToPreset(params, preset);
    QString text;
    preset.saveTo(text);
    // The exact text is fixed here because presets are stored in this form: a changed option key
    // or separator would make those already stored unreadable. The angle 12 and the distance 34
    // appear under their numeric keys.
    EXPECT_EQ(text, "name{=}p{;}version{=}1.1{;}1934442862{=}12{;}1934443625{=}34");

    // Starts with values unlike the preset's, so both fields must really be overwritten to match.
    BlurMotion::sParams read { 1, 2 };
    BlurMotion::FilterParamsFromPreset(preset, read);
    EXPECT_EQ(read, params);

    // Missing options keep the record's values; a negative distance is brought into range.
    BasePreset partial(QStringLiteral("q"), 0);
    // Only the distance is set, so the angle of 12 read just before must survive.
    partial.set(BlurMotion::PresetDistance, -7);
    BlurMotion::FilterParamsFromPreset(partial, read);
    EXPECT_EQ(read, (BlurMotion::sParams { 12, BlurMotion::DistanceMin }));
}

TEST_F(BlurMotionTest, MetadataHolderIsUnsharedBeforeItIsWritten)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    TestBlurMotion motion;
    shared_ptr<DocumentData> first(new DocumentData);
    EXPECT_FALSE(motion.RestoreParamsFromMeta(first)) << "no record";

    motion.SetParams({ 10, 20 });
    motion.SaveParamsToMeta(first);
    // Both pointers now refer to one document and one stored record. Saving through second must
    // give it a record of its own, or the 10 and 20 saved through first would turn into 30 and 40.
    shared_ptr<DocumentData> second = first; // a later version sharing the metadata
    motion.SetParams({ 30, 40 });
    motion.SaveParamsToMeta(second);

    TestBlurMotion reader;
    ASSERT_TRUE(reader.RestoreParamsFromMeta(first));
    EXPECT_EQ(reader.Params(), (BlurMotion::sParams { 10, 20 })) << "the earlier version keeps its parameters";
    ASSERT_TRUE(reader.RestoreParamsFromMeta(second));
    EXPECT_EQ(reader.Params(), (BlurMotion::sParams { 30, 40 }));

    // A stored record out of range (from an older or damaged file) is brought into range.
    motion.SetParams({ 30, 40 });
    DocumentData* data = second.ExclusiveData();
    // Written straight into the stored holder, past SetParams() and SaveParamsToMeta(), so that
    // the reading side alone has to deal with the -5.
    rwBlurParamsHolder<BlurMotion::ParamsDataHolder>(*data, BlurMotion::MetaValueName)->params.Distance = -5;
    ASSERT_TRUE(reader.RestoreParamsFromMeta(second));
    EXPECT_EQ(reader.Params().Distance, BlurMotion::DistanceMin);

    // A value of another kind under the name is no record.
    data->MetaData_rwGetSection(BlurParamsSection).ExclusiveData()->SetValue("Motion", 5);
    // The name now holds a plain integer instead of a parameter holder, and restoring must report
    // failure just as it does when the name is absent.
    EXPECT_FALSE(reader.RestoreParamsFromMeta(second));
}

} // namespace test_blurmotion
