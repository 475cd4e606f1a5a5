/*
 * Writes small images of one colour each into a temporary directory, lets the style code build
 * icons and pixmaps from them, and reads back a pixel or a size. The colour tells which file was
 * chosen, the size tells at which scale it was loaded. useStyle replaces the style of the whole
 * application, so the tests set the style they need before they look at an image and leave
 * NuvraStyle at scale 1 behind. The image helpers use ASSERT, which leaves only the helper: a
 * failed write marks the test as failed, but its body goes on.
 */
#include "style/nuvrastyle.h"
#include "style/styleicons.h"
#include "style/stylemanager.h"

#include "styleapplication.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPixmapCache>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace test_styleicons {

using Nuvra::Style::StyleManager;

// A square PNG of one colour; the colour tells the images apart.
void writePng(const QString& path, QColor color, int size = 20)
{
    // QImage::save does not create directories, so the path is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "PNG"));
}

// The SVG counterpart of writePng: a square document filled by one rectangle. The default side is
// 16 and not 20, so an icon's size also shows which of the two formats it came from.
void writeSvg(const QString& path, QColor color, int size = 16)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first arg call replaces every %1 at once, which leaves %2 for the colour in the second.
    // The file is flushed and closed when the QFile goes out of scope, before the caller reads it.
    file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\">"
                              "<rect width=\"%1\" height=\"%1\" fill=\"%2\"/></svg>")
                   .arg(size)
                   .arg(color.name())
                   .toUtf8());
}

// Asks for far more than the test images have, to get the icon's largest pixmap, and takes its
// middle pixel, which smoothing at the borders does not reach. A null pixmap gives 0, which is no
// expected colour, since qRgb sets the alpha to 255.
QRgb centre(const QIcon& icon, QIcon::Mode mode, QIcon::State state)
{
    const QImage image = icon.pixmap(QSize(512, 512), mode, state).toImage();
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
}

QSize sizeOf(const QIcon& icon, QIcon::Mode mode = QIcon::Normal, QIcon::State state = QIcon::Off)
{
    return icon.pixmap(QSize(512, 512), mode, state).size();
}

// Installs the named style for the whole application at a given scale. Passing the scale keeps the
// result independent of the one in the settings.
void useStyle(const char* name, double scale)
{
    StyleManager::applyStyle(StyleManager::createStyle(QString::fromLatin1(name)), scale);
}

TEST(StyleIcons, BuildsEachFamilyWithItsStandIns)
{
    Nuvra::Test::styleApplication();
    useStyle("NuvraStyle", 1.0);
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), grey = QColor(Qt::gray).rgb();
    // Plain family without a hover image: Active, Off is the normal image.
    writePng(d + "plain.png", Qt::red);
    // The disabled image is a file of its own, so its grey has to come out exactly; a grey
    // computed from the red image would not match.
    writePng(d + "plain-disabled.png", Qt::gray);
    // Plain family with a hover image and no clicked image.
    writePng(d + "hover.png", Qt::red);
    writePng(d + "hover-hover.png", Qt::green);
    // PNG state family with the normal and clicked images only.
    writePng(d + "states-normal.png", Qt::red);
    // Neither a hovered nor a checked image exists in this family. Active, Off falls back to the
    // normal image, while Selected, Off and Active, On both take the clicked one.
    writePng(d + "states-normal-clicked.png", Qt::blue);
    // SVG beside PNG: the SVG family wins; a plain .png wins over both.
    writeSvg(d + "mixed-normal.svg", Qt::green);
    // Both formats of the same state lie side by side; green can only come from the SVG.
    writePng(d + "mixed-normal.png", Qt::red);
    writeSvg(d + "plainwins-normal.svg", Qt::green);
    writePng(d + "plainwins.png", Qt::blue);
    // A checked row set.
    writePng(d + "checked-normal.png", Qt::red);
    writePng(d + "checked-checked.png", Qt::blue);
    // There is no image for the pressed checked state, so Selected, On has to use the checked and
    // hovered one, as the last row expects.
    writePng(d + "checked-checked-hovered.png", Qt::green);

    // One lookup: the base name without suffix, the mode and state asked for, and the colour of
    // the file that has to answer.
    struct Case
    {
        const char* base;
        QIcon::Mode mode;
        QIcon::State state;
        QRgb expected;
    };
    const Case cases[] = {
        { "plain", QIcon::Normal, QIcon::Off, red },
        { "plain", QIcon::Active, QIcon::Off, red },
        { "plain", QIcon::Active, QIcon::On, red },
        { "plain", QIcon::Disabled, QIcon::Off, grey },
        { "hover", QIcon::Active, QIcon::Off, green },
        { "hover", QIcon::Active, QIcon::On, green },
        { "states", QIcon::Active, QIcon::Off, red },
        { "states", QIcon::Selected, QIcon::Off, blue },
        { "states", QIcon::Active, QIcon::On, blue },
        { "mixed", QIcon::Normal, QIcon::Off, green },
        { "plainwins", QIcon::Normal, QIcon::Off, blue },
        { "checked", QIcon::Normal, QIcon::On, blue },
        { "checked", QIcon::Active, QIcon::On, green },
        { "checked", QIcon::Selected, QIcon::On, green },
    };
    // The choice of the file must not depend on the scale, so the whole table runs again at each
    // one, with icons built anew under that style.
    for (double scale : { 1.0, 1.5, 2.0, 3.0 }) {
        useStyle("NuvraStyle", scale);
        for (const Case& c : cases) {
            const QIcon icon = Nuvra::Style::iconFromStateImages(d + QLatin1String(c.base));
            ASSERT_FALSE(icon.isNull()) << c.base;
            EXPECT_EQ(centre(icon, c.mode, c.state), c.expected)
                << c.base << " mode " << int(c.mode) << " state " << int(c.state) << " at " << scale;
        }
        // The size is the file's own side times the scale: at 1.5 the PNG gives 30 and the SVG 24.
        // Had the mixed family used its PNG, it would give 30 too.
        const int png = int(20 * scale), svg = int(16 * scale);
        EXPECT_EQ(sizeOf(Nuvra::Style::iconFromStateImages(d + "plain")), QSize(png, png)) << scale;
        EXPECT_EQ(sizeOf(Nuvra::Style::iconFromStateImages(d + "mixed")), QSize(svg, svg)) << scale;
    }
    useStyle("NuvraStyle", 1.0);
    // With no matching file, or no name at all, the icon is null, which lets a caller test for it.
    EXPECT_TRUE(Nuvra::Style::iconFromStateImages(d + "nothing").isNull());
    EXPECT_TRUE(Nuvra::Style::iconFromStateImages(QString()).isNull());
    // An SVG that exists but does not load gives an empty icon.
    QFile broken(d + "broken-normal.svg");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<svg");
    // Closed before the lookup, since the bytes may otherwise still sit in the file's buffer.
    broken.close();
    // A valid PNG of the same state does not step in. The family is chosen by which files exist,
    // before any is loaded, so the broken SVG still wins.
    writePng(d + "broken-normal.png", Qt::red);
    EXPECT_TRUE(Nuvra::Style::iconFromStateImages(d + "broken").isNull());
}

