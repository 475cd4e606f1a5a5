// Bayer demosaicing: edge-directed colour differences over a streaming window of rows.
//
// Green is interpolated first along the row or the column, whichever shows the smaller variation
// of colour differences around the site (three-row sums of gradients), each side weighted by the
// inverse of its local gradient; the other chroma follows from the four diagonals, and both chroma
// of green sites from the flagged direction. Rows are written back only after the window has moved
// past every row that still reads their raw samples, so working in place equals working on a copy.
//
// Large planes are cut into bands of whole tile rows, each run on its own thread. A band starts its
// window WarmUpRows above its first row, so every value it writes depends only on raw samples, as
// in one pass from the top; the raw rows it reads from its neighbours' bands are copied before any
// band writes. The result equals the single pass bit for bit whatever the number of bands.

#include "formats/raw/camerasensor.h"

#include "base/progressdata.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/processing/workerteam.h"
#include "datastorage/tiles/datachannel.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "formats/progresshelper.h"
#include "formats/raw/rawrows.h"
#include "formats/raw/sensorcolor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace Nuvra::Document::FileFormat {

using namespace Nuvra::DataStorage;
using namespace RawRows;
using Nuvra::Detail::RectT;

namespace {

// Rows of the window and the rings (row numbers are absolute; rings address them modulo).
constexpr int WindowRows = 10;
constexpr int DifferenceRows = 11;
constexpr int SumRows = 3;
constexpr int FlagRows = 3;
constexpr int Border = 2;
constexpr int MinRows = 8;
// Rows a band's window runs before its first written row: more than every stage's reach together
// (raw -> three difference steps -> gradients -> sums -> flags -> green -> chroma), so values left
// in the rings from before the start never reach a written row.
constexpr int WarmUpRows = 32;
// Rows the window reads below the row it writes.
constexpr int LookAheadRows = 8;
// Bands are whole tile rows (no two threads write one tile) and at least this many tile rows.
constexpr int MinBandTileRows = 4;
// Rows a band reads, and writes, at a time: a divisor of the tile side, so that every block lies
// in one tile row. The rows written lie above every row still to be read, so a block read from a
// tile that holds finished rows reads raw rows only; a quarter tile keeps a band's buffers small
// while each tile access still moves a quarter of its tile.
constexpr int ReadRows = TileSide / 4;

inline float weight(float d1, float d2) noexcept
{
    return 1.0f / float(1.0 + 127.5 * (double(d1) + double(d2)));
}

// Negative results and NaN become 0.
inline float floored(float v) noexcept
{
    return v > 0.0f ? v : 0.0f;
}

// The record's colour by index, as channel() picks it (indices above 2 do not occur here).
using Part = float RGBf::*;
constexpr Part Parts[3] = { &RGBf::red, &RGBf::green, &RGBf::blue };

struct Differences
{
    BorderRow<RGBf> h, v;
};

// Raw rows of the plane that bands read outside their own rows, copied before any band writes.
using BorrowedRows = std::map<int, BorderRow<RGBf>>;

// Rows top..top+rows-1 of the three channels, one plane of floats each.
struct TileRows
{
    int top = 0;
    int rows = 0;
    std::vector<float> planes[3];

    bool holds(int y) const noexcept { return y >= top && y < top + rows; }
    float* row(int k, int y, int w) noexcept { return planes[k].data() + size_t(y - top) * size_t(w); }
};

// The plane's float red, green and blue channels, made the plane's own before the bands start:
// bands read and write them tile by tile, never through the plane, whose channel slots would
// otherwise be swapped under a band by another band's first write. A band moves ReadRows rows
// at a time: every tile access takes its channel's lock, which all bands share, once per block
// rather than once per image row (a tile still shared with another plane is copied at the first
// block written into it).
class BandChannels
{
public:
    explicit BandChannels(PixelPlane& plane)
    {
        const Channel codes[3] = { ChRed, ChGreen, ChBlue };
        for (int k = 0; k < 3; ++k) {
            m_channels[k] = plane.channelReadWrite(codes[k]);
            m_usable = m_usable && m_channels[k] && m_channels[k]->channelType() == TypeFloat;
        }
    }
    bool usable() const noexcept { return m_usable; }

