// Frame composition and repaint scheduling. Every frame collects the view areas its items changed,
// clears the background where needed and paints only that region through a depth mask, unless a
// full redraw is due (requested, the navigator, or an image covering at most a ninth of the view).
// A tick that only steps the ants, to a phase drawn before with nothing else changed since, is
// shown from the pixels kept of that phase and draws nothing (keptticks.h).

#include "gpu/clipperitem.h"
#include "gpu/decoration.h"
#include "gpu/fastviewport.h"
#include "gpu/ogl/context.h"
#include "gpu/texturetools.h"
#include "gpu/viewsurface.h"
#include "platform/tsanannotate.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtWidgets/QApplication>

namespace Nuvra::GPU {

namespace {

constexpr unsigned FrameLineStyle = 0x1FFFF;

// Limits drawing to the frame's dirty region.
class sPartialDrawMask : public ClipperItem
{
public:
    sPartialDrawMask() { m_flags = ClipInside | ClipPartialMask; }
    void Init(const tRegion<int>& region)
    {
        m_region = region;
        const RectT<int>& b = region.BoundsBox();
        m_localBounds = RectT<double>(b.left, b.top, b.right, b.bottom);
        m_screenBounds = m_localBounds;
        m_flags &= ~unsigned(ClipBoundsStale);
    }
    void GetDirtyBackground(RectT<int>&, const RectT<int>&) override { }
    void PaintGPU(FastViewport* view, const tRegion<int>&) override { view->Draw_Clipper(m_region); }

private:
    tRegion<int> m_region;
};

QRegion qRegionOf(const tRegion<int>& region)
{
    QRegion result;
    for (const RectT<int>& r : region)
        result += QRect(r.left, r.top, r.width(), r.height());
    return result;
}

bool applicationActive()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive || QApplication::activeWindow() != nullptr;
}

// The view of a repaint request, copied into a call that the application's thread runs and that
// the requesting thread may destroy after it: Qt orders the two through the call's reference
// count, which the thread sanitizer cannot see, so the copy shows that order itself.
struct RepaintGuard
{
    explicit RepaintGuard(FastViewport* v)
        : view(v)
    {
    }
    // A copy made on the requesting thread is read on the application's.
    RepaintGuard(const RepaintGuard& other)
        : view(other.view)
    {
        NUVRA_TSAN_RELEASE(this);
    }
    ~RepaintGuard() { NUVRA_TSAN_ACQUIRE(this); }
    // Before the call reads the copy.
    void taken() const { NUVRA_TSAN_ACQUIRE(this); }
    // After the call has used the copy.
    void used() const { NUVRA_TSAN_RELEASE(this); }

    QPointer<FastViewport> view;
};

} // namespace

void FastViewport::StartTimer(int period)
{
    m_timerId = startTimer(period);
}

void FastViewport::KillTimer()
{
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

std::function<void()> FastViewport::FrameRequest()
{
    return [guard = RepaintGuard(this)] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [guard] {
                    guard.taken();
                    if (guard.view)
                        guard.view->Repaint(1);
                    guard.used();
                },
                Qt::QueuedConnection);
    };
}

void FastViewport::Repaint(int delay)
{
    if (!isVisible())
        return;
    if (m_sleeping && applicationActive())
        m_sleeping = false;
    if (IsValidGPU() && delay <= ImmediateDelay && !applicationActive()) {
        // Drawn at the next turn of the event loop, as the timer draws it in an active application.
        if (!m_paintAheadQueued) {
            m_paintAheadQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_paintAheadQueued = false;
                    if (isVisible() && !PaintAhead())
                        Invalidate();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    ++m_animationRequests;
    if (m_timerId) {
        if (2 * delay >= m_interval)
            return;
        KillTimer();
    } else {
        m_clockBase = m_clock.elapsed();
    }
    m_interval = delay;
    if (!m_sleeping)
        StartTimer(delay / 2);
}

void FastViewport::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_timerId) {
        GPUWidget::timerEvent(e);
        return;
    }
    const qint64 elapsed = m_clock.elapsed() - m_clockBase;
    if (elapsed < m_interval)
        return;
    const qint64 ticks = elapsed / RepaintInterval;
    m_clockBase += ticks * RepaintInterval;
    m_ticks += std::uint64_t(ticks);
    m_ticked = true;
    if (IsValidGPU() && applicationActive()) {
        if (!PaintAhead())
            Invalidate();
        return;
    }
    // An inactive application redraws nothing: the timer stops until it is activated again
    // (the GUI thread is never put to sleep for it).
    KillTimer();
    m_sleeping = true;
}

