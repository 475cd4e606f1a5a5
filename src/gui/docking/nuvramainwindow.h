#pragma once

// A window whose sides hold dock lines, one list of lines per side counted from the window's edge,
// around one central widget. It accepts no drop itself: its lines do.

#include "gui/docking/basedock.h"

#include <QtWidgets/QLayout>

namespace Nuvra::GUI {

class LineDock;
class StyleOptionToolPalette;
class ToolPalette;

class MainDockLayout : public QLayout
{
    Q_OBJECT

public:
    explicit MainDockLayout(QWidget* parent);
    ~MainDockLayout() override;

    // Puts the line at the first free depth of the side (1, 2, 4 or 8); the line becomes a child
    // of the window.
    void addLineDock(eDockArea side, LineDock* line);
    void setCentralWidget(QWidget* widget);
    // The side (1, 2, 4, 8) whose lists hold the widget's line, or the widget itself; 0 for none.
    fDockArea widgetArea(const QWidget* widget) const;
    // Frees the line's entry; a depth empty on both sides of its pair goes from all four lists.
    void removeLineDock(LineDock* line);
    const QList<QLayoutItem*>& side(int index) const { return m_sides[index]; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> all() const;
    QSize summed(QSize (QLayoutItem::*size)() const) const;

    QList<QLayoutItem*> m_sides[4]; // left, right, top, bottom
    QLayoutItem* m_central = nullptr;
};

class NuvraMainWindow : public BaseDock
{
    Q_OBJECT

public:
    explicit NuvraMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    MainDockLayout* dockLayout() const { return m_layout; }
    void getStyleOptionInfo(StyleOptionToolPalette* option, const ToolPalette* palette) const;
    void addItem(QObject* source, PDockOptions options) override;

private:
    MainDockLayout* m_layout;
};

} // namespace Nuvra::GUI
