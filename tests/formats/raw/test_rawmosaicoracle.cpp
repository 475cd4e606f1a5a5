// The demosaics on mosaics written by make_mosaics.py (beside this file), which lays each sensor
// layout out from its grid of colours as drawn: the pattern bytes the demosaics take must mean
// the same sites, a uniform colour comes back exactly, and a smooth image and one with hard edges
// stay above PSNR floors over every pixel, borders included.

#include "formats/raw/camerasensor.h"

#include "formats/raw/dng/dngfixtures.h"
#include "rawfixtures.h"
#include "support/testpaths.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace test_rawmosaicoracle {

using namespace rawfixtures;
using Nuvra::Document::FileFormat::CameraSensor;
using Nuvra::Test::Dng::NpyArray;
using Nuvra::Test::Dng::readNpy;

const QString kGenerator = Nuvra::Test::testPath("data", u"/../formats/raw/make_mosaics.py");
const QString kPython = QStringLiteral("/usr/bin/python3");

// The plane of a mosaic: 3 channels red, green, blue, or 4 green, cyan, magenta, yellow.
PixelPlane planeOf(const NpyArray& a, int channels)
{
    const int w = a.columns / channels, h = a.rows;
    const ChannelSet set = channels == 4 ? ChannelSet { ChGreen, ChCyan, ChMagenta, ChYellow }
                                         : ChannelSet::standardChannels(CsRGB, false);
    PixelPlane plane(set, TypeFloat, SizeT<int>(w, h));
    const Channel rgb[3] = { ChRed, ChGreen, ChBlue };
    const Channel gcmy[4] = { ChGreen, ChCyan, ChMagenta, ChYellow };
    for (int k = 0; k < channels; ++k) {
        std::vector<float> v(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                v[size_t(y * w + x)] = float(a.at(y, x * channels + k));
        setChannel(plane, channels == 4 ? gcmy[k] : rgb[k], v);
    }
    return plane;
}

using Demosaic = std::function<void(PixelPlane&, const QByteArray&)>;

const std::map<std::string, Demosaic>& demosaics()
{
    static const std::map<std::string, Demosaic> map {
        { "bayer", [](PixelPlane& p, const QByteArray& c) { CameraSensor::DeMosaic(p, c, nullptr); } },
        { "cygm", [](PixelPlane& p, const QByteArray& c) { CameraSensor::GCMYDeMosaic(p, c, nullptr); } },
        { "staggered", [](PixelPlane& p, const QByteArray& c) { CameraSensor::FujiDeMosaic(p, c, nullptr); } },
        { "exr", [](PixelPlane& p, const QByteArray& c) { CameraSensor::FujiDeMosaicEXR(p, c, nullptr); } },
        { "sixbysix", [](PixelPlane& p, const QByteArray& c) { CameraSensor::FujiDeMosaic6x6(p, c, nullptr); } },
    };
    return map;
}

// PSNR floors a few dB under what each demosaic reaches: on the smooth image (a pattern read one
// site off or an interpolation from the wrong neighbours falls far below), and on the same image
// with hard colour edges, where every interpolation loses some detail and the floors guard against
// losing more. CYGM's floors and flat tolerance also hold the difference between its fixed-point
// decoding constants and the JFIF ones the generator uses.
struct Expectation
{
    double smoothFloor;
    double edgesFloor;
    double flatTolerance;
};

const std::map<std::string, Expectation> kExpectations {
    { "bayer", { 55.0, 31.0, 1e-6 } },
    { "cygm", { 50.0, 23.0, 1e-3 } },
    { "staggered", { 50.0, 26.0, 1e-6 } },
    { "exr", { 50.0, 25.0, 1e-6 } },
    { "sixbysix", { 50.0, 27.0, 1e-6 } },
};

TEST(RawMosaicOracle, EveryLayoutFromItsDrawnGrid)
{
    if (!QFile::exists(kPython))
        GTEST_SKIP() << "/usr/bin/python3 is not installed";
    QTemporaryDir dir;
    const Nuvra::Test::ToolRun run = Nuvra::Test::runTool(kPython, { kGenerator, dir.path() });
    ASSERT_TRUE(run.ok) << "make_mosaics.py: " << run.err.toStdString();
    const QJsonArray manifest
        = QJsonDocument::fromJson(Nuvra::Test::readFile(dir.filePath(QStringLiteral("manifest.json")))).array();
    ASSERT_EQ(manifest.size(), 8);
    for (const QJsonValue& entry : manifest) {
        const QJsonObject layout = entry.toObject();
        const std::string name = layout.value("name").toString().toStdString();
        const std::string kind = layout.value("kind").toString().toStdString();
        const int channels = layout.value("channels").toInt();
        ASSERT_TRUE(demosaics().count(kind)) << name;
        QByteArray pattern;
        for (const QJsonValue& v : layout.value("pattern").toArray())
            pattern.append(char(v.toInt()));
        const Expectation& expect = kExpectations.at(kind);
        const auto load = [&](const char* suffix) {
            return readNpy(dir.filePath(QString::fromStdString(name) + QLatin1String(suffix)));
        };

        // A uniform colour: every pixel of every channel comes back as it was.
        PixelPlane flat = planeOf(load(".flat.npy"), channels);
        demosaics().at(kind)(flat, pattern);
        const QJsonArray flatRgb = layout.value("flat").toArray();
        const Channel rgb[3] = { ChRed, ChGreen, ChBlue };
        for (int k = 0; k < 3; ++k) {
            const std::vector<float> v = channelOf(flat, rgb[k]);
            const double want = flatRgb.at(k).toDouble();
            size_t wrong = 0;
            for (float e : v)
                wrong += !(std::abs(e - want) <= expect.flatTolerance);
            EXPECT_EQ(wrong, 0u) << name << ": pixels off the uniform colour in channel " << k;
        }

        // The smooth image, and the same with hard edges, come back above the layout's floors.
        for (const auto& [image, floor] :
            { std::pair { "smooth", expect.smoothFloor }, std::pair { "edges", expect.edgesFloor } }) {
            PixelPlane plane = planeOf(load((std::string(".") + image + ".npy").c_str()), channels);
            demosaics().at(kind)(plane, pattern);
            const NpyArray expected = load((std::string(".") + image + ".expected.npy").c_str());
            ASSERT_EQ(expected.rows, plane.height()) << name;
            ASSERT_EQ(expected.columns, plane.width() * 3) << name;
            const double db = psnr(plane, [&](int x, int y) {
                return Rgb { float(expected.at(y, 3 * x)), float(expected.at(y, 3 * x + 1)),
                    float(expected.at(y, 3 * x + 2)) };
            });
            EXPECT_GE(db, floor) << name << ", " << image;
            RecordProperty(name + " " + image + " dB", std::to_string(db));
        }
    }
}

} // namespace test_rawmosaicoracle
