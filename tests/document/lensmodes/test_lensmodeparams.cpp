// The text forms of the Iris Blur and Tilt Shift records, and the lens blur's settings.

#include "datastorage/base/settings.h"
#include "document/filters/bluririsparams.h"
#include "document/filters/lensblur.h"
#include "document/filters/tiltshiftparams.h"
#include "support/isolatedhome.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace test_lensmodeparams {

using namespace Nuvra;
using namespace Nuvra::Document::Filters;

// The Iris text is fifteen fields joined by semicolons: seven lens integers, then centre X and Y,
// angle, radius X and Y, shape, transition and midpoint. The literal pins this order and the
// printed precision, so a swapped pair of fields fails here even when writing and reading still
// agree with each other.
TEST(BlurIrisText, DefaultsAndRoundTrip)
{
    BlurIrisParams defaults;
    EXPECT_EQ(defaults.asString(), QStringLiteral("15;0;0;0;3;0;0;0.5;0.5;0;0.133333;0.133333;0;2;0.5"));

    BlurIrisParams p;
    // The reals have at most three significant digits, so the six that the text carries hold them
    // in full and the records can be compared exactly.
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

    // Here the lens part is compared whole, but the radius only with its printed form, because the
    // text rounds reals to six digits.
    BlurIrisParams back;
    ASSERT_TRUE(back.setByString(defaults.asString()));
    EXPECT_EQ(back.iris.RadiusX, 0.133333) << "six significant digits";
    EXPECT_EQ(back.lens, defaults.lens);
}

