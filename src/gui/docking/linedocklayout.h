#pragma once

// The layout of a dock line: its items one after another along the line with a splitter after
// each one that can change size, pinned items (tool palettes, groups with a pinned panel) held at
// the two ends while the rest scrolls under a scroll bar, extra or missing length shared among
// the items that may grow or shrink, and a floating dock's window asked to fit its contents.

#include "gui/docking/docking.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollBar>

#include <vector>

namespace Nuvra::GUI {

class LineDockLayoutItem : public QWidgetItem
{
public:
    explicit LineDockLayoutItem(QWidget* widget);

    // Panel groups and palettes answer their own hint; any other widget keeps the size it has,
    // so that a length given by a splitter drag stays.
    QSize sizeHint() const override;
    // Null once the widget has begun its destruction.
    QWidget* liveWidget() const { return m_guard; }

    bool scrollTo = false;

private:
    QPointer<QWidget> m_guard;
};

class LineDockScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    LineDockScrollBar(Qt::Orientation orientation, QWidget* parent);

signals:
    void showing();

protected:
    void showEvent(QShowEvent* event) override;
};

class LineDockLayout : public QLayout
{
    Q_OBJECT

public:
    struct LayoutStruct
    {
        QSize hint;
        QSize maximum;
        QSize minimum;
        bool pinned = false;
        bool canGrow = false;
        bool canShrink = false;
        int index = 0; // of the item in the line
    };
    struct Splitter
    {
        QRect rect;
    };

    LineDockLayout(fDockArea area, QWidget* parent);
    ~LineDockLayout() override;

    void invalidate() override;
    void addItem(QLayoutItem* item) override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;

    void insertWidget(int index, QWidget* widget, bool show, bool scrollTo);
    void insertItem(int index, LineDockLayoutItem* item, bool show);
    fDockArea allowedAreas() const;
    bool inSplitter(const QPoint& globalPos);
    bool onMouseMove(const QPoint& globalPos);
    bool onHoverEnter(const QPoint& globalPos);
    bool onHoverMove(const QPoint& globalPos);

    fDockArea area() const { return m_area; }
    Qt::Orientation orientation() const { return dockOrientation(m_area); }
    fDockType dockType() const { return m_dockType; }
    LineDockScrollBar* scrollBar() const { return m_scrollBar; }
    int overflow() const { return m_overflow; }
    int scrollOffset() const { return m_scrollOffset; }
    const QMap<int, Splitter>& splitters() const { return m_splitters; }
    const std::vector<LayoutStruct>& geometryRecords() const { return m_geom; }
    QSize preferredSize() const { return m_preferred; }
    DockSideOptions& sideOptions() { return m_sideOptions; }

    // Set by the line and its floating window around drags and border resizes.
    bool splitterDrag = false;
    int activeSplitter = -1;
    QPoint lastMousePos;
    int userResize = 0; // 1 width, 2 height changed by the user
    bool hoverCursor = false;
    bool resizeFromStart = false;

signals:
    void FloatingDockAdjustSize();
    void scrollToWidget(const QWidget* widget);

public slots:
    void onValueChanged(int value);
    void onChildGroupTabChanged(int index);
    void onScrollToWidget(const QWidget* widget);
    void onShowScrollBar();
    void onScrollGroup();

private:
    bool vertical() const { return orientation() == Qt::Vertical; }
    int along(const QSize& s) const { return vertical() ? s.height() : s.width(); }
    int across(const QSize& s) const { return vertical() ? s.width() : s.height(); }
    int along(const QPoint& p) const { return vertical() ? p.y() : p.x(); }
    QSize make(int alongValue, int acrossValue) const
    {
        return vertical() ? QSize(acrossValue, alongValue) : QSize(alongValue, acrossValue);
    }
    void setupGeom();
    void connectGroup(QWidget* widget);
    void placeIn(int index, LineDockLayoutItem* item, QWidget* widget, bool show);
    int scrollBarAcross() const;
    bool isFloating() const;

    QList<LineDockLayoutItem*> m_items;
    QMap<int, Splitter> m_splitters;
    fDockArea m_area;
    fDockType m_dockType = DockTypePanelGroups | DockTypeToolPalettes;
    LineDockScrollBar* m_scrollBar;
    bool m_dirty = true;
    int m_overflow = 0;
    int m_scrollOffset = 0;
    std::vector<LayoutStruct> m_geom;
    QSize m_preferred { -1, -1 };
    QSize m_minimum { -1, -1 };
    QSize m_maximum { -1, -1 };
    bool m_inLayoutPass = false;
    DockSideOptions m_sideOptions;
};

} // namespace Nuvra::GUI
