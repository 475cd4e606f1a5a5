// The main window as a user drives it: opening, the title and the commands an open image enables,
// saving through the save dialog's record, the failures that must keep the open document, and the
// event loop kept running while large files load and save.

#include "mainwindowfixture.h"

#include "app/actions/actionwrapper.h"
#include "app/actions/lentikoactionset.h"
#include "app/mainwindow/systemfiledialogs.h"
#include "datastorage/qimage/qimagebridge.h"
#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "document/snapshots.h"
#include "filedialogs/filedialogwrappers.h"
#include "formats/raw/dng/dngfixtures.h"
#include "gpu/fastviewport.h"
#include "gui/base/stylelink.h"
#include "platform/applicationsettings.h"
#include "support/guiapplication.h"
#include "support/slowdisk.h"
#include "workspace/workspace.h"

#include "support/testpaths.h"
#include "ui_pluginui.h"

#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>

namespace test_mainwindow {

using namespace Nuvra;
using Nuvra::Test::LoopGapMeter;
using Nuvra::Test::onNextModal;

// A hang guard only: a save of the large photo waits for the sharpening mode's full-size result,
// about a minute on two cores under the sanitizers.
constexpr int LoadTimeoutMs = 600000;
constexpr qint64 LongestGapMs = 100;
constexpr int FirstFramesMs = 1000;
// How long each flush to the disk takes in the test of a busy disk.
constexpr int SlowDiskMs = 500;
constexpr int RunAttempts = 3;
constexpr int RunWaitMs = 30000;
constexpr int SettleMs = 300;

// A smooth photo-like picture: gradients with a few soft shapes, so JPEG's error stays small.
QImage photoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = uchar(255 * x / std::max(1, width - 1));
            row[3 * x + 1] = uchar(255 * y / std::max(1, height - 1));
            row[3 * x + 2] = uchar(128 + 100 * std::sin(double(x + y) / (width + height) * 6.28));
        }
    }
    return image;
}

class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::mainWindowApplication();
        ASSERT_TRUE(dir.isValid());
        dialogs = std::make_shared<Nuvra::Test::ScriptedDialogs>();
        window = std::make_unique<PluginUI>();
        window->formatManager()->SetDialogFactory(dialogs);
        window->formatManager()->SetSilentMode(true);
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override { window.reset(); }

    QString writeImage(const QString& name, const QImage& image, const char* format = nullptr) const
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format, 95));
        return path;
    }
    QString fixture() const { return writeImage(QStringLiteral("fixture.png"), photoLike(64, 48)); }

    bool load(const QString& path)
    {
        QSignalSpy finished(window.get(), &PluginUI::loadFinished);
        window->loadImage(path);
        if (finished.isEmpty() && !finished.wait(LoadTimeoutMs))
            return false;
        if (!finished.first().first().toBool())
            return false;
        // The picture comes from the scene graph's thread once the load has ended, and the current
        // mode is attached to the new image after the zero-delay chain of the load.
        return QTest::qWaitFor(
            [&] {
                return window->form().mainView->BaseImageExist()
                    && window->workSpace().Filter().get() == window->modeFilter(window->currentMode()).get();
            },
            LoadTimeoutMs);
    }
    bool save()
    {
        QSignalSpy finished(window.get(), &PluginUI::saveFinished);
        window->saveImage();
        if (finished.isEmpty() && !finished.wait(LoadTimeoutMs))
            return false;
        return finished.first().first().toBool();
    }
    QString documentName() const { return window->workSpace().DocumentName(); }
    // Run, and wait until the current mode holds its full-size result.
    bool runToResult()
    {
        // A preview that the mode starts on its own right after it is attached may replace the
        // full-size job; Run is then pressed again, as a user would.
        for (int attempt = 0; attempt < RunAttempts && !window->modeHasFullResult(); ++attempt) {
            window->run();
            (void)QTest::qWaitFor([&] { return window->modeHasFullResult(); }, RunWaitMs);
        }
        return window->modeHasFullResult();
    }

    QTemporaryDir dir;
    std::shared_ptr<Nuvra::Test::ScriptedDialogs> dialogs;
    std::unique_ptr<PluginUI> window;
};

