/*
 * Decodes ThunderScan rows and the SGI log-luminance encodings from bytes pulled one at a time
 * from owner. The two run-length log formats gather the bytes of a whole row plane by plane in
 * ReadLogRuns before any value is converted, while the 24-bit format reads three packed bytes per
 * pixel. Both colour formats split their code into luminance and (u', v') and share colourStep for
 * the way to RGB. Each DecodeRow catches FileFormatError and returns the length of the rows
 * finished before it, so a short count tells the caller that the data ended or were damaged.
 */
#include "formats/codecs/tiffsgilogcodec.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

constexpr int MaxSample = 65535;
// Cells of the LogLuv 24-bit (u', v') grid, its cell size and first v'.
constexpr unsigned UvCells = 16289;
constexpr int UvRows = 163;
constexpr float UvCellSize = 0.0035f;
constexpr float UvVStart = 0.01694f;
// These are 4/19 and 9/19, the (u', v') of equal-energy white, used for a chroma index beyond the
// grid.
constexpr float NeutralU = 0.21052632f;
constexpr float NeutralV = 0.47368422f;
constexpr float UvScale32 = 0.0024390244f; // 1 / 410

// The square root of a linear value in 0..65535, clamped.
unsigned short gammaSample(double value)
{
    // The negated comparison sends NaN to 0 along with zero and negative values.
    if (!(value > 0.0))
        return 0;
    const double s = std::sqrt(value) * MaxSample;
    if (s < 1.0)
        return 0;
    // The cast truncates: 0.25 has the root 0.5, and 32767.5 becomes 32767. A value of 1.0 or more
    // gives 65535.
    return s >= MaxSample ? MaxSample : static_cast<unsigned short>(s);
}

// Converts (u', v') to the chromaticity x, y, scales it to X and Z with luminance as Y, and
// applies a matrix to linear RGB. Each matrix row sums to 1, so neutral chroma stays gray:
// NeutralU and NeutralV give x = y = 1/3, hence X = Z = luminance and three equal channels.
// Colours outside the RGB gamut come out negative or too large and are clamped by gammaSample.
void colourStep(float u, float v, float luminance, RGBstruct<unsigned short>& out)
{
    const float s = 1.0f / (6.0f * u - 16.0f * v + 12.0f);
    const float x = 9.0f * u * s;
    const float y = 4.0f * v * s;
    const float X = x / y * luminance;
    const float Z = (1.0f - x - y) / y * luminance;
    out.red = gammaSample(2.690f * X - 1.276f * luminance - 0.414f * Z);
    out.green = gammaSample(-1.022f * X + 1.978f * luminance + 0.044f * Z);
    out.blue = gammaSample(0.061f * X - 0.224f * luminance + 1.163f * Z);
}

// ThunderScan codes: the two top bits of each byte.
constexpr int ThunderRun = 0;
constexpr int ThunderTwoBitDeltas = 1;
constexpr int ThunderThreeBitDeltas = 2;
constexpr int TwoBitSkip = 2;
constexpr int ThreeBitSkip = 4;
// Index 2 is TwoBitSkip, which is tested before the lookup, so its 0 is only a placeholder.
constexpr int TwoBitDeltas[4] = { 0, 1, 0, -1 };
// Codes 5 to 7 step down by 3 to 1. Index 4 is ThreeBitSkip and is never looked up.
constexpr int ThreeBitDeltas[8] = { 0, 1, 2, 3, 0, -3, -2, -1 };

} // namespace

