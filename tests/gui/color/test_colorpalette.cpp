/*
 * Checks that ColorPalette maps positions to colours, both as a spectrum and as a grid of
 * swatches, and that mouse input turns into the right signals. In the spectrum, hue runs from left
 * to right and lightness from top to bottom, and the results are compared with fixed corner
 * colours and with values from Python. The fixture shows one palette with a spy on each of four
 * signals; its helper at() turns inner coordinates into widget coordinates. Mouse helpers need the
 * widget kind, while getColor and backgroundImage take the inner kind.
 */
#include "gui/color/colorpalette.h"

#include "colortests.h"

#include <QtTest/QSignalSpy>

#include <cmath>

namespace test_colorpalette {

using namespace Nuvra::GUI;
using Nuvra::DataStorage::ColorExchange;
using namespace Nuvra::Test;

// The default frame (one pixel and a separating line) leaves a margin of 2 on each side: an inner
// area of 101 x 41 pixels, whose middle row has lightness 0.5.
constexpr int Margin = 2;
// With 101 columns, x / 100 is the hue, so column 50 is exactly 0.5, which is cyan. With 41 rows,
// row 20 is likewise exactly the middle lightness.
constexpr int InnerWidth = 101;
constexpr int InnerHeight = 41;

QColor qcolour(const ColorExchange& c)
{
    return c.GetQColor(nullptr);
}

class Palette : public ::testing::Test
{
protected:
    Palette()
    {
        palette.resize(InnerWidth + 2 * Margin, InnerHeight + 2 * Margin);
        // Qt holds back resize events for a hidden widget until it is shown. Showing it here lets
        // the later resize calls in the tests take effect at once.
        palette.show();
    }
    QPoint at(int x, int y) const { return QPoint(Margin + x, Margin + y); }
    // Declared before palette so that the application exists when the widget is built; the spies
    // follow palette because they connect to it.
    bool appReady = (colorTestApplication(), true);
    ColorPalette palette;
    QSignalSpy finished { &palette, &ColorPalette::colorFinished };
    QSignalSpy selected { &palette, &ColorPalette::colorSelected };
    QSignalSpy hovered { &palette, &ColorPalette::colorHoverEnter };
    QSignalSpy left { &palette, &ColorPalette::colorHoverLeave };
};

TEST_F(Palette, SpectrumCornersAndTheMiddleRow)
{
    ASSERT_EQ(palette.horizontalMargin(), Margin);
    ASSERT_EQ(palette.verticalMargin(), Margin);
    struct Case
    {
        int x, y;
        QColor expected;
    };
    // In the top row lightness 1 gives white whatever the hue, and in the bottom row lightness 0
    // gives black. Pure hues appear only in the middle row.
    const Case cases[] = {
        { 0, 0, QColor(255, 255, 255) },
        { InnerWidth - 1, 0, QColor(255, 255, 255) },
        { 0, InnerHeight / 2, QColor(255, 0, 0) },
        { InnerWidth - 1, InnerHeight / 2, QColor(255, 0, 0) }, // hue 1 is red again
        { 0, InnerHeight - 1, QColor(0, 0, 0) },
        { 50, InnerHeight - 1, QColor(0, 0, 0) },
        { 50, InnerHeight / 2, QColor(0, 255, 255) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        selected.clear();
        press(&palette, at(c.x, c.y));
        ASSERT_EQ(selected.count(), 1);
        EXPECT_EQ(qcolour(selected.at(0).at(0).value<ColorExchange>()), c.expected);
        release(&palette, at(c.x, c.y));
    }
    // The frame is no colour.
    selected.clear();
    press(&palette, QPoint(1, 1));
    // x = 103 is the first column past the inner area, which covers 2 to 102, so this tests the
    // right edge exactly.
    press(&palette, QPoint(InnerWidth + Margin, 5));
    EXPECT_EQ(selected.count(), 0);
}

TEST_F(Palette, PressesAgreeWithColorsys)
{
    std::vector<QPoint> points;
    std::vector<std::array<double, 3>> hls;
    for (int y = 0; y < InnerHeight; y += 4)
        for (int x = 0; x < InnerWidth; x += 7) {
            points.push_back(QPoint(x, y));
            // The triple is hue, lightness, saturation. The point (35, 12) becomes 0.35, 1 - 12 /
            // 40 = 0.7 and full saturation.
            hls.push_back({ double(x) / (InnerWidth - 1), 1.0 - double(y) / (InnerHeight - 1), 1.0 });
        }
    const std::vector<std::array<double, 3>> reference = pythonHlsToRgb(hls);
    // The loops below index both lists with the same i, so a reference of another length has to
    // stop the test here.
    ASSERT_EQ(reference.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        selected.clear();
        press(&palette, at(points[i].x(), points[i].y()));
        release(&palette, at(points[i].x(), points[i].y()));
        ASSERT_EQ(selected.count(), 1);
        const ColorExchange c = selected.at(0).at(0).value<ColorExchange>();
        // Components run from 0 to 1; scaled by 255, a difference of one 8-bit step is tolerated
        // for rounding.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.component(k) * 255, reference[i][size_t(k)] * 255, 1.0)
                << "at " << points[i].x() << ", " << points[i].y() << " component " << k;
        EXPECT_EQ(c.component(3), 1.0f);
    }
    // What is shown is the same colour (the monitor here has the standard profile).
    palette.grab();
    // Holds the inner area without the frame, so its pixels are read at the bare points and not
    // through at().
    const QImage& shown = palette.backgroundImage();
    ASSERT_EQ(shown.size(), QSize(InnerWidth, InnerHeight));
    for (size_t i = 0; i < points.size(); ++i) {
        const QRgb p = shown.pixel(points[i]);
        EXPECT_NEAR(qRed(p), reference[i][0] * 255, 1.0);
        EXPECT_NEAR(qGreen(p), reference[i][1] * 255, 1.0);
        EXPECT_NEAR(qBlue(p), reference[i][2] * 255, 1.0);
    }
}

TEST_F(Palette, LightMarginNarrowsTheLightness)
{
    // A margin of 0.1 is cut from both ends, so the top row has lightness 0.9 instead of 1 and the
    // bottom row 0.1 instead of 0. The hue at x = 30 has no influence on that.
    palette.setLightMargin(0.1f);
    for (auto [y, lightness] : { std::pair { 0, 0.9 }, std::pair { InnerHeight - 1, 0.1 } }) {
        ColorExchange c;
        ASSERT_TRUE(palette.getColor(30, y, c));
        EXPECT_NEAR(qcolour(c).lightnessF(), lightness, 1.0 / 255);
    }
}

TEST_F(Palette, MinimumHeightFollowsTheInterfaceScale)
{
    EXPECT_EQ(palette.cellSize(), 11);
    EXPECT_EQ(palette.minimumHeight(), 11);
    {
        // The override alone does not reach the stored minimum height; the StyleChange event makes
        // the palette work it out again. The second event is sent after the override has ended and
        // brings the height back to 11.
        ScaleOverride scale(2.0);
        QEvent change(QEvent::StyleChange);
        QCoreApplication::sendEvent(&palette, &change);
        EXPECT_EQ(palette.cellSize(), 22);
        EXPECT_EQ(palette.minimumHeight(), 22);
    }
    QEvent change(QEvent::StyleChange);
    QCoreApplication::sendEvent(&palette, &change);
    EXPECT_EQ(palette.minimumHeight(), 11);
}

// The press picks once and the moves from 11 to 20 pick ten times more, giving 11 selections but
// only 10 hovers. The final move and the release lie on the frame, so colorFinished has to carry
// the last valid pick, the one at (20, 10).
TEST_F(Palette, ADragPicksAtEveryMoveAndFinishesOnce)
{
    press(&palette, at(10, 10));
    for (int x = 11; x <= 20; ++x)
        drag(&palette, at(x, 10));
    drag(&palette, QPoint(0, 0)); // over the frame: nothing
    release(&palette, QPoint(0, 0));
    EXPECT_EQ(hovered.count(), 10);
    EXPECT_EQ(selected.count(), 11);
    ASSERT_EQ(finished.count(), 1);
    ColorExchange last;
    palette.getColor(20, 10, last);
    EXPECT_TRUE(finished.at(0).at(0).value<ColorExchange>().IsEqual(last, false));
    // Moving without a button only offers the colour.
    selected.clear();
    hovered.clear();
    sendMouse(&palette, QEvent::MouseMove, Qt::NoButton, at(5, 5));
    EXPECT_EQ(hovered.count(), 1);
    EXPECT_EQ(selected.count(), 0);
    // A release after a press outside every colour reports the previous pick.
    press(&palette, QPoint(0, 0));
    release(&palette, QPoint(0, 0));
    // The count is 2 because finished was not cleared after the drag.
    ASSERT_EQ(finished.count(), 2);
    EXPECT_TRUE(finished.at(1).at(0).value<ColorExchange>().IsEqual(last, false));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&palette, &leave);
    EXPECT_EQ(left.count(), 1);
}

TEST_F(Palette, ASwatchGridHasItsCellsAndNothingBeyondTheList)
{
    std::vector<sColorDef> swatches;
    for (int i = 0; i < 7; ++i) {
        // Steps of 50 degrees give hues from 0 to 300, so the seven swatches all differ and a
        // wrong cell is noticed.
        const QColor c = QColor::fromHsv(i * 50, 255, 255);
        swatches.push_back({ quint64(i), ColorExchange(c), c.rgba() });
    }
    // Room for three cells of 11 pixels and their lines.
    palette.resize(39, 60);
    // A size of 0 x 0 leaves the grid to the palette. The inner width is 39 - 4 = 35, which is
    // three cells of 11 with two lines between them; seven swatches then need three rows.
    palette.setColorList(&swatches, QSize(0, 0));
    EXPECT_EQ(palette.columns(), 3);
    EXPECT_EQ(palette.rows(), 3);
    EXPECT_EQ(palette.minimumHeight(), 2 * Margin + 3 * 12);
    for (int cell = 0; cell < 9; ++cell) {
        SCOPED_TRACE(cell);
        selected.clear();
        // Cells repeat every 12 pixels, 11 of colour and one of line, and 5 is the middle of a
        // cell. Cell 4 is pressed at (17, 17). Cells 7 and 8 lie in the grid but past the list, so
        // they give no colour.
        press(&palette, at((cell % 3) * 12 + 5, (cell / 3) * 12 + 5));
        ASSERT_EQ(selected.count(), cell < 7 ? 1 : 0);
        if (cell < 7) {
            EXPECT_TRUE(selected.at(0).at(0).value<ColorExchange>().IsEqual(swatches[size_t(cell)].value, false));
        }
    }
    // The swatches are painted with a black line right and below each.
    const QImage shot = palette.grab().toImage();
    EXPECT_EQ(shot.pixel(at(5, 5)), QColor::fromHsv(0, 255, 255).rgb());
    EXPECT_EQ(QColor(shot.pixel(at(11, 5))), QColor(Qt::black));
    EXPECT_EQ(shot.pixel(at(17, 5)), QColor::fromHsv(50, 255, 255).rgb());
    // A swatch grid offers no colour while the pointer moves.
    sendMouse(&palette, QEvent::MouseMove, Qt::NoButton, at(5, 5));
    EXPECT_EQ(hovered.count(), 0);
    // A wider palette lays the list out again.
    palette.resize(39 + 2 * 12, 60);
    // The inner width is now 59 = 5 x 11 + 4, so five columns fit and seven swatches need two
    // rows.
    EXPECT_EQ(palette.columns(), 5);
    EXPECT_EQ(palette.rows(), 2);
    // A fixed grid stays.
    palette.setColorList(&swatches, QSize(7, 1));
    EXPECT_EQ(palette.columns(), 7);
    EXPECT_EQ(palette.rows(), 1);
    // The list was handed over by pointer, and swatches dies at the end of this test, before the
    // fixture's palette. Taking the pointer back keeps the palette from outliving its list.
    palette.setColorList(nullptr, QSize(0, 0));
}

TEST_F(Palette, ADisabledPaletteShowsGrayAndEmitsNothing)
{
    const QColor red = QColor(palette.grab().toImage().pixel(at(0, InnerHeight / 2)));
    EXPECT_EQ(red, QColor(255, 0, 0));
    palette.setEnabled(false);
    // Pure red becomes 11 x 255 / 32 = 87.6, cut down to 87.
    EXPECT_EQ(QColor(palette.grab().toImage().pixel(at(0, InnerHeight / 2))), QColor(87, 87, 87));
    click(&palette, at(10, 10));
    drag(&palette, at(12, 10));
    // Qt itself drops mouse events for a disabled widget, but not a leave event, so the palette
    // has to hold back colorHoverLeave on its own.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&palette, &leave);
    EXPECT_EQ(selected.count() + finished.count() + hovered.count() + left.count(), 0);
}

// With one column, x / (width - 1) would be 0 / 0, so the hue needs a fixed value here, which is
// red. The validity check in the loop would catch a colour built from a failed division.
TEST_F(Palette, AOnePixelWideSpectrumHasOneHue)
{
    palette.resize(2 * Margin + 1, 2 * Margin + 20);
    palette.makeBackgroundImage();
    const QImage& image = palette.backgroundImage();
    ASSERT_EQ(image.size(), QSize(1, 20));
    ColorExchange c;
    ASSERT_TRUE(palette.getColor(0, 0, c));
    EXPECT_EQ(qcolour(c), QColor(255, 255, 255));
    EXPECT_FALSE(palette.getColor(1, 0, c));
    for (int y = 0; y < 20; ++y) {
        ASSERT_TRUE(palette.getColor(0, y, c));
        const QColor q = qcolour(c);
        EXPECT_TRUE(q.isValid());
        EXPECT_EQ(q.green(), q.blue()) << y; // red's lightness ramp
        // The painted image and getColor must agree exactly, not just within a step, since what is
        // shown is what a click would pick.
        EXPECT_EQ(image.pixel(0, y), q.rgb()) << y;
    }
}

} // namespace test_colorpalette