TEST_F(MainWindow, OpeningAPngNamesItInTheTitleAndEnablesTheResultCommands)
{
    LentikoActionSet& actions = window->actionSet();
    const Ui::PluginUIClass& ui = window->form();
    EXPECT_FALSE(actions.m_saveAction->isEnabled());
    EXPECT_FALSE(actions.m_printAction->isEnabled());
    EXPECT_FALSE(actions.m_runAction->isEnabled());
    EXPECT_FALSE(ui.btnShare->isEnabled());
    EXPECT_TRUE(actions.m_openAction->isEnabled());

    ASSERT_TRUE(load(fixture()));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("fixture.png (RGB/8, 64x48)")))
        << window->windowTitle().toStdString();
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("NUVRA Lentiko v.")));
    // The mode's first preview job may hold the window for a moment: the commands come back after it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return actions.m_saveAction->isEnabled(); }, LoadTimeoutMs));
    EXPECT_TRUE(actions.m_printAction->isEnabled());
    EXPECT_TRUE(actions.m_runAction->isEnabled());
    EXPECT_TRUE(ui.btnShare->isEnabled());
    EXPECT_TRUE(ui.btnFileSave->isEnabled()) << "the button follows its action";
    EXPECT_TRUE(ui.mainView->BaseImageExist());
    EXPECT_TRUE(ui.mainView->updatesEnabled()) << "the views were left without updates after the attach";
    EXPECT_FALSE(PluginUI::fileOperationBusy());
}

// The setting is read for every dialog: switching it applies to the next one without a restart.
TEST_F(MainWindow, EachDialogFollowsTheSystemFileDialogSetting)
{
    using Document::FileFormat::NuvraLoadFileDialog;
    using Document::FileFormat::NuvraSaveFileDialog;
    Nuvra::Platform::SettingsStore& store = Platform::ApplicationSettings::store();
    const QString key = QStringLiteral("SystemFileDialog");
    const std::shared_ptr<Document::FileFormat::FileDialogFactory> factory = makeFileDialogFactory();
    Document::FileFormat::FileFormatManager* registry = window->formatManager();
    const DataStorage::PixelPlane plane;
    Document::snapshots_t snapshots;
    for (const bool system : { false, true, false }) {
        store.setValue(key, system);
        EXPECT_EQ(systemFileDialogsChosen(), system);
        const auto load = factory->CreateLoadDialog(window.get(), registry, dir.path(), true);
        const auto save = factory->CreateSaveDialog(
            window.get(), registry, nullptr, dir.path(), QStringLiteral("out.jpg"), &snapshots, plane);
        EXPECT_EQ(dynamic_cast<NuvraLoadFileDialog*>(load.get()) == nullptr, system) << system;
        EXPECT_EQ(dynamic_cast<NuvraSaveFileDialog*>(save.get()) == nullptr, system) << system;
    }
    store.remove(key);
}

TEST_F(MainWindow, TheRegistryHoldsTheBuildsFormatsOnce)
{
    // The formats of the build switches, each once; Radiance HDR is switched off in this build.
    std::set<std::string> filters;
    for (const Document::FileFormat::FileFormatBase* format : window->formatManager()->Formats()) {
        EXPECT_TRUE(filters.insert(format->FilterString()).second) << format->FilterString();
        EXPECT_STRNE(format->DefaultExtension(), "hdr");
    }
    EXPECT_EQ(filters.size(), Document::FileFormat::FileFormatManager().Formats().size());
}

TEST_F(MainWindow, OpenWithoutAPathAsksTheOpenDialog)
{
    dialogs->openPath = fixture();
    ASSERT_TRUE(load(QString()));
    EXPECT_EQ(documentName(), QStringLiteral("fixture.png"));

    // A cancelled dialog leaves everything as it was and frees the window for the next command.
    dialogs->openPath.clear();
    window->loadImage(dir.filePath(QStringLiteral("missing.png")));
    EXPECT_FALSE(PluginUI::fileOperationBusy());
    EXPECT_EQ(documentName(), QStringLiteral("fixture.png"));
}

