// SimpleFilter in the image window: the fixed preview box, the split before/after views with the
// second view's pyramid, and the preview settings.

#include "filters/framework/simplefilter.h"

#include "base/settings.h"
#include "cmm/xform/managercmm.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/processingpyramid.h"
#include "dataview/imagewindow.h"
#include "dataview/tools/previewrecttool.h"
#include "document/documentdata.h"
#include "document/layers/rasterlayer.h"
#include "gpu/fastviewport.h"
#include "platform/applicationsettings.h"
#include "platform/applicationthread.h"
#include "workspace/workspace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtCore/QTimerEvent>

#include <algorithm>

namespace Nuvra::Document::Filters {

using DataStorage::DataPyramid;
using DataStorage::PixelPlane;
using DataStorage::tRegion;

// ---- settings -----------------------------------------------------------------------------------

void SimpleFilter::ReadFixedBoxSize()
{
    // Without an application object, or on another thread, the settings store is left alone and
    // the box keeps the size it has.
    if (!QCoreApplication::instance() || !Platform::IsApplicationThread())
        return;
    bool ok = false;
    const long long stored = Platform::ApplicationSettings::store()
                                 .value(QLatin1String(FixedBoxSizeKey), DefaultFixedBoxSize)
                                 .toLongLong(&ok);
    // The clamp works on the 64-bit value before it is narrowed, so a stored number too large for
    // an int ends at MaxFixedBoxSize instead of wrapping. Text that is no number gives the
    // default.
    SetFixedBoxSize(ok ? int(std::clamp<long long>(stored, MinFixedBoxSize, MaxFixedBoxSize)) : DefaultFixedBoxSize);
}

void SimpleFilter::SaveParameters(ISettings& settings, bool defaults) const
{
    // Only the on/off state travels with the filter's parameters; the box size comes from the
    // application-wide store in ReadFixedBoxSize.
    settings.setValue(QLatin1String(FixedBoxStateKey), defaults ? false : hasFlag(FixedBox));
}

void SimpleFilter::RestoreParameters(ISettings& settings, bool defaults)
{
    // Goes through the setter so that the box tool and the views follow; an unchanged state costs
    // nothing there.
    SetPreviewFixedBox(defaults ? false : settings.value(QLatin1String(FixedBoxStateKey), false).toBool());
}

// ---- preview modes ------------------------------------------------------------------------------

void SimpleFilter::SetPreviewFixedBox(bool on)
{
    if (on == hasFlag(FixedBox))
        return;
    setFlag(FixedBox, on);
    if (!on)
        setFlag(ResetShown, false);
    setFlag(ResetShown, true);
    if (m_state <= Result) {
        OnSplitModeChanged(DataView::eSplitMode(WindowSplitMode()));
        // Needed besides the call above: with the box on in a single view, OnSplitModeChanged
        // returns without asking for an update.
        DefferedUpdate();
    }
}

void SimpleFilter::SetFixedBoxSize(int size)
{
    if (size == m_boxSize)
        return;
    // Kept even when nothing is redrawn below, so the next box that PlaceBox makes has the new
    // size.
    m_boxSize = size;
    if (m_state > Result || !hasFlag(FixedBox) || IsSideBySide())
        return;
    // The box itself changes in PlaceBox, when the next job is filled. A box from 100 to 300 that
    // gets size 300 keeps its centre 200 and becomes 50 to 350; one no longer wholly visible is
    // dropped and placed anew in the middle.
    setFlag(BoxRecentre, true);
    // With the second tab in front no update is requested; BoxRecentre stays set until a later job
    // places the box.
    if (ImageWindow() && !IsTabbedSecondShown())
        DefferedUpdate();
}

int SimpleFilter::SupportedViewports() const
{
    return IsNeedSplit() ? 3 : 1;
}

// ---- the image window ---------------------------------------------------------------------------

int SimpleFilter::WindowSplitMode() const
{
    const DataView::ImageWindow* window = ImageWindow();
    // Without a window the mode is 0, which InitSlavePyramid takes as having no second view to
    // fill.
    return window ? window->SplitMode() : 0;
}

bool SimpleFilter::IsTabbedSecondShown() const
{
    const DataView::ImageWindow* window = ImageWindow();
    // False in a side-by-side split, although the second view is visible there too.
    return window && window->SplitMode() == DataView::SplitModeTabbed
        && window->ActiveViewportIndex() != DataView::SplitMaster;
}

void SimpleFilter::SelectFirstTab()
{
    if (DataView::ImageWindow* window = ImageWindow())
        window->SetSplitTabbedIndex(DataView::SplitMaster, true);
}

GPU::FastViewport* SimpleFilter::JobViewport() const
{
    const DataView::ImageWindow* window = ImageWindow();
    if (!window)
        return nullptr;
    // With tabs the preview belongs to whichever view is in front, so the result can differ from
    // call to call; ShowPreviewPyramid therefore disconnects the pyramid from the view that had it
    // before.
    return window->SplitMode() == DataView::SplitModeTabbed ? window->ActiveViewport() : window->MasterViewport();
}

void SimpleFilter::OnConnectImageWindow()
{
    ThreadFilterUI::OnConnectImageWindow();
    DataView::ImageWindow* window = ImageWindow();
    if (!window)
        return;
    if (WorkSpace* ws = rwWorkSpace())
        ws->SetFreezeNavigator(true);
    if (IsNeedSplit()) {
        InitSlavePyramid(window->SplitMode());
        GPU::FastViewport* master = window->MasterViewport();
        GPU::FastViewport* slave = window->SlaveViewport();
        // The second view takes over the master's position and zoom, but only once the master has
        // an image to take them from.
        if (slave && master && master->BaseImageSize().width > 0)
            slave->SetDefferedImagePivotScale(master->ImagePivot(), master->ImageScale());
        if (slave && m_slavePyramid) {
            // The view is connected by the pyramid's address. InitSlavePyramid therefore refills
            // the same object, and OnDisconnectImageWindow disconnects it before putting a new one
            // in its place.
            slave->Connect(m_slavePyramid.get(), PointT<double>(0, 0), DataView::DrawEffect(0), 1.0f);
            m_slaveView = slave;
        }
    }
    window->SetTool(m_boxTool.get());
    // The window may already be split, so the box tool and the second view are matched to its
    // present mode here.
    OnSplitModeChanged(DataView::eSplitMode(window->SplitMode()));
}

void SimpleFilter::OnDisconnectImageWindow()
{
    DataView::ImageWindow* window = ImageWindow();
    if (window) {
        if (m_slaveView && m_slavePyramid && m_slaveView->IsConnected(m_slavePyramid.get())) {
            if (IsTabbedSecondShown())
                SelectFirstTab();
            // Must come before the next line, which destroys the pyramid that the view is still
            // connected to.
            m_slaveView->Disconnect(m_slavePyramid.get());
            m_slavePyramid = std::make_unique<DataPyramid>();
            // Makes the next InitSlavePyramid fill the new, empty pyramid.
            m_slaveState = SlaveNone;
        }
        m_slaveView = nullptr;
        // The preview pyramid is only disconnected, not discarded: ShowPreviewPyramid can connect
        // it to a view again.
        if (m_previewView && m_previewPyramid && m_previewView->IsConnected(m_previewPyramid.get()))
            m_previewView->Disconnect(m_previewPyramid.get());
        m_previewView = nullptr;
        window->SetTool(nullptr);
        if (WorkSpace* ws = rwWorkSpace())
            ws->SetFreezeNavigator(false);
    }
    ThreadFilterUI::OnDisconnectImageWindow();
}

void SimpleFilter::EnableBoxTool(bool on)
{
    // Set when switching off as well, so the next PlaceBox checks an old box against the area
    // visible by then.
    setFlag(BoxRecentre, true);
    m_boxTool->setEnabled(on, !on);
}

void SimpleFilter::OnSplitModeChanged(DataView::eSplitMode mode)
{
    if (m_state > Result)
        return;
    DataView::ImageWindow* window = ImageWindow();
    // Includes the test for a window, so code that runs only when this is true may use the pointer
    // directly.
    const bool tabbed = window && mode == DataView::SplitModeTabbed;
    if (hasFlag(FixedBox) && !(window && mode >= DataView::SplitModeDivided)) {
        if (!m_boxTool->IsEnabled())
            EnableBoxTool(true);
        if (!tabbed)
            return;
        // Moving the mouse may bring up the second tab only once there is a complete result to
        // show in it.
        window->SetMouseAutoSwitchTabs(hasFlag(FullResult));
        if (hasFlag(FullResult))
            InitSlavePyramid(DataView::SplitModeTabbed);
        else if (window->ActiveViewportIndex() == DataView::SplitMaster)
            DefferedUpdate();
        return;
    }
    // No box, or a side-by-side split where the previews cover the whole visible area.
    if (m_boxTool->IsEnabled())
        EnableBoxTool(false);
    if (tabbed)
        window->SetMouseAutoSwitchTabs(true);
    // The second view still holds the box mode's result; outside that mode it has to show the
    // source again.
    if (m_slaveState == SlaveTabbedBox && m_sourcePyramid && !m_sourcePyramid->isEmpty())
        InitSlavePyramid(mode);
    DefferedUpdate();
}

void SimpleFilter::OnSplitTabbedIndexChanged(DataView::eSplitIndex index)
{
    if (m_state > Result)
        return;
    if (hasFlag(FixedBox) && !IsSideBySide() && index == DataView::SplitSlave && !hasFlag(FullResult)) {
        // The second tab may show only a complete result.
        CalcResult();
        return;
    }
    if (const DataView::ImageWindow* window = ImageWindow(); window && window->ActiveViewportIndex() == 0)
        DefferedUpdate();
}

void SimpleFilter::PreviewFixedBoxChanged(QRect r)
{
    // QRect's right and bottom are the last pixels inside, while RectT ends one past them. The
    // offset turns image coordinates into data coordinates: left 10 and right 109 with an offset
    // of 4 give 6 and 106, still 100 wide.
    m_box = RectT<int>(r.left() - m_dataOffset.x, r.top() - m_dataOffset.y, r.right() + 1 - m_dataOffset.x,
        r.bottom() + 1 - m_dataOffset.y);
    if (hasFlag(FixedBox) && WindowSplitMode() <= DataView::SplitModeTabbed)
        RequestJob();
}

// ---- the second view ----------------------------------------------------------------------------

void SimpleFilter::InitSlavePyramid(int mode)
{
    if (!m_slavePyramid)
        m_slavePyramid = std::make_unique<DataPyramid>();
    const WorkSpace* ws = workSpace();
    if (m_source.channelCount() == 0 || mode == 0 || !ws || !ws->Document()) {
        m_slaveState = SlaveNone;
        return;
    }
    const SizeT<int> docSize = ws->Document()->GetSize();
    const PixelPlane shown = ShownPlane(m_source);
    const DataStorage::ChannelSet channels = shown.channelSet(DataStorage::FilterAll);
    // The pyramid is reused only while size, channels, channel type and profile all match what is
    // to be shown.
    const bool fits = m_slavePyramid->size() == docSize && m_slavePyramid->levelCount() > 0
        && m_slavePyramid->level(0).channelSet(DataStorage::FilterAll) == channels
        && int(m_slavePyramid->level(0).channelType(DataStorage::ChNone)) == shown.commonType()
        && m_slavePyramid->profile() == shown.profile();
    if (!fits) {
        // The kept result plane has the old layout too, so it goes along with the pyramid.
        m_slavePlane = PixelPlane();
        if (m_source.size() == docSize && !hasFlag(FixedBox)) {
            if (m_dataOffset == PointT<int>())
                *m_slavePyramid = shown;
            else
                *m_slavePyramid = SourceAtOffset(docSize);
            m_slaveState = SlaveSource;
            return;
        }
        *m_slavePyramid = DataPyramid(channels, shown.commonType(), docSize, shown.profile());
    }
    if (mode == DataView::SplitModeTabbed && hasFlag(FixedBox)) {
        // HandleFinished calls this before it sets the state back to Ready, so the new result is
        // picked up here. Later calls in box mode find it in m_slavePlane.
        if (m_state == Result) {
            // The full result, as the result plane holds it.
            PixelPlane plane(channels, shown.commonType(), docSize, shown.profile());
            PixelPlane from;
            if (m_result.channelCount() > 0)
                from = ShownPlane(m_result);
            if (from.channelCount() > 0)
                DataStorage::copy(plane, from, channels, m_source.rect(), m_dataOffset);
            m_slavePlane = plane;
        } else if (m_slaveState == SlaveTabbedBox) {
            return;
        }
        // HandleFinished sets FullResult before calling, and only if the computed region is
        // exactly the work rectangle; a partial result never gets into the pyramid here.
        if (hasFlag(FullResult) && m_slavePlane.channelCount() > 0)
            m_slavePyramid->FastUpdate(m_slavePlane, tRegion<int>(m_slavePlane.rect()));
        m_slaveState = SlaveTabbedBox;
        return;
    }
    // In state SlaveSource the pyramid is left as it is. m_slavePlane is not cleared, so a return
    // to the box mode can show the full result again.
    if (m_slaveState == SlaveNone || m_slaveState == SlaveTabbedBox) {
        *m_slavePyramid = SourceAtOffset(docSize);
        m_slaveState = SlaveSource;
    }
}

// The source placed in a plane of the document's size, as the second view shows it.
PixelPlane SimpleFilter::SourceAtOffset(const SizeT<int>& size) const
{
    const PixelPlane shown = ShownPlane(m_source);
    const DataStorage::ChannelSet channels = shown.channelSet(DataStorage::FilterAll);
    PixelPlane plane(channels, shown.commonType(), size, shown.profile());
    DataStorage::copy(plane, shown, channels, shown.rect(), m_dataOffset);
    return plane;
}

PixelPlane SimpleFilter::ShownPlane(const PixelPlane& data) const
{
    PixelPlane shown;
    // A mask or selection is shown as a plane of its own with the single channel filed as alpha.
    // If the data lacks that channel, the plane stays without channels, which callers test with
    // channelCount.
    if (EditedData() == eEditedData::Colour)
        shown = data;
    else if (const DataStorage::DataChannel* channel = data.channelReadOnly(EditedChannel()))
        shown = PixelPlane(*channel, DataStorage::ChAlpha);
    shown.setProfile(ShownProfile(shown.channelSet(DataStorage::FilterAll)));
    return shown;
}

PixelPlane::ProfilePtr SimpleFilter::ShownProfile(const DataStorage::ChannelSet& channels) const
{
    // The source's own profile wins, then the layer's, then the registered one for the colour
    // space. The result can be null, when there is no registry or it has no name for that space,
    // so callers must allow for it.
    if (m_source.profile())
        return m_source.profile();
    // Colour data that a mode took untagged still holds the layer's values.
    if (EditedData() == eEditedData::Colour && !m_originConverted && m_initRaster
        && m_initRaster->RasterPlane().profile())
        return m_initRaster->RasterPlane().profile();
    DataStorage::cManagerCMM_Profile* registry = DataStorage::ManagerCMM_Profile();
    if (!registry)
        return PixelPlane::ProfilePtr();
    const QString name = registry->ProfileName(channels.colorSpace());
    return name.isEmpty() ? PixelPlane::ProfilePtr() : registry->Get(name);
}

// ---- deferred update ----------------------------------------------------------------------------

void SimpleFilter::timerEvent(QTimerEvent* event)
{
    // While the window's own deferred update is pending, it will call OnViewportDefferedUpdate.
    if (IsDeferredTimer(event->timerId()) && ImageWindow() && ImageWindow()->HasDefferedUpdate()) {
        // Drops the filter's own timer, as otherwise one change would lead to two updates.
        CancelDeferredUpdate();
        return;
    }
    ThreadFilterUI::timerEvent(event);
}

} // namespace Nuvra::Document::Filters
