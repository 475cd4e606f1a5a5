// PNG writing: files saved from Gray and RGB planes of 8 and 16 bits, with and without Alpha,
// plain and interlaced, pass pngcheck, carry their chunks in the written order and decode to the
// saved samples with an independent decoder; the save options decide pHYs and the profile.

#include "formats/png/filesaveoptionspng.h"
#include "formats/png/pngfilestruct.h"
#include "support/pngload.h"
#include "support/pngoracle.h"

#include "cmm/xform/managercmm.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <random>

namespace test_pngwrite {

using namespace Nuvra;
using namespace Nuvra::Test;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

PixelPlane RandomPlane(ColorSpace space, ChannelType type, int width, int height, unsigned seed)
{
    PixelPlane plane(ChannelSet::standardChannels(space, true), type, SizeT<int>(width, height));
    const PixelFormat format(ChannelSet::standardChannels(space, true), type);
    std::mt19937 random(seed);
    const size_t count = size_t(width) * height * format.count();
    if (type == TypeU16) {
        std::vector<uint16_t> v(count);
        for (auto& e : v)
            e = uint16_t(random());
        setData(plane, plane.rect(), v.data(), unsigned(width * format.pixelSize()), format);
    } else {
        std::vector<uint8_t> v(count);
        for (auto& e : v)
            e = uint8_t(random());
        setData(plane, plane.rect(), v.data(), unsigned(width * format.pixelSize()), format);
    }
    return plane;
}

struct Saved
{
    bool ok = false;
    QByteArray bytes;
    QString error;
};

Saved Save(const PixelPlane& plane, bool interlaced, bool alphaUsed, bool resolution = true,
    shared_ptr<MetaData> metadata = {}, bool profileUsed = true)
{
    FileFormatPNG format;
    const BaseCaps present = CapAlpha | CapProfile;
    SaveOptionsPtr options = format.CreateNativeSaveOptions(
        plane.channelSet(FilterColor).colorSpace(), plane.colorChannelType(), plane.size(), present, LostFeatures());
    auto* png = dynamic_cast<FileSaveOptionsPNG*>(options.get());
    png->interlaced = interlaced;
    png->resolution = resolution;
    png->SetUsedAlpha(alphaUsed);
    png->SetUsedProfile(profileUsed);
    png->data = plane;
    png->metadata = metadata;
    Saved saved;
    QBuffer device(&saved.bytes);
    device.open(QIODevice::WriteOnly);
    png->targetDevice = &device;
    saved.ok = format.Save(options, nullptr);
    saved.error = format.LastError();
    return saved;
}

// The chunk types of a file in order.
std::vector<std::string> ChunkOrder(const QByteArray& file)
{
    std::vector<std::string> types;
    for (qsizetype at = 8; at + 8 <= file.size();) {
        const uint32_t length = qFromBigEndian<uint32_t>(file.constData() + at);
        types.push_back(file.mid(at + 4, 4).toStdString());
        at += 12 + qsizetype(length);
    }
    return types;
}

void ExpectPngcheckPasses(const QByteArray& bytes, const std::string& name)
{
    const QString pngcheck = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
    if (pngcheck.isEmpty())
        return;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QProcess process;
    process.start(pngcheck, { QStringLiteral("-v"), path });
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << name << ": " << process.readAllStandardOutput().toStdString();
}

TEST(PngWrite, PlanesRoundTripThroughPngcheckAndLibpng)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pngcheck")).isEmpty())
        GTEST_SKIP() << "pngcheck is not installed";
    unsigned seed = 11;
    for (ColorSpace space : { CsGray, CsRGB }) {
        for (ChannelType type : { TypeU8, TypeU16 }) {
            for (bool alpha : { false, true }) {
                for (bool interlaced : { false, true }) {
                    for (const auto& size : { SizeT<int>(1, 1), SizeT<int>(3, 3), SizeT<int>(131, 70) }) {
                        const std::string name = "space " + std::to_string(space) + " type " + std::to_string(type)
                            + " alpha " + std::to_string(alpha) + " interlaced " + std::to_string(interlaced) + " size "
                            + std::to_string(size.width) + "x" + std::to_string(size.height);
                        const PixelPlane plane = RandomPlane(space, type, size.width, size.height, seed++);
                        const Saved saved = Save(plane, interlaced, alpha);
                        ASSERT_TRUE(saved.ok) << name << ": " << saved.error.toStdString();
                        ExpectPngcheckPasses(saved.bytes, name);
                        std::vector<std::string> order = ChunkOrder(saved.bytes);
                        ASSERT_GE(order.size(), 7u) << name;
                        const std::vector<std::string> head(order.begin(), order.begin() + 5);
                        EXPECT_EQ(head, (std::vector<std::string> { "IHDR", "tIME", "tEXt", "pHYs", "iCCP" })) << name;
                        EXPECT_EQ(order.back(), "IEND") << name;
                        for (size_t i = 5; i + 1 < order.size(); ++i)
                            EXPECT_EQ(order[i], "IDAT") << name;
                        const int colorType = (space == CsRGB ? 2 : 0) | (alpha ? 4 : 0);
                        EXPECT_EQ(int(uint8_t(saved.bytes[25])), colorType) << name;
                        EXPECT_EQ(int(uint8_t(saved.bytes[24])), type == TypeU16 ? 16 : 8) << name;
                        EXPECT_EQ(int(uint8_t(saved.bytes[28])), interlaced ? 1 : 0) << name;

                        const OracleImage oracle = DecodeWithLibpng(saved.bytes);
                        ASSERT_TRUE(oracle.ok) << name;
                        std::vector<uint16_t> expected = PlaneSamples(plane);
                        if (!alpha) {
                            // The file holds the colour samples only.
                            const int c = space == CsRGB ? 3 : 1;
                            std::vector<uint16_t> colour;
                            for (size_t i = 0; i < expected.size(); ++i) {
                                if (i % (c + 1) != size_t(c))
                                    colour.push_back(expected[i]);
                            }
                            expected.swap(colour);
                        }
                        EXPECT_EQ(oracle.samples, expected) << name;
                        // And our own reader gives the plane back.
                        const PngLoadResult back = LoadPng(saved.bytes);
                        ASSERT_TRUE(back.ok) << name;
                        if (alpha) {
                            EXPECT_EQ(PlaneSamples(back.plane), PlaneSamples(plane)) << name;
                        }
                    }
                }
            }
        }
    }
}

