#include "filters/modes/parvexblurmotion.h"

namespace Nuvra::Document::Filters {

namespace {

// Angle and Distance.
constexpr ParvexBlurMode<BlurMotion>::BuiltIn BuiltIns[] = {
    { "NUVRA Default", { 45, 100 } },
    { "NUVRA Medium Blur", { 0, 119 } },
    { "NUVRA Strong Blur", { 90, 150 } },
};

} // namespace

ParvexBlurMotion::ParvexBlurMotion(StrokeTools& utils)
    : ParvexBlurMode(utils, BuiltIns)
{
    connect(&utils, &DataUtils::UndoRedoChanged, this, &ParvexBlurMotion::stackChanged);
}

bool ParvexBlurMotion::ShowsPreset(const BasePreset& preset) const
{
    // The preset's values as they are stored, not brought into range.
    return preset.get(PresetAngle, PresetDefaultAngle) == Params().Angle
        && preset.get(PresetDistance, PresetDefaultDistance) == Params().Distance;
}

} // namespace Nuvra::Document::Filters