// Rows of the (u', v') grid in order of rising v': the first u', the number of cells, and the
// number of cells in all rows before. ncum must rise strictly, because Luv24toRGB searches it by
// halving. Rows 0 to 2 hold 4, 6 and 7 cells, so row 3 starts at 17; the last row starts at 16268
// and its 21 cells end at 16289, which is UvCells.
const TiffSGILog24Codec::UvRow TiffSGILog24Codec::uv_row[163] = {
    { 0.247663f, 4, 0 },
    { 0.243779f, 6, 4 },
    { 0.241684f, 7, 10 },
    { 0.237874f, 9, 17 },
    { 0.235906f, 10, 26 },
    { 0.232153f, 12, 36 },
    { 0.228352f, 14, 48 },
    { 0.226259f, 15, 62 },
    { 0.222371f, 17, 77 },
    { 0.220410f, 18, 94 },
    { 0.214710f, 21, 112 },
    { 0.212714f, 22, 133 },
    { 0.210721f, 23, 155 },
    { 0.204976f, 26, 178 },
    { 0.202986f, 27, 204 },
    { 0.199245f, 29, 231 },
    { 0.195525f, 31, 260 },
    { 0.193560f, 32, 291 },
    { 0.189878f, 34, 323 },
    { 0.186216f, 36, 357 },
    { 0.186216f, 36, 393 },
    { 0.182592f, 38, 429 },
    { 0.179003f, 40, 467 },
    { 0.175466f, 42, 507 },
    { 0.172001f, 44, 549 },
    { 0.172001f, 44, 593 },
    { 0.168612f, 46, 637 },
    { 0.168612f, 46, 683 },
    { 0.163575f, 49, 729 },
    { 0.158642f, 52, 778 },
    { 0.158642f, 52, 830 },
    { 0.158642f, 52, 882 },
    { 0.153815f, 55, 934 },
    { 0.153815f, 55, 989 },
    { 0.149097f, 58, 1044 },
    { 0.149097f, 58, 1102 },
    { 0.142746f, 62, 1160 },
    { 0.142746f, 62, 1222 },
    { 0.142746f, 62, 1284 },
    { 0.138270f, 65, 1346 },
    { 0.138270f, 65, 1411 },
    { 0.138270f, 65, 1476 },
    { 0.132166f, 69, 1541 },
    { 0.132166f, 69, 1610 },
    { 0.126204f, 73, 1679 },
    { 0.126204f, 73, 1752 },
    { 0.126204f, 73, 1825 },
    { 0.120381f, 77, 1898 },
    { 0.120381f, 77, 1975 },
    { 0.120381f, 77, 2052 },
    { 0.120381f, 77, 2129 },
    { 0.112962f, 82, 2206 },
    { 0.112962f, 82, 2288 },
    { 0.112962f, 82, 2370 },
    { 0.107450f, 86, 2452 },
    { 0.107450f, 86, 2538 },
    { 0.107450f, 86, 2624 },
    { 0.107450f, 86, 2710 },
    { 0.100343f, 91, 2796 },
    { 0.100343f, 91, 2887 },
    { 0.100343f, 91, 2978 },
    { 0.095126f, 95, 3069 },
    { 0.095126f, 95, 3164 },
    { 0.095126f, 95, 3259 },
    { 0.095126f, 95, 3354 },
    { 0.088276f, 100, 3449 },
    { 0.088276f, 100, 3549 },
    { 0.088276f, 100, 3649 },
    { 0.088276f, 100, 3749 },
    { 0.081523f, 105, 3849 },
    { 0.081523f, 105, 3954 },
    { 0.081523f, 105, 4059 },
    { 0.081523f, 105, 4164 },
    { 0.074861f, 110, 4269 },
    { 0.074861f, 110, 4379 },
    { 0.074861f, 110, 4489 },
    { 0.074861f, 110, 4599 },
    { 0.068290f, 115, 4709 },
    { 0.068290f, 115, 4824 },
    { 0.068290f, 115, 4939 },
    { 0.068290f, 115, 5054 },
    { 0.063573f, 119, 5169 },
    { 0.063573f, 119, 5288 },
    { 0.063573f, 119, 5407 },
    { 0.063573f, 119, 5526 },
    { 0.057219f, 124, 5645 },
    { 0.057219f, 124, 5769 },
    { 0.057219f, 124, 5893 },
    { 0.057219f, 124, 6017 },
    { 0.050985f, 129, 6141 },
    { 0.050985f, 129, 6270 },
    { 0.050985f, 129, 6399 },
    { 0.050985f, 129, 6528 },
    { 0.050985f, 129, 6657 },
    { 0.044859f, 134, 6786 },
    { 0.044859f, 134, 6920 },
    { 0.044859f, 134, 7054 },
    { 0.044859f, 134, 7188 },
    { 0.040571f, 138, 7322 },
    { 0.040571f, 138, 7460 },
    { 0.040571f, 138, 7598 },
    { 0.040571f, 138, 7736 },
    { 0.036339f, 142, 7874 },
    { 0.036339f, 142, 8016 },
    { 0.036339f, 142, 8158 },
    { 0.036339f, 142, 8300 },
    { 0.032139f, 146, 8442 },
    { 0.032139f, 146, 8588 },
    { 0.032139f, 146, 8734 },
    { 0.032139f, 146, 8880 },
    { 0.027947f, 150, 9026 },
    { 0.027947f, 150, 9176 },
    { 0.027947f, 150, 9326 },
    { 0.023739f, 154, 9476 },
    { 0.023739f, 154, 9630 },
    { 0.023739f, 154, 9784 },
    { 0.023739f, 154, 9938 },
    { 0.019504f, 158, 10092 },
    { 0.019504f, 158, 10250 },
    { 0.019504f, 158, 10408 },
    { 0.016976f, 161, 10566 },
    { 0.016976f, 161, 10727 },
    { 0.016976f, 161, 10888 },
    { 0.016976f, 161, 11049 },
    { 0.012639f, 165, 11210 },
    { 0.012639f, 165, 11375 },
    { 0.012639f, 165, 11540 },
    { 0.009991f, 168, 11705 },
    { 0.009991f, 168, 11873 },
    { 0.009991f, 168, 12041 },
    { 0.009016f, 170, 12209 },
    { 0.009016f, 170, 12379 },
    { 0.009016f, 170, 12549 },
    { 0.006217f, 173, 12719 },
    { 0.006217f, 173, 12892 },
    { 0.005097f, 175, 13065 },
    { 0.005097f, 175, 13240 },
    { 0.005097f, 175, 13415 },
    { 0.003909f, 177, 13590 },
    { 0.003909f, 177, 13767 },
    { 0.002340f, 177, 13944 },
    { 0.002389f, 170, 14121 },
    { 0.001068f, 164, 14291 },
    { 0.001653f, 157, 14455 },
    { 0.000717f, 150, 14612 },
    { 0.001614f, 143, 14762 },
    { 0.000270f, 136, 14905 },
    { 0.000484f, 129, 15041 },
    { 0.001103f, 123, 15170 },
    { 0.001242f, 115, 15293 },
    { 0.001188f, 109, 15408 },
    { 0.001011f, 103, 15517 },
    { 0.000709f, 97, 15620 },
    { 0.000301f, 89, 15717 },
    { 0.002416f, 82, 15806 },
    { 0.003251f, 76, 15888 },
    { 0.003246f, 69, 15964 },
    { 0.004141f, 62, 16033 },
    { 0.005963f, 55, 16095 },
    { 0.008839f, 47, 16150 },
    { 0.010490f, 40, 16197 },
    { 0.016994f, 31, 16237 },
    { 0.023659f, 21, 16268 },
};

