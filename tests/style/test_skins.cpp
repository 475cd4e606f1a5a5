/*
 * Writes skins to a temporary resource root, as folders and as zip archives, and runs them through
 * StyleManager by name. A folder becomes a LoadableStyle and an archive a ZipStyle; an archive
 * that cannot be used gives the built-in NuvraStyle and a critical message. The fixture points the
 * "ResourcePath" setting at its root, and tests add their own skins under styles before asking for
 * them. The chosen style, its palettes and the setting are shared by the whole program, so the
 * fixture puts NuvraStyle back after each test.
 */
#include "style/nuvrastyle.h"
#include "style/skin.h"
#include "style/skinarchive.h"
#include "style/skinresources.h"
#include "style/skinstyles.h"
#include "style/stylemanager.h"

#include "styleapplication.h"
#include "support/criticalcapture.h"
#include "support/specialfiles.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace test_skins {

using Nuvra::Style::LoadableStyle;
using Nuvra::Style::NuvraStyle;
using Nuvra::Style::StyleManager;
using Nuvra::Style::ZipStyle;
namespace Skin = Nuvra::Style::Skin;

// Window has different numbers for each group, so a reader that mixed up the groups would be
// caught.
const QByteArray SkinStandard = R"(<?xml version="1.0"?>
<!DOCTYPE palette>
<palette version="1.0">
    <color name="Window" active="10;20;30" inactive="11;21;31" disabled="12;22;32"/>
    <color name="Text" active="200;0;0" inactive="200;0;0" disabled="100;0;0"/>
</palette>
)";

// The fourth number of a colour is its alpha. Other colours are left out on purpose for the tests:
// ColorButton1, for one, has to fall back.
const QByteArray SkinExtended = R"(<?xml version="1.0"?>
<palette version="1.0">
    <color name="TopBarBackground" active="1;2;3"/>
    <color name="ChartGrid" active="4;5;6;7"/>
</palette>
)";

// Creates the folders on the way and replaces an existing file. A failed ASSERT leaves only this
// function: the test is marked as failed, but the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Writes both palettes and one image. With standard false the standard palette is left out, to try
// a skin without it.
void writeSkin(const QString& folder, bool standard = true)
{
    if (standard)
        writeFile(folder + "/Standard.palette", SkinStandard);
    writeFile(folder + "/Extended.palette", SkinExtended);
    QImage mark(6, 4, QImage::Format_ARGB32);
    mark.fill(QColor(0, 0, 200));
    // One yellow corner pixel makes a flipped or shifted image differ from the original, which a
    // plain blue one would not.
    mark.setPixel(0, 0, qRgb(255, 255, 0));
    QDir().mkpath(folder + "/skin");
    ASSERT_TRUE(mark.save(folder + "/skin/mark.png", "PNG"));
}

// zip(1) over a staged folder's contents.
void zipFolder(const QString& folder, const QString& archive, const QStringList& extra = {})
{
    QProcess zip;
    // Running inside the folder and packing "." gives member names relative to the skin, such as
    // skin/mark.png, with no outer folder in front.
    zip.setWorkingDirectory(folder);
    zip.start("zip",
        QStringList() << "-q"
                      << "-r" << extra << archive << ".");
    // Also false when zip cannot be started, so a machine without it fails here and not later with
    // a puzzling result.
    ASSERT_TRUE(zip.waitForFinished(30000));
    ASSERT_EQ(zip.exitCode(), 0) << zip.readAllStandardError().toStdString();
}

// A resource root with its skins, set as the "ResourcePath" setting while the fixture lives.
class Skins : public ::testing::Test
{
protected:
    // The application comes first, because it sets the home folder and names that the settings
    // depend on. The setting must be in place before a skin is asked for by name.
    void SetUp() override
    {
        Nuvra::Test::styleApplication();
        StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"), 1.0);
        root = dir.path() + "/root";
        styles = root + "/Styles";
        QDir().mkpath(styles);
        Nuvra::Test::styleSettings().setValue("ResourcePath", root);
        writeSkin(styles + "/FolderSkin");
        // Staged outside Styles, so that only the archive made from it is listed and not the
        // folder as well.
        writeSkin(dir.path() + "/stage");
        zipFolder(dir.path() + "/stage", styles + "/ZipSkin.zip");
    }
    // The style is replaced first, while the skin's files still exist; the temporary folder goes
    // when the fixture is destroyed.
    void TearDown() override
    {
        StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"), 1.0);
        Nuvra::Test::styleSettings().remove("ResourcePath");
    }

