// The print layout functions: the default record, fitting, glue steps, placements, poster sheets,
// crop marks and sheet labels, and records that would divide by zero.

#include "print/printparams.h"

#include "support/isolatedhome.h"

#include <QtGui/QFontMetrics>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace test_printparams {

using namespace Nuvra;
using Nuvra::Detail::DPoint;
using Nuvra::Detail::DRect;
using Nuvra::Detail::IRect;
using DSize = Nuvra::Detail::SizeT<double>;

// A record at 100 dpi with a page of w x h inches at the paper's corner.
tPrintParams pageOf(double w, double h)
{
    // The record keeps its default resolution of 100, which is why inches are multiplied by 100.
    // Rounding matters because a product such as 0.29 * 100 falls just below 29 and would lose a
    // dot if it were truncated. Paper and default page equal the page, so there are no margins:
    // pageOf(10, 8) gives (0, 0, 1000, 800) for all three.
    tPrintParams p;
    p.page = IRect(0, 0, int(std::lround(w * 100)), int(std::lround(h * 100)));
    p.paper = p.page;
    p.defaultPage = p.page;
    return p;
}

// Compares edge by edge with a small tolerance, since glue steps and clipping leave rounding
// errors in the last digits. The trace names which of several rectangles failed, as the caller
// checks four in a row.
void expectRect(const DRect& actual, const DRect& expected, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.left, expected.left, 1e-9);
    EXPECT_NEAR(actual.top, expected.top, 1e-9);
    EXPECT_NEAR(actual.right, expected.right, 1e-9);
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-9);
}

TEST(PrintParams, TheDefaultRecordAt100DpiIsA21By27InchPageWithTheImageCentred)
{
    tPrintParams p;
    EXPECT_EQ(p.layout, tPrintParams::Page);
    EXPECT_EQ(p.placement, tPrintParams::Center);
    EXPECT_EQ(p.page, IRect(0, 0, 2100, 2700));
    EXPECT_EQ(p.paper, IRect(0, 0, 2100, 2700));
    EXPECT_EQ(p.defaultPage, IRect(0, 0, 2100, 2700));
    EXPECT_EQ(p.resolution, 100);
    EXPECT_EQ(p.paperSize, 0);
    EXPECT_EQ(p.orientation, 0);
    EXPECT_DOUBLE_EQ(p.scale, 1.0);
    EXPECT_EQ(p.offset, DPoint(0, 0));
    EXPECT_FALSE(p.frame);
    EXPECT_EQ(p.frameColor, QColor(Qt::black));
    EXPECT_DOUBLE_EQ(p.frameWidth, 0.1968503937007874);
    EXPECT_EQ(p.background, QColor(Qt::white));
    EXPECT_EQ(p.copies, 1);
    EXPECT_EQ(p.copiesHor, 1);
    EXPECT_EQ(p.copiesVert, 1);
    EXPECT_DOUBLE_EQ(p.spacing, 0.0);
    EXPECT_EQ(p.imageSize, DSize(0, 0));
    EXPECT_FALSE(p.glue);
    EXPECT_DOUBLE_EQ(p.glueWidth, 0.7874015748031497);
    EXPECT_EQ(p.posterPages, 1);
    EXPECT_EQ(p.posterColumns, 1);
    EXPECT_EQ(p.posterRows, 1);
    EXPECT_FALSE(p.cutLines);
    EXPECT_FALSE(p.pageNumbers);

    // The default record has no image, so a size is set before the layout functions are tried. One
    // unframed copy makes the grid equal to the image, and centring on 21 x 27 inches leaves (21 -
    // 4) / 2 = 8.5 to the left and (27 - 3) / 2 = 12 above.
    p.imageSize = DSize(4, 3);
    EXPECT_EQ(GetPageSize(p), DSize(21, 27));
    EXPECT_DOUBLE_EQ(GetActualScale(p), 1.0);
    const DSize grid = GetTotalPrintGridSize(p, p.imageSize);
    EXPECT_EQ(grid, DSize(4, 3));
    EXPECT_EQ(CalculateOffset(p, DotsToInches(p.page, p.resolution), grid), DPoint(8.5, 12));
}

