// Demosaicing of staggered sites (a lattice turned by 45 degrees, stored with the even columns of
// each row half a row above its odd columns): the Bayer demosaic's three colour-difference stages
// along the two diagonals of the lattice, and for each site the direction whose neighbourhood
// varies less.

#include "formats/raw/camerasensor.h"

#include "base/progressdata.h"
#include "formats/progresshelper.h"
#include "formats/raw/sensorcolor.h"
#include "formats/raw/twodirectiondemosaic.h"

#include <cmath>

namespace Nuvra::Document::FileFormat {

using namespace Nuvra::DataStorage;
using namespace RawRows;

namespace {

constexpr int MinRows = 6;

struct Site
{
    int r, x;
};

// Every stored difference is the site's own value minus the estimate of a channel, so output
// recovers that channel as own value minus difference, and the own channel's entry stays 0. m_a
// holds the estimates made along the nw-se diagonal, m_b those along ne-sw.
class StaggeredDemosaic : public TwoDirectionDemosaic
{
public:
    // The first pattern code decides which columns are green: 1, or an empty pattern, means the
    // even ones.
    StaggeredDemosaic(PixelPlane& plane, const QByteArray& pattern)
        : TwoDirectionDemosaic(plane, 4, 5)
        , m_colour(pattern)
        , m_greenEven(pattern.isEmpty() || pattern.at(0) == 1)
        , m_own(size_t(m_w))
    {
        const int w = m_w;
        // A green border column copies one two columns away, a non-green one four columns away,
        // because the non-green colours alternate every second column: with even greens -2 reads
        // 0, but -1 reads 3 and w + 1 reads w - 3.
        setBorderSources(borderSources(
            w, m_greenEven ? std::array<int, 4> { 0, 3, w - 2, w - 3 } : std::array<int, 4> { 2, 1, w - 4, w - 1 }));
    }

    void run(ProgressData* progress);

private:
    bool green(int x) const noexcept { return ((x & 1) == 0) == m_greenEven; }
    // Colour of a non-green site (codes above 2 count as 2).
    unsigned colour(int r, int x) const noexcept
    {
        const unsigned k = m_colour(unsigned(x), unsigned(r));
        return k > 2 ? 2u : k;
    }
    // The four diagonal neighbours: the even columns lie above the odd ones.
    static Site nw(int r, int x) noexcept { return (x & 1) ? Site { r, x - 1 } : Site { r - 1, x - 1 }; }
    static Site ne(int r, int x) noexcept { return (x & 1) ? Site { r, x + 1 } : Site { r - 1, x + 1 }; }
    static Site sw(int r, int x) noexcept { return (x & 1) ? Site { r + 1, x - 1 } : Site { r, x - 1 }; }
    static Site se(int r, int x) noexcept { return (x & 1) ? Site { r + 1, x + 1 } : Site { r, x + 1 }; }
    float g(const Site& s) noexcept { return m_raw[s.r].at(s.x).green; }
    static float dg(RowRing<BorderRow<RGBf>>& ring, const Site& s) noexcept { return ring[s.r].at(s.x).green; }
    static RGBf& rec(RowRing<BorderRow<RGBf>>& ring, const Site& s) noexcept { return ring[s.r].at(s.x); }

    void stage1(int r);
    void stage2(int r);
    void stage3(int r);
    void gradients(int r);

