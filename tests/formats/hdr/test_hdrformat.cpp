// Radiance HDR: the run-length scanline codec's packets both ways, RGBE rounding, files written
// by ImageMagick loading as the mapping says, saved files that ImageMagick reads back within RGBE
// quantisation, narrow images saved flat, and resolution lines that describe no image.

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "document/metadata.h"
#include "formats/basereadwrite.h"
#include "formats/codecs/hdrrlecodecs.h"
#include "formats/filesaveoptionsbase.h"
#include "formats/hdr/fileformathdr.h"
#include "formats/hdr/hdrfilestruct.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace test_hdrformat {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;
using Bytes = std::vector<unsigned char>;

// Takes one scanline of interleaved RGBE, four bytes per pixel, and returns the whole stream the
// codec wrote. EncodeRow's own return value goes into result; the tests expect it to leave out the
// four header bytes, so a 12-byte stream gives 8.
Bytes encodeScanline(const Bytes& row, int& result)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    BaseReadWrite io(&buffer, BaseReadWrite::BigEndian);
    Codecs::NewRleCodec codec(&io);
    result = codec.EncodeRow(row.data(), int(row.size()));
    return Bytes(data.begin(), data.end());
}

// The caller sizes row beforehand, because its length is what tells DecodeRow how many bytes to
// produce. A full scanline returns row.size(); a smaller number is how damage shows.
int decodeScanline(const Bytes& stream, Bytes& row)
{
    // QBuffer works on this array through a pointer, so the array has to be declared before the
    // buffer and outlive it.
    QByteArray data(reinterpret_cast<const char*>(stream.data()), int(stream.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite io(&buffer, BaseReadWrite::BigEndian);
    Codecs::NewRleCodec codec(&io);
    return codec.DecodeRow(row.data(), int(row.size()));
}

TEST(HdrRleCodec, PacketsOfTheWriterAndTheirDecode)
{
    int result = 0;
    // Sixteen equal bytes are four pixels. The header is 2, 2 and the width as a high and a low
    // byte (0, 4). Each of the four components then follows as its own sequence: one run of four,
    // count 128 + 4 = 132, and the value 9.
    EXPECT_EQ(encodeScanline(Bytes(16, 9), result), (Bytes { 2, 2, 0, 4, 132, 9, 132, 9, 132, 9, 132, 9 }));
    EXPECT_EQ(result, 8);
    // With a single pixel each component is one byte long, so each becomes a literal: count 1,
    // then the value.
    EXPECT_EQ(encodeScanline({ 1, 2, 3, 4 }, result), (Bytes { 2, 2, 0, 1, 1, 1, 1, 2, 1, 3, 1, 4 }));
    EXPECT_EQ(result, 8);
    // 200 pixels whose bytes all differ from their neighbours: literals of 127 and 73.
    Bytes row(800);
    // i / 4 is the pixel number, so even pixels are 8 and odd ones 7 in all four components, and
    // no component contains a run.
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<unsigned char>((i / 4) % 2 ? 7 : 8);
    const Bytes coded = encodeScanline(row, result);
    // Index 4 is the first count byte after the header. Its 127 literal values fill indexes 5 to
    // 131, which puts the next count at 4 + 128 = 132, with the remaining 200 - 127 = 73 values.
    EXPECT_EQ(coded[4], 127);
    EXPECT_EQ(coded[4 + 128], 73);
    Bytes back(row.size());
    EXPECT_EQ(decodeScanline(coded, back), int(row.size()));
    EXPECT_EQ(back, row);
    // Mixed runs and literals come back as they were.
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<unsigned char>((i % 4) * 60 + (i / 4 < 100 ? 1 : (i / 4) % 3));
    // Within a component the first 100 pixels are equal, and pixel 100 continues them because 100
    // % 3 is also 1. The 99 pixels after that change every time, so a long run has to hand over to
    // literals. The largest byte is 3 * 60 + 2 = 182, so nothing wraps.
    const Bytes mixed = encodeScanline(row, result);
    EXPECT_EQ(decodeScanline(mixed, back), int(row.size()));
    EXPECT_EQ(back, row);
}

TEST(HdrRleCodec, DamagedScanlinesAreShort)
{
    // Four pixels. The calls below share this buffer and may leave partial output in it, so only
    // the returned count is checked.
    Bytes row(16);
    // A run longer than the whole scanline.
    EXPECT_LT(decodeScanline({ 2, 2, 0, 4, 255, 1 }, row), 16);
    // A zero count byte.
    EXPECT_LT(decodeScanline({ 2, 2, 0, 4, 0 }, row), 16);
    // Data that end inside the scanline.
    EXPECT_LT(decodeScanline({ 2, 2, 0, 4, 132, 9, 132 }, row), 16);
    // The header's width is not consulted: the row length decides.
    EXPECT_EQ(decodeScanline({ 2, 2, 0, 9, 132, 9, 132, 9, 132, 9, 132, 9 }, row), 16);
}

TEST(HdrFormat, RgbeRounding)
{
    unsigned char out[4];
    // 1.0 is 0.5 * 2^1, hence the exponent byte 128 + 1 = 129, shared by all three samples. The
    // mantissas 127, 63 and 31 agree with 0.5, 0.25 and 0.125 scaled by slightly less than 256 and
    // cut off, not rounded up to 128, 64 and 32.
    HdrFileStruct::ToRGBE(1.0f, 0.5f, 0.25f, out);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes { 127, 63, 31, 129 }));
    // 0.75 already lies between 0.5 and 1, so the exponent byte stays at 128. A negative sample is
    // stored as 0, since RGBE has no sign.
    HdrFileStruct::ToRGBE(0.75f, 0.0f, -0.1f, out);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes { 191, 0, 0, 128 }));
    // A pixel whose largest sample is this tiny becomes four zero bytes, exponent included.
    HdrFileStruct::ToRGBE(1e-33f, 0.0f, 0.0f, out);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes { 0, 0, 0, 0 }));
}

