#include "tools/gallery/widgetgallery.h"

#include "support/isolatedhome.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace test_gallery {

using Nuvra::Tools::GalleryOptions;

// A pixel differs when one of its channels is further off than this (font hinting and
// anti-aliasing may move edges by a shade); a picture matches while at most MaxDifferingShare of
// its pixels differ.
constexpr int ChannelFuzz = 24;
constexpr double MaxDifferingShare = 0.02;

double differingShare(const QImage& a, const QImage& b)
{
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
            differing += d > ChannelFuzz;
        }
    return double(differing) / (qint64(a.width()) * a.height());
}

struct Look
{
    const char* style;
    double scale;
    const char* file;
};

// The reviewed pictures were written by the gallery program itself (lentiko-gallery --shot).
TEST(Gallery, MatchesTheReviewedPictures)
{
    QApplication* app = Nuvra::Test::ensureIsolatedGuiApplication();
    const Look looks[] = {
        { "NuvraStyle", 1.0, "NuvraStyle-100.png" },
        { "NuvraStyle", 1.5, "NuvraStyle-150.png" },
        { "NuvraStyle", 2.0, "NuvraStyle-200.png" },
        { "DarkStyle", 1.0, "DarkStyle-100.png" },
        { "DarkStyle", 1.5, "DarkStyle-150.png" },
        { "DarkStyle", 2.0, "DarkStyle-200.png" },
    };
    QDir(QStringLiteral(NUVRA_SCREENSHOT_DIR)).mkpath(QStringLiteral("."));
    for (const Look& look : looks) {
        SCOPED_TRACE(look.file);
        GalleryOptions options;
        options.style = QString::fromLatin1(look.style);
        options.scale = look.scale;
        QString error;
        ASSERT_TRUE(Nuvra::Tools::applyGalleryStyle(app, options, &error)) << qPrintable(error);
        Nuvra::Tools::WidgetGallery gallery;
        const QImage shot = gallery.shot();
        // Kept for review beside the build.
        shot.save(QStringLiteral(NUVRA_SCREENSHOT_DIR "/gallery-") + QLatin1String(look.file));
        const QImage reviewed(QStringLiteral(NUVRA_TEST_DATA_DIR "/gallery/") + QLatin1String(look.file));
        ASSERT_FALSE(reviewed.isNull());
        ASSERT_EQ(shot.size(), reviewed.size());
        EXPECT_LE(differingShare(shot, reviewed.convertToFormat(QImage::Format_ARGB32)), MaxDifferingShare);
    }
}

TEST(Gallery, ReadsItsArguments)
{
    struct Case
    {
        const char* name;
        QStringList arguments;
        bool ok;
        QString style;
        double scale;
        QString shot;
    };
    const QString dark = QStringLiteral("DarkStyle");
    const QString light = QStringLiteral("NuvraStyle");
    const Case cases[] = {
        { "none", {}, true, light, 1.0, {} },
        { "all three", { "--style", "DarkStyle", "--scale", "1.5", "--shot", "out.png" }, true, dark, 1.5,
            QStringLiteral("out.png") },
        { "scale too small", { "--scale", "0.1" }, false, {}, 0, {} },
        { "scale too large", { "--scale", "9" }, false, {}, 0, {} },
        { "scale not a number", { "--scale", "nan" }, false, {}, 0, {} },
        { "missing value", { "--style" }, false, {}, 0, {} },
        { "unknown option", { "--size", "2" }, false, {}, 0, {} },
        { "bare word", { "DarkStyle" }, false, {}, 0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GalleryOptions options;
        QString error;
        const bool ok = Nuvra::Tools::parseGalleryArguments(c.arguments, &options, &error);
        EXPECT_EQ(ok, c.ok);
        if (!ok) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_EQ(options.style, c.style);
        EXPECT_EQ(options.scale, c.scale);
        EXPECT_EQ(options.shotPath, c.shot);
    }
}

TEST(Gallery, UnknownStyleIsRefused)
{
    QApplication* app = Nuvra::Test::ensureIsolatedGuiApplication();
    GalleryOptions options;
    options.style = QStringLiteral("NoSuchStyle");
    QString error;
    EXPECT_FALSE(Nuvra::Tools::applyGalleryStyle(app, options, &error));
    EXPECT_TRUE(error.contains(QLatin1String("NoSuchStyle")));
}

TEST(Gallery, ProgramWritesAPictureAndReportsFailures)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    QTemporaryDir dir;
    auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral(NUVRA_GALLERY_PROGRAM), arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        return process.exitCode();
    };
    const QString picture = dir.filePath(QStringLiteral("dark.png"));
    EXPECT_EQ(run({ "--style", "DarkStyle", "--scale", "1.5", "--shot", picture }), 0);
    EXPECT_FALSE(QImage(picture).isNull());
    EXPECT_EQ(run({ "--scale", "x" }), 2);
    EXPECT_EQ(run({ "--style", "NoSuchStyle", "--shot", picture }), 2);
    EXPECT_EQ(run({ "--shot", dir.filePath(QStringLiteral("missing/folder/out.png")) }), 1);
}

} // namespace test_gallery
