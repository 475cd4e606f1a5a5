/*
 * Renders single controls through NuvraStyle into small transparent images and compares chosen
 * pixels, columns or rows with the expected colours, so the drawing is checked without showing a
 * window. Each test calls styleApplication() before it makes a style, widget or pixmap, because Qt
 * needs an application object for widgets, pixmaps and fonts. It then fills a style option by
 * hand, lets drawn() run one draw call on it and reads the image directly or through
 * paintedRange() and rowsOfColour(). Most lambdas capture the option by reference, so a change to
 * a field takes effect at the next draw call. The tests share no style, option or widget with each
 * other.
 */
#include "gui/params/generalslider.h"
#include "style/nuvrastyle.h"
#include "style/skin.h"
#include "style/styleicons.h"
#include "style/stylemanager.h"
#include "style/styleoptionstateicon.h"

#include "styleapplication.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace test_stylecontroldrawing {

using Nuvra::Style::NuvraStyle;

// The value of a fully transparent ARGB pixel, which is what drawn() fills the image with.
// Comparing with it tells whether a pixel was painted at all, whatever the colour.
constexpr QRgb Empty = 0;

// Colours as an 8-bit image keeps them: a computed colour may round either way.
bool near(const QColor& a, const QColor& b)
{
    // Alpha is compared as well, so an untouched pixel does not match an opaque colour, not even
    // black. A tolerance of 1 accepts 103 for an expected 104 but not 102. Use it for colours from
    // lighter(), darker() or a blend; colours taken straight from a palette can be compared
    // exactly.
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1
        && std::abs(a.blue() - b.blue()) <= 1 && std::abs(a.alpha() - b.alpha()) <= 1;
}

// A transparent image of the given size with one drawing call on it.
QImage drawn(QSize size, const std::function<void(QPainter&)>& draw)
{
    // This format stores colours not multiplied by alpha, so a translucent colour painted once on
    // the empty image can be read back with its own alpha and colour.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    // The painter has to let go of the image before it is returned, since a paint device must not
    // be copied or moved away under an active painter.
    painter.end();
    return image;
}

// The columns of row y that are not transparent, as a range [first, last]; (-1, -1) when none.
std::pair<int, int> paintedRange(const QImage& image, int y)
{
    // Only the outer ends are kept, so gaps inside the range go unnoticed: progress chunks at 2-17
    // and 19-34 give (2, 34). Tests that care about gaps read single pixels instead.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != Empty) {
            if (first < 0)
                first = x;
            last = x;
        }
    return { first, last };
}

// Counts the rows of the area that hold at least one pixel of exactly this colour, which gives the
// height of an arrow whatever its width. The area must lie inside the image, because pixel() is
// not valid outside it. Blended edge pixels do not count.
int rowsOfColour(const QImage& image, const QRect& area, QRgb colour)
{
    int rows = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour) {
                ++rows;
                // One match is enough; going on would count a wide row several times.
                break;
            }
    return rows;
}

// A horizontal, enabled bar from 0 to 100 in a 100 x 20 rectangle. With a margin of 2 on each side
// this leaves 96 columns for the chunks, the number the expected columns in the tests come from.
QStyleOptionProgressBar progressBar(int progress)
{
    QStyleOptionProgressBar bar;
    bar.rect = QRect(0, 0, 100, 20);
    bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = progress;
    return bar;
}

