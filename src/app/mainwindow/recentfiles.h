#pragma once

// The recent-files list of the main window and the menu that offers it.
//
// The list holds full paths, most recent first, at most Limit of them, mirrored in the settings
// store under ListKey. The store is outside input: its list is cut to Limit when read back, and
// only existing regular files given by absolute paths stay in the list the menu shows. An entry
// whose file has gone is left out of the list but stays in the store until the next addition
// writes the list again, so a file on a drive that is not mounted comes back with the drive.
//
// The menu is created on first use and rebuilt lazily: only after the list changed or the
// number of entries it shows (CountKey) is another. GUI thread only (the store belongs to it).

#include "base/settings.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QMenu>

#include <functional>

class QAction;
class QWidget;

namespace Nuvra {

class RecentFiles
{
public:
    static constexpr int Limit = 60;
    static constexpr int DefaultMenuCount = 10;
    static constexpr const char* ListKey = "recentFiles";
    static constexpr const char* CountKey = "recentCount";

    // `store` outlives this object.
    explicit RecentFiles(ISettings& store);
    RecentFiles(const RecentFiles&) = delete;
    RecentFiles& operator=(const RecentFiles&) = delete;

    // Reloads the list from the store; a non-empty `path` is then put first (once), the list is
    // cut to Limit and written back. Entries that are no existing regular file are left out of
    // the list in every case. The menu becomes stale.
    void add(const QString& path);
    const QStringList& files() const noexcept { return m_files; }

    // The menu, child of `parent` when it has to be created, with one action per listed file up
    // to the store's count; `onAction` is called for each action made, to connect it. Enabled
    // exactly when the list is not empty.
    QMenu* menu(QWidget* parent, const std::function<void(QAction*)>& onAction);
    // The number of entries the menu shows, from the store, limited to 0..Limit.
    int menuCount() const;

private:
    ISettings& m_store;
    QStringList m_files;
    QPointer<QMenu> m_menu;
    int m_menuCount = -1;
    bool m_menuUpToDate = false;
};

} // namespace Nuvra