    const SensorColor2 m_colour;
    const bool m_greenEven;
    std::vector<unsigned char> m_own;
};

// Green estimate at the non-green sites along both diagonals.
void StaggeredDemosaic::stage1(int r)
{
    BorderRow<RGBf>& a = m_a[r];
    BorderRow<RGBf>& b = m_b[r];
    const BorderRow<RGBf>& raw = m_raw[r];
    for (int x = 0; x < m_w; ++x) {
        a.at(x) = RGBf();
        b.at(x) = RGBf();
        if (green(x))
            continue;
        const float v = channel(raw.at(x), colour(r, x));
        if (r == 0 && !m_greenEven) {
            // No row above: both directions take the two greens of the row.
            const float d = v - (raw.at(x - 1).green + raw.at(x + 1).green) / 2.0f;
            a.at(x).green = d;
            b.at(x).green = d;
            continue;
        }
        // With v = 100 and diagonal greens of 60 and 80 the difference is 30, from which output
        // gets a green of 70.
        a.at(x).green = v - (g(nw(r, x)) + g(se(r, x))) / 2.0f;
        b.at(x).green = v - (g(ne(r, x)) + g(sw(r, x))) / 2.0f;
    }
    // Later stages read columns -1 and w of these rows, so the borders must follow the fresh
    // values.
    refill(a);
    refill(b);
}

// The two non-green colours at the green sites.
void StaggeredDemosaic::stage2(int r)
{
    for (int x = 0; x < m_w; ++x) {
        if (!green(x))
            continue;
        // Opposite ends of a diagonal share a colour, so the member in row r names it for the
        // pair; that member exists in row 0 too.
        const Site sameRow1 = m_greenEven ? se(r, x) : nw(r, x);
        const Site sameRow2 = m_greenEven ? sw(r, x) : ne(r, x);
        const unsigned c1 = colour(sameRow1.r, sameRow1.x);
        const unsigned c2 = colour(sameRow2.r, sameRow2.x);
        for (RowRing<BorderRow<RGBf>>* ring : { &m_a, &m_b }) {
            RGBf& d = (*ring)[r].at(x);
            if (r == 0 && m_greenEven) {
                // No row above: only the same-row member of each pair.
                channel(d, c1) = -dg(*ring, se(r, x));
                channel(d, c2) = -dg(*ring, sw(r, x));
            } else {
                // The sign flips because this site is green: colour-minus-green differences of 30
                // and 50 give -40, so a green of 70 yields a colour of 110.
                channel(d, c1) = -(dg(*ring, nw(r, x)) + dg(*ring, se(r, x))) / 2.0f;
                channel(d, c2) = -(dg(*ring, ne(r, x)) + dg(*ring, sw(r, x))) / 2.0f;
            }
            d.green = 0.0f;
        }
    }
    refill(m_a[r]);
    refill(m_b[r]);
}

// The second non-green colour at the non-green sites.
void StaggeredDemosaic::stage3(int r)
{
    const bool topOdd = r == 0 && !m_greenEven;
    for (int x = 0; x < m_w; ++x) {
        if (green(x))
            continue;
        const unsigned ca = colour(r, x);
        const unsigned cb = colour(r, x + 2);
        // At a green neighbour, green cancels out of the gap and leaves colour ca minus colour cb:
        // entries of -30 for ca and 10 for cb give 40.
        auto gap = [&](const RGBf& p) { return channel(p, cb) - channel(p, ca); };
        const Site a1 = topOdd ? Site { 0, x - 1 } : nw(r, x), a2 = topOdd ? Site { 0, x + 1 } : se(r, x);
        const Site b1 = topOdd ? Site { 0, x - 1 } : ne(r, x), b2 = topOdd ? Site { 0, x + 1 } : sw(r, x);
        const float da = (gap(rec(m_a, a1)) + gap(rec(m_a, a2))) / 2.0f;
        const float db = (gap(rec(m_b, b1)) + gap(rec(m_b, b2))) / 2.0f;
        RGBf& a = m_a[r].at(x);
        RGBf& b = m_b[r].at(x);
        channel(a, ca) = 0.0f;
        channel(b, ca) = 0.0f;
        channel(a, cb) = da;
        channel(b, cb) = db;
    }
    refill(m_a[r]);
    refill(m_b[r]);
}

// Each value compares the difference records at the two ends of a diagonal through the site.
// Columns -1 and w are computed too, since nineSum looks two columns to either side; for -2 and w
// + 1 an end would fall outside the border, so they get 0.
void StaggeredDemosaic::gradients(int r)
{
    auto distance = [](const RGBf& p, const RGBf& q) {
        return std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue);
    };
    BorderRow<float>& fa = m_fa[r];
    BorderRow<float>& fb = m_fb[r];
    for (int x = -1; x <= m_w; ++x) {
        fa.at(x) = distance(rec(m_a, se(r, x)), rec(m_a, nw(r, x)));
        fb.at(x) = distance(rec(m_b, sw(r, x)), rec(m_b, ne(r, x)));
    }
    fa.at(-2) = fa.at(m_w + 1) = 0.0f;
    fb.at(-2) = fb.at(m_w + 1) = 0.0f;
}

void StaggeredDemosaic::run(ProgressData* progress)
{
    for (int r = 0; r < 3; ++r)
        obtainRaw(r);
    if (m_greenEven) {
        stage1(0);
        stage1(1);
        stage2(0);
        stage2(1);
        stage3(0);
    } else {
        stage1(0);
        stage1(1);
        stage1(2);
        stage2(0);
        stage2(1);
        stage3(0);
        stage3(1);
    }
    ProgressDataIsolation isolation(progress);
    const ProgressHelper helper(progress);
    helper.setEstimate(m_h);
    for (int y = 0; y < m_h; ++y) {
        obtainRaw(y + 3);
        if (m_greenEven) {
            // With even greens stage1 reads raw row r + 1, stage2 reads stage1 results of rows r -
            // 1 and r, and stage3 reads stage2 results of rows r and r + 1, so it trails by one
            // row.
            stage1(y + 2);
            stage2(y + 2);
            stage3(y + 1);
        } else {
            // With odd greens stage2 reads stage1 results of row r + 1, so here stage1 runs one
            // row ahead.
            stage1(y + 3);
            stage2(y + 2);
            stage3(y + 2);
        }
        // This reads rows y to y + 2. With even greens row y + 2 has not been through stage3, but
        // only its even, green columns are read here, and stage2 has finished those.
        gradients(y + 1);
        for (int x = 0; x < m_w; ++x)
            m_own[size_t(x)] = green(x) ? 1 : (unsigned char)colour(y, x);
        // Row y of the plane is overwritten here; raw values still needed are read from the ring.
        output(y, m_own);
        helper.NextStep();
    }
}

} // namespace

// Planes with fewer than six rows, or without columns, are left as they are.
void CameraSensor::FujiDeMosaic(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    if (plane.height() < MinRows || plane.width() <= 0)
        return;
    StaggeredDemosaic(plane, pattern).run(progress);
}

} // namespace Nuvra::Document::FileFormat
