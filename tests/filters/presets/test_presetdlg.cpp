// The preset import and export dialog on the offscreen platform: "Select all" against the rows,
// the save name made a preset file's name by the real file dialog, the parse message of a bad
// file, export then import giving the same presets, a full disk reported with the old file kept,
// and pictures of both dialogs.

#include "filtercores/presets/xpresetreader.h"
#include "filters/presets/presetdlg.h"

#include "platform/applicationsettings.h"
#include "platform/locations.h"
#include "support/filesizelimit.h"
#include "support/isolatedhome.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace test_presetdlg {

using Nuvra::BasePreset;
using Nuvra::PresetDlg;

// Upper limit in milliseconds for the row wait in shownExport. qWaitFor returns as soon as its
// condition holds, so a passing run does not spend it.
constexpr int WaitMs = 10000;

// Builds a new list on every call, so a test can compare a dialog's changed list with a fresh
// copy. The second option is twice the first: "Soft" holds 45 and 90, "Wide & far" 90 and 180,
// "Short" 10 and 20.
QList<BasePreset> threePresets()
{
    QList<BasePreset> list;
    // The ampersand has to be escaped in XML, so the export and import round trip covers escaping
    // as well.
    for (const auto& [name, angle] : { std::pair { "Soft", 45 }, { "Wide & far", 90 }, { "Short", 10 } }) {
        BasePreset preset(QString::fromUtf8(name), 0);
        preset.set(Nuvra::presetCode("sMAn"), angle);
        preset.set(Nuvra::presetCode("sMDi"), angle * 2);
        list.append(preset);
    }
    return list;
}

// A missing child is recorded as a failure but null is still returned, because EXPECT_NE does not
// end the test. A caller that dereferences the result directly needs the name to exist in the
// dialog.
template <class W> W* child(const QWidget& dialog, const char* name)
{
    W* widget = dialog.findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Runs `act` on the next modal window that appears (a file dialog or a message box). The watch
// ends when the returned handle goes, so that none outlives the step it belongs to.
using Watch = std::unique_ptr<QTimer>;

Watch onNextModal(std::function<void(QWidget*)> act)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    // The lambda gets the raw pointer because the unique_ptr is moved out to the caller. The timer
    // is also the connection's context, so the connection ends with it.
    QTimer* t = timer.get();
    // Polling works because a modal window runs its own nested event loop, in which this timer
    // still fires. The watch must therefore be started before the call that opens the window,
    // since that call returns only after the window closes.
    QObject::connect(t, &QTimer::timeout, t, [t, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before acting: if `act` enters an event loop of its own, a running timer
            // would call it again.
            t->stop();
            act(modal);
        }
    });
    timer->start();
    return timer;
}

// Answers the next message box, keeping its text.
Watch captureMessage(QString* text)
{
    // The string is written later, when the box appears, so it must outlive the returned watch.
    return onNextModal([text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        *text = box ? box->text() : QStringLiteral("not a message box");
        // Any kind of window is closed, since the code that opened it stays blocked until then. A
        // window of the wrong kind leaves the marker text, which then fails the caller's
        // comparison.
        modal->close();
    });
}

