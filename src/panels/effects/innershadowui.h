/*
 * Declares the inner shadow panel, which forwards control signals to the shared shadow and effect
 * templates and tells them that its hardening field is choke.
 */
#pragma once

#include "document/effects/innershadow.h"
#include "panels/effects/shadowpanel.h"
#include "ui_innershadowui.h"

namespace Nuvra::Document {

class InnerShadowUI : public ShadowPanelT<InnerShadow, Ui_InnerShadowUIClass>
{
    Q_OBJECT

public:
    InnerShadowUI(const LayerEffect::DataPointers& data, QWidget* parent);

    friend struct ShadowPanelWiring;
    friend class EffectPanelT<InnerShadow, Ui_InnerShadowUIClass>;

protected slots:
    void OnBlendModeChanged(int index) { setBlendMode(index); }
    void OnOpacityChanged(int value) { setOpacity(value); }
    void OnColorChanged(Nuvra::DataStorage::ColorExchange colour) { this->setColour(colour); }
    void OnDistanceChanged(int value) { setInt(&ShadowParams::distance, value); }
    void OnAngleChanged(int value) { setInt(&ShadowParams::angle, value); }
    void OnChokeChanged(int value) { setHardening(value); }
    void OnSizeChanged(int value) { setInt(&ShadowParams::size, value); }
    void OnDefaultPressed() { resetToDefaults(); }

protected:
    // The base reads the field through this overload to fill the slider and detect a change. The
    // other returns a reference into the record passed in, through which the base clamps a copy or
    // writes the new value.
    int hardening(const Params& p) const override { return p.choke; }
    int& hardening(Params& p) const override { return p.choke; }
};

} // namespace Nuvra::Document
