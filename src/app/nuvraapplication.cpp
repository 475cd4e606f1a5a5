/*
 * Builds the process-wide state in a fixed order and then passes requests on to the rest of the
 * program. File-open events are reposted to a registered receiver, while changes of scale or style
 * and the coming quit are announced by signals. event() also marks the time during which a queued
 * call runs, and show_dialog() reads that mark to decide whether it may write its result. Apart
 * from the class, an event filter on the application serves the one-shot mouse release hook.
 */
#include "app/nuvraapplication.h"

#include "app/log/nuvralogger.h"
#include "app/settings/settingsxml.h"
#include "platform/applicationsettings.h"
#include "platform/appvars.h"
#include "platform/filenames.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtGui/QFileOpenEvent>
#include <QtGui/QMouseEvent>

#include <cmath>

namespace Nuvra {

namespace {

// Handed to AppVars as a plain function pointer, so it looks the application up at each call and
// gives an empty string when there is none.
QString currentLanguageOfApplication()
{
    NuvraApplication* app = NuvraApplication::instance();
    return app ? app->currentLanguage() : QString();
}

// The one-shot release hook, an application-wide event filter.
class MouseReleaseCatcher : public QObject
{
public:
    // Null while the hook is not armed; the filter then lets every event through.
    void (*callback)(void*) = nullptr;
    void* context = nullptr;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (callback && e->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            // The pair is copied and cleared before the call, so that a callback may arm the hook
            // again without its new entry being wiped on return.
            auto* fire = callback;
            void* data = context;
            callback = nullptr;
            context = nullptr;
            fire(data);
            return true;
        }
        return false;
    }
};

MouseReleaseCatcher* releaseCatcher()
{
    // The catcher is a child of the application and dies with it; the QPointer then turns null, so
    // that no dangling pointer is kept. Null is also returned while no application exists.
    static QPointer<MouseReleaseCatcher> s_catcher;
    if (!s_catcher && qApp) {
        s_catcher = new MouseReleaseCatcher;
        s_catcher->setParent(qApp);
        qApp->installEventFilter(s_catcher);
    }
    return s_catcher;
}

} // namespace

NuvraApplication::NuvraApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // Must come before init(), which opens the settings store to read the language.
    InstallXmlFileSettings();
    init(argc, argv);
}

NuvraApplication::~NuvraApplication()
{
    // Cleared first, because the source reads m_currentLanguage, a member about to be destroyed.
    AppVars::setLanguageSource(nullptr);
    removeTranslator(&m_appTranslator);
    removeTranslator(&m_libTranslator);
    removeTranslator(&m_qtTranslator);
    // The settings store, a child, writes its last changes through its own writer as it goes: Qt's
    // own write would open whatever took the file's place meanwhile.
}

NuvraApplication* NuvraApplication::instance()
{
    // Null also when the running application object is of another class.
    return qobject_cast<NuvraApplication*>(QCoreApplication::instance());
}

Platform::SettingsStore& NuvraApplication::settings() const
{
    return Platform::ApplicationSettings::store();
}

void NuvraApplication::initLog()
{
    const QString file = NuvraLogger::prepareLogFolder(NuvraLogger::logFolder());
    NuvraLogger::SetLogFileName(file.toLocal8Bit().constData());
    // Installed last, when the log folder is prepared and the file name set, so that the first
    // message handled has a place to go.
    qInstallMessageHandler(&NuvraLogger::nuvraMessageOutput);
}

void NuvraApplication::init(int argc, char** argv)
{
    // The settings store is named by these, so they come before anything reads a setting.
    setOrganizationName(AppVars::companyName());
    setOrganizationDomain(QString::fromLatin1(AppVars::CompanyDomain));
    setApplicationName(AppVars::applicationName());
    setApplicationVersion(AppVars::applicationVersion());
    initLog();
    // show_dialog is connected to and invoked from other threads.
    qRegisterMetaType<QMessageBox::StandardButtons>();
    qRegisterMetaType<QMessageBox::Icon>();
    qRegisterMetaType<int*>();
    // Qt asks the translator installed last first: m_appTranslator wins over m_libTranslator, and
    // that over m_qtTranslator. Swapping these lines changes which text is shown when two of them
    // translate the same source.
    installTranslator(&m_qtTranslator);
    installTranslator(&m_libTranslator);
    installTranslator(&m_appTranslator);
    AppVars::setLanguageSource(&currentLanguageOfApplication);
    initEnabledLanguages();
    // Lower-cased so that a stored "DE" selects "de"; without a stored value it is "en".
    switchLanguage(settings().value(QLatin1String(LanguageSettingKey), QStringLiteral("en")).toString().toLower());
    // Closing the last window does not end the event loop, so the program has to end it through
    // quit().
    setQuitOnLastWindowClosed(false);
    m_windowIcon = multiResIcon(QStringLiteral(":/appicon/Resources/") + AppVars::applicationName() + QLatin1Char('_'));
    setWindowIcon(m_windowIcon);
    m_arguments.clear();
    // With the bytes of a name that is not valid UTF-8 kept, so that it is told apart instead of
    // naming another file.
    for (int i = 0; i < argc; ++i)
        m_arguments.append(Platform::DecodeFileName(QByteArray(argv[i])));
}

