// The batch dialog and the progress dialog on the offscreen platform: the folder choice, the
// stored settings (also after Cancel, and a stored format that no entry offers), the Start
// button's checks, Escape and the cancel question in the progress dialog, the shortened file line,
// and a picture of each dialog.

#include "batchfixtures.h"

#include "app/batch/batchprogressui.h"
#include "app/batch/batchui.h"
#include "platform/applicationsettings.h"

#include "batchforms.h"
#include "support/testpaths.h"

#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <atomic>
#include <functional>
#include <iterator>
#include <thread>

namespace test_batchdialogs {

using namespace Nuvra;
using Nuvra::Test::processUntil;

// Runs `act` on the next modal window of the type that appears.
template <class Window> void onNextModal(std::function<void(Window*)> act)
{
    // The timer lives on the heap because this function returns before the window shows. The
    // application owns it, so it goes with the application if the window never comes.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (auto* modal = qobject_cast<Window*>(QApplication::activeModalWidget())) {
            // Stopped before `act`, which may run events while the window is still the active
            // modal one; another tick would then call `act` twice. deleteLater(), because the
            // timer is still emitting the signal that runs this lambda.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    // Returns at once, so call this before the click that opens the window: that click blocks in
    // the window's own event loop, where the timer fires. Locals that `act` captures by reference
    // must live until then.
    timer->start();
}

void clickButton(QMessageBox* box, QMessageBox::StandardButton which)
{
    // button() gives null when the box has no such standard button. ASSERT_TRUE leaves just this
    // helper, and compiles here because the helper returns void.
    QAbstractButton* button = box->button(which);
    ASSERT_TRUE(button);
    button->click();
}

// The base of the dialog tests. GoogleTest makes a new fixture object for each test, so each
// starts with its own temporary folder and with the dialog's settings group removed.
class BatchDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first, because no widget can be made without an application object.
        Nuvra::Test::ensureIsolatedGuiApplication();
        ASSERT_TRUE(m_dir.isValid());
        // Dialogs write their settings even when canceled, so values left by one test would
        // otherwise be the starting values of the next.
        Platform::ApplicationSettings::store().remove(QLatin1String(BatchUI::SettingsGroup));
    }

    // Reads past the dialog, straight from the store, under "group/key". This is the same path
    // that store() writes and that SetUp's remove() of the group clears.
    static QVariant stored(const char* key)
    {
        return Platform::ApplicationSettings::store().value(
            QLatin1String(BatchUI::SettingsGroup) + QLatin1Char('/') + QLatin1String(key));
    }
    static void store(const char* key, const QVariant& value)
    {
        Platform::ApplicationSettings::store().setValue(
            QLatin1String(BatchUI::SettingsGroup) + QLatin1Char('/') + QLatin1String(key), value);
    }

    // Removed with its contents when the fixture is destroyed. As a base class member it outlives
    // the thread and dialog of ProgressDialogTest, which writes its result here.
    QTemporaryDir m_dir;
};

TEST_F(BatchDialogTest, AChosenSourceFillsAnEmptyTargetOnly)
{
    const QString chosen = m_dir.filePath(QStringLiteral("photos"));
    const QString other = m_dir.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(chosen);
    QDir().mkpath(other);
    // An empty target takes over the chosen source folder; a target that is already filled must
    // keep its text.
    for (const QString& before : { QString(), other }) {
        SCOPED_TRACE(before.toStdString());
        BatchUI dialog;
        dialog.form().editTarget->setText(before);
        dialog.show();
        // Armed before the click below, which has to return after the chooser closes, since the
        // checks that follow read the result at once.
        onNextModal<QFileDialog>([&](QFileDialog* chooser) {
            chooser->setDirectory(chosen);
            chooser->selectFile(chosen);
            // accept() is protected in QFileDialog, but it is a slot, so it can be called by name.
            // On the same thread the call runs directly.
            QMetaObject::invokeMethod(chooser, "accept");
        });
        dialog.form().btnSource->click();
        // Compared as QDir, so that two spellings of one folder, such as with and without a
        // trailing slash, count as equal.
        EXPECT_EQ(QDir(dialog.form().editSource->text()), QDir(chosen));
        EXPECT_EQ(QDir(dialog.sourceFolder()), QDir(chosen));
        if (before.isEmpty()) {
            EXPECT_EQ(QDir(dialog.form().editTarget->text()), QDir(chosen));
            EXPECT_EQ(QDir(dialog.targetFolder()), QDir(chosen));
        } else {
            // Compared as plain text here, because the field must be left exactly as it was.
            EXPECT_EQ(dialog.form().editTarget->text(), other);
        }
    }
}