// Saves the widget's current look as a PNG. Nothing is compared with an earlier picture, so this
// fails only when the file cannot be saved.
void screenshot(QWidget& widget, const char* name)
{
    const QString folder = Nuvra::Test::testPath("screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(widget.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
}

// GoogleTest builds a new fixture for each test, so the temporary folder starts empty every time
// and is removed with the fixture.
class PresetDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first so that the settings store touched below belongs to the isolated home and
        // widgets can be created afterwards.
        Nuvra::Test::ensureIsolatedGuiApplication();
        ASSERT_TRUE(dir.isValid());
        // A save stores its path under this key. Without the removal, the start folder in one test
        // would depend on which test ran before it.
        Nuvra::Platform::ApplicationSettings::store().remove(QLatin1String(PresetDlg::PathKey));
    }
    // An export dialog of the Motion Blur mode, shown and filled.
    std::unique_ptr<PresetDlg> shownExport(const QList<BasePreset>& presets)
    {
        auto dialog = std::make_unique<PresetDlg>(false);
        // Mode and presets are set before show(), because the rows appear once the dialog is
        // shown; a dialog that was not shown keeps an empty list even when it holds presets.
        dialog->mode = 4;
        dialog->presets = presets;
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        QListWidget* list = child<QListWidget>(*dialog, "presetList");
        // The rows may come after the window is exposed, so their number is waited for. With no
        // presets the condition holds at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->count() == presets.size(); }, WaitMs));
        // qWait keeps processing events, so work still queued when the last row arrives is done
        // before a test starts clicking.
        QTest::qWait(20);
        return dialog;
    }
    // Opening with WriteOnly truncates an existing file, so loops can use this to restore known
    // contents on each pass. The file is closed when the function returns, before the caller uses
    // the path.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // An unreadable file and an empty one both give an empty array. Comparing with a non-empty
    // text therefore also shows that the file exists.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(PresetDialog, SelectAllFollowsTheRowsAndOkNeedsACheckedRow)
{
    auto dialog = shownExport(threePresets());
    QListWidget* list = child<QListWidget>(*dialog, "presetList");
    QCheckBox* all = child<QCheckBox>(*dialog, "ckGlobal");
    QPushButton* ok = child<QPushButton>(*dialog, "btnOk");
    // This text comes from the mode 4 that shownExport sets.
    EXPECT_EQ(child<QLabel>(*dialog, "labelAlgorithm")->text(), "Motion Blur");
    EXPECT_EQ(ok->text(), "Export");
    EXPECT_EQ(dialog->windowTitle(), "Export presets");

    // The steps share one dialog and each starts from the state the previous one left, so their
    // order matters. For example, the first click on "Select all" meets a partial state and checks
    // all three rows; the second click meets a full one and clears them, which also disables OK.
    const struct
    {
        const char* name;
        std::function<void()> act;
        Qt::CheckState all;
        bool ok;
    } steps[] = {
        { "all rows checked at first", [] {}, Qt::Checked, true },
        { "one of three unchecked", [&] { list->item(1)->setCheckState(Qt::Unchecked); }, Qt::PartiallyChecked, true },
        { "Select all then checks every row", [&] { all->click(); }, Qt::Checked, true },
        { "Select all again unchecks them", [&] { all->click(); }, Qt::Unchecked, false },
        { "one row checked", [&] { list->item(2)->setCheckState(Qt::Checked); }, Qt::PartiallyChecked, true },
        { "that row unchecked", [&] { list->item(2)->setCheckState(Qt::Unchecked); }, Qt::Unchecked, false },
        { "every row checked by hand",
            [&] {
                for (int i = 0; i < 3; ++i)
                    list->item(i)->setCheckState(Qt::Checked);
            },
            Qt::Checked, true },
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(all->checkState(), step.all) << step.name;
        EXPECT_EQ(ok->isEnabled(), step.ok) << step.name;
        // A partial state does not say which rows are checked, so the rows are compared just for
        // the two uniform states.
        if (step.all != Qt::PartiallyChecked) {
            for (int i = 0; i < list->count(); ++i)
                EXPECT_EQ(list->item(i)->checkState(), step.all) << step.name << ", row " << i;
        }
    }
    // The last step left every row checked; clearing one makes the picture show the partial state.
    list->item(1)->setCheckState(Qt::Unchecked);
    // The merge options and the line above them belong to the import.
    for (const char* name : { "line_2", "chkDeleteAll", "grpAction" })
        EXPECT_FALSE(child<QWidget>(*dialog, name)->isVisible()) << name;
    screenshot(*dialog, "presetdlg-export");
}

TEST_F(PresetDialog, AnExportWithoutUserPresetsOffersNothing)
{
    auto dialog = shownExport({});
    EXPECT_EQ(child<QListWidget>(*dialog, "presetList")->count(), 0);
    // With no rows the box must read as unchecked, although "all rows are checked" would hold
    // trivially for an empty list.
    EXPECT_EQ(child<QCheckBox>(*dialog, "ckGlobal")->checkState(), Qt::Unchecked);
    EXPECT_FALSE(child<QPushButton>(*dialog, "btnOk")->isEnabled());
    // The click may change the box itself, but OK depends on a checked row and has to stay
    // disabled.
    child<QCheckBox>(*dialog, "ckGlobal")->click();
    EXPECT_FALSE(child<QPushButton>(*dialog, "btnOk")->isEnabled()) << "no row to export";
}

