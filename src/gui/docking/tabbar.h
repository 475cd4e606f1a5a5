#pragma once

// The tab bar of a panel group: one record per tab, kept in step with the tabs, saying whether
// the tab shows a small close button of its own.

#include <QtWidgets/QTabBar>

#include <memory>
#include <vector>

namespace Nuvra::GUI {

class TabBar : public QTabBar
{
    Q_OBJECT

public:
    struct TabRecord
    {
        bool usesCloseButton = false;
    };

    explicit TabBar(QWidget* parent = nullptr);

    void setTabUsesCloseButton(int index, bool on);
    bool tabUsesCloseButton(int index) const;

protected:
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    void closeButtonClicked();

    std::vector<std::unique_ptr<TabRecord>> m_records;
};

} // namespace Nuvra::GUI
