/*
 * Runs an effect as a mode over the open document: the composite becomes the source, shown in the
 * slave view, and the result starts as the same image in the master view. Attaching ends at once
 * or, if the full-size composite must be rendered first, in FinishAttach, which makes up for what
 * was asked meanwhile. Tool, tab, layout and parameter changes then lead to computing the preview
 * box, the visible area or the whole image. m_jobKind tells which is wanted, and delayed calls
 * check it so as not to displace a whole-image job. Detaching undoes the connections.
 */
#include "filters/sharpen/lentiko.h"

#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "dataview/tools/movetool.h"
#include "dataview/tools/previewrecttool.h"
#include "dataview/tools/zoomtool.h"
#include "document/documentdata.h"
#include "document/undo/undoredo.h"
#include "gpu/fastviewport.h"
#include "gui/base/stylelink.h"
#include "gui/toolpalette/toolpalette.h"
#include "workspace/workspace.h"

#include "ui_lentiko.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QAction>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Nuvra::Document::Filters {

using DataStorage::RectT;

// Does not own the tool it points to; the destructor clears it when it names a tool of the object
// being destroyed, as the pointer would dangle.
DataView::AbstractTool* curToolByBusy = nullptr;

namespace {

constexpr const char* ToolsContext = "LentikoTools";
constexpr const char* FiltersContext = "DocumentFilters";

bool hasBaseLevel(const DataStorage::DataPyramid* pyramid)
{
    return pyramid && pyramid->levelCount() > 0;
}

} // namespace

Lentiko::Lentiko()
    : ThreadFilterUI(eRasterLayer)
    , m_previewTool(std::make_unique<DataView::PreviewRectTool>(true, nullptr))
    , m_moveTool(std::make_unique<DataView::MoveTool>())
    , m_zoomTool(std::make_unique<DataView::ZoomTool>())
    , m_resultOptions(lentikoNoOptions())
{
    MakeToolEntries();
    // A copier left attached is let go before this object's own takes its place. The new one gets
    // the addresses of two members, so later code assigns new contents to them instead of creating
    // other objects.
    if (m_copierInUse && m_copierInUse->IsAttached())
        m_copierInUse->Detach();
    m_copierInUse = &m_copier;
    m_copierInUse->Attach(&m_resultPlane, &m_resultPyramid);
    connect(m_previewTool.get(), &DataView::PreviewRectTool::effectRectChanged, this, &Lentiko::my_effectRectChanged);
}

Lentiko::~Lentiko()
{
    // The worker reads members of this class: it ends before any of them goes.
    StopJobContext();
    if (curToolByBusy == m_previewTool.get() || curToolByBusy == m_moveTool.get() || curToolByBusy == m_zoomTool.get())
        curToolByBusy = nullptr;
}

void Lentiko::MakeToolEntries()
{
    struct Def
    {
        DataView::AbstractTool* tool;
        const char* icon;
        const char* name;
        const char* hint;
        bool ownGroup;
        int id;
    };
    // The preview box has to stay first: its action is taken with m_tools.front(), both for the
    // initial check below and in switchToPreview. The entry without a tool is the separator, and
    // its null name makes RetranslateTools pass over it.
    const Def defs[] = {
        { m_previewTool.get(), "tools/ns_preview", "Preview Box", "HINT_btnPreviewBox", true, 1 },
        { nullptr, nullptr, nullptr, nullptr, true, 0 },
        { m_moveTool.get(), "tools/hand", "Hand Tool", "HINT_HandTool", false, 2 },
        { m_zoomTool.get(), "tools/zoom", "Zoom Tool", "HINT_ZoomTool", false, 3 },
    };
    for (const Def& def : defs) {
        sToolPanelEntry entry;
        entry.tool = def.tool;
        entry.action = new QAction(this);
        entry.name = def.name;
        entry.hint = def.hint;
        entry.ownGroup = def.ownGroup;
        entry.toolId = def.id;
        if (!def.tool) {
            entry.action->setSeparator(true);
        } else {
            entry.action->setIcon(GUI::StyleLink::iconByPrefix(QLatin1String(def.icon)));
            entry.action->setCheckable(true);
            entry.action->setData(def.id);
        }
        m_tools.push_back(entry);
    }
    m_tools.front().action->setChecked(true);
    RetranslateTools();
}

