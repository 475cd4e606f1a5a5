#pragma once

// The Radial Blur mode's filter: a blur mode filter whose effect is the radial engine
// (BlurRadialCore), zooming along the rays from a centre or spinning round it, with two strengths
// that the engine applies by each pixel's brightness. It adds the panel with its centre controls
// (number fields, a pad and the set-centre tool), the parameters' place in the settings store and
// the document's metadata ("/TMP/FILTER_Blur", value "Radial") and the growth of the layer's
// opacity bounds by the blur's reach.
//
// The centre is kept in percent of half the image from the image centre (x to the right, y
// upwards); a click on image pixel (px, py) places it so that the engine centres on
// (px + 0.5, py + 0.5). Every value read from settings, metadata or a preset is brought into the
// panel's ranges first. The panel copy, the link of the amounts, the panel and the tool belong to
// the GUI thread; the job copy is written by ParamsToMT under the job lock.

#include "filtercores/motion/blurparams.h"
#include "filtercores/presets/basepreset.h"
#include "filters/motion/blurmodes/blurmodefilter.h"
#include "filters/motion/blurmodes/setcentertool.h"

#include <QtCore/QPointF>

#include <memory>

namespace Nuvra::Document::Filters {

class BlurRadial : public BlurModeFilterOf<BlurRadialParams>
{
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Radial Blur")
    Q_CLASSINFO("FilterIcon", "filters/blur")
    Q_CLASSINFO("FilterDescription", "HINT_RadialBlur")

public:
    // Centre changes at most this far apart (percent) count as none.
    static constexpr double CenterTolerance = 0.001;
    // How far apart the panel and job centres may be and still count as equal.
    static constexpr double JobCenterTolerance = 0.0009;
    static constexpr const char* MetaValueName = "Radial";

    explicit BlurRadial(bool fullPanel = false, bool splitView = true);
    ~BlurRadial() override;

    void SaveParameters(ISettings& settings, bool all) const override;
    void RestoreParameters(ISettings& settings, bool all) override;

    bool IsLinked() const noexcept { return m_isLinked; }

    // Presets: the option codes, and the parameters into preset options and back (as Motion Blur's).
    static const unsigned long PresetAmountDark;
    static const unsigned long PresetAmountLight;
    static const unsigned long PresetZoomMode;
    static const unsigned long PresetCenterX;
    static const unsigned long PresetCenterY;
    static void FilterParamsToPreset(const sParams& params, BasePreset& preset);
    static void FilterParamsFromPreset(const BasePreset& preset, sParams& params);

    // The centre in percent from a clicked image pixel of a W x H document (the engine's
    // radialCentreInPixels goes back).
    static sCenter CenterFromImagePixel(const Nuvra::Detail::IPoint& pixel, const SizeT<int>& documentSize);
    // The margin by which the blur reaches beyond `bounds` (document pixels) around `center`.
    static int ReachMargin(const sParams& params, const RectT<int>& bounds, const Nuvra::Detail::DPoint& center);

    Ui_BlurRadial* form() const noexcept { return m_form.get(); }
    Tool::SetCenterFilterTool& SetCenterTool() noexcept { return m_setCenterTool; }

public Q_SLOTS:
    void OnAmountDarkChanged(int value);
    void OnAmountLightChanged(int value);
    void OnModeToggled(bool zoom);
    void OnXChanged(double value);
    void OnYChanged(double value);
    void OnPtChanged(QPointF point);
    void OnPtShifted(QPointF point);
    void OnSetCenter(Nuvra::Detail::IPoint pixel);
    void OnCenterButtonToggled(bool on);
    void OnLinkedButtonToggled(bool on);

protected:
    // The panel.
    FilterFooter* SetUpForm(QWidget* panel) override;
    void RetranslateForm() const override;
    void ParamsToUI() const override;
    // The job: the centre counts as equal within JobCenterTolerance.
    bool IsEqualParams() const override;
    void ParamsToMT() override;
    void PrepareOpacityBounds(RectT<int>& bounds) override;
    void Evaluate(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
        const DataStorage::tRegion<int>& region, int level) override;

private:
    SizeT<int> DocumentSize() const;
    // The fields and the pad show the centre, their signals blocked.
    void ShowCenter() const;
    void ChangeAmount(int value, bool dark);

    bool m_isLinked = false;
    DataView::AbstractTool* m_previousTool = nullptr;
    Tool::SetCenterFilterTool m_setCenterTool;

    // The job's document and the plane's place in it, under the job lock.
    SizeT<int> m_jobImageSize;
    PointT<int> m_jobOrigin;

    std::unique_ptr<Ui_BlurRadial> m_form;
};

} // namespace Nuvra::Document::Filters
