// CYGM demosaicing: each row's own two colours are completed along the row through colour
// differences, the other two come from the rows above and below; the four colours become a
// luminance and two colour differences, smoothed over 3 x 3 and turned into red, green and blue.
//
// Every row, the first and the last included, is built from its own samples and its own
// neighbours: a missing neighbour above or below is the one on the other side.

#include "formats/raw/camerasensor.h"

#include "base/progressdata.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "formats/progresshelper.h"
#include "formats/raw/rawrows.h"
#include "formats/raw/sensorcolor.h"

namespace Nuvra::Document::FileFormat {

using namespace Nuvra::DataStorage;
using namespace RawRows;

namespace {

using GCMYf = GCMYstruct<float>;
static_assert(sizeof(GCMYf) == 4 * sizeof(float), "rows are read as interleaved floats");

inline float& component(GCMYf& p, unsigned i) noexcept
{
    return i == 0 ? p.g : (i == 1 ? p.c : (i == 2 ? p.m : p.y));
}

struct LumaChroma
{
    BorderRow<float> l, cb, cr;
};

class CygmDemosaic
{
public:
    CygmDemosaic(const PixelPlane& plane, const QByteArray& pattern)
        : m_plane(plane)
        , m_pattern(Detail::paddedPattern(pattern, CameraSensor::PatternCells))
        , m_w(plane.width())
        , m_h(plane.height())
        , m_format(ChannelSet { ChGreen, ChCyan, ChMagenta, ChYellow }, TypeFloat)
        , m_raw(3, BorderRow<GCMYf>(m_w, 1))
        , m_lcc(3, LumaChroma { BorderRow<float>(m_w, 1), BorderRow<float>(m_w, 1), BorderRow<float>(m_w, 1) })
        , m_d(m_w, 1)
        , m_full(m_w, 1)
        , m_out(m_w, 0)
    {
    }

    void run(PixelPlane& target, ProgressData* progress);

private:
    // The pair of colours of row r: even columns, odd columns.
    std::pair<unsigned, unsigned> pair(int r) const noexcept
    {
        const int pr = r & 7;
        return { unsigned(m_pattern.at(2 * pr)) & 3u, unsigned(m_pattern.at(2 * pr + 1)) & 3u };
    }
    template <class T> void refill(BorderRow<T>& row) const noexcept
    {
        row.at(-1) = row.at(inwardColumn(-1, m_w, 2));
        row.at(m_w) = row.at(inwardColumn(m_w, m_w, 2));
    }
    void complete(int r);
    void lumaChroma(int r);

    const PixelPlane& m_plane;
    const QByteArray m_pattern;
    const int m_w, m_h;
    const PixelFormat m_format;
    RowRing<BorderRow<GCMYf>> m_raw;
    RowRing<LumaChroma> m_lcc;
    BorderRow<float> m_d;
    BorderRow<GCMYf> m_full;
    BorderRow<RGBf> m_out;
};

// Reads row r and completes its own two colours along the row.
void CygmDemosaic::complete(int r)
{
    BorderRow<GCMYf>& row = m_raw[r];
    row.clear();
    getData(m_plane, RectT<int>(0, r, m_w, r + 1), row.image(), unsigned(m_w * sizeof(GCMYf)), m_format);
    refill(row);
    const auto [a, b] = pair(r);
    for (int x = 0; x < m_w; ++x) {
        const unsigned own = (x & 1) ? b : a;
        const unsigned other = (x & 1) ? a : b;
        m_d.at(x)
            = (component(row.at(x - 1), other) + component(row.at(x + 1), other)) / 2.0f - component(row.at(x), own);
    }
    refill(m_d);
    for (int x = 0; x < m_w; ++x) {
        const unsigned own = (x & 1) ? b : a;
        const unsigned other = (x & 1) ? a : b;
        component(row.at(x), other) = component(row.at(x), own) - (m_d.at(x - 1) + m_d.at(x + 1)) / 2.0f;
    }
    refill(row);
}

// Luminance and smoothed colour differences of row r, the other pair taken from the rows beside
// it (their mean when both exist).
void CygmDemosaic::lumaChroma(int r)
{
    const bool above = r > 0, below = r + 1 < m_h;
    const BorderRow<GCMYf>& at = m_raw[r];
    const BorderRow<GCMYf>& up = m_raw[above ? r - 1 : r + 1];
    const BorderRow<GCMYf>& down = m_raw[below ? r + 1 : r - 1];
    const auto [a, b] = pair(above ? r - 1 : r + 1);
    LumaChroma& out = m_lcc[r];
    for (int x = -1; x <= m_w; ++x) {
        GCMYf p = at.at(x);
        if (above || below) {
            GCMYf u = up.at(x), d = down.at(x);
            component(p, a) = (component(u, a) + component(d, a)) / 2.0f;
            component(p, b) = (component(u, b) + component(d, b)) / 2.0f;
        } else {
            // A single row has nothing to take the other pair from.
            component(p, a) = 0.0f;
            component(p, b) = 0.0f;
        }
        out.l.at(x) = (p.g + p.c + p.m + p.y) / 4.0f;
        out.cb.at(x) = (p.c + p.m) - (p.y + p.g);
        out.cr.at(x) = (p.m + p.y) - (p.g + p.c);
    }
    // Smoothing along the row, each value with its unsmoothed neighbours.
    for (BorderRow<float>* row : { &out.cb, &out.cr }) {
        float left = row->at(-1);
        for (int x = 0; x < m_w; ++x) {
            const float self = row->at(x);
            row->at(x) = (left + self + row->at(x + 1)) / 3.0f;
            left = self;
        }
    }
}

void CygmDemosaic::run(PixelPlane& target, ProgressData* progress)
{
    complete(0);
    if (m_h > 1)
        complete(1);
    lumaChroma(0);
    ProgressDataIsolation isolation(progress);
    const ProgressHelper helper(progress);
    helper.setEstimate(m_h);
    for (int y = 0; y < m_h; ++y) {
        if (y + 2 < m_h)
            complete(y + 2);
        if (y + 1 < m_h)
            lumaChroma(y + 1);
        const LumaChroma& at = m_lcc[y];
        const LumaChroma& up = m_lcc[y > 0 ? y - 1 : (m_h > 1 ? y + 1 : y)];
        const LumaChroma& down = m_lcc[y + 1 < m_h ? y + 1 : (y > 0 ? y - 1 : y)];
        for (int x = 0; x < m_w; ++x) {
            const float l = at.l.at(x);
            const float cb = (up.cb.at(x) + at.cb.at(x) + down.cb.at(x)) / 3.0f;
            const float cr = (up.cr.at(x) + at.cr.at(x) + down.cr.at(x)) / 3.0f;
            RGBf& o = m_out.at(x);
            const float red = l + 1.40234375f * cr;
            const float green = l - 0.34375f * cb - 0.7138671875f * cr;
            const float blue = l + 1.772461f * cb;
            o.red = red > 0.0f ? red : 0.0f;
            o.green = green > 0.0f ? green : 0.0f;
            o.blue = blue > 0.0f ? blue : 0.0f;
        }
        writeRow(target, y, m_out);
        helper.NextStep();
    }
}

} // namespace

void CameraSensor::GCMYDeMosaic(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    if (plane.height() <= 0 || plane.width() <= 0)
        return;
    PixelPlane rgb(ChannelSet::standardChannels(CsRGB, true), TypeFloat, plane.size());
    CygmDemosaic(plane, pattern).run(rgb, progress);
    plane.swap(rgb);
}

} // namespace Nuvra::Document::FileFormat
