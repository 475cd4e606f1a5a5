// `lentiko photo.jpg`: the program started with a photo on its command line opens it. The program
// makes its own application object, so this runs as a program of its own.

#include "app/lentikomain.h"
#include "app/mainwindow/pluginui.h"
#include "workspace/workspace.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <gtest/gtest.h>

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

} // namespace
