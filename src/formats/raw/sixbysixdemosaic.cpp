// Demosaicing of 6 x 6 colour filter patterns: for every site two complete candidates, one
// interpolated along the row and one along the column, and the one whose neighbourhood is smoother.
//
// Rows 0 to 5 come from the row pipeline run upward from below them, the other rows from the same
// pipeline run downward. Each pass starts far enough outside the rows it keeps that every stage of
// those rows has run on their own rows' data: nothing is carried from one pass into the other, and
// no record keeps values of the row that used its ring slot before. Rows outside the image repeat
// the six nearest rows (the pattern's period) and take their colours with their data.

#include "formats/raw/camerasensor.h"

#include "base/progressdata.h"
#include "formats/progresshelper.h"
#include "formats/raw/rawrows.h"
#include "formats/raw/sensorcolor.h"

#include <array>
#include <cmath>

namespace Nuvra::Document::FileFormat {

using namespace Nuvra::DataStorage;
using namespace RawRows;

namespace {

constexpr int MinRows = 8;
constexpr int Border = 2;
constexpr int RawRingRows = 8;
constexpr int DifferenceRows = 13;
// Rows written by the upward pass, and where each pass starts so that the first row it keeps has
// every stage behind it.
constexpr int TopRows = 6;
constexpr int Period = 6;
constexpr int UpwardStart = 18;
constexpr int DownwardStart = -12;

class SixBySixDemosaic
{
public:
    SixBySixDemosaic(PixelPlane& plane, const QByteArray& pattern)
        : m_plane(plane)
        , m_colour(pattern)
        , m_w(plane.width())
        , m_h(plane.height())
        , m_raw(RawRingRows, BorderRow<RGBf>(m_w, Border))
        , m_a(DifferenceRows, BorderRow<RGBf>(m_w, Border))
        , m_b(DifferenceRows, BorderRow<RGBf>(m_w, Border))
        , m_oa(3, BorderRow<RGBf>(m_w, Border))
        , m_ob(3, BorderRow<RGBf>(m_w, Border))
        , m_fa(3, BorderRow<float>(m_w, Border))
        , m_fb(3, BorderRow<float>(m_w, Border))
        , m_out(m_w, Border)
    {
        const int w = m_w;
        const int ideal[4] = { 4, 5, w - 6, w - 5 };
        const int border[4] = { -2, -1, w, w + 1 };
        for (int i = 0; i < 4; ++i)
            m_sources[size_t(i)] = ideal[i] >= 0 && ideal[i] < w ? ideal[i] : inwardColumn(border[i], w, 2);
    }

    void run(ProgressData* progress);

private:
    // The image row whose samples (and colours) row r holds: rows outside repeat the six nearest,
    // so the pattern goes on with its own period and every site keeps the neighbours it expects.
    int sourceRow(int r) const noexcept
    {
        if (r < 0)
            return (r % Period + Period) % Period;
        if (r >= m_h)
            return m_h - Period + (r - m_h) % Period;
        return r;
    }
    unsigned byte(int r, int x) const noexcept
    {
        // Border columns hold the data of the columns six inward, so their colours wrap the same way.
        return m_colour(unsigned((x % 6 + 6) % 6), unsigned(sourceRow(r)));
    }
    static bool isGreen(unsigned k) noexcept { return k == 1; }
    static unsigned asChannel(unsigned k) noexcept { return k > 2 ? 2u : k; }
    static unsigned otherOf(unsigned c) noexcept { return c >= 2 ? 0u : 2u - c; }
    float G(int r, int x) noexcept { return m_raw[r].at(x).green; }

    template <class T> void refill(BorderRow<T>& row) const noexcept
    {
        row.at(-2) = row.at(m_sources[0]);
        row.at(-1) = row.at(m_sources[1]);
        row.at(m_w) = row.at(m_sources[2]);
        row.at(m_w + 1) = row.at(m_sources[3]);
    }
    void refillGreen(BorderRow<RGBf>& row) const noexcept
    {
        row.at(-2).green = row.at(m_sources[0]).green;
        row.at(-1).green = row.at(m_sources[1]).green;
        row.at(m_w).green = row.at(m_sources[2]).green;
        row.at(m_w + 1).green = row.at(m_sources[3]).green;
    }

