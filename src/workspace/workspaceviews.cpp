// The workspace's views: the scene graph's pyramids in the image window and the navigator, the
// channels shown, the navigator's frozen picture, and the resolution, guides and layer edges
// handed to the image window's assistant.

#include "workspace/workspace.h"

#include "datastorage/pyramid/datapyramid.h"
#include "dataview/assistant.h"
#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "document/layers/layergroup.h"
#include "document/metadata.h"
#include "document/selection/selection.h"
#include "document/thumbnailthread.h"
#include "gpu/fastviewport.h"
#include "gpu/viewschemes.h"
#include "platform/tsanannotate.h"
#include "workspace/guidesmetadata.h"
#include "workspace/guidetoolws.h"
#include "workspace/layersbounds.h"
#include "workspace/viewportlink.h"
#include "workspace/workspacefilter.h"
#include "workspace/workspacetool.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace Nuvra::Document {

using DataStorage::ChannelSet;
using DataStorage::DataPyramid;

namespace {

// Used with two equal greys, so the cells show no pattern.
constexpr int ExtraCellSize = 64;
// Values of the type argument that ImageWindowEffectSchemeChanged tests to learn which colour
// setting has changed.
constexpr int TransparentSchemeChanged = 1;
constexpr int MaskColourChanged = 3;

// The extra draw mode's effect in the view.
DataView::DrawEffect extraEffect(int mode)
{
    // Modes 0, 2 and 3 share an effect; 2 and 3 differ from 0 in the grey that
    // ConnectExtraDrawPyramid sets in the view. Modes without a case, such as 4, are drawn
    // directly.
    switch (mode) {
    case 0:
    case 2:
    case 3:
        return DataView::EffectMaskWhereClear;
    case 1:
        return DataView::EffectMaskWhereSet;
    case 5:
        return DataView::EffectThreeLevelMap;
    default:
        return DataView::EffectDirect;
    }
}

// Whether the view shows a main plane of its own in place of the composite (a mode's result):
// a view shows one main plane, so making the composite visible would hide it.
bool showsOtherMainPlane(const GPU::FastViewport& view, const DataPyramid* composite)
{
    for (const GPU::DrawItemWO* item : view.drawItems())
        if (item->IsVisible() && item->DrawEffect() == DataView::EffectMainPlane && item->Object() != composite)
            return true;
    return false;
}

} // namespace

GPU::FastViewport* WorkSpace::MasterViewport() const
{
    return m_imageWindow ? m_imageWindow->MasterViewport() : nullptr;
}

GPU::FastViewport* WorkSpace::NavigatorView() const
{
    return m_navigator ? m_navigator->Viewport() : nullptr;
}

// Null without a scene graph, so callers test the result. The pyramid belongs to the graph and is
// not owned by the views connected to it.
const DataPyramid* WorkSpace::ScenePyramid(int which) const
{
    return m_sceneGraph ? m_sceneGraph->ViewPyramid(WorkSpaceSceneGraph::eViewPyramid(which)) : nullptr;
}

// ---- image window -----------------------------------------------------------------------------

void WorkSpace::RestoreViewportColours()
{
    GPU::FastViewport* view = MasterViewport();
    if (!view)
        return;
    // A scheme signal raised by these calls would enter ImageWindowEffectSchemeChanged, which
    // saves colours and, in modes 2 and 3, puts the grey back.
    const QSignalBlocker blocker(view);
    view->SetSchemeMaskColor(m_savedMaskColor);
    view->SetSchemeTransparent(
        DataView::SpecialScheme { m_savedTransparentFirst, m_savedTransparentSecond, m_savedTransparentSize });
}

// Undoes SetImageWindow. The window member is cleared last because MasterViewport, and with it
// RestoreViewportColours, finds the view through it.
void WorkSpace::DetachImageWindow()
{
    DataView::ImageWindow* old = m_imageWindow;
    if (!old)
        return;
    // The same precedence as when attaching: with a filter set, the tool was not given to the
    // window.
    if (m_filter)
        old->SetFilter(nullptr);
    else if (m_tool)
        old->SetTool(nullptr);
    m_guideTool->UnsetTool();
    // The assistant may have been given another guide tool since, which is left in place.
    if (old->GetAssistantRW() && old->GetAssistantRW()->GuideTool() == m_guideTool.get())
        old->GetAssistantRW()->SetGuideTool(nullptr);
    GPU::FastViewport* view = old->MasterViewport();
    m_extraDrawMode = NoExtraDrawMode;
    if (view) {
        // Cut before the colours are restored and the pyramids removed, so the view's signals no
        // longer reach this workspace meanwhile.
        disconnect(view, nullptr, this, nullptr);
        RestoreViewportColours();
        for (int which : { WorkSpaceSceneGraph::SelectionView, WorkSpaceSceneGraph::ExtraView,
                 WorkSpaceSceneGraph::CompositeView }) {
            const DataPyramid* pyramid = ScenePyramid(which);
            if (pyramid && view->IsConnected(pyramid))
                view->Disconnect(pyramid);
        }
    }
    // The graph is given the link as a plain pointer, so it has to let go before the link is
    // destroyed below.
    if (m_sceneGraph)
        m_sceneGraph->SetImageViewport(nullptr);
    m_imageLink.reset();
    old->SetNavigator(nullptr);
    m_imageWindow = nullptr;
}

