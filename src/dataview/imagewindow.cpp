// Construction, attachment of tool, filter and navigator, scroll bars, the deferred update and the
// split API of the image window.

#include "dataview/imagewindow.h"
#include "dataview/inputdispatch.h"

#include "dataview/abstractfilter.h"
#include "dataview/abstracttool.h"
#include "dataview/assistant.h"
#include "dataview/imagewindowlayout.h"
#include "dataview/multiviewport.h"
#include "dataview/navigator.h"
#include "gpu/fastviewport.h"
#include "gui/base/stylelink.h"
#include "gui/buttons/nuvrastyledpushbtab.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QPaintEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QScrollBar>

#include <cmath>

namespace Nuvra::DataView {

using GPU::FastViewport;

namespace {

int roundHalfAway(double v)
{
    const double r = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    // NaN is the one value that differs from itself. It is mapped to 0 before the cast, since
    // converting it to int is undefined.
    if (!(r == r))
        return 0;
    // Converting a double outside the int range is undefined too, so huge or infinite values stop
    // at the nearest int limit first.
    return int(std::clamp(r, double(INT_MIN), double(INT_MAX)));
}

// Sets scroll-bar values without letting the bar report them back.
void setQuietly(QScrollBar* bar, int minimum, int maximum, int value, int page, int single)
{
    // valueChanged is connected to UpdateViewport(), which would turn the rounded bar value back
    // into a pivot and disturb the view that was just measured. The earlier blocked state is kept
    // and put back, so a caller that had already blocked the bar still finds it blocked.
    const bool blocked = bar->blockSignals(true);
    // An image smaller than the view gives a negative maximum. Raising it to the minimum leaves an
    // empty range, so there is nothing to scroll.
    bar->setRange(minimum, std::max(minimum, maximum));
    // The range has to be in place first, because the bar clamps a value to the range it has at
    // that moment.
    bar->setValue(value);
    bar->setPageStep(page);
    bar->setSingleStep(single);
    bar->blockSignals(blocked);
}

// Masks hold one bit per split index: index 1 is tested against bit value 2. SplitNoView is turned
// down before the shift, so it matches no mask.
bool maskContains(int mask, eSplitIndex index)
{
    return index != SplitNoView && (mask & (1 << index)) != 0;
}

} // namespace

ImageWindow::ImageWindow(QWidget* parent)
    : SplitViewHost(parent)
{
    setObjectName(QStringLiteral("ImageWindow"));
    // Created without a parent, so no widget tree deletes it; the destructor does so by hand.
    m_multiViewport = new MultiViewport(nullptr);
    m_multiViewport->setObjectName(QStringLiteral("ImageWindowMuliViewport"));

    auto* master = new FastViewport(this);
    master->setObjectName(QStringLiteral("ImageWindowMasterViewport"));
    master->setFocus(Qt::OtherFocusReason);
    // Takes the window's state as it is now. Later changes arrive as MouseTrackingChange, which
    // event() hands on to the multi viewport.
    master->setMouseTracking(hasMouseTracking());
    m_multiViewport->SetViewport(SplitMaster, master);

    m_layout = new ImageWindowLayout(this, m_multiViewport);
    m_assistant = std::make_unique<Assistant>(this);
    m_layout->SetAssistant(m_assistant.get());
    m_input = std::make_unique<InputDispatch>(this);

    setAutoFillBackground(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::WheelFocus);
    // Focus given to the window lands on the master view, so keyboard input reaches the view and
    // not the frame around it.
    setFocusProxy(master);

    m_tabGroup = new QButtonGroup(this);
    // The button ids are the split indexes themselves, so the id reported by idClicked can go
    // straight to onTabClicked() as an index.
    m_tabGroup->addButton(m_layout->Tab(SplitSlave), SplitSlave);
    m_tabGroup->addButton(m_layout->Tab(SplitMaster), SplitMaster);
    m_layout->RetranslateTabs();
    // Picks the one-argument overload, which calls the other one with notify set to true: a click
    // by the user is reported to tool, filter and listeners.
    connect(m_tabGroup, &QButtonGroup::idClicked, this, qOverload<int>(&ImageWindow::onTabClicked));

    // Puts the bars in a defined state before their signals are connected.
    UpdateScrolls();

    for (QScrollBar* bar : { m_layout->HorizontalScrollBar(), m_layout->VerticalScrollBar() }) {
        connect(bar, &QScrollBar::valueChanged, this, &ImageWindow::UpdateViewport);
        connect(bar, &QScrollBar::sliderPressed, this, &ImageWindow::BeginDragScrolls);
        connect(bar, &QScrollBar::sliderReleased, this, &ImageWindow::EndDragScrolls);
    }
    connect(m_multiViewport, &MultiViewport::SetBaseImage, this, &ImageWindow::UpdateScrolls);
    connect(m_multiViewport, &MultiViewport::ImageZoomed, this, &ImageWindow::ImageZoomed);
    connect(m_multiViewport, &MultiViewport::ViewportSized, this, &ImageWindow::ViewportSized);
    connect(m_multiViewport, &MultiViewport::ViewportMoved, this, &ImageWindow::ViewportMoved);

    // A filter on the application object sees the events of every object in its thread, so
    // eventFilter() has to check which object an event belongs to before acting on it.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    GUI::StyleLink::connectLanguageChanged(this, SLOT(Retranslate()));
}

ImageWindow::~ImageWindow()
{
    // Taken off first, so that eventFilter() is not called through the application while the
    // objects it uses are being torn down.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // Goes through m_input, so it must come before the dispatch is destroyed; after the reset
    // below it would do nothing.
    SetLocalTool(0);
    m_input.reset();
    // The layout holds a plain pointer to the assistant and has to let go of it before the
    // assistant is deleted.
    m_layout->SetAssistant(nullptr);
    m_assistant.reset();
    if (m_defferedTimer != 0)
        killTimer(m_defferedTimer);
    m_defferedTimer = 0;
    // Must run while the multi viewport still exists, because the navigator was given a pointer to
    // it for syncing. The navigator is not owned and may outlive this window.
    SetNavigator(nullptr);
    // The views are children of this window: the multi viewport only schedules their deletion,
    // which the window's own teardown of its children makes moot.
    delete m_multiViewport;
    m_multiViewport = nullptr;
}

FastViewport* ImageWindow::MasterViewport() const
{
    // m_multiViewport is filled early in the constructor and cleared at the end of the destructor.
    // The null checks here and in the accessors below give calls outside that span a neutral
    // answer: no view, zoom 1, an empty rectangle.
    return m_multiViewport ? m_multiViewport->Viewport(SplitMaster) : nullptr;
}

FastViewport* ImageWindow::SlaveViewport() const
{
    return m_multiViewport ? m_multiViewport->Viewport(SplitSlave) : nullptr;
}

FastViewport* ImageWindow::ActiveViewport() const
{
    return m_multiViewport ? m_multiViewport->ActiveViewport() : nullptr;
}

FastViewport* ImageWindow::VisibleMasterViewport() const
{
    return m_multiViewport ? m_multiViewport->Viewport(m_multiViewport->VisibleMasterIndex()) : nullptr;
}

eSplitIndex ImageWindow::ActiveViewportIndex() const
{
    return m_multiViewport ? m_multiViewport->ActiveIndex() : SplitNoView;
}

void ImageWindow::SetAssistant(std::unique_ptr<Assistant> assistant)
{
    m_assistant = std::move(assistant);
    m_layout->SetAssistant(m_assistant.get());
}

// ---- Tool, filter and navigator ----

void ImageWindow::DisconnectTool()
{
    if (!m_tool)
        return;
    // The navigator goes before the window, the reverse of the order in SetTool(). m_tool itself
    // is left as it is; the caller replaces it.
    if (m_tool->ConnectedNavigator())
        m_tool->OnDisconnectNavigator();
    if (m_tool->ConnectedWindow())
        m_tool->OnDisconnectImageWindow();
}

void ImageWindow::SetTool(AbstractTool* tool)
{
    // The temporary tool ends even when the same tool is passed in again, so SetTool(Tool()) still
    // has an effect.
    SetLocalTool(0);
    if (tool == m_tool)
        return;
    DisconnectTool();
    m_tool = tool;
    if (!m_tool)
        return;
    m_tool->OnConnectImageWindow(this);
    // A tool is connected to a visible navigator only. For a hidden one the connection is left out
    // here, just as in SetFilter() and SetNavigator().
    if (m_navigator && m_navigator->isVisible())
        m_tool->OnConnectNavigator(m_navigator);
}

void ImageWindow::SetFilter(AbstractFilter* filter)
{
    SetLocalTool(0);
    // The tool is dropped before the filters are compared, so setting the current filter again
    // still leaves the window without a tool. A caller that wants both must set the filter first
    // and the tool after it.
    DisconnectTool();
    m_tool = nullptr;
    if (filter == m_filter)
        return;
    if (m_filter) {
        if (m_filter->ConnectedNavigator())
            m_filter->OnDisconnectNavigator();
        m_filter->OnDisconnectImageWindow();
    }
    m_filter = filter;
    if (!m_filter)
        return;
    // Window first, navigator second, as for tools, so that the filter already knows its window
    // when the navigator is attached.
    m_filter->OnConnectImageWindow(this);
    if (m_navigator && m_navigator->isVisible())
        m_filter->OnConnectNavigator(m_navigator);
}

void ImageWindow::SetNavigator(Navigator* navigator)
{
    if (navigator == m_navigator)
        return;
    if (m_navigator) {
        // Tool and filter leave the old navigator while m_navigator still points to it; the signal
        // connections and the sync pointer are undone after that.
        if (m_tool && m_tool->ConnectedNavigator())
            m_tool->OnDisconnectNavigator();
        if (m_filter && m_filter->ConnectedNavigator())
            m_filter->OnDisconnectNavigator();
        if (FastViewport* v = m_navigator->Viewport())
            disconnect(v, nullptr, this, nullptr);
        disconnect(m_navigator, nullptr, this, nullptr);
        m_navigator->SetSyncViewport(nullptr);
    }
    m_navigator = navigator;
    if (!m_navigator)
        return;
    // The navigator is not owned, so its deletion elsewhere has to clear the pointer kept here.
    connect(m_navigator, &QObject::destroyed, this, &ImageWindow::NavigatorDestoryed);
    if (FastViewport* v = m_navigator->Viewport())
        connect(v, &FastViewport::ViewportSized, this, &ImageWindow::NavigatorSized);
    m_navigator->SetSyncViewport(m_multiViewport);
    if (m_navigator->isVisible()) {
        // The ConnectedNavigator() tests keep a filter or tool that already has a navigator from
        // being connected a second time.
        if (m_filter && !m_filter->ConnectedNavigator())
            m_filter->OnConnectNavigator(m_navigator);
        if (m_tool && !m_tool->ConnectedNavigator())
            m_tool->OnConnectNavigator(m_navigator);
    }
}

void ImageWindow::NavigatorDestoryed(QObject* object)
{
    // When destroyed() is emitted, just the QObject part of the navigator is left. The pointer is
    // therefore compared and not used, and the viewport and sync calls that SetNavigator() makes
    // are left out.
    if (object != m_navigator)
        return;
    if (m_tool && m_tool->ConnectedNavigator())
        m_tool->OnDisconnectNavigator();
    if (m_filter && m_filter->ConnectedNavigator())
        m_filter->OnDisconnectNavigator();
    m_navigator = nullptr;
}

// ---- Temporary tool and cursor counts (the input dispatch drives them) ----

void ImageWindow::SetLocalTool(int mode)
{
    // The dispatch is created late in the constructor and reset early in the destructor. This call
    // and the forwarding ones below do nothing outside that time.
    if (m_input)
        m_input->SetLocalTool(mode);
}

void ImageWindow::SetGuideTool(AbstractTool* tool)
{
    if (m_input)
        m_input->SetGuideTool(tool);
}

void ImageWindow::HoldInput(bool hold)
{
    if (m_input)
        m_input->HoldInput(hold);
}

bool ImageWindow::IsInputHeld() const
{
    return m_input && m_input->IsInputHeld();
}

void ImageWindow::SetToolCursorVisible(bool show, bool temporary)
{
    if (m_input)
        m_input->SetToolCursorVisible(show, temporary);
}

// ---- View values ----

void ImageWindow::SetBgrColor(const QColor& colour)
{
    if (FastViewport* v = MasterViewport())
        v->SetBgrColor(colour);
    if (FastViewport* v = SlaveViewport())
        v->SetBgrColor(colour);
}

QColor ImageWindow::BgrColor() const
{
    const FastViewport* v = MasterViewport();
    return v ? v->BackgroundColor() : QColor();
}

bool ImageWindow::BaseImageExist() const
{
    return m_multiViewport && m_multiViewport->BaseImageExist();
}

IRect ImageWindow::BaseImageRect() const
{
    return m_multiViewport ? m_multiViewport->BaseImageRect() : IRect();
}

DPoint ImageWindow::ImageScale() const
{
    return m_multiViewport ? m_multiViewport->ImageScale() : DPoint(1, 1);
}

double ImageWindow::ImageZoom() const
{
    return m_multiViewport ? m_multiViewport->ImageZoom() : 1.0;
}

DPoint ImageWindow::ImagePivot() const
{
    return m_multiViewport ? m_multiViewport->ImagePivot() : DPoint(0, 0);
}

DRect ImageWindow::ImageViewRect(bool clip) const
{
    return m_multiViewport ? m_multiViewport->ImageViewRect(clip) : DRect();
}

DPoint ImageWindow::Image2Viewport(const DPoint& p) const
{
    return m_multiViewport ? m_multiViewport->Image2Viewport(p, true) : DPoint(0, 0);
}

DPoint ImageWindow::Viewport2Image(const DPoint& p) const
{
    return m_multiViewport ? m_multiViewport->Viewport2Image(p, true) : DPoint(0, 0);
}

IRect ImageWindow::Image2Viewport(const IRect& r) const
{
    if (!m_multiViewport)
        return IRect();
    const DRect d = m_multiViewport->Image2Viewport(DRect(r.left, r.top, r.right, r.bottom), true);
    // The four edges are rounded one by one, not position and size. Rectangles that share an edge
    // in the image therefore still share it in the view, though their widths may differ by a
    // pixel: at scale 1.5 with no offset, 0..1 becomes 0..2 and 1..2 becomes 2..3.
    return IRect(roundHalfAway(d.left), roundHalfAway(d.top), roundHalfAway(d.right), roundHalfAway(d.bottom));
}

IRect ImageWindow::Viewport2Image(const IRect& r) const
{
    if (!m_multiViewport)
        return IRect();
    const DRect d = m_multiViewport->Viewport2Image(DRect(r.left, r.top, r.right, r.bottom), true);
    return IRect(roundHalfAway(d.left), roundHalfAway(d.top), roundHalfAway(d.right), roundHalfAway(d.bottom));
}

bool ImageWindow::ImageLargerViewport() const
{
    if (!m_multiViewport)
        return false;
    const ISize view = m_multiViewport->size();
    const ISize image = m_multiViewport->BaseImageSize();
    // One dimension is enough, and an image exactly as large as the view does not count as larger.
    return view.width < image.width || view.height < image.height;
}

// ---- Zoom and pivot slots ----

void ImageWindow::Reset()
{
    if (!m_multiViewport)
        return;
    m_multiViewport->Reset();
    // Asking is cheap even if nothing moved: timerEvent() compares the view with the last one
    // reported and stays silent when they are equal. The other zoom and pivot slots below follow
    // the same pattern.
    RequestDefferedUpdate(FastDefferedDelay);
}

void ImageWindow::FitRect2Viewport(const IRect& rect, bool limit)
{
    if (!m_multiViewport)
        return;
    m_multiViewport->FitRect2Viewport(rect, limit);
    RequestDefferedUpdate(FastDefferedDelay);
}

void ImageWindow::Fit2Viewport(bool limit)
{
    if (!m_multiViewport)
        return;
    m_multiViewport->Fit2Viewport(limit);
    RequestDefferedUpdate(FastDefferedDelay);
}

void ImageWindow::FitWidth2Viewport(bool limit)
{
    if (!m_multiViewport)
        return;
    m_multiViewport->FitWidth2Viewport(limit);
    RequestDefferedUpdate(FastDefferedDelay);
}

void ImageWindow::FitHeight2Viewport(bool limit)
{
    if (!m_multiViewport)
        return;
    m_multiViewport->FitHeight2Viewport(limit);
    RequestDefferedUpdate(FastDefferedDelay);
}

void ImageWindow::FitFilled2Viewport(bool limit)
{
    if (!m_multiViewport)
        return;
    m_multiViewport->FitFilled2Viewport(limit);
    RequestDefferedUpdate(FastDefferedDelay);
}

void ImageWindow::SetImagePivot(const DPoint& pivot, bool skipUnchanged)
{
    if (!m_multiViewport)
        return;
    m_multiViewport->SetImagePivot(pivot, skipUnchanged);
    RequestDefferedUpdate(FastDefferedDelay);
}

void ImageWindow::SetImageZoom(double zoom, bool limit)
{
    if (!m_multiViewport)
        return;
    m_multiViewport->SetImageZoom(zoom, limit);
    RequestDefferedUpdate(FastDefferedDelay);
}

void ImageWindow::SetImagePivotZoom(const DPoint& pivot, double zoom, bool limit)
{
    if (!m_multiViewport)
        return;
    m_multiViewport->SetImagePivotZoom(pivot, zoom, limit);
    RequestDefferedUpdate(FastDefferedDelay);
}

void ImageWindow::SetImageScale(const DPoint& scale, bool limit)
{
    if (!m_multiViewport)
        return;
    m_multiViewport->SetImageScale(scale, limit);
    RequestDefferedUpdate(FastDefferedDelay);
}

void ImageWindow::SetImagePivotScale(const DPoint& pivot, const DPoint& scale, bool limit)
{
    if (!m_multiViewport)
        return;
    m_multiViewport->SetImagePivotScale(pivot, scale, limit);
    RequestDefferedUpdate(FastDefferedDelay);
}

// ---- Scroll bars ----

void ImageWindow::UpdateScrolls()
{
    QScrollBar* hbar = m_layout->HorizontalScrollBar();
    QScrollBar* vbar = m_layout->VerticalScrollBar();
    if (!m_multiViewport || !m_multiViewport->BaseImageExist()) {
        // Without an image the bars are emptied quietly, since a change of value would otherwise
        // call UpdateViewport().
        for (QScrollBar* bar : { hbar, vbar }) {
            const bool blocked = bar->blockSignals(true);
            bar->setRange(0, 0);
            bar->blockSignals(blocked);
        }
        return;
    }
    const ISize view = m_multiViewport->size();
    const DPoint virt = m_multiViewport->VirtImageSize();
    // The view position of the image's top left corner, which is negative once the view is
    // scrolled to the right or down. Negated, it is the scroll position.
    const DPoint origin = m_multiViewport->Image2Viewport(DPoint(0, 0), false);
    const DPoint scale = m_multiViewport->ImageScale();
    // Everything is scaled by ScrollUnits so that the integer bars keep hundredths of a view
    // pixel. Take a view 800 wide, an image 2000 wide on screen and an origin of -300: the value
    // is 30000, the page 80000 and the range 0 to 200000 - 80000 = 120000.
    const int vw = roundHalfAway(ScrollUnits * virt.x);
    const int vh = roundHalfAway(ScrollUnits * virt.y);
    const int x = roundHalfAway(-ScrollUnits * origin.x);
    const int y = roundHalfAway(-ScrollUnits * origin.y);
    // A single step is one image pixel at the current scale. At a scale of 0.001 that would round
    // to 0 and the arrows would stop working, hence the minimum of 1.
    const int sx = std::max(1, roundHalfAway(ScrollUnits * scale.x));
    const int sy = std::max(1, roundHalfAway(ScrollUnits * scale.y));
    // The cast makes the product a double, so a large view cannot overflow int before
    // roundHalfAway() clamps it.
    const int pw = roundHalfAway(double(ScrollUnits) * view.width);
    const int ph = roundHalfAway(double(ScrollUnits) * view.height);
    if (m_assistant)
        m_assistant->Update(true, true, true);
    setQuietly(hbar, 0, vw - pw, x, pw, sx);
    setQuietly(vbar, 0, vh - ph, y, ph, sy);
}

void ImageWindow::UpdateViewport()
{
    if (!m_multiViewport || !m_multiViewport->BaseImageExist())
        return;
    const ISize view = m_multiViewport->size();
    const DPoint scale = m_multiViewport->ImageScale();
    // Read into doubles so that the division by ScrollUnits below keeps its fraction.
    const double hv = m_layout->HorizontalScrollBar()->value();
    const double vv = m_layout->VerticalScrollBar()->value();
    // The inverse of UpdateScrolls(): scroll position plus half the view is the centre in view
    // pixels, and dividing by the scale gives image coordinates. With a value of 30000, a view 800
    // wide and scale 2 this is (300 + 400) / 2 = 350.
    const DPoint pivot(
        (hv / ScrollUnits + view.width / 2.0) / scale.x, (vv / ScrollUnits + view.height / 2.0) / scale.y);
    // A resulting ViewportMoved leads back to UpdateScrolls(), which sets the bars with their
    // signals blocked, and so the circle ends there.
    m_multiViewport->SetImagePivot(pivot, true);
    // While a slider is held no update is requested from here; EndDragScrolls() asks for one on
    // release. Wheel and arrow moves take the slower delay, so that a run of them is gathered into
    // fewer updates.
    if (!m_draggingScrolls)
        RequestDefferedUpdate(SlowDefferedDelay);
}

void ImageWindow::BeginDragScrolls()
{
    m_draggingScrolls = true;
}

void ImageWindow::EndDragScrolls()
{
    m_draggingScrolls = false;
    // Makes up for the requests held back during the drag, with the short delay because the
    // position is now final.
    RequestDefferedUpdate(FastDefferedDelay);
}

// ---- View notifications ----

int ImageWindow::ToolMask() const
{
    // An active temporary tool hides the regular one here; its mask is used even if it is 0.
    const AbstractTool* t = m_temporaryActive && m_temporaryTool ? m_temporaryTool : m_tool;
    return t ? t->NotifyViewportMask() : 0;
}

int ImageWindow::FilterMask() const
{
    return m_filter ? m_filter->SupportedViewports() : 0;
}

template <class T, class F> void ImageWindow::NotifyTools(T&& toolCall, F&& filterCall)
{
    // Temporary and regular tool are both told, and any nonzero mask will do, whichever view is
    // active. The deferred update in timerEvent() is stricter and wants the active view's bit.
    if (m_temporaryActive && m_temporaryTool && m_temporaryTool->NotifyViewportMask() != 0)
        toolCall(m_temporaryTool);
    if (m_tool && m_tool->NotifyViewportMask() != 0)
        toolCall(m_tool);
    if (m_filter && m_filter->SupportedViewports() != 0)
        filterCall(m_filter);
}

void ImageWindow::ImageZoomed(double zoom)
{
    // The bars are brought up to date before tool and filter hear of the change, so a callback
    // that reads them sees the new state. The move and size handlers keep the same order.
    UpdateScrolls();
    NotifyTools(
        [zoom](AbstractTool* t) { t->OnImageZoom(zoom); }, [zoom](AbstractFilter* f) { f->OnImageZoomed(zoom); });
}

void ImageWindow::ViewportMoved(const DPoint& pivot)
{
    UpdateScrolls();
    NotifyTools([&pivot](AbstractTool* t) { t->OnViewportMove(pivot); },
        [&pivot](AbstractFilter* f) { f->OnViewportMoved(pivot); });
}

void ImageWindow::ViewportSized(const ISize& size)
{
    UpdateScrolls();
    NotifyTools([&size](AbstractTool* t) { t->OnViewportSize(size); },
        [&size](AbstractFilter* f) { f->OnViewportSized(size); });
    // NoteViewportResized() has marked a resize, and this first size change starts the settle
    // timer in place of any shorter one. Later size changes find DefferedSettling and leave the
    // timer alone, so the 500 ms run from the first one.
    if (m_defferedState == DefferedResized) {
        if (m_defferedTimer != 0)
            killTimer(m_defferedTimer);
        m_defferedTimer = startTimer(ResizeSettleDelay);
        m_defferedState = DefferedSettling;
    }
}

void ImageWindow::NavigatorSized(const ISize& size)
{
    const eSplitIndex active = ActiveViewportIndex();
    // The temporary tool's mask decides for both tools while it is active. With no tool at all the
    // block is entered, but the checks inside it find nobody to call.
    const AbstractTool* decider = m_temporaryActive && m_temporaryTool ? m_temporaryTool : m_tool;
    if (!decider || maskContains(decider->NotifyViewportMask(), active)) {
        if (m_temporaryActive && m_temporaryTool)
            m_temporaryTool->OnNavigatorSize(size);
        if (m_tool)
            m_tool->OnNavigatorSize(size);
    }
    // The filter is judged by its own mask, whatever the tool's mask said.
    if (m_filter && maskContains(m_filter->SupportedViewports(), active))
        m_filter->OnNavigatorSized(size);
}

// ---- Deferred update ----

void ImageWindow::NoteViewportResized()
{
    // Leaves the state alone unless it is idle, so a resize during settling does not begin a new
    // wait.
    if (BaseImageExist() && m_defferedState == DefferedIdle)
        m_defferedState = DefferedResized;
}

void ImageWindow::EmitDefferedUpdate(bool slow)
{
    RequestDefferedUpdate(slow ? SlowDefferedDelay : FastDefferedDelay);
}

void ImageWindow::RequestDefferedUpdate(int delay)
{
    // A stream of requests thus cannot push the update back. With a delay of 30 ms and requests at
    // 0, 20 and 40 ms, the second is absorbed by the timer that fires at 30 and the third starts a
    // new one.
    if (m_defferedTimer != 0 && m_defferedState != DefferedSettling)
        return;
    // A settle timer is the exception: an explicit request replaces its long wait with the given
    // delay and ends the settling state.
    if (m_defferedState == DefferedSettling) {
        if (m_defferedTimer != 0)
            killTimer(m_defferedTimer);
        m_defferedTimer = 0;
        m_defferedState = DefferedIdle;
    }
    m_defferedTimer = startTimer(delay, Qt::PreciseTimer);
}

bool ImageWindow::HasDefferedUpdate() const
{
    FastViewport* v = ActiveViewport();
    if (m_defferedTimer == 0 || !v)
        return false;
    const DPoint s = v->ImageScale();
    // The same comparison as in timerEvent(), so a running timer that would find the view
    // unchanged does not count as a pending update.
    return v != m_lastViewport || s.x != m_lastScale[0] || s.y != m_lastScale[1]
        || !(v->ImageViewRect(nullptr, true) == m_lastViewRect);
}

void ImageWindow::timerEvent(QTimerEvent* e)
{
    // The second test covers the case without a timer of our own, where m_defferedTimer is 0.
    // Timers of the base class are passed on.
    if (e->timerId() != m_defferedTimer || m_defferedTimer == 0) {
        SplitViewHost::timerEvent(e);
        return;
    }
    // DefferedResized is kept as it is: if a short timer fires between the mark and the size
    // change, ViewportSized() can still start the settle timer.
    if (m_defferedState == DefferedSettling)
        m_defferedState = DefferedIdle;
    // Qt timers repeat until killed. Clearing the id before the callbacks lets a tool or filter
    // ask for another update from inside its own.
    killTimer(m_defferedTimer);
    m_defferedTimer = 0;
    FastViewport* v = ActiveViewport();
    if (!v) {
        // Forgetting the last view makes the next one count as changed, even if its scale and
        // rectangle are the old ones.
        m_lastViewport = nullptr;
        return;
    }
    const DPoint s = v->ImageScale();
    const DRect r = v->ImageViewRect(nullptr, true);
    if (v == m_lastViewport && s.x == m_lastScale[0] && s.y == m_lastScale[1] && r == m_lastViewRect)
        return;
    // Stored before anyone is told, so that HasDefferedUpdate() called from a callback compares
    // with the view being reported.
    m_lastViewport = v;
    m_lastScale[0] = s.x;
    m_lastScale[1] = s.y;
    m_lastViewRect = r;
    const int bit = 1 << ActiveViewportIndex();
    if (m_temporaryActive && m_temporaryTool && (m_temporaryTool->NotifyViewportMask() & bit))
        m_temporaryTool->OnDefferedViewUpdate();
    if (m_tool && (m_tool->NotifyViewportMask() & bit))
        m_tool->OnDefferedViewUpdate();
    if (m_filter && (m_filter->SupportedViewports() & bit))
        m_filter->OnViewportDefferedUpdate();
    // Sent for every changed view; the masks above limit the tool and filter calls but not this
    // signal.
    Q_EMIT DefferedUpdate();
}

// ---- Events ----

bool ImageWindow::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseTrackingChange:
        if (m_multiViewport)
            m_multiViewport->setMouseTracking(hasMouseTracking());
        return true;
    case QEvent::ContextMenu:
        // A context menu request from the mouse is ignored here and so goes on to the parent
        // widget. Requests from the keyboard, or under the custom policy, take the normal path
        // through the base class.
        if (static_cast<QContextMenuEvent*>(e)->reason() != QContextMenuEvent::Keyboard
            && contextMenuPolicy() != Qt::CustomContextMenu) {
            e->ignore();
            return true;
        }
        break;
    case QEvent::Paint:
        // The layout does the whole painting; the base class does not see the event, so
        // paintEvent() is not called.
        m_layout->OnPaint(static_cast<QPaintEvent*>(e));
        return true;
    default:
        break;
    }
    return SplitViewHost::event(e);
}

