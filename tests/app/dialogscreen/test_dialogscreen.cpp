// Every dialog of the program on a small screen with a window manager's frame around it
// (NUVRA_DESKTOP: 1366 x 768 and 1280 x 720, at the interface scale the screen gives): each opens
// with its frame, title bar included, inside the screen, no smaller than its content needs, with
// a title bar of its own (a frame larger than the window), in English, German and Japanese. A
// picture of the whole screen is taken of each. The batch command's replace question, asked by
// the run as it starts, opens centred on the progress window.

#include "app/mainwindow/mainwindowfixture.h"

#include "../../publish/mockservice.h"

#include "app/actions/lentikoactionset.h"
#include "app/batch/batchprogressui.h"
#include "app/batch/batchthread.h"
#include "app/batch/batchui.h"
#include "app/mainwindow/optionsui.h"
#include "app/mainwindow/systemfiledialogs.h"
#include "filedialogs/filedialogwrappers.h"
#include "filters/presets/presetdlg.h"
#include "gui/dialogs/replacequestion.h"
#include "gui/dialogs/warningdlg.h"
#include "platform/appvars.h"
#include "print/printerbackend.h"
#include "publish/browserpublisher.h"
#include "style/stylemanager.h"

#include "support/framedwindow.h"
#include "support/testpaths.h"
#include "ui_pluginui.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

namespace test_dialogscreen {

using namespace Nuvra;

// The publishing dialogs read their kept sign-ins from the credential store: never the user's own.
const bool kNoUserBus = [] {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nuvra-test-no-bus");
    return true;
}();

constexpr int SettleMs = Nuvra::Test::FrameSettleMs;
using Nuvra::Test::framedGeometry;
using Nuvra::Test::rectText;
using Nuvra::Test::settleFramed;

// A publisher that signs in through the stand-in browser, as the services' publishers do.
class SignInPublisher : public Publish::BrowserPublisher
{
public:
    explicit SignInPublisher(QWidget* parent)
        : BrowserPublisher(parent)
    {
        serviceName = QStringLiteral("Mock");
        setWindowTitle(QStringLiteral("Publish to Mock"));
        SetServiceHosts({ QStringLiteral("mock.example") });
    }
    void showSigningIn()
    {
        ShowStateControls({ .signingIn = true }, {});
        StartBrowserSignIn(QStringLiteral("https://mock.example/authorize"), QStringLiteral("client-id"),
            QStringLiteral("photos"), QStringLiteral("/callback"));
    }
    void showReady() { ShowStateControls({ .ready = true }, {}); }

protected:
    void OnShowBegins() override { }
    void OnAuthorizationCode(const QString&) override { }
    void OnSignInFailed(const QString&) override { }
};

// A dialog opened by `open`: shown and returned (closed by the test), or run modally inside it
// (nullptr returned; the test finds it as the active modal window and closes it).
struct DialogCase
{
    const char* name;
    std::function<QWidget*(PluginUI& window, const QString& folder)> open;
    // Whether its window flags are the program's dialog flags (the Qt dialogs and message boxes
    // keep their own).
    bool programFlags = true;
};

void PrintTo(const DialogCase& c, std::ostream* out)
{
    *out << c.name;
}

struct Shot
{
    QRect frame;
    QRect client;
    QSize least;
    Qt::WindowFlags flags;
};

class DialogScreen : public ::testing::TestWithParam<std::tuple<DialogCase, const char*>>
{
protected:
    static void SetUpTestSuite()
    {
        Nuvra::Test::mainWindowApplication();
        window = new PluginUI;
        window->show();
        settleFramed(*window);
    }
    static void TearDownTestSuite()
    {
        delete window;
        window = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        ASSERT_TRUE(screen == QSize(1366, 768) || screen == QSize(1280, 720))
            << "the server of NUVRA_DESKTOP (scripts/test-display.sh)";
        ASSERT_TRUE(window->windowHandle()->frameMargins().top() > 0) << "no window manager frames the windows";
        NuvraApplication::instance()->switchLanguage(QString::fromLatin1(std::get<1>(GetParam())));
    }
    void TearDown() override { NuvraApplication::instance()->switchLanguage(QStringLiteral("en")); }

    // Measures the framed dialog, pictures the screen and closes it.
    static Shot measure(QWidget* dialog, const QString& picture)
    {
        Shot shot;
        EXPECT_TRUE(settleFramed(*dialog)) << "never framed, or never still";
        shot.frame = framedGeometry(*dialog);
        shot.client = dialog->geometry();
        shot.least = dialog->minimumSizeHint().expandedTo(dialog->minimumSize());
        shot.flags = dialog->windowFlags();
        QDir().mkpath(Nuvra::Test::testPath("screenshots"));
        EXPECT_TRUE(dialog->screen()->grabWindow(0).save(picture));
        if (auto* box = qobject_cast<QDialog*>(dialog))
            box->done(QDialog::Rejected);
        dialog->hide();
        return shot;
    }

