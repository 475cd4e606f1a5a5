#pragma once

// The Motion Blur mode's filter: a SimpleFilter whose effect is the motion engine
// (BlurMotionCore) with two parameters, Angle and Distance. It adds their panel, their place in the
// settings store and in the document's metadata ("/TMP/FILTER_Blur", value "Motion"), the growth of
// the layer's opacity bounds by the smear's length, and the limit by the user's strokes.
//
// Two copies of the parameters: the panel copy (GUI thread: panel, settings, metadata, presets)
// and the job copy (written by ParamsToMT under the job lock, read by Evaluate on the job thread).
// Every value read from settings, metadata or a preset is brought into the panel's ranges first,
// so the engine only ever sees what the panel could produce.

#include "filters/motion/blurmodes/blurparamsholder.h"
#include "filters/motion/blurmodes/strokemixing.h"
#include "filters/motion/blurparams.h"
#include "filters/framework/simplefilter.h"

#include <memory>
#include <mutex>

class Ui_BlurMotion;

namespace Nuvra {
class BasePreset;
}

namespace Nuvra::Document::Filters {

class BlurMotion : public SimpleFilter, public BlurMotionParams
{
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Motion Blur")
    Q_CLASSINFO("FilterIcon", "filters/blur")
    Q_CLASSINFO("FilterDescription", "HINT_MotionBlur")

public:
    using ParamsDataHolder = BlurParamsHolder<sParams>;
    static constexpr const char* MetaValueName = "Motion";
    // The option codes of a preset.
    static const unsigned long PresetAngle;
    static const unsigned long PresetDistance;

    explicit BlurMotion(bool fullPanel = false, bool splitView = true);
    ~BlurMotion() override;

    void SaveParameters(ISettings& settings, bool all) const override;
    void RestoreParameters(ISettings& settings, bool all) override;
    bool IsNeedSplit() const override { return m_splitView; }
    QWidget* MakePropertyUI() const override;

    const sParams& Params() const noexcept { return m_params; }
    // Sets the panel copy (brought into range), shows it and requests a preview.
    void SetParams(const sParams& params);

    // Presets: the parameters into preset options and back. Options the preset lacks keep the
    // record's values; what is read is brought into range.
    static void FilterParamsToPreset(const sParams& params, BasePreset& preset);
    static void FilterParamsFromPreset(const BasePreset& preset, sParams& params);

    // The strokes that limit the effect (none: the whole picture). GUI thread.
    void SetStrokeMixing(std::shared_ptr<StrokeMixing> mixing);
    // The strokes changed: what was computed is dropped and the preview runs again. GUI thread.
    void OnStrokesChanged();

    Ui_BlurMotion* form() const noexcept { return m_form.get(); }

public Q_SLOTS:
    void Retranslate() override;
    void OnAngleChanged(int value);
    void OnDistanceChanged(int value);
    void OnRestoreDefaults();
    void OnPreviewFixedBox(bool on);

protected:
    void SaveParamsToMeta(shared_ptr<DocumentData>& document) const override;
    bool RestoreParamsFromMeta(const shared_ptr<DocumentData>& document) override;
    bool IsEqualParams() const override;
    void ParamsToMT() override;
    void ParamsToUI() const override;
    // The working copy carries no profile: the blur mixes the stored values as they are.
    bool MakeOriginDataFormat(DataStorage::ChannelSet& channels, DataStorage::ChannelType& type,
        DataStorage::PixelPlane::ProfilePtr& profile) const override;
    void PrepareOpacityBounds(RectT<int>& bounds) override;
    void Evaluate(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
        const DataStorage::tRegion<int>& region, int level) override;
    // The panel copy, for a mode wrapper that applies its presets itself (and then shows them and
    // requests the preview).
    sParams& rwParams() noexcept { return m_params; }

private:
    void RetranslateForm() const;

    const bool m_fullPanel;
    const bool m_splitView;
    sParams m_params;
    sParams m_jobParams; // job lock
    // Stroke changes counted on the GUI thread, and the count the job copy was made at.
    unsigned m_strokeSerial = 0;
    unsigned m_jobStrokeSerial = 0; // job lock
    mutable std::mutex m_mixingLock;
    std::shared_ptr<StrokeMixing> m_mixing; // m_mixingLock
    std::unique_ptr<Ui_BlurMotion> m_form;
};

} // namespace Nuvra::Document::Filters
