// The demosaics of every sensor layout on synthetic mosaics: flat fields stay flat, smooth images
// come back close, tiny planes and damaged patterns stay in bounds, and a cancel fails the call.

#include "formats/raw/camerasensor.h"
#include "formats/raw/sensorcolor.h"

#include "base/progressdata.h"
#include "formats/fileformaterror.h"
#include "rawfixtures.h"

#include <gtest/gtest.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QThreadPool>

#include <cmath>
#include <functional>
#include <string>

namespace test_rawdemosaic {

using namespace rawfixtures;
using namespace Nuvra::Document::FileFormat;

using Demosaic = std::function<void(PixelPlane&, const QByteArray&, ProgressData*)>;

// Three-colour layouts: the demosaic, its pattern and the colour of site (x, y) it implies.
struct Layout
{
    std::string name;
    Demosaic run;
    QByteArray pattern;
    std::function<unsigned(int, int)> colour;
    double psnrFloor; // for the smooth image
};

QByteArray bayer(int a, int b, int c, int d)
{
    return repeated(bytes({ a, b, c, d }), 16);
}

// Staggered sites: green on the even columns, red and blue alternating on the odd ones.
const QByteArray kStaggered = bytes({ 1, 0, 1, 2, 1, 2, 1, 0, 1, 0, 1, 2, 1, 2, 1, 0 });
// EXR: column pairs, a green pair beside a red pair, then a blue pair beside a green pair.
const QByteArray kExr = repeated(bytes({ 1, 0, 2, 1 }), 16);
// A 6 x 6 layout of single greens and 2 x 2 green blocks.
const QByteArray kSixBySix = bytes(
    { 1, 1, 0, 1, 1, 2, 1, 1, 2, 1, 1, 0, 2, 0, 1, 0, 2, 1, 1, 1, 2, 1, 1, 0, 1, 1, 0, 1, 1, 2, 0, 2, 1, 2, 0, 1 });

std::vector<Layout> layouts()
{
    std::vector<Layout> list;
    const std::pair<const char*, QByteArray> phases[] = { { "Bayer RGGB", bayer(0, 1, 1, 2) },
        { "Bayer GRBG", bayer(1, 0, 2, 1) }, { "Bayer GBRG", bayer(1, 2, 0, 1) }, { "Bayer BGGR", bayer(2, 1, 1, 0) } };
    for (const auto& [name, pattern] : phases) {
        const SensorColor c(pattern);
        list.push_back({ name, CameraSensor::DeMosaic, pattern,
            [c](int x, int y) { return unsigned(c(unsigned(x), unsigned(y))); }, 50.0 });
    }
    const SensorColor2 staggered(kStaggered);
    list.push_back({ "staggered", CameraSensor::FujiDeMosaic, kStaggered,
        [staggered](int x, int y) { return unsigned(staggered(unsigned(x), unsigned(y))); }, 45.0 });
    const SensorColorEXR exr(kExr);
    list.push_back({ "EXR", CameraSensor::FujiDeMosaicEXR, kExr,
        [exr](int x, int y) { return unsigned(exr(unsigned(x), unsigned(y))); }, 45.0 });
    const SensorColor6x6 six(kSixBySix);
    list.push_back({ "6x6", CameraSensor::FujiDeMosaic6x6, kSixBySix,
        [six](int x, int y) { return unsigned(six(unsigned(x), unsigned(y))); }, 45.0 });
    return list;
}

Rgb grey(int, int)
{
    return { 0.5f, 0.5f, 0.5f };
}

// A smooth colour image: slow waves in each channel, well inside 0..1.
Rgb smooth(int x, int y)
{
    return { float(0.45 + 0.25 * std::sin(x * 0.05) * std::cos(y * 0.04)),
        float(0.5 + 0.2 * std::cos(x * 0.03 + y * 0.02)), float(0.4 + 0.2 * std::sin(y * 0.05 - x * 0.02)) };
}

TEST(RawDemosaic, FlatFieldStaysFlatForEveryLayout)
{
    for (const Layout& l : layouts()) {
        PixelPlane plane = mosaic(37, 29, grey, l.colour, true);
        setChannel(plane, ChAlpha, std::vector<float>(37 * 29, 0.25f));
        l.run(plane, l.pattern, nullptr);
        for (Channel c : { ChRed, ChGreen, ChBlue }) {
            const std::vector<float> v = channelOf(plane, c);
            for (size_t i = 0; i < v.size(); ++i)
                ASSERT_NEAR(v[i], 0.5f, 1e-6) << l.name << " channel " << c << " at " << i % 37 << ", " << i / 37;
        }
        EXPECT_EQ(channelOf(plane, ChAlpha)[0], 0.25f) << l.name << ": alpha untouched";
    }
}

TEST(RawDemosaic, SmoothImageComesBackClose)
{
    for (const Layout& l : layouts()) {
        PixelPlane plane = mosaic(96, 80, smooth, l.colour);
        l.run(plane, l.pattern, nullptr);
        const double db = psnr(plane, smooth);
        EXPECT_GE(db, l.psnrFloor) << l.name;
        RecordProperty(l.name, std::to_string(db));
    }
}

// Every width and height from 1 to 9 with every layout and a pattern far shorter than the layout
// reads, with codes beyond the colour count: nothing is read or written out of bounds (the
// sanitizer build checks), and rows too few for a demosaic leave the plane as it was.
TEST(RawDemosaic, TinyPlanesAndDamagedPatternsStayInBounds)
{
    const QByteArray damaged = bytes({ 7, 1, 250 });
    for (const Layout& l : layouts()) {
        for (int w = 1; w <= 9; ++w)
            for (int h = 1; h <= 9; ++h) {
                for (const QByteArray& pattern : { l.pattern, damaged }) {
                    PixelPlane plane = mosaic(w, h, smooth, l.colour);
                    l.run(plane, pattern, nullptr);
                    EXPECT_EQ(plane.width(), w);
                    EXPECT_EQ(plane.height(), h);
                }
            }
    }
    for (int w = 1; w <= 9; ++w)
        for (int h = 1; h <= 9; ++h) {
            PixelPlane cygm(ChannelSet { ChGreen, ChCyan, ChMagenta, ChYellow }, TypeFloat, SizeT<int>(w, h));
            CameraSensor::GCMYDeMosaic(cygm, bytes({ 9 }), nullptr);
            EXPECT_TRUE(cygm.hasChannel(ChRed));
            PixelPlane turned(ChannelSet::standardChannels(CsRGB, false), TypeFloat, SizeT<int>(w, h));
            CameraSensor::Turn45(turned, nullptr);
        }
}

TEST(RawDemosaic, TooFewRowsLeaveThePlane)
{
    struct Case
    {
        const char* name;
        Demosaic run;
        int rows;
    };
    const Case cases[] = {
        { "Bayer", CameraSensor::DeMosaic, 7 },
        { "staggered", CameraSensor::FujiDeMosaic, 5 },
        { "EXR", CameraSensor::FujiDeMosaicEXR, 5 },
        { "6x6", CameraSensor::FujiDeMosaic6x6, 7 },
    };
    for (const Case& c : cases) {
        PixelPlane plane = mosaic(8, c.rows, smooth, [](int x, int y) { return unsigned((x + y) % 3); });
        const std::vector<float> before = channelOf(plane, ChGreen);
        c.run(plane, bayer(0, 1, 1, 2), nullptr);
        EXPECT_EQ(channelOf(plane, ChGreen), before) << c.name;
    }
}

TEST(RawDemosaic, BayerHorizontalEdgeStaysOnItsSide)
{
    const auto edge = [](int, int y) { return y < 10 ? Rgb { 0.2f, 0.2f, 0.2f } : Rgb { 0.8f, 0.8f, 0.8f }; };
    const SensorColor c(bayer(0, 1, 1, 2));
    PixelPlane plane = mosaic(16, 20, edge, [&](int x, int y) { return unsigned(c(unsigned(x), unsigned(y))); });
    CameraSensor::DeMosaic(plane, bayer(0, 1, 1, 2), nullptr);
    const std::vector<float> g = channelOf(plane, ChGreen);
    for (int x = 2; x < 14; ++x) {
        EXPECT_NEAR(g[size_t(9 * 16 + x)], 0.2f, 1e-5) << x;
        EXPECT_NEAR(g[size_t(10 * 16 + x)], 0.8f, 1e-5) << x;
    }
}

TEST(RawDemosaic, CygmFlatAndSmooth)
{
    // Rows alternate the pairs green/magenta and cyan/yellow.
    const QByteArray pattern = repeated(bytes({ 0, 2, 1, 3, 2, 0, 1, 3 }), 16);
    const int w = 40, h = 30;
    auto build = [&](const std::function<float(int, int, unsigned)>& value) {
        PixelPlane plane(ChannelSet { ChGreen, ChCyan, ChMagenta, ChYellow }, TypeFloat, SizeT<int>(w, h));
        std::vector<float> c[4];
        for (auto& v : c)
            v.assign(size_t(w * h), 0.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned k = unsigned(pattern.at((y & 7) * 2 + (x & 1))) & 3u;
                c[k][size_t(y * w + x)] = value(x, y, k);
            }
        const Channel codes[4] = { ChGreen, ChCyan, ChMagenta, ChYellow };
        for (int k = 0; k < 4; ++k)
            setChannel(plane, codes[k], c[k]);
        return plane;
    };
    PixelPlane flat = build([](int, int, unsigned) { return 0.4f; });
    CameraSensor::GCMYDeMosaic(flat, pattern, nullptr);
    ASSERT_TRUE(flat.hasChannel(ChRed));
    EXPECT_FALSE(flat.hasChannel(ChCyan));
    for (Channel c : { ChRed, ChGreen, ChBlue })
        for (float v : channelOf(flat, c))
            ASSERT_NEAR(v, 0.4f, 1e-6) << "channel " << c;

    // A smooth four-colour field comes back as the conversion of its full records.
    auto field = [](int x, int y, unsigned k) {
        return float(0.4 + 0.1 * std::sin(x * 0.05 + k) + 0.08 * std::cos(y * 0.04 - k));
    };
    PixelPlane smoothPlane = build(field);
    CameraSensor::GCMYDeMosaic(smoothPlane, pattern, nullptr);
    const auto expected = [&](int x, int y) {
        const float g = field(x, y, 0), c = field(x, y, 1), m = field(x, y, 2), ye = field(x, y, 3);
        const float l = (g + c + m + ye) / 4.0f, cb = (c + m) - (ye + g), cr = (m + ye) - (g + c);
        return Rgb { std::max(0.0f, l + 1.40234375f * cr), std::max(0.0f, l - 0.34375f * cb - 0.7138671875f * cr),
            std::max(0.0f, l + 1.772461f * cb) };
    };
    EXPECT_GE(psnr(smoothPlane, expected), 35.0);
    // The first and last rows come from their own samples, not from rows two away.
    const std::vector<float> green = channelOf(smoothPlane, ChGreen);
    for (int y : { 0, h - 1 })
        for (int x = 2; x < w - 2; ++x)
            EXPECT_NEAR(green[size_t(y * w + x)], expected(x, y).g, 0.02) << x << ", " << y;
}

// Rows 0 to 5 of a 6 x 6 sensor come from the pass that ends at them: what lies far below does
// not change them, and the rows below depend on what is near them only.
TEST(RawDemosaic, SixBySixRowsDependOnTheirNeighbourhoodOnly)
{
    const SensorColor6x6 six(kSixBySix);
    const auto colour = [&](int x, int y) { return unsigned(six(unsigned(x), unsigned(y))); };
    const auto changedBelow = [](int x, int y) { return y >= 30 ? Rgb { 0.9f, 0.1f, 0.2f } : smooth(x, y); };
    PixelPlane a = mosaic(30, 40, smooth, colour);
    PixelPlane b = mosaic(30, 40, changedBelow, colour);
    CameraSensor::FujiDeMosaic6x6(a, kSixBySix, nullptr);
    CameraSensor::FujiDeMosaic6x6(b, kSixBySix, nullptr);
    for (Channel c : { ChRed, ChGreen, ChBlue }) {
        const std::vector<float> va = channelOf(a, c), vb = channelOf(b, c);
        for (size_t i = 0; i < size_t(20 * 30); ++i)
            ASSERT_EQ(va[i], vb[i]) << "channel " << c << " at " << i % 30 << ", " << i / 30;
    }
}

// Reproducible noise in 0..1 that differs at every site and channel.
Rgb noise(int x, int y)
{
    const unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u;
    const auto f = [](unsigned v) { return float((v * 2654435761u) >> 8 & 0xFFFF) / 65535.0f; };
    return Rgb { f(h), f(h + 1), f(h + 2) };
}

// Bayer planes taller than a few tile rows are demosaiced in bands on several threads: the result
// must equal one pass from the top, bit for bit, at every band edge. Noise makes every sample
// reach its neighbours' values, so a band that started its window too late would show.
TEST(RawDemosaic, BayerBandsEqualOnePass)
{
    const SensorColor c(bayer(1, 0, 2, 1));
    const auto colour = [&](int x, int y) { return unsigned(c(unsigned(x), unsigned(y))); };
    QThreadPool* pool = QThreadPool::globalInstance();
    const int saved = pool->maxThreadCount();
    for (const int height : { 300, 1000, 1031 }) {
        PixelPlane banded = mosaic(40, height, noise, colour);
        PixelPlane single = mosaic(40, height, noise, colour);
        pool->setMaxThreadCount(8);
        CameraSensor::DeMosaic(banded, bayer(1, 0, 2, 1), nullptr);
        pool->setMaxThreadCount(1);
        CameraSensor::DeMosaic(single, bayer(1, 0, 2, 1), nullptr);
        for (Channel ch : { ChRed, ChGreen, ChBlue }) {
            const std::vector<float> vb = channelOf(banded, ch), vs = channelOf(single, ch);
            for (size_t i = 0; i < vb.size(); ++i)
                ASSERT_EQ(vb[i], vs[i]) << "height " << height << " channel " << ch << " at " << i % 40 << ", "
                                        << i / 40;
        }
    }
    pool->setMaxThreadCount(saved);
}

// The bytes of Bayer demosaics as they came from the general per-site loops, pinned by hashes:
// every phase of the pattern, odd and tiny sides, one plane tall enough for bands, and patterns
// whose rows are not all Bayer rows (two greens, no green, codes beyond blue), which take the
// general loops still. Faster forms must give the same bytes.
TEST(RawDemosaic, BayerBytesAreStable)
{
    struct Case
    {
        const char* name;
        QByteArray pattern;
        int width, height;
        const char* sha256;
    };
    const Case cases[] = {
        { "RGGB", bayer(0, 1, 1, 2), 97, 61, "05ea112a7db88e1255caa7c798357f035e2a429a073bd8d971f601fe4d753270" },
        { "GRBG", bayer(1, 0, 2, 1), 64, 64, "c5494ba7861b53f94b1a56acb810bb70664727a19ddb2027e89377957a67d6ee" },
        { "GBRG", bayer(1, 2, 0, 1), 33, 130, "2334a3d12b23fddaefaa6a75b99057c7a888947746570e13e094af368a0fae3a" },
        { "BGGR", bayer(2, 1, 1, 0), 8, 9, "a80dab85838257b8b7da1bc8ff194c95070e7313dbc88e95c5b797522e4e53e4" },
        { "GRBG, in bands", bayer(1, 0, 2, 1), 50, 700,
            "2834e902356155f89a020963b77d883a1d7d047d6aac0302641d1f0495c423c7" },
        { "rows of two greens and of no green", repeated(bytes({ 1, 1, 0, 2, 1, 0, 2, 1 }), 16), 45, 40,
            "8f9011f59a2ccff3df8a22cae17d4da6401b36e056681a3e32eef449b052f36c" },
        { "codes beyond blue", repeated(bytes({ 7, 1, 1, 250 }), 16), 41, 37,
            "fbe0d38b14d76cd6876c462f9e704e8a090a1b0aba915707106337dff6f47258" },
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    const int saved = pool->maxThreadCount();
    pool->setMaxThreadCount(8);
    for (const Case& c : cases) {
        const SensorColor colours(c.pattern);
        PixelPlane plane = mosaic(c.width, c.height, noise,
            [&](int x, int y) { return std::min(2u, unsigned(colours(unsigned(x), unsigned(y)))); });
        CameraSensor::DeMosaic(plane, c.pattern, nullptr);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (Channel ch : { ChRed, ChGreen, ChBlue }) {
            const std::vector<float> v = channelOf(plane, ch);
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(v.data()), qsizetype(v.size() * sizeof(float))));
        }
        EXPECT_EQ(hash.result().toHex().toStdString(), c.sha256) << c.name;
    }
    pool->setMaxThreadCount(saved);
}

