/*
 * Edits the record of a BaseEmboss effect through sliders, colour wells and a blend-mode box, and
 * registers the panel factories of the effect types. The constructor ties each control to a slot;
 * a slot passes its value to editInt, editColour or editBlendMode, which write through the base
 * class only when the value differs. In the other direction ParamsToUI fills the controls from a
 * record, when the panel starts and after the defaults are restored. The slots that fires find the
 * stored values unchanged, so showing an in-range record writes nothing.
 */
#include "panels/effects/embossui.h"

#include "ui_embossui.h"

#include "panels/effects/coloroverlayui.h"
#include "panels/effects/colorstrokeui.h"
#include "panels/effects/dropshadowui.h"
#include "panels/effects/innerglowui.h"
#include "panels/effects/innershadowui.h"
#include "panels/effects/outerglowui.h"
#include "panels/effects/satinui.h"

#include "gui/color/colorwidget.h"
#include "gui/params/param.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace Nuvra::Document {

using DataStorage::ColorExchange;

EmbossUI::EmbossUI(const LayerEffect::DataPointers& data, const BaseEmboss::EffectParams& defaults, QWidget* parent)
    : EffectPanel(data, parent)
    , m_ui(std::make_unique<Ui_EmbossUIClass>())
    , m_defaults(defaults)
{
    m_ui->setupUi(this);
    fillBlendModes(m_ui->cbBlendMode);
    // The context given here must match the one in the QT_TRANSLATE_NOOP marks below, since the
    // marks only make the strings extractable and the lookup happens here. With another context
    // translate finds no entry and returns the English source text.
    const auto text = [](const char* source) { return QCoreApplication::translate("EmbossUIClass", source); };
    struct Slider
    {
        GUI::Param* param;
        const char* text;
        int low, high;
        void (EmbossUI::*slot)(int);
    };
    // One row ties a slider to its label, range and slot. The ranges are repeated in
    // shownBySliders and must be changed in both places.
    const Slider sliders[] = {
        { m_ui->slShadowOpacity, QT_TRANSLATE_NOOP("EmbossUIClass", "Shadow Opacity"), 0, 100,
            &EmbossUI::OnShOpacityChanged },
        { m_ui->slHighlightOpacity, QT_TRANSLATE_NOOP("EmbossUIClass", "Highlight Opacity"), 0, 100,
            &EmbossUI::OnHlOpacityChanged },
        { m_ui->slSmooth, QT_TRANSLATE_NOOP("EmbossUIClass", "Smooth"), 0, 50, &EmbossUI::OnSmoothChanged },
        { m_ui->slSize, QT_TRANSLATE_NOOP("EmbossUIClass", "Size"), 1, 200, &EmbossUI::OnSizeChanged },
        { m_ui->slAngle, QT_TRANSLATE_NOOP("EmbossUIClass", "Angle"), 0, 360, &EmbossUI::OnAngleChanged },
        { m_ui->slAltitude, QT_TRANSLATE_NOOP("EmbossUIClass", "Altitude"), 0, 90, &EmbossUI::OnAltitudeChanged },
        { m_ui->slDepth, QT_TRANSLATE_NOOP("EmbossUIClass", "Depth"), 1, 150, &EmbossUI::OnDepthChanged },
        { m_ui->slBorder, QT_TRANSLATE_NOOP("EmbossUIClass", "Border"), 1, 99, &EmbossUI::OnBorderChanged },
    };
    for (const Slider& s : sliders) {
        s.param->setText(text(s.text));
        // The range is set before the connection, so a value the slider adjusts to fit it does not
        // reach the slot.
        s.param->setRange(s.low, s.high);
        connect(s.param, &GUI::Param::valueChanged, this, s.slot);
    }
    for (GUI::ColorWidget* well : { m_ui->shadowColor, m_ui->highlightColor }) {
        well->clickMode = GUI::ColorWidget::ClickOpensDialog;
        well->rightClickClears = false;
    }
    // The item data equals the item's index, 0 to 2. ParamsToUI selects by index while
    // OnPositionChanged stores the data, so the two must stay in step.
    m_ui->cbPosition->addItem(QCoreApplication::translate("EmbossEffect", "Bevel"), 0);
    m_ui->cbPosition->addItem(QCoreApplication::translate("EmbossEffect", "BaseEmboss"), 1);
    m_ui->cbPosition->addItem(QCoreApplication::translate("EmbossEffect", "Scarf"), 2);
    // The style follows the effect's kind.
    m_ui->cbPosition->hide();
    m_ui->label_2->hide();
    // Connected after the box is filled, so adding the items does not call the slot.
    connect(m_ui->cbBlendMode, &QComboBox::currentIndexChanged, this, &EmbossUI::OnBlendModeChanged);
    connect(m_ui->shadowColor, &GUI::ColorWidget::colorChanged, this, &EmbossUI::OnShColorChanged);
    connect(m_ui->highlightColor, &GUI::ColorWidget::colorChanged, this, &EmbossUI::OnHlColorChanged);
    connect(m_ui->cbPosition, &QComboBox::currentIndexChanged, this, &EmbossUI::OnPositionChanged);
    connect(m_ui->btnDefault, &QPushButton::pressed, this, &EmbossUI::OnDefaultPressed);
}

