#pragma once

#include "app/actions/actionset.h"

class QMenu;

namespace Nuvra {

// What the product's action set needs of its main window.
class RecentFilesMenuOwner
{
public:
    virtual ~RecentFilesMenuOwner() = default;
    // The recent-files submenu, rebuilt when the list changed.
    virtual QMenu* recentFilesMenu() = 0;
};

// The product's action set: the File menu with its recent files, the Run menu and Batch.
class LentikoActionSet : public ActionSet
{
    Q_OBJECT

public:
    // `window` may implement RecentFilesMenuOwner; without it the File menu has no recent files.
    LentikoActionSet(QWidget* window, bool pluginMode);

    void initActions() override;
    void createMenu() override;
    void setMenuState(bool hold, bool second) override;
    void translateMenu() override;

    QMenu* m_fileMenu = nullptr;
    QMenu* m_runMenu = nullptr;
    QMenu* m_recentMenu = nullptr;
    ActionWrapper* m_batchAction = nullptr;

public slots:
    void showAbout() override;

private slots:
    void OnMenuAboutToShow();

private:
    QMenu* fetchRecentFilesMenu() const;
};

} // namespace Nuvra
