#pragma once

#include "document/effects/baseemboss.h"
#include "panels/effects/effectpanel.h"

#include <memory>

class Ui_EmbossUIClass;

namespace Nuvra::Document {

// The panel of the relief kinds; its Default button restores the record it is given.
class EmbossUI : public EffectPanel
{
    Q_OBJECT

public:
    EmbossUI(const LayerEffect::DataPointers& data, const BaseEmboss::EffectParams& defaults, QWidget* parent);
    ~EmbossUI() override;

    void ParamsToUI(const BaseEmboss::EffectParams& params);

protected slots:
    void OnBlendModeChanged(int index);
    void OnShOpacityChanged(int value);
    void OnShColorChanged(Nuvra::DataStorage::ColorExchange colour);
    void OnHlOpacityChanged(int value);
    void OnHlColorChanged(Nuvra::DataStorage::ColorExchange colour);
    void OnSmoothChanged(int value);
    void OnSizeChanged(int value);
    void OnAngleChanged(int value);
    void OnAltitudeChanged(int value);
    void OnDepthChanged(int value);
    void OnBorderChanged(int value);
    void OnPositionChanged(int index);
    void OnDefaultPressed();

protected:
    void showEffect(const LayerEffect& effect) override;
    bool unchanged(const LayerEffect& now, const LayerEffect& opened) const override;

private:
    void editInt(int BaseEmboss::EffectParams::*field, int value);
    void editColour(DataStorage::ColorExchange BaseEmboss::EffectParams::*field, const DataStorage::ColorExchange& c);

    std::unique_ptr<Ui_EmbossUIClass> m_ui;
    BaseEmboss::EffectParams m_defaults;
};

// Lets every effect kind with a panel make it (MakePropertyUI). Call once on the GUI thread.
void RegisterEffectPanels();

} // namespace Nuvra::Document