// The entries keep the untranslated literals, so this can run again after a language change.
// ownGroup picks the translation context in which the text is looked up.
void Lentiko::RetranslateTools() const
{
    for (const sToolPanelEntry& entry : m_tools) {
        if (!entry.name)
            continue;
        const char* nameContext = entry.ownGroup ? ToolsContext : "UndoRedo";
        const char* hintContext = entry.ownGroup ? ToolsContext : "DocumentTools";
        entry.action->setText(QCoreApplication::translate(nameContext, entry.name));
        entry.action->setStatusTip(QCoreApplication::translate(hintContext, entry.hint));
    }
}

QString Lentiko::IncompatibilityText(const WorkSpace* workSpace) const
{
    QString text = ThreadFilterUI::IncompatibilityText(workSpace);
    if (!text.isEmpty())
        return text;
    const DataStorage::ChannelSet& working = workSpace->WorkingChannels();
    if (working.hasChannel(DataStorage::ChMask))
        return QCoreApplication::translate(FiltersContext, "Not applicable to the mask");
    if (working.colorSpace() == DataStorage::CsNone)
        return QCoreApplication::translate(FiltersContext, "Not applicable to current channel set");
    return QString();
}

bool Lentiko::isDocumentOpen() const
{
    return workSpace() && workSpace()->Document();
}

// Empty while there is no source, which gives the cache an empty grid instead of a size taken from
// a pyramid without levels.
RectT<int> Lentiko::SourceRect() const
{
    return hasBaseLevel(&m_source) ? RectT<int>(m_source.size()) : RectT<int>();
}

// ---- attach and detach ------------------------------------------------------------------------

void Lentiko::OnConnectWorkSpace()
{
    ThreadFilterUI::OnConnectWorkSpace();
    if (!isDocumentOpen())
        return;
    WorkSpace* ws = rwWorkSpace();
    // The group stays open for the length of the mode. OnExitAccepted, OnExitCanceled or, failing
    // both, OnDisconnectWorkSpace ends it, and an id of 0 means that none is open.
    m_groupId = ws->CreateIsolationGroup(QStringLiteral("Lentiko"), IconName(), metaObject()->className(),
        UndoRedo::eIsolationSyncMode(UndoRedo::eKeepBeforeCurrent));
    // Rendering a large composite at full size and reducing its levels here would hold the
    // window for as long as that takes: the scene graph's thread does it, and the attach ends
    // when it is there. Meanwhile the mode holds no source and computes nothing.
    if (ws->SG_RequestFullSizeComposite()) {
        TakeComposite(ws->SG_ActivePyramid(1));
        return;
    }
    m_attachPending = true;
    TakeComposite(nullptr);
    connect(ws, &WorkSpace::FullSizeCompositeReady, this, &Lentiko::FinishAttach, Qt::UniqueConnection);
    ws->EmitWorkSpaceBusy(true, LightJobBusyMode);
    // Pairs with the busy mode just raised, so that PopAttachBusy lowers it once, whichever way
    // the attach ends.
    m_attachBusy = true;
}

