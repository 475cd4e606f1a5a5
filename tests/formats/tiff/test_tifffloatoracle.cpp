// The TIFF reader against libtiff for float-target samples: half, 24-, 32- and 64-bit floats and
// 24-, 32- and 64-bit integers, written at test time by libtiff (directly, or re-encoded by tiffcp
// with the floating-point predictor) in both byte orders, strips and tiles, contiguous and separate
// planes. libtiff's own decode of each file, turned into channel values by the reader's rules
// (IEEE half and 24-bit floats clamped to 0..1 with NaN as 0, integers divided by their maximum,
// signed integers offset, CIELab L* / 100 and (a* + 128) / 255, WhiteIsZero inverted, Alpha 1
// without an extra sample), must equal the loaded plane bit for bit.

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "document/metadata.h"
#include "formats/tiff/fileformattiff.h"
#include "support/interleavedpixels.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace test_tifffloatoracle {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;

// The sizes are no multiples of the block sizes, so partial blocks occur in each layout: 37 x 21
// takes three tiles across and two down, the last ones holding 5 columns and 5 rows of image, and
// six strips, the last with a single row.
constexpr uint32_t Width = 37;
constexpr uint32_t Height = 21;
constexpr uint32_t StripRows = 4;
constexpr uint32_t TileSide = 16;

// One file to write and check. For rows with tiffcp arguments, planes, tiling, compression,
// predictor and byte order describe just the intermediate file, since readWithLibtiff asks the
// converted file for its layout. Bits, format, photometric, colours and alpha must hold for both
// files, as the decode and the expected values are worked out from them.
struct Fixture
{
    const char* name;
    unsigned bits;
    unsigned format; // SampleFormat: 1 unsigned, 2 signed, 3 floating point
    unsigned photometric;
    unsigned colours;
    bool alpha;
    bool separate;
    bool tiled;
    // The TIFF tag value as it goes into the file: 1 for none, 5 for LZW, 8 for Deflate, 32773 for
    // PackBits.
    unsigned compression;
    // 1 for none, 2 for horizontal differencing, 3 for the floating-point predictor. A value other
    // than 1 needs LZW or Deflate as the compression, because the tag belongs to those codecs.
    unsigned predictor;
    bool bigEndian;
    const char* tiffcp = nullptr; // re-encoded by tiffcp with these arguments when set
};

