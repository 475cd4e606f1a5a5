/*
 * Checks that the colours the GUI paints for a monitor agree with lcms2 to within one level per
 * channel. One test has no profile set and expects colours to pass through; the other names a
 * profile in the program's settings, then compares single colours, a pixel row and three widgets
 * with the lcms2 result. The setting is shared state, so a guard object writes it, announces the
 * change and removes it at scope end.
 */
#include "gui/color/displaycolor.h"

#include "cmm/profile/cprofile.h"
#include "cmm/xform/managercmm.h"
#include "gui/color/colorbutton.h"
#include "gui/color/colorpalette.h"
#include "gui/color/colorwidget.h"
#include "platform/applicationsettings.h"
#include "platform/displayprofile.h"

#include "colortests.h"
#include "support/lcms2oracle.h"
#include "support/testprofiles.h"

#include <QtCore/QFile>
#include <QtCore/QSettings>

namespace test_displaycolor {

using namespace Nuvra::GUI;
using Nuvra::DataStorage::ColorExchange;
using namespace Nuvra::Test;

// A wide-gamut monitor from icc-profiles-free.
const char* const MonitorProfile = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";

// Entries 6 and 7 are used by index for the colour well and the button below, so new colours
// belong at the end. The last entry is transparent, and conversion must drop its alpha.
const QColor Colours[] = { QColor(0, 0, 0), QColor(255, 255, 255), QColor(255, 0, 0), QColor(0, 255, 0),
    QColor(0, 0, 255), QColor(128, 128, 128), QColor(250, 128, 4), QColor(12, 200, 180), QColor(70, 30, 140),
    QColor(1, 2, 3), QColor(254, 253, 252), QColor(192, 220, 192), QColor(100, 0, 255, 0) };

// The monitor profile named by the program's setting while it lives.
class MonitorSetting
{
public:
    explicit MonitorSetting(const QString& path)
    {
        Nuvra::Platform::ApplicationSettings::store().setValue(
            QLatin1String(Nuvra::Platform::DisplayProfileSettingKey), path);
        Nuvra::DataStorage::ManagerCMM_Profile()->NotifyDisplayChanged();
    }
    ~MonitorSetting()
    {
        // Removes the key rather than restoring an earlier value, which leaves later tests with no
        // profile set.
        Nuvra::Platform::ApplicationSettings::store().remove(QLatin1String(Nuvra::Platform::DisplayProfileSettingKey));
        Nuvra::DataStorage::ManagerCMM_Profile()->NotifyDisplayChanged();
    }
    MonitorSetting(const MonitorSetting&) = delete;
    MonitorSetting& operator=(const MonitorSetting&) = delete;
};

// ORACLE: lcms2 converts from the same standard RGB profile (ours, as bytes) to the monitor's.
std::vector<QRgb> lcmsDisplay(const std::vector<QRgb>& pixels)
{
    const QByteArray srgb = SaveProfileToBytes(*Nuvra::DataStorage::ManagerCMM_Profile()->Get(QStringLiteral("*sRGB")));
    cmsHPROFILE in = cmsOpenProfileFromMem(srgb.constData(), cmsUInt32Number(srgb.size()));
    cmsHPROFILE out = cmsOpenProfileFromFile(MonitorProfile, "r");
    // Sized and zeroed up front, so a caller can index the result even when lcms2 fails and only
    // the failure is recorded.
    std::vector<QRgb> converted(pixels.size(), 0);
    if (!in || !out) {
        ADD_FAILURE() << "lcms2 cannot open the profiles";
    } else {
        // On a little-endian machine a QRgb lies in memory as B, G, R, A, hence the pixel type.
        // Without the copy-alpha flag lcms2 leaves the output's alpha at the zero it was filled
        // with.
        cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_BGRA_8, out, TYPE_BGRA_8, INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
        if (!t) {
            ADD_FAILURE() << "lcms2 makes no transform";
        } else {
            cmsDoTransform(t, pixels.data(), converted.data(), cmsUInt32Number(pixels.size()));
            cmsDeleteTransform(t);
        }
    }
    if (in)
        cmsCloseProfile(in);
    if (out)
        cmsCloseProfile(out);
    return converted;
}

// Alpha is checked against 255, not against the expected pixel, whose alpha lcmsDisplay leaves at
// 0. One level per colour channel allows for rounding.
void expectNear(QRgb got, QRgb expected, const QColor& from)
{
    SCOPED_TRACE(from.name(QColor::HexArgb).toStdString());
    EXPECT_NEAR(qRed(got), qRed(expected), 1);
    EXPECT_NEAR(qGreen(got), qGreen(expected), 1);
    EXPECT_NEAR(qBlue(got), qBlue(expected), 1);
    EXPECT_EQ(qAlpha(got), 255);
}

TEST(DisplayColor, WithoutAMonitorProfileColoursStayAsTheyAre)
{
    colorTestApplication();
    QWidget widget;
    EXPECT_TRUE(DisplayColorConversion(&widget).isIdentity());
    for (const QColor& c : Colours) {
        SCOPED_TRACE(c.name(QColor::HexArgb).toStdString());
        // QColor's comparison includes alpha, so QColor(100, 0, 255, 0) has to come back as opaque
        // (100, 0, 255).
        EXPECT_EQ(displayColor(c, &widget), QColor(c.red(), c.green(), c.blue()));
        EXPECT_EQ(displayColor(c, nullptr), QColor(c.red(), c.green(), c.blue()));
    }
}

TEST(DisplayColor, AMonitorProfileAgreesWithLcms2)
{
    colorTestApplication();
    ASSERT_TRUE(QFile::exists(QString::fromLatin1(MonitorProfile))) << "icc-profiles-free is not installed";
    // Declared before the conversion and the widgets, so it is destroyed after them and the
    // profile stays set while they exist.
    MonitorSetting monitor(QString::fromLatin1(MonitorProfile));
    QWidget widget;
    const DisplayColorConversion conversion(&widget);
    ASSERT_FALSE(conversion.isIdentity());

    std::vector<QRgb> pixels;
    for (const QColor& c : Colours)
        pixels.push_back(c.rgb());
    const std::vector<QRgb> expected = lcmsDisplay(pixels);
    // convert() works in place, so it gets a copy and pixels stays usable as input below.
    std::vector<QRgb> rows = pixels;
    conversion.convert(rows.data(), int(rows.size()));
    for (size_t i = 0; i < pixels.size(); ++i) {
        expectNear(displayColor(Colours[i], &widget).rgba(), expected[i], Colours[i]);
        expectNear(conversion(pixels[i]), expected[i], Colours[i]);
        expectNear(rows[i], expected[i], Colours[i]);
    }
    // A wide-gamut monitor shows pure red less saturated than its own red.
    EXPECT_LT(qRed(conversion(0xffff0000u)), 255);

    // The widgets paint through the same conversion.
    ColorWidget well;
    well.resize(20, 20);
    well.setColor(ColorExchange(QColor(250, 128, 4)));
    expectNear(well.shownColor().rgba(), expected[6], Colours[6]);
    expectNear(pixelAt(&well, QPoint(10, 10)), expected[6], Colours[6]);
    colorButton button;
    button.setColor(int(QColor(12, 200, 180).rgba()));
    expectNear(button.shownColor().rgba(), expected[7], Colours[7]);
    ColorPalette palette;
    palette.resize(105, 45);
    palette.makeBackgroundImage();
    // Column 0 is hue 0 and column 50 is half way round the hue circle, so the unconverted colours
    // are red and cyan.
    const std::vector<QRgb> corner = lcmsDisplay({ 0xffff0000u, 0xff00ffffu });
    expectNear(palette.backgroundImage().pixel(0, 20), corner[0], QColor(Qt::red));
    expectNear(palette.backgroundImage().pixel(50, 20), corner[1], QColor(Qt::cyan));
    // What a pick reports is the working colour, not the monitor's.
    ColorExchange picked;
    ASSERT_TRUE(palette.getColor(0, 20, picked));
    EXPECT_EQ(picked.GetQColor(nullptr), QColor(255, 0, 0));
}

} // namespace test_displaycolor
