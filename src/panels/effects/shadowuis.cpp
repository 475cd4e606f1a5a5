#include "panels/effects/dropshadowui.h"
#include "panels/effects/innershadowui.h"

namespace Nuvra::Document {

// The connections of a shadow panel, the same for both kinds but for the hardening slot.
struct ShadowPanelWiring
{
    template <class Panel, class Form>
    static void connect(Panel* panel, Form* ui, GUI::Param* harden, void (Panel::*onHarden)(int));
};

template <class Panel, class Form>
void ShadowPanelWiring::connect(Panel* panel, Form* ui, GUI::Param* harden, void (Panel::*onHarden)(int))
{
    panel->connectCommon(panel, false);
    QObject::connect(ui->slDistance, &GUI::Param::valueChanged, panel, &Panel::OnDistanceChanged);
    QObject::connect(ui->slAngle, &GUI::Param::valueChanged, panel, &Panel::OnAngleChanged);
    QObject::connect(harden, &GUI::Param::valueChanged, panel, onHarden);
    QObject::connect(ui->slSize, &GUI::Param::valueChanged, panel, &Panel::OnSizeChanged);
}

DropShadowUI::DropShadowUI(const LayerEffect::DataPointers& data, QWidget* parent)
    : ShadowPanelT(data, parent, "DropShadowUIClass", &Ui_DropShadowUIClass::slSpread,
        QT_TRANSLATE_NOOP("DropShadowUIClass", "Spread"))
{
    ShadowPanelWiring::connect(this, m_ui.get(), m_ui->slSpread, &DropShadowUI::OnSpreadChanged);
}

InnerShadowUI::InnerShadowUI(const LayerEffect::DataPointers& data, QWidget* parent)
    : ShadowPanelT(data, parent, "InnerShadowUIClass", &Ui_InnerShadowUIClass::slChoke,
        QT_TRANSLATE_NOOP("InnerShadowUIClass", "Choke"))
{
    ShadowPanelWiring::connect(this, m_ui.get(), m_ui->slChoke, &InnerShadowUI::OnChokeChanged);
}

} // namespace Nuvra::Document
