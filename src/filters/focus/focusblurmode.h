#pragma once

// What the Iris Blur and Tilt Shift modes share: the lens blur, absent inside a focus area that
// the user shapes on the image with the mode's markup tool, growing through its transition to full
// strength outside it. Adds to the lens blur the markup record in every form (panel and job
// copies, document metadata, batch text), the tool with its palette (the markup tool, Hand and
// Zoom) and the built-in presets; the weight map of each run comes from the shape's engine entry.
// The modes themselves add only their meta-object.
//
// The markup record follows the tool on the GUI thread; ParamsToMT copies it with the lens
// parameters and the document rectangle for the job, which reads only those copies.

#include "filtercores/focus/bluririsparams.h"
#include "filtercores/focus/focusblurcores.h"
#include "filtercores/focus/tiltshiftparams.h"
#include "filters/focus/irismarkuptool.h"
#include "filters/focus/tiltshiftmarkuptool.h"
#include "filters/framework/toolpaneldefinesholder.h"
#include "filters/lensblur/lensblur.h"

#include <QtCore/QMetaObject>

#include <span>
#include <type_traits>

namespace Nuvra::Document::Filters {

// The class that a pointer to member points into.
template <class MemberPointer> struct MemberOwner;
template <class Owner, class Member> struct MemberOwner<Member Owner::*>
{
    using type = Owner;
};

// What differs between the shapes: the tool, the markup's place in the batch record (which the
// document keeps), the metadata value (which also names the palette), the limits for outside
// records, the engine entry and the built-in presets.
struct IrisFocus
{
    using MarkupTool = Tool::IrisMarkupTool;
    static constexpr auto Markup = &BlurIrisParams::iris;
    static constexpr const char* MetaValueName = "BlurIris";
    static constexpr auto Clamped = &Tool::irisParamsClamped;
    static constexpr auto Core = &BlurIrisCore;
    static const std::span<const LensBlur::PresetValues> Presets;
};

struct BandFocus
{
    using MarkupTool = Tool::TiltShiftMarkupTool;
    static constexpr auto Markup = &TiltShiftParams::band;
    static constexpr const char* MetaValueName = "TiltShift";
    static constexpr auto Clamped = &Tool::tiltShiftParamsClamped;
    static constexpr auto Core = &TiltShiftCore;
    static const std::span<const LensBlur::PresetValues> Presets;
};

// What does not depend on the shape, with the modes' Qt slots (a template cannot have any): the
// palette and its tool switching, the tool's place in the image window and its signals, the
// document rectangle of the job.
class FocusBlurModeBase : public LensBlur, public ToolPanelDefinesHolder
{
    Q_OBJECT

public:
    // The palette's id of the markup tool, then Hand and Zoom, and the entries' context.
    static constexpr int MarkupToolId = 1;
    static constexpr int HandToolId = 2;
    static constexpr int ZoomToolId = 3;
    static constexpr const char* ToolsContext = "TiltShiftTools";

    ~FocusBlurModeBase() override;

    void SaveParameters(ISettings& settings, bool keepPresets) const override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    QWidget* MakeToolPalette() const override;
    // Whether the markup is where a new image puts it.
    virtual bool MarkupIsDefault() const = 0;

public Q_SLOTS:
    void UpdateResult() override;
    void Retranslate() override;
    void OnRadiusChanged(int radius) override;

protected:
    // `name` is the mode's metadata value, which also names its palette.
    FocusBlurModeBase(bool dialogButtons, bool needSplit, const char* name);

    // The palette's entries: the markup tool, then Hand and Zoom; once the tool exists.
    void CreateToolEntries(Tool::MarkupToolBase& tool);
    virtual Tool::MarkupToolBase& markupToolBase() noexcept = 0;
    // The panel's markup record from the tool.
    virtual void TakeToolMarkup() = 0;

    void ParamsToMT() override;
    // The document rectangle in the job's plane at level `shift`.
    Nuvra::Detail::RectT<double> JobImageRect(int shift) const;

private Q_SLOTS:
    void OnToolPaletteTriggered(QAction* action);

private:
    const char* const m_name;
    // The document and the plane's place in it, for the job.
    Nuvra::Detail::SizeT<int> m_jobDocumentSize;
    PointT<int> m_jobOffset;
    DataView::AbstractTool* m_previousTool = nullptr;
    QMetaObject::Connection m_toolResult;
    QMetaObject::Connection m_toolAmount;
};

template <class Shape> class FocusBlurMode : public FocusBlurModeBase
{
public:
    using sParams = typename MemberOwner<std::remove_cv_t<decltype(Shape::Markup)>>::type;
    using tParams = typename Shape::MarkupTool::tParams;

    // The document-metadata form is the batch record.
    class ParamsDataHolder : public VariantDataHolder, public sParams
    {
    public:
        ParamsDataHolder* Clone() const override { return new ParamsDataHolder(*this); }
    };

    static constexpr const char* MetaValueName = Shape::MetaValueName;

    FocusBlurMode(bool dialogButtons, bool needSplit);
    ~FocusBlurMode() override;

    void RestoreParameters(ISettings& settings, bool keepPresets) override;

    const tParams& UiMarkup() const noexcept { return m_uiMarkup; }
    typename Shape::MarkupTool& MarkupTool() noexcept { return m_tool; }

protected:
    void SaveParamsToMeta(shared_ptr<DocumentData>& document) const override;
    bool RestoreParamsFromMeta(const shared_ptr<DocumentData>& document) override;
    bool IsEqualParams() const override;
    void ParamsToMT() override;
    void Evaluate(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
        const DataStorage::tRegion<int>& region, int shift) override;
    void FillDefaultPresets() override;
    Tool::MarkupToolBase& markupToolBase() noexcept override { return m_tool; }
    bool MarkupIsDefault() const override { return m_tool.IsDefault(); }
    void TakeToolMarkup() override { m_uiMarkup = m_tool.GetParams(); }

private:
    tParams m_uiMarkup;
    tParams m_jobMarkup;
    typename Shape::MarkupTool m_tool;
};

extern template class FocusBlurMode<IrisFocus>;
extern template class FocusBlurMode<BandFocus>;

} // namespace Nuvra::Document::Filters
