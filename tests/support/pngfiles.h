#pragma once

// PNG files written by the tests themselves: chunks with their CRC, and a small encoder of
// images of every bit depth, colour type and interlace method, with each row stored under a
// chosen filter, so that readers meet every filter and every pass. Independent of the product's
// writer (its own filters, its own Adam7 walk), so that the two cannot share a mistake.

#include <QtCore/QByteArray>
#include <QtCore/QtEndian>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Nuvra::Test {

inline QByteArray PngSignature()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8);
}

inline QByteArray Be32(uint32_t v)
{
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

inline QByteArray Be16(uint16_t v)
{
    QByteArray out(2, '\0');
    qToBigEndian(v, out.data());
    return out;
}

// One chunk: length, type, data, CRC (corrupted on request).
inline QByteArray PngChunk(const char* type, const QByteArray& data, bool badCrc = false)
{
    QByteArray body = QByteArray(type, 4) + data;
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
    if (badCrc)
        crc ^= 1;
    return Be32(uint32_t(data.size())) + body + Be32(uint32_t(crc));
}

inline QByteArray PngHeaderData(uint32_t width, uint32_t height, int depth, int colorType, int interlace)
{
    return Be32(width) + Be32(height) + QByteArray(1, char(depth)) + QByteArray(1, char(colorType))
        + QByteArray(3, '\0').replace(2, 1, QByteArray(1, char(interlace)));
}

inline QByteArray Deflate(const QByteArray& raw, bool rawDeflate = false)
{
    z_stream s {};
    deflateInit2(&s, 6, Z_DEFLATED, rawDeflate ? -15 : 15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&s, uLong(raw.size()))), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    s.avail_in = uInt(raw.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(int(s.total_out));
    deflateEnd(&s);
    return out;
}

// An image in sample values (0 .. 2^depth - 1, palette indices for colour type 3), row-major,
// samples of a pixel together.
struct PngImage
{
    uint32_t width = 1;
    uint32_t height = 1;
    int depth = 8;
    int colorType = 0;
    int interlace = 0;
    std::vector<uint16_t> samples;
    // Chunks between IHDR and IDAT, in order, written as they are.
    std::vector<std::pair<std::string, QByteArray>> chunks;

    int samplesPerPixel() const
    {
        switch (colorType) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
        }
    }
    uint16_t sample(uint32_t x, uint32_t y, int j) const
    {
        return samples[(size_t(y) * width + x) * samplesPerPixel() + j];
    }
};

// Fills the image with reproducible random samples of its depth (indices below paletteSize).
inline void FillRandom(PngImage& image, unsigned seed, unsigned paletteSize = 0)
{
    std::mt19937 random(seed);
    const unsigned limit = image.colorType == 3 ? paletteSize : (1u << image.depth);
    image.samples.resize(size_t(image.width) * image.height * image.samplesPerPixel());
    for (uint16_t& v : image.samples)
        v = uint16_t(random() % limit);
}

namespace PngFilesDetail {

inline uint8_t Paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The packed bytes of the pixels (x0 + k * dx, y) for k < count.
inline std::vector<uint8_t> PackRow(const PngImage& image, uint32_t y, uint32_t x0, uint32_t dx, uint32_t count)
{
    const int s = image.samplesPerPixel();
    std::vector<uint8_t> bytes((size_t(count) * s * image.depth + 7) / 8, 0);
    size_t bit = 0;
    for (uint32_t k = 0; k < count; ++k) {
        for (int j = 0; j < s; ++j) {
            const uint16_t v = image.sample(x0 + k * dx, y, j);
            if (image.depth == 16) {
                bytes[bit / 8] = uint8_t(v >> 8);
                bytes[bit / 8 + 1] = uint8_t(v);
            } else if (image.depth == 8) {
                bytes[bit / 8] = uint8_t(v);
            } else {
                bytes[bit / 8] |= uint8_t(v << (8 - image.depth - bit % 8));
            }
            bit += size_t(image.depth);
        }
    }
    return bytes;
}

inline void AppendFiltered(
    QByteArray& out, const std::vector<uint8_t>& row, const std::vector<uint8_t>& previous, int filter, size_t bpp)
{
    out.append(char(filter));
    for (size_t i = 0; i < row.size(); ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = previous.empty() ? 0 : previous[i];
        const int c = i >= bpp && !previous.empty() ? previous[i - bpp] : 0;
        int predictor = 0;
        switch (filter) {
        case 1:
            predictor = a;
            break;
        case 2:
            predictor = b;
            break;
        case 3:
            predictor = (a + b) / 2;
            break;
        case 4:
            predictor = Paeth(a, b, c);
            break;
        default:
            break;
        }
        out.append(char(uint8_t(row[i] - predictor)));
    }
}

} // namespace PngFilesDetail

// The filtered rows of the image, each row under filter (row number mod 5).
inline QByteArray PngRawData(const PngImage& image)
{
    using namespace PngFilesDetail;
    const size_t bpp = std::max<size_t>(1, size_t(image.samplesPerPixel()) * image.depth / 8);
    QByteArray out;
    int rowNumber = 0;
    auto emitPass = [&](uint32_t x0, uint32_t y0, uint32_t dx, uint32_t dy) {
        if (x0 >= image.width || y0 >= image.height)
            return;
        const uint32_t count = (image.width - x0 + dx - 1) / dx;
        std::vector<uint8_t> previous;
        for (uint32_t y = y0; y < image.height; y += dy) {
            const std::vector<uint8_t> row = PackRow(image, y, x0, dx, count);
            AppendFiltered(out, row, previous, rowNumber++ % 5, bpp);
            previous = row;
        }
    };
    if (image.interlace == 0) {
        emitPass(0, 0, 1, 1);
    } else {
        static const uint32_t passes[7][4] = { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 },
            { 0, 2, 2, 4 }, { 1, 0, 2, 2 }, { 0, 1, 1, 2 } };
        for (const auto& p : passes)
            emitPass(p[0], p[1], p[2], p[3]);
    }
    return out;
}

// The whole file; the compressed data split into IDAT chunks of at most idatPiece bytes.
inline QByteArray EncodePng(const PngImage& image, int idatPiece = 1 << 30)
{
    QByteArray file = PngSignature()
        + PngChunk("IHDR", PngHeaderData(image.width, image.height, image.depth, image.colorType, image.interlace));
    for (const auto& [type, data] : image.chunks)
        file += PngChunk(type.c_str(), data);
    const QByteArray compressed = Deflate(PngRawData(image));
    for (int at = 0; at < compressed.size(); at += idatPiece)
        file += PngChunk("IDAT", compressed.mid(at, idatPiece));
    return file + PngChunk("IEND", QByteArray());
}

} // namespace Nuvra::Test