// Called with null while the composite is pending, and again with the real one. The result begins
// as the composite, so the master view has the unfiltered image until a job writes to it. Flags,
// cache and options are reset in both cases, since nothing computed before belongs to the new
// source.
void Lentiko::TakeComposite(DataStorage::DataPyramid* composite)
{
    m_composite = composite;
    if (m_composite) {
        m_source = *m_composite;
        m_resultPyramid = *m_composite;
        m_resultPlane = hasBaseLevel(m_composite) ? DataStorage::PixelPlane(*m_composite) : DataStorage::PixelPlane();
    }
    m_fullResult = false;
    m_saved = false;
    // Changes with the source, here and at detach, so a number noted earlier tells that the source
    // has since been replaced.
    m_sourceGeneration.fetch_add(1);
    m_cache.clear();
    m_cache.gridInit(SourceRect());
    m_resultOptions = lentikoNoOptions();

    m_copierInUse->Attach(&m_resultPlane, &m_resultPyramid);
    m_copierInUse->OnSourceChanged(RectT<int>(m_resultPlane.size()));
    SetEnableJobContext(true);

    if (hasBaseLevel(&m_source)) {
        // Centres the box: with a 1000 by 600 image and a preview size of 400, it spans 300 to 700
        // across and 100 to 500 down. In an image smaller than the size it covers the full width
        // or height.
        const DataStorage::SizeT<int> size = m_source.size();
        const int bw = std::min(size.width, m_previewSize);
        const int bh = std::min(size.height, m_previewSize);
        const int left = (size.width - bw) / 2;
        const int top = (size.height - bh) / 2;
        m_previewTool->setEffectRect(RectT<int>(left, top, left + bw, top + bh), false);
    }
}

void Lentiko::FinishAttach()
{
    WorkSpace* ws = rwWorkSpace();
    if (!m_attachPending || !ws)
        return;
    m_attachPending = false;
    disconnect(ws, &WorkSpace::FullSizeCompositeReady, this, nullptr);
    ws->SG_DropFullSizeRequest();
    TakeComposite(ws->SG_ActivePyramid(1));
    DataView::ImageWindow* window = ImageWindow();
    // A window connected while the composite was pending has no image views yet, because
    // OnConnectImageWindow leaves them out without a base level.
    const bool connected = window && hasBaseLevel(m_composite);
    if (connected)
        ConnectCompositeViews(window, window->ImagePivot(), window->ImageZoom());
    // Taken and reset in one step, so the request is carried out once and the next attach starts
    // without it.
    const int skipped = std::exchange(m_skippedWhilePending, JobIdle);
    // Asked for before the busy mode goes, so that the window stays in its run state, and before
    // the first preview, which then finds it under way and leaves it alone.
    if (skipped == JobWholeImage)
        OnCalcResult();
    // With the views connected, the zero-delay call in ConnectCompositeViews lowers the busy mode
    // after the first preview; without them no such call is queued.
    if (!connected)
        PopAttachBusy();
    if (skipped != JobWholeImage && skipped != JobIdle && window) {
        // What the views asked for meanwhile (the split's own preview) comes after the first
        // preview, as it would have with the composite there at once.
        QTimer::singleShot(0, this, [this, skipped] {
            if (m_jobKind == JobWholeImage || !ImageWindow())
                return;
            if (skipped == JobPreviewBox)
                OnCalcPreview();
            else
                OnViewAreaChanged();
        });
    }
    // OnConnectNavigator returns early while there is no composite, so it is repeated now.
    if (NavigatorViewport())
        OnConnectNavigator();
}

void Lentiko::PopAttachBusy()
{
    if (!m_attachBusy)
        return;
    m_attachBusy = false;
    if (WorkSpace* ws = rwWorkSpace())
        ws->EmitWorkSpaceBusy(false, LightJobBusyMode);
}

