// The channel and luminosity kernels through Validate: the bin rules beside numpy.bincount, the
// worked bins, uniform tiles counted by area, the Alpha mask, HDR and NaN elements.

#include "datastorage/histogram/histogramdata.h"
#include "datastorage/plane/pixelplane.h"

#include "support/cancelatstep.h"
#include "support/jpegtools.h"
#include "support/testpaths.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace test_histogramkernels {

using namespace Nuvra::DataStorage;
using Count = HistogramData::Count;
using Statistic = HistogramData::Statistic;

constexpr Channel Lum = HistogramData::LuminosityChannel;
constexpr Channel Composite = HistogramData::CompositeChannel;

// Element values of every pixel, row by row, stored as the channel's type.
template <class T> void setChannel(PixelPlane& plane, Channel c, const std::vector<T>& v)
{
    // The stride is in bytes with no padding, so v must hold width x height elements and T must be
    // the channel's element type.
    setData(*plane.channelReadWrite(c), plane.rect(), v.data(), unsigned(plane.width() * int(sizeof(T))));
}

// T is deduced from the value, so callers cast: a plain 7 would give a vector of int, four times
// too wide for an 8-bit channel.
template <class T> void fillChannel(PixelPlane& plane, Channel c, T value)
{
    setChannel(plane, c, std::vector<T>(size_t(plane.width()) * size_t(plane.height()), value));
}

// The returned reference points into h, so h has to outlive its use. For a missing channel the
// test fails but goes on with an empty static statistic, which keeps the reference valid.
const Statistic& statOf(const HistogramData& h, Channel c)
{
    for (int i = 0; i < h.GetCount(); ++i)
        if (h.GetByIndex(i).id() == c)
            return h.GetByIndex(i);
    static const Statistic none;
    ADD_FAILURE() << "no statistic of channel " << c;
    return none;
}

HistogramData counted(const PixelPlane& plane, const ChannelSet& set, ProgressData* progress = nullptr)
{
    HistogramData h;
    h.Init(set, false);
    h.Validate(plane, progress);
    return h;
}

// The non-zero bins as (bin, count) pairs.
std::vector<std::pair<int, Count>> nonZero(const Statistic& s)
{
    std::vector<std::pair<int, Count>> out;
    for (size_t i = 0; i < s.bins().size(); ++i)
        if (s.bins()[i])
            out.emplace_back(int(i), s.bins()[i]);
    return out;
}

using Bins = std::vector<std::pair<int, Count>>;

TEST(HistogramKernels, WorkedEightBitLuminosity)
{
    struct Case
    {
        std::uint8_t r, g, b;
        int lum;
    };
    // Luminosity is 0.299 r + 0.587 g + 0.114 b, truncated: 0.587 x 255 = 149.685 gives 149, and
    // 29.9 + 88.05 + 22.8 = 140.75 gives 140. White must still reach 255, so rounding errors in
    // the weighted sum may not pull it down to 254.
    for (const Case& c : { Case { 255, 255, 255, 255 }, Case { 255, 0, 0, 76 }, Case { 0, 255, 0, 149 },
             Case { 0, 0, 255, 29 }, Case { 100, 150, 200, 140 } }) {
        PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8, SizeT<int>(3, 2));
        fillChannel(plane, ChRed, c.r);
        fillChannel(plane, ChGreen, c.g);
        fillChannel(plane, ChBlue, c.b);
        const HistogramData h = counted(plane, ChannelSet { ChRed, ChGreen, ChBlue, Lum });
        ASSERT_EQ(h.GetCount(), 4);
        EXPECT_EQ(nonZero(statOf(h, Lum)), (Bins { { c.lum, 6 } })) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(nonZero(statOf(h, ChRed)), (Bins { { c.r, 6 } }));
        EXPECT_EQ(nonZero(statOf(h, ChBlue)), (Bins { { c.b, 6 } }));
    }
}