TEST(StyleIcons, LoadsImagesAtTheScaleAndCachesThemPerStyle)
{
    Nuvra::Test::styleApplication();
    QTemporaryDir dir;
    writePng(dir.filePath("tall.png"), Qt::red, 20);
    writeSvg(dir.filePath("doc.svg"), Qt::red, 16);
    useStyle("NuvraStyle", 1.5);
    QPixmap p;
    ASSERT_TRUE(StyleManager::LoadPixmap(p, dir.filePath("tall.png"), Nuvra::Style::RasterizerFilterDefault));
    // 20 x 1.5 = 30 for the PNG, and 16 x 1.5 = 24 for the SVG below.
    EXPECT_EQ(p.height(), 30);
    ASSERT_TRUE(StyleManager::LoadPixmap(p, dir.filePath("doc.svg"), Nuvra::Style::RasterizerFilterDefault));
    EXPECT_EQ(p.size(), QSize(24, 24));
    // A failed load returns false and leaves the caller's pixmap as it was; the odd size of 3 x 3
    // makes any replacement visible.
    QPixmap untouched(3, 3);
    EXPECT_FALSE(StyleManager::LoadPixmap(untouched, dir.filePath("none.svg"), Nuvra::Style::RasterizerFilterDefault));
    EXPECT_EQ(untouched.size(), QSize(3, 3));

    // The style's image lookup reads a file once, then serves it from the cache until the scale changes.
    auto* style = qobject_cast<Nuvra::Style::NuvraStyle*>(QApplication::style());
    ASSERT_TRUE(style);
    // Points the installed style at the test's directory. The path ends in a slash, as the
    // built-in resource roots do.
    style->setProperty("ResourcePath", dir.path() + QLatin1Char('/'));
    ASSERT_TRUE(style->getPixmap("tall.png", p));
    EXPECT_EQ(p.height(), 30);
    // With the file gone, the second lookup can only succeed from the cache.
    QFile::remove(dir.filePath("tall.png"));
    ASSERT_TRUE(style->getPixmap("tall.png", p));
    EXPECT_EQ(p.height(), 30);
    // The image cached at 1.5 must not answer at 2.0. The lookup goes back to the file, which no
    // longer exists, and fails, while doc.svg is still there and is loaded at 16 x 2 = 32. The
    // style object stays installed, so the pointer taken above is used on.
    StyleManager::applyScale(2.0);
    EXPECT_FALSE(style->getPixmap("tall.png", p));
    EXPECT_TRUE(style->getPixmap("doc.svg", p));
    EXPECT_EQ(p.size(), QSize(32, 32));
    useStyle("NuvraStyle", 1.0);
}