    QTemporaryDir dir;
    QString root;
    QString styles;
};

TEST_F(Skins, FolderAndArchiveSkinsGiveTheSameLook)
{
    const QStringList names = StyleManager::styleNames();
    EXPECT_TRUE(names.contains("FolderSkin"));
    EXPECT_TRUE(names.contains("ZipSkin"));
    // Names are expected in order, although both skins come from different kinds of files.
    EXPECT_EQ(names.indexOf("FolderSkin") < names.indexOf("ZipSkin"), true);

    // These styles are created but not applied, so the test owns them and can end the archive
    // skin's life when it chooses.
    std::unique_ptr<QStyle> folder(StyleManager::createStyle("FolderSkin"));
    std::unique_ptr<QStyle> archive(StyleManager::createStyle("ZipSkin"));
    auto* f = qobject_cast<LoadableStyle*>(folder.get());
    auto* z = qobject_cast<ZipStyle*>(archive.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(z);
    EXPECT_EQ(f->objectName(), "FolderSkin");
    EXPECT_EQ(f->prefix(), styles + "/FolderSkin/");
    EXPECT_EQ(z->objectName(), "ZipSkin");
    // An archive has no folder of its own on disk; "$/" stands in its place at the front of
    // resource paths.
    EXPECT_EQ(z->prefix(), "$/");
    EXPECT_EQ(f->standardPalette(), z->standardPalette());
    EXPECT_EQ(f->extendedPalette(), z->extendedPalette());
    // The inactive numbers, 11;21;31, show that the groups are read separately.
    EXPECT_EQ(z->standardPalette().color(QPalette::Inactive, QPalette::Window), QColor(11, 21, 31));
    QPixmap fp, zp;
    ASSERT_TRUE(f->getPixmap("skin/mark.png", fp));
    ASSERT_TRUE(z->getPixmap("skin/mark.png", zp));
    EXPECT_EQ(fp.toImage(), zp.toImage());
    EXPECT_EQ(zp.size(), QSize(6, 4));
    // Archive members are found without regard to case.
    QByteArray bytes;
    // The "$" path is answered from the archive of the ZipStyle that is alive at the time, not
    // from a path on disk.
    EXPECT_TRUE(Nuvra::Style::readStyleResource("$/SKIN/Mark.PNG", &bytes));
    EXPECT_FALSE(Nuvra::Style::readStyleResource("$/skin/none.png", &bytes));
    archive.reset();
    // With the archive skin gone, "$" paths read nothing.
    EXPECT_FALSE(Nuvra::Style::readStyleResource("$/Standard.palette", &bytes));
}

TEST_F(Skins, AnAppliedArchiveSkinOverridesColoursAndImages)
{
    for (const char* name : { "ZipSkin", "FolderSkin" }) {
        for (double scale : { 1.0, 2.0 }) {
            // Both kinds of skin are tried at both scales, so neither the source nor the scale may
            // change the colours.
            StyleManager::applyStyle(StyleManager::createStyle(name), scale);
            EXPECT_EQ(QApplication::style()->objectName(), QLatin1String(name));
            EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Window), QColor(10, 20, 30));
            EXPECT_EQ(Skin::getColor(Skin::TopBarBackground, Qt::red), QColor(1, 2, 3));
            EXPECT_EQ(Skin::getColor(Skin::ChartGrid, Qt::red), QColor(4, 5, 6, 7));
            // Colours the skin leaves out fall back; so do its missing icons, to the light look's.
            EXPECT_EQ(Skin::getColor(Skin::ColorButton1, Qt::red), QColor(Qt::red));
            EXPECT_FALSE(Nuvra::Style::iconByPrefix("std/MessageBoxQuestion").isNull());
            QPixmap mark;
            ASSERT_TRUE(qobject_cast<NuvraStyle*>(QApplication::style())->getPixmap("skin/mark.png", mark)) << name;
            // Images grow with the scale: the mark of 6 by 4 is 12 by 8 at 2.0.
            EXPECT_EQ(mark.size(), QSize(int(6 * scale), int(4 * scale))) << name;
        }
    }
}