// The bins of single values through both kernels (the simple pass and the luminosity pass).
TEST(HistogramKernels, BinRulesOfEachType)
{
    struct Case
    {
        ChannelType type;
        double value;
        int bin;
    };
    // The 16-bit and float types share 2048 bins, and the bin is the value's fraction of the full
    // range times 2047, truncated. So 32 x 2047 / 65535 = 0.9995 stays in bin 0 while 33 gives
    // 1.03, and 0.5 gives 1023.5, bin 1023. Within the range, just the full value reaches bin
    // 2047. An 8-bit value is its own bin.
    const Case cases[] = { { TypeU16, 32, 0 }, { TypeU16, 33, 1 }, { TypeU16, 32768, 1023 }, { TypeU16, 65534, 2046 },
        { TypeU16, 65535, 2047 }, { TypeFloat, 0.25, 511 }, { TypeFloat, 0.5, 1023 }, { TypeFloat, 0.9999, 2046 },
        { TypeFloat, 1.0, 2047 }, { TypeDouble, 0.5, 1023 }, { TypeDouble, 1.0, 2047 }, { TypeU8, 200, 200 },
        // Out of range: into the end bins.
        { TypeFloat, -0.5, 0 }, { TypeFloat, 7.0, 2047 }, { TypeFloat, std::numeric_limits<double>::infinity(), 2047 },
        { TypeFloat, -std::numeric_limits<double>::infinity(), 0 }, { TypeDouble, 1e300, 2047 },
        { TypeDouble, -1e-300, 0 } };
    for (const Case& c : cases) {
        for (bool luminosity : { false, true }) {
            PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue }, c.type, SizeT<int>(70, 3));
            for (Channel ch : { ChRed, ChGreen, ChBlue }) {
                if (c.type == TypeU8)
                    fillChannel(plane, ch, std::uint8_t(c.value));
                else if (c.type == TypeU16)
                    fillChannel(plane, ch, std::uint16_t(c.value));
                else if (c.type == TypeFloat)
                    fillChannel(plane, ch, float(c.value));
                else
                    fillChannel(plane, ch, c.value);
            }
            ChannelSet set { ChRed, ChGreen, ChBlue };
            if (luminosity)
                set.addChannel(Lum);
            const HistogramData h = counted(plane, set);
            EXPECT_EQ(nonZero(statOf(h, ChGreen)), (Bins { { c.bin, 210 } }))
                << "type " << c.type << " value " << c.value << (luminosity ? " (luminosity pass)" : "");
        }
    }
}

TEST(HistogramKernels, WorkedSixteenBitFloatAndCmyk)
{
    {
        PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU16, SizeT<int>(2, 2));
        // Green and blue are not written and read as 0, so luminosity is 0.299 x 2047 = 612.05,
        // bin 612.
        fillChannel(plane, ChRed, std::uint16_t(65535));
        const HistogramData h = counted(plane, ChannelSet { ChRed, ChGreen, ChBlue, Lum });
        EXPECT_EQ(nonZero(statOf(h, Lum)), (Bins { { 612, 4 } }));
        EXPECT_EQ(nonZero(statOf(h, ChRed)), (Bins { { 2047, 4 } }));
    }
    {
        PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue }, TypeFloat, SizeT<int>(2, 2));
        fillChannel(plane, ChRed, 1.0f);
        const HistogramData h = counted(plane, ChannelSet { ChRed, ChGreen, ChBlue, Lum });
        EXPECT_EQ(nonZero(statOf(h, Lum)), (Bins { { 612, 4 } }));
    }
    struct Case
    {
        std::uint8_t c, m, y, k;
        Bins cyan, black, lum;
    };
    // The luminosity pass counts CMYK as complements, 255 minus the stored value. Cyan 255
    // therefore lands in bin 0 and acts as red 0: 0.701 x 255 = 178.755, bin 178. Black has its
    // own statistic but takes no part in luminosity, as the second case shows: black 255 still
    // gives 255.
    for (const Case& c : { Case { 255, 0, 0, 0, { { 0, 1 } }, { { 255, 1 } }, { { 178, 1 } } },
             Case { 0, 0, 0, 255, { { 255, 1 } }, { { 0, 1 } }, { { 255, 1 } } } }) {
        PixelPlane plane(ChannelSet { ChCyan, ChMagenta, ChYellow, ChBlack }, TypeU8, SizeT<int>(1, 1));
        fillChannel(plane, ChCyan, c.c);
        fillChannel(plane, ChMagenta, c.m);
        fillChannel(plane, ChYellow, c.y);
        fillChannel(plane, ChBlack, c.k);
        const HistogramData h = counted(plane, ChannelSet { ChCyan, ChMagenta, ChYellow, ChBlack, Lum });
        ASSERT_EQ(h.GetCount(), 5);
        EXPECT_EQ(nonZero(statOf(h, ChCyan)), c.cyan);
        EXPECT_EQ(nonZero(statOf(h, ChMagenta)), (Bins { { 255, 1 } }));
        EXPECT_EQ(nonZero(statOf(h, ChBlack)), c.black);
        EXPECT_EQ(nonZero(statOf(h, Lum)), c.lum);
    }
}