void Lentiko::OnDisconnectWorkSpace()
{
    if (JobInProcessing())
        CancelEval();
    // A request the cancel found not yet started sends no report, so nothing else resets its kind;
    // a whole-image kind left behind would keep the next attach from computing any preview.
    m_jobKind = JobIdle;
    m_skippedWhilePending = JobIdle;
    if (m_attachPending) {
        m_attachPending = false;
        if (WorkSpace* ws = rwWorkSpace()) {
            disconnect(ws, &WorkSpace::FullSizeCompositeReady, this, nullptr);
            ws->SG_DropFullSizeRequest();
        }
    }
    PopAttachBusy();
    if (m_groupId != 0) {
        if (WorkSpace* ws = rwWorkSpace()) {
            // A group still open was neither accepted nor canceled, as both exits set the id to 0.
            // It is looked up first because the history may no longer hold it.
            if (const UndoRedo* group = ws->History().FindGroup(m_groupId))
                ws->EndIsolationGroup(m_groupId, group->position >= 0);
        }
        m_groupId = 0;
    }
    PopBusyMode();
    // The copier holds the addresses of the result plane and pyramid, so it lets go before they
    // are emptied.
    m_copierInUse->Detach();
    m_composite = nullptr;
    m_source = DataStorage::DataPyramid();
    m_resultPlane = DataStorage::PixelPlane();
    m_resultPyramid = DataStorage::DataPyramid();
    m_previewPlane = DataStorage::PixelPlane();
    m_sourceGeneration.fetch_add(1);
    m_cache.clear();
    ThreadFilterUI::OnDisconnectWorkSpace();
}

void Lentiko::OnConnectImageWindow()
{
    ThreadFilterUI::OnConnectImageWindow();
    DataView::ImageWindow* window = ImageWindow();
    if (!window)
        return;
    m_savedAutoSwitchTabs = window->IsMouseAutoSwitchTabs();
    // Layout, pivot and zoom are read before the split is changed; ConnectCompositeViews sets the
    // pivot and zoom again afterwards, so the user keeps the same view of the image.
    const bool single = window->SplitMode() == DataView::SplitModeSingle;
    DataView::DPoint pivot(0, 0);
    double zoom = 1.0;
    if (hasBaseLevel(m_composite)) {
        pivot = window->ImagePivot();
        zoom = window->ImageZoom();
    }
    window->SetMouseAutoSwitchTabs(m_fullResult);
    // Remembers whether the split is the mode's doing, so that detaching returns to a single view
    // only then and leaves a split chosen by the user.
    m_splitTurnedOn = single;
    if (single)
        window->SetSplitMode(DataView::SplitModeTabbed, window->SplitDirection());
    if (window->SplitTabbedIndex() != DataView::SplitSlave)
        window->SetSplitTabbedIndex(DataView::SplitSlave, true);
    if (hasBaseLevel(m_composite))
        ConnectCompositeViews(window, pivot, zoom);
}

void Lentiko::ConnectCompositeViews(DataView::ImageWindow* window, const DataView::DPoint& pivot, double zoom)
{
    // The result covers the composite in the master view; the composite comes back at detach.
    if (GPU::FastViewport* own = ImageWindowViewport(); own && own->IsConnected(m_composite))
        own->SetVisible(m_composite, false, false);
    const PointT<double> origin(0, 0);
    if (GPU::FastViewport* slave = window->SlaveViewport()) {
        // The address of m_source names the layer in the viewport: the same address is used later
        // to show, find and disconnect it, here and in the navigator.
        slave->Connect(&m_source, origin, DataView::EffectMainPlane, 1.0f, GPU::FastViewport::InsertAfter, nullptr);
        slave->SetVisible(&m_source, true, true);
    }
    if (GPU::FastViewport* master = window->MasterViewport()) {
        master->Connect(
            &m_resultPyramid, origin, DataView::EffectMainPlane, 1.0f, GPU::FastViewport::InsertAfter, nullptr);
        master->SetVisible(&m_resultPyramid, true, true);
    }
    window->SetImagePivotZoom(pivot, zoom, true);
    // Off until switchToPreview turns it on; updatePreviewSize and OnToolPaletteTriggered check
    // this and start no preview before that.
    m_previewTool->setEnabled(false, false);
    // Zero-delay, so the window has settled; by then the user may have pressed Run, whose job
    // the first preview would cancel, or even have its result, which the preview would hide, or
    // have left the mode: its palette shares the pens, which the other mode's window now uses.
    QTimer::singleShot(0, this, [this, window] {
        // The captured window is compared and not dereferenced, as it may be gone by now.
        if (ImageWindow() == window && m_jobKind != JobWholeImage && !m_fullResult)
            switchToPreview();
        // Runs even when the preview was passed over; otherwise an attach that had to wait would
        // stay busy.
        PopAttachBusy();
    });
}

