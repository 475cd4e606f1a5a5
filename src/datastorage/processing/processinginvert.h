#pragma once

#include "datastorage/processing/baseprocessing.h"
#include "datastorage/processing/elementtraits.h"

#include <cstdint>

namespace Nuvra::DataStorage {

// result = full - a, converted from A's type to R's (float into 8/16 bits clamps).
template <int R, int A> class DataProcessing_invert : public TypedDataProcessing<R, A>
{
public:
    using result_t = elem_t<R>;
    using arg_t = elem_t<A>;

    static result_t invert(arg_t a) noexcept
    {
        if constexpr (A == TypeFloat)
            return convertElement<R, A>(1.0f - a);
        else
            return convertElement<R, A>(static_cast<arg_t>(ElementOf<A>::full - a));
    }

    using BaseDataProcessing::Process;
    void Process(void* r, const void* a1, const SizeT<int>& size, int /*tile*/) const override
    {
        auto* out = static_cast<result_t*>(r);
        const auto* in = static_cast<const arg_t*>(a1);
        for (int j = 0; j < size.height; ++j, out += TileSide, in += TileSide) {
            for (int i = 0; i < size.width; ++i)
                out[i] = invert(in[i]);
        }
    }
};

// Seed and noise shared by every instance of the dissolve.
class DataProcessing_alpha_dissolve_base
{
public:
    int seed() const noexcept { return m_seed; }
    void setSeed(int seed) noexcept { m_seed = seed; }

    // Noise for column c and row j of a piece of height h in result tile `tile`: 32-bit two's
    // complement that wraps, with remainders that take the dividend's sign. Products and sums are
    // formed unsigned (wrapping without undefined behaviour), then read back as int32_t (modulo
    // 2^32) wherever a remainder is taken.
    static std::uint32_t noise(
        std::uint32_t c, std::uint32_t j, std::uint32_t h, std::uint32_t tile, std::uint32_t seed) noexcept
    {
        const std::uint32_t n = c + 1u;
        const std::uint32_t rowsLeft = h - j;
        const std::uint32_t m = std::uint32_t(std::int32_t(c + rowsLeft) % 67 + 1);
        const std::uint32_t f = seed * (23u * tile + 23u);
        const std::uint32_t g = (m * 214013u + f + 2531011u) * n * 16807u;
        const std::uint32_t k = (n * 69069u + f + 5u) * m * 16807u;
        const std::int32_t spread = std::int32_t(g) % 31 + std::int32_t(k) % 13;
        return ((g + k) * std::uint32_t(spread)) & 0xFFFFu;
    }

private:
    int m_seed = 1;
};

// Turns alpha into fully on / fully off elements whose density follows alpha x opacity,
// with a deterministic noise per tile and seed.
template <int R, int A>
class DataProcessing_alpha_dissolve : public TypedDataProcessing<R, A>, public DataProcessing_alpha_dissolve_base
{
public:
    using result_t = elem_t<R>;
    using arg_t = elem_t<A>;

    // Opacity in the argument's type; out-of-range coefficients clamp, NaN gives 0.
    void SetCoeff(float value) override
    {
        BaseDataProcessing::SetCoeff(value);
        if constexpr (A == TypeU8) {
            m_opacity = floatTo8(value);
        } else if constexpr (A == TypeU16) {
            m_opacity = floatTo16(value);
        } else {
            const float v = value > 0.0f ? value : 0.0f; // NaN fails and gives 0
            m_opacity = v < 1.0f ? v : 1.0f;
        }
    }

    arg_t workingOpacity() const noexcept { return m_opacity; }

    bool AlwaysCheckMonotone() const override { return isZeroValue<A>(m_opacity); }

    using BaseDataProcessing::CheckMonotone;
    int CheckMonotone(const void* a1) const override
    {
        if (a1) {
            const arg_t v = *static_cast<const arg_t*>(a1);
            if (isZeroValue<A>(v) || (isFullValue<A>(v) && isFullValue<A>(m_opacity)))
                return 1;
        }
        return isZeroValue<A>(m_opacity) ? ShortcutUniform : ShortcutNone;
    }

    // Effective alpha x opacity as a 16-bit value.
    std::uint32_t effectiveAlpha(arg_t a) const noexcept
    {
        if constexpr (A == TypeU8) {
            if (m_opacity == 255)
                return std::uint32_t(a) * 257u;
            return mul8(m_opacity, a) * 257u;
        } else if constexpr (A == TypeU16) {
            if (m_opacity == 65535)
                return a;
            return mul16(m_opacity, a);
        } else {
            if (m_opacity == 1.0f)
                return floatTo16(a);
            return floatTo16(a * m_opacity);
        }
    }

    using BaseDataProcessing::Process;
    void Process(void* r, const void* a1, const SizeT<int>& size, int tile) const override
    {
        constexpr result_t on = ElementOf<R>::full;
        const std::uint32_t seed = static_cast<std::uint32_t>(this->seed());
        const std::uint32_t h = static_cast<std::uint32_t>(size.height);
        auto* out = static_cast<result_t*>(r);
        const auto* in = static_cast<const arg_t*>(a1);
        for (int j = 0; j < size.height; ++j, out += TileSide, in += TileSide) {
            for (int c = 0; c < size.width; ++c) {
                const std::uint32_t e = effectiveAlpha(in[c]);
                if (e == 0) {
                    out[c] = result_t(0);
                    continue;
                }
                const std::uint32_t z
                    = noise(std::uint32_t(c), std::uint32_t(j), h, static_cast<std::uint32_t>(tile), seed);
                out[c] = e >= z ? on : result_t(0);
            }
        }
    }

private:
    arg_t m_opacity = arg_t(0);
};

// Factories: r and a each -1, -2 or -3; anything else reports and returns null.
ProcessingPtr GetDataProcessing_invert(int r, int a);
// seed 0 keeps the default seed 1.
ProcessingPtr GetDataProcessing_alpha_dissolve(int r, int a, int seed);

} // namespace Nuvra::DataStorage
