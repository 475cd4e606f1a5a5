// The batch command from the main window's top bar: the batch dialog with the current mode's
// presets, the run on its worker with the progress dialog, a stored format that no entry offers
// (each source keeps its own), and the event loop that keeps turning meanwhile.

#include "mainwindowfixture.h"

#include "app/batch/batchprogressui.h"
#include "app/batch/batchui.h"
#include "platform/applicationsettings.h"

#include "support/testpaths.h"
#include "ui_pluginui.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace test_batchcommand {

using namespace Nuvra;
using Nuvra::Test::LoopGapMeter;

// Base limit for one pause of the event loop; it passes through LoopGapMeter::limitMs before a
// measured gap is held against it, so the effective limit is the meter's to decide.
constexpr qint64 LongestGapMs = 100;

// Drives the real batch command on the fixture's shown window. Each test first writes the dialog's
// values to the settings, then presses the button, and puts the window back into its starting mode
// at the end.
class BatchCommand : public Nuvra::Test::ShownMainWindow
{
protected:
    void SetUp() override
    {
        ShownMainWindow::SetUp();
        m_startMode = window->currentMode();
    }
    // The window stores its mode when it closes: the next test starts in the mode this one found.
    void TearDown() override
    {
        // The switch has to come before the base TearDown, which destroys the window and with it
        // the combo box used here.
        if (window)
            switchTo(m_startMode);
        ShownMainWindow::TearDown();
    }

    // Selects a mode by the id kept as item data, not by its row. QComboBox emits activated only
    // for a user's choice, so setCurrentIndex alone would not look like one and the signal is
    // emitted by hand. Pending events are then processed so that work queued by the switch gets a
    // turn.
    void switchTo(int mode)
    {
        QComboBox* combo = window->form().modeCombo;
        const int index = combo->findData(mode);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        QCoreApplication::processEvents();
    }

    // Writes one value under the batch dialog's settings group, as group/key. Call it before
    // pressing the batch button, so that the values are in place when the dialog opens.
    static void store(const char* key, const QVariant& value)
    {
        Platform::ApplicationSettings::store().setValue(
            QLatin1String(BatchUI::SettingsGroup) + QLatin1Char('/') + QLatin1String(key), value);
    }

    int m_startMode = PluginUI::FirstMode;
};

