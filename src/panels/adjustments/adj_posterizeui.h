#pragma once

#include "document/adjustments/adjustmentposterize.h"
#include "panels/adjustments/adjustmentpanel.h"

class Ui_Adj_PosterizeUIClass;

namespace Nuvra::Document {

// The step ("Sample") and the clean-up passes ("Simple"); the layer follows while a slider is
// dragged.
class Adj_PosterizeUI : public AdjustmentPanel
{
    Q_OBJECT

public:
    explicit Adj_PosterizeUI(const AdjustLayer* layer);
    ~Adj_PosterizeUI() override;

private slots:
    void OnParameterChanged(int value);

private:
    void SetupUI(bool withGroup) override;
    void ParamsToUI() override;
    void retranslateForm() override;
    void CopyParams(const Adjustment& from, Adjustment& to) const override;
    Adjustment_Posterize& params() { return static_cast<Adjustment_Posterize&>(local()); }

    Ui_Adj_PosterizeUIClass* m_ui;
};

} // namespace Nuvra::Document