bool FastViewport::PaintAhead()
{
    // A frame before the surface's picture is made at the view's size (after a show, a resize or
    // a new context) goes through the surface's paint, which makes the picture first.
    const OGL::cContext* ctx = gpuContext();
    if (!SurfaceReadyGPU() || !ctx || ctx->initState() != 0 || !context() || testAttribute(Qt::WA_UpdatesDisabled)
        || (displayMode().windowed && (displayMode().width != width() || displayMode().height != height())))
        return false;
    if (!MakeCurrentGPU())
        return false;
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    const qreal dpr = devicePixelRatioF();
    gl->glViewport(0, 0, int(width() * dpr), int(height() * dpr));
    m_tickAhead = true;
    OnPaintGPU();
    m_tickAhead = false;
    // What was drawn is shown at once; nothing else of the window is drawn for it.
    PresentDrawnGPU();
    DoneCurrentGPU();
    return true;
}

void FastViewport::ApplicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive || !m_sleeping)
        return;
    m_sleeping = false;
    if (!m_timerId && isVisible()) {
        m_clockBase = m_clock.elapsed();
        StartTimer(m_interval / 2);
    }
}

void FastViewport::TestAndRunAnimations()
{
    m_ticked = false;
    if (m_animationRequests == 0) {
        KillTimer();
        return;
    }
    if (m_interval <= ImmediateDelay)
        m_interval = AnimationInterval;
    if (m_timerId && m_interval < FastAnimationLimit)
        return;
    if (m_timerId)
        KillTimer();
    else
        m_clockBase = m_clock.elapsed();
    m_interval = RepaintInterval;
    if (!m_sleeping)
        StartTimer(RepaintInterval / 2);
}

bool FastViewport::event(QEvent* e)
{
    if (e->type() == QEvent::Paint && QGuiApplication::screens().size() >= 2) {
        const QRect r(mapToGlobal(QPoint(0, 0)), size());
        if (r.topLeft() != QPoint(m_lastFramePos.x, m_lastFramePos.y)) {
            m_lastFramePos = PointT<int>(r.left(), r.top());
            int count = 0;
            for (QScreen* screen : QGuiApplication::screens())
                if (screen->geometry().intersects(r))
                    ++count;
            if (count >= 2 || count != m_screenCount) {
                m_screenCount = count;
                m_fullRepaint = true;
            }
        }
    }
    const bool result = GPUWidget::event(e);
    if (e->type() == QEvent::Hide) {
        KillTimer();
    } else if (e->type() == QEvent::Show) {
        m_fullRepaint = true;
        ShowBaseImage();
        Repaint(1);
    }
    return result;
}

void FastViewport::PrepareSchemes()
{
    if (!m_ants.ready)
        m_ants.ready = GenerateDiagonal(m_ants.texture, m_ants.size, m_ants.first, m_ants.second);
    if (!m_protected.ready)
        m_protected.ready = GenerateChess(m_protected.texture, m_protected.size, m_protected.first, m_protected.second);
    if (!m_transparency.ready)
        m_transparency.ready
            = GenerateChess(m_transparency.texture, m_transparency.size, m_transparency.first, m_transparency.second);
}

bool FastViewport::fillDrawItems(
    std::vector<sDrawItem>& list, DrawItemGPU* item, tRegion<int>& region, const RectT<int>& area)
{
    tRegion<int> dirty;
    if (!item->AddDirtyBackgroundGPU(this, dirty, area, m_ticked, m_animationRequests))
        return false;
    const bool changed = !dirty.isEmpty() && !item->DirtOnlyAntsSteps();
    sDrawItem entry { item, nullptr, {} };
    GPU::ClipperItem* clipper = item->ClipperItem();
    if (clipper && !clipper->LocalBounds().isEmpty()) {
        RectT<int> rect;
        clipper->GetDirtyBackground(rect, area);
        const RectT<int> bounds = dirty.BoundsBox();
        if (clipper->IsInside()) {
            const bool overlaps = !rect.isEmpty() && bounds.left < rect.right && rect.left < bounds.right
                && bounds.top < rect.bottom && rect.top < bounds.bottom;
            if (!overlaps)
                return changed;
            entry.clipper = clipper;
            entry.clipRect = rect;
        } else if (!rect.isEmpty()) {
            const RectT<int> cut = rect & bounds;
            if (!cut.isEmpty()) {
                entry.clipper = clipper;
                entry.clipRect = cut;
            }
        }
    }
    if (region.isEmpty())
        region = dirty;
    else
        for (const RectT<int>& r : dirty)
            region.Include(r);
    list.push_back(entry);
    return changed;
}

