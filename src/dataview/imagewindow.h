#pragma once

// The image view widget: owns the multi viewport with its master view (and, once a split mode
// asks for it, the slave view), the layout that places views, scroll bars, before/after tabs,
// splitter and progress panel, and the guides assistant. It is the one place where the current
// on-image tool, the image-window side of the current filter and the navigator are attached; it
// turns scroll-bar moves into pivot changes and view changes into scroll-bar positions, passes
// zoom, move and size changes to the tool and filter, and coalesces them into one deferred
// DefferedUpdate(): a pending 30 or 100 ms request is never restarted, the first resize after idle
// waits 500 ms, and an unchanged view notifies nobody. Tools, filter and navigator are referenced,
// never owned. GUI thread only.

#include "dataview/splittypes.h"
#include "gui/splitview/splitviewhost.h"

#include <memory>

class QAbstractButton;
class QAction;
class QButtonGroup;

namespace Nuvra::GPU {
class FastViewport;
}

namespace Nuvra::DataView {

class AbstractFilter;
class AbstractTool;
class Assistant;
class ImageWindowLayout;
class InputDispatch;
class MultiViewport;
class Navigator;

class ImageWindow : public GUI::SplitViewHost
{
    Q_OBJECT

public:
    static constexpr int FastDefferedDelay = 30; // ms
    static constexpr int SlowDefferedDelay = 100; // ms
    static constexpr int ResizeSettleDelay = 500; // ms
    static constexpr int ScrollUnits = 100; // scroll-bar units per view pixel

    enum eDefferedState { DefferedIdle = 0, DefferedResized = 1, DefferedSettling = 2 };

    explicit ImageWindow(QWidget* parent = nullptr);
    ~ImageWindow() override;

    MultiViewport* multiViewport() const noexcept { return m_multiViewport; }
    ImageWindowLayout* windowLayout() const noexcept { return m_layout; }
    GPU::FastViewport* MasterViewport() const;
    GPU::FastViewport* SlaveViewport() const;
    GPU::FastViewport* ActiveViewport() const;
    GPU::FastViewport* VisibleMasterViewport() const;
    eSplitIndex ActiveViewportIndex() const;

    const Assistant* GetAssistant() const noexcept { return m_assistant.get(); }
    Assistant* GetAssistantRW() noexcept { return m_assistant.get(); }
    // Puts another assistant in place of the built-in one (owned from then on).
    void SetAssistant(std::unique_ptr<Assistant> assistant);
    void EmitInternalAssistantChanged() { Q_EMIT InternalAssistantChanged(); }

    AbstractTool* Tool() const noexcept { return m_tool; }
    AbstractFilter* Filter() const noexcept { return m_filter; }
    Navigator* GetNavigator() const noexcept { return m_navigator; }
    void SetTool(AbstractTool* tool);
    void SetFilter(AbstractFilter* filter);
    void SetNavigator(Navigator* navigator);

    // GUI::SplitViewHost
    void SetBgrColor(const QColor& colour) override;
    QColor BgrColor() const override;
    int SplitMode() const override;
    int SplitDirection() const override;
    void SetSplitMode(int mode, int direction) override;
    bool SplitSwapped() const override;
    void SetSplitSwapped(bool swapped) override;

    eSplitIndex SplitTabbedIndex() const;
    void SetSplitTabbedIndex(eSplitIndex index, bool notify);
    bool IsMouseAutoSwitchTabs() const noexcept { return m_autoSwitchTabs; }
    void SetMouseAutoSwitchTabs(bool on) noexcept { m_autoSwitchTabs = on; }

    bool BaseImageExist() const;
    IRect BaseImageRect() const;
    DPoint ImageScale() const;
    double ImageZoom() const;
    DPoint ImagePivot() const;
    DRect ImageViewRect(bool clip) const;
    DPoint Image2Viewport(const DPoint& p) const;
    DPoint Viewport2Image(const DPoint& p) const;
    IRect Image2Viewport(const IRect& r) const;
    IRect Viewport2Image(const IRect& r) const;
    bool ImageLargerViewport() const;

    bool HasDefferedUpdate() const;
    void EmitDefferedUpdate(bool slow);
    int DefferedState() const noexcept { return m_defferedState; }
    // The running deferred-update timer, 0 when none.
    int DefferedTimerId() const noexcept { return m_defferedTimer; }
    // Marks a view resize with an image shown; the next ViewportSized arms the settle timer.
    void NoteViewportResized();

    // The progress panel, shown after `delay` ms unless replaced or cleared before.
    void SetProgressWidget(QWidget* widget, int delay);

