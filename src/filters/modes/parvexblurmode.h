#pragma once

// What the Motion Blur and Radial Blur modes add to their blur as the main window holds them:
// - the limit by the user's strokes: while they are in use, the blur runs through the stroke map's
//   mixing;
// - the stroke state as part of the parameters: a stroke, undo or redo computes the preview again;
// - a presets panel around the blur's panel, which becomes the property panel; a parameter change
//   that leaves the selected preset puts it into its modified state. The mode supplies its
//   built-in presets (records of its parameters) and says when the panel shows a preset.
//
// The stroke state the last job was taken at lives in the stroke map (shared by both modes) and
// changes together with the job's parameters, under the job lock. Evaluate runs on the job thread
// and reads only the job's copies and the stroke map's snapshot; everything else runs on the GUI
// thread.

#include "filtercores/modes/presetsproxy.h"
#include "filters/presets/presetsui.h"
#include "filters/strokes/stroketools.h"

#include <QtCore/QPointer>

#include <span>

namespace Nuvra::Document::Filters {

// No meta-object of its own (a template cannot have one): the modes declare theirs, which names
// their settings and presets group, with their slot stackChanged().
template <class Blur> class ParvexBlurMode : public Blur, public PresetsProxy
{
public:
    using sParams = typename Blur::sParams;

    // A built-in preset: its name and the parameters it holds.
    struct BuiltIn
    {
        const char* name;
        sParams params;
    };

    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    QWidget* MakePropertyUI() const override;
    void DefferedUpdate() override;

    // Appends the built-in presets to the presets panel's list.
    void loadNuvraPresets() const;
    PresetsUI* presetsPanel() const noexcept { return presetsUI.data(); }
    // The panel's parameters into preset `index` of the presets panel (its screen preset for a
    // negative index).
    void screenToPreset(int index) const;

    // The presets panel must exist: the property panel is made first when it does not.
    QList<BasePreset>& px_presets() override;
    int px_defaultPresetsCount() const override;
    int px_currentPreset() const override;
    void px_savePresets() override;
    void px_makeComboPresets() override;
    void px_comboPresetsChanged(int index) override;

    void Retranslate() override;

protected:
    // The stroke map must outlive the wrapper.
    ParvexBlurMode(StrokeTools& utils, std::span<const BuiltIn> builtIns);
    ~ParvexBlurMode() override;

    // The stroke history changed: the preview is computed again while a document is open.
    void StrokesStackChanged();

    bool IsEqualParams() const override;
    void ParamsToMT() override;
    void Evaluate(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& result,
        const DataStorage::tRegion<int>& region, int level) override;

    // Whether the panel's parameters are those of `preset`.
    virtual bool ShowsPreset(const BasePreset& preset) const = 0;
    // The record a preset stands for: options it lacks keep the record's defaults.
    static sParams fromPreset(const BasePreset& preset);

    PresetsUI& panel() const;

private:
    void applyPreset(int index);

    StrokeTools& dataUtils;
    const std::span<const BuiltIn> builtIns;
    QPointer<PresetsUI> presetsUI;
};

} // namespace Nuvra::Document::Filters