TEST_F(MainWindow, SavedJpegReloadsWithTheSamePixelsWithinJpegError)
{
    const QImage original = photoLike(64, 48);
    ASSERT_TRUE(load(writeImage(QStringLiteral("fixture.png"), original)));
    dialogs->savePath = dir.filePath(QStringLiteral("saved.jpg"));
    dialogs->quality = 95;
    ASSERT_TRUE(save());
    // What was saved is the current mode's full-size result.
    QImage result;
    DataStorage::DataStorage2QImage(result, window->modeResultPlane(), true);
    result = result.convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(result.size(), original.size());

    QImage reloaded(dialogs->savePath);
    ASSERT_FALSE(reloaded.isNull());
    ASSERT_EQ(reloaded.size(), original.size());
    reloaded = reloaded.convertToFormat(QImage::Format_RGB888);
    int worst = 0;
    double total = 0;
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width() * 3; ++x) {
            const int d = std::abs(int(result.constScanLine(y)[x]) - int(reloaded.constScanLine(y)[x]));
            worst = std::max(worst, d);
            total += d;
        }
    EXPECT_LE(worst, 24);
    EXPECT_LE(total / (original.width() * original.height() * 3), 3.0);

    // The next save proposes the file just written, and the result now counts as saved.
    ASSERT_TRUE(load(fixture()));
    EXPECT_EQ(documentName(), QStringLiteral("fixture.png")) << "a saved result reopens without a question";
}

TEST_F(MainWindow, CorruptFileShowsTheMessageAndKeepsTheOpenDocument)
{
    ASSERT_TRUE(load(fixture()));
    const QString title = window->windowTitle();
    QFile corrupt(dir.filePath(QStringLiteral("corrupt.png")));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0", 18) + QByteArray(40, '\x7f'));
    corrupt.close();

    QString boxTitle;
    QString boxText;
    onNextModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxTitle = box->windowTitle();
            boxText = box->text();
        }
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_FALSE(load(corrupt.fileName()));
    EXPECT_TRUE(boxTitle.startsWith(QStringLiteral("NUVRA Lentiko v."))) << boxTitle.toStdString();
    EXPECT_FALSE(boxText.isEmpty());
    EXPECT_EQ(documentName(), QStringLiteral("fixture.png"));
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_FALSE(PluginUI::fileOperationBusy());
    // The mode's preview job may still hold the window: Save comes back when it ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->actionSet().m_saveAction->isEnabled(); }, LoadTimeoutMs));
}

// The answers to the save-changes question when a second image is opened over an unsaved result.
struct QuestionCase
{
    const char* name;
    const char* button; // the button's text without its mnemonic
    bool saveSucceeds; // when the answer is Save: whether the chosen target can be written
    bool secondOpened;
    int saveDialogs;
};

class SaveChangesQuestion : public MainWindow, public ::testing::WithParamInterface<QuestionCase>
{
};

