#pragma once

// The movable preview box of the effect modes: a rectangle of the image drawn over one view and
// mirrored in the navigator, inside which the owner shows a quickly computed preview. The user
// drags the box, double-clicks outside it to centre it there, and holds a button inside it to see
// the unprocessed image. Each finished move is announced once, at the release, with
// effectRectChanged; the owner then computes a new preview and hands it in with setEffectImage.

#include "dataview/abstracttool.h"
#include "gpu/decoration.h"

#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QTimer>
#include <QtGui/QCursor>

namespace Nuvra::DataStorage {
class PixelPlane;
}

namespace Nuvra::DataView {

class PreviewRectTool : public QObject, public AbstractTool
{
    Q_OBJECT

public:
    static constexpr int BoxArea = 1;
    static constexpr int PreviewImage = 2;
    static constexpr int CornerMarks = 3;
    static constexpr int BoxPriority = 2;
    static constexpr unsigned NavigatorLineStyle = 0x13333;
    // Auto-scroll: the timer's period and the most image pixels scrolled per tick.
    static constexpr int ScrollInterval = 25;
    static constexpr int ScrollStep = 6;
    // The corner marks' arms, as a share of the box's sides; marks need 10 view pixels of room.
    static constexpr double CornerShare = 0.15;
    static constexpr double CornerRoom = 10.0;

    PreviewRectTool(bool slave, QObject* parent);
    ~PreviewRectTool() override;

    void setEffectRect(const IRect& rect, bool showImage);
    void setEffectImage(const DataStorage::PixelPlane& plane);
    void setEnabled(bool enabled, bool clearRect);
    const IRect& EffectRect() const noexcept { return m_effectRect; }
    bool IsEnabled() const noexcept { return m_enabled; }
    bool HasImage() const noexcept { return m_hasImage; }
    int DragState() const noexcept { return m_dragState; }
    const GPU::Decoration& ViewBox() const noexcept { return m_viewBox; }
    const GPU::Decoration& NavigatorBox() const noexcept { return m_navigatorBox; }

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    void OnConnectNavigator(Navigator* navigator) override;
    void OnDisconnectNavigator() override;
    int NotifyViewportMask() const override { return m_slave ? 2 : 1; }
    void UpdateCursor(eCursorUpdateMode mode) override;
    void OnSplitModeChanged(eSplitMode mode) override;
    void OnSplitTabbedIndexChanged(eSplitIndex index) override;
    void OnImageZoom(double) override { updateViewportDecoration(); }
    void OnViewportMove(const DPoint&) override { updateViewportDecoration(); }
    void OnViewportSize(const ISize&) override { updateViewportDecoration(); }
    void OnNavigatorSize(const ISize&) override { updateNavigatorDecoration(); }
    void OnMousePress(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnMouseRelease(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnMouseDblClick(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnMouseMove(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool& handled,
        unsigned long time, const TabletInfo* pen) override;

    void updateViewportDecoration();
    void updateNavigatorDecoration();

Q_SIGNALS:
    void effectRectChanged(QRect rect);

public Q_SLOTS:
    void defferedScroll();

private:
    void initData();
    GPU::FastViewport* View() const;
    bool CanAct() const;
    IPoint ToImage(const IPoint& view) const;
    void recalculateEffect(const IPoint& view);
    void updateDecorationTransform(GPU::FastViewport* view, GPU::Decoration& box, const DPoint& scale);
    void Announce();
    void StopDrag();

    bool m_slave;
    bool m_enabled = true;
    bool m_hasImage = false;
    QCursor m_moveCursor;
    GPU::Decoration m_viewBox;
    GPU::Decoration m_navigatorBox;
    bool m_pressed = false;
    int m_dragState = 0;
    IPoint m_pressView;
    IPoint m_pressImage;
    IRect m_pressRect;
    QTimer m_scrollTimer;
    IPoint m_scrollPoint;
    int m_scrollX = 0;
    int m_scrollY = 0;
    IRect m_effectRect;
    IRect m_reportedRect;
};

} // namespace Nuvra::DataView
