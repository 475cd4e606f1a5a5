#pragma once

#include "cmm/math/cie.h"
#include "cmm/math/gammatable.h"

#include <QFlags>

#include <array>
#include <cstdint>
#include <vector>

namespace Nuvra::CMM {

class cProfile;

enum eMtxShaper_Flags : unsigned int {
    MTX_MATRIX = 0x01, // the matrix is not the identity and is applied
    MTX_CURVES = 0x02, // first curve set present (input curves to PCS, output curves otherwise)
    MTX_INPUT_CURVES = 0x04, // second curve set present (input curves of a device-to-device shaper)
    MTX_TO_PCS = 0x08, // device to PCS XYZ
    MTX_FROM_PCS = 0x10, // PCS XYZ to device; with MTX_TO_PCS: device to device
};
Q_DECLARE_FLAGS(MtxShaperFlags, eMtxShaper_Flags)
Q_DECLARE_OPERATORS_FOR_FLAGS(MtxShaperFlags)

// Three 16-bit channels through up to two sets of three tone curves and one fixed-point 3 x 3
// matrix: the fast path of matrix-shaper profiles. Failure of a builder is an empty shaper
// (no evaluator). Immutable once built; the evaluators may run on any number of threads.
class cMatrixShaper
{
public:
    using evaluator_t = void (cMatrixShaper::*)(const unsigned short in[3], unsigned short out[3]) const;

    cMatrixShaper();
    // One curve set; curves points to three curves or is null.
    cMatrixShaper(const mat33real_t& m, const cGammaTable* curves, QFlags<eMtxShaper_Flags> direction);
    // Two curve sets: inputCurves go to the second set, outputCurves to the first (each three
    // curves or null).
    cMatrixShaper(const mat33real_t& m, const cGammaTable* inputCurves, const cGammaTable* outputCurves,
        QFlags<eMtxShaper_Flags> direction);
    cMatrixShaper(const cMatrixShaper&) = default;
    cMatrixShaper& operator=(const cMatrixShaper&) = default;
    cMatrixShaper(cMatrixShaper&&) noexcept = default;
    cMatrixShaper& operator=(cMatrixShaper&&) noexcept = default;
    ~cMatrixShaper() = default;

    void swap(cMatrixShaper& other) noexcept;

    // Picks the evaluator from the flags.
    void CalcEvaluator();

    // Builders: fill the shaper and return it; an empty shaper on failure.
    static cMatrixShaper& BuildToPCS(const cProfile& profile, cMatrixShaper& shaper);
    static cMatrixShaper& BuildFromPCS(const cProfile& profile, cMatrixShaper& shaper);
    static cMatrixShaper& BuildGrayToPCS(const cProfile& profile, cMatrixShaper& shaper);
    static cMatrixShaper& BuildGrayFromPCS(const cProfile& profile, cMatrixShaper& shaper);
    static cMatrixShaper& BuildNonePCS(const cProfile& input, const cProfile& output, cMatrixShaper& shaper);

    // Evaluators; k holds the flag bits MTX_MATRIX, MTX_CURVES (and MTX_INPUT_CURVES for NonePCS).
    template <int k> void Eval_ToPCS(const unsigned short in[3], unsigned short out[3]) const;
    template <int k> void Eval_FromPCS(const unsigned short in[3], unsigned short out[3]) const;
    template <int k> void Eval_NonePCS(const unsigned short in[3], unsigned short out[3]) const;

    // The chosen evaluator, null when the shaper is empty.
    evaluator_t Evaluator() const { return m_evaluator; }
    bool HasEvaluator() const { return m_evaluator != nullptr; }
    // Runs the chosen evaluator; the shaper must have one.
    void Evaluate(const unsigned short in[3], unsigned short out[3]) const { (this->*m_evaluator)(in, out); }

    QFlags<eMtxShaper_Flags> Flags() const { return m_flags; }
    const mat33fixed_t& Matrix() const { return m_matrix; }
    // The three curves that follow the matrix of a shaper from the PCS; false (out untouched)
    // for any other shaper or when they are linear.
    bool OutputCurves(cGammaTable out[3]) const;

private:
    friend class cMatrixShaper8;