    // Input dispatch state used by tools (the dispatch itself fills these in).
    bool IsLocalTool() const noexcept { return m_temporaryActive; }
    AbstractTool* LocalTool() const noexcept { return m_temporaryTool; }
    void SetLocalTool(int mode);
    void SetGuideTool(AbstractTool* tool);
    void SetToolCursorVisible(bool show, bool temporary);
    int ToolCursorBusyCount() const noexcept { return m_busyCount; }
    int ToolCursorTemporaryCount() const noexcept { return m_temporaryCount; }
    InputDispatch* Input() const noexcept { return m_input.get(); }
    // See InputDispatch::HoldInput; the rulers and the corner start no drag while input is held.
    void HoldInput(bool hold);
    bool IsInputHeld() const;

public Q_SLOTS:
    void Reset();
    void FitRect2Viewport(const Nuvra::Detail::IRect& rect, bool limit);
    void FitRect2Viewport(const Nuvra::Detail::IRect& rect) { FitRect2Viewport(rect, true); }
    void Fit2Viewport(bool limit);
    void Fit2Viewport() { Fit2Viewport(false); }
    void FitWidth2Viewport(bool limit);
    void FitWidth2Viewport() { FitWidth2Viewport(false); }
    void FitHeight2Viewport(bool limit);
    void FitHeight2Viewport() { FitHeight2Viewport(false); }
    void FitFilled2Viewport(bool limit);
    void FitFilled2Viewport() { FitFilled2Viewport(false); }
    void SetImagePivot(const Nuvra::Detail::DPoint& pivot, bool skipUnchanged);
    void SetImagePivot(const Nuvra::Detail::DPoint& pivot) { SetImagePivot(pivot, true); }
    void SetImageZoom(double zoom, bool limit);
    void SetImageZoom(double zoom) { SetImageZoom(zoom, true); }
    void SetImagePivotZoom(const Nuvra::Detail::DPoint& pivot, double zoom, bool limit);
    void SetImagePivotZoom(const Nuvra::Detail::DPoint& pivot, double zoom) { SetImagePivotZoom(pivot, zoom, true); }
    void SetImageScale(const Nuvra::Detail::DPoint& scale, bool limit);
    void SetImageScale(const Nuvra::Detail::DPoint& scale) { SetImageScale(scale, true); }
    void SetImagePivotScale(const Nuvra::Detail::DPoint& pivot, const Nuvra::Detail::DPoint& scale, bool limit);
    void SetImagePivotScale(const Nuvra::Detail::DPoint& pivot, const Nuvra::Detail::DPoint& scale)
    {
        SetImagePivotScale(pivot, scale, true);
    }
    void OnMenuSplitDivider(QAction* action);

Q_SIGNALS:
    void DefferedUpdate();
    void InternalAssistantChanged();
    void SplitTabbedIndexChanged(int index);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* object, QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private Q_SLOTS:
    void Retranslate();
    void UpdateViewport();
    void UpdateScrolls();
    void BeginDragScrolls();
    void EndDragScrolls();
    void NavigatorDestoryed(QObject* object);
    void ShowProgressWidget();
    void onTabClicked(int index, bool notify);
    void onTabClicked(int index) { onTabClicked(index, true); }
    void ImageZoomed(double zoom);
    void ViewportMoved(const Nuvra::Detail::DPoint& pivot);
    void ViewportSized(const Nuvra::Detail::ISize& size);
    void NavigatorSized(const Nuvra::Detail::ISize& size);

private:
    friend class InputDispatch;
    void RequestDefferedUpdate(int delay);
    void DisconnectTool();
    int ToolMask() const;
    int FilterMask() const;
    template <class T, class F> void NotifyTools(T&& toolCall, F&& filterCall);

    MultiViewport* m_multiViewport = nullptr;
    ImageWindowLayout* m_layout = nullptr;
    AbstractTool* m_tool = nullptr;
    AbstractFilter* m_filter = nullptr;
    Navigator* m_navigator = nullptr;
    // Input dispatch state: tool-cursor counts and the temporary tool.
    int m_busyCount = 1;
    int m_temporaryCount = 1;
    bool m_temporaryActive = false;
    AbstractTool* m_temporaryTool = nullptr;
    std::unique_ptr<Assistant> m_assistant;
    std::unique_ptr<InputDispatch> m_input;
    int m_defferedTimer = 0;
    int m_defferedState = DefferedIdle;
    bool m_draggingScrolls = false;
    double m_lastScale[2] = { 0, 0 };
    DRect m_lastViewRect;
    GPU::FastViewport* m_lastViewport = nullptr;
    bool m_autoSwitchTabs = false;
    QWidget* m_pendingProgress = nullptr;
    // Counts the panels handed in, so that the delay of an earlier one cannot show a later one.
    unsigned m_progressSerial = 0;
    QButtonGroup* m_tabGroup = nullptr;
};

} // namespace Nuvra::DataView