void FastViewport::paintDrawItems(std::vector<sDrawItem>& list, const tRegion<int>& region, GPU::ClipperItem*& active)
{
    for (const sDrawItem& entry : list) {
        if (!entry.item->CanPaintGPU(region))
            continue;
        if (entry.clipper != active) {
            if (entry.clipper) {
                const bool clear = !(entry.clipper->IsPartialMask() && active && active->IsPartialMask());
                Draw_Clipper_Beg(clear, entry.clipper->IsInside() ? 1.0f : 0.0f);
                entry.clipper->PaintGPU(this, tRegion<int>(entry.clipRect));
                Draw_Clipper_End();
            } else {
                Clipper_Stop();
            }
            active = entry.clipper;
        }
        entry.item->PaintGPU(this, region);
    }
}

void FastViewport::ScissorTo(const RectT<int>& r)
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    if (r.isEmpty()) {
        gl->glScissor(0, 0, 0, 0);
        return;
    }
    const qreal dpr = devicePixelRatioF();
    gl->glScissor(int(r.left * dpr), int((height() - r.bottom) * dpr), int(r.width() * dpr), int(r.height() * dpr));
}

void FastViewport::ClearOutside(const RectT<int>& V, const RectT<int>& I, const RectT<int>& clip)
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    const RectT<int> parts[4] = { { V.left, V.top, V.right, I.top }, { V.left, I.bottom, V.right, V.bottom },
        { V.left, I.top, I.left, I.bottom }, { I.right, I.top, V.right, I.bottom } };
    gl->glEnable(GL_SCISSOR_TEST);
    for (const RectT<int>& part : parts) {
        const RectT<int> r = part.isEmpty() ? part : part & clip;
        if (r.isEmpty())
            continue;
        ScissorTo(r);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }
    ScissorTo(clip);
}

FastViewport::FrameClears FastViewport::frameClears(const RectT<int>& V, const RectT<int>& I) const
{
    const SizeT<int> base = BaseImageSize();
    FrameClears c;
    c.drawable = !I.isEmpty() && base.width >= 1 && base.height >= 1;
    c.smaller = c.drawable && (I.width() < V.width() || I.height() < V.height());
    if (c.drawable && objectName() != QLatin1String(NavigatorName)) {
        const long long areaI = (long long)I.width() * I.height();
        const long long areaV = (long long)V.width() * V.height();
        if (!c.smaller) {
            c.background = m_fullRepaint;
        } else {
            c.small = SmallImageFactor * areaI <= areaV && !m_fullRepaint;
            c.all = c.small || m_fullRepaint;
        }
    }
    return c;
}

bool FastViewport::collectFrame(
    tRegion<int>& region, FrameClears& clears, const RectT<int>& V, const RectT<int>& I, tRegion<int>& vacated)
{
    for (const RectT<int>& r : vacated)
        if (const RectT<int> inside = r & V; !inside.isEmpty())
            region.Include(inside);
    bool changed = !region.isEmpty();
    if (clears.drawable)
        for (DrawItemWO* item : m_items)
            changed = fillDrawItems(m_paintItems, item, region, I) || changed;
    for (Decoration* overlay : m_overlays)
        changed = fillDrawItems(m_paintOverlays, overlay, region, V) || changed;
    if (!clears.all || !clears.background)
        return changed;
    // A small image is cleared and drawn whole with each frame that changes it, but a tick that
    // only steps the ants draws their strips, as over a larger image, and one that steps nothing
    // draws nothing: drawn whole, neither would be a tick whose kept pixels can be shown, and each
    // would cost the view's pixels.
    if (clears.small && !changed) {
        clears.all = false;
        return false;
    }
    region.Include(V);
    return true;
}

void FastViewport::clearFrame(const FrameClears& clears, const RectT<int>& V, const RectT<int>& I,
    const tRegion<int>& region, const RectT<int>& box, bool wholeView)
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    // Nothing of the frame lies outside the region's bounds: the scissor keeps every clear (the
    // background's and the depth mask's) and every item's drawing to them, so that a small region
    // costs its own pixels, not the view's, and the rest of the kept frame stays as it was.
    if (!wholeView) {
        gl->glEnable(GL_SCISSOR_TEST);
        ScissorTo(box);
    }
    if (!clears.background)
        return;
    gl->glClearColor(m_background.red() / 255.0f, m_background.green() / 255.0f, m_background.blue() / 255.0f,
        m_background.alpha() / 255.0f);
    if (clears.all) {
        gl->glClear(GL_COLOR_BUFFER_BIT);
    } else {
        // Within the region's own rectangles: between them, the bounds hold what is drawn outside
        // the image (its black frame) and is not drawn again.
        for (const RectT<int>& r : region)
            ClearOutside(V, I, r & box);
        ScissorTo(box);
    }
    if (wholeView)
        gl->glDisable(GL_SCISSOR_TEST);
}