// Checks the chunk pattern pixel by pixel for one bar, then only the filled end for the other
// directions, and at last a bar with an offset rectangle.
TEST(StyleControlDrawing, ProgressChunksAreSquaresCutAtTheValue)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    const QRgb chunk = Nuvra::Style::Skin::getColor(Nuvra::Style::Skin::ProgressBarItem, Qt::gray).rgba();
    QStyleOptionProgressBar bar = progressBar(50);
    auto contents = [&] {
        return drawn(QSize(100, 20), [&](QPainter& p) { style.drawControl(QStyle::CE_ProgressBarContents, &bar, &p); });
    };
    // avail 96, length 48 from x0 = 2: squares of 16 at 2, 19 and 36, the last cut at 49.
    QImage image = contents();
    // First and last column of each chunk. The squares repeat every 17 columns, 16 painted and 1
    // free: 2-17, 19-34, then 36 up to 2 + 48 - 1 = 49 instead of 51.
    for (int x : { 2, 17, 19, 34, 36, 49 })
        EXPECT_EQ(image.pixel(x, 10), chunk) << x;
    // The columns just outside the chunks: the left margin, the two gaps and the first column
    // after the value.
    for (int x : { 1, 18, 35, 50 })
        EXPECT_EQ(image.pixel(x, 10), Empty) << x;
    // The same margin across the bar: of 20 rows, 2 to 17 are painted, which makes the chunk 16
    // high and therefore square.
    EXPECT_EQ(image.pixel(10, 1), Empty);
    EXPECT_EQ(image.pixel(10, 2), chunk);
    EXPECT_EQ(image.pixel(10, 17), chunk);
    EXPECT_EQ(image.pixel(10, 18), Empty);

    struct Case
    {
        const char* name;
        Qt::LayoutDirection direction;
        bool inverted;
        bool vertical;
        QPoint filled;
        QPoint empty;
    };
    // The sample points 2 and 97 are the two ends of the inner length, 97 being 2 + 96 - 1. At
    // half progress just one of them is painted, so the pair shows the side the bar fills from.
    // Right-to-left and inverted cancel each other out.
    const Case cases[] = {
        { "right to left fills from the right", Qt::RightToLeft, false, false, { 97, 10 }, { 2, 10 } },
        { "inverted right to left from the left", Qt::RightToLeft, true, false, { 2, 10 }, { 97, 10 } },
        { "inverted fills from the right", Qt::LeftToRight, true, false, { 97, 10 }, { 2, 10 } },
        { "vertical fills from the bottom", Qt::LeftToRight, false, true, { 10, 97 }, { 10, 2 } },
        { "inverted vertical from the top", Qt::LeftToRight, true, true, { 10, 2 }, { 10, 97 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh option for each case, so that the direction, the inversion or the vertical
        // rectangle of one case does not carry over to the next.
        bar = progressBar(50);
        bar.direction = c.direction;
        bar.invertedAppearance = c.inverted;
        if (c.vertical) {
            bar.rect = QRect(0, 0, 20, 100);
            // The bar's orientation is given by this state flag, which progressBar() sets, so a
            // vertical bar needs the flag cleared as well as the sides of the rectangle swapped.
            bar.state &= ~QStyle::State_Horizontal;
        }
        image
            = drawn(bar.rect.size(), [&](QPainter& p) { style.drawControl(QStyle::CE_ProgressBarContents, &bar, &p); });
        EXPECT_EQ(image.pixel(c.filled), chunk);
        EXPECT_EQ(image.pixel(c.empty), Empty);
    }

    // A bar that is placed away from the origin keeps its chunks inside its own rectangle.
    bar = progressBar(100);
    bar.direction = Qt::RightToLeft;
    bar.rect = QRect(30, 10, 100, 20);
    image = drawn(QSize(160, 40), [&](QPainter& p) { style.drawControl(QStyle::CE_ProgressBarContents, &bar, &p); });
    // The rectangle covers columns 30 to 129, so the margin of 2 leaves 32 to 127. Mirroring that
    // ignored the rectangle's left edge would shift this range. Row 20 is in the middle of the
    // bar, which starts at row 10.
    EXPECT_EQ(paintedRange(image, 20), std::make_pair(32, 127));
}

// Values and limits at which the length would be negative, too long or divided by zero. A first
// column of -1 means that the row stayed empty.
TEST(StyleControlDrawing, ProgressRangeEdges)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    auto paintedColumns = [&](QStyleOptionProgressBar bar) {
        const QImage image
            = drawn(QSize(100, 20), [&](QPainter& p) { style.drawControl(QStyle::CE_ProgressBarContents, &bar, &p); });
        return paintedRange(image, 10);
    };
    // Progress below the minimum must not become a negative length.
    QStyleOptionProgressBar bar = progressBar(-1);
    EXPECT_EQ(paintedColumns(bar).first, -1) << "no value";
    bar = progressBar(0);
    EXPECT_EQ(paintedColumns(bar).first, -1) << "at the minimum";
    // The length is held at the full 96 columns, so the last column is 97 and the right margin
    // stays free.
    bar = progressBar(1000);
    EXPECT_EQ(paintedColumns(bar), std::make_pair(2, 97)) << "beyond the maximum";
    bar = progressBar(5);
    // Equal limits other than 0 are an empty range, not a busy bar, so nothing is drawn; only both
    // limits at 0 ask for the moving strip.
    bar.minimum = bar.maximum = 5;
    EXPECT_EQ(paintedColumns(bar).first, -1) << "empty range";
    // A busy bar draws a strip of 82 columns that enters from the left, one column per step.
    bar = progressBar(0);
    bar.minimum = bar.maximum = 0;
    const auto strip = paintedColumns(bar);
    // The strip's place depends on the animation step, so only its width and its presence are
    // checked. With nothing painted the range is (-1, -1), which has a width of 1 and passes here;
    // the next check is the one that fails then.
    EXPECT_LE(strip.second - strip.first + 1, 82);
    EXPECT_GE(strip.first, 0);
}

// The text is drawn in two colours that meet at the value. At 30 of 100 over 200 columns the
// change comes at about column 60, so white must end before it and black must appear too.
TEST(StyleControlDrawing, ProgressLabelIsBrightOverTheFilledPart)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionProgressBar bar = progressBar(30);
    bar.rect = QRect(0, 0, 200, 30);
    bar.text = QString(40, QChar(0x2588)); // full blocks cover the whole width
    // Pure black and white can be told apart exactly; pixels blended at the edges of the glyphs
    // match neither and are not counted.
    bar.palette.setColor(QPalette::Text, Qt::black);
    bar.palette.setColor(QPalette::BrightText, Qt::white);
    const QImage image
        = drawn(bar.rect.size(), [&](QPainter& p) { style.drawControl(QStyle::CE_ProgressBarLabel, &bar, &p); });
    int white = 0, black = 0, whiteRight = 0;
    for (int x = 0; x < 200; ++x) {
        const QRgb c = image.pixel(x, 15);
        if (c == qRgb(255, 255, 255)) {
            ++white;
            whiteRight = x;
        } else if (c == qRgb(0, 0, 0)) {
            ++black;
        }
    }
    EXPECT_GT(white, 0);
    EXPECT_GT(black, 0);
    EXPECT_LT(whiteRight, 60);
    // A busy bar has no label.
    bar.minimum = bar.maximum = 0;
    EXPECT_EQ(
        paintedRange(
            drawn(bar.rect.size(), [&](QPainter& p) { style.drawControl(QStyle::CE_ProgressBarLabel, &bar, &p); }), 15)
            .first,
        -1);
}

