#pragma once

// What the on-image markup tools of the blur modes share: a press that grabs a part of the
// markup (the subclass's hit test picks the drag mode), a drag that reshapes it (the subclass's
// applyMode), one UpdateResult() per drag at its release, and the blur-amount popup opened by a
// right click or the context-menu key, which reports AmountChanged(int) while its slider moves
// and restores the committed amount when cancelled. Input arrives only from the master viewport
// and does nothing while no image window is connected. GUI thread only.

#include "dataview/abstracttool.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QWidget;

namespace Nuvra::GUI {
class ContextUiEvent;
}

namespace Nuvra::GPU {
class FastViewport;
}

namespace Nuvra::Document::Filters::Tool {

class MarkupToolBase : public QObject, public DataView::AbstractTool
{
    Q_OBJECT

public:
    // The popup's amount range and layout.
    static constexpr int AmountMin = 1;
    static constexpr int AmountMax = 100;
    static constexpr int PopupMinimumWidth = 200;
    static constexpr int PopupMargin = 6;
    static constexpr int PopupSpacing = 2;

    MarkupToolBase();
    ~MarkupToolBase() override;

    // Sets the committed and the pending amount; no signal.
    void SetAmount(int amount) noexcept;
    int Amount() const noexcept { return m_amount; }
    int DragMode() const noexcept { return m_mode; }
    bool IsDragging() const noexcept { return m_dragging; }
    // The popup while it is alive.
    QWidget* ContextUI() const noexcept { return m_popup; }

    int NotifyViewportMask() const override { return DataView::MaskMaster; }
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void OnSplitTabbedIndexChanged(DataView::eSplitIndex index) override;
    void OnImageZoom(double) override { ViewChanged(); }
    void OnViewportMove(const DataView::DPoint&) override { ViewChanged(); }
    void OnViewportSize(const DataView::ISize&) override { ViewChanged(); }
    void OnMousePress(const DataView::IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnMouseRelease(const DataView::IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnMouseMove(const DataView::IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnKeyPress(
        unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long time) override;

    // The popup: made once while alive, parented to the image window.
    virtual QWidget* MakeContextUI() const;

Q_SIGNALS:
    // The geometry was changed by the user or by SetParams.
    void UpdateResult();
    // The amount chosen in the popup, or the committed one again when it is cancelled.
    void AmountChanged(int amount);

public Q_SLOTS:
    void ExecContextUI();
    void OnAmountChangedUI(int amount);
    void AcceptContextUI(bool accepted);

protected:
    GPU::FastViewport* MasterView() const;
    bool HasImage() const;
    // The hit test: sets the drag mode (and the subclass's own flags) and the pointer shape.
    virtual void checkMode(const DataView::IPoint& p) = 0;
    // The drag from the press point to p, from the record copied at the press.
    virtual void applyMode(const DataView::IPoint& p, Qt::KeyboardModifiers modifiers) = 0;
    virtual void RememberPressParams() = 0;
    // The markup follows the record and the view.
    virtual void Redraw() = 0;
    virtual void ViewChanged() { Redraw(); }
    // Whether a move during a drag is reported handled.
    virtual bool HandlesDragMoves() const { return false; }

    int m_mode = 0;
    DataView::IPoint m_pressPoint;
    bool m_dragging = false;

private:
    int m_amount = 15;
    int m_pendingAmount = 15;
    mutable QPointer<QWidget> m_popup;
    mutable QPointer<GUI::ContextUiEvent> m_popupFilter;
};

// A markup tool's record P (with IsDefault()), and its copy taken at a press, from which a drag
// works.
template <class P> class MarkupToolOf : public MarkupToolBase
{
public:
    using tParams = P;

    const tParams& GetParams() const noexcept { return m_params; }
    // Takes the record as it is, redraws and reports it.
    void SetParams(const tParams& params)
    {
        m_params = params;
        Redraw();
        Q_EMIT UpdateResult();
    }
    // Back to the defaults silently; nothing happens when they are held already.
    void SetDefaults()
    {
        if (m_params.IsDefault())
            return;
        m_params = tParams();
        Redraw();
    }
    bool IsDefault() const noexcept { return m_params.IsDefault(); }

protected:
    void RememberPressParams() override { m_pressParams = m_params; }

    tParams m_params;
    tParams m_pressParams;
};

} // namespace Nuvra::Document::Filters::Tool
