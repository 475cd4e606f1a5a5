/*
 * Extends a blur class, given as the template parameter, with the stroke limit and a presets
 * panel. A change of the parameters passes through DefferedUpdate, which requests the preview and
 * then marks the selected preset as modified if the values have left it. Applying a preset or
 * editing strokes calls SimpleFilter's request directly and so skips that marking. ParamsToMT
 * records the stroke serial that IsEqualParams later compares.
 */
#include "filters/modes/parvexblurmode.h"

#include "filters/modes/blurmodewrapping.h"
#include "filters/motion/blurmodes/blurmotion.h"
#include "filters/motion/blurmodes/blurradial.h"
#include "workspace/workspace.h"

namespace Nuvra::Document::Filters {

template <class Blur>
ParvexBlurMode<Blur>::ParvexBlurMode(StrokeTools& utils, std::span<const BuiltIn> builtIns)
    : Blur(false, true)
    , dataUtils(utils)
    , builtIns(builtIns)
{
}

template <class Blur> ParvexBlurMode<Blur>::~ParvexBlurMode()
{
    // The panel's operations point back at this object: it saves and lets go of them first.
    if (presetsUI)
        presetsUI->Down();
    // This only empties the guarded pointer; it does not delete the panel.
    presetsUI.clear();
}

template <class Blur> void ParvexBlurMode<Blur>::OnConnectImageWindow()
{
    Blur::OnConnectImageWindow();
    dataUtils.OnConnect(this->ImageWindow());
}

template <class Blur> void ParvexBlurMode<Blur>::OnDisconnectImageWindow()
{
    // The reverse of the connecting order: the strokes let go before the base handles the
    // disconnection.
    dataUtils.OnDisconnect(this->ImageWindow());
    Blur::OnDisconnectImageWindow();
}

template <class Blur> bool ParvexBlurMode<Blur>::IsEqualParams() const
{
    // With serial 7 recorded by ParamsToMT and stateSerial() now at 8, the answer is false even
    // though no blur parameter moved, so the preview counts as out of date.
    return Blur::IsEqualParams() && dataUtils.m_BlurModeSerial.load() == dataUtils.stateSerial();
}

template <class Blur> void ParvexBlurMode<Blur>::ParamsToMT()
{
    Blur::ParamsToMT();
    dataUtils.m_BlurModeSerial = dataUtils.stateSerial();
}

template <class Blur>
void ParvexBlurMode<Blur>::Evaluate(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& result,
    const DataStorage::tRegion<int>& region, int level)
{
    // The lambda names Blur::Evaluate explicitly; an unqualified call would come back to this
    // override and recurse without end. A false return covers cancelling too, so cancelling is
    // told apart below and not reported as a failure.
    const bool ok = evaluateByStrokes(dataUtils, this->progress(), source, result, region, level,
        [this](const DataStorage::PixelPlane& s, DataStorage::PixelPlane& d, const DataStorage::tRegion<int>& r,
            int l) { Blur::Evaluate(s, d, r, l); });
    // A mix that could not be made leaves the result incomplete: it must not be committed.
    if (!ok && !this->progress().isCanceled())
        this->ReportEvalFailure();
}

template <class Blur> void ParvexBlurMode<Blur>::StrokesStackChanged()
{
    if (this->workSpace() && this->workSpace()->Document())
        this->SimpleFilter::DefferedUpdate();
}

template <class Blur> QWidget* ParvexBlurMode<Blur>::MakePropertyUI() const
{
    if (this->m_propertyPanel)
        return this->m_propertyPanel;
    auto* self = const_cast<ParvexBlurMode*>(this);
    QWidget* blurPanel = Blur::MakePropertyUI();
    // The pointer is set before the wrapping because Init applies a preset, which reaches the
    // panel through panel(). With a null pointer, panel() would enter MakePropertyUI again in the
    // middle of building.
    self->presetsUI = new PresetsUI(nullptr);
    wrapInPresetsPanel(
        *presetsUI, blurPanel, this->FilterName(), [self] { self->loadNuvraPresets(); },
        [self](int index) { self->screenToPreset(index); }, [self](int index) { self->applyPreset(index); });
    // The outer panel takes the place of the blur's own as property panel, so later calls return
    // the one with the presets.
    self->m_propertyPanel = presetsUI.data();
    return this->m_propertyPanel;
}

template <class Blur> void ParvexBlurMode<Blur>::loadNuvraPresets() const
{
    if (!presetsUI)
        return;
    // The list is not emptied first, so a second call would append the same presets again. They
    // keep the order of the mode's table.
    for (const BuiltIn& b : builtIns) {
        BasePreset preset(QLatin1String(b.name), 0);
        Blur::FilterParamsToPreset(b.params, preset);
        presetsUI->presets.append(preset);
    }
}

template <class Blur> void ParvexBlurMode<Blur>::screenToPreset(int index) const
{
    PresetsUI& p = panel();
    // A non-negative index must lie within the list; it is not checked here.
    BasePreset& preset = index < 0 ? p.screenPreset : p.presets[index];
    Blur::FilterParamsToPreset(this->Params(), preset);
}

template <class Blur> typename ParvexBlurMode<Blur>::sParams ParvexBlurMode<Blur>::fromPreset(const BasePreset& preset)
{
    sParams params;
    Blur::FilterParamsFromPreset(preset, params);
    return params;
}

template <class Blur> void ParvexBlurMode<Blur>::applyPreset(int index)
{
    PresetsUI& p = panel();
    // Values from the settings store keep to the panel's ranges.
    this->rwParams() = fromPreset(index < 0 ? p.screenPreset : p.presets.at(index));
    this->ParamsToUI();
    // The base's request: applying a preset is no change away from it.
    this->SimpleFilter::DefferedUpdate();
}

template <class Blur> void ParvexBlurMode<Blur>::DefferedUpdate()
{
    // The preview is requested first, so the early returns below affect only the preset's modified
    // state.
    this->SimpleFilter::DefferedUpdate();
    // The blur's own comparison is used, without the stroke map's serial, because a stroke is no
    // departure from a preset. The index tests protect at(): with three presets, -1 and 3 both
    // return here.
    if (Blur::IsEqualParams() || !presetsUI || presetsUI->changed || presetsUI->currentPreset < 0
        || presetsUI->currentPreset >= presetsUI->presets.size())
        return;
    // For example, with the motion preset of angle 45 and distance 100 selected, a distance of 101
    // no longer matches and the preset becomes modified.
    if (!ShowsPreset(presetsUI->presets.at(presetsUI->currentPreset)))
        presetsUI->my_optionValueChanged();
}

template <class Blur> void ParvexBlurMode<Blur>::Retranslate()
{
    Blur::Retranslate();
    if (presetsUI)
        presetsUI->Retranslate();
}

template <class Blur> PresetsUI& ParvexBlurMode<Blur>::panel() const
{
    // MakePropertyUI fills presetsUI as a side effect, so its result is not needed. The px_
    // methods may therefore create widgets and belong on the GUI thread.
    if (!presetsUI)
        MakePropertyUI();
    return *presetsUI;
}

template <class Blur> QList<BasePreset>& ParvexBlurMode<Blur>::px_presets()
{
    return panel().presets;
}

template <class Blur> int ParvexBlurMode<Blur>::px_defaultPresetsCount() const
{
    return panel().defaultPresetsCount;
}

template <class Blur> int ParvexBlurMode<Blur>::px_currentPreset() const
{
    return panel().currentPreset;
}

template <class Blur> void ParvexBlurMode<Blur>::px_savePresets()
{
    panel().savePresets();
}

template <class Blur> void ParvexBlurMode<Blur>::px_makeComboPresets()
{
    panel().makeComboPresets();
}

template <class Blur> void ParvexBlurMode<Blur>::px_comboPresetsChanged(int index)
{
    panel().my_comboPresets_changed(index);
}

// The member bodies are in this source file, so a further blur type needs its own instantiation
// here, or its uses will not link.
template class ParvexBlurMode<BlurMotion>;
template class ParvexBlurMode<BlurRadial>;

} // namespace Nuvra::Document::Filters
