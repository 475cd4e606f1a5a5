/*
 * Converts RGB triples through up to three stages: per-channel curves, a fixed-point 3x3 matrix,
 * and per-channel curves again. The builders take tone curves and colorants from profiles and make
 * a shaper to the XYZ PCS, from it, or straight from device to device. The constructors record in
 * the flags which stages do real work, and CalcEvaluator then picks a template instance holding
 * only those stages, so it has to run after the flags are final. Between stages values are 64-bit
 * on the 65536 = 1.0 scale. A device-to-device shaper can also be flattened into 8-bit tables,
 * which are checked for being an exact identity.
 */
#include "cmm/lut/matrixshaper.h"

#include "cmm/profile/cprofile.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Nuvra::CMM {

namespace {

// Matrix times vector as the fixed-point matrix does it (64-bit sums, + 0x8000, >> 16), but the
// result stays 64-bit: a matrix with large coefficients (the inverse of a nearly singular
// colorant matrix) must clip, never wrap.
struct vec3wide
{
    std::int64_t v[3];
};

inline vec3wide Mul(const mat33fixed_t& m, const std::int64_t a, const std::int64_t b, const std::int64_t c) noexcept
{
    vec3wide r;
    for (int i = 0; i < 3; ++i) {
        // Coefficients are 32-bit and the evaluators pass values of at most about 2^17, so three
        // products fit easily in 64 bits. Example: a coefficient of 0x8000 (0.5) times 65536 gives
        // 0x80000000, and after rounding and the shift 32768.
        const std::int64_t sum
            = std::int64_t(m.m[i][0]) * a + std::int64_t(m.m[i][1]) * b + std::int64_t(m.m[i][2]) * c;
        r.v[i] = (sum + 0x8000) >> 16;
    }
    return r;
}

// A 16-bit code on the 65536 = 1.0 scale (0xFFFF becomes 65536).
inline std::int64_t Expand(unsigned short v) noexcept
{
    // The quotient is 0 up to 0x7FFF and 1 from 0x8000 on, so the upper half moves up by one:
    // 0x7FFF stays, 0x8000 becomes 0x8001.
    return std::int64_t(v) + (std::int64_t(v) + 0x7FFF) / 0xFFFF;
}

// Back from the 65536 = 1.0 scale to a 16-bit code, clipped.
inline unsigned short Contract(std::int64_t x) noexcept
{
    // Undoes Expand exactly for every 16-bit code: 0x8001 gives 0x8000 and 65536 gives 65535.
    // Matrix results may lie below 0 or above 65536, hence the clip afterwards.
    const std::int64_t r = x - ((x + 0x7FFF) >> 16);
    return ClipToWord(r);
}

// The 16-bit PCS XYZ code (0x8000 = 1.0) of a value on the 65536 = 1.0 scale.
inline unsigned short ToPCSCode(std::int64_t x) noexcept
{
    if (x < 0)
        return 0;
    // The halving turns 65536 into 0x8000. The largest value accepted, 0x1FFFF, becomes 0xFFFF, so
    // the cast loses nothing; the code reaches just under 2.0.
    if (x < 0x20000)
        return static_cast<unsigned short>(x >> 1);
    return 0xFFFF;
}

// A curve is linear when every entry lies within 3 codes of the straight ramp.
bool IsLinear(const cGammaTable& curve)
{
    const size_t n = curve.Size();
    if (n == 0)
        return true; // an empty table interpolates as the identity
    if (n == 1)
        return false; // a constant
    for (size_t j = 0; j < n; ++j) {
        // The ramp is rounded to the nearest code. With 256 entries, entry 1 is expected at (65535
        // + 127) / 255 = 257, so 254 to 260 pass. The division needs n > 1, which the returns
        // above ensure.
        const std::int64_t ramp = (std::int64_t(j) * 65535 + std::int64_t(n - 1) / 2) / std::int64_t(n - 1);
        const std::int64_t d = std::int64_t(curve[j]) - ramp;
        if (d > 3 || d < -3)
            return false;
    }
    return true;
}

} // namespace

// ---- curve sets ----------------------------------------------------------------------------

void cMatrixShaper::CurveSet::clear()
{
    for (int c = 0; c < 3; ++c) {
        table[c].clear();
        ipol[c].Set(0);
    }
}