// Each name also serves as the file name in the temporary directory, so the names have to stay
// distinct.
const Fixture fixtures[] = {
    { "half gray, strips, II", 16, 3, PHOTOMETRIC_MINISBLACK, 1, false, false, false, 1, 1, false },
    { "half RGBA, tiles, LZW predictor 3, MM", 16, 3, PHOTOMETRIC_RGB, 3, true, false, true, 5, 3, true },
    { "half gray, LZW predictor 2, MM", 16, 3, PHOTOMETRIC_MINISBLACK, 1, false, false, false, 5, 2, true },
    { "half Lab, separate tiles, II", 16, 3, PHOTOMETRIC_CIELAB, 3, false, true, true, 1, 1, false },
    { "float24 RGB, strips, Deflate predictor 3, II", 24, 3, PHOTOMETRIC_RGB, 3, false, false, false, 8, 3, false },
    { "float24 gray, tiles, MM", 24, 3, PHOTOMETRIC_MINISBLACK, 1, false, false, true, 1, 1, true },
    { "float RGB, strips, LZW predictor 3, MM", 32, 3, PHOTOMETRIC_RGB, 3, false, false, false, 5, 3, true },
    { "float RGBA, separate tiles, Deflate predictor 3, II", 32, 3, PHOTOMETRIC_RGB, 3, true, true, true, 8, 3, false },
    { "float WhiteIsZero gray with alpha, separate strips, PackBits, MM", 32, 3, PHOTOMETRIC_MINISWHITE, 1, true, true,
        false, 32773, 1, true },
    { "float gray, LZW predictor 2, II", 32, 3, PHOTOMETRIC_MINISBLACK, 1, false, false, false, 5, 2, false },
    { "float Lab, strips, II", 32, 3, PHOTOMETRIC_CIELAB, 3, false, false, false, 1, 1, false },
    { "double CMYK, strips, Deflate predictor 3, MM", 64, 3, PHOTOMETRIC_SEPARATED, 4, false, false, false, 8, 3,
        true },
    { "double RGB, separate tiles, II", 64, 3, PHOTOMETRIC_RGB, 3, false, true, true, 1, 1, false },
    { "double Lab, tiles, LZW predictor 3, MM", 64, 3, PHOTOMETRIC_CIELAB, 3, false, false, true, 5, 3, true },
    { "24-bit RGB, strips, MM", 24, 1, PHOTOMETRIC_RGB, 3, false, false, false, 1, 1, true },
    { "24-bit signed gray, tiles, LZW, II", 24, 2, PHOTOMETRIC_MINISBLACK, 1, false, false, true, 5, 1, false },
    { "24-bit Lab, strips, Deflate, MM", 24, 1, PHOTOMETRIC_CIELAB, 3, false, false, false, 8, 1, true },
    { "32-bit gray, LZW predictor 2, MM", 32, 1, PHOTOMETRIC_MINISBLACK, 1, false, false, false, 5, 2, true },
    { "32-bit signed RGBA, separate tiles, II", 32, 2, PHOTOMETRIC_RGB, 3, true, true, true, 1, 1, false },
    { "32-bit Lab, tiles, Deflate predictor 2, II", 32, 1, PHOTOMETRIC_CIELAB, 3, false, false, true, 8, 2, false },
    { "64-bit RGB, strips, Deflate predictor 2, II", 64, 1, PHOTOMETRIC_RGB, 3, false, false, false, 8, 2, false },
    { "64-bit signed gray with alpha, tiles, MM", 64, 2, PHOTOMETRIC_MINISBLACK, 1, true, false, true, 1, 1, true },
    { "tiffcp LZW predictor 3: float RGB, MM", 32, 3, PHOTOMETRIC_RGB, 3, false, false, false, 1, 1, true,
        "-c lzw:3 -r 3" },
    { "tiffcp Deflate predictor 3: half RGBA tiles, II", 16, 3, PHOTOMETRIC_RGB, 3, true, false, false, 1, 1, false,
        "-c zip:3 -t -w 16 -l 16" },
    { "tiffcp LZW predictor 3: double gray separate to MM", 64, 3, PHOTOMETRIC_MINISBLACK, 1, true, true, false, 1, 1,
        false, "-c lzw:3 -B" },
    { "tiffcp Deflate predictor 3: float24 Lab tiles", 24, 3, PHOTOMETRIC_CIELAB, 3, false, false, false, 1, 1, true,
        "-c zip:3 -t -w 32 -l 16" },
};

// The alpha sample comes after the colours, at index f.colours; setFields, the two transfer loops
// and firstDifference count on that order.
unsigned samplesOf(const Fixture& f)
{
    return f.colours + (f.alpha ? 1u : 0u);
}

// v as a small IEEE-style float of `exponentBits` and `fractionBits`, the fraction truncated;
// beyond the range infinity, below it subnormals.
std::uint64_t narrowFloat(double v, int exponentBits, int fractionBits)
{
    // signbit also sees the sign of -0.0 and of a NaN, which a comparison with zero would miss.
    const std::uint64_t sign = std::signbit(v) ? std::uint64_t(1) << (exponentBits + fractionBits) : 0;
    const std::uint64_t expMax = (std::uint64_t(1) << exponentBits) - 1;
    // 5 exponent bits give expMax 31 and bias 15, 7 bits give 127 and 63.
    const int bias = int(expMax >> 1);
    // The lowest fraction bit is set because the largest exponent with an empty fraction would
    // mean infinity.
    if (std::isnan(v))
        return sign | expMax << fractionBits | 1;
    const double a = std::fabs(v);
    // Zero must leave here: frexp would return 0 for it, and 2 * m - 1 below would turn into -1
    // before the cast to unsigned.
    if (a == 0.0)
        return sign;
    int e = 0;
    // frexp gives m in 0.5..1, while the format wants 1..2, hence the exponent e - 1 and the
    // significand 2 * m. For 0.75 as a half: m = 0.75, e = 0, unbiased -1, exponent field 14,
    // fraction 0.5 * 1024 = 512, pattern 3a00.
    const double m = std::frexp(a, &e);
    const int unbiased = e - 1;
    // The exponent frexp reports for infinity is unspecified, so infinity is asked for by itself
    // and first.
    if (std::isinf(a) || unbiased > bias)
        return sign | expMax << fractionBits;
    // Subnormals count in steps of 2^(1 - bias - fractionBits), which is 2^-24 for a half: 2^-18
    // becomes 64, and anything under one step is cut to zero.
    if (unbiased < 1 - bias)
        return sign | std::uint64_t(std::ldexp(a, bias - 1 + fractionBits));
    // The leading 1 of the significand is implied by the format, so just 2 * m - 1 is stored.
    return sign | std::uint64_t(unbiased + bias) << fractionBits | std::uint64_t(std::ldexp(2 * m - 1, fractionBits));
}