void FastViewport::OnPaintGPU()
{
    SyncAnimationTicks();
    PrepareSchemes();
    const RectT<int> V(0, 0, width(), height());
    const SizeT<int> base = BaseImageSize();
    RectT<int> I = Image2Viewport(RectT<int>(0, 0, base.width, base.height), nullptr);
    if (!I.isEmpty())
        I &= V;
    m_paintItems.clear();
    m_paintOverlays.clear();
    m_paintDrew = false;
    tRegion<int> vacated;
    std::swap(vacated, m_vacated);
    if (V.isEmpty()) {
        m_fullRepaint = false;
        TestAndRunAnimations();
        return;
    }
    FrameClears clears = frameClears(V, I);
    tRegion<int> region;
    const bool changed = collectFrame(region, clears, V, I, vacated);
    // A tick of only the ants' steps may be shown from their kept pixels instead of drawn.
    const KeptTicks::Plan tick = m_keptTicks.plan(SurfaceGPU(), AntsPhase(), qRegionOf(region), changed, m_tickAhead);
    for (const QRect& r : tick.catchUp)
        region.Include(RectT<int>(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()));
    m_fullRepaint = false;
    if (tick.shown || region.isEmpty()) {
        if (tick.shown)
            m_lastFrameRegion = region;
        TestAndRunAnimations();
        return;
    }
    const RectT<int> box = region.BoundsBox() & V;
    const bool wholeView = box == V && (region & V).area() == V.width() * V.height();
    clearFrame(clears, V, I, region, box, wholeView);
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
    if (!BeginScene()) {
        gl->glDisable(GL_SCISSOR_TEST);
        return;
    }
    m_lastFrameRegion = region;
    m_paintDrew = true;
    const ItemsPass pass { clears.drawable, clears.smaller, wholeView, I };
    if (!wholeView && region.count() > 1 && region.count() <= MaxScissoredRects) {
        // A few rectangles (a marching outline's sides) are drawn one by one, each under its own
        // scissor: the depth mask that clips the items to the rectangles would cost its clear and
        // a depth test of every pixel of their bounds.
        for (const RectT<int>& r : region) {
            ScissorTo(r);
            paintItems(pass, tRegion<int>(r), r);
        }
    } else {
        sPartialDrawMask imageMask;
        sPartialDrawMask overlayMask;
        // A region that is the whole view clips nothing, and one rectangle is clipped by the
        // scissor alone.
        if (!wholeView && region.count() > 1) {
            imageMask.Init(region);
            overlayMask.Init(region);
            maskUnclipped(m_paintItems, imageMask, region);
            maskUnclipped(m_paintOverlays, overlayMask, region);
        }
        paintItems(pass, region, box);
    }
    gl->glDisable(GL_SCISSOR_TEST);
    EndScene();
    m_keptTicks.drawn(SurfaceGPU(), tick);
    TestAndRunAnimations();
}

int FastViewport::AntsShift() const noexcept
{
    const std::uint64_t ms = (m_ticks * RepaintInterval) % AntsPeriodMs;
    return int(ms * PatternSize / AntsPeriodMs);
}

int FastViewport::AntsPhase() const noexcept
{
    return AntsShift() % (2 * FloorPowerOfTwo(m_ants.size, MaxDiagonalStripe));
}

bool FastViewport::ShowsKeptTicks() const
{
    const ViewSurface* surface = SurfaceGPU();
    return surface && surface->showsKept();
}

void FastViewport::maskUnclipped(std::vector<sDrawItem>& list, GPU::ClipperItem& mask, const tRegion<int>& region)
{
    for (sDrawItem& entry : list)
        if (!entry.clipper) {
            entry.clipper = &mask;
            entry.clipRect = region.BoundsBox();
        }
}

void FastViewport::paintItems(const ItemsPass& pass, const tRegion<int>& region, const RectT<int>& box)
{
    QOpenGLFunctions_2_1* gl = gpuContext()->gl();
    GPU::ClipperItem* active = nullptr;
    if (pass.drawable) {
        const RectT<int>& I = pass.image;
        if (pass.smaller) {
            const PointT<float> frame[5] = { { float(I.left - 1), float(I.top - 1) },
                { float(I.right), float(I.top - 1) }, { float(I.right), float(I.bottom) },
                { float(I.left - 1), float(I.bottom) }, { float(I.left - 1), float(I.top - 1) } };
            Draw_LineOverlay(frame, 5, true, Qt::black, FrameLineStyle, 1.0f);
            gl->glEnable(GL_SCISSOR_TEST);
            ScissorTo(I & box);
        }
        paintDrawItems(m_paintItems, region, active);
        if (pass.smaller) {
            if (pass.wholeView)
                gl->glDisable(GL_SCISSOR_TEST);
            else
                ScissorTo(box);
        }
    }
    paintDrawItems(m_paintOverlays, region, active);
    if (active)
        Clipper_Stop();
}

QRegion FastViewport::DrawnRegionGPU() const
{
    return m_paintDrew ? qRegionOf(m_lastFrameRegion) : QRegion();
}

} // namespace Nuvra::GPU
