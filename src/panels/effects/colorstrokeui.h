/*
 * Declares the stroke panel, whose slots pass each control's new value to the setters of the
 * shared effect panel template, naming the parameter by a member pointer where the template has no
 * setter of its own.
 */
#pragma once

#include "document/effects/colorstroke.h"
#include "panels/effects/effectpanelt.h"
#include "ui_colorstrokeui.h"

namespace Nuvra::Document {

class ColorStrokeUI : public EffectPanelT<ColorStroke, Ui_ColorStrokeUIClass>
{
    Q_OBJECT

public:
    ColorStrokeUI(const LayerEffect::DataPointers& data, QWidget* parent);

    // Lets the base template reach the protected slots.
    friend class EffectPanelT<ColorStroke, Ui_ColorStrokeUIClass>;

protected slots:
    void OnBlendModeChanged(int index) { setBlendMode(index); }
    void OnOpacityChanged(int value) { setOpacity(value); }
    void OnColorChanged(Nuvra::DataStorage::ColorExchange colour) { setColour(colour); }
    void OnSizeChanged(int value) { setField(&Params::size, value); }
    // Not a plain pass-through: the row index must first be turned into the enum value stored with
    // the entry.
    void OnPositionChanged(int index);
    void OnSmoothChanged(int value) { setField(&Params::smooth, value); }
    void OnBorderChanged(int value) { setField(&Params::border, value); }
    void OnDefaultPressed() { resetToDefaults(); }

protected:
    void showFields(const Params& p) override;
    Params shown(Params p) const override;
};

} // namespace Nuvra::Document
