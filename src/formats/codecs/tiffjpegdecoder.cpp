// The block decoding of the JPEG codec: the entropy-coded byte source with its markers, Huffman
// decoding of the coefficients, dequantisation and the float inverse DCT, MCU assembly with the
// colour conversion, restart intervals, and rows handed out of the MCU-row buffer.

#include "formats/basereadwrite.h"
#include "formats/codecs/jpegbaselinetables.h"
#include "formats/codecs/tiffjpegcodec.h"
#include "formats/fileformaterror.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Nuvra::Document::FileFormat::Codecs {

using namespace JpegBaseline;

namespace {

constexpr unsigned char MarkerPrefix = 0xFF;
constexpr unsigned char MarkerEOI = 0xD9;
constexpr unsigned char MarkerRST0 = 0xD0;
constexpr unsigned char MarkerRST7 = 0xD7;
constexpr int PhotometricRGB = 2;
constexpr int AdobeTransformYCC = 1;
constexpr int AdobeTransformNone = 0;
constexpr int AdobeTransformYCCK = 2;

[[noreturn]] void damaged()
{
    throw FileFormatError::translated("Damaged file!");
}

// T.81 F.12: the value of s received bits in magnitude category s.
int extend(unsigned v, unsigned s)
{
    if (s == 0)
        return 0;
    if (v & (1u << (s - 1)))
        return int(v);
    return int(v) - (1 << s) + 1;
}

} // namespace

unsigned char TiffJpegCodec::nextDataByte()
{
    for (;;) {
        const unsigned char byte = bitOrder[owner->GetChar()];
        if (byte != MarkerPrefix)
            return byte;
        const unsigned char code = bitOrder[owner->GetChar()];
        if (code == MarkerEOI)
            return 0;
        // Restart markers are passed over; a stuffed zero or any other marker stands for 0xFF.
        if (code < MarkerRST0 || code > MarkerRST7)
            return MarkerPrefix;
    }
}

unsigned TiffJpegCodec::GetBits(unsigned n)
{
    if (n == 0)
        return 0;
    while (bitCount < int(n)) {
        bitBuffer = (bitBuffer << 8) + nextDataByte();
        bitCount += 8;
    }
    bitCount -= int(n);
    return (bitBuffer >> bitCount) & ((1u << n) - 1);
}

unsigned char TiffJpegCodec::takeBit()
{
    if (bitCount == 0) {
        bitBuffer = (bitBuffer << 8) + nextDataByte();
        bitCount = 8;
    }
    --bitCount;
    return static_cast<unsigned char>((bitBuffer >> bitCount) & 1);
}

unsigned char TiffJpegCodec::GetHufValue(const HuffmanTree& table)
{
    if (bitCount <= 7) {
        bitBuffer = (bitBuffer << 8) + nextDataByte();
        bitCount += 8;
    }
    const HuffmanTableEntry* entry = table.Node(int((bitBuffer >> (bitCount - 8)) & 0xFF));
    if (entry->length != 0) {
        bitCount -= entry->length;
        return entry->value;
    }
    bitCount -= 8;
    // Longer codes go on in the tree, at most MaxCodeLength levels deep.
    const HuffmanNode* node = entry->node;
    while (node && node->child[0]) {
        node = node->child[takeBit()].get();
        if (!node)
            return 0;
    }
    return node ? static_cast<unsigned char>(node->value & 0xFF) : 0;
}

const HuffmanTree& TiffJpegCodec::tableFor(const std::map<unsigned char, HuffmanTree>& tables, int id) const
{
    const auto it = tables.find(static_cast<unsigned char>(id));
    if (it == tables.end() || it->second.IsEmpty())
        damaged();
    return it->second;
}

const std::vector<short>& TiffJpegCodec::quantFor(int component) const
{
    const auto it = quantTables.find(static_cast<unsigned char>(quantSelector[component]));
    if (it == quantTables.end() || it->second.size() != std::size_t(BlockValues))
        damaged();
    return it->second;
}

