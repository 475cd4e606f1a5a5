// The PNG file structure: the row filter the writer picks, the cutting of image data into IDAT
// chunks, the iCCP name, the preview scale, reduced reads and the progress of interlaced reads.

#include "base/progressdata.h"
#include "formats/png/pngfilestruct.h"
#include "formats/png/pngproxy.h"
#include "support/pngfiles.h"
#include "support/pngload.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace test_pngfilestruct {

using namespace Nuvra;
using namespace Nuvra::Test;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;

// The filter-type bytes the writer chose for the rows, written through the plain codec.
std::vector<int> ChosenFilters(const std::vector<std::vector<unsigned char>>& rows, int samplesPerPixel)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadWrite);
    PngFileStruct file(&device);
    // Sub and the other filters that look to the left step back by one whole pixel, so the writer
    // has to know how many samples make one.
    file.samplesPerPixel = uint8_t(samplesPerPixel);
    std::vector<int> filters;
    for (const auto& row : rows) {
        // The size before the write is the place where the row's filter byte will land. This works
        // because the plain codec puts each row into the device at once and uncompressed.
        const qsizetype at = bytes.size();
        file.WriteScanline(row.data(), unsigned(row.size()));
        filters.push_back(int(uint8_t(bytes[at])));
    }
    return filters;
}

TEST(PngFileStruct, WriterPicksTheLowestEntropyFilter)
{
    // Sub turns the ramp into one 0 and eleven 1s, about 0.4 bits per byte, where twelve different
    // values take about 3.6. The flat row already has entropy 0 unfiltered, so nothing can beat
    // None there.
    const std::vector<unsigned char> flat(16, 5), ramp = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
    const struct
    {
        const char* name;
        std::vector<std::vector<unsigned char>> rows;
        int samplesPerPixel;
        // One filter type per row: 0 None, 1 Sub, 2 Up. For 9, 200, 9, 200, Sub gives 9, 191, 65,
        // 191 modulo 256, which is 1.5 bits against 1 bit for None. A repeated row becomes all
        // zeros under Up. A single RGB pixel has no left neighbour, so Sub changes nothing and the
        // tie goes to None.
        std::vector<int> filters;
    } cases[] = {
        { "a flat first row stays unfiltered", { flat }, 1, { 0 } },
        { "a ramp as first row takes Sub", { ramp }, 1, { 1 } },
        { "only None and Sub compete on the first row", { { 9, 200, 9, 200 } }, 1, { 0 } },
        { "a row repeating the one above takes Up", { { 1, 77, 3, 200, 9 }, { 1, 77, 3, 200, 9 } }, 1, { 0, 2 } },
        { "one RGB pixel: Sub equals None, and None wins the tie", { { 10, 20, 30 } }, 3, { 0 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChosenFilters(c.rows, c.samplesPerPixel), c.filters) << c.name;
}

TEST(PngFileStruct, SixteenBitRowsAreStoredBigEndian)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadWrite);
    PngFileStruct file(&device);
    file.samplesPerPixel = 1;
    // With two equal samples None has the lower entropy (1 bit against 1.5 for Sub), so the row is
    // stored as it is and the byte order can be read off directly.
    const unsigned short row[2] = { 0x0102, 0x0102 };
    file.WriteScanline(row, 2);
    // Skips the filter byte in front of the row.
    EXPECT_EQ(bytes.mid(1), QByteArray("\x01\x02\x01\x02", 4));
}

// Data lengths of the IDAT chunks a proxy writes for the pieces.
std::vector<uint32_t> ChunkLengths(const std::vector<int>& pieces)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadWrite);
    {
        PngProxy proxy(&device, {});
        // The temporary array lives only until the end of the statement, so the proxy can't rely
        // on the pointer after the call.
        for (int piece : pieces)
            proxy.WriteBuffer(reinterpret_cast<const unsigned char*>(QByteArray(piece, 'x').constData()), piece);
        // Pieces still waiting for a full chunk are written now, which is where the last 3616
        // bytes of the first case come from. It must happen before bytes is taken apart.
        proxy.close();
    }
    std::vector<uint32_t> lengths;
    // A chunk is its length, type and CRC of four bytes each plus the data, so 12 bytes is the
    // least that can follow and 12 + length leads to the next one.
    for (qsizetype at = 0; at + 12 <= bytes.size();) {
        const uint32_t length = qFromBigEndian<uint32_t>(bytes.constData() + at);
        EXPECT_EQ(bytes.mid(at + 4, 4), QByteArray("IDAT"));
        // The CRC covers the type and the data but not the length field, so the body starts at the
        // type.
        const QByteArray body = bytes.mid(at + 4, 4 + qsizetype(length));
        EXPECT_EQ(qFromBigEndian<uint32_t>(bytes.constData() + at + 8 + length),
            uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
        lengths.push_back(length);
        at += 12 + qsizetype(length);
    }
    return lengths;
}

