/*
 * Holds the markup parameters and blur amount, and reports a parameter change through
 * UpdateResult.
 */
#include "document/filters/irismarkuptool.h"

#include "dataview/imagewindow.h"
#include "gpu/fastviewport.h"

namespace Nuvra::Document::Filters::Tool {

IrisMarkupTool::IrisMarkupTool()
{
    SetDefaults();
}

IrisMarkupTool::~IrisMarkupTool() = default;

void IrisMarkupTool::SetParams(const tParams& params)
{
    m_params = params;
    // Redraw comes before the signal, which is sent even when the new parameters equal the old
    // ones.
    Redraw();
    Q_EMIT UpdateResult();
}

void IrisMarkupTool::SetDefaults()
{
    if (m_params.IsDefault())
        return;
    m_params = tParams();
    Redraw();
}

// Both amounts move together, and no signal is sent.
void IrisMarkupTool::SetAmount(int amount) noexcept
{
    m_amount = amount;
    m_pendingAmount = amount;
}

void IrisMarkupTool::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    if (mode != DataView::CursorShow)
        return;
    if (GPU::FastViewport* viewport = ImageWindowMasterViewport())
        viewport->SetCursor(Qt::ArrowCursor);
}

void IrisMarkupTool::Redraw() { }

} // namespace Nuvra::Document::Filters::Tool