// The dialog's entries are the modes of the worker's table, in order, each with its mode as data.
TEST_F(BatchDialogTest, TheSaveAsEntriesAreTheWorkersModes)
{
    // A row's position is also the entry's index in the combo box. A quality of -1 marks the modes
    // that do not write JPEG.
    const struct
    {
        const char* text;
        int mode;
        int jpegQuality;
    } entries[] = {
        { "JPEG, Best Quality", 1, 100 },
        { "JPEG, High Quality", 2, 80 },
        { "JPEG, Medium Quality", 3, 60 },
        { "TIFF, Original Bit Depth", 4, -1 },
        { "PNG, Original Bit Depth", 5, -1 },
    };
    BatchUI dialog;
    QComboBox& combo = *dialog.form().comboSaveAs;
    // ASSERT rather than EXPECT: the loop indexes `entries` by the combo's count, and an extra
    // entry would read past the array.
    ASSERT_EQ(combo.count(), int(std::size(entries)));
    for (int i = 0; i < combo.count(); ++i) {
        SCOPED_TRACE(entries[i].text);
        EXPECT_EQ(combo.itemText(i).toStdString(), entries[i].text);
        EXPECT_EQ(combo.itemData(i).toInt(), entries[i].mode);
        EXPECT_EQ(BatchThread::jpegQualityOf(combo.itemData(i).toInt()), entries[i].jpegQuality);
    }
}

