/*
 * Turns a float matrix into a grey image and paints it with a frame, an arrow and a white veil
 * that depend on the selected, hovered, pressed and framed flags. SetKernel fills the pixel
 * buffer, and painting only reads it. The mouse, enter and leave handlers update hovered and
 * pressed and ask for a repaint; a click is emitted when the button is released while hovered is
 * set.
 */
#include "filters/lensblur/kernelpreview.h"

#include "style/stylemanager.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

KernelPreview::KernelPreview(QWidget* parent)
    : QWidget(parent)
{
}

KernelPreview::~KernelPreview() = default;

void KernelPreview::SetKernel(const Nuvra::MatrixDynamic<float>& kernel)
{
    const int w = kernel.columns(), h = kernel.rows();
    const std::size_t count = std::size_t(std::max(w, 0)) * std::size_t(std::max(h, 0));
    float largest = 0;
    for (std::size_t i = 0; i < count; ++i)
        largest = std::max(largest, kernel.data()[i]);
    // With a largest element of 0.02 the scale is 12750, and an element of 0.01 becomes 127.5,
    // stored as 127. Without a positive element the scale is 0 and the picture is black.
    const float scale = largest > 0 ? 255.0f / largest : 0.0f;
    m_pixels.assign(count * 4, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const float v = kernel.data()[i] * scale;
        // Truncated; a NaN element shows black.
        const auto grey = std::uint8_t(v >= 0 ? std::min(v, 255.0f) : 0.0f);
        m_pixels[4 * i] = m_pixels[4 * i + 1] = m_pixels[4 * i + 2] = grey;
        m_pixels[4 * i + 3] = 255;
    }
    // QImage does not copy this buffer, so m_pixels must outlive m_image and may change size only
    // where the image is rebuilt too.
    m_image = count ? QImage(m_pixels.data(), w, h, w * 4, QImage::Format_RGB32) : QImage();
    update();
}

void KernelPreview::paintFrame(QPainter& painter, QRect& target) const
{
    const double s = Nuvra::Style::StyleManager::StyleScale();
    const int o = int(FrameOffset * s), k = int(FramedSide * s);
    target = QRect(o, o, k, k);
    QColor fill = palette().color(QPalette::Shadow);
    if (hovered)
        fill = fill.lighter(pressed ? 120 : 110);
    if (hovered && pressed)
        target.translate(1, 1);
    painter.setPen(palette().color(QPalette::Active, QPalette::Midlight));
    painter.setBrush(fill);
    painter.drawRect(0, 0, width() - 2, height() - 2);

    QColor arrow = palette().color(QPalette::Active, QPalette::BrightText);
    if (hovered)
        arrow = arrow.lighter(pressed ? 130 : 110);
    painter.setPen(arrow);
    // y0 lies midway between the picture's bottom row and the widget's. Column i spans y0 - i to
    // y0 + i, so the arrow points right: with 5 columns it is 1 pixel high at x0 and 9 at x0 - 4.
    const int x0 = (width() - 1) / 2, y0 = (height() - 1 + o + k - 1) / 2;
    const int columns = int(ArrowColumns * s);
    for (int i = 0; i < columns; ++i)
        painter.drawLine(x0 - i, y0 - i, x0 - i, y0 + i);
}

void KernelPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect target = rect();
    if (framed)
        paintFrame(painter, target);
    if (!m_image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, m_image);
    }
    int veil = 0;
    if (!selected)
        veil = hovered ? VeilAlphaHovered : VeilAlpha;
    else if (hovered)
        veil = VeilAlphaSelectedHovered;
    if (veil)
        painter.fillRect(target, QColor(255, 255, 255, veil));
}

void KernelPreview::mousePressEvent(QMouseEvent*)
{
    pressed = true;
    update();
}

void KernelPreview::mouseReleaseEvent(QMouseEvent*)
{
    pressed = false;
    // Releasing outside cancels the click. The widget is used again after the emit, so a slot must
    // not delete it directly.
    if (hovered)
        Q_EMIT clicked(id);
    update();
}

void KernelPreview::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != hovered) {
        hovered = inside;
        update();
    }
}

void KernelPreview::enterEvent(QEnterEvent*)
{
    hovered = true;
    update();
}

void KernelPreview::leaveEvent(QEvent*)
{
    hovered = false;
    update();
}
