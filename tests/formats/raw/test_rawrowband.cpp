// The readers' row bands leave in the plane what writing each row as it comes would have left:
// for every order of rows the readers give (in turn, by fields, a row twice, bands left and taken
// up again, rows never given), on planes whose sides are not multiples of a tile, on the writer
// threads and on the reader's thread alone. The uniformity of each tile must come out the same
// too, as the development reads uniform tiles by their value.

#include "formats/raw/rawrowband.h"

#include "datastorage/tiles/datachannel.h"
#include "rawfixtures.h"

#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace test_rawrowband {

using namespace rawfixtures;
using Nuvra::Document::FileFormat::RawRowBand;
using Pixel = RawRowBand::Pixel;

constexpr int ManyThreads = 8;

// One row handed to the band: plane row y with the contents of pass `pass`.
struct Given
{
    int y;
    int pass;
};

// Reproducible contents that differ at every site, colour and pass; a pass below 0 gives one
// value everywhere, so that whole tiles come out uniform.
Pixel contents(int x, int y, int pass)
{
    if (pass < 0)
        return { 700, 0, 1234 };
    const unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ unsigned(pass + 1) * 83492791u;
    const auto v = static_cast<unsigned short>((h * 2654435761u) >> 12);
    return { v, static_cast<unsigned short>(v ^ 0x5A5A), static_cast<unsigned short>(v * 3u) };
}

PixelPlane freshPlane(int width, int height)
{
    return PixelPlane(ChannelSet::standardChannels(CsRGB, true), TypeU16, SizeT<int>(width, height));
}

// The plane as the readers wrote it before: each row in its own call, in the order given.
PixelPlane rowByRow(int width, int height, const std::vector<Given>& rows)
{
    PixelPlane plane = freshPlane(width, height);
    std::vector<Pixel> line(static_cast<size_t>(width));
    for (const Given& g : rows) {
        for (int x = 0; x < width; ++x)
            line[size_t(x)] = contents(x, g.y, g.pass);
        setData(plane, RectT<int>(0, g.y, width, g.y + 1), line.data(), unsigned(width * sizeof(Pixel)),
            PixelFormat(ChannelSet::standardChannels(CsRGB, false), TypeU16));
    }
    return plane;
}

// Flushes after the rows whose positions in `rows` are listed in flushAfter, and at the end.
PixelPlane banded(int width, int height, const std::vector<Given>& rows, const std::vector<size_t>& flushAfter)
{
    PixelPlane plane = freshPlane(width, height);
    RawRowBand band;
    band.begin(plane, unsigned(width));
    for (size_t i = 0; i < rows.size(); ++i) {
        Pixel* line = band.row(unsigned(rows[i].y));
        for (int x = 0; x < width; ++x)
            line[x] = contents(x, rows[i].y, rows[i].pass);
        for (size_t f : flushAfter)
            if (f == i)
                band.flush();
    }
    band.flush();
    return plane;
}

// Every element of the colour channels, and each tile's uniformity.
struct Seen
{
    std::vector<std::uint16_t> elements;
    std::vector<bool> uniform;
    bool operator==(const Seen&) const = default;
};

Seen seen(const PixelPlane& plane)
{
    Seen s;
    for (Channel c : { ChRed, ChGreen, ChBlue }) {
        const DataChannel* channel = plane.channelReadOnly(c);
        std::vector<std::uint16_t> values(size_t(plane.width()) * size_t(plane.height()));
        getData(*channel, plane.rect(), values.data(), unsigned(plane.width() * 2));
        s.elements.insert(s.elements.end(), values.begin(), values.end());
        for (int t = 0; t < channel->tileCount(); ++t)
            s.uniform.push_back(channel->isTileMonotone(t));
    }
    return s;
}

std::vector<Given> inTurn(int height, int pass = 0)
{
    std::vector<Given> rows;
    for (int y = 0; y < height; ++y)
        rows.push_back({ y, pass });
    return rows;
}