// Every plane is expanded over the full row before the next one starts, and each pass shifts the
// bytes already gathered up by 8. With two planes, a pixel that gets 0x12 and then 0x34 ends as
// 0x1234.
void ReadLogRuns(BaseReadWrite* owner, unsigned* values, int pixels, int planes)
{
    // With fewer than four planes, old contents would be shifted up but not out, and would mix
    // with the new value.
    std::fill(values, values + pixels, 0u);
    for (int plane = 0; plane < planes; ++plane) {
        int i = 0;
        // Runs end with the plane, so each plane starts with a fresh control byte. A control of 0
        // stores nothing and the loop moves on to the next control.
        while (i < pixels) {
            const unsigned char control = owner->GetChar();
            if (control >= 128) {
                const unsigned char byte = owner->GetChar();
                // Control 128 repeats the byte twice and 255 repeats it 129 times, cut to the
                // pixels left in the row.
                const int n = std::min(control - 126, pixels - i);
                for (int k = 0; k < n; ++k, ++i)
                    values[i] = (values[i] << 8) | byte;
            } else {
                // A literal stops at the row's end; its other bytes are read as control bytes.
                for (int k = 0; k < control && i < pixels; ++k, ++i)
                    values[i] = (values[i] << 8) | owner->GetChar();
            }
        }
    }
}

