// lentiko-convert --layered reads PSD files: the merged image of a file ImageMagick wrote from one
// image converts to exactly what ImageMagick reads as its first image. A missing tool fails.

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
        ASSERT_EQ(run(NUVRA_CONVERT_PROGRAM, { "--layered", psd, png }), QString());
        const QByteArray ours = pixels(png);
        ASSERT_FALSE(ours.isEmpty());
        EXPECT_EQ(ours, pixels(reference));
    }
    // Without the switch the tool knows no layered format.
    EXPECT_NE(run(NUVRA_CONVERT_PROGRAM, { dir.filePath("x.psd"), dir.filePath("y.png") }), QString());
}

} // namespace test_convertpsd
