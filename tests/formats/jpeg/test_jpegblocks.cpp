// The format's JPEG streams, whose blocks and tables are made on several threads, against the
// library compressing the same samples from rows with optimised tables: the tables, frame, scan
// header and entropy-coded data must be the same bytes.

#include "formats/jpeg/jpegblocks.h"

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "formats/jpeg/fileformatjpeg.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"

#include <QtCore/QBuffer>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

// The library's own table builder, exported though not declared in its public header.
extern "C" void jpeg_gen_optimal_table(j_compress_ptr cinfo, JHUFF_TBL* htbl, long freq[]);

namespace test_jpegblocks {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

// Failure messages print the enumerator as a number from 0 to 3, so the order here is needed to
// read them.
enum class Content { Noise, Gradient, Checker, Flat };

// Returns interleaved samples, row after row without padding. The seed matters for Noise alone,
// which takes one draw per sample; the other kinds depend on position only.
std::vector<unsigned char> samples(Content content, int width, int height, int channels, unsigned seed)
{
    std::vector<unsigned char> bytes(std::size_t(width) * std::size_t(height) * std::size_t(channels));
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                int v = 0;
                switch (content) {
                case Content::Noise:
                    v = int(random() & 255u);
                    break;
                case Content::Gradient:
                    // For x = 1, y = 2, c = 1 this gives 7 + 6 + 50 + 2 = 65. Larger sums wrap at
                    // 256, which puts sharp edges into the slope.
                    v = (x * 7 + y * 3 + c * 50 + (x * y) % 13) & 255;
                    break;
                case Content::Checker:
                    // Extremes next to each other give the largest coefficients.
                    v = ((x + y + c) & 1) ? 255 : 0;
                    break;
                case Content::Flat:
                    // Gives 37, 97, 157 and 217 for channels 0 to 3. A constant block has no
                    // coefficient besides its average, the opposite extreme to the checkerboard.
                    v = 37 + 60 * c;
                    break;
                }
                bytes[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * std::size_t(channels) + std::size_t(c)]
                    = static_cast<unsigned char>(v);
            }
        }
    }
    return bytes;
}

// From the first DQT marker to the end: what the encoding decides, not the header markers.
QByteArray fromTables(const QByteArray& stream)
{
    // Skips the two bytes of the start-of-image marker, which has no length field.
    int at = 2;
    // Four bytes have to remain, two for the marker and two for its length, before either is read.
    while (at + 4 <= stream.size() && static_cast<unsigned char>(stream[at]) == 0xFF) {
        const int code = static_cast<unsigned char>(stream[at + 1]);
        if (code == 0xDB)
            return stream.mid(at);
        const int length
            = (static_cast<unsigned char>(stream[at + 2]) << 8) | static_cast<unsigned char>(stream[at + 3]);
        // The length counts its own two bytes but not the marker. A segment of length 16 at offset
        // 2 puts the next marker at 2 + 2 + 16 = 20.
        at += 2 + length;
    }
    // Also the result for an empty stream, so a failed save shows up as a difference from the
    // library's bytes.
    return {};
}