TEST_F(PresetDialog, TypedSaveNamesBecomePresetFileNames)
{
    // Outer spaces go first, then dots at the end, and the extension is added unless it is already
    // there in lower case. "  /d/spaced . " becomes "/d/spaced ." and then "/d/spaced ", so the
    // inner space stays in "/d/spaced .lentiko". In the last case the dot is removed before the
    // extension is looked for, so it is not doubled.
    const struct
    {
        const char* typed;
        const char* name;
    } cases[] = {
        { "/d/presets..", "/d/presets.lentiko" },
        { "/d/presets", "/d/presets.lentiko" },
        { "/d/presets.lentiko", "/d/presets.lentiko" },
        { "/d/presets.LENTIKO", "/d/presets.LENTIKO.lentiko" },
        { "  /d/spaced . ", "/d/spaced .lentiko" },
        { "C:\\d\\p.lentiko.", "C:/d/p.lentiko" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetDlg::normalizedSaveName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.name)) << c.typed;

    // Through the file dialog itself: the name is stored as the place of the next dialog.
    PresetDlg dialog(false);
    // Both passes use the same dialog object, so the second save starts from the path the first
    // one stored.
    for (const auto& [typed, name] :
        { std::pair { "presets..", "presets.lentiko" }, { "x.LENTIKO", "x.LENTIKO.lentiko" } }) {
        const QString want = dir.filePath(QLatin1String(name));
        QString start;
        // The init capture copies the structured binding, which a lambda cannot capture directly
        // before C++20.
        const Watch files = onNextModal([&, typed = typed](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            if (!files) {
                // Closing an unexpected window lets savePresetsFile return, so the test fails on
                // the name instead of hanging.
                modal->close();
                return;
            }
            // Read before the name is typed, while the dialog still shows the folder it opened in.
            start = files->directory().absolutePath();
            // Typed into the name field: selectFile leaves the field alone once it has the focus,
            // which the dialog's window may or may not have been given by now.
            auto* field = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!field) {
                ADD_FAILURE() << "no file name field";
                modal->close();
                return;
            }
            // An absolute path makes the result independent of that start folder.
            field->setText(dir.filePath(QLatin1String(typed)));
            // QFileDialog::accept is protected, so it is reached through the meta-object system.
            QMetaObject::invokeMethod(files, "accept");
        });
        // Blocks until the watch has accepted the file dialog, and returns the amended name rather
        // than the typed one.
        EXPECT_EQ(dialog.savePresetsFile(&dialog), want) << typed;
        EXPECT_EQ(
            Nuvra::Platform::ApplicationSettings::store().value(QLatin1String(PresetDlg::PathKey)).toString(), want);
        EXPECT_FALSE(start.isEmpty());
    }
    // What comes back is the full path of the last save, file name included, and not just its
    // folder.
    EXPECT_EQ(PresetDlg::presetsFilePath(), dir.filePath(QStringLiteral("x.LENTIKO.lentiko")));
}

// The file dialog asked about replacing the name as typed; the extension is added after it, so a
// file under the amended name is asked about before the export replaces it, and No keeps it.
TEST_F(PresetDialog, AFileUnderTheAmendedNameIsReplacedOnlyWhenTheUserAgrees)
{
    const QByteArray old("the file that was there\n");
    // Both typed names lead to the same file: "kept." loses its dot, and "kept" then becomes
    // "kept.lentiko".
    const struct
    {
        const char* name;
        const char* typed;
        QMessageBox::StandardButton answer;
    } cases[] = {
        { "a bare name, No", "kept", QMessageBox::No },
        { "a dot at the end, No", "kept.", QMessageBox::No },
        { "a bare name, Yes", "kept", QMessageBox::Yes },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restored on every pass, so the result of one answer cannot leak into the next case.
        const QString taken = write(QStringLiteral("kept.lentiko"), old);
        auto dialog = shownExport(threePresets());
        QString asked;
        bool noIsDefault = false;
        // The file dialog first, then the question.
        QTimer watch;
        watch.setInterval(10);
        // onNextModal acts on a single window, but here two follow each other. This timer keeps
        // running after the file dialog is accepted and stops at the question.
        QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                auto* field = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!field) {
                    ADD_FAILURE() << "no file name field";
                    files->reject();
                    return;
                }
                field->setText(dir.filePath(QLatin1String(c.typed)));
                QMetaObject::invokeMethod(files, "accept");
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                watch.stop();
                asked = box->text();
                // With No as the default, pressing Enter by habit keeps the old file.
                noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
                if (c.answer == QMessageBox::No)
                    screenshot(*box, "presetdlg-replace-question");
                box->button(c.answer)->click();
            }
        });
        watch.start();
        // click() returns only after both windows have been answered, so the results can be
        // checked right below.
        child<QPushButton>(*dialog, "btnOk")->click();
        // Covers a pass in which no question appeared and the timer is still running.
        watch.stop();
        EXPECT_EQ(asked, QStringLiteral("kept.lentiko already exists.\nDo you want to replace it?"));
        EXPECT_TRUE(noIsDefault);
        if (c.answer == QMessageBox::No) {
            EXPECT_EQ(contents(taken), old);
            EXPECT_TRUE(dialog->isVisible()) << "the export stays open, as when the file dialog is cancelled";
        } else {
            EXPECT_NE(contents(taken), old);
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            // Reading the file back shows that it was replaced by a complete export of three
            // presets, not merely changed.
            PresetDlg importer(true);
            EXPECT_TRUE(importer.loadPresets(taken));
            EXPECT_EQ(importer.presets.size(), 3);
        }
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("kept.lentiko") })
            << "nothing under the typed name";
    }
}