    // Three curves of one set. Each curve keeps its own interpolation record, so curves of
    // different lengths never read past their own end.
    struct CurveSet
    {
        std::array<std::vector<unsigned short>, 3> table;
        std::array<cLinearIpol1D, 3> ipol;
        void clear();
        // Copies the curves; returns false (and clears the set) when all three are linear.
        bool assign(const cGammaTable* curves);
    };

    void setMatrix(const mat33real_t& m);
    int inputCurve(int c, unsigned short v) const;
    unsigned short outputCurve(int c, unsigned short v) const;

    QFlags<eMtxShaper_Flags> m_flags;
    mat33fixed_t m_matrix;
    CurveSet m_curves; // first set
    CurveSet m_inputCurves; // second set
    evaluator_t m_evaluator = nullptr;
};

inline void swap(cMatrixShaper& a, cMatrixShaper& b) noexcept
{
    a.swap(b);
}

// A device-to-device shaper on 8-bit codes: the input curves of the 256 codes and the output
// curves of every 16-bit matrix result with the 8-bit rounding folded in, so that a pixel costs
// three lookups, the same 64-bit matrix and three lookups. Equal, code for code, to the shaper's
// 16-bit evaluator on codes expanded by 257 with its result rounded by (w + 127) / 257. Empty
// unless the shaper converts device to device. Immutable once built.
//
// An identity table gives every code back, whatever the other two channels hold: each row's
// result, over the whole range the other channels' terms can add to it, lands on output entries
// of the row's own code. A profile converted into a copy of itself is one (its matrix is the
// identity up to rounding), and every converter of 8-bit samples over the shaper's transform then
// returns its input.
class cMatrixShaper8
{
public:
    cMatrixShaper8() = default;
    explicit cMatrixShaper8(const cMatrixShaper& shaper);

    bool IsUsable() const noexcept { return !m_output.empty(); }
    bool IsIdentity() const noexcept { return m_identity; }
    void swap(cMatrixShaper8& other) noexcept;

    // In the shaper's channel order; only on a usable table.
    void Evaluate(unsigned r, unsigned g, unsigned b, unsigned char& outR, unsigned char& outG,
        unsigned char& outB) const noexcept
    {
        const std::int64_t x = m_input[0][r], y = m_input[1][g], z = m_input[2][b];
        evaluate(x, y, z, outR, outG, outB);
    }
    void Evaluate(const unsigned char in[3], unsigned char out[3]) const noexcept
    {
        Evaluate(in[0], in[1], in[2], out[0], out[1], out[2]);
    }

private:
    static constexpr std::size_t OutputCodes = 65536;
    // Widest range of row results (65536 = 1.0) that the identity check walks; a real conversion
    // spreads a row over far more.
    static constexpr std::int64_t IdentitySpanLimit = 256;

    // Back from the 65536 = 1.0 scale to a clipped 16-bit code, as the 16-bit evaluator.
    static std::size_t outputCode(std::int64_t x) noexcept { return std::size_t(ClipToWord(x - ((x + 0x7FFF) >> 16))); }
    bool givesCodesBack() const noexcept;

    void evaluate(std::int64_t a, std::int64_t b, std::int64_t c, unsigned char& outR, unsigned char& outG,
        unsigned char& outB) const noexcept
    {
        std::int64_t x0 = a, x1 = b, x2 = c;
        if (m_hasMatrix) {
            const auto row = [&](const std::int32_t* m) {
                return (std::int64_t(m[0]) * a + std::int64_t(m[1]) * b + std::int64_t(m[2]) * c + 0x8000) >> 16;
            };
            x0 = row(m_matrix.m[0]);
            x1 = row(m_matrix.m[1]);
            x2 = row(m_matrix.m[2]);
        }
        const unsigned char* table = m_output.data();
        outR = table[outputCode(x0)];
        outG = table[OutputCodes + outputCode(x1)];
        outB = table[2 * OutputCodes + outputCode(x2)];
    }

    std::array<std::array<std::int64_t, 256>, 3> m_input {};
    mat33fixed_t m_matrix;
    bool m_hasMatrix = false;
    bool m_identity = false;
    std::vector<unsigned char> m_output; // three channels of OutputCodes entries
};

} // namespace Nuvra::CMM
