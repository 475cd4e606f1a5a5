// DNG lossy JPEG tiles and strips: streams written here with libjpeg decode to exactly what
// libjpeg itself gives for the same stream (at the owner's position, past other data), and
// streams wider or shorter than the room, cut short or damaged never write past the room nor
// count rows of filler.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/dnglossyjpegcodec.h"
#include "formats/fileformaterror.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace test_dnglossyjpegcodec {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;
using Bytes = std::vector<unsigned char>;

// Compares a tile codec and a strip codec with libjpeg's own decoder and checks what they do with
// bad input. Encode makes a stream in memory, Reference decodes it with libjpeg alone, and Source
// puts bytes behind the owner that a codec reads from. A test seeks the owner to the stream, calls
// Reset, which throws FileFormatError on a stream it refuses, and then calls DecodeRow: once for a
// whole tile, once per line for a strip. Buffers are filled with 0xEE beforehand, so a write
// outside the room shows up as a changed byte.
struct Source
{
    explicit Source(const Bytes& bytes)
        : data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
    }
    // The order of these three members matters: buffer points at data and owner at buffer, and
    // members are destroyed in reverse order, so none outlives what it points to.
    QByteArray data;
    QBuffer buffer;
    BaseReadWrite owner { &buffer, BaseReadWrite::BigEndian };
};

// A smooth picture with some noise, so that every block carries coefficients.
Bytes Encode(int width, int height, int components, bool progressive = false)
{
    // The seed depends on the size alone, so a given size gives the same picture on every run.
    std::mt19937 random(unsigned(width * 31 + height));
    Bytes pixels(size_t(width * height * components));
    // The ramp reaches at most 199 and the noise at most 49, so the sum of 248 fits a byte without
    // wrapping. With three components, i = 60 gives 60 * 7 / 3 = 140 plus noise.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>((i * 7 / size_t(components)) % 200 + random() % 50);
    jpeg_compress_struct c {};
    jpeg_error_mgr error {};
    // The error manager has to be in place before jpeg_create_compress, which already reports its
    // own errors through it.
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Starting from a null pointer and size 0, libjpeg allocates the output itself and enlarges it
    // as needed; out and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = components;
    c.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // The defaults are derived from in_color_space, so that is set first. They also overwrite the
    // compression settings, so quality and progression have to come after them.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    // libjpeg advances next_scanline itself with each line written, which both ends the loop and
    // selects the next row of pixels.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = pixels.data() + size_t(c.next_scanline) * size_t(width * components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes stream(out, out + size);
    // jpeg_destroy_compress leaves the memory destination's buffer to the caller, so it is
    // released here, after the copy.
    free(out);
    return stream;
}

// What libjpeg gives for the whole stream.
Bytes Reference(const Bytes& stream)
{
    jpeg_decompress_struct d {};
    jpeg_error_mgr error {};
    // libjpeg's standard handler ends the process on a fatal error, so only well-formed streams
    // belong here; the damaged ones go to the codecs alone.
    d.err = jpeg_std_error(&error);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, stream.data(), static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    // The output dimensions are read after jpeg_start_decompress, which settles them.
    const size_t line = size_t(d.output_width) * size_t(d.output_components);
    Bytes out(line * d.output_height);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = out.data() + line * d.output_scanline;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return out;
}

