/*
 * Builds the outer and inner glow panels by giving the shared template their labels, hardening
 * slider and record field, then connecting the slots.
 */
#include "panels/effects/innerglowui.h"
#include "panels/effects/outerglowui.h"

namespace Nuvra::Document {

namespace {

// The template reads the labels by position, so the third must name the hardening: Spread here,
// Choke for the inner glow. QT_TRANSLATE_NOOP yields only the text, which is why the context is
// stored beside it.
constexpr SliderTexts<4> OuterGlowTexts = { "OuterGlowUIClass",
    { QT_TRANSLATE_NOOP("OuterGlowUIClass", "Opacity"), QT_TRANSLATE_NOOP("OuterGlowUIClass", "Range"),
        QT_TRANSLATE_NOOP("OuterGlowUIClass", "Spread"), QT_TRANSLATE_NOOP("OuterGlowUIClass", "Size") } };

constexpr SliderTexts<4> InnerGlowTexts = { "InnerGlowUIClass",
    { QT_TRANSLATE_NOOP("InnerGlowUIClass", "Opacity"), QT_TRANSLATE_NOOP("InnerGlowUIClass", "Range"),
        QT_TRANSLATE_NOOP("InnerGlowUIClass", "Choke"), QT_TRANSLATE_NOOP("InnerGlowUIClass", "Size") } };

} // namespace

OuterGlowUI::OuterGlowUI(const LayerEffect::DataPointers& data, QWidget* parent)
    : GlowPanelT(data, parent, OuterGlowTexts, &Ui_OuterGlowUIClass::slSpread, &OuterGlow::EffectParams::spread)
{
    connectGlow(this);
}

InnerGlowUI::InnerGlowUI(const LayerEffect::DataPointers& data, QWidget* parent)
    : GlowPanelT(data, parent, InnerGlowTexts, &Ui_InnerGlowUIClass::slChoke, &InnerGlow::EffectParams::choke)
{
    connectGlow(this);
}

} // namespace Nuvra::Document
