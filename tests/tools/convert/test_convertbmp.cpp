/*
 * Converts a generated JPEG to BMP and that BMP on to PNG with one default-built registry, then
 * loads the BMP directly through its format object to check signature and size.
 */
#include "tools/convert/convertcommand.h"

#include "document/metadata.h"
#include "formats/bmp/fileformatbmp.h"
#include "formats/fileformatmanager.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "support/flatjpeg.h"

#include <gtest/gtest.h>

namespace test_convertbmp {

using namespace Nuvra;
using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Tools;

// The tool's registry writes BMP by its extension and reads it back into the other formats.
TEST(ConvertBmp, TheToolsRegistryReadsAndWritesBmp)
{
    QTemporaryDir dir;
    const QString jpg = dir.filePath("in.jpg");
    const QString bmp = dir.filePath("out.bmp");
    const QString png = dir.filePath("back.png");
    ASSERT_TRUE(Nuvra::Test::writeFlatJpeg(jpg));
    FileFormatManager registry;
    registry.SetSilentMode(true);
    // The order matters: the second pair reads the BMP that the first one wrote, so a failed first
    // conversion fails the second as well.
    for (const auto& [from, to] : { std::pair { jpg, bmp }, std::pair { bmp, png } }) {
        QString errors;
        QTextStream stream(&errors);
        EXPECT_EQ(RunConvert(registry, { from, to }, stream), ConvertOk)
            << from.toStdString() << " -> " << to.toStdString() << ": " << errors.toStdString();
    }
    QFile file(bmp);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Peeking leaves the read position at 0, so LoadPlane below still gets the file from its first
    // byte; read(2) would have moved it past the signature.
    EXPECT_EQ(file.peek(2), QByteArray("BM"));
    const FileFormatBMP format;
    PixelPlane plane;
    ProfilePtr profile;
    Document::shared_ptr<Document::MetaData> metadata;
    ASSERT_TRUE(format.LoadPlane(&file, plane, profile, metadata, nullptr, nullptr));
    EXPECT_EQ(plane.width(), 48);
    EXPECT_EQ(plane.height(), 32);
}

} // namespace test_convertbmp
