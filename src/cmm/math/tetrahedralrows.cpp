#include "cmm/math/tetrahedralrows.h"

#include "cmm/math/gridinterp.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Nuvra::CMM {

// Results are assembled in integers and stored as sample sequences.
static_assert(std::endian::native == std::endian::little);

// ---- the interpolation -----------------------------------------------------------------------
//
// EvalTetrahedral16 gives d0 + trunc((c1 r0 + c2 r1 + c3 r2 + 0x7FFF) / 0xFFFF) with the edge
// differences c and the sorted fractions r0 >= r1 >= r2. Regrouped over the four nodes that is
// d0 + trunc((T + 0x7FFF - 0xFFFF d0) / 0xFFFF) with T = w0 d0 + w1 d1 + w2 d2 + w3 d3 and the
// weights w = (0xFFFF - r0, r0 - r1, r1 - r2, r2): non-negative and summing to 0xFFFF, so T and
// U = T + 0x7FFF fit 32 unsigned bits. The result is floor(U / 0xFFFF) when U >= 0xFFFF d0 and
// ceil(U / 0xFFFF) otherwise (truncation toward zero of a negative quotient), exactly.

namespace {

// The fraction and node step of one axis, sorted together.
struct Edge
{
    std::int32_t r;
    std::int32_t step;
};

// Puts the larger fraction first. Masks instead of branches: the order is random in noisy images.
inline void SortDown(Edge& a, Edge& b)
{
    const std::int32_t mask = -std::int32_t(a.r < b.r);
    const std::int32_t r = (a.r ^ b.r) & mask;
    const std::int32_t step = (a.step ^ b.step) & mask;
    a.r ^= r;
    b.r ^= r;
    a.step ^= step;
    b.step ^= step;
}

// The tetrahedron of a cell: its four nodes (padded offsets) and their weights. Where fractions
// tie, every order gives the same weighted sum.
struct Tetrahedron
{
    std::int32_t node[4];
    std::uint32_t weight[4];
};

inline Tetrahedron Walk(std::int32_t v0, Edge e0, Edge e1, Edge e2)
{
    SortDown(e0, e1);
    SortDown(e1, e2);
    SortDown(e0, e1);
    const std::int32_t v1 = v0 + e0.step;
    const std::int32_t v2 = v1 + e1.step;
    return { { v0, v1, v2, v2 + e2.step },
        { std::uint32_t(0xFFFF - e0.r), std::uint32_t(e0.r - e1.r), std::uint32_t(e1.r - e2.r),
            std::uint32_t(e2.r) } };
}

#if defined(__SSE2__)

// U / 0xFFFF rounded as above, for the four 32-bit lanes; d0 holds the lower node's samples.
// floor(U / 0xFFFF) = (U + (U >> 16) + 1) >> 16 for every U below 0xFFFF x 0xFFFF + 0x8000.
inline __m128i DivideRounded(__m128i u, __m128i d0)
{
    const __m128i q = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(u, _mm_srli_epi32(u, 16)), _mm_set1_epi32(1)), 16);
    const __m128i rest = _mm_sub_epi32(u, _mm_sub_epi32(_mm_slli_epi32(q, 16), q));
    const __m128i floorLimit = _mm_sub_epi32(_mm_slli_epi32(d0, 16), d0);
    const __m128i sign = _mm_set1_epi32(std::int32_t(0x80000000u));
    const __m128i below = _mm_cmplt_epi32(_mm_xor_si128(u, sign), _mm_xor_si128(floorLimit, sign));
    const __m128i inexact = _mm_xor_si128(_mm_cmpeq_epi32(rest, _mm_setzero_si128()), _mm_set1_epi32(-1));
    return _mm_sub_epi32(q, _mm_and_si128(below, inexact));
}