// Outcome of one load. The message is copied out here because the format object that holds it is
// gone when load() returns; plane is meant to be used only when ok is true.
struct Loaded
{
    bool ok = false;
    QString error;
    PixelPlane plane;
};

// The tests pass files and buffers they have not opened, so opening the device is left to
// LoadPlane.
Loaded load(QIODevice& device)
{
    const FileFormatHDR format;
    Loaded out;
    ProfilePtr profile;
    Document::shared_ptr<Document::MetaData> metadata(new Document::MetaData);
    QImage thumbnail;
    out.ok = format.LoadPlane(&device, out.plane, profile, metadata, &thumbnail, nullptr);
    out.error = format.LastError();
    return out;
}

// Returns the plane as tightly packed float triples, row after row from the top: pixel p has its
// red at 3 * p, and the pixel below it is 3 * width floats further on. The stride given to getData
// is in bytes.
std::vector<float> rgbOf(const PixelPlane& plane)
{
    const PixelFormat format(ChannelSet::standardChannels(CsRGB, false), TypeFloat);
    std::vector<float> out(std::size_t(plane.width()) * plane.height() * 3);
    getData(plane, plane.rect(), out.data(), unsigned(plane.width() * 3 * sizeof(float)), format);
    return out;
}

TEST(HdrFormat, TwoValuedImageFromImageMagickMapsToZeroAndOne)
{
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
        GTEST_SKIP() << "needs ImageMagick's convert";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("two.hdr"));
    QProcess convert;
    // Black and white stripes, 40 x 10 (run-length scanlines).
    convert.start(QStringLiteral("convert"), { "-size", "40x10", "pattern:vertical2", path });
    ASSERT_TRUE(convert.waitForFinished(60000) && convert.exitCode() == 0);
    QFile device(path);
    const Loaded got = load(device);
    ASSERT_TRUE(got.ok) << got.error.toStdString();
    ASSERT_EQ(got.plane.width(), 40);
    ASSERT_EQ(got.plane.height(), 10);
    const std::vector<float> rgb = rgbOf(got.plane);
    int zeros = 0, ones = 0;
    // The comparisons are exact on purpose, and each adds 0 or 1 to its counter.
    for (float v : rgb) {
        zeros += v == 0.0f;
        ones += v == 1.0f;
    }
    // The sum shows that no sample lies between the two values. The two checks after it are needed
    // too, because an all-black or all-white plane would pass this one alone.
    EXPECT_EQ(zeros + ones, int(rgb.size()));
    EXPECT_GT(zeros, 0);
    EXPECT_GT(ones, 0);
}

