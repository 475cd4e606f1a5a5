/*
 * Edits brightness and contrast through two number controls. Each control has its own slot, which
 * stores a changed value in the local adjustment and then emits DefferedUpdate(); ParamsToUI()
 * writes the stored values back into the controls.
 */
#include "panels/adjustments/adj_brightnesscontrastui.h"

#include "ui_adj_brightnesscontrastui.h"

namespace Nuvra::Document {

namespace {

QWidget* makePanel(const AdjustLayer* layer)
{
    return new Adj_BrightnessContrastUI(layer);
}

[[maybe_unused]] const bool installed = (Adjustment::SetPropertyUIFactory(eAdjustBrightnessContrast, &makePanel), true);

} // namespace

Adj_BrightnessContrastUI::Adj_BrightnessContrastUI(const AdjustLayer* layer)
    : AdjustmentPanel(layer, std::make_unique<Adjustment_BrightnessContrast>())
    , m_ui(new Ui_Adj_BrightnessContrastUIClass)
{
}

Adj_BrightnessContrastUI::~Adj_BrightnessContrastUI()
{
    // The slots read m_ui and the widgets outlive it as children of the panel, so the controls are
    // disconnected first.
    DisconnectControls();
    delete m_ui;
}

void Adj_BrightnessContrastUI::SetupUI(bool withGroup)
{
    m_ui->setupUi(this);
    if (withGroup)
        WrapWithGroup(this, eAdjustBrightnessContrast, "1OnRestoreDefaults()");
    for (GUI::ParamDbl* control : { m_ui->vBrightness, m_ui->vContrast }) {
        control->setPrecision(1);
        control->setRange(-200.0, 200.0);
    }
    connect(m_ui->vBrightness, &GUI::ParamDbl::finalizedValue, this, &Adj_BrightnessContrastUI::OnBrightnessChanged);
    connect(m_ui->vContrast, &GUI::ParamDbl::finalizedValue, this, &Adj_BrightnessContrastUI::OnContrastChanged);
}

void Adj_BrightnessContrastUI::ParamsToUI()
{
    // Signals stay unblocked here. If a control reports the value just set, its slot finds it
    // equal to the stored one and returns.
    m_ui->vBrightness->setValue(params().brightness);
    m_ui->vContrast->setValue(params().contrast);
}

void Adj_BrightnessContrastUI::retranslateForm()
{
    m_ui->retranslateUi(this);
}

void Adj_BrightnessContrastUI::CopyParams(const Adjustment& from, Adjustment& to) const
{
    const auto& f = static_cast<const Adjustment_BrightnessContrast&>(from);
    auto& t = static_cast<Adjustment_BrightnessContrast&>(to);
    // The fields are copied one by one, so a parameter added to the adjustment needs a line here
    // to travel between panel and layer.
    t.brightness = f.brightness;
    t.contrast = f.contrast;
}

void Adj_BrightnessContrastUI::OnBrightnessChanged(double value)
{
    // Entering the same number again, such as 12.5 over 12.5, causes no update.
    if (value == params().brightness)
        return;
    params().brightness = value;
    emit DefferedUpdate();
}

void Adj_BrightnessContrastUI::OnContrastChanged(double value)
{
    if (value == params().contrast)
        return;
    params().contrast = value;
    emit DefferedUpdate();
}

} // namespace Nuvra::Document
