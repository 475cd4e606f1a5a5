#pragma once

// What the Motion Blur and Radial Blur mode wrappers share: the stroke limit of an evaluation and
// the presets panel wrapped around the blur's own panel.

#include "base/progressdata.h"
#include "base/region.h"
#include "datastorage/plane/pixelplane.h"
#include "filtercores/strokes/datautils.h"
#include "filters/presets/presetsui.h"

#include <functional>

namespace Nuvra::Document::Filters {

using BlurEvaluation = std::function<void(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& result,
    const DataStorage::tRegion<int>& region, int level)>;

// Job thread. Runs `evaluate` inside a progress sub-range (closed on every way out): through the
// stroke map's mixing at level 0 when the strokes limit the blur, else as it stands. False when
// the mixing failed or was cancelled.
bool evaluateByStrokes(DataUtils& utils, DataStorage::ProgressData& progress, const DataStorage::PixelPlane& source,
    DataStorage::PixelPlane& result, const DataStorage::tRegion<int>& region, int level,
    const BlurEvaluation& evaluate);

// GUI thread. Hides the blur panel's own footer, initialises `panel` for the settings group
// `group` (Init loads the presets and applies the selected one, so the wrapper must already reach
// `panel` from its operations) and puts the blur panel on top of it.
void wrapInPresetsPanel(PresetsUI& panel, QWidget* blurPanel, const QString& group, PresetsUI::FillDefaults fill,
    PresetsUI::PresetOperation store, PresetsUI::PresetOperation apply);

} // namespace Nuvra::Document::Filters
