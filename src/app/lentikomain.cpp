#include "app/lentikomain.h"

#include "app/nuvraapplication.h"
#include "app/shellwindow.h"
#include "style/stylemanager.h"

#include "platform/appvars.h"

#include <QtCore/QTimer>
#include <QtGui/QFileOpenEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <memory>

namespace Nuvra {

int lentikoMain(int argc, char** argv)
{
    return lentikoMain(argc, argv, [] { return std::make_unique<ShellWindow>(); });
}

int lentikoMain(int argc, char** argv, const MainWindowFactory& makeWindow)
{
    auto app = std::make_unique<NuvraApplication>(argc, argv);
    // A platform without a screen (a frame buffer one without its device) can make no window: Qt
    // would end the program at the first.
    if (!QGuiApplication::primaryScreen()) {
        qCritical("The %s platform has no screen: the program cannot show its window and ends",
            qUtf8Printable(QGuiApplication::platformName()));
        return 1;
    }
    Style::StyleManager::applyStyle(Style::StyleManager::createStyle(QStringLiteral("NuvraStyle")));
    std::unique_ptr<QMainWindow> window = makeWindow();
    window->show();
    QObject::connect(app.get(), &QGuiApplication::lastWindowClosed, app.get(), &NuvraApplication::quit);
    app->postEventsOpenFileFromParams(window.get());
    // The desktop hands the file to open as the first argument (Exec=lentiko %f): that is this
    // platform's form of a file-open request.
    const QString file = app->fileArgument();
    if (!file.isEmpty())
        QCoreApplication::postEvent(app.get(), new QFileOpenEvent(file));
    if (const QString refusal = app->fileArgumentRefusal(); !refusal.isEmpty()) {
        qCritical("%s", qUtf8Printable(refusal));
        QTimer::singleShot(0, app.get(), [refused = app.get(), refusal] {
            refused->show_dialog(AppVars::applicationName(), refusal, QMessageBox::Ok, QMessageBox::Warning);
        });
    }
    const int status = app->exec();
    // The window stores its settings before the application object writes the store.
    window.reset();
    app.reset();
    return status;
}

} // namespace Nuvra
