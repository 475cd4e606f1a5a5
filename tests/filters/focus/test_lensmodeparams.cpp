// The text forms of the Iris Blur and Tilt Shift records, and the lens blur's settings.

#include "base/settings.h"
#include "filtercores/focus/bluririsparams.h"
#include "filtercores/focus/tiltshiftparams.h"
#include "filters/focus/bluriris.h"
#include "filters/focus/tiltshift.h"
#include "filters/lensblur/lensblur.h"
#include "support/criticalcapture.h"
#include "support/isolatedhome.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace test_lensmodeparams {

using namespace Nuvra;
using namespace Nuvra::Document::Filters;

// The text holds 15 fields split by semicolons. Seven lens values come first: radius, tool mode,
// flags, creamy, vertices, curvature, angle. Eight iris values follow: centre x and y, angle,
// radius x and y, shape, transition, midpoint. The order is the format, so moving a field breaks
// texts that are already stored.
TEST(BlurIrisText, DefaultsAndRoundTrip)
{
    BlurIrisParams defaults;
    EXPECT_EQ(defaults.asString(), QStringLiteral("15;0;0;0;3;0;0;0.5;0.5;0;0.133333;0.133333;0;2;0.5"));

    BlurIrisParams p;
    // Nearly every field differs from its default, so a field that is skipped or swapped on
    // reading shows up in the comparison.
    p.lens = { 40, 2, 1, -30, 6, 25, 90 };
    p.iris.CenterX = 0.25;
    p.iris.CenterY = 0.75;
    p.iris.Angle = -45.5;
    p.iris.RadiusX = 0.3;
    p.iris.RadiusY = 0.125;
    p.iris.Shape = 0.6;
    p.iris.Transition = 1.5;
    p.iris.Midpoint = 0.3;
    BlurIrisParams read;
    ASSERT_TRUE(read.setByString(p.asString()));
    EXPECT_EQ(read.lens, p.lens);
    EXPECT_TRUE(read.iris == p.iris);

    BlurIrisParams back;
    ASSERT_TRUE(back.setByString(defaults.asString()));
    // The text rounds to six significant digits, so the radius is compared with the printed value
    // and not with the default record.
    EXPECT_EQ(back.iris.RadiusX, 0.133333) << "six significant digits";
    EXPECT_EQ(back.lens, defaults.lens);
}

// Same seven lens fields, then nine for the band: centre x and y, angle, and transition, midpoint
// and sharp width for side 1 and again for side 2. That makes 16 fields, one more than Iris Blur.
TEST(TiltShiftText, DefaultsAndRoundTrip)
{
    TiltShiftParams defaults;
    EXPECT_EQ(defaults.asString(), QStringLiteral("15;0;0;0;3;0;0;0.5;0.5;0;0.15;0.5;0.2;0.15;0.5;0.2"));
    TiltShiftParams back;
    // Spoils the last field beforehand, so the comparison holds only if reading really sets it.
    back.band.SharpWidth2 = 0.4f;
    ASSERT_TRUE(back.setByString(defaults.asString()));
    EXPECT_TRUE(back.band == defaults.band);

    TiltShiftParams p;
    p.lens = { 70, 0, 1, 20, 5, -40, 180 };
    p.band.CenterX = 0.3;
    p.band.CenterY = 0.8;
    p.band.Angle = 1.5708f;
    p.band.Transition1 = 0.05f;
    p.band.Midpoint1 = 0.25f;
    p.band.SharpWidth1 = 0.125f;
    p.band.Transition2 = 0.3f;
    p.band.Midpoint2 = 0.75f;
    p.band.SharpWidth2 = 0.01f;
    TiltShiftParams read;
    ASSERT_TRUE(read.setByString(p.asString()));
    EXPECT_EQ(read.lens, p.lens);
    EXPECT_TRUE(read.band == p.band);
}

// One kind of damage, written out once in each mode's text form.
struct BadText
{
    // Shown with a failed check, to tell which case of the loop it came from.
    const char* name;
    const char* iris;
    const char* tilt;
};

