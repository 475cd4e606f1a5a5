/*
 * Builds the main window around a centred label and the action set's menu bar, and turns file-open
 * events into a stored list, a signal and a status bar message.
 */
#include "app/shellwindow.h"

#include "app/nuvraapplication.h"
#include "platform/appvars.h"

#include <QtGui/QFileOpenEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>

namespace Nuvra {

// The recent-files menu is declared before the action set, so it already exists when the action
// set receives this window.
ShellWindow::ShellWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_recentMenu(new QMenu(this))
    , m_actions(this, false)
    , m_label(new QLabel(this))
{
    m_recentMenu->setEnabled(false); // no recent files yet
    m_actions.initActions();
    setMenuBar(m_actions.menuBar());
    m_label->setAlignment(Qt::AlignCenter);
    setCentralWidget(m_label);
    statusBar();
    setWindowTitle(QStringLiteral("NUVRA %1 %2").arg(AppVars::applicationName(), AppVars::applicationVersion()));
    resize(1024, 700);
    retranslate();
    // Without an application object the label keeps the text set just above.
    if (NuvraApplication* app = NuvraApplication::instance())
        connect(app, &NuvraApplication::languageChanged, this, &ShellWindow::retranslate);
}

ShellWindow::~ShellWindow() = default;

void ShellWindow::retranslate()
{
    m_label->setText(tr("Open a photo to begin."));
}

bool ShellWindow::event(QEvent* e)
{
    if (e->type() == QEvent::FileOpen) {
        const QString file = static_cast<QFileOpenEvent*>(e)->file();
        // Stored before the signal, so a slot that calls requestedFiles() already finds the new
        // file; repeated names are kept.
        m_requestedFiles.append(file);
        emit fileOpenRequested(file);
        statusBar()->showMessage(file);
        return true;
    }
    return QMainWindow::event(e);
}

} // namespace Nuvra