TEST_F(BatchDialogTest, StoredSaveModeSelectsItsEntry)
{
    // An invalid QVariant stands for nothing stored. The entries carry modes 1 to 5 in order, so a
    // stored 5 selects index 4, while 7 matches none and gives index -1 and mode 0. Text that is
    // no number must end like 0.
    const struct
    {
        QVariant stored;
        int index;
        int mode;
    } cases[] = {
        { QVariant(), 0, 1 },
        { 3, 2, 3 },
        { 5, 4, 5 },
        // No entry offers it: nothing is selected and each source keeps its own format.
        { 7, -1, 0 },
        { 0, -1, 0 },
        { QStringLiteral("jpeg"), -1, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // Clears what the previous pass stored, so that each row is tested by itself.
        Platform::ApplicationSettings::store().remove(QLatin1String(BatchUI::SettingsGroup));
        if (c.stored.isValid())
            store(BatchUI::SaveModeKey, c.stored);
        // Made after the value is stored: the dialog is checked without being shown, so it has to
        // read its settings while it is constructed.
        BatchUI dialog;
        EXPECT_EQ(dialog.form().comboSaveAs->currentIndex(), c.index);
        EXPECT_EQ(dialog.saveMode(), c.mode);
    }
}

TEST_F(BatchDialogTest, SettingsAreStoredAlsoAfterCancel)
{
    const QString source = m_dir.filePath(QStringLiteral("in"));
    {
        // The inner block destroys the first dialog before the store is read and before the second
        // dialog is made.
        BatchUI dialog;
        dialog.show();
        dialog.form().editSource->setText(source);
        // This folder does not exist. Cancel must store the text as typed, without the folder
        // checks that Start makes.
        dialog.form().editTarget->setText(QStringLiteral("/nowhere/out"));
        // A click toggles the box. It ends up checked because SetUp cleared the settings and the
        // box starts unchecked.
        dialog.form().checkScan->click();
        dialog.form().comboSaveAs->setCurrentIndex(3);
        dialog.form().btnCancel->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(stored(BatchUI::SourceKey).toString(), source);
    EXPECT_EQ(stored(BatchUI::TargetKey).toString(), QStringLiteral("/nowhere/out"));
    EXPECT_TRUE(stored(BatchUI::RecursiveKey).toBool());
    // The mode of the entry is stored, not its index: entry 3 is the TIFF one, whose data is 4.
    EXPECT_EQ(stored(BatchUI::SaveModeKey).toInt(), BatchThread::SaveTiff);
    // And read back by the next dialog.
    BatchUI again;
    EXPECT_EQ(again.form().editSource->text(), source);
    EXPECT_TRUE(again.form().checkScan->isChecked());
    EXPECT_EQ(again.form().comboSaveAs->currentIndex(), 3);
}

TEST_F(BatchDialogTest, StartChecksBothFolders)
{
    const QString folder = m_dir.path();
    // At most one folder is bad in each row, so a row shows which check refused it. A null warning
    // means that Start accepts both folders.
    const struct
    {
        QString source, target;
        const char* warning;
    } cases[] = {
        { QString(), folder, "Invalid source folder name" },
        { folder + QStringLiteral("/missing"), folder, "Invalid source folder name" },
        { folder, QString(), "Invalid target folder name" },
        { folder, folder + QStringLiteral("/missing"), "Invalid target folder name" },
        { folder, folder, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning ? c.warning : "accepted");
        BatchUI dialog;
        dialog.show();
        dialog.form().editSource->setText(c.source);
        dialog.form().editTarget->setText(c.target);
        QString shown;
        // No timer is armed for the accepted row. It would find no box to close, and would stay
        // alive and answer a message box of a later test.
        if (c.warning)
            onNextModal<QMessageBox>([&](QMessageBox* box) {
                shown = box->text();
                clickButton(box, QMessageBox::Ok);
            });
        dialog.form().btnOk->click();
        // In the accepted row `shown` is still null and QLatin1String(nullptr) is empty; Qt
        // compares the two as equal.
        EXPECT_EQ(shown, QLatin1String(c.warning));
        EXPECT_EQ(dialog.isVisible(), c.warning != nullptr);
        // A refused start leaves the dialog open with result() at 0, which is also the value of
        // Rejected. The visibility check above tells this apart from a dialog that was closed.
        EXPECT_EQ(dialog.result(), c.warning ? QDialog::Rejected : QDialog::Accepted);
    }
}

// A run whose one image waits until the test lets it go.
class HeldThread : public BatchThread
{
public:
    // Both flags are atomic because the test's thread and the run's thread share them. The test
    // sets `release` to let the image finish.
    std::atomic<bool> release { false };
    // Set by the run once it has reached the image, so the test knows that the run is under way.
    std::atomic<bool> holding { false };

protected:
    // Stands in for the processing step and leaves the picture unchanged. False reports a canceled
    // image, and the error text stays empty.
    bool makeImage(DataStorage::PixelPlane&, DataStorage::ProgressData& p, QString&) override
    {
        holding = true;
        // Cancel ends the wait as well as `release`, so a canceled run finishes without the test
        // letting it go.
        while (!release && !p.isCanceled())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return !p.isCanceled();
    }
};

// Runs a real batch of one picture behind the progress dialog. Each test body starts with the
// dialog open and the run held inside makeImage().
class ProgressDialogTest : public BatchDialogTest
{
protected:
    void SetUp() override
    {
        BatchDialogTest::SetUp();
        const QString source = m_dir.filePath(QStringLiteral("in"));
        Nuvra::Test::writePicture(source + QStringLiteral("/a.png"), 1);
        // The source is the subfolder "in" and the target is its parent, so the result is a.png
        // directly in m_dir, apart from the source picture.
        thread.sourceFolder = source;
        thread.targetFolder = m_dir.path();
        thread.saveMode = BatchThread::SavePng;
        // Made here and not as a plain member, since the application object is ensured in the base
        // SetUp, after the members are constructed.
        dialog = std::make_unique<BatchProgressUI>();
        // The dialog and the run share this object: a Yes to the cancel question sets its canceled
        // state, which makeImage() polls.
        dialog->setProgressData(&thread.progress);
        QObject::connect(dialog.get(), &BatchProgressUI::processStarted, &thread, [this] { thread.start(); });
        // The signal comes from the run's thread and the dialog lives in the test's, so the call
        // is queued. The dialog closes when the test processes events, not at the moment the run
        // ends.
        QObject::connect(&thread, &QThread::finished, dialog.get(), &BatchProgressUI::processFinished);
        QObject::connect(&thread, &BatchThread::setLabelText, dialog.get(), &BatchProgressUI::setLabelText);
        // open() returns at once, unlike exec(). The connections must be in place by now, because
        // opening the dialog is what starts the run.
        dialog->open();
        ASSERT_TRUE(processUntil([&] { return thread.holding.load(); }));
    }
    void TearDown() override
    {
        // Also covers a test that a failed ASSERT left early: the held run is let go and awaited,
        // since destroying a QThread that still runs aborts the program.
        thread.release = true;
        thread.wait();
    }

    // Declared before `dialog`, so it is destroyed after it; the dialog holds a pointer to this
    // thread's progress object.
    HeldThread thread;
    std::unique_ptr<BatchProgressUI> dialog;
};

TEST_F(ProgressDialogTest, EscapeDoesNotCloseIt)
{
    ASSERT_TRUE(dialog->isVisible());
    // The key is sent to the Cancel button too, because a button passes Escape on to its parent
    // dialog.
    for (QWidget* target : { static_cast<QWidget*>(dialog.get()), static_cast<QWidget*>(dialog->form().btnCancel) }) {
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible()) << target->objectName().toStdString();
        QTest::keyRelease(target, Qt::Key_Escape);
    }
    // Nor does the window manager's close while the run goes on.
    dialog->close();
    // Lets any queued close take effect before the dialog is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(thread.progress.isCanceled());
    thread.release = true;
    ASSERT_TRUE(processUntil([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(ProgressDialogTest, NoToTheCancelQuestionLetsTheRunGoOn)
{
    QString asked;
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        asked = box->text();
        // With No as the default button, pressing Enter in the box does not cancel the run.
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        clickButton(box, QMessageBox::No);
    });
    dialog->form().btnCancel->click();
    EXPECT_EQ(asked, QStringLiteral("Process will be canceled, you are assured ?"));
    EXPECT_FALSE(thread.progress.isCanceled());
    // Still active because the run goes on; after a Yes the timer is stopped.
    EXPECT_TRUE(dialog->timer().isActive());
    EXPECT_TRUE(dialog->form().btnCancel->isEnabled());
    thread.release = true;
    ASSERT_TRUE(processUntil([&] { return !dialog->isVisible(); }));
    NUVRA_TSAN_ACQUIRE(&thread); // the run's results, handed over by its end
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(thread.errorText, QString());
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QStringLiteral("a.png"))));
}

