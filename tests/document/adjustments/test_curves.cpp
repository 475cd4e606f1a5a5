// The curve tables (spline, drawn curve, composite folding, readings of every type, non-finite
// input) against scipy's natural spline and a port of the moment solve, and the Curves
// adjustment on planes.

#include "adjustmenttestutil.h"

#include "document/adjustments/adjustmentcurves.h"
#include "support/testpaths.h"

#include <QtCore/QFile>
#include <QtCore/QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

namespace test_curves {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;

// Leaves splineMode at its default, which selects the spline; the tests that want a drawn curve
// clear the flag themselves. The points are taken as given, neither sorted nor checked, so damaged
// input can be built with it too.
CurvesParam spline(std::vector<PointT<float>> points)
{
    CurvesParam p;
    p.points = std::move(points);
    return p;
}

// Bend has a middle point above the diagonal, Ramp leaves both ends of the input range open, and
// Four takes the moment solve past the three-point case.
const CurvesParam Bend = spline({ { 0, 0 }, { 0.5f, 0.7f }, { 1, 1 } });
const CurvesParam Ramp = spline({ { 0.2f, 0.1f }, { 0.8f, 0.9f } });
const CurvesParam Four = spline({ { 0, 0 }, { 0.3f, 0.5f }, { 0.7f, 0.6f }, { 1, 1 } });

TEST(CurveTables, EightBitEntries)
{
    struct Case
    {
        const char* name;
        CurvesParam curve;
        std::vector<std::pair<int, int>> entries;
    };
    // Ramp starts at 0.2 * 255 = entry 51 and ends at 0.8 * 255 = entry 204. Each step between
    // them adds 0.8 / 153, so entry 52 is (0.1 + 0.00523) * 255 = 26.8, stored as 27.
    std::vector<std::pair<int, int>> ramp { { 52, 27 }, { 100, 91 }, { 203, 228 } };
    // Entries up to the first point repeat its y: 0.1 * 255 = 25.5, rounded up to 26.
    for (int j = 0; j <= 51; ++j)
        ramp.push_back({ j, 26 });
    // From the last point on, its y fills the table: 0.9 * 255 is about 229.5, stored as 230. The
    // line itself ends at entry 203 with 228.
    for (int j = 204; j <= 255; ++j)
        ramp.push_back({ j, 230 });
    const Case cases[] = {
        { "three points", Bend,
            { { 0, 0 }, { 1, 2 }, { 64, 99 }, { 128, 179 }, { 192, 227 }, { 254, 255 }, { 255, 255 } } },
        { "two points stop one entry short", Ramp, ramp },
    };
    for (const Case& c : cases) {
        // The table has one entry per possible 8-bit value, so an entry number here is also the
        // input value.
        const CurvesLUT<std::uint8_t> lut(c.curve);
        ASSERT_EQ(lut.table.size(), 256u) << c.name;
        for (const auto& [entry, value] : c.entries)
            EXPECT_EQ(int(lut.table[std::size_t(entry)]), value) << c.name << " entry " << entry;
    }
}

TEST(CurveTables, MomentsOfTheSolve)
{
    struct Case
    {
        CurvesParam curve;
        std::vector<float> moments;
    };
    // The moments are second derivatives at the points, and the natural end condition makes the
    // first and last 0. For Bend the slopes are 1.4 and 0.6 over steps of 0.5, so 2 * (0.5 + 0.5)
    // * m = 6 * (0.6 - 1.4) and the middle moment is -2.4.
    const Case cases[] = { { Bend, { 0, -2.4f, 0 } }, { Four, { 0, -8.8415f, 6.9444f, 0 } } };
    for (const Case& c : cases) {
        const std::vector<float> m = SplineMoments(c.curve.points);
        ASSERT_EQ(m.size(), c.moments.size());
        for (std::size_t i = 0; i < m.size(); ++i)
            EXPECT_NEAR(m[i], c.moments[i], 1e-4) << "moment " << i << " of " << m.size();
    }
}

TEST(CurveTables, IdentityEqualityAndShapes)
{
    struct Case
    {
        const char* name;
        CurvesParam curve;
        bool identity;
    };
    CurvesParam drawnEmpty;
    drawnEmpty.splineMode = false;
    drawnEmpty.points = Bend.points; // the inactive points do not count
    // One sample is enough to make a drawn curve count as a real curve; only an empty one is
    // identity.
    CurvesParam drawn;
    drawn.splineMode = false;
    drawn.curve = { 0.2f };
    // Identity is decided from the number of points and their ends, not from the shape. Three
    // points on the diagonal therefore count as a curve and get a table, although they change next
    // to nothing.
    const Case cases[] = {
        { "no points", spline({}), true },
        { "one point", spline({ { 0.3f, 0.9f } }), true },
        { "the diagonal's ends", spline({ { 0, 0 }, { 1, 1 } }), true },
        { "ends within 1e-6", spline({ { 5e-7f, 0 }, { 1, 1 - 5e-7f } }), true },
        { "other ends", Ramp, false },
        { "three points on the diagonal", spline({ { 0, 0 }, { 0.5f, 0.5f }, { 1, 1 } }), false },
        { "empty drawn curve", drawnEmpty, true },
        { "drawn curve", drawn, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.curve.IsIdentity(), c.identity) << c.name;
        // An identity curve builds no table at all, so code that uses a table has to deal with the
        // empty one before it reads from it.
        EXPECT_EQ(CurvesLUT<float>(c.curve).table.empty(), c.identity) << c.name;
    }
    // Equality tolerates differences far below what a table can show: 1e-7 on one coordinate still
    // compares equal, a further 1e-5 does not. The mode is compared as well, even when the points
    // are the same.
    CurvesParam nudged = Bend;
    nudged.points[1].y += 1e-7f;
    EXPECT_TRUE(nudged == Bend);
    nudged.points[1].y += 1e-5f;
    EXPECT_FALSE(nudged == Bend);
    CurvesParam other = Bend;
    other.splineMode = false;
    EXPECT_FALSE(other == Bend);

    // A drawn curve keeps its own count of entries; a last point at 0.5 fills the rest.
    CurvesParam free300;
    free300.splineMode = false;
    // 300 samples running evenly from 0 to 1. The table must keep all of them instead of being
    // resampled to the 256 entries of an 8-bit spline.
    for (int i = 0; i < 300; ++i)
        free300.curve.push_back(float(i) / 299.0f);
    EXPECT_EQ(CurvesLUT<std::uint8_t>(free300).table.size(), 300u);
    // The last point falls at 0.5 * 4095 = 2047.5, which rounds to entry 2048. The constant fill
    // starts there, and entry 2047 still belongs to the spline.
    const CurvesParam half = spline({ { 0, 0.2f }, { 0.25f, 0.5f }, { 0.5f, 0.6f } });
    const CurvesLUT<std::uint16_t> wide(half);
    for (int j = 2048; j < 4096; ++j)
        ASSERT_EQ(wide.table[std::size_t(j)], std::uint16_t(0.6f * 65535.0f + 0.5f)) << j;
    EXPECT_NEAR(wide.table[2047], 0.6 * 65535.0, 40.0);
    EXPECT_NE(wide.table[2047], wide.table[2048]) << "entry 2047 is the spline's, at 2047 / 4095";
    const CurvesLUT<float> line(Ramp);
    // With 4096 entries Ramp runs from 0.2 * 4095 = 819 to 0.8 * 4095 = 3276.
    const float step = (0.9f - 0.1f) / float(3276 - 819);
    // The comparison is exact, so each entry has to be start plus count times step in single
    // precision. A running sum would collect rounding errors and fail here.
    for (int j = 0; j < 3276 - 819; j += 97)
        EXPECT_EQ(line.table[std::size_t(819 + j)], float(j) * step + 0.1f) << j;
}

TEST(CurveTables, ReadingsOfEveryType)
{
    // The table is overwritten with known values so that only the reading is tested, not the
    // spline. Entry j holds j * 16, at most 65520, which still fits 16 bits.
    CurvesLUT<std::uint16_t> wide(Bend);
    for (std::size_t j = 0; j < wide.table.size(); ++j)
        wide.table[j] = std::uint16_t(j * 16);
    // Breaks the even spacing at the very end, so a reading that stops one entry early would not
    // give 60000.
    wide.table[4095] = 60000;
    EXPECT_EQ(wide.Value(65535), 60000) << "65535 reads the last entry";
    EXPECT_EQ(wide.Value(0), 0);
    // 16 lies at 16 * 4095 / 65535 = 0.99985 of the first step.
    EXPECT_EQ(wide.Value(16), 16);
    // 8 lies at 8 * 4095 / 65535 = 0.49989 between the entries 0 and 16, which gives 7.998.
    // Rounding to nearest makes it 8, cutting off would make it 7.
    EXPECT_EQ(wide.Value(8), 8);

    CurvesLUT<float> f(Bend);
    const std::size_t n = f.table.size();
    const float last = f.table[n - 1], first = f.table[0];
    struct Case
    {
        const char* name;
        float in;
        float out;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Inputs outside 0..1 must give an end entry. The second case lies one and a half entries
    // before the table, so an index made from it without limiting would be negative. The infinite
    // and huge inputs must be limited before they become an integer, since converting a float out
    // of range is undefined.
    const Case cases[] = {
        { "1.5", 1.5f, last },
        { "below -1/(n-1)", -1.5f / float(n - 1), first },
        { "NaN reads as 0", std::numeric_limits<float>::quiet_NaN(), first },
        { "+inf", inf, last },
        { "-inf", -inf, first },
        { "largest float", std::numeric_limits<float>::max(), last },
        { "lowest float", std::numeric_limits<float>::lowest(), first },
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.Value(c.in), c.out) << c.name;
    // 0.5 lies halfway between entries 2047 and 2048, so this reads by interpolation and must
    // return to Bend's middle point.
    EXPECT_NEAR(f.Value(0.5f), 0.7f, 1e-5);

    // A drawn 8-bit curve of 300 samples is read by interpolation.
    CurvesParam free300;
    free300.splineMode = false;
    // Neighbouring samples jump between 0 and 1, so reading the wrong entry or leaving out the
    // interpolation shows at once. The last sample, number 299, is odd and therefore 1.
    for (int i = 0; i < 300; ++i)
        free300.curve.push_back(i % 2 ? 1.0f : 0.0f);
    const CurvesLUT<std::uint8_t> drawn(free300);
    EXPECT_EQ(drawn.Value(0), 0);
    EXPECT_EQ(drawn.Value(255), 255);
    // Input 1 lies at 1.17255, so the result is 255 * (1 - 0.17255) = 211. Using the input
    // directly as an entry number would give 255.
    const double p = 1.0 * 299.0 / 255.0; // between entries 1 (255) and 2 (0)
    EXPECT_EQ(drawn.Value(1), std::uint8_t(std::lround(255.0 * (1.0 - (p - 1.0)))));
}

// Points outside 0..1 or not finite, as a damaged preset may hold, never write outside a table.
TEST(CurveTables, PointsOutsideTheRangeStayInTheTable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The sets cover ends beyond both sides, NaN in x and in y, infinite x, and x values that go
    // backwards.
    const std::vector<CurvesParam> curves {
        spline({ { -0.5f, 0 }, { 0.5f, 0.5f }, { 1.5f, 1 } }),
        spline({ { -3, 2 }, { 4, -1 } }),
        spline({ { 0, 0 }, { nan, 0.5f }, { 1, 1 } }),
        spline({ { 0, 0 }, { 0.5f, nan }, { inf, 1 } }),
        spline({ { -inf, 0 }, { inf, 1 } }),
        spline({ { 0.9f, 0 }, { 0.5f, 1 }, { 0.1f, 0.3f }, { 0.95f, 1 } }),
    };
    CurvesParam drawn;
    drawn.splineMode = false;
    drawn.curve = { nan, inf, -inf, 2.0f, -1.0f };
    // Only the table sizes are compared. What the entries hold for such points is left open;
    // building the tables without writing outside them is the point of the loop.
    for (const CurvesParam& c : curves) {
        EXPECT_EQ(CurvesLUT<std::uint8_t>(c).table.size(), 256u);
        EXPECT_EQ(CurvesLUT<std::uint16_t>(c).table.size(), 4096u);
        EXPECT_EQ(CurvesLUT<float>(c).table.size(), 4096u);
    }
    const CurvesLUT<std::uint8_t> d(drawn);
    const std::vector<std::uint8_t> expected { 0, 255, 0, 255, 0 };
    EXPECT_EQ(d.table, expected) << "values are limited to 0..1 before scaling; NaN gives 0";
}

// One line per curve for the reference script; the script's two lines back.
struct Reference
{
    // Moments come one per point, values one per table entry, still unscaled: the comparison
    // multiplies them by ValueScale.
    std::vector<double> moments, values;
};

template <class T> std::vector<Reference> reference(const std::vector<CurvesParam>& curves)
{
    QByteArray input;
    for (const CurvesParam& c : curves) {
        std::ostringstream line;
        // Nine significant digits carry a float through text without loss, so the script works on
        // exactly the points the tables were built from.
        line.precision(9);
        // A line starts with the entry count and the input scale, followed by x y pairs. The
        // number of points is not sent; it follows from the length of the line.
        line << CurvesLUT<T>::SplineEntries << ' ' << CurvesLUT<T>::InputScale;
        for (const PointT<float>& p : c.points)
            line << ' ' << p.x << ' ' << p.y;
        input += QByteArray::fromStdString(line.str()) + '\n';
    }
    const Nuvra::Test::ToolRun run = Nuvra::Test::runTool(QStringLiteral("/usr/bin/python3"),
        { Nuvra::Test::testPath("data", u"/../document/adjustments/curves_reference.py") }, input);
    std::vector<Reference> out;
    // A fatal assertion cannot be used in a function that returns a value. The failure is recorded
    // instead, and the empty result stops the caller at its own size check.
    if (!run.ok) {
        ADD_FAILURE() << "curves_reference.py (python3-numpy and python3-scipy are needed): " << run.err.toStdString();
        return out;
    }
    std::istringstream lines(run.out.toStdString());
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        // A line tagged M opens the next curve, and the line after it with another tag fills the
        // values of that same curve.
        if (tag == "M")
            out.emplace_back();
        // Output that does not begin with an M line has no curve to belong to, and back() on an
        // empty vector is undefined.
        if (out.empty())
            break;
        std::vector<double>& into = tag == "M" ? out.back().moments : out.back().values;
        std::string v;
        while (fields >> v)
            into.push_back(v == "nan" ? std::nan("") : std::stod(v));
    }
    if (out.size() != curves.size())
        ADD_FAILURE() << "the reference script answered " << out.size() << " of " << curves.size() << " curves";
    return out;
}

// Two and three points against scipy's natural spline, four and more against the port of the solve.
// A spline entry may differ by its rounding and single precision; the two-point line steps by
// (y1 - y0) / (last - first) per entry, so it may lie up to one entry's step from the exact line.
template <class T> void compareWithReference()
{
    // Two to six points, among them a falling line, curves that begin or end inside the range, and
    // some that rise and fall by turns.
    const std::vector<CurvesParam> curves { Bend, Ramp, Four, spline({ { 0, 1 }, { 1, 0 } }),
        spline({ { 0.1f, 0.2f }, { 0.4f, 0.9f }, { 0.9f, 0.3f } }), spline({ { 0, 0.05f }, { 0.6f, 0.95f } }),
        spline({ { 0, 0 }, { 0.15f, 0.4f }, { 0.35f, 0.3f }, { 0.6f, 0.8f }, { 0.8f, 0.7f }, { 1, 1 } }),
        spline({ { 0.05f, 0.1f }, { 0.25f, 0.6f }, { 0.5f, 0.2f }, { 0.75f, 0.9f }, { 0.95f, 0.5f } }) };
    const std::vector<Reference> ref = reference<T>(curves);
    ASSERT_EQ(ref.size(), curves.size());
    const double scale = CurvesLUT<T>::ValueScale;
    // An integer entry may be off by half a unit from rounding, plus a share for single precision:
    // with a scale of 65535 that is 0.5 + 0.13. Float entries are not rounded to units and get a
    // plain 1e-5.
    const double tolerance = std::is_same_v<T, float> ? 1e-5 : 0.5 + 2e-6 * scale;
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const CurvesLUT<T> lut(curves[k]);
        // Moments are compared before the entries, so a wrong solve is reported as such and not
        // only as many wrong entries. The tolerance grows with the moment, as their size depends
        // on how sharply a curve bends.
        const std::vector<float> moments = SplineMoments(curves[k].points);
        ASSERT_EQ(ref[k].moments.size(), moments.size()) << "curve " << k;
        for (std::size_t i = 0; i < moments.size(); ++i)
            EXPECT_NEAR(moments[i], ref[k].moments[i], 1e-4 * (1.0 + std::fabs(ref[k].moments[i])))
                << "curve " << k << " moment " << i;
        const std::vector<double>& v = ref[k].values;
        ASSERT_EQ(v.size(), lut.table.size()) << "curve " << k;
        const bool line = curves[k].points.size() == 2;
        for (std::size_t j = 0; j < v.size(); ++j) {
            const double got = double(lut.table[j]);
            // For a two-point line the allowed range is widened to the exact values of both
            // neighbours; min and max make this work for falling lines too. At entry 0 the
            // unsigned j - 1 would wrap, so the first entry gets no widening, and the last one has
            // only its left neighbour.
            double lo = v[j] * scale, hi = lo;
            if (line)
                for (std::size_t n : { j - 1, j + 1 })
                    if (j > 0 && n < v.size()) {
                        lo = std::min(lo, v[n] * scale);
                        hi = std::max(hi, v[n] * scale);
                    }
            ASSERT_GE(got, lo - tolerance) << "curve " << k << " entry " << j;
            ASSERT_LE(got, hi + tolerance) << "curve " << k << " entry " << j;
        }
    }
}

