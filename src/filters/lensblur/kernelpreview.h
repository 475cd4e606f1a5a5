#pragma once

// One bokeh kernel shown as a grey picture that reports clicks: the lens-blur panel's shape
// button (framed, with a small arrow) and the entries of its kernel picker (unframed). The
// brightest element shows white whatever the kernel's normalisation. Owners set the id, the
// selected and the framed flags directly and call update(). GUI thread only.

#include "datastorage/math/matrixdynamic.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <vector>

class KernelPreview : public QWidget
{
    Q_OBJECT

public:
    // The framed picture's offset and side, and the arrow's column count, at interface scale 1.
    static constexpr int FrameOffset = 6;
    static constexpr int FramedSide = 71;
    static constexpr int ArrowColumns = 5;
    // The white veil over an unselected picture, plain and hovered; over a selected hovered one.
    static constexpr int VeilAlpha = 96;
    static constexpr int VeilAlphaHovered = 80;
    static constexpr int VeilAlphaSelectedHovered = 16;

    explicit KernelPreview(QWidget* parent = nullptr);
    ~KernelPreview() override;

    void SetKernel(const Nuvra::MatrixDynamic<float>& kernel);
    const QImage& KernelImage() const noexcept { return m_image; }

    int id = 0;
    bool selected = false;
    bool hovered = false;
    bool pressed = false;
    bool framed = false;

Q_SIGNALS:
    void clicked(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void paintFrame(QPainter& painter, QRect& target) const;

    std::vector<std::uint8_t> m_pixels;
    QImage m_image;
};
