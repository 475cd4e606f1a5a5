#pragma once

#include "datastorage/processing/baseprocessing.h"
#include "datastorage/processing/elementtraits.h"

namespace Nuvra::DataStorage {

// The Normal blend: lays an upper colour x2 with alpha a2, weighted by the coefficient k, over a
// lower colour x1 with alpha a1, and writes the composited colour:
//   A = a2 k,  alpha = a1 + A - a1 A,  r = (x1 a1 (1 - A) + x2 A) / alpha  (x1 where alpha is 0).
// Arguments x1, a1, x2, a2; the lower colour and alpha share one type. Only the colour is
// written: the caller unites the alphas afterwards.
//
// Integer operands are composited in 16-bit fixed point (one division per element), float
// operands in single precision. Where the lower alpha is uniformly full the formula reduces to an
// interpolation, which needs no division. The result is always x1 wherever a2 is 0, whatever the
// tiling: a pixel under a transparent part of the layer keeps its colour exactly.
//
// CheckMonotone picks the kernel case of the next Process call; an instance therefore serves one
// driver run at a time.
template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_blend final : public TypedDataProcessing<R, X1, A1, X2, A2>
{
    static_assert(X1 == A1, "the lower colour and alpha share one type");

public:
    // Working type: the coefficient and the weighted upper alpha of the cases that form it.
    static constexpr int WorkType = widerType(widerType(X1, X2), A2);
    // Colour type: the interpolations of an opaque lower layer at full opacity or uniform upper alpha.
    static constexpr int ColorType = widerType(X1, X2);
    // Formula precision: 16-bit fixed point for integer work, else float.
    static constexpr int FormulaType = WorkType == TypeFloat ? TypeFloat : TypeU16;
    using Work = elem_t<WorkType>;

    // What CheckMonotone hands to the next Process call; Process resets it to General.
    enum KernelCase : int {
        General = 0, // A = a2 k per element, full formula
        UniformUpperAlpha = 1, // A formed once from the uniform a2, full formula
        FullOpacity = 2, // A = a2, full formula
        OpaqueLowerFull = 3, // a1 uniformly full, k full: interpolation by a2 in the colour type
        OpaqueLowerUniform = 4, // a1 uniformly full, a2 uniform: one weight, interpolation in the colour type
        OpaqueLower = 5, // a1 uniformly full: interpolation by a2 k in the working type
        TransparentLower = 6, // a1 uniformly 0: x2, or x1 where a2 is 0
    };

    DataProcessing_blend();

    void SetCoeff(float value) override;
    bool AlwaysCheckMonotone() const override;

    using BaseDataProcessing::CheckMonotone;
    using BaseDataProcessing::Process;
    int CheckMonotone(const void* x1, const void* a1, const void* x2, const void* a2) const override;
    void Process(void* r, const void* x1, const void* a1, const void* x2, const void* a2, const SizeT<int>& size,
        int tile) const override;

    // The coefficient clamped to 0..1 in the working type.
    Work workingCoeff() const noexcept { return m_workingCoeff; }
    int kernelCase() const noexcept { return m_kernelCase; }

private:
    Work m_workingCoeff;
    mutable int m_kernelCase = General;
};

// Factory over the channel-type codes of the result, x1, a1, x2 and a2. x1 and a1 of different
// types is the caller's error (fatal); a code other than -1, -2, -3 reports and returns null.
ProcessingPtr GetDataProcessing_blend(int r, int x1, int a1, int x2, int a2);

// All 81 tuples are instantiated, in processingblend_*.cpp by the lower type.
#define NUVRA_BLEND_DECLARE(R, X, X2, A2) extern template class DataProcessing_blend<R, X, X, X2, A2>;
NUVRA_ENGINE_TUPLES4(NUVRA_BLEND_DECLARE)
#undef NUVRA_BLEND_DECLARE

} // namespace Nuvra::DataStorage
