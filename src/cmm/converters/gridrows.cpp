/*
 * Converts rows of 8-bit or 16-bit pixels with three colour samples through a link's 3-D grid. The
 * constructors copy grid, curves and strides out of the cLUT and precompute tables. The row loops
 * turn each sample into an axis position (node offset, step, fraction), interpolate tetrahedrally
 * or trilinearly, and pack the lanes into one integer that is stored as the output samples.
 * cTwoStageRows runs a first grid, converts its XYZ result to Lab words and looks those up in a
 * second grid with four outputs. A constructor refuses an unsuitable link by returning early, so
 * IsUsable() has to be asked before converting, as cTwoStageRows does with its first stage.
 */
#include "cmm/converters/gridrows.h"

#include "cmm/converters/cmmformat.h"
#include "cmm/converters/processingsamples.h"
#include "cmm/lut/lut.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Nuvra::CMM {

// Results are assembled in integers and stored as sample sequences.
static_assert(std::endian::native == std::endian::little);

// ---- the interpolation -----------------------------------------------------------------------
//
// Tetrahedral: the interpolator gives d0 + trunc((c1 r0 + c2 r1 + c3 r2 + 0x7FFF) / 0xFFFF)
// with the edge differences c and the sorted fractions r0 >= r1 >= r2. Regrouped over the four
// nodes that is d0 + trunc((T + 0x7FFF - 0xFFFF d0) / 0xFFFF) with T = w0 d0 + w1 d1 + w2 d2 +
// w3 d3 and the weights w = (0xFFFF - r0, r0 - r1, r1 - r2, r2): non-negative and summing to
// 0xFFFF, so U = T + 0x7FFF fits 32 unsigned bits. The result is floor(U / 0xFFFF) when
// U >= 0xFFFF d0 and ceil(U / 0xFFFF) otherwise (truncation toward zero of a negative
// quotient), exactly.
//
// Trilinear: each step low + floor(((high - low) r + 0x8000) / 0x10000) equals
// (0x10000 low + high r - low r + 0x8000) >> 16, whose sum lies in 0 .. 2^32 - 1: exact in
// unsigned 32-bit lanes, wrapping intermediate differences included.

namespace {

// The fraction and node step of one axis, sorted together.
struct Edge
{
    // Position between the two nodes, 0..0xFFFF in units of 1/0x10000.
    std::int32_t r;
    // Distance in samples to the next node along the axis; 0 at the last node, where there is no
    // next one.
    std::int32_t step;
};

// Puts the larger fraction first. Masks instead of branches: the order is random in noisy images.
inline void SortDown(Edge& a, Edge& b)
{
    // All ones when the pair is out of order, otherwise zero. The masked XOR difference then
    // either swaps both members or leaves them alone, so a fraction never parts from its step.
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

// Finds the path from the lower corner to the upper one, stepping along the axis with the largest
// fraction first. With fractions x = 100, y = 300, z = 200 the path goes y, z, x and the weights
// are 65235, 100, 100, 100, which sum to 65535.
inline Tetrahedron Walk(std::int32_t v0, Edge e0, Edge e1, Edge e2)
{
    // Three compare-and-swap steps sort three edges completely; the first two only bring the
    // smallest to e2, the third orders the remaining pair.
    SortDown(e0, e1);
    SortDown(e1, e2);
    SortDown(e0, e1);
    const std::int32_t v1 = v0 + e0.step;
    const std::int32_t v2 = v1 + e1.step;
    return { { v0, v1, v2, v2 + e2.step },
        { std::uint32_t(0xFFFF - e0.r), std::uint32_t(e0.r - e1.r), std::uint32_t(e1.r - e2.r), std::uint32_t(e2.r) } };
}

// The eight nodes of a trilinear cell, lower and upper along each axis.
struct Cell
{
    // Sample offsets of the lower [0] and upper [1] node on each axis. One offset from each axis
    // added together addresses a corner; at the last node both entries are equal.
    std::int32_t x[2], y[2], z[2];
    std::int32_t rx, ry, rz;
};

#if defined(__SSE2__)

using Lanes = __m128i;

// Reads four samples at once, so the node array must have four readable samples at every node, the
// last one included. That is why three-channel grids are stored padded.
inline __m128i LoadNode(const std::uint16_t* nodes, std::int32_t at)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(nodes + at));
}

inline __m128i LoadNodes(const std::uint16_t* nodes, std::int32_t a, std::int32_t b)
{
    return _mm_unpacklo_epi64(LoadNode(nodes, a), LoadNode(nodes, b));
}