uint32_t PhysValue(const QByteArray& file)
{
    const qsizetype at = file.indexOf("pHYs");
    return at < 0 ? 0 : qFromBigEndian<uint32_t>(file.constData() + at + 4);
}

TEST(PngWrite, ResolutionFromMetadataOrSetting)
{
    const struct
    {
        const char* name;
        QVariant x, y, unit;
        bool resolutionOption;
        uint32_t expected; // 0: no pHYs
    } cases[] = {
        { "300 per inch", 300.0, 300.0, 2, true, 11811 },
        { "100 per centimetre", 100.0, 100.0, 3, true, 10000 },
        { "no metadata, default setting", QVariant(), QVariant(), QVariant(), true, 2835 },
        { "resolution option off", 300.0, 300.0, 2, false, 0 },
        { "unit missing", 300.0, 300.0, QVariant(), true, 2835 },
        { "negative resolution", -300.0, 300.0, 2, true, 2835 },
    };
    const PixelPlane plane = RandomPlane(CsRGB, TypeU8, 4, 4, 3);
    for (const auto& c : cases) {
        shared_ptr<MetaData> metadata(new MetaData);
        MetaDataSection* std = metadata.ExclusiveData()->rwGetSection("/STD").ExclusiveData();
        if (c.x.isValid())
            std->SetValue("XResolution", c.x);
        if (c.y.isValid())
            std->SetValue("YResolution", c.y);
        if (c.unit.isValid())
            std->SetValue("ResolutionUnit", c.unit);
        const Saved saved = Save(plane, false, true, c.resolutionOption, metadata);
        ASSERT_TRUE(saved.ok) << c.name;
        EXPECT_EQ(PhysValue(saved.bytes), c.expected) << c.name;
    }
}

TEST(PngWrite, ProfileAndAlphaChoices)
{
    // A plane without a profile, or with the profile not kept, is saved with the standard profile.
    PixelPlane plane = RandomPlane(CsRGB, TypeU8, 5, 2, 4);
    const Saved unused = Save(plane, false, false, true, {}, false);
    ASSERT_TRUE(unused.ok);
    EXPECT_GE(unused.bytes.indexOf("iCCP"), 0);
    EXPECT_EQ(int(uint8_t(unused.bytes[25])), 2) << "alpha present but not used gives colour type 2";
    const PngLoadResult back = LoadPng(unused.bytes);
    ASSERT_TRUE(back.ok);
    ASSERT_TRUE(back.profile);

    const PixelPlane grey16 = RandomPlane(CsGray, TypeU16, 5, 2, 5);
    const Saved grey = Save(grey16, false, true);
    ASSERT_TRUE(grey.ok);
    EXPECT_EQ(int(uint8_t(grey.bytes[25])), 4);
    EXPECT_EQ(int(uint8_t(grey.bytes[24])), 16);

    // A Lab plane is not a PNG: refused, nothing written.
    const PixelPlane lab(ChannelSet::standardChannels(CsLab, false), TypeU8, SizeT<int>(2, 2));
    const Saved refused = Save(lab, false, true);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.bytes.isEmpty());
}

} // namespace test_pngwrite
