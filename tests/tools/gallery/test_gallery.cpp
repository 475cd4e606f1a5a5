/*
 * Renders the widget gallery under chosen looks and compares the result with stored pictures and
 * with pictures from a newly started gallery program; other tests look at button sizes, icon
 * contrast, argument reading and exit codes. The tests that draw in this process work on the
 * application from ensureIsolatedGuiApplication, and applyGalleryStyle is given that application,
 * so a test applies the look it needs before it builds a WidgetGallery. Picture comparisons go
 * through differingShare, which needs two pictures of equal size, so the sizes are asserted first.
 */
#include "tools/gallery/widgetgallery.h"

#include "style/stylemanager.h"
#include "support/iconcontrast.h"
#include "support/isolatedhome.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace test_gallery {

using Nuvra::Tools::GalleryOptions;

// A pixel differs when one of its channels is further off than this (font hinting and
// anti-aliasing may move edges by a shade); a picture matches while at most MaxDifferingShare of
// its pixels differ.
constexpr int ChannelFuzz = 24;
// A share of the whole picture, bounds included: of 100 x 100 pixels, 200 may differ and 201 may
// not.
constexpr double MaxDifferingShare = 0.02;

// Walks the area of a and reads b at the same positions, so b must be at least as large, and a
// must have at least one pixel because the count is divided by its area.
double differingShare(const QImage& a, const QImage& b)
{
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The channel that is furthest off decides, not the sum: red 100 against 124 with the
            // rest equal gives 24 and still matches, while 100 against 125 gives 25 and counts as
            // differing.
            const int d = std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
            // The comparison adds 0 or 1.
            differing += d > ChannelFuzz;
        }
    // Widening the width first makes the product a 64-bit one, so a large picture cannot overflow
    // int.
    return double(differing) / (qint64(a.width()) * a.height());
}

// One look with its picture. The file name finds the stored picture in the first test; in the
// fresh start test it only names a temporary file and the trace, and no stored picture is read.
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
    // Making the path "." inside the folder creates the folder itself; QImage::save does not
    // create missing folders.
    QDir(Nuvra::Test::testPath("screenshots")).mkpath(QStringLiteral("."));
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
        shot.save(Nuvra::Test::testPath("screenshots", u"/gallery-") + QLatin1String(look.file));
        const QImage reviewed(Nuvra::Test::testPath("data", u"/gallery/") + QLatin1String(look.file));
        // A picture that is missing or unreadable loads as a null image and stops the test here,
        // before any pixel is compared.
        ASSERT_FALSE(reviewed.isNull());
        ASSERT_EQ(shot.size(), reviewed.size());
        EXPECT_LE(differingShare(shot, reviewed.convertToFormat(QImage::Format_ARGB32)), MaxDifferingShare);
    }
}

// Looks applied one after another in one process give the picture a start in each look gives.
TEST(Gallery, LooksAsAfterAFreshStart)
{
    QApplication* app = Nuvra::Test::ensureIsolatedGuiApplication();
    // The order makes the steps differ in kind: from the first to the second only the scale
    // changes, then only the style, then both at once, twice. Something left over from the
    // previous look would show as a difference from the fresh picture.
    const Look looks[] = {
        { "NuvraStyle", 2.0, "NuvraStyle-200.png" },
        { "NuvraStyle", 1.5, "NuvraStyle-150.png" },
        { "DarkStyle", 1.5, "DarkStyle-150.png" },
        { "NuvraStyle", 1.0, "NuvraStyle-100.png" },
        { "DarkStyle", 2.0, "DarkStyle-200.png" },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Look& look : looks) {
        SCOPED_TRACE(look.file);
        const QString started = dir.filePath(QLatin1String(look.file));
        QProcess process;
        // The reference comes from a new process for each look, which has had no other look
        // applied before. It must have ended with status 0 before its picture is read below.
        process.start(Nuvra::Test::testPath("lentiko-gallery"),
            { QStringLiteral("--style"), QString::fromLatin1(look.style), QStringLiteral("--scale"),
                QString::number(look.scale), QStringLiteral("--shot"), started });
        ASSERT_TRUE(process.waitForFinished(120000));
        ASSERT_EQ(process.exitCode(), 0);
        GalleryOptions options;
        options.style = QString::fromLatin1(look.style);
        options.scale = look.scale;
        QString error;
        ASSERT_TRUE(Nuvra::Tools::applyGalleryStyle(app, options, &error)) << qPrintable(error);
        Nuvra::Tools::WidgetGallery gallery;
        const QImage shot = gallery.shot();
        const QImage fresh = QImage(started).convertToFormat(QImage::Format_ARGB32);
        // This also catches a picture that was not written: it loads as a null image, whose size
        // is 0 x 0 and differs from that of the shot.
        ASSERT_EQ(shot.size(), fresh.size());
        EXPECT_LE(differingShare(shot, fresh), MaxDifferingShare);
    }
}