void Lentiko::OnDisconnectImageWindow()
{
    DataView::ImageWindow* window = ImageWindow();
    if (window) {
        window->SetTool(nullptr);
        m_previewTool->setEffectImage(DataStorage::PixelPlane());
        window->SetMouseAutoSwitchTabs(m_savedAutoSwitchTabs);
        // Without telling the filter: the result tab would start a whole-image job while it leaves.
        if (window->SplitMode() == DataView::SplitModeTabbed)
            window->SetSplitTabbedIndex(DataView::SplitMaster, false);
        if (m_splitTurnedOn)
            window->SetSplitMode(DataView::SplitModeSingle, window->SplitDirection());
        m_splitTurnedOn = false;
        // Undoes what ConnectCompositeViews did: the composite is visible again before the source
        // and result leave the views. The connections are tested because the window may go before
        // the composite has arrived.
        if (hasBaseLevel(m_composite)) {
            if (GPU::FastViewport* own = ImageWindowViewport(); own && own->IsConnected(m_composite))
                own->SetVisible(m_composite, true, true);
        }
        if (GPU::FastViewport* slave = window->SlaveViewport(); slave && slave->IsConnected(&m_source))
            slave->Disconnect(&m_source);
        if (GPU::FastViewport* master = window->MasterViewport(); master && master->IsConnected(&m_resultPyramid))
            master->Disconnect(&m_resultPyramid);
    }
    ThreadFilterUI::OnDisconnectImageWindow();
}

void Lentiko::OnConnectNavigator()
{
    if (!hasBaseLevel(m_composite))
        return;
    if (GPU::FastViewport* view = NavigatorViewport()) {
        view->Connect(
            &m_source, PointT<double>(0, 0), DataView::EffectMainPlane, 1.0f, GPU::FastViewport::InsertAfter, nullptr);
        view->SetVisible(&m_source, true, true);
    }
}

void Lentiko::OnDisconnectNavigator()
{
    GPU::FastViewport* view = NavigatorViewport();
    if (!view)
        return;
    if (m_composite && view->IsConnected(m_composite))
        view->SetVisible(m_composite, true, true);
    if (view->IsConnected(&m_source))
        view->Disconnect(&m_source);
}

// ---- preview box, tools and view changes ------------------------------------------------------

void Lentiko::updatePreviewSize(bool centre, bool recompute)
{
    if (!hasBaseLevel(&m_source))
        return;
    const DataStorage::SizeT<int> size = m_source.size();
    const int w = size.width;
    const int h = size.height;
    const int bw = std::min(w, m_previewSize);
    const int bh = std::min(h, m_previewSize);
    // Stands when no box has been set yet: the top left corner.
    RectT<int> box(0, 0, bw, bh);
    const RectT<int> current = m_previewTool->EffectRect();
    if (centre) {
        const int left = (w - bw) / 2;
        const int top = (h - bh) / 2;
        box = RectT<int>(left, top, left + bw, top + bh);
    } else if (!current.isEmpty()) {
        // Keeps the centre of the old box and pushes the new one inside. In a 1000 by 800 image
        // with size 400, a centre at (100, 750) gives left -100 and top 550, which become 0 and
        // 400. As the box is never larger than the image, the second correction cannot make a side
        // negative.
        const int cx = (current.left + current.right) / 2;
        const int cy = (current.top + current.bottom) / 2;
        int left = cx - bw / 2;
        int top = cy - bh / 2;
        left = std::max(left, 0);
        top = std::max(top, 0);
        if (left + bw >= w)
            left = w - bw;
        if (top + bh >= h)
            top = h - bh;
        box = RectT<int>(left, top, left + bw, top + bh);
    }
    m_previewTool->setEffectRect(box, false);
    DataView::ImageWindow* window = ImageWindow();
    if (recompute && window && window->Tool() == m_previewTool.get() && m_previewTool->IsEnabled())
        recalcPreview();
}