// Every damaged text leaves the record as it was (here: the defaults) and says so.
TEST(FocusBlurText, DamagedTextsChangeNothing)
{
    // A text with 15 fields is refused by Tilt Shift and one with 16 by Iris Blur, so the count
    // alone separates the two modes. The case with a letter puts valid non-default values such as
    // 44 before the bad field: a reader that stored fields as it went would leave them behind.
    const BadText cases[] = {
        { "one field short", "15;0;0;0;3;0;0;0.5;0.5;0;0.1;0.1;0;2", "15;0;0;0;3;0;0;0.5;0.5;0;0.15;0.5;0.2;0.15;0.5" },
        { "trailing separator", "15;0;0;0;3;0;0;0.5;0.5;0;0.1;0.1;0;2;0.5;",
            "15;0;0;0;3;0;0;0.5;0.5;0;0.15;0.5;0.2;0.15;0.5;0.2;" },
        { "the other mode's text", "15;0;0;0;3;0;0;0.5;0.5;0;0.15;0.5;0.2;0.15;0.5;0.2",
            "15;0;0;0;3;0;0;0.5;0.5;0;0.133333;0.133333;0;2;0.5" },
        { "a letter in a lens field", "44;1;1;x;3;0;0;0.1;0.1;0;0.1;0.1;0;2;0.5",
            "44;1;1;x;3;0;0;0.1;0.1;0;0.15;0.5;0.2;0.15;0.5;0.2" },
        { "a real in an integer field", "15.5;0;0;0;3;0;0;0.5;0.5;0;0.1;0.1;0;2;0.5",
            "15.5;0;0;0;3;0;0;0.5;0.5;0;0.15;0.5;0.2;0.15;0.5;0.2" },
        { "an empty real", "15;0;0;0;3;0;0;0.5;;0;0.1;0.1;0;2;0.5", "15;0;0;0;3;0;0;0.5;0.5;0;0.15;;0.2;0.15;0.5;0.2" },
        { "a real that is not a number", "15;0;0;0;3;0;0;0.5;0.5;0;0.1;nan;0;2;0.5",
            "15;0;0;0;3;0;0;0.5;0.5;inf;0.15;0.5;0.2;0.15;0.5;0.2" },
        { "a decimal comma", "15;0;0;0;3;0;0;0,5;0.5;0;0.1;0.1;0;2;0.5",
            "15;0;0;0;3;0;0;0.5;0,5;0;0.15;0.5;0.2;0.15;0.5;0.2" },
        { "an integer beyond int", "99999999999;0;0;0;3;0;0;0.5;0.5;0;0.1;0.1;0;2;0.5",
            "99999999999;0;0;0;3;0;0;0.5;0.5;0;0.15;0.5;0.2;0.15;0.5;0.2" },
        { "empty text", "", "" },
    };
    // One message names the mode and says that the text is ignored.
    const auto saidOnce = [](const char* mode) {
        const QStringList& said = Nuvra::Test::CriticalCapture::messages();
        // Exactly one message is required, so a text with one bad field must not be reported
        // twice.
        return said.size() == 1 && said[0].startsWith(QLatin1String(mode))
            && said[0].endsWith(QLatin1String("the text is ignored."));
    };
    for (const BadText& c : cases) {
        // A new capture for each case keeps the messages of earlier cases out of the count.
        Nuvra::Test::CriticalCapture capture;
        BlurIrisParams iris;
        EXPECT_FALSE(iris.setByString(QString::fromLatin1(c.iris))) << c.name;
        EXPECT_EQ(iris.lens, LensBlurParams()) << c.name;
        EXPECT_TRUE(iris.iris.IsDefault()) << c.name;
        EXPECT_TRUE(saidOnce("Iris Blur parameters: ")) << c.name << ": " << capture.all().toStdString();
        // Both checks read the same message list, so the Iris Blur message has to go before the
        // Tilt Shift text is tried.
        capture.messages().clear();
        TiltShiftParams tilt;
        EXPECT_FALSE(tilt.setByString(QString::fromLatin1(c.tilt))) << c.name;
        EXPECT_EQ(tilt.lens, LensBlurParams()) << c.name;
        EXPECT_TRUE(tilt.band.IsDefault()) << c.name;
        EXPECT_TRUE(saidOnce("Tilt Shift parameters: ")) << c.name << ": " << capture.all().toStdString();
    }
}

