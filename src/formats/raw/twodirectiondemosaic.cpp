/*
 * Handles both ends of the demosaic pass: obtainRaw brings rows into the ring and extends the
 * image below its last row, and output picks a direction for each site and writes the finished row
 * over the plane. Rows must be obtained in ascending order, since a row past the end copies row r
 * - 2 of the ring.
 */
#include "formats/raw/twodirectiondemosaic.h"

namespace Nuvra::Document::FileFormat::RawRows {

std::array<int, 4> borderSources(int w, const std::array<int, 4>& ideal)
{
    const int border[4] = { -2, -1, w, w + 1 };
    std::array<int, 4> sources {};
    for (int i = 0; i < 4; ++i)
        sources[size_t(i)]
            = ideal[size_t(i)] >= 0 && ideal[size_t(i)] < w ? ideal[size_t(i)] : inwardColumn(border[i], w, 2);
    return sources;
}

void TwoDirectionDemosaic::obtainRaw(int r)
{
    BorderRow<RGBf>& row = m_raw[r];
    if (r < m_h)
        readRow(m_plane, r, row);
    else
        row = m_raw[r - 2];
    refill(row);
}

void TwoDirectionDemosaic::output(int r, const std::vector<unsigned char>& own)
{
    const BorderRow<RGBf>& raw = m_raw[r];
    const BorderRow<RGBf>& a = m_a[r];
    const BorderRow<RGBf>& b = m_b[r];
    for (int x = 0; x < m_w; ++x) {
        const float sa = nineSum(m_fa[r - 1], m_fa[r], m_fa[r + 1], x);
        const float sb = nineSum(m_fb[r - 1], m_fb[r], m_fb[r + 1], x);
        // Direction A on equality and when a sum is not a number.
        const RGBf& d = (sb < sa) ? b.at(x) : a.at(x);
        // With v = 100 and a green difference of 30 the green becomes 70; a channel whose
        // difference is 0 keeps v.
        const float v = channel(raw.at(x), own[size_t(x)]);
        // Negative estimates become 0; NaN passes.
        auto keep = [](float e) { return e < 0.0f ? 0.0f : e; };
        RGBf& o = m_out.at(x);
        o.red = keep(v - d.red);
        o.green = keep(v - d.green);
        o.blue = keep(v - d.blue);
    }
    writeRow(m_plane, r, m_out);
}

} // namespace Nuvra::Document::FileFormat::RawRows
