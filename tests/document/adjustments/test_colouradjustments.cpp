// Hue/Saturation and Black and White on planes: the values of the hue model and the grey mixer,
// the hue table, non-finite input, dirty records, in place, and ports of the pixel formulas in
// numpy over random colours.

#include "adjustmenttestutil.h"

#include "cmm/profile/builtinprofiles.h"
#include "cmm/xform/managercmm.h"
#include "document/adjustments/adjustmentblackandwhite.h"
#include "document/adjustments/adjustmenthuesaturation.h"
#include "support/testpaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>

namespace test_colouradjustments {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;

const ChannelSet RGBA = ChannelSet::standardChannels(CsRGB, true);
const ChannelSet RGB = ChannelSet::standardChannels(CsRGB, false);
constexpr float HalfPi = 1.5707964f;

using Rgb = std::array<double, 3>;

// One pixel per input colour, Alpha at 0.4 of the range.
PixelPlane pixels(ChannelType type, const std::vector<Rgb>& colours)
{
    const double full = type == TypeU8 ? 255 : type == TypeU16 ? 65535 : 1;
    return planeOf(RGBA, type, int(colours.size()), 1, [&](Channel c, int x, int) {
        // Indexing by c - ChRed needs ChRed, ChGreen and ChBlue to have consecutive values.
        return c == ChAlpha ? std::round(0.4 * full) : colours[std::size_t(x)][std::size_t(c - ChRed)];
    });
}

std::vector<Rgb> coloursOf(const PixelPlane& plane)
{
    const std::vector<double> r = samplesOf(plane, ChRed), g = samplesOf(plane, ChGreen), b = samplesOf(plane, ChBlue);
    std::vector<Rgb> out;
    for (std::size_t i = 0; i < r.size(); ++i)
        out.push_back({ r[i], g[i], b[i] });
    return out;
}

std::vector<Rgb> adjusted(const Adjustment& a, ChannelType type, const std::vector<Rgb>& colours)
{
    // The adjustment runs in place over the whole plane at level 0, without a progress record. The
    // result keeps the order of the input, so entry 0 answers colour 0.
    PixelPlane plane = pixels(type, colours);
    RenderBuffers buffers;
    a.Apply(plane, plane, everything(plane, RGBA), 0, nullptr, buffers);
    return coloursOf(plane);
}

Adjustment_HueSaturation hueSat(std::function<void(Adjustment_HueSaturation::sParams&)> edit)
{
    Adjustment_HueSaturation a;
    edit(a.params);
    return a;
}

Adjustment_BlackAndWhite blackWhite(std::function<void(Adjustment_BlackAndWhite::sParams&)> edit)
{
    Adjustment_BlackAndWhite a;
    edit(a.params);
    return a;
}

TEST(HueSaturationAdjustment, PixelValues)
{
    struct Case
    {
        const char* name;
        Adjustment_HueSaturation adjustment;
        Rgb in, out;
        double tolerance;
    };
    // The expected colours follow from the mean of the components. Saturation -1 leaves the mean,
    // (0.9 + 0.3 + 0.15) / 3 = 0.45. Lightness is added to it, 0.4 + 0.2 = 0.6. Red turned to 90
    // degrees has the proportions 0.5 : 1 : 0 and keeps the sum of 1, which gives 1/3, 2/3, 0.
    const Case cases[] = {
        { "defaults copy, out of range too", hueSat([](auto&) {}), { 1.5, -0.25, 0.3 }, { 1.5, -0.25, 0.3 }, 0 },
        { "red turned a quarter", hueSat([](auto& p) { p.ranges[0].hue = HalfPi; }), { 1, 0, 0 },
            { 1.0 / 3, 2.0 / 3, 0 }, 1e-4 },
        { "black lightened", hueSat([](auto& p) { p.ranges[0].lightness = 0.5f; }), { 0, 0, 0 }, { 1, 0, 0 }, 1e-6 },
        { "saturation -1 gives grey", hueSat([](auto& p) { p.ranges[0].saturation = -1; }), { 0.9, 0.3, 0.15 },
            { 0.45, 0.45, 0.45 }, 1e-6 },
        { "grey takes the Reds lightness", hueSat([](auto& p) { p.ranges[1].lightness = 0.2f; }), { 0.4, 0.4, 0.4 },
            { 0.6, 0.6, 0.6 }, 1e-6 },
        { "a range of zeros does nothing", hueSat([](auto& p) { p.ranges[2].positions[1] = 3; }), { 0.2, 0.7, 0.1 },
            { 0.2, 0.7, 0.1 }, 0 },
        { "Blues leave red alone", hueSat([](auto& p) { p.ranges[5].hue = 1; }), { 0.8, 0.1, 0.1 }, { 0.8, 0.1, 0.1 },
            0 },
    };
    for (const Case& c : cases) {
        const Rgb got = adjusted(c.adjustment, TypeFloat, { c.in })[0];
        // The plane stores floats, so the expected value is rounded to float as well; 0.3 as a
        // double would miss by about 1e-8 in the cases with tolerance 0.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[std::size_t(k)], double(float(c.out[std::size_t(k)])), c.tolerance)
                << c.name << " component " << k;
    }
}

TEST(HueSaturationAdjustment, HueTableAndItsIndex)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // A full turn, 2 pi, is 1024 steps, so pi is entry 512. Values outside are clamped and not
    // wrapped: -1 gives 0 and 100 gives 1024. NaN goes to 0, which keeps the index valid.
    const std::pair<float, int> indices[] = { { 0, 0 }, { 6.2831855f, 1024 }, { 3.1415927f, 512 }, { -1, 0 },
        { nan, 0 }, { inf, 1024 }, { -inf, 0 }, { 100, 1024 } };
    for (const auto& [hue, index] : indices)
        EXPECT_EQ(HueTableIndex(hue), index) << hue;

