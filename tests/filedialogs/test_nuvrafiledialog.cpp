/*
 * Drives the complete file dialog as a user would: typing names, pressing keys, clicking buttons
 * and answering message boxes, with real files in a temporary folder. Message boxes block the call
 * that opens them, so a test creates a BoxAnswer or BoxAnswers first, whose timers find the box
 * from inside its own event loop, keep its text and click a button. The fixture builds a new
 * dialog for each test, and showFolder() waits for its first rows. Larger tests cover deletion
 * with and without a trash, state kept between windows, names that are not valid UTF-8, and how
 * responsive scrolling stays.
 */
#include "filedialogs/fileurlmodel.h"
#include "filedialogs/nuvrafiledialog.h"
#include "filedialogs/nuvrafilesystemmodel.h"

#include "dialogtestutil.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "platform/filenames.h"
#include "support/isolatedhome.h"
#include "support/loopgapmeter.h"

#include "support/testpaths.h"
#include "ui_nuvrafiledialog.h"

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test_nuvrafiledialog {

using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::processUntil;

namespace {

// Answers the next modal message box with `button` and keeps its text.
class BoxAnswer
{
public:
    // Must be created before the call that opens the box: that call does not return until the box
    // is answered, and the timer is what answers it.
    explicit BoxAnswer(QMessageBox::StandardButton button)
    {
        QTimer::singleShot(0, &m_timers, [this, button] { answer(button); });
    }
    QString text;

private:
    void answer(QMessageBox::StandardButton button)
    {
        // Null when no modal widget is open yet or when it is not a message box; the search is
        // then repeated every 5 ms.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(5, &m_timers, [this, button] { answer(button); });
            return;
        }
        // The text is kept before the click, because the click closes the box and the code that
        // opened it may then destroy it.
        text = box->text();
        // The box must offer `button`; a standard button it lacks is returned as null.
        box->button(button)->click();
    }
    // Its timers go with the answer.
    QObject m_timers;
};

// Answers the next modal message boxes in turn and keeps their texts.
class BoxAnswers
{
public:
    // Takes one button for each expected box, in the order the boxes open. The boxes may be opened
    // by a single call, one after another.
    explicit BoxAnswers(std::vector<QMessageBox::StandardButton> buttons)
        : m_buttons(std::move(buttons))
    {
        QTimer::singleShot(0, &m_timers, [this] { answer(); });
    }
    QStringList texts;

private:
    void answer()
    {
        // All answers are used up, so the polling ends. A further box would stay open, and its
        // text would not be recorded.
        if (texts.size() >= qsizetype(m_buttons.size()))
            return;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box that has just been clicked can still be the active one for a moment. Without the
        // comparison with `m_last` it would use up the answer meant for the next box. QPointer
        // becomes null when its box is destroyed, so a new box at the same address is not mistaken
        // for the old one.
        if (!box || box == m_last) {
            QTimer::singleShot(5, &m_timers, [this] { answer(); });
            return;
        }
        m_last = box;
        texts << box->text();
        // The text was added just before, so the size less one is the number of the answer for
        // this box: 0 for the first, 1 for the second.
        box->button(m_buttons[size_t(texts.size() - 1)])->click();
        QTimer::singleShot(5, &m_timers, [this] { answer(); });
    }
    std::vector<QMessageBox::StandardButton> m_buttons;
    QPointer<QMessageBox> m_last;
    // Its timers go with the answers.
    QObject m_timers;
};

// A photo-like picture: smooth gradients under fine noise, different for every seed, so that
// decoding has real work.
uint8_t photoSample(int x, int y, int channel, int seed)
{
    // Unsigned arithmetic wraps by definition, so the same position and seed give the same noise
    // in every run.
    const uint32_t noise = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(channel + seed) * 83492791u;
    // Stays within 0 to 255. The seed shifts the gradients by 40 each, and for the eight seeds
    // used here the shifts after the remainder (0, 40, 80 up to 240, then 24) all differ.
    const int base = (x * (3 + channel) + y * (5 - channel) + seed * 40) % 256;
    // noise % 23 is 0 to 22, so the noise adds -11 to 11. Near the ends the sum leaves the byte
    // range, for example 250 + 11 = 261, and is cut to 255 instead of wrapping to a dark 5.
    return uint8_t(std::clamp(base + int(noise % 23) - 11, 0, 255));
}

QByteArray photoJpeg(int width, int height, int seed)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Nuvra::Document::FileFormat::JpegFileStruct jpeg(&buffer);
    jpeg_compress_struct* c = jpeg.compress();
    // Size, colour space and component count come before SetDefaults(), since libjpeg derives its
    // default settings from the input colour space.
    c->image_width = JDIMENSION(width);
    c->image_height = JDIMENSION(height);
    c->in_color_space = JCS_RGB;
    c->input_components = 3;
    jpeg.SetDefaults();
    jpeg.StartCompress(1);
    std::vector<JSAMPLE> row(size_t(width) * 3);
    JSAMPROW rows[1] = { row.data() };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int channel = 0; channel < 3; ++channel)
                row[size_t(x) * 3 + size_t(channel)] = photoSample(x, y, channel, seed);
        // One row is handed over at a time and the same row buffer is filled again. libjpeg needs
        // all `height` rows before compression can be finished.
        jpeg.WriteScanlines(rows, 1);
    }
    // Writes out what is still held back and the end marker, so the buffer is complete only after
    // this call.
    jpeg.FinishCompress();
    return buffer.data();
}

