/*
 * Declares the drop shadow panel, whose slots hand the control values to the setters of the shared
 * shadow panel, while the hardening overrides tell that base which parameter to use.
 */
#pragma once

#include "document/effects/dropshadow.h"
#include "panels/effects/shadowpanel.h"
#include "ui_dropshadowui.h"

namespace Nuvra::Document {

class DropShadowUI : public ShadowPanelT<DropShadow, Ui_DropShadowUIClass>
{
    Q_OBJECT

public:
    DropShadowUI(const LayerEffect::DataPointers& data, QWidget* parent);

    friend struct ShadowPanelWiring;
    friend class EffectPanelT<DropShadow, Ui_DropShadowUIClass>;

protected slots:
    void OnBlendModeChanged(int index) { setBlendMode(index); }
    void OnOpacityChanged(int value) { setOpacity(value); }
    void OnColorChanged(Nuvra::DataStorage::ColorExchange colour) { this->setColour(colour); }
    void OnDistanceChanged(int value) { setInt(&ShadowParams::distance, value); }
    void OnAngleChanged(int value) { setInt(&ShadowParams::angle, value); }
    // Goes through setHardening instead of a member pointer, as the hardening of this shadow is
    // its spread.
    void OnSpreadChanged(int value) { setHardening(value); }
    void OnSizeChanged(int value) { setInt(&ShadowParams::size, value); }
    void OnDefaultPressed() { resetToDefaults(); }

protected:
    int hardening(const Params& p) const override { return p.spread; }
    // The reference points into the caller's p, so writing through it does not change the panel.
    int& hardening(Params& p) const override { return p.spread; }
};

} // namespace Nuvra::Document