TEST_P(SaveChangesQuestion, ProtectsTheUnsavedResult)
{
    const QuestionCase& c = GetParam();
    ASSERT_TRUE(load(fixture()));
    ASSERT_TRUE(runToResult());
    const QString second = writeImage(QStringLiteral("second.png"), photoLike(32, 40));
    dialogs->savePath = c.saveSucceeds ? dir.filePath(QStringLiteral("result.jpg"))
                                       : dir.filePath(QStringLiteral("no-such-folder/result.jpg"));
    bool asked = false;
    onNextModal([&](QWidget* question) {
        asked = true;
        for (QPushButton* button : question->findChildren<QPushButton*>())
            if (button->text().remove(QLatin1Char('&')) == QLatin1String(c.button))
                button->click();
        if (!c.saveSucceeds) // the save's error box
            onNextModal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    });
    QSignalSpy loads(window.get(), &PluginUI::loadFinished);
    window->loadImage(second);
    if (c.secondOpened)
        ASSERT_TRUE(loads.wait(LoadTimeoutMs));
    else
        QTest::qWait(50);
    EXPECT_TRUE(asked);
    EXPECT_EQ(dialogs->saveDialogs, c.saveDialogs);
    EXPECT_EQ(documentName(), c.secondOpened ? QStringLiteral("second.png") : QStringLiteral("fixture.png"));
    EXPECT_FALSE(PluginUI::fileOperationBusy());
    if (!c.secondOpened) {
        // Nothing was lost: the result still asks before it is dropped.
        onNextModal([](QWidget* question) { QTest::keyClick(question, Qt::Key_Escape); });
        EXPECT_FALSE(window->checkReadyAndQuest());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveChangesQuestion,
    ::testing::Values(QuestionCase { "CancelKeepsEverything", "Cancel", true, false, 0 },
        QuestionCase { "DontSaveOpensTheSecond", "Don't save", true, true, 0 },
        QuestionCase { "SaveThenOpens", "Save", true, true, 1 },
        QuestionCase { "FailedSaveKeepsTheResult", "Save", false, false, 1 }),
    [](const ::testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindow, CancelledSaveDialogFromTheQuestionAbandonsTheOpen)
{
    ASSERT_TRUE(load(fixture()));
    ASSERT_TRUE(runToResult());
    dialogs->savePath.clear();
    onNextModal([](QWidget* question) {
        for (QPushButton* button : question->findChildren<QPushButton*>())
            if (button->text().remove(QLatin1Char('&')) == QLatin1String("Save"))
                button->click();
    });
    window->loadImage(writeImage(QStringLiteral("second.png"), photoLike(32, 40)));
    QTest::qWait(50);
    EXPECT_EQ(documentName(), QStringLiteral("fixture.png"));
    EXPECT_FALSE(PluginUI::fileOperationBusy());
}

// Quit is the File menu's last item, on the platform's key, and goes through the window's close
// handling: an unsaved result is asked about, and Cancel keeps the window and the result.
struct QuitCase
{
    const char* name;
    bool unsavedResult;
    const char* button; // the answer to the save-changes question; null: no question expected
    bool windowStays;
};

class QuitKey : public MainWindow, public ::testing::WithParamInterface<QuitCase>
{
};

TEST_P(QuitKey, ClosesThroughTheSaveChangesQuestion)
{
    const QuitCase& c = GetParam();
    QAction* quit = window->actionSet().m_quitAction;
    const QList<QAction*> file = window->actionSet().m_fileMenu->actions();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(file.last(), quit);
    EXPECT_EQ(quit->shortcut(), QKeySequence(QKeySequence::Quit));
    EXPECT_FALSE(quit->shortcut().isEmpty());
    QMenu* menu = window->actionSet().m_fileMenu;
    menu->popup(window->mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    menu->grab().save(Nuvra::Test::testPath("screenshots", u"/mainwindow-file-menu.png"));
    menu->hide();
    // The sharpening mode, whatever mode the tests before left stored: there a picture without a
    // result has nothing to save (the blur modes always count theirs as unsaved).
    QComboBox* modes = window->form().modeCombo;
    const int first = modes->findData(PluginUI::FirstMode);
    modes->setCurrentIndex(first);
    emit modes->activated(first);
    ASSERT_TRUE(load(fixture()));
    ASSERT_EQ(window->currentMode(), PluginUI::FirstMode);
    // The mode starts its first preview from the event loop after the load: Run and the key come
    // after it.
    QTest::qWait(SettleMs);
    if (c.unsavedResult) {
        ASSERT_TRUE(runToResult());
    }
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    bool asked = false;
    // The question is answered as the case says; one that should not come is answered with Cancel,
    // so that the checks below fail instead of the test hanging. The watch ends with the test.
    const QLatin1String answer(c.button ? c.button : "Cancel");
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* question = QApplication::activeModalWidget();
        if (!question || asked)
            return;
        asked = true;
        for (QPushButton* button : question->findChildren<QPushButton*>())
            if (button->text().remove(QLatin1Char('&')) == answer)
                button->click();
    });
    watch.start();
    QSignalSpy triggered(quit, &QAction::triggered);
    QTest::keySequence(window.get(), quit->shortcut());
    EXPECT_EQ(triggered.size(), 1);
    // The window closes once its settings are in the file, which the writer's thread puts there.
    if (c.windowStays)
        QTest::qWait(50);
    else
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, RunWaitMs));
    EXPECT_EQ(asked, c.button != nullptr);
    EXPECT_EQ(window->isVisible(), c.windowStays);
    EXPECT_EQ(documentName(), QStringLiteral("fixture.png"));
    if (c.windowStays) {
        // The result still asks before it is dropped.
        onNextModal([](QWidget* question) { QTest::keyClick(question, Qt::Key_Escape); });
        EXPECT_FALSE(window->checkReadyAndQuest());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, QuitKey,
    ::testing::Values(QuitCase { "NothingToSaveClosesAtOnce", false, nullptr, false },
        QuitCase { "CancelKeepsTheProgramRunning", true, "Cancel", true },
        QuitCase { "DontSaveCloses", true, "Don't save", false }),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

// The navigator's zoom field tells the zoom of the image window, whatever set it: the fit after an
// open, the window's own zoom commands, the navigator's buttons.
TEST_F(MainWindow, NavigatorZoomFieldShowsTheWindowsZoom)
{
    const Ui::PluginUIClass& ui = window->form();
    ASSERT_TRUE(load(writeImage(QStringLiteral("wide.png"), photoLike(2400, 1600))));
    const auto expected = [&] { return QStringLiteral("%1%").arg(std::round(ui.mainView->ImageZoom() * 1000) / 10); };
    const auto field = [&] { return ui.mainNavigator->zoomCombo()->currentText(); };
    // The whole text shows: a line edit too narrow for it scrolls to its end, cutting digits off.
    const auto shownWhole = [&] {
        const QLineEdit* edit = ui.mainNavigator->zoomCombo()->lineEdit();
        const QMargins margins = edit->textMargins();
        constexpr int lineEditInnerMargins = 4;
        return edit->fontMetrics().horizontalAdvance(edit->text()) + lineEditInnerMargins + margins.left()
            + margins.right()
            <= edit->width();
    };
    QTest::qWait(200);
    const struct
    {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        { "fitted after the open", [] {} },
        { "window at 100%", [&] { ui.mainView->SetImageZoom(1.0); } },
        { "window zoomed out", [&] { window->zoomOut(); } },
        { "navigator zoom-in button", [&] { ui.mainNavigator->zoomInButton()->click(); } },
        { "navigator zoom-out button", [&] { ui.mainNavigator->zoomOutButton()->click(); } },
        { "fitted again", [&] { ui.mainView->Fit2Viewport(false); } },
    };
    for (const auto& step : steps) {
        step.act();
        QTest::qWait(100);
        EXPECT_EQ(field(), expected()) << step.name;
        EXPECT_TRUE(shownWhole()) << step.name << ": \"" << field().toStdString() << "\" is cut";
    }
    EXPECT_LT(ui.mainView->ImageZoom(), 1.0) << "the photo is larger than the view, so it is fitted";
    window->grab().save(Nuvra::Test::testPath("screenshots", u"/mainwindow-navigator.png"));
}

// The software renderer of the test's X server compiles its shaders the first time a window draws
// with a new state (about 0.3 s under the sanitizers, whatever the picture's size), so a smaller
// photo is opened and saved first: the large one then meets only what grows with its size. The
// save's wait includes the full-size result of the sharpening mode, which runs meanwhile.
// CTest runs it with the machine to itself, as one of the large window cases.
TEST_F(MainWindow, LargePhotoLoadsAndSavesWhileTheEventLoopKeepsTurning)
{
    const auto openAndSave = [&](const QString& name, const QImage& image, bool measured) {
        const QString path = writeImage(name + QStringLiteral(".jpg"), image, "JPEG");
        // A busy disk: the settings the open and the save change must not be written on this thread.
        std::optional<Nuvra::Test::SlowDisk> disk;
        if (measured)
            disk.emplace(SlowDiskMs);
        qint64 gap[2] = {};
        qint64 cpu = 0;
        {
            LoopGapMeter meter;
            ASSERT_TRUE(load(path));
            // The first frames of the new photo belong to the open as the user sees it.
            QTest::qWait(FirstFramesMs);
            gap[0] = meter.longestMs();
            cpu += meter.cpuMs();
        }
        dialogs->savePath = dir.filePath(name + QStringLiteral("-saved.jpg"));
        {
            LoopGapMeter meter;
            ASSERT_TRUE(save());
            gap[1] = meter.longestMs();
            cpu += meter.cpuMs();
        }
        RecordProperty((name + QStringLiteral("_load_gap_ms")).toStdString(), int(gap[0]));
        RecordProperty((name + QStringLiteral("_save_gap_ms")).toStdString(), int(gap[1]));
        if (measured) {
            // The work that sets the build's factor (LoopGapMeter::BuildFactor).
            RecordProperty("gui_thread_cpu_ms", int(cpu));
            if (LoopGapMeter::Comparable) {
                EXPECT_LT(gap[0], LoopGapMeter::limitMs(LongestGapMs)) << "load";
                EXPECT_LT(gap[1], LoopGapMeter::limitMs(LongestGapMs)) << "save";
            }
            EXPECT_EQ(disk->callsOnOwnThread(), 0) << "the window's thread waited for the disk";
        }
        EXPECT_EQ(QImage(dialogs->savePath).size(), image.size());
    };
    openAndSave(QStringLiteral("first"), photoLike(2400, 1600), false);
    openAndSave(QStringLiteral("large"), photoLike(6000, 4000), true);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("large.jpg (RGB/8, 6000x4000)")));
    // Fitted once the composite came from the scene graph's thread.
    const GPU::FastViewport* view = window->form().mainView->MasterViewport();
    // A fitted zoom is kept in steps of 0.1 %, as the view rounds it.
    const double fit = std::min(view->width() / 6000.0, view->height() / 4000.0);
    EXPECT_DOUBLE_EQ(window->form().mainView->ImageZoom(), std::round(fit * 1000.0) / 1000.0);
    window->grab().save(Nuvra::Test::testPath("screenshots", u"/mainwindow.png"));
}

