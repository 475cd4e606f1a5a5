/*
 * Drives the style manager from the outside: it creates styles by name, installs them with a scale
 * and checks what the application then shows, from palette and named colours to window sizes and
 * the fonts. Two things are shared by all tests, the installed style and the settings store. Tests
 * that change them put NuvraStyle at scale 1 back and remove their settings keys at the end, so
 * that none depends on the one before. The application object counts style changes and keeps the
 * last scale, which lets the tests see the notifications.
 */
#include "style/nuvrastyle.h"
#include "style/oldstyle.h"
#include "style/skin.h"
#include "style/stylecombos.h"
#include "style/stylemanager.h"

#include "styleapplication.h"
#include "support/criticalcapture.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace test_stylemanager {

using Nuvra::Style::StyleManager;
namespace Skin = Nuvra::Style::Skin;

// Gives the scale explicitly, by default 1, so the stored one is not used. Only the call with the
// style alone, as in AppliesTheStoredOrNativeScale, reads it from the settings.
void useStyle(const char* name, double scale = 1.0)
{
    StyleManager::applyStyle(StyleManager::createStyle(QString::fromLatin1(name)), scale);
}

TEST(StyleManager, CreatesStylesByExactName)
{
    Nuvra::Test::styleApplication();
    // The name asked for, the name the created style bears, and the root of its images.
    struct Case
    {
        const char* name;
        const char* objectName;
        const char* root;
    };
    // The match is exact, including case: "darkstyle" is not DarkStyle. Anything unknown, empty or
    // shaped like a path gives the light style with the light root; the text asked for never
    // becomes part of the path.
    const Case cases[] = {
        { "NuvraStyle", "NuvraStyle", ":/Styles/NuvraStyle/" },
        { "DarkStyle", "DarkStyle", ":/Styles/DarkStyle/" },
        { "NuvraOldStyle", "NuvraOldStyle", ":/OldStyle/" },
        { "darkstyle", "NuvraStyle", ":/Styles/NuvraStyle/" },
        { "", "NuvraStyle", ":/Styles/NuvraStyle/" },
        { "../etc", "NuvraStyle", ":/Styles/NuvraStyle/" },
    };
    for (const Case& c : cases) {
        // These styles are never installed, so the test owns and deletes them.
        std::unique_ptr<QStyle> style(StyleManager::createStyle(QString::fromLatin1(c.name)));
        ASSERT_TRUE(style) << c.name;
        EXPECT_EQ(style->objectName(), QLatin1String(c.objectName)) << c.name;
        EXPECT_EQ(style->property("ResourcePath").toString(), QLatin1String(c.root)) << c.name;
    }
    const QStringList names = StyleManager::styleNames();
    // Light and dark come first, in this order; further names may follow them. The old style can
    // be created by name but is not offered in the list.
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(names[0], "NuvraStyle");
    EXPECT_EQ(names[1], "DarkStyle");
    EXPECT_FALSE(names.contains("NuvraOldStyle"));
}

