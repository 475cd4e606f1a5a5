/*
 * Holds the parameters and amount of the markup tool and passes parameter changes on to its
 * listeners.
 */
#include "document/filters/tiltshiftmarkuptool.h"

#include "dataview/imagewindow.h"
#include "gpu/fastviewport.h"

namespace Nuvra::Document::Filters::Tool {

TiltShiftMarkupTool::TiltShiftMarkupTool()
{
    SetDefaults();
}

TiltShiftMarkupTool::~TiltShiftMarkupTool() = default;

void TiltShiftMarkupTool::SetParams(const tParams& params)
{
    m_params = params;
    Redraw();
    // Emitted on each call, also for equal parameters; SetDefaults changes them without this
    // signal.
    Q_EMIT UpdateResult();
}

void TiltShiftMarkupTool::SetDefaults()
{
    if (m_params.IsDefault())
        return;
    m_params = tParams();
    Redraw();
}

void TiltShiftMarkupTool::SetAmount(int amount) noexcept
{
    m_amount = amount;
    // Both values move together, so no earlier pending amount outlives the call.
    m_pendingAmount = amount;
}

void TiltShiftMarkupTool::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    if (mode != DataView::CursorShow)
        return;
    if (GPU::FastViewport* viewport = ImageWindowMasterViewport())
        viewport->SetCursor(Qt::ArrowCursor);
}

void TiltShiftMarkupTool::Redraw() { }

} // namespace Nuvra::Document::Filters::Tool
