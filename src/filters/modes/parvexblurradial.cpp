#include "filters/modes/parvexblurradial.h"

#include <cmath>

namespace Nuvra::Document::Filters {

namespace {

// AmountDark, AmountLight, ZoomMode; every centre at the image centre.
constexpr ParvexBlurMode<BlurRadial>::BuiltIn BuiltIns[] = {
    { "NUVRA Default", { 30, 30, false, {} } },
    { "NUVRA Dark Halo", { 80, 5, true, {} } },
    { "NUVRA Echo", { 1, 90, false, {} } },
    { "NUVRA Rapid Motion", { 80, 50, true, {} } },
    { "NUVRA Space Flight", { 20, 70, true, {} } },
    { "NUVRA Twist", { 50, 50, false, {} } },
    { "NUVRA Whirl", { 40, 30, false, {} } },
};

bool centerDiffers(double a, double b)
{
    return std::abs(a - b) > ParvexBlurRadial::PresetCenterTolerance;
}

} // namespace

ParvexBlurRadial::ParvexBlurRadial(StrokeTools& utils)
    : ParvexBlurMode(utils, BuiltIns)
{
    connect(&utils, &DataUtils::UndoRedoChanged, this, &ParvexBlurRadial::stackChanged);
}

bool ParvexBlurRadial::ShowsPreset(const BasePreset& preset) const
{
    // Options the preset lacks keep the defaults; the centre without one is the image centre.
    const sParams selected = fromPreset(preset);
    const sParams& shown = Params();
    return selected.AmountDark == shown.AmountDark && selected.AmountLight == shown.AmountLight
        && selected.ZoomMode == shown.ZoomMode && !centerDiffers(selected.Center.x, shown.Center.x)
        && !centerDiffers(selected.Center.y, shown.Center.y);
}

} // namespace Nuvra::Document::Filters