bool ImageWindow::eventFilter(QObject* object, QEvent* e)
{
    // The dispatch comes first, and an event it consumes goes no further: neither the resize
    // handling below nor the receiver sees it.
    if (m_input && m_input->Filter(object, e))
        return true;
    // What the input dispatch leaves: a view's resize moves the progress panel with it.
    if (e->type() == QEvent::Resize && m_multiViewport && m_multiViewport->FindIndexByObject(object) != SplitNoView) {
        // An event filter runs before the receiver handles the event, so the mark is set by the
        // time the view works on its new size.
        NoteViewportResized();
        if (m_layout->ProgressWidget() && m_layout->ProgressWidget()->isVisible())
            m_layout->RefreshProgressPosition();
    }
    return SplitViewHost::eventFilter(object, e);
}

// ---- Split API ----

int ImageWindow::SplitMode() const
{
    return m_multiViewport ? m_multiViewport->SplitMode() : SplitModeSingle;
}

int ImageWindow::SplitDirection() const
{
    return m_multiViewport ? m_multiViewport->SplitDirection() : SplitLeftRight;
}

bool ImageWindow::SplitSwapped() const
{
    return m_multiViewport && m_multiViewport->SplitSwapped();
}

void ImageWindow::SetSplitMode(int mode, int direction)
{
    // A mode change could replace the views under a temporary tool, so it is refused while one is
    // active. Modes outside the known range are dropped without a signal.
    if (m_temporaryActive || mode < SplitModeSingle || mode > SplitModeTwin)
        return;
    // Any direction other than SplitTopBottom counts as SplitLeftRight, so the cast sees valid
    // values only.
    const auto d = eSplitDirection(direction == SplitTopBottom ? SplitTopBottom : SplitLeftRight);
    // With the mode unchanged just the direction is applied. Tool and filter are not told, and the
    // signal is sent even if the direction was the same.
    if (mode == SplitMode()) {
        m_layout->SetSplitDirection(d);
        Q_EMIT SplitDirectionChanged(d);
        return;
    }
    m_layout->SetSplitMode(eSplitMode(mode), d);
    if (mode == SplitModeTabbed)
        update();
    // Tool and filter are called after the layout has switched, so they find the views of the new
    // mode; listeners to the signal come last.
    if (m_tool)
        m_tool->OnSplitModeChanged(eSplitMode(mode));
    if (m_filter)
        m_filter->OnSplitModeChanged(eSplitMode(mode));
    Q_EMIT SplitModeChanged(mode);
}