// Measures the arrow by its height and by the place of its tip. Both grow in proportion to the
// scale: the plain arrow goes from 4 rows and a tip 2 below the centre to 8 rows and a tip 4 below
// it.
TEST(StyleControlDrawing, ScrollBarArrowsGrowWithShapeAndScale)
{
    Nuvra::Test::styleApplication();
    struct Case
    {
        const char* name;
        const char* shape;
        double scale;
        int rows;
        int beyond;
    };
    const Case cases[] = {
        { "plain", "", 1.0, 4, 2 },
        { "midi", "ScrollMidi", 1.0, 3, 2 },
        { "mini", "ScrollMini", 1.0, 2, 1 },
        { "plain at 2", "", 2.0, 8, 4 },
        { "mini at 2", "ScrollMini", 2.0, 4, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new style per case, so that the scale set for one case does not reach the next.
        NuvraStyle style;
        style.setInterfaceScale(c.scale);
        QWidget widget;
        // The style finds the shape on the widget, not in the option, so the widget has to be
        // passed to drawControl() below.
        Nuvra::Style::setNuvraShape(&widget, c.shape);
        QStyleOptionSlider bar;
        // An odd size gives the button a true centre pixel at (20, 20), from which the tip can be
        // counted.
        bar.rect = QRect(0, 0, 41, 41);
        bar.orientation = Qt::Vertical;
        bar.state = QStyle::State_Enabled;
        QColor arrow = style.extendedPalette().getColor(
            Nuvra::Style::Skin::SliderArrow, bar.palette.color(QPalette::BrightText));
        const QImage image = drawn(
            QSize(41, 41), [&](QPainter& p) { style.drawControl(QStyle::CE_ScrollBarAddLine, &bar, &p, &widget); });
        // Pointing down: the tip is `beyond` rows below the centre and the arrow `rows` rows high.
        EXPECT_EQ(rowsOfColour(image, QRect(0, 0, 41, 41), arrow.rgba()), c.rows);
        // Together these two checks fix the tip to one row. For the plain arrow at scale 1, (20,
        // 22) has the arrow colour and (20, 23) does not; an arrow of the right height drawn one
        // row off would fail.
        EXPECT_EQ(image.pixel(20, 20 + c.beyond), arrow.rgba());
        EXPECT_NE(image.pixel(20, 21 + c.beyond), arrow.rgba());
    }
}

// The light edge is the last column of the button at the end of the bar. The start button is drawn
// from the same option and widget and must not have it, so the choice depends on the control
// element alone.
TEST(StyleControlDrawing, ScrollOverEndButtonGetsALightEdge)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QWidget over;
    Nuvra::Style::setNuvraShape(&over, Nuvra::Style::nuvraShapeScrollOver);
    QStyleOptionSlider bar;
    bar.rect = QRect(0, 0, 15, 15);
    bar.orientation = Qt::Horizontal;
    bar.state = QStyle::State_Enabled;
    // A colour that is unlikely to come from other parts of the drawing, so a match shows that the
    // Light role was used.
    bar.palette.setColor(QPalette::Light, QColor(1, 2, 3));
    const QImage end
        = drawn(QSize(15, 15), [&](QPainter& p) { style.drawControl(QStyle::CE_ScrollBarAddLine, &bar, &p, &over); });
    EXPECT_EQ(end.pixel(14, 7), QColor(1, 2, 3).rgba());
    const QImage start
        = drawn(QSize(15, 15), [&](QPainter& p) { style.drawControl(QStyle::CE_ScrollBarSubLine, &bar, &p, &over); });
    EXPECT_NE(start.pixel(14, 7), QColor(1, 2, 3).rgba());
}

// Compares the same spot under different states. Pressed wins over hovered: with a button grey of
// 100 the fill is 100 at rest, 110 under the mouse and 120 when pressed, although the hover flag
// is still set.
TEST(StyleControlDrawing, ScrollBarSliderAndSplitterLightenWhenHovered)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionSlider bar;
    bar.rect = QRect(0, 0, 60, 15);
    bar.orientation = Qt::Horizontal;
    bar.palette.setColor(QPalette::Button, QColor(100, 100, 100));
    auto fillAt = [&](QStyle::State state) {
        bar.state = state;
        return drawn(QSize(60, 15), [&](QPainter& p) {
            style.drawControl(QStyle::CE_ScrollBarSlider, &bar, &p);
        }).pixelColor(8, 7);
    };
    EXPECT_EQ(fillAt(QStyle::State_Enabled), QColor(100, 100, 100));
    EXPECT_EQ(fillAt(QStyle::State_Enabled | QStyle::State_MouseOver), QColor(100, 100, 100).lighter(110));
    EXPECT_EQ(fillAt(QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken),
        QColor(100, 100, 100).lighter(120));

    QStyleOption handle;
    handle.rect = QRect(0, 0, 6, 90);
    handle.state = QStyle::State_Horizontal | QStyle::State_MouseOver;
    const QColor highlight
        = style.extendedPalette().getColor(Nuvra::Style::Skin::Splitter1, QColor(255, 255, 255, 128));
    // Hover alone is not enough: without State_Enabled the handle stays transparent at the sampled
    // corner.
    const QImage disabled
        = drawn(QSize(6, 90), [&](QPainter& p) { style.drawControl(QStyle::CE_Splitter, &handle, &p); });
    EXPECT_EQ(qAlpha(disabled.pixel(0, 2)), 0);
    handle.state |= QStyle::State_Enabled;
    const QImage hovered
        = drawn(QSize(6, 90), [&](QPainter& p) { style.drawControl(QStyle::CE_Splitter, &handle, &p); });
    // Only alpha is compared. On an empty image a translucent colour painted once keeps its alpha,
    // so the value also shows that the highlight was not laid on twice.
    EXPECT_EQ(qAlpha(hovered.pixel(0, 2)), highlight.alpha());
}

