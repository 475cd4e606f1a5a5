/*
 * Runs the load and save dialog wrappers against a real window and checks what they offer, what
 * they return and what they leave on screen. The fixture supplies a temporary folder and a format
 * registry that the wrappers share. Because exec() blocks, a test that runs a dialog first queues
 * a zero-delay timer; its callback fires inside the dialog's own event loop, waits for the window
 * to show, then types, clicks, accepts or rejects. Findings come back through captured locals or
 * through the wrapper and are compared once exec() has returned.
 */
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
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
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
    // Members are built in declaration order, so the application already exists when the registry
    // and the snapshots are constructed.
    QApplication* app = Nuvra::Test::ensureIsolatedGuiApplication();
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.path();
        registry.SetSilentMode(true);
    }
    // Looks up the format for saving by its extension. The tests compare the returned pointers
    // directly, so they rely on the registry handing out the same object for the same extension.
    const FileFormatBase* formatOf(const char* extension)
    {
        return registry.GetCodec(QString::fromLatin1(extension), FileFormatManager::ActionSave, 1, true);
    }
    // Types `name` into the running window and accepts it.
    void acceptWith(NuvraFileDialog* window, const QString& name)
    {
        // The timer fires once exec() has started its event loop, and qWaitFor() keeps processing
        // events until the window shows. Both values are captured by copy because this function
        // has long returned by then.
        QTimer::singleShot(0, [window, name] {
            if (!QTest::qWaitFor([window] { return window->isVisible(); }))
                return;
            window->form()->fileNameEdit->setText(name);
            window->accept();
        });
    }

    QTemporaryDir dir;
    QString path;
    // The dialogs are given this object's address. They are locals of the test bodies, so they are
    // gone before the fixture's members are destroyed.
    FileFormatManager registry;
    snapshots_t snapshots;
};

TEST_F(Wrappers, OpenOffersEveryFormatAndStartsBesideThePath)
{
    QDir(path).mkdir(QStringLiteral("album"));
    NuvraLoadFileDialog open(nullptr, &registry, path + "/album", true);
    const QStringList filters = open.filters();
    // At least one format has to stand between the combined entry at the front and "All files" at
    // the end.
    ASSERT_GE(filters.size(), 3);
    EXPECT_TRUE(filters.first().startsWith(QStringLiteral("Image types (")));
    for (const FileFormatBase* format : registry.Formats()) {
        EXPECT_TRUE(filters.contains(QString::fromLatin1(format->FilterString())));
        const QString text = QString::fromLatin1(format->FilterString());
        // Cuts the patterns out of the filter string: for "X (*.x *.y)" the text is taken from
        // just after the bracket and chopped(1) drops the closing one, leaving "*.x *.y". The
        // combined entry must contain that piece unchanged.
        const QString patterns = text.mid(text.indexOf('(') + 1).chopped(1);
        EXPECT_TRUE(filters.first().contains(patterns)) << patterns.toStdString();
    }
    EXPECT_EQ(filters.last(), QStringLiteral("All files (*)"));
    // An existing folder: its parent opens with the folder's name preselected.
    EXPECT_EQ(open.startFolder(), path);
    EXPECT_EQ(open.preselectedName(), QStringLiteral("album"));

    // Two wrappers alive at once share one window.
    NuvraLoadFileDialog second(nullptr, &registry, QString(), false);
    // The first wrapper is still in scope, so equal pointers mean a shared window and not an
    // address reused after destruction.
    EXPECT_EQ(open.window(), second.window());
}