void ImageWindow::SetSplitSwapped(bool swapped)
{
    m_layout->SetSplitSwapped(swapped);
}

eSplitIndex ImageWindow::SplitTabbedIndex() const
{
    return m_layout->SplitTabbedIndex();
}

void ImageWindow::SetSplitTabbedIndex(eSplitIndex index, bool notify)
{
    if (index == SplitTabbedIndex())
        return;
    m_layout->SetSplitTabbedIndex(index, notify);
    if (SplitMode() == SplitModeTabbed)
        onTabClicked(index, notify);
}

void ImageWindow::onTabClicked(int index, bool notify)
{
    const eSplitIndex current = SplitTabbedIndex();
    // The click has already checked the other button. Checking the current tab again makes the
    // exclusive group release it.
    if (m_temporaryActive) {
        // Tabs stay as they are while a temporary tool has the input.
        m_layout->Tab(current)->setChecked(true);
        return;
    }
    // A click on the current tab changes nothing, and ids that are not one of the two views are
    // rejected before the cast to eSplitIndex.
    if (index == current || (index != SplitMaster && index != SplitSlave))
        return;
    m_layout->OnTabClicked(eSplitIndex(index));
    // Without notify the layout has switched, but tool, filter and signal stay silent.
    if (!notify)
        return;
    // Read after the layout's switch, so the masks are tested against the view that is active now.
    const eSplitIndex active = ActiveViewportIndex();
    if (m_tool && maskContains(m_tool->NotifyViewportMask(), active))
        m_tool->OnSplitTabbedIndexChanged(eSplitIndex(index));
    if (m_filter && maskContains(m_filter->SupportedViewports(), active))
        m_filter->OnSplitTabbedIndexChanged(eSplitIndex(index));
    Q_EMIT SplitTabbedIndexChanged(index);
}