// The three results (lane 3 is padding) in 32-bit lanes.
inline __m128i Interpolate(const std::uint16_t* nodes, const Tetrahedron& t)
{
    const auto load = [nodes](std::int32_t at) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(nodes + at));
    };
    const __m128i d01 = _mm_unpacklo_epi64(load(t.node[0]), load(t.node[1]));
    const __m128i d23 = _mm_unpacklo_epi64(load(t.node[2]), load(t.node[3]));
    const __m128i w01 = _mm_unpacklo_epi64(_mm_set1_epi16(short(t.weight[0])), _mm_set1_epi16(short(t.weight[1])));
    const __m128i w23 = _mm_unpacklo_epi64(_mm_set1_epi16(short(t.weight[2])), _mm_set1_epi16(short(t.weight[3])));
    // 16 x 16-bit products widened to 32 bits from their low and high halves.
    const __m128i lo01 = _mm_mullo_epi16(d01, w01), hi01 = _mm_mulhi_epu16(d01, w01);
    const __m128i lo23 = _mm_mullo_epi16(d23, w23), hi23 = _mm_mulhi_epu16(d23, w23);
    const __m128i sum = _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo01, hi01), _mm_unpackhi_epi16(lo01, hi01)),
        _mm_add_epi32(_mm_unpacklo_epi16(lo23, hi23), _mm_unpackhi_epi16(lo23, hi23)));
    const __m128i d0 = _mm_unpacklo_epi16(d01, _mm_setzero_si128());
    return DivideRounded(_mm_add_epi32(sum, _mm_set1_epi32(0x7FFF)), d0);
}

// The three 16-bit results in the low 48 bits.
inline std::uint64_t Results16(const std::uint16_t* nodes, const Tetrahedron& t)
{
    // Unsigned 16-bit lanes through the signed pack: shift down by 0x8000 and back.
    const __m128i bias32 = _mm_set1_epi32(0x8000);
    const __m128i q = _mm_sub_epi32(Interpolate(nodes, t), bias32);
    const __m128i packed = _mm_add_epi16(_mm_packs_epi32(q, q), _mm_set1_epi16(short(0x8000)));
    std::uint64_t v;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&v), packed);
    return v;
}

// The three results rounded to 8 bits in the low 24 bits: (w + 127) / 257 = (255 w + 32640) >> 16.
inline std::uint32_t Results8(const std::uint16_t* nodes, const Tetrahedron& t)
{
    const __m128i w = Interpolate(nodes, t);
    const __m128i scaled = _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(w, 8), w), _mm_set1_epi32(32640));
    const __m128i bytes = _mm_srli_epi32(scaled, 16);
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(bytes, bytes), _mm_setzero_si128());
    return std::uint32_t(_mm_cvtsi128_si32(packed));
}

#else

inline std::uint32_t Result(const std::uint16_t* nodes, const Tetrahedron& t, int o)
{
    const std::uint32_t d0 = nodes[t.node[0] + o];
    std::uint32_t u = 0x7FFF;
    for (int n = 0; n < 4; ++n)
        u += t.weight[n] * nodes[t.node[n] + o];
    const std::uint32_t q = u / 0xFFFF;
    return q + std::uint32_t(u < 0xFFFF * d0 && q * 0xFFFF != u);
}

inline std::uint64_t Results16(const std::uint16_t* nodes, const Tetrahedron& t)
{
    return std::uint64_t(Result(nodes, t, 0)) | std::uint64_t(Result(nodes, t, 1)) << 16
        | std::uint64_t(Result(nodes, t, 2)) << 32;
}

inline std::uint32_t Results8(const std::uint16_t* nodes, const Tetrahedron& t)
{
    std::uint32_t v = 0;
    for (int o = 0; o < 3; ++o)
        v |= ((Result(nodes, t, o) + 127u) / 257u) << (8 * o);
    return v;
}

#endif

} // namespace

// ---- construction ----------------------------------------------------------------------------

cTetrahedralRows::cTetrahedralRows(const cIpol3D& ipol, const unsigned short* grid)
{
    if (ipol.Inputs() != 3 || ipol.Outputs() != 3 || !ipol.Tetrahedral() || ipol.GridPoints() < 2
        || ipol.GridPoints() > kMaxGridPoints || !grid)
        return;
    const int domain = ipol.Domain();
    m_domain = domain;
    const std::int64_t points = ipol.GridPoints();
    const std::size_t nodes = std::size_t(points * points * points);
    m_nodes.assign(nodes * kNodeSamples, 0);
    for (std::size_t n = 0; n < nodes; ++n)
        std::memcpy(&m_nodes[n * kNodeSamples], grid + n * 3, 3 * sizeof(unsigned short));

    // Input 0 varies slowest; a node is kNodeSamples samples apart instead of 3.
    for (int axis = 0; axis < 3; ++axis)
        m_stride[axis] = ipol.Stride(2 - axis) / 3 * kNodeSamples;
    for (int v = 0; v < 256; ++v) {
        // The axis position of the 16-bit code, as the 16-bit interpolator finds it.
        std::uint32_t p = std::uint32_t(domain) * std::uint32_t(v * 257);
        p += (p + 0x7FFF) / 0xFFFF;
        const int k = int(p >> 16);
        m_fraction[v] = int(p & 0xFFFF);
        for (int axis = 0; axis < 3; ++axis) {
            m_axis[axis].low[v] = k * m_stride[axis];
            m_axis[axis].step[v] = k >= domain ? 0 : m_stride[axis];
        }
    }
}

