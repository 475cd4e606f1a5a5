#pragma once

#include "document/adjustments/adjustmentblackandwhite.h"
#include "panels/adjustments/adjustmentpanel.h"

class Ui_Adj_BlackAndWhiteUIClass;

namespace Nuvra::Document {

// The six hue weights on the grey mixer and the tint on the wheel; both report a drag once, at
// its end. The "Coloration" slider stays hidden and the value it would show is kept as it is.
class Adj_BlackAndWhiteUI : public AdjustmentPanel
{
    Q_OBJECT

public:
    explicit Adj_BlackAndWhiteUI(const AdjustLayer* layer);
    ~Adj_BlackAndWhiteUI() override;

private slots:
    void OnParameterChanged();

private:
    void SetupUI(bool withGroup) override;
    void ParamsToUI() override;
    void retranslateForm() override;
    void CopyParams(const Adjustment& from, Adjustment& to) const override;
    Adjustment_BlackAndWhite::sParams& params() { return static_cast<Adjustment_BlackAndWhite&>(local()).params; }

    Ui_Adj_BlackAndWhiteUIClass* m_ui;
};

} // namespace Nuvra::Document
