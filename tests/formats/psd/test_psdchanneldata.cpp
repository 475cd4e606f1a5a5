// Pixel data of PSD and PSB files: the merged image of every mode, depth and compression against
// psd-tools' and ImageMagick's decodes, its preview and reduced reads, the merged image written
// back as psd-tools reads it, layer channels both ways, and damaged or refused data.

#include "base/progressdata.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "formats/fileformaterror.h"
#include "formats/psd/psdfilestruct.h"

#include "psdfixtures.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace test_psdchanneldata {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::DataStorage;

// Every element of a channel as double.
std::vector<double> elements(const DataChannel& channel)
{
    const int w = channel.width();
    const int h = channel.height();
    std::vector<double> out;
    out.reserve(size_t(w) * size_t(h));
    // The pointer argument only selects the element type T and is never dereferenced, which is why
    // callers pass a null pointer. getData takes its row stride in bytes, so the width is
    // multiplied by the size of T.
    auto take = [&]<class T>(T*) {
        std::vector<T> buffer(size_t(w) * size_t(h));
        getData(channel, channel.rect(), buffer.data(), unsigned(w * sizeof(T)));
        for (const T v : buffer)
            out.push_back(double(v));
    };
    switch (channel.channelType()) {
    case TypeU8:
        take(static_cast<unsigned char*>(nullptr));
        break;
    case TypeU16:
        take(static_cast<unsigned short*>(nullptr));
        break;
    // Any type other than the two integer ones is read as float.
    default:
        take(static_cast<float*>(nullptr));
        break;
    }
    return out;
}

bool sameElement(double a, double b)
{
    // NaN equals no number in an ordinary comparison, so two NaN are matched explicitly, and one
    // alone is a mismatch.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // The sign test tells -0.0 from 0.0, which the difference alone can't. Integer samples must
    // match exactly, since 1e-7 is far below their step of 1.
    return std::fabs(a - b) <= 1e-7 && std::signbit(a) == std::signbit(b);
}

// One reference file with its decodes: planes holds the stored samples channel after channel,
// big-endian, or packed bits at depth 1. magick stays empty when no such file was made, and the
// comparison with ImageMagick is then left out.
struct Fixture
{
    QString name;
    bool alpha = false;
    QByteArray file;
    QByteArray planes;
    QByteArray magick;
};

// The expected merged image, channel by plane code, at full size: from the stored samples by the
// format's rules (CMYK inks complemented, floats clamped, set bits black, indices through the palette).
std::vector<std::vector<double>> expectedChannels(
    const PsdFileStruct& f, const QByteArray& planes, bool alpha, std::vector<Channel>& codes)
{
    const size_t w = f.width;
    const size_t h = f.height;
    codes.clear();
    // The set is asked for with alpha whether the file has it or not. The code below relies on
    // alpha being the last entry of codes and on the colours before it following the file's
    // channel order.
    for (const Channel c : ChannelSet::standardChannels(f.colorSpace, true))
        codes.push_back(c);
    std::vector<std::vector<double>> out(codes.size(), std::vector<double>(w * h));
    // Depth 1 counts as 255 here, because bitmap images are read into 8-bit channels.
    const double opaque = f.depth == 16 ? 65535.0 : f.depth == 32 ? 1.0 : 255.0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(planes.constData());
    auto stored = [&](size_t k, size_t x, size_t y) -> double {
        switch (f.depth) {
        case 1: {
            // Bit rows are padded to whole bytes: 13 pixels take 2 bytes, and pixel 9 is found in
            // byte 1 under the mask 0x40.
            const size_t rowBytes = (w + 7) / 8;
            return (bytes[k * h * rowBytes + y * rowBytes + x / 8] & (0x80U >> (x % 8))) ? 0.0 : 255.0;
        }
        case 8:
            return bytes[k * w * h + y * w + x];
        case 16:
            return qFromBigEndian<quint16>(bytes + 2 * (k * w * h + y * w + x));
        default: {
            const quint32 bits = qFromBigEndian<quint32>(bytes + 4 * (k * w * h + y * w + x));
            float v = 0;
            std::memcpy(&v, &bits, 4);
            // The negated comparison also catches NaN, for which every ordering test is false, so
            // NaN, negative values and -0 all become a positive 0.
            return !(v > 0.0F) ? 0.0 : v >= 1.0F ? 1.0 : double(v);
        }
        }
    };
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) {
            const size_t i = y * w + x;
            // An indexed image stores a single plane of palette indices, so one byte yields all
            // three colours. Its alpha isn't stored either: it is 0 where the index equals the
            // transparency index and 255 elsewhere.
            if (f.colorMode == 2) {
                const unsigned index = bytes[i];
                out[0][i] = f.paletteRed[index];
                out[1][i] = f.paletteGreen[index];
                out[2][i] = f.paletteBlue[index];
                out[3][i] = (alpha && f.transparencyIndex >= 0 && index == unsigned(f.transparencyIndex)) ? 0 : 255;
                continue;
            }
            // The loop stops before the last code, which is alpha. Only integer CMYK is
            // complemented, so a stored 0 becomes 255 at 8 bits, while float inks are taken as
            // they are.
            for (size_t k = 0; k + 1 < codes.size(); ++k) {
                const double v = stored(k, x, y);
                out[k][i] = (f.colorSpace == CsCMYK && f.depth != 32) ? opaque - v : v;
            }
            // Alpha directly follows the colour channels in the file and is never complemented,
            // even in CMYK. Without it the image is fully opaque.
            out.back()[i] = alpha ? stored(codes.size() - 1, x, y) : opaque;
        }
    }
    return out;
}