QByteArray photoPng(int width, int height, int seed)
{
    Nuvra::Test::PngImage image;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.colorType = 2;
    // Rows follow one another without padding and the three channels of a pixel lie side by side,
    // so sample (x, y, channel) is at (y * width + x) * 3 + channel.
    image.samples.resize(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int channel = 0; channel < 3; ++channel)
                image.samples[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(channel)]
                    = photoSample(x, y, channel, seed);
    return Nuvra::Test::EncodePng(image);
}

// A folder of photos, JPEG and one in five PNG, a few pictures repeated under many names.
bool writePhotoFolder(const QString& folder, int count)
{
    // Only eight JPEGs and eight PNGs are encoded, however many files are wanted. Every file still
    // has its own path, so the dialog has to treat each as a separate picture.
    constexpr int Pictures = 8;
    std::vector<QByteArray> jpegs;
    std::vector<QByteArray> pngs;
    for (int seed = 0; seed < Pictures; ++seed) {
        jpegs.push_back(photoJpeg(480, 360, seed));
        pngs.push_back(photoPng(320, 240, seed));
    }
    for (int i = 0; i < count; ++i) {
        // Files 4, 9, 14 and so on are PNGs. Numbers are padded to four digits, so that sorting by
        // name and counting give the same order.
        const bool png = i % 5 == 4;
        const QString name
            = QStringLiteral("%1/photo%2.%3").arg(folder).arg(i, 4, 10, QLatin1Char('0')).arg(png ? "png" : "jpg");
        if (!DialogTest::writeBytes(name, (png ? pngs : jpegs)[size_t(i % Pictures)]))
            return false;
    }
    return true;
}

// The dialog is reset in TearDown(), while the temporary folder still exists. A test may also
// replace or reset it earlier, which does no harm to the second reset.
class FileDialog : public ::testing::Test
{
protected:
    // Initialised with the fixture, so the application exists before SetUp() builds the first
    // widget.
    QApplication* app = Nuvra::Test::ensureIsolatedGuiApplication();
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.path();
        dialog = std::make_unique<NuvraFileDialog>(nullptr);
    }
    void TearDown() override { dialog.reset(); }
    // Waits for the first row only. A test that needs a particular entry has to wait for that one
    // as well.
    void showFolder()
    {
        dialog->setDirectory(path);
        ASSERT_TRUE(processUntil(
            [&] { return dialog->fileSystemModel()->rowCount(dialog->form()->listView->rootIndex()) > 0; }));
    }
    // Sends real key events after emptying the field, so that the completer reacts as it does to a
    // user. setText() would change the text without that, which is enough for tests that only look
    // at how a name is resolved.
    void type(const QString& text)
    {
        dialog->form()->fileNameEdit->setFocus();
        dialog->form()->fileNameEdit->clear();
        QTest::keyClicks(dialog->form()->fileNameEdit, text);
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<NuvraFileDialog> dialog;
};

TEST_F(FileDialog, TypedNameAndReturnGiveItsAbsolutePath)
{
    ASSERT_TRUE(DialogTest::writePng(path + "/a.png", 8, 8));
    ASSERT_TRUE(DialogTest::writePng(path + "/b.png", 8, 8));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({ QStringLiteral("Images (*.png)"), QStringLiteral("All files (*)") });
    showFolder();
    dialog->show();
    QSignalSpy chosen(dialog.get(), &NuvraFileDialog::fileSelected);
    type(QStringLiteral("a.png"));
    // Return in the name field has to accept the dialog just as the button does.
    QTest::keyClick(dialog->form()->fileNameEdit, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), path + "/a.png");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->selectedFiles(), QStringList { path + "/a.png" });
}

