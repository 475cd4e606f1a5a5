#pragma once

// The per-element kernels of a Blend If pass: the mask is multiplied by a factor taken from the
// brightness v of a layer's pixel and the four range values a <= b <= c <= d (used as they come):
// 0 outside a..d, a rising fade from a to b, a falling fade from c to d, 1 in between. An equal
// pair has no fade, so neither fade divides by zero; where the fades overlap the rising one wins.
//
// Operands: the result and argument 1 are the mask (in place), the others the value channels,
// all of one type T.

#include "datastorage/processing/baseprocessing.h"
#include "datastorage/processing/elementtraits.h"
#include "datastorage/processing/processingkernel.h"

#include <cstdint>

namespace Nuvra::Document::Detail {

namespace DS = Nuvra::DataStorage;

// A range value of the 0..255 scale in type T: 16-bit x 257, float x (nearest float to 1/255).
template <int T> constexpr DS::elem_t<T> blendIfLevel(std::uint8_t v) noexcept
{
    if constexpr (T == DS::TypeU8)
        return v;
    else if constexpr (T == DS::TypeU16)
        return static_cast<std::uint16_t>(v * 257u);
    else
        return float(v) * DS::c255;
}

// Judges one value channel (Gray or L).
template <int T> class DP_BlendIf : public DS::BaseDataProcessing
{
public:
    using elem = DS::elem_t<T>;

    DP_BlendIf(std::uint8_t blackLow, std::uint8_t blackHigh, std::uint8_t whiteLow, std::uint8_t whiteHigh)
        : m_a(blendIfLevel<T>(blackLow))
        , m_b(blendIfLevel<T>(blackHigh))
        , m_c(blendIfLevel<T>(whiteLow))
        , m_d(blendIfLevel<T>(whiteHigh))
    {
    }

    // The result, the mask and the value channels are all of type T.
    int ArgumentType(unsigned index) const override { return index <= 1 + valueChannels() ? T : 0; }

    using BaseDataProcessing::CheckMonotone;
    using BaseDataProcessing::Process;
    int CheckMonotone(const void* mask, const void* v) const override { return shortcut(mask, { v }); }
    void Process(void* r, const void* mask, const void* v, const DS::SizeT<int>& size, int /*tile*/) const override
    {
        DS::Kernel::forEachElement<elem>(
            r, size, [this](elem m, elem x) { return masked(m, x); }, DS::Kernel::typed<T>(mask),
            DS::Kernel::typed<T>(v));
    }

    // The mask value m weighted by the range's factor for the value v.
    elem masked(elem m, elem v) const noexcept
    {
        if (v < m_a || v > m_d)
            return elem(0);
        if (!(m_a == m_b) && v <= m_b)
            return fadeIn(m, v);
        if (!(m_c == m_d) && v >= m_c)
            return fadeOut(m, v);
        return m;
    }

protected:
    virtual unsigned valueChannels() const noexcept { return 1; }

    // A mask tile of zeros stays as it is; uniform mask and values give one value for the piece.
    static int shortcut(const void* mask, std::initializer_list<const void*> values) noexcept
    {
        if (!mask)
            return DS::ShortcutNone;
        if (DS::isZeroValue<T>(*static_cast<const elem*>(mask)))
            return 1;
        for (const void* v : values)
            if (!v)
                return DS::ShortcutNone;
        return DS::ShortcutUniform;
    }

private:
    // Inside a..b and c..d the span is positive and t stays within 0..full, so every product
    // below fits in 32 bits.
    elem fadeIn(elem m, elem v) const noexcept
    {
        if constexpr (T == DS::TypeFloat) {
            return m * (v - m_a) / (m_b - m_a);
        } else {
            constexpr std::uint32_t full = DS::ElementOf<T>::full;
            const std::uint32_t t = std::uint32_t(v - m_a) * full / std::uint32_t(m_b - m_a);
            return elem((t * m + full / 2) / full);
        }
    }
    elem fadeOut(elem m, elem v) const noexcept
    {
        if constexpr (T == DS::TypeFloat) {
            return m - m * (v - m_c) / (m_d - m_c);
        } else {
            constexpr std::uint32_t full = DS::ElementOf<T>::full;
            const std::uint32_t t = std::uint32_t(v - m_c) * full / std::uint32_t(m_d - m_c);
            if constexpr (T == DS::TypeU8)
                return elem(((full - t) * m + full / 2) / full); // the remaining weight, rounded
            else
                return elem(m - (t * m + full / 2) / full); // the faded part, rounded, taken off
        }
    }

    elem m_a, m_b, m_c, m_d;
};

// RGB: v is the mean of R, G and B (truncating for integers).
template <int T> class DP_BlendIf_RGB : public DP_BlendIf<T>
{
public:
    using elem = DS::elem_t<T>;
    using DP_BlendIf<T>::DP_BlendIf;

    static elem value(elem r, elem g, elem b) noexcept
    {
        if constexpr (T == DS::TypeFloat)
            return (r + g + b) / 3.0f;
        else
            return elem((std::uint32_t(r) + g + b) / 3u);
    }

    using DP_BlendIf<T>::CheckMonotone;
    using DP_BlendIf<T>::Process;
    int CheckMonotone(const void* mask, const void* r, const void* g, const void* b) const override
    {
        return DP_BlendIf<T>::shortcut(mask, { r, g, b });
    }
    void Process(void* out, const void* mask, const void* r, const void* g, const void* b, const DS::SizeT<int>& size,
        int /*tile*/) const override
    {
        DS::Kernel::forEachElement<elem>(
            out, size, [this](elem m, elem x, elem y, elem z) { return this->masked(m, value(x, y, z)); },
            DS::Kernel::typed<T>(mask), DS::Kernel::typed<T>(r), DS::Kernel::typed<T>(g), DS::Kernel::typed<T>(b));
    }

protected:
    unsigned valueChannels() const noexcept override { return 3; }
};

// CMYK: v is K minus the mean of C, M and Y, clamped to the type's range.
template <int T> class DP_BlendIf_CMYK : public DP_BlendIf<T>
{
public:
    using elem = DS::elem_t<T>;
    using DP_BlendIf<T>::DP_BlendIf;

    static elem value(elem c, elem m, elem y, elem k) noexcept
    {
        if constexpr (T == DS::TypeFloat) {
            const float v = k - (c + m + y) / 3.0f;
            return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        } else {
            const std::int32_t v = std::int32_t(k) - std::int32_t((std::uint32_t(c) + m + y) / 3u);
            return elem(v < 0 ? 0 : v); // never above K, so never above the maximum
        }
    }

    using DP_BlendIf<T>::CheckMonotone;
    using DP_BlendIf<T>::Process;
    int CheckMonotone(const void* mask, const void* c, const void* m, const void* y, const void* k) const override
    {
        return DP_BlendIf<T>::shortcut(mask, { c, m, y, k });
    }
    void Process(void* out, const void* mask, const void* c, const void* m, const void* y, const void* k,
        const DS::SizeT<int>& size, int /*tile*/) const override
    {
        DS::Kernel::forEachElement<elem>(
            out, size,
            [this](elem w, elem c1, elem m1, elem y1, elem k1) { return this->masked(w, value(c1, m1, y1, k1)); },
            DS::Kernel::typed<T>(mask), DS::Kernel::typed<T>(c), DS::Kernel::typed<T>(m), DS::Kernel::typed<T>(y),
            DS::Kernel::typed<T>(k));
    }

protected:
    unsigned valueChannels() const noexcept override { return 4; }
};

} // namespace Nuvra::Document::Detail