// The script runs once for the whole suite, and the tests share its folder and the loaded
// fixtures. They must not change a fixture, since the later tests read the same objects.
class PsdFixtures : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        // A failure is only recorded here. Each test asserts that error is empty before it uses
        // the fixtures, which stay unfilled in that case.
        error = Nuvra::Test::runPsdReference({ QStringLiteral("make"), folder->path() });
        if (!error.isEmpty())
            return;
        const QList<QByteArray> lines = Nuvra::Test::readWholeFile(folder->filePath("manifest")).split('\n');
        for (const QByteArray& line : lines) {
            const QList<QByteArray> fields = line.split(' ');
            // Lines without exactly two fields are passed over, such as the empty one that split
            // yields after a final line break.
            if (fields.size() != 2)
                continue;
            Fixture fixture;
            fixture.name = QString::fromLatin1(fields[0]);
            fixture.alpha = fields[1] == "1";
            fixture.file = Nuvra::Test::readWholeFile(folder->filePath(fixture.name + ".psd"));
            fixture.planes = Nuvra::Test::readWholeFile(folder->filePath(fixture.name + ".planes"));
            fixture.magick = Nuvra::Test::readWholeFile(folder->filePath(fixture.name + ".magick"));
            fixtures.push_back(fixture);
        }
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder with everything in it, including the
        // files that the writing test adds.
        delete folder;
        folder = nullptr;
        fixtures.clear();
    }

    static inline QTemporaryDir* folder = nullptr;
    static inline QString error;
    static inline std::vector<Fixture> fixtures;
};

// Frames the file and installs the merged image's codec; the section's start.
long long openMerged(PsdFileStruct& file)
{
    Nuvra::Test::frameMergedImage(file);
    // The start is taken before the compression word is read, so bytes up to here are the file
    // without its merged image section.
    const long long start = file.Position();
    const unsigned code = file.ReadWord();
    EXPECT_TRUE(file.SetCodec(code));
    // RLE data begin with a table of row byte counts, one entry per row and channel, 2 bytes wide
    // in version 1 and 4 in version 2. Three channels of 9 rows in version 1 make 54 bytes. The
    // rows follow the table, so reading must start behind it.
    if (code == ePSDRLE)
        file.Skip(static_cast<long long>(file.channelCount) * file.height * (file.version == 2 ? 4 : 2));
    return start;
}

SizeT<int> reduced(const PsdFileStruct& f, unsigned factor)
{
    // Both sides are rounded up, so a partial block at the edge still gets a pixel: 13 x 9 reduced
    // by 3 gives 5 x 3, and by 2 gives 7 x 5.
    return SizeT<int>(int((f.width + factor - 1) / factor), int((f.height + factor - 1) / factor));
}

void expectPlane(const PixelPlane& plane, const std::vector<std::vector<double>>& expected,
    const std::vector<Channel>& codes, unsigned factor, unsigned fullWidth, const QString& what)
{
    for (size_t k = 0; k < codes.size(); ++k) {
        const std::vector<double> got = elements(*plane.channelReadOnly(codes[k]));
        const int w = plane.width();
        int mismatches = 0;
        for (int y = 0; y < plane.height(); ++y) {
            for (int x = 0; x < w; ++x) {
                // A reduced image takes the first sample of each block rather than an average:
                // with factor 3, pixel (2, 1) must equal the full image's pixel (6, 3).
                const double want = expected[k][size_t(y) * factor * fullWidth + size_t(x) * factor];
                const double have = got[size_t(y) * size_t(w) + size_t(x)];
                // At most three mismatches are reported per channel. The counter sits behind the
                // comparison, so matching samples don't use it up.
                if (!sameElement(have, want) && mismatches++ < 3)
                    ADD_FAILURE() << what.toStdString() << " channel " << codes[k] << " at " << x << "," << y << ": "
                                  << have << " instead of " << want;
            }
        }
    }
}

TEST_F(PsdFixtures, MergedImageAgreesWithPsdToolsAndImageMagick)
{
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_FALSE(fixtures.empty());
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name.toStdString());
        QByteArray bytes = fixture.file;
        // Full size with a preview, and reduced.
        for (const unsigned factor : { 1U, 2U, 4U, 32U, 3U }) {
            // Each factor gets a fresh buffer and reader, because the previous read has moved the
            // position and the state of the codec.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            PsdFileStruct file(&buffer, 1);
            openMerged(file);
            std::vector<Channel> codes;
            // The expected image depends on depth, mode and palette, which are known only after
            // openMerged has framed the file.
            const auto expected = expectedChannels(file, fixture.planes, fixture.alpha, codes);
            const ChannelSet set = ChannelSet::standardChannels(file.colorSpace, true);
            // Previews are made by powers of two, so factor 3 goes to the overload that fills one
            // reduced plane. For the others the plane has full size and the preview is filled in
            // the same pass.
            const bool power = (factor & (factor - 1)) == 0;
            PixelPlane plane(set, file.channelType, power ? reduced(file, 1) : reduced(file, factor));
            if (power) {
                PixelPlane preview(set, file.channelType, reduced(file, factor));
                file.ReadMergedImage(plane, preview, factor, fixture.alpha);
                expectPlane(plane, expected, codes, 1, file.width, QStringLiteral("full"));
                expectPlane(preview, expected, codes, factor, file.width, QStringLiteral("preview %1").arg(factor));
            } else {
                file.ReadMergedImage(plane, factor, fixture.alpha);
                expectPlane(plane, expected, codes, factor, file.width, QStringLiteral("reduced %1").arg(factor));
            }
            if (factor != 1 || fixture.magick.isEmpty())
                continue;
            // ImageMagick's own decode, interleaved gray or RGB, big-endian.
            const size_t bands = file.colorSpace == CsGray ? 1 : 3;
            const size_t bytesPer = file.depth == 16 ? 2 : 1;
            // This has to be an assertion: a shorter decode would let the loops below read past
            // its end.
            ASSERT_EQ(size_t(fixture.magick.size()), size_t(file.width) * file.height * bands * bytesPer);
            const auto* m = reinterpret_cast<const unsigned char*>(fixture.magick.constData());
            for (size_t b = 0; b < bands; ++b) {
                const std::vector<double> got = elements(*plane.channelReadOnly(codes[b]));
                for (size_t i = 0; i < got.size(); ++i) {
                    // Samples are interleaved by pixel: with 3 bands of 16 bits, band 1 of element
                    // 2 lies at (2 * 3 + 1) * 2 = byte 14.
                    const size_t at = (i * bands + b) * bytesPer;
                    const double want = bytesPer == 2 ? qFromBigEndian<quint16>(m + at) : m[at];
                    ASSERT_EQ(got[i], want) << "ImageMagick band " << b << " element " << i;
                }
            }
        }
    }
}