TEST_F(ProgressDialogTest, YesCancelsAndTheDialogWaitsForTheEnd)
{
    onNextModal<QMessageBox>([&](QMessageBox* box) { clickButton(box, QMessageBox::Yes); });
    dialog->form().btnCancel->click();
    // No events are processed between the click and these checks, so the run's queued end cannot
    // close the dialog yet, even if its thread has already finished.
    EXPECT_TRUE(thread.progress.isCanceled());
    EXPECT_FALSE(dialog->form().btnCancel->isEnabled());
    EXPECT_FALSE(dialog->timer().isActive());
    EXPECT_EQ(dialog->form().labelText1->text(), QStringLiteral("Process is canceled, wait for end..."));
    EXPECT_EQ(dialog->form().labelText2->text(), QString());
    EXPECT_EQ(dialog->form().labelText3->text(), QString());
    ASSERT_TRUE(processUntil([&] { return !dialog->isVisible(); }));
    NUVRA_TSAN_ACQUIRE(&thread); // the run's results, handed over by its end
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // A canceled run is not an error: it leaves no message, and no output file either.
    EXPECT_EQ(thread.errorText, QString());
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("a.png"))));
}

TEST(BatchProgressText, LongPathsKeepTheirHeadAndTail)
{
    // A plain TEST has no fixture to do this, and the dialog below needs the application.
    Nuvra::Test::ensureIsolatedGuiApplication();
    BatchProgressUI dialog;
    // 8 + 48 + 4 = 60 characters, the longest path that is shown whole.
    const QString sixty = QStringLiteral("/photos/") + QString(48, QLatin1Char('a')) + QStringLiteral(".jpg");
    ASSERT_EQ(sixty.size(), 60);
    const QString longer = QStringLiteral("/home/someone/Pictures/2026/holiday/by the sea/evening/IMG_0042.JPG");
    // One character more is cut to the first 20, three dots and the last 37, again 60 in all. The
    // 67 characters of `longer` lose the 10 in the middle, "es/2026/ho".
    const struct
    {
        QString path;
        QString shown;
    } cases[] = {
        { sixty, sixty },
        { sixty + QLatin1Char('b'), sixty.left(20) + QStringLiteral("...") + (sixty + QLatin1Char('b')).right(37) },
        { longer, QStringLiteral("/home/someone/Pictur...liday/by the sea/evening/IMG_0042.JPG") },
    };
    for (const auto& c : cases) {
        dialog.setLabelText(3, c.path);
        EXPECT_EQ(dialog.form().labelText3->text(), c.shown);
        EXPECT_LE(dialog.form().labelText3->text().size(), 60);
    }
    // Only the file line is shortened; unknown lines change nothing.
    dialog.setLabelText(1, longer);
    dialog.setLabelText(2, QStringLiteral("Time remain: 5 sec"));
    dialog.setLabelText(4, QStringLiteral("ignored"));
    EXPECT_EQ(dialog.form().labelText1->text(), longer);
    EXPECT_EQ(dialog.form().labelText2->text(), QStringLiteral("Time remain: 5 sec"));
    EXPECT_EQ(dialog.form().labelText3->text(),
        QStringLiteral("/home/someone/Pictur...liday/by the sea/evening/IMG_0042.JPG"));
}