// Looks at row 5, the middle of the 11 rows, where the separator line runs. Every pixel that
// differs from the menu background counts as painted, text included.
TEST(StyleControlDrawing, MenuSeparatorLineStartsAfterItsText)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionMenuItem item;
    item.menuItemType = QStyleOptionMenuItem::Separator;
    item.rect = QRect(0, 0, 200, 11);
    item.state = QStyle::State_Enabled;
    const QColor background = item.palette.color(QPalette::Window).lighter(103);
    auto lineRange = [&] {
        const QImage image
            = drawn(item.rect.size(), [&](QPainter& p) { style.drawControl(QStyle::CE_MenuItem, &item, &p); });
        int first = -1, last = -1;
        for (int x = 0; x < 200; ++x)
            if (!near(image.pixelColor(x, 5), background)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return std::make_pair(first, last);
    };
    // The line's last pixel is Qt's to round.
    auto [first, last] = lineRange();
    EXPECT_EQ(first, 5);
    EXPECT_GE(last, 194);
    EXPECT_LE(last, 195);
    item.text = QStringLiteral("Tools");
    // Text width plus the margin of 5. If the text were 30 wide, tw would be 35 and the line would
    // start at column 40.
    const int tw = QFontMetrics(item.font).horizontalAdvance(item.text) + 5;
    // Only the right end is compared, since the first painted column may now belong to a letter
    // that crosses row 5.
    EXPECT_EQ(lineRange().second, last);
    // The line starts at the text's end plus the margin; the text is drawn from the margin.
    const QImage image
        = drawn(item.rect.size(), [&](QPainter& p) { style.drawControl(QStyle::CE_MenuItem, &item, &p); });
    // Column 150 is well inside the line and serves as its reference colour. The next check, two
    // columns to the left, must still find background between text and line.
    EXPECT_EQ(image.pixelColor(5 + tw, 5), image.pixelColor(150, 5));
    EXPECT_TRUE(near(image.pixelColor(3 + tw, 5), background));
}

// Draws one menu item again and again, changing state, check mark and icon in between. Samples at
// row 1 and column 1 stay clear of the icon, so they show the highlight and the frame alone.
TEST(StyleControlDrawing, MenuItemsHighlightAndCheck)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionMenuItem item;
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.rect = QRect(0, 0, 200, 22);
    // Sets the width of the icon column; the icon used below is only 8 wide and sits inside it.
    item.maxIconWidth = 16;
    item.state = QStyle::State_Enabled | QStyle::State_Selected;
    const QColor highlight
        = style.extendedPalette().getColor(Nuvra::Style::Skin::MenuItemHighlight, item.palette.color(QPalette::Dark));
    auto image = [&] {
        return drawn(item.rect.size(), [&](QPainter& p) { style.drawControl(QStyle::CE_MenuItem, &item, &p); });
    };
    EXPECT_EQ(image().pixelColor(100, 1), highlight);
    // A selected but disabled item keeps the plain menu background.
    item.state = QStyle::State_Selected;
    EXPECT_TRUE(near(image().pixelColor(100, 1), item.palette.color(QPalette::Window).lighter(103)));

    // A checked item with an icon gets a frame around the icon, half transparent while selected.
    item.state = QStyle::State_Enabled;
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.checked = true;
    QPixmap red(8, 8);
    red.fill(Qt::red);
    item.icon = QIcon(red);
    const QColor base
        = style.extendedPalette().getColor(Nuvra::Style::Skin::ToolButtonHighlight, item.palette.color(QPalette::Dark));
    const QImage framed = image();
    EXPECT_TRUE(
        near(framed.pixelColor(1, 4), Nuvra::Style::blendColors(item.palette.color(QPalette::Window), base, 40)));
    // A pixel inside the red icon: the frame must not cover the icon it surrounds.
    EXPECT_EQ(framed.pixelColor(7, 10), QColor(Qt::red));
    // The icon stays and only the check is taken away, so the change at (1, 4) is due to the
    // frame.
    item.checked = false;
    const QImage unframed = image();
    EXPECT_TRUE(near(unframed.pixelColor(1, 4), item.palette.color(QPalette::Window).lighter(103)));
}

