/*
 * Checks the mix that keeps a chosen share of a sharpening result, with one weight where it
 * darkens the source and another where it lightens it. The tests climb three levels:
 * LentikoMixChannel on single channels, LentikoMixing on whole planes, and LentikoMixingInBands on
 * a list of rectangles with Qt's global thread pool set to four threads. The channel tests compare
 * with figures worked out in the tests themselves, while the band test takes LentikoMixing as its
 * yardstick, so failures in the lower levels are best looked at first. Each level runs both into a
 * separate result and in place, where the result plane or channel already holds the sharpened
 * values.
 */
#include "filtercores/sharpen/lentikomixing.h"

#include "datastorage/plane/planeops.h"

#include <gtest/gtest.h>

#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

namespace test_lentikomixing {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::Filters;

namespace {

// T must be the element type that `type` stands for: fillRect gets only the address of the value,
// so the compiler cannot notice a mismatch.
template <class T> DataChannel channelOf(T value, int type, int w = 70, int h = 66)
{
    DataChannel ch(SizeT<int>(w, h), type);
    ch.fillRect(ch.rect(), &value);
    return ch;
}

// Reads a rectangle of one pixel, its right and bottom edges being exclusive. T has to match the
// channel's type here too, as the value is copied into v as raw bytes.
template <class T> T elementAt(const DataChannel& ch, int x, int y)
{
    T v {};
    getData(ch, RectT<int>(x, y, x + 1, y + 1), &v, sizeof(T));
    return v;
}

// 8-bit planes only, because the value is passed on as the address of a single byte. Every channel
// gets the same value, so a test can tell from one number which plane a pixel came from.
PixelPlane planeOf(const ChannelSet& set, std::uint8_t value, int w = 70, int h = 66)
{
    PixelPlane p(set, TypeU8, SizeT<int>(w, h));
    for (Channel c : set)
        p.channelReadWrite(c)->fillRect(p.rect(), &value);
    return p;
}

} // namespace

// One element of each type: o + (s - o) x w, the darken weight where s < o; integers rounded
// half away from zero.
TEST(LentikoMixing, ElementArithmetic)
{
    // Weights are percentages. Worked through: 100 + (60 - 100) x 0.80 = 68; 100 + 40 x 0.21 =
    // 108.4, stored as 108; 1000 + 3 x 0.50 = 1001.5, stored as 1002. The last row uses
    // double(0.8f) since the weight reaches the mix as a float, and plain 0.8 would be a slightly
    // different number.
    const struct
    {
        const char* name;
        int type;
        double o, s;
        int darken, lighten;
        double want;
    } cases[] = {
        { "8-bit darkening", TypeU8, 100, 60, 80, 21, 68 },
        { "8-bit lightening 108.4", TypeU8, 100, 140, 80, 21, 108 },
        { "8-bit half rounds up", TypeU8, 0, 1, 80, 50, 1 },
        { "8-bit equal values", TypeU8, 77, 77, 0, 100, 77 },
        { "8-bit only lightening kept", TypeU8, 200, 10, 0, 100, 200 },
        { "16-bit darkening", TypeU16, 40000, 20000, 80, 21, 24000 },
        { "16-bit lightening", TypeU16, 1000, 1003, 80, 50, 1002 },
        { "float unclamped", TypeFloat, 0.5, 1.5, 80, 50, 1.0 },
        { "double darkening", TypeDouble, 0.5, 0.25, 80, 21, 0.5 - 0.25 * double(0.8f) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts and ends inside the 70 x 66 channel. Right and bottom are exclusive, so (68, 64)
        // is the last pixel mixed and column 2 is the first one left of the rectangle.
        const RectT<int> rect(3, 2, 69, 65);
        DataChannel result;
        DataChannel source, sharp;
        // The table holds doubles so that one table serves all four types. The entries for the
        // integer types are whole numbers, so these casts lose nothing.
        auto make = [&](double v) -> DataChannel {
            switch (c.type) {
            case TypeU8:
                return channelOf<std::uint8_t>(std::uint8_t(v), c.type);
            case TypeU16:
                return channelOf<std::uint16_t>(std::uint16_t(v), c.type);
            case TypeFloat:
                return channelOf<float>(float(v), c.type);
            default:
                return channelOf<double>(v, c.type);
            }
        };
        source = make(c.o);
        sharp = make(c.s);
        // Starts at zero, which makes any write outside the rectangle visible in the last check
        // below.
        result = make(0);
        LentikoMixChannel(
            c.type, rect, nullptr, &result, &source, &sharp, float(c.darken) / 100.0f, float(c.lighten) / 100.0f);
        // In place: the result channel holds the sharpened values.
        DataChannel inPlace = sharp;
        // A null sharpened channel tells the mix to take those values from the result channel
        // itself.
        LentikoMixChannel(
            c.type, rect, nullptr, &inPlace, &source, nullptr, float(c.darken) / 100.0f, float(c.lighten) / 100.0f);
        // Both channels are uniform, so the two mixes can be read at different places: an inner
        // pixel of the separate result and the last corner of the in-place one.
        double got = 0, gotInPlace = 0, outside = 0;
        switch (c.type) {
        case TypeU8:
            got = elementAt<std::uint8_t>(result, 10, 10);
            gotInPlace = elementAt<std::uint8_t>(inPlace, 68, 64);
            outside = elementAt<std::uint8_t>(result, 2, 10);
            break;
        case TypeU16:
            got = elementAt<std::uint16_t>(result, 10, 10);
            gotInPlace = elementAt<std::uint16_t>(inPlace, 68, 64);
            outside = elementAt<std::uint16_t>(result, 2, 10);
            break;
        case TypeFloat:
            got = elementAt<float>(result, 10, 10);
            gotInPlace = elementAt<float>(inPlace, 68, 64);
            outside = elementAt<float>(result, 2, 10);
            break;
        default:
            got = elementAt<double>(result, 10, 10);
            gotInPlace = elementAt<double>(inPlace, 68, 64);
            outside = elementAt<double>(result, 2, 10);
            break;
        }
        // Integer results must match exactly; only the floating-point types get a tolerance.
        EXPECT_NEAR(got, c.want, c.type == TypeFloat || c.type == TypeDouble ? 1e-6 : 0.0);
        EXPECT_EQ(gotInPlace, got);
        EXPECT_EQ(outside, 0.0);
    }
}

// Every pair of 8-bit values (and a spread of 16-bit ones), for weights inside and outside 0..1:
// the mix into a separate result and the in-place mix both give o + (s - o) x w computed here in
// double, rounded half away from zero and limited to the type's range.
TEST(LentikoMixing, EveryIntegerPairAndWeight)
{
    // The last two sets force the limiting to the type's range. With 1.7, o = 100 and s = 0 give
    // 100 - 170 = -70, stored as 0. With 300 and -300, each unequal 8-bit pair falls below zero,
    // since even a difference of 1 takes away 300 from at most 255.
    const struct
    {
        const char* name;
        float darken, lighten;
    } weights[] = {
        { "defaults", 0.8f, 0.21f },
        { "halves", 0.5f, 0.5f },
        { "none and all", 0.0f, 1.0f },
        { "outside 0..1", 1.7f, -0.6f },
        { "large", 300.0f, -300.0f },
    };
    // Adding or subtracting 0.5 before floor or ceil rounds halves away from zero: 108.4 becomes
    // floor(108.9) = 108, and 0.5 becomes 1. The limit comes after the rounding.
    auto want = [](double o, double s, float darken, float lighten, double top) {
        // The products and the sum stay in float on purpose of the comparison: near a half, a sum
        // in double could round to the neighbouring integer and report a difference of 1.
        const double v = float(s - o) * (s < o ? darken : lighten) + float(o); // the sum in float
        const double r = v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
        return std::clamp(r, 0.0, top);
    };
    for (const auto& w : weights) {
        SCOPED_TRACE(w.name);
        // 8 bits: o down the rows, s across, 256 x 256; the rectangle starts off the tile grid.
        DataChannel source(SizeT<int>(260, 258), TypeU8), sharp(SizeT<int>(260, 258), TypeU8);
        // The margin around the 256 x 256 block stays zero: 3 columns on the left, 1 on the right
        // and 2 rows on top.
        std::vector<std::uint8_t> os(260 * 258, 0), ss(260 * 258, 0);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // The offsets (3, 2) must agree with the rectangle's corner and with the index
                // used when reading back. The pair o = 10, s = 20 lies at x = 23, y = 12.
                os[size_t(y + 2) * 260 + size_t(x + 3)] = std::uint8_t(y);
                ss[size_t(y + 2) * 260 + size_t(x + 3)] = std::uint8_t(x);
            }
        setData(source, source.rect(), os.data(), 260);
        setData(sharp, sharp.rect(), ss.data(), 260);
        const RectT<int> rect(3, 2, 259, 258);
        // The in-place channel begins as the sharpened values, so both calls see the same 65536
        // pairs.
        DataChannel result(SizeT<int>(260, 258), TypeU8), inPlace = sharp;
        LentikoMixChannel(TypeU8, rect, nullptr, &result, &source, &sharp, w.darken, w.lighten);
        LentikoMixChannel(TypeU8, rect, nullptr, &inPlace, &source, nullptr, w.darken, w.lighten);
        std::vector<std::uint8_t> got(os.size()), gotInPlace(os.size());
        getData(result, result.rect(), got.data(), 260);
        getData(inPlace, inPlace.rect(), gotInPlace.data(), 260);
        // Mismatches are counted, so a broken weight set gives one failure with a total instead of
        // one per pixel.
        int wrong = 0, wrongInPlace = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const size_t i = size_t(y + 2) * 260 + size_t(x + 3);
                const double e = want(y, x, w.darken, w.lighten, 255);
                wrong += got[i] != e;
                wrongInPlace += gotInPlace[i] != e;
            }
        EXPECT_EQ(wrong, 0) << "8 bits";
        EXPECT_EQ(wrongInPlace, 0) << "8 bits in place";

        // 16 bits: a spread including both ends.
        const int values[] = { 0, 1, 2, 127, 255, 256, 1000, 32767, 32768, 40000, 65279, 65534, 65535 };
        // An n x n channel holds each pairing of the 13 values once, 169 in all, with o down the
        // rows and s across.
        const int n = int(std::size(values));
        DataChannel src16(SizeT<int>(n, n), TypeU16), sharp16(SizeT<int>(n, n), TypeU16);
        std::vector<std::uint16_t> o16(size_t(n * n)), s16(size_t(n * n));
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                o16[size_t(y * n + x)] = std::uint16_t(values[y]);
                s16[size_t(y * n + x)] = std::uint16_t(values[x]);
            }
        // The row stride is in bytes, hence two per 16-bit element.
        setData(src16, src16.rect(), o16.data(), unsigned(2 * n));
        setData(sharp16, sharp16.rect(), s16.data(), unsigned(2 * n));
        DataChannel result16(SizeT<int>(n, n), TypeU16);
        LentikoMixChannel(TypeU16, result16.rect(), nullptr, &result16, &src16, &sharp16, w.darken, w.lighten);
        std::vector<std::uint16_t> got16(size_t(n * n));
        getData(result16, result16.rect(), got16.data(), unsigned(2 * n));
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                EXPECT_EQ(got16[size_t(y * n + x)], want(values[y], values[x], w.darken, w.lighten, 65535))
                    << "16 bits, o " << values[y] << ", s " << values[x];
    }
}

