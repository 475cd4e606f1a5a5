// The print and share commands in the real main window: the print state and its undoing in each
// split arrangement, a print without a document, one print panel over many prints with nothing
// left connected, the share dialog on the current mode's result against a loopback service, and
// both commands waiting for a full-size result while the window keeps turning.

#include "app/mainwindow/mainwindowfixture.h"

#include "app/hotkeys.h"
#include "datastorage/tiles/datachannel.h"
#include "dataview/assistant.h"
#include "filters/sharpen/lentiko.h"
#include "gpu/fastviewport.h"
#include "print/printerbackend.h"
#include "print/printfiltercommon.h"
#include "publish/dropbox/dropboxpublisher.h"
#include "publish/makepublishdialog.h"
#include "support/scriptedservice.h"

#include "support/pdfprinters.h"
#include "support/testpaths.h"
#include "ui_pluginui.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace test_printshare {

using namespace Nuvra;
using Nuvra::Detail::DPoint;
using Nuvra::Detail::SizeT;
using Nuvra::Test::LoopGapMeter;

// An upper limit of ten minutes, not a delay: qWaitFor returns as soon as its condition holds, so
// only a failing test or a very slow machine uses it up.
constexpr int WaitMs = 600000;
// The longest time the event loop may stand still while a result is made. It is passed through
// LoopGapMeter::limitMs before it is compared.
constexpr qint64 LongestGapMs = 100;

// No test here may reach the user's own credential store through the session bus.
const bool kNoUserBus = [] {
    // Runs in the initializer of a namespace-scope constant, so the variable is set before a test
    // body can open a bus connection.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nuvra-test-no-bus");
    return true;
}();

// The Dropbox dialog aimed at the loopback service; it shows what it was handed.
class LoopbackDropbox : public Publish::DropboxPublisher
{
public:
    LoopbackDropbox(Nuvra::Test::ScriptedService& service, QWidget* parent)
    {
        // The window flags are passed on because QWidget::setParent with a parent alone resets
        // them, which would turn the dialog into a plain child widget inside the window.
        setParent(parent, windowFlags());
        // Each address set here starts with the service's base, so sign-in, token, API, upload and
        // commit requests all go to the loopback service.
        Endpoints e;
        e.authorizeUrl = service.base() + QStringLiteral("/oauth2/authorize");
        e.tokenUrl = service.base() + QStringLiteral("/oauth2/token");
        e.apiHost = service.base() + QStringLiteral("/api");
        e.uploadHost = service.base() + QStringLiteral("/content");
        e.commitHost = service.base() + QStringLiteral("/commit");
        SetEndpoints(e);
    }
    // Borrowed from the dialog and possibly null, so the caller checks it and reads it while the
    // dialog is still open.
    const DataStorage::DataPyramid* source() const { return pyramid; }
};

// Computed from the coordinates alone, so the same size gives the same picture in each run.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        // QImage pads its rows to a multiple of four bytes, so each row's start is asked for
        // instead of being computed from the width.
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // Hard edges, so that sharpening visibly changes the result.
            const bool cell = ((x / 8) + (y / 8)) % 2 == 0;
            // Cells of 8 by 8 pixels: at y = 0, x = 7 gives 0 + 0, even, so 200, and x = 8 gives 1
            // + 0, odd, so 60.
            row[3 * x] = uchar(cell ? 200 : 60);
            // Rises from 0 in the top row to 255 in the bottom one: for a height of 240 the last
            // row gives 255 * 239 / 239. The max keeps an image one row high from dividing by
            // zero.
            row[3 * x + 1] = uchar(255 * y / std::max(1, height - 1));
            row[3 * x + 2] = uchar((x * 7 + y * 13) % 256);
        }
    }
    return image;
}

// Copies one channel into a buffer without gaps between rows, so two channels can be compared byte
// by byte however their planes store them. The plane must have the channel.
std::vector<std::uint8_t> bytesOf(const DataStorage::PixelPlane& plane, DataStorage::Channel code)
{
    const DataStorage::DataChannel& channel = *plane.channelReadOnly(code);
    const SizeT<int> size = channel.size();
    // Each factor is widened before the multiplication, so the product isn't computed in int.
    std::vector<std::uint8_t> bytes(std::size_t(size.width) * std::size_t(size.height));
    DataStorage::getData(
        channel, Detail::RectT<int>(0, 0, size.width, size.height), bytes.data(), unsigned(size.width));
    return bytes;
}