TEST(CurveTables, AgreeWithTheReferenceSplines)
{
    compareWithReference<std::uint8_t>();
    compareWithReference<std::uint16_t>();
    compareWithReference<float>();
}

TEST(CurveTables, CompositeFoldedIntoTheChannels)
{
    const CurvesParam a = Bend;
    const CurvesParam b = spline({ { 0, 0.1f }, { 0.4f, 0.2f }, { 1, 0.9f } });
    // Red has an entry without points, which is identity but still present. That differs from
    // having no entry, as the checks below rely on.
    const CurvesParamMap params { { ChNone, a }, { ChRed, {} }, { ChGreen, b } };
    CurvesTableMap luts;
    Create<std::uint8_t>(luts, params);
    ASSERT_EQ(luts.size(), 3u);
    EXPECT_EQ(luts[ChRed].get(), luts[ChNone].get()) << "an identity channel shares the composite table";
    // Separate tables of the two curves serve as the yardstick. A folded table must give the same
    // as reading the channel's own curve first and the composite second, with the 8-bit rounding
    // in between.
    const CurvesLUT<std::uint8_t> ta(a), tb(b);
    // The map holds base pointers; the cast is valid because Create was called for this same
    // element type.
    const auto* green = static_cast<const CurvesLUT<std::uint8_t>*>(luts[ChGreen].get());
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(green->Value(std::uint8_t(v)), ta.Value(tb.Value(std::uint8_t(v)))) << v;
    EXPECT_FALSE(IsOutdated(luts, params));

    // Each change starts from a fresh copy of the matching set, so that one difference alone has
    // to be noticed.
    CurvesParamMap changed = params;
    changed[ChGreen].points[1].y = 0.3f;
    EXPECT_TRUE(IsOutdated(luts, changed));
    changed = params;
    // Red used only the shared composite table, yet losing its entry matters: a channel without
    // one is left unchanged by the adjustment, while an identity entry sends it through the
    // composite.
    changed.erase(ChRed);
    EXPECT_TRUE(IsOutdated(luts, changed));
    // Identity entries without a composite curve get no table, so the set is rebuilt every time.
    const CurvesParamMap identities { { ChRed, {} }, { ChGreen, b } };
    // Create replaces what the map held: the three 8-bit tables go and one float table for Green
    // remains.
    Create<float>(luts, identities);
    EXPECT_EQ(luts.size(), 1u);
    EXPECT_TRUE(IsOutdated(luts, identities));
}

