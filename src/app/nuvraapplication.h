#pragma once

// The program's application object: the one process-wide object through which every part
// reaches the settings store, the interface language and its change signal, the message-box
// slot and the style's scale and change signals. It forwards file-open requests to the main
// window and implements what the styles need of it (StyleHost).

#include "platform/settingsstore.h"
#include "style/stylehost.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTranslator>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

class QComboBox;

namespace Nuvra {

class TMacPasteboard;

// One language of the interface: its code (Japanese is "jp") and the name shown for it.
struct LanguageInfo
{
    const char* code;
    const char* nativeName; // UTF-8
};

// The languages in the order the language combo shows them.
extern const LanguageInfo Languages[8];

// When not empty, replaces the application's base name in its translation files' names.
extern QString qm_name;

class NuvraApplication : public QApplication, public Style::StyleHost
{
    Q_OBJECT

public:
    static constexpr const char* DefaultLanguageList = "en de fr es ru it pt jp";
    static constexpr const char* LanguageSettingKey = "LangNo";
    static constexpr const char* TranslationFolder = ":/translate/Translations/";

    // Runs init(): log, translators, language, names, icon, arguments.
    NuvraApplication(int& argc, char** argv);
    ~NuvraApplication() override;

    static NuvraApplication* instance();

    Platform::SettingsStore& settings() const;
    QString currentLanguage() const { return m_currentLanguage; }
    QString languageList() const { return m_languageList; }
    QStringList arguments() const { return m_arguments; }

    static Qt::MouseButtons mouseButtons();
    static QIcon multiResIcon(const QString& base);

    // Makes `receiver` the object file-open requests go to.
    void postEventsOpenFileFromParams(QObject* receiver);
    QObject* fileOpenReceiver() const { return m_fileOpenReceiver; }

    void initEnabledLanguages();
    void fillLangList(QComboBox* box) const;

    // StyleHost
    QIcon applicationIcon() const override { return m_windowIcon; }
    double styleScale() const override { return m_styleScale; }
    void emitStyleChanged() override;

    // The file the first command-line argument names, when it exists (the desktop's form of a
    // file-open request on Linux); empty otherwise.
    QString fileArgument() const;
    // Why the first argument is not opened when its name is not valid UTF-8; empty otherwise.
    QString fileArgumentRefusal() const;
    // Why a file whose path holds bytes that are not valid UTF-8 cannot be opened.
    static QString uncarriedNameText(const QString& path);

public slots:
    void switchLanguage(const QString& code);
    void setStyleScale(double scale) override;
    void quit();
    // Runs a modal message box. `result` receives the button only when the call is made on this
    // thread: a call queued from another thread cannot hand a result back, and the caller's
    // variable may be gone by the time the box closes.
    void show_dialog(const QString& title, const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::Icon icon = QMessageBox::NoIcon, int* result = nullptr);

signals:
    void languageChanged(const QString& code);
    void styleScaleChanged(double scale);
    void styleChanged();
    void quitting();

protected:
    bool event(QEvent* e) override;

private:
    void init(int argc, char** argv);
    void initLog();
    void loadTranslators(const QString& code);

    QString m_languageList = QString::fromLatin1(DefaultLanguageList);
    QTranslator m_appTranslator;
    QTranslator m_libTranslator;
    QTranslator m_qtTranslator;
    QString m_currentLanguage;
    QStringList m_arguments;
    QIcon m_windowIcon;
    double m_styleScale = 1.0;
    QPointer<QObject> m_fileOpenReceiver;
    bool m_inQueuedCall = false;
};

// Arms the one-shot hook: the next left-button release anywhere in the application calls
// `callback(context)` once and reaches no widget. A second call before the release replaces
// the first.
void catch_mouse_release(void (*callback)(void*), void* context);

} // namespace Nuvra