TEST(RawDemosaic, TurnGivesSquarePixels)
{
    PixelPlane flat(ChannelSet::standardChannels(CsRGB, false), TypeFloat, SizeT<int>(6, 6));
    for (Channel c : { ChRed, ChGreen, ChBlue })
        setChannel(flat, c, std::vector<float>(36, 0.3f));
    CameraSensor::Turn45(flat, nullptr);
    EXPECT_EQ(flat.width(), 4);
    EXPECT_EQ(flat.height(), 8);
    EXPECT_TRUE(flat.hasChannel(ChAlpha));
    for (Channel c : { ChRed, ChGreen, ChBlue })
        for (float v : channelOf(flat, c))
            EXPECT_NEAR(v, 0.3f, 1e-6);
    PixelPlane big(ChannelSet::standardChannels(CsRGB, false), TypeFloat, SizeT<int>(400, 200));
    CameraSensor::Turn45(big, nullptr);
    EXPECT_EQ(big.width(), 283);
    EXPECT_EQ(big.height(), 283);
    PixelPlane five(ChannelSet::standardChannels(CsRGB, false), TypeFloat, SizeT<int>(40, 5));
    CameraSensor::Turn45(five, nullptr);
    EXPECT_EQ(five.height(), 5);
}

TEST(RawDemosaic, CancelFailsWithTheTextAndKeepsReplacedPlanes)
{
    struct Case
    {
        const char* name;
        std::function<void(PixelPlane&, ProgressData*)> run;
        bool replaces;
    };
    const Case cases[] = {
        { "Bayer", [](PixelPlane& p, ProgressData* d) { CameraSensor::DeMosaic(p, bayer(0, 1, 1, 2), d); }, false },
        { "staggered", [](PixelPlane& p, ProgressData* d) { CameraSensor::FujiDeMosaic(p, kStaggered, d); }, false },
        { "EXR", [](PixelPlane& p, ProgressData* d) { CameraSensor::FujiDeMosaicEXR(p, kExr, d); }, false },
        { "6x6", [](PixelPlane& p, ProgressData* d) { CameraSensor::FujiDeMosaic6x6(p, kSixBySix, d); }, false },
        { "turn", [](PixelPlane& p, ProgressData* d) { CameraSensor::Turn45(p, d); }, true },
    };
    for (const Case& c : cases) {
        PixelPlane plane = mosaic(16, 16, smooth, [](int, int) { return 1u; });
        ProgressData progress;
        progress.setCanceled();
        try {
            c.run(plane, &progress);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.message(), "Canceled by user") << c.name;
        }
        EXPECT_EQ(plane.width(), 16) << c.name;
    }
    PixelPlane cygm(ChannelSet { ChGreen, ChCyan, ChMagenta, ChYellow }, TypeFloat, SizeT<int>(8, 8));
    ProgressData progress;
    progress.setCanceled();
    EXPECT_THROW(CameraSensor::GCMYDeMosaic(cygm, bytes({ 0, 2, 1, 3 }), &progress), FileFormatError);
    EXPECT_TRUE(cygm.hasChannel(ChCyan)) << "the four-colour plane stays";
}