    static PluginUI* window;
    QTemporaryDir folder;
};

PluginUI* DialogScreen::window = nullptr;

TEST_P(DialogScreen, OpensWithItsFrameInsideTheScreen)
{
    const DialogCase& c = std::get<0>(GetParam());
    const QString language = QString::fromLatin1(std::get<1>(GetParam()));
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    const QString picture = Nuvra::Test::testPath("screenshots", u"/dialogscreen-")
        + QStringLiteral("%1x%2-%3-%4.png").arg(size.width()).arg(size.height()).arg(QLatin1String(c.name), language);

    std::optional<Shot> shot;
    // A modal dialog is measured from inside its own loop.
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // The help's notice opens from the event loop, once the opener has failed: its case waits
        // for it and hands it over.
        if (!modal || shot || modal->objectName() == QLatin1String(ActionSet::HelpFailureName))
            return;
        watch.stop();
        shot = measure(modal, picture);
    });
    watch.start();
    std::unique_ptr<QWidget> shown(c.open(*window, folder.path()));
    watch.stop();
    if (shown) {
        shown->show();
        shot = measure(shown.get(), picture);
    }
    ASSERT_TRUE(shot) << "the dialog never opened";

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(shot->frame))
        << "frame " << rectText(shot->frame).toStdString() << " on " << rectText(screen).toStdString();
    const int title = shot->client.top() - shot->frame.top();
    const int bottom = shot->frame.bottom() - shot->client.bottom();
    EXPECT_GT(title, bottom) << "no title bar: frame " << rectText(shot->frame).toStdString() << ", window "
                             << rectText(shot->client).toStdString();
    EXPECT_GE(shot->client.width(), shot->least.width()) << "narrower than its content";
    EXPECT_GE(shot->client.height(), shot->least.height()) << "lower than its content";
    if (c.programFlags) {
        EXPECT_EQ(shot->flags & (Qt::FramelessWindowHint | Qt::WindowType_Mask), Qt::WindowFlags(Qt::Dialog));
        EXPECT_EQ(
            shot->flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
            Qt::WindowFlags());
        EXPECT_TRUE(shot->flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint));
    }
}

// The modal ones run in the call and return null.
const DialogCase Dialogs[] = {
    { "preferences", [](PluginUI& w, const QString&) -> QWidget* { return new OptionsUI(&w); } },
    { "batch", [](PluginUI& w, const QString&) -> QWidget* { return new BatchUI(&w); } },
    { "batchprogress", [](PluginUI& w, const QString&) -> QWidget* { return new BatchProgressUI(&w); }, false },
    { "savequestion",
        [](PluginUI& w, const QString&) -> QWidget* {
            GUI::askSaveChanges(&w, QStringLiteral("coffee.jpg"));
            return nullptr;
        } },
    { "question",
        [](PluginUI& w, const QString&) -> QWidget* {
            WarningDlg::MsgBox(&w, QCoreApplication::translate("LensBlur", "Overwrite this preset?"),
                QCoreApplication::translate("LensBlur", "Warning"));
            return nullptr;
        } },
    { "signin",
        [](PluginUI& w, const QString&) -> QWidget* {
            const test_publish_support::StandInBrowser browser;
            auto* dialog = new SignInPublisher(&w);
            dialog->show();
            dialog->showSigningIn();
            return dialog;
        } },
    { "publish",
        [](PluginUI& w, const QString&) -> QWidget* {
            auto* dialog = new SignInPublisher(&w);
            dialog->show();
            dialog->showReady();
            return dialog;
        } },
    { "presetimport", [](PluginUI& w, const QString&) -> QWidget* { return new PresetDlg(true, &w); } },
    { "presetexport", [](PluginUI& w, const QString&) -> QWidget* { return new PresetDlg(false, &w); } },
    { "openfile",
        [](PluginUI& w, const QString& folder) -> QWidget* {
            Document::FileFormat::NuvraFileDialogFactory()
                .CreateLoadDialog(&w, w.formatManager(), folder, true)
                ->exec();
            return nullptr;
        },
        false },
    { "systemopenfile",
        [](PluginUI& w, const QString& folder) -> QWidget* {
            SystemFileDialogFactory().CreateLoadDialog(&w, w.formatManager(), folder, true)->exec();
            return nullptr;
        },
        false },
    { "printdialog",
        [](PluginUI&, const QString&) -> QWidget* {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            PrinterBackend().runPrintDialog(printer);
            return nullptr;
        },
        false },
    { "pagesetup",
        [](PluginUI&, const QString&) -> QWidget* {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            PrinterBackend().runPageSetup(printer);
            return nullptr;
        },
        false },
    { "replacequestion",
        [](PluginUI& w, const QString& folder) -> QWidget* {
            const QString path = folder + QStringLiteral("/coffee.png");
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            mayReplaceAmendedName(&w, QStringLiteral("Lentiko"), path);
            return nullptr;
        },
        false },
    { "helpnotopened",
        [](PluginUI& w, const QString& folder) -> QWidget* {
            ActionSet::setHelpOpener(folder + QStringLiteral("/no-such-opener"));
            w.actionSet().showHelp();
            ActionSet::setHelpOpener(QString::fromLatin1(ActionSet::DefaultHelpOpener));
            const auto notice = [&w] { return w.findChild<QDialog*>(QLatin1String(ActionSet::HelpFailureName)); };
            EXPECT_TRUE(QTest::qWaitFor([&] { return notice() != nullptr; }, SettleMs));
            if (notice())
                notice()->setAttribute(Qt::WA_DeleteOnClose, false);
            return notice();
        } },
};

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogScreen,
    ::testing::Combine(::testing::ValuesIn(Dialogs), ::testing::Values("en", "de", "jp")),
    [](const ::testing::TestParamInfo<std::tuple<DialogCase, const char*>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
    });