// Moves the workspace to another window, or to none. The old one is detached first, which also
// gives it back its own colours; then the graph, the pyramids, the filter or tool and the
// assistant are set up for the new one.
void WorkSpace::SetImageWindow(DataView::ImageWindow* window)
{
    if (window == m_imageWindow)
        return;
    DetachImageWindow();
    if (!window)
        return;
    m_imageWindow = window;
    GPU::FastViewport* view = window->MasterViewport();
    connect(view, &GPU::FastViewport::EffectSchemeChanged, this, &WorkSpace::ImageWindowEffectSchemeChanged);
    connect(view, &GPU::FastViewport::ImageZoomed, this, &WorkSpace::ImageWindowZoomed);
    connect(view, &GPU::FastViewport::ViewportMoved, this, &WorkSpace::ImageWindowMoved);
    connect(view, &GPU::FastViewport::ViewportSized, this, &WorkSpace::ImageWindowSized);
    // Saved before an extra draw mode can put its grey into the view; these values are what
    // RestoreViewportColours returns to.
    m_savedMaskColor = view->MaskColor();
    DataView::SpecialScheme transparent;
    view->GetSchemeTransparent(transparent);
    m_savedTransparentFirst = transparent.first;
    m_savedTransparentSecond = transparent.second;
    m_savedTransparentSize = transparent.size;
    m_imageLink = std::make_unique<Detail::ViewportLink>(view);
    if (m_sceneGraph) {
        // Set before validating, so that the graph already knows the viewport when it works.
        m_sceneGraph->SetImageViewport(m_imageLink.get());
        m_sceneGraph->Validate(1);
    }
    const DataPyramid* composite = ScenePyramid(WorkSpaceSceneGraph::CompositeView);
    if (composite)
        view->Connect(composite, Nuvra::Detail::PointT<double>(0, 0), DataView::EffectMainPlane, 1.0f,
            GPU::FastViewport::InsertBefore);
    if (m_document) {
        // Passing true takes the colours from the working channels instead of the ones shown
        // before.
        NormalizeVisibleChannels(true);
        if (m_sceneGraph)
            m_sceneGraph->Validate(1);
        if (composite)
            view->SetChannelsFilter(composite, m_visibleChannels, true);
        // Draw mode 1 shows the composite; the other modes need the extra pyramid on top of the
        // connections made so far.
        if (m_sceneGraph && m_sceneGraph->DrawMode() != 1)
            ConnectExtraDrawPyramid();
        ConnectSelectionPyramid();
    }
    window->SetNavigator(m_navigator);
    // A filter takes precedence: while one is set, the tool stays with the workspace and is not
    // given to the window.
    if (m_filter)
        SetFilterToImageWindow(m_filter.get(), window);
    else if (m_tool)
        SetToolToImageWindow(m_tool.get(), window);
    window->GetAssistantRW()->SetGuideTool(m_guideTool.get());
    // The assistant belongs to the window, so resolution, guides and layer edges are handed over
    // again with each new window.
    DPI_ToImageWindow();
    GuidesToImageWindow();
    SnapLayersToImageWindow(ActiveLayers());
}

// ---- navigator --------------------------------------------------------------------------------

void WorkSpace::DetachNavigator()
{
    GPU::FastViewport* view = NavigatorView();
    if (view) {
        const DataPyramid* composite = ScenePyramid(WorkSpaceSceneGraph::CompositeView);
        bool linked = false;
        // Just the connection goes. The frozen picture itself stays in m_frozenNavigator, so
        // SetNavigator can show it in the next navigator.
        if (m_frozenNavigator && view->IsConnected(m_frozenNavigator.get()))
            view->Disconnect(m_frozenNavigator.get());
        if (composite && view->IsConnected(composite)) {
            view->Disconnect(composite);
            linked = true;
        }
        if (linked)
            disconnect(view, nullptr, this, nullptr);
    }
    // As with the image window, the graph drops its pointer before the link it points to is
    // destroyed.
    if (m_sceneGraph)
        m_sceneGraph->SetNavigatorViewport(nullptr);
    m_navigatorLink.reset();
    if (m_imageWindow)
        m_imageWindow->SetNavigator(nullptr);
    m_navigator = nullptr;
}

// Connects the composite first and then, during a freeze, the frozen picture over it. The
// composite stays connected, so that ending the freeze needs just a change of visibility.
void WorkSpace::SetNavigator(DataView::Navigator* navigator)
{
    if (navigator == m_navigator)
        return;
    DetachNavigator();
    if (!navigator)
        return;
    m_navigator = navigator;
    GPU::FastViewport* view = navigator->Viewport();
    if (view) {
        m_navigatorLink = std::make_unique<Detail::ViewportLink>(view);
        if (m_sceneGraph) {
            m_sceneGraph->SetNavigatorViewport(m_navigatorLink.get());
            m_sceneGraph->Validate(1);
        }
        if (const DataPyramid* composite = ScenePyramid(WorkSpaceSceneGraph::CompositeView))
            view->Connect(composite, Nuvra::Detail::PointT<double>(0, 0), DataView::EffectMainPlane, 1.0f);
        if (IsNavigatorFrozen()) {
            view->Connect(
                m_frozenNavigator.get(), Nuvra::Detail::PointT<double>(0, 0), DataView::EffectMainPlane, 1.0f);
            // Both are main planes and a view shows one of them, so making this one visible covers
            // the composite.
            view->SetVisible(m_frozenNavigator.get(), true, true);
        }
    }
    if (m_imageWindow)
        m_imageWindow->SetNavigator(navigator);
}