// Builds a repeatable test image from sines. Samples stay between 0.05 and 0.95, so none is
// negative or reaches 1; for example x = y = c = 0 gives exactly the 0.05 floor.
PixelPlane floatPlane(int width, int height)
{
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), TypeFloat, SizeT<int>(width, height));
    const PixelFormat format(ChannelSet::standardChannels(CsRGB, false), TypeFloat);
    std::vector<float> row(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                row[std::size_t(x) * 3 + c] = float(0.05 + 0.9 * std::fabs(std::sin(x * 0.3 + y * 0.2 + c)));
        // The rectangle's right and bottom edges are exclusive, so y to y + 1 covers one row.
        setData(plane, RectT<int>(0, y, width, y + 1), row.data(), unsigned(row.size() * sizeof(float)), format);
    }
    return plane;
}

QByteArray save(const PixelPlane& plane)
{
    const FileFormatHDR format;
    SaveOptionsPtr options = format.CreateNativeSaveOptions(CsRGB, TypeFloat, plane.size(), BaseCaps(), LostFeatures());
    options->data = plane;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    options->targetDevice = &buffer;
    // An ASSERT macro cannot be used in a function that returns a value, so a failed save is
    // recorded here and the caller still receives whatever was written.
    EXPECT_TRUE(format.Save(options, nullptr)) << format.LastError().toStdString();
    return bytes;
}

TEST(HdrFormat, SavedFilesReadBackInImageMagick)
{
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
        GTEST_SKIP() << "needs ImageMagick's convert";
    // The loop body branches on MinRleWidth, so changing that constant moves widths between the
    // flat check and the run-length check.
    for (int width : { 4, 13, 40 }) {
        SCOPED_TRACE(width);
        const PixelPlane plane = floatPlane(width, 3);
        const QByteArray bytes = save(plane);
        const QByteArray head = "#?RADIANCE\nSOFTWARE=";
        ASSERT_TRUE(bytes.startsWith(head));
        // The first newline ends the last header line and the second is the blank line that closes
        // the header, so the match also proves that the resolution line follows directly.
        const QByteArray resolution = "\n\n-Y 3 +X " + QByteArray::number(width) + "\n";
        const int at = bytes.indexOf(resolution);
        ASSERT_GT(at, 0);
        // Everything after the resolution line is pixel data. For width 4 that must be 4 * 3 * 4 =
        // 48 bytes.
        const int pixels = bytes.size() - at - resolution.size();
        // Narrow scanlines are stored flat, pixel for pixel.
        if (width < HdrFileStruct::MinRleWidth) {
            ASSERT_EQ(pixels, width * 3 * 4);
            const std::vector<float> want = rgbOf(plane);
            for (int i = 0; i < width * 3; ++i) {
                unsigned char p[4];
                HdrFileStruct::ToRGBE(
                    want[std::size_t(i) * 3], want[std::size_t(i) * 3 + 1], want[std::size_t(i) * 3 + 2], p);
                EXPECT_EQ(bytes.mid(at + resolution.size() + 4 * i, 4), QByteArray(reinterpret_cast<char*>(p), 4));
            }
            continue;
        }
        // A run-length scanline starts with the marker byte 2, as in the codec tests above.
        EXPECT_EQ(bytes.at(at + resolution.size()), 2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.hdr"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QProcess convert;
        // Setting the colorspace only relabels the pixels, so the stored linear numbers come out
        // without a gamma conversion. The output is raw 32-bit little-endian floats on standard
        // output, which the memcpy below takes over as they are and so relies on a little-endian
        // host.
        convert.start(QStringLiteral("convert"),
            { path, "-set", "colorspace", "sRGB", "-define", "quantum:format=floating-point", "-depth", "32", "-endian",
                "LSB", "rgb:-" });
        ASSERT_TRUE(convert.waitForFinished(60000) && convert.exitCode() == 0);
        const QByteArray theirs = convert.readAllStandardOutput();
        const std::vector<float> want = rgbOf(plane);
        // This must stop the test on a mismatch, because the copy below uses the size of their
        // output on a buffer sized for ours.
        ASSERT_EQ(std::size_t(theirs.size()), want.size() * sizeof(float));
        std::vector<float> got(want.size());
        std::memcpy(got.data(), theirs.constData(), std::size_t(theirs.size()));
        // Samples stay below 1, so a pixel's step is at most 1/256 and the tolerance allows two
        // such steps.
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1.0 / 128.0) << i;
    }
}