// Returns true only when curves were stored; the constructors turn that into the stage flag. On
// false the set stays empty and the stage is skipped.
bool cMatrixShaper::CurveSet::assign(const cGammaTable* curves)
{
    clear();
    if (!curves)
        return false;
    // The set is dropped only as a whole. One curve that bends keeps all three, because the
    // evaluators switch the stage for the three channels together.
    if (IsLinear(curves[0]) && IsLinear(curves[1]) && IsLinear(curves[2]))
        return false;
    for (int c = 0; c < 3; ++c) {
        table[c] = curves[c].Table();
        // Each interpolator is set for the length of its own table, so the three curves may differ
        // in length. Changing a table without this call would break the lookup.
        ipol[c].Set(int(table[c].size()));
    }
    return true;
}

// Hands out copies of the curves of a pure from-PCS shaper. In a to-PCS shaper the same member
// holds input curves, so that direction is refused. On false, out is left untouched.
bool cMatrixShaper::OutputCurves(cGammaTable out[3]) const
{
    if (!(m_flags & MTX_FROM_PCS) || (m_flags & MTX_TO_PCS) || m_curves.table[0].empty())
        return false;
    for (int c = 0; c < 3; ++c)
        out[c].SetTable(m_curves.table[c]);
    return true;
}

// ---- construction --------------------------------------------------------------------------

cMatrixShaper::cMatrixShaper()
    : m_matrix(mat33fixed_t::Identity())
{
}

// The mask keeps stage bits passed by a caller out of the flags; they are set below from the data
// itself. The single curve set goes into m_curves for either direction, before the matrix when
// going to the PCS and after it when coming from it.
cMatrixShaper::cMatrixShaper(const mat33real_t& m, const cGammaTable* curves, QFlags<eMtxShaper_Flags> direction)
    : m_flags(direction & (MTX_TO_PCS | MTX_FROM_PCS))
    , m_matrix(mat33fixed_t::Identity())
{
    setMatrix(m);
    if (m_curves.assign(curves))
        m_flags |= MTX_CURVES;
    CalcEvaluator();
}

cMatrixShaper::cMatrixShaper(const mat33real_t& m, const cGammaTable* inputCurves, const cGammaTable* outputCurves,
    QFlags<eMtxShaper_Flags> direction)
    : m_flags(direction & (MTX_TO_PCS | MTX_FROM_PCS))
    , m_matrix(mat33fixed_t::Identity())
{
    setMatrix(m);
    if (m_curves.assign(outputCurves))
        m_flags |= MTX_CURVES;
    if (m_inputCurves.assign(inputCurves))
        m_flags |= MTX_INPUT_CURVES;
    CalcEvaluator();
}

void cMatrixShaper::setMatrix(const mat33real_t& m)
{
    // A matrix this close to identity leaves MTX_MATRIX unset, so the evaluator skips the
    // multiplication and its rounding.
    if (m.IsIdentity(1e-5f)) {
        m_matrix = mat33fixed_t::Identity();
        return;
    }
    m_matrix = m;
    m_flags |= MTX_MATRIX;
}

void cMatrixShaper::swap(cMatrixShaper& other) noexcept
{
    std::swap(m_flags, other.m_flags);
    std::swap(m_matrix, other.m_matrix);
    std::swap(m_curves, other.m_curves);
    std::swap(m_inputCurves, other.m_inputCurves);
    // The evaluator was chosen from the flags and assumes the curves they announce, so it has to
    // move together with them.
    std::swap(m_evaluator, other.m_evaluator);
}