TEST_F(PresetDialog, TheFirstStartLocationIsCreatedInTheDataFolder)
{
    // SetUp removed the stored path, so the default folder is used. Deleting it first proves that
    // presetsFilePath itself creates it.
    const QString folder = Nuvra::Locations::currentUserAppDataFolder() + QStringLiteral("/NUVRA/Lentiko");
    QDir(folder).removeRecursively();
    EXPECT_EQ(PresetDlg::presetsFilePath(), folder);
    EXPECT_TRUE(QDir(folder).exists());
}

TEST_F(PresetDialog, AParseErrorShowsFileLineColumnAndTextAndKeepsTheList)
{
    const struct
    {
        const char* name;
        QByteArray text;
        const char* where; // "line L, column C"
        const char* reason;
    } cases[] = {
        { "another root", "<?xml version=\"1.0\"?>\n<!DOCTYPE preset_list>\n<presets version=\"1.0\"/>\n",
            "line 3, column 24", "The file is not an 'preset_list' version 1.0 file." },
        { "broken XML",
            "<?xml version=\"1.0\"?>\n<preset_list version=\"1.0\" useStyle=\"Lentiko\">\n<preset name=\"a\"></x>\n",
            "line 3, column", "" },
        { "an unknown mode", "<preset_list version=\"1.0\" useStyle=\"Blur\"/>", "line 1, column",
            "Unsupported mode 'Blur'." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PresetDlg dialog(true);
        // Mode and presets get known values that a failed load must leave alone, even when the
        // error comes after part of the file was read.
        dialog.mode = 2;
        dialog.presets = threePresets();
        const QString path = write(QStringLiteral("bad.lentiko"), c.text);
        QString message;
        const Watch box = captureMessage(&message);
        EXPECT_FALSE(dialog.loadPresets(path));
        EXPECT_TRUE(
            message.startsWith(QStringLiteral("Parse error in file %1 at %2").arg(path, QLatin1String(c.where))))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral(":\n") + QLatin1String(c.reason))) << message.toStdString();
        // The reader's text begins two characters after the index of the colon, so a greater size
        // means that at least one character follows. This also covers the case with an empty
        // `reason`.
        EXPECT_GT(message.size(), message.indexOf(QLatin1String(":\n")) + 2) << "the reader's text is shown";
        EXPECT_FALSE(dialog.isVisible()) << "the import dialog is not shown";
        EXPECT_EQ(dialog.mode, 2);
        EXPECT_EQ(dialog.presets.size(), 3);
        EXPECT_EQ(child<QListWidget>(dialog, "presetList")->count(), 0);
    }
    PresetDlg dialog(true);
    QString message;
    Watch box = captureMessage(&message);
    EXPECT_FALSE(dialog.loadPresets(dir.filePath(QStringLiteral("missing.lentiko"))));
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Cannot read file %1:\n").arg(dir.filePath(QStringLiteral("missing.lentiko")))))
        << message.toStdString();
    // The watch above was used up by the missing file, so this call has to return without opening
    // a message box.
    EXPECT_FALSE(dialog.loadPresets(QString())) << "a cancelled file dialog";
}