// Defined here, where ui_embossui.h has completed Ui_EmbossUIClass; the unique_ptr in the header
// sees only a forward declaration and could not delete the form there.
EmbossUI::~EmbossUI() = default;

void EmbossUI::showEffect(const LayerEffect& effect)
{
    const auto* relief = qobject_cast<const BaseEmboss*>(&effect);
    if (!relief)
        return;
    // Types 8 and 9 have their own titles; the remaining relief type, registered as 0, takes the
    // last one. The title stays a source string until translate looks it up below.
    const char* title = effect.EffectType() == 8 ? QT_TRANSLATE_NOOP("EmbossEffect", "Bevel")
        : effect.EffectType() == 9               ? QT_TRANSLATE_NOOP("EmbossEffect", "Scarf")
                                                 : QT_TRANSLATE_NOOP("EmbossEffect", "BaseEmboss");
    m_ui->groupBox->setTitle(QCoreApplication::translate("EmbossEffect", title));
    ParamsToUI(relief->Params());
}

namespace {

// A record as the sliders can show it.
BaseEmboss::EffectParams shownBySliders(BaseEmboss::EffectParams p)
{
    // Works on the by-value copy, so the stored record keeps its own values. Each bound is that of
    // the matching slider in the constructor.
    p.shadowOpacity = std::clamp(p.shadowOpacity, 0, 100);
    p.highlightOpacity = std::clamp(p.highlightOpacity, 0, 100);
    p.smooth = std::clamp(p.smooth, 0, 50);
    p.size = std::clamp(p.size, 1, 200);
    p.angle = std::clamp(p.angle, 0, 360);
    p.altitude = std::clamp(p.altitude, 0, 90);
    p.depth = std::clamp(p.depth, 1, 150);
    p.border = std::clamp(p.border, 1, 99);
    return p;
}

} // namespace

bool EmbossUI::unchanged(const LayerEffect& now, const LayerEffect& opened) const
{
    const auto* a = qobject_cast<const BaseEmboss*>(&now);
    const auto* b = qobject_cast<const BaseEmboss*>(&opened);
    if (!a || !b)
        return now.IsEqualParameters(&opened);
    // Both sides are clamped before comparing. If the panel opened on a size of 250 and the slider
    // wrote back 200, both become 200, and accept sees no change.
    return shownBySliders(a->Params()) == shownBySliders(b->Params());
}

void EmbossUI::ParamsToUI(const BaseEmboss::EffectParams& p)
{
    // Each setter may emit a change signal and run its slot at once. The slot finds the value
    // already in the record and stops, unless the control had to clamp it.
    showBlendMode(m_ui->cbBlendMode, p.combiner);
    m_ui->slShadowOpacity->setValue(p.shadowOpacity);
    m_ui->shadowColor->setColor(p.shadowColor);
    m_ui->slHighlightOpacity->setValue(p.highlightOpacity);
    m_ui->highlightColor->setColor(p.highlightColor);
    m_ui->slSmooth->setValue(p.smooth);
    m_ui->slSize->setValue(p.size);
    m_ui->slAngle->setValue(p.angle);
    m_ui->slAltitude->setValue(p.altitude);
    m_ui->slDepth->setValue(p.depth);
    m_ui->slBorder->setValue(p.border);
    // Holds the style within the items of the box: with three items a style of 5 selects index 2
    // and a style of -1 selects index 0.
    m_ui->cbPosition->setCurrentIndex(std::max(0, std::min(p.style, m_ui->cbPosition->count() - 1)));
}