    // Rows top..bottom-1 into the block.
    void read(int top, int bottom, TileRows& block) const
    {
        const int w = m_channels[0]->width();
        block.top = top;
        block.rows = bottom - top;
        for (int k = 0; k < 3; ++k) {
            block.planes[k].resize(size_t(block.rows) * size_t(w));
            getData(*m_channels[k], RectT<int>(0, top, w, bottom), block.planes[k].data(), unsigned(w * sizeof(float)));
        }
    }

    // The block's rows up to bottom-1.
    void write(int bottom, const TileRows& block) const
    {
        const int w = m_channels[0]->width();
        for (int k = 0; k < 3; ++k)
            setData(*m_channels[k], RectT<int>(0, block.top, w, bottom), block.planes[k].data(),
                unsigned(w * sizeof(float)));
    }

private:
    DataChannel* m_channels[3] {};
    bool m_usable = true;
};

// Where a band reads and writes: its own rows through the channels, others from the copies.
struct BandSource
{
    const BandChannels& channels;
    const BorrowedRows& borrowed;
};

class BayerDemosaic
{
public:
    // Rows first..end-1 are written; without a band source every row is read and written through
    // the plane, with one rows outside first..end-1 are read from its copies.
    BayerDemosaic(PixelPlane& plane, const QByteArray& pattern, int first, int end, const BandSource* band)
        : m_plane(plane)
        , m_colour(pattern)
        , m_w(plane.width())
        , m_h(plane.height())
        , m_raw(WindowRows, BorderRow<RGBf>(m_w, Border))
        , m_diff(DifferenceRows, Differences { BorderRow<RGBf>(m_w, Border), BorderRow<RGBf>(m_w, Border) })
        , m_sumH(SumRows, BorderRow<float>(m_w, Border))
        , m_sumV(SumRows, BorderRow<float>(m_w, Border))
        , m_flags(FlagRows, BorderRow<std::uint8_t>(m_w, Border))
        , m_gradH(m_w, Border)
        , m_gradV(m_w, Border)
        , m_first(first)
        , m_end(end)
        , m_band(band)
    {
    }

    void run(ProgressData* progress);

private:
    // Colour index of a site: 0 red, 1 green, 2 blue (codes above 2 count as blue).
    unsigned colour(int r, int x) const noexcept
    {
        const unsigned k = m_colour(unsigned(x), unsigned(r));
        return k > 2 ? 2u : k;
    }
    bool green(int r, int x) const noexcept { return colour(r, x) == 1; }
    // For a row whose sites alternate green and one other colour (every row of a Bayer pattern),
    // the column parity of the other colour; -1 for any other row. A stage then visits its sites
    // two columns apart with the colours fixed, in the order of the general loop, which tests
    // every site.
    int chromaParity(int r) const noexcept
    {
        const bool g0 = green(r, 0);
        return g0 == green(r, 1) ? -1 : (g0 ? 1 : 0);
    }
    // Calls site(x, at, next, below) for the sites of row r that are green (`wantGreen`) or not,
    // in column order, with the colours at (r, x), (r, x + 1) and (r + 1, x).
    template <class Site> void forSites(int r, bool wantGreen, const Site& site) const
    {
        const int p = chromaParity(r);
        if (p >= 0) {
            const int first = wantGreen ? 1 - p : p;
            const unsigned at = colour(r, first), next = colour(r, first + 1), below = colour(r + 1, first);
            for (int x = first; x < m_w; x += 2)
                site(x, at, next, below);
            return;
        }
        for (int x = 0; x < m_w; ++x)
            if (green(r, x) == wantGreen)
                site(x, colour(r, x), colour(r, x + 1), colour(r + 1, x));
    }
    // Rows above the image repeat rows 0 and 1 with period 2.
    BorderRow<RGBf>& raw(int r) noexcept
    {
        while (r < -2)
            r += 2;
        return m_raw[r];
    }
    float sample(int r, int x) noexcept { return channel(raw(r).at(x), colour(r, x)); }

