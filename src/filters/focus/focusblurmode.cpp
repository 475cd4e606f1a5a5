/*
 * Joins a markup tool on the image to the lens blur for both focus shapes. While an image window
 * is connected, the tool's signals update the panel's markup and radius; ParamsToMT then copies
 * the markup and the document's place for the job, and Evaluate hands those copies to the shape's
 * core. The base class handles the window, palette and job rectangle, while the template handles
 * whatever depends on the markup type.
 */
#include "filters/focus/focusblurmode.h"

#include "dataview/imagewindow.h"
#include "filtercores/lensblur/metaparameters.h"
#include "gui/base/stylelink.h"
#include "gui/toolpalette/toolpalette.h"
#include "workspace/workspace.h"

namespace Nuvra::Document::Filters {

FocusBlurModeBase::FocusBlurModeBase(bool dialogButtons, bool needSplit, const char* name)
    : LensBlur(dialogButtons, needSplit)
    , m_name(name)
{
}

FocusBlurModeBase::~FocusBlurModeBase() = default;

void FocusBlurModeBase::CreateToolEntries(Tool::MarkupToolBase& tool)
{
    sToolPanelEntry markup;
    markup.tool = &tool;
    markup.action = new QAction(GUI::StyleLink::iconByPrefix(QStringLiteral("tools/tilt_blur")), QString(), this);
    markup.text = "Markup";
    markup.hint = "HINT_btnMarkup";
    markup.data = MarkupToolId;
    m_toolDefs.push_back(markup);
    CreateToolDefs(HandToolId, ZoomToolId, ToolsContext, this);
    markup.action->setChecked(true);
}

void FocusBlurModeBase::SaveParameters(ISettings& settings, bool keepPresets) const
{
    // The markup lives in the document, not in the settings.
    LensBlur::SaveParameters(settings, keepPresets);
}

void FocusBlurModeBase::OnConnectImageWindow()
{
    LensBlur::OnConnectImageWindow();
    DataView::ImageWindow* window = ImageWindow();
    if (!window)
        return;
    // The window's own tool is remembered before it is replaced. The signals are connected only
    // after the setup, so nothing the tool emits during it reaches the slots here; the markup is
    // fetched directly instead.
    Tool::MarkupToolBase& tool = markupToolBase();
    m_previousTool = window->Tool();
    window->SetTool(&tool);
    tool.UpdateCursor(DataView::CursorShow);
    tool.SetAmount(UiParams().Radius);
    TakeToolMarkup();
    m_toolResult = connect(&tool, &Tool::MarkupToolBase::UpdateResult, this, &FocusBlurModeBase::UpdateResult);
    m_toolAmount = connect(&tool, &Tool::MarkupToolBase::AmountChanged, this, &FocusBlurModeBase::OnRadiusChanged);
    SetCheckedTool(MarkupToolId);
}

// Built on the first call and cached, hence the const_cast in a const method. The object name
// comes from the metadata value: "BlurIris" gives "BlurIrisToolPalette".
QWidget* FocusBlurModeBase::MakeToolPalette() const
{
    if (m_toolPalette)
        return m_toolPalette;
    const QByteArray name = QByteArray(m_name) + "ToolPalette";
    GUI::ToolPalette* palette = MakeToolPaletteFromDefs(name.constData());
    palette->setObjectName(QString::fromLatin1(name));
    auto* self = const_cast<FocusBlurModeBase*>(this);
    self->m_toolPalette = palette;
    connect(palette, &GUI::ToolPalette::actionTriggered, self, &FocusBlurModeBase::OnToolPaletteTriggered);
    return palette;
}

void FocusBlurModeBase::OnToolPaletteTriggered(QAction* action)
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
        // Unchecking the action leaves the window with no tool instead of going back to the
        // earlier one.
        window->SetTool(nullptr);
    }
}

void FocusBlurModeBase::Retranslate()
{
    LensBlur::Retranslate();
    RetranslateToolPanel();
}

// Undoes the connection in reverse: signals first, then the remembered tool, and the base class
// last, so ImageWindow() is asked before the base disconnects.
void FocusBlurModeBase::OnDisconnectImageWindow()
{
    disconnect(m_toolResult);
    disconnect(m_toolAmount);
    if (DataView::ImageWindow* window = ImageWindow()) {
        window->SetTool(m_previousTool);
    }
    m_previousTool = nullptr;
    LensBlur::OnDisconnectImageWindow();
}

