/*
 * Checks the radial blur, which resamples a rectangle into a grid of angles by distances, averages
 * there along the rays (zoom) or the arcs (spin), and maps the result back. The first tests pin
 * down the grid's numbers and the two averaging helpers; later ones run BlurRadialCore through the
 * local blur helper and compare it with slow reference averages or with a second run. Two paths
 * lead through the engine, plain arrays and 64 x 64 tiles, chosen by the rectangle's area, and
 * TiledFrom moves that threshold so that small pictures can reach the tiles. Both this threshold
 * and the switch for the wide loops are shared state that outlives a call, so a test must put them
 * back before it ends.
 */
#include "filtercores/motion/blurradialcore.h"

#include "filtercores/motion/blurchannels.h"

#include "support/cancellatency.h"
#include "support/planefixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace test_blurradialcore {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::Filters;
using Nuvra::Test::channelValues;
using Nuvra::Test::makePlane;
using Nuvra::Test::planeValues;

namespace {

const ChannelSet Rgba { ChRed, ChGreen, ChBlue, ChAlpha };
const ChannelSet Rgb { ChRed, ChGreen, ChBlue };

// The terms stay within 0.45 of 0.5, so no value clips, and the waves are long enough for
// resampling to cost little.
double smooth(Channel c, int x, int y)
{
    return 0.5 + 0.3 * std::sin(x / 13.0 + c) * std::cos(y / 15.0 - c) + 0.15 * std::sin((x - y) / 21.0);
}

// Neighbouring pixels differ strongly, so a sample taken one pixel off changes the result visibly.
// Alpha runs from 0 to 1 in seventeen levels, fully transparent pixels included.
double busy(Channel c, int x, int y)
{
    return c == ChAlpha ? ((x * 5 + y * 3) % 17) / 16.0 : ((x * 7 + y * 11 + c * 5) % 31) / 30.0;
}

// A centre of 0, 0 is the middle of the picture. On a picture 200 pixels wide, cx = 25 moves it
// from column 100 to column 125. Values are stored unclamped, so tests can pass ones outside the
// panel's range.
BlurRadialParams::sParams params(bool zoom, int dark, int light, double cx = 0, double cy = 0)
{
    BlurRadialParams::sParams p;
    p.ZoomMode = zoom;
    p.AmountDark = dark;
    p.AmountLight = light;
    p.Center = { cx, cy };
    return p;
}

bool blur(const PixelPlane& src, PixelPlane& dst, const tRegion<int>& region, const BlurRadialParams::sParams& p,
    int threads = 0, ProgressData* progress = nullptr)
{
    // The picture's size and the origin (0, 0) tell the engine that src is the whole picture, so
    // the centre follows from src and not from the region being blurred.
    return BlurRadialCore(src, dst, region, 0, p, progress, src.size(), PointT<int>(0, 0), threads);
}

// Lowers the area from which rectangles take the tiled path, for the scope; 1 tiles every
// rectangle, RadialLargeArea is the engine's own threshold.
struct TiledFrom
{
    explicit TiledFrom(long long area) { Detail::setRadialLargeArea(area); }
    // Restoring in the destructor also covers a failing ASSERT, which returns from the test at
    // once. It puts back the engine's threshold, not the value found before, so two of these must
    // not be nested. Copying is disabled because a copy's destructor would end the setting early.
    ~TiledFrom() { Detail::setRadialLargeArea(RadialLargeArea); }
    TiledFrom(const TiledFrom&) = delete;
    TiledFrom& operator=(const TiledFrom&) = delete;
};

// Areas for TiledFrom. With Plain the small rectangles of these tests stay below the threshold and
// use the arrays; with Tiled one pixel is enough for the tiled path.
const long long Plain = RadialLargeArea;
const long long Tiled = 1;

double at(const std::vector<double>& v, int width, int x, int y)
{
    return v[size_t(y) * size_t(width) + size_t(x)];
}

double bilinear(const std::vector<double>& v, int width, int height, double x, double y)
{
    // The fractions weight the four pixels around the point, and indices outside the plane read
    // the nearest edge pixel, so a sample slightly off the picture is still defined.
    const double fi = std::floor(x), fj = std::floor(y);
    const double fx = x - fi, fy = y - fj;
    auto p = [&](double i, double j) {
        return at(v, width, std::clamp(int(i), 0, width - 1), std::clamp(int(j), 0, height - 1));
    };
    return (1 - fx) * (1 - fy) * p(fi, fj) + fx * (1 - fy) * p(fi + 1, fj) + (1 - fx) * fy * p(fi, fj + 1)
        + fx * fy * p(fi + 1, fj + 1);
}

} // namespace

