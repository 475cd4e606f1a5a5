#include "document/snapshots.h"
#include "filedialogs/filedialogthumbview.h"
#include "filedialogs/filedialogwrappers.h"
#include "filedialogs/filesidebar.h"
#include "filedialogs/nuvrafiledialog.h"
#include "filedialogs/nuvrafilesystemmodel.h"
#include "formats/fileformatmanager.h"
#include "formats/filesaveoptionsbase.h"
#include "platform/locations.h"

#include "dialogtestutil.h"
#include "support/isolatedhome.h"

#include "style/stylemanager.h"
#include "support/testpaths.h"
#include "ui_nuvrafiledialog.h"

#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace test_filedialogwrappers {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::DataStorage;
using Nuvra::Document::snapshots_t;
using Nuvra::Test::processUntil;

namespace {

class Wrappers : public ::testing::Test
{
protected:
    QApplication* app = Nuvra::Test::ensureIsolatedGuiApplication();
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.path();
        registry.SetSilentMode(true);
    }
    const FileFormatBase* formatOf(const char* extension)
    {
        return registry.GetCodec(QString::fromLatin1(extension), FileFormatManager::ActionSave, 1, true);
    }
    // Types `name` into the running window and accepts it.
    void acceptWith(NuvraFileDialog* window, const QString& name)
    {
        QTimer::singleShot(0, [window, name] {
            if (!QTest::qWaitFor([window] { return window->isVisible(); }))
                return;
            window->form()->fileNameEdit->setText(name);
            window->accept();
        });
    }

    QTemporaryDir dir;
    QString path;
    FileFormatManager registry;
    snapshots_t snapshots;
};

TEST_F(Wrappers, OpenOffersEveryFormatAndStartsBesideThePath)
{
    QDir(path).mkdir(QStringLiteral("album"));
    NuvraLoadFileDialog open(nullptr, &registry, path + "/album", true);
    const QStringList filters = open.filters();
    ASSERT_GE(filters.size(), 3);
    EXPECT_TRUE(filters.first().startsWith(QStringLiteral("Image types (")));
    for (const FileFormatBase* format : registry.Formats()) {
        EXPECT_TRUE(filters.contains(QString::fromLatin1(format->FilterString())));
        const QString text = QString::fromLatin1(format->FilterString());
        const QString patterns = text.mid(text.indexOf('(') + 1).chopped(1);
        EXPECT_TRUE(filters.first().contains(patterns)) << patterns.toStdString();
    }
    EXPECT_EQ(filters.last(), QStringLiteral("All files (*)"));
    // An existing folder: its parent opens with the folder's name preselected.
    EXPECT_EQ(open.startFolder(), path);
    EXPECT_EQ(open.preselectedName(), QStringLiteral("album"));

    // Two wrappers alive at once share one window.
    NuvraLoadFileDialog second(nullptr, &registry, QString(), false);
    EXPECT_EQ(open.window(), second.window());
}