// The open dialog as a new user meets it, in the program's style at a large interface scale: a
// fresh account without standard folders, a folder of photos beside a program's other files.
TEST_F(Wrappers, OpenDialogShowsAMixedFolderAsItsFilterSays)
{
    // The application style is global to the process. Its name is kept so that the style can be
    // created again at scale 1.0 at the end; otherwise later tests would run in the enlarged one.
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
    // Set once the folder has been listed. If the rows never come, the callback rejects the dialog
    // and exec() returns false just as in a good run, so this flag is what tells the two apart.
    bool checked = false;
    QTimer::singleShot(0, [&] {
        // Six rows are the two photos plus the four other files, since the filter disables files
        // instead of hiding them. The rows arrive while events are processed, so the count is
        // polled.
        const auto listed = [&] {
            return window->isVisible() && window->fileSystemModel()->rowCount(form->listView->rootIndex()) == 6;
        };
        if (!processUntil(listed))
            return window->reject();
        window->setViewMode(NuvraFileDialog::Thumbnail);
        // The condition is never true, so this runs the event loop for the whole time limit and
        // lets pending thumbnails and repaints land before the window is grabbed.
        processUntil([] { return false; }, 300);
        QDir().mkpath(Nuvra::Test::testPath("screenshots"));
        EXPECT_TRUE(window->grab().save(Nuvra::Test::testPath("screenshots", u"/filedialog-open-mixed-folder.png")));
        checked = true;

        // The filter's other files stay listed but greyed, and cannot be chosen.
        NuvraFileSystemModel* model = window->fileSystemModel();
        FileDialogThumbView* thumbs = form->thumbView;
        // Returns the lowest grey value, from 0 for black to 255 for white, in the strip one text
        // line high at the bottom of the item's cell, where the name is drawn. The item is
        // scrolled into view first because the grab covers just the viewport; pixels of a cell
        // that still reaches outside it are skipped.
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
            // A greyed name has a lighter darkest pixel: if "b.png" goes down to 20, the other
            // name has to stay above 60.
            EXPECT_GT(darkestName(name), darkestName(QStringLiteral("b.png")) + 40) << "drawn greyed";
            // Measuring "b.png" may have scrolled the view away, so the item is brought back
            // before its rectangle is used for the click.
            thumbs->scrollTo(at);
            QTest::mouseClick(thumbs->viewport(), Qt::LeftButton, {}, thumbs->visualRect(at).center());
            EXPECT_FALSE(window->selectedFiles().contains(path + "/" + name));
        }
        thumbs->scrollTo(model->index(path + "/b.png"));
        QTest::mouseClick(
            thumbs->viewport(), Qt::LeftButton, {}, thumbs->visualRect(model->index(path + "/b.png")).center());
        // Comparing the whole list also shows that none of the clicks on the greyed files left a
        // selection behind.
        EXPECT_EQ(window->selectedFiles(), QStringList { path + "/b.png" });

        // Each place once, by a name of its own, shown whole.
        FileSideBar* places = form->sidebar;
        // Collects the labels seen so far, so that a repeated one is caught at its second
        // appearance.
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
        // Which places exist depends on the account that runs the test, so the home folder is
        // demanded just when one of the three standard folders is absent.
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
        // Ends the event loop of exec(), which returns false for a rejected dialog.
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
    // Has to be queued before exec(), which does not return until the dialog closes.
    acceptWith(open.window(), QStringLiteral("a.png"));
    ASSERT_TRUE(open.exec());
    EXPECT_EQ(open.selectedFiles(), QStringList { path + "/a.png" });
}

TEST_F(Wrappers, SaveOffersOnlyFormatsThatHoldTheImage)
{
    // JPEG stores the width in 16 bits, so it ends at 65535 and cannot hold 70000 columns, while
    // the three formats expected below have wider fields. A single row keeps the plane small.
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
    // The window is not shown here; sending its signal by hand stands for the user's choice of a
    // filter. The wrapper may react later from the event loop, so its format is polled.
    emit save.window()->filterSelected(jpeg);
    ASSERT_TRUE(processUntil([&] { return save.currentFormat() == formatOf("jpg"); }));
    ASSERT_TRUE(save.saveOptions());
    // The options made for PNG must have been replaced, since they carry the format they were
    // built for.
    EXPECT_EQ(save.saveOptions()->format, formatOf("jpg"));
    EXPECT_EQ(save.window()->defaultSuffix(), QStringLiteral("jpg"));
}

TEST_F(Wrappers, SavedNameAgreesWithTheFormat)
{
    const PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(8, 8));
    // With PNG chosen, "holiday.final" ends in a suffix that belongs to no format, so ".png" is
    // appended. "holiday.jpg" names a known format, so the name stays as typed and the format
    // changes to JPEG instead.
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
        // Each case builds its own wrapper starting at PNG, so that the change to JPEG in one case
        // is not the starting point of another.
        NuvraSaveFileDialog save(nullptr, &registry, formatOf("png"), path, QStringLiteral("x.png"), snapshots, plane);
        acceptWith(save.window(), c.typed);
        ASSERT_TRUE(save.exec()) << c.name;
        ASSERT_TRUE(save.saveOptions()) << c.name;
        EXPECT_EQ(save.saveOptions()->targetPath, path + "/" + c.expectedPath) << c.name;
        EXPECT_EQ(save.saveOptions()->format, formatOf(c.expectedFormat)) << c.name;
    }
}

