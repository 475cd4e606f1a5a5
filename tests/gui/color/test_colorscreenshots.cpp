// Pictures of the colour widgets in the light and dark looks at scales 1 and 2, written under the
// build folder so that a person can look at them.

#include "gui/base/stylelink.h"
#include "gui/color/colorbutton.h"
#include "gui/color/colorpalette.h"
#include "gui/color/colorwidget.h"
#include "gui/color/graymixer.h"
#include "gui/color/huesaturationwidget.h"
#include "gui/color/recentcolors.h"
#include "style/stylemanager.h"

#include "colortests.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>

#include <memory>

namespace test_colorscreenshots {

using namespace Nuvra::GUI;
using Nuvra::DataStorage::ColorExchange;
using Nuvra::Style::StyleManager;

// One run of the pictures: the name handed to StyleManager::createStyle and the interface scale it
// is applied with.
struct Look
{
    const char* style;
    double scale;
};

// Builds one row for each widget, with a label on the left, and hands the panel to the caller. The
// widgets are created with plain new because adding them to the panel's layout makes them its
// children, so they are deleted with it.
std::unique_ptr<QWidget> colourPanel(double scale)
{
    // Rounds to the nearest pixel, so the panel's own lengths follow the scale: px(8) is 8 at
    // scale 1 and 16 at scale 2.
    const auto px = [scale](int length) { return int(std::lround(length * scale)); };
    auto panel = std::make_unique<QWidget>();
    panel->setAutoFillBackground(true);
    auto* grid = new QGridLayout(panel.get());
    grid->setContentsMargins(px(8), px(8), px(8), px(8));
    grid->setSpacing(px(6));
    int row = 0;
    // The label uses the current row and the widget then moves row on, so the label has to be
    // added first for both to share a line.
    const auto add = [&](const char* text, QWidget* widget, QSize size) {
        grid->addWidget(new QLabel(QString::fromLatin1(text)), row, 0);
        widget->setFixedSize(size);
        grid->addWidget(widget, row++, 1, Qt::AlignLeft);
    };

    auto* button = new colorButton;
    button->setColor(int(0xff3a7bd5u));
    add("Button", button, QSize(px(40), px(20)));
    auto* transparent = new colorButton;
    // Must come before setColor: without permission the button would replace the alpha of 0 by 255
    // and show opaque black.
    transparent->setAllowTransparent(true);
    transparent->setColor(0);
    add("Button, transparent", transparent, QSize(px(40), px(20)));

    struct Kind
    {
        const char* name;
        ColorWidget::sBorderDef border;
        bool empty;
        bool enabled;
    };
    const Kind kinds[] = {
        { "Well, square", { QColor(131, 130, 129), 1, 0, false, true }, false, true },
        { "Well, rounded", { QColor(131, 130, 129), px(2), px(4), false, true }, false, true },
        { "Well, bevel", { QColor(131, 130, 129), 1, 0, true, false }, false, true },
        { "Well, rounded bevel", { QColor(131, 130, 129), px(2), px(4), true, true }, false, true },
        { "Well, empty", { QColor(131, 130, 129), 1, 0, false, true }, true, true },
        { "Well, disabled", { QColor(131, 130, 129), 1, 0, false, true }, false, false },
    };
    for (const Kind& kind : kinds) {
        auto* well = new ColorWidget;
        well->setStyleOption(kind.border);
        // The colour is set even for the empty well, so that its picture shows a well that was
        // filled and then emptied.
        well->setColor(ColorExchange(QColor(230, 120, 30)));
        if (kind.empty)
            well->setEmptyColor();
        well->setEnabled(kind.enabled);
        add(kind.name, well, QSize(px(36), px(22)));
    }

    auto* recent = new RecentColors;
    for (QColor c : { QColor(20, 160, 90), QColor(200, 40, 60), QColor(250, 220, 40), QColor(40, 90, 220) })
        recent->PushColor(ColorExchange(c));
    add("Recent colours", recent, QSize(px(5 * 16 + 8), px(16)));

    add("Palette", new ColorPalette, QSize(px(180), px(60)));
    auto* disabledPalette = new ColorPalette;
    disabledPalette->setEnabled(false);
    add("Palette, disabled", disabledPalette, QSize(px(180), px(30)));

    auto* mixer = new GrayMixer;
    GrayMixer::Params weights;
    weights.red = 2.2f;
    weights.green = -0.5f;
    weights.blue = 1.0f;
    weights.cyan = -2.0f;
    weights.magenta = 3.0f;
    mixer->setParams(weights);
    add("Gray mixer", mixer, mixer->sizeHint());

    auto* wheel = new HueSaturationWidget;
    wheel->setParams({ 0.1f, 0.7f });
    add("Tint wheel", wheel, QSize(px(90), px(90)));
    return panel;
}

class Screenshots : public ::testing::Test
{
protected:
    // Runs even when an ASSERT has left the test early, so a failed run does not leak its style
    // into later tests.
    void TearDown() override
    {
        // The other tests of the program run without the program's style.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // Read after setStyle, so that it is the palette of the new Fusion style and not that of
        // the style it replaces.
        QApplication::setPalette(QApplication::style()->standardPalette());
        StyleLink::installHooks({});
        StyleLink::setUsingProgramStyle(false);
    }
    bool appReady = (Nuvra::Test::colorTestApplication(), true);
};

TEST_F(Screenshots, ColourWidgetsInEachLookAndScale)
{
    // Scale 1 comes before scale 2 for each style, because the larger picture is compared with the
    // size stored by the smaller one.
    const Look looks[] = { { "NuvraStyle", 1.0 }, { "NuvraStyle", 2.0 }, { "DarkStyle", 1.0 }, { "DarkStyle", 2.0 } };
    const QString folder = Nuvra::Test::testPath("screenshots");
    // Also succeeds when the folder is there already, so a repeated run replaces its earlier
    // pictures.
    ASSERT_TRUE(QDir().mkpath(folder));
    QSize unscaled;
    for (const Look& look : looks) {
        SCOPED_TRACE(look.style);
        // Applied before the panel is built; the two asserts after it stop the test before it
        // saves pictures in the wrong look or scale.
        StyleManager::applyStyle(StyleManager::createStyle(QString::fromLatin1(look.style)), look.scale);
        ASSERT_EQ(StyleLink::styleScale(), look.scale);
        ASSERT_TRUE(StyleLink::usingProgramStyle());
        std::unique_ptr<QWidget> panel = colourPanel(look.scale);
        // The panel is never shown, so it is given the size its layout asks for before it is
        // grabbed.
        panel->adjustSize();
        const QImage shot = panel->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        if (look.scale == 1.0)
            unscaled = shot.size();
        else
            EXPECT_GT(shot.width(), unscaled.width() * 3 / 2);
        // The scale goes into the name as a whole percentage, as in
        // colorwidgets-DarkStyle-200.png.
        const QString file = QStringLiteral("%1/colorwidgets-%2-%3.png")
                                 .arg(folder, QLatin1String(look.style))
                                 .arg(int(look.scale * 100));
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
    }
}

} // namespace test_colorscreenshots
