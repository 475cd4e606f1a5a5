#pragma once

// Drags a new guide out of a ruler. A press on a ruler installs this tool as the window's
// temporary tool and posts the press to the master view; the tool draws the guide across the view
// while the button is held and, on release inside the view, adds the guide unless an identical one
// exists. It then removes itself from the window. Each drag is bracketed by BeginTransaction and
// exactly one of Commit and Rollback, which a subclass uses to keep the guides in a document.

#include "dataview/abstracttool.h"
#include "dataview/assistant/guideline.h"
#include "gpu/decoration.h"

namespace Nuvra::DataView {

class GuideTool : public AbstractTool
{
public:
    // Image bounds, grid, selection, snap points and centres; never guides or layers.
    static constexpr int SnapMode = 0x0C7;
    static constexpr int GuideLine = 1;
    static constexpr int LinePriority = 4;

    GuideTool();
    ~GuideTool() override;

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    int NotifyViewportMask() const override { return 3; }
    void UpdateCursor(eCursorUpdateMode) override { }
    void OnMousePress(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnMouseRelease(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnMouseMove(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool& handled,
        unsigned long time, const TabletInfo* pen) override;
    void OnMouseWheel(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
        Qt::Orientation orientation, bool& handled, unsigned long time) override;
    void OnKeyPress(
        unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long time) override;
    void OnKeyRelease(
        unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long time) override;
    SnapModes GetSnapMode() const override;

    // Collapses the line and hands input back to the window's tool; for an owner leaving a window.
    void UnsetTool();
    bool IsPressed() const noexcept { return m_pressed; }
    const GPU::Decoration& Line() const noexcept { return m_line; }

protected:
    // Appends the guide to the window's assistant.
    virtual void SaveGuideline(const Guideline& guide);
    virtual void BeginTransaction() { }
    virtual void Commit() { }
    virtual void Rollback() { }

private:
    int Orientation() const;
    void CollapseLine();
    // Ends the drag without a guide: the line goes and input returns to the window's tool.
    void CancelDrag();

    GPU::Decoration m_line;
    IPoint m_lastPoint;
    bool m_pressed = false;
};

} // namespace Nuvra::DataView
