#include "app/log/nuvralogger.h"
#include "app/shellwindow.h"
#include "appapplication.h"
#include "platform/locations.h"
#include "platform/settingsstore.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryFile>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QFileOpenEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace test_application {

using Nuvra::NuvraApplication;

TEST(Application, StyleScaleNotifiesOnChangeOnly)
{
    NuvraApplication* app = Nuvra::Test::appApplication();
    app->setStyleScale(1.0);
    QSignalSpy spy(app, &NuvraApplication::styleScaleChanged);
    app->setStyleScale(1.0);
    EXPECT_EQ(spy.size(), 0);
    app->setStyleScale(1.5);
    EXPECT_EQ(spy.size(), 1);
    app->setStyleScale(1.0);
    EXPECT_EQ(spy.size(), 2);
}

// Qt's own code reports failed connections where a platform is supported only in part: the
// program logs such a report and goes on, while a test fails on one, so that a broken connection
// of ours is still caught.
TEST(Application, AFailedConnectionIsLoggedAndFailsTheTest)
{
    Nuvra::Test::appApplication();
    EXPECT_NONFATAL_FAILURE(
        {
            QObject sender;
            QObject receiver;
            QObject::connect(&sender, SIGNAL(noSuchSignal()), &receiver, SLOT(deleteLater()));
        },
        "a signal connection failed: QObject::connect: No such signal");
    QFile log(Nuvra::NuvraLogger::logFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("\n C: QObject::connect: No such signal QObject::noSuchSignal()"));
}

TEST(Application, IdentityAndIcon)
{
    NuvraApplication* app = Nuvra::Test::appApplication();
    EXPECT_EQ(QCoreApplication::organizationName(), "NUVRA");
    EXPECT_EQ(QCoreApplication::applicationName(), "Lentiko");
    EXPECT_EQ(app->applicationIcon().availableSizes().size(), 8);
    EXPECT_TRUE(NuvraApplication::multiResIcon(":/nothing/").isNull());
    EXPECT_EQ(app->arguments(), QStringList { "test_app" });
    // The file that the store reads and writes; the store itself holds its values in memory.
    const auto* store = dynamic_cast<const Nuvra::Platform::SettingsStore*>(&app->settings());
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->filePath().startsWith(Nuvra::Test::appTestHome().path())) << store->filePath().toStdString();
}

TEST(Application, DataFolderIsMadeUnderTheTemporaryHome)
{
    Nuvra::Test::appApplication();
    const QString folder = Nuvra::Locations::userAppDataFolder();
    EXPECT_EQ(folder, Nuvra::Test::appTestHome().path() + "/data/NUVRA/Lentiko");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(Nuvra::Locations::userAppDataFolder(), folder);
}

TEST(Application, FileOpenRequestsReachTheWindowForExistingFilesOnly)
{
    NuvraApplication* app = Nuvra::Test::appApplication();
    Nuvra::ShellWindow window;
    app->postEventsOpenFileFromParams(&window);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    QFileOpenEvent existing(file.fileName());
    EXPECT_TRUE(QCoreApplication::sendEvent(app, &existing));
    QFileOpenEvent missing(file.fileName() + ".missing");
    QCoreApplication::sendEvent(app, &missing);
    EXPECT_TRUE(window.requestedFiles().isEmpty()); // posted, handled from the window's queue
    QCoreApplication::processEvents();
    EXPECT_EQ(window.requestedFiles(), QStringList { file.fileName() });
    app->postEventsOpenFileFromParams(nullptr);
}

// The Cancel of a message box closes it; answers the button code through `done`.
void closeNextMessageBox()
{
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                return box->done(QMessageBox::Cancel);
        closeNextMessageBox();
    });
}

TEST(Application, DialogResultOnlyForCallsOnTheGuiThread)
{
    NuvraApplication* app = Nuvra::Test::appApplication();
    int result = -1;
    closeNextMessageBox();
    app->show_dialog("t", "direct", QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Information, &result);
    EXPECT_EQ(result, QMessageBox::Cancel);

    // A worker's call is queued: its variable must not be written when the box closes.
    auto* lost = new int(-1);
    QThread* worker = QThread::create([app, lost] {
        QMetaObject::invokeMethod(app, "show_dialog", Qt::QueuedConnection, Q_ARG(QString, "t"),
            Q_ARG(QString, "queued"), Q_ARG(QMessageBox::StandardButtons, QMessageBox::Ok | QMessageBox::Cancel),
            Q_ARG(QMessageBox::Icon, QMessageBox::Warning), Q_ARG(int*, lost));
    });
    worker->start();
    worker->wait();
    delete worker;
    closeNextMessageBox();
    QCoreApplication::processEvents();
    EXPECT_EQ(*lost, -1);
    delete lost;
}

TEST(Application, ReleaseHookFiresOnceAndSwallowsTheRelease)
{
    Nuvra::Test::appApplication();
    QWidget widget;
    widget.resize(50, 50);
    widget.show();
    int calls = 0;
    Nuvra::catch_mouse_release([](void* c) { ++*static_cast<int*>(c); }, &calls);
    QTest::mouseRelease(&widget, Qt::LeftButton);
    QTest::mouseRelease(&widget, Qt::LeftButton);
    EXPECT_EQ(calls, 1);
}

TEST(Application, QuitSignalsBeforeTheLoopEnds)
{
    NuvraApplication* app = Nuvra::Test::appApplication();
    QSignalSpy quitting(app, &NuvraApplication::quitting);
    QTimer::singleShot(0, app, &NuvraApplication::quit);
    EXPECT_EQ(app->exec(), 0);
    EXPECT_EQ(quitting.size(), 1);
}

} // namespace test_application
