// PNG reading against an independent decoder (libpng): every valid pairing of bit depth and
// colour type, plain and interlaced, with and without transparency and the ancillary chunks, in
// files written by the tests' own encoder and by ImageMagick.

#include "support/pngfiles.h"
#include "support/pngload.h"
#include "support/pngoracle.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_pngoracle {

using namespace Nuvra;
using namespace Nuvra::Test;
using namespace Nuvra::DataStorage;

// The oracle's pixels in the plane's layout: a grey plane takes the red of an RGB decode (grey
// palettes), a missing alpha is the maximum.
std::vector<uint16_t> Expected(const OracleImage& oracle, int planeChannels)
{
    // Two channels are grey with alpha and four are RGB with alpha, so an even count means that
    // the last sample of each pixel is the alpha.
    const bool oracleAlpha = oracle.channels == 2 || oracle.channels == 4;
    const int oracleColour = oracleAlpha ? oracle.channels - 1 : oracle.channels;
    const uint16_t max = oracle.depth == 16 ? 65535 : 255;
    std::vector<uint16_t> out;
    const size_t pixels = size_t(oracle.width) * oracle.height;
    out.reserve(pixels * planeChannels);
    for (size_t p = 0; p < pixels; ++p) {
        const uint16_t* in = &oracle.samples[p * oracle.channels];
        // The plane's last channel is its alpha, so one sample fewer is colour. A one-colour
        // oracle repeats its sample: grey 90 for a four-channel plane becomes 90, 90, 90 and the
        // alpha.
        for (int j = 0; j < planeChannels - 1; ++j)
            out.push_back(in[oracleColour == 1 ? 0 : j]);
        out.push_back(oracleAlpha ? in[oracle.channels - 1] : max);
    }
    return out;
}

// The return type must stay void, because gtest's ASSERT macros return from the function they
// stand in. A failing file therefore ends its own comparison only, and the caller's loop goes on
// to the next one.
void ExpectSameAsOracle(const QByteArray& file, const std::string& name)
{
    const OracleImage oracle = DecodeWithLibpng(file);
    ASSERT_TRUE(oracle.ok) << name << ": the oracle refuses the file";
    const PngLoadResult loaded = LoadPng(file);
    ASSERT_TRUE(loaded.ok) << name << ": " << loaded.error.toStdString();
    ASSERT_EQ(loaded.plane.width(), int(oracle.width)) << name;
    ASSERT_EQ(loaded.plane.height(), int(oracle.height)) << name;
    // The count comes from the plane and not from the file's colour type, since a palette of greys
    // may load as a grey plane. Both layouts include the alpha.
    const int channels = loaded.plane.channelSet(FilterColor).colorSpace() == CsGray ? 2 : 4;
    ASSERT_EQ(loaded.plane.colorChannelType(), oracle.depth == 16 ? TypeU16 : TypeU8) << name;
    const std::vector<uint16_t> actual = PlaneSamples(loaded.plane);
    const std::vector<uint16_t> expected = Expected(oracle, channels);
    // Equal sizes are required before the loop, which indexes both vectors with the same i.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_EQ(actual[i], expected[i]) << name << ": sample " << i << " of pixel " << i / channels;
}

struct Pairing
{
    int colorType;
    std::vector<int> depths;
};

// Bit 2 of a colour type stands for colour and bit 4 for alpha, which the tests below rely on.
// Palette indices end at 8 bits, and types with several samples per pixel start there.
const Pairing Pairings[] = {
    { 0, { 1, 2, 4, 8, 16 } },
    { 2, { 8, 16 } },
    { 3, { 1, 2, 4, 8 } },
    { 4, { 8, 16 } },
    { 6, { 8, 16 } },
};

// Entries are red, green and blue bytes in turn: entry 2 is 79, 213, 4. No two of the few entries
// used here are alike, so a wrong index shows up as a wrong sample.
QByteArray Palette(unsigned entries)
{
    QByteArray out;
    for (unsigned i = 0; i < entries; ++i)
        out += QByteArray(1, char(i * 37 + 5)) + QByteArray(1, char(255 - i * 21)) + QByteArray(1, char(i * i));
    return out;
}

// The tRNS of the image's colour type: a short alpha list for palettes, else the key of pixel 0.
QByteArray Transparency(const PngImage& image)
{
    // The length is given explicitly because the first byte is zero, at which a plain C string
    // would end.
    if (image.colorType == 3)
        return QByteArray("\x00\x80\xff", 3);
    // A key takes two bytes per sample at every bit depth, so 8-bit samples are widened too.
    if (image.colorType == 2)
        return Be16(image.sample(0, 0, 0)) + Be16(image.sample(0, 0, 1)) + Be16(image.sample(0, 0, 2));
    return Be16(image.sample(0, 0, 0));
}

enum class Extra { None, Transparency, Ancillary };

