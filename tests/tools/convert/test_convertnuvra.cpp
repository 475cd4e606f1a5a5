// lentiko-convert --layered writes and reads native documents: a PNG that ImageMagick made turns
// into a .nuvra file and back into a PNG of exactly the same pixels, 8-bit and 16-bit, with and
// without transparency. A missing tool fails.

#include "convertprocess.h"
#include "support/testpaths.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_convertnuvra {

// Lets ImageMagick decode the image to bare RGBA samples at the given depth, so that two PNG files
// compare by their pixels and not by their compression or metadata. An opaque image gets a full
// alpha channel as well.
QByteArray pixels(const QString& path, const char* depth)
{
    QProcess process;
    process.start("/usr/bin/convert", { path, "-depth", depth, "rgba:-" });
    process.waitForFinished(120000);
    // Empty when the program could not start, so a caller has to rule out an empty result before
    // comparing two of them.
    return process.readAllStandardOutput();
}

TEST(ConvertNuvra, PngToNativeAndBackIsExact)
{
    QTemporaryDir dir;
    const QString convert = "/usr/bin/convert";
    struct Case
    {
        QStringList made;
        const char* depth;
    };
    // The last case sets a uniform alpha of 40%, which is 102 of 255 at 8 bits.
    const Case cases[] = {
        { { "-size", "61x47", "plasma:fractal", "-depth", "8" }, "8" },
        { { "-size", "130x70", "gradient:red-blue", "-depth", "16" }, "16" },
        { { "-size", "70x66", "plasma:fractal", "-alpha", "set", "-channel", "A", "-evaluate", "set", "40%", "+channel",
              "-depth", "8" },
            "8" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made.join(' ').toStdString());
        const QString png = dir.filePath("x.png");
        const QString native = dir.filePath("x.nuvra");
        const QString back = dir.filePath("back.png");
        // The cases share these names: a result left by the previous case must not stand in for
        // one that was not written.
        for (const QString& f : { png, native, back })
            QFile::remove(f);
        // The fixed seed makes the random plasma images repeatable.
        const Nuvra::Test::ConvertOutcome made = Nuvra::Test::runProgram(
            convert, QStringList { "-seed", "7" } + c.made + QStringList { "PNG:" + png }, dir.path(), 120000);
        ASSERT_EQ(made.status, 0) << made.errors.toStdString();
        const Nuvra::Test::ConvertOutcome there = Nuvra::Test::runProgram(
            Nuvra::Test::testPath("lentiko-convert"), { "--layered", png, native }, dir.path(), 120000);
        ASSERT_EQ(there.status, 0) << there.errors.toStdString();
        QFile file(native);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Five letters, CR, LF and a zero byte; the explicit length keeps that zero in the
        // comparison.
        EXPECT_EQ(file.read(8), QByteArray("Nuvra\r\n\0", 8));
        file.close();
        const Nuvra::Test::ConvertOutcome home = Nuvra::Test::runProgram(
            Nuvra::Test::testPath("lentiko-convert"), { "--layered", native, back }, dir.path(), 120000);
        ASSERT_EQ(home.status, 0) << home.errors.toStdString();
        const QByteArray want = pixels(png, c.depth);
        ASSERT_FALSE(want.isEmpty());
        // Compared as a bool so that a mismatch does not print the samples, 130 x 70 x 8 = 72800
        // bytes in the 16-bit case.
        EXPECT_TRUE(pixels(back, c.depth) == want);
    }
    // Without the switch the tool knows no native format.
    const Nuvra::Test::ConvertOutcome off = Nuvra::Test::runProgram(Nuvra::Test::testPath("lentiko-convert"),
        { dir.filePath("x.png"), dir.filePath("y.nuvra") }, dir.path(), 120000);
    // The last case's x.png still exists, so a missing input is not what fails here.
    EXPECT_NE(off.status, 0);
}

} // namespace test_convertnuvra
