#include "panels/effects/innerglowui.h"
#include "panels/effects/outerglowui.h"

namespace Nuvra::Document {

OuterGlowUI::OuterGlowUI(const LayerEffect::DataPointers& data, QWidget* parent)
    : GlowPanelT(data, parent, "OuterGlowUIClass", &Ui_OuterGlowUIClass::slSpread, &OuterGlow::EffectParams::spread,
        QT_TRANSLATE_NOOP("OuterGlowUIClass", "Spread"))
{
    connectGlow(this);
}

InnerGlowUI::InnerGlowUI(const LayerEffect::DataPointers& data, QWidget* parent)
    : GlowPanelT(data, parent, "InnerGlowUIClass", &Ui_InnerGlowUIClass::slChoke, &InnerGlow::EffectParams::choke,
        QT_TRANSLATE_NOOP("InnerGlowUIClass", "Choke"))
{
    connectGlow(this);
}

} // namespace Nuvra::Document
