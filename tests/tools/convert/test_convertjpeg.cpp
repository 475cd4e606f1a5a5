#include "tools/convert/convertcommand.h"

#include "document/fileformat/fileformatmanager.h"
#include "document/fileformat/jpeg/jpegfilestruct.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <vector>

namespace test_convertjpeg {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Tools;

// The registry of the tool converts JPEG files: a 48 x 32 stream in, a stream of the same size out.
TEST(ConvertJpeg, TheToolsRegistryReadsAndWritesJpeg)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.jpg");
    const QString out = dir.filePath("out.jpeg");
    {
        QFile file(in);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        JpegFileStruct jpeg(&file);
        jpeg_compress_struct* c = jpeg.compress();
        c->image_width = 48;
        c->image_height = 32;
        c->in_color_space = JCS_RGB;
        c->input_components = 3;
        jpeg.SetDefaults();
        jpeg.StartCompress(1);
        std::vector<JSAMPLE> row(48 * 3, 90);
        JSAMPROW rows[1] = { row.data() };
        for (int y = 0; y < 32; ++y)
            jpeg.WriteScanlines(rows, 1);
        jpeg.FinishCompress();
    }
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

} // namespace test_convertjpeg
