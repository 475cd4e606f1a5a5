/*
 * Runs the convert command in-process against registries that start without the built-in formats,
 * and checks the returned status, the error text and the bytes written. Each test adds just the
 * formats it needs, so the same pair of paths can first fail and later succeed as the registry or
 * the input file changes.
 */
#include "tools/convert/convertcommand.h"

#include "formats/fileformatmanager.h"
#include "support/testformats.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace test_convertcommand {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Tools;

struct Outcome
{
    int status;
    QString errors;
};

Outcome run(FileFormatManager& registry, const QStringList& arguments)
{
    QString errors;
    QTextStream stream(&errors);
    const int status = RunConvert(registry, arguments, stream);
    // Pushes out whatever the stream still holds, since the string is copied into the result while
    // the stream is alive.
    stream.flush();
    return { status, errors };
}

TEST(ConvertCommand, ConvertsThroughTheRegistryAndReportsFailures)
{
    QTemporaryDir dir;
    FileFormatManager registry { FileFormatManager::WithoutBuiltInFormats };
    registry.SetSilentMode(true);
    const QString in = dir.filePath("in.png");
    const QString out = dir.filePath("out.tfb");

    // One path is not enough: input and output are both needed, and the usage text comes back
    // before any file matters.
    const Outcome usage = run(registry, { in });
    EXPECT_EQ(usage.status, ConvertUsage);
    EXPECT_TRUE(usage.errors.startsWith("usage:"));
    const Outcome none = run(registry, { in, out });
    EXPECT_EQ(none.status, ConvertFailed);
    // A build without formats says so; one with formats fails on the missing file.
    EXPECT_TRUE(none.errors.contains(registry.Formats().empty() ? QString("knows no file format") : in))
        << none.errors.toStdString();

    auto a = std::make_unique<Nuvra::Test::TestFormat>(Nuvra::Test::testFormatA());
    auto b = std::make_unique<Nuvra::Test::TestFormat>(Nuvra::Test::testFormatB());
    // Both byte arrays are made before the formats move into the registry, because a and b are
    // null afterwards. The same 1 x 1 pixel of three samples in each format gives the input and
    // the exact output to expect.
    const QByteArray source = a->file(1, 1, 3, { 1, 2, 3 });
    const QByteArray expected = b->file(1, 1, 3, { 1, 2, 3 });
    registry.AddFormat(std::move(a));
    registry.AddFormat(std::move(b));

    // The formats are registered now but in.png does not exist yet, so the error has to name the
    // input path.
    const Outcome missing = run(registry, { in, out });
    EXPECT_EQ(missing.status, ConvertFailed);
    EXPECT_TRUE(missing.errors.contains(in)) << missing.errors.toStdString();

    QFile file(in);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(source);
    // Closing writes the buffered bytes to disk before the converter opens the file by its path.
    file.close();
    const Outcome converted = run(registry, { in, out });
    EXPECT_EQ(converted.status, ConvertOk) << converted.errors.toStdString();
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), expected);

    // The input has just converted, so this failure can only come from the target's name.
    const Outcome unknownTarget = run(registry, { in, dir.filePath("out.gif") });
    EXPECT_EQ(unknownTarget.status, ConvertFailed);
    EXPECT_TRUE(unknownTarget.errors.contains(Translate(BadFileFormatText)));
}

TEST(ConvertCommand, WritesRadianceFilesOnlyWhereTheRegistryHasThem)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.tfa");
    const QString out = dir.filePath("out.hdr");
    // False has to come first: both passes share the directory, and an out.hdr left by the true
    // pass would break the check that a refused conversion creates no file.
    for (bool hdr : { false, true }) {
        SCOPED_TRACE(hdr);
        FileFormatManager registry { FileFormatManager::WithoutBuiltInFormats };
        registry.SetSilentMode(true);
        auto a = std::make_unique<Nuvra::Test::TestFormat>(Nuvra::Test::testFormatA());
        const QByteArray source
            = a->file(3, 2, 3, { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180 });
        registry.AddFormat(std::move(a));
        registry.Init(false, false, false, false, hdr);
        QFile file(in);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(source);
        file.close();
        const Outcome converted = run(registry, { in, out });
        QFile result(out);
        if (!hdr) {
            EXPECT_EQ(converted.status, ConvertFailed);
            EXPECT_TRUE(converted.errors.contains(Translate(BadFileFormatText))) << converted.errors.toStdString();
            EXPECT_FALSE(result.exists());
            continue;
        }
        EXPECT_EQ(converted.status, ConvertOk) << converted.errors.toStdString();
        ASSERT_TRUE(result.open(QIODevice::ReadOnly));
        const QByteArray written = result.readAll();
        EXPECT_TRUE(written.startsWith("#?RADIANCE\n")) << written.left(40).toStdString();
        // The resolution line puts height first: the 3 x 2 source, 18 samples at three a pixel,
        // gives -Y 2 and +X 3.
        EXPECT_TRUE(written.contains("\n-Y 2 +X 3\n"));
    }
}

} // namespace test_convertcommand