void cMatrixShaper::CalcEvaluator()
{
    const unsigned f = unsigned(m_flags.toInt());
    m_evaluator = nullptr;
    // Both direction bits together mean device to device, without PCS encoding in between.
    if ((f & MTX_TO_PCS) && (f & MTX_FROM_PCS)) {
        static constexpr evaluator_t table[8] = {
            &cMatrixShaper::Eval_NonePCS<0>,
            &cMatrixShaper::Eval_NonePCS<1>,
            &cMatrixShaper::Eval_NonePCS<2>,
            &cMatrixShaper::Eval_NonePCS<3>,
            &cMatrixShaper::Eval_NonePCS<4>,
            &cMatrixShaper::Eval_NonePCS<5>,
            &cMatrixShaper::Eval_NonePCS<6>,
            &cMatrixShaper::Eval_NonePCS<7>,
        };
        // The low three flag bits serve directly as the template argument k, so the table order
        // must match the values of the stage flags. Renumbering a flag means reordering these
        // tables.
        m_evaluator = table[f & 7];
        return;
    }
    // Separate input curves exist only in the device-to-device form. With one direction the
    // evaluator stays null, which HasEvaluator lets callers detect.
    if (f & MTX_INPUT_CURVES) {
        qCritical("Unexpected flag combination: %x\n", f);
        return;
    }
    if (f & MTX_TO_PCS) {
        static constexpr evaluator_t table[4] = {
            &cMatrixShaper::Eval_ToPCS<0>,
            &cMatrixShaper::Eval_ToPCS<1>,
            &cMatrixShaper::Eval_ToPCS<2>,
            &cMatrixShaper::Eval_ToPCS<3>,
        };
        m_evaluator = table[f & 3];
    } else {
        static constexpr evaluator_t table[4] = {
            &cMatrixShaper::Eval_FromPCS<0>,
            &cMatrixShaper::Eval_FromPCS<1>,
            &cMatrixShaper::Eval_FromPCS<2>,
            &cMatrixShaper::Eval_FromPCS<3>,
        };
        m_evaluator = table[f & 3];
    }
}

// ---- per-pixel arithmetic ------------------------------------------------------------------

inline int cMatrixShaper::inputCurve(int c, unsigned short v) const
{
    return m_inputCurves.ipol[c].Eval016To1516(v, m_inputCurves.table[c].data());
}

inline unsigned short cMatrixShaper::outputCurve(int c, unsigned short v) const
{
    return m_curves.ipol[c].Eval016(v, m_curves.table[c].data());
}

// Linearises the device values, applies the matrix and writes XYZ codes. All inputs are read
// before the first output is written, here and in the two evaluators below, so in and out may be
// the same array.
template <int k> void cMatrixShaper::Eval_ToPCS(const unsigned short in[3], unsigned short out[3]) const
{
    // The input curves of a to-PCS shaper live in the first set.
    std::int64_t v[3];
    for (int c = 0; c < 3; ++c) {
        if constexpr ((k & MTX_CURVES) != 0)
            v[c] = m_curves.ipol[c].Eval016To1516(in[c], m_curves.table[c].data());
        else
            v[c] = Expand(in[c]);
    }
    if constexpr ((k & MTX_MATRIX) != 0) {
        const vec3wide r = Mul(m_matrix, v[0], v[1], v[2]);
        for (int c = 0; c < 3; ++c)
            out[c] = ToPCSCode(r.v[c]);
    } else if constexpr ((k & MTX_CURVES) != 0) {
        for (int c = 0; c < 3; ++c)
            out[c] = ToPCSCode(v[c]);
    } else {
        // Without curves or matrix the value is at most 65536, so the halved result is at most
        // 0x8000 and needs no clipping.
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<unsigned short>(v[c] >> 1);
    }
}

template <int k> void cMatrixShaper::Eval_FromPCS(const unsigned short in[3], unsigned short out[3]) const
{
    unsigned short w[3];
    if constexpr ((k & MTX_MATRIX) != 0) {
        // Doubling brings the PCS code 0x8000 to 65536 = 1.0. Codes above it stay above 1.0
        // through the matrix, whose other terms may bring them back into range; clipping happens
        // only afterwards.
        const vec3wide r = Mul(m_matrix, 2 * std::int64_t(in[0]), 2 * std::int64_t(in[1]), 2 * std::int64_t(in[2]));
        for (int c = 0; c < 3; ++c)
            w[c] = Contract(r.v[c]);
    } else {
        for (int c = 0; c < 3; ++c)
            w[c] = Contract(2 * std::int64_t(in[c]));
    }
    for (int c = 0; c < 3; ++c) {
        if constexpr ((k & MTX_CURVES) != 0)
            out[c] = outputCurve(c, w[c]);
        else
            out[c] = w[c];
    }
}

// Keeps the full 16-bit device scale throughout instead of halving to PCS codes. With k = 0 each
// code comes back unchanged, since Contract undoes Expand.
template <int k> void cMatrixShaper::Eval_NonePCS(const unsigned short in[3], unsigned short out[3]) const
{
    std::int64_t v[3];
    for (int c = 0; c < 3; ++c) {
        if constexpr ((k & MTX_INPUT_CURVES) != 0)
            v[c] = inputCurve(c, in[c]);
        else
            v[c] = Expand(in[c]);
    }
    unsigned short w[3];
    if constexpr ((k & MTX_MATRIX) != 0) {
        const vec3wide r = Mul(m_matrix, v[0], v[1], v[2]);
        for (int c = 0; c < 3; ++c)
            w[c] = Contract(r.v[c]);
    } else {
        for (int c = 0; c < 3; ++c)
            w[c] = Contract(v[c]);
    }
    for (int c = 0; c < 3; ++c) {
        if constexpr ((k & MTX_CURVES) != 0)
            out[c] = outputCurve(c, w[c]);
        else
            out[c] = w[c];
    }
}

