#pragma once

// The Tilt Shift and Iris Blur modes as the main window holds them: the lens blur modes unchanged,
// with their presets reachable through PresetsProxy. Neither declares a meta-object of its own, so
// FilterName() stays the mode's ("TiltShift", "BlurIris"): parameters and presets stay where the
// modes have always kept them in the settings store. GUI thread only.

#include "filtercores/modes/presetsproxy.h"
#include "filters/focus/bluriris.h"
#include "filters/focus/tiltshift.h"

namespace Nuvra::Document::Filters {

// The user presets of a lens blur mode into the group `group` of the application's store.
void saveLensBlurPresets(const LensBlur& filter, const QString& group);

// A lens blur mode with its presets reachable through PresetsProxy.
template <class Mode> class ParvexLensMode : public Mode, public PresetsProxy
{
public:
    ParvexLensMode()
        : Mode(false, true)
    {
    }

    QList<BasePreset>& px_presets() override { return this->rwPresets(); }
    int px_defaultPresetsCount() const override { return this->BuiltInPresetCount(); }
    int px_currentPreset() const override { return this->CurrentPresetIndex(); }
    void px_savePresets() override { saveLensBlurPresets(*this, this->FilterName()); }
    void px_makeComboPresets() override { this->makeComboPresets(); }
    void px_comboPresetsChanged(int index) override { this->my_comboPresets_changed(index); }
};

class ParvexTiltShift : public ParvexLensMode<TiltShift>
{
};

class ParvexBlurIris : public ParvexLensMode<BlurIris>
{
};

} // namespace Nuvra::Document::Filters