TEST(RawPatterns, FunctorsAndCodes)
{
    const SensorColor bayerColour(bayer(0, 1, 1, 2));
    EXPECT_EQ(bayerColour(0, 0), 0);
    EXPECT_EQ(bayerColour(1, 0), 1);
    EXPECT_EQ(bayerColour(0, 1), 1);
    EXPECT_EQ(bayerColour(1, 1), 2);
    EXPECT_EQ(bayerColour(0, 8), 0);
    const SensorColorEXR exr(bytes({ 0, 1, 2, 1 }));
    EXPECT_EQ(exr(0, 0), exr(1, 0));
    EXPECT_EQ(exr(2, 0), exr(3, 0));
    EXPECT_NE(exr(0, 0), exr(2, 0));
    QByteArray six(36, 0);
    six[6] = 5;
    EXPECT_EQ(SensorColor6x6(six)(6, 7), 5);
    const SensorColor4 four((QByteArray()));
    EXPECT_EQ(four(0, 0, 1), 2);
    EXPECT_EQ(four(0, 0, 2), 1);
    EXPECT_EQ(SensorColor3()(5, 5, 2), 2);
    // A short pattern reads zeros past its end.
    EXPECT_EQ(SensorColor(bytes({ 2 }))(1, 7), 0);
    EXPECT_EQ(SensorColor6x6(bytes({ 2 }))(5, 5), 0);
    EXPECT_EQ(CameraSensor::CfaRgb(7), 1);
    EXPECT_EQ(CameraSensor::CfaRgb(2), 2);
    EXPECT_EQ(CameraSensor::CfaGcmy(6), 0);
    EXPECT_EQ(CameraSensor::CfaGcmy(0), 0);
    EXPECT_EQ(CameraSensor::CfaGcmy(4), 2);
}

} // namespace test_rawdemosaic
