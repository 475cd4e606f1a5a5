#pragma once

// The "Tilt Shift" mode: the lens blur, absent inside a straight sharp band that the user places
// and tilts on the image with the tilt-shift tool, growing on each side through that side's transition. Adds to
// the lens blur the markup record in every form (panel and job copies, document metadata, batch
// text), its tool and its built-in presets; the weight map of each run is a TiltShiftHelper.
//
// The markup record follows the tool on the GUI thread; ParamsToMT copies it with the lens
// parameters and the document rectangle for the job, which reads only those copies.

#include "filters/lensblur/lensblur.h"
#include "filters/focus/tiltshiftmarkuptool.h"
#include "filters/focus/tiltshiftparams.h"
#include "filters/framework/toolpaneldefinesholder.h"

#include <QtCore/QMetaObject>

namespace Nuvra::Document::Filters {

class TiltShift : public LensBlur, public ToolPanelDefinesHolder
{
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Tilt Shift")
    Q_CLASSINFO("FilterIcon", "filters/tiltshift")
    Q_CLASSINFO("FilterDescription", "HINT_TiltShift")

public:
    using sParams = TiltShiftParams;
    using tParams = Tool::TiltShiftMarkupParams;

    class ParamsDataHolder : public VariantDataHolder
    {
    public:
        LensBlurParams lens;
        tParams band;
        ParamsDataHolder* Clone() const override { return new ParamsDataHolder(*this); }
    };

    // The palette's id of the markup tool, then Hand and Zoom, and the entries' context.
    static constexpr int MarkupToolId = 1;
    static constexpr int HandToolId = 2;
    static constexpr int ZoomToolId = 3;
    static constexpr const char* ToolsContext = "TiltShiftTools";

    static constexpr const char* MetaValueName = "TiltShift";

    TiltShift(bool dialogButtons, bool needSplit);
    ~TiltShift() override;

    void SaveParameters(ISettings& settings, bool keepPresets) const override;
    void RestoreParameters(ISettings& settings, bool keepPresets) override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    QWidget* MakeToolPalette() const override;

    const tParams& UiMarkup() const noexcept { return m_uiMarkup; }
    Tool::TiltShiftMarkupTool& MarkupTool() noexcept { return m_tool; }

public Q_SLOTS:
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
    void FillDefaultPresets() override;

private Q_SLOTS:
    void OnToolPaletteTriggered(QAction* action);

private:
    tParams m_uiMarkup;
    tParams m_jobMarkup;
    // The document and the plane's place in it, for the job.
    Nuvra::Detail::SizeT<int> m_jobDocumentSize;
    PointT<int> m_jobOffset;
    DataView::AbstractTool* m_previousTool = nullptr;
    Tool::TiltShiftMarkupTool m_tool;
    QMetaObject::Connection m_toolResult;
    QMetaObject::Connection m_toolAmount;
};

} // namespace Nuvra::Document::Filters