TEST_F(BatchDialogTest, Screenshots)
{
    // Saving a picture does not create missing folders.
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    BatchUI batch;
    batch.setWindowTitle(batch.windowTitle() + QStringLiteral(" (Motion Blur)"));
    // Set before show(), after which the combo box must list them. The unnamed preset counts too,
    // hence four entries, and index 1 is "Strong".
    batch.presetNames = { QStringLiteral("Soft"), QStringLiteral("Strong"), QString(), QStringLiteral("Mine") };
    batch.selectedPreset = 1;
    batch.form().editSource->setText(QStringLiteral("/home/someone/Pictures/shoot"));
    batch.form().editTarget->setText(QStringLiteral("/home/someone/Pictures/shoot/sharpened"));
    batch.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&batch));
    EXPECT_EQ(batch.form().comboPreset->count(), 4);
    EXPECT_EQ(batch.form().comboPreset->currentText(), QStringLiteral("Strong"));
    EXPECT_TRUE(batch.grab().save(Nuvra::Test::testPath("screenshots", u"/batch-dialog.png")));

    // No progress object or thread is attached, so the texts and the bar are set by hand.
    BatchProgressUI progress;
    progress.setWindowTitle(QStringLiteral("NUVRA Lentiko v.8.0 - [Strong]"));
    progress.show();
    progress.setLabelText(1, QStringLiteral("Processing 3 of 10"));
    progress.setLabelText(2, BatchThread::timeRemainingText(20000, 10, 3));
    progress.setLabelText(3, QStringLiteral("/home/someone/Pictures/shoot/day two/afternoon/IMG_0042.JPG"));
    progress.form().progressBar->setValue(3000);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    EXPECT_TRUE(progress.grab().save(Nuvra::Test::testPath("screenshots", u"/batch-progress.png")));
}

} // namespace test_batchdialogs
