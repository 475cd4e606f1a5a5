#pragma once

// A vector whose reads never leave the storage: an index outside it (negative ones included)
// reads the shared null element, 0. The DNG black-level deltas are indexed by plane column and
// row, and a file whose delta tags are shorter than its image gets 0 for the rest. Nothing
// writes through the null element, so threads may read it at once.

#include <cstddef>
#include <vector>

namespace Nuvra::Document::FileFormat {

template <class T> class SafeVector
{
public:
    const T& operator[](long long index) const noexcept
    {
        return index >= 0 && static_cast<unsigned long long>(index) < m_values.size()
            ? m_values[static_cast<std::size_t>(index)]
            : m_NullElement;
    }
    void push_back(const T& value) { m_values.push_back(value); }
    void resize(std::size_t n) { m_values.resize(n); }
    void set(std::size_t index, const T& value) { m_values.at(index) = value; }
    std::size_t size() const noexcept { return m_values.size(); }
    bool empty() const noexcept { return m_values.empty(); }
    void clear() noexcept { m_values.clear(); }

    static inline const T m_NullElement {};

private:
    std::vector<T> m_values;
};

} // namespace Nuvra::Document::FileFormat