TEST(StyleIcons, StyleIconsFollowTheStyleAndFallBackToTheLightLook)
{
    Nuvra::Test::styleApplication();
    useStyle("NuvraStyle", 1.0);
    // Created once and not again below. The sizes that follow show that the icon looks its image
    // up under the style installed at the time of painting: 32 at scale 1, 64 at scale 2.
    const QIcon icon = Nuvra::Style::iconByPrefix(QStringLiteral("std/MessageBoxWarning"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(sizeOf(icon), QSize(32, 32));
    useStyle("NuvraStyle", 2.0);
    EXPECT_EQ(sizeOf(icon), QSize(64, 64));
    // The dark look has no such image: the light look's is shown.
    useStyle("DarkStyle", 1.0);
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(sizeOf(icon), QSize(32, 32));
    useStyle("NuvraStyle", 1.0);
    EXPECT_TRUE(Nuvra::Style::iconByPrefix(QStringLiteral("std/NoSuchIcon")).isNull());
    // A copy of the icon keeps following.
    QIcon copy = icon;
    // 32 x 1.5 = 48. Copies of a QIcon share their engine, so the lookup goes on working through
    // the copy.
    useStyle("NuvraStyle", 1.5);
    EXPECT_EQ(sizeOf(copy), QSize(48, 48));
    useStyle("NuvraStyle", 1.0);
}

TEST(StyleIcons, ShapesSizeButtonsByTheirIcons)
{
    Nuvra::Test::styleApplication();
    useStyle("NuvraStyle", 1.0);
    QTemporaryDir dir;
    writePng(dir.filePath("big.png"), Qt::red, 64);
    writePng(dir.filePath("huge.png"), Qt::red, 700);
    QToolButton button;
    // The icon is named without its suffix. Name and shape are kept on the button as dynamic
    // properties, from which the style can read them later.
    Nuvra::Style::setStyleIcon(&button, qPrintable(dir.filePath("big")), Nuvra::Style::nuvraShapeTool);
    EXPECT_EQ(button.property("nuvraShape").toString(), "ToolType");
    EXPECT_EQ(button.property("nuvraIcon").toString(), dir.filePath("big"));
    Nuvra::Style::setNuvraShape(&button, Nuvra::Style::nuvraShapeToolBtn);
    // The icon size comes from the image, 64, and not from the button's default.
    EXPECT_EQ(button.iconSize(), QSize(64, 64));
    button.setIcon(QIcon(dir.filePath("huge.png")));
    Nuvra::Style::setNuvraShape(&button, Nuvra::Style::nuvraShapeNone);
    // An image of 700 pixels must not blow the button up; its icon size is limited to 512 each
    // way.
    EXPECT_LE(button.iconSize().width(), 512);
    EXPECT_LE(button.iconSize().height(), 512);

    // Polishing gives a button its style icon anew, at the image's size.
    QToolButton polished;
    // Set directly as properties and not through setStyleIcon, so the icon can only come from the
    // polish call below.
    polished.setProperty("nuvraIcon", QStringLiteral("std/MessageBoxCritical"));
    polished.setProperty("nuvraShape", QStringLiteral("ToolType"));
    QApplication::style()->polish(&polished);
    EXPECT_FALSE(polished.icon().isNull());
    EXPECT_EQ(polished.iconSize(), QSize(32, 32));
}

TEST(StyleIcons, PicksTheApplicationIconByWidth)
{
    auto* app = Nuvra::Test::styleApplication();
    QTemporaryDir dir;
    for (int size : Nuvra::Style::StyleHost::ApplicationIconSizes)
        writePng(dir.filePath(QStringLiteral("%1x%1.png").arg(size)), Qt::red, size);
    // One size of the set is missing on purpose. Loading skips it and goes on, which leaves seven
    // sizes.
    QFile::remove(dir.filePath("96x96.png"));
    // getAppIconPixmap draws on the icon kept by the application object; clearing that icon at the
    // end of the test makes it return a null pixmap.
    app->icon = Nuvra::Style::StyleHost::loadApplicationIcon(dir.path() + QLatin1Char('/'));
    EXPECT_EQ(app->icon.availableSizes().size(), 7);
    // Scale, width asked for, whether the scale applies, and width expected: 32 x 1.5 = 48 and 32
    // x 1.25 = 40 with scaling, but 32 stays 32 at scale 2 without it. The pixmap has exactly the
    // width worked out this way.
    const std::tuple<double, int, bool, int> cases[] = {
        { 1.5, 32, true, 48 },
        { 1.25, 32, true, 40 },
        { 2.0, 32, false, 32 },
        { 1.0, 80, false, 80 },
        { 1.0, 300, false, 300 },
    };
    for (const auto& [scale, width, scaled, expected] : cases) {
        useStyle("NuvraStyle", scale);
        EXPECT_EQ(Nuvra::Style::getAppIconPixmap(width, scaled).width(), expected) << width << " at " << scale;
    }
    useStyle("NuvraStyle", 1.0);
    app->icon = QIcon();
    EXPECT_TRUE(Nuvra::Style::getAppIconPixmap(32, true).isNull());
}

} // namespace test_styleicons