// Numbers that convert but lie outside the ranges are limited, so zero radii and midpoints at
// the ends of the transition never reach the weight maps.
TEST(FocusBlurText, OutOfRangeValuesAreLimited)
{
    BlurIrisParams iris;
    // Field by field: radius 0, creamy -500, vertices 1, curvature 300 and lens angle -7, then
    // iris angle 530, radii 0 and -1, shape 9, transition -2 and midpoint 1. The text still counts
    // as valid, so setByString() returns true.
    ASSERT_TRUE(iris.setByString("0;0;0;-500;1;300;-7;0.5;0.5;530;0;-1;9;-2;1"));
    EXPECT_EQ(iris.lens.Radius, LensRadiusMin);
    EXPECT_EQ(iris.lens.Creamy, LensCreamyMin);
    EXPECT_EQ(iris.lens.Vertices, LensVerticesMin);
    EXPECT_EQ(iris.lens.Curvature, LensCurvatureMax);
    // The lens angle stops at its limit, unlike the iris angle below.
    EXPECT_EQ(iris.lens.Angle, LensAngleMin);
    // The iris angle is wrapped instead of limited: 530 - 360 = 170.
    EXPECT_DOUBLE_EQ(iris.iris.Angle, 170);
    EXPECT_EQ(iris.iris.RadiusX, Tool::IrisRadiusMin);
    EXPECT_EQ(iris.iris.RadiusY, Tool::IrisRadiusMin);
    EXPECT_EQ(iris.iris.Shape, Tool::IrisShapeMax);
    EXPECT_EQ(iris.iris.Transition, Tool::IrisTransitionMin);
    EXPECT_EQ(iris.iris.Midpoint, Tool::IrisMidpointMax);

    TiltShiftParams tilt;
    // Both sides of the band get values beyond their limits. The two midpoints are tried at
    // opposite ends, 0 and 1, and each is moved to the nearest allowed value.
    ASSERT_TRUE(tilt.setByString("15;0;0;0;3;0;0;0.5;0.5;1.5708;0;0;-1;-3;1;0"));
    EXPECT_FLOAT_EQ(tilt.band.Angle, 1.5708f) << "an angle is not wrapped";
    EXPECT_EQ(tilt.band.Transition1, Tool::TiltWidthMin);
    EXPECT_EQ(tilt.band.Midpoint1, Tool::TiltMidpointMin);
    EXPECT_EQ(tilt.band.SharpWidth1, Tool::TiltWidthMin);
    EXPECT_EQ(tilt.band.Transition2, Tool::TiltWidthMin);
    EXPECT_EQ(tilt.band.Midpoint2, Tool::TiltMidpointMax);
    EXPECT_EQ(tilt.band.SharpWidth2, Tool::TiltWidthMin);
}

// Gives each test an empty ini file that can be reached in two ways: the filters go through the
// settings wrapper, while the tests plant and inspect raw keys through the store. The store has to
// outlive the wrapper, which the order of the members below ensures.
class LensSettingsTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        store = std::make_unique<QSettings>(dir.filePath("lens.ini"), QSettings::IniFormat);
        settings = std::make_unique<TSettings<QSettings>>(store.get());
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<TSettings<QSettings>> settings;
};

TEST_F(LensSettingsTest, MissingKeysGiveTheDefaults)
{
    SmartPtr<LensBlur> filter(new LensBlur(false, true));
    // Moves the radius away from its default first. Otherwise the test would pass even if
    // restoring did nothing.
    filter->OnRadiusChanged(50);
    filter->RestoreParameters(*settings, true);
    EXPECT_EQ(filter->UiParams(), LensBlurParams());
}

TEST_F(LensSettingsTest, SavedValuesComeBack)
{
    SmartPtr<LensBlur> filter(new LensBlur(false, true));
    filter->OnRadiusChanged(31);
    filter->OnCreamyChanged(-20);
    filter->OnCurvatureChanged(45);
    filter->OnAngleChanged(200);
    // With true as the second argument, here and in the neighbouring tests, the stored values
    // themselves come back. The tests that pass false are about the presets.
    filter->SaveParameters(*settings, true);
    // The key names are part of the stored format; the tests below write the same keys directly.
    EXPECT_EQ(store->value("Radius").toInt(), 31);
    EXPECT_EQ(store->value("Angle").toInt(), 200);
    SmartPtr<LensBlur> other(new LensBlur(false, true));
    other->RestoreParameters(*settings, true);
    EXPECT_EQ(other->UiParams(), filter->UiParams());
}

