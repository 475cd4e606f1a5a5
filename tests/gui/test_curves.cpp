/*
 * Checks the lookup tables that SplineFunc fills from curve points, and the images and figures
 * made from HistogramData. The table tests compare entries with values worked out by hand or with
 * reference(), a separate double-precision solution of the same curve. The drawing tests paint
 * into small images and read single pixels back; their fixture prepares the GUI application before
 * each test body runs.
 */
#include "datastorage/math/splinefunc.h"
#include "gui/curves/drawhistogram.h"

#include "support/isolatedhome.h"

#include <QtGui/QImage>

namespace test_curves {

using Nuvra::DataStorage::HistogramData;
using Nuvra::DataStorage::PointT;
using Nuvra::GUI::SplineFunc;
using Nuvra::GUI::PostFilter::DrawHistogram;

using Points = std::vector<PointT<float>>;
using Table = std::vector<unsigned short>;

Table spline(const Points& points, int size, int range)
{
    Table table(size_t(size), 0xbeef);
    SplineFunc(points, table, size, range);
    return table;
}

// A natural cubic spline in double precision, solved by plain Gaussian elimination.
double reference(const Points& p, double t)
{
    // Needs at least two points with strictly rising x. m holds the second derivative at each
    // point; its first and last entries stay 0, which makes the spline natural and turns two
    // points into a straight line.
    const size_t n = p.size();
    std::vector<double> m(n, 0.0);
    if (n >= 3) {
        const size_t rows = n - 2;
        std::vector<std::vector<double>> a(rows, std::vector<double>(rows + 1, 0.0));
        for (size_t r = 0; r < rows; ++r) {
            // Row r belongs to the inner point j = r + 1. For the points (0, 0), (0.25, 0.5), (1,
            // 1) there is one row: the diagonal is 1 / 3 and the right side 0.5 / 0.75 - 0.5 /
            // 0.25 = -4 / 3, so m[1] is -4.
            const size_t j = r + 1;
            if (r > 0)
                a[r][r - 1] = (double(p[j].x) - p[j - 1].x) / 6;
            a[r][r] = (double(p[j + 1].x) - p[j - 1].x) / 3;
            if (r + 1 < rows)
                a[r][r + 1] = (double(p[j + 1].x) - p[j].x) / 6;
            a[r][rows] = (double(p[j + 1].y) - p[j].y) / (double(p[j + 1].x) - p[j].x)
                - (double(p[j].y) - p[j - 1].y) / (double(p[j].x) - p[j - 1].x);
        }
        for (size_t c = 0; c < rows; ++c)
            for (size_t r = c + 1; r < rows; ++r) {
                // No row exchange is needed: with rising x the diagonal is positive and outweighs
                // the rest of its row, so the divisor cannot become 0.
                const double f = a[r][c] / a[c][c];
                for (size_t k = c; k <= rows; ++k)
                    a[r][k] -= f * a[c][k];
            }
        for (size_t r = rows; r-- > 0;) {
            double s = a[r][rows];
            for (size_t k = r + 1; k < rows; ++k)
                s -= a[r][k] * m[k + 1];
            m[r + 1] = s / a[r][r];
        }
    }
    size_t j = 0;
    while (j + 2 < n && t > p[j + 1].x)
        ++j;
    const double h = double(p[j + 1].x) - p[j].x;
    const double A = p[j + 1].x - t;
    const double B = t - p[j].x;
    return (B * (6 * p[j + 1].y - m[j + 1] * h * h) + A * (6 * p[j].y - m[j] * h * h) + m[j + 1] * B * B * B
               + m[j] * A * A * A)
        / (6 * h);
}

TEST(SplineTable, EdgeCasesFromTheDefinition)
{
    const Table identity = spline({ { 0, 0 }, { 1, 1 } }, 4096, 4096);
    for (int k = 0; k < 4096; ++k)
        ASSERT_EQ(identity[size_t(k)], k) << k;

    for (unsigned short v : spline({ { 0.5f, 0.25f } }, 256, 256))
        ASSERT_EQ(v, 64);

    // The same straight line gives two tables. Two points spread range - 1 over size - 1 steps,
    // 65535 / 255 = 257 per entry. Three points are evaluated at k / size, 65536 / 256 = 256 per
    // entry, so entry 254 is 65024 and the last one jumps to the end value 65535.
    const Table three = spline({ { 0, 0 }, { 0.5f, 0.5f }, { 1, 1 } }, 256, 65536);
    const Table two = spline({ { 0, 0 }, { 1, 1 } }, 256, 65536);
    for (int k = 0; k < 255; ++k) {
        ASSERT_EQ(three[size_t(k)], 256 * k) << k;
        ASSERT_EQ(two[size_t(k)], 257 * k) << k;
    }
    EXPECT_EQ(three[255], 65535);
    EXPECT_EQ(two[255], 65535);

    const Table late = spline({ { 0.25f, 0.5f }, { 0.6f, 0.7f }, { 1, 1 } }, 1000, 1000);
    for (int k = 0; k < 250; ++k)
        ASSERT_EQ(late[size_t(k)], 500) << k;
}

TEST(SplineTable, AgreesWithACubicSplineWithinOneCode)
{
    const Points cases[] = {
        { { 0, 0 }, { 0.2f, 0.35f }, { 0.5f, 0.55f }, { 0.8f, 0.9f }, { 1, 1 } },
        { { 0, 0.1f }, { 0.1f, 0.05f }, { 0.3f, 0.6f }, { 0.45f, 0.4f }, { 0.7f, 0.95f }, { 1, 0.8f } },
        { { 0, 0 }, { 0.25f, 0.5f }, { 1, 1 } },
    };
    const int size = 4096;
    const int range = 65536;
    for (const Points& points : cases) {
        const Table table = spline(points, size, range);
        // The last point's own entry is left out, as it holds the end value rather than the curve
        // at k / size.
        const int last = int(std::lround((size - 1) * double(points.back().x)));
        for (int k = 0; k < last; ++k) {
            const double expected = std::clamp(reference(points, double(k) / size) * range, 0.0, 65535.0);
            ASSERT_NEAR(table[size_t(k)], expected, 1.0) << k;
        }
    }
}

TEST(SplineTable, BadPointsNeverWriteOutsideTheTable)
{
    const Points cases[] = {
        { { -0.5f, -1 }, { 0.5f, 2 }, { 1.5f, 0.5f } },
        { { 0.3f, 0.2f }, { 0.3f, 0.9f }, { 0.6f, 0.4f } },
        { { 0.8f, 0.2f }, { 0.4f, 0.9f }, { 1, 1 } },
        { { std::nanf(""), 0.5f }, { 1, std::nanf("") } },
        {},
    };
    for (const Points& points : cases) {
        // The table is longer than the size passed on, so a write past entry 255 would disturb one
        // of the 44 sevens behind it. A negative result would wrap to a large unsigned value and
        // fail the limit of 1023.
        Table table(300, 7);
        SplineFunc(points, table, 256, 1024);
        for (size_t k = 0; k < 256; ++k)
            ASSERT_LE(table[k], 1023) << k;
        for (size_t k = 256; k < 300; ++k)
            ASSERT_EQ(table[k], 7) << k;
    }
    // A repeated x keeps its first point.
    EXPECT_EQ(spline({ { 0, 0 }, { 0.5f, 0.2f }, { 0.5f, 0.9f }, { 1, 1 } }, 256, 256),
        spline({ { 0, 0 }, { 0.5f, 0.2f }, { 1, 1 } }, 256, 256));
}

TEST(SplineTable, TooShortTableIsTheCallersMistake)
{
    Table table(10);
    EXPECT_DEATH(SplineFunc(Points { { 0, 0 }, { 1, 1 } }, table, 11, 256), "SplineFunc");
}

class HistogramDrawing : public ::testing::Test
{
protected:
    bool appReady = (Nuvra::Test::ensureIsolatedGuiApplication(), true);
};

TEST_F(HistogramDrawing, EmptyBinsLeaveTheBackground)
{
    QImage image(64, 32, QImage::Format_ARGB32);
    DrawHistogram(image, { HistogramData::Statistic(2, std::vector<HistogramData::Count>(256, 0)) }, 2, true, Qt::white,
        Qt::black);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(image.pixel(x, y), 0xffffffff);
}

TEST_F(HistogramDrawing, SingleChannelBarsRiseFromTheBottom)
{
    std::vector<HistogramData::Count> bins(8, 10);
    bins[3] = 5;
    // A new QImage is uninitialised, so the background has to be painted as well. Eight bins on
    // eight columns give one column each. Bin 3 with 5 of 10 fills the lower half, rows 5 to 9,
    // and row 4 above it stays background.
    QImage image(8, 10, QImage::Format_ARGB32);
    DrawHistogram(image, { HistogramData::Statistic(1, bins) }, 1, false, Qt::white, Qt::black);
    EXPECT_EQ(image.pixel(0, 0), 0xff000000);
    EXPECT_EQ(image.pixel(3, 4), 0xffffffff);
    EXPECT_EQ(image.pixel(3, 5), 0xff000000);
    DrawHistogram(image, { HistogramData::Statistic(2, bins) }, 2, true, Qt::white, Qt::black);
    EXPECT_EQ(image.pixel(0, 9), 0xffe22d11);
}

TEST_F(HistogramDrawing, CompositeMixesTheChannelColours)
{
    // Red and green bars twice as tall as blue.
    QImage image(4, 10, QImage::Format_ARGB32);
    const std::vector<HistogramData::Statistic> rgb
        = { HistogramData::Statistic(2, std::vector<HistogramData::Count>(4, 10)),
              HistogramData::Statistic(3, std::vector<HistogramData::Count>(4, 10)),
              HistogramData::Statistic(4, std::vector<HistogramData::Count>(4, 5)) };
    DrawHistogram(image, rgb, 17, true, Qt::white, Qt::black);
    EXPECT_EQ(image.pixel(1, 9), 0xff5e715e); // under all three
    EXPECT_EQ(image.pixel(1, 2), 0xffe3f012); // under red and green, above blue
    DrawHistogram(image, rgb, 17, false, Qt::white, Qt::black);
    EXPECT_EQ(image.pixel(1, 2), 0xff000000);
}

TEST(HistogramResampling, CountsRepeatOrSplit)
{
    const HistogramData::Statistic source(2, { 4, 8 });
    HistogramData::Statistic out;
    source.GetResampled(out, 4);
    EXPECT_EQ(out.bins(), (std::vector<HistogramData::Count> { 4, 4, 8, 8 }));
    const HistogramData::Statistic wide(2, { 3, 3, 3, 3, 3, 3 });
    // Six bins of 3 hold 18 counts, which over four bins is 4.5 each, so whole counts of 4 or 5
    // pass. Widening, as above, repeats a count instead of dividing it.
    wide.GetResampled(out, 4);
    ASSERT_EQ(out.bins().size(), 4u);
    for (HistogramData::Count bin : out.bins())
        EXPECT_NEAR(bin, 4.5, 0.5);
    EXPECT_EQ(out.id(), 2);
    EXPECT_EQ(HistogramData::Statistic(1, { 0, 100, 1, 1 }).MaxShow(), 100);
    std::vector<HistogramData::Count> tall(21, 1);
    tall[0] = 1000;
    // The highest bin is 1000, but the result is held to four times the average: 1020 / 21 is 48
    // in whole numbers, which gives 192. One tall bin thus does not set the scale alone.
    EXPECT_EQ(HistogramData::Statistic(1, tall).MaxShow(), 4 * (1020 / 21));
    EXPECT_EQ(HistogramData::Statistic(1, {}).MaxShow(), 0);
}

} // namespace test_curves