TEST(HdrFormat, SmoothGradientFromImageMagickLoadsInItsOrder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
        GTEST_SKIP() << "needs ImageMagick's convert";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gradient.hdr"));
    const int width = 48, height = 8;
    QProcess convert;
    convert.start(QStringLiteral("convert"),
        { "-size", QStringLiteral("%1x%2").arg(width).arg(height), "gradient:rgb(10,200,40)-rgb(250,20,120)", "-swirl",
            "120", path });
    ASSERT_TRUE(convert.waitForFinished(60000) && convert.exitCode() == 0);
    QProcess decode;
    decode.start(QStringLiteral("convert"),
        { path, "-set", "colorspace", "sRGB", "-define", "quantum:format=floating-point", "-depth", "32", "-endian",
            "LSB", "rgb:-" });
    ASSERT_TRUE(decode.waitForFinished(60000) && decode.exitCode() == 0);
    const QByteArray theirBytes = decode.readAllStandardOutput();
    QFile device(path);
    const Loaded got = load(device);
    ASSERT_TRUE(got.ok) << got.error.toStdString();
    ASSERT_EQ(got.plane.width(), width);
    ASSERT_EQ(got.plane.height(), height);
    const std::vector<float> ours = rgbOf(got.plane);
    ASSERT_EQ(std::size_t(theirBytes.size()), ours.size() * sizeof(float));
    std::vector<float> theirs(ours.size());
    std::memcpy(theirs.data(), theirBytes.constData(), std::size_t(theirBytes.size()));
    // The load maps every sample through one increasing curve into 0..1, so samples keep their
    // order wherever the peer's values differ by more than the RGBE step of their pixels (a
    // pixel's exponent gives all its samples one step, at most its largest sample / 128).
    std::vector<float> step(ours.size());
    // For example, a largest sample of 0.5 has a real step of 1/256, equal to 0.5 / 128; for 0.9
    // the step is still 1/256 while the bound is about 0.007. The bound is therefore never too
    // small.
    for (std::size_t p = 0; p < ours.size(); p += 3) {
        const float largest = std::max({ theirs[p], theirs[p + 1], theirs[p + 2] });
        std::fill(step.begin() + std::ptrdiff_t(p), step.begin() + std::ptrdiff_t(p) + 3, largest / 128.0f);
    }
    std::size_t outOfOrder = 0;
    // Compares every ordered pair: 48 * 8 * 3 = 1152 samples make about 1.3 million pairs, so a
    // larger image gets slow quickly. Violations are counted to give one failure instead of
    // thousands, and the negated <= also counts a NaN.
    for (std::size_t i = 0; i < ours.size(); ++i)
        for (std::size_t j = 0; j < ours.size(); ++j)
            if (theirs[j] - theirs[i] > std::max(step[i], step[j]) && !(ours[i] <= ours[j]))
                ++outOfOrder;
    EXPECT_EQ(outOfOrder, 0u);
    // And the curve spreads the image over the whole range, in many distinct levels.
    EXPECT_EQ(*std::min_element(ours.begin(), ours.end()), 0.0f);
    EXPECT_EQ(*std::max_element(ours.begin(), ours.end()), 1.0f);
    // Sorting works on a copy, and it has to come first because std::unique drops only
    // neighbouring duplicates.
    std::vector<float> levels = ours;
    std::sort(levels.begin(), levels.end());
    EXPECT_GT(std::unique(levels.begin(), levels.end()) - levels.begin(), 200);
}