// Two separate parts: the menu bar item, whose edge colour follows its state, and the empty area
// beside the items, whose bottom line depends on the widget passed in.
TEST(StyleControlDrawing, MenuBarItemsAndEmptyArea)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionMenuItem item;
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.rect = QRect(0, 0, 40, 20);
    const QColor button = item.palette.color(QPalette::Button);
    auto topLine = [&](QStyle::State state) {
        item.state = state;
        return drawn(item.rect.size(), [&](QPainter& p) {
            style.drawControl(QStyle::CE_MenuBarItem, &item, &p);
        }).pixelColor(10, 1);
    };
    EXPECT_EQ(topLine(QStyle::State_Enabled), item.palette.color(QPalette::Window));
    EXPECT_TRUE(near(topLine(QStyle::State_Enabled | QStyle::State_Selected), button.lighter(104)));
    // Sunken takes precedence over selected: the edge gets darker instead of lighter although both
    // flags are set.
    EXPECT_TRUE(
        near(topLine(QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_Sunken), button.darker(118)));

    // The menu bar is created and owned by the window, so it must not be deleted here.
    QMainWindow window;
    QMenuBar* bar = window.menuBar();
    QWidget loose;
    QStyleOption area;
    area.rect = QRect(0, 0, 50, 20);
    area.palette.setColor(QPalette::Dark, QColor(9, 9, 9));
    auto bottom = [&](const QWidget* widget) {
        return drawn(area.rect.size(), [&](QPainter& p) {
            style.drawControl(QStyle::CE_MenuBarEmptyArea, &area, &p, widget);
        }).pixelColor(25, 19);
    };
    EXPECT_EQ(bottom(bar), QColor(9, 9, 9));
    // For a widget that is not a main window's menu bar nothing is drawn at the bottom, so the
    // image keeps its transparent fill.
    EXPECT_EQ(bottom(&loose).alpha(), 0);
}

// The same option is drawn for three kinds of widget. The shape on the widget selects the way of
// drawing; line width and position then decide which edges appear.
TEST(StyleControlDrawing, ToolBarsByShapeAreaAndPosition)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionToolBar bar;
    bar.rect = QRect(0, 0, 40, 20);
    bar.lineWidth = 1;
    bar.toolBarArea = Qt::TopToolBarArea;
    bar.positionOfLine = QStyleOptionToolBar::OnlyOne;
    bar.palette.setColor(QPalette::Dark, QColor(10, 10, 10));
    bar.palette.setColor(QPalette::Light, QColor(250, 250, 250));
    auto draw = [&](const QWidget* widget) {
        return drawn(bar.rect.size(), [&](QPainter& p) { style.drawControl(QStyle::CE_ToolBar, &bar, &p, widget); });
    };
    QWidget topBar;
    Nuvra::Style::setNuvraShape(&topBar, Nuvra::Style::nuvraShapeTopBar);
    EXPECT_EQ(paintedRange(draw(&topBar), 0).first, -1);
    QWidget framed;
    Nuvra::Style::setNuvraShape(&framed, Nuvra::Style::nuvraShapeToolBar);
    // Top area: the dark frame's top edge lies outside the clip, its other edges show.
    QImage image = draw(&framed);
    for (const QPoint p : { QPoint(0, 10), QPoint(20, 19), QPoint(39, 10) })
        EXPECT_EQ(image.pixelColor(p), QColor(10, 10, 10)) << p.x() << "," << p.y();
    // The light frame lies one pixel inside the dark one at the left and the bottom. At the top it
    // takes row 0 itself, as the dark edge is cut off there.
    for (const QPoint p : { QPoint(1, 10), QPoint(20, 18), QPoint(20, 0) })
        EXPECT_EQ(image.pixelColor(p), QColor(250, 250, 250)) << p.x() << "," << p.y();
    // Without a line width the framed shape draws no frame at all.
    bar.lineWidth = 0;
    EXPECT_EQ(paintedRange(draw(&framed), 10).first, -1);

    // A plain bar: the last line of the top area gets a light bottom edge over a corner line.
    bar.lineWidth = 1;
    QWidget plain;
    // The plain bar derives its edge from the window colour, not from the Light role set above,
    // which the framed bar uses.
    const QColor light = bar.palette.color(QPalette::Window).lighter(104);
    image = draw(&plain);
    EXPECT_TRUE(near(image.pixelColor(20, 19), light));
    EXPECT_TRUE(near(image.pixelColor(20, 0), light));
    EXPECT_FALSE(near(image.pixelColor(20, 18), light));
    // A bar at the beginning is not the last line of its area, so both the light bottom edge and
    // the corner line above it are left out.
    bar.positionOfLine = QStyleOptionToolBar::Beginning;
    image = draw(&plain);
    EXPECT_FALSE(near(image.pixelColor(20, 19), light));
    EXPECT_EQ(qAlpha(image.pixel(20, 18)), 0);
}

