/*
 * Declares the inner glow panel, whose slots turn control signals into writes through the shared
 * glow and effect templates.
 */
#pragma once

#include "document/effects/innerglow.h"
#include "panels/effects/glowpanel.h"
#include "ui_innerglowui.h"

namespace Nuvra::Document {

class InnerGlowUI : public GlowPanelT<InnerGlow, Ui_InnerGlowUIClass>
{
    Q_OBJECT

public:
    InnerGlowUI(const LayerEffect::DataPointers& data, QWidget* parent);

    // The templates take the addresses of this class's protected and private slots when
    // connecting, which needs friendship.
    friend class EffectPanelT<InnerGlow, Ui_InnerGlowUIClass>;
    friend class GlowPanelT<InnerGlow, Ui_InnerGlowUIClass>;

protected slots:
    void OnBlendModeChanged(int index) { setBlendMode(index); }
    void OnOpacityChanged(int value) { setOpacity(value); }
    void OnColorChanged(Nuvra::DataStorage::ColorExchange colour) { setColour(colour); }
    void OnRangeChanged(int value) { setField(&GlowParams::range, value); }
    void OnChokeChanged(int value) { setHardening(value); }
    void OnSizeChanged(int value) { setField(&GlowParams::size, value); }
    void OnDefaultPressed() { resetToDefaults(); }

private:
    // connectGlow connects the hardening slider to this name; forwarding gives the choke value its
    // path to setHardening.
    void OnHardeningChanged(int value) { OnChokeChanged(value); }
};

} // namespace Nuvra::Document