// A typed name that the save dialog enters as a folder: afterwards the field shows the proposed
// name again and no completions hang over the window, so that the following Save writes the
// proposed name into that folder; a typed file's name is saved as typed, after the question. ".."
// stays in the field, selected, so that the next Return climbs once more.
TEST_F(Wrappers, EnteringATypedFolderProposesTheNameAgain)
{
    // Lies one level below the temporary folder, so that ".." leads to a known place and a second
    // ".." to that folder's parent. Its top level holds three entries: "results", "a" and
    // "old.png".
    const QString start = path + "/start";
    ASSERT_TRUE(QDir(start).mkpath(QStringLiteral("results")));
    ASSERT_TRUE(QDir(start).mkpath(QStringLiteral("a/b")));
    ASSERT_TRUE(DialogTest::writePng(start + "/old.png", 8, 8));
    const PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(8, 8));
    // Each row gives the text to type and the state expected after the first and the second
    // Return. An empty `entered` marks a name that is saved at once, an empty `saved` a case in
    // which neither Return saves.
    const struct
    {
        const char* name;
        QString typed;
        QString entered; // empty: the dialog closes at the first Return
        QString field; // after the first Return
        bool completions; // shown while typing
        QString saved; // empty: the second Return leaves the dialog open
        const char* screenshot = nullptr;
        const char* chosenFormat = nullptr; // chosen in the type box before typing
        QString enteredAgain = QString(); // where the second Return leads when it saves nothing
    } cases[] = {
        { "an existing sub-folder", "results", start + "/results", "photo.png", true, start + "/results/photo.png",
            "/save_entered_subfolder.png" },
        { "a sub-folder path", "a/b", start + "/a/b", "photo.png", false, start + "/a/b/photo.png" },
        { "the parent folder, twice", "..", path, "..", false, QString(), nullptr, nullptr,
            QFileInfo(path).absolutePath() },
        { "a file's name", "old.png", QString(), "old.png", true, start + "/old.png" },
        { "a sub-folder after choosing JPEG", "results", start + "/results", "photo.jpg", true,
            start + "/results/photo.jpg", nullptr, "jpg" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The proposed name ends in ".jpg" although the format is PNG, so finding "photo.png" in
        // the field later shows that the suffix follows the format. The last case picks JPEG first
        // and therefore expects "photo.jpg".
        NuvraSaveFileDialog save(
            nullptr, &registry, formatOf("png"), start, QStringLiteral("photo.jpg"), snapshots, plane);
        NuvraFileDialog* window = save.window();
        QLineEdit* edit = window->form()->fileNameEdit;
        QAbstractItemView* popup = edit->completer()->popup();
        QString entered;
        QString field;
        bool completions = false;
        // Starts as true so that the check after exec() fails if the callback never gets as far as
        // reading the real state.
        bool popupAfterReturn = true;
        QStringList questions;
        QString fieldAtSave;
        QString enteredAgain;
        // When the first Return already saves, the callback leaves before it reads the field, so
        // the text is caught here at the moment the file is chosen.
        QObject::connect(window, &NuvraFileDialog::fileSelected, window, [&] { fieldAtSave = edit->text(); });
        QTimer::singleShot(0, [&] {
            const auto shown
                = [&] { return window->fileSystemModel()->rowCount(window->form()->listView->rootIndex()) == 3; };
            // Typing waits for the three rows. On a timeout the window is rejected so that exec()
            // can return; the case then fails, because each one expects either a saved path or a
            // second folder entered.
            if (!QTest::qWaitFor([&] { return window->isVisible() && shown(); })) {
                window->reject();
                return;
            }
            window->resize(1280, 720);
            window->activateWindow();
            // The field gets keyboard focus just in an active window, and the completions shown
            // while typing depend on that focus.
            if (!QTest::qWaitForWindowActive(window)) {
                window->reject();
                return;
            }
            if (c.chosenFormat) {
                QComboBox* types = window->form()->fileTypeCombo;
                const int row = types->findText(QString::fromLatin1(formatOf(c.chosenFormat)->FilterString()));
                // Setting the index from code does not emit the activated signals, which Qt sends
                // for a user's choice, so they follow by hand.
                types->setCurrentIndex(row);
                // As the box tells a choice made in its list.
                emit types->activated(row);
                emit types->textActivated(types->itemText(row));
                if (!QTest::qWaitFor([&] { return save.currentFormat() == formatOf(c.chosenFormat); })) {
                    window->reject();
                    return;
                }
            }
            edit->setFocus();
            edit->selectAll();
            // The whole text is selected, so the first key replaces the proposed name and the
            // field ends up holding just the typed one.
            QTest::keyClicks(edit, c.typed);
            // Read before Return is pressed, because entering the folder is expected to close the
            // list.
            completions = popup->isVisible();
            // A question box runs its own event loop inside the key press below, so keyClick()
            // would not return until the box is answered. This timer also fires in that nested
            // loop, notes the question and clicks Yes. It stays active during the second Return
            // and ends with the callback.
            QTimer answer;
            answer.setInterval(5);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    questions << box->text();
                    box->button(QMessageBox::Yes)->click();
                }
            });
            answer.start();
            QTest::keyClick(edit, Qt::Key_Return);
            // The first Return has saved and closed the dialog. `entered` and `field` stay empty,
            // and the checks at the end use `fieldAtSave` in their place.
            if (!window->isVisible())
                return;
            // Long enough for a completion list brought back by the new folder's rows.
            QTest::qWait(50);
            entered = window->directory().path();
            field = edit->text();
            popupAfterReturn = popup->isVisible();
            if (c.screenshot) {
                // The screen, so that a completion list left over the window would show.
                QDir().mkpath(Nuvra::Test::testPath("screenshots"));
                const QRect frame = window->frameGeometry();
                window->screen()
                    ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                    .save(Nuvra::Test::testPath("screenshots", QString::fromLatin1(c.screenshot)));
            }
            // With the proposed name back in the field, this Return saves into the folder just
            // entered. With ".." still there, it climbs from the temporary folder to its parent.
            QTest::keyClick(edit, Qt::Key_Return);
            // A field left naming the folder just entered would keep the dialog open.
            if (window->isVisible()) {
                // Reached when the second Return saved nothing, as expected for "..". The
                // rejection is needed to let exec() return.
                enteredAgain = window->directory().path();
                window->reject();
            }
        });
        const bool saved = save.exec();
        // Stays empty when a Return has saved, which matches the default of the table's last
        // column.
        EXPECT_EQ(enteredAgain, c.enteredAgain);
        ASSERT_EQ(saved, !c.saved.isEmpty());
        if (saved) {
            ASSERT_TRUE(save.saveOptions());
            EXPECT_EQ(save.saveOptions()->targetPath, c.saved);
        }
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(entered, c.entered);
        if (!c.entered.isEmpty()) {
            EXPECT_EQ(field, c.field);
            EXPECT_FALSE(popupAfterReturn);
        } else {
            EXPECT_EQ(fieldAtSave, c.field);
            // "old.png" already exists in the start folder, so exactly one question must have been
            // asked and answered before the name was accepted.
            EXPECT_EQ(questions.size(), 1);
        }
        EXPECT_FALSE(popup->isVisible()) << "after the dialog closed";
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
    // A wrapper has options as soon as it is built, so cancelling must drop them; their absence
    // tells a caller that there is nothing to save.
    EXPECT_FALSE(save.saveOptions());
    // The reason for the missing result is left in the shared registry, not in the wrapper.
    EXPECT_EQ(registry.lastError, QStringLiteral("Canceled by user"));
}

} // namespace

} // namespace test_filedialogwrappers