TEST(BlurRadialCore, WorkedGridRows)
{
    // Rmax is the farthest corner distance cut to an int: hypot(500, 500) + 1 = 708.1 gives 708.
    // The full turn then has u = round(pi * 708) = 2224 columns. D and Lw are the dark and light
    // strengths times cM, cut to ints: 100 * 1.5446 gives 154 and 20 * 1.5446 gives 30. Zoom
    // widens the distances by the margin, 708 + 154 = 862, while spin leaves them alone. Columns
    // run from f up to but not including e.
    const struct
    {
        const char* name;
        RectT<int> k;
        double cx, cy;
        bool zoom;
        float Ad, Al;
        int Rmax, Rmin, m, u, f, e;
        bool wrap;
        double cM;
        int RminP, RmaxP, D, Lw;
    } cases[] = {
        { "zoom full turn", { 0, 0, 1000, 1000 }, 500, 500, true, 5, 5, 708, 0, 7, 2224, 0, 2224, false, 1.5446, 0, 715,
            7, 7 },
        { "spin full turn", { 0, 0, 1000, 1000 }, 500, 500, false, 5, 5, 708, 0, 61, 2224, 0, 2224, false, 1.5446, 0,
            708, 7, 7 },
        { "zoom unequal strengths", { 0, 0, 1000, 1000 }, 500, 500, true, 100, 20, 708, 0, 154, 2224, 0, 2224, false,
            1.5446, 0, 862, 154, 30 },
        { "spin partial", { 600, 100, 800, 300 }, 300, 500, false, 50, 50, 641, 360, 559, 2014, 565, 1030, false,
            1.3984, 360, 641, 69, 69 },
        { "zoom across the seam", { 100, 400, 300, 600 }, 600, 500, true, 50, 50, 510, 300, 55, 1602, 1516, 1688, true,
            1.1126, 267, 565, 55, 55 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RadialGrid g = radialGrid(c.k, c.cx, c.cy, c.zoom, c.Ad, c.Al, RectT<int>(0, 0, 4000, 4000));
        EXPECT_EQ(g.Rmax, c.Rmax);
        EXPECT_EQ(g.Rmin, c.Rmin);
        EXPECT_EQ(g.margin, c.m);
        EXPECT_EQ(g.u, c.u);
        EXPECT_EQ(g.f, c.f);
        EXPECT_EQ(g.e, c.e);
        // In the seam row the angles cross the end of the turn: f = 1516 and e = 1688 with u =
        // 1602, so the last 86 columns continue at the start of the circle. The flag marks this,
        // and e is left above u so that e - f still counts the columns.
        EXPECT_EQ(g.wrap, c.wrap);
        EXPECT_NEAR(g.cM, c.cM, 5e-5);
        EXPECT_EQ(g.RminP, c.RminP);
        EXPECT_EQ(g.RmaxP, c.RmaxP);
        EXPECT_EQ(g.D, c.D);
        EXPECT_EQ(g.Lw, c.Lw);
        EXPECT_EQ(g.nR, c.RmaxP - c.RminP);
        EXPECT_EQ(g.nA, c.e - c.f);
    }
}

TEST(BlurRadialCore, ColumnCap)
{
    // One pixel more on the side takes the cut Rmax from 1591 to 1592 and the column count from
    // 4998 to 5001, so the first two rows lie on either side of the cap. Above it u keeps the full
    // count and nA alone is cut down, which makes the columns wider than one step of u.
    const struct
    {
        const char* name;
        int side;
        int u;
        bool capped;
    } cases[] = {
        { "last width below the cap", 2250, 4998, false }, // Rmax 1591
        { "first width above the cap", 2251, 5001, true }, // Rmax 1592
        { "far above the cap", 3000, 6666, true }, // Rmax 2122
    };
    for (const auto& c : cases) {
        const double centre = c.side / 2.0;
        const RadialGrid g = radialGrid(
            RectT<int>(0, 0, c.side, c.side), centre, centre, false, 5, 5, RectT<int>(0, 0, c.side, c.side));
        EXPECT_EQ(g.u, c.u) << c.name;
        EXPECT_EQ(g.nA, c.capped ? RadialColumnCap : c.u) << c.name;
    }
}

TEST(BlurRadialCore, DistanceHelpers)
{
    const RectT<int> k(10, 20, 30, 60);
    // The farthest distance goes to the far corner plus 1: from (15, 25) to (30, 60) it is
    // hypot(15, 35) + 1. Whether a point lies inside is decided after rounding, with right and
    // bottom exclusive. So 30.4 rounds to 30, is outside and 0.4 away, while 9.6 rounds to 10, is
    // inside and has distance 0.
    const struct
    {
        const char* name;
        double x, y, farthest, nearest;
    } cases[] = {
        { "inside", 15, 25, std::hypot(15, 35) + 1, 0 },
        { "left", 0, 40, std::hypot(30, 20) + 1, 10 },
        { "below right", 33, 64, std::hypot(23, 44) + 1, 5 },
        { "just right of the edge rounds outside", 30.4, 30, std::hypot(20.4, 30) + 1, 0.4 },
        { "just left of the edge rounds inside", 9.6, 30, std::hypot(20.4, 30) + 1, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(FarthestCornerDistance(k, c.x, c.y), c.farthest, 1e-9) << c.name;
        EXPECT_NEAR(NearestPointDistance(k, c.x, c.y), c.nearest, 1e-9) << c.name;
    }
}

TEST(BlurRadialCore, BoxAveragesMatchDirectMeans)
{
    const struct
    {
        const char* name;
        int h, n;
    } circular[] = { { "radius 0", 0, 5 }, { "window fills the row", 3, 7 }, { "wide row", 4, 40 } };
    // The averages are written back into the row they were read from, with a scratch row of the
    // same length, so the input has to be copied for the reference sum.
    for (const auto& c : circular) {
        std::vector<float> row(size_t(c.n)), scratch(size_t(c.n));
        for (int i = 0; i < c.n; ++i)
            row[size_t(i)] = float((i * 37) % 11);
        const std::vector<float> in = row;
        CircularBoxAverage(c.h, c.n, row.data(), scratch.data());
        for (int i = 0; i < c.n; ++i) {
            double sum = 0;
            // The double modulo brings negative indices into the row: for i + k = -3 and n = 7 it
            // gives (-3 + 7) % 7 = 4. In the case where 2 * 3 + 1 = 7 fills the row, each cell is
            // averaged over the entire row once.
            for (int k = -c.h; k <= c.h; ++k)
                sum += in[size_t(((i + k) % c.n + c.n) % c.n)];
            EXPECT_NEAR(row[size_t(i)], sum / (2 * c.h + 1), 1e-4) << c.name << " at " << i;
        }
    }
    const int n = 30;
    std::vector<float> column(n), scratch(n);
    for (int i = 0; i < n; ++i)
        column[size_t(i)] = float((i * 13) % 7);
    const std::vector<float> in = column;
    // The reach grows with the distance from the centre. Cell 0 lies at distance 10 and the full
    // reach of 6 belongs to distance 40, so cell 0 reaches int(10 * 6 / 40) = 1 cell and the last
    // one, at 39, reaches int(5.85) = 5.
    ProportionalBoxAverage(6, n, column.data(), scratch.data(), 10.0f, 40.0f);
    for (int i = 0; i < n; ++i) {
        const int g = int((10.0 + i) * 6 / 40);
        // The window is cut at the ends and divided by the cells that remain, without repeating
        // the edge: cell 0 with reach 1 averages cells 0 and 1 and divides by 2. The circular
        // average wraps round instead.
        const int lo = std::max(0, i - g), hi = std::min(n - 1, i + g);
        double sum = 0;
        for (int k = lo; k <= hi; ++k)
            sum += in[size_t(k)];
        EXPECT_NEAR(column[size_t(i)], sum / (hi - lo + 1), 1e-4) << "proportional at " << i;
    }
}

// Zoom and spin against a direct average along the ray or the arc of bilinear samples, away from
// the centre; with equal strengths the luminance mixing drops out.
TEST(BlurRadialCore, MatchesDirectAverage)
{
    // The four rectangles cover a full turn, a part of the circle right of the centre, and a part
    // left of it where the angle jumps from pi to -pi. The same six set-ups run again through the
    // tiles.
    const struct
    {
        const char* name;
        ChannelType type;
        double code;
        bool zoom;
        int amount;
        RectT<int> k;
        long long tiledFrom = Plain;
    } cases[] = {
        { "8-bit spin full turn", TypeU8, 1, false, 100, { 0, 0, 160, 160 } },
        { "8-bit zoom full turn", TypeU8, 1, true, 100, { 0, 0, 160, 160 } },
        { "16-bit spin partial", TypeU16, 257, false, 60, { 100, 20, 150, 70 } },
        { "float zoom partial", TypeFloat, 1.0 / 255, true, 80, { 95, 90, 150, 140 } },
        { "8-bit spin across the seam", TypeU8, 1, false, 70, { 10, 60, 60, 110 } },
        { "8-bit zoom across the seam", TypeU8, 1, true, 90, { 10, 60, 60, 110 } },
        { "tiled 8-bit spin full turn", TypeU8, 1, false, 100, { 0, 0, 160, 160 }, Tiled },
        { "tiled 8-bit zoom full turn", TypeU8, 1, true, 100, { 0, 0, 160, 160 }, Tiled },
        { "tiled 16-bit spin partial", TypeU16, 257, false, 60, { 100, 20, 150, 70 }, Tiled },
        { "tiled float zoom partial", TypeFloat, 1.0 / 255, true, 80, { 95, 90, 150, 140 }, Tiled },
        { "tiled 8-bit spin across the seam", TypeU8, 1, false, 70, { 10, 60, 60, 110 }, Tiled },
        { "tiled 8-bit zoom across the seam", TypeU8, 1, true, 90, { 10, 60, 60, 110 }, Tiled },
    };
    const int side = 160;
    const double cx = 80, cy = 80;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TiledFrom path(c.tiledFrom);
        const PixelPlane src = makePlane(Rgb, c.type, side, side, smooth);
        PixelPlane dst(Rgb, c.type, src.size());
        ASSERT_TRUE(blur(src, dst, tRegion<int>(c.k), params(c.zoom, c.amount, c.amount)));
        // Taking the window sizes and the angle step from the engine's own grid makes this a check
        // of resampling and averaging; the grid's numbers are verified separately in
        // WorkedGridRows.
        const RadialGrid g = radialGrid(c.k, cx, cy, c.zoom, float(c.amount), float(c.amount), src.rect());
        for (Channel ch : Rgb) {
            const std::vector<double> in = channelValues(src, ch), out = channelValues(dst, ch);
            double worst = 0;
            int compared = 0;
            for (int y = c.k.top; y < c.k.bottom; ++y)
                for (int x = c.k.left; x < c.k.right; ++x) {
                    const double dx = x - cx, dy = y - cy, rho = std::hypot(dx, dy), phi = std::atan2(dy, dx);
                    double sum = 0;
                    int count = 0;
                    if (c.zoom) {
                        // Zoom smears in proportion to the distance, D cells at RmaxP and none at
                        // the centre, and the reach is counted to both sides, so a pixel averages
                        // 2 * reach + 1 samples.
                        const int reach = int(rho * g.D / g.RmaxP);
                        // Below 8 pixels from the centre few pixels feed many columns and the
                        // reference is no match. With rho + reach up to 66, samples around the
                        // centre at 80 stay between 14 and 146, clear of the picture's borders.
                        if (rho < 8 || rho + reach > 66)
                            continue;
                        for (int k = -reach; k <= reach; ++k, ++count)
                            sum += bilinear(
                                in, side, side, cx + (rho + k) * std::cos(phi), cy + (rho + k) * std::sin(phi));
                    } else {
                        if (rho < 8 || rho > 75)
                            continue;
                        // Spin takes D as the whole width of the window, so half of it goes to
                        // either side. The second limit keeps 2 * h + 1 within the nA columns, as
                        // otherwise a sample would be counted twice on a full turn. One step along
                        // the arc is an angle of g.step at any distance.
                        const int h = std::min(g.D / 2, (g.nA - 1) / 2);
                        for (int k = -h; k <= h; ++k, ++count)
                            sum += bilinear(in, side, side, cx + rho * std::cos(phi + k * g.step),
                                cy + rho * std::sin(phi + k * g.step));
                    }
                    ++compared;
                    worst = std::max(worst, std::abs(sum / count - at(out, side, x, y)));
                }
            // Guards against a case in which the distance limits skip nearly all pixels and the
            // worst error stays 0 without proving anything.
            EXPECT_GT(compared, 100);
            EXPECT_LE(worst, 2 * c.code) << "channel " << ch;
        }
    }
}

// Grids of a few pixels near the centre come out narrower than two columns; the 64 x 64 region
// around the centre and strengths far beyond the panel's must stay inside the grid (sanitizers).
TEST(BlurRadialCore, SmallRectanglesNearTheCentre)
{
    const struct
    {
        const char* name;
        RectT<int> k;
        bool zoom;
        int amount;
    } cases[] = {
        { "2 x 2 right of the centre, zoom", { 515, 500, 517, 502 }, true, 5 },
        { "2 x 2 right of the centre, spin", { 515, 500, 517, 502 }, false, 5 },
        { "2 x 2 below right, zoom", { 530, 510, 532, 512 }, true, 5 },
        { "2 x 2 on the centre, spin", { 499, 499, 501, 501 }, false, 100 },
        { "1 x 1 beside the centre", { 501, 500, 502, 501 }, false, 100 },
        { "64 x 64 around the centre, spin", { 468, 468, 532, 532 }, false, 100 },
        { "64 x 64 around the centre, zoom", { 468, 468, 532, 532 }, true, 100 },
        { "64 x 64 beside the centre, spin", { 501, 470, 565, 534 }, false, 100 },
    };
    const PixelPlane src = makePlane(Rgb, TypeU8, 1000, 1000, smooth);
    for (const auto& c : cases)
        for (long long from : { Plain, Tiled }) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(from == Tiled ? "tiled" : "plain arrays");
            const TiledFrom path(from);
            const RadialGrid g = radialGrid(c.k, 500, 500, c.zoom, float(c.amount), float(c.amount), src.rect());
            // Reading the grid back between cells mixes two neighbours in both directions, so a
            // grid needs at least two columns and two rows even for a single pixel.
            EXPECT_GE(g.nA, 2);
            EXPECT_GE(g.nR, 2);
            PixelPlane dst(Rgb, TypeU8, src.size());
            ASSERT_TRUE(blur(src, dst, tRegion<int>(c.k), params(c.zoom, c.amount, c.amount)));
            // A small neighbourhood stays near the source's values there.
            const std::vector<double> in = channelValues(src, ChRed), out = channelValues(dst, ChRed);
            double low = 255, high = 0;
            // A blurred value is a mean of nearby pixels, so it must lie between their smallest
            // and largest value, give or take 2 codes. Forty pixels around is ample: for 64 x 64
            // at strength 100 the reach is about 10. The at helper does not clamp, so a new
            // rectangle has to stay 40 pixels away from the picture's borders.
            for (int y = c.k.top - 40; y < c.k.bottom + 40; ++y)
                for (int x = c.k.left - 40; x < c.k.right + 40; ++x) {
                    low = std::min(low, at(in, 1000, x, y));
                    high = std::max(high, at(in, 1000, x, y));
                }
            for (int y = c.k.top; y < c.k.bottom; ++y)
                for (int x = c.k.left; x < c.k.right; ++x) {
                    EXPECT_GE(at(out, 1000, x, y), low - 2) << x << "," << y;
                    EXPECT_LE(at(out, 1000, x, y), high + 2) << x << "," << y;
                }
        }
}