// Fresh buffers for each call mean that no table survives from an earlier case. The test that
// checks the reuse of tables keeps its own buffers instead.
void applyTo(const Adjustment& a, const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty)
{
    RenderBuffers buffers;
    a.Apply(source, destination, dirty, 0, nullptr, buffers);
}

const ChannelSet RGBA = ChannelSet::standardChannels(CsRGB, true);

TEST(CurvesAdjustment, ChannelsWithEntriesOnly)
{
    const CurvesParam a = Bend;
    const CurvesParam b = spline({ { 0, 0.1f }, { 0.4f, 0.2f }, { 1, 0.9f } });
    struct Case
    {
        const char* name;
        CurvesParamMap params;
        // The curve each of Red, Green, Blue, Alpha goes through; null: unchanged.
        std::vector<std::function<double(double)>> expected;
    };
    // The closure shares ownership of the table, so the function can be copied into a case and
    // called after this lambda has returned.
    const auto table = [](const CurvesParam& p) {
        auto lut = std::make_shared<CurvesLUT<std::uint8_t>>(p);
        return [lut](double v) { return double(lut->Value(std::uint8_t(v))); };
    };
    // The inner curve is the channel's own and is read first; the outer one is the composite.
    const auto chain = [](const CurvesParam& outer, const CurvesParam& inner) {
        auto o = std::make_shared<CurvesLUT<std::uint8_t>>(outer);
        auto i = std::make_shared<CurvesLUT<std::uint8_t>>(inner);
        return [o, i](double v) { return double(o->Value(i->Value(std::uint8_t(v)))); };
    };
    // The composite alone changes nothing, because it acts only through channels that have an
    // entry. An identity composite leaves just the channel's own curve.
    const Case cases[] = {
        { "empty map", {}, { nullptr, nullptr, nullptr, nullptr } },
        { "composite alone", { { ChNone, a } }, { nullptr, nullptr, nullptr, nullptr } },
        { "identity composite and Red", { { ChNone, {} }, { ChRed, a } }, { table(a), nullptr, nullptr, nullptr } },
        { "composite, identity Red, Green", { { ChNone, a }, { ChRed, {} }, { ChGreen, b } },
            { table(a), chain(a, b), nullptr, nullptr } },
        { "diagonal points", { { ChBlue, spline({ { 0, 0 }, { 0.5f, 0.5f }, { 1, 1 } }) } },
            { nullptr, nullptr, table(spline({ { 0, 0 }, { 0.5f, 0.5f }, { 1, 1 } })), nullptr } },
    };
    // The pattern depends on the channel as well as on the position, so mixing up channels or rows
    // changes the samples. The remainder keeps it within 8 bits.
    const auto value = [](Channel c, int x, int y) { return double((x * (c + 3) + y * 7 + c * 31) % 256); };
    const PixelPlane source = planeOf(RGBA, TypeU8, 70, 66, value);
    for (const Case& c : cases) {
        Adjustment_Curves curves;
        curves.params = c.params;
        // The adjustment has to work with source and destination being the same plane, and with a
        // separate one. In the separate plane even a channel without an entry must end up with the
        // source samples, so Apply has to copy it.
        PixelPlane inPlace = source;
        PixelPlane separate(RGBA, TypeU8, SizeT<int>(70, 66));
        applyTo(curves, inPlace, inPlace, everything(inPlace, RGBA));
        applyTo(curves, source, separate, everything(source, RGBA));
        const Channel channels[] = { ChRed, ChGreen, ChBlue, ChAlpha };
        for (int k = 0; k < 4; ++k) {
            const std::vector<double> got = samplesOf(inPlace, channels[k]);
            const std::vector<double> other = samplesOf(separate, channels[k]);
            const std::vector<double> in = samplesOf(source, channels[k]);
            for (std::size_t i = 0; i < got.size(); ++i) {
                const double want = c.expected[std::size_t(k)] ? c.expected[std::size_t(k)](in[i]) : in[i];
                ASSERT_EQ(got[i], want) << c.name << " channel " << channels[k] << " sample " << i;
                ASSERT_EQ(other[i], want) << c.name << " separate destination, channel " << channels[k];
            }
        }
    }
}

