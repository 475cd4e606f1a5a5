/*
 * Checks how a pixel plane is cut into strips or tiles, packed into file samples and written to a
 * TIFF held in memory. Planes are filled from a function of position and channel, so the tests can
 * compute the byte expected at a given place. MemoryFile puts a recording codec in the path and
 * can shift the reported position, which serves the tests of block layout, packers, cancelling and
 * the 4 GiB limit. LayoutFile instead sets up the directory fields and the codec belonging to a
 * compression code. With it, the last test writes each layout on one thread and then on several,
 * and requires equal bytes, offsets and counts.
 */
#include "formats/tiff/tifffilestruct.h"
#include "formats/tiff/tiffsavepackers.h"

#include "base/progressdata.h"
#include "datastorage/plane/planeops.h"
#include "formats/codecs/tiffcodec.h"
#include "formats/codecs/tiffjpegcodec.h"
#include "formats/fileformaterror.h"
#include "support/poolthreads.h"

#include <QBuffer>
#include <QByteArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace test_tiffsaveprocessing {

using namespace Nuvra::Document::FileFormat;
using Nuvra::DataStorage::ChannelSet;
using Nuvra::DataStorage::ChannelType;
using Nuvra::DataStorage::ColorSpace;
using Nuvra::DataStorage::CsCMYK;
using Nuvra::DataStorage::CsGray;
using Nuvra::DataStorage::CsLab;
using Nuvra::DataStorage::CsRGB;
using Nuvra::DataStorage::FilterColor;
using Nuvra::DataStorage::FilterExtra;
using Nuvra::DataStorage::PixelPlane;
using Nuvra::DataStorage::ProgressData;
using Nuvra::DataStorage::RectT;
using Nuvra::DataStorage::TypeFloat;
using Nuvra::DataStorage::TypeU16;
using Nuvra::DataStorage::TypeU8;
using Nuvra::Detail::SizeT;

// The uncompressed codec, remembering what it was told before each block.
class RecordingCodec : public Codecs::TiffCodec
{
public:
    using TiffCodec::TiffCodec;
    // Keeps the announced row count without passing the call on, so the list shows both the order
    // and the height of the strips, including a short last one.
    void PreEncodeStrip(unsigned rows) override { strips.push_back(rows); }
    void PreEncodeTile(unsigned width, unsigned height) override { tiles.push_back({ width, height }); }

    std::vector<unsigned> strips;
    // Width and height as announced for each tile, in writing order.
    std::vector<std::pair<unsigned, unsigned>> tiles;
};

// The in-memory device, built before the file structure that uses it.
struct MemoryDevice
{
    MemoryDevice()
    {
        // The byte array has to be attached before the buffer is opened, since QBuffer does not
        // accept a new array while open.
        buffer.setBuffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
    }
    // Declared before the buffer that points to it, so it is created first and destroyed last.
    QByteArray bytes;
    QBuffer buffer;
};

// A file structure writing to memory whose positions may be shifted, to stand for a file that has
// already grown large.
class MemoryFile : private MemoryDevice, public TiffFileStruct
{
public:
    // The device comes from the first base class, so it is already open when TiffFileStruct
    // receives its address. Swapping the two bases would hand over a buffer that is not
    // constructed yet.
    explicit MemoryFile(unsigned short order = LittleEndian, long long shift = 0)
        : TiffFileStruct(&buffer, order)
        , m_shift(shift)
    {
        // The file and the test share this codec, so its records can be read after saving. Naming
        // BaseReadWrite picks the SetCodec that takes a codec, unlike the call without arguments
        // in LayoutFile.
        codec = std::make_shared<RecordingCodec>(this);
        BaseReadWrite::SetCodec(codec);
    }
    // Shifts only what the file structure is told. The bytes still land at the real position in
    // the buffer, so a file beyond 4 GiB costs a few hundred bytes of memory.
    long long Position() override { return TiffFileStruct::Position() + m_shift; }
    const QByteArray& data() const { return bytes; }

