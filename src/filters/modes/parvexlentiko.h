#pragma once

// The sharpening mode as the main window holds it. Adds to the sharpening filter:
// - the stroke limit of the full-size result: after the sharpening of a rectangle, the stroke map
//   mixes the result with the unprocessed image (or its defocused copy) by the red and blue strokes;
//   the preview box stays unlimited;
// - the main window's defocus group, placed in the panel above the preset block;
// - the embedded controls: the panel's own Run button and OK/Cancel box stay hidden;
// - stroke edits (a stroke, undo, redo) make a computed full result stale.
//
// The stroke-mixed result plane is marked as mixed differently (Darken and Lighten 0 in the record
// of the last result), so the next run mixes its rectangle from the sharpening cache again before
// the strokes are mixed in anew. The mark stays until a run without strokes has covered the whole
// image: until then pixels outside a smaller run's rectangle still hold an earlier stroke mix.
//
// The parameters and presets live in the settings group "Lentiko", whatever FilterName() says.
// RunCore runs on the job thread and reads the stroke map only through its committed snapshot;
// everything else runs on the GUI thread.

#include "filtercores/modes/presetsproxy.h"
#include "filters/sharpen/lentiko.h"
#include "filters/strokes/stroketools.h"

namespace Nuvra::Document::Filters {

class ParvexLentiko : public Lentiko, public PresetsProxy
{
    Q_OBJECT

public:
    static constexpr const char* SettingsGroup = "Lentiko";
    // Shares of a run's progress that the stroke mix takes: a map of strokes needs building, a map
    // of one code hardly any work.
    static constexpr double StrokeMixShare = 0.3;
    static constexpr double UniformMixShare = 0.01;
    static constexpr const char* PresetBlockName = "presetBlock";

    // The stroke map must outlive the wrapper.
    explicit ParvexLentiko(StrokeTools& utils);
    ~ParvexLentiko() override;

    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    QWidget* MakePropertyUI() const override;
    bool RunCore(DataStorage::RectT<int> rect, DataStorage::ProgressData* progress) override;

    QList<BasePreset>& px_presets() override { return rwPresets(); }
    int px_defaultPresetsCount() const override { return builtInPresetCount(); }
    int px_currentPreset() const override { return currentPresetIndex(); }
    void px_savePresets() override;
    void px_makeComboPresets() override { makeComboPresets(); }
    void px_comboPresetsChanged(int index) override { my_comboPresets_changed(index); }

public Q_SLOTS:
    void stackChanged();

private:
    bool MixStrokes(DataStorage::RectT<int> rect, DataStorage::ProgressData* progress);

    StrokeTools& dataUtils;
    // Job thread: the result plane holds stroke-mixed pixels somewhere.
    bool m_resultStrokeMixed = false;
};

} // namespace Nuvra::Document::Filters
