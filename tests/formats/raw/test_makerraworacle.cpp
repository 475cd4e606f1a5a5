// Plain-strip Pentax, Nikon and Samsung files of a camera LibRaw knows: the sensor size, the filter
// pattern and every sample of the image area agree with raw-identify and unprocessed_raw.

#include "formats/raw/makerraw.h"
#include "formats/raw/nef/neffilestruct.h"
#include "formats/raw/pef/peffilestruct.h"
#include "formats/raw/srw/srwfilestruct.h"
#include "formats/tiff/fileformattiff.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

namespace test_makerraworacle {

using namespace makerraw;

// A program that can't be started, runs past 60 seconds or ends with a non-zero exit code gives a
// null string. Otherwise the result is what it wrote to standard output; its error output isn't
// looked at.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The reader gets a pointer to the caller's file, so the caller has to declare the QFile before
// the result and keep it alive as long. A file that won't open and metadata that ReadMetaData
// refuses both come back as null.
template <class File> std::unique_ptr<File> openRaw(QFile& file, const PContainerNode& root)
{
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto raw = std::make_unique<File>(&file);
    return raw->ReadMetaData(root) ? std::move(raw) : nullptr;
}

// The file member must equal the "name" inside spec: the generator writes under the one and the
// test looks the path up by the other. Its extension also picks the reader class, and an extension
// that is neither .pef nor .nef is opened as SRW.
struct OracleCase
{
    const char* name;
    const char* file;
    QJsonObject spec;
};

TEST(MakerRawOracle, SamplesAndPatternAgreeWithLibRaw)
{
    const OracleCase cases[] = {
        { "PEF, 12-bit packed", "k10d.pef",
            { { "kind", "pef" }, { "name", "k10d.pef" }, { "model", "PENTAX K10D" }, { "width", 64 }, { "height", 48 },
                { "compression", 32773 } } },
        { "PEF, Huffman-coded", "k10dh.pef",
            { { "kind", "pef" }, { "name", "k10dh.pef" }, { "model", "PENTAX K10D" }, { "width", 64 }, { "height", 48 },
                { "compression", 65535 }, { "pentax_huffman", true } } },
        { "NEF, 12-bit packed", "d200.nef",
            { { "kind", "nef" }, { "name", "d200.nef" }, { "model", "NIKON D200" }, { "width", 64 }, { "height", 48 },
                { "cfa", QJsonArray { 1, 0, 2, 1 } } } },
        { "SRW, 12-bit packed", "nx100.srw",
            { { "kind", "srw" }, { "name", "nx100.srw" }, { "model", "NX100" }, { "width", 64 }, { "height", 48 },
                { "compression", 32770 }, { "cfa", QJsonArray { 0, 1, 1, 2 } } } },
    };
    QJsonArray specs;
    for (const auto& c : cases)
        specs.append(c.spec);
    const Fixtures fixtures(specs);
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = fixtures.path(c.file);
        const QString identify = run("raw-identify", { "-v", path });
        ASSERT_FALSE(identify.isEmpty()) << "raw-identify reads the file";
        const auto full = QRegularExpression(R"(Full size:\s+(\d+) x (\d+))").match(identify);
        // Only the first four letters are kept, one 2 x 2 cell in row order: RGGB means red and
        // green on even rows, green and blue on odd ones.
        const auto filters = QRegularExpression(R"(Filter pattern: (\w{4}))").match(identify);
        ASSERT_TRUE(full.hasMatch() && filters.hasMatch()) << identify.toStdString();
        // The printed text is not used. What matters is the file that -T makes the tool write
        // beside the input, path + ".tiff", which is loaded further down.
        ASSERT_FALSE(run("unprocessed_raw", { "-T", path }).isNull());

        QFile file(path);
        const PContainerNode root;
        std::unique_ptr<RawFileStruct> raw;
        if (QString(c.file).endsWith(".pef"))
            raw = openRaw<PefFileStruct>(file, root);
        else if (QString(c.file).endsWith(".nef"))
            raw = openRaw<NefFileStruct>(file, root);
        else
            raw = openRaw<SrwFileStruct>(file, root);
        ASSERT_TRUE(raw);
        EXPECT_EQ(QString::number(raw->m_Width), full.captured(1));
        EXPECT_EQ(QString::number(raw->m_Height), full.captured(2));
        // The read is driven step by step here rather than through LoadRawData, so that the sensor
        // size and margins stay readable on raw afterwards. ReadSensor's outcome is asked for
        // separately, through readComplete.
        raw->CheckImage();
        raw->SetCodec();
        PixelPlane cfa;
        raw->ReadSensor(cfa, nullptr);
        ASSERT_TRUE(raw->readComplete());

        // LibRaw's undeveloped samples of the whole sensor, through the TIFF reader.
        Load sensor = loadFile(FileFormatTiff(), path + ".tiff");
        ASSERT_TRUE(sensor.ok) << sensor.error.toStdString();
        const std::vector<std::uint16_t> whole = channel16(sensor.plane, ChGray);
        // Index s below uses m_Width as its row stride, so the TIFF must hold the whole sensor,
        // margins included: 64 x 48 gives 3072 samples.
        ASSERT_EQ(whole.size(), std::size_t(raw->m_Width) * raw->m_Height);
        const std::vector<std::uint16_t> channels[3]
            = { channel16(cfa, ChRed), channel16(cfa, ChGreen), channel16(cfa, ChBlue) };
        const char* names = "RGB";
        const QString pattern = filters.captured(1);
        // Mismatches are counted instead of asserted one by one, so a shifted image gives one
        // total, not a message for each pixel.
        int wrong = 0;
        int wrongColours = 0;
        for (int y = 0; y < cfa.height(); ++y)
            for (int x = 0; x < cfa.width(); ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(cfa.width()) + std::size_t(x);
                // A site's colour is told by which channel is not zero. A red or blue sample of 0
                // would pass for green and count in wrongColours, so the fixtures need non-zero
                // samples at those sites.
                const int colour = channels[0][i] ? 0 : channels[2][i] ? 2 : 1;
                // cfa covers the image area only, so the margins are added to reach the same site
                // in the full sensor. With margins of 2 rows and 4 columns on a 64-wide sensor,
                // pixel (0, 0) is sample 2 * 64 + 4 = 132.
                const std::size_t s
                    = std::size_t(y + int(raw->m_MarginTop)) * raw->m_Width + std::size_t(x + int(raw->m_MarginLeft));
                wrong += channels[colour][i] != whole[s];
                // The pattern is anchored at the sensor's corner, not the image's, so the parity
                // is taken after adding the margins; an odd margin would otherwise swap the
                // colours.
                const std::size_t cell
                    = ((std::size_t(y) + raw->m_MarginTop) & 1) * 2 + ((std::size_t(x) + raw->m_MarginLeft) & 1);
                wrongColours += pattern.at(qsizetype(cell)) != QChar(names[colour]);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(wrongColours, 0) << pattern.toStdString();
    }
}

} // namespace test_makerraworacle