TEST_F(PsdFixtures, WrittenMergedImageReadsBackInPsdTools)
{
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QStringList jobs;
    struct Written
    {
        const Fixture* fixture;
        QString out;
        QByteArray raw; // the samples as written without compression
    };
    std::vector<Written> written;
    for (const Fixture& fixture : fixtures) {
        QByteArray bytes = fixture.file;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        PsdFileStruct file(&buffer, 1);
        const long long start = openMerged(file);
        // The writer stores colour and alpha channels of planes, not indices or bits.
        const size_t needed = size_t(ChannelSet::standardChannels(file.colorSpace, fixture.alpha).count());
        // The original header is kept in front of the new image, so its channel count must match
        // what the writer stores: RGB needs 3 channels, or 4 with alpha. Files with other counts
        // would be read back wrongly and are left out.
        if (file.colorMode == 2 || file.depth == 1 || file.channelCount != needed)
            continue;
        PixelPlane plane(ChannelSet::standardChannels(file.colorSpace, true), file.channelType, reduced(file, 1));
        file.ReadMergedImage(plane, 1, fixture.alpha);
        // RLE is not written for float data.
        for (const ePSDCompression code : { ePSDRaw, ePSDRLE, ePSDZip, ePSDZipPrediction }) {
            if (code == ePSDRLE && file.depth == 32)
                continue;
            // Everything before the merged image is copied from the fixture, so the result is a
            // whole file that psd-tools can open.
            QByteArray out = fixture.file.left(start);
            {
                QBuffer target(&out);
                target.open(QIODevice::ReadWrite);
                PsdFileStruct writer(&target, file.version);
                // The writer never reads the header in front of it, so it must be told the colour
                // space, on which the complement of CMYK inks depends. The version given above
                // sets the width of the RLE table entries.
                writer.colorSpace = file.colorSpace;
                writer.Seek(static_cast<unsigned long long>(start));
                writer.WriteImage(plane, fixture.alpha, code, nullptr);
            } // a zlib stream ends with the structure
            const QString path = folder->filePath(QStringLiteral("%1_w%2.psd").arg(fixture.name).arg(int(code)));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(out);
            f.close();
            jobs << path << path + ".planes";
            // The raw bytes are kept from start + 2, behind the compression word. For the other
            // codes the array stays empty, which turns the direct comparison below off.
            written.push_back({ &fixture, path + ".planes", code == ePSDRaw ? out.mid(start + 2) : QByteArray() });
        }
    }
    ASSERT_FALSE(written.empty());
    const QString failure = Nuvra::Test::runPsdReference(QStringList { QStringLiteral("planes") } + jobs);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    for (const Written& w : written) {
        // Float samples are clamped on the way: compare with the clamped stored samples.
        const QByteArray got = Nuvra::Test::readWholeFile(w.out);
        // This is a copy, so the clamping below doesn't reach the fixture.
        QByteArray want = w.fixture->planes;
        if (w.fixture->name.startsWith("own32")) {
            // The samples are handled four bytes at a time, turned from big-endian into a float,
            // clamped and stored back big-endian, because the comparison is made on bytes. NaN
            // becomes 0.
            for (qsizetype i = 0; i + 4 <= want.size(); i += 4) {
                const quint32 bits = qFromBigEndian<quint32>(want.constData() + i);
                float v = 0;
                std::memcpy(&v, &bits, 4);
                v = !(v > 0.0F) ? 0.0F : v >= 1.0F ? 1.0F : v;
                quint32 back = 0;
                std::memcpy(&back, &v, 4);
                qToBigEndian(back, want.data() + i);
            }
        }
        EXPECT_EQ(got, want) << w.out.toStdString();
        if (!w.raw.isEmpty()) {
            EXPECT_EQ(w.raw, want) << w.out.toStdString();
        }
    }
}

// The sections walked in file order, as a load does; the merged image's start.
void walkSections(PsdFileStruct& file, const PContainerNode& root)
{
    // The order matters, as every section starts where the one before it ended: each call leaves
    // an end offset that the next one takes. The 26 is the size of the header: 4 + 2 + 6 + 2 + 4 +
    // 4 + 2 + 2 bytes.
    file.ReadFileHeader();
    file.ReadColorModeData(26);
    file.ReadImageResources(file.colorModeDataEnd, root);
    file.ReadLayerAndMaskInfo(file.imageResourcesEnd);
}