    Adjustment_HueSaturation::sPrecalcParams pre;
    // Create fills the table from pre.params, so it has to run again after a change of the
    // settings, as below.
    Create(pre);
    for (const auto& e : pre.table)
        ASSERT_TRUE(e.hue == 0 && e.saturation == 0 && e.lightness == 0) << "defaults give an all-zero table";
    // Red (entries 0 and 1024) lies inside the Reds' full effect, which ends at 15 degrees.
    pre.params.ranges[Adjustment_HueSaturation::Reds].saturation = 0.5f;
    // One entry is 360 / 1024 degrees. Entry 64 is 22.5 degrees, a quarter of the way from 15 to
    // 45, so the weight is 0.75 and the saturation 0.5 * 0.75 = 0.375. Entry 128 is 45 degrees,
    // where the weight has fallen to 0.
    Create(pre);
    EXPECT_FLOAT_EQ(pre.table[0].saturation, 0.5f);
    EXPECT_FLOAT_EQ(pre.table[1024].saturation, 0.5f);
    EXPECT_NEAR(pre.table[64].saturation, 0.375f, 1e-5) << "a quarter into the feather (15 to 45 degrees)";
    EXPECT_EQ(pre.table[128].saturation, 0.0f) << "exactly on the feather's end";
    EXPECT_EQ(pre.table[512].saturation, 0.0f);
    // Default positions, in degrees on the standard scale.
    const Adjustment_HueSaturation::sParams defaults;
    // Positions are stored in radians as the standard angle minus 180 degrees: 75 degrees becomes
    // -105, about -1.833. The Greens reach 45 degrees below their centre at 120 and the Magentas
    // 45 above theirs at 300.
    EXPECT_NEAR(defaults.ranges[Adjustment_HueSaturation::Greens].positions[0], 75 * M_PI / 180 - M_PI, 1e-6);
    EXPECT_NEAR(defaults.ranges[Adjustment_HueSaturation::Magentas].positions[3], 345 * M_PI / 180 - M_PI, 1e-6);
    Adjustment_HueSaturation::sParams nudged;
    // The comparison of settings has a small tolerance: a shift of 5e-7 still counts as equal, one
    // of 1e-5 does not.
    nudged.ranges[3].positions[2] += 5e-7f;
    EXPECT_TRUE(nudged == defaults);
    nudged.ranges[3].lightness = 1e-5f;
    EXPECT_FALSE(nudged == defaults);
}