bool samePixels(const DataStorage::PixelPlane& a, const DataStorage::PixelPlane& b)
{
    // Checked first because equal byte counts don't mean equal shapes: 240 by 160 and 160 by 240
    // both give 38400 bytes per channel.
    if (a.size() != b.size())
        return false;
    // Only the three colour channels count; a difference in another channel goes unnoticed here.
    for (DataStorage::Channel code : { DataStorage::ChRed, DataStorage::ChGreen, DataStorage::ChBlue })
        if (bytesOf(a, code) != bytesOf(b, code))
            return false;
    return true;
}

class PrintShare : public Nuvra::Test::ShownMainWindow
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the lines below use its directory and window.
        ShownMainWindow::SetUp();
        printers = std::make_shared<Nuvra::Test::PdfPrinters>();
        printers->folder = dir.path();
        window->setPrinterBackend(printers);
    }
    QString write(const QString& name, const QImage& image) const
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    void switchMode(int mode)
    {
        Ui::PluginUIClass& ui = window->form();
        const int index = ui.modeCombo->findData(mode);
        ui.modeCombo->setCurrentIndex(index);
        // setCurrentIndex doesn't emit activated, so the slot that really changes the mode is
        // called directly.
        window->my_modeCombo_activated(index);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(window->currentMode(), mode);
        // Without a document the workspace isn't waited for, which allows a mode to be chosen
        // before the first photo is opened.
        if (!window->hasDocument())
            return;
        // The workspace may take over the mode's filter only after the event loop has turned. A
        // command given earlier could still act on the filter of the mode before.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window->workSpace().Filter().get() == window->modeFilter(mode).get(); }, WaitMs));
    }
    // Presses Print and waits for the print panel; the longest event-loop gap meanwhile in `gap`.
    bool print(qint64* gap = nullptr)
    {
        // Started before the click, so time spent inside the click itself counts as a gap too.
        LoopGapMeter meter;
        window->form().btnPrint->click();
        // The click may return before the panel is there, because the full result is made first.
        // Print mode is therefore waited for.
        const bool shown = QTest::qWaitFor([&] { return window->inPrintMode(); }, WaitMs);
        if (gap)
            *gap = meter.longestMs();
        return shown;
    }
    // Emits the panel's own close signal, so the window runs the slot connected to it. Needs a
    // print filter, so call it only after a successful print().
    void closePrint() { Q_EMIT window->printFilter()->CloseClicked(); }
    void screenshot(const char* name) const
    {
        const QString folder = Nuvra::Test::testPath("screenshots");
        QDir().mkpath(folder);
        window->grab().save(folder + QStringLiteral("/") + QLatin1String(name) + QStringLiteral(".png"));
    }
    // Mode 1 must be the sharpening filter: the cast is dereferenced unchecked.
    const Document::Filters::Lentiko& sharpening() const
    {
        return *dynamic_cast<const Document::Filters::Lentiko*>(window->modeFilter(1).get());
    }

    std::shared_ptr<Nuvra::Test::PdfPrinters> printers;
};

TEST_F(PrintShare, PrintWithoutADocumentDoesNothing)
{
    // A click on a disabled button does nothing, so the button can't be used to test the command
    // behind it.
    EXPECT_FALSE(window->form().btnPrint->isEnabled());
    // The command itself, as a hot key or a menu would reach it.
    window->my_btnPrint_clicked();
    // Gives a print that starts with a delay the chance to show itself before the state is
    // checked.
    QTest::qWait(50);
    EXPECT_FALSE(window->inPrintMode());
    EXPECT_FALSE(PluginUI::fileOperationBusy());
    // The print filter is made by the first real print, not along with the window.
    EXPECT_EQ(window->printFilter(), nullptr);
    EXPECT_TRUE(window->form().serviceTopPanel->isEnabled());
}

