// Recognition of DNG files and the tags the reader takes from them, compared with what exiftool
// and libraw's raw-identify read from the same files.

#include "formats/raw/dng/dngfixtures.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace test_dngtags {

using namespace Nuvra::Test;
using namespace Nuvra::Test::Dng;

// Has small DNG files generated from option lists, hands them to the reader and checks what comes
// back. Recognition goes through CanLoadFile and LastError. The tag tests go through openRecord,
// whose result carries a read flag and the parsed DngFileStruct; the flag has to be asserted
// before the record is used. Expected values come either from external tools run on the same file
// or from a check stored beside the options in a table of cases.
TEST(DngRecognition, FirstDirectoryMustNameTheVersion)
{
    struct Case
    {
        const char* name;
        QStringList options;
        bool recognised;
    };
    // The two cases that drop DNGVersion from the first directory differ only in the --set option.
    // Moving the tag to another directory must fail just as removing it does, so a reader that
    // searched the whole file for the version would break the first of them.
    const Case cases[] = {
        { "LittleEndian", {}, true },
        { "BigEndian", { "--order", "MM" }, true },
        { "RawInFirstDirectory", { "--structure", "ifd0" }, true },
        { "VersionOnlyInSubDirectory", { "--drop0", "DNGVersion", "--set", "DNGVersion=1,4,0,0" }, false },
        { "PlainTiffOfThePreview", { "--drop0", "DNGVersion" }, false },
        { "CutInsideFirstDirectory", { "--truncate", "12" }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeDng(QStringLiteral("recognise") + c.name, c.options);
        // A fresh object for each case, so that an error text cannot carry over from the case
        // before.
        FileFormatDng format;
        QFile file(path);
        EXPECT_EQ(format.CanLoadFile(&file), c.recognised);
        if (!c.recognised) {
            EXPECT_EQ(format.LastError(), QStringLiteral("Bad File Format"));
        }
    }
    // One object takes the next three refusals in a row, so the second message has to replace the
    // first.
    FileFormatDng format;
    QByteArray empty;
    // The buffer is not open when it is passed on. An empty device still counts as a wrong format,
    // while the missing file below is reported as one that can not be opened.
    QBuffer buffer(&empty);
    EXPECT_FALSE(format.CanLoadFile(&buffer));
    EXPECT_EQ(format.LastError(), QStringLiteral("Bad File Format"));
    QFile missing(scratch().filePath("does-not-exist.dng"));
    EXPECT_FALSE(format.CanLoadFile(&missing));
    EXPECT_EQ(format.LastError(), QStringLiteral("Can not open file"));
    EXPECT_FALSE(format.CanLoadFile(nullptr));
}

// exiftool's numeric values of the raw directory and IFD0 against the record.
TEST(DngTags, AgreeWithExiftoolAndRawIdentify)
{
    // GTEST_SKIP leaves the test at once, so without both tools no fixture is made and nothing is
    // compared.
    if (!haveTool("exiftool") || !haveTool("raw-identify"))
        GTEST_SKIP() << "exiftool or raw-identify is not installed";
    // The values are picked to differ from one another, so that swapped fields show. The active
    // area is top 2, left 4, bottom 46, right 60.
    const QString path = makeDng("tags",
        { "--bits", "12", "--black", "64", "--active", "2,4,46,60", "--tile", "32x32", "--compression", "ljpeg",
            "--neutral", "0.5,1,0.8", "--orientation", "6" });
    // -n keeps exiftool's values numeric. With its default wording, Orientation and Compression
    // would be text and toInt() would turn them into 0.
    const ToolRun exif = runTool("exiftool", { "-j", "-n", path });
    ASSERT_TRUE(exif.ok);
    // exiftool's JSON is an array with one object per file, hence at(0).
    const QJsonObject e = QJsonDocument::fromJson(exif.out).array().at(0).toObject();
    OpenRecord r = openRecord(path);
    ASSERT_TRUE(r.read);
    const DngFileStruct& d = *r.dng;
    EXPECT_EQ(d.m_Make, e["Make"].toString());
    EXPECT_EQ(d.m_Model, e["Model"].toString());
    EXPECT_EQ(d.m_Artist, e["Artist"].toString());
    EXPECT_EQ(int(d.m_Width), e["ImageWidth"].toInt());
    EXPECT_EQ(int(d.m_Height), e["ImageHeight"].toInt());
    EXPECT_EQ(int(d.m_BitsPerSample), e["BitsPerSample"].toInt());
    EXPECT_EQ(int(d.m_WhiteLevel), e["WhiteLevel"].toInt());
    EXPECT_EQ(int(d.m_BlackLevel.at(0)), e["BlackLevel"].toInt());
    EXPECT_EQ(int(d.m_Orientation), e["Orientation"].toInt());
    EXPECT_EQ(int(d.tileWidth), e["TileWidth"].toInt());
    EXPECT_EQ(d.compression, e["Compression"].toInt());
    const QStringList area = e["ActiveArea"].toString().split(' ');
    ASSERT_EQ(area.size(), 4);
    EXPECT_EQ(int(d.m_MarginTop), area[0].toInt());
    EXPECT_EQ(int(d.m_MarginLeft), area[1].toInt());
    // The tag gives the lower and right edges as coordinates, the record as margins counted from
    // the far side. A bottom edge of 46 therefore means m_MarginBottom is m_Height - 46.
    EXPECT_EQ(int(d.m_Height - d.m_MarginBottom), area[2].toInt());
    EXPECT_EQ(int(d.m_Width - d.m_MarginRight), area[3].toInt());
    const QStringList neutral = e["AsShotNeutral"].toString().split(' ');
    // Sizes first: the loop below indexes the record by the length of exiftool's list.
    ASSERT_EQ(d.m_AsShotNeutral.size(), size_t(neutral.size()));
    for (int i = 0; i < neutral.size(); ++i)
        EXPECT_NEAR(d.m_AsShotNeutral[size_t(i)], neutral[i].toDouble(), 1e-4);
    // The four version bytes are packed with the first one highest: 1, 4, 0, 0 becomes 0x01040000.
    // The next check unpacks them again into exiftool's form "1 4 0 0".
    EXPECT_EQ(d.dngVersion, 0x01040000u);
    EXPECT_EQ(QStringLiteral("%1 %2 %3 %4")
                  .arg(d.dngVersion >> 24)
                  .arg((d.dngVersion >> 16) & 255)
                  .arg((d.dngVersion >> 8) & 255)
                  .arg(d.dngVersion & 255),
        e["DNGVersion"].toString());
    EXPECT_EQ(int(d.m_ISO), e["ISO"].toInt());
    EXPECT_NEAR(d.m_ExposureTime, e["ExposureTime"].toDouble(), 1e-6);
    EXPECT_NEAR(d.m_FNumber, e["FNumber"].toDouble(), 1e-6);
    EXPECT_NEAR(d.m_FocalLength, e["FocalLength"].toDouble(), 1e-6);
    // The explicit length is needed because the first code is 0; without it the array would end at
    // that byte and be empty. The codes read red, green / green, blue.
    EXPECT_EQ(d.m_CFAPattern.left(4), QByteArray("\x00\x01\x01\x02", 4));
    EXPECT_EQ(d.m_MosaicType, int(CameraSensor::MosaicBayer));

    const ToolRun identify = runTool("raw-identify", { "-v", path });
    ASSERT_TRUE(identify.ok);
    const QString text = QString::fromUtf8(identify.out);
    // Returns the text after "key:" up to the end of the line, or an empty string if the key is
    // not found, so a missing line fails the comparison. The key goes into the pattern unescaped
    // and must not hold characters special to regular expressions.
    auto line = [&](const char* key) {
        const QRegularExpressionMatch m
            = QRegularExpression(QString::fromLatin1(key) + QStringLiteral(":\\s*(.*)")).match(text);
        return m.hasMatch() ? m.captured(1).trimmed() : QString();
    };
    // The record keeps two sizes: m_Width by m_Height is compared with the full size, width by
    // height with the image size.
    EXPECT_EQ(line("Full size"), QStringLiteral("%1 x %2").arg(d.m_Width).arg(d.m_Height));
    EXPECT_EQ(line("Image size"), QStringLiteral("%1 x %2").arg(d.width).arg(d.height));
    EXPECT_EQ(line("Raw colors").toUInt(), d.m_ColorCount);
    EXPECT_EQ(line("DNG Version"), QStringLiteral("1.4.0.0"));
    // raw-identify lists the as-shot multipliers, the reciprocals of the neutral.
    const QRegularExpressionMatch shot = QRegularExpression(QStringLiteral("As shot\\s+([0-9. ]+)")).match(text);
    ASSERT_TRUE(shot.hasMatch());
    const QStringList coeffs = shot.captured(1).trimmed().split(QRegularExpression(QStringLiteral("\\s+")));
    ASSERT_GE(coeffs.size(), 3);
    // A neutral of 0.5, 1, 0.8 gives the multipliers 2, 1 and 1.25. A fourth number printed by the
    // tool is accepted above and not compared.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(coeffs[i].toDouble(), 1.0 / d.m_AsShotNeutral[size_t(i)], 1e-3);
}

// The closing rules of the tag reading on files that exercise them.
TEST(DngTags, ClosingRules)
{
    struct Case
    {
        const char* name;
        QStringList options;
        // Runs on the record after a successful read. An ASSERT that fails in here leaves only
        // this function, so the loop goes on with the next case.
        std::function<void(const DngFileStruct&)> check;
    };
    const Case cases[] = {
        { "EightBitRamp", { "--bits", "8", "--drop", "WhiteLevel" },
            [](const DngFileStruct& d) {
                // Eight-bit data without a WhiteLevel gets a table with one entry per code, 2^8 =
                // 256, ending at 1.0. The white level is then that of the 16-bit range, not 255.
                // At 14 bits, in the next case, it is (1 << 14) - 1 = 16383.
                EXPECT_EQ(d.m_LinearizationTable.size(), 256u);
                EXPECT_FLOAT_EQ(d.m_LinearizationTable.back(), 1.0f);
                EXPECT_EQ(d.m_WhiteLevel, 65535u);
            } },
        { "FourteenBitsNoWhite", { "--bits", "14", "--drop", "WhiteLevel" },
            [](const DngFileStruct& d) { EXPECT_EQ(d.m_WhiteLevel, 16383u); } },
        { "LinearizationTableScaled", { "--bits", "12", "--set", "LinearizationTable=0,100,4095" },
            [](const DngFileStruct& d) {
                // The table is held as fractions of full scale: 100 becomes 100 / 4095, about
                // 0.0244.
                ASSERT_EQ(d.m_LinearizationTable.size(), 3u);
                EXPECT_FLOAT_EQ(d.m_LinearizationTable[1], 100.0f / 4095.0f);
            } },
        { "StripsWithoutRowsPerStrip", { "--drop", "RowsPerStrip" },
            [](const DngFileStruct& d) { EXPECT_EQ(d.rowsPerStrip, d.m_Height); } },
        { "TilesReadOnePerSegment", { "--tile", "16x16" },
            [](const DngFileStruct& d) { EXPECT_EQ(d.rowsPerStrip, 1u); } },
        { "SixBySix", { "--layout", "sixbysix" },
            [](const DngFileStruct& d) { EXPECT_EQ(d.m_MosaicType, int(CameraSensor::MosaicSixBySix)); } },
        { "LinearRawKeepsNoMosaic", { "--layout", "linear" },
            [](const DngFileStruct& d) { EXPECT_EQ(d.m_MosaicType, int(CameraSensor::MosaicNone)); } },
        { "Staggered", { "--layout", "staggered" },
            [](const DngFileStruct& d) {
                EXPECT_EQ(d.m_MosaicType, int(CameraSensor::MosaicStaggered));
                // The two scales are 1 / sqrt(2) and sqrt(2). Their product is 1, so the area of a
                // pixel is kept while its sides stand at 1 to 2. They are compared exactly,
                // without a tolerance.
                EXPECT_EQ(d.m_DefaultScaleH, 0.70710677f);
                EXPECT_EQ(d.m_DefaultScaleV, 1.4142135f);
            } },
        { "FourColour", { "--layout", "cygm" },
            [](const DngFileStruct& d) {
                EXPECT_TRUE(d.m_FourColor);
                EXPECT_EQ(d.m_ColorMatrix1.rows(), 4);
                EXPECT_EQ(d.m_MosaicType, int(CameraSensor::MosaicCYGM));
            } },
        { "FourColourCalibrationAtItsSize",
            { "--layout", "cygm", "--set0", "CameraCalibration1=1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1", "--set0",
                "ReductionMatrix1=0.5,0.5,0,0,0,0.5,0.5,0,0,0,0.5,0.5" },
            [](const DngFileStruct& d) {
                // Sixteen values have to form a 4 by 4 matrix and twelve a 3 by 4 one. Reading
                // either at a fixed 3 by 3 would lose the fourth colour.
                EXPECT_EQ(d.m_CameraCalibration1.rows(), 4);
                EXPECT_EQ(d.m_CameraCalibration1.columns(), 4);
                EXPECT_EQ(d.m_ReductionMatrix1.rows(), 3);
                EXPECT_EQ(d.m_ReductionMatrix1.columns(), 4);
                EXPECT_EQ(d.m_ColorMatrix1.rows(), 4) << "the calibration product kept the camera's four rows";
            } },
        { "Monochrome", { "--layout", "mono" },
            [](const DngFileStruct& d) {
                // One channel has no colour balance, so the missing neutral must not ask for an
                // estimate.
                EXPECT_TRUE(d.noColorMatrix);
                EXPECT_EQ(d.m_ColorCount, 1u);
                EXPECT_FALSE(d.estimateAsShotNeutral);
            } },
        { "NoNeutralIsEstimated", { "--neutral", "none" },
            [](const DngFileStruct& d) { EXPECT_TRUE(d.estimateAsShotNeutral); } },
        { "WhiteXYBeatsEstimate", { "--whitexy", "0.3127,0.329" },
            [](const DngFileStruct& d) {
                EXPECT_FALSE(d.estimateAsShotNeutral);
                EXPECT_NEAR(d.m_AsShotWhiteXY.first, 0.3127, 1e-4);
            } },
        { "IlluminantsToKelvin", { "--illuminants", "21,17" },
            [](const DngFileStruct& d) {
                // Light source 21 is D65 and 17 is standard light A. The higher temperature comes
                // first, so the pair keeps the file's order and is not sorted. In the next case a
                // single illuminant 23, D50, also sets the second temperature.
                EXPECT_EQ(d.m_Temperature1, 6500.0);
                EXPECT_EQ(d.m_Temperature2, 2850.0);
            } },
        { "OneIlluminant", { "--illuminants", "23" },
            [](const DngFileStruct& d) { EXPECT_EQ(d.m_Temperature2, 5000.0); } },
        { "DeltasRoundHalfAway", { "--black-deltas", "--set", "BlackLevelDeltaH=2.5,-2.5,0.4" },
            [](const DngFileStruct& d) {
                // Adding 0.5 and cutting off the fraction would give -2 for -2.5; rounding away
                // from zero gives -3.
                EXPECT_EQ(d.blackLevelDeltaH[0], 3);
                EXPECT_EQ(d.blackLevelDeltaH[1], -3);
                EXPECT_EQ(d.blackLevelDeltaH[2], 0);
                EXPECT_EQ(d.blackLevelDeltaH[3], 0) << "past the end reads 0";
                // An index below the start is allowed too, so this access can not be a plain array
                // lookup.
                EXPECT_EQ(d.blackLevelDeltaH[-1], 0);
            } },
        { "FullHueSatMap", { "--hsmap", "6,4,2" },
            [](const DngFileStruct& d) {
                // 6 hues by 4 saturations by 2 values make 48 entries. Saturation runs fastest, so
                // every fourth entry, from 0 on, has saturation 0.
                ASSERT_EQ(d.profileHueSatMapData1.size(), 48u);
                for (size_t i = 0; i < 48; i += 4)
                    EXPECT_EQ(d.profileHueSatMapData1[i].valScale, 1.0f) << "saturation 0 keeps its value";
            } },
        { "CompressionVersionLegacy", { "--dng-version", "1,0,0,0" },
            [](const DngFileStruct& d) { EXPECT_EQ(d.dngVersion, 0x01000000u); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenRecord r = openRecord(makeDng(QStringLiteral("closing") + c.name, c.options));
        // An unreadable file ends the whole test here, because the check would work on a record
        // that was not filled.
        ASSERT_TRUE(r.read);
        c.check(*r.dng);
    }
}

} // namespace test_dngtags