// True once a picture is held. A freeze that still waits for validation or for its pool job counts
// as not frozen, which SetFreezeNavigator and FinishFreeze rely on.
bool WorkSpace::IsNavigatorFrozen() const noexcept
{
    return m_frozenNavigator && m_frozenNavigator->levelCount() > 0;
}

// A coarser level of the composite reduced on a pool thread for the navigator's freeze. Only the
// pool thread touches the copy until `done`; the GUI thread reads it after.
struct WorkSpace::FrozenLevelJob
{
    FrozenLevelJob(const DataPyramid& composite, int shownLevel)
        : copy(composite)
        , level(shownLevel)
    {
    }
    // Copied when the job is made, on the GUI thread, so the pool thread does not read the graph's
    // pyramid while the graph changes it.
    DataPyramid copy;
    const int level;
    // Stored with release after the last level data is written and loaded with acquire in
    // FinishFreeze, so a true value also makes those writes visible there.
    std::atomic<bool> done { false };
};

// A freeze asked for while the scene graph still renders a change waits for its validation:
// rendering the full-size composite and reducing it to the navigator's level here would hold the
// window's thread for as long as that takes on a large picture. The graph's own job reduces the
// levels the views read, so the freeze then only copies a computed level.
void WorkSpace::SetFreezeNavigator(bool freeze)
{
    // Done before the comparison below, which returns early while a freeze is merely waiting and
    // nothing is frozen yet.
    if (!freeze)
        m_freezePending = false;
    if (freeze == IsNavigatorFrozen())
        return;
    const DataPyramid* composite = ScenePyramid(WorkSpaceSceneGraph::CompositeView);
    GPU::FastViewport* view = NavigatorView();
    if (freeze) {
        m_freezePending = false;
        if (m_sceneGraph && view && !m_sceneGraph->IsValidated()) {
            m_freezePending = true;
            // The graph may be validated on return, in which case the freeze goes on at once.
            // Otherwise the flag stays set and SG_Validated calls this method again.
            m_sceneGraph->Validate(0);
            if (!m_sceneGraph->IsValidated())
                return;
            m_freezePending = false;
        }
        // Without a navigator there is no zoom to choose a level by, so the composite is rendered
        // now and the whole pyramid is kept below.
        if (m_sceneGraph && !view)
            m_sceneGraph->Validate(1);
        if (!composite || composite->levelCount() == 0)
            return;
        if (!view) {
            m_frozenNavigator = std::make_unique<DataPyramid>(*composite);
            return;
        }
        double scale = view->ImageZoom();
        // Level numbers grow as the picture gets smaller, and baseLevel is the finest one rendered
        // so far.
        const int level = composite->GetLevelForScale(scale);
        // A level finer than the one the graph rendered needs the full-size composite.
        if (m_sceneGraph && level < composite->baseLevel())
            m_sceneGraph->Validate(1);
        // The base is read again because the validation above may have moved it. With base 1, a
        // wanted level 1 is shown directly, while level 3 goes to the pool thread below.
        if (level <= composite->baseLevel()) {
            ShowFrozenNavigator(composite->level(level));
            return;
        }
        // A coarser level may still have to be reduced from the base (after a change the graph
        // rendered on this thread): a copy sharing the tiles is reduced on a pool thread, and the
        // freeze completes when it is done.
        auto job = std::make_shared<FrozenLevelJob>(*composite, level);
        // Names the newest job as the one FinishFreeze looks at. An older job still running is
        // kept alive by the reference its task holds.
        m_freezeJob = job;
        // The pool hands the task over through its own lock, which the thread sanitizer does not
        // see: the release and acquire on the pool stand for it. The task is made before the
        // release, so that the pool thread's reading and deleting it is ordered too.
        QRunnable* const task = QRunnable::create([job] {
            NUVRA_TSAN_ACQUIRE(QThreadPool::globalInstance());
            const DataStorage::PyramidLevel& target = job->copy.level(job->level);
            // Reduces the colour and extra channels over the whole level, so the GUI thread later
            // finds its data computed.
            for (DataStorage::Channel c : target.channelSet(DataStorage::FilterColor | DataStorage::FilterExtra))
                target.ValidateData(target.rect(), c);
            job->done.store(true, std::memory_order_release);
        });
        NUVRA_TSAN_RELEASE(QThreadPool::globalInstance());
        QThreadPool::globalInstance()->start(task);
        // Polling keeps the task independent of the workspace: it holds the job and nothing else,
        // so it may finish after the workspace is gone. The timer is made once, as a child of the
        // workspace, and reused.
        if (!m_freezeTimer) {
            m_freezeTimer = new QTimer(this);
            m_freezeTimer->setInterval(FreezePollMs);
            connect(m_freezeTimer, &QTimer::timeout, this, &WorkSpace::FinishFreeze);
        }
        m_freezeTimer->start();
        return;
    }
    m_freezeJob.reset();
    if (m_freezeTimer)
        m_freezeTimer->stop();
    if (view) {
        if (composite) {
            // The composite is put back before the frozen picture is disconnected, so the
            // navigator keeps a main plane throughout.
            if (view->IsConnected(composite))
                view->SetVisible(composite, true, true);
            else
                view->Connect(composite, Nuvra::Detail::PointT<double>(0, 0), DataView::EffectMainPlane, 1.0f);
        }
        if (view->IsConnected(m_frozenNavigator.get()))
            view->Disconnect(m_frozenNavigator.get());
    }
    // Released after disconnecting, since the view was given a plain pointer to it.
    m_frozenNavigator.reset();
}