void EmbossUI::editInt(int BaseEmboss::EffectParams::*field, int value)
{
    // The field pointer lets one function serve every integer slot. The first lambda tests the
    // current record, and the second runs on the writable one only if the test passed, so a slider
    // reporting the stored value takes no writable layer.
    edit<BaseEmboss>([&](const BaseEmboss::EffectParams& p) { return p.*field != value; },
        [&](BaseEmboss::EffectParams& p) { p.*field = value; });
}

void EmbossUI::editColour(ColorExchange BaseEmboss::EffectParams::*field, const ColorExchange& c)
{
    edit<BaseEmboss>([&](const BaseEmboss::EffectParams& p) { return !(p.*field).IsEqual(c, false); },
        [&](BaseEmboss::EffectParams& p) { p.*field = c; });
}

void EmbossUI::OnBlendModeChanged(int index)
{
    // The signal carries the row, not the mode; the mode is the row's user data, which
    // showBlendMode also searches by.
    editBlendMode(m_ui->cbBlendMode->itemData(index, Qt::UserRole).toInt());
}

void EmbossUI::OnShOpacityChanged(int value)
{
    editInt(&BaseEmboss::EffectParams::shadowOpacity, value);
}

void EmbossUI::OnShColorChanged(ColorExchange colour)
{
    editColour(&BaseEmboss::EffectParams::shadowColor, colour);
}

void EmbossUI::OnHlOpacityChanged(int value)
{
    editInt(&BaseEmboss::EffectParams::highlightOpacity, value);
}

void EmbossUI::OnHlColorChanged(ColorExchange colour)
{
    editColour(&BaseEmboss::EffectParams::highlightColor, colour);
}

void EmbossUI::OnSmoothChanged(int value)
{
    editInt(&BaseEmboss::EffectParams::smooth, value);
}

void EmbossUI::OnSizeChanged(int value)
{
    editInt(&BaseEmboss::EffectParams::size, value);
}

void EmbossUI::OnAngleChanged(int value)
{
    editInt(&BaseEmboss::EffectParams::angle, value);
}

void EmbossUI::OnAltitudeChanged(int value)
{
    editInt(&BaseEmboss::EffectParams::altitude, value);
}

void EmbossUI::OnDepthChanged(int value)
{
    editInt(&BaseEmboss::EffectParams::depth, value);
}

void EmbossUI::OnBorderChanged(int value)
{
    editInt(&BaseEmboss::EffectParams::border, value);
}

void EmbossUI::OnPositionChanged(int index)
{
    // Qt reports -1 when the box has no selection. Its item data would convert to 0 and be stored
    // as style 0, so that case is skipped.
    if (index >= 0)
        editInt(&BaseEmboss::EffectParams::style, m_ui->cbPosition->itemData(index).toInt());
}

void EmbossUI::OnDefaultPressed()
{
    // restore returns true only after writing, so the controls are refilled only when the record
    // was replaced. Writing first means the slots fired by the refill compare against the defaults
    // already stored.
    if (restore<BaseEmboss>(m_defaults))
        ParamsToUI(m_defaults);
}

namespace {

QWidget* makeEmbossUI(const LayerEffect& effect, const LayerEffect::DataPointers& data)
{
    // The defaults come from the effect itself, so one panel class can serve several relief types.
    // An effect that is not a BaseEmboss gets no panel.
    const auto* relief = qobject_cast<const BaseEmboss*>(&effect);
    return relief ? new EmbossUI(data, relief->DefaultParams(), nullptr) : nullptr;
}

// Takes the effect only to match the factory signature. The panel has no parent, so Qt will not
// delete it until it is given one.
template <class Panel> QWidget* makePanel(const LayerEffect&, const LayerEffect::DataPointers& data)
{
    return new Panel(data, nullptr);
}

} // namespace

void RegisterEffectPanels()
{
    // The three relief types share a factory that reads the effect's defaults; the others need
    // only their panel class.
    for (int type : { 0, 8, 9 })
        LayerEffect::SetPanelFactory(type, &makeEmbossUI);
    LayerEffect::SetPanelFactory(2, &makePanel<DropShadowUI>);
    LayerEffect::SetPanelFactory(3, &makePanel<InnerShadowUI>);
    LayerEffect::SetPanelFactory(1, &makePanel<ColorOverlayUI>);
    LayerEffect::SetPanelFactory(4, &makePanel<SatinUI>);
    LayerEffect::SetPanelFactory(5, &makePanel<OuterGlowUI>);
    LayerEffect::SetPanelFactory(6, &makePanel<InnerGlowUI>);
    LayerEffect::SetPanelFactory(7, &makePanel<ColorStrokeUI>);
}

} // namespace Nuvra::Document
