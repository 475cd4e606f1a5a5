// The program as the desktop starts it: HOME is a temporary folder whose log folder already holds
// Nuvra_1.log to Nuvra_60.log; the program starts, logs one critical message and ends when its
// window is closed. 49 earlier logs must remain and the message go to Nuvra_61.log, after the
// header block. Runs under Xvfb when there is a display, else offscreen.

#include "app/lentikomain.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

#include <cstdio>

namespace {

int failures = 0;

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

// Runs once the application object exists: one critical message, then the window is closed.
void closeTheWindowSoon()
{
    QTimer::singleShot(300, [] {
        qCritical("The start test closes the window");
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow*>(w) && w->isVisible())
                w->close();
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(closeTheWindowSoon)

int main(int, char** argv)
{
    QTemporaryDir home;
    const QByteArray h = home.path().toUtf8();
    qputenv("HOME", h);
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
        qunsetenv(name);
    qputenv("XDG_RUNTIME_DIR", h + "/runtime");
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        qputenv("QT_QPA_PLATFORM", "xcb");
    const QString logs = home.path() + "/.local/state/NUVRA/Logs";
    QDir().mkpath(logs);
    for (int i = 1; i <= 60; ++i) {
        QFile f(logs + QStringLiteral("/Nuvra_%1.log").arg(i));
        f.open(QIODevice::WriteOnly);
    }

    char* args[] = { argv[0], nullptr };
    const int status = Nuvra::lentikoMain(1, args);
    qInstallMessageHandler(nullptr);
    check(status == 0, "the program ends with status 0");

    QStringList names = QDir(logs).entryList(QDir::Files);
    check(names.size() == 50, "49 earlier logs and this run's remain");
    check(!names.contains("Nuvra_11.log") && names.contains("Nuvra_12.log"), "the 11 oldest logs are deleted");
    QFile log(logs + "/Nuvra_61.log");
    check(log.open(QIODevice::ReadOnly), "the run's log is Nuvra_61.log");
    const QByteArray text = log.readAll();
    check(text.startsWith("\n\n\nAPPLICATION: Lentiko\nREVISION:    8.0.720.15258 (64bit)\nDATE:        "),
        "the log starts with the header block");
    check(text.endsWith("\n\n C: The start test closes the window\n"), "the message follows the header");
    check(QFile::exists(home.path() + "/.config/NUVRA/Lentiko.conf"), "settings go to ~/.config/NUVRA/Lentiko.conf");
    if (failures)
        std::fprintf(stderr, "%s", text.constData());
    std::fprintf(stderr, failures ? "%d check(s) failed\n" : "all checks passed\n", failures);
    return failures ? 1 : 0;
}
