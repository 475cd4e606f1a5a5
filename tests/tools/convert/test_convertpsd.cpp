// lentiko-convert --layered reads PSD files: the merged image of a file ImageMagick wrote from one
// image converts to exactly what ImageMagick reads as its first image; and writes PSD and PSB files
// with the layers of a layered source, as psd-tools lists them. A missing tool fails.

#include "support/testpaths.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_convertpsd {

// Runs a program; its error output when it fails.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QLatin1Char(' ') + process.errorString() + QLatin1Char(' ')
            + QString::fromLocal8Bit(process.readAllStandardError());
    return {};
}

QByteArray pixels(const QString& path)
{
    QProcess process;
    process.start("/usr/bin/convert", { path, "-depth", "8", "rgba:-" });
    process.waitForFinished(120000);
    return process.readAllStandardOutput();
}

TEST(ConvertPsd, LayeredToolReadsTheMergedImageAsImageMagickDoes)
{
    QTemporaryDir dir;
    const QString convert = "/usr/bin/convert";
    for (const QStringList& made :
        { QStringList { "-size", "61x47", "plasma:fractal" }, QStringList { "-size", "40x30", "gradient:red-blue" },
            QStringList { "-size", "9x5", "xc:gray50", "-colorspace", "Gray" } }) {
        SCOPED_TRACE(made.join(' ').toStdString());
        const QString psd = dir.filePath("x.psd");
        const QString png = dir.filePath("x.png");
        const QString reference = dir.filePath("ref.png");
        QFile::remove(png);
        ASSERT_EQ(run(convert, QStringList { "-seed", "7" } + made + QStringList { psd }), QString());
        ASSERT_EQ(run(convert, { psd + "[0]", reference }), QString());
        ASSERT_EQ(run(Nuvra::Test::testPath("lentiko-convert"), { "--layered", psd, png }), QString());
        const QByteArray ours = pixels(png);
        ASSERT_FALSE(ours.isEmpty());
        EXPECT_EQ(ours, pixels(reference));
    }
    // Without the switch the tool knows no layered format.
    EXPECT_NE(
        run(Nuvra::Test::testPath("lentiko-convert"), { dir.filePath("x.psd"), dir.filePath("y.png") }), QString());
}

QStringList listed(const QString& path, const QString& prefix)
{
    const QString script = Nuvra::Test::testPath("data", u"/../formats/psd/psd_reference.py");
    const QString error = run("/usr/bin/python3", { script, "layered-list", path, prefix });
    if (!error.isEmpty())
        return { error };
    QFile file(prefix + ".list");
    if (!file.open(QIODevice::ReadOnly))
        return { "no listing" };
    QStringList lines;
    // Depth, name, visibility, blend key and opacity: the kinds of shape layers become pixels.
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('|');
        lines << QStringList { f.value(0), f.value(2), f.value(4), f.value(5), f.value(6) }.join('|');
    }
    return lines;
}

TEST(ConvertPsd, LayeredToolWritesTheLayersOfALayeredSource)
{
    QTemporaryDir dir;
    const QString script = Nuvra::Test::testPath("data", u"/../formats/psd/psd_reference.py");
    ASSERT_EQ(run("/usr/bin/python3", { script, "layered-make", dir.path() }), QString());
    const QString source = dir.filePath("tree.psd");
    const QStringList expected = listed(source, dir.filePath("source"));
    ASSERT_GT(expected.size(), 3) << expected.join('\n').toStdString();
    for (const char* extension : { "psd", "psb" }) {
        SCOPED_TRACE(extension);
        const QString out = dir.filePath(QStringLiteral("out.") + extension);
        ASSERT_EQ(run(Nuvra::Test::testPath("lentiko-convert"), { "--layered", source, out }), QString());
        EXPECT_EQ(listed(out, dir.filePath(QStringLiteral("out_") + extension)), expected);
    }
}

} // namespace test_convertpsd