TEST(CurvesAdjustment, TablesKeptAndRebuiltInTheBuffers)
{
    Adjustment_Curves curves;
    curves.params = { { ChRed, Bend } };
    RenderBuffers buffers;
    // The samples run up to 63 * 1000, close to the top of the 16-bit range without passing it.
    PixelPlane wide = planeOf(RGBA, TypeU16, 8, 8, [](Channel, int x, int y) { return (x + 8 * y) * 1000.0; });
    curves.Apply(wide, wide, everything(wide, RGBA), 0, nullptr, buffers);
    // Apply leaves its tables in the buffers under this key, which lets the test look at the very
    // object that the next call finds.
    const Nuvra::SmartPtr<Adjustment_Curves::sPrecalcParams> pre
        = buffers.Get<Adjustment_Curves::sPrecalcParams>(QStringLiteral("Curves"));
    // The address serves as the identity of the table: a rebuild while the old one is still held
    // would give another.
    const CurvesLUT_Base* built = pre->luts[ChRed].get();
    curves.Apply(wide, wide, everything(wide, RGBA), 0, nullptr, buffers);
    EXPECT_EQ(pre->luts[ChRed].get(), built) << "unchanged curves keep their tables";
    // The same buffers with another element type build tables of that type.
    PixelPlane narrow = planeOf(RGBA, TypeU8, 8, 8, [](Channel, int x, int) { return x * 30.0; });
    // The curves have not changed, so the element type alone must force the rebuild. Tables made
    // for 16-bit samples cannot be read as 8-bit ones.
    curves.Apply(narrow, narrow, everything(narrow, RGBA), 0, nullptr, buffers);
    const CurvesLUT<std::uint8_t> expected(Bend);
    // Column 3 holds 3 * 30 = 90, and an 8-bit table is indexed by the value itself.
    EXPECT_EQ(sampleAt(narrow, ChRed, 3, 0), expected.table[90]);
}

