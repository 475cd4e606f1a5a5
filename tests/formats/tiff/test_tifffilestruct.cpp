/*
 * Builds TIFF directories in memory as lists of tag names and values, and checks how
 * TiffFileStruct accepts or refuses them without needing a real TIFF file. grayStrip gives a base
 * directory, with and without derive variants of it, and directoryOf turns the result into the
 * node tree that SetDirectory takes. Structure supplies the device, whose size counts when strip
 * offsets and byte counts are checked. SetDirectory has to come first, because SetCodec,
 * TargetColorSpace and CheckDirectory work from the fields it fills. Tables that need a structure
 * make a new one per case, so one case cannot affect the next.
 */
#include "formats/codecs/tifflzwcodec.h"
#include "formats/codecs/tiffpackbitscodec.h"
#include "formats/codecs/tiffzipcodec.h"
#include "formats/fileformaterror.h"
#include "formats/tiff/tifffilestruct.h"

#include <QBuffer>
#include <QByteArray>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace test_tifffilestruct {

using namespace Nuvra::Document::FileFormat;

using Tags = std::vector<std::pair<QByteArray, std::vector<QVariant>>>;

// Tags become child nodes in list order, each with its values in order. Tags are identified by
// name, not by their numeric TIFF code, so a misspelt name in a case would amount to a different
// tag.
PContainerNode directoryOf(const Tags& tags)
{
    PContainerNode directory("IFD0");
    for (const auto& [name, values] : tags) {
        PDataNode node;
        node->name = name;
        for (const QVariant& v : values)
            node.AddValue(v);
        directory.AddNode(node);
    }
    return directory;
}

// A minimal valid 16 x 8 gray strip directory; cases add or replace tags.
Tags grayStrip()
{
    // The numbers agree with each other: 16 x 8 pixels of one 8-bit sample are 128 bytes, and 8 +
    // 128 = 136 lies well inside the 4096 bytes of Structure. A case that changes size or depth
    // has to adjust StripByteCounts as well, or it fails for being stored short.
    return {
        { "ImageWidth", { 16u } },
        { "ImageLength", { 8u } },
        { "BitsPerSample", { 8 } },
        { "SamplesPerPixel", { 1 } },
        { "PhotometricInterpretation", { 1 } },
        { "StripOffsets", { 8u } },
        { "StripByteCounts", { 128u } },
    };
}

// Takes the tags by value, so the base list stays untouched and calls can be nested. An existing
// tag keeps its place and gets the new values; an unknown name is appended, so the helper never
// creates a duplicate.
Tags with(Tags tags, const QByteArray& name, std::vector<QVariant> values)
{
    for (auto& [n, v] : tags)
        if (n == name) {
            v = std::move(values);
            return tags;
        }
    tags.push_back({ name, std::move(values) });
    return tags;
}

// Removing a name that is not in the list changes nothing.
Tags without(Tags tags, const QByteArray& name)
{
    std::erase_if(tags, [&](const auto& tag) { return tag.first == name; });
    return tags;
}

// A TiffFileStruct with the device it reads from. The member order matters: the buffer refers to
// data and the structure is built on the buffer, and destruction in reverse order ends the users
// before what they use.
struct Structure
{
    // The content is zeros, since these tests decode no pixels; the length of 4096 is what offsets
    // and counts are measured against.
    Structure()
        : data(4096, '\0')
    {
        // The byte array has to be set before opening, as QBuffer does not accept a new one while
        // it is open.
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
        tiff = std::make_unique<TiffFileStruct>(&buffer);
    }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff;
};

TEST(TiffFileStruct, NullDeviceIsRefused)
{
    try {
        TiffFileStruct tiff(nullptr);
        // Reached only if the constructor did not throw; without this line a silently accepted
        // null device would pass the test.
        ADD_FAILURE() << "no device";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.message(), QString("Can not create TiffFileStruct!"));
    }
}

