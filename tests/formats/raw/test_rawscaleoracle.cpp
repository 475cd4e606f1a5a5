// The pixel-aspect resampling beside ImageMagick's cubic resize (convert -filter Catrom -resize),
// on a smooth 16-bit image, for the scales of non-square sensor sites.

#include "formats/raw/camerasensor.h"

#include "rawfixtures.h"
#include "support/jpegtools.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <string>

namespace test_rawscaleoracle {

using namespace rawfixtures;
using Nuvra::Document::FileFormat::CameraSensor;
using Nuvra::Test::haveTool;
using Nuvra::Test::readFile;
using Nuvra::Test::runTool;
using Nuvra::Test::writeFile;

// Slow waves (at most 0.13 radians per pixel) in each channel, well inside 0..1.
Rgb waves(double x, double y)
{
    return { float(0.5 + 0.3 * std::sin(x * 0.11) * std::cos(y * 0.07)),
        float(0.5 + 0.25 * std::cos(x * 0.05 + y * 0.09)), float(0.45 + 0.3 * std::sin(y * 0.13 - x * 0.04)) };
}

// A 16-bit binary PPM (big-endian samples), as ImageMagick reads and writes it.
struct Ppm16
{
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> samples; // r, g, b per pixel
};

QByteArray encode(const Ppm16& p)
{
    QByteArray bytes = "P6\n" + QByteArray::number(p.width) + " " + QByteArray::number(p.height) + "\n65535\n";
    for (std::uint16_t v : p.samples) {
        bytes.append(char(v >> 8));
        bytes.append(char(v & 0xFF));
    }
    return bytes;
}

Ppm16 decode(const QByteArray& bytes)
{
    Ppm16 p;
    if (!bytes.startsWith("P6"))
        return p;
    qsizetype at = 2;
    int fields[3] = {};
    for (int& field : fields) {
        while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9')
            field = field * 10 + (bytes[at++] - '0');
    }
    ++at;
    const qsizetype n = qsizetype(fields[0]) * fields[1] * 3;
    if (fields[2] != 65535 || bytes.size() - at < 2 * n)
        return p;
    p.width = fields[0];
    p.height = fields[1];
    p.samples.resize(size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        p.samples[size_t(i)] = std::uint16_t(
            static_cast<unsigned char>(bytes[at + 2 * i]) << 8 | static_cast<unsigned char>(bytes[at + 2 * i + 1]));
    return p;
}

// Our resampling is cubic convolution with a = -0.75 over four taps at any scale; Catrom is
// a = -0.5, and ImageMagick widens its support when it reduces. On waves this slow both
// reconstruct the image to within a few thousandths, so they meet within 0.006 at any pixel
// (borders included) and 0.0015 on average. A half-pixel shift, a swapped axis or a lost channel
// moves pixels by 0.015 and more.
TEST(RawScaleOracle, AdjustToScaleBesideImageMagickCatrom)
{
    if (!haveTool(QStringLiteral("convert")))
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    struct Case
    {
        const char* name;
        float scaleH, scaleV;
    };
    const Case cases[] = {
        { "half-width sites turned", 0.70710677f, 1.4142135f },
        { "wide by 1.5", 1.5f, 1.0f },
        { "two thirds tall", 1.0f, 0.6667f },
        { "doubled", 2.0f, 2.0f },
    };
    const int w = 120, h = 90;
    Ppm16 source { w, h, {} };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb p = waves(x, y);
            for (float v : { p.r, p.g, p.b })
                source.samples.push_back(std::uint16_t(std::lround(v * 65535.0f)));
        }
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("waves.ppm"));
    ASSERT_TRUE(writeFile(in, encode(source)));

    for (const Case& c : cases) {
        PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeFloat, SizeT<int>(w, h));
        const Channel codes[3] = { ChRed, ChGreen, ChBlue };
        for (int k = 0; k < 3; ++k) {
            std::vector<float> v(size_t(w * h));
            for (size_t i = 0; i < v.size(); ++i)
                v[i] = float(source.samples[3 * i + size_t(k)]) / 65535.0f;
            setChannel(plane, codes[k], v);
        }
        CameraSensor::AdjustToScale(plane, c.scaleH, c.scaleV);

        const QString out = dir.filePath(QStringLiteral("%1.ppm").arg(QString::fromLatin1(c.name).replace(' ', '_')));
        const QString size = QStringLiteral("%1x%2!").arg(plane.width()).arg(plane.height());
        const Nuvra::Test::ToolRun run
            = runTool(QStringLiteral("convert"), { in, "-filter", "Catrom", "-resize", size, "-depth", "16", out });
        ASSERT_TRUE(run.ok) << c.name << ": " << run.err.toStdString();
        const Ppm16 peer = decode(readFile(out));
        ASSERT_EQ(peer.width, plane.width()) << c.name;
        ASSERT_EQ(peer.height, plane.height()) << c.name;

        double worst = 0.0, sum = 0.0;
        for (int k = 0; k < 3; ++k) {
            const std::vector<float> ours = channelOf(plane, codes[k]);
            for (size_t i = 0; i < ours.size(); ++i) {
                const double d = std::abs(double(ours[i]) - peer.samples[3 * i + size_t(k)] / 65535.0);
                worst = std::max(worst, d);
                sum += d;
            }
        }
        const double mean = sum / (3.0 * plane.width() * plane.height());
        EXPECT_LT(worst, 0.006) << c.name;
        EXPECT_LT(mean, 0.0015) << c.name;
        RecordProperty(std::string(c.name) + " worst", std::to_string(worst));
        RecordProperty(std::string(c.name) + " mean", std::to_string(mean));
    }
}

} // namespace test_rawscaleoracle
