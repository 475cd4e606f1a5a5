#pragma once

// Row streams of the makers' raw codecs for the benchmarks, written over a photo-like Bayer image:
// the Huffman-coded differences of the Nikon (table 3, for 14 bits), Pentax (a file-style table) and Samsung
// codes, and Samsung blocks of compression 32773 (left prediction, lengths in every block).

#include <QtCore/QByteArray>

#include <cstdint>
#include <vector>

namespace Nuvra::Bench {

// A 14-bit Bayer image, row by row.
std::vector<uint16_t> makerImage(int width, int height);

enum class MakerCode { Nikon, Pentax, Samsung };

// The rows as that maker's Huffman coder writes them (Nikon: predictors 0, identity curve).
QByteArray makerHuffmanStream(const std::vector<uint16_t>& image, int width, MakerCode code);
// The code-length counts and values of the Pentax-style table the stream uses.
std::vector<unsigned char> pentaxCounts();
std::vector<unsigned char> pentaxValues();

// A little-endian compression 32773 stream (header and rows) of the image; width a multiple of 16.
QByteArray samsungBlockStream(const std::vector<uint16_t>& image, int width);

} // namespace Nuvra::Bench