    std::shared_ptr<RecordingCodec> codec;

private:
    long long m_shift;
};

// A plane whose every sample is set by value(x, y, channel), through the plane's own pixel format.
template <class T, class F>
PixelPlane makePlane(ColorSpace space, bool alpha, ChannelType type, int width, int height, F value)
{
    // With alpha, both the channel set and the format gain a channel, and value() is then also
    // called with its index, which follows the colours.
    PixelPlane plane(ChannelSet::standardChannels(space, alpha), type, SizeT<int>(width, height));
    const auto format = plane.pixelFormat(alpha ? FilterColor | FilterExtra : FilterColor);
    const unsigned n = unsigned(format.count());
    // One interleaved row, reused for each y. In a row of RGB pixels, channel 1 of pixel 2 sits at
    // index 2 * 3 + 1 = 7.
    std::vector<T> row(std::size_t(width) * n);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (unsigned c = 0; c < n; ++c)
                row[std::size_t(x) * n + c] = T(value(x, y, c));
        // Stores one row at a time: the rectangle is one pixel high and the row length is given in
        // bytes, not elements. With a height of 0 the loop does not run and the plane stays empty.
        Nuvra::DataStorage::setData(
            plane, RectT<int>(0, y, width, y + 1), row.data(), unsigned(row.size() * sizeof(T)), format);
    }
    return plane;
}

// Copies with memcpy because the bytes need not be aligned for T. Bytes at the end that do not
// fill a whole element are dropped, and `from` must not exceed the size, or the unsigned
// subtraction wraps.
template <class T> std::vector<T> elementsOf(const QByteArray& bytes, std::size_t from = 0)
{
    std::vector<T> out((std::size_t(bytes.size()) - from) / sizeof(T));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!out.empty())
        std::memcpy(out.data(), bytes.constData() + from, out.size() * sizeof(T));
    return out;
}

// The three factors differ, so samples swapped between columns, rows or channels show up. The mask
// keeps results within a byte; in a 5 by 10 RGB plane the highest is 28 + 117 + 100 = 245, so
// nothing wraps there.
unsigned gradient(int x, int y, unsigned c)
{
    return unsigned(x * 7 + y * 13 + int(c) * 50) & 0xFF;
}

