#pragma once

// What the Iris Blur and Tilt Shift modes share: the lens blur, absent inside a focus area that
// the user shapes on the image with the mode's markup tool, growing through its transition to full
// strength outside it. Adds to the lens blur the markup record in every form (panel and job
// copies, document metadata, batch text), the tool with its palette and the built-in presets; the
// weight map of each run comes from the shape's engine entry.
//
// The markup record follows the tool on the GUI thread; ParamsToMT copies it with the lens
// parameters and the document rectangle for the job, which reads only those copies.

#include "filters/focus/bluririsparams.h"
#include "filters/focus/focusblurcores.h"
#include "filters/focus/irismarkuptool.h"
#include "filters/focus/tiltshiftmarkuptool.h"
#include "filters/focus/tiltshiftparams.h"
#include "filters/framework/toolpaneldefinesholder.h"
#include "filters/lensblur/lensblur.h"

#include <QtCore/QMetaObject>

namespace Nuvra::Document::Filters {

// What differs between the shapes: the tool, the batch record (which the document keeps), where
// the markup sits in it, the limits for outside records and the engine entry.
struct IrisFocus
{
    using MarkupTool = Tool::IrisMarkupTool;
    using Record = BlurIrisParams;
    static constexpr auto Markup = &BlurIrisParams::iris;
    static constexpr const char* MetaValueName = "BlurIris";
    static constexpr const char* PaletteName = "BlurIrisToolPalette";
    static Tool::IrisMarkupParams Clamped(const Tool::IrisMarkupParams& params) noexcept
    {
        return Tool::irisParamsClamped(params);
    }
    static constexpr auto Core = &BlurIrisCore;
};

struct BandFocus
{
    using MarkupTool = Tool::TiltShiftMarkupTool;
    using Record = TiltShiftParams;
    static constexpr auto Markup = &TiltShiftParams::band;
    static constexpr const char* MetaValueName = "TiltShift";
    static constexpr const char* PaletteName = "TiltShiftToolPalette";
    static Tool::TiltShiftMarkupParams Clamped(const Tool::TiltShiftMarkupParams& params) noexcept
    {
        return Tool::tiltShiftParamsClamped(params);
    }
    static constexpr auto Core = &TiltShiftCore;
};

template <class Shape> class FocusBlurMode : public LensBlur, public ToolPanelDefinesHolder
{
public:
    using sParams = typename Shape::Record;
    using tParams = typename Shape::MarkupTool::tParams;

    class ParamsDataHolder : public VariantDataHolder, public sParams
    {
    public:
        ParamsDataHolder* Clone() const override { return new ParamsDataHolder(*this); }
    };

    // The palette's id of the markup tool, then Hand and Zoom, and the entries' context.
    static constexpr int MarkupToolId = 1;
    static constexpr int HandToolId = 2;
    static constexpr int ZoomToolId = 3;
    static constexpr const char* ToolsContext = "TiltShiftTools";

    static constexpr const char* MetaValueName = Shape::MetaValueName;

    FocusBlurMode(bool dialogButtons, bool needSplit);
    ~FocusBlurMode() override;

    void SaveParameters(ISettings& settings, bool keepPresets) const override;
    void RestoreParameters(ISettings& settings, bool keepPresets) override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    QWidget* MakeToolPalette() const override;

    const tParams& UiMarkup() const noexcept { return m_uiMarkup; }
    typename Shape::MarkupTool& MarkupTool() noexcept { return m_tool; }

    void UpdateResult() override;
    void Retranslate() override;
    void OnRadiusChanged(int radius) override;

protected:
    void SaveParamsToMeta(shared_ptr<DocumentData>& document) const override;
    bool RestoreParamsFromMeta(const shared_ptr<DocumentData>& document) override;
    bool IsEqualParams() const override;
    void ParamsToMT() override;
    void Evaluate(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
        const DataStorage::tRegion<int>& region, int shift) override;

private:
    void OnToolPaletteTriggered(QAction* action);

    tParams m_uiMarkup;
    tParams m_jobMarkup;
    // The document and the plane's place in it, for the job.
    Nuvra::Detail::SizeT<int> m_jobDocumentSize;
    PointT<int> m_jobOffset;
    DataView::AbstractTool* m_previousTool = nullptr;
    typename Shape::MarkupTool m_tool;
    QMetaObject::Connection m_toolResult;
    QMetaObject::Connection m_toolAmount;
};

extern template class FocusBlurMode<IrisFocus>;
extern template class FocusBlurMode<BandFocus>;

} // namespace Nuvra::Document::Filters