// Left of the centre the full-turn grid closes on itself: rows just above and below the centre's
// horizontal line agree for a picture mirrored about that line.
TEST(BlurRadialCore, NoSeamLeftOfTheCentre)
{
    const int side = 161;
    const PixelPlane src = makePlane(Rgb, TypeU8, side, side, [](Channel c, int x, int y) {
        // With 161 rows the centre lies at 80.5, between rows 80 and 81. The absolute value makes
        // the angle the same above and below that line, so row 80 - d equals row 81 + d in the
        // source.
        const double a = std::atan2(std::abs(y - 80.5), x - 80.5);
        return 0.5 + 0.4 * std::cos(a * 9 + c);
    });
    for (bool zoom : { false, true })
        for (long long from : { Plain, Tiled }) {
            SCOPED_TRACE(from == Tiled ? "tiled" : "plain arrays");
            const TiledFrom path(from);
            PixelPlane dst(Rgb, TypeU8, src.size());
            ASSERT_TRUE(blur(src, dst, tRegion<int>(src.rect()), params(zoom, 30, 30)));
            for (Channel ch : Rgb) {
                const std::vector<double> out = channelValues(dst, ch);
                // These columns lie left of the centre, where the first and the last column of the
                // grid meet. A gap or a doubled column there would push the two rows apart.
                // Columns from 70 on are left out, as they come close to the centre.
                for (int x = 2; x < 70; ++x)
                    for (int d = 0; d < 3; ++d)
                        EXPECT_NEAR(at(out, side, x, 80 - d), at(out, side, x, 81 + d), 2)
                            << (zoom ? "zoom" : "spin") << " x " << x << " row pair " << d;
            }
        }
}

