// Demosaicing of the EXR layout, whose neighbouring columns share a colour in pairs: colour
// differences along the row (two columns away) and along the column (one row away), and for each
// site the direction whose neighbourhood varies less.
//
// Rows above the image repeat rows 0 and 1 and take their colours with their data, so every row
// is processed with the colours of the samples it holds.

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
// While row y is finished, stage1 works on row y + 4 and reads one row below it, so raw rows y to
// y + 5 are in use.
constexpr int RawRows = 6;
constexpr int DifferenceRows = 8;

class ExrDemosaic : public TwoDirectionDemosaic
{
public:
    ExrDemosaic(PixelPlane& plane, const QByteArray& pattern)
        : TwoDirectionDemosaic(plane, RawRows, DifferenceRows)
        , m_colour(pattern)
        , m_own(size_t(m_w))
    {
        const int w = m_w;
        // The stages read two columns past either edge. The sources lie four columns inward from
        // -2, -1, w and w + 1, which keeps the phase of a pattern that repeats every four columns.
        setBorderSources(borderSources(w, { 2, 3, w - 4, w - 3 }));
    }

    void run(ProgressData* progress);

private:
    // Rows above the image are copies of rows 0 and 1 (row -j is row -j + 2).
    static int dataRow(int r) noexcept { return r >= 0 ? r : (r & 1); }
    unsigned byte(int r, int x) const noexcept { return m_colour(unsigned(x), unsigned(dataRow(r))); }
    bool green(int r, int x) const noexcept { return byte(r, x) == 1; }
    // Codes above 2 fold onto channel 2, so each code gives a valid channel index.
    static unsigned asChannel(unsigned k) noexcept { return k > 2 ? 2u : k; }
    // Swaps red and blue (0 gives 2, 2 gives 0); green, 1, maps to itself.
    static unsigned other(unsigned c) noexcept { return c >= 2 ? 0u : 2u - c; }
    BorderRow<RGBf>& raw(int r) noexcept { return m_raw[dataRow(r)]; }

    void stage1(int r);
    void stage2(int r);
    void stage3(int r);
    void gradients(int r);

    const SensorColorEXR m_colour;
    std::vector<unsigned char> m_own;
};

// At each red or blue site, stores own sample minus interpolated green, from the row in m_a and
// from the column in m_b. Green sites stay zero. With a sample of 100 and greens of 80 and 84
// beside it, the difference is 18.
void ExrDemosaic::stage1(int r)
{
    BorderRow<RGBf>& a = m_a[r];
    BorderRow<RGBf>& b = m_b[r];
    const BorderRow<RGBf>& at = raw(r);
    const BorderRow<RGBf>& up = raw(r - 1);
    const BorderRow<RGBf>& down = raw(r + 1);
    for (int x = 0; x < m_w; ++x) {
        a.at(x) = RGBf();
        b.at(x) = RGBf();
        if (green(r, x))
            continue;
        const float v = channel(at.at(x), asChannel(byte(r, x)));
        a.at(x).green = v - (at.at(x - 2).green + at.at(x + 2).green) / 2.0f;
        b.at(x).green = v - (up.at(x).green + down.at(x).green) / 2.0f;
    }
    refill(a);
    refill(b);
}

// Fills red and blue at green sites from the stage1 differences, so rows r - 1 to r + 1 must have
// been through stage1. The sign is turned to keep the form "own sample minus other colour":
// neighbours of 18 and 22 give -20.
void ExrDemosaic::stage2(int r)
{
    for (int x = 0; x < m_w; ++x) {
        if (!green(r, x))
            continue;
        // The colour two columns away is the one this row can supply; the opposite one comes from
        // the rows above and below.
        const unsigned c1 = asChannel(byte(r, x + 2));
        const unsigned c2 = other(c1);
        for (RowRing<BorderRow<RGBf>>* ring : { &m_a, &m_b }) {
            BorderRow<RGBf>& at = (*ring)[r];
            RGBf& d = at.at(x);
            const float h = -(at.at(x + 2).green + at.at(x - 2).green) / 2.0f;
            const float v = -((*ring)[r + 1].at(x).green + (*ring)[r - 1].at(x).green) / 2.0f;
            channel(d, c1) = h;
            channel(d, c2) = v;
        }
    }
    refill(m_a[r]);
    refill(m_b[r]);
}