// NaN and infinite components never read outside the hue table (run under the sanitizers).
TEST(HueSaturationAdjustment, NonFiniteInputStaysInTheTable)
{
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const std::vector<Rgb> colours { { nan, 0.2, 0.3 }, { inf, 0, 0 }, { -inf, 0.5, 0.5 }, { inf, inf, inf },
        { nan, nan, nan }, { 0.1, -inf, inf } };
    // Some setting has to differ from the defaults, because default settings copy the pixels as
    // they are, out-of-range values included.
    const Adjustment_HueSaturation a = hueSat([](auto& p) {
        p.ranges[0].hue = 1;
        p.ranges[3].saturation = 0.4f;
    });
    // Both comparisons are false for NaN, so this also demands that no NaN is left in the output.
    for (const Rgb& got : adjusted(a, TypeFloat, colours))
        for (double v : got)
            EXPECT_TRUE(v >= 0 && v <= 1) << v;
}

TEST(HueSaturationAdjustment, DirtyRecordsAndPlaces)
{
    const Adjustment_HueSaturation a = hueSat([](auto& p) {
        p.ranges[0].hue = 0.7f;
        p.ranges[4].lightness = -0.3f;
    });
    // The colour channels have different patterns, so exchanged channels would show, and % 97 over
    // 96 stays within 0 to 1.
    const PixelPlane source = planeOf(RGBA, TypeFloat, 90, 70,
        [](Channel c, int x, int y) { return c == ChAlpha ? 0.5 : double((x * (c + 1) + y * 3) % 97) / 96.0; });
    const ChannelsDirty whole = everything(source, RGBA);
    PixelPlane inPlace = source;
    PixelPlane separate(RGBA, TypeFloat, source.size());
    RenderBuffers buffers;
    // First with one plane as source and destination, then with two: a pixel read after it was
    // overwritten would make the results differ.
    a.Apply(inPlace, inPlace, whole, 0, nullptr, buffers);
    a.Apply(source, separate, whole, 0, nullptr, buffers);
    for (Channel c : RGBA)
        EXPECT_EQ(samplesOf(inPlace, c), samplesOf(separate, c)) << "channel " << c;

    // Only Alpha dirty: R, G, B are recomputed over Alpha's region, and Alpha is copied.
    const RectT<int> part(10, 5, 40, 30);
    // target starts at zero, so whatever Apply leaves alone reads 0.0. The rectangle is half open:
    // (10, 5) and (39, 29) are its first and last pixel, and (40, 30) lies just outside.
    PixelPlane target(RGBA, TypeFloat, source.size());
    a.Apply(source, target, ChannelsDirty(ChannelSet { ChAlpha }, tRegion<int>(part)), 0, nullptr, buffers);
    for (Channel c : RGBA)
        for (const auto& [x, y] : { std::pair { 10, 5 }, std::pair { 39, 29 }, std::pair { 40, 30 } }) {
            const bool inside = x >= part.left && x < part.right && y >= part.top && y < part.bottom;
            EXPECT_EQ(sampleAt(target, c, x, y), inside ? sampleAt(inPlace, c, x, y) : 0.0)
                << "channel " << c << " at " << x << ", " << y;
        }

    // The call rewrites its arguments from the document's format to the one the adjustment works
    // in: 8-bit CMYK with alpha becomes float RGB with alpha, and a profile is set. The result
    // false goes with such a changed format.
    Adjustment::ProfilePtr profile;
    ChannelSet channels = ChannelSet::standardChannels(CsCMYK, true);
    ChannelType type = TypeU8;
    EXPECT_FALSE(a.MakeOriginDataFormat(channels, type, profile));
    EXPECT_EQ(type, TypeFloat);
    EXPECT_TRUE(channels == RGBA);
    EXPECT_TRUE(profile);
}