// Sample s of pixel (x, y) as a bit pattern of f.bits bits: ordinary values, values beyond the
// range, infinities and NaN for floating point, CIELab numbers for Lab, the whole range otherwise.
std::uint64_t patternAt(const Fixture& f, uint32_t x, uint32_t y, unsigned s, std::mt19937_64& random)
{
    // Shifting a 64-bit value by 64 is undefined, so the full mask is spelled out for that width.
    const std::uint64_t mask = f.bits == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << f.bits) - 1;
    // Drawn before any branch, so each sample uses up exactly one random number whatever value it
    // ends up with, and a change to the special cases below leaves the noise of the other samples
    // alone.
    const std::uint64_t noise = random() & mask;
    if (f.format != 3)
        return noise;
    // Only the first three samples are L*, a* and b*; an alpha sample beside them would get the
    // ordinary range.
    const bool lab = f.photometric == PHOTOMETRIC_CIELAB && s < 3;
    // L* runs from -10 to 110, a* and b* from -139.625 to 140.375, other samples from -0.25 to
    // 1.25. All of them overshoot the range the reader keeps, so clamping is exercised at both
    // ends.
    double v = lab ? (s == 0 ? -10.0 + (x * 7 + y * 3) % 121 : -140.0 + (x * 13 + y * 5 + s) % 281 + 0.375)
                   : -0.25 + double((x * 31 + y * 17 + s * 7) % 151) / 100.0;
    // A row has 37 pixels and the cycle is 23 long, so every row meets each special case at least
    // once in every sample.
    switch ((x + y * 3 + s) % 23) {
    case 0:
        v = INFINITY;
        break;
    case 1:
        v = -INFINITY;
        break;
    case 2:
        v = NAN;
        break;
    case 3:
        // For a half at x = 3, y = 0 this is 4 * 2^-20 = 2^-18, stored as the subnormal pattern
        // 64; further down the image the values shrink until they are cut to zero.
        v = std::ldexp(double(x + 1), -int(y % 30) - 20); // tiny, subnormal in half and 24-bit floats
        break;
    case 4:
        // Halves and 24-bit floats keep the ordinary v computed above; the wider formats take the
        // noise as it is, which can also be a NaN with an arbitrary payload.
        if (f.bits != 16 && f.bits != 24)
            return noise; // any pattern at all
        break;
    default:
        break;
    }
    // One sign bit plus the two widths must add up to the sample size: 1 + 5 + 10 = 16 and 1 + 7 +
    // 16 = 24.
    switch (f.bits) {
    case 16:
        return narrowFloat(v, 5, 10);
    case 24:
        return narrowFloat(v, 7, 16);
    case 32:
        return std::bit_cast<std::uint32_t>(float(v));
    default:
        return std::bit_cast<std::uint64_t>(v);
    }
}

