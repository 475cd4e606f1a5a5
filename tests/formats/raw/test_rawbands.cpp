// The per-sample raw steps run in bands of tile rows on several threads: each must equal the same
// step on one thread bit for bit, on planes many tile rows tall whose sides are not multiples of
// a tile, so that band edges and edge tiles both show.

#include "formats/raw/camerasensor.h"

#include "base/progressdata.h"
#include "datastorage/tiles/datachannel.h"
#include "formats/fileformaterror.h"
#include "rawfixtures.h"

#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

namespace test_rawbands {

using namespace rawfixtures;
using Nuvra::Document::FileFormat::CameraSensor;
using Nuvra::Document::FileFormat::FileFormatError;

constexpr int Width = 150;
constexpr int Height = 700;
// Set on the global pool explicitly, so the thread limit does not depend on how many cores the
// test machine has.
constexpr int ManyThreads = 8;

// Reproducible noise in 0..1 that differs at every site and channel.
float noise(int x, int y, int k)
{
    // Unsigned arithmetic wraps by definition, so the hash is the same on every run. The shift
    // binds tighter than the mask: bits 8 to 23 of the product are kept, and dividing by 65535
    // makes both 0 and 1 reachable. Site (0, 0) of channel 0 gives 0.
    const unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ unsigned(k) * 83492791u;
    return float((h * 2654435761u) >> 8 & 0xFFFF) / 65535.0f;
}

// Every element of every channel, as bytes, with the channels' codes and types.
std::vector<std::uint8_t> contents(const PixelPlane& plane)
{
    // The plane's sides are not part of the bytes: 150 x 700 and 700 x 150 could give vectors of
    // the same length. Tests that compare two results therefore compare the sizes first.
    std::vector<std::uint8_t> all;
    for (Channel c : plane.channelSet(FilterAll)) {
        const DataChannel* channel = plane.channelReadOnly(c);
        const size_t row = size_t(plane.width()) * size_t(channel->elementSize());
        std::vector<std::uint8_t> values(row * size_t(plane.height()));
        getData(*channel, plane.rect(), values.data(), unsigned(row));
        // The row stride carries no padding, so each byte of the buffer comes from a sample and
        // the comparison never meets filler.
        all.push_back(std::uint8_t(c));
        all.push_back(std::uint8_t(channel->channelType()));
        all.insert(all.end(), values.begin(), values.end());
    }
    return all;
}

// Colours run from -0.05 to scale - 0.05, and alpha is 1 throughout. A scale of 1.2 gives -0.05 to
// 1.15, which takes in values below black and above white; a scale of 5000 goes past the sensor's
// white level of 4095. Any count other than 4 gives red, green and blue.
PixelPlane floatPlane(int colours, float scale)
{
    const ChannelSet set = colours == 4 ? ChannelSet { ChGreen, ChCyan, ChMagenta, ChYellow, ChAlpha }
                                        : ChannelSet::standardChannels(CsRGB, true);
    PixelPlane plane(set, TypeFloat, SizeT<int>(Width, Height));
    // Passed to noise as the channel number, so that the colours of one pixel differ; equal
    // channels would hide a step that mixes them up.
    int k = 0;
    for (Channel c : set) {
        std::vector<float> v(size_t(Width) * Height);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                v[size_t(y) * Width + size_t(x)] = c == ChAlpha ? 1.0f : noise(x, y, k) * scale - 0.05f;
        setChannel(plane, c, v);
        ++k;
    }
    return plane;
}

// A decoded 12-bit Bayer sensor: each site's sample in its colour's channel, 0 in the others.
PixelPlane sensorPlane()
{
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), TypeU16, SizeT<int>(Width, Height));
    // The buffer is interleaved and starts at zero, and each site then fills one of its three
    // entries. The entry is (y & 1) + (x & 1): 0, red, on even rows and columns; 2, blue, on odd
    // ones; 1, green, elsewhere. Samples reach 4200, a little past the 12-bit maximum of 4095.
    std::vector<std::uint16_t> rgb(size_t(Width) * Height * 3, 0);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            rgb[(size_t(y) * Width + size_t(x)) * 3 + size_t((y & 1) + (x & 1))]
                = std::uint16_t(noise(x, y, 0) * 4200.0f);
    // The stride is in bytes: three 16-bit samples a pixel, so 150 * 6 = 900 a row.
    setData(plane, plane.rect(), rgb.data(), unsigned(Width * 6),
        PixelFormat(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU16));
    return plane;
}

// The steps call this anew on every run, so no state passes from the run on eight threads to the
// run on one. With black near 250 and white at 4095, the samples of sensorPlane fall below black,
// above white and between.
CameraSensor sensor()
{
    CameraSensor s;
    s.m_WhiteLevel = 4095;
    s.m_BlackLevel = { 256, 240, 250 };
    s.m_ColorCount = 3;
    s.BuildLinearizationTable();
    return s;
}