// U / 0xFFFF rounded as above, for the four 32-bit lanes; d0 holds the lower node's samples.
// floor(U / 0xFFFF) = (U + (U >> 16) + 1) >> 16 for every U below 0xFFFF x 0xFFFF + 0x8000.
inline __m128i DivideRounded(__m128i u, __m128i d0)
{
    // The sum cannot wrap: the largest U is 0xFFFF x 0xFFFF + 0x7FFF = 4294868992, and adding
    // 65534 + 1 stays below 2^32.
    const __m128i q = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(u, _mm_srli_epi32(u, 16)), _mm_set1_epi32(1)), 16);
    // What is left after taking q x 0xFFFF away, written as (q << 16) - q because SSE2 has no
    // 32-bit low multiply.
    const __m128i rest = _mm_sub_epi32(u, _mm_sub_epi32(_mm_slli_epi32(q, 16), q));
    const __m128i floorLimit = _mm_sub_epi32(_mm_slli_epi32(d0, 16), d0);
    const __m128i sign = _mm_set1_epi32(std::int32_t(0x80000000u));
    // SSE2 compares 32-bit lanes as signed only; flipping the top bit of both sides gives the
    // unsigned order.
    const __m128i below = _mm_cmplt_epi32(_mm_xor_si128(u, sign), _mm_xor_si128(floorLimit, sign));
    const __m128i inexact = _mm_xor_si128(_mm_cmpeq_epi32(rest, _mm_setzero_si128()), _mm_set1_epi32(-1));
    // The mask is -1 where the quotient must go up, so subtracting it adds one. With d0 = 3, d1 =
    // 1 and r0 = 32768 alone, U = 131069 + 32767 = 163836, so q = 2 with rest 32766; U is below
    // 0xFFFF x 3 = 196605, and the result is 3, as d0 + trunc(-32769 / 65535) gives.
    return _mm_sub_epi32(q, _mm_and_si128(below, inexact));
}

// The three results (lane 3 is padding) in 32-bit lanes.
inline __m128i Interpolate(const std::uint16_t* nodes, const Tetrahedron& t)
{
    const __m128i d01 = LoadNodes(nodes, t.node[0], t.node[1]);
    const __m128i d23 = LoadNodes(nodes, t.node[2], t.node[3]);
    // Weights reach 0xFFFF and turn negative as short, but only their bits matter: the low product
    // is the same for both signs and the high product is taken unsigned.
    const __m128i w01 = _mm_unpacklo_epi64(_mm_set1_epi16(short(t.weight[0])), _mm_set1_epi16(short(t.weight[1])));
    const __m128i w23 = _mm_unpacklo_epi64(_mm_set1_epi16(short(t.weight[2])), _mm_set1_epi16(short(t.weight[3])));
    // 16 x 16-bit products widened to 32 bits from their low and high halves.
    const __m128i lo01 = _mm_mullo_epi16(d01, w01), hi01 = _mm_mulhi_epu16(d01, w01);
    const __m128i lo23 = _mm_mullo_epi16(d23, w23), hi23 = _mm_mulhi_epu16(d23, w23);
    // Each product register holds two nodes, one in its low and one in its high half. Adding the
    // halves of both registers leaves the weighted sum of all four nodes, one output channel per
    // lane.
    const __m128i sum = _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo01, hi01), _mm_unpackhi_epi16(lo01, hi01)),
        _mm_add_epi32(_mm_unpacklo_epi16(lo23, hi23), _mm_unpackhi_epi16(lo23, hi23)));
    const __m128i d0 = _mm_unpacklo_epi16(d01, _mm_setzero_si128());
    return DivideRounded(_mm_add_epi32(sum, _mm_set1_epi32(0x7FFF)), d0);
}

// Eight 16-bit lanes from low towards high by the fraction r.
inline __m128i Lerp(__m128i low, __m128i high, std::int32_t r)
{
    const __m128i f = _mm_set1_epi16(short(r));
    const __m128i lowR = _mm_mullo_epi16(low, f), lowRHigh = _mm_mulhi_epu16(low, f);
    const __m128i highR = _mm_mullo_epi16(high, f), highRHigh = _mm_mulhi_epu16(high, f);
    const __m128i half = _mm_set1_epi32(0x8000);
    const __m128i zero = _mm_setzero_si128();
    // These differences wrap when high is below low. Adding 0x10000 x low afterwards, made by
    // placing low above a zero half, brings the sum back into range modulo 2^32.
    __m128i t0 = _mm_sub_epi32(_mm_unpacklo_epi16(highR, highRHigh), _mm_unpacklo_epi16(lowR, lowRHigh));
    __m128i t1 = _mm_sub_epi32(_mm_unpackhi_epi16(highR, highRHigh), _mm_unpackhi_epi16(lowR, lowRHigh));
    t0 = _mm_add_epi32(_mm_add_epi32(t0, half), _mm_unpacklo_epi16(zero, low));
    t1 = _mm_add_epi32(_mm_add_epi32(t1, half), _mm_unpackhi_epi16(zero, low));
    // The high halves, each 0..0xFFFF, back into 16-bit lanes (the signed pack keeps the bits).
    return _mm_packs_epi32(_mm_srai_epi32(t0, 16), _mm_srai_epi32(t1, 16));
}

