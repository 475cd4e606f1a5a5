#pragma once

// The on-image tool of Iris Blur: owns the focus area's geometry and the blur amount that its
// popup offers. The filter installs it in the image window, feeds it the current amount and
// recomputes when it reports UpdateResult() (once per drag, at its end) or AmountChanged(int).
// GUI thread only.

#include "dataview/abstracttool.h"
#include "document/filters/irismarkupparams.h"

#include <QtCore/QObject>

namespace Nuvra::Document::Filters::Tool {

class IrisMarkupTool : public QObject, public DataView::AbstractTool
{
    Q_OBJECT

public:
    using tParams = IrisMarkupParams;

    IrisMarkupTool();
    ~IrisMarkupTool() override;

    const tParams& GetParams() const noexcept { return m_params; }
    // Takes the record as it is and reports it.
    void SetParams(const tParams& params);
    // Back to the defaults, silently; nothing happens when they are held already.
    void SetDefaults();
    bool IsDefault() const noexcept { return m_params.IsDefault(); }
    void SetAmount(int amount) noexcept;
    int Amount() const noexcept { return m_amount; }

    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    int NotifyViewportMask() const override { return DataView::MaskMaster; }

Q_SIGNALS:
    void UpdateResult();
    void AmountChanged(int amount);

private:
    void Redraw();

    tParams m_params;
    int m_amount = 15;
    int m_pendingAmount = 15;
};

} // namespace Nuvra::Document::Filters::Tool