// Packs two pixels per byte, the first in the high four bits. op points at the byte that takes the
// next pixel, and lastPixel is the value that runs repeat and deltas start from.
int TiffThunderScanCodec::ReadRow(unsigned char* row, int pixels)
{
    // Each row starts its deltas from 0, so no row depends on the one before.
    int lastPixel = 0;
    int npixels = 0;
    unsigned char* op = row;
    // A pixel past the row is dropped.
    const auto setPixel = [&](int v) {
        // The mask makes deltas wrap within four bits: 15 + 1 gives 0, and 0 - 1 gives 15.
        lastPixel = v & 0x0F;
        if (npixels >= pixels)
            return;
        // An even pixel assigns the whole byte and so clears what the buffer held; an odd pixel
        // adds the low half and moves op on.
        if (npixels++ & 1)
            *op++ |= static_cast<unsigned char>(lastPixel);
        else
            *op = static_cast<unsigned char>(lastPixel << 4);
    };
    while (npixels < pixels) {
        const unsigned char b = owner->GetChar();
        switch (b >> 6) {
        case ThunderRun: {
            int n = b & 0x3F;
            // At an odd position the run's first pixel completes the current byte. That byte then
            // holds the pixel value twice and serves as the pattern for the rest of the run.
            if (npixels & 1) {
                op[0] |= static_cast<unsigned char>(lastPixel);
                lastPixel = *op++;
                ++npixels;
                --n;
            } else {
                // Doubles the pixel so that one byte stores two of them: 7 becomes 0x77.
                lastPixel |= lastPixel << 4;
            }
            npixels += n;
            if (npixels < pixels)
                for (; n > 0; n -= 2)
                    *op++ = static_cast<unsigned char>(lastPixel);
            // The run wrote half a byte too much, so op steps back and the low half is cleared for
            // the next pixel. A run of 3 from an even position writes two bytes and leaves n at
            // -1. A run of 0 from an odd position also gets here, which undoes the byte completed
            // above.
            if (n == -1)
                *--op &= 0xF0;
            // Back to a single pixel, as the delta codes add to one four-bit value.
            lastPixel &= 0x0F;
            break;
        }
        case ThunderTwoBitDeltas:
            // Three deltas, highest bits first. After a pixel of 5, the byte 0x5B holds the codes
            // 1, 2 and 3: it stores 6, skips, then stores 5.
            for (int shift : { 4, 2, 0 }) {
                const int delta = (b >> shift) & 3;
                if (delta != TwoBitSkip)
                    setPixel(lastPixel + TwoBitDeltas[delta]);
            }
            break;
        case ThunderThreeBitDeltas:
            for (int shift : { 3, 0 }) {
                const int delta = (b >> shift) & 7;
                if (delta != ThreeBitSkip)
                    setPixel(lastPixel + ThreeBitDeltas[delta]);
            }
            break;
        default:
            // The top bits 3 mark a literal pixel in the low four bits, independent of lastPixel.
            setPixel(b & 0x0F);
            break;
        }
    }
    return npixels;
}

int TiffThunderScanCodec::DecodeRow(unsigned char* row, int count)
{
    // A step of zero would keep the loop below from ending.
    if (rowBytes <= 0)
        return 0;
    for (int n = 0; n < count; n += rowBytes) {
        try {
            // The bytes left hold two pixels each, so this limit keeps a last, shorter row inside
            // the buffer.
            ReadRow(row + n, std::min(rowWidth, (count - n) * 2));
        } catch (const FileFormatError&) {
            return n;
        }
    }
    return count;
}

// Bit 15 is the sign and the low 15 bits are the logarithm; zero and negative luminance both
// become black. The factor is ln 2 / 256 and the offset 64 ln 2, so 256 steps double the luminance
// and 16384 means about 1.0. For example, 15872 is two doublings lower, about 0.25, and gives a
// sample near half of 65535.
unsigned short TiffSGILogCodec::LogLToSample(unsigned value) noexcept
{
    const unsigned L = value & 0x7FFF;
    if (L == 0 || (value & 0x8000))
        return 0;
    return gammaSample(std::exp((L + 0.5) * 0.0027076061740622863 - 44.3614195558365));
}

void TiffSGILogCodec::ReadRow(unsigned short* row, int count)
{
    std::vector<unsigned> values(std::size_t(std::max(rowWidth, 0)));
    // Reads the planes over the full rowWidth even when count is smaller, so that the stream
    // stands at the next row afterwards.
    ReadLogRuns(owner, values.data(), rowWidth, 2);
    // Samples beyond the pixels of the row, as with several samples per pixel, are set to 0.
    for (int i = 0; i < count; ++i)
        row[i] = i < rowWidth ? LogLToSample(values[std::size_t(i)]) : 0;
}

int TiffSGILogCodec::DecodeRow(unsigned short* row, int count)
{
    const int step = samplesPerPixel * rowWidth;
    if (step <= 0)
        return 0;
    for (int n = 0; n < count; n += step) {
        try {
            ReadRow(row + n, std::min(step, count - n));
        } catch (const FileFormatError&) {
            // ReadRow converts only after all planes have been read, so the failed row has stored
            // nothing from n on.
            return n;
        }
    }
    return count;
}

void TiffSGILog32Codec::Reset()
{
    // A negative width must become 0 before the cast, or it would turn into a huge size.
    packedRow.assign(std::size_t(std::max(rowWidth, 0)), 0);
}

