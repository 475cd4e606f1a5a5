#pragma once

// The floating-point predictor of TIFF (Predictor 3): each row is stored with the bytes of its
// samples regrouped, most significant bytes of all samples first, then the next bytes and so on,
// and every byte differenced against the byte `stride` places before it (stride being the samples
// of one pixel in contiguous buffers, 1 in one sample plane). The file's byte order plays no part,
// so such a block is read as plain bytes and the undoing leaves the machine's order behind.

#include "formats/basereadwrite.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Nuvra::Document::FileFormat {

// Undoes the predictor on `rows` rows of `rowSamples` samples of `sampleBytes` bytes each, in
// place; `scratch` holds one row and is grown as needed.
void TiffUndoFloatPredictor(unsigned char* data, std::size_t rows, std::size_t rowSamples, unsigned sampleBytes,
    unsigned stride, std::vector<unsigned char>& scratch);

// Reads one strip row or tile of `count` elements through the installed codec; with the
// floating-point predictor as bytes, undone row by row (`rowElements` elements a row). False
// when fewer elements arrive or the block cannot be walked.
template <class Element>
bool TiffReadBlock(BaseReadWrite& io, Element* block, unsigned count, bool floatPredictor, std::size_t rowElements,
    unsigned stride, std::vector<unsigned char>& scratch)
{
    if (!floatPredictor)
        return io.ReadDecoded(block, count) == int(count);
    const std::uint64_t bytes = std::uint64_t(count) * sizeof(Element);
    if (bytes > std::uint64_t(INT_MAX) || rowElements == 0 || stride == 0)
        return false;
    auto* raw = reinterpret_cast<unsigned char*>(block);
    if (io.ReadDecoded(raw, unsigned(bytes)) != int(bytes))
        return false;
    TiffUndoFloatPredictor(raw, count / rowElements, rowElements, unsigned(sizeof(Element)), stride, scratch);
    return true;
}

} // namespace Nuvra::Document::FileFormat