TEST_F(PsdFixtures, SectionWalkReadsTheMergedImage)
{
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name.toStdString());
        QByteArray bytes = fixture.file;
        QBuffer framedBuffer(&bytes);
        framedBuffer.open(QIODevice::ReadOnly);
        // The test's own framing runs on a second buffer over the same bytes, so neither reader
        // moves the other's position, and it gives independent values to compare with.
        PsdFileStruct framed(&framedBuffer, 1);
        Nuvra::Test::frameMergedImage(framed);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        PsdFileStruct file(&buffer, 1);
        walkSections(file, PContainerNode());
        EXPECT_EQ(file.layerAndMaskInfoEnd, static_cast<unsigned long long>(framed.Position()));
        // Both readers were constructed with version 1, so for a version 2 file this shows that
        // the header's value has replaced it.
        EXPECT_EQ(file.version, framed.version);
        EXPECT_EQ(file.colorSpace, framed.colorSpace);
        EXPECT_EQ(file.channelType, framed.channelType);
        EXPECT_EQ(file.paletteRed, framed.paletteRed);
        // The reader must find out by itself whether the merged image has alpha, whereas the tests
        // above pass this in from the manifest.
        EXPECT_EQ(file.mergedAlpha, fixture.alpha);
        std::vector<Channel> codes;
        const auto expected = expectedChannels(file, fixture.planes, file.mergedAlpha, codes);
        // Preview size 4 on 13 x 9 pixels: every second row and column.
        for (const unsigned size : { 512U, 4U }) {
            PixelPlane plane;
            PixelPlane preview;
            // ReadImage runs twice and ReadScaledImage after it on one reader, so each has to find
            // the merged image again, wherever the last read stopped.
            file.ReadImage(plane, preview, size);
            const unsigned factor = PsdFileStruct::PreviewFactor(file.width, file.height, size);
            EXPECT_EQ(factor, size == 4 ? 2U : 1U);
            expectPlane(plane, expected, codes, 1, file.width, QStringLiteral("full"));
            expectPlane(preview, expected, codes, factor, file.width, QStringLiteral("preview"));
        }
        PixelPlane scaled;
        file.ReadScaledImage(scaled, 3);
        // 13 columns reduced by 3 give (13 + 2) / 3 = 5.
        EXPECT_EQ(scaled.width(), 5);
        expectPlane(scaled, expected, codes, 3, file.width, QStringLiteral("reduced"));
    }
}

TEST(PsdFileStruct, PreviewFactorKeepsTheLongerSideNearTheSize)
{
    struct Case
    {
        unsigned width, height, size, factor;
    };
    // The factor is the largest power of two not above the longer side divided by the size,
    // between 1 and 32. For 3000 and 512 the ratio is about 5.9, giving 4, while 300000 gives
    // about 586 and is held at 32.
    const Case cases[] = {
        { 1000, 800, 512, 1 },
        { 1024, 800, 512, 2 },
        { 3000, 2000, 512, 4 },
        { 2000, 3000, 512, 4 },
        { 6000, 4000, 512, 8 },
        { 300000, 10, 512, 32 },
        { 1, 1, 512, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PsdFileStruct::PreviewFactor(c.width, c.height, c.size), c.factor) << c.width << "x" << c.height;
}

// Writers may leave the resource section empty; the merged image is read all the same.
TEST(PsdSectionWalk, AnEmptyResourceSectionReadsTheMergedImage)
{
    using Nuvra::Test::be16;
    using Nuvra::Test::be32;
    Nuvra::Test::WholeFile f;
    // A resource field that doesn't begin with 8BIM is written as it stands, so these four bytes
    // are the section's zero length and nothing follows them.
    f.resources = be32(0);
    // A compression word of 0 and then 16 * 8 samples for each of the three default channels.
    f.merged = be16(0) + QByteArray(16 * 8 * 3, '\x40');
    QByteArray bytes = f.bytes();
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    PsdFileStruct file(&buffer, 1);
    walkSections(file, PContainerNode());
    PixelPlane plane;
    PixelPlane preview;
    file.ReadImage(plane, preview, 512);
    ASSERT_EQ(plane.size(), SizeT<int>(16, 8));
    std::vector<std::uint8_t> red(16 * 8);
    getData(*plane.channelReadOnly(ChRed), plane.rect(), red.data(), 16);
    EXPECT_EQ(red, std::vector<std::uint8_t>(16 * 8, 0x40));
}

// A reader and writer over bytes in memory. The file is declared last, so it is destroyed first,
// while the buffer it works on still exists.
struct Memory
{
    explicit Memory(const QByteArray& bytes = {}, unsigned short version = 1)
        : data(bytes)
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadWrite);
        // The structure is made only once the buffer is open. Opening for both directions lets one
        // object write a channel, seek back and read it again.
        file = std::make_unique<PsdFileStruct>(&buffer, version);
    }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<PsdFileStruct> file;
};