void Lentiko::setButtonStates()
{
    DataView::ImageWindow* window = ImageWindow();
    const bool beforeTab = window && window->SplitMode() == DataView::SplitModeTabbed
        && window->SplitTabbedIndex() == DataView::SplitSlave;
    for (const sToolPanelEntry& entry : m_tools) {
        if (!entry.tool)
            continue;
        // The box works on the tab with the source. On the other tab its action stays checked
        // while the window has no tool, and coming back to the first tab sets the tool again.
        const bool usable = entry.tool != m_previewTool.get() || beforeTab;
        if (entry.tool == m_previewTool.get())
            entry.action->setEnabled(beforeTab);
        if (entry.action->isChecked() && window) {
            DataView::AbstractTool* wanted = usable ? entry.tool : nullptr;
            if (window->Tool() != wanted)
                window->SetTool(wanted);
        }
    }
}

QWidget* Lentiko::MakeToolPalette() const
{
    if (m_toolPalette)
        return m_toolPalette;
    auto* palette = new GUI::ToolPalette("LentikoToolPalette", nullptr);
    auto* self = const_cast<Lentiko*>(this);
    self->m_toolPalette = palette;
    for (const sToolPanelEntry& entry : m_tools)
        palette->addAction(entry.action);
    connect(palette, &GUI::ToolPalette::actionTriggered, self, &Lentiko::OnToolPaletteTriggered);
    return palette;
}

void Lentiko::OnToolPaletteTriggered(QAction* action)
{
    if (!action || !action->isCheckable())
        return;
    // Exclusive by hand: checking one tool unchecks the others, yet a click on the checked tool
    // leaves none, which the branch further down turns into a window without a tool. setChecked
    // sends no triggered signal, so this does not call itself.
    if (action->isChecked() && m_toolPalette) {
        for (QAction* other : m_toolPalette->actions())
            if (other != action && other->isChecked())
                other->setChecked(false);
    }
    if (!isDocumentOpen())
        return;
    WaitEndProcessing();
    DataView::ImageWindow* window = ImageWindow();
    if (!action->isChecked()) {
        m_jobKind = JobIdle;
        if (window && window->Tool())
            window->SetTool(nullptr);
        return;
    }
    auto entry = std::find_if(
        m_tools.begin(), m_tools.end(), [action](const sToolPanelEntry& e) { return e.action == action; });
    if (entry == m_tools.end())
        return;
    if (window && window->Tool() == entry->tool)
        return;
    m_jobKind = entry->jobKind;
    if (!window)
        return;
    window->SetTool(entry->tool);
    if (entry->tool == m_previewTool.get() && hasBaseLevel(&m_source) && m_previewTool->IsEnabled())
        recalcPreview();
}

void Lentiko::switchToPreview()
{
    DataView::ImageWindow* window = ImageWindow();
    if (window)
        window->SetSplitTabbedIndex(DataView::SplitSlave, true);
    if (!m_previewTool->IsEnabled())
        m_previewTool->setEnabled(true, false);
    QAction* boxAction = m_tools.front().action;
    if (!boxAction->isChecked()) {
        boxAction->setChecked(true);
        // setChecked alone does not trigger the action, so the handler is called here to uncheck
        // the other tools and set this one.
        OnToolPaletteTriggered(boxAction);
    } else if (isDocumentOpen() && window) {
        window->SetTool(m_previewTool.get());
    }
    if (isDocumentOpen() && window) {
        if (window->SplitMode() == DataView::SplitModeTabbed)
            recalcPreview();
        else
            OnViewAreaChanged();
    }
}

void Lentiko::OnSplitModeChanged(DataView::eSplitMode mode)
{
    if (mode == DataView::SplitModeSingle)
        return;
    // A whole-image job asked for before the zero delay ends keeps running: the new layout shows
    // its result as well.
    QTimer::singleShot(0, this, [this, mode] {
        if (m_jobKind == JobWholeImage)
            return;
        if (mode == DataView::SplitModeTabbed)
            OnCalcPreview();
        else
            OnViewAreaChanged();
    });
    setButtonStates();
}

