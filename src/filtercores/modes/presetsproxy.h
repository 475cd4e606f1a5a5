#pragma once

// One way for the main window to reach the presets of whichever effect mode is current, whoever
// keeps them (the sharpening filter, the lens blur, or a presets panel). Each mode wrapper derives
// from its effect filter first and from this interface second; the six operations only forward.
//
// A caller that changes the list through px_presets (an import) then calls px_makeComboPresets,
// so that the combo box rows match the list indices again, then px_comboPresetsChanged with an
// index of the changed list, then px_savePresets. Readers (an export, a batch) change nothing.
// GUI thread only.

#include "filtercores/presets/basepreset.h"

#include <QtCore/QList>

namespace Nuvra {

class PresetsProxy
{
public:
    // The built-in presets, then one empty-named separator, then the user's presets. A change
    // shows in the combo box only after px_makeComboPresets.
    virtual QList<BasePreset>& px_presets() = 0;
    // The built-in presets at the head of the list; the separator sits at this index.
    virtual int px_defaultPresetsCount() const = 0;
    // The selected preset, -1 when none is.
    virtual int px_currentPreset() const = 0;
    // The user presets and the preset state into the mode's settings group, subgroup "Presets".
    virtual void px_savePresets() = 0;
    virtual void px_makeComboPresets() = 0;
    // Selects the preset at `index` and applies it to the mode's parameters, panel and preview.
    virtual void px_comboPresetsChanged(int index) = 0;

protected:
    PresetsProxy() = default;
    // Never deleted through the interface: the mode filter owns the object.
    ~PresetsProxy() = default;
    PresetsProxy(const PresetsProxy&) = default;
    PresetsProxy& operator=(const PresetsProxy&) = default;
};

} // namespace Nuvra
