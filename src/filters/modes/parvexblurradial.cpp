#include "filters/modes/parvexblurradial.h"

#include <cmath>

namespace Nuvra::Document::Filters {

namespace {

struct BuiltInRadial
{
    const char* name;
    int amountDark, amountLight;
    bool zoom;
};

constexpr BuiltInRadial BuiltIns[] = {
    { "NUVRA Default", 30, 30, false },
    { "NUVRA Dark Halo", 80, 5, true },
    { "NUVRA Echo", 1, 90, false },
    { "NUVRA Rapid Motion", 80, 50, true },
    { "NUVRA Space Flight", 20, 70, true },
    { "NUVRA Twist", 50, 50, false },
    { "NUVRA Whirl", 40, 30, false },
};

bool centerDiffers(double a, double b)
{
    return std::abs(a - b) > ParvexBlurRadial::PresetCenterTolerance;
}

} // namespace

ParvexBlurRadial::ParvexBlurRadial(DataUtils& utils)
    : ParvexBlurMode(utils)
{
}

ParvexBlurRadial::~ParvexBlurRadial() = default;

void ParvexBlurRadial::loadNuvraPresets() const
{
    PresetsUI* presets = presetsPanel();
    if (!presets)
        return;
    for (const BuiltInRadial& b : BuiltIns) {
        BasePreset preset(QLatin1String(b.name), 0);
        preset.set(PresetAmountDark, b.amountDark);
        preset.set(PresetAmountLight, b.amountLight);
        preset.set(PresetZoomMode, b.zoom);
        preset.set(PresetCenterX, "0");
        preset.set(PresetCenterY, "0");
        presets->presets.append(preset);
    }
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