// The loops give 246 files: 11 depths without an alpha channel times three extras, plus 4 depths
// with one times two, each in two interlace modes and three sizes. The seed rises with each file,
// so no two share one.
TEST(PngOracle, EveryPairingDepthAndInterlace)
{
    // At 1 bit, 13 pixels leave three unused bits in the row's second byte. An interlaced 1x1
    // image has pixels in the first pass alone, and 9 and 17 are one more than a multiple of the
    // 8-pixel interlace pattern.
    const struct
    {
        uint32_t width, height;
    } sizes[] = { { 13, 9 }, { 1, 1 }, { 9, 17 } };
    unsigned seed = 1;
    for (const Pairing& pairing : Pairings) {
        for (int depth : pairing.depths) {
            for (int interlace : { 0, 1 }) {
                for (Extra extra : { Extra::None, Extra::Transparency, Extra::Ancillary }) {
                    // PNG forbids tRNS for the types that already store an alpha, 4 and 6.
                    if (extra == Extra::Transparency && (pairing.colorType & 4))
                        continue;
                    for (const auto& size : sizes) {
                        PngImage image;
                        image.width = size.width;
                        image.height = size.height;
                        image.depth = depth;
                        image.colorType = pairing.colorType;
                        image.interlace = interlace;
                        // Depth 1 gives 2 entries, depth 2 gives 4 and the deeper ones 7.
                        // FillRandom and Palette must get the same count, as an index beyond the
                        // palette has no colour.
                        const unsigned entries = std::min(7u, 1u << depth);
                        FillRandom(image, seed++, entries);
                        // Make the key colour occur more than once.
                        if (image.width * image.height > 1)
                            for (int j = 0; j < image.samplesPerPixel(); ++j)
                                image.samples[size_t(image.samplesPerPixel()) * (image.width * image.height - 1) + j]
                                    = image.sample(0, 0, j);
                        // PNG wants PLTE ahead of tRNS and bKGD, so it enters the list before
                        // them.
                        if (pairing.colorType == 3)
                            image.chunks.push_back({ "PLTE", Palette(entries) });
                        // The key is read from pixel 0, so this has to come after the pixels are
                        // filled.
                        if (extra == Extra::Transparency)
                            image.chunks.push_back({ "tRNS", Transparency(image) });
                        if (extra == Extra::Ancillary) {
                            // Both colour chunks must precede PLTE, hence the insertion at the
                            // front instead of push_back.
                            image.chunks.insert(image.chunks.begin(), { "gAMA", Be32(45455) });
                            image.chunks.insert(image.chunks.begin(),
                                { "cHRM",
                                    Be32(31270) + Be32(32900) + Be32(64000) + Be32(33000) + Be32(30000) + Be32(60000)
                                        + Be32(15000) + Be32(6000) });
                            // The layout depends on the colour type: one index byte, three 16-bit
                            // samples or one. The value 1 is valid even for a two-entry palette
                            // and for 1-bit grey.
                            const QByteArray background = pairing.colorType == 3 ? QByteArray(1, '\x01')
                                : (pairing.colorType & 2)                        ? Be16(1) + Be16(0) + Be16(1)
                                                                                 : Be16(1);
                            image.chunks.push_back({ "bKGD", background });
                            image.chunks.push_back({ "pHYs", Be32(3780) + Be32(3780) + QByteArray(1, '\x01') });
                        }
                        const std::string name = "type " + std::to_string(pairing.colorType) + " depth "
                            + std::to_string(depth) + " interlace " + std::to_string(interlace) + " extra "
                            + std::to_string(int(extra)) + " size " + std::to_string(size.width) + "x"
                            + std::to_string(size.height);
                        ExpectSameAsOracle(EncodePng(image, 57), name);
                    }
                }
            }
        }
    }
}

TEST(PngOracle, FilesWrittenByImageMagick)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert-im6.q16"));
    if (convert.isEmpty())
        GTEST_SKIP() << "convert-im6.q16 (imagemagick) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char* name;
        QStringList arguments;
    } cases[] = {
        { "palette", { "-size", "37x23", "plasma:fractal", "-seed", "3", "-colors", "12", "PNG8:%1" } },
        { "grey 1-bit", { "-size", "37x23", "gradient:", "-monochrome", "-depth", "1", "%1" } },
        { "grey 4-bit interlaced",
            { "-size", "41x19", "gradient:", "-colorspace", "gray", "-depth", "4", "-interlace", "PNG", "%1" } },
        { "grey-alpha 16-bit",
            { "-size", "33x21", "gradient:", "-colorspace", "gray", "(", "+clone", "-rotate", "90", "-resize", "33x21!",
                ")", "-compose", "CopyOpacity", "-composite", "-define", "png:color-type=4", "-define",
                "png:bit-depth=16", "%1" } },
        { "RGBA 16-bit interlaced",
            { "-size", "29x31", "plasma:", "-alpha", "set", "-channel", "A", "-evaluate", "set", "40%", "+channel",
                "-depth", "16", "-interlace", "PNG", "PNG64:%1" } },
        { "RGB 8-bit with sRGB", { "-size", "30x20", "gradient:red-blue", "-intent", "Perceptual", "PNG24:%1" } },
    };
    // The running number gives each case a file of its own in the temporary directory.
    int index = 0;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("f%1.png").arg(index++));
        QStringList arguments;
        // Only arguments holding the marker are expanded, so "PNG24:%1" keeps its prefix and "40%"
        // passes through untouched.
        for (const QString& a : c.arguments)
            arguments << (a.contains(QLatin1String("%1")) ? a.arg(path) : a);
        QProcess process;
        process.start(convert, arguments);
        // This is also false when the program could not be started, so the exit code below belongs
        // to a process that ran to its end.
        ASSERT_TRUE(process.waitForFinished(60000)) << c.name;
        ASSERT_EQ(process.exitCode(), 0) << c.name << ": " << process.readAllStandardError().toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        ExpectSameAsOracle(file.readAll(), c.name);
    }
}

} // namespace test_pngoracle
