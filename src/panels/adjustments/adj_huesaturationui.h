#pragma once

#include "document/adjustments/adjustmenthuesaturation.h"
#include "panels/adjustments/adjustmentpanel.h"

#include <QtGui/QImage>

class Ui_Adj_HueSaturationUIClass;

namespace Nuvra::Document {

// Hue, saturation and lightness of the Master entry or of one of six hue ranges, the range's four
// positions on the range slider, and two strips: the hues before and after the adjustment.
class Adj_HueSaturationUI : public AdjustmentPanel
{
    Q_OBJECT

public:
    explicit Adj_HueSaturationUI(const AdjustLayer* layer);
    ~Adj_HueSaturationUI() override;

    int RangeIndex() const noexcept { return m_rangeIndex; }
    const Adjustment_HueSaturation::sParams& Params() const { return params(); }
    // The result strip as last drawn (null until the first change).
    const QImage& ResultColors() const noexcept { return m_result; }

private slots:
    void OnParamChanged(int value);
    void OnComboBoxChanged(int index);
    void OnRangeChanged();
    void OnParamsUpdated();

private:
    void SetupUI(bool withGroup) override;
    void ParamsToUI() override;
    void retranslateForm() override;
    void CopyParams(const Adjustment& from, Adjustment& to) const override;
    void StartExtra() override;
    void UpdateColorsImage();

    Adjustment_HueSaturation::sParams& params() { return static_cast<Adjustment_HueSaturation&>(local()).params; }
    const Adjustment_HueSaturation::sParams& params() const
    {
        return static_cast<const Adjustment_HueSaturation&>(local()).params;
    }
    Adjustment_HueSaturation::sRange& range() { return params().ranges[size_t(m_rangeIndex)]; }

    Ui_Adj_HueSaturationUIClass* m_ui;
    int m_rangeIndex = 0;
    Adjustment_HueSaturation::sPrecalcParams m_table;
    QImage m_result;
};

} // namespace Nuvra::Document