TEST(PrintParams, ActualScaleTable)
{
    struct Case
    {
        const char* name;
        tPrintParams::printMode layout;
        tPrintParams::moveMode placement;
        double scale;
        double expected;
    };
    // 2 x 2 copies, spacing 0.5, frame 0.25 on a 10 x 8 inch page, a 4 x 3 inch image: across
    // (10 - 0.5 - 1) / 8 = 1.0625, down (8 - 0.5 - 1) / 6 = 1.0833.
    // A poster of 2 x 1 sheets without glue fills 20 x 8 inches with one framed image:
    // (20 - 0.5) / 4 = 4.875 across, (8 - 0.5) / 3 = 2.5 down.
    const Case cases[] = {
        { "fit copies", tPrintParams::Page, tPrintParams::FitToPage, 3.0, double(1.0625f) },
        { "fit poster", tPrintParams::Poster, tPrintParams::FitToPage, 3.0, 2.5 },
        { "own scale at single precision", tPrintParams::Page, tPrintParams::TopLeft, 0.1, double(0.1f) },
        { "own scale beyond single precision", tPrintParams::Page, tPrintParams::Center, 1e300, 0.0 },
        { "no number", tPrintParams::Page, tPrintParams::Center, std::nan(""), 0.0 },
    };
    // All cases share one record, so it also shows what each layout ignores: the page case takes
    // no notice of the two poster columns, and the poster case none of the 2 x 2 copies and their
    // spacing. Fitting ignores the record's own scale of 3 and takes the smaller of the two axis
    // ratios.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tPrintParams p = pageOf(10, 8);
        p.layout = c.layout;
        p.placement = c.placement;
        p.scale = c.scale;
        p.copiesHor = p.copiesVert = 2;
        p.copies = 4;
        p.posterColumns = 2;
        p.spacing = 0.5;
        p.frame = true;
        p.frameWidth = 0.25;
        p.imageSize = DSize(4, 3);
        // The comparison is exact on purpose. A scale passes through single precision, so 0.1
        // comes back as the double value of 0.1f, while 1e300, which a float can't hold, and a
        // scale without a value both come back as 0.
        EXPECT_EQ(GetActualScale(p), c.expected);
    }
}

TEST(PrintParams, FittingIntoTooSmallAnAreaGivesZeroAndAnImageOfNoSizeNeverDividesByZero)
{
    // A frame of 1 inch on both sides needs 2 inches of a 1 inch page, so the room left for the
    // image is negative. The result has to be 0 and not a negative scale, which would mirror the
    // image.
    tPrintParams p = pageOf(1, 1);
    p.placement = tPrintParams::FitToPage;
    p.frame = true;
    p.frameWidth = 1;
    p.imageSize = DSize(4, 3);
    EXPECT_EQ(GetActualScale(p), 0.0);
    p.frame = false;
    // Without the frame there is room again, but the image size is now the divisor of the fit, so
    // a size of 0 must be caught before dividing.
    p.imageSize = DSize(0, 0);
    EXPECT_EQ(GetActualScale(p), 0.0);
}