TEST_F(FileDialog, NamesListedLaterAreCompleted)
{
    ASSERT_TRUE(DialogTest::writePng(path + "/a1.png", 8, 8));
    ASSERT_TRUE(DialogTest::writePng(path + "/b.png", 8, 8));
    showFolder();
    dialog->show();
    NuvraFileSystemModel* model = dialog->fileSystemModel();
    // Creates a file while the folder is already shown and waits until the model lists it by
    // itself.
    const auto arrive = [&](const QString& name) {
        DialogTest::writePng(path + "/" + name, 8, 8);
        return processUntil([&] { return model->index(path + "/" + name).isValid(); });
    };
    QCompleter* completer = dialog->form()->fileNameEdit->completer();
    // A name that came after the folder was shown, by the next typed letter; one that comes
    // while the list of completions shows, at once.
    ASSERT_TRUE(arrive(QStringLiteral("a2.png")));
    type(QStringLiteral("a"));
    // "a1.png" was there from the start and "a2.png" came later; "b.png" does not begin with the
    // typed letter.
    EXPECT_EQ(completer->completionCount(), 2);
    ASSERT_TRUE(completer->popup()->isVisible());
    ASSERT_TRUE(arrive(QStringLiteral("a3.png")));
    // No key was pressed since "a3.png" arrived, so the open list has to take up the new name by
    // itself.
    EXPECT_EQ(completer->completionCount(), 3);
}

TEST_F(FileDialog, UnknownNameForAnExistingFileIsNotFound)
{
    DialogTest::makeFiles(path, 2);
    dialog->setFileMode(QFileDialog::ExistingFile);
    showFolder();
    dialog->show();
    QSignalSpy chosen(dialog.get(), &NuvraFileDialog::fileSelected);
    type(QStringLiteral("missing.png"));
    BoxAnswer box(QMessageBox::Ok);
    // Blocks in the message box until `box` has answered it, so the text can be read right after
    // this line.
    dialog->accept();
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("missing.png\n")));
    EXPECT_TRUE(box.text.contains(QStringLiteral("File not found")));
    EXPECT_EQ(chosen.count(), 0);
    // The dialog stays open after the message, so that the name can be corrected.
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(FileDialog, TypedNames)
{
    QDir(path).mkdir(QStringLiteral("folder"));
    DialogTest::makeFiles(path, 1);
    showFolder();
    dialog->setDefaultSuffix(QStringLiteral("png"));
    // The suffix is added to each name separately: in the quoted pair "one" becomes "one.png"
    // while "two.jpg" keeps its own. An existing folder's name stays as it is, since a suffix
    // would turn it into the name of a new file.
    const struct
    {
        const char* name;
        QString text;
        QStringList expected;
    } cases[] = {
        { "dotless name gets the suffix", "photo", { path + "/photo.png" } },
        { "a dot anywhere keeps the name", "my.photo", { path + "/my.photo" } },
        { "two quoted names", "\"one\" \"two.jpg\"", { path + "/one.png", path + "/two.jpg" } },
        { "absolute name stays", "/tmp/x.tif", { "/tmp/x.tif" } },
        { "a folder's name gets nothing", "folder", { path + "/folder" } },
    };
    for (const auto& c : cases) {
        dialog->form()->fileNameEdit->setText(c.text);
        EXPECT_EQ(dialog->typedFiles(), c.expected) << c.name;
    }
    // The root folder's path already ends in a slash, so simply joining folder, slash and name
    // would give "//x.png".
    dialog->setDirectory(QStringLiteral("/"));
    dialog->form()->fileNameEdit->setText(QStringLiteral("x.png"));
    EXPECT_EQ(dialog->typedFiles(), QStringList { "/x.png" });
}

TEST_F(FileDialog, SaveModeAsksBeforeReplacing)
{
    DialogTest::makeFiles(path, 1);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    showFolder();
    dialog->show();
    QSignalSpy chosen(dialog.get(), &NuvraFileDialog::fileSelected);
    dialog->form()->fileNameEdit->setText(QStringLiteral("f000.txt"));
    {
        // Answering No must leave the dialog without a result, so nothing is chosen yet.
        BoxAnswer box(QMessageBox::No);
        dialog->accept();
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("f000.txt already exists.")));
        EXPECT_EQ(chosen.count(), 0);
    }
    dialog->setConfirmOverwrite(false);
    // No answer is waiting here. Since confirmation is off no box may open; one that did would
    // keep this call from returning.
    dialog->accept();
    EXPECT_EQ(chosen.count(), 1);
}

