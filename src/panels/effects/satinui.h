/*
 * Declares the satin panel, which turns signals from its controls into single-field writes on a
 * Satin record.
 */
#pragma once

#include "document/effects/satin.h"
#include "panels/effects/effectpanelt.h"
#include "ui_satinui.h"

namespace Nuvra::Document {

class SatinUI : public EffectPanelT<Satin, Ui_SatinUIClass>
{
    Q_OBJECT

public:
    SatinUI(const LayerEffect::DataPointers& data, QWidget* parent);

    // connectCommon, a member of this base, takes the addresses of the protected slots below.
    friend class EffectPanelT<Satin, Ui_SatinUIClass>;

protected slots:
    void OnBlendModeChanged(int index) { setBlendMode(index); }
    void OnOpacityChanged(int value) { setOpacity(value); }
    void OnColorChanged(Nuvra::DataStorage::ColorExchange colour) { setColour(colour); }
    void OnDistanceChanged(int value) { setField(&Params::distance, value); }
    void OnAngleChanged(int value) { setField(&Params::angle, value); }
    void OnSizeChanged(int value) { setField(&Params::size, value); }
    // The signal carries a check state, not a bool: Qt::Checked stores true, and the unchecked and
    // partly checked states store false.
    void OnInvertChanged(int state) { setField(&Params::invert, state == Qt::Checked); }
    void OnDefaultPressed() { resetToDefaults(); }

protected:
    void showFields(const Params& p) override;
    Params shown(Params p) const override;
};

} // namespace Nuvra::Document
