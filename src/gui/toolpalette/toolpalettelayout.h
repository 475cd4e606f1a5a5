#pragma once

// The single-line layout of a tool palette: it owns the items in display order, holds the
// orientation, the movable flag and the icon size, and handles the drag on the palette's handle.
// It never wraps: items beyond the palette's end stay outside its rectangle, and extra space goes
// only to items whose size can change along the line.

#include <QtWidgets/QLayout>

#include <optional>
#include <vector>

class QAction;
class QMouseEvent;

namespace Nuvra::GUI {

class ToolPalette;

class ToolPaletteLayout : public QLayout
{
    Q_OBJECT

public:
    // A move longer than this (Manhattan length) from the press on the handle tears the palette off.
    static constexpr int TearOffDistance = 25;
    static constexpr int Spacing = 1;

    explicit ToolPaletteLayout(ToolPalette* palette);
    ~ToolPaletteLayout() override;

    void insertAction(int index, QAction* action);

    void invalidate() override;
    void addItem(QLayoutItem* item) override;
    Qt::Orientations expandingDirections() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int indexOf(const QWidget* widget) const override;
    int count() const override;

    bool onMousePress(QMouseEvent* event);
    bool onMouseMove(QMouseEvent* event);

    Qt::Orientation orientation = Qt::Vertical;
    bool movable = true;
    QSize iconSize;

    // The handle's length along the line; 0 while it is not shown.
    int handleExtent() const;
    // Where the handle lies in the palette.
    QRect handleRect() const;

private:
    struct LayoutStruct
    {
        QSize sizeHint;
        QSize maximumSize;
        QSize minimumSize;
        bool expanding = false;
    };

    ToolPalette* palette() const;
    void updateGeomArray() const;

    QList<QLayoutItem*> m_items;
    mutable bool m_dirty = true;
    mutable QSize m_minimum { -1, -1 };
    mutable QSize m_hint { -1, -1 };
    mutable QSize m_maximum { -1, -1 };
    std::optional<QPoint> m_dragStart;
    mutable std::vector<LayoutStruct> m_geometry;
};

} // namespace Nuvra::GUI
