/*
 * Builds the drop shadow and inner shadow panels on one shared base. Each constructor hands
 * ShadowPanelT its caption table and a member pointer to the one slider that differs, slSpread or
 * slChoke, and then lets ShadowPanelWiring tie the sliders to the panel's slots. The wiring needs
 * the finished form, so it runs in the constructor body, after the base is built.
 */
#include "panels/effects/dropshadowui.h"
#include "panels/effects/innershadowui.h"

namespace Nuvra::Document {

// The connections of a shadow panel, the same for both kinds but for the hardening slot.
struct ShadowPanelWiring
{
    template <class Panel, class Form>
    static void connect(Panel* panel, Form* ui, GUI::Param* harden, void (Panel::*onHarden)(int));
};

// The slots are named through Panel, so connect picks up those of the concrete class. The
// hardening slider comes as an argument because its name differs between the two forms.
template <class Panel, class Form>
void ShadowPanelWiring::connect(Panel* panel, Form* ui, GUI::Param* harden, void (Panel::*onHarden)(int))
{
    panel->connectCommon(panel, false);
    QObject::connect(ui->slDistance, &GUI::Param::valueChanged, panel, &Panel::OnDistanceChanged);
    QObject::connect(ui->slAngle, &GUI::Param::valueChanged, panel, &Panel::OnAngleChanged);
    QObject::connect(harden, &GUI::Param::valueChanged, panel, onHarden);
    QObject::connect(ui->slSize, &GUI::Param::valueChanged, panel, &Panel::OnSizeChanged);
}

namespace {

// QT_TRANSLATE_NOOP only marks a text for extraction: the array keeps the untranslated captions,
// to be looked up later under the same context.
constexpr SliderTexts<5> DropShadowTexts = { "DropShadowUIClass",
    { QT_TRANSLATE_NOOP("DropShadowUIClass", "Opacity"), QT_TRANSLATE_NOOP("DropShadowUIClass", "Distance"),
        QT_TRANSLATE_NOOP("DropShadowUIClass", "Angle"), QT_TRANSLATE_NOOP("DropShadowUIClass", "Spread"),
        QT_TRANSLATE_NOOP("DropShadowUIClass", "Size") } };

constexpr SliderTexts<5> InnerShadowTexts = { "InnerShadowUIClass",
    { QT_TRANSLATE_NOOP("InnerShadowUIClass", "Opacity"), QT_TRANSLATE_NOOP("InnerShadowUIClass", "Distance"),
        QT_TRANSLATE_NOOP("InnerShadowUIClass", "Angle"), QT_TRANSLATE_NOOP("InnerShadowUIClass", "Choke"),
        QT_TRANSLATE_NOOP("InnerShadowUIClass", "Size") } };

} // namespace

DropShadowUI::DropShadowUI(const LayerEffect::DataPointers& data, QWidget* parent)
    : ShadowPanelT(data, parent, DropShadowTexts, &Ui_DropShadowUIClass::slSpread)
{
    ShadowPanelWiring::connect(this, m_ui.get(), m_ui->slSpread, &DropShadowUI::OnSpreadChanged);
}

InnerShadowUI::InnerShadowUI(const LayerEffect::DataPointers& data, QWidget* parent)
    : ShadowPanelT(data, parent, InnerShadowTexts, &Ui_InnerShadowUIClass::slChoke)
{
    ShadowPanelWiring::connect(this, m_ui.get(), m_ui->slChoke, &InnerShadowUI::OnChokeChanged);
}

} // namespace Nuvra::Document