TEST(TiffFileStruct, SetDirectoryAcceptsRefusesAndThrows)
{
    // SetDirectory answers in three ways: true, false for a directory it declines, or a
    // FileFormatError for one it reports with a message. The table keeps the last two apart.
    enum Outcome { Accepted, Refused, Throws };
    struct Case
    {
        const char* name;
        Tags tags;
        Outcome outcome;
        // Compared only when an exception arrives, so accepted and refused cases leave it empty.
        QString message;
        // Looks at the resulting fields after acceptance; an empty function means acceptance alone
        // is tested.
        std::function<bool(const TiffFileStruct&)> check;
    };
    // A TIFF colour map stores all reds, then all greens, then all blues, here 256 of each.
    // Distinct values show whether the three runs are split correctly; the largest, 767 x 85 =
    // 65195, still fits 16 bits.
    std::vector<QVariant> map768;
    for (unsigned i = 0; i < 768; ++i)
        map768.push_back(i * 85);
    // Several cases pin down what is inferred when the photometric tag is absent. One sample gives
    // 0, or 3 if there is a colour map; four samples give 5, or 2 if an extra sample is declared;
    // two samples without extras are refused. Strip offsets are required at this stage but byte
    // counts are not, and a tile width without a tile length leaves the image in strips.
    const Case cases[] = {
        { "one by one", with(with(grayStrip(), "ImageWidth", { 1u }), "ImageLength", { 1u }), Accepted, {},
            [](const TiffFileStruct& t) { return t.width == 1 && t.height == 1 && t.rowsPerStrip == 1; } },
        { "no width", without(grayStrip(), "ImageWidth"), Throws, "Image width is zero!", {} },
        { "zero height", with(grayStrip(), "ImageLength", { 0u }), Throws, "Image height is zero!", {} },
        { "depth 0", with(grayStrip(), "BitsPerSample", { 0 }), Throws, "Invalid bit depth!", {} },
        { "depth 65", with(grayStrip(), "BitsPerSample", { 65 }), Throws, "Invalid bit depth!", {} },
        { "depth 64 kept for the reader to decide", with(grayStrip(), "BitsPerSample", { 64 }), Accepted, {},
            [](const TiffFileStruct& t) { return t.bitsPerSample == 64; } },
        { "old Deflate code", with(grayStrip(), "Compression", { 32946 }), Accepted, {},
            [](const TiffFileStruct& t) { return t.compression == 32946; } },
        { "LZMA named", with(grayStrip(), "Compression", { 34925 }), Throws, "Unsupported compression: LZMA", {} },
        { "unknown code in decimal", with(grayStrip(), "Compression", { 9 }), Throws, "Unsupported compression: 9",
            {} },
        { "orientation 9 keeps the default", with(grayStrip(), "Orientation", { 9 }), Accepted, {},
            [](const TiffFileStruct& t) { return t.orientation == 3; } },
        { "orientation 6", with(grayStrip(), "Orientation", { 6 }), Accepted, {},
            [](const TiffFileStruct& t) { return t.orientation == 6; } },
        { "one sample without photometric", without(grayStrip(), "PhotometricInterpretation"), Accepted, {},
            [](const TiffFileStruct& t) { return t.photometric == 0; } },
        { "one sample with a colour map", with(without(grayStrip(), "PhotometricInterpretation"), "ColorMap", map768),
            Accepted, {},
            [](const TiffFileStruct& t) {
                // Entry 1 takes red from position 1, green from 257 and blue from 513, so the
                // expected values are 85, 21845 and 43605. Both products are below 65536, so the
                // mask leaves them as they are.
                return t.photometric == 3 && t.colorMap.size() == 256 && t.colorMap[1].red == 85
                    && t.colorMap[1].green == ((256 + 1) * 85 & 0xFFFF)
                    && t.colorMap[1].blue == ((512 + 1) * 85 & 0xFFFF);
            } },
        { "four samples are CMYK", with(without(grayStrip(), "PhotometricInterpretation"), "SamplesPerPixel", { 4 }),
            Accepted, {}, [](const TiffFileStruct& t) { return t.photometric == 5; } },
        { "four samples with an extra are RGB",
            with(with(without(grayStrip(), "PhotometricInterpretation"), "SamplesPerPixel", { 4 }), "ExtraSamples",
                { 2 }),
            Accepted, {}, [](const TiffFileStruct& t) { return t.photometric == 2; } },
        { "two samples without extras",
            with(without(grayStrip(), "PhotometricInterpretation"), "SamplesPerPixel", { 2 }), Refused, {}, {} },
        { "YCbCr with 8 bits", with(grayStrip(), "PhotometricInterpretation", { 6 }), Accepted, {}, {} },
        { "YCbCr with 16 bits", with(with(grayStrip(), "PhotometricInterpretation", { 6 }), "BitsPerSample", { 16 }),
            Refused, {}, {} },
        { "photometric 7", with(grayStrip(), "PhotometricInterpretation", { 7 }), Refused, {}, {} },
        { "subsampling 1, 2", with(grayStrip(), "YCbCrSubSampling", { 1, 2 }), Refused, {}, {} },
        { "subsampling 4, 2", with(grayStrip(), "YCbCrSubSampling", { 4, 2 }), Accepted, {},
            [](const TiffFileStruct& t) { return t.ycbcrSubsampling[0] == 4 && t.ycbcrSubsampling[1] == 2; } },
        { "extra samples 0, 2 and 3", with(grayStrip(), "ExtraSamples", { 0, 2, 3 }), Accepted, {},
            [](const TiffFileStruct& t) {
                // The value 3 is dropped, while 0 and 2 are kept in order.
                return t.extraSamples == std::vector<unsigned> { 0, 2 };
            } },
        { "no offsets", without(grayStrip(), "StripOffsets"), Refused, {}, {} },
        { "no byte counts", without(grayStrip(), "StripByteCounts"), Accepted, {}, {} },
        { "only tile width: strips", with(grayStrip(), "TileWidth", { 16 }), Accepted, {},
            [](const TiffFileStruct& t) { return !t.tiled; } },
    };
    for (const Case& c : cases) {
        Structure s;
        try {
            // The second argument is the orientation to fall back on: the case with the invalid
            // orientation 9 expects this 3, while a valid 6 in the directory replaces it.
            const bool accepted = s.tiff->SetDirectory(directoryOf(c.tags), 3);
            // Runs only if nothing was thrown, so it catches a case that should have thrown and
            // returned instead.
            EXPECT_NE(c.outcome, Throws) << c.name;
            EXPECT_EQ(accepted, c.outcome == Accepted) << c.name;
            if (accepted && c.check) {
                EXPECT_TRUE(c.check(*s.tiff)) << c.name;
            }
        } catch (const FileFormatError& e) {
            // An exception from an accepted or refused case fails here rather than ending the
            // whole table.
            EXPECT_EQ(c.outcome, Throws) << c.name;
            EXPECT_EQ(e.message(), c.message) << c.name;
        }
    }
}