// The percentages 0 and 100 need no arithmetic, so these cases look at which channels are written
// and where their values come from, then at the ordinary mix on planes with unusual channel sets.
TEST(LentikoMixing, PlaneShortcutsLabAndAlpha)
{
    const ChannelSet rgba { ChRed, ChGreen, ChBlue, ChAlpha, ChMask };
    const PixelPlane source = planeOf(rgba, 100);
    const PixelPlane sharpened = planeOf(rgba, 140);
    const RectT<int> rect(0, 0, 70, 66);

    // No change kept: everything the result holds comes from the source, Alpha and Mask too.
    PixelPlane none = planeOf(rgba, 9);
    // The result starts at 9, a value found in neither input, so reading 100 proves that the
    // channel was written.
    LentikoMixing(rect, source, { 0, 0 }, sharpened, none, nullptr);
    for (Channel c : rgba)
        EXPECT_EQ(elementAt<std::uint8_t>(*none.channelReadOnly(c), 5, 5), 100) << c;

    // Full change in place: only Alpha is written, from the source.
    PixelPlane full = planeOf(rgba, 140);
    // Passing one plane as both sharpened input and result is the in-place form. Mask keeps 140
    // here, unlike in the case above, where it was taken from the source.
    LentikoMixing(rect, source, { 100, 100 }, full, full, nullptr);
    EXPECT_EQ(elementAt<std::uint8_t>(*full.channelReadOnly(ChRed), 5, 5), 140);
    EXPECT_EQ(elementAt<std::uint8_t>(*full.channelReadOnly(ChAlpha), 5, 5), 100);
    EXPECT_EQ(elementAt<std::uint8_t>(*full.channelReadOnly(ChMask), 5, 5), 140);

    // General path on Lab: L is mixed, a and b come from the source.
    const ChannelSet lab { ChL, ChA, ChB };
    const PixelPlane labSource = planeOf(lab, 100);
    PixelPlane labResult = planeOf(lab, 140);
    ProgressData progress;
    // The first percentage is for darkening, the second for lightening, so L becomes 100 + 40 x
    // 0.21 = 108.4, stored as 108.
    EXPECT_TRUE(LentikoMixing(rect, labSource, { 80, 21 }, labResult, labResult, &progress));
    EXPECT_EQ(elementAt<std::uint8_t>(*labResult.channelReadOnly(ChL), 5, 5), 108);
    EXPECT_EQ(elementAt<std::uint8_t>(*labResult.channelReadOnly(ChA), 5, 5), 100);
    EXPECT_EQ(elementAt<std::uint8_t>(*labResult.channelReadOnly(ChB), 69, 65), 100);
    // Whatever isolation the call opens on the caller's progress object must be closed again when
    // it returns.
    EXPECT_EQ(progress.isolationDepth(), 0);

    // A result without Alpha gets no Alpha copy and nothing else breaks.
    PixelPlane noAlpha = planeOf(ChannelSet { ChRed, ChGreen, ChBlue }, 60);
    // Here the values darken, so the other weight applies: 100 - 40 x 0.80 = 68.
    LentikoMixing(rect, source, { 80, 21 }, noAlpha, noAlpha, nullptr);
    EXPECT_EQ(elementAt<std::uint8_t>(*noAlpha.channelReadOnly(ChGreen), 1, 1), 68);
    EXPECT_FALSE(noAlpha.hasChannel(ChAlpha));
}

