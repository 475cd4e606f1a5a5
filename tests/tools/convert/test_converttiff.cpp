/*
 * Runs the convert command in process with one registry along a chain in which each output serves
 * as a later input. The two TIFFs and the JPEG made from the second one are then opened with the
 * readers themselves and must have kept the size of the source picture, while the PNG step is
 * judged by its status alone.
 */
#include "tools/convert/convertcommand.h"

#include "document/metadata.h"
#include "formats/fileformatmanager.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/tiff/fileformattiff.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "support/flatjpeg.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_converttiff {

using namespace Nuvra;
using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Tools;

// The tool's registry converts JPEG into TIFF, TIFF into TIFF, and TIFF back into JPEG and into PNG.
TEST(ConvertTiff, TheToolsRegistryWritesTiff)
{
    QTemporaryDir dir;
    const QString jpg = dir.filePath("in.jpg");
    const QString tif = dir.filePath("out.tif");
    const QString tif2 = dir.filePath("again.tiff");
    const QString back = dir.filePath("back.jpg");
    const QString png = dir.filePath("out.png");
    ASSERT_TRUE(Nuvra::Test::writeFlatJpeg(jpg));
    FileFormatManager registry;
    registry.SetSilentMode(true);
    struct Step
    {
        QString from, to;
    };
    // The order matters: tif has to exist before the second and fourth steps read it, and tif2
    // before the third. EXPECT_EQ lets the chain go on after a failure, so one broken step can
    // also show up in the steps that read its output.
    for (const Step& step : { Step { jpg, tif }, Step { tif, tif2 }, Step { tif2, back }, Step { tif, png } }) {
        QString errors;
        QTextStream stream(&errors);
        EXPECT_EQ(RunConvert(registry, { step.from, step.to }, stream), ConvertOk)
            << step.from.toStdString() << " -> " << step.to.toStdString() << ": " << errors.toStdString();
    }
    for (const QString& path : { tif, tif2 }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const FileFormatTiff format;
        PixelPlane plane;
        ProfilePtr profile;
        Document::shared_ptr<Document::MetaData> metadata;
        ASSERT_TRUE(format.LoadPlane(&file, plane, profile, metadata, nullptr, nullptr)) << path.toStdString();
        EXPECT_EQ(plane.width(), 48) << path.toStdString();
        EXPECT_EQ(plane.height(), 32) << path.toStdString();
    }
    QFile result(back);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    JpegFileStruct jpeg(&result, false);
    ASSERT_EQ(jpeg.ReadHeader(true, false), JPEG_HEADER_OK);
    EXPECT_EQ(jpeg.Width(), 48u);
    EXPECT_EQ(jpeg.Height(), 32u);
}

} // namespace test_converttiff