TEST(HistogramKernels, UniformTilesCountByAreaWithOneStepPerTile)
{
    PixelPlane plane(ChannelSet { ChGray }, TypeU8, SizeT<int>(100, 70));
    fillChannel(plane, ChGray, std::uint8_t(7));
    // Step 0 does not cancel here; the object just counts the reported steps.
    Nuvra::Test::CancelAtStep progress(0);
    const HistogramData h = counted(plane, ChannelSet { ChGray }, &progress);
    EXPECT_EQ(nonZero(statOf(h, ChGray)), (Bins { { 7, 7000 } }));
    // 100 x 70 pixels make 2 x 2 tiles of at most 64 x 64, and even a uniform tile that is counted
    // in one go reports its step.
    EXPECT_EQ(progress.steps(), 4);

    // An edge tile one pixel wide: 64 + 1 counts.
    PixelPlane strip(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8, SizeT<int>(65, 1));
    std::vector<std::uint8_t> ramp(65);
    for (int i = 0; i < 65; ++i)
        ramp[size_t(i)] = std::uint8_t(i);
    setChannel(strip, ChRed, ramp);
    for (const ChannelSet& set :
        { ChannelSet { ChRed, ChGreen, ChBlue }, ChannelSet { ChRed, ChGreen, ChBlue, Lum } }) {
        const HistogramData s = counted(strip, set);
        for (int i = 0; i < s.GetCount(); ++i)
            EXPECT_EQ(s.GetByIndex(i).Total(), 65) << "statistic " << s.GetByIndex(i).id();
    }
}

// Alpha tiles: half zero, uniformly zero, uniformly 255, under uniform and varied colour.
TEST(HistogramKernels, AlphaMaskLeavesOutTransparentPixels)
{
    struct Case
    {
        const char* what;
        bool uniformData;
        int alpha; // -1: left half 0, right half 255
        Count expected;
    };
    // The mask is a yes or no: alpha 1 admits a pixel as fully as 255. Uniform data may be counted
    // by area only when the mask is uniform too; with half the tile transparent, 4096 would be
    // wrong and 2048 is expected.
    for (const Case& c :
        { Case { "uniform data, half alpha", true, -1, 2048 }, Case { "uniform data, full alpha", true, 255, 4096 },
            Case { "uniform data, alpha 1", true, 1, 4096 }, Case { "varied data, half alpha", false, -1, 2048 },
            Case { "uniform data, zero alpha", true, 0, 0 }, Case { "varied data, zero alpha", false, 0, 0 } }) {
        for (bool luminosity : { false, true }) {
            PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8, SizeT<int>(64, 64));
            std::vector<std::uint8_t> data(4096, 10), alpha(4096, std::uint8_t(c.alpha));
            // Alternating 10 and 11 makes the tile non-uniform, so its pixels have to be counted
            // one by one.
            if (!c.uniformData)
                for (size_t i = 0; i < data.size(); i += 2)
                    data[i] = 11;
            for (int y = 0; y < 64 && c.alpha < 0; ++y)
                for (int x = 0; x < 64; ++x)
                    alpha[size_t(y) * 64 + size_t(x)] = x < 32 ? 0 : 255;
            for (Channel ch : { ChRed, ChGreen, ChBlue })
                setChannel(plane, ch, data);
            setChannel(plane, ChAlpha, alpha);
            ChannelSet set { ChRed, ChGreen, ChBlue, ChAlpha };
            if (luminosity)
                set.addChannel(Lum);
            const HistogramData h = counted(plane, set);
            EXPECT_EQ(statOf(h, ChGreen).Total(), c.expected) << c.what << (luminosity ? ", luminosity pass" : "");
            if (luminosity) {
                EXPECT_EQ(statOf(h, Lum).Total(), c.expected) << c.what;
            }
            // Alpha itself is counted without a mask.
            EXPECT_EQ(statOf(h, ChAlpha).Total(), 4096) << c.what;
        }
    }
}