TEST_F(Skins, ListsAndChoosesSkinsByTheirRules)
{
    // The same name as a folder and as an archive: the list shows it twice, and creating it by
    // name takes the folder.
    writeSkin(styles + "/Both");
    writeSkin(dir.path() + "/both");
    zipFolder(dir.path() + "/both", styles + "/Both.zip");
    // A folder with a built-in look's name is listed beside it, but the built-in one wins, as its
    // resource path shows below.
    writeSkin(styles + "/DarkStyle");
    QFile::copy(styles + "/ZipSkin.zip", styles + "/Upper.ZIP");
    writeFile(styles + "/.Hidden.zip", "x");
    const QStringList names = StyleManager::styleNames();
    EXPECT_EQ(names.count("Both"), 2);
    EXPECT_EQ(names.count("DarkStyle"), 2);
    // Listing accepts the suffix in capitals, although opening does not, so a name in the list may
    // still give the fallback look.
    EXPECT_EQ(names.count("Upper"), 1);
    EXPECT_FALSE(names.contains(".Hidden"));
    std::unique_ptr<QStyle> both(StyleManager::createStyle("Both"));
    EXPECT_TRUE(qobject_cast<LoadableStyle*>(both.get()));
    std::unique_ptr<QStyle> dark(StyleManager::createStyle("DarkStyle"));
    EXPECT_EQ(dark->property("ResourcePath").toString(), ":/Styles/DarkStyle/");
    // The archive is opened by its name in lower case, which a case-sensitive file system lacks.
    std::unique_ptr<QStyle> upper(StyleManager::createStyle("Upper"));
    EXPECT_FALSE(qobject_cast<ZipStyle*>(upper.get()));
    EXPECT_EQ(upper->objectName(), "NuvraStyle");

    // A root given with a trailing separator finds the same skins.
    Nuvra::Test::styleSettings().setValue("ResourcePath", root + "/");
    // One trailing separator is dropped before "/Styles" is added.
    EXPECT_EQ(LoadableStyle::skinsFolder(), styles);
    Nuvra::Test::styleSettings().setValue("ResourcePath", root + "//");
    // Only one is dropped: of the two given here the other stays, which gives a double separator
    // in the result.
    EXPECT_EQ(LoadableStyle::skinsFolder(), root + "//Styles");
    Nuvra::Test::styleSettings().remove("ResourcePath");
    // Without the setting the root is the folder of the running program.
    EXPECT_EQ(LoadableStyle::ResourcePath(), QCoreApplication::applicationDirPath());
}

TEST_F(Skins, RefusesBrokenSkinsAndKeepsTheBuiltInLook)
{
    // An archive without its standard palette, and one that is no archive at all.
    writeFile(dir.path() + "/nostd/Extended.palette", SkinExtended);
    zipFolder(dir.path() + "/nostd", styles + "/NoStandard.zip");
    writeFile(styles + "/Garbage.zip", QByteArray(300, 'x'));
    QByteArray cut;
    {
        QFile f(styles + "/ZipSkin.zip");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        cut = f.readAll();
    }
    // A zip file keeps its directory at the end, so the first half has members but no directory.
    writeFile(styles + "/Cut.zip", cut.left(cut.size() / 2));
    for (const char* name : { "NoStandard", "Garbage", "Cut" }) {
        // A new capture for each name, so that the count starts at zero and proves one message per
        // refusal.
        Nuvra::Test::CriticalCapture critical;
        StyleManager::applyStyle(StyleManager::createStyle(name), 1.0);
        EXPECT_EQ(critical.count(), 1) << name;
        EXPECT_TRUE(critical.contains("refused")) << name;
        EXPECT_EQ(QApplication::style()->objectName(), "NuvraStyle") << name;
        // The built-in colour, not 1;2;3: the refused archive did hold an extended palette, and
        // none of it may come through.
        EXPECT_EQ(Skin::getColor(Skin::TopBarBackground, Qt::red), QColor(106, 106, 106)) << name;
        EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Window), QColor(224, 224, 224)) << name;
    }

    // A folder skin with a malformed standard palette keeps the palette in force, and says so.
    writeSkin(styles + "/BadPalette");
    // Half of the text breaks off inside the XML, so the palette cannot be parsed.
    writeFile(styles + "/BadPalette/Standard.palette", SkinStandard.left(SkinStandard.size() / 2));
    {
        Nuvra::Test::CriticalCapture critical;
        StyleManager::applyStyle(StyleManager::createStyle("BadPalette"), 1.0);
        EXPECT_EQ(critical.count(), 1);
        EXPECT_EQ(QApplication::style()->objectName(), "BadPalette");
        // The refusals above left NuvraStyle applied, so 224 is the colour in force. The extended
        // palette is read regardless of the broken standard one and gives 1;2;3.
        EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Window), QColor(224, 224, 224));
        EXPECT_EQ(Skin::getColor(Skin::TopBarBackground, Qt::red), QColor(1, 2, 3));
    }
    // A folder skin without a standard palette is a skin all the same.
    writeSkin(styles + "/NoPalette", false);
    StyleManager::applyStyle(StyleManager::createStyle("NoPalette"), 1.0);
    EXPECT_EQ(QApplication::style()->objectName(), "NoPalette");
}