// An IEEE-style small float: exponent 0 subnormal, the largest exponent infinity or NaN.
double smallFloat(std::uint64_t bits, int exponentBits, int fractionBits)
{
    // Undoes narrowFloat in double, which holds each such value exactly. Pattern 3a00 as a half
    // has exponent 14 and fraction 512, so the value is (512 + 1024) * 2^(14 - 15 - 10) = 0.75.
    const std::uint64_t expMax = (std::uint64_t(1) << exponentBits) - 1;
    const int bias = int(expMax >> 1);
    const bool negative = (bits >> (exponentBits + fractionBits)) & 1;
    const std::uint64_t exponent = (bits >> fractionBits) & expMax;
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << fractionBits) - 1);
    double m;
    // The exponent field decides the kind of number. Subnormals lack the implied leading 1 and use
    // the exponent of the smallest normal number, 1 - bias, so pattern 64 of a half is 64 * 2^-24
    // = 2^-18.
    if (exponent == expMax)
        m = fraction ? NAN : INFINITY;
    else if (exponent == 0)
        m = std::ldexp(double(fraction), 1 - bias - fractionBits);
    else
        m = std::ldexp(double(fraction) + std::ldexp(1.0, fractionBits), int(exponent) - bias - fractionBits);
    return negative ? -m : m;
}

// Clamps to 0..1. NaN needs its own test, since it fails both comparisons and would otherwise pass
// through. Using <= sends -0.0 to +0.0 as well, which matters because the results are compared by
// their bits.
float unit(double v)
{
    if (std::isnan(v) || v <= 0.0)
        return 0.0f;
    return v >= 1.0 ? 1.0f : float(v);
}

// The channel value the reader gives sample `s` (libtiff's decoded pattern).
float expectedValue(const Fixture& f, std::uint64_t p, unsigned s)
{
    const bool lab = f.photometric == PHOTOMETRIC_CIELAB && s < 3;
    float v;
    if (f.format == 3) {
        const double n = f.bits == 16 ? smallFloat(p, 5, 10)
            : f.bits == 24            ? smallFloat(p, 7, 16)
            : f.bits == 32            ? double(std::bit_cast<float>(std::uint32_t(p)))
                                      : std::bit_cast<double>(p);
        // Scaling comes before clamping, so infinities and NaN still reach unit: L* of 110 gives
        // 1.1 and ends as 1, a* of -128 gives 0, of 0 gives 128 / 255 and of 127 gives 1.
        v = !lab ? unit(n) : s == 0 ? unit(n / 100.0) : unit((n + 128.0) / 255.0);
    } else {
        // Flipping the top bit adds half the range, so a signed 24-bit minimum 800000 becomes 0
        // and zero becomes 800000, just above one half. For Lab the flip depends on the channel
        // and not on the sample format: a* and b* are signed, L* is not.
        if ((f.format == 2 && !lab) || (lab && s > 0))
            p ^= std::uint64_t(1) << (f.bits - 1);
        // A 24-bit integer fits a float exactly, so the division rounds once, in float. Wider
        // integers go through double and are narrowed at the end. At 64 bits the scale is 2^-64;
        // the largest integer rounds up to 2^64 as a double and so still gives exactly 1.
        v = f.bits == 24   ? float(std::uint32_t(p)) / 16777215.0f
            : f.bits == 32 ? float(double(p) / 4294967295.0)
                           : float(std::ldexp(double(p), -64));
    }
    // Inverted after clamping, so NaN, having become 0, ends as 1. The test for s == 0 leaves the
    // alpha sample as it is.
    if (f.photometric == PHOTOMETRIC_MINISWHITE && s == 0)
        v = 1.0f - v;
    return v;
}

// Stores one pattern as libtiff expects samples in memory, in the host's byte order; libtiff does
// the swapping for the file. The buffer is filled through memcpy, so no wider type is laid over
// its bytes.
void putPattern(unsigned char* out, std::uint64_t p, unsigned bits)
{
    switch (bits) {
    case 16: {
        const auto w = std::uint16_t(p);
        std::memcpy(out, &w, 2);
        break;
    }
    case 24: // least significant byte first, as libtiff keeps 24-bit samples in memory here
        out[0] = static_cast<unsigned char>(p);
        out[1] = static_cast<unsigned char>(p >> 8);
        out[2] = static_cast<unsigned char>(p >> 16);
        break;
    case 32: {
        const auto w = std::uint32_t(p);
        std::memcpy(out, &w, 4);
        break;
    }
    // Every width not named above is handled as 64 bits, here and in getPattern, so a new sample
    // size needs a case in both.
    default:
        std::memcpy(out, &p, 8);
        break;
    }
}