TEST(CurvesAdjustment, ColourSpacesAndEquality)
{
    struct Case
    {
        const char* name;
        CurvesParamMap params;
        std::vector<ColorSpace> fits;
    };
    // Every channel in the map must belong to the space, so one foreign entry rules it out. The
    // composite counts as a channel of RGB and CMYK only, Alpha fits none of the four, and an
    // empty map fits them all.
    const Case cases[] = {
        { "empty", {}, { CsRGB, CsCMYK, CsGray, CsLab } },
        { "composite", { { ChNone, Bend } }, { CsRGB, CsCMYK } },
        { "L", { { ChL, Bend } }, { CsLab } },
        { "Gray", { { ChGray, Bend } }, { CsGray } },
        { "Red and composite", { { ChNone, Bend }, { ChRed, Bend } }, { CsRGB } },
        { "Alpha", { { ChAlpha, Bend } }, {} },
    };
    for (const Case& c : cases) {
        Adjustment_Curves curves;
        curves.params = c.params;
        for (ColorSpace space : { CsRGB, CsCMYK, CsGray, CsLab }) {
            const bool fits = std::find(c.fits.begin(), c.fits.end(), space) != c.fits.end();
            EXPECT_EQ(curves.CompatibleColorSpace(space), fits) << c.name << " in space " << space;
        }
    }
    Adjustment_Curves a, b;
    a.params = { { ChRed, Bend } };
    b.params = a.params;
    // Lies within the tolerance of the point comparison, so the parameters still count as equal.
    // An additional channel never does, whatever its curve.
    b.params[ChRed].points[2].x -= 1e-7f;
    EXPECT_TRUE(a.IsEqualParameters(&b));
    b.params[ChGreen] = Bend;
    EXPECT_FALSE(a.IsEqualParameters(&b));
    // The clone belongs to the caller, hence the unique_ptr.
    std::unique_ptr<Adjustment_Curves> clone(a.Clone());
    EXPECT_TRUE(clone->IsEqualParameters(&a));
    EXPECT_EQ(a.AdjustmentType(), eAdjustCurves);
    a.SetDefaultParams();
    EXPECT_TRUE(a.params.empty());
}

} // namespace test_curves
