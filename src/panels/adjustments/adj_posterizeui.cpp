/*
 * Shows a posterize adjustment's step and passes in two controls and writes changes back to the
 * panel's own copy of the parameters. The base panel's start() calls SetupUI, CopyParams and
 * ParamsToUI in that order; after that a control change goes through OnParameterChanged and
 * DefferedUpdate to the layer.
 */
#include "panels/adjustments/adj_posterizeui.h"

#include "ui_adj_posterizeui.h"

namespace Nuvra::Document {

namespace {

QWidget* makePanel(const AdjustLayer* layer)
{
    return new Adj_PosterizeUI(layer);
}

// Static initialization registers the factory; the constant exists only for that side effect, and
// the comma expression makes it true.
[[maybe_unused]] const bool installed = (Adjustment::SetPropertyUIFactory(eAdjustPosterize, &makePanel), true);

// Sets a control without its change signals, keeping its earlier blocking state.
template <class F> void quietly(QWidget* control, F&& f)
{
    const bool was = control->blockSignals(true);
    f();
    control->blockSignals(was);
}

} // namespace

Adj_PosterizeUI::Adj_PosterizeUI(const AdjustLayer* layer)
    : AdjustmentPanel(layer, std::make_unique<Adjustment_Posterize>())
    , m_ui(new Ui_Adj_PosterizeUIClass)
{
}

Adj_PosterizeUI::~Adj_PosterizeUI()
{
    // The signals are cut first because OnParameterChanged reads m_ui; the controls themselves are
    // children of the panel and go later, with QWidget.
    DisconnectControls();
    delete m_ui;
}

void Adj_PosterizeUI::SetupUI(bool withGroup)
{
    m_ui->setupUi(this);
    if (withGroup)
        WrapWithGroup(this, eAdjustPosterize, "1OnRestoreDefaults()");
    quietly(m_ui->vSample, [this] { m_ui->vSample->setRange(1, 255); });
    quietly(m_ui->vSimple, [this] { m_ui->vSimple->setRange(0, 8); });
    connect(m_ui->vSample, &GUI::Param::valueChanged, this, &Adj_PosterizeUI::OnParameterChanged);
    connect(m_ui->vSimple, &GUI::Param::valueChanged, this, &Adj_PosterizeUI::OnParameterChanged);
}

void Adj_PosterizeUI::ParamsToUI()
{
    // Blocked, since a setValue signal would enter OnParameterChanged and announce an edit the
    // user did not make.
    quietly(m_ui->vSample, [this] { m_ui->vSample->setValue(params().step); });
    quietly(m_ui->vSimple, [this] { m_ui->vSimple->setValue(params().passes); });
}

void Adj_PosterizeUI::retranslateForm()
{
    m_ui->retranslateUi(this);
}

void Adj_PosterizeUI::CopyParams(const Adjustment& from, Adjustment& to) const
{
    const auto& f = static_cast<const Adjustment_Posterize&>(from);
    auto& t = static_cast<Adjustment_Posterize&>(to);
    t.step = f.step;
    t.passes = f.passes;
}

void Adj_PosterizeUI::OnParameterChanged(int value)
{
    if (sender() == m_ui->vSample)
        params().step = value;
    else if (sender() == m_ui->vSimple)
        params().passes = value;
    emit DefferedUpdate();
}

} // namespace Nuvra::Document