void WorkSpace::FinishFreeze()
{
    // Not ready yet: the timer keeps running and asks again at the next interval.
    if (m_freezeJob && !m_freezeJob->done.load(std::memory_order_acquire))
        return;
    m_freezeTimer->stop();
    // Moving the pointer out empties m_freezeJob, so the job and its pyramid copy are freed when
    // this method ends.
    const std::shared_ptr<FrozenLevelJob> job = std::move(m_freezeJob);
    // The navigator may have gone or been frozen by another path while the job ran; its result is
    // then dropped.
    if (job && !IsNavigatorFrozen() && NavigatorView())
        ShowFrozenNavigator(job->copy.level(job->level));
}

// Freezes one level by wrapping it in a pyramid of its own. The view is used untested, so callers
// make sure there is a navigator and that nothing is frozen yet.
void WorkSpace::ShowFrozenNavigator(const DataStorage::PyramidLevel& level)
{
    GPU::FastViewport* view = NavigatorView();
    m_frozenNavigator = std::make_unique<DataPyramid>(level);
    view->Connect(m_frozenNavigator.get(), Nuvra::Detail::PointT<double>(0, 0), DataView::EffectMainPlane, 1.0f);
    view->SetVisible(m_frozenNavigator.get(), true, true);
}

// ---- channels and draw modes ------------------------------------------------------------------

void WorkSpace::NormalizeVisibleChannels(bool keep)
{
    // Works out the channels to show: a colour part and the extra part. The working channels give
    // both, but unless keep is set, a visible colour choice of the same colour space survives. If
    // one colour of three is shown, false keeps that one and true goes back to the working
    // colours.
    if (!m_document || !m_sceneGraph)
        return;
    const ChannelSet& working = m_sceneGraph->WorkingChannels();
    ChannelSet colour = working.filter(DataStorage::FilterColor);
    ChannelSet extra = working.filter(DataStorage::FilterExtra);
    const ChannelSet visibleColour = m_visibleChannels.filter(DataStorage::FilterColor);
    const DataPyramid* composite = ScenePyramid(WorkSpaceSceneGraph::CompositeView);
    // A composite without levels has no colour space to compare, hence CsNone.
    const DataStorage::ColorSpace compositeSpace = composite && composite->levelCount() > 0
        ? composite->level(0).channelSet(DataStorage::FilterColor).colorSpace()
        : DataStorage::CsNone;
    // The working channels may hold no colour, for instance when a mask alone is edited. The
    // colours shown so far then stay if they fit the composite.
    if (colour.isEmpty()) {
        if (compositeSpace == visibleColour.colorSpace())
            colour = visibleColour;
    } else if (!m_visibleChannels.isEmpty() && !keep && colour.colorSpace() == visibleColour.colorSpace()) {
        colour = visibleColour;
    }
    // Nothing above gave a colour, so the document's own colour channels are used.
    if (colour.isEmpty())
        colour = m_document->GetChannelSet().filter(DataStorage::FilterColor);
    // Alpha is added even when it is not a working channel, so the filter does not hide the
    // transparency.
    extra.addChannel(DataStorage::ChAlpha);
    colour |= extra;
    m_visibleChannels = colour;
}

void WorkSpace::InitDrawModeFromWorkingChannels()
{
    // Both flags go together, since this method also connects the selection pyramid at its end;
    // SG_Validated therefore runs one of the two and not both.
    m_deferred &= ~unsigned(eDeferDrawMode | eDeferSelectionPyramid);
    const DataPyramid* composite = ScenePyramid(WorkSpaceSceneGraph::CompositeView);
    // A missing scene graph is treated like draw mode 1. ScenePyramid then returns null and the
    // steps below skip themselves.
    if (!m_sceneGraph || m_sceneGraph->DrawMode() == 1) {
        GPU::FastViewport* navigator = NavigatorView();
        // A frozen navigator is left alone: showing the composite there would cover the frozen
        // picture.
        if (navigator && !IsNavigatorFrozen() && composite && navigator->IsConnected(composite))
            navigator->SetVisible(composite, true, true);
        GPU::FastViewport* view = MasterViewport();
        if (!view)
            return;
        if (composite && view->IsConnected(composite)) {
            // Reset before the colours are restored, so later scheme changes are no longer
            // answered with the grey of mode 2 or 3.
            m_extraDrawMode = NoExtraDrawMode;
            RestoreViewportColours();
            // Applied late (deferred until the scene graph is validated), this would otherwise take
            // the view from a mode that has covered the composite with its result since.
            if (!showsOtherMainPlane(*view, composite))
                view->SetVisible(composite, true, true);
            view->SetChannelsFilter(composite, m_visibleChannels, true);
        }
        const DataPyramid* extra = ScenePyramid(WorkSpaceSceneGraph::ExtraView);
        // Hidden but left connected, so that ConnectExtraDrawPyramid later just changes its effect
        // and shows it.
        if (extra && view->IsConnected(extra))
            view->SetVisible(extra, false, true);
    } else {
        if (!m_imageWindow)
            return;
        ConnectExtraDrawPyramid();
    }
    ConnectSelectionPyramid();
}

