#pragma once

#include "document/adjustments/adjustmentbrightnesscontrast.h"
#include "panels/adjustments/adjustmentpanel.h"

class Ui_Adj_BrightnessContrastUIClass;

namespace Nuvra::Document {

// Brightness and contrast with one decimal; the layer follows when a slider is released or a
// number is entered.
class Adj_BrightnessContrastUI : public AdjustmentPanel
{
    Q_OBJECT

public:
    explicit Adj_BrightnessContrastUI(const AdjustLayer* layer);
    ~Adj_BrightnessContrastUI() override;

private slots:
    void OnBrightnessChanged(double value);
    void OnContrastChanged(double value);

private:
    void SetupUI(bool withGroup) override;
    void ParamsToUI() override;
    void retranslateForm() override;
    void CopyParams(const Adjustment& from, Adjustment& to) const override;
    Adjustment_BrightnessContrast& params() { return static_cast<Adjustment_BrightnessContrast&>(local()); }

    Ui_Adj_BrightnessContrastUIClass* m_ui;
};

} // namespace Nuvra::Document