// The open dialog as a new user meets it, in the program's style at a large interface scale: a
// fresh account without standard folders, a folder of photos beside a program's other files.
TEST_F(Wrappers, OpenDialogShowsAMixedFolderAsItsFilterSays)
{
    const QString previousStyle = QApplication::style()->objectName();
    Nuvra::Style::StyleManager::applyStyle(Nuvra::Style::StyleManager::createStyle(QStringLiteral("NuvraStyle")), 1.5);
    const QStringList photos { QStringLiteral("a.png"), QStringLiteral("b.png") };
    const QStringList others { QStringLiteral("app.pid"), QStringLiteral("run.log"), QStringLiteral("env.sh"),
        QStringLiteral("cases.json") };
    for (const QString& name : photos)
        ASSERT_TRUE(DialogTest::writePng(path + "/" + name, 300, 200));
    // A first start: no window state kept by the tests before.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("NuvraShared"), QString())
        .remove(QStringLiteral("FileDialog"));
    for (const QString& name : others)
        ASSERT_TRUE(DialogTest::writeBytes(path + "/" + name, "x"));
    NuvraLoadFileDialog open(nullptr, &registry, path + "/a.png", true);
    NuvraFileDialog* window = open.window();
    Ui_NuvraFileDialogClass* form = window->form();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        const auto listed = [&] {
            return window->isVisible() && window->fileSystemModel()->rowCount(form->listView->rootIndex()) == 6;
        };
        if (!processUntil(listed))
            return window->reject();
        window->setViewMode(NuvraFileDialog::Thumbnail);
        processUntil([] { return false; }, 300);
        QDir().mkpath(Nuvra::Test::testPath("screenshots"));
        EXPECT_TRUE(window->grab().save(Nuvra::Test::testPath("screenshots", u"/filedialog-open-mixed-folder.png")));
        checked = true;

        // The filter's other files stay listed but greyed, and cannot be chosen.
        NuvraFileSystemModel* model = window->fileSystemModel();
        FileDialogThumbView* thumbs = form->thumbView;
        const auto darkestName = [&](const QString& name) {
            const QModelIndex at = model->index(path + "/" + name);
            thumbs->scrollTo(at);
            const QImage shown = thumbs->viewport()->grab().toImage();
            const QRect cell = thumbs->visualRect(at);
            int darkest = 255;
            for (int y = cell.bottom() - thumbs->fontMetrics().height(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    if (shown.rect().contains(x, y))
                        darkest = std::min(darkest, qGray(shown.pixel(x, y)));
            return darkest;
        };
        for (const QString& name : others) {
            SCOPED_TRACE(name.toStdString());
            const QModelIndex at = model->index(path + "/" + name);
            EXPECT_FALSE(model->flags(at) & Qt::ItemIsEnabled);
            EXPECT_GT(darkestName(name), darkestName(QStringLiteral("b.png")) + 40) << "drawn greyed";
            thumbs->scrollTo(at);
            QTest::mouseClick(thumbs->viewport(), Qt::LeftButton, {}, thumbs->visualRect(at).center());
            EXPECT_FALSE(window->selectedFiles().contains(path + "/" + name));
        }
        thumbs->scrollTo(model->index(path + "/b.png"));
        QTest::mouseClick(
            thumbs->viewport(), Qt::LeftButton, {}, thumbs->visualRect(model->index(path + "/b.png")).center());
        EXPECT_EQ(window->selectedFiles(), QStringList { path + "/b.png" });

        // Each place once, by a name of its own, shown whole.
        FileSideBar* places = form->sidebar;
        QStringList names;
        for (int row = 0; row < places->model()->rowCount(); ++row) {
            const QModelIndex at = places->model()->index(row, 0);
            const QString name = at.data().toString();
            EXPECT_FALSE(names.contains(name)) << name.toStdString();
            EXPECT_NE(name, QStringLiteral("/")) << "a place that is not the file system's top";
            EXPECT_LE(places->sizeHintForIndex(at).width(), places->viewport()->width()) << name.toStdString();
            names << name;
        }
        const bool anyMissing = !QFileInfo(Nuvra::Locations::userDocumentsFolder()).isDir()
            || !QFileInfo(Nuvra::Locations::userPicturesFolder()).isDir()
            || !QFileInfo(Nuvra::Locations::userDesktopFolder()).isDir();
        if (anyMissing) {
            EXPECT_TRUE(names.contains(QDir(QDir::homePath()).dirName())) << "the home folder stands in";
        }
        // The folder shown as the platform writes paths.
        EXPECT_EQ(form->lookInCombo->currentText(), QDir(path).absolutePath());
        // The navigation buttons' icons at the size of the row they sit in.
        for (QToolButton* button :
            { form->backButton, form->forwardButton, form->toParentButton, form->newFolderButton })
            EXPECT_LE(button->iconSize().height(), form->fileNameEdit->sizeHint().height())
                << button->objectName().toStdString();
        window->reject();
    });
    EXPECT_FALSE(open.exec());
    EXPECT_TRUE(checked);
    Nuvra::Style::StyleManager::applyStyle(QStyleFactory::create(previousStyle), 1.0);
}