    void saveEdgeRows();
    void loadRaw(int r);
    void clearRings();
    void stage1(int r);
    void stage2(int r);
    void stage3(int r);
    void stage4(int r);
    void stage5(int r);
    void stage6(int r);
    void decide(int r);
    // One turn of the pipeline whose newest raw row is `top` + 7 d and whose decided row is `top`.
    void step(int top, int d);

    PixelPlane& m_plane;
    const SensorColor6x6 m_colour;
    const int m_w, m_h;
    RowRing<BorderRow<RGBf>> m_raw;
    RowRing<BorderRow<RGBf>> m_a, m_b;
    RowRing<BorderRow<RGBf>> m_oa, m_ob;
    RowRing<BorderRow<float>> m_fa, m_fb;
    BorderRow<RGBf> m_out;
    std::array<int, 4> m_sources {};
    // The rows that the passes read after they have been written back: the top rows (read by the
    // downward pass) and the last six (the rows below the image repeat them).
    std::vector<BorderRow<RGBf>> m_saved;
};

void SixBySixDemosaic::saveEdgeRows()
{
    m_saved.assign(size_t(TopRows + Period), BorderRow<RGBf>(m_w, Border));
    for (int r = 0; r < TopRows; ++r)
        readRow(m_plane, r, m_saved[size_t(r)]);
    for (int r = 0; r < Period; ++r)
        readRow(m_plane, m_h - Period + r, m_saved[size_t(TopRows + r)]);
}

void SixBySixDemosaic::loadRaw(int r)
{
    const int s = sourceRow(r);
    BorderRow<RGBf>& row = m_raw[r];
    if (s < TopRows)
        row = m_saved[size_t(s)];
    else if (s >= m_h - Period)
        row = m_saved[size_t(TopRows + s - (m_h - Period))];
    else
        readRow(m_plane, s, row);
    refill(row);
}

void SixBySixDemosaic::clearRings()
{
    for (int i = 0; i < DifferenceRows; ++i) {
        m_a[i].clear();
        m_b[i].clear();
    }
    for (int i = 0; i < 3; ++i) {
        m_oa[i].clear();
        m_ob[i].clear();
        m_fa[i].clear();
        m_fb[i].clear();
    }
}

// Green differences where both neighbours along the row (column) are green.
void SixBySixDemosaic::stage1(int r)
{
    BorderRow<RGBf>& a = m_a[r];
    BorderRow<RGBf>& b = m_b[r];
    const BorderRow<RGBf>& at = m_raw[r];
    for (int x = 0; x < m_w; ++x) {
        // The whole record starts clean: nothing of the row that used this slot before survives.
        a.at(x) = RGBf();
        b.at(x) = RGBf();
        const unsigned k = byte(r, x);
        if (isGreen(k))
            continue;
        const float v = channel(at.at(x), asChannel(k));
        if (isGreen(byte(r, x - 1)) && isGreen(byte(r, x + 1)))
            a.at(x).green = v - (at.at(x - 1).green + at.at(x + 1).green) / 2.0f;
        if (isGreen(byte(r - 1, x)) && isGreen(byte(r + 1, x)))
            b.at(x).green = v - (G(r - 1, x) + G(r + 1, x)) / 2.0f;
    }
    refillGreen(a);
    refillGreen(b);
}

// One-sided green differences, weighted by distance.
void SixBySixDemosaic::stage2(int r)
{
    BorderRow<RGBf>& a = m_a[r];
    BorderRow<RGBf>& b = m_b[r];
    const BorderRow<RGBf>& at = m_raw[r];
    for (int x = 0; x < m_w; ++x) {
        const unsigned k = byte(r, x);
        if (isGreen(k))
            continue;
        const float v = channel(at.at(x), asChannel(k));
        const bool l = isGreen(byte(r, x - 1)), rt = isGreen(byte(r, x + 1));
        const bool u = isGreen(byte(r - 1, x)), d = isGreen(byte(r + 1, x));
        if (l && !rt)
            a.at(x).green = v - (2.0f * at.at(x - 1).green + at.at(x + 2).green) / 3.0f;
        else if (rt && !l)
            a.at(x).green = v - (at.at(x - 2).green + 2.0f * at.at(x + 1).green) / 3.0f;
        if (u && !d)
            b.at(x).green = v - (2.0f * G(r - 1, x) + G(r + 2, x)) / 3.0f;
        else if (d && !u)
            b.at(x).green = v - (G(r - 2, x) + 2.0f * G(r + 1, x)) / 3.0f;
    }
    refillGreen(a);
    refillGreen(b);
}

// Single greens (the same colour left and right).
void SixBySixDemosaic::stage3(int r)
{
    BorderRow<RGBf>& a = m_a[r];
    BorderRow<RGBf>& b = m_b[r];
    const BorderRow<RGBf>& at = m_raw[r];
    const BorderRow<RGBf>& up = m_raw[r - 1];
    const BorderRow<RGBf>& down = m_raw[r + 1];
    for (int x = 0; x < m_w; ++x) {
        if (!isGreen(byte(r, x)) || byte(r, x - 1) != byte(r, x + 1))
            continue;
        const unsigned ch = asChannel(byte(r, x - 1));
        const unsigned cv = asChannel(byte(r - 1, x));
        const float g = at.at(x).green;
        channel(a.at(x), ch) = g - (channel(at.at(x - 1), ch) + channel(at.at(x + 1), ch)) / 2.0f;
        channel(b.at(x), ch) = -(b.at(x + 1).green + b.at(x - 1).green) / 2.0f;
        channel(a.at(x), cv) = -(m_a[r - 1].at(x).green + m_a[r + 1].at(x).green) / 2.0f;
        channel(b.at(x), cv) = g - (channel(up.at(x), cv) + channel(down.at(x), cv)) / 2.0f;
    }
    refill(a);
    refill(b);
}

// Block greens: the four nearest sites of each colour, nearest first.
void SixBySixDemosaic::stage4(int r)
{
    for (int x = 0; x < m_w; ++x) {
        if (!isGreen(byte(r, x)) || byte(r, x - 1) == byte(r, x + 1))
            continue;
        const bool l = isGreen(byte(r, x - 1)), rt = isGreen(byte(r, x + 1));
        const bool u = isGreen(byte(r - 1, x)), d = isGreen(byte(r + 1, x));
        int sx, sy;
        if ((l || u) && (rt || u) && (l || d)) {
            sx = 1;
            sy = 1;
        } else if ((l || u) && (rt || u)) {
            sx = -1;
            sy = 1;
        } else if (l || u) {
            sx = 1;
            sy = -1;
        } else {
            sx = -1;
            sy = -1;
        }
        const unsigned ch = asChannel(byte(r, x + sx));
        const unsigned cv = asChannel(byte(r + sy, x));
        auto nearest
            = [](float a, float b, float c, float d) { return -(((a * 0.5f + b) * 0.5f + c) * 0.5f + d) / 1.875f; };
        for (RowRing<BorderRow<RGBf>>* ring : { &m_a, &m_b }) {
            auto dS = [&](int rr, int xx) { return (*ring)[rr].at(xx).green; };
            channel((*ring)[r].at(x), ch)
                = nearest(dS(r - 2 * sy, x), dS(r - sy, x - 2 * sx), dS(r + sy, x - sx), dS(r, x + sx));
        }
        for (RowRing<BorderRow<RGBf>>* ring : { &m_a, &m_b }) {
            auto dS = [&](int rr, int xx) { return (*ring)[rr].at(xx).green; };
            channel((*ring)[r].at(x), cv)
                = nearest(dS(r, x - 2 * sx), dS(r - 2 * sy, x - sx), dS(r - sy, x + sx), dS(r + sy, x));
        }
    }
    refill(m_a[r]);
    refill(m_b[r]);
}

// The row-wise and column-wise candidates of every site.
void SixBySixDemosaic::stage5(int r)
{
    const BorderRow<RGBf>& at = m_raw[r];
    BorderRow<RGBf>& oa = m_oa[r];
    BorderRow<RGBf>& ob = m_ob[r];
    auto keep = [](float e) { return e < 0.0f ? 0.0f : e; };
    for (int x = 0; x < m_w; ++x) {
        const unsigned k = byte(r, x);
        RGBf& da = m_a[r].at(x);
        RGBf& db = m_b[r].at(x);
        if (isGreen(k)) {
            const float g = at.at(x).green;
            oa.at(x) = RGBf { keep(g - da.red), g, keep(g - da.blue) };
            ob.at(x) = RGBf { keep(g - db.red), g, keep(g - db.blue) };
            continue;
        }
        const unsigned c = asChannel(k);
        const unsigned co = otherOf(c);
        const float v = channel(at.at(x), c);
        channel(da, c) = 0.0f;
        channel(db, c) = 0.0f;
        auto eA = [&](int rr, int xx) {
            const RGBf& p = m_a[rr].at(xx);
            return channel(p, co) - channel(p, c);
        };
        auto eB = [&](int rr, int xx) {
            const RGBf& p = m_b[rr].at(xx);
            return channel(p, co) - channel(p, c);
        };
        const unsigned left = byte(r, x - 1), right = byte(r, x + 1);
        const unsigned up = byte(r - 1, x), down = byte(r + 1, x);
        float ta, tb;
        if (left == right)
            ta = (eA(r, x + 1) + eA(r, x - 1)) / 2.0f;
        else if (!isGreen(left))
            ta = (eA(r, x + 1) + (eA(r - 1, x - 1) + eA(r + 1, x - 1)) / 2.0f) / 2.0f;
        else
            ta = ((eA(r - 1, x + 1) + eA(r + 1, x + 1)) / 2.0f + eA(r, x - 1)) / 2.0f;
        if (up == down)
            tb = (eB(r - 1, x) + eB(r + 1, x)) / 2.0f;
        else if (!isGreen(up))
            tb = ((eB(r - 1, x - 1) + eB(r - 1, x + 1)) / 2.0f + eB(r + 1, x)) / 2.0f;
        else
            tb = (eB(r - 1, x) + (eB(r + 1, x - 1) + eB(r + 1, x + 1)) / 2.0f) / 2.0f;
        channel(da, co) = ta;
        channel(db, co) = tb;
        RGBf ca, cb;
        channel(ca, c) = v;
        channel(ca, co) = v - ta;
        ca.green = v - da.green;
        channel(cb, c) = v;
        channel(cb, co) = v - tb;
        cb.green = v - db.green;
        oa.at(x) = ca;
        ob.at(x) = cb;
    }
}

void SixBySixDemosaic::stage6(int r)
{
    auto distance = [](const RGBf& p, const RGBf& q) {
        return std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue);
    };
    BorderRow<float>& fa = m_fa[r];
    BorderRow<float>& fb = m_fb[r];
    const BorderRow<RGBf>& oa = m_oa[r];
    const BorderRow<RGBf>& obUp = m_ob[r - 1];
    const BorderRow<RGBf>& obDown = m_ob[r + 1];
    for (int x = 0; x < m_w; ++x) {
        fa.at(x) = distance(oa.at(x + 1), oa.at(x - 1));
        fb.at(x) = distance(obDown.at(x), obUp.at(x));
    }
    refill(fa);
    refill(fb);
}

// The column-wise candidate only where its neighbourhood is strictly smoother.
void SixBySixDemosaic::decide(int r)
{
    auto nine = [&](RowRing<BorderRow<float>>& f, int x) {
        float s = 0.0f;
        for (int rr = r - 1; rr <= r + 1; ++rr)
            s += f[rr].at(x - 1) + f[rr].at(x) + f[rr].at(x + 1);
        return s;
    };
    for (int x = 0; x < m_w; ++x)
        m_out.at(x) = nine(m_fb, x) < nine(m_fa, x) ? m_ob[r].at(x) : m_oa[r].at(x);
}

void SixBySixDemosaic::step(int top, int d)
{
    loadRaw(top + 7 * d);
    stage1(top + 6 * d);
    stage2(top + 5 * d);
    stage3(top + 4 * d);
    stage4(top + 3 * d);
    stage5(top + 2 * d);
    stage6(top + d);
    decide(top);
}

void SixBySixDemosaic::run(ProgressData* progress)
{
    saveEdgeRows();
    // Upward: rows 0 to 5.
    for (int r = UpwardStart; r > UpwardStart - 7; --r)
        loadRaw(r);
    for (int k = UpwardStart; k >= 0; --k) {
        step(k, -1);
        if (k < TopRows)
            writeRow(m_plane, k, m_out);
    }
    // Downward: the other rows.
    clearRings();
    for (int r = DownwardStart; r < DownwardStart + 7; ++r)
        loadRaw(r);
    ProgressDataIsolation isolation(progress);
    const ProgressHelper helper(progress);
    helper.setEstimate(m_h);
    for (int y = DownwardStart; y < m_h; ++y) {
        step(y, 1);
        if (y >= TopRows)
            writeRow(m_plane, y, m_out);
        if (y >= 0)
            helper.NextStep();
    }
}

} // namespace

void CameraSensor::FujiDeMosaic6x6(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    if (plane.height() < MinRows || plane.width() <= 0)
        return;
    SixBySixDemosaic(plane, pattern).run(progress);
}

} // namespace Nuvra::Document::FileFormat