struct Case
{
    const char* name;
    int width;
    int height;
    std::function<std::vector<Given>()> rows;
    std::vector<size_t> flushAfter;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> table {
        { "rows in turn", 150, 700, [] { return inTurn(700); }, {} },
        { "one tile wide and two tall", 64, 128, [] { return inTurn(128); }, {} },
        { "narrower than a tile", 7, 70, [] { return inTurn(70); }, {} },
        { "uniform tiles", 200, 300, [] { return inTurn(300, -1); }, {} },
        { "even field, then odd field", 150, 333,
            [] {
                std::vector<Given> rows;
                for (int first : { 0, 1 })
                    for (int y = first; y < 333; y += 2)
                        rows.push_back({ y, 0 });
                return rows;
            },
            {} },
        { "a row given twice keeps the later one", 150, 200,
            [] {
                std::vector<Given> rows = inTurn(200);
                rows.insert(rows.begin() + 10, { 9, 5 });
                rows.insert(rows.begin() + 100, { 99, 6 });
                return rows;
            },
            {} },
        { "a band taken up again after others", 150, 300,
            [] {
                std::vector<Given> rows = inTurn(300);
                for (int y = 0; y < 64; y += 3)
                    rows.push_back({ y, 7 });
                for (int y = 250; y < 300; ++y)
                    rows.push_back({ y, 8 });
                return rows;
            },
            {} },
        { "rows never given, a whole band among them", 150, 300,
            [] {
                std::vector<Given> rows;
                for (int y = 0; y < 300; ++y)
                    if ((y < 64 || y >= 128) && y % 11 != 4 && y < 290)
                        rows.push_back({ y, 0 });
                return rows;
            },
            {} },
        { "flushed in the middle of bands", 150, 300, [] { return inTurn(300); }, { 0, 30, 63, 64, 200 } },
    };
    return table;
}

class RawRowBandTest : public ::testing::Test
{
protected:
    void TearDown() override { QThreadPool::globalInstance()->setMaxThreadCount(m_saved); }

private:
    int m_saved = QThreadPool::globalInstance()->maxThreadCount();
};

TEST_F(RawRowBandTest, LeavesWhatRowByRowWritesLeave)
{
    for (int threads : { ManyThreads, 1 }) {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        for (const Case& c : cases()) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads");
            const std::vector<Given> rows = c.rows();
            const Seen expected = seen(rowByRow(c.width, c.height, rows));
            const Seen got = seen(banded(c.width, c.height, rows, c.flushAfter));
            ASSERT_EQ(got.elements.size(), expected.elements.size());
            EXPECT_TRUE(got.elements == expected.elements);
            EXPECT_TRUE(got.uniform == expected.uniform);
        }
    }
}

// A reader that fails in the middle (a damaged file) loses its plane before the band: the writes
// still under way end into channels that outlive the plane, and nothing is written after.
TEST_F(RawRowBandTest, ReaderFailingWhileBandsAreWritten)
{
    QThreadPool::globalInstance()->setMaxThreadCount(ManyThreads);
    for (int given : { 1, 64, 65, 200, 640 }) {
        SCOPED_TRACE(given);
        auto band = std::make_unique<RawRowBand>();
        auto plane = std::make_unique<PixelPlane>(freshPlane(300, 700));
        band->begin(*plane, 300);
        for (int y = 0; y < given; ++y) {
            Pixel* line = band->row(unsigned(y));
            for (int x = 0; x < 300; ++x)
                line[x] = contents(x, y, 0);
        }
        plane.reset();
        band.reset();
    }
}

// A band begun again on the same plane object drops the rows it held for the old contents: none
// of them reaches the rows that the new contents leave alone.
TEST_F(RawRowBandTest, BeginDropsRowsOfEarlierContents)
{
    QThreadPool::globalInstance()->setMaxThreadCount(ManyThreads);
    PixelPlane plane = freshPlane(150, 200);
    RawRowBand band;
    band.begin(plane, 150);
    for (int y = 0; y < 100; ++y) {
        Pixel* line = band.row(unsigned(y));
        for (int x = 0; x < 150; ++x)
            line[x] = contents(x, y, 3);
    }
    PixelPlane fresh = freshPlane(150, 200);
    plane.swap(fresh);
    band.begin(plane, 150);
    std::vector<Given> rows;
    for (int y = 0; y < 200; ++y)
        if (y < 50 || y >= 150)
            rows.push_back({ y, 0 });
    for (const Given& g : rows) {
        Pixel* line = band.row(unsigned(g.y));
        for (int x = 0; x < 150; ++x)
            line[x] = contents(x, g.y, g.pass);
    }
    band.flush();
    EXPECT_TRUE(seen(plane) == seen(rowByRow(150, 200, rows)));
}

} // namespace test_rawrowband