TEST(BlurRadialCore, LightStrengthGovernsDarkCells)
{
    // Luminance is the first processed channel: Green (Red is uniform and copied). Blue carries
    // the pattern; Green is 0 (or 1) everywhere but one far pixel, so it is not uniform.
    const struct
    {
        // A first run uses one strong and one weak strength, a second uses 60 for both. Over black
        // luminance changing the dark strength from 2 to 60 must make no difference, since the
        // light one decides; over white the light strength can change freely. The names of the two
        // strengths are thus the reverse of the cells they act on.
        const char* name;
        double green;
        int sameDark, sameLight, otherDark, otherLight;
    } cases[] = {
        { "black cells use the light strength", 0.0, 2, 60, 60, 60 },
        { "white cells use the dark strength", 1.0, 60, 2, 60, 60 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelPlane src = makePlane(Rgb, TypeU8, 120, 120, [&](Channel ch, int x, int y) {
            if (ch == ChRed)
                return 0.5;
            // The odd pixel at (119, 119) is about 83 pixels from the centre at 60, while the
            // inner rectangle reaches about 71. Under spin no arc of the rectangle passes through
            // it, so it makes Green non-uniform without changing the result.
            if (ch == ChGreen)
                return x == 119 && y == 119 ? 1.0 - c.green : c.green;
            return 0.5 + 0.4 * std::sin(x / 3.0) * std::cos(y / 4.0);
        });
        const RectT<int> inner(10, 10, 100, 100);
        PixelPlane one(Rgb, TypeU8, src.size()), two(Rgb, TypeU8, src.size()), swapped(Rgb, TypeU8, src.size());
        ASSERT_TRUE(blur(src, one, tRegion<int>(inner), params(false, c.sameDark, c.sameLight)));
        ASSERT_TRUE(blur(src, two, tRegion<int>(inner), params(false, c.otherDark, c.otherLight)));
        // Exchanging the two strengths gives the cells the weak one in place of the strong one.
        // This must show clearly, or equal results above could also mean that both strengths are
        // ignored.
        ASSERT_TRUE(blur(src, swapped, tRegion<int>(inner), params(false, c.sameLight, c.sameDark)));
        const std::vector<double> a = channelValues(one, ChBlue), b = channelValues(two, ChBlue),
                                  s = channelValues(swapped, ChBlue);
        double same = 0, different = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            same = std::max(same, std::abs(a[i] - b[i]));
            different = std::max(different, std::abs(a[i] - s[i]));
        }
        EXPECT_LE(same, 1);
        EXPECT_GT(different, 20);
    }
}

