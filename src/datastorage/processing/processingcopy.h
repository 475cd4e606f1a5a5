#pragma once

#include "datastorage/processing/baseprocessing.h"
#include "datastorage/processing/elementtraits.h"

#include <cstring>

namespace Nuvra::DataStorage {

// Condition "not zero": exact for integers; for floats a negative zero is zero and NaN is not.
struct internalFuncNotZero
{
    template <class T> constexpr bool operator()(T v) const noexcept { return !(v == T(0)); }
};

// Copies A, converted to R's type, into R wherever Cond holds for B; elsewhere R is not touched.
template <class Cond, int R, int A, int B> class DataProcessing_copy_if : public TypedDataProcessing<R, A, B>
{
public:
    using BaseDataProcessing::CheckMonotone;
    int CheckMonotone(const void* /*a1*/, const void* a2) const override
    {
        if (!a2)
            return ShortcutNone;
        return Cond()(*static_cast<const elem_t<B>*>(a2)) ? 1 : ShortcutKeep;
    }

    using BaseDataProcessing::Process;
    void Process(void* r, const void* a1, const void* a2, const SizeT<int>& size, int /*tile*/) const override
    {
        const Cond cond;
        auto* out = static_cast<elem_t<R>*>(r);
        const auto* pa = static_cast<const elem_t<A>*>(a1);
        const auto* pb = static_cast<const elem_t<B>*>(a2);
        for (int j = 0; j < size.height; ++j, out += TileSide, pa += TileSide, pb += TileSide) {
            for (int i = 0; i < size.width; ++i) {
                if (!cond(pb[i]))
                    continue;
                if constexpr (R == A)
                    std::memcpy(out + i, pa + i, sizeof(elem_t<R>)); // bit for bit
                else
                    out[i] = convertElement<R, A>(pa[i]);
            }
        }
    }
};

template <int R, int A, int B>
class DataProcessing_copy_not_zero : public DataProcessing_copy_if<internalFuncNotZero, R, A, B>
{
};

// Factory: r, a and b each -1, -2 or -3; anything else reports and returns null.
ProcessingPtr GetDataProcessing_copy_not_zero(int r, int a, int b);

} // namespace Nuvra::DataStorage