TEST(TiltShiftText, DefaultsAndRoundTrip)
{
    // Sixteen fields: the lens, centre and angle fields come first as in the Iris text, then
    // transition, midpoint and sharp width numbered 1, then the same three numbered 2.
    TiltShiftParams defaults;
    EXPECT_EQ(defaults.asString(), QStringLiteral("15;0;0;0;3;0;0;0.5;0.5;0;0.15;0.5;0.2;0.15;0.5;0.2"));
    TiltShiftParams back;
    // The last field starts away from its default. Without this the comparison below would hold
    // even if reading ignored the field.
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

// One kind of damage written in both text forms, so that a row tests both readers; the name labels
// the failure message.
struct BadText
{
    const char* name;
    const char* iris;
    const char* tilt;
};

// Every damaged text leaves the record as it was (here: the defaults) and says so.
TEST(FocusBlurText, DamagedTextsChangeNothing)
{
    // The field count alone decides the first three rows: Iris wants 15 and Tilt Shift 16, and a
    // trailing separator adds an empty field, giving 16 and 17. In the row with the letter the
    // fields before it are valid and differ from the defaults (44, 1, 1), so a reader that stored
    // values while still parsing would be caught.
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
    for (const BadText& c : cases) {
        // Fresh records for each row, so the defaults are the state before reading and a value
        // left by an earlier row cannot hide a failure.
        BlurIrisParams iris;
        EXPECT_FALSE(iris.setByString(QString::fromLatin1(c.iris))) << c.name;
        EXPECT_EQ(iris.lens, LensBlurParams()) << c.name;
        EXPECT_TRUE(iris.iris.IsDefault()) << c.name;
        TiltShiftParams tilt;
        EXPECT_FALSE(tilt.setByString(QString::fromLatin1(c.tilt))) << c.name;
        EXPECT_EQ(tilt.lens, LensBlurParams()) << c.name;
        EXPECT_TRUE(tilt.band.IsDefault()) << c.name;
    }
}

// Numbers that convert but lie outside the ranges are limited, so zero radii and midpoints at
// the ends of the transition never reach the weight maps.
TEST(FocusBlurText, OutOfRangeValuesAreLimited)
{
    // The two angles are treated differently: the iris angle wraps, 530 - 360 = 170, while the
    // lens angle -7 is cut to its minimum. Reading still returns true, since limiting is not a
    // failure.
    BlurIrisParams iris;
    ASSERT_TRUE(iris.setByString("0;0;0;-500;1;300;-7;0.5;0.5;530;0;-1;9;-2;1"));
    EXPECT_EQ(iris.lens.Radius, LensRadiusMin);
    EXPECT_EQ(iris.lens.Creamy, LensCreamyMin);
    EXPECT_EQ(iris.lens.Vertices, LensVerticesMin);
    EXPECT_EQ(iris.lens.Curvature, LensCurvatureMax);
    EXPECT_EQ(iris.lens.Angle, LensAngleMin);
    EXPECT_DOUBLE_EQ(iris.iris.Angle, 170);
    EXPECT_EQ(iris.iris.RadiusX, Tool::IrisRadiusMin);
    EXPECT_EQ(iris.iris.RadiusY, Tool::IrisRadiusMin);
    EXPECT_EQ(iris.iris.Shape, Tool::IrisShapeMax);
    EXPECT_EQ(iris.iris.Transition, Tool::IrisTransitionMin);
    EXPECT_EQ(iris.iris.Midpoint, Tool::IrisMidpointMax);

    TiltShiftParams tilt;
    // Both midpoints lie exactly at the ends, 0 and 1, and have to move to the nearest allowed
    // value; the zero and negative widths end at the same minimum.
    ASSERT_TRUE(tilt.setByString("15;0;0;0;3;0;0;0.5;0.5;1.5708;0;0;-1;-3;1;0"));
    EXPECT_FLOAT_EQ(tilt.band.Angle, 1.5708f) << "an angle is not wrapped";
    EXPECT_EQ(tilt.band.Transition1, Tool::TiltWidthMin);
    EXPECT_EQ(tilt.band.Midpoint1, Tool::TiltMidpointMin);
    EXPECT_EQ(tilt.band.SharpWidth1, Tool::TiltWidthMin);
    EXPECT_EQ(tilt.band.Transition2, Tool::TiltWidthMin);
    EXPECT_EQ(tilt.band.Midpoint2, Tool::TiltMidpointMax);
    EXPECT_EQ(tilt.band.SharpWidth2, Tool::TiltWidthMin);
}

// Gives each test its own ini file in a temporary directory, so that keys written by one test are
// not found by another. The tests reach the same storage in two ways: through the settings
// wrapper, as the filter does, and directly through the store.
class LensSettingsTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        store = std::make_unique<QSettings>(dir.filePath("lens.ini"), QSettings::IniFormat);
        settings = std::make_unique<TSettings<QSettings>>(store.get());
    }

    // The declaration order matters: members are destroyed in reverse, so the wrapper goes before
    // the QSettings it points to, and that goes before the directory holding its file.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<TSettings<QSettings>> settings;
};

TEST_F(LensSettingsTest, MissingKeysGiveTheDefaults)
{
    SmartPtr<LensBlur> filter(new LensBlur(false, true));
    // Moves the radius off its default first, so the test shows that restoring from an empty store
    // overwrites the current value and does not just leave it alone.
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
    filter->SaveParameters(*settings, true);
    // Reading the store directly pins the key names. The round trip alone would also pass if
    // saving and restoring used the same wrong key.
    EXPECT_EQ(store->value("Radius").toInt(), 31);
    EXPECT_EQ(store->value("Angle").toInt(), 200);
    SmartPtr<LensBlur> other(new LensBlur(false, true));
    other->RestoreParameters(*settings, true);
    EXPECT_EQ(other->UiParams(), filter->UiParams());
}

TEST_F(LensSettingsTest, DamagedValuesAreLimited)
{
    // The values go straight into the store, past the limits of the filter's own setters. Numbers
    // outside a range end at its nearest limit (0 and 1000), while values that do not convert to
    // int give the default; 12345678901234 is above 2147483647 and so belongs to the second kind.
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

} // namespace test_lensmodeparams