// The library alone: the format's settings, rows in, optimised tables.
QByteArray libraryStream(const std::vector<unsigned char>& bytes, ColorSpace space, int width, int height, int quality)
{
    const int channels = space == CsGray ? 1 : space == CsCMYK ? 4 : 3;
    jpeg_compress_struct c {};
    jpeg_error_mgr error {};
    // The library's default handler ends the process on an error, so a wrong setting below stops
    // the test program instead of returning.
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    // Pointer and size start at zero so that jpeg_mem_dest allocates the buffer itself and
    // enlarges it as needed. Both are valid once compression has finished.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = channels;
    c.in_color_space = space == CsGray ? JCS_GRAYSCALE : space == CsCMYK ? JCS_CMYK : JCS_RGB;
    // Needs the component count and colour space set above, and resets the fields changed below,
    // so the order has to stay.
    jpeg_set_defaults(&c);
    c.optimize_coding = TRUE;
    // TRUE limits the table entries to 255, as baseline JPEG requires.
    jpeg_set_quality(&c, quality, TRUE);
    // The default for RGB input samples the first component twice as densely in both directions.
    // Factors of 1 keep all components at full resolution.
    c.comp_info[0].h_samp_factor = 1;
    c.comp_info[0].v_samp_factor = 1;
    // This marker lies in front of the tables, so fromTables cuts it off again.
    c.write_Adobe_marker = TRUE;
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(std::size_t(width) * std::size_t(channels));
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = bytes.data() + std::size_t(y) * row.size();
        // CMYK samples are stored inverted, so 37 goes in as 218. The plane given to the format
        // stays as it is, which leaves the inversion to the save.
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = space == CsCMYK ? static_cast<unsigned char>(255 - in[i]) : in[i];
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&c, &pointer, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // Copies the bytes, so the library's buffer can be released with free afterwards.
    const QByteArray stream(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return stream;
}

// Encodes the same samples through the format's own save. The row stride is derived from the
// total: 65 x 130 in RGB has 25350 bytes, or 195 per row.
QByteArray formatStream(const std::vector<unsigned char>& bytes, ColorSpace space, int width, int height, int quality)
{
    const PixelFormat format(ChannelSet::standardChannels(space, false), TypeU8);
    PixelPlane plane(ChannelSet::standardChannels(space, false), TypeU8, SizeT<int>(width, height));
    const unsigned rowBytes = unsigned(bytes.size() / std::size_t(height));
    setData(plane, RectT<int>(0, 0, width, height), bytes.data(), rowBytes, format);
    const FileFormatJpeg jpeg;
    SaveOptionsPtr options = jpeg.CreateNativeSaveOptions(space, TypeU8, plane.size(), {}, {});
    options->data = plane;
    static_cast<FileSaveOptionsJpeg&>(*options).quality = quality;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    options->targetDevice = &buffer;
    if (!jpeg.Save(options, nullptr))
        return {};
    return buffer.data();
}

// Runs every combination of 3 colour spaces, 13 sizes, 4 contents and 4 qualities, 624 in all, and
// compares both streams byte for byte from the tables on.
TEST(JpegBlocks, StreamsEqualTheLibrarysFromRows)
{
    struct Size
    {
        int width;
        int height;
    };
    // Single pixels and rows, partial blocks, exact blocks, several bands with partial edges, and
    // a last band of one block, whose few bits may not finish the byte the band before began.
    const Size sizes[] = { { 1, 1 }, { 7, 9 }, { 8, 8 }, { 9, 17 }, { 300, 1 }, { 1, 300 }, { 64, 64 }, { 65, 130 },
        { 131, 200 }, { 517, 389 }, { 1, 65 }, { 3, 129 }, { 5, 193 } };
    const ColorSpace spaces[] = { CsGray, CsRGB, CsCMYK };
    const Content contents[] = { Content::Noise, Content::Gradient, Content::Checker, Content::Flat };
    // Quality 100 gives tables of ones and quality 1 tables in which every entry is limited to
    // 255, so both ends of the quantisation are reached.
    const int qualities[] = { 1, 50, 90, 100 };
    unsigned seed = 1;
    for (const ColorSpace space : spaces) {
        const int channels = space == CsGray ? 1 : space == CsCMYK ? 4 : 3;
        for (const Size& size : sizes) {
            for (const Content content : contents) {
                for (const int quality : qualities) {
                    // Each combination gets its own seed, in a fixed order, so the noise is
                    // different every time but the same in every run.
                    const auto bytes = samples(content, size.width, size.height, channels, seed++);
                    const QByteArray ours = fromTables(formatStream(bytes, space, size.width, size.height, quality));
                    const QByteArray theirs = fromTables(libraryStream(bytes, space, size.width, size.height, quality));
                    // Two empty streams would compare equal, so the reference is checked first.
                    ASSERT_FALSE(theirs.isEmpty());
                    // Comparing inside EXPECT_TRUE keeps a failure message down to the sizes;
                    // EXPECT_EQ would print both streams.
                    EXPECT_TRUE(ours == theirs) << "space " << int(space) << ", " << size.width << " x " << size.height
                                                << ", content " << int(content) << ", quality " << quality << ": "
                                                << ours.size() << " bytes against " << theirs.size();
                }
            }
        }
    }
}

// The vector code and the portable code give the same coefficients: extreme samples, random
// samples and smooth ones, through the finest, coarsest and mixed tables.
TEST(JpegBlocks, VectorAndPortableTransformsAgree)
{
    std::mt19937 random(11);
    std::vector<std::vector<UINT16>> tables;
    tables.push_back(std::vector<UINT16>(DCTSIZE2, 1));
    tables.push_back(std::vector<UINT16>(DCTSIZE2, 255));
    for (int t = 0; t < 4; ++t) {
        std::vector<UINT16> table(DCTSIZE2);
        // The first two random tables use entries from 1 to 255, the other two from 1 to 16;
        // adding 1 keeps a divisor of zero out.
        for (UINT16& q : table)
            q = UINT16(1 + random() % (t < 2 ? 255u : 16u));
        tables.push_back(table);
    }
    // Four kinds of block and six tables are stepped through together, so the pairing repeats
    // every 12 rounds.
    for (int round = 0; round < 4000; ++round) {
        std::int32_t block[DCTSIZE2];
        for (int i = 0; i < DCTSIZE2; ++i) {
            const int x = i % DCTSIZE;
            const int y = i / DCTSIZE;
            switch (round % 4) {
            case 0:
                // Samples are already centred on zero, from -128 to 127, as the transform of 8-bit
                // data expects.
                block[i] = int(random() % 256u) - 128;
                break;
            case 1:
                block[i] = ((x + y + round) & 1) ? 127 : -128;
                break;
            case 2:
                // Each position tests one of the low 16 bits of a new draw, which gives an
                // irregular pattern of the two extremes.
                block[i] = ((random() >> (i % 16)) & 1) ? 127 : -128;
                break;
            default:
                block[i] = (x * 13 + y * 29 + round) % 256 - 128;
                break;
            }
        }
        const std::vector<UINT16>& table = tables[std::size_t(round) % tables.size()];
        JCOEF portable[DCTSIZE2];
        JCOEF vector[DCTSIZE2];
        // The last argument selects the portable code (false) or the vector code (true). Both
        // calls share one block, so the first must leave it unchanged.
        JpegBlocks::TransformBlock(block, table.data(), portable, false);
        JpegBlocks::TransformBlock(block, table.data(), vector, true);
        ASSERT_EQ(0, std::memcmp(portable, vector, sizeof portable)) << "round " << round;
    }
}

// The code lengths and the symbols that have codes; the library leaves the rest of its list as
// it was.
bool sameTable(const JpegBlocks::HuffmanTable& ours, const JHUFF_TBL& library)
{
    if (std::memcmp(ours.bits, library.bits, sizeof ours.bits) != 0)
        return false;
    // bits[n] is the number of codes of length n, so the sum over lengths 1 to 16 is the number of
    // meaningful entries in the value list.
    int symbols = 0;
    for (int length = 1; length <= 16; ++length)
        symbols += ours.bits[length];
    return std::memcmp(ours.values, library.huffval, std::size_t(symbols)) == 0;
}

// Compares the table builder with the library's own on chosen and on random symbol counts.
TEST(JpegBlocks, OptimalTablesEqualTheLibrarys)
{
    struct Case
    {
        const char* name;
        std::vector<long> counts; // symbol, count pairs
    };
    std::vector<long> fibonacci;
    // Fibonacci counts make Huffman's procedure give codes far longer than 16 bits.
    for (long a = 1, b = 1, symbol = 0; symbol < 28; ++symbol) {
        // Symbols 0, 5, 10 up to 135, with counts 1, 1, 2, 3, 5 and so on: the rarest two are
        // merged again and again, and the tree grows one level per symbol.
        fibonacci.push_back(symbol * 5);
        fibonacci.push_back(a);
        const long next = a + b;
        a = b;
        b = next;
    }
    const Case cases[] = {
        { "one symbol", { 0, 10 } },
        { "two symbols", { 3, 1, 200, 1 } },
        { "equal counts", { 1, 5, 2, 5, 3, 5, 4, 5, 250, 5 } },
        { "code lengths above 16", fibonacci },
    };
    jpeg_compress_struct c {};
    jpeg_error_mgr error {};
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    for (const Case& k : cases) {
        JpegBlocks::Counts counts {};
        for (std::size_t i = 0; i + 1 < k.counts.size(); i += 2)
            counts[std::size_t(k.counts[i])] += k.counts[i + 1];
        // The table belongs to the compressor's memory pool and is released together with it at
        // the end of the test.
        JHUFF_TBL* library = jpeg_alloc_huff_table(reinterpret_cast<j_common_ptr>(&c));
        // The library's function overwrites the counts while it merges them, so it works on a copy
        // and OptimalTable still sees the originals.
        JpegBlocks::Counts copy = counts;
        jpeg_gen_optimal_table(&c, library, copy.data());
        const JpegBlocks::HuffmanTable ours = JpegBlocks::OptimalTable(counts);
        EXPECT_TRUE(sameTable(ours, *library)) << k.name;
    }
    // Random counts over all symbols, small and large.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        JpegBlocks::Counts counts {};
        const int used = 1 + int(random() % 256);
        // The same symbol may be drawn again and then adds up, so fewer than `used` symbols can
        // have counts. Odd rounds add up to 1000000 per draw and even rounds up to 20, where equal
        // counts are frequent and the order of merging matters.
        for (int i = 0; i < used; ++i)
            counts[random() % 256] += long(random() % (round % 2 ? 1000000u : 20u)) + 1;
        JHUFF_TBL* library = jpeg_alloc_huff_table(reinterpret_cast<j_common_ptr>(&c));
        JpegBlocks::Counts copy = counts;
        jpeg_gen_optimal_table(&c, library, copy.data());
        const JpegBlocks::HuffmanTable ours = JpegBlocks::OptimalTable(counts);
        EXPECT_TRUE(sameTable(ours, *library)) << "round " << round;
    }
    jpeg_destroy_compress(&c);
}

} // namespace test_jpegblocks