void Lentiko::OnSplitTabbedIndexChanged(DataView::eSplitIndex index)
{
    DataView::ImageWindow* window = ImageWindow();
    if (!window || window->SplitMode() != DataView::SplitModeTabbed)
        return;
    setButtonStates();
    // Opening the result tab starts the whole-image job, unless it is running or its result still
    // fits the parameters. OnFilterValueChanged clears m_fullResult, so the first visit after a
    // change computes again.
    if (index == DataView::SplitMaster && m_jobKind != JobWholeImage && isDocumentOpen() && !m_fullResult) {
        FilterParamsFromUi(m_currentOptions);
        OnCalcResult();
    }
}

void Lentiko::OnViewportDefferedUpdate()
{
    // Layouts after SplitModeTabbed in the enumeration are the ones that follow the view, so the
    // order of its values matters here.
    DataView::ImageWindow* window = ImageWindow();
    // Checked again when the zero delay ends: a Run pressed meanwhile must not be cancelled by a
    // visible-area job that the whole image covers anyway.
    if (m_jobKind != JobWholeImage && window && window->SplitMode() > DataView::SplitModeTabbed)
        QTimer::singleShot(0, this, [this] {
            if (m_jobKind != JobWholeImage)
                OnViewAreaChanged();
        });
}

void Lentiko::my_effectRectChanged(QRect)
{
    recalcPreview();
}

// ---- option changes, leaving, mode control and parameters -------------------------------------

void Lentiko::OnFilterValueChanged()
{
    OnFilterValueChanged(false);
}

// Values set by a preset come with fromPreset true, so they are not reported as a departure from
// that preset.
void Lentiko::OnFilterValueChanged(bool fromPreset)
{
    FilterParamsFromUi(m_currentOptions);
    if (!fromPreset)
        my_optionValueChanged();
    // The last whole-image result is out of date now, so the result tab has to compute a new one,
    // and the mouse no longer switches to it by itself.
    m_fullResult = false;
    DataView::ImageWindow* window = ImageWindow();
    if (window)
        window->SetMouseAutoSwitchTabs(false);
    if (isDocumentOpen() && window) {
        if (window->SplitMode() == DataView::SplitModeTabbed)
            switchToPreview();
        else
            OnViewAreaChanged();
    }
}

void Lentiko::OnOptionValueChanged()
{
    if (!m_form)
        return;
    m_previewSize = m_form->previewSize->intValue();
    if (sender() == m_form->previewSize) {
        updatePreviewSize(false, true);
        emit previewSizeChosen(m_previewSize);
    }
}

void Lentiko::OnExitAccepted()
{
    if (m_propertyPanel)
        m_propertyPanel->setEnabled(false);
    // Waits for the job instead of cancelling it, so its result belongs to the group that is kept
    // below.
    WaitEndProcessing();
    if (m_groupId != 0) {
        const int id = m_groupId;
        // Set to 0 before the group is ended, so a detach that follows or is caused by it does not
        // end the same group again.
        m_groupId = 0;
        if (WorkSpace* ws = rwWorkSpace())
            ws->EndIsolationGroup(id, true);
    }
}

void Lentiko::OnExitCanceled()
{
    if (m_propertyPanel)
        m_propertyPanel->setEnabled(false);
    if (JobInProcessing())
        CancelEval();
    if (m_groupId != 0) {
        const int id = m_groupId;
        m_groupId = 0;
        WorkSpace* ws = rwWorkSpace();
        // The group is ended with false here, against true on acceptance, and just when the
        // history still has it as the active one.
        if (ws && ws->History().ActiveState().activeGroupId == id)
            ws->EndIsolationGroup(id, false);
    }
}

void Lentiko::setModeControl(eModeControl mode)
{
    if (mode == m_modeControl)
        return;
    m_modeControl = mode;
    if (!m_propertyPanel || !m_form)
        return;
    m_form->widgetInnerCtrl->setVisible(mode == OwnControls);
    m_form->widgetInnerCtrl->setEnabled(mode == OwnControls);
    ConnectInnerControls(mode == OwnControls);
}

