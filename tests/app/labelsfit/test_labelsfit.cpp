// The main window in each of the eight languages as a user meets it on a 1366 x 768 screen: the
// panels of the five modes, the crop panel, the print panel, Preferences, the batch dialogs, the save
// dialog with each format's options, the open dialog and the preset dialogs. No
// label, button, check box, group title, tab or combo box item may be wider than the room it gets;
// each failure names the language, the place, the text and the pixels. German and Japanese
// screenshots go to the build folder.

#include "app/mainwindow/mainwindowfixture.h"

#include "app/batch/batchprogressui.h"
#include "app/batch/batchui.h"
#include "app/mainwindow/optionsui.h"
#include "crop/croptoolui.h"
#include "document/snapshots.h"
#include "filedialogs/filedialogwrappers.h"
#include "filedialogs/nuvrafiledialog.h"
#include "filters/presets/presetdlg.h"
#include "formats/fileformatmanager.h"
#include "print/printerbackend.h"
#include "print/printfiltercommon.h"

#include "support/clippedtexts.h"
#include "support/pdfprinters.h"
#include "support/testpaths.h"
#include "ui_croptoolui.h"
#include "ui_pluginui.h"

#include <QtCore/QDir>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace test_labelsfit {

using namespace Nuvra;

// Ten minutes in milliseconds. It is only an upper limit: each wait that uses it ends as soon as
// its condition holds.
constexpr int WaitMs = 600000;
// Codes as switchLanguage takes them and currentLanguage gives them back. The Japanese one is
// "jp", and shoot() compares with that same spelling.
const char* const Languages[] = { "en", "de", "fr", "es", "ru", "it", "pt", "jp" };