// One structure is given two directories in turn, as when a file holds several images. Optional
// tags absent from the second must not keep their earlier values, or the second image would be
// decoded with the extra samples and JPEG tables of the first.
TEST(TiffFileStruct, SecondDirectoryKeepsNothingOfTheFirst)
{
    Structure s;
    ASSERT_TRUE(s.tiff->SetDirectory(
        directoryOf(with(with(grayStrip(), "ExtraSamples", { 2 }), "JPEGTables", { QByteArray("tables") })), 1));
    ASSERT_TRUE(s.tiff->SetDirectory(directoryOf(grayStrip()), 1));
    EXPECT_TRUE(s.tiff->extraSamples.empty());
    EXPECT_TRUE(s.tiff->jpegTables.isEmpty());
    EXPECT_TRUE(s.tiff->colorMap.empty());
}

TEST(TiffFileStruct, CodecFollowsTheCompression)
{
    struct Case
    {
        int compression;
        // Tests the class by dynamic_cast, which also succeeds for a class derived from the named
        // one and fails on a null codec.
        std::function<bool(Codecs::BaseCodec*)> is;
    };
    // Codes 8 and 32946 both mean Deflate and have to lead to the same codec class.
    const Case cases[] = {
        { 1, [](Codecs::BaseCodec* c) { return dynamic_cast<Codecs::TiffCodec*>(c) != nullptr; } },
        { 5, [](Codecs::BaseCodec* c) { return dynamic_cast<Codecs::TiffLZWCodec*>(c) != nullptr; } },
        { 8, [](Codecs::BaseCodec* c) { return dynamic_cast<Codecs::TiffZipCodec*>(c) != nullptr; } },
        { 32946, [](Codecs::BaseCodec* c) { return dynamic_cast<Codecs::TiffZipCodec*>(c) != nullptr; } },
        { 32773, [](Codecs::BaseCodec* c) { return dynamic_cast<Codecs::TiffPackBitsCodec*>(c) != nullptr; } },
    };
    for (const Case& c : cases) {
        Structure s;
        ASSERT_TRUE(s.tiff->SetDirectory(directoryOf(with(grayStrip(), "Compression", { c.compression })), 1));
        // SetCodec chooses from the compression that SetDirectory stored, so it must run after it
        // and before GetCodec.
        s.tiff->SetCodec();
        EXPECT_TRUE(c.is(s.tiff->GetCodec().get())) << c.compression;
    }
}