Qt::MouseButtons NuvraApplication::mouseButtons()
{
    return QApplication::mouseButtons();
}

QIcon NuvraApplication::multiResIcon(const QString& base)
{
    return Style::StyleHost::loadApplicationIcon(base);
}

void NuvraApplication::postEventsOpenFileFromParams(QObject* receiver)
{
    // Held in a QPointer: once the receiver is destroyed, event() treats file-open requests as if
    // none had been set.
    m_fileOpenReceiver = receiver;
}

QString NuvraApplication::fileArgument() const
{
    // Element 0 is the program itself, so a file needs at least two entries. This test is the
    // opposite of the one in fileArgumentRefusal(), so at most one of the two functions returns a
    // text.
    if (m_arguments.size() < 2 || Platform::HoldsUncarriedBytes(m_arguments.at(1)))
        return QString();
    const QFileInfo info(m_arguments.at(1));
    // A directory or a missing file gives an empty string as well.
    return info.isFile() ? info.absoluteFilePath() : QString();
}

QString NuvraApplication::fileArgumentRefusal() const
{
    if (m_arguments.size() < 2 || !Platform::HoldsUncarriedBytes(m_arguments.at(1)))
        return QString();
    return uncarriedNameText(m_arguments.at(1));
}

QString NuvraApplication::uncarriedNameText(const QString& path)
{
    return QCoreApplication::translate("PluginUI",
        "The file \"%1\" cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename "
        "the file and open it again.")
        .arg(Platform::ShownFileName(path));
}

void NuvraApplication::emitStyleChanged()
{
    emit styleChanged();
}

void NuvraApplication::setStyleScale(double scale)
{
    if (scale == m_styleScale)
        return; // a NaN never equals, so it counts as a change
    // Stored before the signal, so that a slot calling styleScale() reads the new value.
    m_styleScale = scale;
    emit styleScaleChanged(scale);
}

void NuvraApplication::quit()
{
    // Emitted first, so that directly connected slots finish before the event loop is told to end.
    emit quitting();
    QCoreApplication::quit();
}

void NuvraApplication::show_dialog(const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::Icon icon, int* result)
{
    if (m_inQueuedCall)
        result = nullptr;
    QMessageBox box(icon, title, text, buttons);
    const int answer = box.exec();
    if (result)
        *result = answer;
}

bool NuvraApplication::event(QEvent* e)
{
    if (e->type() == QEvent::FileOpen && m_fileOpenReceiver) {
        const QString file = static_cast<QFileOpenEvent*>(e)->file();
        if (QFileInfo::exists(file)) {
            // A new event is posted because the queue takes ownership of what it gets, while the
            // one received here belongs to its sender. A file that does not exist is left to
            // QApplication.
            QCoreApplication::postEvent(m_fileOpenReceiver, new QFileOpenEvent(file));
            return true;
        }
    }
    if (e->type() == QEvent::MetaCall) {
        // A slot call queued from another thread: show_dialog must not write its result.
        const bool outer = m_inQueuedCall;
        // The former value is put back afterwards, not false: the message box of a queued call
        // runs its own event loop, and a second queued call ending inside it must leave the mark
        // set for the first.
        m_inQueuedCall = true;
        const bool handled = QApplication::event(e);
        m_inQueuedCall = outer;
        return handled;
    }
    return QApplication::event(e);
}

// Does nothing while there is no application object; a null callback disarms the hook.
void catch_mouse_release(void (*callback)(void*), void* context)
{
    if (MouseReleaseCatcher* catcher = releaseCatcher()) {
        catcher->callback = callback;
        catcher->context = context;
    }
}

} // namespace Nuvra