TEST_F(PresetDialog, ExportThenImportWithReplaceGivesTheSameList)
{
    const QString path = dir.filePath(QStringLiteral("out.lentiko"));
    auto exporter = shownExport(threePresets());
    ASSERT_TRUE(exporter->savePresets(path));
    EXPECT_FALSE(exporter->savePresets(QString())) << "no name, no file";

    PresetDlg importer(true);
    ASSERT_TRUE(importer.loadPresets(path));
    // The importer was given no mode, so this one was taken from the file.
    EXPECT_EQ(importer.mode, 4);
    EXPECT_EQ(child<QLabel>(importer, "labelAlgorithm")->text(), "Motion Blur");
    EXPECT_EQ(importer.windowTitle(), "Import presets");
    EXPECT_EQ(child<QPushButton>(importer, "btnOk")->text(), "Import");
    importer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&importer));
    QListWidget* list = child<QListWidget>(importer, "presetList");
    // Fatal, because the rows are dereferenced by index further down.
    ASSERT_EQ(list->count(), 3);
    child<QRadioButton>(importer, "btnReplace")->click();
    EXPECT_TRUE(child<QRadioButton>(importer, "btnReplace")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(importer, "btnRename")->isChecked());
    QCheckBox* deleteAll = child<QCheckBox>(importer, "chkDeleteAll");
    QGroupBox* action = child<QGroupBox>(importer, "grpAction");
    EXPECT_TRUE(action->isEnabled());
    deleteAll->click();
    EXPECT_FALSE(action->isEnabled()) << "deleting all leaves no name to clash";
    screenshot(importer, "presetdlg-import");
    // Clicked a second time so that the import below runs with "delete all" off and the replace
    // choice in force.
    deleteAll->click();
    EXPECT_TRUE(action->isEnabled());
    child<QPushButton>(importer, "btnOk")->click();
    EXPECT_EQ(importer.result(), QDialog::Accepted);

    const QList<BasePreset> expected = threePresets();
    ASSERT_EQ(importer.presets.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list->item(int(i))->checkState(), Qt::Checked);
        EXPECT_EQ(importer.presets[i].name, expected[i].name);
        EXPECT_EQ(importer.presets[i].options, expected[i].options);
    }

    // Only the checked rows are exported.
    exporter->findChild<QListWidget*>(QStringLiteral("presetList"))->item(0)->setCheckState(Qt::Unchecked);
    // With row 0 unchecked, two of the three presets are written. Loading them replaces the
    // importer's list, giving 2 entries and not 5, and the former second preset is now first.
    ASSERT_TRUE(exporter->savePresets(path));
    ASSERT_TRUE(importer.loadPresets(path));
    ASSERT_EQ(importer.presets.size(), 2);
    EXPECT_EQ(importer.presets[0].name, expected[1].name);
}

TEST_F(PresetDialog, AFullDiskIsReportedAndTheOldFileStays)
{
    const QString path = write(QStringLiteral("kept.lentiko"), "the file that was there\n");
    auto dialog = shownExport(threePresets());
    QString message;
    // Starts as true, so the check below passes only if savePresets really returned false.
    bool saved = true;
    {
        // The limit holds just within this block, so the checks and later writes run without it.
        const Nuvra::Test::FileSizeLimit full(64);
        ASSERT_TRUE(full.active());
        const Watch box = captureMessage(&message);
        saved = dialog->savePresets(path);
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error writing %1").arg(path))) << message.toStdString();
    EXPECT_EQ(contents(path), "the file that was there\n");
    // Hidden files are listed too, so a leftover temporary file would show up even if its name
    // began with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("kept.lentiko") })
        << "no temporary file is left";

    // A folder that cannot be written: the open fails with its reason.
    Watch box = captureMessage(&message);
    EXPECT_FALSE(dialog->savePresets(dir.filePath(QStringLiteral("no/such/folder/p.lentiko"))));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error opening "))) << message.toStdString();

    // OK on export stays open when the file dialog is cancelled.
    box = onNextModal([](QWidget* modal) {
        if (auto* files = qobject_cast<QFileDialog*>(modal))
            files->reject();
        else
            modal->close();
    });
    // The new watch has replaced the used one, so the file dialog opened by this click is rejected
    // and the click can return.
    child<QPushButton>(*dialog, "btnOk")->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

} // namespace test_presetdlg