// The quadratic gives distinct, positive entries: 0.9, 0.58, 0.36, 0.24 and so on. The column
// count must match the plane's colours, alpha not counted: 3 for RGB, 4 for the four-colour plane.
Nuvra::MatrixDynamic<double> matrix(int columns)
{
    Nuvra::MatrixDynamic<double> m(3, columns);
    for (int i = 0; i < 3 * columns; ++i)
        m.data()[i] = 0.9 - 0.37 * i + 0.05 * i * i;
    return m;
}

// The input is a function rather than a plane because a step changes its plane in place, so each
// run needs a fresh one. The progress pointer may be null.
struct Case
{
    const char* name;
    std::function<PixelPlane()> input;
    std::function<void(PixelPlane&, ProgressData*)> step;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> table = [] {
        std::vector<Case> c {
            { "linearise 16-bit", sensorPlane, [](PixelPlane& p, ProgressData* pr) { sensor().Linearize(p, pr); } },
            { "linearise float", [] { return floatPlane(3, 5000.0f); },
                [](PixelPlane& p, ProgressData* pr) { sensor().Linearize(p, pr); } },
            { "white balance", [] { return floatPlane(3, 1.0f); },
                [](PixelPlane& p, ProgressData* pr) {
                    const float m[4] = { 1.9f, 1.0f, 1.43f, 1.0f };
                    CameraSensor::SetWhiteBalance(p, m, pr);
                } },
            { "colour transform, three colours", [] { return floatPlane(3, 1.2f); },
                [](PixelPlane& p, ProgressData* pr) { CameraSensor::ConvertToRGB(p, matrix(3), pr); } },
            { "colour transform, four colours", [] { return floatPlane(4, 1.2f); },
                [](PixelPlane& p, ProgressData* pr) { CameraSensor::ConvertToRGB(p, matrix(4), pr); } },
            { "tone curve", [] { return floatPlane(3, 1.1f); },
                [](PixelPlane& p, ProgressData* pr) {
                    const CameraSensor s = sensor();
                    CameraSensor::SetToneCurve(p, s.m_ToneCurve, pr);
                } },
        };
        // Indexed by the orientation code itself; entries 0 and 1 are placeholders, since the loop
        // starts at 2. Each name must begin with "orientation", because
        // ThreadedStepsCountAndCancel skips these cases by that prefix: they ignore the progress
        // record and would not throw on a cancel.
        static const char* const names[] = { "", "", "orientation 2", "orientation 3", "orientation 4", "orientation 5",
            "orientation 6", "orientation 7", "orientation 8" };
        for (unsigned short code = 2; code <= 8; ++code) {
            c.push_back(
                { names[code], sensorPlane, [code](PixelPlane& p, ProgressData*) { CameraSensor::Rotate(p, code); } });
        }
        return c;
    }();
    return table;
}

class RawBands : public ::testing::Test
{
protected:
    // The pool is shared by the whole process, so a limit left behind would carry over into later
    // tests. TearDown also runs when an ASSERT leaves the test body early.
    void TearDown() override { QThreadPool::globalInstance()->setMaxThreadCount(m_saved); }

    // The thread limit stays in force after the return, until the next run or TearDown. A test
    // that goes on to call a step directly has to set it again.
    PixelPlane run(const Case& c, int threads, ProgressData* progress = nullptr)
    {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        PixelPlane plane = c.input();
        c.step(plane, progress);
        return plane;
    }

private:
    // Read when the fixture is constructed, which googletest does anew for each test and before
    // its body, so it holds the limit from before any change.
    int m_saved = QThreadPool::globalInstance()->maxThreadCount();
};

TEST_F(RawBands, ThreadedStepsEqualOnePass)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const PixelPlane banded = run(c, ManyThreads);
        const PixelPlane single = run(c, 1);
        ASSERT_EQ(banded.size(), single.size());
        EXPECT_TRUE(contents(banded) == contents(single));
    }
}

