/*
 * Runs the convert command in-process through RunConvert, on a generated JPEG in a temporary
 * folder, then opens the results again to check them. Each test builds its own format registry and
 * collects the command's messages in a string, which is printed if the status is not ConvertOk.
 * Output is judged by its header or signature and its size, not by its pixels.
 */
#include "tools/convert/convertcommand.h"

#include "formats/fileformatmanager.h"
#include "formats/jpeg/jpegfilestruct.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "support/flatjpeg.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_convertjpeg {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Tools;

// Gives 0 when the file cannot be opened or its header is not accepted, so a comparison with the
// expected 48 fails without a separate check.
unsigned jpegWidth(const QString& path)
{
    QFile result(path);
    if (!result.open(QIODevice::ReadOnly))
        return 0;
    JpegFileStruct jpeg(&result, false);
    return jpeg.ReadHeader(true, false) == JPEG_HEADER_OK ? jpeg.Width() : 0;
}

// The registry of the tool converts JPEG files: a 48 x 32 stream in, a stream of the same size out.
TEST(ConvertJpeg, TheToolsRegistryReadsAndWritesJpeg)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.jpg");
    const QString out = dir.filePath("out.jpeg");
    ASSERT_TRUE(Nuvra::Test::writeFlatJpeg(in));
    FileFormatManager registry;
    registry.SetSilentMode(true);
    QString errors;
    QTextStream stream(&errors);
    EXPECT_EQ(RunConvert(registry, { in, out }, stream), ConvertOk) << errors.toStdString();

    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    JpegFileStruct jpeg(&result, false);
    ASSERT_EQ(jpeg.ReadHeader(true, false), JPEG_HEADER_OK);
    EXPECT_EQ(jpeg.Width(), 48u);
    EXPECT_EQ(jpeg.Height(), 32u);
}

// JPEG to PNG and back through the tool.
TEST(ConvertJpeg, JpegToPngAndBack)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.jpg");
    const QString png = dir.filePath("mid.png");
    const QString back = dir.filePath("back.jpg");
    ASSERT_TRUE(Nuvra::Test::writeFlatJpeg(in));
    FileFormatManager registry;
    registry.SetSilentMode(true);
    QString errors;
    QTextStream stream(&errors);
    EXPECT_EQ(RunConvert(registry, { in, png }, stream), ConvertOk) << errors.toStdString();
    // Reads what the first run wrote; both runs share one message string, so a failure here also
    // prints the first run's messages.
    EXPECT_EQ(RunConvert(registry, { png, back }, stream), ConvertOk) << errors.toStdString();
    QFile mid(png);
    ASSERT_TRUE(mid.open(QIODevice::ReadOnly));
    // The PNG signature shows that the middle file was really re-encoded, not JPEG data under a
    // .png name.
    EXPECT_EQ(mid.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(jpegWidth(back), 48u);
}

} // namespace test_convertjpeg