// A skin's file may be anything a user's folder holds: a named pipe without a writer (or a device)
// never holds the style, which is the program's start-up.
TEST_F(Skins, APipeInASkinNeverHoldsTheStyle)
{
    // One skin that is complete except for a single file, which is a named pipe in place of a
    // regular one.
    struct Case
    {
        const char* name;
        const char* pipe; // the skin's file that is a named pipe
    };
    const Case cases[] = {
        { "PipePalette", "Standard.palette" },
        { "PipeExtended", "Extended.palette" },
        { "PipeImage", "skin/mark.png" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSkin(styles + "/" + c.name);
        const QString pipe = styles + "/" + c.name + "/" + c.pipe;
        // A pipe cannot be made where a file already exists, so the one from writeSkin() goes
        // first.
        QFile::remove(pipe);
        ASSERT_TRUE(Nuvra::Test::makeFifo(pipe));
        // Set up before the style is created, because opening a pipe to read normally waits until
        // a writer comes. A release by the watchdog would mean that something had waited.
        Nuvra::Test::FifoWatchdog watchdog({ pipe });
        std::unique_ptr<QStyle> style;
        {
            Nuvra::Test::CriticalCapture critical;
            style.reset(StyleManager::createStyle(c.name));
        }
        auto* skin = qobject_cast<NuvraStyle*>(style.get());
        ASSERT_TRUE(skin);
        EXPECT_EQ(skin->objectName(), QLatin1String(c.name));
        QPixmap mark;
        // The image loads unless it is the pipe itself, so one unreadable file does not spoil the
        // rest of the skin.
        EXPECT_EQ(skin->getPixmap("skin/mark.png", mark), QLatin1String(c.pipe) != QLatin1String("skin/mark.png"));
        // Filled beforehand to show that a failed read leaves the caller's bytes as they were.
        QByteArray bytes("untouched");
        EXPECT_FALSE(Nuvra::Style::readStyleResource(pipe, &bytes));
        EXPECT_EQ(bytes, "untouched");
        EXPECT_FALSE(watchdog.released()) << "the style waited for a writer of the pipe";
    }
    // An archive skin that is a pipe is refused the same way.
    const QString pipe = dir.path() + "/PipeArchive.zip";
    ASSERT_TRUE(Nuvra::Test::makeFifo(pipe));
    Nuvra::Test::FifoWatchdog watchdog({ pipe });
    Nuvra::Style::SkinArchive archive;
    // Uses the archive class directly, without a style in between, and expects the reason to
    // mention the pipe.
    EXPECT_FALSE(archive.readFile(pipe));
    EXPECT_TRUE(archive.errorString().contains("pipe")) << archive.errorString().toStdString();
    EXPECT_FALSE(watchdog.released()) << "the archive waited for a writer of the pipe";
}

// Debian's minizip is built without decryption: an encrypted skin is refused with a message,
// with or without the password that the text after '|' in the archive's path gives.
TEST_F(Skins, RefusesEncryptedArchives)
{
    writeSkin(dir.path() + "/locked");
    // The archive name has no suffix, so zip adds ".zip" itself. The extra arguments have to come
    // before that name.
    zipFolder(dir.path() + "/locked", styles + "/Locked", { "-P", "pw.zip" });
    QFile::copy(styles + "/Locked.zip", styles + "/Locked");
    // Makes the second name findable. Its path ends in "Locked|pw.zip", so the archive meant is
    // the part before the bar, "Locked", which is why a copy without suffix was made. This file's
    // own content is no archive.
    writeFile(styles + "/Locked|pw.zip", "listing");
    for (const char* name : { "Locked", "Locked|pw" }) {
        Nuvra::Test::CriticalCapture critical;
        std::unique_ptr<QStyle> style(StyleManager::createStyle(name));
        EXPECT_FALSE(qobject_cast<ZipStyle*>(style.get())) << name;
        EXPECT_EQ(critical.count(), 1) << name;
        // The message names the member that could not be read, so a user can tell it from a
        // missing skin.
        EXPECT_TRUE(critical.contains("Standard.palette")) << critical.all().toStdString();
    }
}

} // namespace test_skins