// Both tests gather misfits in `clipped` and check it once at their end, so a single run lists the
// misfits of all languages instead of stopping at the first.
class LabelsFit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::mainWindowApplication();
        ASSERT_TRUE(dir.isValid());
        photo = dir.filePath(QStringLiteral("photo.png"));
        ASSERT_TRUE(Nuvra::Test::gradientImage(300, 200).save(photo));
        dialogs = std::make_shared<Nuvra::Test::ScriptedDialogs>();
        printers = std::make_shared<Nuvra::Test::PdfPrinters>();
        printers->folder = dir.path();
    }
    void TearDown() override
    {
        // The window goes first, while the folder, dialogs and printers it was given still exist.
        // The language belongs to the application object, which outlives the test, so English is
        // put back for whatever runs next.
        window.reset();
        NuvraApplication::instance()->switchLanguage(QStringLiteral("en"));
    }

    // A main window made in the current language, as it first opens, with the photo loaded.
    void openWindow()
    {
        window = std::make_unique<PluginUI>();
        window->formatManager()->SetDialogFactory(dialogs);
        window->formatManager()->SetSilentMode(true);
        window->setPrinterBackend(printers);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The spy must exist before loadImage(), which may emit the signal before it returns.
        // QSignalSpy::wait() counts only new emissions, so a signal already caught is looked for
        // first.
        QSignalSpy finished(window.get(), &PluginUI::loadFinished);
        window->loadImage(photo);
        ASSERT_TRUE(!finished.isEmpty() || finished.wait(WaitMs));
        ASSERT_TRUE(finished.first().first().toBool());
        // The end of loading is not taken to mean that the view already has the picture; this
        // waits for the view itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->form().mainView->BaseImageExist(); }, WaitMs));
    }
    void switchMode(int mode)
    {
        Ui::PluginUIClass& ui = window->form();
        // Looks the mode up by the data stored with the item, not by its position; findData gives
        // -1 when there is no such item.
        const int index = ui.modeCombo->findData(mode);
        ASSERT_GE(index, 0);
        ui.modeCombo->setCurrentIndex(index);
        // QComboBox emits activated only when a user picks an item, not on setCurrentIndex(), so
        // the slot is called by hand.
        window->my_modeCombo_activated(index);
        ASSERT_EQ(window->currentMode(), mode);
        // The mode number changes first. The panel is worth measuring only once the work space
        // holds the very filter object of that mode.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window->workSpace().Filter().get() == window->modeFilter(mode).get(); }, WaitMs));
        settle();
    }
    // Runs the event loop for about 50 ms, in five turns, so that posted layout and paint events,
    // and those they post in turn, are handled before anything is measured.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(10);
    }
    // Records what does not fit in `top`; German and Japanese screenshots of it.
    void look(const std::string& language, const char* place, QWidget* top)
    {
        // Misfits are only recorded here, as in `de: crop: <widget>: "<text>" needs 120 px, gets
        // 100`; the tests fail on them later.
        for (const Nuvra::Test::ClippedText& c : Nuvra::Test::clippedTexts(top)) {
            std::ostringstream line;
            line << language << ": " << place << ": " << c.where << ": \"" << c.text << "\" needs " << c.needs
                 << " px, gets " << c.gets;
            clipped.push_back(line.str());
        }
        shoot(language, place, top);
    }
    static void shoot(const std::string& language, const char* place, QWidget* widget)
    {
        // An exact comparison: the live switch test passes names such as "de (switched)", so its
        // calls of look() write no screenshots and leave those of the other test alone.
        if (language != "de" && language != "jp")
            return;
        const QString folder = Nuvra::Test::testPath("screenshots");
        QDir().mkpath(folder);
        // Place "crop" in German gives labelsfit-crop-de.png. A place name used twice for one
        // language would overwrite the first picture.
        widget->grab().save(folder
            + QStringLiteral("/labelsfit-%1-%2.png").arg(QLatin1String(place), QString::fromStdString(language)));
    }
    // The save dialog with each format's options panel, and the open dialog.
    void lookAtFileDialogs(const std::string& language)
    {
        using namespace Document::FileFormat;
        // The save dialog wants snapshots and pixel data; an empty list and a small 64 x 48 RGB
        // plane of 8 bits are enough to lay it out.
        const Document::snapshots_t snapshots;
        const DataStorage::PixelPlane plane(DataStorage::ChannelSet::standardChannels(DataStorage::CsRGB, false),
            DataStorage::TypeU8, SizeT<int>(64, 48));
        for (const char* extension : { "jpg", "png", "tif", "bmp" }) {
            const FileFormatBase* format = window->formatManager()->GetCodec(
                QString::fromLatin1(extension), FileFormatManager::ActionSave, 64, true);
            ASSERT_TRUE(format) << extension;
            NuvraSaveFileDialog save(window.get(), window->formatManager(), format, dir.path(),
                QStringLiteral("photo.") + extension, snapshots, plane);
            // Shown with show(), which returns at once, so the code below can open the options
            // panel and measure the dialog while it is up.
            save.window()->show();
            save.ShowOptionsPanel();
            settle();
            look(language, ("save-" + std::string(extension)).c_str(), save.window());
            save.HideOptionPanel();
            save.window()->hide();
        }
        NuvraFileDialog open(window.get());
        open.setAcceptMode(QFileDialog::AcceptOpen);
        open.setFileMode(QFileDialog::ExistingFile);
        open.setDirectory(dir.path());
        open.show();
        settle();
        look(language, "open", &open);
    }
    void lookAtPresetDialogs(const std::string& language)
    {
        for (const bool import : { true, false }) {
            PresetDlg dialog(import, window.get());
            dialog.show();
            settle();
            look(language, import ? "preset-import" : "preset-export", &dialog);
        }
    }
    // Opens a dialog with `command`, looks at it and closes it.
    template <class Dialog> void lookAtDialog(const std::string& language, const char* place, QAbstractButton* command)
    {
        // The handler is set before the click and closes the dialog itself with reject(), so a
        // click that runs a modal dialog can return. `seen` is read straight after the click, so
        // the dialog has to open during it.
        bool seen = false;
        const auto watch = Nuvra::Test::onNext<Dialog>([&](Dialog* dialog) {
            settle();
            look(language, place, dialog);
            seen = true;
            dialog->reject();
        });
        command->click();
        EXPECT_TRUE(seen) << language << ": " << place << " did not open";
    }

    // QTemporaryDir removes the folder and what is in it when the fixture is destroyed.
    QTemporaryDir dir;
    QString photo;
    std::shared_ptr<Nuvra::Test::ScriptedDialogs> dialogs;
    std::shared_ptr<Nuvra::Test::PdfPrinters> printers;
    std::unique_ptr<PluginUI> window;
    // One line for each misfit. Google Test makes a new fixture for each test, so it starts empty.
    std::vector<std::string> clipped;
};