// The save dialog always sets its format's suffix; a typed sub-folder's name still enters that
// folder, whether or not the process's working folder holds a folder of that name.
TEST_F(FileDialog, SaveModeEntersATypedSubFolder)
{
    ASSERT_TRUE(QDir(path).mkpath(QStringLiteral("shown/inner")));
    ASSERT_TRUE(QDir(path).mkpath(QStringLiteral("elsewhere")));
    ASSERT_TRUE(QDir(path).mkpath(QStringLiteral("alike/inner")));
    const QString shown = path + "/shown";
    // The working folder belongs to the whole process, so it is put back at the end for the tests
    // that follow.
    const QString before = QDir::currentPath();
    const struct
    {
        const char* name;
        QString workingFolder;
    } cases[] = {
        { "working folder without it", path + "/elsewhere" },
        { "working folder with a folder of that name", path + "/alike" },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(QDir::setCurrent(c.workingFolder)) << c.name;
        // A new dialog is made after the working folder has changed, so each case starts without
        // anything the last one left in it.
        dialog = std::make_unique<NuvraFileDialog>(nullptr);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilters({ QStringLiteral("PNG (*.png)") });
        dialog->setDefaultSuffix(QStringLiteral("png"));
        dialog->setDirectory(shown);
        // The sub-folder must be listed before its name is typed; the wait is for this entry and
        // not just for any row.
        ASSERT_TRUE(processUntil([&] { return dialog->fileSystemModel()->index(shown + "/inner").isValid(); }))
            << c.name;
        dialog->show();
        QSignalSpy chosen(dialog.get(), &NuvraFileDialog::fileSelected);
        type(QStringLiteral("inner"));
        // The default suffix is set, but the name must resolve to the folder in the shown
        // directory and not to "inner.png".
        EXPECT_EQ(dialog->selectedFiles(), QStringList { shown + "/inner" }) << c.name;
        EXPECT_TRUE(dialog->form()->buttonBox->button(QDialogButtonBox::Save)->isEnabled()) << c.name;
        QTest::keyClick(dialog->form()->fileNameEdit, Qt::Key_Return);
        // Return moves into the folder: no file is chosen, the dialog stays open and the shown
        // directory changes.
        EXPECT_EQ(chosen.count(), 0) << c.name;
        EXPECT_TRUE(dialog->isVisible()) << c.name;
        EXPECT_EQ(dialog->directory().path(), shown + "/inner") << c.name;
        EXPECT_FALSE(QFileInfo::exists(shown + "/inner.png")) << c.name;
    }
    QDir::setCurrent(before);
}

