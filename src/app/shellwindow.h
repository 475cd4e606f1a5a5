#pragma once

// The main window until the program's own main window comes: it holds the product's action
// set with its menus and receives the file-open requests the application object forwards.

#include "app/actions/lentikoactionset.h"

#include <QtCore/QStringList>
#include <QtWidgets/QMainWindow>

class QLabel;

namespace Nuvra {

class ShellWindow : public QMainWindow, public RecentFilesMenuOwner
{
    Q_OBJECT

public:
    explicit ShellWindow(QWidget* parent = nullptr);
    ~ShellWindow() override;

    QMenu* recentFilesMenu() override { return m_recentMenu; }
    LentikoActionSet& actions() { return m_actions; }
    // Files that reached the window through file-open requests, oldest first.
    QStringList requestedFiles() const { return m_requestedFiles; }

signals:
    void fileOpenRequested(const QString& file);

protected:
    bool event(QEvent* e) override;

private:
    void retranslate();

    QMenu* m_recentMenu;
    LentikoActionSet m_actions;
    QLabel* m_label;
    QStringList m_requestedFiles;
};

} // namespace Nuvra
