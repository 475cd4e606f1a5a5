/*
 * Converts rows of RGB pixels through a three-dimensional grid by tetrahedral interpolation, with
 * integer results that match the general interpolator. The constructor copies the grid's geometry
 * and tabulates node offset, step and fraction for the 256 byte codes. Convert looks these up,
 * while Convert16 computes them per sample; both then pass the three axes to Interpolate, which
 * sorts them by fraction and blends four nodes. The grid is not stored, so each call must bring
 * the one whose shape the constructor saw.
 */
#include "cmm/math/tetrahedralrgb8.h"

#include "cmm/math/gridinterp.h"

namespace Nuvra::CMM {

// An interpolator of another shape leaves the object as default-constructed, with zeroed tables
// and IsUsable() false. The conversions do not test this themselves.
cTetrahedralRGB8::cTetrahedralRGB8(const cIpol3D& ipol)
{
    if (ipol.Inputs() != 3 || ipol.Outputs() != 3 || !ipol.Tetrahedral() || ipol.GridPoints() < 2)
        return;
    const int domain = ipol.Domain();
    m_domain = domain;
    for (int axis = 0; axis < 3; ++axis)
        m_stride[axis] = ipol.Stride(2 - axis);
    // v x 257 spreads the bytes over the full range, 255 becoming 65535. With 17 points, code 128
    // becomes 32896 and lands on node 8 with fraction 2056; for red, whose stride is 867, low is
    // 6936 and step 867.
    for (int v = 0; v < 256; ++v) {
        // The axis position of the 16-bit code, as the 16-bit interpolator finds it.
        std::uint32_t p = std::uint32_t(domain) * std::uint32_t(v * 257);
        p += (p + 0x7FFF) / 0xFFFF;
        const int k = int(p >> 16);
        // One table serves all three axes because they have the same number of points.
        m_fraction[v] = int(p & 0xFFFF);
        for (int axis = 0; axis < 3; ++axis) {
            // Input 0 varies slowest.
            const int stride = ipol.Stride(2 - axis);
            m_axis[axis].low[v] = k * stride;
            // Code 255 sits on the last node; a step of 0 keeps the walk inside the grid there.
            m_axis[axis].step[v] = k >= domain ? 0 : stride;
        }
    }
    m_usable = true;
}

namespace {

// The fraction and node step of one axis, sorted together.
struct Edge
{
    std::int64_t r;
    std::int64_t step;
};

// Puts the larger fraction first. Masks instead of branches: the order is random in noisy images.
inline void SortDown(Edge& a, Edge& b)
{
    // The mask is all ones when a swap is needed and 0 otherwise, so the XOR differences below
    // either exchange both fields or change nothing. Equal fractions stay in place.
    const std::int64_t mask = -std::int64_t(a.r < b.r);
    const std::int64_t r = (a.r ^ b.r) & mask;
    const std::int64_t step = (a.step ^ b.step) & mask;
    a.r ^= r;
    b.r ^= r;
    a.step ^= step;
    b.step ^= step;
}

// The three outputs at lower node v0 with the edges sorted by falling fraction: the
// tetrahedron walks from v0 along the axes in that order. Where fractions tie, every order gives
// the same integer sum.
inline void Interpolate(std::int64_t v0, Edge e0, Edge e1, Edge e2, const unsigned short* grid, unsigned short* w)
{
    // The first two exchanges bring the smallest fraction to e2, the third orders the other two.
    // Fractions of 100, 300 and 200 for red, green and blue give the walk green, blue, red.
    SortDown(e0, e1);
    SortDown(e1, e2);
    SortDown(e0, e1);
    const std::int64_t v1 = v0 + e0.step;
    const std::int64_t v2 = v1 + e1.step;
    const std::int64_t v3 = v2 + e2.step;
    for (int o = 0; o < 3; ++o) {
        const unsigned short* g = grid + o;
        const int d0 = g[v0], d1 = g[v1], d2 = g[v2], d3 = g[v3];
        // The same rounding as in cIpol3D's tetrahedral evaluator, including the division that
        // truncates toward zero; replacing it by a shift would break the equality of the results.
        const std::int64_t sum
            = std::int64_t(d1 - d0) * e0.r + std::int64_t(d2 - d1) * e1.r + std::int64_t(d3 - d2) * e2.r + 0x7FFF;
        w[o] = static_cast<unsigned short>(d0 + sum / 0xFFFF);
    }
}

} // namespace

template <int IN_STEP, int OUT_STEP>
void cTetrahedralRGB8::Convert16(
    const unsigned short* in, unsigned short* out, int count, const unsigned short* grid) const
{
    static_assert((IN_STEP == 3 || IN_STEP == 4) && (OUT_STEP == 3 || OUT_STEP == 4));
    // Colour of the latest interpolated pixel, kept as a copy because out may already have
    // overwritten the source when converting in place.
    unsigned short last[3] = { 0, 0, 0 };
    unsigned short result[3] = { 0, 0, 0 };
    const std::uint32_t domain = std::uint32_t(m_domain);
    for (int i = 0; i < count; ++i, in += IN_STEP, out += OUT_STEP) {
        // The i == 0 test matters for a row that starts with black: it equals the initial last,
        // and without the test it would get the initial zeros instead of the grid's value.
        if (i == 0 || in[0] != last[0] || in[1] != last[1] || in[2] != last[2]) {
            last[0] = in[0];
            last[1] = in[1];
            last[2] = in[2];
            Edge e[3];
            std::int64_t v0 = 0;
            for (int axis = 0; axis < 3; ++axis) {
                // As the 16-bit interpolator finds the axis position.
                std::uint32_t p = domain * in[axis];
                p += (p + 0x7FFF) / 0xFFFF;
                const std::int64_t k = std::int64_t(p >> 16);
                v0 += k * m_stride[axis];
                e[axis] = { std::int64_t(p & 0xFFFF), k >= std::int64_t(domain) ? 0 : m_stride[axis] };
            }
            Interpolate(v0, e[0], e[1], e[2], grid, result);
        }
        // Written for every pixel, so a repeated colour reuses result. Alpha is handled outside
        // the comparison, since pixels of one colour may differ in it.
        out[0] = result[0];
        out[1] = result[1];
        out[2] = result[2];
        if constexpr (OUT_STEP == 4)
            out[3] = IN_STEP == 4 ? in[3] : 0xFFFF;
    }
}

template <int IN_STEP, int OUT_STEP>
void cTetrahedralRGB8::Convert(const unsigned char* in, unsigned char* out, int count, const unsigned short* grid) const
{
    static_assert((IN_STEP == 3 || IN_STEP == 4) && (OUT_STEP == 3 || OUT_STEP == 4));
    unsigned char last[3] = { 0, 0, 0 };
    unsigned char result[3] = { 0, 0, 0 };
    for (int i = 0; i < count; ++i, in += IN_STEP, out += OUT_STEP) {
        // Neighbouring pixels often share a colour.
        if (i == 0 || in[0] != last[0] || in[1] != last[1] || in[2] != last[2]) {
            last[0] = in[0];
            last[1] = in[1];
            last[2] = in[2];
            const Axis& ax = m_axis[0];
            const Axis& ay = m_axis[1];
            const Axis& az = m_axis[2];
            // The three offsets add up to the cell's lower corner, as each already includes its
            // axis stride.
            const std::int64_t v0 = ax.low[in[0]] + ay.low[in[1]] + az.low[in[2]];
            unsigned short w[3];
            Interpolate(v0, { m_fraction[in[0]], ax.step[in[0]] }, { m_fraction[in[1]], ay.step[in[1]] },
                { m_fraction[in[2]], az.step[in[2]] }, grid, w);
            // Brings 16 bits back to 8: v x 257 returns v, 129 still gives 0, 130 gives 1, and
            // 65535 gives 255, so the cast cannot wrap.
            for (int o = 0; o < 3; ++o)
                result[o] = static_cast<unsigned char>((w[o] + 127u) / 257u);
        }
        out[0] = result[0];
        out[1] = result[1];
        out[2] = result[2];
        if constexpr (OUT_STEP == 4)
            out[3] = IN_STEP == 4 ? in[3] : 255;
    }
}

// The template bodies are in this file, so other source files can link only to the combinations
// instantiated here. These eight are all that the static_asserts admit; a new pixel step needs
// both extended.
template void cTetrahedralRGB8::Convert16<3, 3>(
    const unsigned short*, unsigned short*, int, const unsigned short*) const;
template void cTetrahedralRGB8::Convert16<3, 4>(
    const unsigned short*, unsigned short*, int, const unsigned short*) const;
template void cTetrahedralRGB8::Convert16<4, 3>(
    const unsigned short*, unsigned short*, int, const unsigned short*) const;
template void cTetrahedralRGB8::Convert16<4, 4>(
    const unsigned short*, unsigned short*, int, const unsigned short*) const;
template void cTetrahedralRGB8::Convert<3, 3>(const unsigned char*, unsigned char*, int, const unsigned short*) const;
template void cTetrahedralRGB8::Convert<3, 4>(const unsigned char*, unsigned char*, int, const unsigned short*) const;
template void cTetrahedralRGB8::Convert<4, 3>(const unsigned char*, unsigned char*, int, const unsigned short*) const;
template void cTetrahedralRGB8::Convert<4, 4>(const unsigned char*, unsigned char*, int, const unsigned short*) const;

} // namespace Nuvra::CMM