void FocusBlurModeBase::UpdateResult()
{
    TakeToolMarkup();
    DefferedUpdate();
}

// The amount sent to the tool is read back from the panel parameters, not taken from the argument,
// so it matches whatever the base class stored.
void FocusBlurModeBase::OnRadiusChanged(int radius)
{
    LensBlur::OnRadiusChanged(radius);
    // The tool always shows what the filter holds.
    markupToolBase().SetAmount(UiParams().Radius);
}

void FocusBlurModeBase::ParamsToMT()
{
    LensBlur::ParamsToMT();
    const WorkSpace* ws = workSpace();
    // Without a workspace or document the size is a default-constructed one.
    m_jobDocumentSize = ws && ws->Document() ? ws->Document()->GetSize() : Nuvra::Detail::SizeT<int>();
    m_jobOffset = DataOffset();
}

Nuvra::Detail::RectT<double> FocusBlurModeBase::JobImageRect(int shift) const
{
    return ImageRectAtLevel(m_jobDocumentSize, m_jobOffset, shift);
}

template <class Shape>
FocusBlurMode<Shape>::FocusBlurMode(bool dialogButtons, bool needSplit)
    : FocusBlurModeBase(dialogButtons, needSplit, Shape::MetaValueName)
{
    // The tool is a member of this class and does not exist while the base constructor runs, so
    // its palette entries are created here.
    m_uiMarkup = m_tool.GetParams();
    CreateToolEntries(m_tool);
}

template <class Shape> FocusBlurMode<Shape>::~FocusBlurMode() = default;

template <class Shape> void FocusBlurMode<Shape>::RestoreParameters(ISettings& settings, bool keepPresets)
{
    LensBlur::RestoreParameters(settings, keepPresets);
    // Settings hold no markup, so it returns to the tool's defaults; the amount follows the radius
    // just restored.
    m_tool.SetDefaults();
    m_uiMarkup = m_tool.GetParams();
    m_tool.SetAmount(UiParams().Radius);
}

template <class Shape> void FocusBlurMode<Shape>::SaveParamsToMeta(shared_ptr<DocumentData>& document) const
{
    if (ParamsDataHolder* holder = rwMetaParameters<ParamsDataHolder>(document, MetaSection, MetaValueName)) {
        holder->lens = UiParams();
        // Shape::Markup is a pointer to member that selects the shape's field, for example iris in
        // BlurIrisParams.
        holder->*Shape::Markup = m_uiMarkup;
    }
}

template <class Shape> bool FocusBlurMode<Shape>::RestoreParamsFromMeta(const shared_ptr<DocumentData>& document)
{
    const ParamsDataHolder* holder = metaParameters<ParamsDataHolder>(document, MetaSection, MetaValueName);
    if (!holder)
        return false;
    // Document records are clamped before use, and the panel is refreshed last, once both parts
    // are in place. Without a record nothing changes.
    uiParams() = lensParamsClamped(holder->lens);
    m_uiMarkup = Shape::Clamped(holder->*Shape::Markup);
    m_tool.SetParams(m_uiMarkup);
    ParamsToUI();
    return true;
}

template <class Shape> bool FocusBlurMode<Shape>::IsEqualParams() const
{
    // Without the markup test, moving the focus area alone would compare as equal to the last job.
    return LensBlur::IsEqualParams() && m_uiMarkup == m_jobMarkup;
}

template <class Shape> void FocusBlurMode<Shape>::ParamsToMT()
{
    FocusBlurModeBase::ParamsToMT();
    m_jobMarkup = m_uiMarkup;
}

template <class Shape>
void FocusBlurMode<Shape>::Evaluate(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
    const DataStorage::tRegion<int>& region, int shift)
{
    const Nuvra::Detail::RectT<double> image = JobImageRect(shift);
    // Both cores are called through this one line, so they must accept the same arguments.
    RunCore([&] { return Shape::Core(region, src, jobParams(), m_jobMarkup, dst, shift, image, &progress()); });
}

template <class Shape> void FocusBlurMode<Shape>::FillDefaultPresets()
{
    for (const PresetValues& values : Shape::Presets)
        rwPresets().append(makePreset(values));
}

// The template bodies are visible only here and the header declares these instances extern, so
// another shape needs its own line in both places.
template class FocusBlurMode<IrisFocus>;
template class FocusBlurMode<BandFocus>;

} // namespace Nuvra::Document::Filters