TEST(BlackAndWhiteAdjustment, PixelValues)
{
    struct Case
    {
        const char* name;
        ChannelType type;
        Adjustment_BlackAndWhite adjustment;
        Rgb in, out;
    };
    const auto defaults = [](auto&) {};
    // With the components sorted, grey = min + (mid - min) * weight of the mixed colour + (max -
    // mid) * weight of the pure one. The expected values fit default weights of 0.5: orange is 50
    // + 50 * 0.5 + 100 * 0.5 = 125, red is 127.5 and becomes 128. Results outside the range are
    // clamped, as 30000 * 3 = 90000 to 65535.
    const Case cases[] = {
        { "red", TypeU8, blackWhite(defaults), { 255, 0, 0 }, { 128, 128, 128 } },
        { "yellow", TypeU8, blackWhite(defaults), { 255, 255, 0 }, { 128, 128, 128 } },
        { "orange", TypeU8, blackWhite(defaults), { 200, 100, 50 }, { 125, 125, 125 } },
        { "grey keeps its value", TypeU8, blackWhite([](auto& p) {
             // In a grey pixel min, mid and max are equal, so both differences are 0 and the
             // weights drop out.
             p.weights = { 3, -2, 1, 0, 2, -1 };
         }),
            { 77, 77, 77 }, { 77, 77, 77 } },
        { "yellow weight", TypeU8, blackWhite([](auto& p) { p.weights[Adjustment_BlackAndWhite::Yellow] = 1; }),
            { 255, 255, 0 }, { 255, 255, 255 } },
        { "red weight 3 clamps", TypeU8, blackWhite([](auto& p) { p.weights[Adjustment_BlackAndWhite::Red] = 3; }),
            { 255, 0, 0 }, { 255, 255, 255 } },
        { "red weight -2 clamps", TypeU8, blackWhite([](auto& p) { p.weights[Adjustment_BlackAndWhite::Red] = -2; }),
            { 255, 0, 0 }, { 0, 0, 0 } },
        { "16-bit red weight 3", TypeU16, blackWhite([](auto& p) { p.weights[Adjustment_BlackAndWhite::Red] = 3; }),
            { 30000, 0, 0 }, { 65535, 65535, 65535 } },
        { "no tint without saturation", TypeU8, blackWhite([](auto& p) { p.tintHue = 0.6f; }), { 200, 100, 50 },
            { 125, 125, 125 } },
        { "float grey tinted red", TypeFloat, blackWhite([](auto& p) {
             p.tintHue = 0;
             p.tintSaturation = 1;
         }),
            { 0.5, 0.5, 0.5 }, { 1, 0, 0 } },
        { "8-bit grey tinted", TypeU8, blackWhite([](auto& p) {
             // Hue is a fraction of the full turn. Saturation 0.25 spreads the grey 100 to 125 and
             // 75; hue 0.1 is 36 degrees, 0.6 of the way from red to yellow, so green is 75 + 0.6
             // * 50 = 105.
             p.tintHue = 0.1f;
             p.tintSaturation = 0.25f;
         }),
            { 100, 100, 100 }, { 125, 105, 75 } },
    };
    for (const Case& c : cases) {
        const Rgb got = adjusted(c.adjustment, c.type, { c.in })[0];
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[std::size_t(k)], c.out[std::size_t(k)], c.type == TypeFloat ? 1e-6 : 0)
                << c.name << " component " << k;
    }
}