// The reverse of putPattern, for the decoded buffers. Bits above the sample size come back as
// zero, like those patternAt masks off, so written and decoded patterns can be compared as plain
// integers. The 24-bit bytes 56 34 12 give 123456.
std::uint64_t getPattern(const unsigned char* in, unsigned bits)
{
    switch (bits) {
    case 16: {
        std::uint16_t w;
        std::memcpy(&w, in, 2);
        return w;
    }
    case 24:
        return std::uint64_t(in[0]) | std::uint64_t(in[1]) << 8 | std::uint64_t(in[2]) << 16;
    case 32: {
        std::uint32_t w;
        std::memcpy(&w, in, 4);
        return w;
    }
    default: {
        std::uint64_t w;
        std::memcpy(&w, in, 8);
        return w;
    }
    }
}

using Samples = std::vector<std::vector<std::uint64_t>>; // [sample][y * Width + x]

// Describes the image before any data is written. The compression must be set ahead of the
// predictor, because libtiff knows the predictor tag only once a codec that has it is selected.
void setFields(TIFF* tif, const Fixture& f)
{
    const unsigned n = samplesOf(f);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, Width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, Height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, f.bits);
    // The count includes the alpha sample; the extra-samples tag below then says what that last
    // one means.
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, n);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, f.format);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, f.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, f.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, f.compression);
    if (f.predictor != 1)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, f.predictor);
    if (f.alpha) {
        const uint16_t kind = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    if (f.tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, TileSide);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, TileSide);
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, StripRows);
    }
}

// Writes the samples with libtiff: one pattern per sample, rows or tiles in host order.
bool writeFixture(const QString& path, const Fixture& f, const Samples& samples)
{
    // The letter after w picks the byte order of the file, b for big-endian and l for
    // little-endian. TIFFClose writes the directory when tif goes out of scope, so the file is
    // complete only after this function has returned.
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(
        TIFFOpen(path.toLocal8Bit().constData(), f.bigEndian ? "wb" : "wl"), TIFFClose);
    if (!tif)
        return false;
    setFields(tif.get(), f);
    const unsigned n = samplesOf(f);
    const unsigned bytes = f.bits / 8;
    // Separate planes mean n passes with one sample per pixel, contiguous ones a single pass with
    // n. Either p or s is then always 0, so samples[p + s] names the right sample in both layouts.
    const unsigned planes = f.separate ? n : 1;
    const unsigned perPixel = f.separate ? 1 : n;
    if (f.tiled) {
        std::vector<unsigned char> tile(std::size_t(TileSide) * TileSide * perPixel * bytes);
        for (unsigned p = 0; p < planes; ++p)
            for (uint32_t ty = 0; ty < Height; ty += TileSide)
                for (uint32_t tx = 0; tx < Width; tx += TileSide) {
                    // Tiles at the right and bottom edges are filled only in part; without the
                    // reset they would carry pixels of the tile before. The buffer also can't be
                    // reused as it stands, as libtiff may swap or difference it in place.
                    std::fill(tile.begin(), tile.end(), 0);
                    for (uint32_t y = ty; y < std::min(Height, ty + TileSide); ++y)
                        for (uint32_t x = tx; x < std::min(Width, tx + TileSide); ++x)
                            for (unsigned s = 0; s < perPixel; ++s)
                                putPattern(
                                    tile.data() + ((std::size_t(y - ty) * TileSide + (x - tx)) * perPixel + s) * bytes,
                                    samples[p + s][std::size_t(y) * Width + x], f.bits);
                    if (TIFFWriteEncodedTile(tif.get(), TIFFComputeTile(tif.get(), tx, ty, 0, uint16_t(p)), tile.data(),
                            tmsize_t(tile.size()))
                        < 0)
                        return false;
                }
        return true;
    }
    std::vector<unsigned char> row(std::size_t(Width) * perPixel * bytes);
    // The rows of a plane go out in order and one plane after the other, as compressed strips
    // can't be written at random. The row is rebuilt for each call, since libtiff may alter the
    // buffer it is given.
    for (unsigned p = 0; p < planes; ++p)
        for (uint32_t y = 0; y < Height; ++y) {
            for (uint32_t x = 0; x < Width; ++x)
                for (unsigned s = 0; s < perPixel; ++s)
                    putPattern(row.data() + (std::size_t(x) * perPixel + s) * bytes,
                        samples[p + s][std::size_t(y) * Width + x], f.bits);
            if (TIFFWriteScanline(tif.get(), row.data(), y, uint16_t(p)) < 0)
                return false;
        }
    return true;
}

