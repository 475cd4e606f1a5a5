#pragma once

// The placeholder that the image window's layout places as a strip across the top of the view
// area and that hosts the progress panel there. The OpenGL views are native windows of their own,
// which cover any widget drawn in the window beneath them, so the placeholder is a native window
// too (its siblings stay without one), raised above the views; the panel is made its child and
// fills it, and moves and resizes with it. The panel is borrowed: dropping it (or destroying the
// placeholder) gives it back to the parent it had before, hidden, never deleting it.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace Nuvra::DataView {

class NativeWindowWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MinimumWidth = 200;
    static constexpr int MinimumHeight = 24;

    explicit NativeWindowWidget(QWidget* parent);
    ~NativeWindowWidget() override;

    void setStuff(QWidget* widget);
    void dropStuff();
    void fixup_geometry();
    QWidget* stuff() const { return m_hosted.data(); }

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_hosted;
    QPointer<QWidget> m_formerParent;
};

} // namespace Nuvra::DataView