// Fills the last missing colour at red and blue sites from the green sites that stage2 completed.
// It rewrites no green site, so row r - 1 still holds the values needed here although stage3 has
// already passed over it.
void ExrDemosaic::stage3(int r)
{
    BorderRow<RGBf>& a = m_a[r];
    BorderRow<RGBf>& b = m_b[r];
    const BorderRow<RGBf>& bUp = m_b[r - 1];
    const BorderRow<RGBf>& bDown = m_b[r + 1];
    for (int x = 0; x < m_w; ++x) {
        if (green(r, x))
            continue;
        const unsigned ca = asChannel(byte(r, x));
        const unsigned cb = other(ca);
        // At a green site the channels hold green minus colour, so this difference cancels green.
        // For a red site, a neighbour with red -20 and blue 5 gives 25, which is red minus blue.
        auto gap = [&](const RGBf& p) { return channel(p, cb) - channel(p, ca); };
        const float da = (gap(a.at(x + 2)) + gap(a.at(x - 2))) / 2.0f;
        const float db = (gap(bDown.at(x)) + gap(bUp.at(x))) / 2.0f;
        channel(a.at(x), ca) = 0.0f;
        channel(b.at(x), ca) = 0.0f;
        channel(a.at(x), cb) = da;
        channel(b.at(x), cb) = db;
    }
    refill(a);
    refill(b);
}

// Measures how much each direction's differences change across a site: along the row for m_fa,
// along the column for m_fb. Rows r - 1 and r + 1 of m_b must be past stage3.
void ExrDemosaic::gradients(int r)
{
    auto distance = [](const RGBf& p, const RGBf& q) {
        return std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue);
    };
    BorderRow<float>& fa = m_fa[r];
    BorderRow<float>& fb = m_fb[r];
    fa.clear();
    fb.clear();
    const BorderRow<RGBf>& a = m_a[r];
    const BorderRow<RGBf>& bUp = m_b[r - 1];
    const BorderRow<RGBf>& bDown = m_b[r + 1];
    for (int x = 0; x < m_w; ++x) {
        fa.at(x) = distance(a.at(x + 2), a.at(x - 2));
        fb.at(x) = distance(bDown.at(x), bUp.at(x));
    }
}

// Runs the stages as a staggered pipeline, each one row behind the stage it reads from, so that
// the rings need to hold a few rows instead of the whole plane.
void ExrDemosaic::run(ProgressData* progress)
{
    for (int r = 0; r < 5; ++r)
        obtainRaw(r);
    // The start-up ranges shrink by one row at each end per stage, because each stage reads the
    // rows on both sides in the result of the one before. Gradients then exist for rows -1 and 0.
    for (int r = -4; r <= 3; ++r)
        stage1(r);
    for (int r = -3; r <= 2; ++r)
        stage2(r);
    for (int r = -2; r <= 1; ++r)
        stage3(r);
    gradients(-1);
    gradients(0);
    ProgressDataIsolation isolation(progress);
    const ProgressHelper helper(progress);
    helper.setEstimate(m_h);
    // Each pass moves every stage down one row, in dependency order; swapping two calls would read
    // rows not computed yet.
    for (int y = 0; y < m_h; ++y) {
        obtainRaw(y + 5);
        stage1(y + 4);
        stage2(y + 3);
        stage3(y + 2);
        gradients(y + 1);
        for (int x = 0; x < m_w; ++x)
            m_own[size_t(x)] = (unsigned char)asChannel(byte(y, x));
        output(y, m_own);
        helper.NextStep();
    }
}

} // namespace

void CameraSensor::FujiDeMosaicEXR(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    // Planes too small for the pipeline are left as they are.
    if (plane.height() < MinRows || plane.width() <= 0)
        return;
    ExrDemosaic(plane, pattern).run(progress);
}

} // namespace Nuvra::Document::FileFormat
