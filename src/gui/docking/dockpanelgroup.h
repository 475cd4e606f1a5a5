#pragma once

// Dock panels (named tool windows with a content widget, an optional menu and a toggle action)
// grouped under one caption: the group shows one panel at a time and a tab per shown panel, its
// caption buttons close, minimize, pin and open the current panel's menu, and its caption colour
// can blink to draw the eye.

#include "gui/docking/basedock.h"

#include <QtCore/QPointer>
#include <QtGui/QIcon>
#include <QtWidgets/QLayout>

#include <memory>
#include <vector>

class QAbstractButton;
class QAction;
class QMenu;
class QToolButton;

namespace Nuvra::GUI {

class DockPanelGroup;
class DockPanelGroupLayout;
class TabBar;

class DockPanel
{
public:
    DockPanel(const QString& title, QWidget* content, const QIcon& icon = {});
    ~DockPanel();
    DockPanel(const DockPanel&) = delete;
    DockPanel& operator=(const DockPanel&) = delete;

    QWidget* content() const { return m_content; }
    QMenu* menu() const { return m_menu; }
    void setMenu(QMenu* menu) { m_menu = menu; }
    QIcon icon() const { return m_icon; }
    DockPanelGroup* group() const { return m_group; }
    QAction* action() const { return m_action; }
    bool isVisible() const { return m_visible; }
    fDockArea allowedAreas() const { return m_allowedAreas; }
    void setAllowedAreas(fDockArea areas) { m_allowedAreas = areas; }
    bool isPinned() const { return m_pinned; }
    bool isClosable() const { return m_closable; }
    void setClosable(bool closable) { m_closable = closable; }

    // Gives the panel a tab in its group or takes it away.
    void setVisible(bool visible);

private:
    friend class DockPanelGroup;
    friend class DockPanelGroupLayout;

    QPointer<QWidget> m_content;
    QPointer<QMenu> m_menu;
    QIcon m_icon;
    DockPanelGroup* m_group = nullptr;
    QAction* m_action;
    bool m_visible = false;
    fDockArea m_allowedAreas = DockAll;
    bool m_pinned = false;
    bool m_closable = false;
};

// A panel in its group's layout; its widget is the panel's content.
class DockPanelItem : public QLayoutItem
{
public:
    explicit DockPanelItem(DockPanel* panel)
        : m_panel(panel)
        , m_widget(panel->content())
    {
    }

    DockPanel* panel() const { return m_panel; }
    // The content as it was given, so that the layout still finds its item while the content is
    // being destroyed; everything else goes through the panel's guarded pointer.
    QWidget* widget() const override { return m_widget; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool isEmpty() const override { return !m_panel->content(); }
    void setGeometry(const QRect& rect) override;
    QRect geometry() const override;

private:
    DockPanel* m_panel;
    QWidget* m_widget;
};

class DockPanelGroupLayout : public QLayout
{
    Q_OBJECT

public:
    explicit DockPanelGroupLayout(DockPanelGroup* group);
    ~DockPanelGroupLayout() override;

    void addPanel(DockPanel* panel);
    void showTab(DockPanel* panel);
    void hideTab(DockPanel* panel);

    TabBar* tabBar() const { return m_tabBar; }
    QAbstractButton* captionToggle() const;
    QWidget* menuButton() const;
    QAbstractButton* closeButton() const;
    QAbstractButton* pinButton() const;
    int current() const { return m_current; }
    const QList<DockPanelItem*>& allItems() const { return m_all; }
    const QList<DockPanelItem*>& shownItems() const { return m_shown; }
    int captionHeight() const;
    // The width the caption buttons take at its right end.
    int buttonsWidth() const;

    // Set by the dock line around each geometry change: 1 width and 2 height given by the user,
    // 4 geometry given by the line.
    int resizeFlags = 0;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;

signals:
    void currentChanged(int index);

public slots:
    void currentTabChanged(int index);
    void tabMoved(int from, int to);
    void onCloseTab(int index);
    void buttonCloseClick();
    void buttonMinimizeClick(bool expanded);
    void buttonMenuClick();
    void buttonPinnedClick(bool pinned);

private:
    DockPanelGroup* group() const;
    QWidget* currentContent() const;
    void removeShown(qsizetype index);
    void updateTabBarState();

    QList<DockPanelItem*> m_all;
    QList<DockPanelItem*> m_shown;
    TabBar* m_tabBar;
    QToolButton* m_toggle;
    QToolButton* m_menuButton;
    QToolButton* m_pinButton;
    QToolButton* m_closeButton;
    int m_current = -1;
    bool m_collapsed = false;
    QSize m_userSize { -1, -1 };
};

class DockPanelGroup : public BaseDock
{
    Q_OBJECT

public:
    explicit DockPanelGroup(QWidget* parent = nullptr);
    ~DockPanelGroup() override;

    // Takes the panel over; it gets a tab once it is made visible.
    DockPanel* addPanel(DockPanel* panel);
    QList<DockPanel*> panels() const;
    bool hasPinnedVisiblePanel() const;
    DockPanelGroupLayout* groupLayout() const { return m_layout; }
    void addItem(QObject* source, PDockOptions options) override;

    // Runs the caption colour from one colour to the other and back over the time.
    void blinkCaption(const QColor& from, const QColor& to, int durationMs);
    QObject* blink() const { return m_blink; }
    QColor blinkColor() const { return m_blinkColor; }

signals:
    void currentChanged(int index);
    void scrollGroup();

public slots:
    void On_BlickColorFinished();
    void On_BlickColorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::unique_ptr<DockPanel>> m_panels;
    QPointer<QObject> m_blink;
    QColor m_blinkColor;
    DockPanelGroupLayout* m_layout;
};

} // namespace Nuvra::GUI
