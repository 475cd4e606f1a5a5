/*
 * Keeps the list of recently used files in step with the settings store and builds a menu from it.
 * A new path is written to the store before entries without a file are dropped from memory, so the
 * store keeps them. The menu shows the list as add() last left it, so add() has to run first, with
 * an empty path if there is nothing to add.
 */
#include "app/mainwindow/recentfiles.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtWidgets/QMenu>

#include <algorithm>

namespace Nuvra {

namespace {

bool isListable(const QString& path)
{
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile();
}

// A path as a menu text: an ampersand would otherwise mark the next letter as a shortcut.
QString menuText(const QString& path)
{
    QString text = path;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

RecentFiles::RecentFiles(ISettings& store)
    : m_store(store)
{
}

int RecentFiles::menuCount() const
{
    bool ok = false;
    const int count = m_store.value(QLatin1String(CountKey), DefaultMenuCount).toInt(&ok);
    // A stored 200 gives 60 and a stored -3 gives 0; a value that is no number gives the default
    // of 10.
    return ok ? std::clamp(count, 0, Limit) : DefaultMenuCount;
}

void RecentFiles::add(const QString& path)
{
    m_files = m_store.value(QLatin1String(ListKey)).toStringList();
    if (m_files.size() > Limit)
        m_files.resize(Limit);
    if (!path.isEmpty()) {
        const QString full = QFileInfo(path).absoluteFilePath();
        m_files.removeAll(full);
        m_files.prepend(full);
        if (m_files.size() > Limit)
            m_files.resize(Limit);
        m_store.setValue(QLatin1String(ListKey), m_files);
    }
    // Goes backwards, so that a removal does not shift the entries still to be checked.
    for (qsizetype i = m_files.size() - 1; i >= 0; --i)
        if (!isListable(m_files.at(i)))
            m_files.removeAt(i);
    m_menuUpToDate = false;
}

QMenu* RecentFiles::menu(QWidget* parent, const std::function<void(QAction*)>& onAction)
{
    const int count = menuCount();
    if (m_menu && m_menuUpToDate && count == m_menuCount)
        return m_menu;
    if (m_menu)
        m_menu->clear();
    else
        m_menu = new QMenu(parent);
    m_menuCount = count;
    for (const QString& file : m_files.mid(0, count)) {
        QAction* action = m_menu->addAction(menuText(file));
        action->setData(file);
        if (onAction)
            onAction(action);
    }
    // An empty list never counts as up to date, so the next call goes through the building again.
    m_menuUpToDate = !m_files.isEmpty();
    m_menu->setEnabled(m_menuUpToDate);
    return m_menu;
}

} // namespace Nuvra
