#pragma once

// The Motion Blur mode as the main window holds it: the motion blur with the stroke limit and the
// presets panel of ParvexBlurMode, three built-in presets. Settings group and presets group:
// "ParvexBlurMotion" (its own meta-object).

#include "filters/modes/parvexblurmode.h"
#include "filters/motion/blurmodes/blurmotion.h"

namespace Nuvra::Document::Filters {

class ParvexBlurMotion : public ParvexBlurMode<BlurMotion>
{
    Q_OBJECT

public:
    // What the panel applies for an option that a preset lacks.
    static constexpr int PresetDefaultAngle = 45;
    static constexpr int PresetDefaultDistance = 5;

    explicit ParvexBlurMotion(StrokeTools& utils);

public Q_SLOTS:
    void stackChanged() { StrokesStackChanged(); }

protected:
    bool ShowsPreset(const BasePreset& preset) const override;
};

} // namespace Nuvra::Document::Filters