// Shows the extra pyramid with the effect of the graph's current extra mode. A pyramid already
// connected gets the new effect in place, so repeated calls do not connect it twice.
void WorkSpace::ConnectExtraDrawPyramid()
{
    GPU::FastViewport* view = MasterViewport();
    const DataPyramid* extra = ScenePyramid(WorkSpaceSceneGraph::ExtraView);
    if (!view || !extra || !m_sceneGraph)
        return;
    const int mode = m_sceneGraph->DrawExtraMode();
    const DataView::DrawEffect effect = extraEffect(mode);
    if (view->IsConnected(extra))
        view->SetDrawEffect(extra, effect, true);
    else
        view->Connect(extra, Nuvra::Detail::PointT<double>(0, 0), effect, 1.0f, GPU::FastViewport::InsertBefore);
    m_extraDrawMode = mode;
    bool visible = true;
    {
        // Unblocked, a scheme signal would enter ImageWindowEffectSchemeChanged and the mode's
        // grey would be saved as if it were the view's own colour.
        const QSignalBlocker blocker(view);
        // The mode shown before may have been 2 or 3, so the saved colours are put back for the
        // others.
        if (mode != 2 && mode != 3) {
            view->SetSchemeMaskColor(m_savedMaskColor);
            view->SetSchemeTransparent(
                DataView::SpecialScheme { m_savedTransparentFirst, m_savedTransparentSecond, m_savedTransparentSize });
        } else {
            // Mode 2 gives black, mode 3 white.
            const int g = mode == 2 ? 0 : 255;
            const QColor grey(g, g, g, 255);
            // When the selection is being worked on, the grey becomes the mask colour and the
            // extra pyramid is drawn with it. Otherwise the grey replaces the transparency pattern
            // and the extra pyramid is hidden.
            if (m_sceneGraph->WorkingChannels().hasChannel(DataStorage::ChSelection)) {
                view->SetSchemeMaskColor(grey);
            } else {
                view->SetSchemeTransparent(DataView::SpecialScheme { grey, grey, ExtraCellSize });
                visible = false;
            }
        }
    }
    view->SetVisible(extra, visible, true);
}

void WorkSpace::ConnectSelectionPyramid()
{
    // Cleared even if the method returns early below: without a view or a pyramid there is nothing
    // to repeat, and SetImageWindow calls it again for a new window.
    m_deferred &= ~unsigned(eDeferSelectionPyramid);
    GPU::FastViewport* view = MasterViewport();
    const DataPyramid* selection = ScenePyramid(WorkSpaceSceneGraph::SelectionView);
    if (!view || !selection)
        return;
    // The outline needs an active selection that exists in the current version and a draw mode
    // other than 3.
    const bool shown = m_document && m_activeSelectionId != 0 && m_document->GetSelection(m_activeSelectionId, false)
        && m_sceneGraph && m_sceneGraph->DrawMode() != 3;
    if (shown) {
        // Connected the first time it is needed; afterwards it is shown and hidden without being
        // disconnected.
        if (!view->IsConnected(selection))
            view->Connect(selection, Nuvra::Detail::PointT<double>(0, 0), DataView::EffectSelectionOutline, 1.0f,
                GPU::FastViewport::InsertBefore);
        view->SetVisible(selection, true, true);
    } else if (view->IsConnected(selection)) {
        view->SetVisible(selection, false, true);
    }
}

// Keeps the saved colours up to date with what the view reports, then sets the grey again if the
// running mode needs it. A colour chosen during mode 2 or 3 is thus remembered and appears when
// the mode ends.
void WorkSpace::ImageWindowEffectSchemeChanged(int type)
{
    GPU::FastViewport* view = MasterViewport();
    if (!view)
        return;
    if (type == TransparentSchemeChanged) {
        DataView::SpecialScheme scheme;
        view->GetSchemeTransparent(scheme);
        m_savedTransparentFirst = scheme.first;
        m_savedTransparentSecond = scheme.second;
        m_savedTransparentSize = scheme.size;
    } else if (type == MaskColourChanged) {
        m_savedMaskColor = view->MaskColor();
    }
    if (m_extraDrawMode != 2 && m_extraDrawMode != 3)
        return;
    const int g = m_extraDrawMode == 2 ? 0 : 255;
    const QColor grey(g, g, g, 255);
    const ChannelSet& working = WorkingChannels();
    // The calls below change the same settings this slot listens to; unblocked, they would call it
    // again and store the grey as the saved colour.
    const QSignalBlocker blocker(view);
    if (working.hasChannel(DataStorage::ChSelection)) {
        if (type == MaskColourChanged)
            view->SetSchemeMaskColor(grey);
    } else if (type == TransparentSchemeChanged && working.filter(DataStorage::FilterColor).count() == 1) {
        view->SetSchemeTransparent(DataView::SpecialScheme { grey, grey, ExtraCellSize });
    }
}