    void prologue();
    void warmUp();
    void step(int y);
    void refillRaw(BorderRow<RGBf>& row) const noexcept;
    template <class T> void refillInner(BorderRow<T>& row) const noexcept;
    void readRaw(int r);
    void readBandRow(int r, BorderRow<RGBf>& row);
    void writeBandRow(int y, const BorderRow<RGBf>& row);
    void differenceStep1(int r);
    void differenceStep2(int r);
    void differenceStep3(int r);
    void gradients(int r);
    void flags(int r);
    void stageB(int r);
    void stageC(int r);
    void stageD(int r);

    PixelPlane& m_plane;
    const SensorColor m_colour;
    const int m_w, m_h;
    RowRing<BorderRow<RGBf>> m_raw;
    RowRing<Differences> m_diff;
    RowRing<BorderRow<float>> m_sumH, m_sumV;
    RowRing<BorderRow<std::uint8_t>> m_flags;
    BorderRow<float> m_gradH, m_gradV;
    const int m_first, m_end;
    const BandSource* m_band;
    // A band's raw rows as read and its finished rows until their block is complete.
    TileRows m_rawRows;
    TileRows m_doneRows;
};

// Border columns repeat the two nearest columns with period 2.
void BayerDemosaic::refillRaw(BorderRow<RGBf>& row) const noexcept
{
    for (int c : { -2, -1, m_w, m_w + 1 })
        row.at(c) = row.at(inwardColumn(c, m_w, 2));
}

template <class T> void BayerDemosaic::refillInner(BorderRow<T>& row) const noexcept
{
    for (int c : { -1, m_w })
        row.at(c) = row.at(inwardColumn(c, m_w, 2));
}

void BayerDemosaic::readRaw(int r)
{
    BorderRow<RGBf>& row = raw(r);
    if (r < m_h && !m_band)
        readRow(m_plane, r, row);
    else if (r < m_h && r >= m_first && r < m_end)
        readBandRow(r, row);
    else if (r < m_h)
        row = m_band->borrowed.at(r);
    else
        row = raw(r - 2); // below the image: the rows repeat with period 2
    refillRaw(row);
}

// A band's own rows come ReadRows at a time, all raw still: the rows written so far lie above
// them, in tile rows before theirs.
void BayerDemosaic::readBandRow(int r, BorderRow<RGBf>& row)
{
    if (!m_rawRows.holds(r)) {
        const int top = r - r % ReadRows;
        m_band->channels.read(std::max(top, m_first), std::min(top + ReadRows, m_end), m_rawRows);
    }
    for (int k = 0; k < 3; ++k) {
        const float* line = m_rawRows.row(k, r, m_w);
        for (int x = 0; x < m_w; ++x)
            channel(row.at(x), unsigned(k)) = line[x];
    }
}

// Finished rows go out when their block of ReadRows rows, or the band, is complete.
void BayerDemosaic::writeBandRow(int y, const BorderRow<RGBf>& row)
{
    if (!m_doneRows.holds(y)) {
        m_doneRows.top = y;
        m_doneRows.rows = std::min(ReadRows - y % ReadRows, m_end - y);
        for (auto& plane : m_doneRows.planes)
            plane.resize(size_t(m_doneRows.rows) * size_t(m_w));
    }
    for (int k = 0; k < 3; ++k) {
        float* line = m_doneRows.row(k, y, m_w);
        for (int x = 0; x < m_w; ++x)
            line[x] = channel(row.at(x), unsigned(k));
    }
    if (y + 1 == m_doneRows.top + m_doneRows.rows)
        m_band->channels.write(y + 1, m_doneRows);
}

void BayerDemosaic::differenceStep1(int r)
{
    Differences& d = m_diff[r];
    const BorderRow<RGBf>& up = raw(r - 1);
    const BorderRow<RGBf>& at = raw(r);
    const BorderRow<RGBf>& down = raw(r + 1);
    std::fill(&d.h.at(0), &d.h.at(0) + m_w, RGBf());
    std::fill(&d.v.at(0), &d.v.at(0) + m_w, RGBf());
    forSites(r, false, [&](int x, unsigned k, unsigned, unsigned) {
        const float c = at.at(x).*Parts[k];
        d.h.at(x).green = c - (at.at(x - 1).green + at.at(x + 1).green) / 2.0f;
        d.v.at(x).green = c - (up.at(x).green + down.at(x).green) / 2.0f;
    });
    for (int c : { -1, m_w }) {
        d.h.at(c).green = d.h.at(inwardColumn(c, m_w, 2)).green;
        d.v.at(c).green = d.v.at(inwardColumn(c, m_w, 2)).green;
    }
}

void BayerDemosaic::differenceStep2(int r)
{
    Differences& d = m_diff[r];
    const Differences& up = m_diff[r - 1];
    const Differences& down = m_diff[r + 1];
    forSites(r, true, [&](int x, unsigned, unsigned ch, unsigned cv) {
        d.h.at(x).*Parts[ch] = -(d.h.at(x - 1).green + d.h.at(x + 1).green) / 2.0f;
        d.v.at(x).*Parts[ch] = -(d.v.at(x - 1).green + d.v.at(x + 1).green) / 2.0f;
        d.h.at(x).*Parts[cv] = -(up.h.at(x).green + down.h.at(x).green) / 2.0f;
        d.v.at(x).*Parts[cv] = -(up.v.at(x).green + down.v.at(x).green) / 2.0f;
        d.h.at(x).green = 0.0f;
        d.v.at(x).green = 0.0f;
    });
    refillInner(d.h);
    refillInner(d.v);
}

void BayerDemosaic::differenceStep3(int r)
{
    Differences& d = m_diff[r];
    const Differences& up = m_diff[r - 1];
    const Differences& down = m_diff[r + 1];
    forSites(r, false, [&](int x, unsigned k, unsigned, unsigned) {
        const Part c = Parts[k];
        const Part o = Parts[2 - k];
        auto gap = [&](const RGBf& p) { return p.*o - p.*c; };
        const float h = (gap(d.h.at(x - 1)) + gap(d.h.at(x + 1))) / 2.0f;
        const float v = (gap(up.v.at(x)) + gap(down.v.at(x))) / 2.0f;
        d.h.at(x).*c = 0.0f;
        d.v.at(x).*c = 0.0f;
        d.h.at(x).*o = h;
        d.v.at(x).*o = v;
    });
    refillInner(d.h);
    refillInner(d.v);
}

// Gradient row r and its three-column sums.
void BayerDemosaic::gradients(int r)
{
    const Differences& d = m_diff[r];
    const Differences& up = m_diff[r - 1];
    const Differences& down = m_diff[r + 1];
    auto distance = [](const RGBf& a, const RGBf& b) {
        return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
    };
    for (int x = 0; x < m_w; ++x) {
        m_gradH.at(x) = distance(d.h.at(x + 1), d.h.at(x - 1));
        m_gradV.at(x) = distance(down.v.at(x), up.v.at(x));
    }
    refillInner(m_gradH);
    refillInner(m_gradV);
    BorderRow<float>& sh = m_sumH[r];
    BorderRow<float>& sv = m_sumV[r];
    for (int x = 0; x < m_w; ++x) {
        sh.at(x) = m_gradH.at(x - 1) + m_gradH.at(x) + m_gradH.at(x + 1);
        sv.at(x) = m_gradV.at(x - 1) + m_gradV.at(x) + m_gradV.at(x + 1);
    }
}

// Horizontal where the vertical sums exceed the horizontal ones; ties go vertical.
void BayerDemosaic::flags(int r)
{
    BorderRow<std::uint8_t>& f = m_flags[r];
    const BorderRow<float>&sh0 = m_sumH[r - 1], &sh1 = m_sumH[r], &sh2 = m_sumH[r + 1];
    const BorderRow<float>&sv0 = m_sumV[r - 1], &sv1 = m_sumV[r], &sv2 = m_sumV[r + 1];
    // Through plain pointers: a byte store may alias the rows' own members, which would be read
    // again for every column.
    const float *h0 = &sh0.at(0), *h1 = &sh1.at(0), *h2 = &sh2.at(0);
    const float *v0 = &sv0.at(0), *v1 = &sv1.at(0), *v2 = &sv2.at(0);
    std::uint8_t* out = &f.at(0);
    for (int x = 0; x < m_w; ++x)
        out[x] = (v0[x] + v1[x] + v2[x]) > (h0[x] + h1[x] + h2[x]) ? 1 : 0;
}

// Green at the chroma sites of row r, along the flagged direction.
void BayerDemosaic::stageB(int r)
{
    BorderRow<RGBf>& at = raw(r);
    const BorderRow<RGBf>&up1 = raw(r - 1), &up2 = raw(r - 2), &down1 = raw(r + 1), &down2 = raw(r + 2);
    const BorderRow<std::uint8_t>& f = m_flags[r];
    forSites(r, false, [&](int x, unsigned k, unsigned, unsigned) {
        const Part c = Parts[k];
        const float C = at.at(x).*c;
        float ga, gb, ca, cb;
        if (f.at(x)) {
            ga = at.at(x - 1).green;
            gb = at.at(x + 1).green;
            ca = at.at(x - 2).*c;
            cb = at.at(x + 2).*c;
        } else {
            ga = up1.at(x).green;
            gb = down1.at(x).green;
            ca = up2.at(x).*c;
            cb = down2.at(x).*c;
        }
        const float dg = std::abs(ga - gb);
        const float wa = weight(std::abs(ca - C), dg);
        const float wb = weight(std::abs(cb - C), dg);
        at.at(x).green = floored(C + (wa * (ga - (C + ca) / 2.0f) + wb * (gb - (C + cb) / 2.0f)) / (wa + wb));
    });
    refillRaw(at);
}

// The other chroma at the chroma sites of row r, from the four diagonals.
void BayerDemosaic::stageC(int r)
{
    BorderRow<RGBf>& at = raw(r);
    const BorderRow<RGBf>&up1 = raw(r - 1), &up2 = raw(r - 2), &down1 = raw(r + 1), &down2 = raw(r + 2);
    forSites(r, false, [&](int x, unsigned k, unsigned, unsigned) {
        const Part c = Parts[k];
        const Part o = Parts[2 - k];
        const float C = at.at(x).*c;
        const RGBf &ul = up1.at(x - 1), &dr = down1.at(x + 1), &ur = up1.at(x + 1), &dl = down1.at(x - 1);
        const float main = std::abs(ul.*o - dr.*o);
        const float anti = std::abs(dl.*o - ur.*o);
        const float wul = weight(std::abs(up2.at(x - 2).*c - C), main);
        const float wdr = weight(std::abs(down2.at(x + 2).*c - C), main);
        const float wur = weight(std::abs(up2.at(x + 2).*c - C), anti);
        const float wdl = weight(std::abs(down2.at(x - 2).*c - C), anti);
        const float sum
            = wul * (ul.*o - ul.green) + wdr * (dr.*o - dr.green) + wur * (ur.*o - ur.green) + wdl * (dl.*o - dl.green);
        at.at(x).*o = floored(at.at(x).green + sum / (wul + wdr + wur + wdl));
    });
    refillRaw(at);
}

// Both chroma at the green sites of row r, along the site's flag.
void BayerDemosaic::stageD(int r)
{
    BorderRow<RGBf>& at = raw(r);
    const BorderRow<RGBf>&up1 = raw(r - 1), &up2 = raw(r - 2), &down1 = raw(r + 1), &down2 = raw(r + 2);
    const BorderRow<std::uint8_t>& f = m_flags[r];
    forSites(r, true, [&](int x, unsigned, unsigned next, unsigned below) {
        const float G = at.at(x).green;
        const RGBf *a, *b;
        float w1, w2;
        if (f.at(x)) {
            a = &at.at(x - 1);
            b = &at.at(x + 1);
            const float d = std::abs(a->*Parts[next] - b->*Parts[next]);
            w1 = weight(std::abs(at.at(x - 2).green - G), d);
            w2 = weight(std::abs(at.at(x + 2).green - G), d);
        } else {
            a = &up1.at(x);
            b = &down1.at(x);
            const float d = std::abs(a->*Parts[below] - b->*Parts[below]);
            w1 = weight(std::abs(up2.at(x).green - G), d);
            w2 = weight(std::abs(down2.at(x).green - G), d);
        }
        const float red = G + (w1 * (a->red - a->green) + w2 * (b->red - b->green)) / (w1 + w2);
        const float blue = G + (w1 * (a->blue - a->green) + w2 * (b->blue - b->green)) / (w1 + w2);
        at.at(x).red = floored(red);
        at.at(x).blue = floored(blue);
    });
    refillRaw(at);
}

// The first rows: rows above the image repeat rows 0 and 1.
void BayerDemosaic::prologue()
{
    for (int r = 0; r <= 6; ++r)
        readRaw(r);
    raw(-2) = raw(0);
    raw(-1) = raw(1);
    for (int r = -4; r <= 5; ++r)
        differenceStep1(r);
    for (int r = -3; r <= 4; ++r)
        differenceStep2(r);
    for (int r = -2; r <= 3; ++r)
        differenceStep3(r);
    for (int r = -1; r <= 1; ++r)
        gradients(r);
    flags(0);
    stageB(0);
    gradients(2);
    flags(1);
    stageB(1);
    raw(-1) = raw(1);
    stageC(0);
}

// A band below the first: the window runs from WarmUpRows above the band without writing.
void BayerDemosaic::warmUp()
{
    const int start = m_first - WarmUpRows;
    for (int r = start - 2; r <= start + 6; ++r)
        readRaw(r);
    for (int y = start; y < m_first; ++y)
        step(y);
}

// One turn of the window; afterwards row y holds its three colours.
void BayerDemosaic::step(int y)
{
    readRaw(y + 7);
    differenceStep1(y + 6);
    differenceStep2(y + 5);
    differenceStep3(y + 4);
    gradients(y + 3);
    flags(y + 2);
    stageB(y + 2);
    stageC(y + 1);
    if (y == 0)
        raw(-1) = raw(1);
    stageD(y);
}

void BayerDemosaic::run(ProgressData* progress)
{
    if (m_first == 0)
        prologue();
    else
        warmUp();
    const ProgressHelper helper(progress);
    for (int y = m_first; y < m_end; ++y) {
        step(y);
        if (m_band)
            writeBandRow(y, raw(y));
        else
            writeRow(m_plane, y, raw(y));
        helper.NextStep();
    }
}

// Band edges in rows: whole tile rows, one band per thread at most.
std::vector<int> bandEdges(int height)
{
    const int tileRows = (height + TileSide - 1) / TileSide;
    const int threads = DataStorage::resolveThreads(0);
    const int bands = std::max(1, std::min(threads, tileRows / MinBandTileRows));
    std::vector<int> edges;
    for (int k = 0; k <= bands; ++k)
        edges.push_back(std::min(height, int(static_cast<long long>(tileRows) * k / bands) * TileSide));
    return edges;
}

BorrowedRows borrowRows(const PixelPlane& plane, const std::vector<int>& edges)
{
    BorrowedRows rows;
    for (size_t k = 1; k + 1 < edges.size(); ++k) {
        const int from = std::max(0, edges[k] - WarmUpRows - 2);
        const int to = std::min(plane.height(), edges[k] + LookAheadRows);
        for (int r = from; r < to; ++r) {
            BorderRow<RGBf> row(plane.width(), Border);
            readRow(plane, r, row);
            rows.emplace(r, std::move(row));
        }
    }
    return rows;
}

} // namespace

void CameraSensor::DeMosaic(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    if (plane.height() < MinRows || plane.width() <= 0)
        return;
    ProgressDataIsolation isolation(progress);
    ProgressHelper(progress).setEstimate(plane.height());
    const std::vector<int> edges = bandEdges(plane.height());
    const BandChannels channels(plane);
    if (edges.size() == 2 || !channels.usable()) {
        BayerDemosaic(plane, pattern, 0, plane.height(), nullptr).run(progress);
        return;
    }
    const BorrowedRows borrowed = borrowRows(plane, edges);
    const BandSource band { channels, borrowed };
    DataStorage::parallelRows(int(edges.size()) - 1, 1, int(edges.size()) - 1, [&](int first, int end) {
        for (int k = first; k < end; ++k)
            BayerDemosaic(plane, pattern, edges[size_t(k)], edges[size_t(k) + 1], &band).run(progress);
    });
}

} // namespace Nuvra::Document::FileFormat