TEST_F(FileDialog, BackAndForwardHistory)
{
    for (const char* name : { "A", "B", "C", "D" })
        QDir(path).mkdir(QString::fromLatin1(name));
    // The history is then A, B, C with C shown. Back leads to B and leaves C ahead; opening D from
    // there drops C, which makes it A, B, D. So going back gives B again, and going forward gives
    // D.
    for (const char* name : { "A", "B", "C" })
        dialog->setDirectory(path + "/" + name);
    Ui_NuvraFileDialogClass* ui = dialog->form();
    EXPECT_TRUE(ui->backButton->isEnabled());
    EXPECT_FALSE(ui->forwardButton->isEnabled());
    ui->backButton->click();
    EXPECT_EQ(dialog->directory().path(), path + "/B");
    EXPECT_TRUE(ui->forwardButton->isEnabled());
    dialog->setDirectory(path + "/D");
    EXPECT_FALSE(ui->forwardButton->isEnabled());
    ui->backButton->click();
    EXPECT_EQ(dialog->directory().path(), path + "/B");
    ui->forwardButton->click();
    EXPECT_EQ(dialog->directory().path(), path + "/D");
    // A static call: the last folder is remembered for all dialogs and not by one of them.
    EXPECT_EQ(NuvraFileDialog::lastVisitedDirectory(), path + "/D");

    // Backspace in a view opens the parent folder; Escape hides the dialog.
    dialog->show();
    QTest::keyClick(ui->listView, Qt::Key_Backspace);
    EXPECT_EQ(dialog->directory().path(), path);
    QTest::keyClick(ui->listView, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(FileDialog, DeletingAsksFirstAndReportsFailures)
{
    DialogTest::makeFiles(path, 3);
    // The trash is created inside this folder, so it has to exist before the first deletion.
    ASSERT_TRUE(QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME")));
    showFolder();
    NuvraFileSystemModel* model = dialog->fileSystemModel();
    const auto select = [&](const QString& name) {
        dialog->form()->listView->selectionModel()->select(
            model->index(path + "/" + name), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    select(QStringLiteral("f000.txt"));
    {
        BoxAnswer box(QMessageBox::No);
        // The slot is called by name and runs directly, as the dialog lives in this thread. It
        // returns only after the question has been answered.
        QMetaObject::invokeMethod(dialog.get(), "_q_deleteCurrent");
        EXPECT_TRUE(box.text.contains(QStringLiteral("f000.txt")));
    }
    // Answering No leaves the file on the disk.
    EXPECT_TRUE(QFileInfo::exists(path + "/f000.txt"));
    {
        BoxAnswer box(QMessageBox::Yes);
        QMetaObject::invokeMethod(dialog.get(), "_q_deleteCurrent");
    }
    EXPECT_FALSE(QFileInfo::exists(path + "/f000.txt"));

    // A file gone meanwhile is reported.
    select(QStringLiteral("f001.txt"));
    ASSERT_TRUE(QFile::remove(path + "/f001.txt"));
    // Two boxes follow one another here: the question, answered with Yes, and then the report of
    // the failure, whose text is compared below.
    BoxAnswer yes(QMessageBox::Yes);
    BoxAnswer report(QMessageBox::Ok);
    QMetaObject::invokeMethod(dialog.get(), "_q_deleteCurrent");
    EXPECT_TRUE(report.text.contains(path + "/f001.txt")) << report.text.toStdString();
}

TEST_F(FileDialog, DeletionSaysWhenTheTrashCannotTakeIt)
{
    QDir(path).mkpath(QStringLiteral("tree/keep"));
    DialogTest::makeFiles(path, 4);
    DialogTest::writeBytes(path + "/tree/a.txt", "x");
    const DialogTest::UnremovableFile lockedInTree(path + "/tree/keep/locked.txt");
    // Renaming it into the trash fails as well.
    const DialogTest::UnremovableFile locked(path + "/locked.txt", false);
    showFolder();
    ASSERT_TRUE(processUntil([&] { return dialog->fileSystemModel()->index(path + "/locked.txt").isValid(); }));
    const QString permanentOne
        = "'%1' cannot be moved to the trash and will be deleted permanently. Are you sure you want to delete it?";
    // `needs` names the file that has to be unremovable for a case to make sense. `stay` is in the
    // order of the report, from the inside out, and `gone` lists what must have left the folder,
    // whether into the trash or for good.
    const struct
    {
        const char* name;
        bool trash;
        QStringList selected;
        const DialogTest::UnremovableFile* needs;
        QStringList questions;
        QStringList stay; // reported, in the report's order
        QStringList gone;
    } cases[] = {
        { "trash takes a file", true, { "f000.txt" }, nullptr, { "Are you sure you want to delete 'f000.txt'?" }, {},
            { "f000.txt" } },
        { "no trash: a file", false, { "f001.txt" }, nullptr, { permanentOne.arg("f001.txt") }, {}, { "f001.txt" } },
        { "no trash: two files", false, { "f002.txt", "f003.txt" }, nullptr,
            { "Are you sure you want to delete the 2 selected items? 2 of them cannot be moved to the trash and will "
              "be deleted permanently." },
            {}, { "f002.txt", "f003.txt" } },
        { "no trash: a folder removed in part", false, { "tree" }, &lockedInTree, { permanentOne.arg("tree") },
            { "tree/keep/locked.txt", "tree/keep", "tree" }, { "tree/a.txt" } },
        { "the trash refuses a file: asked again", true, { "locked.txt" }, &locked,
            { "Are you sure you want to delete 'locked.txt'?", permanentOne.arg("locked.txt") }, { "locked.txt" }, {} },
    };
    QStringList skipped;
    for (const auto& c : cases) {
        // Whether a file can be made unremovable depends on the account and the file system. Only
        // the cases that need it are left out, and the others still run.
        if (c.needs && !c.needs->ok()) {
            skipped << QString::fromLatin1(c.name);
            continue;
        }
        QTemporaryDir scratch;
        // Decides for this case whether a trash can be made. It is declared after `scratch`, so it
        // ends before that folder is deleted.
        const DialogTest::DataHome home(scratch.path(), c.trash);
        QItemSelectionModel* selection = dialog->form()->listView->selectionModel();
        // The selection of the case before would otherwise be deleted along with this one.
        selection->clearSelection();
        for (const QString& name : c.selected)
            selection->select(dialog->fileSystemModel()->index(path + "/" + name),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QStringList reported;
        for (const QString& name : c.stay)
            reported << path + "/" + name;
        // Each question is answered with Yes, and a final Ok closes the report if one is expected.
        // The file that the trash refuses needs three answers: Yes to the trash, Yes to deleting
        // it permanently, and Ok to the report.
        std::vector<QMessageBox::StandardButton> buttons(size_t(c.questions.size()), QMessageBox::Yes);
        if (!reported.isEmpty())
            buttons.push_back(QMessageBox::Ok);
        BoxAnswers boxes(buttons);
        QMetaObject::invokeMethod(dialog.get(), "_q_deleteCurrent");
        QStringList expected = c.questions;
        if (!reported.isEmpty())
            expected << "These could not be deleted:\n" + reported.join('\n');
        // Comparing the whole list checks the wording, the order and that no expected box was left
        // out.
        EXPECT_EQ(boxes.texts, expected) << c.name;
        for (const QString& name : c.gone) {
            EXPECT_FALSE(QFileInfo::exists(path + "/" + name)) << c.name << ": " << name.toStdString();
            // Gone from the folder is not enough: the file must be in the trash when there is one,
            // and must not be there when it was deleted permanently.
            EXPECT_EQ(QFileInfo::exists(home.trashFiles() + "/" + QFileInfo(name).fileName()), c.trash)
                << c.name << ": " << name.toStdString();
        }
        for (const QString& name : reported)
            EXPECT_TRUE(QFileInfo::exists(name)) << c.name << ": " << name.toStdString();
    }
    // Reported only now, after the other cases have been checked, so that their failures are not
    // hidden by the skip.
    if (!skipped.isEmpty())
        GTEST_SKIP() << "no file can be made unremovable here (root without the immutable attribute): "
                     << skipped.join(", ").toStdString();
}

TEST_F(FileDialog, LostDataLine)
{
    // The flags are combined as bits, and the text names each known one, separated by commas. A
    // flag without an item adds nothing, so 0x20 alone leaves just the opening words.
    const struct
    {
        const char* name;
        int flags;
        QString expected;
    } cases[] = {
        { "transparency and depth", 0x02 | 0x100, "Attention! Lost data: Transparency, Bit Depth" },
        { "layers before the program's data", 0x10 | 0x40, "Attention! Lost data: Layers, Nuvra Info" },
        { "snapshots have no item", 0x20, "Attention! Lost data: " },
    };
    for (const auto& c : cases)
        EXPECT_EQ(NuvraFileDialog::AttentionText(c.flags), c.expected) << c.name;
    // A child counts as visible only while its window is shown, so without this the first check
    // below would fail whatever OnAttention() did.
    dialog->show();
    dialog->OnAttention(0x02);
    EXPECT_TRUE(dialog->form()->labelAttention->isVisible());
    dialog->OnAttention(0);
    EXPECT_FALSE(dialog->form()->labelAttention->isVisible());
}

TEST_F(FileDialog, StateComesBackInTheNextWindow)
{
    QDir(path).mkpath(QStringLiteral("pictures/2024"));
    dialog->setDirectory(path + "/pictures/2024");
    dialog->setViewMode(NuvraFileDialog::Detail);
    dialog->header()->SetRange(96, 256);
    dialog->header()->SetValue(200);
    // The header passes on a new value from the event loop, so the size must be delivered before
    // the state is saved.
    QCoreApplication::processEvents();
    dialog->form()->sidebar->places()->addUrls({ QUrl::fromLocalFile(path + "/pictures") });
    const QByteArray state = dialog->saveState();
    // The first window is gone before the next one is built. That one is not handed `state`, so
    // what it shows was stored outside the window.
    dialog.reset();

    auto next = std::make_unique<NuvraFileDialog>(nullptr);
    EXPECT_EQ(next->directory().path(), path + "/pictures/2024");
    EXPECT_EQ(next->currentView(), next->form()->treeView);
    // The restored thumbnail size also needs a pass of the event loop before it can be read.
    QCoreApplication::processEvents();
    EXPECT_EQ(next->ThumbnailSize(), 200);
    EXPECT_TRUE(next->form()->sidebar->places()->urls().contains(QUrl::fromLocalFile(path + "/pictures")));

    // Another version of the record is ignored.
    QByteArray foreign = state;
    // Writing to the copy leaves `state` unchanged. An altered version byte, an empty record and
    // one cut to 20 bytes must all be refused with false.
    foreign[7] = 2;
    EXPECT_FALSE(next->restoreState(foreign));
    EXPECT_FALSE(next->restoreState(QByteArray()));
    EXPECT_FALSE(next->restoreState(state.left(20)));
}

TEST_F(FileDialog, ScrollingThroughALargeFolderOfPhotosKeepsTheWindowResponsive)
{
    constexpr int Photos = 2000;
    ASSERT_TRUE(writePhotoFolder(path, Photos));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({ QStringLiteral("Images (*.jpg *.png)") });
    dialog->setViewMode(NuvraFileDialog::Thumbnail);
    dialog->resize(900, 650);
    dialog->show();
    QAbstractItemView* view = dialog->form()->thumbView;
    QScrollBar* bar = view->verticalScrollBar();

    // Started after the photos are written, so that encoding them does not count as time in which
    // the window was blocked.
    Nuvra::Test::LoopGapMeter meter;
    dialog->setDirectory(path);
    ASSERT_TRUE(processUntil([&] { return dialog->fileSystemModel()->rowCount(view->rootIndex()) == Photos; }, 120000));
    // Scrolled half a page at a time, the thumbnails of each step asked for while the last
    // step's still come in.
    static_assert((Photos - 1) % 5 == 4, "the last photo is a PNG");
    // With 2000 photos this is number 1999, "photo1999.png", at the very end of the scrolled list.
    const QString lastPhoto = QStringLiteral("%1/photo%2.png").arg(path).arg(Photos - 1, 4, 10, QLatin1Char('0'));
    // Set by the connection below, which is made before scrolling begins: the last thumbnail may
    // already arrive during the last steps. Declared before `listening`, it outlives the
    // connection that writes to it.
    bool lastShown = false;
    const QObject listening; // ends the connection with this test's variables
    QObject::connect(&dialog->thumbnails(), &FileIconProvider::UpdateThumbnail, &listening,
        [&](const QString& updated) { lastShown = lastShown || updated == lastPhoto; });
    // The view lays out its cells later than the rows arrive. With a maximum of 0 the loop below
    // would end at once and nothing would be scrolled.
    ASSERT_TRUE(processUntil([&] { return bar->maximum() > 0; }, 60000));
    while (bar->value() < bar->maximum()) {
        // At least one unit per step, because half a page rounds down to 0 for a page step of 1
        // and the loop would then not end.
        bar->setValue(bar->value() + std::max(1, bar->pageStep() / 2));
        // Runs the event loop for 30 ms, so that painting and arriving thumbnails compete with the
        // scrolling.
        processUntil([] { return false; }, 30);
    }
    // The last cells get their thumbnails.
    ASSERT_TRUE(processUntil([&] { return lastShown; }, 120000));
    RecordProperty("LongestEventLoopGapMs", int(meter.longestMs()));
    EXPECT_LT(meter.longestMs(), Nuvra::Test::LoopGapMeter::limitMs(100));
    // Saving a picture does not create its folder.
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    EXPECT_TRUE(dialog->grab().save(Nuvra::Test::testPath("screenshots", u"/filedialog-open-photos.png")));
}

// Names that are not valid UTF-8 beside the names they decode to: each is a row of its own, marked,
// and nothing is opened, renamed or deleted through it (its decoded name is another folder's).
TEST_F(FileDialog, NamesThatAreNotValidUtf8AreShownApartAndNeverActedOn)
{
    const QByteArray folder = QFile::encodeName(path);
    // The byte ff cannot occur in UTF-8 and decodes to the replacement character U+FFFD, whose own
    // encoding is ef bf bd. The next name contains exactly these bytes, so a plain decoding makes
    // both folders look the same.
    const QByteArray bad = folder + "/victim\xff";
    const QByteArray lookalike = folder + "/victim\xef\xbf\xbd";
    // The byte e9 announces a sequence of three bytes, but a dot follows, so this name is invalid
    // too.
    const QByteArray latin = folder + "/caf\xe9.png";
    for (const QByteArray& made : { bad, lookalike }) {
        // The system calls take the bytes as they are. Going through QString could turn the
        // invalid name into the valid one beside it.
        ASSERT_EQ(::mkdir(made.constData(), 0700), 0);
        const int fd = ::open((made + "/photo.png").constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "photo", 5), 5);
        ::close(fd);
    }
    const int fd = ::open(latin.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // Looks up the exact bytes for the same reason, and without following links.
    const auto present = [](const QByteArray& name) {
        struct stat info
        {
        };
        return ::lstat(name.constData(), &info) == 0;
    };
    const auto allThere
        = [&] { return present(bad + "/photo.png") && present(lookalike + "/photo.png") && present(latin); };

    showFolder();
    NuvraFileSystemModel* model = dialog->fileSystemModel();
    const QModelIndex root = dialog->form()->listView->rootIndex();
    ASSERT_TRUE(processUntil([&] { return model->rowCount(root) == 3; })) << model->rowCount(root);
    // This is the form in which the model knows the entry. It differs from `lookalikeName`,
    // although the two look alike on the screen apart from the mark.
    const QString badName = path + "/" + Nuvra::Platform::DecodeFileName("victim\xff");
    const QString latinName = path + "/" + Nuvra::Platform::DecodeFileName("caf\xe9.png");
    const QString lookalikeName = path + QString::fromUtf8("/victim\xef\xbf\xbd");
    QStringList shown;
    for (int row = 0; row < 3; ++row)
        shown << model->index(row, 0, root).data().toString();
    // Sorted here, so that the check does not depend on the order in which the model shows the
    // rows.
    shown.sort();
    EXPECT_EQ(shown,
        QStringList({ QString::fromUtf8("caf\xef\xbf\xbd.png (name not valid UTF-8)"),
            QString::fromUtf8("victim\xef\xbf\xbd"), QString::fromUtf8("victim\xef\xbf\xbd (name not valid UTF-8)") }));
    dialog->setViewMode(NuvraFileDialog::Detail);
    dialog->show();
    processUntil([] { return false; }, 100);
    EXPECT_TRUE(dialog->grab().save(Nuvra::Test::testPath("screenshots", u"/filedialog-names-not-utf8.png")));

    const auto select = [&](const QString& name) {
        QItemSelectionModel* selection = dialog->form()->listView->selectionModel();
        selection->clearSelection();
        const QModelIndex index = model->index(name);
        selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Both the selection and the current index point to the row, so whichever of them a
        // command reads, it gets the same entry.
        dialog->form()->listView->setCurrentIndex(index);
    };
    dialog->setFileMode(QFileDialog::ExistingFile);
    QSignalSpy chosen(dialog.get(), &NuvraFileDialog::filesSelected);
    // Each command is started by name and must end in a message about the name. The files are
    // checked after each one, so a command that touched the wrong folder is named by the trace.
    const struct
    {
        const char* name;
        QString row;
        const char* command;
    } cases[] = {
        { "delete the folder", badName, "_q_deleteCurrent" },
        { "rename the folder", badName, "_q_renameCurrent" },
        { "open the folder", badName, "accept" },
        { "delete the file", latinName, "_q_deleteCurrent" },
        { "open the file", latinName, "accept" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(model->index(c.row).isValid());
        select(c.row);
        BoxAnswer box(QMessageBox::Ok);
        QMetaObject::invokeMethod(dialog.get(), c.command);
        EXPECT_TRUE(box.text.contains("not valid UTF-8")) << box.text.toStdString();
        EXPECT_TRUE(allThere());
        EXPECT_EQ(chosen.count(), 0);
    }
    // The model refuses by itself as well, so the protection does not rest on the dialog's message
    // alone.
    EXPECT_FALSE(model->moveToTrash(model->index(badName)));
    EXPECT_FALSE(model->setData(model->index(badName), QStringLiteral("renamed"), Qt::EditRole));
    EXPECT_TRUE(allThere());

    // The folder whose name is what the other decodes to is deleted as itself, and only it.
    ASSERT_TRUE(QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME")));
    select(lookalikeName);
    {
        BoxAnswer yes(QMessageBox::Yes);
        QMetaObject::invokeMethod(dialog.get(), "_q_deleteCurrent");
        EXPECT_TRUE(yes.text.contains(QString::fromUtf8("victim\xef\xbf\xbd"))) << yes.text.toStdString();
    }
    // The valid folder goes, and the one with the invalid bytes keeps its content. Had the
    // deletion taken the wrong folder, these two checks would fail the other way round.
    EXPECT_FALSE(present(lookalike));
    EXPECT_TRUE(present(bad + "/photo.png"));
    EXPECT_TRUE(present(latin));
}

TEST_F(FileDialog, Screenshot)
{
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(DialogTest::writePng(QStringLiteral("%1/image%2.png").arg(path).arg(i), 300, 200));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters({ QStringLiteral("Portable Network Graphics (*.png)") });
    dialog->OnAttention(0x02 | 0x04);
    dialog->setViewMode(NuvraFileDialog::Thumbnail);
    showFolder();
    dialog->selectFile(QStringLiteral("holiday.png"));
    dialog->show();
    // Being idle is not enough, as it would also be true before the first thumbnail was asked for;
    // so no record for the first image may be pending either.
    ASSERT_TRUE(processUntil(
        [&] { return dialog->thumbnails().IsIdle() && !dialog->thumbnails().pendingRecord(path + "/image0.png"); }));
    // Leaves time for the last repaints before the window is captured.
    processUntil([] { return false; }, 100);
    EXPECT_TRUE(dialog->grab().save(Nuvra::Test::testPath("screenshots", u"/filedialog-save.png")));
}

} // namespace

} // namespace test_nuvrafiledialog