void WorkSpace::ImageWindowZoomed(double zoom)
{
    if (m_sceneGraph)
        m_sceneGraph->ViewportZoomed(zoom);
}

void WorkSpace::ImageWindowMoved(const Nuvra::Detail::PointT<double>&)
{
    if (m_sceneGraph)
        m_sceneGraph->ViewportPanned();
}

// A resize is reported like a pan, without the new size.
void WorkSpace::ImageWindowSized(const Nuvra::Detail::SizeT<int>&)
{
    if (m_sceneGraph)
        m_sceneGraph->ViewportPanned();
}

// Catches up on what was put off until the graph had rendered: the freeze, draw mode or selection
// outline, thumbnails and the full-size request. What still cannot be done keeps its flag and is
// tried again at the next validation.
void WorkSpace::SG_Validated(const DocumentData* document)
{
    if (m_freezePending && m_sceneGraph && m_sceneGraph->IsValidated())
        SetFreezeNavigator(true);
    // The draw mode setup includes the selection pyramid, so the second case is needed just when
    // that alone was put off.
    if (m_deferred & eDeferDrawMode)
        InitDrawModeFromWorkingChannels();
    else if (m_deferred & eDeferSelectionPyramid)
        ConnectSelectionPyramid();
    // During a transaction the flag stays set, and the thumbnails wait for a validation after it.
    if ((m_deferred & eDeferThumbnails) && !IsTransactionOpen())
        GenerateThumbnails(document);
    if (m_fullSizeWanted && m_sceneGraph && m_sceneGraph->RequestFullResolution()) {
        // Cleared before the signal, so a receiver that asks for the full size again can set it
        // anew.
        m_fullSizeWanted = false;
        emit FullSizeCompositeReady();
    }
}

// The scene graph's waiting thumbnails become jobs of the thumbnail thread. Layers, masks and the
// active selection of the version just validated come from the scene graph's reduced levels where
// it has them, the rest from their own pixels; of a version other than the one just validated
// at most one job a pass is made (the rest wait for the next pass). The document's comes from the
// smallest level of the composite, only once the scene graph has validated that very version.
void WorkSpace::GenerateThumbnails(const DocumentData* validated)
{
    if (!m_sceneGraph || !m_sceneGraph->HasThumbnailRequests()) {
        m_deferred &= ~unsigned(eDeferThumbnails);
        return;
    }
    using Request = WorkSpaceSceneGraph::ThumbnailRequest;
    // The graph's list stays untouched during the loop; SetThumbnailRequests replaces it at the
    // end with those that still wait.
    const std::vector<Request> requests = m_sceneGraph->ThumbnailRequests();
    std::vector<Request> kept;
    std::vector<const DocumentData*> served;
    bool handed = false;
    bool keptValidated = false;
    for (const Request& r : requests) {
        const DocumentData* version = r.document.data();
        if (!version)
            continue;
        Detail::ThumbnailThread::sJob job;
        job.type = r.kind;
        job.document = const_cast<DocumentData*>(version);
        // Versions the scene graph has not just validated get one job a pass (the rest wait).
        const bool current = version == validated && m_sceneGraph->IsValidated();
        // Three layer requests of one older version show the rule: the first becomes a job and
        // puts the version into served, the other two are kept for later passes.
        const bool servedBefore = !current && std::find(served.begin(), served.end(), version) != served.end();
        // A layer request with id 0 means the document's own thumbnail.
        if (r.kind == eThumbnailLayer && r.id == 0) {
            const DataPyramid* composite = ScenePyramid(WorkSpaceSceneGraph::CompositeView);
            if (current && composite && composite->levelCount() > 0) {
                job.object = const_cast<LayerGroup*>(version->GetRoot().get());
                // Levels run from fine to coarse: with 5 levels, level 4 is taken.
                job.plane = DataStorage::PixelPlane(composite->level(composite->levelCount() - 1));
            } else {
                if (version == validated || keptValidated) {
                    kept.push_back(r);
                    keptValidated = true;
                }
                continue;
            }
        } else if (servedBefore) {
            kept.push_back(r);
            continue;
        } else if (r.kind == eThumbnailSelection) {
            const shared_ptr<Selection>& selection = version->GetSelection(r.id, false);
            if (!selection)
                continue;
            using Picture = WorkSpaceSceneGraph::eReducedPicture;
            const Picture reduced = current ? m_sceneGraph->ReducedSelectionPlane(r.id, job.plane) : Picture::NotServed;
            // Nothing to draw from: the graph has no levels for it, or it did not serve it and the
            // selection has no raster. The request is answered at once, so that its receiver does
            // not wait for a job that will not come.
            if (reduced == Picture::NoLevels || (reduced == Picture::NotServed && !selection->Raster())) {
                emit ThumbnailReady(r.kind, int(r.id));
                continue;
            }
            job.object = const_cast<Selection*>(selection.get());
            if (reduced == Picture::NotServed) {
                // The selection's own raster may be smaller than the document or shifted, so
                // canvas size and offset go along to place it. A reduced plane from the graph is
                // passed without them.
                job.plane = DataStorage::PixelPlane(*selection->Raster(), DataStorage::ChSelection);
                job.canvas = version->GetSize();
                job.offset = selection->Offset();
            }
        } else {
            const shared_ptr<Layer>& layer = version->GetLayer(r.id);
            if (!layer)
                continue;
            using Picture = WorkSpaceSceneGraph::eReducedPicture;
            const Picture reduced = current
                ? m_sceneGraph->ReducedLayerPlane(r.id, r.kind == eThumbnailLayerMask, job.plane)
                : Picture::NotServed;
            if (reduced == Picture::NoLevels) {
                emit ThumbnailReady(r.kind, int(r.id));
                continue;
            }
            if (reduced == Picture::NotServed && r.kind == eThumbnailLayerMask) {
                // A mask request for a layer without a mask is answered without a job.
                if (!layer->Mask()) {
                    emit ThumbnailReady(r.kind, int(r.id));
                    continue;
                }
                job.plane = DataStorage::PixelPlane(*layer->Mask(), DataStorage::ChMask);
                job.canvas = version->GetSize();
                job.offset = layer->MaskOffset();
            } else if (reduced == Picture::NotServed) {
                job.plane = layer->RasterPlane();
                job.canvas = version->GetSize();
                job.offset = layer->Offset();
            }
            // Covers the graph's planes as well as the layer's own: an empty one gives no picture,
            // so the request is answered and no job is made.
            if (job.plane.width() <= 0 || job.plane.height() <= 0) {
                emit ThumbnailReady(r.kind, int(r.id));
                continue;
            }
            job.object = const_cast<Layer*>(layer.get());
        }
        // Recorded here, after the early exits, so a request answered or dropped without a job
        // does not use up its version's turn.
        if (!current)
            served.push_back(version);
        m_thumbnails->FillJobData(&job);
        handed = true;
    }
    m_sceneGraph->SetThumbnailRequests(kept);
    // With requests left the flag stays, and SG_Validated comes back for them.
    if (kept.empty())
        m_deferred &= ~unsigned(eDeferThumbnails);
    // Switched on once after the loop, when the jobs of this pass have been filled in.
    if (handed)
        m_thumbnails->SetEnableJobContext(true);
}

