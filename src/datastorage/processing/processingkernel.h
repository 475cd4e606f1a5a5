#pragma once

// Small pieces shared by the kernels of the engine's operations.

#include "base/geometry.h"
#include "datastorage/processing/elementtraits.h"
#include "datastorage/tiles/tiledescriptor.h"

#include <cstddef>

namespace Nuvra::DataStorage::Kernel {

template <int To, int From> inline elem_t<To> cv(elem_t<From> v) noexcept
{
    return convertElement<To, From>(v);
}

template <int T> inline const elem_t<T>* typed(const void* p) noexcept
{
    return static_cast<const elem_t<T>*>(p);
}

// Runs f over a piece whose rows lie 64 elements apart in every buffer, reading all operands of
// an element before writing its result (r may be one of the arguments).
template <class TR, class F, class... TA>
inline void forEachElement(void* r, const SizeT<int>& size, F f, const TA*... args)
{
    auto* pr = static_cast<TR*>(r);
    for (int y = 0; y < size.height; ++y) {
        const std::ptrdiff_t row = std::ptrdiff_t(y) * TileSide;
        for (int x = 0; x < size.width; ++x)
            pr[row + x] = f(args[row + x]...);
    }
}

} // namespace Nuvra::DataStorage::Kernel