inline __m128i Interpolate(const std::uint16_t* nodes, const Cell& c)
{
    const std::int32_t x0y0 = c.x[0] + c.y[0], x0y1 = c.x[0] + c.y[1];
    const std::int32_t x1y0 = c.x[1] + c.y[0], x1y1 = c.x[1] + c.y[1];
    // Lanes 0-3 at the lower z, 4-7 at the upper.
    const __m128i e0
        = Lerp(LoadNodes(nodes, x0y0 + c.z[0], x0y0 + c.z[1]), LoadNodes(nodes, x1y0 + c.z[0], x1y0 + c.z[1]), c.rx);
    // Interpolates along x, then y, then z. Each step rounds, so another order of axes could
    // change the last bit; the portable form keeps the same order.
    const __m128i e1
        = Lerp(LoadNodes(nodes, x0y1 + c.z[0], x0y1 + c.z[1]), LoadNodes(nodes, x1y1 + c.z[0], x1y1 + c.z[1]), c.rx);
    const __m128i f = Lerp(e0, e1, c.ry);
    // The lower z plane sits in the low half of f and the upper one in the high half. Moving the
    // high half down lets the same Lerp do the z step; only the low four lanes of g count.
    const __m128i g = Lerp(f, _mm_unpackhi_epi64(f, f), c.rz);
    return _mm_unpacklo_epi16(g, _mm_setzero_si128());
}

// The three results of 32-bit lanes as 16-bit samples in the low 48 bits.
inline std::uint64_t Pack16(__m128i w)
{
    // Unsigned 16-bit lanes through the signed pack: shift down by 0x8000 and back.
    const __m128i q = _mm_sub_epi32(w, _mm_set1_epi32(0x8000));
    // Without the shift the signed pack would clamp every value above 0x7FFF. All four lanes are
    // kept, so a fourth channel comes out in the top 16 bits, which Inks relies on.
    const __m128i packed = _mm_add_epi16(_mm_packs_epi32(q, q), _mm_set1_epi16(short(0x8000)));
    std::uint64_t v;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&v), packed);
    return v;
}

// The three results of 32-bit lanes rounded to 8 bits in the low 24 bits:
// (w + 127) / 257 = (255 w + 32640) >> 16 for every 16-bit w.
inline std::uint32_t Pack8(__m128i w)
{
    // 255 w is formed as 256 w - w. For w = 32896: 8388480 + 32640 = 8421120, and its upper half
    // is 128.
    const __m128i scaled = _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(w, 8), w), _mm_set1_epi32(32640));
    const __m128i bytes = _mm_srli_epi32(scaled, 16);
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(bytes, bytes), _mm_setzero_si128());
    return std::uint32_t(_mm_cvtsi128_si32(packed));
}

#else

// Portable form: the three results as plain integers.
struct Lanes
{
    // One value per channel, 0..0xFFFF. The fourth is padding for three-channel nodes and a real
    // result for the four-channel nodes of cTwoStageRows.
    std::uint32_t v[4];
};

// Same result as the SSE2 form bit for bit: the quotient goes up by one only when the sum lies
// below 0xFFFF x d0 and the division leaves a remainder.
inline Lanes Interpolate(const std::uint16_t* nodes, const Tetrahedron& t)
{
    Lanes out;
    for (int o = 0; o < 4; ++o) {
        const std::uint32_t d0 = nodes[t.node[0] + o];
        std::uint32_t u = 0x7FFF;
        for (int n = 0; n < 4; ++n)
            u += t.weight[n] * nodes[t.node[n] + o];
        const std::uint32_t q = u / 0xFFFF;
        out.v[o] = q + std::uint32_t(u < 0xFFFF * d0 && q * 0xFFFF != u);
    }
    return out;
}

// Unsigned arithmetic makes the wrapping difference well defined when high is below low. With low
// = 0, high = 100 and r = 0x8000 the sum is 3276800 + 32768, which gives 50.
inline std::uint32_t Lerp(std::uint32_t low, std::uint32_t high, std::int32_t r)
{
    return ((low << 16) + high * std::uint32_t(r) - low * std::uint32_t(r) + 0x8000u) >> 16;
}

inline Lanes Interpolate(const std::uint16_t* nodes, const Cell& c)
{
    Lanes out;
    for (int o = 0; o < 4; ++o) {
        const auto d = [&](int i, int j, int k) { return std::uint32_t(nodes[c.x[i] + c.y[j] + c.z[k] + o]); };
        const std::uint32_t f0 = Lerp(Lerp(d(0, 0, 0), d(1, 0, 0), c.rx), Lerp(d(0, 1, 0), d(1, 1, 0), c.rx), c.ry);
        const std::uint32_t f1 = Lerp(Lerp(d(0, 0, 1), d(1, 0, 1), c.rx), Lerp(d(0, 1, 1), d(1, 1, 1), c.rx), c.ry);
        out.v[o] = Lerp(f0, f1, c.rz);
    }
    return out;
}