// Mode 0 returns the pyramid as it stands; other values are passed to the graph's validation
// first.
DataPyramid* WorkSpace::SG_DataPyramid(int mode) const
{
    if (mode != 0 && m_sceneGraph)
        m_sceneGraph->Validate(mode);
    return const_cast<DataPyramid*>(ScenePyramid(WorkSpaceSceneGraph::CompositeView));
}

DataPyramid* WorkSpace::SG_ActivePyramid(int mode) const
{
    if (mode != 0 && m_sceneGraph)
        m_sceneGraph->Validate(mode);
    // Draw mode 1, or no scene graph, means the composite; in the second case the result is null.
    const int which = !m_sceneGraph || m_sceneGraph->DrawMode() == 1 ? WorkSpaceSceneGraph::CompositeView
                                                                     : WorkSpaceSceneGraph::ExtraView;
    return const_cast<DataPyramid*>(ScenePyramid(which));
}

// True means there is nothing to wait for, which includes having no scene graph. On false the wish
// is remembered, and SG_Validated repeats the request until it succeeds, then emits
// FullSizeCompositeReady.
bool WorkSpace::SG_RequestFullSizeComposite()
{
    m_fullSizeWanted = m_sceneGraph && !m_sceneGraph->RequestFullResolution();
    return !m_fullSizeWanted;
}

void WorkSpace::SetGenerateThumbnail(bool on)
{
    if (m_sceneGraph)
        m_sceneGraph->SetGenerateThumbnail(on);
}

// ---- resolution, guides and layer edges -------------------------------------------------------

void WorkSpace::DPI_ToImageWindow()
{
    if (!m_document || !m_imageWindow)
        return;
    const Nuvra::Detail::PointT<double> dpi = m_document->MetaData_GetDPI();
    DataView::Assistant* assistant = m_imageWindow->GetAssistantRW();
    const DataView::DPoint current = assistant->GetRulersDPI();
    // Differences within the tolerance on both axes leave the rulers as they are, so rounding in
    // the stored resolution does not cause an update.
    if (std::fabs(current.x - dpi.x) <= ResolutionTolerance && std::fabs(current.y - dpi.y) <= ResolutionTolerance)
        return;
    assistant->SetRulersDPI(DataView::DPoint(dpi.x, dpi.y));
}

