#pragma once

// Images of known samples written as uncompressed TIFF strips or tiles, contiguous or in separate
// planes, with or without the horizontal predictor, and the directory values that describe them:
// the fixtures of the decode drivers' tests, whose expected pixels come from the samples.

#include "formats/tiff/tiffprocessing.h"

#include <QtCore/QByteArray>

#include <cstdint>
#include <random>
#include <vector>

namespace test_tiffsampleencoder {

using Nuvra::Document::FileFormat::TiffImageLayout;
using Bytes = std::vector<unsigned char>;

// Raw samples of an image, pixel-interleaved, SamplesPerPixel to a pixel.
struct Source
{
    unsigned width = 0;
    unsigned height = 0;
    unsigned spp = 1;
    unsigned bits = 8;
    std::vector<unsigned> samples;

    unsigned at(unsigned x, unsigned y, unsigned c) const { return samples[(std::size_t(y) * width + x) * spp + c]; }
};

inline Source randomSource(unsigned width, unsigned height, unsigned spp, unsigned bits, unsigned seed)
{
    Source s { width, height, spp, bits, {} };
    std::mt19937 random(seed);
    s.samples.resize(std::size_t(width) * height * spp);
    for (unsigned& v : s.samples)
        v = random() & ((1u << bits) - 1);
    return s;
}

// How the samples are laid out in the file.
struct Storage
{
    bool tiled = false;
    bool separate = false;
    unsigned rowsPerStrip = 5;
    unsigned tile = 16;
    bool predictor = false;
};

struct Encoded
{
    QByteArray bytes;
    std::vector<std::uint32_t> offsets;
};

// Packs the values most significant bit first; with the predictor each value becomes its
// difference from the value `stride` before it within the run, modulo 2^bits.
inline void appendPacked(QByteArray& out, std::vector<unsigned> values, unsigned bits, unsigned stride, bool predictor)
{
    if (predictor)
        for (std::size_t i = values.size(); i-- > stride;)
            values[i] = (values[i] - values[i - stride]) & ((1u << bits) - 1);
    Bytes packed((values.size() * bits + 7) / 8, 0);
    std::size_t bit = 0;
    for (const unsigned v : values)
        for (unsigned b = bits; b-- > 0; ++bit)
            if ((v >> b) & 1)
                packed[bit / 8] |= static_cast<unsigned char>(0x80 >> (bit % 8));
    out.append(reinterpret_cast<const char*>(packed.data()), qsizetype(packed.size()));
}

inline Encoded encode(const Source& s, const Storage& st)
{
    Encoded e;
    e.bytes = QByteArray(8, 'h'); // no block at offset 0
    const unsigned planes = st.separate ? s.spp : 1;
    const unsigned k = st.separate ? 1 : s.spp;
    const auto pixelSamples = [&](std::vector<unsigned>& values, unsigned x, unsigned y, unsigned plane) {
        for (unsigned c = 0; c < k; ++c)
            values.push_back(x < s.width && y < s.height ? s.at(x, y, st.separate ? plane : c) : 0);
    };
    for (unsigned plane = 0; plane < planes; ++plane) {
        if (!st.tiled) {
            const unsigned rows = st.rowsPerStrip == 0 ? s.height : st.rowsPerStrip;
            for (unsigned y = 0; y < s.height; ++y) {
                if (y % rows == 0)
                    e.offsets.push_back(std::uint32_t(e.bytes.size()));
                std::vector<unsigned> values;
                for (unsigned x = 0; x < s.width; ++x)
                    pixelSamples(values, x, y, plane);
                appendPacked(e.bytes, values, s.bits, k, st.predictor);
            }
            continue;
        }
        for (unsigned top = 0; top < s.height; top += st.tile) {
            for (unsigned left = 0; left < s.width; left += st.tile) {
                e.offsets.push_back(std::uint32_t(e.bytes.size()));
                for (unsigned r = 0; r < st.tile; ++r) {
                    std::vector<unsigned> values;
                    for (unsigned x = 0; x < st.tile; ++x)
                        pixelSamples(values, left + x, top + r, plane);
                    appendPacked(e.bytes, values, s.bits, k, st.predictor);
                }
            }
        }
    }
    return e;
}

inline TiffImageLayout layoutOf(const Source& s, const Storage& st, const Encoded& e)
{
    TiffImageLayout l;
    l.width = s.width;
    l.height = s.height;
    l.bitsPerSample = s.bits;
    l.samplesPerPixel = s.spp;
    l.photometric = s.spp >= 3 ? 2 : 1;
    l.predictor = st.predictor ? 2 : 1;
    l.planarConfiguration = st.separate ? 2 : 1;
    l.tiled = st.tiled;
    l.tileWidth = l.tileLength = st.tiled ? st.tile : 0;
    l.rowsPerStrip = st.rowsPerStrip;
    l.offsets = e.offsets;
    return l;
}

} // namespace test_tiffsampleencoder
