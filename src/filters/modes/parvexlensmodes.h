#pragma once

// The Tilt Shift and Iris Blur modes as the main window holds them: the lens blur modes unchanged,
// with their presets reachable through PresetsProxy. Neither declares a meta-object of its own, so
// FilterName() stays the mode's ("TiltShift", "BlurIris"): parameters and presets stay where the
// modes have always kept them in the settings store. GUI thread only.

#include "filters/focus/bluriris.h"
#include "filters/modes/presetsproxy.h"
#include "filters/focus/tiltshift.h"

namespace Nuvra::Document::Filters {

class ParvexTiltShift : public TiltShift, public PresetsProxy
{
public:
    ParvexTiltShift();

    QList<BasePreset>& px_presets() override { return rwPresets(); }
    int px_defaultPresetsCount() const override { return BuiltInPresetCount(); }
    int px_currentPreset() const override { return CurrentPresetIndex(); }
    void px_savePresets() override;
    void px_makeComboPresets() override { makeComboPresets(); }
    void px_comboPresetsChanged(int index) override { my_comboPresets_changed(index); }
};

class ParvexBlurIris : public BlurIris, public PresetsProxy
{
public:
    ParvexBlurIris();

    QList<BasePreset>& px_presets() override { return rwPresets(); }
    int px_defaultPresetsCount() const override { return BuiltInPresetCount(); }
    int px_currentPreset() const override { return CurrentPresetIndex(); }
    void px_savePresets() override;
    void px_makeComboPresets() override { makeComboPresets(); }
    void px_comboPresetsChanged(int index) override { my_comboPresets_changed(index); }
};

// The user presets of a lens blur mode into the group `group` of the application's store.
void saveLensBlurPresets(const LensBlur& filter, const QString& group);

} // namespace Nuvra::Document::Filters
