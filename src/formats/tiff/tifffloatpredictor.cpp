/*
 * Restores rows stored with the floating-point predictor by summing the byte differences and then
 * putting each sample's bytes back together in the machine's order.
 */
#include "formats/tiff/tifffloatpredictor.h"

#include <bit>
#include <cstring>

namespace Nuvra::Document::FileFormat {

void TiffUndoFloatPredictor(unsigned char* data, std::size_t rows, std::size_t rowSamples, unsigned sampleBytes,
    unsigned stride, std::vector<unsigned char>& scratch)
{
    const std::size_t rowBytes = rowSamples * sampleBytes;
    if (rowBytes == 0 || stride == 0)
        return;
    if (scratch.size() < rowBytes)
        scratch.resize(rowBytes);
    constexpr bool littleEndian = std::endian::native == std::endian::little;
    for (std::size_t r = 0; r < rows; ++r) {
        unsigned char* row = data + r * rowBytes;
        // Runs upwards because each byte needs its already restored neighbour: with stride 1, the
        // bytes 10, 5, 3 become 10, 15, 18.
        for (std::size_t i = stride; i < rowBytes; ++i)
            row[i] = static_cast<unsigned char>(row[i] + row[i - stride]);
        // Regrouping reads from a copy, as writing in place would overwrite bytes still needed.
        std::memcpy(scratch.data(), row, rowBytes);
        // Byte group b holds byte b, most significant first, of every sample.
        for (unsigned b = 0; b < sampleBytes; ++b) {
            const unsigned char* group = scratch.data() + std::size_t(b) * rowSamples;
            // On a little-endian machine, group 0 of a 4-byte sample goes to byte 3.
            const unsigned target = littleEndian ? sampleBytes - 1 - b : b;
            for (std::size_t s = 0; s < rowSamples; ++s)
                row[s * sampleBytes + target] = group[s];
        }
    }
}

} // namespace Nuvra::Document::FileFormat
