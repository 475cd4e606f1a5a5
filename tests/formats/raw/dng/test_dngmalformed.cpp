// Damaged and hostile DNG files: each is refused with the format's text before a plane is made
// (or, where the damage only costs an optional part, loads without it), never a crash or a
// silent partial picture.

#include "formats/raw/dng/dngfixtures.h"

#include <functional>

namespace test_dngmalformed {

using namespace Nuvra::Test;
using namespace Nuvra::Test::Dng;

// Runs a table of DNG files through the loader and checks how each one ends. A case gives the
// options for makeDng and the last error expected, or null where the file must still load. The
// loop generates the file, lets an optional patch edit its bytes on disk, and loads it with
// loadDng. A refused file must leave an empty plane and the exact error text. Unless the damage
// shows only while decoding, GetImageInfo must refuse it as well.
struct MalformedCase
{
    const char* name;
    QStringList options;
    const char* error; // expected last error; null: the file loads
    // Edits the finished file for damage that sits inside the compressed data. Left at nullptr the
    // std::function is empty and tests false, so the file is loaded as generated.
    std::function<void(QByteArray&)> patch = nullptr;
};

// The byte position of the first occurrence of a marker after `from`.
qsizetype find(const QByteArray& bytes, const QByteArray& marker, qsizetype from = 0)
{
    return bytes.indexOf(marker, from);
}

TEST(DngMalformed, RefusedBeforeDecodingOrLoadedWithoutTheDamagedPart)
{
    // Several cases write the data one way and then change one tag to contradict it. With 8 rows
    // per strip a 48-row picture has 6 strips, while RowsPerStrip=4 asks for 12. With 16x16 tiles
    // a 64 x 48 picture has 12, while TileWidth=8 asks for 24.
    const MalformedCase cases[] = {
        { "SideAboveLimit", { "--set", "ImageWidth=70000" }, "Damaged file!" },
        { "PixelsAboveLimit", { "--set", "ImageWidth=40000", "--set", "ImageLength=40000" }, "Damaged file!" },
        { "StripOffsetPastEnd", { "--set", "StripOffsets=9999999" }, "Damaged file!" },
        { "StripByteCountPastEnd", { "--set", "StripByteCounts=9999999" }, "Damaged file!" },
        { "FewerStripsThanRows", { "--rows-per-strip", "8", "--set", "RowsPerStrip=4" }, "Damaged file!" },
        { "FewerTilesThanGrid", { "--tile", "16x16", "--set", "TileWidth=8" }, "Damaged file!" },
        { "TileOffsetPastEnd", { "--tile", "32x32", "--set", "TileOffsets=8,8,8,99999999" }, "Damaged file!" },
        { "RowsPerStripZero", { "--set", "RowsPerStrip=0" }, "Damaged file!" },
        { "PatternShorterThanRepeat", { "--set", "CFAPattern=0,1,1" }, "Damaged file!" },
        { "PatternCodeOutOfRange", { "--set", "CFAPattern=0,1,7,2" }, "Damaged file!" },
        { "PatternMissing", { "--drop", "CFAPattern" }, "Damaged file!" },
        { "PatternRepeatUnsupported", { "--set", "CFARepeatPatternDim=1,4" }, "Damaged file!" },
        { "SixBySixWithFourCodes", { "--set", "CFARepeatPatternDim=6,6" }, "Damaged file!" },
        { "SamplesBeyondColours", { "--layout", "linear", "--set", "SamplesPerPixel=4" }, "Damaged file!" },
        { "FiveSamplesPerSite", { "--layout", "linear", "--set", "SamplesPerPixel=5" }, "Damaged file!" },
        { "WhiteLevelZero", { "--set", "WhiteLevel=0" }, "Damaged file!" },
        { "WhiteLevelBeyondSamples", { "--set", "WhiteLevel=4294967295" }, "Damaged file!" },
        { "FloatOfEightBits", { "--float", "32", "--set", "BitsPerSample=8" }, "Unsupported bit depth!" },
        { "IntegerOfThirtyTwoBits", { "--set", "BitsPerSample=32" }, "Unsupported bit depth!" },
        { "LzwRefused", { "--set", "Compression=5" }, "Unsupported compression: LZW" },
        { "OldJpegRefused", { "--set", "Compression=6" }, "Unsupported compression: OldJPEG" },
        { "ColourMatrixTooShort",
            { "--set0", "ColorMatrix1=1,0", "--drop0", "AnalogBalance", "--drop0", "ColorMatrix2" }, "Damaged file!" },
        { "SevenColours", { "--set0", "AnalogBalance=1,1,1,1,1,1,1" }, "Damaged file!" },
        { "ActiveAreaEmpty", { "--active", "0,0,48,64", "--set", "ActiveArea=24,32,24,32" }, "Damaged file!" },
        { "ScaleBeyondLimits", { "--set", "DefaultScale=5000,1" }, "Damaged file!" },
        { "ScaleBeyondTheIntRange", { "--set", "DefaultScale=100000000,1" }, "Damaged file!" },
        { "StaggeredTooFewRowsToTurn", { "--layout", "staggered", "--height", "4" }, "Damaged file!" },
        { "NoRawDirectory", { "--set", "NewSubfileType=1" }, "Damaged file!" },
        { "HeaderCut", { "--truncate", "40" }, "Bad File Format" },
        { "ShortLinearizationTable", { "--bits", "16", "--set", "LinearizationTable=0,1" }, nullptr },
        { "MapWithOneSaturation", { "--hsmap", "6,1,1" }, nullptr },
        { "OpcodeWithZeroPitch", { "--opcode2", "0,0,48,64,0,3,0,1,0,0.5" }, nullptr },
        { "NoNewSubfileTypeIsMain", { "--structure", "ifd0", "--drop", "NewSubfileType" }, nullptr },
        { "LosslessJpegStripEndsEarly", { "--compression", "ljpeg" }, "Read error!",
            [](QByteArray& bytes) {
                // The strip's frame header claims 2 lines of the 48 the image has.
                const qsizetype sof = find(bytes, QByteArray("\xFF\xC3", 2));
                // A missing marker gives -1. A failed ASSERT here leaves the lambda only, so the
                // loop goes on with the unpatched file and the expected error does not appear.
                ASSERT_GT(sof, 0);
                // After the two marker bytes come a two-byte length and one byte of precision, so
                // the line count is the big-endian pair at offsets 5 and 6. Bytes 0 and 2 make it
                // 2.
                bytes[sof + 5] = 0;
                bytes[sof + 6] = 2;
            } },
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeDng(c.name, c.options);
        // A failed ASSERT ends the whole test, so the cases after it do not run.
        ASSERT_FALSE(path.isEmpty());
        if (c.patch) {
            QByteArray bytes = readFile(path);
            c.patch(bytes);
            ASSERT_TRUE(writeFile(path, bytes));
        }
        const LoadResult r = loadDng(path);
        if (c.error) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error, QString::fromLatin1(c.error));
            EXPECT_EQ(r.plane.width(), 0) << "the caller's plane stays untouched";
            // Nor is a size reported for a file refused before decoding (damaged data shows only then).
            if (qstrcmp(c.error, "Read error!") != 0) {
                // A separate reader object is used, so the refusal cannot come from state left by
                // loadDng.
                FileFormatDng format;
                QFile file(path);
                ImageInfoStruct info;
                EXPECT_FALSE(format.GetImageInfo(&file, info));
            }
        } else {
            EXPECT_TRUE(r.ok) << r.error.toStdString();
        }
    }
}

} // namespace test_dngmalformed