TEST(HdrFormat, EqualLowAndHighLevelsNeitherDivideByZeroNorTurnWhite)
{
    // 40 x 10 flat scanlines of one value (RGBE 128 128 128 128, about 0.502) and, where asked,
    // one pixel twice as bright: too few samples to move the high level off the low one.
    const auto file = [](bool brighter) {
        QByteArray bytes("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 10 +X 40\n");
        // Pixel 123 is column 3 of row 3. Raising the exponent byte from 0x80 to 0x81 doubles the
        // value while the mantissas stay equal. The explicit length of 4 takes exactly one pixel
        // from the literal.
        for (int i = 0; i < 400; ++i)
            bytes.append(i == 123 && brighter ? "\x80\x80\x80\x81" : "\x80\x80\x80\x80", 4);
        return bytes;
    };
    // The expected decoding adds half a step to the mantissa: (128 + 0.5) / 256 = 0.50195, with
    // exponent byte 128 standing for a factor of 1.
    const float value = 128.5f / 256.0f;
    {
        SCOPED_TRACE("one value: left as it is");
        QByteArray bytes = file(false);
        QBuffer device(&bytes);
        const Loaded got = load(device);
        ASSERT_TRUE(got.ok) << got.error.toStdString();
        for (float v : rgbOf(got.plane))
            ASSERT_FLOAT_EQ(v, value);
    }
    {
        SCOPED_TRACE("one value but for a brighter pixel: the range runs up to it");
        QByteArray bytes = file(true);
        QBuffer device(&bytes);
        const Loaded got = load(device);
        ASSERT_TRUE(got.ok) << got.error.toStdString();
        const std::vector<float> rgb = rgbOf(got.plane);
        // i / 3 turns the sample index into a pixel number, so all three samples of pixel 123 must
        // be exactly 1 and the other samples exactly 0.
        for (std::size_t i = 0; i < rgb.size(); ++i)
            ASSERT_EQ(rgb[i], i / 3 == 123 ? 1.0f : 0.0f) << i;
    }
    {
        SCOPED_TRACE("the mapping asked with equal levels changes nothing");
        PixelPlane plane = floatPlane(5, 2);
        // Taken beforehand because Correction works on the plane in place.
        const std::vector<float> before = rgbOf(plane);
        HdrFileStruct::Correction(plane, 0.5f, 0.5f, 0.5f);
        EXPECT_EQ(rgbOf(plane), before);
    }
}

TEST(HdrFormat, ResolutionLinesThatDescribeNoImage)
{
    const FileFormatHDR format;
    // In turn: zero height, negative height, the same axis twice, a height of 40000, and two
    // spaces between the axes.
    for (const char* line : { "-Y 0 +X 4\n", "-Y -3 +X 4\n", "-Y 3 +Y 4\n", "-Y 40000 +X 4\n", "-Y 3  +X 4\n" }) {
        SCOPED_TRACE(line);
        // 48 bytes are the 12 flat pixels of a 4 x 3 image, so the lines with a height of 3 cannot
        // be refused merely for lack of data.
        QByteArray bytes = QByteArray("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n") + line + QByteArray(48, '\x40');
        QBuffer device(&bytes);
        const Loaded got = load(device);
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.error.toStdString(), "Damaged file!");
    }
    // A carriage return before the newline is enough for the signature line to be refused.
    QByteArray wrong("#?RADIANCE\r\n");
    QBuffer device(&wrong);
    EXPECT_FALSE(format.CanLoadFile(&device));
    EXPECT_EQ(format.LastError().toStdString(), "Bad File Format");
}

TEST(HdrFormat, OrientationAndFlatData)
{
    // "+X 3 -Y 2": three scanlines of two pixels, the image's columns from the left, each from
    // the top. Values: column x, row y gets red x + 1, green y + 1.
    QByteArray bytes("#?RADIANCE\n\n+X 3 -Y 2\n");
    // x is the outer loop because the axis named first in the resolution line is the one that
    // changes slowest. The header above has no FORMAT line, and the load is expected to work
    // without it.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) {
            unsigned char p[4];
            HdrFileStruct::ToRGBE(float(x + 1), float(y + 1), 0.5f, p);
            bytes.append(reinterpret_cast<const char*>(p), 4);
        }
    QBuffer device(&bytes);
    const Loaded got = load(device);
    ASSERT_TRUE(got.ok) << got.error.toStdString();
    ASSERT_EQ(got.plane.width(), 3);
    ASSERT_EQ(got.plane.height(), 2);
    // Indexes 0, 3 and 6 are the reds of the top row, columns 0 to 2. Index 1 is the green of the
    // top left pixel, and 3 * 3 + 1 = 10 is the green directly below it. Only order is compared,
    // because the load remaps the stored values.
    const std::vector<float> rgb = rgbOf(got.plane);
    // Mapping is monotone: red grows to the right, green downwards.
    EXPECT_LT(rgb[0], rgb[3]);
    EXPECT_LT(rgb[3], rgb[6]);
    EXPECT_LT(rgb[1], rgb[3 * 3 + 1]);
}

} // namespace test_hdrformat