// The batch command's replace question opens centred on the progress window and inside the screen:
// asked by a run of the command as the user runs it, into a folder that holds every result already
// (No keeps them, and the run then says that it wrote nothing), and asked at once as the progress
// window is shown, before the window manager has placed it.
TEST(BatchQuestionScreen, TheReplaceQuestionOpensCentredOnTheProgressWindow)
{
    Nuvra::Test::mainWindowApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("in"));
    const QString target = folder.filePath(QStringLiteral("out"));
    for (const QString& path : { source, target })
        for (const char* name : { "/a.png", "/b.png" }) {
            QDir().mkpath(path);
            QImage image(48, 40, QImage::Format_RGB888);
            image.fill(Qt::darkCyan);
            ASSERT_TRUE(image.save(path + QLatin1String(name)));
        }
    const auto bytes = [&] {
        QFile file(target + QStringLiteral("/a.png"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray kept = bytes();
    PluginUI window;
    window.show();
    ASSERT_TRUE(settleFramed(window));
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));

    enum Moment { ByTheRun, AtOnce };
    const struct
    {
        const char* name;
        Moment moment;
        const char* picture;
    } cases[] = {
        { "asked by the run as it starts", ByTheRun, "batch" },
        { "asked at once as the progress window is shown", AtOnce, "batchatonce" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString picture = Nuvra::Test::testPath("screenshots", u"/dialogscreen-")
            + QStringLiteral("%1x%2-%3").arg(size.width()).arg(size.height()).arg(QLatin1String(c.picture));
        std::optional<QRect> question;
        std::optional<QRect> progress;
        QMargins questionFrame;
        QMargins progressFrame;
        QString ended;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* batch = qobject_cast<BatchUI*>(modal)) {
                batch->findChild<QLineEdit*>(QStringLiteral("editSource"))->setText(source);
                batch->findChild<QLineEdit*>(QStringLiteral("editTarget"))->setText(target);
                auto* format = batch->findChild<QComboBox*>(QStringLiteral("comboSaveAs"));
                format->setCurrentIndex(format->findData(BatchThread::SavePng));
                batch->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return;
            watch.stop();
            // A box has a fixed size; a window manager that is slow to frame it may report the
            // window it was made as first, and before its layout has run the box is 1 x 1 pixels
            // with no minimum of its own.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return box->isVisible() && box->width() > 1 && box->height() > 1
                        && box->size() == box->minimumSize();
                },
                SettleMs))
                << "never at its size";
            EXPECT_TRUE(settleFramed(*box)) << "never framed, or never still";
            EXPECT_TRUE(box->screen()->grabWindow(0).save(picture + (question ? "-ended.png" : "-question.png")));
            if (!question) {
                question = framedGeometry(*box);
                questionFrame = box->windowHandle()->frameMargins();
                if (QWidget* parent = box->parentWidget()) {
                    progress = framedGeometry(*parent->window());
                    progressFrame = parent->window()->windowHandle()->frameMargins();
                }
                box->button(QMessageBox::No)->click();
            } else {
                ended = box->text();
                box->button(QMessageBox::Ok)->click();
            }
            watch.start();
        });
        watch.start();
        if (c.moment == ByTheRun) {
            window.showBatch();
        } else {
            BatchProgressUI dialog(&window);
            bool answered = false;
            QObject::connect(&dialog, &BatchProgressUI::replaceAnswered, [&] { answered = true; });
            dialog.show();
            dialog.askReplace({ target + QStringLiteral("/a.png") });
            EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, SettleMs * 2)) << "never answered";
        }
        watch.stop();

        ASSERT_TRUE(question) << "no question was asked";
        ASSERT_TRUE(progress) << "the question has no parent";
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(*question))
            << rectText(*question).toStdString();
        // Centred to the pixel, but for what the question's own frame adds: it is known only once
        // the window manager has framed the question, which is placed with the progress window's
        // frame in its stead (a window manager frames a window that may be resized with a wider
        // bottom edge).
        const QMargins apart = questionFrame - progressFrame;
        const QPoint off = question->center() - progress->center();
        const std::string where
            = "question " + rectText(*question).toStdString() + ", progress " + rectText(*progress).toStdString();
        EXPECT_LE(std::abs(off.x()), 1 + (std::abs(apart.left()) + std::abs(apart.right())) / 2) << where;
        EXPECT_LE(std::abs(off.y()), 1 + (std::abs(apart.top()) + std::abs(apart.bottom())) / 2) << where;
        if (c.moment == ByTheRun) {
            EXPECT_EQ(ended,
                QCoreApplication::translate("Batching",
                    "Nothing was written: the results already there were kept, and no other file was to be "
                    "processed."));
            EXPECT_EQ(bytes(), kept) << "No keeps the results";
        }
    }
}