// Doubling the scale must double the rows of both arrows: 3 to 6 for the spin box and 4 to 8 for
// the combo box. The 60-row controls leave room for the larger size.
TEST(StyleControlDrawing, SpinAndComboArrowsGrowWithTheScale)
{
    Nuvra::Test::styleApplication();
    struct Case
    {
        double scale;
        int spinRows;
        int comboRows;
    };
    for (const Case c : { Case { 1.0, 3, 4 }, Case { 2.0, 6, 8 } }) {
        SCOPED_TRACE(c.scale);
        NuvraStyle style;
        style.setInterfaceScale(c.scale);
        QStyleOptionSpinBox spin;
        spin.rect = QRect(0, 0, 120, 60);
        spin.frame = true;
        spin.state = QStyle::State_Enabled;
        spin.subControls = QStyle::SC_SpinBoxUp;
        spin.stepEnabled = QAbstractSpinBox::StepUpEnabled;
        const QRgb arrow = spin.palette.color(QPalette::Active, QPalette::BrightText).rgba();
        // The button rectangle comes from the same scaled style that draws, so the counted area
        // and the drawing agree.
        const QRect up = style.subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp);
        QImage image
            = drawn(spin.rect.size(), [&](QPainter& p) { style.drawComplexControl(QStyle::CC_SpinBox, &spin, &p); });
        // The area is drawn in by a pixel or two at each side to leave out the button's border, so
        // that only the arrow is counted.
        EXPECT_EQ(rowsOfColour(image, up.adjusted(1, 1, -2, -1), arrow), c.spinRows);

        QStyleOptionComboBox combo;
        combo.rect = QRect(0, 0, 120, 60);
        combo.state = QStyle::State_Enabled;
        const QRect box = style.subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow);
        image
            = drawn(combo.rect.size(), [&](QPainter& p) { style.drawComplexControl(QStyle::CC_ComboBox, &combo, &p); });
        EXPECT_EQ(rowsOfColour(image, box.adjusted(1, 1, -2, -2), arrow), c.comboRows);
    }
}

// An enabled spin box in which only stepping down is allowed. The up button gets the darker face
// and the disabled arrow colour, while the down button keeps the plain shadow colour.
TEST(StyleControlDrawing, SpinBoxAtItsMaximumGreysOnlyTheUpButton)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionSpinBox spin;
    spin.rect = QRect(0, 0, 80, 30);
    spin.frame = true;
    spin.state = QStyle::State_Enabled;
    spin.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    spin.stepEnabled = QAbstractSpinBox::StepDownEnabled;
    const QColor shadow = spin.palette.color(QPalette::Shadow);
    const QImage image
        = drawn(spin.rect.size(), [&](QPainter& p) { style.drawComplexControl(QStyle::CC_SpinBox, &spin, &p); });
    const QRect up = style.subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp);
    const QRect down = style.subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxDown);
    // Two pixels in from a corner is past the border and still away from the arrow, so the sample
    // shows the button's face. For the down button it is taken from the bottom corner.
    EXPECT_TRUE(near(image.pixelColor(up.left() + 2, up.top() + 2), shadow.darker(120)));
    EXPECT_TRUE(near(image.pixelColor(down.left() + 2, down.bottom() - 2), shadow));
    // The blocked arrow is still drawn, with the usual 3 rows; only its colour changes.
    EXPECT_EQ(rowsOfColour(image, up.adjusted(1, 1, -2, -1),
                  spin.palette.color(QPalette::Disabled, QPalette::BrightText).rgba()),
        3);
}

// A general slider can bring its own brush for the groove. The groove's centre shows that brush,
// or the button colour when the brush is transparent.
TEST(StyleControlDrawing, SliderGrooveShowsTheGradientSlidersBrush)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    Nuvra::GUI::StyleOptionGeneralSlider general;
    general.rect = QRect(0, 0, 200, 30);
    general.orientation = Qt::Horizontal;
    general.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    general.maximum = 100;
    // Only the groove is asked for, so no handle can cover the sampled centre.
    general.subControls = QStyle::SC_SliderGroove;
    general.palette.setColor(QPalette::Button, QColor(50, 60, 70));
    general.background = QBrush(QColor(200, 10, 10));
    const QRect groove = style.subControlRect(QStyle::CC_Slider, &general, QStyle::SC_SliderGroove);
    const QPoint inside = groove.center();
    // Taking the option by reference keeps the general option whole; by value it would be cut down
    // to a plain slider option and lose its background.
    auto colourOf = [&](const QStyleOptionSlider& option) {
        return drawn(QSize(200, 30), [&](QPainter& p) {
            style.drawComplexControl(QStyle::CC_Slider, &option, &p);
        }).pixelColor(inside);
    };
    EXPECT_EQ(colourOf(general), QColor(200, 10, 10));
    general.background = QBrush(Qt::transparent);
    EXPECT_EQ(colourOf(general), QColor(50, 60, 70));
    // A plain slider option (version 1) always shows the palette's button colour.
    QStyleOptionSlider plain = general;
    // The assignment above copies only the slider part, but the version number belongs to the base
    // and comes along. It has to be set back, or the style could take this smaller object for a
    // general option and read a background that it does not have.
    plain.version = 1;
    EXPECT_EQ(colourOf(plain), QColor(50, 60, 70));
}

