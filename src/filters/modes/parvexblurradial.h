#pragma once

// The Radial Blur mode as the main window holds it: the radial blur with the stroke limit and the
// presets panel of ParvexBlurMode, seven built-in presets; a centre moved by no more than
// PresetCenterTolerance leaves the selected preset unmodified. Settings group and presets group:
// "ParvexBlurRadial" (its own meta-object).

#include "filters/modes/parvexblurmode.h"
#include "filters/motion/blurmodes/blurradial.h"

namespace Nuvra::Document::Filters {

class ParvexBlurRadial : public ParvexBlurMode<BlurRadial>
{
    Q_OBJECT

public:
    // Centres at most this far from the selected preset's (percent) leave it selected.
    static constexpr double PresetCenterTolerance = 0.0009;

    explicit ParvexBlurRadial(StrokeTools& utils);

public Q_SLOTS:
    void stackChanged() { StrokesStackChanged(); }

protected:
    bool ShowsPreset(const BasePreset& preset) const override;
};

} // namespace Nuvra::Document::Filters