// libtiff's decode of the file: every sample's pattern in host order. `reversed` tells a
// big-endian file with the floating-point predictor: libtiff's writer stores such samples with
// their bytes reversed, which its reader (and ours) then reads back as they were stored.
bool readWithLibtiff(const QString& path, const Fixture& f, Samples& out, bool& reversed)
{
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.toLocal8Bit().constData(), "r"), TIFFClose);
    if (!tif)
        return false;
    uint16_t predictor = PREDICTOR_NONE;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PREDICTOR, &predictor);
    reversed = TIFFIsBigEndian(tif.get()) && predictor == PREDICTOR_FLOATINGPOINT;
    const unsigned n = samplesOf(f);
    const unsigned bytes = f.bits / 8;
    // Plane layout, tiling and block size are taken from the file and not from f, because tiffcp
    // may have changed them: a fixture written in strips can arrive here in tiles.
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    const unsigned planes = planar == PLANARCONFIG_SEPARATE ? n : 1;
    const unsigned perPixel = planar == PLANARCONFIG_SEPARATE ? 1 : n;
    out.assign(n, std::vector<std::uint64_t>(std::size_t(Width) * Height));
    const bool tiled = TIFFIsTiled(tif.get());
    // A block is `across` pixels by `down` rows. A strip spans the whole width, so the loop over
    // x0 runs once for strips.
    uint32_t across = Width, down = 0;
    if (tiled) {
        TIFFGetField(tif.get(), TIFFTAG_TILEWIDTH, &across);
        TIFFGetField(tif.get(), TIFFTAG_TILELENGTH, &down);
    } else {
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &down);
        // The default for a missing tag is the largest 32-bit number, meaning one strip for the
        // whole image; it is cut to the height so the row steps stay small.
        down = std::min(down, Height);
    }
    std::vector<unsigned char> block(std::size_t(tiled ? TIFFTileSize(tif.get()) : TIFFStripSize(tif.get())));
    for (unsigned p = 0; p < planes; ++p)
        for (uint32_t y0 = 0; y0 < Height; y0 += down)
            for (uint32_t x0 = 0; x0 < Width; x0 += across) {
                const tmsize_t got = tiled
                    ? TIFFReadEncodedTile(tif.get(), TIFFComputeTile(tif.get(), x0, y0, 0, uint16_t(p)), block.data(),
                        tmsize_t(block.size()))
                    : TIFFReadEncodedStrip(
                        tif.get(), TIFFComputeStrip(tif.get(), y0, uint16_t(p)), block.data(), tmsize_t(block.size()));
                // A short count is no failure: the last strip holds 1 row instead of 4 and so
                // returns fewer bytes than the buffer has room for.
                if (got < 0)
                    return false;
                // The bounds drop the padding of edge tiles, while the row step inside the block
                // stays the full `across`. With 32-pixel tiles the second one supplies just
                // columns 32 to 36.
                for (uint32_t y = y0; y < std::min(Height, y0 + down); ++y)
                    for (uint32_t x = x0; x < std::min(Width, x0 + across); ++x)
                        for (unsigned s = 0; s < perPixel; ++s)
                            out[p + s][std::size_t(y) * Width + x] = getPattern(
                                block.data() + ((std::size_t(y - y0) * across + (x - x0)) * perPixel + s) * bytes,
                                f.bits);
            }
    return true;
}