TEST(BlackAndWhiteAdjustment, DirtyRecordsPlacesAndNonFiniteInput)
{
    const Adjustment_BlackAndWhite a = blackWhite([](auto& p) {
        p.weights = { 0.2f, 0.9f, -0.4f, 1.3f, 0.6f, 2.1f };
        p.tintHue = 0.55f;
        p.tintSaturation = 0.3f;
    });
    for (ChannelType type : { TypeU8, TypeU16, TypeFloat }) {
        const double full = type == TypeU8 ? 255 : type == TypeU16 ? 65535 : 1;
        const PixelPlane source = planeOf(RGBA, type, 80, 70, [full](Channel c, int x, int y) {
            return c == ChAlpha ? std::round(0.3 * full) : std::round(((x * (c + 2) + y * 5) % 101) / 100.0 * full);
        });
        PixelPlane inPlace = source;
        PixelPlane separate(RGBA, type, source.size());
        RenderBuffers buffers;
        a.Apply(inPlace, inPlace, everything(source, RGBA), 0, nullptr, buffers);
        a.Apply(source, separate, everything(source, RGBA), 0, nullptr, buffers);
        for (Channel c : RGBA)
            EXPECT_EQ(samplesOf(inPlace, c), samplesOf(separate, c)) << "type " << type << " channel " << c;
        // Without this check an adjustment that did nothing would pass the comparison above.
        EXPECT_NE(samplesOf(inPlace, ChRed), samplesOf(source, ChRed));

        // Only Alpha dirty: Alpha is copied and R, G, B stay as they are.
        PixelPlane target(RGBA, type, source.size());
        // Column 50 is the first one outside this half-open rectangle, while (10, 10) lies inside
        // it: zeros there mean the colours were skipped, not that the point was out of reach.
        const RectT<int> part(3, 4, 50, 60);
        a.Apply(source, target, ChannelsDirty(ChannelSet { ChAlpha }, tRegion<int>(part)), 0, nullptr, buffers);
        EXPECT_EQ(sampleAt(target, ChAlpha, 3, 4), std::round(0.3 * full));
        EXPECT_EQ(sampleAt(target, ChAlpha, 50, 4), 0.0);
        for (Channel c : RGB)
            EXPECT_EQ(sampleAt(target, c, 10, 10), 0.0) << "type " << type;
        PixelPlane same = source;
        a.Apply(same, same, ChannelsDirty(ChannelSet { ChAlpha }, tRegion<int>(part)), 0, nullptr, buffers);
        for (Channel c : RGBA)
            EXPECT_EQ(samplesOf(same, c), samplesOf(source, c)) << "type " << type;
    }

    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    for (const Rgb& got :
        adjusted(a, TypeFloat, { { nan, 0.2, 0.3 }, { inf, 0, 0 }, { -inf, 0.5, 1 }, { nan, nan, nan } }))
        for (double v : got)
            EXPECT_TRUE(v >= 0 && v <= 1) << v;
}

// The reference script's answer for colours on stdin after a header line.
std::vector<Rgb> referenceOf(const QStringList& arguments, const std::string& header, const std::vector<Rgb>& colours)
{
    std::ostringstream input;
    input.precision(9);
    // The settings form the first line and each colour a line of its own. Colours are cast to
    // float first, so the script receives the same rounded values that a float plane stores.
    input << header << '\n';
    for (const Rgb& c : colours)
        input << float(c[0]) << ' ' << float(c[1]) << ' ' << float(c[2]) << '\n';
    const Nuvra::Test::ToolRun run = Nuvra::Test::runTool(QStringLiteral("/usr/bin/python3"),
        QStringList { Nuvra::Test::testPath("data", u"/../document/adjustments/colour_reference.py") } + arguments,
        QByteArray::fromStdString(input.str()));
    std::vector<Rgb> out;
    if (!run.ok) {
        ADD_FAILURE() << "colour_reference.py (python3-numpy is needed): " << run.err.toStdString();
        return out;
    }
    std::istringstream lines(run.out.toStdString());
    Rgb c;
    // An incomplete triple at the end is dropped and shows up as a wrong count in expectClose, as
    // does the empty list of a failed run.
    while (lines >> c[0] >> c[1] >> c[2])
        out.push_back(c);
    return out;
}

std::vector<Rgb> randomColours(ChannelType type, unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::vector<Rgb> out;
    const double full = type == TypeU8 ? 255 : 65535;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> level(0, int(full));
    // Indices divisible by 17 become grey and those divisible by 13 get equal red and green; 221
    // is divisible by both and becomes grey.
    for (int i = 0; i < count; ++i) {
        Rgb c;
        for (double& v : c)
            v = type == TypeFloat ? double(unit(random)) : double(level(random));
        // Some greys and some with two equal components, where the hue tests branch.
        if (i % 17 == 0)
            c[1] = c[2] = c[0];
        else if (i % 13 == 0)
            c[1] = c[0];
        out.push_back(c);
    }
    return out;
}

void expectClose(const std::vector<Rgb>& got, const std::vector<Rgb>& want, double tolerance, const std::string& what)
{
    // The size check comes first because the loop indexes want by got's length. ASSERT leaves just
    // this helper, so the caller goes on with its next setting after a mismatch.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(got[i][std::size_t(k)], want[i][std::size_t(k)], tolerance)
                << what << " pixel " << i << " component " << k;
}

