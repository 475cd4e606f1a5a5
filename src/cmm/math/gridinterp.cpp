/*
 * Interpolates in a 16-bit colour grid that is passed to each evaluation; the object itself keeps
 * only the grid's shape, its strides and the tetrahedral flag. CalcEvaluator chooses the member
 * function that fits the input count. An evaluator turns each input into a lower node and a
 * fraction with axisPosition, then blends the nodes around that point. Four to eight inputs are
 * peeled off one at a time until a tetrahedral step on the last three remains. PatchLUTIndex does
 * no blending: it finds the grid entry that an input hits exactly.
 */
#include "cmm/math/gridinterp.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <utility>

namespace Nuvra::CMM {

namespace {

// Position of v on an axis of `domain` cells: lower node index and 16-bit fraction.
struct AxisPos
{
    // Lower node index, 0 to domain.
    int k;
    // Distance to the upper node in 1/65536 of a cell, 0 to 0xFFFF.
    int r;
};

// Maps 0..0xFFFF onto 0..domain in 16.16 fixed point. With domain 16 and v 32768, p starts as
// 524288, the correction adds 8, and the result is k 8, r 8.
inline AxisPos axisPosition(int domain, unsigned short v)
{
    uint32_t p = uint32_t(domain) * v; // domain < 65536, so this fits
    // Adds p / 65535, rounded, to go from a scale of 65535 to one of 65536. Without it v = 0xFFFF
    // would end just below the last node; with it p becomes domain x 65536, so k is domain and r
    // is 0.
    p += (p + 0x7FFF) / 0xFFFF;
    return { int(p >> 16), int(p & 0xFFFF) };
}

// Offset from the lower to the upper node along an axis. The last node has no neighbour; it is
// reached with fraction 0 (v = 0xFFFF), and a one-point axis has no upper node at all.
inline ptrdiff_t upperStep(const AxisPos& a, int domain, int stride)
{
    return a.k >= domain ? 0 : stride;
}

// Rounds to the nearest integer, with halves going up: low 100, high 50 and r 0x4000 give a step
// of -12.5, which becomes -12, so the result is 88. As r stays below 65536, the result lies
// between low and high and the cast cannot wrap.
inline unsigned short lerp(int r, int low, int high)
{
    // (high - low) x r overflows 32 bits; the shift floors.
    const int64_t d = (int64_t(high - low) * r + 0x8000) >> 16;
    return static_cast<unsigned short>(low + d);
}

} // namespace

cIpol3D::cIpol3D(int gridPoints, int inputs, int outputs, bool tetra)
    : nGridPoints(gridPoints)
    , nInputs(inputs)
    , nOutputs(outputs)
    , domain(gridPoints > 0 ? gridPoints - 1 : 0)
    , tetrahedral(tetra)
{
    // Computed wide and saturated: a grid that large can never be allocated, but the strides
    // must not overflow.
    int64_t s = outputs;
    // stride[i] is outputs x gridPoints^i, so index 0 belongs to the last, fastest input: 17
    // points and 3 outputs give 3, 51, 867 and so on. All eight are filled whatever the input
    // count.
    for (int i = 0; i < MaxInputs; ++i) {
        stride[i] = int32_t(std::min<int64_t>(s, INT32_MAX));
        s = std::min<int64_t>(s * std::max(gridPoints, 0), INT32_MAX);
    }
}

// Exchanges every field; a field added to the class must be added here too.
void cIpol3D::swap(cIpol3D& other) noexcept
{
    std::swap(nGridPoints, other.nGridPoints);
    std::swap(nInputs, other.nInputs);
    std::swap(nOutputs, other.nOutputs);
    std::swap(domain, other.domain);
    std::swap(stride, other.stride);
    std::swap(tetrahedral, other.tetrahedral);
}

// The choice reflects the input count and the flag at the time of the call, so it has to be
// repeated after SetTetrahedral or swap. The pointer is not bound to an object and must be used
// with one of the same shape.
cIpol3D::Evaluator cIpol3D::CalcEvaluator() const
{
    Evaluator e = nullptr;
    switch (nInputs) {
    case 1:
        e = &cIpol3D::Eval1Input;
        break;
    case 3:
        e = tetrahedral ? &cIpol3D::EvalTetrahedral16 : &cIpol3D::Eval3Inputs;
        break;
    // From four inputs on the tetrahedral flag is not consulted: the innermost three inputs are
    // interpolated tetrahedrally either way.
    case 4:
        e = &cIpol3D::Eval4Inputs;
        break;
    case 5:
        e = &cIpol3D::Eval5Inputs;
        break;
    case 6:
        e = &cIpol3D::Eval6Inputs;
        break;
    case 7:
        e = &cIpol3D::Eval7Inputs;
        break;
    case 8:
        e = &cIpol3D::Eval8Inputs;
        break;
    default:
        qCritical("Unsupported restoration (%d channels)\n", int(nInputs));
        return nullptr;
    }
    // The recursive evaluators keep intermediate results in fixed buffers.
    if (nOutputs < 1 || nOutputs > MaxOutputs) {
        qCritical("Unsupported restoration (%d output channels)\n", int(nOutputs));
        return nullptr;
    }
    return e;
}

// The position is taken before the first output is written, so in and out may be the same array.
void cIpol3D::Eval1Input(const unsigned short* in, unsigned short* out, const unsigned short* grid) const
{
    const AxisPos a = axisPosition(domain, in[0]);
    const unsigned short* lo = grid + ptrdiff_t(a.k) * stride[0];
    const unsigned short* hi = lo + upperStep(a, domain, stride[0]);
    for (int o = 0; o < nOutputs; ++o)
        out[o] = lerp(a.r, lo[o], hi[o]);
}

// Trilinear: reads the eight corners of the cell and collapses them along x, then y, then z. Each
// lerp rounds to an integer, so another axis order could change the lowest bits of the result.
void cIpol3D::Eval3Inputs(const unsigned short* in, unsigned short* out, const unsigned short* grid) const
{
    const AxisPos x = axisPosition(domain, in[0]);
    const AxisPos y = axisPosition(domain, in[1]);
    const AxisPos z = axisPosition(domain, in[2]);

    const ptrdiff_t X0 = ptrdiff_t(x.k) * stride[2], X1 = X0 + upperStep(x, domain, stride[2]);
    const ptrdiff_t Y0 = ptrdiff_t(y.k) * stride[1], Y1 = Y0 + upperStep(y, domain, stride[1]);
    const ptrdiff_t Z0 = ptrdiff_t(z.k) * stride[0], Z1 = Z0 + upperStep(z, domain, stride[0]);

    for (int o = 0; o < nOutputs; ++o) {
        const unsigned short* g = grid + o;
        const int d000 = g[X0 + Y0 + Z0], d001 = g[X0 + Y0 + Z1];
        const int d010 = g[X0 + Y1 + Z0], d011 = g[X0 + Y1 + Z1];
        const int d100 = g[X1 + Y0 + Z0], d101 = g[X1 + Y0 + Z1];
        const int d110 = g[X1 + Y1 + Z0], d111 = g[X1 + Y1 + Z1];

        const int e00 = lerp(x.r, d000, d100), e01 = lerp(x.r, d001, d101);
        const int e10 = lerp(x.r, d010, d110), e11 = lerp(x.r, d011, d111);
        const int f0 = lerp(y.r, e00, e10), f1 = lerp(y.r, e01, e11);
        out[o] = lerp(z.r, f0, f1);
    }
}

namespace {

// One tetrahedral interpolation per output channel. The tetrahedron and its three edges are
// chosen once per pixel; each edge is the difference of two grid nodes (offsets a and b).
template <int NO>
inline void TetrahedralOutputs(const unsigned short* grid, ptrdiff_t base, const ptrdiff_t (&a)[3],
    const ptrdiff_t (&b)[3], int rx, int ry, int rz, int count, unsigned short* out)
{
    // A positive NO fixes the channel count at compile time and count is ignored; NO = 0 takes
    // count.
    const int n = NO > 0 ? NO : count;
    for (int o = 0; o < n; ++o) {
        const unsigned short* g = grid + o;
        const int d000 = g[base];
        const int c1 = g[a[0]] - g[b[0]];
        const int c2 = g[a[1]] - g[b[1]];
        const int c3 = g[a[2]] - g[b[2]];
        // Three products of up to 65535 x 65535 need 64 bits; the division truncates toward zero.
        const int64_t sum = int64_t(c1) * rx + int64_t(c2) * ry + int64_t(c3) * rz + 0x7FFF;
        // The sum amounts to a weighting of four nodes with non-negative weights, so the result
        // stays within their range and fits 16 bits. cTetrahedralRGB8 repeats this rounding and
        // must change together with it.
        out[o] = static_cast<unsigned short>(d000 + sum / 0xFFFF);
    }
}

} // namespace

void cIpol3D::EvalTetrahedral16(const unsigned short* in, unsigned short* out, const unsigned short* grid) const
{
    const AxisPos x = axisPosition(domain, in[0]);
    const AxisPos y = axisPosition(domain, in[1]);
    const AxisPos z = axisPosition(domain, in[2]);
    const int rx = x.r, ry = y.r, rz = z.r;

    const ptrdiff_t X0 = ptrdiff_t(x.k) * stride[2], X1 = X0 + upperStep(x, domain, stride[2]);
    const ptrdiff_t Y0 = ptrdiff_t(y.k) * stride[1], Y1 = Y0 + upperStep(y, domain, stride[1]);
    const ptrdiff_t Z0 = ptrdiff_t(z.k) * stride[0], Z1 = Z0 + upperStep(z, domain, stride[0]);

    // Offsets of cell corners; on the last node of an axis both offsets coincide and that axis's
    // edge contributes nothing.
    const ptrdiff_t d000 = X0 + Y0 + Z0;
    // Indexed by axis, not by rank: entry 0 is the edge multiplied by rx, 1 by ry and 2 by rz.
    ptrdiff_t a[3], b[3];
    // The path leads from the lower corner to the opposite one, taking the axis with the largest
    // fraction first. Here it is 000, 100, 110, 111. On a tie the first matching branch wins,
    // which is harmless: with rx = ry the two edges add up to (d110 - d000) x rx in either order.
    if (rx >= ry && ry >= rz) {
        a[0] = X1 + Y0 + Z0;
        b[0] = d000;
        a[1] = X1 + Y1 + Z0;
        b[1] = X1 + Y0 + Z0;
        a[2] = X1 + Y1 + Z1;
        b[2] = X1 + Y1 + Z0;
    } else if (rx >= rz && rz >= ry) {
        a[0] = X1 + Y0 + Z0;
        b[0] = d000;
        a[1] = X1 + Y1 + Z1;
        b[1] = X1 + Y0 + Z1;
        a[2] = X1 + Y0 + Z1;
        b[2] = X1 + Y0 + Z0;
    } else if (rz >= rx && rx >= ry) {
        a[0] = X1 + Y0 + Z1;
        b[0] = X0 + Y0 + Z1;
        a[1] = X1 + Y1 + Z1;
        b[1] = X1 + Y0 + Z1;
        a[2] = X0 + Y0 + Z1;
        b[2] = d000;
    } else if (ry >= rx && rx >= rz) {
        a[0] = X1 + Y1 + Z0;
        b[0] = X0 + Y1 + Z0;
        a[1] = X0 + Y1 + Z0;
        b[1] = d000;
        a[2] = X1 + Y1 + Z1;
        b[2] = X1 + Y1 + Z0;
    } else if (ry >= rz && rz >= rx) {
        a[0] = X1 + Y1 + Z1;
        b[0] = X0 + Y1 + Z1;
        a[1] = X0 + Y1 + Z0;
        b[1] = d000;
        a[2] = X0 + Y1 + Z1;
        b[2] = X0 + Y1 + Z0;
    } else { // rz >= ry >= rx
        a[0] = X1 + Y1 + Z1;
        b[0] = X0 + Y1 + Z1;
        a[1] = X0 + Y1 + Z1;
        b[1] = X0 + Y0 + Z1;
        a[2] = X0 + Y0 + Z1;
        b[2] = d000;
    }
    // Fixed counts for the common outputs let the compiler unroll the channel loop.
    switch (nOutputs) {
    case 3:
        TetrahedralOutputs<3>(grid, d000, a, b, rx, ry, rz, 3, out);
        break;
    case 4:
        TetrahedralOutputs<4>(grid, d000, a, b, rx, ry, rz, 4, out);
        break;
    default:
        TetrahedralOutputs<0>(grid, d000, a, b, rx, ry, rz, nOutputs, out);
        break;
    }
}

// Splits off the slowest input, solves the remaining N - 1 inputs in the two subgrids on either
// side of it, and blends the two results. The work doubles with each input: 4 inputs need 2
// tetrahedral steps, 8 inputs need 32.
template <int N>
void cIpol3D::EvalNInputs(const unsigned short* in, unsigned short* out, const unsigned short* grid) const
{
    static_assert(N >= 4 && N <= MaxInputs);
    const AxisPos a = axisPosition(domain, in[0]);
    // Strides count from the fastest input, so the subgrid starting at lo is addressed by the
    // lower strides without any change to the object.
    const unsigned short* lo = grid + ptrdiff_t(a.k) * stride[N - 1];
    const unsigned short* hi = lo + upperStep(a, domain, stride[N - 1]);

    // Uninitialised beyond nOutputs, and too small for more than MaxOutputs; CalcEvaluator refuses
    // such counts, a direct call does not check.
    unsigned short t0[MaxOutputs], t1[MaxOutputs];
    if constexpr (N == 4) {
        EvalTetrahedral16(in + 1, t0, lo);
        EvalTetrahedral16(in + 1, t1, hi);
    } else {
        EvalNInputs<N - 1>(in + 1, t0, lo);
        EvalNInputs<N - 1>(in + 1, t1, hi);
    }
    for (int o = 0; o < nOutputs; ++o)
        out[o] = lerp(a.r, t0[o], t1[o]);
}

void cIpol3D::Eval4Inputs(const unsigned short* in, unsigned short* out, const unsigned short* grid) const
{
    EvalNInputs<4>(in, out, grid);
}

void cIpol3D::Eval5Inputs(const unsigned short* in, unsigned short* out, const unsigned short* grid) const
{
    EvalNInputs<5>(in, out, grid);
}

void cIpol3D::Eval6Inputs(const unsigned short* in, unsigned short* out, const unsigned short* grid) const
{
    EvalNInputs<6>(in, out, grid);
}

void cIpol3D::Eval7Inputs(const unsigned short* in, unsigned short* out, const unsigned short* grid) const
{
    EvalNInputs<7>(in, out, grid);
}

void cIpol3D::Eval8Inputs(const unsigned short* in, unsigned short* out, const unsigned short* grid) const
{
    EvalNInputs<8>(in, out, grid);
}

// channels has to equal the input count for the strides to match the grid. With 4 points, 3
// outputs and input (21845, 0, 65535) the nodes are 1, 0 and 3, and the index is 1 x 48 + 0 x 12 +
// 3 x 3 = 57, the node's first output.
int cIpol3D::PatchLUTIndex(const unsigned short in[], int channels) const
{
    if (channels != 1 && channels != 3 && channels != 4) {
        qCritical("(internal) %d Channels are not supported on PatchLUT\n", channels);
        return -1;
    }
    const float s = float(domain) * (1.0f / 65535.0f);
    int k[4];
    for (int i = 0; i < channels; ++i) {
        const float x = float(in[i]) * s;
        if (x != std::floor(x))
            return -1;
        k[i] = int(x);
        if (k[i] > domain) // cannot happen for 16-bit inputs; keeps the index inside the grid
            return -1;
    }
    int64_t index = 0;
    for (int i = 0; i < channels; ++i)
        index += int64_t(k[i]) * stride[channels - 1 - i];
    // The sum is formed in 64 bits, so an index too large for int is reported as no hit instead of
    // wrapping.
    return index > INT32_MAX ? -1 : int(index);
}

} // namespace Nuvra::CMM
