#pragma once

// The square curve editor of the Curves panel: one curve per channel over a background picture
// (the panel's histogram), each a spline through control points or a free-drawn line, turned into
// one value per column of the inner area. Mouse edits act on the active curve only.

#include "base/geometry.h"

#include <QtGui/QCursor>
#include <QtGui/QPen>
#include <QtGui/QPixmap>
#include <QtWidgets/QFrame>

#include <vector>

namespace Nuvra::GUI {

using Nuvra::DataStorage::PointT;

// Fills the table with N entries of the spline through the points, values 0 .. R - 1: the ends
// are scaled by R - 1, the inner samples by R. No points only resize the table.
void SplineFunc(const std::vector<PointT<float>>& points, std::vector<int>& table, int N, int R);

class CurvesWidget : public QFrame
{
    Q_OBJECT

public:
    enum MODE : int { MODE_SPLINE = 0, MODE_PEN = 1 };
    enum ePointFigure : int { PF_CIRCLE = 1, PF_SQUARE = 2, PF_CROSS = 3 };
    // The pen's change notifications are held back while it keeps moving.
    static constexpr int PenTimerMs = 200;

    struct CurveData
    {
        std::vector<PointT<float>> points;
        std::vector<int> values; // one per column, 0 .. H - 1
        MODE mode = MODE_SPLINE;
        bool visible = true;
        bool valuesFromPoints = true;
        QPen pen { Qt::black };
    };

    explicit CurvesWidget(QWidget* parent = nullptr);
    ~CurvesWidget() override;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w; }

    int AddCurve(const QColor& color, bool activate);
    void SetActiveCurve(int index);
    void SetVisible(int index, bool visible);
    void SetMode(int index, MODE mode);
    void SetSplinePoints(int index, const std::vector<PointT<float>>& points);
    const std::vector<PointT<float>>& GetSplinePoints(int index) const;
    void SetCurvePoints(int index, const std::vector<float>& values);
    void GetCurvePoints(int index, std::vector<float>& out) const;
    void SetSplineValue(float x, float y);
    float GetSplineValue(float x) const;
    float ShiftFirstPoint(float x);
    float ShiftLastPoint(float x);
    void Smooth(int index);
    void SetBackgroundPixmap(const QPixmap& pixmap);
    void SetPointFigure(ePointFigure figure) { pointFigure = figure; }

    int ActiveCurve() const noexcept { return activeCurve; }
    int CurveCount() const noexcept { return int(curves.size()); }
    const CurveData& Curve(int index) const { return *curves[size_t(index)]; }
    int CurveWidth() const noexcept { return curveWidth; }
    int CurveHeight() const noexcept { return curveHeight; }

    static void NormalizePoints(CurveData& curve);

signals:
    void MousePosChanged(QPoint position);
    void ChangedByMouse(int index);
    void Resized();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void RebuildCurve(int index);
    void PaintOneCurve(const QRect& rect, QPainter& painter, const CurveData& curve, bool active) const;
    void DrawPoint(QPainter& painter, int x, int y, int s) const;
    void DrawGrid(QPainter& painter);
    bool IsNearPoint();
    bool IsNearCurve() const;
    bool CapturePoint();
    QRect LineFromPoints(int index, const QPoint& from, const QPoint& to);
    // Maps a widget position to (column, value) and reports a change of them.
    void MapMouse(const QPoint& position);
    bool InsideArea(int c, int v) const { return c >= 0 && c < curveWidth && v >= 0 && v < curveHeight; }
    CurveData* Active() const { return activeCurve >= 0 ? curves[size_t(activeCurve)] : nullptr; }
    void RemoveCaptured();

    int captureMin = 0, captureMax = 0;
    int curveWidth = 256, curveHeight = 256;
    QRect curveRect;
    int prevWidth = 0, prevHeight = 0;
    int gridColumns = 4, gridRows = 4;
    QPen gridPen;
    int mouseColumn = 0, mouseValue = 0;
    bool dragging = false;
    bool changed = false;
    bool nearCurve = false;
    int captured = -1;
    bool pressed = false;
    int timerId = -1;
    bool penDrawn = false, penPending = false;
    ePointFigure pointFigure = PF_CIRCLE;
    QPixmap background;
    int activeCurve = -1;
    std::vector<CurveData*> curves;
    QCursor penCursor;
};

// The black-to-white bar beside the editor: vertical (white on top) when narrower than high,
// horizontal (black on the left) otherwise; reversed swaps the two.
class GradientWidget : public QFrame
{
    Q_OBJECT

public:
    explicit GradientWidget(QWidget* parent = nullptr);
    void SetReversed(bool r);
    void UpdateBrush();
    const QBrush& Brush() const noexcept { return brush; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush brush;
    bool reversed = false;
};

} // namespace Nuvra::GUI