inline std::uint64_t Pack16(const Lanes& w)
{
    return std::uint64_t(w.v[0]) | std::uint64_t(w.v[1]) << 16 | std::uint64_t(w.v[2]) << 32
        | std::uint64_t(w.v[3]) << 48;
}

inline std::uint32_t Pack8(const Lanes& w)
{
    std::uint32_t v = 0;
    for (int o = 0; o < 3; ++o)
        v |= ((w.v[o] + 127u) / 257u) << (8 * o);
    return v;
}

#endif

} // namespace

// ---- construction ----------------------------------------------------------------------------

cGridRows::cGridRows(const cLUT& link, unsigned inputFormat)
{
    const unsigned stages = link.Flags();
    const int points = link.GridPoints();
    // Apart from the optional curves before and after the grid, the link must consist of exactly
    // the grid stage: a missing grid or any further stage is refused, because the row loops would
    // not apply it.
    if (!link.IsUsable() || link.InputChannels() != 3 || link.OutputChannels() != 3 || points < 2
        || points > kMaxGridPoints || (stages & ~unsigned(LUT_HAS_CURVES1 | LUT_HAS_CURVES2)) != LUT_HAS_GRID)
        return;
    const cIpol3D& ipol = link.Interpolator();
    m_domain = ipol.Domain();
    m_tetrahedral = ipol.Tetrahedral();
    if (stages & LUT_HAS_CURVES1) {
        const cGammaTable* curves = link.Curves(1);
        for (int axis = 0; axis < 3; ++axis)
            m_curves[axis] = curves[axis].Table();
        m_curveIpol = curves[0].Ipol();
    }
    if (stages & LUT_HAS_CURVES2) {
        // The output curves of every 16-bit grid result, and for 8-bit rows with the rounding
        // to 8 bits folded in.
        const cGammaTable* curves = link.Curves(2);
        const cLinearIpol1D ipol = curves[0].Ipol();
        for (int c = 0; c < 3; ++c) {
            // One entry for each possible 16-bit grid result, so the row loops look the curve up
            // directly instead of interpolating it. Empty tables mean there are no output curves,
            // and the row loops test for that.
            m_output16[c].resize(65536);
            m_output8[c].resize(65536);
            for (int w = 0; w < 65536; ++w) {
                const unsigned short v = ipol.Eval016(static_cast<unsigned short>(w), curves[c].Data());
                m_output16[c][std::size_t(w)] = v;
                m_output8[c][std::size_t(w)] = static_cast<unsigned char>((std::uint32_t(v) * 255u + 32640u) >> 16);
            }
        }
    }

    // Input 0 varies slowest; a node is kNodeSamples samples apart instead of 3.
    for (int axis = 0; axis < 3; ++axis)
        m_stride[axis] = ipol.Stride(2 - axis) / 3 * kNodeSamples;
    // Every 8-bit sample value has its complete axis position stored, input curve included, once
    // read as a plain sample and once as Lab. Locate uses the domain, strides and curves, so those
    // must be set before this loop.
    for (int v = 0; v < 256; ++v) {
        for (int axis = 0; axis < 3; ++axis) {
            m_axis[0][axis][v] = Locate(axis, Detail::ToWord(static_cast<unsigned char>(v)));
            m_axis[1][axis][v] = Locate(axis, Detail::LabToWord(static_cast<unsigned char>(v)));
        }
    }

    // Only worth building for 16-bit input with input curves. The tables hold the curve's result
    // for one reading of the samples, Lab or plain, and m_curved16Input records which, so that
    // Locate16 never uses them for the other.
    if (!m_curves[0].empty() && FormatBytesField(inputFormat) == 2) {
        // Before the table exists, Locate16 computes each entry.
        m_curved16Input = FormatColorSpace(inputFormat) == CMMCS_Lab ? eInput::Lab : eInput::RGB;
        for (int axis = 0; axis < 3; ++axis) {
            std::vector<unsigned short> table(65536);
            for (int v = 0; v < 65536; ++v) {
                const auto sample = static_cast<unsigned short>(v);
                const unsigned short word
                    = m_curved16Input == eInput::Lab ? Detail::LabToWord(sample) : Detail::ToWord(sample);
                table[std::size_t(v)] = m_curveIpol.Eval016(word, m_curves[axis].data());
            }
            m_curved16[axis] = std::move(table);
        }
    }

    const std::size_t nodes = std::size_t(points) * std::size_t(points) * std::size_t(points);
    const unsigned short* grid = link.GridData();
    // Filled with zeros first, so the padding after each node's three samples interpolates to zero
    // and whole-node loads stay inside the vector.
    m_nodes.assign(nodes * kNodeSamples, 0);
    for (std::size_t n = 0; n < nodes; ++n)
        std::memcpy(&m_nodes[n * kNodeSamples], grid + n * 3, 3 * sizeof(unsigned short));
}