// The installed application palette holds the look's table (AlternateBase is the polished one).
TEST(StyleManager, InstallsTheLooksPaletteAndNamedColours)
{
    auto* app = Nuvra::Test::styleApplication();
    // Each array holds the colours for Active, Inactive and Disabled, in the order of the groups
    // array below. Reordering one without the other compares the wrong groups.
    struct Role
    {
        QPalette::ColorRole role;
        QRgb light[3];
        QRgb dark[3];
    };
    // Active and Inactive agree in nearly all rows. The light Mid is the exception, 199 against
    // 203, so the two groups cannot be filled from one value.
    const Role roles[] = {
        { QPalette::WindowText, { qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(128, 128, 128) },
            { qRgb(230, 230, 230), qRgb(230, 230, 230), qRgb(174, 174, 174) } },
        { QPalette::Button, { qRgb(185, 185, 185), qRgb(185, 185, 185), qRgb(205, 207, 210) },
            { qRgb(84, 90, 99), qRgb(84, 90, 99), qRgb(76, 80, 87) } },
        { QPalette::Light, { qRgb(224, 224, 224), qRgb(224, 224, 224), qRgb(226, 226, 226) },
            { qRgb(81, 87, 96), qRgb(81, 87, 96), qRgb(81, 87, 96) } },
        { QPalette::Midlight, { qRgb(125, 125, 125), qRgb(125, 125, 125), qRgb(144, 144, 144) },
            { qRgb(134, 135, 138), qRgb(134, 135, 138), qRgb(92, 99, 110) } },
        { QPalette::Dark, { qRgb(85, 85, 85), qRgb(85, 85, 85), qRgb(85, 85, 85) },
            { qRgb(27, 29, 32), qRgb(27, 29, 32), qRgb(27, 29, 32) } },
        { QPalette::Mid, { qRgb(199, 199, 199), qRgb(203, 203, 203), qRgb(199, 199, 199) },
            { qRgb(37, 37, 41), qRgb(37, 37, 41), qRgb(42, 42, 46) } },
        { QPalette::Text, { qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(199, 199, 199) },
            { qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(126, 136, 150) } },
        { QPalette::BrightText, { qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(255, 255, 255) },
            { qRgb(224, 225, 227), qRgb(224, 225, 227), qRgb(204, 205, 207) } },
        { QPalette::ButtonText, { qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(128, 128, 128) },
            { qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(126, 136, 150) } },
        { QPalette::Base, { qRgb(246, 246, 246), qRgb(246, 246, 246), qRgb(239, 239, 239) },
            { qRgb(84, 90, 99), qRgb(84, 90, 99), qRgb(54, 58, 64) } },
        { QPalette::Window, { qRgb(224, 224, 224), qRgb(224, 224, 224), qRgb(224, 224, 224) },
            { qRgb(54, 58, 64), qRgb(54, 58, 64), qRgb(54, 58, 64) } },
        { QPalette::Shadow, { qRgb(125, 125, 125), qRgb(125, 125, 125), qRgb(224, 224, 224) },
            { qRgb(54, 58, 64), qRgb(54, 58, 64), qRgb(54, 58, 64) } },
        { QPalette::Highlight, { qRgb(103, 141, 178), qRgb(103, 141, 178), qRgb(86, 117, 148) },
            { qRgb(103, 141, 178), qRgb(103, 141, 178), qRgb(86, 117, 148) } },
        { QPalette::HighlightedText, { qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(255, 255, 255) },
            { qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(255, 255, 255) } },
        { QPalette::Link, { qRgb(0, 140, 17), qRgb(0, 140, 17), qRgb(0, 0, 238) },
            { qRgb(123, 250, 126), qRgb(123, 250, 126), qRgb(0, 0, 238) } },
        { QPalette::LinkVisited, { qRgb(0, 140, 17), qRgb(0, 140, 17), qRgb(82, 24, 139) },
            { qRgb(123, 250, 126), qRgb(123, 250, 126), qRgb(82, 24, 139) } },
    };
    const QPalette::ColorGroup groups[] = { QPalette::Active, QPalette::Inactive, QPalette::Disabled };
    // The dark look comes last and stays installed after the loop; the tool-tip check below relies
    // on that.
    for (const bool dark : { false, true }) {
        useStyle(dark ? "DarkStyle" : "NuvraStyle");
        // Read after the switch. A QPalette is a value, so a copy taken earlier would still hold
        // the previous look's colours.
        const QPalette p = QApplication::palette();
        for (const Role& r : roles)
            for (int g = 0; g < 3; ++g)
                EXPECT_EQ(p.color(groups[g], r.role).rgba(), dark ? r.dark[g] : r.light[g])
                    << (dark ? "dark " : "light ") << int(r.role) << " group " << g;
        // The second argument is returned when the look has no such colour. Each fallback here
        // differs from the expected colour, so a missing entry shows up.
        EXPECT_EQ(Skin::getColor(Skin::TopBarBackground, Qt::red), dark ? QColor(54, 58, 64) : QColor(106, 106, 106));
        EXPECT_EQ(Skin::getColor(Skin::ColorButton1, QColor(1, 2, 3)), QColor(192, 220, 192));
        // Button1 and ColorButton1 are different entries in spite of their names: the looks carry
        // the second but not the first, so this call returns its fallback.
        EXPECT_EQ(Skin::getColor(Skin::Button1, QColor(1, 2, 3)), QColor(1, 2, 3));
        // The fourth number is the alpha: this colour is fully transparent, and the alpha has to
        // survive the lookup.
        EXPECT_EQ(Skin::getColor(Skin::ColorPaletteGradient2, Qt::red), QColor(0, 0, 3, 0));
        EXPECT_EQ(app->styleChanges > 0, true);
    }
    // The dark file carries tool-tip colours; the light one leaves Qt's.
    EXPECT_EQ(QApplication::palette().color(QPalette::ToolTipBase), QColor(255, 255, 220));

    // The old style has no named colours. The entries found under both looks a moment ago now give
    // the fallback, so nothing of the previous look may linger.
    useStyle("NuvraOldStyle");
    EXPECT_EQ(Skin::getColor(Skin::TopBarBackground, QColor(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(Skin::getColor(Skin::ColorButton1, QColor(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(StyleManager::StyleScale(), 1.0);
    useStyle("NuvraStyle");
}

TEST(StyleManager, SwitchesStylesUnderLiveWindows)
{
    auto* app = Nuvra::Test::styleApplication();
    useStyle("NuvraStyle");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Margins and minimum size are set while the scale is 1, so 4 and 20 x 10 are the unscaled
    // values that every later expectation starts from.
    layout->setContentsMargins(4, 4, 4, 4);
    auto* label = new QLabel(QStringLiteral("Text"), &window);
    label->setMinimumSize(20, 10);
    layout->addWidget(label);
    // The window is shown before the first switch, since the test is about windows that already
    // exist and are polished.
    window.show();

    // Each switch changes both style and scale, and the old style is entered from the dark look
    // and left for the light one.
    const char* sequence[] = { "DarkStyle", "NuvraOldStyle", "NuvraStyle", "DarkStyle" };
    const double scales[] = { 2.0, 1.5, 1.25, 1.0 };
    for (int i = 0; i < 4; ++i) {
        // Counted from here, so that the result does not depend on earlier tests. One switch has
        // to send exactly one notification, although style and scale change together.
        const int before = app->styleChanges;
        useStyle(sequence[i], scales[i]);
        EXPECT_EQ(QApplication::style()->objectName(), QLatin1String(sequence[i]));
        EXPECT_EQ(window.style(), QApplication::style());
        EXPECT_EQ(app->styleChanges, before + 1);
        EXPECT_EQ(app->scale, scales[i]);
        // The old style has no scale of its own, but the windows are scaled all the same.
        EXPECT_EQ(StyleManager::StyleScale(), i == 1 ? 1.0 : scales[i]);
        // The minimum size goes 40 x 20, 30 x 15, 25 x 12, 20 x 10. The third height is 12.5 cut
        // to 12; scaling that result back by 1 / 1.25 would give 9. Reaching 10 again takes a
        // calculation from the unscaled size and not from the previous one.
        EXPECT_EQ(label->minimumSize(), QSize(int(20 * scales[i]), int(10 * scales[i]))) << sequence[i];
        EXPECT_EQ(layout->contentsMargins().left(), int(4 * scales[i]));
        // Grabbing paints the whole window, so the new style has to be able to draw widgets that
        // were made under another one.
        EXPECT_FALSE(window.grab().isNull());
    }
    // The application font follows the scale.
    useStyle("NuvraStyle", 1.5);
    // The font is 12 pixels at scale 1, and 12 x 1.5 = 18.
    EXPECT_EQ(QApplication::font().pixelSize(), 18);
    useStyle("NuvraStyle", 1.0);
    EXPECT_EQ(QApplication::font().pixelSize(), 12);
}

TEST(StyleManager, AppliesTheStoredOrNativeScale)
{
    auto* app = Nuvra::Test::styleApplication();
    Nuvra::Platform::SettingsStore& settings = Nuvra::Test::styleSettings();
    // A stored 0 stands for the automatic scale. The manager then uses the native one but leaves
    // the 0 in the settings, so the choice stays automatic instead of being frozen at today's
    // value.
    settings.setValue("UIScale", 0.0);
    StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"));
    EXPECT_EQ(app->scale, StyleManager::NativeScale());
    EXPECT_EQ(settings.value("UIScale").toDouble(), 0.0);

    settings.setValue("UIScale", 2.0);
    StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"));
    EXPECT_EQ(StyleManager::StyleScale(), 2.0);

    // Settings are outside input: a scale beyond the range is clamped, a malformed one is automatic.
    settings.setValue("UIScale", 1e9);
    EXPECT_EQ(StyleManager::storedScale(), StyleManager::MaxInterfaceScale);
    settings.setValue("UIScale", "huge");
    // Made after the malformed value is stored and directly before it is read, so the one message
    // counted below comes from that read.
    Nuvra::Test::CriticalCapture critical;
    EXPECT_EQ(StyleManager::storedScale(), 0.0);
    EXPECT_EQ(critical.count(), 1);
    // A negative scale is treated as automatic, not clamped to the lower end of the range.
    settings.setValue("UIScale", -2);
    EXPECT_EQ(StyleManager::storedScale(), 0.0);

    // A missing key works like a stored 0: the native scale is applied.
    settings.remove("UIScale");
    StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"));
    EXPECT_EQ(StyleManager::StyleScale(), StyleManager::NativeScale());
    // An explicit scale ends the test, since the native one depends on the machine.
    StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"), 1.0);
}

TEST(StyleManager, ResolvesResourceNamesAgainstTheCurrentStyle)
{
    Nuvra::Test::styleApplication();
    // The dark look is installed so that the prefix in the first row can only come from the
    // current style and not from a default.
    useStyle("DarkStyle");
    struct Case
    {
        const char* name;
        const char* expected;
    };
    // Only a relative name gets the style's root in front. A name that starts with a slash, a
    // colon, a dollar sign or a backslash, or that has a drive letter, comes back unchanged, and
    // so does an empty one, which would otherwise turn into the bare root directory.
    const Case cases[] = {
        { "skin/a.png", ":/Styles/DarkStyle/skin/a.png" },
        { "", "" },
        { "/abs/a.png", "/abs/a.png" },
        { ":/png/a", ":/png/a" },
        { "$/skin/a.png", "$/skin/a.png" },
        { "\\x", "\\x" },
        { "C:x", "C:x" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StyleManager::realName(QString::fromLatin1(c.name)), QLatin1String(c.expected)) << c.name;
    useStyle("NuvraStyle");
}

TEST(StyleManager, FillsTheChoosers)
{
    Nuvra::Test::styleApplication();
    Nuvra::Platform::SettingsStore& settings = Nuvra::Test::styleSettings();
    useStyle("NuvraStyle");
    QComboBox themes;
    settings.setValue("Style", "DarkStyle");
    // Fills the list and selects the entry of the stored style. The choice follows the settings
    // and not the installed style, which is NuvraStyle here.
    Nuvra::Style::FillThemeCombo(&themes);
    ASSERT_GE(themes.count(), 2);
    EXPECT_EQ(themes.itemText(0), "Light");
    EXPECT_EQ(themes.itemText(1), "Dark");
    // The text is for the user, while the item's data holds the style name that createStyle
    // understands.
    EXPECT_EQ(themes.currentData().toString(), "DarkStyle");
    // A stored name that is not in the list selects the first entry, so the chooser never comes up
    // without a selection.
    settings.setValue("Style", "NoSuchSkin");
    Nuvra::Style::FillThemeCombo(&themes);
    EXPECT_EQ(themes.currentIndex(), 0);
    settings.remove("Style");
    // A null combo box is accepted and nothing happens; the test passes by not crashing.
    Nuvra::Style::FillThemeCombo(nullptr);

    QComboBox scales;
    // A stored 1.1 lies within the scales but matches no entry, so it is shown as Auto and not as
    // the nearest step.
    const std::pair<double, const char*> cases[]
        = { { 0.0, "Auto" }, { 1.25, "125%" }, { 3.0, "300%" }, { 1.1, "Auto" } };
    for (const auto& [stored, text] : cases) {
        settings.setValue("UIScale", stored);
        Nuvra::Style::FillUIScaleCombo(&scales);
        // The same combo box is filled on every pass. The count stays 9 because filling replaces
        // the old entries instead of adding to them.
        EXPECT_EQ(scales.count(), 9);
        EXPECT_EQ(scales.currentText(), QLatin1String(text)) << stored;
    }
    EXPECT_EQ(scales.itemText(2), "100%");
    settings.remove("UIScale");
}

} // namespace test_stylemanager