// The step is how far one sheet advances to the next. It is the page size less the part of the
// glue strip that the right or bottom paper margin doesn't already provide, worked out for each
// axis.
TEST(PrintParams, PosterSheetStepTable)
{
    struct Case
    {
        const char* name;
        IRect page;
        IRect paper;
        bool glue;
        double glueWidth;
        bool withGlue;
        DSize expected;
    };
    // Pages of 8 x 10 inches; the paper's right and bottom margins are 0.25 inch or 1 inch.
    const IRect page(50, 50, 850, 1050);
    // With a margin of 0.25 inch the glue of 0.7874 costs 0.5374 inch of step, and with a margin
    // of 1 inch it costs nothing. If either axis is left without a positive step, glue is dropped
    // for both. In the "no step down" case the width alone would still leave 8 - (10.5 - 4) = 1.5
    // inches, yet the full 8 x 10 is expected.
    const Case cases[] = {
        { "no glue asked", page, IRect(0, 0, 875, 1075), true, 0.7874, false, DSize(8, 10) },
        { "glue off", page, IRect(0, 0, 875, 1075), false, 0.7874, true, DSize(8, 10) },
        { "glue less the paper's margin", page, IRect(0, 0, 875, 1075), true, 0.7874, true,
            DSize(8 - 0.5374, 10 - 0.5374) },
        { "margin wider than the glue", page, IRect(0, 0, 950, 1150), true, 0.7874, true, DSize(8, 10) },
        { "glue leaving no step", page, IRect(0, 0, 875, 1075), true, 10.25, true, DSize(8, 10) },
        { "glue leaving no step down", page, IRect(0, 0, 1250, 1050), true, 10.5, true, DSize(8, 10) },
        { "page of zero width", IRect(50, 50, 50, 1050), IRect(0, 0, 875, 1075), true, 0.7874, true, DSize(0, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tPrintParams p;
        p.layout = tPrintParams::Poster;
        p.page = c.page;
        p.paper = c.paper;
        p.glue = c.glue;
        p.glueWidth = c.glueWidth;
        const DSize s = GetPosterPageSize(p, c.withGlue);
        EXPECT_NEAR(s.width, c.expected.width, 1e-12);
        EXPECT_NEAR(s.height, c.expected.height, 1e-12);
    }
}

// Glued sheets overlap, so the poster's length is one step for each sheet but the last, plus the
// last sheet's full page. With a glue width of 1 inch and half-inch margins the step across is 8 -
// (1 - 0.5) = 7.5, which makes 3 columns 2 * 7.5 + 8 = 23 inches wide. The paper area counts whole
// sheets of paper and so ignores glue.
TEST(PrintParams, PosterSizeTable)
{
    struct Case
    {
        const char* name;
        IRect page;
        bool glue;
        bool paperArea;
        DSize expected;
    };
    // 3 x 2 sheets of 8 x 10 inch pages on 9 x 11 inch paper, glue steps of 7.5 x 9.5 inches.
    const Case cases[] = {
        { "sheets side by side", IRect(50, 50, 850, 1050), false, false, DSize(24, 20) },
        { "glued sheets", IRect(50, 50, 850, 1050), true, false, DSize(8 + 2 * 7.5, 10 + 9.5) },
        { "paper area", IRect(50, 50, 850, 1050), true, true, DSize(27, 22) },
        { "page of zero width without glue", IRect(50, 50, 50, 1050), false, false, DSize(0, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tPrintParams p;
        p.layout = tPrintParams::Poster;
        p.page = c.page;
        p.paper = IRect(0, 0, 900, 1100);
        p.glue = c.glue;
        p.glueWidth = 1.0;
        p.posterColumns = 3;
        p.posterRows = 2;
        const DSize s = CalculatePosterSize(p, c.paperArea);
        EXPECT_NEAR(s.width, c.expected.width, 1e-12);
        EXPECT_NEAR(s.height, c.expected.height, 1e-12);
    }
}

TEST(PrintParams, OffsetByPlacementTable)
{
    struct Case
    {
        // Held as an int and cast later, so that the table can also carry 11 and -1, which name no
        // placement. Those must give a zero offset and not a leftover or undefined one.
        int placement;
        DPoint page; // a 2 x 1 block on the area (1, 2) to (11, 10)
        DPoint poster; // the same block on a poster of 2 x 2 sheets of that page
    };
    // Center on the page gives 1 + (10 - 2) / 2 = 5 across and 2 + (8 - 1) / 2 = 5.5 down. The
    // poster of 2 x 2 sheets stretches the same area to 20 x 16 inches from the same corner, hence
    // 1 + (20 - 2) / 2 = 10 and 2 + (16 - 1) / 2 = 9.5. FitToPage places like Center, and
    // CustomOffset returns the record's offset unchanged, without adding the area's corner.
    const Case cases[] = {
        { tPrintParams::CustomOffset, { 0.25, 0.75 }, { 0.25, 0.75 } },
        { tPrintParams::FitToPage, { 5, 5.5 }, { 10, 9.5 } },
        { tPrintParams::TopLeft, { 1, 2 }, { 1, 2 } },
        { tPrintParams::TopCenter, { 5, 2 }, { 10, 2 } },
        { tPrintParams::TopRight, { 9, 2 }, { 19, 2 } },
        { tPrintParams::MiddleLeft, { 1, 5.5 }, { 1, 9.5 } },
        { tPrintParams::Center, { 5, 5.5 }, { 10, 9.5 } },
        { tPrintParams::MiddleRight, { 9, 5.5 }, { 19, 9.5 } },
        { tPrintParams::BottomLeft, { 1, 9 }, { 1, 17 } },
        { tPrintParams::BottomCenter, { 5, 9 }, { 10, 17 } },
        { tPrintParams::BottomRight, { 9, 9 }, { 19, 17 } },
        { 11, { 0, 0 }, { 0, 0 } },
        { -1, { 0, 0 }, { 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        tPrintParams p;
        p.page = IRect(100, 200, 1100, 1000);
        p.placement = tPrintParams::moveMode(c.placement);
        p.offset = DPoint(0.25, 0.75);
        p.posterColumns = p.posterRows = 2;
        // At 100 dots an inch the page becomes (1, 2) to (11, 10). Its corner is deliberately not
        // at zero and differs between the axes, so a forgotten or swapped origin changes the
        // results.
        const DRect area = DotsToInches(p.page, p.resolution);
        EXPECT_EQ(CalculateOffset(p, area, DSize(2, 1)), c.page);
        p.layout = tPrintParams::Poster;
        EXPECT_EQ(CalculateOffset(p, area, DSize(2, 1)), c.poster);
    }
}

TEST(PrintParams, GridOfCopiesCountsFramesAndGapsAndOneCopyForPosters)
{
    tPrintParams p;
    p.copiesHor = 3;
    p.copiesVert = 2;
    p.spacing = 0.5;
    p.frame = true;
    p.frameWidth = 0.25;
    // A cell is the image with a frame on both sides, 4.5 x 3.5 inches. Gaps lie only between
    // cells, so 3 across have 2 gaps and make 14.5 inches, and 2 down have 1 gap and make 7.5.
    EXPECT_EQ(GetTotalPrintGridSize(p, DSize(4, 3)), DSize(3 * 4.5 + 2 * 0.5, 2 * 3.5 + 0.5));
    // The copies and the spacing stay set in the record. A poster must still count as a single
    // image, with its frame if that is on.
    p.layout = tPrintParams::Poster;
    EXPECT_EQ(GetTotalPrintGridSize(p, DSize(4, 3)), DSize(4.5, 3.5));
    p.frame = false;
    EXPECT_EQ(GetTotalPrintGridSize(p, DSize(4, 3)), DSize(4, 3));
}

TEST(PrintParams, CutLinesTable)
{
    using Points = std::vector<DPoint>;
    // The expected points come in pairs, each pair one line running from the gap beside a corner
    // out to the bound. Drawing them in any other grouping would join unrelated marks.
    struct Case
    {
        const char* name;
        DRect rect;
        Points expected;
    };
    const DRect bounds(0, 0, 30, 30);
    const DPoint gap(2, 2);
    const Points topRight { { 20, 8 }, { 20, 0 }, { 22, 10 }, { 30, 10 } };
    const Points bottomRight { { 20, 22 }, { 20, 30 }, { 22, 20 }, { 30, 20 } };
    // Corners follow in the order top left, top right, bottom left, bottom right, each with its
    // vertical mark before its horizontal one. For the rectangle from 10 to 20 with a gap of 2,
    // the first vertical mark runs from (10, 8) to (10, 0).
    Points all { { 10, 8 }, { 10, 0 }, { 8, 10 }, { 0, 10 } };
    all.insert(all.end(), topRight.begin(), topRight.end());
    all.insert(all.end(), { { 10, 22 }, { 10, 30 }, { 8, 20 }, { 0, 20 } });
    all.insert(all.end(), bottomRight.begin(), bottomRight.end());
    // A side lying on the bound loses both marks of its two corners, including the vertical ones
    // that would have had room above and below. What remains is the right side's pair of corners.
    Points right = topRight;
    right.insert(right.end(), bottomRight.begin(), bottomRight.end());
    Points atGap { { 2, 8 }, { 2, 0 }, { 0, 10 }, { 0, 10 } };
    const Case cases[] = {
        { "away from every bound", DRect(10, 10, 20, 20), all },
        { "touching the left bound", DRect(0, 10, 20, 20), right },
        { "filling the bounds", DRect(0, 0, 30, 30), Points() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The vector holds earlier marks: they never survive.
        Points lines(5, DPoint(-1, -1));
        GetCutLines(lines, c.rect, bounds, gap);
        EXPECT_EQ(lines, c.expected);
        if (c.expected.empty()) {
            // Clearing a vector normally keeps its storage, so a capacity of 0 shows that the
            // storage itself was given up when there is nothing to mark.
            EXPECT_EQ(lines.capacity(), 0u);
        }
    }
    // A side exactly the gap away still gets its marks.
    Points lines;
    GetCutLines(lines, DRect(2, 10, 20, 20), bounds, gap);
    // The left side sits at 2 with a gap of 2, so its horizontal marks shrink to the single point
    // (0, 10) or (0, 20). They must still be stored, keeping the full 16 points, so the limit for
    // having marks includes equality.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(Points(lines.begin(), lines.begin() + 4), atGap);
}

class PageLabel : public ::testing::Test
{
protected:
    // Fonts and their metrics need a running GUI application in Qt, so it must exist before a test
    // measures or draws text.
    void SetUp() override { Nuvra::Test::ensureIsolatedGuiApplication(); }
    // Measures the text's height in the default font at a given pixel size, with no label code
    // involved. The line height of a font is usually larger than its pixel size, which is what
    // makes a label too tall for its request.
    static int heightAt(int size)
    {
        QFont font;
        font.setPixelSize(size);
        return QFontMetrics(font).size(Qt::TextSingleLine, Text).height();
    }
    static constexpr const char* Text = " (2; 3)";
};

TEST_F(PageLabel, NoSizeOrABoxOutsideTheBoundsMakesNoLabelAndLeavesTheImage)
{
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Empty bounds would accept a label anywhere, so here the size of 0 alone must cause the
    // refusal.
    EXPECT_FALSE(ConstructPageNumberImage(image, 0, QString::fromLatin1(Text), DRect(), DPoint(0, 0)));
    EXPECT_FALSE(
        ConstructPageNumberImage(image, 20, QString::fromLatin1(Text), DRect(0, 0, 100, 100), DPoint(200, 10)));
    EXPECT_FALSE(
        ConstructPageNumberImage(image, 20, QString::fromLatin1(Text), DRect(0, 0, 100, 100), DPoint(-500, 10)));
    // The caller's image must be touched only on success. A 3 x 3 red image makes both a resize
    // and a repaint visible.
    EXPECT_EQ(image.size(), QSize(3, 3));
    EXPECT_EQ(image.pixel(1, 1), QColor(Qt::red).rgb());
}

TEST_F(PageLabel, ALabelTooTallForItsSizeTakesTheLargestSizeThatFitsOrSizeTwo)
{
    // The sizes cover both ends of the search: at 2 there is nothing to try below, while 12 and
    // more leave room to step down to a size that fits.
    for (int n : { 2, 3, 12, 20, 40 }) {
        SCOPED_TRACE(n);
        // The oracle: the largest size from n down whose line height fits, else 2.
        int size = n;
        while (size > 2 && heightAt(size) > n)
            --size;
        QImage image;
        // A box partly inside the bounds, and empty bounds, both make a label.
        ASSERT_TRUE(
            ConstructPageNumberImage(image, n, QString::fromLatin1(Text), DRect(0, 0, 100, 100), DPoint(90, 95)));
        EXPECT_EQ(image.height(), heightAt(size));
        // For the tiny requests the search may stop at size 2 with a line still taller than n, so
        // the height limit can be demanded only of the larger ones.
        if (n >= 12) {
            EXPECT_LE(image.height(), n);
        }
        // Empty bounds mean no limit at all, so even a position of (5000, 5000) makes a label. Its
        // size has to match the bounded one, because the bounds decide whether a label is made and
        // don't crop it.
        QImage unbounded;
        ASSERT_TRUE(ConstructPageNumberImage(unbounded, n, QString::fromLatin1(Text), DRect(), DPoint(5000, 5000)));
        EXPECT_EQ(unbounded.size(), image.size());
    }
}

TEST_F(PageLabel, TheLabelIsDarkGreyTextOnOpaqueWhite)
{
    QImage image;
    ASSERT_TRUE(ConstructPageNumberImage(image, 24, QStringLiteral("88"), DRect(), DPoint(0, 0)));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    // Starts at white and keeps the darkest grey met. Without any text it would stay at 255 and
    // fail, so the loop also proves that something was drawn.
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            EXPECT_EQ(qAlpha(image.pixel(x, y)), 255);
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
        }
    // Qt::darkGray is 128 grey; antialiased edges lie between it and white.
    EXPECT_NEAR(darkest, 128, 2);
}

TEST(PrintParams, PosterDataTable)
{
    struct Case
    {
        const char* name;
        int column, row;
        bool frame;
        bool sameOrigin;
        IRect defaultPage;
        sPosterData expected;
    };
    // 3 x 2 sheets: pages (0.5, 0.5) to (8.5, 10.5) inches on 9 x 11 inch paper, glue 1 inch less
    // the half-inch paper margins: steps of 7.5 x 9.5, last sheets 8 x 10. A 20 x 15 inch image at
    // (1, 2); frames of 0.25 inch.
    const IRect marks(25, 25, 875, 1075);
    // Column 2 begins 2 * 7.5 = 15 inches after the first page edge at 0.5, so the image's right
    // side at 1 + 20 = 21 falls at 21 - 15 = 6 on that sheet. Laid side by side, the sheet moves
    // by two papers of 9 inches and the same edge is at 24. In the rows shown, the marks' area
    // reaches half an inch beyond the framed image but not past the default page, and a zero width
    // is widened to 0.00001 so that it isn't empty.
    const Case cases[] = {
        { "first column, step width", 0, 0, false, true, marks,
            { { 0.5, 0.5, 8.0, 10.0 }, { 1, 2, 8, 10 }, { 1, 2, 8, 10 }, { 0.5, 1.5, 8.5, 10.5 } } },
        { "last column, full width", 2, 0, false, true, marks,
            { { 0.5, 0.5, 8.5, 10.0 }, { 0.5, 2, 6, 10 }, { 0.5, 2, 6, 10 }, { 0.25, 1.5, 6.5, 10.5 } } },
        { "framed", 0, 0, true, true, marks,
            { { 0.5, 0.5, 8.0, 10.0 }, { 1.25, 2.25, 8, 10 }, { 1, 2, 8, 10 }, { 0.5, 1.5, 8.5, 10.5 } } },
        { "side by side, last row and column", 2, 1, false, false, marks,
            { { 18.5, 11.5, 26.5, 21.5 }, { 18.5, 11.5, 24, 18.5 }, { 18.5, 11.5, 24, 18.5 },
                { 18.25, 11.25, 24.5, 19 } } },
        { "marks of zero width", 0, 0, false, true, IRect(300, 0, 300, 1100),
            { { 0.5, 0.5, 8.0, 10.0 }, { 1, 2, 8, 10 }, { 1, 2, 8, 10 }, { 3, 1.5, 3.00001, 10.5 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tPrintParams p;
        p.layout = tPrintParams::Poster;
        p.page = IRect(50, 50, 850, 1050);
        p.paper = IRect(0, 0, 900, 1100);
        p.defaultPage = c.defaultPage;
        p.glue = true;
        p.glueWidth = 1.0;
        p.posterColumns = 3;
        p.posterRows = 2;
        p.frame = c.frame;
        p.frameWidth = 0.25;
        // The image is made smaller by both frame sides when there is a frame, 20 - 2 * 0.25 =
        // 19.5. The framed outline is then the same 20 x 15 inches in every case and only the
        // inner image rectangle changes.
        const DSize image(c.frame ? 19.5 : 20, c.frame ? 14.5 : 15);
        const sPosterData d = GetPosterData(p, c.column, c.row, GetPosterPageSize(p, false), GetPosterPageSize(p, true),
            image, DPoint(1, 2), c.sameOrigin);
        expectRect(d.sheet, c.expected.sheet, "sheet");
        expectRect(d.image, c.expected.image, "image");
        expectRect(d.framed, c.expected.framed, "framed");
        expectRect(d.marks, c.expected.marks, "marks");
    }
}

TEST(PrintParams, AResolutionOfZeroGivesNoSizesAndNeverDividesByZero)
{
    tPrintParams p;
    // Every size in dots is divided by the resolution to get inches, so 0 would spread infinities
    // through all functions. The other settings turn on fitting, glue and a second column, to
    // reach the branches with further divisions.
    p.resolution = 0;
    p.layout = tPrintParams::Poster;
    p.placement = tPrintParams::FitToPage;
    p.glue = true;
    p.imageSize = DSize(4, 3);
    p.posterColumns = 2;
    EXPECT_EQ(GetPageSize(p), DSize(0, 0));
    EXPECT_EQ(GetPosterPageSize(p, true), DSize(0, 0));
    EXPECT_EQ(CalculatePosterSize(p, false), DSize(0, 0));
    EXPECT_EQ(CalculatePosterSize(p, true), DSize(0, 0));
    EXPECT_EQ(GetActualScale(p), 0.0);
    // The sheet sizes passed in are sound ones of 1 x 1 inch, so the function can't rely on a size
    // of 0 from the caller and has to look at the record's resolution itself.
    const sPosterData d = GetPosterData(p, 1, 0, DSize(1, 1), DSize(1, 1), DSize(4, 3), DPoint(0, 0), false);
    for (const DRect& r : { d.sheet, d.image, d.framed, d.marks }) {
        // Finiteness is checked apart from emptiness, because comparisons with a value that is not
        // a number are false and could make a broken rectangle look empty or not by chance.
        EXPECT_TRUE(std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom));
        EXPECT_TRUE(r.isEmpty());
    }
}

} // namespace test_printparams
