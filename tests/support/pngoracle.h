/*
 * Decodes a whole PNG held in memory into one flat array of 16-bit values, whatever depth the file
 * has. libpng pulls its bytes through a callback over the caller's QByteArray, which must outlive
 * the call, and an error during the read jumps back to one place that gives up with ok false.
 */
#pragma once

// An independent decoder for the PNG tests: libpng (tests only, never the product), expanding
// every image to 8-bit or 16-bit grey or RGB with an alpha channel made from tRNS, in host order.

#include <QtCore/QByteArray>

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace Nuvra::Test {

struct OracleImage
{
    bool ok = false;
    unsigned width = 0;
    unsigned height = 0;
    int channels = 0; // 1 to 4, alpha last when present
    int depth = 0; // 8 or 16
    std::vector<uint16_t> samples; // row-major, channels per pixel
};

namespace PngOracleDetail {
struct Reader
{
    const QByteArray* data;
    size_t at;
};
inline void Read(png_structp png, png_bytep out, png_size_t size)
{
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp in DecodeWithLibpng, so a truncated file
    // never reaches the memcpy. With 100 bytes and at = 96, a read of 4 passes and a read of 5
    // fails.
    if (reader->at + size > size_t(reader->data->size()))
        png_error(png, "read past the end");
    std::memcpy(out, reader->data->constData() + reader->at, size);
    reader->at += size;
}
inline void Warn(png_structp, png_const_charp) { }
} // namespace PngOracleDetail

inline OracleImage DecodeWithLibpng(const QByteArray& file)
{
    OracleImage result;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, PngOracleDetail::Warn);
    png_infop info = png_create_info_struct(png);
    PngOracleDetail::Reader reader { &file, 0 };
    std::vector<png_bytep> rows;
    std::vector<uint8_t> pixels;
    // Errors raised while reading land here. A fresh OracleImage is returned, so a width or height
    // already stored in result is dropped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return OracleImage();
    }
    png_set_read_fn(png, &reader, PngOracleDetail::Read);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_interlace_handling(png);
    if (png_get_bit_depth(png, info) == 16)
        png_set_swap(png);
    // Applies the transformations set above, so the queries below describe the expanded pixels: a
    // palette image 10 pixels wide with tRNS reports 4 channels, 8 bits and 40 bytes a row.
    png_read_update_info(png, info);
    result.width = png_get_image_width(png, info);
    result.height = png_get_image_height(png, info);
    result.channels = png_get_channels(png, info);
    result.depth = png_get_bit_depth(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    pixels.resize(rowBytes * result.height);
    rows.resize(result.height);
    for (unsigned y = 0; y < result.height; ++y)
        rows[y] = pixels.data() + rowBytes * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    const size_t count = size_t(result.width) * result.height * result.channels;
    result.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        if (result.depth == 16) {
            uint16_t v;
            std::memcpy(&v, pixels.data() + 2 * i, 2);
            result.samples[i] = v;
        } else {
            result.samples[i] = pixels[i];
        }
    }
    result.ok = true;
    return result;
}

} // namespace Nuvra::Test