TEST(HueSaturationAdjustment, AgreesWithTheNumpyPort)
{
    const std::vector<Adjustment_HueSaturation> settings {
        hueSat([](auto& p) { p.ranges[0].hue = 2.5f; }),
        hueSat([](auto& p) {
            p.ranges[0].saturation = 0.4f;
            p.ranges[0].lightness = -0.1f;
        }),
        hueSat([](auto& p) {
            p.ranges[1].hue = -1.2f;
            p.ranges[3].saturation = -0.7f;
            p.ranges[5].lightness = 0.35f;
        }),
        hueSat([](auto& p) {
            // Shifts of nearly half a turn in both directions carry many hues past the ends of the
            // circle, so the wrap-around is compared too.
            p.ranges[0].hue = -3.0f;
            p.ranges[2].hue = 3.1f;
            // -2.5 radians is about 36.8 degrees on the standard scale (180 - 143.2); the range
            // now begins there.
            p.ranges[2].positions[0] = -2.5f;
            p.ranges[4].saturation = 0.9f;
            p.ranges[6].hue = 1.0f;
            p.ranges[6].lightness = -0.5f;
        }),
    };
    const std::vector<Rgb> colours = randomColours(TypeFloat, 7, 4000);
    for (std::size_t s = 0; s < settings.size(); ++s) {
        std::ostringstream header;
        header.precision(9);
        // Seven numbers go out per range, in the order hue, saturation, lightness and the four
        // positions, all on one line; the script has to read them in the same order.
        for (const auto& r : settings[s].params.ranges)
            header << r.hue << ' ' << r.saturation << ' ' << r.lightness << ' ' << r.positions[0] << ' '
                   << r.positions[1] << ' ' << r.positions[2] << ' ' << r.positions[3] << ' ';
        const std::vector<Rgb> want = referenceOf({ QStringLiteral("hs") }, header.str(), colours);
        expectClose(adjusted(settings[s], TypeFloat, colours), want, 1e-5, "setting " + std::to_string(s));
    }
}

TEST(BlackAndWhiteAdjustment, AgreesWithTheNumpyPort)
{
    const std::vector<Adjustment_BlackAndWhite> settings {
        blackWhite([](auto&) {}),
        blackWhite([](auto& p) {
            p.weights = { 0.4f, 0.6f, 0.2f, 0.6f, 0.8f, 0.6f };
        }),
        blackWhite([](auto& p) {
            p.weights = { 3.0f, -2.0f, 1.5f, -0.5f, 2.5f, 0.1f };
        }),
        blackWhite([](auto& p) {
            p.weights = { 0.7f, 0.3f, 1.1f, 0.0f, 0.5f, 0.9f };
            p.tintHue = 0.12f;
            p.tintSaturation = 0.45f;
        }),
        blackWhite([](auto& p) {
            p.tintHue = 0.93f;
            p.tintSaturation = 1.0f;
        }),
    };
    for (ChannelType type : { TypeU8, TypeU16, TypeFloat }) {
        const std::vector<Rgb> colours = randomColours(type, 11 + unsigned(type), 3000);
        // The script is told the top code, since the colours are sent in the units of the type and
        // not scaled to 0 to 1.
        const QString full = type == TypeU8 ? QStringLiteral("255")
            : type == TypeU16               ? QStringLiteral("65535")
                                            : QStringLiteral("1");
        for (std::size_t s = 0; s < settings.size(); ++s) {
            std::ostringstream header;
            header.precision(9);
            // The weights go out in index order, followed on the same line by the tint hue and
            // saturation.
            for (float w : settings[s].params.weights)
                header << w << ' ';
            header << settings[s].params.tintHue << ' ' << settings[s].params.tintSaturation;
            const std::vector<Rgb> want = referenceOf({ QStringLiteral("bw"), full }, header.str(), colours);
            // One code of difference is allowed for the integer types, where a tiny difference
            // before rounding can move the result by a whole code.
            expectClose(adjusted(settings[s], type, colours), want, type == TypeFloat ? 1e-5 : 1.0,
                std::string("type ") + std::to_string(type) + " setting " + std::to_string(s));
        }
    }
}

} // namespace test_colouradjustments