TEST(PsdLayerChannels, RoundTripByTypeCompressionAndVersion)
{
    // Odd sides make rows of an odd number of bytes at 8 bits, so a codec that assumes even rows
    // would show.
    const SizeT<int> size(7, 3);
    for (const int type : { TypeU8, TypeU16, TypeFloat }) {
        for (const ePSDCompression code : { ePSDRaw, ePSDRLE, ePSDZip, ePSDZipPrediction }) {
            for (const unsigned short version : { 1, 2 }) {
                for (const Channel channelCode : { ChCyan, ChBlack, ChAlpha, ChMask }) {
                    SCOPED_TRACE(testing::Message()
                        << "type " << type << " code " << code << " version " << version << " channel " << channelCode);
                    DataChannel channel(size, type);
                    std::vector<float> values;
                    // 37 and 101 share no factor, so the 21 values all differ, and they lie within
                    // 0 to 1, where clamping leaves floats alone. For i = 3, 111 % 101 = 10 gives
                    // 0.10, which is 25 as an 8-bit sample.
                    for (int i = 0; i < size.width * size.height; ++i)
                        values.push_back(float((i * 37) % 101) / 100.0F);
                    auto fillChannel = [&]<class T>(T*, double scale) {
                        std::vector<T> v;
                        for (const float x : values)
                            v.push_back(T(x * scale));
                        setData(channel, channel.rect(), v.data(), unsigned(size.width * sizeof(T)));
                    };
                    if (type == TypeU8)
                        fillChannel(static_cast<unsigned char*>(nullptr), 255.0);
                    else if (type == TypeU16)
                        fillChannel(static_cast<unsigned short*>(nullptr), 65535.0);
                    else
                        fillChannel(static_cast<float*>(nullptr), 1.0);

                    Memory memory({}, version);
                    // In CMYK the cyan and black channels are stored complemented while alpha and
                    // mask are not, so the four channel codes cover both ways.
                    memory.file->colorSpace = CsCMYK;
                    memory.file->channelType = type;
                    const unsigned long long length = memory.file->WriteChannel(channel, channelCode, code);
                    // The returned length counts the compression word too, and must equal the
                    // distance the file has moved from 0.
                    EXPECT_EQ(length, static_cast<unsigned long long>(memory.file->Position()));
                    EXPECT_EQ(qFromBigEndian<quint16>(memory.data.constData()), quint16(code));
                    // The stored bytes are checked as well, since a round trip alone would also
                    // pass if both writing and reading forgot the complement.
                    if (code == ePSDRaw && type == TypeU8) {
                        const bool ink = channelCode != ChAlpha && channelCode != ChMask;
                        const std::vector<double> want = elements(channel);
                        for (size_t i = 0; i < want.size(); ++i)
                            ASSERT_EQ(double(static_cast<unsigned char>(memory.data[qsizetype(2 + i)])),
                                ink ? 255.0 - want[i] : want[i]);
                    }
                    if (code == ePSDRLE) {
                        // The table: one entry a row of 2 or 4 bytes, the rows' lengths summing to the rest.
                        const int entry = version == 2 ? 4 : 2;
                        unsigned long long sum = 0;
                        for (int y = 0; y < size.height; ++y)
                            sum += entry == 4 ? qFromBigEndian<quint32>(memory.data.constData() + 2 + 4 * y)
                                              : qFromBigEndian<quint16>(memory.data.constData() + 2 + 2 * y);
                        EXPECT_EQ(length, 2 + static_cast<unsigned long long>(entry * size.height) + sum);
                    }
                    // ReadChannel reads the compression word itself, so the position goes back to
                    // 0 and not to 2.
                    memory.file->Seek(0);
                    DataChannel back(size, type);
                    memory.file->ReadChannel(back, channelCode);
                    EXPECT_EQ(elements(back), elements(channel));
                    // The next block starts where this one ended, whatever was read ahead.
                    EXPECT_EQ(static_cast<unsigned long long>(memory.file->Position()), length);
                }
            }
        }
    }
}

TEST(PsdLayerChannels, InversionAndClamping)
{
    struct Case
    {
        ColorSpace space;
        Channel code;
        int type;
        QByteArray stored; // samples after a raw compression word
        std::vector<double> expected;
    };
    // Builds stored float samples: each value's bits are copied unchanged and written big-endian,
    // so NaN and -0 arrive exactly as given.
    auto floats = [](std::initializer_list<float> values) {
        QByteArray out;
        for (const float v : values) {
            quint32 bits = 0;
            std::memcpy(&bits, &v, 4);
            char be[4];
            qToBigEndian(bits, be);
            out.append(be, 4);
        }
        return out;
    };
    const double nan = std::nan("");
    // Only integer inks are complemented: a stored 0x10 in cyan gives 255 - 16 = 239, while alpha,
    // mask and RGB keep 16. CMYK floats are clamped but not complemented, and a stored -0 must
    // read as a positive 0.
    const Case cases[] = {
        { CsCMYK, ChCyan, TypeU8, QByteArray("\x00\x10\xFF", 3), { 255, 239, 0 } },
        { CsCMYK, ChAlpha, TypeU8, QByteArray("\x00\x10\xFF", 3), { 0, 16, 255 } },
        { CsCMYK, ChMask, TypeU8, QByteArray("\x00\x10\xFF", 3), { 0, 16, 255 } },
        { CsRGB, ChRed, TypeU8, QByteArray("\x00\x10\xFF", 3), { 0, 16, 255 } },
        { CsCMYK, ChBlack, TypeU16, QByteArray("\x00\x00\x12\x34\xFF\xFF", 6), { 65535, 65535 - 0x1234, 0 } },
        { CsGray, ChGray, TypeU16, QByteArray("\x00\x00\x12\x34\xFF\xFF", 6), { 0, 0x1234, 65535 } },
        { CsCMYK, ChCyan, TypeFloat, floats({ -0.5F, 0.25F, 1.5F }), { 0, 0.25, 1 } },
        { CsGray, ChGray, TypeFloat, floats({ float(nan), -0.0F, 0.5F }), { 0, 0, 0.5 } },
        { CsGray, ChGray, TypeFloat, floats({ 1.0F, -0.0F, 0.5F }), { 1, 0, 0.5 } },
    };
    for (const Case& c : cases) {
        // Two zero bytes are the raw compression word, and the three samples of a 3 x 1 channel
        // follow. Each case has its own reader, so the clamped flag can't carry over from the case
        // before.
        Memory memory(QByteArray(2, '\0') + c.stored);
        memory.file->colorSpace = c.space;
        memory.file->channelType = c.type;
        DataChannel channel(SizeT<int>(3, 1), c.type);
        memory.file->ReadChannel(channel, c.code);
        const std::vector<double> got = elements(channel);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_TRUE(sameElement(got[i], c.expected[i]))
                << "space " << c.space << " code " << c.code << " element " << i << ": " << got[i];
        // Only stored floats outside 0..1 (NaN among them) are noted as clamped; -0 and 1 are not.
        const bool outside = c.type == TypeFloat && c.stored != floats({ 1.0F, -0.0F, 0.5F });
        EXPECT_EQ(memory.file->clampedSamples, outside) << "space " << c.space << " code " << c.code;
    }
}