// A run into its own folder, run again: every source is saved again (Yes replaces the first run's
// results) and only those results are left out, so the run ends with the ordinary end report under
// the window's own title, which names them, and no warning.
TEST(BatchQuestionScreen, ARerunThatLeftOutOnlyItsResultsEndsWithTheOrdinaryReport)
{
    Nuvra::Test::mainWindowApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : { "/a.png", "/b.png" }) {
        QImage image(48, 40, QImage::Format_RGB888);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(folder.path() + QLatin1String(name)));
    }
    PluginUI window;
    window.show();
    ASSERT_TRUE(settleFramed(window));
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    const QString picture = Nuvra::Test::testPath("screenshots", u"/dialogscreen-")
        + QStringLiteral("%1x%2-batchendreport.png").arg(size.width()).arg(size.height());
    for (const char* run : { "first", "again" }) {
        SCOPED_TRACE(run);
        QStringList boxes; // title, then text
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* batch = qobject_cast<BatchUI*>(modal)) {
                batch->findChild<QLineEdit*>(QStringLiteral("editSource"))->setText(folder.path());
                batch->findChild<QLineEdit*>(QStringLiteral("editTarget"))->setText(folder.path());
                auto* format = batch->findChild<QComboBox*>(QStringLiteral("comboSaveAs"));
                format->setCurrentIndex(format->findData(BatchThread::SavePng));
                batch->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box || !box->isVisible())
                return;
            if (box->button(QMessageBox::Yes)) {
                box->button(QMessageBox::Yes)->click(); // the first run's results are replaced
                return;
            }
            watch.stop();
            EXPECT_TRUE(settleFramed(*box)) << "never framed, or never still";
            EXPECT_TRUE(box->screen()->grabWindow(0).save(picture));
            boxes << box->windowTitle() << box->text();
            box->button(QMessageBox::Ok)->click();
            watch.start();
        });
        watch.start();
        window.showBatch();
        watch.stop();
        if (QLatin1String(run) == QLatin1String("first")) {
            EXPECT_EQ(boxes, QStringList()) << "a run that saved every file and left nothing out ends quietly";
            continue;
        }
        ASSERT_EQ(boxes.size(), 2) << "one end report";
        EXPECT_EQ(boxes[0].toStdString(),
            QStringLiteral("%1 %2 v.%3")
                .arg(AppVars::companyName(), AppVars::applicationName(), AppVars::applicationVersion())
                .toStdString());
        const QString canonical = QFileInfo(folder.path()).canonicalFilePath();
        EXPECT_TRUE(boxes[1].startsWith(
            QCoreApplication::translate("Batching", "Every file of the run was processed and saved.")
            + QLatin1Char('\n') + QCoreApplication::translate("Batching", "These files were left out:")))
            << boxes[1].toStdString();
        EXPECT_TRUE(boxes[1].contains(canonical + QStringLiteral("/a_Lentiko.png: "))) << boxes[1].toStdString();
    }
}

} // namespace test_dialogscreen
