#include "filters/focus/tiltshift.h"

#include "dataview/imagewindow.h"
#include "filters/focus/focusblurcores.h"
#include "filters/lensblur/metaparameters.h"
#include "workspace/workspace.h"
#include "gui/base/stylelink.h"
#include "gui/toolpalette/toolpalette.h"

namespace Nuvra::Document::Filters {

namespace {

// Name, then Radius, Flags, Creamy, Vertices, Curvature, Angle; no markup geometry.
const LensBlur::PresetValues TiltShiftPresets[] = {
    { "NUVRA Default", 15, 0, 0, 0, 0, 0 },
    { "NUVRA Medium Blur", 11, 1, 0, 4, 42, 91 },
    { "NUVRA Strong Blur", 75, 0, 1, 3, -65, 91 },
    { "NUVRA Star Bokeh", 40, 1, -73, 5, -65, 91 },
    { "NUVRA Square Bokeh", 15, 3, 0, 4, 0, 45 },
    { "NUVRA 3-Rays Bokeh", 40, 1, -73, 3, -65, 91 },
    { "NUVRA Triangle Bokeh", 25, 3, -90, 3, 0, 15 },
    { "NUVRA Ring Bokeh", 20, 2, -95, 3, 0, 0 },
    { "NUVRA Windmill Bokeh", 15, 3, -2, 3, -100, 15 },
    { "NUVRA Hexagram Bokeh", 20, 3, -90, 6, -37, 30 },
    { "NUVRA Diamond Bokeh", 20, 3, -90, 4, 0, 0 },
    { "NUVRA Cross Bokeh", 15, 3, 50, 4, -100, 0 },
    { "NUVRA X-Form Bokeh", 20, 3, 0, 4, -100, 45 },
    { "NUVRA Snowflake Bokeh", 10, 3, 55, 6, -100, 30 },
    { "NUVRA Shield Bokeh", 15, 3, 0, 3, 60, 30 },
    { "NUVRA Soft Triangle Bokeh", 15, 3, 80, 3, 0, 15 },
    { "NUVRA Strong Diamond Bokeh", 30, 3, 0, 4, 0, 0 },
    { "NUVRA Super Penta Bokeh", 40, 3, -90, 5, 0, 30 },
    { "NUVRA Super Star Bokeh", 40, 3, -95, 5, -60, 18 },
};

} // namespace

TiltShift::TiltShift(bool dialogButtons, bool needSplit)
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

TiltShift::~TiltShift() = default;

void TiltShift::SaveParameters(ISettings& settings, bool keepPresets) const
{
    // The band lives in the document, not in the settings.
    LensBlur::SaveParameters(settings, keepPresets);
}

void TiltShift::RestoreParameters(ISettings& settings, bool keepPresets)
{
    LensBlur::RestoreParameters(settings, keepPresets);
    m_tool.SetDefaults();
    m_uiMarkup = m_tool.GetParams();
    m_tool.SetAmount(UiParams().Radius);
}

void TiltShift::OnConnectImageWindow()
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
    m_toolResult = connect(&m_tool, &Tool::TiltShiftMarkupTool::UpdateResult, this, &TiltShift::UpdateResult);
    m_toolAmount = connect(&m_tool, &Tool::TiltShiftMarkupTool::AmountChanged, this, &TiltShift::OnRadiusChanged);
    SetCheckedTool(MarkupToolId);
}

QWidget* TiltShift::MakeToolPalette() const
{
    if (m_toolPalette)
        return m_toolPalette;
    GUI::ToolPalette* palette = MakeToolPaletteFromDefs("TiltShiftToolPalette");
    palette->setObjectName(QStringLiteral("TiltShiftToolPalette"));
    auto* self = const_cast<TiltShift*>(this);
    self->m_toolPalette = palette;
    connect(palette, &GUI::ToolPalette::actionTriggered, self, &TiltShift::OnToolPaletteTriggered);
    return palette;
}

void TiltShift::OnToolPaletteTriggered(QAction* action)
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

void TiltShift::Retranslate()
{
    LensBlur::Retranslate();
    RetranslateToolPanel();
}

void TiltShift::OnDisconnectImageWindow()
{
    disconnect(m_toolResult);
    disconnect(m_toolAmount);
    if (DataView::ImageWindow* window = ImageWindow()) {
        window->SetTool(m_previousTool);
    }
    m_previousTool = nullptr;
    LensBlur::OnDisconnectImageWindow();
}

void TiltShift::UpdateResult()
{
    m_uiMarkup = m_tool.GetParams();
    DefferedUpdate();
}

void TiltShift::OnRadiusChanged(int radius)
{
    LensBlur::OnRadiusChanged(radius);
    // The tool always shows what the filter holds.
    m_tool.SetAmount(UiParams().Radius);
}

void TiltShift::SaveParamsToMeta(shared_ptr<DocumentData>& document) const
{
    if (ParamsDataHolder* holder = rwMetaParameters<ParamsDataHolder>(document, MetaSection, MetaValueName)) {
        holder->lens = UiParams();
        holder->band = m_uiMarkup;
    }
}

bool TiltShift::RestoreParamsFromMeta(const shared_ptr<DocumentData>& document)
{
    const ParamsDataHolder* holder = metaParameters<ParamsDataHolder>(document, MetaSection, MetaValueName);
    if (!holder)
        return false;
    uiParams() = lensParamsClamped(holder->lens);
    m_uiMarkup = Tool::tiltShiftParamsClamped(holder->band);
    m_tool.SetParams(m_uiMarkup);
    ParamsToUI();
    return true;
}

bool TiltShift::IsEqualParams() const
{
    return LensBlur::IsEqualParams() && m_uiMarkup == m_jobMarkup;
}

void TiltShift::ParamsToMT()
{
    LensBlur::ParamsToMT();
    m_jobMarkup = m_uiMarkup;
    const WorkSpace* ws = workSpace();
    m_jobDocumentSize = ws && ws->Document() ? ws->Document()->GetSize() : Nuvra::Detail::SizeT<int>();
    m_jobOffset = DataOffset();
}

void TiltShift::Evaluate(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
    const DataStorage::tRegion<int>& region, int shift)
{
    const Nuvra::Detail::RectT<double> image = ImageRectAtLevel(m_jobDocumentSize, m_jobOffset, shift);
    RunCore([&] { return TiltShiftCore(region, src, jobParams(), m_jobMarkup, dst, shift, image, &progress()); });
}

void TiltShift::FillDefaultPresets()
{
    for (const PresetValues& values : TiltShiftPresets)
        rwPresets().append(makePreset(values));
}

} // namespace Nuvra::Document::Filters