TEST_F(LensSettingsTest, DamagedValuesAreLimited)
{
    // Two rules are at work here. A number outside the range moves to the nearest limit, so radius
    // 0 becomes the minimum and creamy 1000 the maximum. A value that cannot be read as an int
    // gives the default instead.
    store->setValue("Radius", 0);
    store->setValue("Creamy", 1000);
    store->setValue("Vertices", 99999);
    store->setValue("Curvature", "lots");
    store->setValue("Angle", "12345678901234");
    store->setValue("Flags", 3);
    SmartPtr<LensBlur> filter(new LensBlur(false, true));
    filter->RestoreParameters(*settings, true);
    const LensBlurParams& p = filter->UiParams();
    EXPECT_EQ(p.Radius, LensRadiusMin);
    EXPECT_EQ(p.Creamy, LensCreamyMax);
    EXPECT_EQ(p.Vertices, LensVerticesMax);
    EXPECT_EQ(p.Curvature, 0) << "text that is no number gives the default";
    EXPECT_EQ(p.Angle, 0) << "a number beyond int gives the default";
    EXPECT_EQ(p.Flags, 3);
}

TEST_F(LensSettingsTest, EmptyGroupAppliesTheFirstBuiltInPreset)
{
    SmartPtr<LensBlur> filter(new LensBlur(false, true));
    filter->RestoreParameters(*settings, false);
    // The separator is an entry of the preset list with an empty name. It is not included in the
    // built-in count, so user presets begin at index BuiltInPresetCount() + 1.
    ASSERT_EQ(filter->Presets().size(), 2) << "the default and the separator";
    EXPECT_EQ(filter->Presets()[0].name, QStringLiteral("NUVRA Default"));
    EXPECT_TRUE(filter->Presets()[1].name.isEmpty());
    EXPECT_EQ(filter->BuiltInPresetCount(), 1);
    EXPECT_EQ(filter->CurrentPresetIndex(), 0);
    EXPECT_EQ(filter->UiParams(), LensBlurParams());
    filter->SaveParameters(*settings, false);
    // The separator must not be saved as if it were a user preset.
    EXPECT_EQ(store->value("Presets/UserPresetCount").toInt(), 0);
}

TEST_F(LensSettingsTest, CurrentPresetDecidesTheLensOptions)
{
    // Stored values that disagree with the preset chosen below, so the result shows which of the
    // two wins.
    store->setValue("Radius", 60);
    store->setValue("ToolMode", 2);
    store->setValue("Presets/UserCurrentPreset", 3); // "NUVRA Strong Circle Bokeh"
    SmartPtr<BlurIris> iris(new BlurIris(false, true));
    iris->RestoreParameters(*settings, false);
    // The preset's radius 46 replaces the stored 60, but the tool mode stays at the stored 2,
    // because a preset does not carry one.
    EXPECT_EQ(iris->UiParams(), (LensBlurParams { 46, 2, 0, 0, 5, -52, 0 }));

    // The radius of 60 is still in the store from above and now counts, since no preset is
    // selected.
    store->setValue("Presets/UserCurrentPreset", -1);
    SmartPtr<BlurIris> stored(new BlurIris(false, true));
    stored->RestoreParameters(*settings, false);
    EXPECT_EQ(stored->UiParams().Radius, 60) << "only -1 keeps the stored values";
    EXPECT_EQ(stored->CurrentPresetIndex(), -1);

    // An index past the end of the list falls back to preset 0. Its radius of 15 is applied, not
    // the stored 60.
    store->setValue("Presets/UserCurrentPreset", 500);
    SmartPtr<TiltShift> beyond(new TiltShift(false, true));
    beyond->RestoreParameters(*settings, false);
    EXPECT_EQ(beyond->CurrentPresetIndex(), 0);
    EXPECT_EQ(beyond->UiParams().Radius, 15);
}