// Bands of several storage tiles mixed side by side give the pixels of one call per rectangle, in
// place and into another plane, and leave everything outside the rectangles as it was.
TEST(LentikoMixing, BandsSideBySideMatchOneCall)
{
    const ChannelSet rgba { ChRed, ChGreen, ChBlue, ChAlpha };
    // Enough pixels to mix side by side.
    const int w = 1400, h = 3 * LentikoMixBandRows + 37;
    // Values change from pixel to pixel, row to row and channel to channel, so a shifted or
    // swapped band shows up. The salt gives different planes from the same formula.
    auto pattern = [&](int salt) {
        PixelPlane p(rgba, TypeU8, SizeT<int>(w, h));
        std::vector<std::uint8_t> row(static_cast<size_t>(w));
        for (Channel c : rgba)
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    row[size_t(x)] = std::uint8_t((x * 7 + y * 13 + int(c) * 31 + salt * (x ^ y)) & 255);
                setData(*p.channelReadWrite(c), RectT<int>(0, y, w, y + 1), row.data(), unsigned(w));
            }
        return p;
    };
    // Compares the full planes, not just the rectangles, which also catches stray writes outside
    // them.
    auto same = [&](const PixelPlane& a, const PixelPlane& b) {
        for (Channel c : rgba) {
            std::vector<std::uint8_t> va(size_t(w) * h), vb(va.size());
            getData(*a.channelReadOnly(c), a.rect(), va.data(), unsigned(w));
            getData(*b.channelReadOnly(c), b.rect(), vb.data(), unsigned(w));
            if (va != vb)
                return false;
        }
        return true;
    };
    const PixelPlane source = pattern(1);
    const PixelPlane sharpened = pattern(2);
    // The rectangles share the edge at row LentikoMixBandRows + 70 without overlapping. In place,
    // a pixel covered twice would be mixed a second time from its already mixed value.
    const std::vector<RectT<int>> rects { RectT<int>(3, 5, w - 7, LentikoMixBandRows + 70),
        RectT<int>(10, LentikoMixBandRows + 70, w - 10, h - 2) };
    // The narrower width, w - 20, times all the rows covered, h - 7, is a lower bound for the
    // total area. If the threshold grows past it, the test stops here instead of passing without
    // mixing side by side.
    ASSERT_GE((long long)(w - 20) * (h - 7), LentikoMixSideBySideArea);
    const s_lentikoOpt::mixOption mix { 80, 21 };
    // This setting belongs to the whole process and is put back at the end. The checks in between
    // are EXPECTs, which do not leave the test early, so the last line is still reached.
    QThreadPool::globalInstance()->setMaxThreadCount(4);

    PixelPlane want = sharpened;
    for (const RectT<int>& r : rects)
        LentikoMixing(r, source, mix, want, want, nullptr);
    PixelPlane inPlace = sharpened;
    ProgressData progress;
    EXPECT_TRUE(LentikoMixingInBands(rects, source, mix, inPlace, inPlace, &progress));
    EXPECT_TRUE(same(inPlace, want));
    EXPECT_EQ(progress.isolationDepth(), 0);

    // Filled with a third pattern, so pixels outside the rectangles differ from both inputs.
    PixelPlane into = pattern(3);
    PixelPlane wantInto = into;
    for (const RectT<int>& r : rects)
        LentikoMixing(r, source, mix, sharpened, wantInto, nullptr);
    EXPECT_TRUE(LentikoMixingInBands(rects, source, mix, sharpened, into, nullptr));
    EXPECT_TRUE(same(into, wantInto));

    // A rectangle far beyond the planes mixes what lies inside them.
    PixelPlane wantWhole = sharpened;
    LentikoMixing(wantWhole.rect(), source, mix, wantWhole, wantWhole, nullptr);
    PixelPlane huge = sharpened;
    // The width of this rectangle is 4294967295, more than an int can hold, so a size computed
    // before clipping to the planes would overflow.
    EXPECT_TRUE(
        LentikoMixingInBands({ RectT<int>(INT_MIN, INT_MIN, INT_MAX, INT_MAX) }, source, mix, huge, huge, nullptr));
    EXPECT_TRUE(same(huge, wantWhole));

    // Cancelled before the start: no band is mixed, and the call says so.
    PixelPlane untouched = sharpened;
    ProgressData cancelled;
    cancelled.setCanceled();
    EXPECT_FALSE(LentikoMixingInBands(rects, source, mix, untouched, untouched, &cancelled));
    EXPECT_TRUE(same(untouched, sharpened));
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
}

} // namespace test_lentikomixing