TEST_F(Wrappers, OpenReturnsTheChosenFile)
{
    ASSERT_TRUE(DialogTest::writePng(path + "/a.png", 4, 4));
    NuvraLoadFileDialog open(nullptr, &registry, path + "/a.png", true);
    acceptWith(open.window(), QStringLiteral("a.png"));
    ASSERT_TRUE(open.exec());
    EXPECT_EQ(open.selectedFiles(), QStringList { path + "/a.png" });
}

TEST_F(Wrappers, SaveOffersOnlyFormatsThatHoldTheImage)
{
    const PixelPlane wide(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(70000, 1));
    NuvraSaveFileDialog save(nullptr, &registry, formatOf("png"), path, QStringLiteral("wide.png"), snapshots, wide);
    const QStringList offered = save.offeredFilters();
    EXPECT_FALSE(offered.contains(QString::fromLatin1(formatOf("jpg")->FilterString())));
    for (const char* extension : { "png", "tif", "bmp" })
        EXPECT_TRUE(offered.contains(QString::fromLatin1(formatOf(extension)->FilterString()))) << extension;
}

TEST_F(Wrappers, SaveRebuildsTheOptionsWhenTheFormatChanges)
{
    const PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(8, 8));
    NuvraSaveFileDialog save(nullptr, &registry, formatOf("png"), path, QStringLiteral("photo.png"), snapshots, plane);
    ASSERT_TRUE(save.saveOptions());
    EXPECT_EQ(save.saveOptions()->format, formatOf("png"));
    EXPECT_EQ(save.window()->defaultSuffix(), QStringLiteral("png"));

    const QString jpeg = QString::fromLatin1(formatOf("jpg")->FilterString());
    emit save.window()->filterSelected(jpeg);
    ASSERT_TRUE(processUntil([&] { return save.currentFormat() == formatOf("jpg"); }));
    ASSERT_TRUE(save.saveOptions());
    EXPECT_EQ(save.saveOptions()->format, formatOf("jpg"));
    EXPECT_EQ(save.window()->defaultSuffix(), QStringLiteral("jpg"));
}

TEST_F(Wrappers, SavedNameAgreesWithTheFormat)
{
    const PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(8, 8));
    const struct
    {
        const char* name;
        QString typed;
        QString expectedPath;
        const char* expectedFormat;
    } cases[] = {
        { "no suffix gets the chosen format's", "holiday", "holiday.png", "png" },
        { "a suffix naming no format gets it appended", "holiday.final", "holiday.final.png", "png" },
        { "a suffix naming another format saves in it", "holiday.jpg", "holiday.jpg", "jpg" },
    };
    for (const auto& c : cases) {
        NuvraSaveFileDialog save(nullptr, &registry, formatOf("png"), path, QStringLiteral("x.png"), snapshots, plane);
        acceptWith(save.window(), c.typed);
        ASSERT_TRUE(save.exec()) << c.name;
        ASSERT_TRUE(save.saveOptions()) << c.name;
        EXPECT_EQ(save.saveOptions()->targetPath, path + "/" + c.expectedPath) << c.name;
        EXPECT_EQ(save.saveOptions()->format, formatOf(c.expectedFormat)) << c.name;
    }
}

TEST_F(Wrappers, CancellingTheSaveLeavesNoOptions)
{
    const PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(8, 8));
    NuvraSaveFileDialog save(nullptr, &registry, formatOf("png"), path, QStringLiteral("x.png"), snapshots, plane);
    NuvraFileDialog* window = save.window();
    QTimer::singleShot(0, [window] {
        if (!QTest::qWaitFor([window] { return window->isVisible(); }))
            return;
        window->reject();
    });
    EXPECT_FALSE(save.exec());
    EXPECT_FALSE(save.saveOptions());
    EXPECT_EQ(registry.lastError, QStringLiteral("Canceled by user"));
}

} // namespace

} // namespace test_filedialogwrappers