TEST_F(LensSettingsTest, UserPresetsRoundTripAndAnUnreadableOneIsSkipped)
{
    SmartPtr<TiltShift> filter(new TiltShift(false, true));
    filter->RestoreParameters(*settings, false);
    const int builtIn = filter->BuiltInPresetCount();
    for (int r : { 21, 22, 23 }) {
        // Appended behind the separator, in the place where saved user presets are found again
        // after a restore.
        BasePreset preset(QStringLiteral("mine %1").arg(r), 0);
        LensBlur::toPresetFromParams(preset, LensBlurParams { r, 0, 1, 10, 6, -20, 30 });
        filter->rwPresets().append(preset);
    }
    filter->SaveParameters(*settings, false);
    EXPECT_EQ(store->value("Presets/UserPresetCount").toInt(), 3);
    // User presets are numbered from 1, so this blanks "mine 22". The stored count stays at 3, and
    // reading has to step over the gap instead of stopping there.
    store->setValue("Presets/UserPreset2", "");

    SmartPtr<TiltShift> other(new TiltShift(false, true));
    other->RestoreParameters(*settings, false);
    // The built-in presets, one separator and the two user presets that can still be read.
    ASSERT_EQ(other->Presets().size(), builtIn + 1 + 2);
    EXPECT_EQ(other->Presets()[builtIn + 1].name, QStringLiteral("mine 21"));
    EXPECT_EQ(other->Presets()[builtIn + 2].name, QStringLiteral("mine 23")) << "the one after it is kept";
    LensBlurParams read;
    LensBlur::fromPresetToParams(other->Presets()[builtIn + 2], read);
    // Comparing the whole record shows that each lens value survived both the preset and the text
    // in the store.
    EXPECT_EQ(read, (LensBlurParams { 23, 0, 1, 10, 6, -20, 30 }));
}

TEST(LensPresets, BuiltInListsOfTheModes)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    QTemporaryDir dir;
    QSettings store(dir.filePath("p.ini"), QSettings::IniFormat);
    TSettings<QSettings> settings(&store);
    SmartPtr<BlurIris> iris(new BlurIris(false, true));
    SmartPtr<TiltShift> tilt(new TiltShift(false, true));
    iris->RestoreParameters(settings, false);
    tilt->RestoreParameters(settings, false);
    // The two modes have separate lists, so an index saved by one of them means a different preset
    // in the other.
    EXPECT_EQ(iris->BuiltInPresetCount(), 14);
    EXPECT_EQ(tilt->BuiltInPresetCount(), 19);
    EXPECT_EQ(iris->Presets()[13].name, QStringLiteral("NUVRA Snowflake Bokeh"));
    EXPECT_EQ(tilt->Presets()[18].name, QStringLiteral("NUVRA Super Star Bokeh"));
    // "NUVRA Default" of the modes stores no corners; the record keeps its range.
    EXPECT_EQ(iris->Presets()[0].get(LensBlur::PresetVertices, -1), 0);
    // The preset's 0 corners are raised to the minimum when it is applied. The fallback of -1 in
    // the check above shows that the 0 is really stored and not just missing.
    EXPECT_EQ(iris->UiParams().Vertices, LensVerticesMin);
    // The same name, different values in each list.
    LensBlurParams a, b;
    LensBlur::fromPresetToParams(iris->Presets()[1], a);
    LensBlur::fromPresetToParams(tilt->Presets()[7], b);
    // The same name at index 1 in one list and 7 in the other: a name does not identify the values
    // without its mode.
    EXPECT_EQ(iris->Presets()[1].name, tilt->Presets()[7].name);
    EXPECT_EQ(a, (LensBlurParams { 20, 0, 0, -94, 11, -37, 13 }));
    EXPECT_EQ(b, (LensBlurParams { 20, 0, 2, -95, 3, 0, 0 }));
}

TEST(LensPresets, MissingAndWildOptions)
{
    LensBlurParams p;
    // Both start away from their defaults, to show which fields a preset overwrites.
    p.ToolMode = 7;
    p.Radius = 80;
    LensBlur::fromPresetToParams(BasePreset(QStringLiteral("empty"), 0), p);
    // An option missing from the preset gives its default and does not keep the old value: radius
    // 80 becomes 15. The tool mode is left alone and stays 7.
    EXPECT_EQ(p, (LensBlurParams { 15, 7, 0, 0, 3, 0, 0 }));
    BasePreset wild(QStringLiteral("wild"), 0);
    wild.set(LensBlur::PresetRadius, 100000);
    wild.set(LensBlur::PresetVertices, -4);
    wild.set(LensBlur::PresetAngle, 999);
    // Preset options pass through the same limits as stored settings, so a damaged preset cannot
    // bring an out-of-range radius, corner count or angle into the record.
    LensBlur::fromPresetToParams(wild, p);
    EXPECT_EQ(p.Radius, LensRadiusMax);
    EXPECT_EQ(p.Vertices, LensVerticesMin);
    EXPECT_EQ(p.Angle, LensAngleMax);
}

} // namespace test_lensmodeparams
