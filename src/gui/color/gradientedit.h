#pragma once

// The gradient strip editor: the gradient over a checkerboard with a round marker for each stop.
// A click between markers adds a stop, inner stops are dragged along the strip or off it to remove
// them, and a double or right click opens a small panel for the stop's colour, opacity and
// position. Hosts set the gradient with SetData and read it back after dataChanged().

#include "datastorage/gradient/gradientdata.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

class QPainter;

namespace Nuvra::GUI {

class GradientContextUI;
class PopupDialog;

// Paints the gradient into r over a checkerboard framed one pixel outside r, one column at a time;
// the painter keeps the checkerboard brush. Stops are converted to the monitor of the widget;
// disabled, everything is drawn in light gray.
void DrawGradient(
    QPainter& painter, const QWidget* widget, const Nuvra::DataStorage::GradientData& g, const QRect& r, bool enabled);

class GradientEdit : public QWidget
{
    Q_OBJECT

public:
    // What the pointer is on.
    enum : int {
        ModeStrip = 0,
        ModeBand = 1, // in the marker band, on no marker: a press adds a stop
        ModeFirstStop = 2,
        ModeLastStop = 3,
        ModeInnerStop = 4, // or dragging a stop
    };

    explicit GradientEdit(QWidget* parent = nullptr);
    ~GradientEdit() override;

    // Takes the stops and the smoothness; no signal.
    void SetData(const Nuvra::DataStorage::GradientData& g);
    const Nuvra::DataStorage::GradientData& GetData() const noexcept { return m_gradient; }

    // The mode at p; on a marker also the stop under work and its centre x.
    int CheckMode(const QPoint& p);
    void UpdateCursor();
    // Opens the context panel for the stop; the flag is not read.
    void ExecContextUI(int index, bool);

    // The marker radius at the current interface scale.
    static int MarkerRadius();
    int CurrentStop() const noexcept { return m_currentStop; }
    GradientContextUI* ContextUI() const;
    PopupDialog* Popup() const noexcept { return m_popup; }

public slots:
    void OnContextChanged();
    void StopPopupForm(int);

signals:
    void dataChanged();
    // The context panel opened for the stop index (true) or closed (false, 0).
    void EyedropperEnabled(bool on, int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    bool PopupVisible() const;
    // The strip position of a pointer x.
    float PositionOf(int x, int offset) const;

    Nuvra::DataStorage::GradientData m_gradient;
    Nuvra::DataStorage::GradientPoint m_heldStop;
    int m_mode = ModeStrip;
    bool m_dragging = false;
    int m_currentStop = -1;
    int m_grabX = 0;
    int m_grabOffset = 0;
    QPointer<GradientContextUI> m_context;
    PopupDialog* m_popup = nullptr;
};

} // namespace Nuvra::GUI