// The curve, then the axis position as the grid interpolators find it.
cGridRows::AxisPos cGridRows::Locate(int axis, unsigned short word) const
{
    if (!m_curves[axis].empty())
        word = m_curveIpol.Eval016(word, m_curves[axis].data());
    return Position(axis, word);
}

cGridRows::AxisPos cGridRows::Position(int axis, unsigned short word) const
{
    // Rescales word / 0xFFFF to 16.16 fixed point in grid steps; the second line corrects for
    // dividing by 0xFFFF rather than 0x10000. With a domain of 32, word 0x8000 gives 1048576 + 16,
    // node 16 with fraction 16, and word 0xFFFF gives exactly 32 << 16.
    std::uint32_t p = std::uint32_t(m_domain) * word;
    p += (p + 0x7FFF) / 0xFFFF;
    const std::int32_t k = std::int32_t(p >> 16);
    // At the last node the step is 0, so the upper neighbour is the node itself and nothing past
    // the grid is read.
    return { k * m_stride[axis], k >= m_domain ? 0 : m_stride[axis], std::int32_t(p & 0xFFFF), 0 };
}

// Takes the curve result from the table when it was built for this kind of input; otherwise
// computes the same steps through Locate. Either way the position on the axis is worked out here
// for each call.
template <cGridRows::eInput INPUT> cGridRows::AxisPos cGridRows::Locate16(int axis, unsigned short sample) const
{
    if (INPUT == m_curved16Input && !m_curved16[axis].empty())
        return Position(axis, m_curved16[axis][sample]);
    if constexpr (INPUT == eInput::Lab)
        return Locate(axis, Detail::LabToWord(sample));
    else
        return Locate(axis, sample);
}

// ---- rows ------------------------------------------------------------------------------------

namespace {

// Joins three axis positions into a cell and runs the chosen interpolation. The low offsets are
// already multiplied by their strides, so their plain sum is the lower corner. Both branches must
// return the same type, Lanes, for the deduced return type to compile.
template <class POS>
[[gnu::always_inline]] inline auto InterpolateAt(
    const std::uint16_t* nodes, bool tetrahedral, const POS& x, const POS& y, const POS& z)
{
    if (tetrahedral)
        return Interpolate(
            nodes, Walk(x.low + y.low + z.low, { x.fraction, x.step }, { y.fraction, y.step }, { z.fraction, z.step }));
    return Interpolate(nodes,
        Cell { { x.low, x.low + x.step }, { y.low, y.low + y.step }, { z.low, z.low + z.step }, x.fraction, y.fraction,
            z.fraction });
}

} // namespace

template <cGridRows::eInput INPUT, int IN_STEP, int OUT_STEP>
void cGridRows::Convert16(const unsigned short* in, unsigned short* out, int count) const
{
    static_assert((IN_STEP == 3 || IN_STEP == 4) && (OUT_STEP == 3 || OUT_STEP == 4));
    const std::uint16_t* nodes = m_nodes.data();
    unsigned short last[3] = { 0, 0, 0 };
    std::uint64_t result = 0;
    for (int i = 0; i < count; ++i, in += IN_STEP, out += OUT_STEP) {
        // The i == 0 test matters: last and result start as zero, so a first pixel of 0, 0, 0
        // would otherwise count as a repeat and be written without having been converted.
        if (i == 0 || in[0] != last[0] || in[1] != last[1] || in[2] != last[2]) {
            std::memcpy(last, in, sizeof last);
            result = Pack16(InterpolateAt(
                nodes, m_tetrahedral, Locate16<INPUT>(0, in[0]), Locate16<INPUT>(1, in[1]), Locate16<INPUT>(2, in[2])));
            // The packed grid result splits into three table indexes. Going through the tables
            // also clears the top 16 bits, while without output curves they still hold the padding
            // lane.
            if (!m_output16[0].empty())
                result = std::uint64_t(m_output16[0][result & 0xFFFF])
                    | std::uint64_t(m_output16[1][(result >> 16) & 0xFFFF]) << 16
                    | std::uint64_t(m_output16[2][(result >> 32) & 0xFFFF]) << 32;
        }
        if constexpr (OUT_STEP == 4) {
            // A fourth input sample is passed through unconverted; three-sample input gets full
            // opacity, 0xFFFF. The colour cache does not cover this sample, so it is read again
            // for every pixel.
            const std::uint64_t alpha = IN_STEP == 4 ? in[3] : 0xFFFF;
            const std::uint64_t pixel = (result & 0xFFFFFFFFFFFFull) | alpha << 48;
            std::memcpy(out, &pixel, sizeof pixel);
        } else {
            // Copies six bytes only: storing the whole integer would run into the next pixel, and
            // past the row's end at the last one.
            std::memcpy(out, &result, 3 * sizeof(unsigned short));
        }
    }
}