// Float masks: NaN admits its pixel, -0.0 does not; a 16-bit mask works the same.
TEST(HistogramKernels, MaskElementsOfEveryType)
{
    for (ChannelType maskType : { TypeU16, TypeFloat, TypeDouble }) {
        for (bool luminosity : { false, true }) {
            PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8, SizeT<int>(4, 1));
            plane.addChannel(ChAlpha, maskType);
            // Green values 1 to 4 name the pixels, so counts in bins 2 and 3 show that just the
            // middle two were admitted.
            setChannel(plane, ChGreen, std::vector<std::uint8_t> { 1, 2, 3, 4 });
            // Zero has to be tested as a number in the mask's own type. -0.0 equals 0 although its
            // bits differ, NaN compares unequal to 0 and so counts, and 1e-300 would turn into 0
            // if it were narrowed to float.
            if (maskType == TypeU16)
                setChannel(plane, ChAlpha, std::vector<std::uint16_t> { 0, 1, 65535, 0 });
            else if (maskType == TypeFloat)
                setChannel(plane, ChAlpha, std::vector<float> { -0.0f, std::nanf(""), 0.5f, 0.0f });
            else
                setChannel(plane, ChAlpha, std::vector<double> { -0.0, std::nan(""), 1e-300, 0.0 });
            // Alpha is not in the set, yet it still masks the colours because the plane has it.
            ChannelSet set { ChRed, ChGreen, ChBlue };
            if (luminosity)
                set.addChannel(Lum);
            const HistogramData h = counted(plane, set);
            EXPECT_EQ(nonZero(statOf(h, ChGreen)), (Bins { { 2, 1 }, { 3, 1 } }))
                << "mask type " << maskType << (luminosity ? ", luminosity pass" : "");
        }
    }
}

// HDR and NaN elements stay inside the bins in both kernels: below 0 into bin 0, above 1 into
// bin 2047, NaN not counted (its luminosity neither).
TEST(HistogramKernels, HdrAndNanStayInsideTheBins)
{
    // Converting NaN, an infinity or a number too large for the target to an integer is undefined
    // in C++, so the kernels have to limit the value before it becomes a bin index.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> red { -3.0f, 2.5f, inf, -inf, nan, 0.5f, 1e30f, -0.0f };
    const std::vector<float> other(red.size(), 0.0f);
    for (ChannelType type : { TypeFloat, TypeDouble }) {
        for (bool luminosity : { false, true }) {
            PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue }, type, SizeT<int>(int(red.size()), 1));
            if (type == TypeFloat) {
                setChannel(plane, ChRed, red);
                setChannel(plane, ChGreen, other);
                setChannel(plane, ChBlue, other);
            } else {
                const std::vector<double> r(red.begin(), red.end()), o(other.begin(), other.end());
                setChannel(plane, ChRed, r);
                setChannel(plane, ChGreen, o);
                setChannel(plane, ChBlue, o);
            }
            ChannelSet set { ChRed, ChGreen, ChBlue, Composite };
            if (luminosity)
                set.addChannel(Lum);
            const HistogramData h = counted(plane, set);
            const std::string what
                = std::string(type == TypeFloat ? "float" : "double") + (luminosity ? " with luminosity" : "");
            // -3, -inf and -0 make the 3 in bin 0; 2.5, inf and 1e30 the 3 in bin 2047; 0.5 gives
            // 1023. That is 7 of 8 pixels, NaN being the one left out.
            EXPECT_EQ(nonZero(statOf(h, ChRed)), (Bins { { 0, 3 }, { 1023, 1 }, { 2047, 3 } })) << what;
            // NaN in red drops only red's count: green still has its 8 pixels, in the luminosity
            // pass too.
            EXPECT_EQ(statOf(h, ChGreen).Total(), 8) << what;
            if (luminosity) {
                // 0.299 x red: -inf, -3 and -0 give bin 0; 0.5 gives 306; 2.5 gives 1530; inf and
                // 1e30 give 2047; NaN none.
                EXPECT_EQ(nonZero(statOf(h, Lum)), (Bins { { 0, 3 }, { 306, 1 }, { 1530, 1 }, { 2047, 2 } })) << what;
            }
        }
    }
}