TEST(PsdLayerChannels, LayerDataWritesEveryEntry)
{
    Memory memory;
    // Without layers nothing is written at all, not even a compression word.
    EXPECT_EQ(memory.file->WriteLayerData(ePSDRLE), 0U);
    EXPECT_EQ(memory.data.size(), 0);

    memory.file->colorSpace = CsRGB;
    memory.file->channelType = TypeU8;
    PSDLayerStruct record;
    ChannelStruct empty;
    // This entry has no pixel data but still needs its own block in the file, or the channels
    // after it would be read from the wrong place.
    empty.id = -1;
    empty.channel = ChAlpha;
    ChannelStruct red;
    red.id = 0;
    red.channel = ChRed;
    red.data = new DataChannel(SizeT<int>(5, 4), TypeU8);
    record.channels = { empty, red };
    // Two equal layers show that the writing goes on over layers as well as over channels.
    memory.file->layers = { record, record };
    const unsigned long long total = memory.file->WriteLayerData(ePSDRLE);
    const auto& channels = memory.file->layers[1].channels;
    // WriteLayerData stores each block's length in its channel entry. A channel without data takes
    // 2 bytes, its compression word alone.
    EXPECT_EQ(channels[0].length, 2U);
    // Both layers hold the same channels, so the total is twice the lengths of one layer.
    EXPECT_EQ(total, 2 * (channels[0].length + channels[1].length));
    EXPECT_EQ(total, static_cast<unsigned long long>(memory.data.size()));
    // The empty channel gets compression code 0, although RLE was asked for.
    EXPECT_EQ(memory.data.left(2), QByteArray(2, '\0'));
}

QByteArray zlibOf(const QByteArray& data)
{
    // compressBound gives the worst case for this input, so the buffer is large enough. compress
    // takes the capacity in size and leaves the number of bytes used there, to which the array is
    // then cut.
    QByteArray out(int(compressBound(uLong(data.size()))), '\0');
    uLongf size = uLongf(out.size());
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
        uLong(data.size()));
    out.resize(qsizetype(size));
    return out;
}

using Nuvra::Test::be16;
using Nuvra::Test::be32;
using Nuvra::Test::be64;
using Nuvra::Test::WholeFile;