template <cGridRows::eInput INPUT, int IN_STEP, int OUT_STEP>
void cGridRows::Convert(const unsigned char* in, unsigned char* out, int count) const
{
    static_assert((IN_STEP == 3 || IN_STEP == 4) && (OUT_STEP == 3 || OUT_STEP == 4));
    const std::uint16_t* nodes = m_nodes.data();
    // The 8-bit loop needs no curve or position arithmetic; these tables hold the finished axis
    // position for each sample value.
    const auto& axes = m_axis[INPUT == eInput::Lab ? 1 : 0];
    unsigned char last[3] = { 0, 0, 0 };
    std::uint32_t result = 0;
    for (int i = 0; i < count; ++i, in += IN_STEP, out += OUT_STEP) {
        // Neighbouring pixels often share a colour.
        if (i == 0 || in[0] != last[0] || in[1] != last[1] || in[2] != last[2]) {
            std::memcpy(last, in, sizeof last);
            const auto words = InterpolateAt(nodes, m_tetrahedral, axes[0][in[0]], axes[1][in[1]], axes[2][in[2]]);
            // Without output curves the lanes are rounded to bytes at once. With them the full
            // 16-bit result must be kept as the index, since rounding first would lose precision
            // ahead of the curve; m_output8 does the rounding last.
            if (m_output8[0].empty()) {
                result = Pack8(words);
            } else {
                const std::uint64_t w = Pack16(words);
                result = std::uint32_t(m_output8[0][w & 0xFFFF]) | std::uint32_t(m_output8[1][(w >> 16) & 0xFFFF]) << 8
                    | std::uint32_t(m_output8[2][(w >> 32) & 0xFFFF]) << 16;
            }
        }
        if constexpr (OUT_STEP == 4) {
            const std::uint32_t alpha = IN_STEP == 4 ? in[3] : 255u;
            const std::uint32_t pixel = (result & 0xFFFFFFu) | alpha << 24;
            std::memcpy(out, &pixel, sizeof pixel);
        } else {
            // Three bytes only, for the same reason as in the 16-bit loop; the low three bytes are
            // the first three because the platform is little-endian.
            std::memcpy(out, &result, 3);
        }
    }
}

// The CIE Lab companding function f(t), sampled at t = i / 4096 with both ends included. Built on
// the first call, which C++ makes thread-safe, and the returned pointer stays valid afterwards
// because the vector is static.
const float* LabCompanding() noexcept
{
    static const std::vector<float> table = [] {
        std::vector<float> f(4097);
        for (int i = 0; i <= 4096; ++i) {
            const double t = double(i) / 4096.0;
            // Linear near zero, cube root above. Both pieces give 6/29 at t = 216/24389, so they
            // join without a jump; entries 0 to 36 come from the linear part.
            f[std::size_t(i)] = float(t <= 216.0 / 24389.0 ? t * (24389.0 / 3132.0) + 4.0 / 29.0 : std::cbrt(t));
        }
        return f;
    }();
    return table.data();
}

// ---- two stages ------------------------------------------------------------------------------

namespace {

// cLinearIpol1D::Eval016 on a table; an empty one is the identity.
[[gnu::always_inline]] inline unsigned short CurveAt(const std::vector<unsigned short>& table, unsigned short x)
{
    if (table.empty())
        return x;
    const auto domain = std::uint32_t(table.size() - 1);
    // The last entry is returned directly. Interpolating there would read one entry past the end
    // of the table, and a table of one entry has no second point at all.
    if (x == 0xFFFF || domain == 0)
        return table[domain];
    // Curves of more than 65536 entries are refused, so this stays below 2^32.
    std::uint32_t p = domain * x;
    // Now a 16.16 position whose integer part is at most domain - 1, so the entry after it exists.
    // For three entries and x = 16384: 32768 + 1 = 32769, index 0, and between entries 0 and 100
    // the result is 50.
    p += (p + 0x7FFF) / 0xFFFF;
    const std::int32_t y0 = table[p >> 16];
    const std::int32_t y1 = table[(p >> 16) + 1];
    return static_cast<unsigned short>(
        y0 + std::int32_t((std::int64_t(y1 - y0) * std::int64_t(p & 0xFFFF) + 0x8000) >> 16));
}

[[gnu::always_inline]] inline std::uint32_t Byte(unsigned short w)
{
    return (std::uint32_t(w) * 255u + 32640u) >> 16;
}

} // namespace