TEST(PngFileStruct, ImageDataIsCutIntoChunks)
{
    const struct
    {
        const char* name;
        std::vector<int> pieces;
        // Pieces are gathered until they reach at least 8192 bytes and are not split: two of 4096
        // fill a chunk exactly, while pieces of 3000 need three and give 9000. Without data there
        // is no chunk, not even an empty one.
        std::vector<uint32_t> lengths;
    } cases[] = {
        { "pieces of 4096", { 4096, 4096, 4096, 4096, 3616 }, { 8192, 8192, 3616 } },
        { "pieces of 3000", { 3000, 3000, 3000, 3000, 3000, 3000 }, { 9000, 9000 } },
        { "one small piece", { 10 }, { 10 } },
        { "nothing written", {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChunkLengths(c.pieces), c.lengths) << c.name;
}

TEST(PngFileStruct, ProfileName)
{
    const struct
    {
        const char* name;
        QString description;
        // A profile name in PNG has 1 to 79 characters, so an empty description is replaced and a
        // long one is cut.
        QByteArray stored;
    } cases[] = {
        { "empty description", QString(), "P" },
        { "100 characters", QString(100, QLatin1Char('d')), QByteArray(79, 'd') },
        { "a plain name", QStringLiteral("Mine"), "Mine" },
    };
    for (const auto& c : cases) {
        CMM::cProfile::ptr_t profile = CMM::cProfile::Create_sRGB();
        profile->SetTag(CMM::icSigProfileDescriptionTag, c.description);
        QByteArray bytes;
        QBuffer device(&bytes);
        device.open(QIODevice::ReadWrite);
        PngFileStruct file(&device);
        file.WriteProfile(profile);
        ASSERT_EQ(bytes.mid(4, 4), QByteArray("iCCP")) << c.name;
        // The name starts after the length and type, at byte 8, and runs to the first zero. For
        // "Mine" that zero is at 12, giving 12 - 8 = 4 characters.
        EXPECT_EQ(bytes.mid(8, bytes.indexOf('\0', 8) - 8), c.stored) << c.name;
    }
}

TEST(PngFileStruct, PreviewScale)
{
    const struct
    {
        uint32_t width, height;
        // The scale is the largest of 1, 2, 4 and 8 that leaves the longer side at or above the
        // limit. 4000 / 4 = 1000 still reaches 512 but 4000 / 8 = 500 does not, hence 4; 1023 / 2
        // falls just short, hence 1. With a limit of 128 even 16 would do, but 8 is the most.
        unsigned limit, scale;
    } cases[] = {
        { 4000, 3000, 512, 4 },
        { 1024, 10, 512, 2 },
        { 1023, 1023, 512, 1 },
        { 4000, 3000, 128, 8 },
        { 4096, 1, 512, 8 },
    };
    for (const auto& c : cases) {
        // The scale depends on width and height alone, so no device is needed.
        PngFileStruct file(nullptr);
        file.width = c.width;
        file.height = c.height;
        EXPECT_EQ(file.PreviewScale(c.limit), c.scale) << c.width << " x " << c.height << " for " << c.limit;
    }
}

// Reads the header of bytes held by the caller.
struct Opened
{
    explicit Opened(const QByteArray& file)
        : bytes(file)
    {
        // The buffer points at the member and not at the caller's array, so the object keeps its
        // own bytes alive.
        device.setBuffer(&bytes);
        device.open(QIODevice::ReadOnly);
        owned = std::make_unique<PngFileStruct>(&device);
        owned->ReadHeader();
    }
    QByteArray bytes;
    QBuffer device;
    // Declared last and so destroyed first, while the device it reads from still exists.
    std::unique_ptr<PngFileStruct> owned;
    PngFileStruct& structure() { return *owned; }
};

std::vector<uint16_t> Subsampled(const std::vector<uint16_t>& full, int width, int height, int c, unsigned scale)
{
    // The reference for a reduced read: it keeps the pixels whose x and y are multiples of scale.
    // A width of 10 at scale 4 keeps columns 0, 4 and 8, so a partial block at the edge still
    // yields a pixel.
    std::vector<uint16_t> out;
    for (int y = 0; y < height; y += int(scale))
        for (int x = 0; x < width; x += int(scale))
            for (int j = 0; j < c; ++j)
                out.push_back(full[(size_t(y) * width + x) * c + j]);
    return out;
}

TEST(PngFileStruct, ReducedReadsKeepTheTopLeftPixelOfEachBlock)
{
    for (int interlace : { 0, 1 }) {
        for (const auto& size : { SizeT<int>(10, 10), SizeT<int>(17, 5), SizeT<int>(1, 9) }) {
            PngImage image;
            image.width = uint32_t(size.width);
            image.height = uint32_t(size.height);
            image.colorType = 2;
            image.interlace = interlace;
            FillRandom(image, unsigned(size.width * 7 + interlace));
            const QByteArray file = EncodePng(image);
            const PngLoadResult full = LoadPng(file);
            ASSERT_TRUE(full.ok);
            const std::vector<uint16_t> all = PlaneSamples(full.plane);
            for (unsigned scale : { 1u, 2u, 4u, 8u }) {
                const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height) + " interlace "
                    + std::to_string(interlace) + " scale " + std::to_string(scale);
                // Each read gets a structure that has just read its header, because reading the
                // image uses up the device.
                Opened scaled(file);
                PixelPlane plane;
                scaled.structure().ReadScaledImage(plane, scale, nullptr);
                // Rounded up to match the partial blocks: 17 columns at scale 4 give (17 + 3) / 4
                // = 5.
                EXPECT_EQ(plane.width(), int((size.width + scale - 1) / scale)) << name;
                EXPECT_EQ(plane.height(), int((size.height + scale - 1) / scale)) << name;
                EXPECT_EQ(PlaneSamples(plane), Subsampled(all, size.width, size.height, 4, scale)) << name;

                // The full read with a preview of the same reduction.
                Opened both(file);
                PixelPlane whole, preview;
                // Derives a limit that leads back to the scale: a longer side of 17 at scale 4
                // gives 17 / 4 = 4, and 17 / 8 would fall below that, so the preview is reduced by
                // 4.
                const unsigned limit = std::max(1u, unsigned(std::max(size.width, size.height)) / scale);
                both.structure().ReadImage(whole, preview, limit, nullptr);
                // Making the preview along the way must leave the full image as it was.
                EXPECT_EQ(PlaneSamples(whole), all) << name;
                EXPECT_EQ(PlaneSamples(preview),
                    Subsampled(all, size.width, size.height, 4, both.structure().PreviewScale(limit)))
                    << name;
            }
        }
    }
}

TEST(PngFileStruct, InterlacedProgressAndCancel)
{
    PngImage image;
    image.width = 3;
    image.height = 3;
    image.interlace = 1;
    FillRandom(image, 5);
    ProgressData progress;
    const PngLoadResult loaded = LoadPng(EncodePng(image), false, &progress);
    ASSERT_TRUE(loaded.ok);
    // Progress counts rows of passes, not rows of the image. Passes 2 and 3 start at column 4 and
    // row 4, outside a 3 x 3 image. Pass 6 takes column 1 of rows 0 and 2, so the sum is 1 + 1 + 1
    // + 2 + 1 = 6.
    EXPECT_EQ(progress.done(), 6) << "passes 1, 4, 5, 6 (two rows) and 7; 2 and 3 have no pixels";

    ProgressData canceled;
    // Set before the load starts. A canceled read counts as a failure with its own text, not as a
    // partly loaded image.
    canceled.setCanceled();
    const PngLoadResult stopped = LoadPng(EncodePng(image), false, &canceled);
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.error, QStringLiteral("Canceled by user"));
}

} // namespace test_pngfilestruct
