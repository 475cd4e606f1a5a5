/*
 * Runs the mouse and keyboard handling around a subclass's markup and manages the amount popup. A
 * left press stores the press point, has the subclass copy its record and then runs the hit test;
 * moves go to checkMode while hovering and to applyMode and Redraw while dragging. The popup goes
 * from ExecContextUI through MakeContextUI to AcceptContextUI, with m_pendingAmount holding the
 * slider's value until it is accepted into m_amount.
 */
#include "filters/focus/markuptoolbase.h"

#include "dataview/imagewindow.h"
#include "gpu/fastviewport.h"
#include "gui/params/param.h"
#include "gui/popup/contextuievent.h"
#include "gui/popup/popupdialog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

namespace Nuvra::Document::Filters::Tool {

MarkupToolBase::MarkupToolBase() = default;

MarkupToolBase::~MarkupToolBase()
{
    // A popup the window does not own goes with the tool.
    if (m_popup && !m_popup->parent())
        m_popup->deleteLater();
}

void MarkupToolBase::SetAmount(int amount) noexcept
{
    m_amount = amount;
    // Accepting a popup whose slider was not moved commits the pending amount, so it must not lag
    // behind m_amount.
    m_pendingAmount = amount;
}

GPU::FastViewport* MarkupToolBase::MasterView() const
{
    return ImageWindowMasterViewport();
}

bool MarkupToolBase::HasImage() const
{
    const GPU::FastViewport* view = MasterView();
    return view && !view->BaseImageSize().isEmpty();
}

void MarkupToolBase::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    if (mode != DataView::CursorShow)
        return;
    if (GPU::FastViewport* view = MasterView())
        view->SetCursor(Qt::ArrowCursor);
}

void MarkupToolBase::OnSplitTabbedIndexChanged(DataView::eSplitIndex index)
{
    if (index == DataView::eSplitIndex(0))
        m_dragging = false;
    ViewChanged();
}

void MarkupToolBase::OnMousePress(const DataView::IPoint& pos, Qt::MouseButtons buttons,
    Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    GPU::FastViewport* view = MasterView();
    if (!ConnectedWindow() || !view)
        return;
    if (button == Qt::LeftButton) {
        m_dragging = true;
        m_pressPoint = pos;
        RememberPressParams();
        checkMode(pos);
        // m_dragging is set even when nothing was hit, so moves up to the release go to applyMode
        // with mode 0 and no hover test runs; the press is reported handled only on a hit.
        handled = m_mode != 0;
        return;
    }
    const bool plainRight = button == Qt::RightButton && buttons == Qt::RightButton
        && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (plainRight && pos.x >= 0 && pos.y >= 0 && pos.x < view->width() && pos.y < view->height()) {
        handled = true;
        // The zero timer opens the popup from the event loop, after this press has been dealt
        // with, and the call is dropped if the tool is destroyed first.
        QTimer::singleShot(0, this, &MarkupToolBase::ExecContextUI);
    }
}

void MarkupToolBase::OnMouseRelease(const DataView::IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers,
    Qt::MouseButton, bool&, unsigned long, const TabletInfo*)
{
    if (!ConnectedWindow())
        return;
    m_dragging = false;
    if (pos != m_pressPoint)
        Q_EMIT UpdateResult();
}

void MarkupToolBase::OnMouseMove(const DataView::IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
    bool& handled, unsigned long, const TabletInfo*)
{
    if (!ConnectedWindow())
        return;
    if (!m_dragging) {
        checkMode(pos);
        return;
    }
    applyMode(pos, modifiers);
    Redraw();
    if (HandlesDragMoves())
        handled = true;
}

void MarkupToolBase::OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool, bool& handled, unsigned long)
{
    GPU::FastViewport* view = MasterView();
    if (!ConnectedWindow() || !view)
        return;
    const bool menuKey = key == Qt::Key_Menu || (key == Qt::Key_F10 && (modifiers & Qt::ShiftModifier));
    if (!menuKey || !HasImage())
        return;
    // The popup opens at the pointer's position, so the key counts only while the pointer is over
    // the view.
    if (!view->rect().contains(view->mapFromGlobal(QCursor::pos())))
        return;
    handled = true;
    QTimer::singleShot(0, this, &MarkupToolBase::ExecContextUI);
}

QWidget* MarkupToolBase::MakeContextUI() const
{
    DataView::ImageWindow* window = ConnectedWindow();
    if (!window)
        return nullptr;
    if (m_popup)
        return m_popup;
    auto* popup = new QWidget(window, Qt::Popup | Qt::FramelessWindowHint);
    popup->setObjectName(QStringLiteral("MarkupAmountPopup"));
    popup->setMinimumWidth(PopupMinimumWidth);
    popup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(PopupMargin, PopupMargin, PopupMargin, PopupMargin);
    layout->setSpacing(PopupSpacing);
    auto* amount = new GUI::Param(popup);
    amount->setObjectName(QStringLiteral("vAmount"));
    amount->setText(QCoreApplication::translate("LensBlur", "Radius"));
    amount->setRange(AmountMin, AmountMax);
    // Set before the signal is connected, so filling in the initial value does not emit
    // AmountChanged.
    amount->setValue(m_amount);
    layout->addWidget(amount);
    auto* self = const_cast<MarkupToolBase*>(this);
    connect(amount, &GUI::Param::finalizedValue, self, &MarkupToolBase::OnAmountChangedUI);
    if (!m_popupFilter)
        m_popupFilter = new GUI::ContextUiEvent(window);
    m_popupFilter->closing = false;
    popup->installEventFilter(m_popupFilter);
    connect(m_popupFilter, &GUI::ContextUiEvent::accept, self, &MarkupToolBase::AcceptContextUI);
    m_popup = popup;
    return popup;
}

void MarkupToolBase::ExecContextUI()
{
    QWidget* popup = MakeContextUI();
    // The window may have been disconnected between the timer's start and this call.
    if (!popup)
        return;
    popup->move(GUI::GetPopupRectHint(QCursor::pos(), popup).topLeft());
    popup->show();
    popup->activateWindow();
}

void MarkupToolBase::OnAmountChangedUI(int amount)
{
    m_pendingAmount = amount;
    Q_EMIT AmountChanged(amount);
}

// Listeners have already received each slider value, so accepting only commits it, while
// cancelling sends the old one again: with 15 committed and the slider at 40, accepting stores 40
// and cancelling emits 15.
void MarkupToolBase::AcceptContextUI(bool accepted)
{
    if (accepted)
        m_amount = m_pendingAmount;
    else
        Q_EMIT AmountChanged(m_amount);
    if (m_popupFilter) {
        if (m_popup)
            m_popup->removeEventFilter(m_popupFilter);
        // This slot can be running from the filter's own signal, so the filter and the popup are
        // deleted later, not at once. Disconnecting first keeps another accept from arriving in
        // between.
        m_popupFilter->disconnect(this);
        m_popupFilter->setParent(nullptr);
        m_popupFilter->deleteLater();
    }
    if (m_popup)
        m_popup->deleteLater();
}

} // namespace Nuvra::Document::Filters::Tool