cTwoStageRows::cTwoStageRows(const cLUT& first, const cLUT& second, const unsigned short* white, unsigned inputFormat)
{
    const unsigned stages = second.Flags();
    const int points = second.GridPoints();
    const cLUT::GridEvaluator grid = second.GetGridEvaluator();
    // The second stage must take three channels and give four, with a grid and at most the curves
    // around it, and must be evaluated by one of the two interpolations this code reproduces.
    if (!second.IsUsable() || second.InputChannels() != 3 || second.OutputChannels() != 4 || points < 2
        || points > cGridRows::kMaxGridPoints || (stages & ~unsigned(LUT_HAS_CURVES1 | LUT_HAS_CURVES2)) != LUT_HAS_GRID
        || (grid != &cIpol3D::EvalTetrahedral16 && grid != &cIpol3D::Eval3Inputs))
        return;
    cGridRows rows(first, inputFormat);
    // A first stage with output curves is refused, because the row loops below hand its grid
    // result straight to Inks and never apply such curves.
    if (!rows.IsUsable() || !rows.m_output8[0].empty())
        return;

    const cIpol3D& ipol = second.Interpolator();
    m_domain = ipol.Domain();
    // Taken from the evaluator the link really uses, since that function decides how its grid is
    // interpolated.
    m_tetrahedral = grid == &cIpol3D::EvalTetrahedral16;
    for (int axis = 0; axis < 3; ++axis)
        m_stride[axis] = ipol.Stride(2 - axis);
    // CurveAt multiplies the table's domain by a 16-bit value in 32 bits; 65536 entries is the
    // most for which that cannot overflow.
    for (int c = 0; c < 4; ++c)
        if ((c < 3 && second.Curves(1)[c].Table().size() > 65536) || second.Curves(2)[c].Table().size() > 65536)
            return;
    if (stages & LUT_HAS_CURVES1)
        for (int axis = 0; axis < 3; ++axis)
            m_curved[axis] = second.Curves(1)[axis].Table();
    // Stands in for missing output curves: CurveAt treats an empty table as the identity, so
    // m_output8 then holds the rounding to 8 bits alone.
    const std::vector<unsigned short> none;
    for (int c = 0; c < 4; ++c) {
        const std::vector<unsigned short>& curve = (stages & LUT_HAS_CURVES2) ? second.Curves(2)[c].Table() : none;
        m_curves2[c] = curve;
        m_output8[c].resize(65536);
        for (int w = 0; w < 65536; ++w)
            m_output8[c][std::size_t(w)]
                = static_cast<unsigned char>(Byte(CurveAt(curve, static_cast<unsigned short>(w))));
    }
    // When given, these four ink values are the answer for pure white input, kept in both depths
    // so the row loops can store them without interpolating.
    if (white) {
        m_pinWhite = true;
        for (int c = 0; c < 4; ++c) {
            m_white8 |= Byte(white[c]) << (8 * c);
            m_white16[c] = white[c];
        }
    }
    // No padding needed here: each node already has four samples, and the strides are used as they
    // are. The nodes and the first stage are stored after the last refusal, so an early return
    // leaves both at their defaults.
    m_nodes.assign(second.GridData(), second.GridData() + second.GridSize());
    m_first = std::move(rows);
}

inline cGridRows::AxisPos cTwoStageRows::Position(int axis, unsigned short word) const
{
    std::uint32_t p = std::uint32_t(m_domain) * word;
    p += (p + 0x7FFF) / 0xFFFF;
    const std::int32_t k = std::int32_t(p >> 16);
    return { k * m_stride[axis], k >= m_domain ? 0 : m_stride[axis], std::int32_t(p & 0xFFFF), 0 };
}

// Second stage for one colour: three 16-bit XYZ words from the low 48 bits, converted to Lab
// words, through the input curves and the four-channel grid. Returns four 16-bit inks, the first
// in the lowest bits, before the output curves; each row loop applies those for its own depth.
inline std::uint64_t cTwoStageRows::Inks(std::uint64_t xyz) const
{
    const unsigned short t[3] = { static_cast<unsigned short>(xyz), static_cast<unsigned short>(xyz >> 16),
        static_cast<unsigned short>(xyz >> 32) };
    unsigned short lab[3];
    LabWordsOfRelativeXYZ(t, lab);
    return Pack16(InterpolateAt(m_nodes.data(), m_tetrahedral, Position(0, CurveAt(m_curved[0], lab[0])),
        Position(1, CurveAt(m_curved[1], lab[1])), Position(2, CurveAt(m_curved[2], lab[2]))));
}

template <int IN_STEP, int OUT_STEP>
void cTwoStageRows::Convert16(const unsigned short* in, unsigned short* out, int count) const
{
    static_assert((IN_STEP == 3 || IN_STEP == 4) && (OUT_STEP == 4 || OUT_STEP == 5));
    const std::uint16_t* firstNodes = m_first.m_nodes.data();
    unsigned short last[3] = { 0, 0, 0 };
    std::uint64_t result = 0;
    for (int i = 0; i < count; ++i, in += IN_STEP, out += OUT_STEP) {
        if (i == 0 || in[0] != last[0] || in[1] != last[1] || in[2] != last[2]) {
            std::memcpy(last, in, sizeof last);
            // The AND of the three samples is 0xFFFF only when every one is; a single 0xFFFE
            // clears a bit. White then skips both grids, so interpolation rounding cannot add ink
            // to it.
            if (m_pinWhite && (in[0] & in[1] & in[2]) == 0xFFFF) {
                result = std::uint64_t(m_white16[0]) | std::uint64_t(m_white16[1]) << 16
                    | std::uint64_t(m_white16[2]) << 32 | std::uint64_t(m_white16[3]) << 48;
            } else {
                const std::uint64_t ink = Inks(Pack16(
                    InterpolateAt(firstNodes, m_first.m_tetrahedral, m_first.Locate16<cGridRows::eInput::RGB>(0, in[0]),
                        m_first.Locate16<cGridRows::eInput::RGB>(1, in[1]),
                        m_first.Locate16<cGridRows::eInput::RGB>(2, in[2]))));
                result = 0;
                for (int c = 0; c < 4; ++c)
                    result |= std::uint64_t(CurveAt(m_curves2[c], static_cast<unsigned short>(ink >> (16 * c))))
                        << (16 * c);
            }
        }
        // The four inks fill the eight bytes exactly, so no masking is needed; an extra sample
        // goes into its own fifth place.
        std::memcpy(out, &result, sizeof result);
        if constexpr (OUT_STEP == 5)
            out[4] = IN_STEP == 4 ? in[3] : 0xFFFF;
    }
}

