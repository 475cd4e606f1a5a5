#include "filters/modes/parvexblurradial.h"

#include "filters/modes/blurmodewrapping.h"
#include "workspace/workspace.h"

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
    : BlurRadial(false, true)
    , dataUtils(utils)
{
    connect(&dataUtils, &DataUtils::UndoRedoChanged, this, &ParvexBlurRadial::stackChanged);
}

ParvexBlurRadial::~ParvexBlurRadial()
{
    // The panel's operations point back at this object: it saves and lets go of them first.
    if (presetsUI)
        presetsUI->Down();
    presetsUI.clear();
}

void ParvexBlurRadial::OnConnectImageWindow()
{
    BlurRadial::OnConnectImageWindow();
    dataUtils.OnConnect(ImageWindow());
}

void ParvexBlurRadial::OnDisconnectImageWindow()
{
    dataUtils.OnDisconnect(ImageWindow());
    BlurRadial::OnDisconnectImageWindow();
}

bool ParvexBlurRadial::IsEqualParams() const
{
    return BlurRadial::IsEqualParams() && dataUtils.m_BlurModeSerial.load() == dataUtils.stateSerial();
}

void ParvexBlurRadial::ParamsToMT()
{
    BlurRadial::ParamsToMT();
    dataUtils.m_BlurModeSerial = dataUtils.stateSerial();
}

void ParvexBlurRadial::Evaluate(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& result,
    const DataStorage::tRegion<int>& region, int level)
{
    const bool ok = evaluateByStrokes(dataUtils, progress(), source, result, region, level,
        [this](const DataStorage::PixelPlane& s, DataStorage::PixelPlane& d, const DataStorage::tRegion<int>& r,
            int l) { BlurRadial::Evaluate(s, d, r, l); });
    // A mix that could not be made leaves the result incomplete: it must not be committed.
    if (!ok && !progress().isCanceled())
        ReportEvalFailure();
}

void ParvexBlurRadial::stackChanged()
{
    if (workSpace() && workSpace()->Document())
        SimpleFilter::DefferedUpdate();
}

QWidget* ParvexBlurRadial::MakePropertyUI() const
{
    if (m_propertyPanel)
        return m_propertyPanel;
    auto* self = const_cast<ParvexBlurRadial*>(this);
    QWidget* blurPanel = BlurRadial::MakePropertyUI();
    self->presetsUI = new PresetsUI(nullptr);
    wrapInPresetsPanel(
        *presetsUI, blurPanel, FilterName(), [self] { self->loadNuvraPresets(); },
        [self](int index) { self->screenToPreset(index); }, [self](int index) { self->applyPreset(index); });
    self->m_propertyPanel = presetsUI.data();
    return m_propertyPanel;
}

void ParvexBlurRadial::loadNuvraPresets() const
{
    if (!presetsUI)
        return;
    for (const BuiltInRadial& b : BuiltIns) {
        BasePreset preset(QLatin1String(b.name), 0);
        preset.set(PresetAmountDark, b.amountDark);
        preset.set(PresetAmountLight, b.amountLight);
        preset.set(PresetZoomMode, b.zoom);
        preset.set(PresetCenterX, "0");
        preset.set(PresetCenterY, "0");
        presetsUI->presets.append(preset);
    }
}

void ParvexBlurRadial::screenToPreset(int index) const
{
    PresetsUI& p = panel();
    BasePreset& preset = index < 0 ? p.screenPreset : p.presets[index];
    FilterParamsToPreset(Params(), preset);
}

ParvexBlurRadial::sParams ParvexBlurRadial::fromPreset(const BasePreset& preset)
{
    // Options the preset lacks keep the defaults; the centre without one is the image centre.
    sParams params;
    FilterParamsFromPreset(preset, params);
    return params;
}

void ParvexBlurRadial::applyPreset(int index)
{
    PresetsUI& p = panel();
    rwParams() = fromPreset(index < 0 ? p.screenPreset : p.presets.at(index));
    ParamsToUI();
    // The base's request: applying a preset is no change away from it.
    SimpleFilter::DefferedUpdate();
}

void ParvexBlurRadial::DefferedUpdate()
{
    SimpleFilter::DefferedUpdate();
    if (BlurRadial::IsEqualParams() || !presetsUI || presetsUI->changed || presetsUI->currentPreset < 0
        || presetsUI->currentPreset >= presetsUI->presets.size())
        return;
    const sParams selected = fromPreset(presetsUI->presets.at(presetsUI->currentPreset));
    const sParams& shown = Params();
    if (selected.AmountDark != shown.AmountDark || selected.AmountLight != shown.AmountLight
        || selected.ZoomMode != shown.ZoomMode || centerDiffers(selected.Center.x, shown.Center.x)
        || centerDiffers(selected.Center.y, shown.Center.y))
        presetsUI->my_optionValueChanged();
}

void ParvexBlurRadial::Retranslate()
{
    BlurRadial::Retranslate();
    if (presetsUI)
        presetsUI->Retranslate();
}

PresetsUI& ParvexBlurRadial::panel() const
{
    if (!presetsUI)
        MakePropertyUI();
    return *presetsUI;
}

QList<BasePreset>& ParvexBlurRadial::px_presets()
{
    return panel().presets;
}

int ParvexBlurRadial::px_defaultPresetsCount() const
{
    return panel().defaultPresetsCount;
}

int ParvexBlurRadial::px_currentPreset() const
{
    return panel().currentPreset;
}

void ParvexBlurRadial::px_savePresets()
{
    panel().savePresets();
}

void ParvexBlurRadial::px_makeComboPresets()
{
    panel().makeComboPresets();
}

void ParvexBlurRadial::px_comboPresetsChanged(int index)
{
    panel().my_comboPresets_changed(index);
}

} // namespace Nuvra::Document::Filters
