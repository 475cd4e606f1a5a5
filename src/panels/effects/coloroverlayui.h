#pragma once

#include "document/effects/coloroverlay.h"
#include "panels/effects/effectpanelt.h"
#include "ui_coloroverlayui.h"

namespace Nuvra::Document {

// The overlay's panel writes its changes and leaves the rendering to the workspace's next update;
// its opacity is written when the slider comes to rest.
class ColorOverlayUI : public EffectPanelT<ColorOverlay, Ui_ColorOverlayUIClass>
{
    Q_OBJECT

public:
    ColorOverlayUI(const LayerEffect::DataPointers& data, QWidget* parent);

    friend class EffectPanelT<ColorOverlay, Ui_ColorOverlayUIClass>;

protected slots:
    void OnBlendModeChanged(int index) { setBlendMode(index); }
    void OnOpacityChanged(int value) { setOpacity(value); }
    void OnColorChanged(Nuvra::DataStorage::ColorExchange colour) { setColour(colour); }
    void OnDefaultPressed() { resetToDefaults(); }

protected:
    void showFields(const Params&) override { }
};

} // namespace Nuvra::Document
