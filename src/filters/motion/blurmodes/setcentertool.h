#pragma once

// The on-image tool of the Radial Blur mode: a left-button release over an image places the blur's
// centre at the image pixel under the pointer (centerSelected). It shows a cross cursor over the
// image, works in both views of a split, and does nothing while no image is shown.

#include "dataview/abstracttool.h"

#include <QtCore/QObject>

namespace Nuvra::Document::Filters::Tool {

class SetCenterFilterTool : public QObject, public DataView::AbstractTool
{
    Q_OBJECT

public:
    SetCenterFilterTool() = default;

    void OnConnectImageWindow(DataView::ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    int NotifyViewportMask() const override { return DataView::MaskMaster | DataView::MaskSlave; }
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void OnMouseRelease(const DataView::IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const Nuvra::TabletInfo* pen) override;

Q_SIGNALS:
    void centerSelected(Nuvra::Detail::IPoint imagePoint);

private:
    // The pointer's position in the active view, when it lies inside it.
    bool PointerInActiveViewport(DataView::IPoint& pos) const;
};

} // namespace Nuvra::Document::Filters::Tool