TEST(HistogramKernels, OpaqueElementsAndCancelledStartsCountNothing)
{
    PixelPlane plane(ChannelSet { ChGray }, TypeU8, SizeT<int>(10, 10));
    plane.addChannel(ChExtra, 3);
    fillChannel(plane, ChGray, std::uint8_t(4));
    const HistogramData h = counted(plane, ChannelSet { ChGray, ChExtra });
    // A type the kernels do not count still gets its statistic, with 2048 bins at 0, and does not
    // keep gray from being counted.
    EXPECT_EQ(statOf(h, ChExtra).bins().size(), 2048u);
    EXPECT_EQ(statOf(h, ChExtra).Total(), 0);
    EXPECT_EQ(statOf(h, ChGray).Total(), 100);

    Nuvra::Test::CancelAtStep cancelled(0);
    // Cancelled before counting starts: one step is still reported, but nothing is counted.
    cancelled.setCanceled();
    const HistogramData none = counted(plane, ChannelSet { ChGray }, &cancelled);
    EXPECT_EQ(statOf(none, ChGray).Total(), 0);
    EXPECT_EQ(cancelled.steps(), 1);
}

// A raw file of the elements, for the reference.
template <class T> QString writeRaw(const QTemporaryDir& dir, const QString& name, const std::vector<T>& v)
{
    const QString path = dir.filePath(name);
    // The elements go out in native byte order without a header, so the reader must be told the
    // type. The file is closed when it goes out of scope, which flushes the data before the tool
    // runs.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(v.data()), qint64(v.size() * sizeof(T)));
    return path;
}

// Random elements with some uniform tiles, HDR values for floats.
template <class T> std::vector<T> elements(std::mt19937& rng, int width, int height, bool hdr)
{
    std::vector<T> v(size_t(width) * size_t(height));
    std::uniform_real_distribution<double> unitRange(hdr ? -0.2 : 0.0, hdr ? 1.3 : 1.0);
    const T uniform = std::is_integral_v<T> ? T(rng() % 200) : T(0.375);
    // For integers the modulus is max() + 1u, 256 or 65536, so the full range occurs; this works
    // for 8 and 16 bits, as the sum would wrap to 0 for a 32-bit unsigned T. Floats with hdr run
    // from -0.2 to 1.3, with NaN for about one in 97.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            T& e = v[size_t(y) * size_t(width) + size_t(x)];
            if (x < 64 && y < 64)
                e = uniform; // a uniform tile
            else if constexpr (std::is_integral_v<T>)
                e = T(rng() % (std::numeric_limits<T>::max() + 1u));
            else
                e = (hdr && rng() % 97 == 0) ? std::numeric_limits<T>::quiet_NaN() : T(unitRange(rng));
        }
    return v;
}