// Measures the ticks by counting painted pixels per column. The length grows from the minimum to
// the maximum, so both ends are checked exactly and the middle only has to lie between them.
TEST(StyleControlDrawing, SliderTicksFormAWedge)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 226, 60);
    slider.orientation = Qt::Horizontal;
    slider.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    slider.minimum = 0;
    slider.maximum = 10;
    slider.tickInterval = 5;
    slider.tickPosition = QSlider::TicksBothSides;
    // With the tick marks alone, every painted pixel in a column belongs to a tick.
    slider.subControls = QStyle::SC_SliderTickmarks;
    const QColor tick = Nuvra::Style::Skin::getColor(Nuvra::Style::Skin::NavigatorTicks, QColor(179, 179, 179));
    const QImage image
        = drawn(slider.rect.size(), [&](QPainter& p) { style.drawComplexControl(QStyle::CC_Slider, &slider, &p); });
    // The metrics take the option, so they are read after its rectangle, orientation and tick
    // position are set. Half the handle's length is added to each position below, because a tick
    // stands under the middle of the handle.
    const int len = style.pixelMetric(QStyle::PM_SliderLength, &slider);
    const int avail = style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider);
    auto columnLength = [&](int x) {
        int n = 0;
        for (int y = 0; y < 60; ++y)
            n += qAlpha(image.pixel(x, y)) != 0;
        return n;
    };
    const int offset = style.pixelMetric(QStyle::PM_SliderTickmarkOffset, &slider);
    // At the minimum one point per side, at the maximum the full length per side.
    EXPECT_EQ(columnLength(len / 2), 2);
    // Each side runs from distance 3 to the tick mark offset, both included. An offset of 10 would
    // give 8 pixels per side and 16 in the column.
    EXPECT_EQ(columnLength(avail + len / 2), 2 * (offset - 3 + 1));
    // Between them the ticks grow one value at a time.
    const int middle = style.sliderPositionFromValue(0, 10, 5, avail) + len / 2;
    EXPECT_GT(columnLength(middle), 2);
    EXPECT_LT(columnLength(middle), 2 * (offset - 3 + 1));
    // One pixel of the tick colour in the longest column is enough; the other pixels may have
    // another shade.
    bool tickColoured = false;
    for (int y = 0; y < 60; ++y)
        tickColoured |= image.pixelColor(avail + len / 2, y) == tick;
    EXPECT_TRUE(tickColoured);
    // A slider without range draws no ticks.
    slider.maximum = 0;
    const QImage none
        = drawn(slider.rect.size(), [&](QPainter& p) { style.drawComplexControl(QStyle::CC_Slider, &slider, &p); });
    EXPECT_EQ(paintedRange(none, 5).first, -1);
}

// The option asks for all parts and claims to be enabled, yet with equal limits the style must
// leave the slider out. The button colour marks the slider.
TEST(StyleControlDrawing, ScrollBarWithoutRangeIsDrawnDisabledWithoutSlider)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionSlider bar;
    bar.rect = QRect(0, 0, 200, 15);
    bar.orientation = Qt::Horizontal;
    bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    bar.minimum = bar.maximum = 0;
    bar.subControls = QStyle::SC_All;
    bar.palette.setColor(QPalette::Button, QColor(1, 200, 3));
    const QImage image
        = drawn(bar.rect.size(), [&](QPainter& p) { style.drawComplexControl(QStyle::CC_ScrollBar, &bar, &p); });
    // An assertion, so a slider drawn by mistake reports its first column only and not one failure
    // for each.
    for (int x = 0; x < 200; ++x)
        ASSERT_NE(image.pixelColor(x, 7), QColor(1, 200, 3)) << x;
    bar.maximum = 100;
    const QImage enabled
        = drawn(bar.rect.size(), [&](QPainter& p) { style.drawComplexControl(QStyle::CC_ScrollBar, &bar, &p); });
    // With a range the slider appears. The position is still at the minimum, so it lies near the
    // left end and column 18 is inside it.
    EXPECT_EQ(enabled.pixelColor(18, 7), QColor(1, 200, 3));
}

// Three ways to draw a text button, chosen by the widget's shape. Exact glyph positions depend on
// the font, so the checks look for colours and for a range of rows.
TEST(StyleControlDrawing, ToolButtonsByShape)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionToolButton tb;
    tb.rect = QRect(0, 0, 120, 40);
    tb.text = QStringLiteral("Run");
    tb.toolButtonStyle = Qt::ToolButtonTextOnly;
    tb.subControls = QStyle::SC_ToolButton;
    auto draw = [&](const QWidget* widget) {
        return drawn(
            tb.rect.size(), [&](QPainter& p) { style.drawComplexControl(QStyle::CC_ToolButton, &tb, &p, widget); });
    };
    // Counts pixels that are pure white but only partly opaque, which is what a white glow leaves
    // on an empty image. Opaque white is left out on purpose.
    auto whiteHalo = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.alpha() > 0 && c.alpha() < 255 && c.red() == 255 && c.green() == 255 && c.blue() == 255;
            }
        return n;
    };
    QToolButton none;
    Nuvra::Style::setNuvraShape(&none, Nuvra::Style::nuvraShapeNone);
    // Black text, so that the soft edges of the letters are not counted as white.
    tb.palette.setColor(QPalette::ButtonText, Qt::black);
    tb.state = QStyle::State_Enabled;
    EXPECT_EQ(whiteHalo(draw(&none)), 0);
    tb.state = QStyle::State_Enabled | QStyle::State_MouseOver;
    EXPECT_GT(whiteHalo(draw(&none)), 0);
    // Hovering gives the glow only together with State_Enabled.
    tb.state = QStyle::State_MouseOver;
    EXPECT_EQ(whiteHalo(draw(&none)), 0);

    // The about button writes white text at the bottom centre, 10 x scale above the edge.
    QToolButton about;
    Nuvra::Style::setNuvraShape(&about, Nuvra::Style::nuvraShapeAbout);
    tb.state = QStyle::State_Enabled;
    const QImage image = draw(&about);
    // Rows are scanned downwards, so the last hit is the lowest. At scale 1 the text ends 10 above
    // the edge, and 40 - 10 leaves row 29 as the last one allowed.
    int lowest = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (image.pixelColor(x, y) == QColor(Qt::white))
                lowest = y;
    EXPECT_GE(lowest, 20);
    EXPECT_LE(lowest, 29);

    // A button of another shape is drawn by the common style in the highlighted text colour.
    QToolButton other;
    tb.palette.setColor(QPalette::HighlightedText, QColor(0, 0, 255));
    tb.state = QStyle::State_Enabled | QStyle::State_MouseOver;
    const QImage common = draw(&other);
    bool blue = false;
    for (int y = 0; y < 40 && !blue; ++y)
        for (int x = 0; x < 120 && !blue; ++x)
            blue = common.pixelColor(x, y) == QColor(0, 0, 255);
    EXPECT_TRUE(blue);
}