TEST_F(PrintShare, ThePrintStateIsUndoneStepByStepInEverySplitArrangement)
{
    ASSERT_TRUE(open(write(QStringLiteral("photo.png"), photo(320, 240))));
    switchMode(2);
    Ui::PluginUIClass& ui = window->form();
    DataView::ImageWindow* view = ui.mainView;
    const struct
    {
        int splitMode;
        // Applied only in the tabbed arrangement; the other cases ignore it.
        DataView::eSplitIndex tab;
        // False leaves the view without a tool, so that "no tool" also has to come back after the
        // print.
        bool withTool;
    } cases[] = {
        { DataView::SplitModeSingle, DataView::SplitMaster, true },
        { DataView::SplitModeTabbed, DataView::SplitSlave, true },
        { DataView::SplitModeTabbed, DataView::SplitMaster, false },
        { DataView::SplitModeDivided, DataView::SplitMaster, true },
    };
    bool shot = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "split " << c.splitMode << " tab " << c.tab);
        view->SetSplitMode(c.splitMode, view->SplitDirection());
        if (c.splitMode == DataView::SplitModeTabbed)
            view->SetSplitTabbedIndex(c.tab, true);
        view->SetTool(c.withTool ? static_cast<DataView::AbstractTool*>(&window->moveTool()) : nullptr);
        // Tool and tab are read back from the view, so the checks after closing compare with what
        // it really held before the print.
        DataView::AbstractTool* tool = view->Tool();
        const DataView::eSplitIndex tab = view->SplitTabbedIndex();

        ASSERT_TRUE(print());
        EXPECT_TRUE(PluginUI::fileOperationBusy());
        EXPECT_FALSE(window->acceptDrops());
        EXPECT_FALSE(ui.serviceTopPanel->isEnabled());
        EXPECT_FALSE(ui.toolsPanel->isVisible());
        EXPECT_EQ(Nuvra::Test::hotkeysWrongWhileOnly({ QStringLiteral("Help"), QStringLiteral("About"),
                      QStringLiteral("Zoom In"), QStringLiteral("Zoom Out") }),
            QStringList());
        // Print mode shows a single view whatever the arrangement was, which is why the
        // arrangement must be restored on closing.
        EXPECT_EQ(view->SplitMode(), DataView::SplitModeSingle);
        EXPECT_NE(view->Tool(), &window->moveTool()) << "only the print panel's own tool";
        ASSERT_NE(window->printFilter(), nullptr);
        EXPECT_EQ(ui.stackedParams->currentWidget(), window->printFilter()->Panel());
        EXPECT_TRUE(view->GetAssistantRW()->RulersEnabled());
        // The rulers must follow the resolution in the document's metadata, not that of the
        // screen.
        const auto [dpiX, dpiY] = window->getImageDpi(window->workSpace().Document()->GetMetaData());
        EXPECT_EQ(view->GetAssistantRW()->GetRulersDPI(), DPoint(dpiX, dpiY));
        // Another print, an open and a save are refused meanwhile.
        window->my_btnPrint_clicked();
        window->my_btnFileLoad_clicked();
        EXPECT_EQ(dialogs->saveDialogs, 0);
        if (!shot) {
            QTest::qWait(100);
            screenshot("print_state");
            shot = true;
        }

        closePrint();
        EXPECT_FALSE(window->inPrintMode());
        EXPECT_FALSE(PluginUI::fileOperationBusy());
        EXPECT_TRUE(window->acceptDrops());
        EXPECT_TRUE(ui.serviceTopPanel->isEnabled());
        EXPECT_TRUE(ui.toolsPanel->isVisible());
        EXPECT_EQ(Nuvra::Test::hotkeysNotRestored(), QStringList());
        EXPECT_EQ(view->SplitMode(), c.splitMode);
        if (c.splitMode == DataView::SplitModeTabbed) {
            // The tab is compared only where the arrangement has tabs.
            EXPECT_EQ(view->SplitTabbedIndex(), tab);
        }
        EXPECT_EQ(view->Tool(), tool);
        EXPECT_EQ(ui.stackedParams->currentWidget(), ui.pageParams);
        // The panel must leave the stack, not merely be hidden. The print filter itself stays
        // alive, as Panel() is still called on it here.
        EXPECT_EQ(ui.stackedParams->indexOf(window->printFilter()->Panel()), -1);
        EXPECT_FALSE(view->GetAssistantRW()->RulersEnabled());
    }
    view->SetSplitMode(DataView::SplitModeSingle, view->SplitDirection());
}