template <int IN_STEP, int OUT_STEP>
void cTwoStageRows::Convert(const unsigned char* in, unsigned char* out, int count) const
{
    static_assert((IN_STEP == 3 || IN_STEP == 4) && (OUT_STEP == 4 || OUT_STEP == 5));
    const std::uint16_t* firstNodes = m_first.m_nodes.data();
    // Positions for plain samples, not the Lab set: the first stage's input is read as RGB here,
    // just as in the 16-bit loop.
    const auto& axes = m_first.m_axis[0];
    unsigned char last[3] = { 0, 0, 0 };
    std::uint32_t result = 0;
    for (int i = 0; i < count; ++i, in += IN_STEP, out += OUT_STEP) {
        if (i == 0 || in[0] != last[0] || in[1] != last[1] || in[2] != last[2]) {
            std::memcpy(last, in, sizeof last);
            if (m_pinWhite && (in[0] & in[1] & in[2]) == 255) {
                result = m_white8;
            } else {
                const std::uint64_t ink = Inks(Pack16(
                    InterpolateAt(firstNodes, m_first.m_tetrahedral, axes[0][in[0]], axes[1][in[1]], axes[2][in[2]])));
                result = std::uint32_t(m_output8[0][ink & 0xFFFF])
                    | std::uint32_t(m_output8[1][(ink >> 16) & 0xFFFF]) << 8
                    | std::uint32_t(m_output8[2][(ink >> 32) & 0xFFFF]) << 16
                    | std::uint32_t(m_output8[3][ink >> 48]) << 24;
            }
        }
        std::memcpy(out, &result, sizeof result);
        if constexpr (OUT_STEP == 5)
            out[4] = IN_STEP == 4 ? in[3] : 255;
    }
}

// The templates are defined in this source file, so other files can link only against the
// combinations instantiated here. A new pixel step needs a line here as well as a wider
// static_assert.
template void cTwoStageRows::Convert<3, 4>(const unsigned char*, unsigned char*, int) const;
template void cTwoStageRows::Convert<3, 5>(const unsigned char*, unsigned char*, int) const;
template void cTwoStageRows::Convert<4, 4>(const unsigned char*, unsigned char*, int) const;
template void cTwoStageRows::Convert<4, 5>(const unsigned char*, unsigned char*, int) const;
template void cTwoStageRows::Convert16<3, 4>(const unsigned short*, unsigned short*, int) const;
template void cTwoStageRows::Convert16<3, 5>(const unsigned short*, unsigned short*, int) const;
template void cTwoStageRows::Convert16<4, 4>(const unsigned short*, unsigned short*, int) const;
template void cTwoStageRows::Convert16<4, 5>(const unsigned short*, unsigned short*, int) const;

// Instantiates the 8-bit and the 16-bit loop together for one input kind and pair of steps, so
// both depths offer the same combinations.
#define NUVRA_GRID_ROWS(INPUT, IN_STEP, OUT_STEP)                                                                      \
    template void cGridRows::Convert<cGridRows::eInput::INPUT, IN_STEP, OUT_STEP>(                                     \
        const unsigned char*, unsigned char*, int) const;                                                              \
    template void cGridRows::Convert16<cGridRows::eInput::INPUT, IN_STEP, OUT_STEP>(                                   \
        const unsigned short*, unsigned short*, int) const;
#define NUVRA_GRID_ROWS_STEPS(INPUT)                                                                                   \
    NUVRA_GRID_ROWS(INPUT, 3, 3)                                                                                       \
    NUVRA_GRID_ROWS(INPUT, 3, 4)                                                                                       \
    NUVRA_GRID_ROWS(INPUT, 4, 3)                                                                                       \
    NUVRA_GRID_ROWS(INPUT, 4, 4)
NUVRA_GRID_ROWS_STEPS(RGB)
NUVRA_GRID_ROWS_STEPS(Lab)
#undef NUVRA_GRID_ROWS_STEPS
#undef NUVRA_GRID_ROWS

} // namespace Nuvra::CMM