// ---- rows ------------------------------------------------------------------------------------

template <int IN_STEP, int OUT_STEP>
void cTetrahedralRows::Convert16(const unsigned short* in, unsigned short* out, int count) const
{
    static_assert((IN_STEP == 3 || IN_STEP == 4) && (OUT_STEP == 3 || OUT_STEP == 4));
    const std::uint16_t* nodes = m_nodes.data();
    const std::uint32_t domain = std::uint32_t(m_domain);
    unsigned short last[3] = { 0, 0, 0 };
    std::uint64_t result = 0;
    for (int i = 0; i < count; ++i, in += IN_STEP, out += OUT_STEP) {
        if (i == 0 || in[0] != last[0] || in[1] != last[1] || in[2] != last[2]) {
            std::memcpy(last, in, sizeof last);
            Edge e[3];
            std::int32_t v0 = 0;
            for (int axis = 0; axis < 3; ++axis) {
                // As the 16-bit interpolator finds the axis position.
                std::uint32_t p = domain * in[axis];
                p += (p + 0x7FFF) / 0xFFFF;
                const std::int32_t k = std::int32_t(p >> 16);
                v0 += k * m_stride[axis];
                e[axis] = { std::int32_t(p & 0xFFFF), k >= std::int32_t(domain) ? 0 : m_stride[axis] };
            }
            result = Results16(nodes, Walk(v0, e[0], e[1], e[2]));
        }
        if constexpr (OUT_STEP == 4) {
            const std::uint64_t alpha = IN_STEP == 4 ? in[3] : 0xFFFF;
            const std::uint64_t pixel = (result & 0xFFFFFFFFFFFFull) | alpha << 48;
            std::memcpy(out, &pixel, sizeof pixel);
        } else {
            std::memcpy(out, &result, 3 * sizeof(unsigned short));
        }
    }
}

template <int IN_STEP, int OUT_STEP>
void cTetrahedralRows::Convert(const unsigned char* in, unsigned char* out, int count) const
{
    static_assert((IN_STEP == 3 || IN_STEP == 4) && (OUT_STEP == 3 || OUT_STEP == 4));
    const std::uint16_t* nodes = m_nodes.data();
    const Axis& ax = m_axis[0];
    const Axis& ay = m_axis[1];
    const Axis& az = m_axis[2];
    unsigned char last[3] = { 0, 0, 0 };
    std::uint32_t result = 0;
    for (int i = 0; i < count; ++i, in += IN_STEP, out += OUT_STEP) {
        // Neighbouring pixels often share a colour.
        if (i == 0 || in[0] != last[0] || in[1] != last[1] || in[2] != last[2]) {
            std::memcpy(last, in, sizeof last);
            const std::int32_t v0 = ax.low[in[0]] + ay.low[in[1]] + az.low[in[2]];
            result = Results8(nodes,
                Walk(v0, { m_fraction[in[0]], ax.step[in[0]] }, { m_fraction[in[1]], ay.step[in[1]] },
                    { m_fraction[in[2]], az.step[in[2]] }));
        }
        if constexpr (OUT_STEP == 4) {
            const std::uint32_t alpha = IN_STEP == 4 ? in[3] : 255u;
            const std::uint32_t pixel = (result & 0xFFFFFFu) | alpha << 24;
            std::memcpy(out, &pixel, sizeof pixel);
        } else {
            std::memcpy(out, &result, 3);
        }
    }
}

template void cTetrahedralRows::Convert16<3, 3>(const unsigned short*, unsigned short*, int) const;
template void cTetrahedralRows::Convert16<3, 4>(const unsigned short*, unsigned short*, int) const;
template void cTetrahedralRows::Convert16<4, 3>(const unsigned short*, unsigned short*, int) const;
template void cTetrahedralRows::Convert16<4, 4>(const unsigned short*, unsigned short*, int) const;
template void cTetrahedralRows::Convert<3, 3>(const unsigned char*, unsigned char*, int) const;
template void cTetrahedralRows::Convert<3, 4>(const unsigned char*, unsigned char*, int) const;
template void cTetrahedralRows::Convert<4, 3>(const unsigned char*, unsigned char*, int) const;
template void cTetrahedralRows::Convert<4, 4>(const unsigned char*, unsigned char*, int) const;

} // namespace Nuvra::CMM
