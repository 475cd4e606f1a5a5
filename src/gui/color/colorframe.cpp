/*
 * Paints a frame and the fill inside it straight onto a caller's painter. paintColorFrame deals
 * with the frameless case itself and otherwise hands over to a square or a rounded painter, chosen
 * by the radius. ColorPalette computes its margins separately, so they must change together with
 * the space the frame takes here. The painter's state is not restored: pen, brush and antialiasing
 * stay as last set.
 */
#include "gui/color/colorframe.h"

#include "gui/base/stylelink.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPalette>

#include <algorithm>

namespace Nuvra::GUI {

namespace {

// Both corners are pixels of the rectangle: 1, 1, 18, 18 is 18 pixels wide.
QRect cornerRect(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

QPen framePen(const QBrush& brush, int width)
{
    return QPen(brush, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

void paintSquareFrame(
    QPainter& painter, int w, int h, const sBorderDef& frame, const QBrush& fill, const QPalette& palette)
{
    const int bw = frame.width;
    const int half = bw / 2;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    if (!frame.bevel) {
        painter.setPen(framePen(frame.color, bw));
        // drawRect strokes its right and bottom lines one pixel past the QRect's last pixel, hence
        // the 2: with w 20 and width 1 the corners 0 and 18 put the lines at 0 and 19.
        painter.drawRect(cornerRect(half, half, w - 2 - half, h - 2 - half));
    } else {
        // The sunken lines stay one pixel wide whatever the frame's width, which only moves them
        // inwards.
        painter.setPen(StyleLink::skinColor(SkinColor::ColorPalette1, QColor(0, 0, 0, 100)));
        painter.drawLine(half, half, w - 2 - half, half);
        painter.drawLine(half, half + 1, half, h - 2 - half);
        painter.setPen(StyleLink::skinColor(SkinColor::ColorPalette2, QColor(255, 255, 255, 155)));
        painter.drawLine(w - 1 - half, half, w - 1 - half, h - 1 - half);
        painter.drawLine(half, h - 1 - half, w - 2 - half, h - 1 - half);
    }
    QRect inner = cornerRect(bw, bw, w - 1 - bw, h - 1 - bw);
    if (frame.innerFrame) {
        painter.setPen(QPen(palette.color(QPalette::Window), 1));
        painter.drawRect(QRect(inner.topLeft(), inner.bottomRight() - QPoint(1, 1)));
        inner.adjust(1, 1, -1, -1);
    }
    if (fill.style() != Qt::NoBrush && inner.isValid())
        painter.fillRect(inner, fill);
}

void paintRoundedFrame(QPainter& painter, int w, int h, const sBorderDef& frame, const QBrush& fill)
{
    const int bw = frame.width;
    const qreal rad = frame.radius;
    painter.setRenderHint(QPainter::Antialiasing, true);
    QBrush penBrush(frame.color);
    if (frame.bevel) {
        painter.setPen(QPen(StyleLink::skinColor(SkinColor::ColorPaletteInnerFrame, QColor(217, 217, 217)), 1));
        // The fill is painted once: here, with the flat outline below, or with the separating line
        // if there is one.
        painter.setBrush(frame.innerFrame ? QBrush(Qt::NoBrush) : fill);
        painter.drawRoundedRect(QRectF(bw - 0.5, bw + 0.5, w - 2 * bw + 1, h - 2 * bw - 1), rad, rad);
        // Positions past the ends (a radius above half the height) are kept inside the gradient.
        const qreal edge = h > 0 ? std::clamp(rad / h, 0.0, 1.0) : 0.0;
        // With h 20 and radius 5 the edge is 0.25, so the middle colour holds from 0.25 to 0.75.
        QLinearGradient gradient(0, 0, 0, h - 1);
        gradient.setColorAt(0, StyleLink::skinColor(SkinColor::ColorPaletteGradient0, QColor(119, 119, 119)));
        const QColor middle = StyleLink::skinColor(SkinColor::ColorPaletteGradient1, QColor(185, 185, 185));
        gradient.setColorAt(edge, middle);
        gradient.setColorAt(1 - edge, middle);
        gradient.setColorAt(1, StyleLink::skinColor(SkinColor::ColorPaletteGradient2, QColor(Qt::white)));
        penBrush = QBrush(gradient);
    }
    painter.setPen(framePen(penBrush, bw));
    painter.setBrush(frame.innerFrame || frame.bevel ? QBrush(Qt::NoBrush) : fill);
    // The inset of half the pen keeps the stroke inside the widget: width 3 covers 0 to 3 around a
    // path at 1.5.
    painter.drawRoundedRect(QRectF(bw / 2.0, bw / 2.0, w - bw, h - bw), rad, rad);
    // A bevel costs one more row at the top and bottom, for the thin line drawn above;
    // ColorPalette::verticalMargin counts the same row.
    QRect inner = cornerRect(bw, bw, w - 1 - bw, h - 1 - bw);
    if (frame.bevel)
        inner.adjust(0, 1, 0, -1);
    if (frame.innerFrame) {
        painter.setBrush(fill);
        painter.setPen(QPen(StyleLink::skinColor(SkinColor::ColorPaletteDelimiter, QColor(Qt::white)), 1));
        painter.drawRoundedRect(
            QRectF(inner.left() + 0.5, inner.top() + 0.5, inner.width() - 1, inner.height() - 1), rad, rad);
    }
}

} // namespace

// A texture fill is laid out from the painter's origin, not from the inside of the frame, so the
// caller has to shift it.
void paintColorFrame(
    QPainter& painter, int w, int h, const sBorderDef& frame, const QBrush& fill, const QPalette& palette)
{
    if (frame.width == 0) {
        if (fill.style() != Qt::NoBrush)
            painter.fillRect(QRect(0, 0, w, h), fill);
        return;
    }
    if (frame.radius == 0)
        paintSquareFrame(painter, w, h, frame, fill, palette);
    else if (frame.radius > 0)
        paintRoundedFrame(painter, w, h, frame, fill);
}

} // namespace Nuvra::GUI
