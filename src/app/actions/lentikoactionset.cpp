/*
 * Builds the File and Run menus on top of the base action set and keeps their titles, visibility
 * and enabled states current. initActions has to run before createMenu, which puts the actions
 * into the menus. In plugin mode there is no File menu, recent-files menu or batch action: those
 * pointers stay null, and the later methods test them before use.
 */
#include "app/actions/lentikoactionset.h"

#include "app/actions/macmenustrings.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace Nuvra {

LentikoActionSet::LentikoActionSet(QWidget* window, bool pluginMode)
    : ActionSet(window, pluginMode)
{
}

QMenu* LentikoActionSet::fetchRecentFilesMenu() const
{
    // A cross-cast from the window to an interface it may implement beside QWidget; a window
    // without it, or a null one, gives null, so callers test the result.
    auto* owner = dynamic_cast<RecentFilesMenuOwner*>(m_window);
    return owner ? owner->recentFilesMenu() : nullptr;
}

void LentikoActionSet::initActions()
{
    // The base call comes first because m_runAction must exist before it is made checkable.
    ActionSet::initActions();
    m_runAction->setCheckable(true);
    if (!m_pluginMode) {
        m_batchAction = new ActionWrapper(MacMenuStrings::BatchProcessing(), this);
        m_batchAction->setIconVisibleInMenu(false);
    }
}

void LentikoActionSet::createMenu()
{
    if (!m_pluginMode) {
        // Made with the texts that a language switch gives them, so that a switch keeps them alike.
        m_fileMenu = m_menuBar->addMenu(MacMenuStrings::File());
        m_recentMenu = fetchRecentFilesMenu();
        if (m_recentMenu) {
            m_recentMenu->setTitle(MacMenuStrings::OpenRecent());
            m_fileMenu->addMenu(m_recentMenu);
        }
        QObject::connect(m_fileMenu, &QMenu::aboutToShow, this, &LentikoActionSet::OnMenuAboutToShow);
        m_fileMenu->addAction(m_openAction);
        m_fileMenu->addSeparator();
        m_fileMenu->addAction(m_saveAction);
        m_fileMenu->addSeparator();
        m_fileMenu->addAction(m_printAction);
    }
    m_runMenu = m_menuBar->addMenu(MacMenuStrings::Run());
    m_runMenu->addAction(m_runAction);
    m_runMenu->addAction(m_secondRunAction);
    m_secondRunAction->setVisible(false);
    m_runAction->setVisible(true);
    m_cancelAction->setVisible(false);
    m_runMenu->addAction(m_cancelAction);
    if (m_pluginMode)
        m_runMenu->addAction(m_applyAction);
    createBaseMenu();
    // Where the menus live in the window there is no application menu to quit from: the File
    // menu ends with Quit and the platform's key (a global menu bar moves it by its role).
    if (m_fileMenu) {
        m_quitAction->setShortcut(QKeySequence::Quit);
        m_fileMenu->addSeparator();
        m_fileMenu->addAction(m_quitAction);
    }
}

void LentikoActionSet::setMenuState(bool hold, bool second)
{
    ActionSet::setMenuState(hold, second);
    m_runAction->setVisible(!hold);
    // Set after the base call, so the second run action ends up hidden whatever `second` is. With
    // hold true, Run is hidden too and Batch is disabled.
    m_secondRunAction->setVisible(false);
    if (m_batchAction)
        m_batchAction->setEnabled(!hold);
}

void LentikoActionSet::translateMenu()
{
    ActionSet::translateMenu();
    if (m_fileMenu)
        m_fileMenu->setTitle(MacMenuStrings::File());
    if (m_runMenu)
        m_runMenu->setTitle(MacMenuStrings::Run());
    if (m_recentMenu)
        m_recentMenu->setTitle(MacMenuStrings::OpenRecent());
    if (m_batchAction)
        m_batchAction->setText(MacMenuStrings::BatchProcessing());
}

void LentikoActionSet::showAbout()
{
    runAboutBox();
}

void LentikoActionSet::OnMenuAboutToShow()
{
    if (sender() != m_fileMenu)
        return;
    // Asked for again rather than taken from m_recentMenu, as the owner may have rebuilt it. A
    // filled submenu follows the Open action; an empty one keeps its state.
    QMenu* recent = fetchRecentFilesMenu();
    if (recent && !recent->actions().isEmpty())
        recent->setEnabled(m_openAction->isEnabled());
}

} // namespace Nuvra