// Runs tiffcp with its options first, then source and target. The options are split at spaces with
// no regard for quotes, so a single argument can't contain a space.
bool runTiffcp(const QString& from, const QString& to, const char* arguments, QString& error)
{
    QProcess process;
    QStringList args = QString::fromLatin1(arguments).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    args << from << to;
    process.start(QStringLiteral("tiffcp"), args);
    // waitForFinished also returns false when the program could not be started, in which case the
    // error text may be empty. The exit status is asked before the exit code, as the code means
    // nothing after a crash.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

// The first sample whose bits differ, named; empty when all agree.
std::string firstDifference(const Fixture& f, const Samples& decoded, const PixelPlane& plane)
{
    // The plane is expected as interleaved floats with the colours first and one alpha channel
    // last, whether or not the file has an alpha sample.
    const auto got = Nuvra::Test::channelsOf<float>(plane);
    const unsigned channels = f.colours + 1;
    // Must come before the loops, which index the values on the strength of these three numbers.
    if (got.width != int(Width) || got.height != int(Height) || got.channels != int(channels))
        return "plane size " + std::to_string(got.width) + "x" + std::to_string(got.height) + "x"
            + std::to_string(got.channels);
    for (std::size_t i = 0; i < std::size_t(Width) * Height; ++i)
        for (unsigned c = 0; c < channels; ++c) {
            const bool alpha = c == f.colours;
            const float want = alpha && !f.alpha ? 1.0f : expectedValue(f, decoded[c][i], c);
            const float have = got.values[i * channels + c];
            // Comparing bits is stricter than comparing floats: it tells -0.0 from +0.0 and
            // reports a NaN in the plane, whose expected value is a number between 0 and 1.
            if (std::bit_cast<std::uint32_t>(want) != std::bit_cast<std::uint32_t>(have))
                return "pixel " + std::to_string(i % Width) + ", " + std::to_string(i / Width) + " channel "
                    + std::to_string(c) + ": " + std::to_string(have) + ", libtiff gives " + std::to_string(want)
                    + " (pattern " + std::to_string(decoded[c][i]) + ")";
        }
    return {};
}

// Swallows warnings only; libtiff's errors still go to its own handler.
void quietLibtiff(const char*, const char*, va_list) { }

// For each fixture: make patterns, write them, convert them if asked, decode with libtiff, load
// with the reader and compare the two decodes. A failed ASSERT ends the whole test, so later
// fixtures are not tried, while a failed EXPECT lets the loop go on.
TEST(TiffFloatOracle, FixturesDecodeAsLibtiffDecodes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("tiffcp")).isEmpty())
        GTEST_SKIP() << "the fixtures need tiffcp";
    TIFFSetWarningHandler(quietLibtiff);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The seed is fixed, so each run sees the same patterns. The generator is shared by all
    // fixtures, so inserting one changes the noise of those after it.
    std::mt19937_64 random(21);
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        Samples written(samplesOf(f), std::vector<std::uint64_t>(std::size_t(Width) * Height));
        for (uint32_t y = 0; y < Height; ++y)
            for (uint32_t x = 0; x < Width; ++x)
                for (unsigned s = 0; s < samplesOf(f); ++s)
                    written[s][std::size_t(y) * Width + x] = patternAt(f, x, y, s, random);
        QString path = dir.filePath(QString::fromLatin1(f.name).replace(QLatin1Char(' '), QLatin1Char('_')) + ".tif");
        path.remove(QLatin1Char(',')).remove(QLatin1Char(':'));
        ASSERT_TRUE(writeFixture(path, f, written));
        if (f.tiffcp) {
            const QString converted = path + QStringLiteral(".cp.tif");
            QString error;
            ASSERT_TRUE(runTiffcp(path, converted, f.tiffcp, error)) << error.toStdString();
            path = converted;
        }
        Samples decoded;
        bool reversed = false;
        ASSERT_TRUE(readWithLibtiff(path, f, decoded, reversed));
        // A reversed file can't return the patterns it was given, so this check of libtiff against
        // the input is left out for it. The comparison with the reader below still holds, because
        // it starts from the decoded patterns and not from the written ones.
        if (!reversed) {
            EXPECT_EQ(decoded, written) << "libtiff gives back what it was given";
        }

        QFile device(path);
        const FileFormatTiff format;
        PixelPlane plane;
        ProfilePtr profile;
        Document::shared_ptr<Document::MetaData> metadata;
        ASSERT_TRUE(format.LoadPlane(&device, plane, profile, metadata, nullptr, nullptr))
            << format.LastError().toStdString();
        // firstDifference reads the plane as floats, so another sample type has to stop the test
        // here.
        ASSERT_EQ(plane.commonType(), int(TypeFloat));
        EXPECT_EQ(firstDifference(f, decoded, plane), "");
    }
}

} // namespace test_tifffloatoracle
