/*
 * Keeps m_records parallel to the tabs by following Qt's insert, remove and move notifications,
 * and creates or drops a tab's close button when its flag changes. A click only emits
 * tabCloseRequested with the tab's current index; removing the tab is left to whoever receives it.
 */
#include "gui/docking/tabbar.h"

#include "gui/base/stylelink.h"

#include <QtWidgets/QToolButton>

namespace Nuvra::GUI {

TabBar::TabBar(QWidget* parent)
    : QTabBar(parent)
{
    // The target index counts positions after the record is taken out, as in the tab bar: moving 0
    // to 2 in A, B, C gives B, C and then B, C, A.
    connect(this, &QTabBar::tabMoved, this, [this](int from, int to) {
        if (from < 0 || to < 0 || from >= int(m_records.size()) || to >= int(m_records.size()))
            return;
        auto record = std::move(m_records[from]);
        m_records.erase(m_records.begin() + from);
        m_records.insert(m_records.begin() + to, std::move(record));
    });
}

void TabBar::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    // An index equal to the size is valid here, since it appends.
    if (index >= 0 && index <= int(m_records.size()))
        m_records.insert(m_records.begin() + index, std::make_unique<TabRecord>());
}

void TabBar::tabRemoved(int index)
{
    QTabBar::tabRemoved(index);
    if (index >= 0 && index < int(m_records.size()))
        m_records.erase(m_records.begin() + index);
}

bool TabBar::tabUsesCloseButton(int index) const
{
    return index >= 0 && index < int(m_records.size()) && m_records[index] && m_records[index]->usesCloseButton;
}

void TabBar::setTabUsesCloseButton(int index, bool on)
{
    // Leaving early when the flag already has this value keeps a second button from being made for
    // the same tab.
    if (index < 0 || index >= int(m_records.size()) || !m_records[index] || m_records[index]->usesCloseButton == on)
        return;
    m_records[index]->usesCloseButton = on;
    if (on) {
        auto* button = new QToolButton(this);
        StyleLink::setStyleIcon(button, "std/small_close_button", "None");
        button->setFixedSize(10, 10);
        connect(button, &QToolButton::clicked, this, &TabBar::closeButtonClicked);
        setTabButton(index, QTabBar::RightSide, button);
    } else if (QWidget* button = tabButton(index, QTabBar::RightSide)) {
        setTabButton(index, QTabBar::RightSide, nullptr);
        // Deletion waits for the event loop because this call may come from a handler of the
        // button's own click.
        button->deleteLater();
    }
}

void TabBar::closeButtonClicked()
{
    // The button's tab may have moved since it was made: look it up now.
    for (int i = 0; i < count(); ++i) {
        if (tabButton(i, QTabBar::RightSide) == sender()) {
            emit tabCloseRequested(i);
            return;
        }
    }
}

} // namespace Nuvra::GUI