// The upright plane holds, at every pixel, the stored pixel its orientation names.
TEST_F(RawBands, ThreadedOrientationMovesEveryPixel)
{
    const PixelPlane stored = sensorPlane();
    std::vector<std::uint16_t> in(size_t(Width) * Height);
    // Green is enough to follow the pixels: it holds noise where x + y is odd and 0 elsewhere, so
    // a shift by one site shows as well as a wrong turn.
    getData(*stored.channelReadOnly(ChGreen), stored.rect(), in.data(), unsigned(Width * 2));
    QThreadPool::globalInstance()->setMaxThreadCount(ManyThreads);
    for (unsigned short code = 2; code <= 8; ++code) {
        SCOPED_TRACE(code);
        PixelPlane plane(stored);
        CameraSensor::Rotate(plane, code);
        std::vector<std::uint16_t> out(in.size());
        // The stride comes from the turned plane, because orientations 5 to 8 exchange the sides:
        // 150 x 700 becomes 700 x 150, with 1400 bytes a row. The sample count is the same, so the
        // buffer sized from the input still fits.
        getData(*plane.channelReadOnly(ChGreen), plane.rect(), out.data(), unsigned(plane.width() * 2));
        for (int y = 0; y < plane.height(); ++y)
            for (int x = 0; x < plane.width(); ++x) {
                // SourceOf takes a position in the upright plane together with the stored sides,
                // and gives back the stored position. It is asked with Width and Height even where
                // the turned plane has them exchanged.
                const auto s = CameraSensor::SourceOf(code, x, y, Width, Height);
                ASSERT_EQ(out[size_t(y) * size_t(plane.width()) + size_t(x)], in[size_t(s.y) * Width + size_t(s.x)])
                    << x << ", " << y;
            }
    }
}

// Every tile of every band counts on the one record, to the single pass's end; a record cancelled
// before the step fails it with the plane left as it was.
TEST_F(RawBands, ThreadedStepsCountAndCancel)
{
    for (const Case& c : cases()) {
        if (std::strncmp(c.name, "orientation", 11) == 0)
            continue; // orientation has no progress record
        SCOPED_TRACE(c.name);
        ProgressData banded, single;
        run(c, ManyThreads, &banded);
        run(c, 1, &single);
        EXPECT_DOUBLE_EQ(banded.fraction(), single.fraction());
        EXPECT_GT(banded.fraction(), 0.99);

        ProgressData cancelled;
        cancelled.setCanceled();
        // Needed again because the single pass above left the pool at one thread.
        QThreadPool::globalInstance()->setMaxThreadCount(ManyThreads);
        PixelPlane plane = c.input();
        const std::vector<std::uint8_t> before = contents(plane);
        EXPECT_THROW(c.step(plane, &cancelled), FileFormatError);
        EXPECT_TRUE(contents(plane) == before);
    }
}

// The steps that build their result aside give the same plane when they drop each source channel
// on the way, and a cancel still fails them.
TEST_F(RawBands, ReleasingTheSourceKeepsTheResult)
{
    using Use = CameraSensor::eSourceUse;
    struct Releasing
    {
        const char* name;
        std::function<PixelPlane()> input;
        std::function<void(PixelPlane&, ProgressData*, Use)> step;
    };
    // Orientation 6 exchanges the sides of the plane and 3 keeps them, so both shapes of result
    // are covered.
    const Releasing steps[] = {
        { "linearise", sensorPlane, [](PixelPlane& p, ProgressData* pr, Use u) { sensor().Linearize(p, pr, u); } },
        { "tone curve", [] { return floatPlane(3, 1.1f); },
            [](PixelPlane& p, ProgressData* pr, Use u) {
                const CameraSensor s = sensor();
                CameraSensor::SetToneCurve(p, s.m_ToneCurve, pr, u);
            } },
        { "orientation 6", sensorPlane, [](PixelPlane& p, ProgressData*, Use u) { CameraSensor::Rotate(p, 6, u); } },
        { "orientation 3", sensorPlane, [](PixelPlane& p, ProgressData*, Use u) { CameraSensor::Rotate(p, 3, u); } },
    };
    QThreadPool::globalInstance()->setMaxThreadCount(ManyThreads);
    for (const Releasing& c : steps) {
        SCOPED_TRACE(c.name);
        PixelPlane kept = c.input();
        PixelPlane released = c.input();
        c.step(kept, nullptr, CameraSensor::KeepSource);
        c.step(released, nullptr, CameraSensor::ReleaseSource);
        ASSERT_EQ(released.size(), kept.size());
        EXPECT_EQ(released.channelSet(FilterAll), kept.channelSet(FilterAll));
        EXPECT_TRUE(contents(released) == contents(kept));
    }
    ProgressData cancelled;
    cancelled.setCanceled();
    // Only linearise and the tone curve pass the progress record on; the orientation steps ignore
    // it and would not throw. They are picked by position, so a reordering of steps has to be
    // followed here. The plane's contents are not compared after the throw, since with
    // ReleaseSource its channels may already be dropped.
    for (const Releasing& c : { steps[0], steps[1] }) {
        SCOPED_TRACE(c.name);
        PixelPlane plane = c.input();
        EXPECT_THROW(c.step(plane, &cancelled, CameraSensor::ReleaseSource), FileFormatError);
    }
}

} // namespace test_rawbands