// The tile is fetched in one request and the strip line by line, and both must equal the same
// reference. 16 x 16 fills its blocks exactly, while 37 x 21 leaves partly used blocks at the
// right and bottom edges.
TEST(LossyJpegCodec, TilesAndStripsDecodeAsLibjpegDoes)
{
    for (int components : { 1, 3 }) {
        for (auto [width, height] : { std::pair { 16, 16 }, std::pair { 37, 21 } }) {
            const std::string name
                = std::to_string(components) + " x " + std::to_string(width) + " x " + std::to_string(height);
            const Bytes jpeg = Encode(width, height, components);
            const Bytes expected = Reference(jpeg);
            // Bytes before the stream stand for the rest of the file.
            Bytes file(33, 0x5A);
            file.insert(file.end(), jpeg.begin(), jpeg.end());

            Source tileSource(file);
            TileLossyJpegCodec tile(&tileSource.owner);
            // Reset starts at the owner's current position, so the seek past the 33 leading bytes
            // has to come first.
            ASSERT_TRUE(tileSource.owner.Seek(33));
            tile.Reset();
            // Eight extra bytes follow the tile; they must still be 0xEE after decoding.
            Bytes decoded(expected.size() + 8, 0xEE);
            EXPECT_EQ(tile.DecodeRow(decoded.data(), int(expected.size())), int(expected.size())) << name;
            EXPECT_EQ(Bytes(decoded.begin(), decoded.begin() + long(expected.size())), expected) << name;
            EXPECT_EQ(std::count(decoded.end() - 8, decoded.end(), 0xEE), 8) << name;

            Source stripSource(file);
            StripLossyJpegCodec strip(&stripSource.owner);
            ASSERT_TRUE(stripSource.owner.Seek(33));
            strip.Reset();
            const int line = width * components;
            Bytes rows;
            Bytes row(static_cast<size_t>(line));
            for (int r = 0; r < height; ++r) {
                ASSERT_EQ(strip.DecodeRow(row.data(), line), line) << name << " row " << r;
                rows.insert(rows.end(), row.begin(), row.end());
            }
            EXPECT_EQ(rows, expected) << name;
            EXPECT_EQ(strip.DecodeRow(row.data(), line), 0) << name << ": past the last line";
        }
    }
}

// Each bad stream may end in an exception from Reset or in a short count from DecodeRow; both are
// accepted as long as the count and the bytes written stay within bounds.
TEST(LossyJpegCodec, MalformedTilesFailCleanly)
{
    const int width = 24, height = 16;
    const Bytes good = Encode(width, height, 1);
    const int full = width * height;
    Bytes damagedHeader = good;
    damagedHeader[0] = 0;
    Bytes damagedData = good;
    // The second half becomes 0xFF except for the last two bytes, so the end-of-image marker
    // survives and only the entropy-coded data is spoiled.
    for (size_t i = damagedData.size() / 2; i < damagedData.size() - 2; ++i)
        damagedData[i] = 0xFF;

    struct Case
    {
        std::string name;
        Bytes stream;
        int room;
        // Whole scanlines the result may at most count.
        int mostLines;
    };
    // A full picture is 24 * 16 = 384 bytes. A room of 379 would hold 15 whole lines, yet the
    // limit is 0, because a tile that does not fit delivers nothing. A room of 384 + 72 = 456 may
    // still count only the 16 lines that exist.
    const std::vector<Case> cases = {
        { "wider than the tile", good, full / 2, 0 },
        { "room a little short", good, full - 5, 0 },
        { "fewer lines than the room", good, full + 3 * width, height },
        { "data cut in the middle", Bytes(good.begin(), good.begin() + long(good.size() / 2)), full, height - 1 },
        { "entropy data damaged", damagedData, full, height },
        { "no start of image", damagedHeader, full, 0 },
        { "header cut", Bytes(good.begin(), good.begin() + 40), full, 0 },
        { "empty", {}, full, 0 },
    };
    for (const Case& c : cases) {
        Source source(c.stream);
        TileLossyJpegCodec codec(&source.owner);
        // The strip's room is a half line: one line never fits.
        Source stripSource(c.stream);
        StripLossyJpegCodec strip(&stripSource.owner);
        bool started = true;
        // If the tile's Reset throws, the strip's is not reached, so the strip is checked only
        // when both have started. The tile's DecodeRow is called even after a failed Reset and
        // must then still return a count within the limit.
        try {
            codec.Reset();
            strip.Reset();
        } catch (const FileFormatError& e) {
            EXPECT_FALSE(e.message().isEmpty()) << c.name;
            started = false;
        }
        Bytes room(size_t(c.room) + 16, 0xEE);
        const int got = codec.DecodeRow(room.data(), c.room);
        EXPECT_GE(got, 0) << c.name;
        EXPECT_LE(got, c.mostLines * width) << c.name;
        // With one component a line is exactly width bytes, so any remainder would mean part of a
        // line was counted.
        EXPECT_EQ(got % width, 0) << c.name << ": a partial line was counted";
        EXPECT_EQ(std::count(room.begin() + long(c.room), room.end(), 0xEE), 16) << c.name << ": written past the room";
        if (started) {
            Bytes half(width / 2 + 4, 0xEE);
            EXPECT_EQ(strip.DecodeRow(half.data(), width / 2), 0) << c.name;
            EXPECT_EQ(std::count(half.begin(), half.end(), 0xEE), long(half.size())) << c.name;
        }
    }
}