// Each mode has a pixmap of its own colour, so the centre pixel names the mode that was chosen.
TEST(StyleControlDrawing, StateIconPaintsTheChosenMode)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QPixmap normal(16, 16), selected(16, 16), disabled(16, 16);
    normal.fill(Qt::red);
    selected.fill(Qt::green);
    disabled.fill(Qt::blue);
    Nuvra::Style::StyleOptionStateIcon option;
    option.icon.addPixmap(normal, QIcon::Normal);
    option.icon.addPixmap(selected, QIcon::Selected);
    option.icon.addPixmap(disabled, QIcon::Disabled);
    option.rect = QRect(0, 0, 16, 16);
    auto centre = [&] {
        return drawn(QSize(16, 16), [&](QPainter& p) {
            style.drawComplexControl(Nuvra::Style::CC_StateIcon, &option, &p);
        }).pixelColor(8, 8);
    };
    option.state = QStyle::State_Enabled;
    EXPECT_EQ(centre(), QColor(Qt::red));
    option.selected = true;
    EXPECT_EQ(centre(), QColor(Qt::green));
    // The option is still marked as selected here: disabled takes precedence over selected.
    option.state = QStyle::State_None;
    EXPECT_EQ(centre(), QColor(Qt::blue));
    option.icon = QIcon();
    // An icon without pixmaps leaves the image untouched.
    EXPECT_EQ(centre().alpha(), 0);
}

// A disabled widget that carries the mark is painted with the active colours. The caller's option
// must come back as it was, so state and colour group are read again after drawing.
TEST(StyleControlDrawing, FakeDisabledSpinBoxIsPaintedEnabledAndTheOptionRestored)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QSpinBox widget;
    widget.setEnabled(false);
    Nuvra::Style::StyleManager::SetFakeDisabled(&widget, 1);
    QStyleOptionSpinBox spin;
    spin.rect = QRect(0, 0, 80, 30);
    spin.frame = true;
    spin.state = QStyle::State_None;
    spin.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    // Both steps are allowed, so a darker button can only come from the disabled state and not
    // from a reached limit.
    spin.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    spin.palette.setCurrentColorGroup(QPalette::Disabled);
    const QRect up = style.subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp);
    auto fill = [&](const QWidget* w) {
        return drawn(spin.rect.size(), [&](QPainter& p) {
            style.drawComplexControl(QStyle::CC_SpinBox, &spin, &p, w);
        }).pixelColor(up.left() + 2, up.top() + 2);
    };
    // The colours are looked up by explicit group, so the expected value does not depend on the
    // palette's current group.
    EXPECT_TRUE(near(fill(&widget), spin.palette.color(QPalette::Active, QPalette::Shadow)));
    EXPECT_EQ(spin.state, QStyle::State_None);
    EXPECT_EQ(spin.palette.currentColorGroup(), QPalette::Disabled);
    // Without the mark the same option is drawn disabled.
    EXPECT_TRUE(near(fill(nullptr), spin.palette.color(QPalette::Disabled, QPalette::Shadow).darker(120)));
}

// The arrow is found by comparison: the button is drawn once with a menu and once without, and the
// bottom right quarters are compared. No colour or exact place of the arrow is needed.
TEST(StyleControlDrawing, ToolButtonMenuArrowByShapeAndMenuPart)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionToolButton tb;
    tb.rect = QRect(0, 0, 40, 40);
    tb.state = QStyle::State_Enabled;
    tb.features = QStyleOptionToolButton::HasMenu;
    tb.subControls = QStyle::SC_ToolButton;
    tb.toolButtonStyle = Qt::ToolButtonIconOnly;
    auto bottomRightPainted = [&](const char* shape) {
        QToolButton widget;
        Nuvra::Style::setNuvraShape(&widget, shape);
        const QImage image = drawn(
            tb.rect.size(), [&](QPainter& p) { style.drawComplexControl(QStyle::CC_ToolButton, &tb, &p, &widget); });
        const QImage bare = drawn(tb.rect.size(), [&](QPainter& p) {
            // A copy, so that the shared option keeps its menu for the next call. Shape, state and
            // size are the same in both images, which leaves the menu as the only cause of a
            // difference.
            QStyleOptionToolButton plain = tb;
            plain.features = QStyleOptionToolButton::None;
            style.drawComplexControl(QStyle::CC_ToolButton, &plain, &p, &widget);
        });
        return image.copy(20, 20, 20, 20) != bare.copy(20, 20, 20, 20);
    };
    EXPECT_FALSE(bottomRightPainted(Nuvra::Style::nuvraShapeNone));
    EXPECT_TRUE(bottomRightPainted(Nuvra::Style::nuvraShapeTool));
}

} // namespace test_stylecontroldrawing
