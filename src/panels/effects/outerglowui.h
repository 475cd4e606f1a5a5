/*
 * Declares the outer glow panel, whose slots pass control values to the shared templates, which
 * write them into the effect's record.
 */
#pragma once

#include "document/effects/outerglow.h"
#include "panels/effects/glowpanel.h"
#include "ui_outerglowui.h"

namespace Nuvra::Document {

class OuterGlowUI : public GlowPanelT<OuterGlow, Ui_OuterGlowUIClass>
{
    Q_OBJECT

public:
    OuterGlowUI(const LayerEffect::DataPointers& data, QWidget* parent);

    // Both templates name this class's non-public slots in their connect calls, so both need
    // access.
    friend class EffectPanelT<OuterGlow, Ui_OuterGlowUIClass>;
    friend class GlowPanelT<OuterGlow, Ui_OuterGlowUIClass>;

protected slots:
    void OnBlendModeChanged(int index) { setBlendMode(index); }
    void OnOpacityChanged(int value) { setOpacity(value); }
    void OnColorChanged(Nuvra::DataStorage::ColorExchange colour) { setColour(colour); }
    void OnRangeChanged(int value) { setField(&GlowParams::range, value); }
    void OnSpreadChanged(int value) { setHardening(value); }
    void OnSizeChanged(int value) { setField(&GlowParams::size, value); }
    void OnDefaultPressed() { resetToDefaults(); }

private:
    // The shared connection knows the slider only as hardening; here that value goes to spread by
    // way of setHardening.
    void OnHardeningChanged(int value) { OnSpreadChanged(value); }
};

} // namespace Nuvra::Document