TEST_F(LabelsFit, EveryTextOfTheWindowItsPanelsAndDialogsFitsInEveryLanguage)
{
    for (const char* code : Languages) {
        const std::string language = code;
        SCOPED_TRACE(language);
        NuvraApplication::instance()->switchLanguage(QString::fromLatin1(code));
        ASSERT_EQ(NuvraApplication::instance()->currentLanguage(), QString::fromLatin1(code));
        openWindow();
        // Indexed by the mode's own number, with a blank at 0. The names must follow the order of
        // the modes, and a mode numbered above 5 needs an entry here, since the loop runs up to
        // and including ModeCount.
        const char* const modePlaces[] = { "", "sharpening", "tilt-shift", "iris-blur", "motion-blur", "radial-blur" };
        for (int mode = PluginUI::FirstMode; mode <= PluginUI::ModeCount; ++mode) {
            switchMode(mode);
            look(language, modePlaces[mode], window.get());
            shoot(language, (modePlaces[mode] + std::string("-panel")).c_str(),
                window->modeFilter(mode)->MakePropertyUI());
        }

        // The loop above leaves the last mode active; crop and print are looked at from the first
        // one.
        switchMode(PluginUI::FirstMode);
        window->cropAction()->trigger();
        ASSERT_TRUE(window->inCropMode());
        settle();
        look(language, "crop", window.get());
        shoot(language, "crop-panel", window->cropPanel());
        // Crop mode is left through its own Cancel button, and the wait makes sure it has ended
        // before printing starts.
        window->cropPanel()->form().btnCropCancel->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->inCropMode(); }, WaitMs));

        window->form().btnPrint->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->inPrintMode(); }, WaitMs));
        settle();
        look(language, "print", window.get());
        shoot(language, "print-panel", window->printFilter()->Panel());
        // Emits the filter's own signal in place of a click on a close button, then waits until
        // print mode is left.
        Q_EMIT window->printFilter()->CloseClicked();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->inPrintMode(); }, WaitMs));

        lookAtDialog<OptionsUI>(language, "preferences", window->form().btnOption);
        lookAtDialog<BatchUI>(language, "batch", window->form().btnBatch);
        {
            // Made directly, without running a batch. The block destroys it before window.reset()
            // below destroys the window it was given.
            BatchProgressUI progress(window.get());
            progress.show();
            settle();
            look(language, "batch-progress", &progress);
            progress.hide();
        }
        lookAtFileDialogs(language);
        lookAtPresetDialogs(language);
        // The next language gets a window built from scratch in that language, not one translated
        // afterwards.
        window.reset();
    }
    std::string all;
    for (const std::string& line : clipped)
        all += line + "\n";
    EXPECT_TRUE(clipped.empty()) << clipped.size() << " texts do not fit:\n" << all;
}

// A window made in English follows a live switch: its panels take the new texts and the column
// the room they need.
TEST_F(LabelsFit, ALiveSwitchKeepsTheTextsWhole)
{
    NuvraApplication::instance()->switchLanguage(QStringLiteral("en"));
    // Opened once, before the loop: the same window goes through all the switches, which is what
    // sets this test apart from the one above.
    openWindow();
    for (const char* code : Languages) {
        // The suffix tells these failures from those of windows made in the language.
        const std::string language = std::string(code) + " (switched)";
        SCOPED_TRACE(language);
        NuvraApplication::instance()->switchLanguage(QString::fromLatin1(code));
        settle();
        look(language, "sharpening", window.get());
        // Each round enters and leaves crop, then print, and ends back in the plain window, so the
        // next switch starts from the same state.
        window->cropAction()->trigger();
        ASSERT_TRUE(window->inCropMode());
        settle();
        look(language, "crop", window.get());
        window->cropPanel()->form().btnCropCancel->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->inCropMode(); }, WaitMs));
        window->form().btnPrint->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->inPrintMode(); }, WaitMs));
        settle();
        look(language, "print", window.get());
        Q_EMIT window->printFilter()->CloseClicked();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->inPrintMode(); }, WaitMs));
    }
    std::string all;
    for (const std::string& line : clipped)
        all += line + "\n";
    EXPECT_TRUE(clipped.empty()) << clipped.size() << " texts do not fit:\n" << all;
}

} // namespace test_labelsfit
