#pragma once

// One of the image window's two rulers: measures the image along its edge in the unit of the
// assistant's scheme, marks the pointer, hands a press over to the guide tool so that a guide can
// be dragged out of it, and offers the units in its context menu. The ticks are drawn into a
// cached pixmap that is rebuilt only when something they show changed.

#include "base/geometry.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

class QAction;

namespace Nuvra::GPU {
class FastViewport;
}

namespace Nuvra::DataView {

class Assistant;
class ImageWindow;

class Ruler : public QWidget
{
    Q_OBJECT

public:
    // The label font's pixel size, the tick lengths and the gap between two views' bands, at
    // interface scale 1.
    static constexpr int LabelPixelSize = 10;
    static constexpr int DivisionTickLength = 4;
    static constexpr int SubdivisionTickLength = 3;
    static constexpr int ViewGap = 3;
    // Subdivision ticks closer than this many pixels are left out.
    static constexpr double MinimumSubdivisionSpacing = 3.5;
    // The alpha of the line along the ruler's inner edge.
    static constexpr int EdgeAlpha = 85;

    Ruler(Qt::Orientation orientation, Assistant* assistant, QWidget* parent);

    void SetImageWindow(ImageWindow* window) noexcept { m_window = window; }
    Qt::Orientation Orientation() const noexcept { return m_orientation; }
    void RetranslateActions();
    // The ticks are drawn again at the next paint.
    void MarkDirty();
    // The pointer's global position; (0, 0) hides the mark.
    void SetMouse(const Nuvra::Detail::IPoint& global);
    QAction* UnitAction(int units) const;

public Q_SLOTS:
    void OnActionSetPixels_triggered();
    void OnActionSetInches_triggered();
    void OnActionSetCentimeters_triggered();
    void OnActionSetMillimeters_triggered();
    void OnActionSetPoints_triggered();
    void OnActionSetPicas_triggered();
    void OnActionSetPercent_triggered();
    void showContextMenu(const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void SetUnits(int units);
    void RebuildCache();
    void PaintView(QPainter& painter, GPU::FastViewport* view, int offset);
    void PaintEdges(QPainter& painter);

    Qt::Orientation m_orientation;
    int m_mouseX = 0;
    int m_mouseY = 0;
    QPixmap m_cache;
    bool m_cacheDirty = true;
    Assistant* m_assistant;
    ImageWindow* m_window = nullptr;
    bool m_cursorSet = false;
    QAction* m_actions[7] = {};
};

// Posts a copy of a mouse event to the view, its position mapped from global into the view.
void PostMouseCopy(QWidget* view, const QMouseEvent* event);
// Posts a copy of a key event to the view: same key and modifiers, no text, no repeat, count 1.
void PostKeyCopy(QWidget* view, const QKeyEvent* event);

} // namespace Nuvra::DataView