// The template bodies exist only in this source file, so these instantiations let other
// translation units link to each stage combination. They must cover the same k values as the
// tables in CalcEvaluator.
template void cMatrixShaper::Eval_ToPCS<0>(const unsigned short*, unsigned short*) const;
template void cMatrixShaper::Eval_ToPCS<1>(const unsigned short*, unsigned short*) const;
template void cMatrixShaper::Eval_ToPCS<2>(const unsigned short*, unsigned short*) const;
template void cMatrixShaper::Eval_ToPCS<3>(const unsigned short*, unsigned short*) const;
template void cMatrixShaper::Eval_FromPCS<0>(const unsigned short*, unsigned short*) const;
template void cMatrixShaper::Eval_FromPCS<1>(const unsigned short*, unsigned short*) const;
template void cMatrixShaper::Eval_FromPCS<2>(const unsigned short*, unsigned short*) const;
template void cMatrixShaper::Eval_FromPCS<3>(const unsigned short*, unsigned short*) const;
template void cMatrixShaper::Eval_NonePCS<0>(const unsigned short*, unsigned short*) const;
template void cMatrixShaper::Eval_NonePCS<1>(const unsigned short*, unsigned short*) const;
template void cMatrixShaper::Eval_NonePCS<2>(const unsigned short*, unsigned short*) const;
template void cMatrixShaper::Eval_NonePCS<3>(const unsigned short*, unsigned short*) const;
template void cMatrixShaper::Eval_NonePCS<4>(const unsigned short*, unsigned short*) const;
template void cMatrixShaper::Eval_NonePCS<5>(const unsigned short*, unsigned short*) const;
template void cMatrixShaper::Eval_NonePCS<6>(const unsigned short*, unsigned short*) const;
template void cMatrixShaper::Eval_NonePCS<7>(const unsigned short*, unsigned short*) const;

// ---- the 8-bit tables ----------------------------------------------------------------------

cMatrixShaper8::cMatrixShaper8(const cMatrixShaper& shaper)
{
    // Only a device-to-device shaper can be flattened. For others the constructor stops here,
    // before filling a table.
    const unsigned f = unsigned(shaper.m_flags.toInt());
    if (!shaper.HasEvaluator() || !(f & MTX_TO_PCS) || !(f & MTX_FROM_PCS))
        return;
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) {
            // Multiplying by 257 spreads 0..255 over the full range: 255 * 257 = 65535.
            const auto code = static_cast<unsigned short>(v * 257);
            m_input[c][v] = (f & MTX_INPUT_CURVES) ? shaper.inputCurve(c, code) : Expand(code);
        }
    m_hasMatrix = (f & MTX_MATRIX) != 0;
    m_matrix = shaper.m_matrix;
    m_output.resize(3 * OutputCodes);
    for (int c = 0; c < 3; ++c)
        for (std::size_t w = 0; w < OutputCodes; ++w) {
            const auto code = static_cast<unsigned short>(w);
            const unsigned short v = (f & MTX_CURVES) ? shaper.outputCurve(c, code) : code;
            // Reduces 16 bits to 8: codes 0 to 129 give 0, 130 to 386 give 1, and 65535 gives 255.
            // The three channels lie one after another in a single block.
            m_output[std::size_t(c) * OutputCodes + w] = static_cast<unsigned char>((v + 127u) / 257u);
        }
    // Reads both tables and the matrix, so it has to come last.
    m_identity = givesCodesBack();
}