TEST(TiffSaveProcessing, StripsCutRowsAndRecordEveryBlock)
{
    struct Case
    {
        const char* name;
        int height;
        unsigned stripRows;
        unsigned short planar;
        std::vector<unsigned> told; // rows given to PreEncodeStrip, in order
    };
    // Ten rows in strips of four leave a last strip of two, and a strip height above the image
    // height is cut to the image. Separate planes go through all their strips channel by channel.
    const Case cases[] = {
        { "ten rows in strips of four", 10, 4, 1, { 4, 4, 2 } },
        { "strip taller than the image", 10, 40, 1, { 10 } },
        { "separate planes repeat the strips per channel", 10, 4, 2, { 4, 4, 2, 4, 4, 2, 4, 4, 2 } },
        { "empty image writes nothing", 0, 4, 1, {} },
    };
    for (const Case& c : cases) {
        const int width = 5;
        const PixelPlane plane = makePlane<unsigned char>(CsRGB, false, TypeU8, width, c.height, gradient);
        MemoryFile file;
        file.WriteBuffer("head"); // blocks start wherever the device stands
        file.SaveProcessing<unsigned char, SaveArray8>(plane, false, c.planar, c.stripRows, nullptr);

        EXPECT_EQ(file.codec->strips, c.told) << c.name;
        // The loop below indexes both lists, so a wrong length has to end the test here.
        ASSERT_EQ(file.offsets.size(), c.told.size()) << c.name;
        ASSERT_EQ(file.byteCounts.size(), c.told.size()) << c.name;
        // A block holds the three channels side by side in the contiguous layout, but a single
        // channel in the separate one.
        const unsigned samples = c.planar == 1 ? 3u : 1u;
        // The text written first takes five bytes, its four letters and the terminating zero. In
        // the first case the strips then start at 5, 65 and 125, and the file ends at 155.
        unsigned expectOffset = 5;
        for (std::size_t i = 0; i < c.told.size(); ++i) {
            EXPECT_EQ(file.offsets[i], expectOffset) << c.name << " strip " << i;
            EXPECT_EQ(file.byteCounts[i], c.told[i] * width * samples) << c.name << " strip " << i;
            expectOffset += file.byteCounts[i];
        }
        EXPECT_EQ(unsigned(file.data().size()), expectOffset) << c.name;
        // After saving, the field holds the height of the last strip written, 2 for ten rows in
        // strips of four. An empty image has no last entry, and back() on an empty list is
        // undefined.
        if (!c.told.empty()) {
            EXPECT_EQ(file.rowsPerStrip, c.told.back()) << c.name;
        }
        // Every sample lands where the layout puts it.
        const std::vector<unsigned char> bytes = elementsOf<unsigned char>(file.data(), 5);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < width; ++x)
                for (unsigned s = 0; s < 3; ++s) {
                    // For column 1, row 2, sample 1 the contiguous index is (2 * 5 + 1) * 3 + 1 =
                    // 34. With separate planes a whole channel of 50 bytes comes first, giving 50
                    // + 2 * 5 + 1 = 61.
                    const std::size_t at = c.planar == 1
                        ? (std::size_t(y) * width + x) * 3 + s
                        : std::size_t(s) * c.height * width + std::size_t(y) * width + x;
                    ASSERT_EQ(bytes[at], gradient(x, y, s)) << c.name << " at " << x << "," << y << " sample " << s;
                }
    }
}

TEST(TiffSaveProcessing, EdgeTilesAreWrittenWhole)
{
    // At 300 by 200 the plane needs two tiles across and one down. The second tile has only 44
    // columns of its own, and both lack their last 56 rows.
    const PixelPlane plane = makePlane<unsigned char>(CsGray, false, TypeU8, 300, 200, gradient);
    // With a single channel the two planar settings describe the same arrangement, so both have to
    // give identical files.
    for (unsigned short planar : { 1, 2 }) {
        MemoryFile file;
        // Passing a SizeT instead of a row count selects the overload that writes tiles.
        file.SaveProcessing<unsigned char, SaveArray8>(plane, false, planar, SizeT<int>(256, 256), nullptr);
        // The codec is told the full tile size even for the tile the plane fills only in part.
        const std::vector<std::pair<unsigned, unsigned>> told { { 256, 256 }, { 256, 256 } };
        EXPECT_EQ(file.codec->tiles, told) << "planar " << planar;
        ASSERT_EQ(file.offsets, (std::vector<unsigned> { 0, 65536 })) << "planar " << planar;
        ASSERT_EQ(file.byteCounts, (std::vector<unsigned> { 65536, 65536 })) << "planar " << planar;
        const std::vector<unsigned char> bytes = elementsOf<unsigned char>(file.data());
        for (int tile = 0; tile < 2; ++tile)
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x) {
                    // In the second tile px reaches 300 at x = 44. From there the expected sample
                    // is that of column x, not px. Rows from 200 on were filled by neither tile
                    // and stay zero.
                    const int px = tile * 256 + x;
                    // Past the plane's right edge the buffer still holds the first tile's samples.
                    const unsigned expected = y >= 200 ? 0u : gradient(px < 300 ? px : x, y, 0);
                    ASSERT_EQ(bytes[std::size_t(tile) * 65536 + std::size_t(y) * 256 + x], expected)
                        << "planar " << planar << " tile " << tile << " at " << x << "," << y;
                }
    }
}

