#include "filters/modes/parvexblurmotion.h"

#include "filters/modes/blurmodewrapping.h"
#include "workspace/workspace.h"

namespace Nuvra::Document::Filters {

namespace {

struct BuiltInMotion
{
    const char* name;
    int angle, distance;
};

constexpr BuiltInMotion BuiltIns[] = {
    { "NUVRA Default", 45, 100 },
    { "NUVRA Medium Blur", 0, 119 },
    { "NUVRA Strong Blur", 90, 150 },
};

} // namespace

ParvexBlurMotion::ParvexBlurMotion(DataUtils& utils)
    : BlurMotion(false, true)
    , dataUtils(utils)
{
    connect(&dataUtils, &DataUtils::UndoRedoChanged, this, &ParvexBlurMotion::stackChanged);
}

ParvexBlurMotion::~ParvexBlurMotion()
{
    // The panel's operations point back at this object: it saves and lets go of them first.
    if (presetsUI)
        presetsUI->Down();
    presetsUI.clear();
}

void ParvexBlurMotion::OnConnectImageWindow()
{
    BlurMotion::OnConnectImageWindow();
    dataUtils.OnConnect(ImageWindow());
}

void ParvexBlurMotion::OnDisconnectImageWindow()
{
    dataUtils.OnDisconnect(ImageWindow());
    BlurMotion::OnDisconnectImageWindow();
}

bool ParvexBlurMotion::IsEqualParams() const
{
    return BlurMotion::IsEqualParams() && dataUtils.m_BlurModeSerial.load() == dataUtils.stateSerial();
}

void ParvexBlurMotion::ParamsToMT()
{
    BlurMotion::ParamsToMT();
    dataUtils.m_BlurModeSerial = dataUtils.stateSerial();
}

void ParvexBlurMotion::Evaluate(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& result,
    const DataStorage::tRegion<int>& region, int level)
{
    const bool ok = evaluateByStrokes(dataUtils, progress(), source, result, region, level,
        [this](const DataStorage::PixelPlane& s, DataStorage::PixelPlane& d, const DataStorage::tRegion<int>& r,
            int l) { BlurMotion::Evaluate(s, d, r, l); });
    // A mix that could not be made leaves the result incomplete: it must not be committed.
    if (!ok && !progress().isCanceled())
        ReportEvalFailure();
}

void ParvexBlurMotion::stackChanged()
{
    if (workSpace() && workSpace()->Document())
        SimpleFilter::DefferedUpdate();
}

QWidget* ParvexBlurMotion::MakePropertyUI() const
{
    if (m_propertyPanel)
        return m_propertyPanel;
    auto* self = const_cast<ParvexBlurMotion*>(this);
    QWidget* blurPanel = BlurMotion::MakePropertyUI();
    self->presetsUI = new PresetsUI(nullptr);
    wrapInPresetsPanel(
        *presetsUI, blurPanel, FilterName(), [self] { self->loadNuvraPresets(); },
        [self](int index) { self->storeToPreset(index); }, [self](int index) { self->applyPreset(index); });
    self->m_propertyPanel = presetsUI.data();
    return m_propertyPanel;
}

void ParvexBlurMotion::loadNuvraPresets() const
{
    if (!presetsUI)
        return;
    for (const BuiltInMotion& b : BuiltIns) {
        BasePreset preset(QLatin1String(b.name), 0);
        preset.set(PresetAngle, b.angle);
        preset.set(PresetDistance, b.distance);
        presetsUI->presets.append(preset);
    }
}

void ParvexBlurMotion::storeToPreset(int index)
{
    PresetsUI& p = panel();
    BasePreset& preset = index < 0 ? p.screenPreset : p.presets[index];
    FilterParamsToPreset(Params(), preset);
}

void ParvexBlurMotion::applyPreset(int index)
{
    PresetsUI& p = panel();
    const BasePreset& preset = index < 0 ? p.screenPreset : p.presets.at(index);
    // Values from the settings store keep to the panel's ranges.
    sParams params { preset.get(PresetAngle, PresetDefaultAngle), preset.get(PresetDistance, PresetDefaultDistance) };
    rwParams() = params.clampedToPanel();
    ParamsToUI();
    // The base's request: applying a preset is no change away from it.
    SimpleFilter::DefferedUpdate();
}

void ParvexBlurMotion::DefferedUpdate()
{
    SimpleFilter::DefferedUpdate();
    if (BlurMotion::IsEqualParams() || !presetsUI || presetsUI->changed || presetsUI->currentPreset < 0
        || presetsUI->currentPreset >= presetsUI->presets.size())
        return;
    const BasePreset& selected = presetsUI->presets.at(presetsUI->currentPreset);
    if (selected.get(PresetAngle, PresetDefaultAngle) != Params().Angle
        || selected.get(PresetDistance, PresetDefaultDistance) != Params().Distance)
        presetsUI->my_optionValueChanged();
}

void ParvexBlurMotion::Retranslate()
{
    BlurMotion::Retranslate();
    if (presetsUI)
        presetsUI->Retranslate();
}

PresetsUI& ParvexBlurMotion::panel() const
{
    if (!presetsUI)
        MakePropertyUI();
    return *presetsUI;
}

QList<BasePreset>& ParvexBlurMotion::px_presets()
{
    return panel().presets;
}

int ParvexBlurMotion::px_defaultPresetsCount() const
{
    return panel().defaultPresetsCount;
}

int ParvexBlurMotion::px_currentPreset() const
{
    return panel().currentPreset;
}

void ParvexBlurMotion::px_savePresets()
{
    panel().savePresets();
}

void ParvexBlurMotion::px_makeComboPresets()
{
    panel().makeComboPresets();
}

void ParvexBlurMotion::px_comboPresetsChanged(int index)
{
    panel().my_comboPresets_changed(index);
}

} // namespace Nuvra::Document::Filters