// From the top: a sign bit, 15 bits of log luminance on the scale of LogLToSample, then 8 bits
// each of u' and v'.
void TiffSGILog32Codec::Luv32toRGB(unsigned value, RGBstruct<unsigned short>& out) noexcept
{
    const unsigned L = (value >> 16) & 0x7FFF;
    if (L == 0 || (value >> 31)) {
        out = { 0, 0, 0 };
        return;
    }
    const float luminance = float(std::exp((L + 0.5) * 0.0027076061740622863 - 44.3614195558365));
    // The half takes the middle of a step of 1/410: a byte of 86 gives 86.5 / 410, about 0.211,
    // close to NeutralU.
    const float u = (float((value >> 8) & 0xFF) + 0.5f) * UvScale32;
    const float v = (float(value & 0xFF) + 0.5f) * UvScale32;
    colourStep(u, v, luminance, out);
}

void TiffSGILog32Codec::ReadRow(unsigned short* row, int count)
{
    // Covers a call without a Reset before it and a rowWidth changed since, as ReadLogRuns writes
    // rowWidth values.
    if (packedRow.size() != std::size_t(std::max(rowWidth, 0)))
        Reset();
    ReadLogRuns(owner, packedRow.data(), rowWidth, 4);
    // Three samples are stored per pixel, so count / 3 bounds the pixels that fit in the request.
    const int pixels = std::min(rowWidth, count / 3);
    for (int i = 0; i < pixels; ++i) {
        RGBstruct<unsigned short> rgb;
        Luv32toRGB(packedRow[std::size_t(i)], rgb);
        row[3 * i] = rgb.red;
        row[3 * i + 1] = rgb.green;
        row[3 * i + 2] = rgb.blue;
    }
    std::fill(row + 3 * pixels, row + count, static_cast<unsigned short>(0));
}

int TiffSGILog32Codec::DecodeRow(unsigned short* row, int count)
{
    const int step = samplesPerPixel * rowWidth;
    if (step <= 0)
        return 0;
    for (int n = 0; n < count; n += step) {
        try {
            ReadRow(row + n, std::min(step, count - n));
        } catch (const FileFormatError&) {
            return n;
        }
    }
    return count;
}

// The top 10 bits are log luminance and the low 14 bits index a cell of the uv_row grid. Here 64
// steps double the luminance, and 768 means about 1.0.
void TiffSGILog24Codec::Luv24toRGB(unsigned value, RGBstruct<unsigned short>& out) noexcept
{
    const unsigned L = (value >> 14) & 0x3FF;
    if (L == 0) {
        out = { 0, 0, 0 };
        return;
    }
    const float luminance = float(std::exp((L + 0.5) * 0.010830424696249145 - 8.317766166719343));
    const unsigned c = value & 0x3FFF;
    float u = NeutralU, v = NeutralV;
    if (c < UvCells) {
        int lower = 0, upper = UvRows;
        // Keeps the start of row lower at or below c and that of row upper above it, where 163
        // stands for the end of the grid. For c = 20 the search ends at row 3, which starts at 17;
        // the cell is the fourth, with its centre at u' = 0.237874 + 3.5 * 0.0035 = 0.250124 and
        // v' = 0.02919.
        while (upper - lower > 1) {
            const int middle = (lower + upper) / 2;
            const int offset = int(c) - uv_row[middle].ncum;
            if (offset > 0) {
                lower = middle;
            } else if (offset < 0) {
                upper = middle;
            } else {
                lower = middle;
                break;
            }
        }
        u = (float(int(c) - uv_row[lower].ncum) + 0.5f) * UvCellSize + uv_row[lower].ustart;
        v = (float(lower) + 0.5f) * UvCellSize + UvVStart;
    }
    colourStep(u, v, luminance, out);
}

int TiffSGILog24Codec::DecodeRow(unsigned short* row, int count)
{
    const int step = samplesPerPixel * rowWidth;
    if (step <= 0)
        return 0;
    int done = 0;
    try {
        for (int i = 0; i + 2 < count; i += 3) {
            const unsigned b0 = owner->GetChar();
            const unsigned b1 = owner->GetChar();
            const unsigned b2 = owner->GetChar();
            RGBstruct<unsigned short> rgb;
            Luv24toRGB((b0 << 16) | (b1 << 8) | b2, rgb);
            row[i] = rgb.red;
            row[i + 1] = rgb.green;
            row[i + 2] = rgb.blue;
            // done moves only at the end of a full row, so data that end inside a row leave its
            // pixels out of the returned count.
            if ((i + 3) % step == 0)
                done = i + 3;
        }
    } catch (const FileFormatError&) {
        return done;
    }
    return count;
}

} // namespace Nuvra::Document::FileFormat::Codecs
