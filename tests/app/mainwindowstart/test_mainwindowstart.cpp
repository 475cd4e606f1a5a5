// `lentiko photo.jpg`: the program started with a photo on its command line opens it; a settings
// file the program could not read is said in the window, once. The program makes its own
// application object, so this runs as a program of its own.

#include "app/lentikomain.h"
#include "app/mainwindow/pluginui.h"
#include "app/mainwindow/settingsnotice.h"
#include "platform/settingsstore.h"
#include "support/loopgapmeter.h"
#include "support/testpaths.h"
#include "workspace/workspace.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <gtest/gtest.h>

#include <cstdio>

#include <dlfcn.h>

namespace {

constexpr int TimeoutMs = 60000;
constexpr int PollMs = 20;

TEST(ProgramStart, ThePhotoOnTheCommandLineOpens)
{
    // The software renderer stays mapped after the display closes, so that the leak check at exit
    // can name what the driver keeps for the process (suppressed in lsan.supp).
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
        qputenv(name, root + "/" + name);

    const QString photo = home.filePath(QStringLiteral("photo.jpg"));
    QImage image(120, 80, QImage::Format_RGB888);
    image.fill(QColor(200, 120, 40));
    ASSERT_TRUE(image.save(photo, "JPEG"));

    QString title;
    bool timedOut = false;
    QByteArray program("lentiko");
    QByteArray file = photo.toUtf8();
    char* argv[] = { program.data(), file.data(), nullptr };
    const int status = Nuvra::lentikoMain(2, argv, [&] {
        auto window = std::make_unique<Nuvra::PluginUI>();
        Nuvra::PluginUI* shown = window.get();
        auto* poll = new QTimer(shown);
        auto* clock = new QElapsedTimer;
        clock->start();
        QObject::connect(poll, &QTimer::timeout, shown, [&, shown, poll, clock] {
            const bool opened = shown->workSpace().Document() && !Nuvra::PluginUI::fileOperationBusy();
            if (opened || clock->elapsed() > TimeoutMs) {
                timedOut = !opened;
                title = shown->windowTitle();
                poll->stop();
                delete clock;
                shown->close();
            }
        });
        poll->start(PollMs);
        return window;
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(title.contains(QStringLiteral("photo.jpg (RGB/8, 120x80)"))) << title.toStdString();
}

constexpr char SaidPrefix[] = "settings-notice: ";
constexpr char AgainPrefix[] = "settings-notice-again: ";

// Runs in a child process only (the program's start, once a process), under the HOME its parent
// set: the window's first turns, what its settings box said, and whether a second call says more.
TEST(ProgramStart, DISABLED_NoticeInChild)
{
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    QStringList said;
    int boxesAfterAgain = -1;
    QByteArray program("lentiko");
    char* argv[] = { program.data(), nullptr };
    const int status = Nuvra::lentikoMain(1, argv, [&] {
        auto window = std::make_unique<Nuvra::PluginUI>();
        Nuvra::PluginUI* shown = window.get();
        auto* poll = new QTimer(shown);
        auto* clock = new QElapsedTimer;
        clock->start();
        const auto boxes = [] {
            QList<QMessageBox*> found;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget);
                    box && box->isVisible() && box->objectName() == QLatin1String("settingsNotice"))
                    found << box;
            return found;
        };
        QObject::connect(poll, &QTimer::timeout, shown, [&, shown, poll, clock, boxes] {
            const QList<QMessageBox*> open = boxes();
            if (open.isEmpty() && clock->elapsed() <= TimeoutMs)
                return;
            for (QMessageBox* box : open) {
                said << box->text();
                const QString shots = Nuvra::Test::testPath("screenshots");
                QDir().mkpath(shots);
                box->grab().save(shots + QStringLiteral("/settings-notice.png"));
                box->close();
            }
            Nuvra::ShowSettingsNotices(shown);
            boxesAfterAgain = int(boxes().size());
            poll->stop();
            delete clock;
            shown->close();
        });
        poll->start(PollMs);
        return window;
    });
    EXPECT_EQ(status, 0);
    for (const QString& text : said)
        std::printf("%s%s\n", SaidPrefix, qUtf8Printable(QString(text).replace('\n', ' ')));
    std::printf("%s%d\n", AgainPrefix, boxesAfterAgain);
    std::fflush(stdout);
}

// A settings file far larger than any the program writes (a sparse one of 2 GB): the window opens,
// says in one box that the file was not read and is left as it is, says it no second time, and the
// file is as it was after the program ends.
TEST(ProgramStart, ASettingsFileThatIsNotReadIsSaidOnceInTheWindowAndLeftAsItWas)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath(QStringLiteral("config/NUVRA"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString settings = folder + QStringLiteral("/Lentiko.conf");
    const QByteArray head = "[Presets]\nUserNewPresetCount=1\n";
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(head), head.size());
        ASSERT_TRUE(file.resize(qint64(2) << 30));
    }
    const QFileInfo before(settings);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    for (const char* name : { "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
        environment.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
    child.setProcessEnvironment(environment);
    child.start(QFileInfo("/proc/self/exe").symLinkTarget(),
        { "--gtest_filter=ProgramStart.DISABLED_NoticeInChild", "--gtest_also_run_disabled_tests" });
    const bool finished = child.waitForFinished(int(Nuvra::Test::LoopGapMeter::limitMs(3 * TimeoutMs)));
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    ASSERT_TRUE(finished) << "the program did not end";
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << child.readAllStandardError().toStdString();
    QStringList said;
    for (const QString& line : out.split('\n'))
        if (line.startsWith(QLatin1String(SaidPrefix)))
            said << line.mid(qsizetype(sizeof(SaidPrefix) - 1));
    ASSERT_EQ(said.size(), 1) << "said in one box: " << out.toStdString();
    EXPECT_TRUE(said[0].contains(settings)) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("was not read"))) << said[0].toStdString();
    EXPECT_TRUE(out.contains(QString::fromLatin1(AgainPrefix) + QLatin1Char('0'))) << "said a second time";
    const QFileInfo after(settings);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.lastModified(), before.lastModified()) << "the file that was not read was written";
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(head.size()), head);
}

} // namespace
