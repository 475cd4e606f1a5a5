/*
 * Takes its handle and groove sizes from the application style at construction, builds its size
 * hints from them under the platform style, and tells listeners when a mouse or wheel change has
 * ended.
 */
#include "gui/params/nuvraslider.h"

#include "gui/base/stylelink.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

NuvraSlider::NuvraSlider(QWidget* parent)
    : Nuvra::GUI::SkinnedSlider(parent)
{
    setSingleStep(1);
    setPageStep(1);
    QStyle* style = QApplication::style();
    // Polished before the metrics are asked for, so that the style has prepared the widget it
    // measures.
    style->polish(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    m_handleLength = style->pixelMetric(QStyle::PM_SliderLength, &option, this);
    m_grooveThickness = style->pixelMetric(QStyle::PM_SliderThickness, &option, this);
    m_wheelTimer.setInterval(WheelSettleMs);
    m_wheelTimer.setSingleShot(true);
    connect(&m_wheelTimer, &QTimer::timeout, this, &NuvraSlider::calculateNowSignal);
}

QSize NuvraSlider::sizeHint() const
{
    if (Nuvra::GUI::StyleLink::usingProgramStyle())
        return QSlider::sizeHint();
    return orientation() == Qt::Horizontal ? QSize(PlatformLength, m_grooveThickness)
                                           : QSize(m_grooveThickness, PlatformLength);
}

QSize NuvraSlider::minimumSizeHint() const
{
    if (Nuvra::GUI::StyleLink::usingProgramStyle())
        return QSlider::minimumSizeHint();
    // Only the length is replaced: a handle of 10 pixels gives a minimum length of 30.
    QSize size = sizeHint();
    if (orientation() == Qt::Horizontal)
        size.setWidth(3 * m_handleLength);
    else
        size.setHeight(3 * m_handleLength);
    return size;
}

void NuvraSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first, so that listeners read the value after the release was handled.
    QSlider::mouseReleaseEvent(event);
    emit calculateNowSignal();
}

void NuvraSlider::wheelEvent(QWheelEvent* event)
{
    QAbstractSlider::wheelEvent(event);
    // Each wheel event restarts the timer: events at 0, 200 and 400 ms give one signal, at about
    // 900 ms.
    m_wheelTimer.start();
}