TEST(TiffSaveProcessing, PackersTurnPlaneSamplesIntoFileSamples)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> written; // the bytes of one pixel in the file
        std::vector<unsigned char> expected;
    };
    // Runs one save on a fresh little-endian file and returns the bytes written. The saves
    // therefore happen while the case table is being built, and the loop at the end only compares.
    auto one = [](auto writeBody) {
        MemoryFile file;
        writeBody(file);
        return elementsOf<unsigned char>(file.data());
    };
    // Gives the values in the byte order of the machine. This matches the little-endian files made
    // by one() on a little-endian host.
    auto bytesOf = [](const auto& values) {
        std::vector<unsigned char> out(values.size() * sizeof(values[0]));
        std::memcpy(out.data(), values.data(), out.size());
        return out;
    };
    // Signing subtracts half the range from a* and b*: 128 becomes 0, and 0 becomes -128, stored
    // as the byte 128. For 16 bits, 65535 - 32768 = 32767.
    const unsigned lab8[] = { 200, 128, 0, 255 };
    const unsigned lab16[] = { 65535, 32768, 65535 };
    const float floats[] = { -0.25f, 1.5f, 0.5f };
    const Case cases[] = {
        { "8-bit Lab signs a* and b*, keeps L* and alpha", one([&](MemoryFile& f) {
             f.SaveProcessing<unsigned char, SaveArray8Lab>(
                 makePlane<unsigned char>(CsLab, true, TypeU8, 1, 1, [&](int, int, unsigned c) { return lab8[c]; }),
                 true, 1, 1u, nullptr);
         }),
            { 200, 0, 128, 255 } },
        { "8-bit Lab in separate planes signs the second and third plane", one([&](MemoryFile& f) {
             // Each block holds one sample here, so its place in the block says nothing about the
             // channel. The packer has to go by the plane being written, or a* and b* would be
             // left unsigned like L*.
             f.SaveProcessing<unsigned char, SaveArray8Lab>(
                 makePlane<unsigned char>(CsLab, true, TypeU8, 1, 1, [&](int, int, unsigned c) { return lab8[c]; }),
                 true, 2, 1u, nullptr);
         }),
            { 200, 0, 128, 255 } },
        { "16-bit Lab signs a* and b*", one([&](MemoryFile& f) {
             f.SaveProcessing<unsigned short, SaveArray16Lab>(
                 makePlane<unsigned short>(CsLab, false, TypeU16, 1, 1, [&](int, int, unsigned c) { return lab16[c]; }),
                 false, 1, 1u, nullptr);
         }),
            bytesOf(std::vector<unsigned short> { 65535, 0, 32767 }) },
        { "16-bit samples in a big-endian file are stored high byte first",
            [&] {
                // Builds its own file because one() makes little-endian ones. The expected bytes
                // are spelled out, so the check does not depend on the host's byte order.
                MemoryFile f(BaseReadWrite::BigEndian);
                f.SaveProcessing<unsigned short, SaveArray16>(
                    makePlane<unsigned short>(CsGray, false, TypeU16, 1, 1, [](int, int, unsigned) { return 0x1234; }),
                    false, 1, 1u, nullptr);
                return elementsOf<unsigned char>(f.data());
            }(),
            { 0x12, 0x34 } },
        { "float samples are clamped to 0..1", one([&](MemoryFile& f) {
             f.SaveProcessing<float, SaveArrayFloat>(
                 makePlane<float>(CsRGB, false, TypeFloat, 1, 1, [&](int, int, unsigned c) { return floats[c]; }),
                 false, 1, 1u, nullptr);
         }),
            bytesOf(std::vector<float> { 0.0f, 1.0f, 0.5f }) },
        { "RGB with alpha asked writes four samples", one([&](MemoryFile& f) {
             f.SaveProcessing<unsigned char, SaveArray8>(
                 makePlane<unsigned char>(CsRGB, true, TypeU8, 1, 1, [](int, int, unsigned c) { return 10 + c; }), true,
                 1, 1u, nullptr);
         }),
            { 10, 11, 12, 13 } },
        { "RGB without alpha asked writes three samples", one([&](MemoryFile& f) {
             // The plane does have an alpha channel. The false argument alone keeps it out of the
             // file.
             f.SaveProcessing<unsigned char, SaveArray8>(
                 makePlane<unsigned char>(CsRGB, true, TypeU8, 1, 1, [](int, int, unsigned c) { return 10 + c; }),
                 false, 1, 1u, nullptr);
         }),
            { 10, 11, 12 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.written, c.expected) << c.name;
}

TEST(TiffSaveProcessing, FloatClampKeepsNaNAndEveryValueInRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    // NaN compares unequal even to itself, so it cannot go into the table below and needs isnan.
    EXPECT_TRUE(std::isnan(SaveArrayFloat::pack(std::nanf(""), 0)));
    struct Case
    {
        float in, out;
    };
    // In-range values have to come back exactly, down to 1e-30, so the clamp must not round or
    // rescale them. Infinities end at the nearer limit.
    for (const Case& c :
        { Case { 0.0f, 0.0f }, Case { 0.3f, 0.3f }, Case { 0.481481f, 0.481481f }, Case { 1e-30f, 1e-30f },
            Case { 1.0f, 1.0f }, Case { -0.25f, 0.0f }, Case { 1.5f, 1.0f }, Case { inf, 1.0f }, Case { -inf, 0.0f } })
        EXPECT_EQ(SaveArrayFloat::pack(c.in, 0), c.out) << c.in;
}

TEST(TiffSaveProcessing, CancelLeavesTheOpenStripWithoutByteCount)
{
    const PixelPlane plane = makePlane<unsigned char>(CsGray, false, TypeU8, 4, 10, gradient);
    ProgressData progress;
    // Canceled before the save begins, so the first check the writer makes already stops it.
    progress.setCanceled();
    MemoryFile file;
    // The extra parentheses keep the commas of the template arguments from being read as separate
    // macro arguments.
    EXPECT_THROW((file.SaveProcessing<unsigned char, SaveArray8>(plane, false, 1, 4u, &progress)), FileFormatError);
    // A strip's offset is recorded when the strip is opened and its byte count once it is
    // finished. Stopping inside the first strip therefore leaves one offset and no count.
    EXPECT_EQ(file.offsets.size(), 1u);
    EXPECT_TRUE(file.byteCounts.empty());
}

TEST(TiffSaveProcessing, PositionsBeyondClassicLimitFail)
{
    struct Case
    {
        const char* name;
        long long shift;
        std::size_t offsetsRecorded;
    };
    // 100 bytes a strip: the first case's second strip ends past 4 GiB, the second's starts there.
    const Case cases[] = {
        { "first block starts beyond the limit", 0x100000000ll, 0 },
        { "a block ends beyond the limit", 0xFFFFFFFFll - 150, 2 },
    };
    const PixelPlane plane = makePlane<unsigned char>(CsGray, false, TypeU8, 100, 3, gradient);
    for (const Case& c : cases) {
        MemoryFile file(BaseReadWrite::LittleEndian, c.shift);
        EXPECT_THROW((file.SaveProcessing<unsigned char, SaveArray8>(plane, false, 1, 1u, nullptr)), FileFormatError)
            << c.name;
        EXPECT_EQ(file.offsets.size(), c.offsetsRecorded) << c.name;
        // The block that fails has an offset but no byte count, hence one fewer. Zero is handled
        // apart because subtracting from an unsigned 0 would wrap.
        EXPECT_EQ(file.byteCounts.size(), c.offsetsRecorded == 0 ? 0u : c.offsetsRecorded - 1) << c.name;
    }
}

using Nuvra::Test::PoolThreads;

// One row of the thread comparison: what the plane contains and how the file stores it.
struct BlockLayout
{
    const char* name;
    ColorSpace space;
    bool alpha;
    ChannelType type;
    // Number of the TIFF Compression tag: 1 none, 5 LZW, 7 JPEG, 8 Deflate, 32946 the older
    // Deflate code, 32773 PackBits.
    int compression;
    // 1 keeps the samples of a pixel together, 2 stores each channel in blocks of its own.
    unsigned short planar;
    unsigned short order;
    int width, height;
    unsigned stripRows; // 0: tiles
    // Has a default so that strip layouts can leave it out of their initializer.
    SizeT<int> tile = SizeT<int>(0, 0);
};

// A memory file with the directory state and the codec the writer sets up for the layout.
class LayoutFile : private MemoryDevice, public TiffFileStruct
{
public:
    static constexpr unsigned JpegQuality = 80;

    // Takes the image size from the plane and the rest from the layout. The fields are filled
    // before the codec is set, since SetCodec() gets no arguments and can only go by the object's
    // state.
    LayoutFile(const BlockLayout& layout, const PixelPlane& plane)
        : TiffFileStruct(&buffer, layout.order)
    {
        width = unsigned(plane.width());
        height = unsigned(plane.height());
        compression = layout.compression;
        // Counts alpha when the layout has it, so RGB gives 3, and RGB with alpha gives 4, as does
        // CMYK.
        samplesPerPixel = unsigned(plane.pixelFormat(layout.alpha ? FilterColor | FilterExtra : FilterColor).count());
        bitsPerSample = layout.type == TypeFloat ? 32u : layout.type == TypeU16 ? 16u : 8u;
        planarConfig = layout.planar;
        rowsPerStrip = layout.stripRows;
        tiled = layout.stripRows == 0;
        tileWidth = unsigned(layout.tile.width);
        tileLength = unsigned(layout.tile.height);
        colorSpace = unsigned(layout.space);
        if (compression == 7) {
            // RGB is stored with chroma halved both ways under JPEG, while gray and CMYK keep full
            // resolution.
            ycbcrSubsampling[0] = ycbcrSubsampling[1] = layout.space == CsRGB ? 2 : 1;
            BaseReadWrite::SetCodec(std::make_shared<Codecs::TiffJpegCodec>(this, JpegQuality));
        } else {
            SetCodec();
        }
    }
    const QByteArray& data() const { return bytes; }
};

// Copies of what a save produced, since the file object is gone once writeLayout returns.
struct Written
{
    QByteArray bytes;
    std::vector<unsigned> offsets;
    std::vector<unsigned> byteCounts;
    unsigned rowsPerStrip = 0;
};

Written writeLayout(const BlockLayout& layout, const PixelPlane& plane, int threads)
{
    // Held in a named object so that it lasts until the function returns. An unnamed temporary
    // would be destroyed at the end of this line, before the save starts.
    const PoolThreads pool(threads);
    LayoutFile file(layout, plane);
    file.WriteBuffer("head");
    const bool lab = layout.space == CsLab;
    const bool alpha = layout.alpha;
    const unsigned short planar = layout.planar;
    // The two arguments serve only to carry their types into the template; their values are not
    // used.
    const auto write = [&](auto element, auto packer) {
        using T = decltype(element);
        using Packer = decltype(packer);
        // The row count and the tile size have different types, which is what selects the strip or
        // the tile overload.
        if (layout.stripRows == 0)
            file.SaveProcessing<T, Packer>(plane, alpha, planar, layout.tile, nullptr);
        else
            file.SaveProcessing<T, Packer>(plane, alpha, planar, layout.stripRows, nullptr);
    };
    // Float is tested first, so float Lab goes through the plain float packer. For the integer
    // types Lab has to be tested before the general case, or a* and b* would be written unsigned.
    if (layout.type == TypeFloat)
        write(float(), SaveArrayFloat());
    else if (layout.type == TypeU16 && lab)
        write((unsigned short)0, SaveArray16Lab());
    else if (layout.type == TypeU16)
        write((unsigned short)0, SaveArray16());
    else if (lab)
        write((unsigned char)0, SaveArray8Lab());
    else
        write((unsigned char)0, SaveArray8());
    return { file.data(), file.offsets, file.byteCounts, file.rowsPerStrip };
}

// Smooth areas (runs for the compressors) beside noise, and float samples outside 0..1.
double photoLike(int x, int y, unsigned c)
{
    // Hashes position and channel into noise that is the same in each run. The products may
    // overflow, which is well defined for unsigned numbers, and the upper 16 bits are used.
    const unsigned h = ((unsigned(x) * 73856093u) ^ (unsigned(y) * 19349663u) ^ (c * 83492791u)) * 2654435761u;
    // Integer division keeps the value constant over blocks 4 columns wide and 3 rows high in the
    // first 20 columns.
    const unsigned v = x < 20 ? unsigned(x / 4 + y / 3) * 9 + c * 40 : h >> 16;
    // Maps 0..65535 to -0.1..1.1. Values below about 5461 come out negative, and the first 20
    // columns stay far under that: at most (4 + 99) * 9 + 120 = 1047 for 300 rows. Integer planes
    // therefore hold zeros there, while float planes keep the steps.
    return double(v & 0xFFFF) / 65535.0 * 1.2 - 0.1;
}

PixelPlane layoutPlane(const BlockLayout& layout)
{
    const int width = layout.width;
    // The clamp has to come before makePlane converts to an integer type, as converting a double
    // outside that type's range is undefined. Fractions are cut off: 0.5 * 255 becomes 127.
    const auto scaled = [](double max) {
        return [max](int x, int y, unsigned c) { return std::clamp(photoLike(x, y, c), 0.0, 1.0) * max; };
    };
    switch (layout.type) {
    case TypeFloat:
        // Passed without clamping, so the float packer meets samples below 0 and above 1.
        return makePlane<float>(layout.space, layout.alpha, TypeFloat, width, layout.height, photoLike);
    case TypeU16:
        return makePlane<unsigned short>(layout.space, layout.alpha, TypeU16, width, layout.height, scaled(65535));
    default:
        return makePlane<unsigned char>(layout.space, layout.alpha, TypeU8, width, layout.height, scaled(255));
    }
}

TEST(TiffSaveProcessing, BlocksWrittenOnSeveralThreadsEqualOneThreadsBytes)
{
    constexpr unsigned short II = BaseReadWrite::LittleEndian;
    constexpr unsigned short MM = BaseReadWrite::BigEndian;
    // Stands in the stripRows column of the table, where zero means tiles.
    constexpr unsigned Tiles = 0;
    // Heights are no multiple of the strips, the tiles or the rows the threads take at once; 300
    // rows cross a tile row of the plane. Edge tiles are padded as the tiles before left them.
    const BlockLayout layouts[] = {
        { "16-bit RGB, none, strips of 20, II", CsRGB, false, TypeU16, 1, 1, II, 45, 300, 20 },
        { "16-bit RGB, none, strips of 20, MM", CsRGB, false, TypeU16, 1, 1, MM, 45, 131, 20 },
        { "8-bit RGB, none, strips of one row", CsRGB, false, TypeU8, 1, 1, II, 45, 61, 1 },
        { "16-bit RGB and alpha, LZW, separate, MM", CsRGB, true, TypeU16, 5, 2, MM, 45, 61, 7 },
        { "8-bit RGB, Deflate, strips of 7", CsRGB, false, TypeU8, 8, 1, II, 45, 61, 7 },
        { "8-bit RGB, old Deflate code, strips taller than a tile", CsRGB, false, TypeU8, 32946, 1, II, 45, 300, 257 },
        { "8-bit gray, PackBits, strips of 100", CsGray, false, TypeU8, 32773, 1, II, 45, 300, 100 },
        { "8-bit gray and alpha, PackBits, separate", CsGray, true, TypeU8, 32773, 2, MM, 45, 61, 7 },
        { "8-bit Lab, LZW", CsLab, false, TypeU8, 5, 1, II, 45, 61, 7 },
        { "16-bit Lab, Deflate, separate, MM", CsLab, false, TypeU16, 8, 2, MM, 45, 61, 7 },
        { "float RGB, Deflate, MM", CsRGB, false, TypeFloat, 8, 1, MM, 45, 61, 7 },
        { "float Lab and alpha, none, separate", CsLab, true, TypeFloat, 1, 2, II, 45, 61, 7 },
        { "8-bit CMYK, LZW, separate", CsCMYK, false, TypeU8, 5, 2, II, 45, 61, 7 },
        { "8-bit RGB, JPEG, strips of 16", CsRGB, false, TypeU8, 7, 1, II, 45, 61, 16 },
        { "8-bit RGB, JPEG, strips of 7", CsRGB, false, TypeU8, 7, 1, MM, 45, 61, 7 },
        { "8-bit gray, JPEG", CsGray, false, TypeU8, 7, 1, II, 45, 61, 8 },
        { "8-bit CMYK, JPEG", CsCMYK, false, TypeU8, 7, 1, II, 45, 61, 8 },
        { "16-bit RGB, one row, separate", CsRGB, false, TypeU16, 1, 2, II, 45, 1, 20 },
        { "16-bit RGB, one row, LZW", CsRGB, false, TypeU16, 5, 1, MM, 45, 1, 20 },
        { "16-bit RGB, none, tiles with edges both ways", CsRGB, false, TypeU16, 1, 1, II, 45, 61, Tiles, { 16, 16 } },
        { "8-bit RGB and alpha, LZW, separate tiles, MM", CsRGB, true, TypeU8, 5, 2, MM, 45, 61, Tiles, { 32, 16 } },
        { "float Lab, Deflate, tiles", CsLab, false, TypeFloat, 8, 1, II, 45, 61, Tiles, { 16, 32 } },
        { "8-bit gray, PackBits, tiles wider than the image", CsGray, false, TypeU8, 32773, 1, II, 10, 61, Tiles,
            { 16, 16 } },
        { "16-bit CMYK, none, separate tiles larger than the image", CsCMYK, false, TypeU16, 1, 2, MM, 45, 10, Tiles,
            { 64, 16 } },
        { "8-bit RGB, none, one row of tiles", CsRGB, false, TypeU8, 1, 1, II, 45, 1, Tiles, { 16, 16 } },
        { "8-bit RGB, JPEG, tiles", CsRGB, false, TypeU8, 7, 1, II, 45, 61, Tiles, { 16, 16 } },
    };
    for (const BlockLayout& layout : layouts) {
        // Built once per layout and used for all three saves, so a difference between them can
        // only come from the writing.
        const PixelPlane plane = layoutPlane(layout);
        const Written one = writeLayout(layout, plane, 1);
        // Without this check a save that wrote no blocks would match another empty one and pass.
        ASSERT_FALSE(one.offsets.empty()) << layout.name;
        for (int threads : { 2, 5 }) {
            const Written many = writeLayout(layout, plane, threads);
            // Compared inside EXPECT_TRUE so that a mismatch reports the layout and thread count
            // without printing both files in full.
            EXPECT_TRUE(many.bytes == one.bytes) << layout.name << ", " << threads << " threads";
            // Blocks finished out of turn must still be listed in file order, so the lists are
            // compared element by element.
            EXPECT_EQ(many.offsets, one.offsets) << layout.name << ", " << threads << " threads";
            EXPECT_EQ(many.byteCounts, one.byteCounts) << layout.name << ", " << threads << " threads";
            EXPECT_EQ(many.rowsPerStrip, one.rowsPerStrip) << layout.name << ", " << threads << " threads";
        }
    }
}

} // namespace test_tiffsaveprocessing