void Lentiko::ConnectInnerControls(bool on) const
{
    auto* self = const_cast<Lentiko*>(this);
    // Disconnecting first keeps repeated calls from adding a second connection, which would run
    // the slot twice for one click.
    QObject::disconnect(m_form->btnRun, &QToolButton::clicked, self, &Lentiko::OnCalcResult);
    QObject::disconnect(m_form->buttonBox, &QDialogButtonBox::accepted, self, &Lentiko::OnExitAccepted);
    QObject::disconnect(m_form->buttonBox, &QDialogButtonBox::rejected, self, &Lentiko::OnExitCanceled);
    if (!on)
        return;
    connect(m_form->btnRun, &QToolButton::clicked, self, &Lentiko::OnCalcResult);
    connect(m_form->buttonBox, &QDialogButtonBox::accepted, self, &Lentiko::OnExitAccepted);
    connect(m_form->buttonBox, &QDialogButtonBox::rejected, self, &Lentiko::OnExitCanceled);
}

QVariant Lentiko::getParamValue(eParams id) const
{
    switch (id) {
    case ParamPreviewSize:
        return m_previewSize;
    case ParamResultOptions:
        // These are the options of the last result, while setParamValue writes the same list to
        // the panel. The order of the five entries has to match the indices read there.
        return QVariantList { m_resultOptions.alg.Radius, m_resultOptions.alg.SigmaBlur, m_resultOptions.alg.DetFine,
            m_resultOptions.alg.DetCoarse, m_resultOptions.alg.DeNoise };
    case ParamFullResult:
        return m_fullResult;
    case ParamSaved:
        return m_saved;
    }
    return QVariant();
}

bool Lentiko::setParamValue(eParams id, const QVariant& value)
{
    if (!value.isValid())
        return false;
    switch (id) {
    case ParamPreviewSize: {
        if (value.typeId() != QMetaType::Int)
            return false;
        // The preferences hand the value over unchecked; the box keeps the panel's range.
        m_previewSize = std::clamp(value.toInt(), PreviewSizeMin, PreviewSizeMax);
        if (m_propertyPanel && m_form) {
            // Blocked so that OnOptionValueChanged does not announce a value that came from
            // outside as a choice by the user.
            const bool blocked = m_form->previewSize->blockSignals(true);
            m_form->previewSize->setIntValue(m_previewSize);
            m_form->previewSize->blockSignals(blocked);
        }
        updatePreviewSize(false, true);
        return true;
    }
    case ParamResultOptions: {
        if (value.typeId() != QMetaType::QVariantList)
            return false;
        const QVariantList list = value.toList();
        if (list.size() < 5)
            return false;
        s_lentikoOpt shown;
        shown.alg.Radius = list.at(0).toInt();
        shown.alg.SigmaBlur = list.at(1).toInt();
        shown.alg.DetFine = list.at(2).toInt();
        shown.alg.DetCoarse = list.at(3).toInt();
        shown.alg.DeNoise = list.at(4).toBool();
        FilterParamsToUi(lentikoClampedToPanel(shown));
        return true;
    }
    case ParamFullResult:
        return false;
    case ParamSaved:
        m_saved = true;
        return true;
    }
    return false;
}

void Lentiko::CancelEval()
{
    // A whole-image request made while the attach is pending exists just as this note, so
    // cancelling has to erase it; otherwise FinishAttach would start the job. Notes of preview
    // requests stay.
    if (m_skippedWhilePending == JobWholeImage)
        m_skippedWhilePending = JobIdle;
    ThreadFilterUI::CancelEval();
}

void Lentiko::Retranslate()
{
    ThreadFilterUI::Retranslate();
    if (!m_propertyPanel || !m_form)
        return;
    m_form->retranslateUi(m_propertyPanel);
    RetranslateTools();
}

} // namespace Nuvra::Document::Filters
