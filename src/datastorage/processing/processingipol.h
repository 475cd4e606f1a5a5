#pragma once

#include "datastorage/processing/baseprocessing.h"
#include "datastorage/processing/elementtraits.h"

namespace Nuvra::DataStorage {

// R = A + (B - A) x M x k: moves from A (mask 0) toward B (full mask, k = 1). Arguments A, B, M.
// The working type is the widest of A, B and M; the pair type the wider of A and B. With a full
// coefficient or a uniform mask the interpolation runs in the pair type.
template <int R, int A, int B, int M> class DataProcessing_ipol3 final : public TypedDataProcessing<R, A, B, M>
{
public:
    static constexpr int PairType = widerType(A, B);
    static constexpr int WorkType = widerType(PairType, M);
    using Work = elem_t<WorkType>;

    // What CheckMonotone hands to the next Process call; Process resets it to General.
    enum PieceCase : int {
        General = 0, // mask product with the coefficient, interpolation in the working type
        FullCoeff = 1, // the coefficient is full: the mask interpolates in the pair type
        UniformMask = 2, // one mask product for the piece, interpolation in the pair type
    };

    DataProcessing_ipol3();

    void SetCoeff(float value) override;
    bool AlwaysCheckMonotone() const override;

    using BaseDataProcessing::CheckMonotone;
    using BaseDataProcessing::Process;
    int CheckMonotone(const void* a, const void* b, const void* m) const override;
    void Process(void* r, const void* a, const void* b, const void* m, const SizeT<int>& size, int tile) const override;

    // The coefficient clamped to 0..1 in the working type.
    Work typedCoeff() const noexcept { return m_typedCoeff; }
    int pieceCase() const noexcept { return m_pieceCase; }

private:
    Work m_typedCoeff;
    mutable int m_pieceCase = General;
};

// The colour of a mixture of two colour-and-alpha sources under a mask scaled by the coefficient:
// colours weighted by their alphas are interpolated and divided by the interpolated alpha.
// Arguments: colour A, alpha A (both of type A), colour B, alpha B (both of type B), mask.
// The result never leaves the range between the two colours, each converted to R.
template <int R, int A, int B, int M> class DataProcessing_ipol5 final : public TypedDataProcessing<R, A, A, B, B, M>
{
public:
    static constexpr bool FloatWork = R == TypeFloat || A == TypeFloat || B == TypeFloat || M == TypeFloat;
    static constexpr int WorkType = FloatWork ? TypeFloat : TypeU16;
    static constexpr int AlphaType = widerType(A, B);

    DataProcessing_ipol5();

    using BaseDataProcessing::CheckMonotone;
    using BaseDataProcessing::Process;
    int CheckMonotone(const void* colorA, const void* alphaA, const void* colorB, const void* alphaB,
        const void* mask) const override;
    void Process(void* r, const void* colorA, const void* alphaA, const void* colorB, const void* alphaB,
        const void* mask, const SizeT<int>& size, int tile) const override;
};

ProcessingPtr GetDataProcessing_ipol3(int r, int a, int b, int m);
ProcessingPtr GetDataProcessing_ipol5(int r, int a, int b, int m);

// All 81 tuples of each are instantiated (every one can come from its factory): ipol3 in
// processingipol3_*.cpp by the type of A, ipol5 in processingipol5_*.cpp by the result type.
#define NUVRA_IPOL_DECLARE(R, A, B, M)                                                                                 \
    extern template class DataProcessing_ipol3<R, A, B, M>;                                                            \
    extern template class DataProcessing_ipol5<R, A, B, M>;
NUVRA_ENGINE_TUPLES4(NUVRA_IPOL_DECLARE)
#undef NUVRA_IPOL_DECLARE

} // namespace Nuvra::DataStorage