// Closing the window while a load runs cancels the load and closes once it has ended; the GUI
// thread never waits for the load thread (a DNG whose opcodes fill their budget loads for seconds
// unless it is cancelled).
TEST_F(MainWindow, ClosingWhileAFileLoadsCancelsTheLoadAndNeverWaits)
{
    const QString path = Nuvra::Test::Dng::makeDng("slow", Nuvra::Test::Dng::opcodesFillingTheBudget());
    ASSERT_FALSE(path.isEmpty());
    QSignalSpy finished(window.get(), &PluginUI::loadFinished);
    window->loadImage(path);
    ASSERT_TRUE(PluginUI::fileOperationBusy());
    // Well into the opcode lists.
    QTest::qWait(1000);
    ASSERT_TRUE(finished.isEmpty());
    qint64 gap = 0;
    {
        LoopGapMeter meter;
        window->close();
        // A hang guard, not a figure (bench_hostilefiles measures it).
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 10000));
        gap = meter.longestMs();
    }
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_FALSE(PluginUI::fileOperationBusy());
    if (LoopGapMeter::Comparable) {
        EXPECT_LT(gap, LoopGapMeter::limitMs(LongestGapMs));
    }
}

TEST(MainWindowForm, LimitsAndRetranslationKeepTheState)
{
    Nuvra::Test::mainWindowApplication();
    PluginUI window;
    const Ui::PluginUIClass& ui = window.form();
    EXPECT_EQ(window.objectName(), QStringLiteral("PluginUIClass"));
    EXPECT_EQ(window.minimumSize(), QSize(PluginUI::FormWidth, PluginUI::FormHeight));
    window.resize(2000, 1200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Fixed widths follow the interface scale (rounded either way) and not the window's size; the
    // right column is wider where its panels' texts need more at this scale.
    EXPECT_GE(ui.frameRight->width(), GUI::StyleLink::scaled(270) - 1);
    EXPECT_NEAR(ui.toolsPanel->width(), GUI::StyleLink::scaled(31), 1);
    const int right = ui.frameRight->width();
    const int tools = ui.toolsPanel->width();
    window.resize(1200, 800);
    QTest::qWait(20);
    EXPECT_EQ(ui.frameRight->width(), right);
    EXPECT_EQ(ui.toolsPanel->width(), tools);

    ui.modeCombo->setCurrentIndex(2);
    const QStringList items = [&] {
        QStringList texts;
        for (int i = 0; i < ui.modeCombo->count(); ++i)
            texts << ui.modeCombo->itemText(i) + QString::number(ui.modeCombo->itemData(i).toInt());
        return texts;
    }();
    window.setLang(QStringLiteral("en"));
    window.setLang(QStringLiteral("en"));
    EXPECT_EQ(ui.modeCombo->count(), PluginUI::ModeCount);
    EXPECT_EQ(ui.modeCombo->currentIndex(), 2);
    EXPECT_TRUE(ui.btnShowStroke->isChecked());
    EXPECT_EQ(ui.stackedParams->currentIndex(), 0);
    EXPECT_EQ(ui.btnFileLoad->toolButtonStyle(), Qt::ToolButtonIconOnly);
    for (const QToolButton* button : { ui.btnFileLoad, ui.btnFileSave, ui.btnShare, ui.btnRun, ui.btnOption })
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
    EXPECT_FALSE(ui.btnFileLoad->toolTip().isEmpty());
    EXPECT_EQ(ui.btnFileLoad->toolTip(), ui.btnFileLoad->defaultAction()->toolTip());
    for (int i = 0; i < ui.modeCombo->count(); ++i)
        EXPECT_EQ(ui.modeCombo->itemText(i) + QString::number(ui.modeCombo->itemData(i).toInt()), items[i]);
}

struct DpiCase
{
    const char* name;
    QVariant unit, x, y;
    std::pair<double, double> expected;
};

class ImageDpi : public ::testing::TestWithParam<DpiCase>
{
};

TEST_P(ImageDpi, ReadsTheResolutionOrFallsBack)
{
    const DpiCase& c = GetParam();
    Document::shared_ptr<Document::MetaData> metadata(new Document::MetaData());
    auto& section = metadata.ExclusiveData()->rwGetSection("/STD");
    for (const auto& [key, value] :
        { std::pair { "ResolutionUnit", c.unit }, std::pair { "XResolution", c.x }, std::pair { "YResolution", c.y } })
        if (value.isValid())
            section.ExclusiveData()->SetValue(key, value);
    const auto dpi = PluginUI::imageDpi(metadata, { 96, 97 });
    EXPECT_DOUBLE_EQ(dpi.first, c.expected.first);
    EXPECT_DOUBLE_EQ(dpi.second, c.expected.second);
}

INSTANTIATE_TEST_SUITE_P(Units, ImageDpi,
    ::testing::Values(DpiCase { "Inch", 2, 300, 300, { 300, 300 } },
        DpiCase { "Centimetre", 3, 118, 118, { 299.72, 299.72 } },
        DpiCase { "InchBelowTheLeast", 2, 70, 300, { 96, 97 } },
        DpiCase { "CentimetreBelowTheLeast", 3, 27, 118, { 96, 97 } },
        DpiCase { "UnknownUnit", 1, 300, 300, { 96, 97 } }, DpiCase { "MissingValue", 2, 300, QVariant(), { 96, 97 } }),
    [](const ::testing::TestParamInfo<DpiCase>& info) { return std::string(info.param.name); });

} // namespace test_mainwindow
