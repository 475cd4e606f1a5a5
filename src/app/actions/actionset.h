#pragma once

// The menu bar's actions and the application commands that menus and tool buttons share.
// While the window is busy or a computation runs the menus are "held": the commands are
// disabled, the Run menu shows Cancel, and releasing restores every action's own state (an
// explicit ActionWrapper::setEnabled/setVisible in between wins). Texts follow the language.

#include "app/actions/actionwrapper.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QMenuBar>

class QMenu;
class QWidget;

namespace Nuvra {

class ActionSet : public QObject
{
    Q_OBJECT

public:
    ActionSet(QWidget* window, bool pluginMode);
    ~ActionSet() override;

    virtual void initActions();
    virtual void createBaseMenu();
    virtual void createMenu() = 0;
    virtual void setMenuState(bool hold, bool second);
    virtual void translateMenu();

    // The help page's folders, beside the program's own folder: where an install puts it
    // (<prefix>/share beside <prefix>/bin), then where the build puts it (share in the build folder
    // that holds the program).
    static constexpr const char* InstalledHelpFolder = "/../share/lentiko/help/";
    static constexpr const char* BuildHelpFolder = "/share/lentiko/help/";
    // The English page; the page of another interface language is index_<code>.html.
    static constexpr const char* HelpPage = "index.html";
    // The first of those places that holds the English page (the installed one when neither
    // does), and there the page of `language` when it has one, else the English page.
    static QString helpPagePath(const QString& language);
    // The page in the interface's current language.
    static QString helpPagePath();

    // The program that opens the help page in the desktop's browser; tests name their own.
    static constexpr const char* DefaultHelpOpener = "xdg-open";
    static void setHelpOpener(const QString& program);
    // The object name of the notice that the help could not be opened.
    static constexpr const char* HelpFailureName = "helpNotOpened";

    void setMenuEnabled(bool enabled) { setMenuState(!enabled, true); }
    static void saveActionState(ActionWrapper* action);
    static void restoreActionState(ActionWrapper* action);

    // The parentless menu bar; on Linux the window takes it as its own (setMenuBar).
    QMenuBar* menuBar() const { return m_menuBar; }
    QWidget* window() const { return m_window; }

    ActionWrapper* m_openAction = nullptr;
    ActionWrapper* m_saveAction = nullptr;
    ActionWrapper* m_printAction = nullptr;
    ActionWrapper* m_applyAction = nullptr;
    ActionWrapper* m_runAction = nullptr;
    ActionWrapper* m_cancelAction = nullptr;
    ActionWrapper* m_helpAction = nullptr;
    ActionWrapper* m_siteAction = nullptr;
    ActionWrapper* m_aboutAction = nullptr;
    ActionWrapper* m_preferencesAction = nullptr;
    ActionWrapper* m_secondRunAction = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_quitAction = nullptr;
    QAction* m_preferencesItem = nullptr;

public slots:
    void setRunMode(bool running) { setMenuState(running, false); }
    void showHelp();
    virtual void showAbout();
    void quitTriggered();
    void visitSite();
    void optionsTriggered();
    void OnLanguageChanged(const QString& code);

signals:
    // The held menu's Cancel item was chosen: the window cancels its running computation.
    void cancelRequested();

protected:
    // Runs the about box with the window as parent, keeping the window's application-wide
    // event filter out of the way meanwhile.
    void runAboutBox();
    static bool activeWindowIsSheetLike();
    // Tells the user that the page could not be opened and where it is, to copy.
    void showHelpFailure(const QString& page);

    bool m_pluginMode;
    QWidget* m_window;
    QPointer<QMenuBar> m_menuBar;
};

} // namespace Nuvra