TEST(PsdPixelData, DamagedOrRefusedData)
{
    // A 16 x 8 channel of 8-bit samples, stored four ways.
    QByteArray samples;
    // The values wrap at 256, so i = 52 gives 260 - 256 = 4.
    for (int i = 0; i < 128; ++i)
        samples.append(char(i * 5));
    QByteArray zip = zlibOf(samples);
    QByteArray damaged = zip;
    // Only the second half is overwritten, so the zlib header stays valid and the error comes up
    // in the middle of unpacking. A damaged header has a case of its own.
    for (qsizetype i = damaged.size() / 2; i < damaged.size(); ++i)
        damaged[i] = char(0xA5 ^ i);

    const char* const DamagedZip = "Damaged file: its ZIP-compressed image data cannot be unpacked.";
    // Selects what is read: one layer channel starting with its compression word, merged samples
    // passed straight to ReadMergedImage, or a complete file through the section walk and
    // ReadImage.
    enum Target { LayerChannel, Merged, Whole };
    struct Case
    {
        const char* what;
        Target target;
        QByteArray bytes;
        std::function<void(PsdFileStruct&, ProgressData&)> setup;
        const char* message; // null: any message (zlib's own text)
    };
    // A whole file changed by `edit`, read section by section and then its merged image.
    auto whole = [](const std::function<void(WholeFile&)>& edit) {
        // The defaults describe a valid 16 x 8 RGB file, and the merged image holds a raw
        // compression word and 384 samples. Each case changes just what it tests, so an error can
        // be put down to that change.
        WholeFile f;
        f.merged = be16(0) + QByteArray(16 * 8 * 3, '\x40');
        edit(f);
        return f.bytes();
    };
    // The block claims three entries but carries two. It is appended to the default resources,
    // whose section length is worked out later, so only the count inside the block is wrong.
    const QByteArray selection = WholeFile::resourceBlock(1069, be16(3) + be32(1) + be32(2));
    // The Merged cases never read a header, so the fields that ReadMergedImage relies on are set
    // by hand here.
    auto rgb = [](unsigned channels) {
        return [channels](PsdFileStruct& f, ProgressData&) {
            f.colorSpace = CsRGB;
            f.colorMode = 3;
            f.depth = 8;
            f.channelCount = static_cast<unsigned short>(channels);
        };
    };
    auto indexed = [](unsigned depth, bool palette) {
        return [depth, palette](PsdFileStruct& f, ProgressData&) {
            f.colorSpace = CsRGB;
            f.colorMode = 2;
            f.depth = static_cast<unsigned short>(depth);
            f.channelCount = 1;
            f.channelType = depth == 16 ? TypeU16 : TypeU8;
            // The reader expects 256 entries for each colour. Without this line the vectors stay
            // empty, which is the case of the missing palette.
            if (palette)
                f.paletteRed = f.paletteGreen = f.paletteBlue = std::vector<unsigned char>(256, 9);
        };
    };
    auto none = [](PsdFileStruct&, ProgressData&) {};
    const Case cases[] = {
        { "compression code 4", LayerChannel, be16(4) + samples, none, "Unsupported compression!" },
        { "compression code 0xFFFF", LayerChannel, be16(0xFFFF) + samples, none, "Unsupported compression!" },
        { "raw data cut short", LayerChannel, be16(0) + samples.left(100), none, "Read error!" },
        { "RLE table cut short", LayerChannel, be16(1) + QByteArray(5, '\0'), none, "Read error!" },
        { "RLE rows cut short", LayerChannel, be16(1) + QByteArray(16, '\0') + QByteArray("\x7F\x01", 2), none,
            "Read error!" },
        { "zlib stream cut short", LayerChannel, be16(2) + zip.left(zip.size() / 2), none, nullptr },
        // zlib's own words ("incorrect header check") are no message for the user.
        { "damaged zlib stream", LayerChannel, be16(2) + damaged, none, DamagedZip },
        { "zlib stream of a damaged header", LayerChannel, be16(3) + QByteArray(64, '\x40'), none, DamagedZip },
        { "cancelled inside a layer channel", LayerChannel, be16(0) + samples,
            [](PsdFileStruct& f, ProgressData& p) {
                // The progress object is attached and cancelled before the read begins, so the
                // read itself has to notice it and stop.
                f.StartProgress(&p);
                p.setCanceled();
            },
            "Canceled by user" },
        { "RGB merged image of two channels", Merged, samples, rgb(2), "Damaged file!" },
        { "RGB with alpha of three channels", Merged, samples, rgb(3), "Damaged file!" },
        { "merged image cut short", Merged, samples + samples + samples, rgb(4), "Read error!" },
        { "indexed 16-bit", Merged, samples + samples, indexed(16, true), "Damaged file!" },
        { "indexed without a palette", Merged, samples, indexed(8, false), "Damaged file!" },
        { "signature 8BPX", Whole, whole([](WholeFile&) {}).replace(0, 4, "8BPX"), none, "Bad File Format" },
        { "colour mode 7", Whole, whole([](WholeFile& f) { f.mode = 7; }), none, "Unsupported color space!" },
        { "colour mode 10", Whole, whole([](WholeFile& f) { f.mode = 10; }), none, "Unsupported color space!" },
        { "colour mode 5 at depth 4", Whole, whole([](WholeFile& f) {
             // Mode and depth are both unsupported here, and the expected message is the one about
             // the colour space. That fixes the order of the checks: the mode comes before the
             // depth.
             f.mode = 5;
             f.depth = 4;
         }),
            none, "Unsupported color space!" },
        { "depth 4", Whole, whole([](WholeFile& f) { f.depth = 4; }), none, "Unsupported bit depth!" },
        { "width 0", Whole, whole([](WholeFile& f) { f.width = 0; }), none, "Damaged file!" },
        { "height 0", Whole, whole([](WholeFile& f) { f.height = 0; }), none, "Damaged file!" },
        { "no channel", Whole, whole([](WholeFile& f) { f.channels = 0; }), none, "Damaged file!" },
        { "57 channels", Whole, whole([](WholeFile& f) { f.channels = 57; }), none, "Damaged file!" },
        { "PSD width 30001", Whole, whole([](WholeFile& f) { f.width = 30001; }), none, "Image is too large!" },
        { "PSB height 300001", Whole, whole([](WholeFile& f) {
             // Version 2 allows sides up to 300000, so this height is one too many, just as 30001
             // is for version 1.
             f.version = 2;
             f.height = 300001;
         }),
            none, "Image is too large!" },
        { "PSB of 40000 x 40000 pixels", Whole, whole([](WholeFile& f) {
             f.version = 2;
             // Each side alone is within the limit of version 2, but together they make 1.6
             // billion pixels, so the area is limited as well.
             f.width = f.height = 40000;
         }),
            none, "Image is too large!" },
        { "colour mode data beyond the file", Whole, whole([](WholeFile& f) { f.colorModeData = be32(0xFFFFFFFF); }),
            none, "Read error!" },
        { "resource section beyond the file", Whole,
            whole([](WholeFile& f) { f.resources = be32(0xFFFFFFF0) + f.resources; }), none, "Read error!" },
        { "resource size beyond the section", Whole,
            whole([](WholeFile& f) { f.resources = QByteArray("8BIM") + be16(1039) + be16(0) + be32(0xFFFFFFFF); }),
            none, "Read error!" },
        { "resource name beyond the section", Whole,
            whole([](WholeFile& f) { f.resources = QByteArray("8BIM") + be16(1039) + QByteArray("\xFF", 1) + "ab"; }),
            none, "Read error!" },
        { "selection count beyond its block", Whole, whole([selection](WholeFile& f) { f.resources += selection; }),
            none, "Damaged file!" },
        { "PSD layer section beyond the file", Whole, whole([](WholeFile& f) { f.layers = be32(0xFFFFFFF0); }), none,
            "Read error!" },
        { "PSB layer section length that wraps", Whole, whole([](WholeFile& f) {
             f.version = 2;
             // Added to an unsigned 64-bit offset, this length wraps round to 8 bytes before it. A
             // check that adds first and compares afterwards would take the section for one that
             // fits.
             f.layers = be64(0xFFFFFFFFFFFFFFF8ULL);
         }),
            none, "Read error!" },
        { "layer information beyond its section", Whole,
            whole([](WholeFile& f) { f.layers = be32(8) + be32(0x7FFFFFFF) + be32(0); }), none, "Read error!" },
        { "merged image compression 4", Whole, whole([](WholeFile& f) { f.merged.replace(0, 2, be16(4)); }), none,
            "Unsupported compression!" },
        { "merged image RLE table beyond the file", Whole,
            whole([](WholeFile& f) { f.merged = be16(1) + QByteArray(20, '\0'); }), none, "Read error!" },
        // A channel that the plane does not take is part of the file all the same.
        { "merged image cut in a channel the plane leaves out", Whole, whole([](WholeFile& f) {
             // The three colour channels are complete, and only half of the fourth channel's 128
             // bytes is there.
             f.channels = 4;
             f.merged += QByteArray(16 * 8 / 2, '\x40');
         }),
            none, "Read error!" },
        // Every row is whole (one run of 16 samples), but the row byte counts say the data go on.
        { "merged image RLE rows that pass the file", Whole, whole([](WholeFile& f) {
             QByteArray table;
             QByteArray rows;
             for (int row = 0; row < 8 * 3; ++row) {
                 // The first entry claims 400 bytes where 2 are stored. The table then promises
                 // 400 + 23 * 2 = 446 bytes, but only 24 * 2 = 48 follow.
                 table += be16(row == 0 ? 400 : 2);
                 // 0xF1 is -15 as a signed byte, which in PackBits means that the next byte is
                 // repeated 16 times, exactly one row.
                 rows += QByteArray("\xF1\x40", 2);
             }
             f.merged = be16(1) + table + rows;
         }),
            none, "Read error!" },
        // Refused before a plane of 30000 x 30000 pixels is made.
        { "raw merged image far too short", Whole, whole([](WholeFile& f) {
             // The sides are just within the limit of version 1, so the size check passes and the
             // shortage must be found from the length of the data: 64 bytes against 2.7 billion
             // samples.
             f.width = f.height = 30000;
             f.merged = be16(0) + QByteArray(64, '\0');
         }),
            none, "Read error!" },
        { "zip merged image far too short", Whole, whole([](WholeFile& f) {
             f.width = f.height = 30000;
             // Compressed data don't show their unpacked size, but deflate shrinks by a factor of
             // about 1000 at most, so 64 bytes can't hold such an image.
             f.merged = be16(2) + QByteArray(64, '\0');
         }),
            none, "Read error!" },
        { "zip merged image of a damaged header", Whole,
            whole([](WholeFile& f) { f.merged = be16(2) + QByteArray(400, '\x40'); }), none, DamagedZip },
        { "cancelled inside the merged image", Whole, whole([](WholeFile&) {}),
            [](PsdFileStruct& f, ProgressData& p) {
                f.StartProgress(&p);
                p.setCanceled();
            },
            "Canceled by user" },
        { "RGB file of two channels", Whole, whole([](WholeFile& f) { f.channels = 2; }), none, "Damaged file!" },
        { "indexed file without a palette", Whole, whole([](WholeFile& f) {
             // The colour mode data keep their default zero length, so the file declares indices
             // but brings no palette.
             f.mode = 2;
             f.channels = 1;
         }),
            none, "Damaged file!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Memory memory(c.bytes);
        PsdFileStruct& file = *memory.file;
        ProgressData progress;
        // These values serve the LayerChannel and Merged cases, which read no header; a Whole case
        // replaces them from its file. The setup runs after them so that it can override them.
        file.colorSpace = CsRGB;
        file.channelType = TypeU8;
        file.width = 16;
        file.height = 8;
        c.setup(file, progress);
        try {
            if (c.target == LayerChannel) {
                DataChannel channel(SizeT<int>(16, 8), TypeU8);
                file.ReadChannel(channel, ChRed);
            } else if (c.target == Whole) {
                walkSections(file, PContainerNode());
                PixelPlane plane;
                PixelPlane preview;
                file.ReadImage(plane, preview, 512);
            } else {
                // The case's label decides whether alpha is read, so rewording a label can change
                // its test. With alpha, RGB needs four channels: three are too few, and 3 * 128
                // bytes fall short of the 512 needed.
                const bool alpha = QByteArray(c.what).contains("alpha") || QByteArray(c.what).contains("short");
                PixelPlane plane(
                    ChannelSet::standardChannels(file.colorSpace, true), file.channelType, SizeT<int>(16, 8));
                PixelPlane preview(
                    ChannelSet::standardChannels(file.colorSpace, true), file.channelType, SizeT<int>(8, 4));
                // Factor 2 matches the preview's 8 x 4 pixels, half of 16 x 8.
                file.ReadMergedImage(plane, preview, 2, alpha);
            }
            // Reached only when nothing was thrown. Every case must fail with a FileFormatError,
            // and an exception of another type isn't caught here and fails the test too.
            ADD_FAILURE() << "accepted";
        } catch (const FileFormatError& error) {
            if (c.message)
                EXPECT_EQ(error.message().toStdString(), c.message);
            else
                EXPECT_FALSE(error.message().isEmpty());
        }
    }
}

} // namespace test_psdchanneldata
