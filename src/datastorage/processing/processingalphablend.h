#pragma once

#include "datastorage/processing/baseprocessing.h"
#include "datastorage/processing/elementtraits.h"

namespace Nuvra::DataStorage {

// R = A + k x B - A x k x B: the union of two coverage channels, B weighted by the opacity k.
// Argument 1 is A (usually the result channel itself), argument 2 is B. The arithmetic runs in
// the wider of A's and B's types; R only receives the result.
template <int R, int A, int B> class DataProcessing_alpha_blend final : public TypedDataProcessing<R, A, B>
{
public:
    static constexpr int WorkType = widerType(A, B);
    using Work = elem_t<WorkType>;

    // What CheckMonotone hands to the next Process call; Process resets it to General.
    enum PendingCase : int {
        General = 0, // weighted union per element
        UniformB = 1, // B's tile is uniform: B weighted once per piece
        FullOpacity = 2, // union without weighting
        ZeroAUniformB = 3, // A is uniform zero, B uniform: one weighted B for the piece
        ZeroA = 4, // A is uniform zero: the weighted B per element
    };

    DataProcessing_alpha_blend();

    void SetCoeff(float value) override;
    bool AlwaysCheckMonotone() const override;

    using BaseDataProcessing::CheckMonotone;
    using BaseDataProcessing::Process;
    int CheckMonotone(const void* a, const void* b) const override;
    void Process(void* r, const void* a, const void* b, const SizeT<int>& size, int tile) const override;

    // k in the working type: 0..255, 0..65535 or 0.0..1.0.
    Work workingOpacity() const noexcept { return m_opacity; }
    int pendingCase() const noexcept { return m_pending; }

private:
    Work m_opacity;
    mutable int m_pending = General;
};

ProcessingPtr GetDataProcessing_alpha_blend(int r, int a, int b);

// All 27 tuples are instantiated in processingalphablend.cpp.
#define NUVRA_ALPHABLEND_DECLARE(R, A, B) extern template class DataProcessing_alpha_blend<R, A, B>;
NUVRA_ENGINE_TUPLES3(NUVRA_ALPHABLEND_DECLARE)
#undef NUVRA_ALPHABLEND_DECLARE

} // namespace Nuvra::DataStorage