void TiffJpegCodec::ReadBlock(short* coefficients, int component)
{
    const HuffmanTree& dc = tableFor(dcTables, dcSelector[component]);
    const HuffmanTree& ac = tableFor(acTables, acSelector[component]);
    const unsigned category = GetHufValue(dc);
    if (category > MaxCategory)
        damaged();
    const int difference = extend(GetBits(category), category);
    dcPredictors[component] = short(dcPredictors[component] + difference);
    coefficients[0] = dcPredictors[component];
    for (int k = 1; k < BlockValues;) {
        const unsigned rs = GetHufValue(ac);
        if (rs == 0) {
            std::fill(coefficients + k, coefficients + BlockValues, short(0));
            return;
        }
        const int run = int(rs >> 4);
        const unsigned size = rs & 0x0F;
        if (k <= BlockValues - 2 && run > 0) {
            const int zeros = std::min(run, BlockValues - 1 - k);
            std::fill(coefficients + k, coefficients + k + zeros, short(0));
            k += zeros;
        }
        coefficients[k] = short(extend(GetBits(size), size));
        ++k;
    }
}

namespace {

// Four floats in one register; products and sums are the IEEE scalar operations, lane by lane.
using Float4 = float __attribute__((vector_size(16)));

Float4 load4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

// The separable inverse transform. Each output is summed over k in ascending order, as the plain
// definition does, but eight outputs at a time: the coefficients are stored transposed and the
// second pass walks the transposed basis, so that the inner loops run along contiguous rows.
void TiffJpegCodec::DecodeDCT(float8X8& block, const short* coefficients, const std::vector<short>& quant) const
{
    static const float8X8 basisT = [] {
        const float8X8& basis = DCT();
        float8X8 t;
        for (int i = 0; i < BlockSize; ++i)
            for (int k = 0; k < BlockSize; ++k)
                t[k * BlockSize + i] = basis[i * BlockSize + k];
        return t;
    }();
    float8X8 ft; // ft[k][m] = coefficient of row m, column k
    for (int n = 0; n < BlockValues; ++n) {
        const int z = NaturalToZigzag[n];
        ft[(n % BlockSize) * BlockSize + n / BlockSize] = float(coefficients[z]) * float(quant[z]);
    }
    const float8X8& basis = DCT();
    float8X8 tmp;
    for (int i = 0; i < BlockSize; ++i) {
        Float4 low = {}, high = {};
        for (int k = 0; k < BlockSize; ++k) {
            const float b = basis[i * BlockSize + k];
            low += load4(&ft[k * BlockSize]) * b;
            high += load4(&ft[k * BlockSize + 4]) * b;
        }
        std::memcpy(&tmp[i * BlockSize], &low, sizeof low);
        std::memcpy(&tmp[i * BlockSize + 4], &high, sizeof high);
    }
    for (int m = 0; m < BlockSize; ++m) {
        Float4 low = {}, high = {};
        for (int k = 0; k < BlockSize; ++k) {
            const float t = tmp[m * BlockSize + k];
            low += t * load4(&basisT[k * BlockSize]);
            high += t * load4(&basisT[k * BlockSize + 4]);
        }
        for (int i = 0; i < 4; ++i) {
            block[i * BlockSize + m] = low[i];
            block[(i + 4) * BlockSize + m] = high[i];
        }
    }
}

bool TiffJpegCodec::convertsColour() const
{
    if (jfifSeen)
        return true;
    if (adobeSeen) {
        if (adobeTransform == AdobeTransformYCC)
            return true;
        if (adobeTransform == AdobeTransformNone)
            return false;
    } else if (rgbIds) {
        return false;
    }
    return photometric != PhotometricRGB;
}

namespace {

using Int4 = int __attribute__((vector_size(16)));

// Shifts a sample to its range and truncates it, as the general path's `out` does: NaN and values
// at or below 0 give 0, values at or above top give top.
Int4 toSamples(Float4 v, float center, float top)
{
    Float4 t = v + center;
    t = t > 0.0f ? t : Float4 {};
    t = t >= top ? Float4 { top, top, top, top } : t;
    return __builtin_convertvector(t, Int4);
}

// Eight pixels of samples in 0..255 (two halves of three channels) as 24 interleaved bytes.
void storeRgb8(unsigned char* p, const Int4 (&s)[2][3])
{
#if defined(__SSE2__)
    __m128i lanes[3];
    for (int c = 0; c < 3; ++c) {
        __m128i low, high;
        std::memcpy(&low, &s[0][c], sizeof low);
        std::memcpy(&high, &s[1][c], sizeof high);
        lanes[c] = _mm_packs_epi32(low, high); // eight 16-bit samples, exact as they are in range
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i redGreen = _mm_packus_epi16(lanes[0], lanes[1]); // r0..r7 g0..g7
    const __m128i blue = _mm_packus_epi16(lanes[2], zero); // b0..b7
    const __m128i pairs = _mm_unpacklo_epi8(redGreen, _mm_srli_si128(redGreen, 8)); // r0 g0 r1 g1 ..
    const __m128i blues = _mm_unpacklo_epi8(blue, zero); // b0 0 b1 0 ..
    const __m128i quads[2] = { _mm_unpacklo_epi16(pairs, blues), _mm_unpackhi_epi16(pairs, blues) };
    // Each pixel's four bytes (the fourth zero) go three bytes apart, so that the next pixel
    // overwrites the zero; the last pixel stores three bytes and nothing beyond the 24.
    alignas(16) unsigned words[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(words), quads[0]);
    _mm_store_si128(reinterpret_cast<__m128i*>(words + 4), quads[1]);
    for (int i = 0; i < 7; ++i)
        std::memcpy(p + 3 * i, &words[i], 4);
    std::memcpy(p + 21, &words[7], 3);
#else
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 3; ++c)
            p[3 * i + c] = static_cast<unsigned char>(s[i / 4][c][i % 4]);
#endif
}

} // namespace

// The common case, 8-bit three-component data, four pixels at a time with the same arithmetic as
// the general path: the chroma of a block row is gathered first so that the conversion runs in
// straight lines.
void TiffJpegCodec::writeMcuPixels8Bit3()
{
    const float center = sampleCenter;
    const float top = float(maxSample);
    const bool convert = convertsColour();
    alignas(16) float cb[BlockSize], cr[BlockSize];
    // The chroma column of each pixel column of the MCU, divided once rather than per pixel.
    int chromaColumn[MaxSampling * BlockSize];
    for (int x = 0; x < int(maxH) * BlockSize; ++x)
        chromaColumn[x] = x / int(maxH);
    for (int r = 0; r < mcuRows(); ++r) {
        const int lumaRow = (r % BlockSize) * BlockSize;
        const int chromaRow = (r / int(maxV)) * BlockSize;
        unsigned char* p = rowCursors[std::size_t(r)];
        for (int b = 0; b < int(maxH); ++b) {
            const float* y = blocks[0][std::size_t(int(maxH) * (r / BlockSize) + b)].data() + lumaRow;
            const float* blueBlock = blocks[1][0].data() + chromaRow;
            const float* redBlock = blocks[2][0].data() + chromaRow;
            for (int x = 0; x < BlockSize; ++x) {
                const int chroma = chromaColumn[BlockSize * b + x];
                cb[x] = blueBlock[chroma];
                cr[x] = redBlock[chroma];
            }
            Int4 s[2][3];
            for (int half = 0; half < 2; ++half) {
                const int at = 4 * half;
                const Float4 luma = load4(y + at), blue = load4(cb + at), red = load4(cr + at);
                if (convert) {
                    s[half][0] = toSamples(luma + 1.402f * red, center, top);
                    s[half][1] = toSamples(luma - 0.34414f * blue - 0.71414f * red, center, top);
                    s[half][2] = toSamples(luma + 1.772f * blue, center, top);
                } else {
                    s[half][0] = toSamples(luma, center, top);
                    s[half][1] = toSamples(blue, center, top);
                    s[half][2] = toSamples(red, center, top);
                }
            }
            storeRgb8(p, s);
            p += 3 * BlockSize;
        }
    }
}

void TiffJpegCodec::writeMcuPixels()
{
    if (bitsPerSample == 8 && samplesPerPixel == 3 && maxSample == 255) {
        writeMcuPixels8Bit3();
        return;
    }
    const int spp = samplesPerPixel;
    const float center = sampleCenter;
    const int top = maxSample;
    const auto out = [center, top](float v) {
        const float t = v + center;
        if (!(t > 0.0f))
            return 0;
        return t >= float(top) ? top : std::min(int(t), top);
    };
    const bool convert = spp == 3 && convertsColour();
    const bool ycck = spp == MaxComponents && adobeSeen && adobeTransform == AdobeTransformYCCK && !cmyk;
    int samples[BlockSize * MaxComponents];
    for (int r = 0; r < mcuRows(); ++r) {
        for (int b = 0; b < int(maxH); ++b) {
            const float8X8& luma = blocks[0][std::size_t(int(maxH) * (r / BlockSize) + b)];
            for (int x = 0; x < BlockSize; ++x) {
                int* s = samples + x * spp;
                const float y = luma[(r % BlockSize) * BlockSize + x];
                if (spp == 1) {
                    s[0] = out(y);
                    continue;
                }
                const int chroma = (r / int(maxV)) * BlockSize + (BlockSize * b + x) / int(maxH);
                const float cb = blocks[1][0][std::size_t(chroma)];
                const float cr = blocks[2][0][std::size_t(chroma)];
                if (convert || ycck) {
                    s[0] = out(y + 1.402f * cr);
                    s[1] = out(y - 0.34414f * cb - 0.71414f * cr);
                    s[2] = out(y + 1.772f * cb);
                } else {
                    s[0] = out(y);
                    s[1] = out(cb);
                    s[2] = out(cr);
                }
                if (spp == MaxComponents) {
                    const float8X8& black = blocks[3][std::size_t(int(maxH) * (r / BlockSize) + b)];
                    s[3] = out(black[(r % BlockSize) * BlockSize + x]);
                    if (ycck)
                        for (int c = 0; c < 3; ++c)
                            s[c] = top - s[c];
                }
            }
            const int values = BlockSize * spp;
            if (bitsPerSample == 12) {
                unsigned char* p = rowCursors[std::size_t(r)] + std::size_t(12 * spp * b);
                for (int i = 0; i + 1 < values; i += 2) {
                    *p++ = static_cast<unsigned char>(samples[i] >> 4);
                    *p++ = static_cast<unsigned char>(((samples[i] << 4) | (samples[i + 1] >> 8)) & 0xFF);
                    *p++ = static_cast<unsigned char>(samples[i + 1] & 0xFF);
                }
            } else {
                unsigned char* p = rowCursors[std::size_t(r)] + std::size_t(BlockSize * spp * b);
                for (int i = 0; i < values; ++i)
                    p[i] = static_cast<unsigned char>(samples[i] & 0xFF);
            }
        }
    }
}

void TiffJpegCodec::ReadMCU()
{
    short coefficients[BlockValues];
    for (int c = 0; c < samplesPerPixel; ++c) {
        const std::vector<short>& quant = quantFor(c);
        for (float8X8& block : blocks[std::size_t(c)]) {
            ReadBlock(coefficients, c);
            DecodeDCT(block, coefficients, quant);
        }
    }
    writeMcuPixels();
}

void TiffJpegCodec::DecodeStrip()
{
    rowCursors = rowStarts;
    const int mcuWidth = mcuColumns();
    const int mcus = (rowWidth + mcuWidth - 1) / mcuWidth;
    const std::size_t advance = std::size_t(samplesPerPixel) * std::size_t(mcuWidth) * bitsPerSample / 8;
    for (int m = 0; m < mcus; ++m) {
        ReadMCU();
        if (restartInterval != 0 && ++mcuCount == restartInterval) {
            std::fill(dcPredictors.begin(), dcPredictors.end(), short(0));
            mcuCount = 0;
            // The padding bits before the marker are dropped; a byte fetched after it stays.
            bitCount = bitCount > 7 ? 8 : 0;
        }
        for (unsigned char*& cursor : rowCursors)
            cursor += advance;
    }
}

int TiffJpegCodec::DecodeRow(unsigned char* row, int count)
{
    if (rowBytes <= 0)
        return 0;
    int delivered = 0;
    const int rows = mcuRows();
    while (delivered < count) {
        if (lastRow < rowIndex) {
            try {
                DecodeStrip();
            } catch (const FileFormatError&) {
                return delivered;
            }
            lastRow += rows;
        }
        const int bufferRow = rowIndex - (lastRow - rows + 1);
        const int n = std::min(rowBytes, count - delivered);
        std::memcpy(row + delivered, rowStarts[std::size_t(bufferRow)], std::size_t(n));
        delivered += n;
        ++rowIndex;
    }
    return count;
}

} // namespace Nuvra::Document::FileFormat::Codecs