// The check before decoding: every count, size and offset the unpackers trust.
TEST(TiffFileStruct, CheckDirectoryRefusesWhatCannotBeDecodedSafely)
{
    struct Case
    {
        const char* name;
        Tags tags;
        QString message; // empty: accepted
    };
    // A 4-bit index can reach 16 colours, which takes 3 x 16 = 48 entries. This map has 45, one
    // colour too few; the full one has exactly enough.
    std::vector<QVariant> shortMap(3 * 15, 0);
    std::vector<QVariant> fullMap(3 * 16, 0);
    // Cases work out against 4096 bytes of data. Eight rows at 3 per strip need three offsets, but
    // the base has one. A strip of 128 bytes at 4000 would end at 4128. Uncompressed, 16 x 4000
    // pixels need 64000 bytes. Deflate at 20000 x 20000 claims 400 million bytes, far above a
    // thousand times the data. A 16 x 16 tile needs 256 bytes although the image has 8 rows, so
    // the base count of 128 is short. Signed samples pass at 16, 24 and 64 bits but not at 8 or
    // 12; floats pass at 16, 24 and 32.
    const Case cases[] = {
        { "valid strip", grayStrip(), {} },
        { "all rows in one strip written as 2^32 - 1", with(grayStrip(), "RowsPerStrip", { 0xFFFFFFFFu }), {} },
        { "zero rows per strip", with(grayStrip(), "RowsPerStrip", { 0u }), "Damaged file!" },
        { "too few strip offsets",
            with(with(grayStrip(), "RowsPerStrip", { 3u }), "StripByteCounts", { 48u, 48u, 32u }), "Damaged file!" },
        { "too few byte counts", with(with(grayStrip(), "RowsPerStrip", { 4u }), "StripOffsets", { 8u, 72u }),
            "Damaged file!" },
        { "offset past the end", with(grayStrip(), "StripOffsets", { 5000u }), ReadErrorText },
        { "strip runs past the end", with(grayStrip(), "StripOffsets", { 4000u }), ReadErrorText },
        { "uncompressed image larger than the file",
            with(with(grayStrip(), "ImageLength", { 4000u }), "StripByteCounts", { 16u }), ReadErrorText },
        { "compressed beyond any codec's ratio",
            with(with(with(grayStrip(), "Compression", { 8 }), "ImageLength", { 60000u }), "ImageWidth", { 60000u }),
            "Image is too large!" },
        { "Deflate claiming a thousand-fold more than the whole file",
            with(with(with(grayStrip(), "Compression", { 8 }), "ImageLength", { 20000u }), "ImageWidth", { 20000u }),
            "Damaged file!" },
        { "tile width not a multiple of 16",
            with(with(with(without(grayStrip(), "StripOffsets"), "TileOffsets", { 8u }), "TileWidth", { 24u }),
                "TileLength", { 16u }),
            "Damaged file!" },
        // A tile is stored whole, also where it overhangs the image: 16 x 16 bytes.
        { "tiles of 16",
            with(with(with(with(without(grayStrip(), "StripOffsets"), "TileOffsets", { 8u }), "TileWidth", { 16u }),
                     "TileLength", { 16u }),
                "StripByteCounts", { 256u }),
            {} },
        { "tile stored shorter than a whole tile",
            with(with(with(without(grayStrip(), "StripOffsets"), "TileOffsets", { 8u }), "TileWidth", { 16u }),
                "TileLength", { 16u }),
            ReadErrorText },
        { "RGB with one sample", with(grayStrip(), "PhotometricInterpretation", { 2 }), "Damaged file!" },
        { "gray with alpha needs two samples", with(grayStrip(), "ExtraSamples", { 2 }), "Damaged file!" },
        { "colour map too short for 4 bits",
            with(with(with(grayStrip(), "PhotometricInterpretation", { 3 }), "BitsPerSample", { 4 }), "ColorMap",
                shortMap),
            "Damaged file!" },
        { "colour map of 16 for 4 bits",
            with(with(with(grayStrip(), "PhotometricInterpretation", { 3 }), "BitsPerSample", { 4 }), "ColorMap",
                fullMap),
            {} },
        { "32-bit samples", with(with(grayStrip(), "BitsPerSample", { 32 }), "StripByteCounts", { 512u }), {} },
        { "32-bit samples stored short", with(grayStrip(), "BitsPerSample", { 32 }), ReadErrorText },
        { "signed 24-bit samples are offset",
            with(with(with(grayStrip(), "BitsPerSample", { 24 }), "StripByteCounts", { 384u }), "SampleFormat", { 2 }),
            {} },
        { "signed 64-bit samples are offset",
            with(with(with(grayStrip(), "BitsPerSample", { 64 }), "StripByteCounts", { 1024u }), "SampleFormat", { 2 }),
            {} },
        { "complex integer samples",
            with(with(with(grayStrip(), "BitsPerSample", { 32 }), "StripByteCounts", { 512u }), "SampleFormat", { 5 }),
            "Unsupported sample format!" },
        { "48-bit samples", with(grayStrip(), "BitsPerSample", { 48 }), "Unsupported bit depth!" },
        { "32-bit palette indices",
            with(with(with(with(grayStrip(), "PhotometricInterpretation", { 3 }), "BitsPerSample", { 32 }),
                     "StripByteCounts", { 512u }),
                "ColorMap", fullMap),
            "Damaged file!" },
        { "floating-point predictor on integer samples",
            with(with(grayStrip(), "Compression", { 5 }), "Predictor", { 3 }), "Unsupported predictor!" },
        { "floating-point predictor on floats",
            with(with(with(with(grayStrip(), "BitsPerSample", { 32 }), "StripByteCounts", { 512u }), "SampleFormat",
                     { 3 }),
                "Predictor", { 3 }),
            {} },
        { "16-bit samples", with(with(grayStrip(), "BitsPerSample", { 16 }), "StripByteCounts", { 256u }), {} },
        { "16-bit samples stored short", with(grayStrip(), "BitsPerSample", { 16 }), ReadErrorText },
        { "signed 16-bit samples are offset",
            with(with(with(grayStrip(), "BitsPerSample", { 16 }), "StripByteCounts", { 256u }), "SampleFormat", { 2 }),
            {} },
        { "signed 12-bit samples", with(with(grayStrip(), "BitsPerSample", { 12 }), "SampleFormat", { 2 }),
            "Unsupported sample format!" },
        { "half floats",
            with(with(with(grayStrip(), "BitsPerSample", { 16 }), "StripByteCounts", { 256u }), "SampleFormat", { 3 }),
            {} },
        { "24-bit floats",
            with(with(with(grayStrip(), "BitsPerSample", { 24 }), "StripByteCounts", { 384u }), "SampleFormat", { 3 }),
            {} },
        { "8-bit floats", with(grayStrip(), "SampleFormat", { 3 }), "Unsupported bit depth!" },
        { "12-bit floats", with(with(grayStrip(), "BitsPerSample", { 12 }), "SampleFormat", { 3 }),
            "Unsupported bit depth!" },
        { "signed samples", with(grayStrip(), "SampleFormat", { 2 }), "Unsupported sample format!" },
        { "JPEG compression", with(grayStrip(), "Compression", { 7 }), {} },
        { "JPEG compression of 16-bit samples", with(with(grayStrip(), "Compression", { 7 }), "BitsPerSample", { 16 }),
            "Unsupported bit depth!" },
        { "YCbCr in separate planes",
            with(with(with(grayStrip(), "PhotometricInterpretation", { 6 }), "SamplesPerPixel", { 3 }),
                "PlanarConfiguration", { 2 }),
            "Unsupported color space!" },
        { "YCbCr in Deflate strips",
            with(with(with(grayStrip(), "PhotometricInterpretation", { 6 }), "SamplesPerPixel", { 3 }), "Compression",
                { 8 }),
            "Unsupported color space!" },
        { "fax compression of 8-bit samples", with(grayStrip(), "Compression", { 4 }), "Unsupported bit depth!" },
        { "LogLuv data without its photometric", with(grayStrip(), "Compression", { 34676 }),
            "Unsupported color space!" },
        { "ICC Lab", with(grayStrip(), "PhotometricInterpretation", { 9 }), "Unsupported color space!" },
        { "too many samples", with(grayStrip(), "SamplesPerPixel", { 33 }), "Damaged file!" },
    };
    for (const Case& c : cases) {
        Structure s;
        try {
            // These directories must get through SetDirectory, so that the refusal under test
            // comes from the later check. The assertion is fatal: a false result ends the test and
            // the remaining cases do not run.
            ASSERT_TRUE(s.tiff->SetDirectory(directoryOf(c.tags), 1)) << c.name;
            // The check also depends on the colour space aimed at, which is derived from the
            // directory just set.
            s.tiff->CheckDirectory(s.tiff->TargetColorSpace());
            // Reached only without an exception, so a case that expects a message fails here.
            EXPECT_TRUE(c.message.isEmpty()) << c.name;
        } catch (const FileFormatError& e) {
            // A case meant to be accepted has an empty message, so an unexpected exception fails
            // this comparison and its text appears in the output.
            EXPECT_EQ(e.message(), c.message) << c.name;
        }
    }
}

TEST(TiffFileStruct, PreviewStepHalvesUntilThePreviewFits)
{
    struct Case
    {
        unsigned width, height, step;
    };
    // The values fit a step that doubles while the longer side divided by it is at least 1024,
    // twice the preview size, and stops at 8. A side of 1023 stays at 1 and 1024 goes to 2; 2048 /
    // 2 is still 1024, so the step becomes 4; 4095 / 4 is 1023 and stays. At 100000 the limit of 8
    // holds although the preview is then 12500 pixels wide. In the cases of unequal sides the long
    // width alone raises the step.
    const Case cases[] = {
        { 1023, 1023, 1 },
        { 1024, 10, 2 },
        { 2048, 100, 4 },
        { 4095, 4095, 4 },
        { 4096, 1, 8 },
        { 100000, 100000, 8 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TiffFileStruct::PreviewStep(c.width, c.height, 512), c.step) << c.width << " x " << c.height;
}

} // namespace test_tifffilestruct