// The frame's height and width as its start-of-frame marker (any of SOF0..SOF2) declares them.
Bytes WithFrame(Bytes stream, unsigned width, unsigned height)
{
    // The search starts after the two-byte start-of-image marker, and its bound keeps the highest
    // index written, i + 8, inside the stream.
    for (size_t i = 2; i + 9 < stream.size(); ++i) {
        if (stream[i] == 0xFF && stream[i + 1] >= 0xC0 && stream[i + 1] <= 0xC2) {
            // After the marker come two length bytes and one precision byte, so height starts at
            // offset 5 and width at 7, high byte first: 60000 is stored as 0xEA, 0x60.
            stream[i + 5] = static_cast<unsigned char>(height >> 8);
            stream[i + 6] = static_cast<unsigned char>(height);
            stream[i + 7] = static_cast<unsigned char>(width >> 8);
            stream[i + 8] = static_cast<unsigned char>(width);
            return stream;
        }
    }
    ADD_FAILURE() << "no start of frame";
    return stream;
}

// A stream of several scans makes libjpeg keep the whole image's coefficients from its start: a
// few bytes that declare a huge frame are refused before, by the place's own size or by the JPEG
// reader's limit, and a frame that fits starts as before.
TEST(LossyJpegCodec, AFrameLargerThanItsPlaceIsRefusedBeforeItStarts)
{
    const Bytes small = Encode(16, 16, 3, true);
    struct Case
    {
        const char* name;
        unsigned width, height; // declared
        // 768 admits the 16 x 16 frame but not 4000 x 4000. ~0ull takes this bound out of play,
        // leaving only the reader's limit. In the last case 1.2 billion declared pixels are below
        // the bound of 2.4 billion, so again the reader's limit must refuse.
        unsigned long long placePixels; // the codec's bound
        bool refused;
    } cases[] = {
        { "a frame that fits its place", 16, 16, 16 * 16 * 3, false },
        { "a frame larger than its tile", 4000, 4000, 16 * 16 * 3, true },
        { "a frame past the JPEG reader's limit", 60000, 60000, ~0ull, true },
        { "a frame past it declared in a strip of a larger picture", 40000, 30000, 40000ull * 60000, true },
    };
    for (const Case& c : cases) {
        const Bytes stream = WithFrame(small, c.width, c.height);
        Source tileSource(stream);
        TileLossyJpegCodec tile(&tileSource.owner, c.placePixels);
        Source stripSource(stream);
        StripLossyJpegCodec strip(&stripSource.owner, c.placePixels);
        for (LossyJpegCodec* codec : { static_cast<LossyJpegCodec*>(&tile), static_cast<LossyJpegCodec*>(&strip) }) {
            bool refused = false;
            try {
                codec->Reset();
            } catch (const FileFormatError& e) {
                refused = true;
                // The exact text is compared, so both kinds of refusal have to carry this same
                // message.
                EXPECT_EQ(e.message(), QStringLiteral("Damaged file!")) << c.name;
            }
            EXPECT_EQ(refused, c.refused) << c.name << (codec == &tile ? ", tile" : ", strip");
        }
    }
}

// Only one of the 16 lines is read before the second Reset, so 15 are still pending when it fails
// on four bytes that are no JPEG. DecodeRow must then return 0 and not continue with those lines.
TEST(LossyJpegCodec, AFailedResetDeliversNothingOfTheLastStream)
{
    const Bytes good = Encode(16, 16, 1);
    Bytes file = good;
    file.insert(file.end(), { 0x00, 0x01, 0x02, 0x03 });
    Source source(file);
    StripLossyJpegCodec strip(&source.owner);
    strip.Reset();
    Bytes row(16);
    ASSERT_EQ(strip.DecodeRow(row.data(), 16), 16);
    ASSERT_TRUE(source.owner.Seek(good.size()));
    EXPECT_THROW(strip.Reset(), FileFormatError);
    EXPECT_EQ(strip.DecodeRow(row.data(), 16), 0);
}

} // namespace test_dnglossyjpegcodec