TEST_F(BatchCommand, AFolderRunsThroughTheCurrentModeWhileTheWindowKeepsTurning)
{
    const QString source = dir.filePath(QStringLiteral("shoot"));
    const QString target = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(source);
    QDir().mkpath(target);
    // Four larger PNG files give the run some length, and the single BMP adds a second format, so
    // that keeping each source's format can be told from saving everything as PNG.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Nuvra::Test::gradientImage(1800, 1200).save(source + QStringLiteral("/photo%1.png").arg(i)));
    ASSERT_TRUE(Nuvra::Test::gradientImage(600, 400).save(source + QStringLiteral("/small.bmp")));
    store(BatchUI::SourceKey, source);
    store(BatchUI::TargetKey, target);
    store(BatchUI::RecursiveKey, false);
    // No entry offers it: the run keeps each source's format.
    store(BatchUI::SaveModeKey, 7);
    switchTo(4);
    ASSERT_EQ(window->currentMode(), 4);
    // The command works without an open image.
    ASSERT_FALSE(window->hasDocument());

    // The starting values differ from the expected ones: a count of -1 fails the check for more
    // than 0, and an index of 0 fails the check for -1. A dialog that never appeared therefore
    // cannot pass.
    QString dialogTitle;
    int presetCount = -1;
    int saveAsIndex = 0;
    QString progressTitle;
    QStringList messages;
    bool pictured = false;
    // The run's part: from the progress dialog's first turn until the command returns (the two
    // dialogs' own opening is no work of the run).
    std::unique_ptr<LoopGapMeter> runMeter;
    // The click below blocks while the dialogs run their own event loops, so this timer, ticking
    // inside those loops, has to do the user's part. It is declared after the variables its lambda
    // captures by reference and so is destroyed before them, even when an assertion leaves the
    // test early.
    QTimer script;
    script.setInterval(10);
    QObject::connect(&script, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* batch = qobject_cast<BatchUI*>(modal)) {
            // The stored title doubles as a flag: later ticks may still find the batch dialog
            // modal, and OK must be pressed only once.
            if (!dialogTitle.isEmpty())
                return;
            dialogTitle = batch->windowTitle();
            presetCount = batch->findChild<QComboBox*>(QStringLiteral("comboPreset"))->count();
            saveAsIndex = batch->findChild<QComboBox*>(QStringLiteral("comboSaveAs"))->currentIndex();
            batch->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        } else if (auto* progress = qobject_cast<BatchProgressUI*>(modal)) {
            if (!runMeter)
                runMeter = std::make_unique<LoopGapMeter>();
            progressTitle = progress->windowTitle();
            const auto* file = progress->findChild<QLabel*>(QStringLiteral("labelText3"));
            // Waits until the label has text, so the one screenshot shows a run under way.
            if (!pictured && file && !file->text().isEmpty()) {
                pictured = true;
                QDir().mkpath(Nuvra::Test::testPath("screenshots"));
                EXPECT_TRUE(progress->grab().save(Nuvra::Test::testPath("screenshots", u"/batch-progress-run.png")));
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // Every box is recorded and closed; left open, it would keep the command from
            // returning.
            messages.append(box->text());
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
        }
    });
    script.start();
    ASSERT_TRUE(window->form().btnBatch->isEnabled());
    LoopGapMeter commandMeter;
    // Returns when the command has ended: both dialogs closed, the run finished.
    window->form().btnBatch->click();
    // Fails if no tick ever saw the progress dialog, and guards the dereference that follows.
    ASSERT_TRUE(runMeter);
    const qint64 longest = runMeter->longestMs();
    script.stop();

    EXPECT_TRUE(dialogTitle.startsWith(QStringLiteral("Batch processing (")));
    EXPECT_TRUE(dialogTitle.contains(window->form().modeCombo->currentText())) << dialogTitle.toStdString();
    EXPECT_GT(presetCount, 0);
    // QComboBox reports -1 when nothing is selected, which is how the stored 7 shows up in the
    // dialog.
    EXPECT_EQ(saveAsIndex, -1);
    EXPECT_TRUE(progressTitle.startsWith(QStringLiteral("NUVRA Lentiko v.8.0 - ["))) << progressTitle.toStdString();
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(QDir(target).entryList(QDir::Files, QDir::Name),
        QStringList({ "photo0.png", "photo1.png", "photo2.png", "photo3.png", "small.bmp" }));
    // Nothing of the run stays in the window.
    EXPECT_EQ(window->currentMode(), 4);
    EXPECT_FALSE(window->hasDocument());

    RecordProperty("longest_loop_gap_ms", static_cast<int>(longest));
    std::printf("batch of 5 files: longest event-loop gap %lld ms during the run, %lld ms over the whole command\n",
        static_cast<long long>(longest), static_cast<long long>(commandMeter.longestMs()));
    // The gap is recorded on every build, but held to the limit only where the meter calls its
    // timings comparable.
    if (LoopGapMeter::Comparable) {
        EXPECT_LT(longest, LoopGapMeter::limitMs(LongestGapMs));
    }
}

// One readable and one unreadable source share a run: the bad one must not stop the good one from
// being saved, and only the bad one may be reported.
TEST_F(BatchCommand, FailedFilesAreListedAfterTheRun)
{
    const QString source = dir.filePath(QStringLiteral("broken"));
    QDir().mkpath(source);
    ASSERT_TRUE(Nuvra::Test::gradientImage(64, 48).save(source + QStringLiteral("/good.png")));
    QFile bad(source + QStringLiteral("/bad.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The name says PNG but the content is plain text, so the file is found as a source and then
    // fails to decode.
    bad.write("not a picture");
    bad.close();
    store(BatchUI::SourceKey, source);
    // Source and target are the same folder here, and the result is expected beside its source
    // under a suffixed name, good_Lentiko.png.
    store(BatchUI::TargetKey, source);
    store(BatchUI::SaveModeKey, 5);
    switchTo(4);

    QStringList messages;
    QTimer script;
    script.setInterval(10);
    QObject::connect(&script, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* batch = qobject_cast<BatchUI*>(modal))
            batch->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages.append(box->text());
            box->button(QMessageBox::Ok)->click();
        }
    });
    script.start();
    window->form().btnBatch->click();
    script.stop();
    // Exactly one box for the whole run; the assertion also guards the indexing below.
    ASSERT_EQ(messages.size(), 1);
    // The canonical path is compared because the temporary folder may be reached through a
    // symbolic link, which would make the plain path differ from the listed one.
    EXPECT_TRUE(messages[0].contains(QFileInfo(bad).canonicalFilePath())) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(QStringLiteral("good.png")));
    EXPECT_TRUE(QFileInfo::exists(source + QStringLiteral("/good_Lentiko.png")));
}

} // namespace test_batchcommand
