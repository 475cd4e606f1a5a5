#pragma once

// A slider whose groove carries a colour gradient and that separates the live value from the
// settled one.

#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyleOptionSlider>

#include <vector>

namespace Nuvra::GUI {

// The style option of a GeneralSlider: a slider option of version 2 (type SO_Slider) with the
// groove's brush. A style recognises it by the version.
class StyleOptionGeneralSlider : public QStyleOptionSlider
{
public:
    enum { Version = 2 };
    StyleOptionGeneralSlider() { version = Version; }

    QBrush background { Qt::transparent };
};

// One slider step is one pixel of handle travel: a resize sets the range to the pixels the
// handle can take and turns the slider horizontal or vertical by its shape. A press jumps to the
// pointer. valueChanged is live; finalizedValue comes once at the release of a drag and at once
// for every change by keys, wheel or code. The colours are converted to the profile of the
// slider's screen when they are set.
class GeneralSlider : public QSlider
{
    Q_OBJECT

public:
    explicit GeneralSlider(QWidget* parent = nullptr);

    // The width less both half handles, whatever the orientation.
    int WorkingWidth() const;

    void set2Colors(const QColor& a, const QColor& b);
    void setColors(const QColor* colours, int count);
    const std::vector<QColor>& colors() const { return m_colors; }
    const QBrush& backgroundBrush() const { return m_background; }

    bool isPressed() const { return m_pressed; }
    bool isHandleHovered() const { return m_hovered; }
    int halfHandle() const { return m_halfHandle; }

    virtual void SetBackgroundBrush();
    void ConvertColors();

signals:
    void finalizedValue(int value);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void OnValueChanged(int value);

private:
    void readHalfHandle();
    int extent() const;
    void setValueFromPosition(const QPoint& position);
    void colorsChanged();

    bool m_pressed = false;
    bool m_hovered = false;
    std::vector<QColor> m_colors;
    int m_halfHandle = 0;
    QBrush m_background { Qt::transparent };
};

} // namespace Nuvra::GUI
