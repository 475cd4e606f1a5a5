/*
 * Connects the black and white adjustment's weights and tint to their two controls.
 * OnParameterChanged() stores what a control reports in the panel's local adjustment and emits
 * DefferedUpdate(). ParamsToUI() shows the local values with the controls' signals blocked, so
 * that filling them does not count as an edit.
 */
#include "panels/adjustments/adj_blackandwhiteui.h"

#include "ui_adj_blackandwhiteui.h"

namespace Nuvra::Document {

namespace {

QWidget* makePanel(const AdjustLayer* layer)
{
    return new Adj_BlackAndWhiteUI(layer);
}

// The comma expression turns the registration into an initializer, so the factory is set during
// static initialization, without an explicit call.
[[maybe_unused]] const bool installed = (Adjustment::SetPropertyUIFactory(eAdjustBlackAndWhite, &makePanel), true);

} // namespace

Adj_BlackAndWhiteUI::Adj_BlackAndWhiteUI(const AdjustLayer* layer)
    : AdjustmentPanel(layer, std::make_unique<Adjustment_BlackAndWhite>())
    , m_ui(new Ui_Adj_BlackAndWhiteUIClass)
{
}

Adj_BlackAndWhiteUI::~Adj_BlackAndWhiteUI()
{
    // The form object holds pointers, while the widgets are children of the panel and live until
    // the QWidget destructor. The slots read m_ui, so the controls are disconnected before it is
    // deleted.
    DisconnectControls();
    delete m_ui;
}

void Adj_BlackAndWhiteUI::SetupUI(bool withGroup)
{
    m_ui->setupUi(this);
    // The string has the form SLOT() produces, with its leading 1. The compiler does not check it,
    // so a renamed slot has to be changed here too.
    if (withGroup)
        WrapWithGroup(this, eAdjustBlackAndWhite, "1OnRestoreDefaults()");
    connect(m_ui->vGrayMixer, &GUI::GrayMixer::changed, this, &Adj_BlackAndWhiteUI::OnParameterChanged);
    connect(m_ui->vHueSat, &GUI::HueSaturationWidget::changed, this, &Adj_BlackAndWhiteUI::OnParameterChanged);
    const bool was = m_ui->paramColoration->blockSignals(true);
    m_ui->paramColoration->setRange(0, 80);
    m_ui->paramColoration->blockSignals(was);
    m_ui->paramColoration->hide();
}

void Adj_BlackAndWhiteUI::ParamsToUI()
{
    const Adjustment_BlackAndWhite::sParams& p = params();
    GUI::GrayMixer::Params weights;
    weights.red = p.weights[Adjustment_BlackAndWhite::Red];
    weights.green = p.weights[Adjustment_BlackAndWhite::Green];
    weights.blue = p.weights[Adjustment_BlackAndWhite::Blue];
    weights.cyan = p.weights[Adjustment_BlackAndWhite::Cyan];
    weights.magenta = p.weights[Adjustment_BlackAndWhite::Magenta];
    weights.yellow = p.weights[Adjustment_BlackAndWhite::Yellow];
    GUI::HueSaturationWidget::Params tint;
    tint.hue = p.tintHue;
    tint.saturation = p.tintSaturation;
    QWidget* controls[] = { m_ui->vGrayMixer, m_ui->vHueSat, m_ui->paramColoration };
    bool was[3];
    // The earlier blocking state is saved for each control and put back afterwards, so a block set
    // by a caller survives this method.
    for (int i = 0; i < 3; ++i)
        was[i] = controls[i]->blockSignals(true);
    m_ui->vGrayMixer->setParams(weights);
    m_ui->vHueSat->setParams(tint);
    m_ui->paramColoration->setValue(int(p.coloration));
    for (int i = 0; i < 3; ++i)
        controls[i]->blockSignals(was[i]);
}

void Adj_BlackAndWhiteUI::retranslateForm()
{
    m_ui->retranslateUi(this);
}

void Adj_BlackAndWhiteUI::CopyParams(const Adjustment& from, Adjustment& to) const
{
    static_cast<Adjustment_BlackAndWhite&>(to).params = static_cast<const Adjustment_BlackAndWhite&>(from).params;
}

void Adj_BlackAndWhiteUI::OnParameterChanged()
{
    Adjustment_BlackAndWhite::sParams& p = params();
    // Reading back just the reporting control leaves the other one's parameters as they are.
    if (sender() == m_ui->vGrayMixer) {
        GUI::GrayMixer::Params w;
        m_ui->vGrayMixer->getParams(w);
        // The weights are filled by position but read by enumerator in ParamsToUI(), so both
        // orders have to agree.
        p.weights = { w.red, w.green, w.blue, w.cyan, w.magenta, w.yellow };
    } else if (sender() == m_ui->vHueSat) {
        GUI::HueSaturationWidget::Params tint;
        m_ui->vHueSat->getParams(tint);
        p.tintHue = tint.hue;
        p.tintSaturation = tint.saturation;
    }
    emit DefferedUpdate();
}

} // namespace Nuvra::Document