TEST_F(PrintShare, TenPrintsMakeOnePanelAndLeaveNoConnectionBehind)
{
    ASSERT_TRUE(open(write(QStringLiteral("photo.png"), photo(200, 150))));
    switchMode(2);
    ASSERT_TRUE(print());
    PrintFilterCommon* filter = window->printFilter();
    ASSERT_NE(filter, nullptr);
    QWidget* panel = filter->Panel();
    closePrint();
    // Starts at 1 because the print above was the first of the ten.
    for (int i = 1; i < 10; ++i) {
        ASSERT_TRUE(print()) << i;
        // The same addresses each time show that the filter and its panel are reused, not made
        // anew.
        EXPECT_EQ(window->printFilter(), filter);
        EXPECT_EQ(filter->Panel(), panel);
        closePrint();
    }
    EXPECT_EQ(window->findChildren<PrintFilterCommon*>().size(), 1);
    // Nothing of the views still reaches the panel once it is closed.
    for (QObject* source : std::initializer_list<QObject*> {
             window->form().mainView->MasterViewport(), window->form().mainNavigator->Viewport() }) {
        if (source) {
            // With a null signal and a null slot, disconnect removes whatever links the two
            // objects and returns true if there was anything. False therefore means no connection
            // was left.
            EXPECT_FALSE(QObject::disconnect(source, nullptr, filter, nullptr));
        }
    }
    // The close is connected exactly once.
    EXPECT_TRUE(
        QObject::disconnect(filter, &PrintFilterCore::CloseClicked, window.get(), &PluginUI::my_PrintDlg_closed));
    EXPECT_FALSE(
        QObject::disconnect(filter, &PrintFilterCore::CloseClicked, window.get(), &PluginUI::my_PrintDlg_closed));
}

TEST_F(PrintShare, ShareOpensTheServiceDialogOnTheCurrentResult)
{
    ASSERT_TRUE(open(write(QStringLiteral("photo.png"), photo(240, 160))));
    Nuvra::Test::ScriptedService service;
    QStringList foreign;
    int made = 0;
    window->setPublishDialogMaker([&](const QString& name, QWidget* parent) -> Publish::PublishDialog* {
        // Other names go to the real maker, so the unknown name at the end of the test takes the
        // normal path and isn't counted in made.
        if (name != QLatin1String("Dropbox"))
            return Publish::MakePublishDialog(name, parent);
        ++made;
        auto* dialog = new LoopbackDropbox(service, parent);
        auto* network = dialog->findChild<QNetworkAccessManager*>();
        if (network)
            QObject::connect(network, &QNetworkAccessManager::finished, dialog, [&foreign, &service](QNetworkReply* r) {
                // QUrl::port gives -1 for an address without an explicit port, so an ordinary web
                // address differs from the service's in both port and host.
                if (r->url().port() != QUrl(service.base()).port() || r->url().host() != QLatin1String("127.0.0.1"))
                    foreign.append(r->url().toString());
            });
        return dialog;
    });

    for (const int mode : { 1, 2, 4 }) {
        SCOPED_TRACE(mode);
        switchMode(mode);
        DataStorage::PixelPlane shown;
        bool opened = false;
        // OnPublishClicked doesn't return while its dialog is open, so a timer polls for the
        // dialog from within the dialog's own event loop.
        auto watch = std::make_unique<QTimer>();
        watch->setInterval(10);
        QObject::connect(watch.get(), &QTimer::timeout, watch.get(), [&] {
            // Another modal widget, or none, gives null here, and the next tick looks again.
            auto* dialog = dynamic_cast<LoopbackDropbox*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            watch->stop();
            opened = true;
            // If the dialog was handed nothing, shown stays an empty plane and the comparison
            // below fails on its size instead of reading a missing level.
            if (dialog->source() && dialog->source()->levelCount() > 0)
                shown = DataStorage::PixelPlane(*dialog->source());
            dialog->reject();
        });
        watch->start();
        window->OnPublishClicked(QStringLiteral("Dropbox"));
        ASSERT_TRUE(opened);
        // The sharpening result in the first mode, the composite in the others.
        const DataStorage::DataPyramid* composite = window->workSpace().SG_DataPyramid(1);
        ASSERT_NE(composite, nullptr);
        if (mode == 1) {
            // Checked before the comparison, so that the dialog isn't compared with a result that
            // is still incomplete.
            ASSERT_TRUE(sharpening().hasFullResult());
            EXPECT_TRUE(samePixels(shown, DataStorage::PixelPlane(sharpening().resultPyramid())));
            // Keeps the check above meaningful: if sharpening changed nothing, a dialog that was
            // wrongly given the composite would pass as well.
            EXPECT_FALSE(samePixels(shown, DataStorage::PixelPlane(*composite)))
                << "the sharpened result differs from the photo";
        } else {
            EXPECT_TRUE(samePixels(shown, DataStorage::PixelPlane(*composite)));
        }
        QCoreApplication::processEvents();
    }
    // One dialog for each of the modes 1, 2 and 4.
    EXPECT_EQ(made, 3);
    EXPECT_TRUE(foreign.isEmpty()) << foreign.join(QLatin1Char(' ')).toStdString();

    // A name no publisher serves opens nothing.
    bool anyDialog = false;
    auto watch = std::make_unique<QTimer>();
    watch->setInterval(10);
    QObject::connect(watch.get(), &QTimer::timeout, watch.get(), [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            anyDialog = true;
            // Closes an unexpected dialog, so that the test fails on the flag instead of hanging
            // in the dialog.
            modal->close();
        }
    });
    watch->start();
    window->OnPublishClicked(QStringLiteral("Nowhere"));
    // Long enough for several 10 ms ticks, so a dialog that opens late is noticed too.
    QTest::qWait(50);
    EXPECT_FALSE(anyDialog);
    EXPECT_EQ(made, 3);
    EXPECT_FALSE(PluginUI::fileOperationBusy());
}