// Rebuilds the guide list from the document's metadata. Without a document or a guides section the
// list stays empty, which clears the guides left from before.
void WorkSpace::GuidesToImageWindow()
{
    if (!m_imageWindow)
        return;
    std::vector<DataView::Guideline> guides;
    if (m_document && m_document->GetMetaData()) {
        if (const auto& section = m_document->GetMetaData()->GetSection(GuidesSectionPath)) {
            _InvokeGuides(Qt::Horizontal, section->GetValue(GuidesHorizontalKey), guides);
            _InvokeGuides(Qt::Vertical, section->GetValue(GuidesVerticalKey), guides);
        }
    }
    DataView::Assistant* assistant = m_imageWindow->GetAssistantRW();
    // Skipped when there were no guides and there still are none.
    if (!guides.empty() || !assistant->GetGuidelines().empty())
        assistant->SetGuidelines(guides);
}

void WorkSpace::SnapLayersToImageWindow(const ActiveLayers& exclude)
{
    if (!m_imageWindow)
        return;
    std::vector<DataView::DRect> rectangles;
    if (m_document && m_document->GetRoot()) {
        // The root stands for the document, which is never hidden: only its children are walked.
        LayersBounds bounds(false, true, exclude);
        // The bounds object visits the root's children and collects their rectangles, leaving out
        // the layers in exclude.
        for (const shared_ptr<Layer>& child : m_document->GetRoot()->Children())
            if (child)
                child->Accept(&bounds);
        rectangles = bounds.Bounds();
        const Nuvra::Detail::SizeT<int>& size = m_document->GetSize();
        // A lone rectangle equal to the canvas adds no edge to snap to: in an 800 by 600 document,
        // a single layer filling it gives 0, 0, 800, 600 and is dropped.
        if (rectangles.size() == 1 && rectangles.front() == DataView::DRect(0, 0, size.width, size.height))
            rectangles.clear();
    }
    DataView::Assistant* assistant = m_imageWindow->GetAssistantRW();
    if (!rectangles.empty() || !assistant->SnapLayers().empty())
        assistant->SetSnapLayers(rectangles);
}

// ---- filters and tools ------------------------------------------------------------------------

void WorkSpace::SetFilterToImageWindow(const WorkSpaceFilter* filter, DataView::ImageWindow* window)
{
    if (window)
        window->SetFilter(filter ? filter->Proxy() : nullptr);
}

void WorkSpace::SetToolToImageWindow(const WorkSpaceTool* tool, DataView::ImageWindow* window)
{
    if (window)
        window->SetTool(tool ? tool->ToolProxy() : nullptr);
}

void WorkSpace::SetFilter(const SmartPtr<WorkSpaceFilter>& filter)
{
    if (filter.get() == m_filter.get())
        return;
    // The window lets go of the proxy first, then the filter is told while its workSpace pointer
    // is still set, so its handler can still reach this workspace. The pointer is cleared last.
    if (m_filter && m_filter->Proxy()->workSpace) {
        if (m_imageWindow)
            m_imageWindow->SetFilter(nullptr);
        m_filter->OnDisconnectWorkSpace();
        m_filter->Proxy()->workSpace = nullptr;
    }
    // Changing the filter also removes the tool, which then has to be set again.
    SetTool(nullptr);
    // Held until the new filter is attached: disconnecting may drop the last other reference.
    const SmartPtr<WorkSpaceFilter> keep = filter;
    m_filter = keep;
    if (!m_filter)
        return;
    // A filter serves one workspace at a time. The other one detaches it through its own
    // SetFilter, which clears the proxy's workSpace, so that has to happen before the pointer is
    // set here.
    if (WorkSpace* other = m_filter->Proxy()->workSpace; other && other != this)
        other->SetFilter(nullptr);
    // Set before OnConnectWorkSpace, so the filter can use its workspace while connecting; the
    // window gets the proxy after that.
    m_filter->Proxy()->workSpace = this;
    m_filter->OnConnectWorkSpace();
    if (m_imageWindow)
        SetFilterToImageWindow(m_filter.get(), m_imageWindow);
}

// Follows the order of SetFilter but has no connect or disconnect calls, and leaves a filter that
// is set in place.
void WorkSpace::SetTool(const SmartPtr<WorkSpaceTool>& tool)
{
    if (tool.get() == m_tool.get())
        return;
    if (m_tool && m_tool->ToolProxy()->workSpace) {
        if (m_imageWindow)
            m_imageWindow->SetTool(nullptr);
        m_tool->ToolProxy()->workSpace = nullptr;
    }
    const SmartPtr<WorkSpaceTool> keep = tool;
    m_tool = keep;
    if (!m_tool)
        return;
    // Taken from its former workspace first, because that call clears the workSpace pointer set on
    // the next step.
    if (WorkSpace* other = m_tool->ToolProxy()->workSpace; other && other != this)
        other->SetTool(nullptr);
    m_tool->ToolProxy()->workSpace = this;
    if (m_imageWindow)
        SetToolToImageWindow(m_tool.get(), m_imageWindow);
}

// Just announces the removal to listeners; the filter stays set here until SetFilter is called.
void WorkSpace::EmitRemove_NIG_Filter()
{
    if (m_filter)
        emit WorkSpaceChanges(int(eWSC_RemoveFilter));
}

} // namespace Nuvra::Document
