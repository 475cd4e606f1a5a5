#pragma once

// The Motion Blur mode's filter: a blur mode filter whose effect is the motion engine
// (BlurMotionCore) with two parameters, Angle and Distance. It adds their panel, their place in the
// settings store and in the document's metadata ("/TMP/FILTER_Blur", value "Motion") and the growth
// of the layer's opacity bounds by the smear's length.

#include "filtercores/motion/blurparams.h"
#include "filtercores/presets/basepreset.h"
#include "filters/motion/blurmodes/blurmodefilter.h"

#include <memory>

namespace Nuvra::Document::Filters {

class BlurMotion : public BlurModeFilterOf<BlurMotionParams>
{
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Motion Blur")
    Q_CLASSINFO("FilterIcon", "filters/blur")
    Q_CLASSINFO("FilterDescription", "HINT_MotionBlur")

public:
    static constexpr const char* MetaValueName = "Motion";

    explicit BlurMotion(bool fullPanel = false, bool splitView = true);
    ~BlurMotion() override;

    void SaveParameters(ISettings& settings, bool all) const override;
    void RestoreParameters(ISettings& settings, bool all) override;

    // Presets: the option codes, and the parameters into preset options and back. Options the
    // preset lacks keep the record's values; what is read is brought into range.
    static const unsigned long PresetAngle;
    static const unsigned long PresetDistance;
    static void FilterParamsToPreset(const sParams& params, BasePreset& preset);
    static void FilterParamsFromPreset(const BasePreset& preset, sParams& params);

    Ui_BlurMotion* form() const noexcept { return m_form.get(); }

public Q_SLOTS:
    void OnAngleChanged(int value);
    void OnDistanceChanged(int value);

protected:
    // The panel.
    FilterFooter* SetUpForm(QWidget* panel) override;
    void RetranslateForm() const override;
    void ParamsToUI() const override;
    // The job.
    void PrepareOpacityBounds(RectT<int>& bounds) override;
    void Evaluate(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
        const DataStorage::tRegion<int>& region, int level) override;

private:
    std::unique_ptr<Ui_BlurMotion> m_form;
};

} // namespace Nuvra::Document::Filters
