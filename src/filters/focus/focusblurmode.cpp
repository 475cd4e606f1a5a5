#include "filters/focus/focusblurmode.h"

#include "dataview/imagewindow.h"
#include "filters/lensblur/metaparameters.h"
#include "workspace/workspace.h"
#include "gui/base/stylelink.h"
#include "gui/toolpalette/toolpalette.h"

namespace Nuvra::Document::Filters {

template <class Shape>
FocusBlurMode<Shape>::FocusBlurMode(bool dialogButtons, bool needSplit)
    : LensBlur(dialogButtons, needSplit)
{
    m_uiMarkup = m_tool.GetParams();
    sToolPanelEntry markup;
    markup.tool = &m_tool;
    markup.action = new QAction(GUI::StyleLink::iconByPrefix(QStringLiteral("tools/tilt_blur")), QString(), this);
    markup.text = "Markup";
    markup.hint = "HINT_btnMarkup";
    markup.data = MarkupToolId;
    m_toolDefs.push_back(markup);
    CreateToolDefs(HandToolId, ZoomToolId, ToolsContext, this);
    markup.action->setChecked(true);
}

template <class Shape> FocusBlurMode<Shape>::~FocusBlurMode() = default;

template <class Shape> void FocusBlurMode<Shape>::SaveParameters(ISettings& settings, bool keepPresets) const
{
    // The markup lives in the document, not in the settings.
    LensBlur::SaveParameters(settings, keepPresets);
}

template <class Shape> void FocusBlurMode<Shape>::RestoreParameters(ISettings& settings, bool keepPresets)
{
    LensBlur::RestoreParameters(settings, keepPresets);
    m_tool.SetDefaults();
    m_uiMarkup = m_tool.GetParams();
    m_tool.SetAmount(UiParams().Radius);
}

template <class Shape> void FocusBlurMode<Shape>::OnConnectImageWindow()
{
    LensBlur::OnConnectImageWindow();
    DataView::ImageWindow* window = ImageWindow();
    if (!window)
        return;
    m_previousTool = window->Tool();
    window->SetTool(&m_tool);
    m_tool.UpdateCursor(DataView::CursorShow);
    m_tool.SetAmount(UiParams().Radius);
    m_uiMarkup = m_tool.GetParams();
    m_toolResult = connect(&m_tool, &Tool::MarkupToolBase::UpdateResult, this, &FocusBlurMode::UpdateResult);
    m_toolAmount = connect(&m_tool, &Tool::MarkupToolBase::AmountChanged, this, &FocusBlurMode::OnRadiusChanged);
    SetCheckedTool(MarkupToolId);
}

template <class Shape> QWidget* FocusBlurMode<Shape>::MakeToolPalette() const
{
    if (m_toolPalette)
        return m_toolPalette;
    GUI::ToolPalette* palette = MakeToolPaletteFromDefs(Shape::PaletteName);
    palette->setObjectName(QLatin1String(Shape::PaletteName));
    auto* self = const_cast<FocusBlurMode*>(this);
    self->m_toolPalette = palette;
    connect(palette, &GUI::ToolPalette::actionTriggered, self, &FocusBlurMode::OnToolPaletteTriggered);
    return palette;
}

template <class Shape> void FocusBlurMode<Shape>::OnToolPaletteTriggered(QAction* action)
{
    if (!action || !action->isCheckable())
        return;
    // The tool changes between jobs, never under one.
    WaitEndProcessing();
    DataView::ImageWindow* window = ImageWindow();
    if (action->isChecked()) {
        DataView::AbstractTool* tool = GetToolByAction(action);
        if (tool && window)
            window->SetTool(tool);
    } else if (window && window->Tool()) {
        window->SetTool(nullptr);
    }
}

template <class Shape> void FocusBlurMode<Shape>::Retranslate()
{
    LensBlur::Retranslate();
    RetranslateToolPanel();
}

template <class Shape> void FocusBlurMode<Shape>::OnDisconnectImageWindow()
{
    disconnect(m_toolResult);
    disconnect(m_toolAmount);
    if (DataView::ImageWindow* window = ImageWindow()) {
        window->SetTool(m_previousTool);
    }
    m_previousTool = nullptr;
    LensBlur::OnDisconnectImageWindow();
}

template <class Shape> void FocusBlurMode<Shape>::UpdateResult()
{
    m_uiMarkup = m_tool.GetParams();
    DefferedUpdate();
}

template <class Shape> void FocusBlurMode<Shape>::OnRadiusChanged(int radius)
{
    LensBlur::OnRadiusChanged(radius);
    // The tool always shows what the filter holds.
    m_tool.SetAmount(UiParams().Radius);
}

template <class Shape> void FocusBlurMode<Shape>::SaveParamsToMeta(shared_ptr<DocumentData>& document) const
{
    if (ParamsDataHolder* holder = rwMetaParameters<ParamsDataHolder>(document, MetaSection, MetaValueName)) {
        holder->lens = UiParams();
        holder->*Shape::Markup = m_uiMarkup;
    }
}

template <class Shape> bool FocusBlurMode<Shape>::RestoreParamsFromMeta(const shared_ptr<DocumentData>& document)
{
    const ParamsDataHolder* holder = metaParameters<ParamsDataHolder>(document, MetaSection, MetaValueName);
    if (!holder)
        return false;
    uiParams() = lensParamsClamped(holder->lens);
    m_uiMarkup = Shape::Clamped(holder->*Shape::Markup);
    m_tool.SetParams(m_uiMarkup);
    ParamsToUI();
    return true;
}

template <class Shape> bool FocusBlurMode<Shape>::IsEqualParams() const
{
    return LensBlur::IsEqualParams() && m_uiMarkup == m_jobMarkup;
}

template <class Shape> void FocusBlurMode<Shape>::ParamsToMT()
{
    LensBlur::ParamsToMT();
    m_jobMarkup = m_uiMarkup;
    const WorkSpace* ws = workSpace();
    m_jobDocumentSize = ws && ws->Document() ? ws->Document()->GetSize() : Nuvra::Detail::SizeT<int>();
    m_jobOffset = DataOffset();
}

template <class Shape>
void FocusBlurMode<Shape>::Evaluate(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
    const DataStorage::tRegion<int>& region, int shift)
{
    const Nuvra::Detail::RectT<double> image = ImageRectAtLevel(m_jobDocumentSize, m_jobOffset, shift);
    RunCore([&] { return Shape::Core(region, src, jobParams(), m_jobMarkup, dst, shift, image, &progress()); });
}

template class FocusBlurMode<IrisFocus>;
template class FocusBlurMode<BandFocus>;

} // namespace Nuvra::Document::Filters