// Counts one random plane twice, here and in the Python script, which reads the very same elements
// from files, and compares the bins one by one. The random values may therefore differ between
// standard libraries; both sides just have to see the same ones.
template <class T> void compareWithNumpy(const char* kind, ChannelType type, bool cmyk, bool hdr, unsigned seed)
{
    // Neither side is a multiple of 64: the last tile column is 8 wide (200 - 192) and the last
    // row 22 high (150 - 128).
    const int width = 200, height = 150;
    std::mt19937 rng(seed);
    const std::vector<Channel> codes = cmyk ? std::vector<Channel> { ChCyan, ChMagenta, ChYellow, ChBlack }
                                            : std::vector<Channel> { ChRed, ChGreen, ChBlue };
    ChannelSet colours;
    for (Channel c : codes)
        colours.addChannel(c);
    PixelPlane plane(colours, type, SizeT<int>(width, height));
    // The raw files live as long as dir, so it must not go out of scope before the script has run.
    QTemporaryDir dir;
    QJsonArray files;
    for (Channel c : codes) {
        const std::vector<T> v = elements<T>(rng, width, height, hdr);
        setChannel(plane, c, v);
        files.append(writeRaw(dir, QString::number(c), v));
    }
    // An 8-bit Alpha: zero over one tile, scattered zeros and ones elsewhere.
    plane.addChannel(ChAlpha, TypeU8);
    std::vector<std::uint8_t> alpha(size_t(width) * size_t(height), 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t& a = alpha[size_t(y) * size_t(width) + size_t(x)];
            // One tile is fully transparent and adds nothing to the colour counts. Elsewhere about
            // one pixel in five becomes 0 or 1, and the 1s must be counted like 255.
            if (x >= 64 && x < 128 && y < 64)
                a = 0;
            else if (rng() % 5 == 0)
                a = std::uint8_t(rng() % 2);
        }
    setChannel(plane, ChAlpha, alpha);
    const QJsonObject job { { "type", kind }, { "cmyk", cmyk }, { "channels", files },
        { "mask", writeRaw(dir, QStringLiteral("alpha"), alpha) }, { "mask_type", "u8" } };
    const Nuvra::Test::ToolRun run = Nuvra::Test::runTool(QStringLiteral("/usr/bin/python3"),
        { Nuvra::Test::testPath("data", u"/../datastorage/histogram/histogram_reference.py") },
        QJsonDocument(QJsonObject { { "cases", QJsonArray { job } } }).toJson());
    // Without python3 or numpy this fails rather than skips. ASSERT returns from this function
    // only, so the caller's next comparison still runs.
    ASSERT_TRUE(run.ok) << "histogram_reference.py (python3-numpy): " << run.err.toStdString();
    const QJsonObject want = QJsonDocument::fromJson(run.out).object().value("results").toArray().at(0).toObject();
    // The channel pass counts the elements as stored; the luminosity pass counts the complements
    // of CMYK.
    const QJsonArray wantRaw = want.value("raw").toArray();
    const QJsonArray wantChannels = want.value("channels").toArray();
    ASSERT_EQ(wantRaw.size(), qsizetype(codes.size()));
    ASSERT_EQ(wantChannels.size(), qsizetype(codes.size()));

    // An ASSERT in a lambda leaves only the lambda, so the first bad bin of a statistic is
    // reported and the remaining statistics are still compared.
    auto expectBins = [](const Statistic& s, const QJsonArray& bins, const std::string& what) {
        ASSERT_EQ(s.bins().size(), size_t(bins.size())) << what;
        for (size_t i = 0; i < s.bins().size(); ++i)
            ASSERT_EQ(s.bins()[i], Count(bins[qsizetype(i)].toInteger())) << what << " bin " << i;
    };
    ChannelSet withLum = colours;
    withLum.addChannel(Lum);
    withLum.addChannel(Composite);
    for (const ChannelSet& set : { colours, withLum }) {
        const HistogramData h = counted(plane, set);
        const bool lumPass = set.hasChannel(Lum);
        std::vector<Count> sum;
        for (size_t k = 0; k < codes.size(); ++k) {
            expectBins(statOf(h, codes[k]), (lumPass ? wantChannels : wantRaw)[qsizetype(k)].toArray(),
                std::string(kind) + (lumPass ? " luminosity pass" : " channel pass") + " channel "
                    + std::to_string(codes[k]));
            const std::vector<Count>& b = statOf(h, codes[k]).bins();
            // The first round sets the size with zeros; later rounds keep the sums so far, since
            // the sizes are equal.
            sum.resize(b.size());
            for (size_t i = 0; i < b.size(); ++i)
                sum[i] += b[i];
        }
        if (lumPass) {
            expectBins(statOf(h, Lum), want.value("luminosity").toArray(), std::string(kind) + " luminosity");
            // The composite sums the bins as this pass counted them, so for CMYK it holds the
            // complements too.
            EXPECT_EQ(statOf(h, Composite).bins(), sum) << kind;
        }
    }
}

TEST(HistogramKernels, BesideNumpyBincount)
{
    // Fixed seeds make a failure repeatable, and a different one per call varies the planes. The
    // float kinds alone get hdr, because integer elements cannot leave the range or be NaN.
    compareWithNumpy<std::uint8_t>("u8", TypeU8, false, false, 1);
    compareWithNumpy<std::uint8_t>("u8", TypeU8, true, false, 2);
    compareWithNumpy<std::uint16_t>("u16", TypeU16, false, false, 3);
    compareWithNumpy<std::uint16_t>("u16", TypeU16, true, false, 4);
    compareWithNumpy<float>("f32", TypeFloat, false, true, 5);
    compareWithNumpy<float>("f32", TypeFloat, true, true, 6);
    compareWithNumpy<double>("f64", TypeDouble, false, true, 7);
}

} // namespace test_histogramkernels