// Proves that each 8-bit triple maps to itself without trying all 2^24 of them. For each output
// channel and code it bounds the values the matrix row can produce and demands that code for the
// whole range. The bound may include values no triple reaches, so true is certain while false may
// only mean unproven.
bool cMatrixShaper8::givesCodesBack() const noexcept
{
    std::int64_t low[3], high[3];
    for (int c = 0; c < 3; ++c) {
        // The extremes are searched for because a curve need not rise steadily; its ends may not
        // be its smallest and largest values.
        const auto [first, last] = std::minmax_element(m_input[c].begin(), m_input[c].end());
        low[c] = *first;
        high[c] = *last;
    }
    for (int r = 0; r < 3; ++r) {
        const std::int32_t* m = m_matrix.m[r];
        for (unsigned v = 0; v < 256; ++v) {
            const std::int64_t own = m_input[r][v];
            std::int64_t first = own, last = own;
            if (m_hasMatrix) {
                // The row is linear in each other channel's value, so its ends over all of them are
                // the sums of each term's ends; the shift rounds down like the evaluator's.
                std::int64_t lo = std::int64_t(m[r]) * own + 0x8000, hi = lo;
                for (int j = 0; j < 3; ++j) {
                    if (j == r)
                        continue;
                    // A negative coefficient swaps the ends, hence min and max. Example: a
                    // coefficient of -2 with inputs from 0 to 65536 contributes -131072 to 0,
                    // which after the shift widens the range downwards by 2.
                    const std::int64_t a = std::int64_t(m[j]) * low[j], b = std::int64_t(m[j]) * high[j];
                    lo += std::min(a, b);
                    hi += std::max(a, b);
                }
                first = lo >> 16;
                last = hi >> 16;
            }
            // Limits the loop below. A wide range counts as not being an identity.
            if (last - first > IdentitySpanLimit)
                return false;
            for (std::int64_t x = first; x <= last; ++x)
                if (m_output[std::size_t(r) * OutputCodes + outputCode(x)] != v)
                    return false;
        }
    }
    return true;
}

void cMatrixShaper8::swap(cMatrixShaper8& other) noexcept
{
    std::swap(m_input, other.m_input);
    std::swap(m_matrix, other.m_matrix);
    std::swap(m_hasMatrix, other.m_hasMatrix);
    std::swap(m_identity, other.m_identity);
    std::swap(m_output, other.m_output);
}

// ---- builders ------------------------------------------------------------------------------

