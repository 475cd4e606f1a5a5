#pragma once

// What the lens-blur worker tests share: a per-pixel weight given by a function, and the channel
// type code of a sample type.

#include "base/types.h"
#include "filtercores/lensblur/markupvalhelper.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace Nuvra::Test {

// A weight given by a function of the pixel.
class FunctionHelper : public Nuvra::Document::Filters::MarkupValHelper
{
public:
    explicit FunctionHelper(std::function<float(int, int)> f)
        : m_f(std::move(f))
    {
    }
    float WeightAt(int x, int y) const override { return m_f(x, y); }

private:
    std::function<float(int, int)> m_f;
};

template <class T> int typeOf()
{
    if constexpr (std::is_same_v<T, float>)
        return DataStorage::TypeFloat;
    else if constexpr (std::is_same_v<T, unsigned short>)
        return DataStorage::TypeU16;
    else
        return DataStorage::TypeU8;
}

} // namespace Nuvra::Test