void ImageWindow::OnMenuSplitDivider(QAction* action)
{
    if (action && m_layout->SplitterCanDrag())
        m_layout->SetDivideFactor(action->data().toInt() / 100.0);
}

// ---- Progress panel ----

void ImageWindow::SetProgressWidget(QWidget* widget, int delay)
{
    // Handing in the current panel again returns early and does not restart its delay.
    if (widget == m_layout->ProgressWidget())
        return;
    m_layout->SetProgressWidget(widget);
    m_pendingProgress = m_layout->ProgressWidget();
    // Counted up for a cleared panel too. If a panel gets serial 1, is cleared with 2 and returns
    // with 3, the first timer still holds 1 and does nothing.
    const unsigned serial = ++m_progressSerial;
    if (!m_pendingProgress)
        return;
    // The QPointer turns null if the panel is deleted while the delay runs, so the lambda does not
    // compare a stale address.
    QPointer<QWidget> expected(m_pendingProgress);
    // With this window as context the call is cancelled when the window is destroyed. A negative
    // delay counts as 0, which still waits for the event loop and does not show the panel from
    // inside this method.
    QTimer::singleShot(std::max(0, delay), this, [this, expected, serial] {
        // A panel replaced or cleared before its delay ran out is never shown, not even when the
        // same panel was handed in again meanwhile: that one waits for its own delay.
        if (expected && expected == m_layout->ProgressWidget() && serial == m_progressSerial)
            ShowProgressWidget();
    });
}

void ImageWindow::ShowProgressWidget()
{
    m_layout->ShowProgressWidget();
}

void ImageWindow::Retranslate()
{
    m_layout->RetranslateTabs();
    // SetAssistant() may have been given an empty pointer, so the assistant is tested before use.
    if (m_assistant)
        m_assistant->RetranslateActions();
}

} // namespace Nuvra::DataView
