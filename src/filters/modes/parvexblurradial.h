#pragma once

// The Radial Blur mode as the main window holds it. Adds to the radial blur:
// - the limit by the user's strokes: while they are in use, the blur runs through the stroke map's
//   mixing;
// - the stroke state as part of the parameters: a stroke, undo or redo computes the preview again;
// - a presets panel (seven built-in presets) around the blur's panel, which becomes the property
//   panel; a parameter change that leaves the selected preset puts it into its modified state (a
//   centre moved by no more than PresetCenterTolerance does not).
//
// The stroke state the last job was taken at lives in the stroke map (shared with Motion Blur) and
// changes together with the job's parameters, under the job lock. Settings group and presets
// group: "ParvexBlurRadial" (its own meta-object). Evaluate runs on the job thread and reads only
// the job's copies and the stroke map's snapshot; everything else runs on the GUI thread.

#include "filters/motion/blurmodes/blurradial.h"
#include "filters/modes/presetsproxy.h"
#include "filters/presets/presetsui.h"
#include "filters/strokes/datautils.h"

#include <QtCore/QPointer>

namespace Nuvra::Document::Filters {

class ParvexBlurRadial : public BlurRadial, public PresetsProxy
{
    Q_OBJECT

public:
    // Centres at most this far from the selected preset's (percent) leave it selected.
    static constexpr double PresetCenterTolerance = 0.0009;

    // The stroke map must outlive the wrapper.
    explicit ParvexBlurRadial(DataUtils& utils);
    ~ParvexBlurRadial() override;

    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    QWidget* MakePropertyUI() const override;
    void DefferedUpdate() override;

    // Appends the built-in presets to the presets panel's list.
    void loadNuvraPresets() const;
    // The panel's parameters into preset `index` of the presets panel (its screen preset for a
    // negative index).
    void screenToPreset(int index) const;
    PresetsUI* presetsPanel() const noexcept { return presetsUI.data(); }

    // The presets panel must exist: the property panel is made first when it does not.
    QList<BasePreset>& px_presets() override;
    int px_defaultPresetsCount() const override;
    int px_currentPreset() const override;
    void px_savePresets() override;
    void px_makeComboPresets() override;
    void px_comboPresetsChanged(int index) override;

public Q_SLOTS:
    void stackChanged();
    void Retranslate() override;

protected:
    bool IsEqualParams() const override;
    void ParamsToMT() override;
    void Evaluate(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& result,
        const DataStorage::tRegion<int>& region, int level) override;

private:
    PresetsUI& panel() const;
    void applyPreset(int index);
    // The record a preset stands for, from the parameters' defaults.
    static sParams fromPreset(const BasePreset& preset);

    DataUtils& dataUtils;
    QPointer<PresetsUI> presetsUI;
};

} // namespace Nuvra::Document::Filters