TEST(BlurRadialCore, StoredParametersAreBroughtIntoRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The panel holds strengths to 1..100 and the centre to -100..100 in both directions. A centre
    // that is not a number becomes 0, and the expected records contain no NaN, which would never
    // compare equal.
    const struct
    {
        const char* name;
        BlurRadialParams::sParams stored;
        BlurRadialParams::sParams panel;
    } cases[] = {
        { "in range", { 7, 90, false, { -12.5, 40 } }, { 7, 90, false, { -12.5, 40 } } },
        { "negative strengths", { -5, INT_MIN, true, { 0, 0 } }, { 1, 1, true, { 0, 0 } } },
        { "zero strengths", { 0, 0, true, { 0, 0 } }, { 1, 1, true, { 0, 0 } } },
        { "strong", { 5000, INT_MAX, true, { 0, 0 } }, { 100, 100, true, { 0, 0 } } },
        { "centre far out", { 5, 5, true, { 1e300, -250 } }, { 5, 5, true, { 100, -100 } } },
        { "centre not a number", { 5, 5, true, { nan, nan } }, { 5, 5, true, { 0, 0 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.stored.clampedToPanel(), c.panel) << c.name;

    // The engine itself takes strengths below 0 as 0 and above the panel's as its maximum, and a
    // centre beyond the panel's range at its edge.
    const PixelPlane src = makePlane(Rgb, TypeU8, 90, 70, smooth);
    const tRegion<int> all(src.rect());
    // The lower limit differs from the panel's: the engine takes 0 as a valid strength, so -30
    // must equal 0 and not 1. The expected planes come from the engine as well, so the comparison
    // can be exact. The last row mixes a huge x with a NaN y to show that they are limited
    // separately.
    const struct
    {
        const char* name;
        BlurRadialParams::sParams given, equivalent;
    } engine[] = {
        { "negative spin", params(false, -30, -1), params(false, 0, 0) },
        { "negative zoom", params(true, INT_MIN, -7), params(true, 0, 0) },
        { "huge spin", params(false, 5000, INT_MAX), params(false, 100, 100) },
        { "centre off the panel", params(true, 40, 40, 1e9, -nan), params(true, 40, 40, 100, 0) },
    };
    for (const auto& c : engine) {
        PixelPlane a(Rgb, TypeU8, src.size()), b(Rgb, TypeU8, src.size());
        ASSERT_TRUE(blur(src, a, all, c.given)) << c.name;
        ASSERT_TRUE(blur(src, b, all, c.equivalent)) << c.name;
        EXPECT_EQ(planeValues(a), planeValues(b)) << c.name;
    }
}

TEST(BlurRadialCore, SharedDestinationKeepsOutsideRegion)
{
    const PixelPlane src = makePlane(Rgba, TypeU8, 130, 90, busy);
    PixelPlane other = makePlane(Rgba, TypeU8, 130, 90, [](Channel, int x, int y) { return ((x ^ y) & 7) / 7.0; });
    const std::vector<double> otherBefore = planeValues(other);
    const RectT<int> inside(20, 30, 70, 60);
    for (bool zoom : { true, false })
        for (long long from : { Plain, Tiled }) {
            SCOPED_TRACE(from == Tiled ? "tiled" : "plain arrays");
            const TiledFrom path(from);
            // A fresh copy for each run shares its channels with other again, so both modes and
            // both paths have to detach before they write.
            PixelPlane dst(other);
            ASSERT_TRUE(blur(src, dst, tRegion<int>(inside), params(zoom, 30, 60, 20, -10)));
            // Checked after each run, not once at the end, so the trace names the path that wrote
            // into the shared channels.
            EXPECT_EQ(planeValues(other), otherBefore);
            for (Channel ch : Rgba) {
                const std::vector<double> got = channelValues(dst, ch), was = channelValues(other, ch);
                for (int y = 0; y < 90; ++y)
                    for (int x = 0; x < 130; ++x)
                        if (!(x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom)) {
                            // Old pixels must survive the detaching and the tiles: the rectangle
                            // starts and ends inside 64 x 64 blocks, so a block written back whole
                            // would overwrite its surroundings.
                            ASSERT_EQ(at(got, 130, x, y), at(was, 130, x, y)) << x << "," << y;
                        }
            }
        }
}

TEST(BlurRadialCore, SpecialPlanesAndCancellation)
{
    const PixelPlane src = makePlane(Rgb, TypeU8, 80, 60, smooth);
    {
        SCOPED_TRACE("empty region changes nothing");
        // Copying the source into the destination beforehand makes any write for an empty region
        // visible.
        PixelPlane dst(src);
        EXPECT_TRUE(blur(src, dst, tRegion<int>(), params(true, 50, 50)));
        EXPECT_EQ(planeValues(dst), planeValues(src));
    }
    {
        SCOPED_TRACE("uniform planes are copied");
        const PixelPlane flat = makePlane(Rgba, TypeU16, 70, 70, [](Channel, int, int) { return 0.3; });
        PixelPlane dst(Rgba, TypeU16, flat.size());
        EXPECT_TRUE(blur(flat, dst, tRegion<int>(flat.rect()), params(false, 50, 50)));
        EXPECT_EQ(planeValues(dst), planeValues(flat));
    }
    {
        SCOPED_TRACE("double planes are refused");
        const PixelPlane wide = makePlane(Rgb, TypeDouble, 20, 20, [](Channel, int x, int) { return x / 20.0; });
        PixelPlane dst(Rgb, TypeDouble, wide.size());
        EXPECT_FALSE(blur(wide, dst, tRegion<int>(wide.rect()), params(true, 5, 5)));
    }
    // Planes with a varying alpha are premultiplied and go another way through the engine, so a
    // cancel has to be noticed on that way too.
    for (bool alpha : { false, true }) {
        SCOPED_TRACE(alpha ? "cancelled, alpha path" : "cancelled");
        const PixelPlane picture = makePlane(alpha ? Rgba : Rgb, TypeU8, 80, 60, busy);
        ProgressData progress;
        progress.setCanceled();
        PixelPlane dst(alpha ? Rgba : Rgb, TypeU8, picture.size());
        EXPECT_FALSE(blur(picture, dst, tRegion<int>(picture.rect()), params(true, 5, 5), 0, &progress));
    }
}

TEST(BlurRadialCore, TransparentPixelsDoNotBleed)
{
    // Grey opaque picture with transparent green spokes.
    const PixelPlane src = makePlane(Rgba, TypeU8, 100, 100, [](Channel c, int x, int y) {
        // Every ninth diagonal is transparent, so practically each window mixes hidden green with
        // visible grey in both modes.
        if ((x + y) % 9 == 0)
            return c == ChGreen ? 1.0 : 0.0;
        return c == ChAlpha ? 1.0 : 100.0 / 255;
    });
    for (bool zoom : { true, false })
        for (long long from : { Plain, Tiled }) {
            SCOPED_TRACE(from == Tiled ? "tiled" : "plain arrays");
            const TiledFrom path(from);
            PixelPlane dst(Rgba, TypeU8, src.size());
            ASSERT_TRUE(blur(src, dst, tRegion<int>(src.rect()), params(zoom, 60, 60)));
            const std::vector<double> green = channelValues(dst, ChGreen), alpha = channelValues(dst, ChAlpha);
            // Colour is divided by the blurred alpha at the end, and a small alpha magnifies any
            // rounding error, so pixels with alpha below 32 are not judged. The others must keep
            // the grey of 100 within 2 codes.
            for (size_t i = 0; i < green.size(); ++i)
                if (alpha[i] >= 32) {
                    ASSERT_NEAR(green[i], 100, 2) << (zoom ? "zoom" : "spin") << " at " << i;
                }
        }
}

TEST(BlurRadialCore, CancelDuringTheWork)
{
    const PixelPlane src = makePlane(Rgb, TypeU8, 900, 700, busy);
    for (bool zoom : { true, false })
        for (int threads : { 1, 4 })
            for (long long from : { Plain, Tiled }) {
                // The threshold is set before the timed run and restored when the innermost pass
                // ends, so each of the eight combinations picks its own path.
                const TiledFrom path(from);
                ProgressData progress;
                PixelPlane dst(Rgb, TypeU8, src.size());
                bool result = true;
                const double latency = Nuvra::Test::cancelLatencyMs(progress, std::chrono::milliseconds(5), [&] {
                    result = blur(src, dst, tRegion<int>(src.rect()), params(zoom, 80, 80), threads, &progress);
                });
                // When the run ends too early for a latency to be measured, its result says
                // nothing about cancelling and is skipped.
                if (latency >= 0) {
                    EXPECT_FALSE(result) << (zoom ? "zoom, " : "spin, ") << threads << " threads"
                                         << (from == Tiled ? ", tiled" : "");
                }
            }
}

TEST(BlurRadialCore, ThreadCountDoesNotChangeResult)
{
    const struct
    {
        const char* name;
        ChannelSet set;
        ChannelType type;
        bool zoom;
        RectT<int> k;
        long long tiledFrom = Plain;
    } cases[] = {
        { "8-bit spin full turn", Rgb, TypeU8, false, { 0, 0, 210, 150 } },
        { "8-bit zoom partial", Rgb, TypeU8, true, { 150, 10, 210, 60 } },
        { "8-bit RGBA premultiplied", Rgba, TypeU8, true, { 0, 0, 210, 150 } },
        { "16-bit spin across the seam", Rgb, TypeU16, false, { 5, 50, 90, 120 } },
        { "float zoom", Rgb, TypeFloat, true, { 30, 30, 180, 140 } },
        { "tiled 8-bit spin full turn", Rgb, TypeU8, false, { 0, 0, 210, 150 }, Tiled },
        { "tiled 8-bit zoom partial", Rgb, TypeU8, true, { 150, 10, 210, 60 }, Tiled },
        { "tiled 8-bit RGBA premultiplied", Rgba, TypeU8, true, { 0, 0, 210, 150 }, Tiled },
        { "tiled 16-bit spin across the seam", Rgb, TypeU16, false, { 5, 50, 90, 120 }, Tiled },
        { "tiled float zoom", Rgb, TypeFloat, true, { 30, 30, 180, 140 }, Tiled },
    };
    for (const auto& c : cases) {
        const TiledFrom path(c.tiledFrom);
        const PixelPlane src = makePlane(c.set, c.type, 210, 150, busy);
        PixelPlane one(c.set, c.type, src.size()), many(c.set, c.type, src.size());
        // Unequal strengths make the engine mix two blurred versions by luminance, so that step is
        // covered as well, and the centre is moved slightly off the middle.
        const BlurRadialParams::sParams p = params(c.zoom, 35, 70, 8, -4);
        ASSERT_TRUE(blur(src, one, tRegion<int>(c.k), p, 1)) << c.name;
        ASSERT_TRUE(blur(src, many, tRegion<int>(c.k), p, 5)) << c.name;
        // Bit-for-bit equality holds for float too, so sums must not depend on which worker
        // handles which part of the grid.
        EXPECT_EQ(planeValues(one), planeValues(many)) << c.name;
    }
}

// Counts the progress units a run reports and cancels it once `cancelAfter` have been counted.
class CountingProgress : public ProgressData
{
public:
    // The default of -1 turns cancelling off, so the object just counts.
    explicit CountingProgress(long long cancelAfter = -1)
        : m_cancelAfter(cancelAfter)
    {
    }
    // Forwards to the counting overload, so that units reported one at a time pass through the
    // same counter and the same cancel test.
    void addDone() override { addDone(1); }
    void addDone(int n) override
    {
        ProgressData::addDone(n);
        // fetch_add returns the total before the addition, so n is added again to get the new one.
        // Exactly one worker sees any given total, even when several report at once. The second
        // condition is needed for the default -1, which the first one would accept at the first
        // report.
        if (m_units.fetch_add(n) + n >= m_cancelAfter && m_cancelAfter >= 0)
            setCanceled();
    }
    long long units() const { return m_units.load(); }

private:
    const long long m_cancelAfter;
    std::atomic<long long> m_units { 0 };
};

// Tiles of 64 x 64 needed by n elements.
int tilesFor(int n)
{
    // Rounds up, with at least one tile: 64 elements need (64 + 63) / 64 = 1 tile, 65 need 2, and
    // 0 still gives 1.
    return std::max(1, (n + 63) / 64);
}

// Units the tiled path counts for rectangle k: per channel, every grid tile sampled, gathered and
// mixed back and two per image tile written; every grid tile's luminance once.
long long tiledUnits(const RectT<int>& k, const RadialGrid& g, int channels)
{
    // The grid's tiles are counted from its own first column and row, so the number of cells is
    // enough here.
    const long long gridTiles = tilesFor(g.nA) * tilesFor(g.nR);
    // Image tiles lie on the picture's fixed 64-pixel raster, so the position matters as well as
    // the size. Columns 20..139 touch tiles 0, 1 and 2, three of them, although 120 columns would
    // fit into two. The - 1 is there because right and bottom are exclusive.
    const long long imageTiles
        = (((k.right - 1) >> 6) - (k.left >> 6) + 1) * (((k.bottom - 1) >> 6) - (k.top >> 6) + 1);
    return (3 * gridTiles + 2 * imageTiles) * channels + gridTiles;
}

// The engine's own threshold, and a lowered one: a rectangle just below it takes the plain arrays
// (the result is the plain path's to the bit), one at it the tiles (the units counted are the
// tiled path's).
TEST(BlurRadialCore, TiledPathFromTheThreshold)
{
    // The threshold is an area of 2560 * 2048 = 5242880 pixels, and reaching it is enough. The
    // shape does not matter: 1024 * 5120 gives the same area. A rectangle of width 0 has no area,
    // however tall it is.
    const struct
    {
        const char* name;
        RectT<int> k;
        bool tiled;
    } engine[] = {
        { "one row short", { 0, 0, 2560, 2047 }, false },
        { "exactly the area", { 0, 0, 2560, 2048 }, true },
        { "tall", { 100, 100, 1124, 5220 }, true },
        { "empty", { 0, 0, 0, 5000000 }, false },
    };
    for (const auto& c : engine)
        EXPECT_EQ(radialTakesLargePath(c.k), c.tiled) << c.name;

    const PixelPlane src = makePlane(Rgb, TypeU8, 200, 160, busy);
    // The lowered threshold is 12000 pixels. 120 * 99 and 99 * 120 give 11880 and stay below it,
    // 120 * 100 meets it exactly and 101 * 120 = 12120 passes it.
    const long long lowered = 120 * 100;
    const struct
    {
        const char* name;
        RectT<int> k;
        bool zoom;
        bool tiled;
    } cases[] = {
        { "zoom just below", { 20, 20, 140, 119 }, true, false },
        { "zoom at the area", { 20, 20, 140, 120 }, true, true },
        { "spin just below", { 30, 10, 129, 130 }, false, false },
        { "spin above", { 30, 10, 131, 130 }, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BlurRadialParams::sParams p = params(c.zoom, 40, 70, 25, 0);
        PixelPlane plain(Rgb, TypeU8, src.size()), lowTiled(Rgb, TypeU8, src.size());
        // Runs before the threshold is lowered, and 200 x 160 is far below the engine's own, so
        // this plane comes from the plain arrays and can serve as the reference.
        ASSERT_TRUE(blur(src, plain, tRegion<int>(c.k), p));
        CountingProgress progress;
        {
            const TiledFrom path(lowered);
            ASSERT_TRUE(blur(src, lowTiled, tRegion<int>(c.k), p, 0, &progress));
        }
        // Identical planes show that the arrays were used, because the tiles sample a little
        // differently. In the other case the planes could still be alike, so the number of units
        // reported is used as the sign of the tiled path.
        if (!c.tiled) {
            EXPECT_EQ(planeValues(lowTiled), planeValues(plain));
        } else {
            // The centre in pixels that belongs to the parameters 25, 0 on a 200 x 160 picture:
            // 100 + 25 and 80. The grid must be built from the same centre as the engine's, or its
            // tile counts will not match.
            const double cx = 125, cy = 80;
            const RadialGrid g = radialGrid(c.k, cx, cy, c.zoom, 40, 70, src.rect());
            EXPECT_EQ(progress.units(), tiledUnits(c.k, g, 3));
        }
    }
}

// The two paths differ only in how a grid cell samples the source: the tiled path forms the
// position in double and mixes bilinearly after clamping to the source rectangle, the plain
// arrays take the nearest pixel at its edge. On a smooth picture that moves no pixel by more than
// a code (16-bit: 257 steps, float: 1/255), and most not at all.
TEST(BlurRadialCore, TiledMatchesPlainArrays)
{
    const struct
    {
        const char* name;
        ChannelSet set;
        ChannelType type;
        double code;
        bool zoom;
        RectT<int> k;
        double cx, cy;
    } cases[] = {
        { "8-bit zoom full turn", Rgb, TypeU8, 1, true, { 0, 0, 230, 170 }, 0, 0 },
        { "8-bit spin full turn", Rgb, TypeU8, 1, false, { 0, 0, 230, 170 }, 10, -20 },
        { "8-bit spin centre outside", Rgb, TypeU8, 1, false, { 0, 0, 230, 170 }, 130, 40 },
        { "16-bit zoom partial", Rgb, TypeU16, 257, true, { 140, 20, 230, 110 }, -30, 0 },
        { "float spin across the seam", Rgb, TypeFloat, 1.0 / 255, false, { 5, 60, 100, 130 }, 0, 0 },
        { "8-bit RGBA zoom", Rgba, TypeU8, 1, true, { 0, 0, 230, 170 }, 20, 20 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelPlane src = makePlane(c.set, c.type, 230, 170, smooth);
        const BlurRadialParams::sParams p = params(c.zoom, 50, 50, c.cx, c.cy);
        PixelPlane plain(c.set, c.type, src.size()), tiled(c.set, c.type, src.size());
        // The first run uses the engine's threshold and so the arrays; the inner scope lowers it
        // for the second run alone.
        ASSERT_TRUE(blur(src, plain, tRegion<int>(c.k), p));
        {
            const TiledFrom path(Tiled);
            ASSERT_TRUE(blur(src, tiled, tRegion<int>(c.k), p));
        }
        const std::vector<double> a = planeValues(plain), b = planeValues(tiled);
        double worst = 0;
        size_t moved = 0;
        // Covers the whole planes, the pixels outside the rectangle included. These are equal in
        // both and count as not moved, so for the partial rectangles the share below is measured
        // against more values than were blurred.
        for (size_t i = 0; i < a.size(); ++i) {
            worst = std::max(worst, std::abs(a[i] - b[i]));
            moved += a[i] != b[i];
        }
        // The figures go to the XML report (--gtest_output=xml).
        RecordProperty(c.name,
            "worst " + std::to_string(worst / c.code) + " code, " + std::to_string(moved) + " of "
                + std::to_string(a.size()) + " values moved");
        // The worst difference alone would let a shift of one code across the picture pass; the
        // limit of a twentieth of the values catches that.
        EXPECT_LE(worst, c.code);
        EXPECT_LT(moved, a.size() / 20);
    }
}

// The tiled path counts its units per tile and stops at the first count after a cancel, in any
// stage: sampling, blur or the way back.
TEST(BlurRadialCore, TiledProgressAndCancel)
{
    const PixelPlane src = makePlane(Rgb, TypeU8, 300, 200, busy);
    const RectT<int> k = src.rect();
    // Lowered for the whole test, so the counts for both modes come from the tiles although the
    // picture is small.
    const TiledFrom path(Tiled);
    for (bool zoom : { true, false }) {
        SCOPED_TRACE(zoom ? "zoom" : "spin");
        const BlurRadialParams::sParams p = params(zoom, 60, 30);
        // Centre and strengths repeat those given to the engine: 0, 0 on 300 x 200 is (150, 100).
        // The swap of the mode changes the number of distances in the grid, so the total is worked
        // out anew for zoom and for spin.
        const RadialGrid g = radialGrid(k, 150, 100, zoom, 60, 30, src.rect());
        const long long total = tiledUnits(k, g, 3);
        CountingProgress all;
        PixelPlane whole(Rgb, TypeU8, src.size());
        // A complete run without cancelling confirms the expected total first, as the cancel
        // points below are fractions of it.
        ASSERT_TRUE(blur(src, whole, tRegion<int>(k), p, 1, &all));
        EXPECT_EQ(all.units(), total);
        // The cancel points fall at the very first unit, at a quarter, at half and three units
        // before the end, so different stages are interrupted. Even the last one must return
        // false: a run cancelled with work left has not produced a full result.
        for (int threads : { 1, 4 })
            for (long long after : { 1LL, total / 4, total / 2, total - 3 }) {
                CountingProgress progress(after);
                PixelPlane dst(Rgb, TypeU8, src.size());
                EXPECT_FALSE(blur(src, dst, tRegion<int>(k), p, threads, &progress))
                    << "after " << after << " of " << total << ", " << threads << " threads";
                // Other workers may finish the units they are on after the cancel: near the end
                // that can be all that was left.
                if (threads == 1 || after <= total / 2) {
                    EXPECT_LT(progress.units(), total);
                }
            }
    }
}

// The AVX2 loops (where the processor has them) and the plain loops give the same planes, bit for
// bit: full turns and partial grids (the centre outside the rectangle, above it, on its left
// where the angles wrap), cells at the source's edge, every element type and a region of two
// rectangles.
TEST(BlurRadialCore, WideLoopsMatchPlainLoops)
{
    const ChannelSet gray { ChGray };
    // The centres are in the panel's units, and 150 goes beyond its range of 100, so that row also
    // passes through the limit. A centre of -100 lies on the picture's left border, and 95 is
    // close to the bottom one.
    const struct
    {
        const char* name;
        ChannelType type;
        const ChannelSet* set;
        bool zoom;
        int dark, light;
        double cx, cy;
    } cases[] = {
        { "zoom, centred", TypeU8, &Rgb, true, 20, 20, 0, 0 },
        { "spin, centred", TypeU8, &Rgb, false, 20, 12, 0, 0 },
        { "zoom, centre off the picture", TypeU8, &Rgb, true, 35, 9, 150, -70 },
        { "spin, centre above", TypeU8, &Rgb, false, 14, 30, 10, 95 },
        { "spin, centre on the left", TypeU8, &Rgb, false, 7, 7, -100, 5 },
        { "grey", TypeU8, &gray, true, 50, 5, 33, 21 },
        { "16-bit", TypeU16, &Rgb, false, 25, 40, -20, -30 },
        { "float", TypeFloat, &Rgb, true, 60, 15, 40, 10 },
        { "varying Alpha", TypeU8, &Rgba, false, 18, 18, 0, 0 },
    };
    // The rectangles overlap in a corner and the second touches the left and bottom borders, where
    // samples fall outside the source. Neither their widths, 181 and 45, nor the picture's 203 is
    // a multiple of eight.
    tRegion<int> region(RectT<int>(9, 4, 190, 117));
    region |= tRegion<int>(RectT<int>(0, 100, 45, 131));
    for (const auto& c : cases) {
        const PixelPlane src = makePlane(*c.set, c.type, 203, 131, busy);
        const BlurRadialParams::sParams p = params(c.zoom, c.dark, c.light, c.cx, c.cy);
        PixelPlane wide(*c.set, c.type, src.size()), plain(*c.set, c.type, src.size());
        ASSERT_TRUE(blur(src, wide, region, p)) << c.name;
        Detail::allowWideLoops(false);
        // Kept in a variable so that the wide loops are allowed again before the ASSERT, which
        // would return from the test and leave them off for later ones.
        const bool done = blur(src, plain, region, p);
        Detail::allowWideLoops(true);
        ASSERT_TRUE(done) << c.name;
        // Exact equality means the wide loops must round in the same way and order as the plain
        // ones, since one combined or reordered operation could change the last bit of a float.
        EXPECT_EQ(planeValues(wide), planeValues(plain)) << c.name;
    }
}

} // namespace test_blurradialcore
