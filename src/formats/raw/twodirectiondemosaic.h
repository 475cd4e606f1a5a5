#pragma once

// The shared frame of the staggered-layout and EXR demosaics: rows of float RGB records with two
// border columns on each side, a ring of colour-difference rows for each of the two directions,
// a ring of gradient rows for each, the nine-site decision between the directions and the output
// of the chosen direction's estimates. All rows are allocated once and rotated, never copied.

#include "formats/raw/rawrows.h"

#include <array>
#include <vector>

namespace Nuvra::Document::FileFormat::RawRows {

class TwoDirectionDemosaic
{
public:
    static constexpr int Border = 2;

protected:
    TwoDirectionDemosaic(DataStorage::PixelPlane& plane, int rawRows, int differenceRows)
        : m_plane(plane)
        , m_w(plane.width())
        , m_h(plane.height())
        , m_raw(rawRows, BorderRow<RGBf>(m_w, Border))
        , m_a(differenceRows, BorderRow<RGBf>(m_w, Border))
        , m_b(differenceRows, BorderRow<RGBf>(m_w, Border))
        , m_fa(3, BorderRow<float>(m_w, Border))
        , m_fb(3, BorderRow<float>(m_w, Border))
        , m_out(m_w, Border)
    {
    }

    // Border columns -2, -1, w, w + 1 take these image columns (each in range).
    void setBorderSources(const std::array<int, 4>& sources) noexcept { m_sources = sources; }
    template <class T> void refill(BorderRow<T>& row) const noexcept
    {
        row.at(-2) = row.at(m_sources[0]);
        row.at(-1) = row.at(m_sources[1]);
        row.at(m_w) = row.at(m_sources[2]);
        row.at(m_w + 1) = row.at(m_sources[3]);
    }
    // Raw row r: read from the plane, or below the image a copy of row r - 2.
    void obtainRaw(int r);
    // Nine gradient values around (r, x): the row from x - 2 to x + 2, the sites above and below,
    // and the two diagonal neighbours in the half-row the site's column leans to.
    static float nineSum(const BorderRow<float>& up, const BorderRow<float>& at, const BorderRow<float>& down, int x)
    {
        const BorderRow<float>& lean = (x & 1) ? down : up;
        return at.at(x - 2) + at.at(x - 1) + at.at(x) + at.at(x + 1) + at.at(x + 2) + up.at(x) + down.at(x)
            + lean.at(x - 1) + lean.at(x + 1);
    }
    // Decision and output of row r, written back into the plane; own[x] is the channel of the
    // site's own colour.
    void output(int r, const std::vector<unsigned char>& own);

    DataStorage::PixelPlane& m_plane;
    const int m_w, m_h;
    RowRing<BorderRow<RGBf>> m_raw;
    RowRing<BorderRow<RGBf>> m_a, m_b;
    RowRing<BorderRow<float>> m_fa, m_fb;
    BorderRow<RGBf> m_out;
    std::array<int, 4> m_sources {};
};

// The border sources of a plane of width w from the ideal columns, each replaced by the nearest
// column of the same parity when the plane is too narrow for it.
std::array<int, 4> borderSources(int w, const std::array<int, 4>& ideal);

} // namespace Nuvra::Document::FileFormat::RawRows