namespace {

// The colorant matrix of a profile: the colorants are its columns.
bool ColorantMatrix(const cProfile& profile, mat33real_t& m)
{
    sCIEXYZTriple colorants;
    if (!profile.TakeColorants(colorants))
        return false;
    // With the colorants as columns, full red alone, (1, 0, 0), yields the red colorant's XYZ.
    const sCIEXYZ* col[3] = { &colorants.red, &colorants.green, &colorants.blue };
    for (int c = 0; c < 3; ++c) {
        m.m[0][c] = col[c]->X;
        m.m[1][c] = col[c]->Y;
        m.m[2][c] = col[c]->Z;
    }
    return true;
}

// The three TRCs of an RGB profile in the order r, g, b; false unless all exist.
bool TakeTRCs(const cProfile& profile, cGammaTable out[3])
{
    static constexpr icTagSignature sigs[3] = { icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag };
    // The pointers are collected first and copied only when all three exist, so a failure leaves
    // out unchanged.
    const cGammaTable* curves[3];
    for (int c = 0; c < 3; ++c) {
        curves[c] = profile.Tag<cGammaTable>(sigs[c]);
        if (!curves[c])
            return false;
    }
    for (int c = 0; c < 3; ++c)
        out[c] = *curves[c];
    return true;
}

// Inverting a nearly singular matrix can overflow to infinity or NaN, which has no fixed-point
// form.
bool AllFinite(const mat33real_t& m)
{
    for (const auto& row : m.m)
        for (float v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

} // namespace

cMatrixShaper& cMatrixShaper::BuildToPCS(const cProfile& profile, cMatrixShaper& shaper)
{
    if (profile.colorSpace == icSigGrayData)
        return BuildGrayToPCS(profile, shaper);

    // The new shaper is built aside and swapped in even when tags are missing. The caller then
    // gets a shaper without evaluator rather than its previous contents.
    cMatrixShaper result;
    cGammaTable trc[3];
    mat33real_t m;
    if (TakeTRCs(profile, trc) && ColorantMatrix(profile, m))
        result = cMatrixShaper(m, trc, MTX_TO_PCS);
    shaper.swap(result);
    return shaper;
}

cMatrixShaper& cMatrixShaper::BuildFromPCS(const cProfile& profile, cMatrixShaper& shaper)
{
    if (profile.colorSpace == icSigGrayData)
        return BuildGrayFromPCS(profile, shaper);

    cMatrixShaper result;
    cGammaTable trc[3];
    mat33real_t m, inverse;
    // This direction runs backwards: the inverted colorant matrix first, then the reversed tone
    // curves. A singular matrix or a missing tag leaves the result empty.
    if (TakeTRCs(profile, trc) && ColorantMatrix(profile, m) && m.InverseTo(inverse) && AllFinite(inverse)) {
        cGammaTable reversed[3];
        for (int c = 0; c < 3; ++c)
            trc[c].Reverse(reversed[c], 0);
        result = cMatrixShaper(inverse, reversed, MTX_FROM_PCS);
    }
    shaper.swap(result);
    return shaper;
}

cMatrixShaper& cMatrixShaper::BuildGrayToPCS(const cProfile& profile, cMatrixShaper& shaper)
{
    cMatrixShaper result;
    const cGammaTable* k = profile.Tag<cGammaTable>(icSigGrayTRCTag);
    if (k) {
        cGammaTable curves[3];
        if (profile.pcs == icSigLabData)
            k->FromLstarToXYZ(curves);
        else
            curves[0] = curves[1] = curves[2] = *k;
        const sCIEXYZ& il = profile.illuminant;
        mat33real_t m;
        // Each column holds a third of the illuminant, so gray is expected in all three channels.
        // For Y = 1, three linear values of 0.6 add up to 0.2 + 0.2 + 0.2 = 0.6.
        for (int c = 0; c < 3; ++c) {
            m.m[0][c] = il.X / 3.0f;
            m.m[1][c] = il.Y / 3.0f;
            m.m[2][c] = il.Z / 3.0f;
        }
        result = cMatrixShaper(m, curves, MTX_TO_PCS);
    }
    shaper.swap(result);
    return shaper;
}

cMatrixShaper& cMatrixShaper::BuildGrayFromPCS(const cProfile& profile, cMatrixShaper& shaper)
{
    cMatrixShaper result;
    const cGammaTable* k = profile.Tag<cGammaTable>(icSigGrayTRCTag);
    // A zero (or unusable) illuminant Y leaves nothing to divide by: no evaluator.
    const float iy = profile.illuminant.Y;
    // The reciprocal is tested as well, since a tiny Y passes the other checks and still overflows
    // when inverted.
    if (k && std::isfinite(iy) && iy != 0.0f && std::isfinite(1.0f / iy)) {
        cGammaTable curves[3];
        if (profile.pcs == icSigLabData) {
            cGammaTable xyz[3];
            // The curve is first turned into XYZ terms and then reversed, because the matrix stage
            // before it delivers linear Y, not L*.
            k->FromLstarToXYZ(xyz);
            for (int c = 0; c < 3; ++c)
                xyz[c].Reverse(curves[c], 0);
        } else {
            k->Reverse(curves[0], 0);
            curves[1] = curves[2] = curves[0];
        }
        mat33real_t m;
        // All three channels receive Y divided by the illuminant's Y; X and Z play no part. With
        // an illuminant Y of 0.5, a Y of 0.25 gives 0.5 on each channel. Filling one column relies
        // on the others starting at zero.
        for (int r = 0; r < 3; ++r)
            m.m[r][1] = 1.0f / iy;
        result = cMatrixShaper(m, curves, MTX_FROM_PCS);
    }
    shaper.swap(result);
    return shaper;
}

cMatrixShaper& cMatrixShaper::BuildNonePCS(const cProfile& input, const cProfile& output, cMatrixShaper& shaper)
{
    cMatrixShaper result;
    mat33real_t inM, outM, outInverse;
    cGammaTable inTrc[3], outTrc[3];
    if (ColorantMatrix(input, inM) && ColorantMatrix(output, outM) && outM.InverseTo(outInverse)
        && AllFinite(outInverse) && TakeTRCs(input, inTrc) && TakeTRCs(output, outTrc)) {
        // The right-hand matrix acts first: input device to XYZ, then XYZ to output device, merged
        // into one multiplication. For profiles with equal colorants the product is close to
        // identity and setMatrix can drop the stage.
        const mat33real_t m = outInverse * inM;
        cGammaTable reversed[3];
        for (int c = 0; c < 3; ++c)
            outTrc[c].Reverse(reversed[c], 0);
        result = cMatrixShaper(m, inTrc, reversed, MTX_TO_PCS | MTX_FROM_PCS);
    }
    shaper.swap(result);
    return shaper;
}

} // namespace Nuvra::CMM