// Print and share first have the full-size result made; the window keeps turning meanwhile and
// the panel or dialog opens only on the complete result.
TEST_F(PrintShare, PrintAndShareWaitForTheFullResultWhileTheWindowTurns)
{
    const QString path = write(QStringLiteral("large.png"), photo(2400, 1600));
    bool completeWhenOpened = false;
    window->setPublishDialogMaker([&](const QString&, QWidget* parent) -> Publish::PublishDialog* {
        // Read at the moment the dialog is asked for, since a result completed later would hide a
        // dialog opened too early.
        completeWhenOpened = sharpening().hasFullResult();
        auto* dialog = new Publish::DropboxPublisher(parent);
        // Fires once the dialog's event loop runs, so the dialog closes itself. With the dialog as
        // context, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, dialog, &QDialog::reject);
        return dialog;
    });
    const struct
    {
        const char* name;
        std::function<bool()> command; // true when the panel or dialog opened
    } commands[] = {
        { "print",
            [&] {
                window->form().btnPrint->click();
                const bool shown = QTest::qWaitFor([&] { return window->inPrintMode(); }, WaitMs);
                completeWhenOpened = sharpening().hasFullResult();
                if (shown)
                    closePrint();
                return shown;
            } },
        { "share",
            [&] {
                // The print command before leaves this true. Without the reset, a share that
                // opened nothing would pass.
                completeWhenOpened = false;
                window->OnPublishClicked(QStringLiteral("Dropbox"));
                // The maker sets the flag only when a dialog is made on a complete result, so here
                // it stands for both opened and complete.
                return completeWhenOpened;
            } },
    };
    switchMode(1);
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        // A fresh photo: only its preview has been computed. The finished result of the command
        // before is dropped unsaved.
        if (window->hasDocument())
            Nuvra::Test::onNextModal([](QWidget* question) {
                for (QPushButton* button : question->findChildren<QPushButton*>())
                    if (button->text() == QLatin1String("&Don't save"))
                        button->click();
            });
        ASSERT_TRUE(open(path));
        // A precondition: with the full result already there, the command would have nothing to
        // wait for and the test would prove nothing.
        ASSERT_FALSE(sharpening().hasFullResult());
        qint64 gap = 0;
        bool opened = false;
        {
            // Lives in its own block around the command, so opening the photo isn't measured.
            LoopGapMeter meter;
            opened = c.command();
            gap = meter.longestMs();
        }
        EXPECT_TRUE(opened);
        EXPECT_TRUE(completeWhenOpened);
        // The photo's full size shows that the result is not just the preview.
        EXPECT_EQ(DataStorage::PixelPlane(sharpening().resultPyramid()).size(), SizeT<int>(2400, 1600));
        EXPECT_FALSE(PluginUI::fileOperationBusy());
        // Recorded and printed in each run, even where the limit below isn't applied.
        RecordProperty(std::string(c.name) + "_wait_gap_ms", int(gap));
        std::printf(
            "%s: longest event-loop gap while the result was made %lld ms\n", c.name, static_cast<long long>(gap));
        // The limit holds only in builds whose timings the meter calls comparable.
        if (LoopGapMeter::Comparable) {
            EXPECT_LT(gap, LoopGapMeter::limitMs(LongestGapMs));
        }
    }
}

} // namespace test_printshare
