#include "filters/focus/bluriris.h"

#include "dataview/imagewindow.h"
#include "filters/focus/focusblurcores.h"
#include "filters/lensblur/metaparameters.h"
#include "workspace/workspace.h"
#include "gui/base/stylelink.h"
#include "gui/toolpalette/toolpalette.h"

namespace Nuvra::Document::Filters {

namespace {

// Name, then Radius, Flags, Creamy, Vertices, Curvature, Angle; no markup geometry.
const LensBlur::PresetValues IrisPresets[] = {
    { "NUVRA Default", 15, 0, 0, 0, 0, 0 },
    { "NUVRA Ring Bokeh", 20, 0, -94, 11, -37, 13 },
    { "NUVRA Circle Bokeh", 20, 0, 0, 5, -52, 0 },
    { "NUVRA Strong Circle Bokeh", 46, 0, 0, 5, -52, 0 },
    { "NUVRA Strong Star Bokeh", 46, 1, 0, 5, -55, 0 },
    { "NUVRA Strong Penta Bokeh", 50, 1, 0, 5, 2, 0 },
    { "NUVRA Super Star Bokeh", 80, 1, 0, 5, -55, 0 },
    { "NUVRA Super Penta Bokeh", 80, 1, 0, 5, 2, 0 },
    { "NUVRA Square Bokeh", 15, 3, 0, 4, 0, 45 },
    { "NUVRA Diamond Bokeh", 20, 3, -90, 4, 0, 0 },
    { "NUVRA 3-Rays Bokeh", 40, 1, -73, 3, -65, 91 },
    { "NUVRA Hexagram Bokeh", 20, 3, -90, 6, -37, 30 },
    { "NUVRA Cross Bokeh", 15, 3, 50, 4, -100, 0 },
    { "NUVRA Snowflake Bokeh", 10, 3, 55, 6, -100, 30 },
};

} // namespace

BlurIris::BlurIris(bool dialogButtons, bool needSplit)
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

BlurIris::~BlurIris() = default;

void BlurIris::SaveParameters(ISettings& settings, bool keepPresets) const
{
    // The focus area lives in the document, not in the settings.
    LensBlur::SaveParameters(settings, keepPresets);
}

void BlurIris::RestoreParameters(ISettings& settings, bool keepPresets)
{
    LensBlur::RestoreParameters(settings, keepPresets);
    m_tool.SetDefaults();
    m_uiMarkup = m_tool.GetParams();
    m_tool.SetAmount(UiParams().Radius);
}

void BlurIris::OnConnectImageWindow()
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
    m_toolResult = connect(&m_tool, &Tool::IrisMarkupTool::UpdateResult, this, &BlurIris::UpdateResult);
    m_toolAmount = connect(&m_tool, &Tool::IrisMarkupTool::AmountChanged, this, &BlurIris::OnRadiusChanged);
    SetCheckedTool(MarkupToolId);
}

QWidget* BlurIris::MakeToolPalette() const
{
    if (m_toolPalette)
        return m_toolPalette;
    GUI::ToolPalette* palette = MakeToolPaletteFromDefs("BlurIrisToolPalette");
    palette->setObjectName(QStringLiteral("BlurIrisToolPalette"));
    auto* self = const_cast<BlurIris*>(this);
    self->m_toolPalette = palette;
    connect(palette, &GUI::ToolPalette::actionTriggered, self, &BlurIris::OnToolPaletteTriggered);
    return palette;
}

void BlurIris::OnToolPaletteTriggered(QAction* action)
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

void BlurIris::Retranslate()
{
    LensBlur::Retranslate();
    RetranslateToolPanel();
}

void BlurIris::OnDisconnectImageWindow()
{
    disconnect(m_toolResult);
    disconnect(m_toolAmount);
    if (DataView::ImageWindow* window = ImageWindow()) {
        window->SetTool(m_previousTool);
    }
    m_previousTool = nullptr;
    LensBlur::OnDisconnectImageWindow();
}

void BlurIris::UpdateResult()
{
    m_uiMarkup = m_tool.GetParams();
    DefferedUpdate();
}

void BlurIris::OnRadiusChanged(int radius)
{
    LensBlur::OnRadiusChanged(radius);
    // The tool always shows what the filter holds.
    m_tool.SetAmount(UiParams().Radius);
}

void BlurIris::SaveParamsToMeta(shared_ptr<DocumentData>& document) const
{
    if (ParamsDataHolder* holder = rwMetaParameters<ParamsDataHolder>(document, MetaSection, MetaValueName)) {
        holder->lens = UiParams();
        holder->iris = m_uiMarkup;
    }
}

bool BlurIris::RestoreParamsFromMeta(const shared_ptr<DocumentData>& document)
{
    const ParamsDataHolder* holder = metaParameters<ParamsDataHolder>(document, MetaSection, MetaValueName);
    if (!holder)
        return false;
    uiParams() = lensParamsClamped(holder->lens);
    m_uiMarkup = Tool::irisParamsClamped(holder->iris);
    m_tool.SetParams(m_uiMarkup);
    ParamsToUI();
    return true;
}

bool BlurIris::IsEqualParams() const
{
    return LensBlur::IsEqualParams() && m_uiMarkup == m_jobMarkup;
}

void BlurIris::ParamsToMT()
{
    LensBlur::ParamsToMT();
    m_jobMarkup = m_uiMarkup;
    const WorkSpace* ws = workSpace();
    m_jobDocumentSize = ws && ws->Document() ? ws->Document()->GetSize() : Nuvra::Detail::SizeT<int>();
    m_jobOffset = DataOffset();
}

void BlurIris::Evaluate(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
    const DataStorage::tRegion<int>& region, int shift)
{
    const Nuvra::Detail::RectT<double> image = ImageRectAtLevel(m_jobDocumentSize, m_jobOffset, shift);
    RunCore([&] { return BlurIrisCore(region, src, jobParams(), m_jobMarkup, dst, shift, image, &progress()); });
}

void BlurIris::FillDefaultPresets()
{
    for (const PresetValues& values : IrisPresets)
        rwPresets().append(makePreset(values));
}

} // namespace Nuvra::Document::Filters
