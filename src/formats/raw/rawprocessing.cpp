/*
 * Computes each output sample from the input sample at the same offset of the tile piece. The
 * three Process bodies share forPiece, which walks the piece and applies a small function;
 * linearisation goes through lookUp first, which turns a 16-bit or float sample into a table
 * index. The tables behind the borrowed pointers must outlive the step and hold at least one
 * entry.
 */
#include "formats/raw/rawprocessing.h"

#include "datastorage/tiles/tiledescriptor.h"

#include <cmath>
#include <cstdint>

namespace Nuvra::Document::FileFormat {

using namespace Nuvra::DataStorage;

namespace {

// Pieces arrive with rows 64 elements apart; a full-width piece as (64 x rows, 1).
template <class In, class Out, class Fn>
void forPiece(Out* out, const In* in, const Nuvra::Detail::SizeT<int>& size, Fn&& fn)
{
    for (int y = 0; y < size.height; ++y) {
        const size_t row = size_t(y) * TileSide;
        for (int x = 0; x < size.width; ++x)
            out[row + size_t(x)] = fn(in[row + size_t(x)]);
    }
}

} // namespace

template <int ArgType>
template <class Map>
void ProcessingLinearize<ArgType>::lookUp(
    void* r, const void* a1, const Nuvra::Detail::SizeT<int>& size, Map&& map) const
{
    if constexpr (ArgType == TypeU16) {
        forPiece(static_cast<float*>(r), static_cast<const std::uint16_t*>(a1), size,
            [&](std::uint16_t v) { return map(v); });
    } else {
        // The float limit 4294967296 is 2^32, so the conversion to 32 bits stays defined: 5.9
        // reads entry 5, infinity the last one.
        const size_t last = m_table->size() - 1;
        forPiece(static_cast<float*>(r), static_cast<const float*>(a1), size, [&](float v) {
            // Truncation toward zero, clamped before the conversion (NaN reads entry 0).
            const size_t index = v >= 1.0f ? (v < 4294967296.0f ? size_t(std::uint32_t(v)) : last) : 0;
            return map(index);
        });
    }
}

template <int ArgType>
void ProcessingLinearize<ArgType>::Process(void* r, const void* a1, const Nuvra::Detail::SizeT<int>& size, int) const
{
    const float* table = m_table->data();
    const size_t last = m_table->size() - 1;
    if (m_entries == TableEntries::Finished) {
        lookUp(r, a1, size, [&](size_t index) { return table[index < last ? index : last]; });
        return;
    }
    // Black comes off after the lookup, so it is in the units of the table's entries: with black
    // 512, an entry of 300 gives 0 and one of 600 gives 88.
    const float black = m_black;
    lookUp(r, a1, size, [&](size_t index) {
        const float v = table[index < last ? index : last] - black;
        return v > 0.0f ? v : 0.0f;
    });
}

// The template bodies stand in this file, so a further sample type needs its own instantiation
// here to link.
template class ProcessingLinearize<TypeU16>;
template class ProcessingLinearize<TypeFloat>;

void ProcessingWhiteBalance::Process(void* r, const void* a1, const Nuvra::Detail::SizeT<int>& size, int) const
{
    const float m = m_multiplier;
    forPiece(static_cast<float*>(r), static_cast<const float*>(a1), size, [m](float v) { return v * m; });
}

void ProcessingToneCurve::Process(void* r, const void* a1, const Nuvra::Detail::SizeT<int>& size, int) const
{
    const float* curve = m_curve->data();
    // With 4096 entries top is 4095: 0.5 lands on 2047.5 and reads entry 2047, 1.0 reads the last
    // one.
    const float top = float(m_curve->size() - 1);
    forPiece(static_cast<std::uint16_t*>(r), static_cast<const float*>(a1), size, [&](float v) {
        const float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
        const float out = curve[size_t(c * top)] * 65535.0f;
        // The curve's entries lie in 0..1; a stray entry outside is clamped, never wrapped.
        return std::uint16_t(out > 0.0f ? (out < 65535.0f ? out : 65535.0f) : 0.0f);
    });
}

} // namespace Nuvra::Document::FileFormat