// A gallery shown while the scale changes under it sizes every button as a gallery made at that
// scale does, whether the scale alone changes or the look with it.
TEST(Gallery, ButtonsFollowALiveScaleChange)
{
    QApplication* app = Nuvra::Test::ensureIsolatedGuiApplication();
    // A step applied to the gallery that is already there. With lookToo the style and scale go
    // through applyGalleryStyle; without it only the scale is applied, and style merely notes the
    // look in force at that point.
    struct Change
    {
        const char* name;
        const char* style;
        double scale;
        bool lookToo;
    };
    // The steps build on each other, so their order counts: "scale back to 100 %" starts from the
    // dark look at 200 % that the step before it left behind.
    const Change changes[] = {
        { "scale to 150 %", "NuvraStyle", 1.5, false },
        { "scale to 200 %", "NuvraStyle", 2.0, false },
        { "dark look at 150 %", "DarkStyle", 1.5, true },
        { "dark look at 200 %", "DarkStyle", 2.0, true },
        { "scale back to 100 %", "DarkStyle", 1.0, false },
        { "light look at 150 %", "NuvraStyle", 1.5, true },
    };
    GalleryOptions options;
    QString error;
    ASSERT_TRUE(Nuvra::Tools::applyGalleryStyle(app, options, &error)) << qPrintable(error);
    Nuvra::Tools::WidgetGallery live;
    // The picture is not used; the gallery is drawn once in the starting look, so that the first
    // change meets a gallery that has already been laid out.
    live.shot();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        if (change.lookToo) {
            options.style = QString::fromLatin1(change.style);
            options.scale = change.scale;
            ASSERT_TRUE(Nuvra::Tools::applyGalleryStyle(app, options, &error)) << qPrintable(error);
        } else {
            // The options keep their old scale here. That does no harm to later steps, because a
            // step that uses the options sets both style and scale first.
            Nuvra::Style::StyleManager::applyScale(change.scale);
        }
        live.shot();
        // Built after the change, so its sizes are the reference for the gallery that lived
        // through it.
        Nuvra::Tools::WidgetGallery fresh;
        fresh.shot();
        int compared = 0;
        for (QAbstractButton* made : fresh.findChildren<QAbstractButton*>()) {
            // Buttons are paired by object name, so one without a name has no counterpart to look
            // up.
            if (made->objectName().isEmpty())
                continue;
            const auto* shown = live.findChild<QAbstractButton*>(made->objectName());
            ASSERT_NE(shown, nullptr) << qPrintable(made->objectName());
            EXPECT_EQ(shown->sizeHint(), made->sizeHint()) << qPrintable(made->objectName());
            EXPECT_EQ(shown->iconSize(), made->iconSize()) << qPrintable(made->objectName());
            ++compared;
        }
        // Without this, a gallery with no named buttons would pass having compared nothing.
        EXPECT_GT(compared, 0);
    }
}

// Every icon the gallery shows (the program's top bar, tools, dialog and panel buttons, and the
// widgets' drawn icons) stands out from what it is drawn on, in each built-in look and scale.
TEST(Gallery, EveryIconStandsOutInEachBuiltInLook)
{
    QApplication* app = Nuvra::Test::ensureIsolatedGuiApplication();
    for (const char* style : { "NuvraStyle", "DarkStyle", "NuvraOldStyle" })
        for (double scale : { 1.0, 1.5 }) {
            SCOPED_TRACE(std::string(style) + " at " + std::to_string(scale));
            GalleryOptions options;
            options.style = QString::fromLatin1(style);
            options.scale = scale;
            QString error;
            ASSERT_TRUE(Nuvra::Tools::applyGalleryStyle(app, options, &error)) << qPrintable(error);
            Nuvra::Tools::WidgetGallery gallery;
            const QImage shot = gallery.shot();
            // The scale goes into the name as a percentage: DarkStyle at 1.5 is saved as
            // gallery-icons-DarkStyle-150.png. The picture is for looking at; the checks below
            // measure the gallery itself.
            shot.save(
                Nuvra::Test::testPath("screenshots", u"/gallery-icons-%1-%2.png").arg(style).arg(int(scale * 100)));
            int measured = 0;
            for (QAbstractButton* button : gallery.findChildren<QAbstractButton*>()) {
                // Only buttons that are showing an icon in their enabled state are measured.
                // isVisible is also false when a parent is hidden, so the shot has to come before
                // this loop.
                if (!button->isVisible() || !button->isEnabled() || button->icon().isNull()
                    || button->iconSize().isEmpty())
                    continue;
                const Nuvra::Test::IconContrast contrast = Nuvra::Test::measureIconContrast(&gallery, button);
                // Used in failure messages only; a button without an object name is reported by
                // its text.
                const std::string name = button->objectName().isEmpty() ? button->text().toStdString()
                                                                        : button->objectName().toStdString();
                // A distance taken from no pixels would say nothing about the icon, so the pixel
                // count is checked as well.
                EXPECT_GT(contrast.pixels, 0) << name;
                EXPECT_GE(contrast.distance, Nuvra::Test::LeastIconContrast)
                    << name << ": icon " << qPrintable(contrast.icon.name()) << " on "
                    << qPrintable(contrast.background.name());
                ++measured;
            }
            EXPECT_GT(measured, 0);
        }
}

// Accepted arguments must give exactly the listed options. Refused ones must leave an error text,
// and their options are not looked at, so the style and scale in those rows are only fillers.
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
        // Exact comparison works here because 1.0 and 1.5 have exact binary values.
        EXPECT_EQ(options.scale, c.scale);
        EXPECT_EQ(options.shotPath, c.shot);
    }
}

// The refusal has to name the style it did not find, so that the user can see which word was
// wrong.
TEST(Gallery, UnknownStyleIsRefused)
{
    QApplication* app = Nuvra::Test::ensureIsolatedGuiApplication();
    GalleryOptions options;
    options.style = QStringLiteral("NoSuchStyle");
    QString error;
    EXPECT_FALSE(Nuvra::Tools::applyGalleryStyle(app, options, &error));
    EXPECT_TRUE(error.contains(QLatin1String("NoSuchStyle")));
}

// Three exit codes are told apart: 0 when the picture is written, 2 for an argument or style that
// is refused, and 1 when the arguments are fine but the picture cannot be saved, here because its
// folder does not exist.
TEST(Gallery, ProgramWritesAPictureAndReportsFailures)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    QTemporaryDir dir;
    auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.start(Nuvra::Test::testPath("lentiko-gallery"), arguments);
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot be used in a lambda that returns the exit code.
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
