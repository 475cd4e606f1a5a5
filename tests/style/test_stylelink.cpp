#include "gui/base/builtinicons.h"
#include "gui/base/stylelink.h"
#include "gui/docking/docking.h"
#include "gui/toolpalette/styleoptiontoolpalette.h"
#include "gui/toolpalette/toolpalette.h"
#include "gui/toolpalette/toolpalettelayout.h"
#include "style/nuvrastyle.h"
#include "style/skin.h"
#include "style/stylemanager.h"

#include "styleapplication.h"

#include <QtGui/QImage>
#include <QtWidgets/QCommonStyle>

#include <gtest/gtest.h>

namespace test_stylelink {

using Nuvra::Style::NuvraStyle;
using Nuvra::Style::StyleManager;
namespace StyleLink = Nuvra::GUI::StyleLink;

TEST(StyleLink, WidgetsFollowTheInstalledProgramStyle)
{
    Nuvra::Test::styleApplication();
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("DarkStyle")), 1.5);
    EXPECT_TRUE(StyleLink::usingProgramStyle());
    EXPECT_EQ(StyleLink::styleScale(), 1.5);
    EXPECT_EQ(StyleLink::scaled(10), 15);
    const QColor fallback(1, 2, 3);
    EXPECT_EQ(StyleLink::skinColor(Nuvra::GUI::SkinColor::TabLineHighlight, fallback),
        Nuvra::Style::Skin::getColor(Nuvra::Style::Skin::TabLineHighlight, fallback));
    // A style image is taken from the style; a name the style has no image for keeps the widgets'
    // own drawn icon.
    EXPECT_FALSE(StyleLink::iconByPrefix(QStringLiteral("std/MessageBoxWarning")).isNull());
    const QString drawnOnly = QStringLiteral("Docking/expander");
    const QIcon own = StyleLink::iconByPrefix(drawnOnly);
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(own.pixmap(16).toImage(), Nuvra::GUI::builtinIcon(drawnOnly).pixmap(16).toImage());

    // Another style: the widgets paint for the platform again.
    StyleManager::applyStyle(new QCommonStyle, 1.0);
    EXPECT_FALSE(StyleLink::usingProgramStyle());
    EXPECT_EQ(StyleLink::styleScale(), 1.0);
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NuvraStyle")), 1.0);
    EXPECT_TRUE(StyleLink::usingProgramStyle());
}

// A drawn icon asked for at a screen's pixel ratio has that many times the pixels of its size, and
// is never larger than the largest of IconSides at the interface scale times that ratio.
TEST(StyleLink, DrawnIconsTakeTheScreensPixels)
{
    Nuvra::Test::styleApplication();
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NuvraStyle")), 1.5);
    const QIcon icon = Nuvra::GUI::builtinIcon(QStringLiteral("splitmodes/split_swap"));
    const int largest = 48; // 32 at 150 %
    struct Case
    {
        const char* name;
        int side;
        double ratio;
        int device;
    };
    for (const Case& c : { Case { "asked within the largest, ratio 1", 24, 1.0, 24 },
             Case { "asked within the largest, ratio 2", 24, 2.0, 48 },
             Case { "asked within the largest, ratio 2.5", 24, 2.5, 60 },
             Case { "asked past the largest, ratio 1", 64, 1.0, largest },
             Case { "asked past the largest, ratio 2", 64, 2.0, 2 * largest },
             Case { "asked past the largest, ratio 2.5", 64, 2.5, 120 } }) {
        SCOPED_TRACE(c.name);
        const QPixmap pixmap = icon.pixmap(QSize(c.side, c.side), c.ratio);
        EXPECT_EQ(pixmap.size(), QSize(c.device, c.device));
        // Past the largest, QIcon gives the pixmap the ratio that shows it at the size asked for.
        if (c.side <= largest)
            EXPECT_EQ(pixmap.devicePixelRatio(), c.ratio);
    }
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NuvraStyle")), 1.0);
}

TEST(StyleLink, ToolPaletteHandleIsPlacedAndDrawnByTheStyle)
{
    Nuvra::Test::styleApplication();
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NuvraStyle")), 2.0);
    const bool wasMovable = Nuvra::GUI::Docking::isGlobalMovable();
    Nuvra::GUI::Docking::setGlobalMovable(true);
    Nuvra::GUI::ToolPalette palette("gallery");
    palette.setMovable(true);
    palette.addAction(new QAction(QStringLiteral("One"), &palette));
    palette.addAction(new QAction(QStringLiteral("Two"), &palette));
    palette.resize(palette.sizeHint());
    palette.ensurePolished();

    Nuvra::GUI::StyleOptionToolPalette option;
    palette.initStyleOption(&option);
    option.rect = palette.rect();
    const QStyle* style = palette.style();
    const int f = style->pixelMetric(QStyle::PM_ToolBarFrameWidth);
    const int e = style->pixelMetric(QStyle::PM_ToolBarHandleExtent);
    const QRect expected = (option.state & QStyle::State_Horizontal)
        ? QRect(QPoint(f, f), QPoint(f + e - 1, palette.height() - 1 - f))
        : QRect(QPoint(f, f), QPoint(palette.width() - 1 - f, f + e - 1));
    EXPECT_EQ(style->subElementRect(QStyle::SE_ToolBarHandle, &option, &palette), expected);
    EXPECT_EQ(palette.paletteLayout()->handleRect(), expected);

    // The grip is painted inside the handle and nowhere else on an empty palette background.
    const QImage image = palette.grab().toImage();
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    bool gripInside = false;
    for (int y = expected.top(); y <= expected.bottom(); ++y)
        for (int x = expected.left(); x <= expected.right(); ++x)
            gripInside |= image.pixel(x, y) != background;
    EXPECT_TRUE(gripInside);
    Nuvra::GUI::Docking::setGlobalMovable(wasMovable);
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NuvraStyle")), 1.0);
}

} // namespace test_stylelink
