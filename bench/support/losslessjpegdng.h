#pragma once

// A Bayer raw file as camera makers' DNG converters write it: 14-bit samples in square tiles, each
// tile one lossless JPEG stream (predictor 1, two interleaved components of half the tile's
// width, one Huffman table), in a minimal little-endian DNG that raw converters open.

#include <QtCore/QByteArray>

#include <cstdint>
#include <vector>

namespace Nuvra::Bench {

struct LosslessJpegDng
{
    QByteArray file;
    int width = 0;
    int height = 0;
    int tile = 0;
    // Byte offset and length of each tile's stream, row by row.
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> lengths;
    // The samples stored, row by row (the tiles' padding past the image not included).
    std::vector<uint16_t> samples;
};

// Photo-like content: smooth colour fields per CFA colour with fine noise.
LosslessJpegDng makeLosslessJpegDng(int width, int height, int tile);

} // namespace Nuvra::Bench
