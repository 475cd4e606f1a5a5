// Synchronisation of the master and slave views, the combined view of divided mode and the fit
// operations. A view's pivot and scale setters emit its notifications synchronously back into this
// object; the sync driver marks the view being moved so that those echoes are told apart.

#include "dataview/multiviewport.h"

#include "dataview/imagewindow.h"
#include "gpu/fastviewport.h"
#include "gpu/imagescale.h"

#include <algorithm>
#include <cmath>

namespace Nuvra::DataView {

using GPU::FastViewport;

namespace {

// Treats a missing view like one without an image, so callers can pass a slot of m_views without a
// null check of their own.
bool imageEmpty(const FastViewport* v)
{
    return !v || v->BaseImageSize().isEmpty();
}

ISize widgetSize(const FastViewport* v)
{
    return v ? ISize(v->width(), v->height()) : ISize(0, 0);
}

// Both sides of b must be non-zero; the callers test both images with imageEmpty first. 4000x3000
// over 2000x1500 gives (2, 2), the factor that turns a scale for image a into the scale that shows
// image b at the same size.
DPoint sizeRatio(const ISize& a, const ISize& b)
{
    return DPoint(double(a.width) / b.width, double(a.height) / b.height);
}

DPoint mul(const DPoint& a, const DPoint& b)
{
    return DPoint(a.x * b.x, a.y * b.y);
}

DPoint div(const DPoint& a, const DPoint& b)
{
    return DPoint(a.x / b.x, a.y / b.y);
}

// Mirrors negative values through the positive branch, so 2.5 gives 3 and -2.5 gives -3.
double roundHalfAway(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// What the view centre lies away from the combined view's centre, in view pixels.
DPoint centreShift(const ISize& viewSize, const DRect& combined)
{
    // A view 400 wide at the left of a combined view spanning 0 to 1000 has its centre at 200 and
    // the combined centre at 500, so the shift is +300.
    return DPoint((combined.left + combined.right) / 2.0 - viewSize.width / 2.0,
        (combined.top + combined.bottom) / 2.0 - viewSize.height / 2.0);
}

} // namespace

MultiViewport::MultiViewport(QObject* parent)
    : QObject(parent)
{
    // A single shot with interval 0 fires once control is back in the event loop, which lets a
    // burst of notifications collect before one synchronisation runs.
    m_syncTimer.setSingleShot(true);
    m_syncTimer.setInterval(0);
    connect(&m_syncTimer, &QTimer::timeout, this, &MultiViewport::OnSyncSyncViewportsTimer);
}

MultiViewport::~MultiViewport()
{
    if (m_syncTimer.isActive())
        m_syncTimer.stop();
    // This object owns its views. They are disconnected before deleteLater because they outlive
    // this call until the event loop deletes them, and must not notify a destroyed object.
    for (FastViewport*& v : m_views) {
        if (v) {
            disconnect(v, nullptr, this, nullptr);
            v->deleteLater();
        }
        v = nullptr;
    }
}

// Takes ownership of the view and gives up the previous one, which is disconnected and deleted
// later. A null view just empties the slot.
void MultiViewport::SetViewport(eSplitIndex index, FastViewport* view)
{
    if (index != SplitMaster && index != SplitSlave)
        qFatal("MultiViewport::SetViewport: invalid view index %d", int(index));
    FastViewport*& slot = m_views[index];
    // Installing the same view again must stop here, otherwise the code below would schedule the
    // view for deletion and then keep it.
    if (slot == view)
        return;
    if (slot) {
        disconnect(slot, nullptr, this, nullptr);
        slot->deleteLater();
    }
    slot = view;
    if (!view)
        return;
    connect(view, &FastViewport::SetBaseImage, this, &MultiViewport::OnSetBaseImage);
    connect(view, &FastViewport::ImageZoomed, this, &MultiViewport::OnImageZoomed);
    connect(view, &FastViewport::ViewportSized, this, &MultiViewport::OnViewportSized);
    connect(view, &FastViewport::ViewportMoved, this, &MultiViewport::OnViewportMoved);
    // The slave's scheme changes are not listened to: the background colour flows from master to
    // slave, in OnEffectSchemeChanged.
    if (index == SplitMaster)
        connect(view, &FastViewport::EffectSchemeChanged, this, &MultiViewport::OnEffectSchemeChanged);
}

FastViewport* MultiViewport::Viewport(eSplitIndex index) const
{
    return (index == SplitMaster || index == SplitSlave) ? m_views[index] : nullptr;
}

eSplitIndex MultiViewport::FindIndexByObject(const QObject* object) const
{
    // Without this test a null object, such as sender() outside a signal, would match an empty
    // slot and pass for a view.
    if (!object)
        return SplitNoView;
    if (object == m_views[0])
        return SplitMaster;
    if (object == m_views[1])
        return SplitSlave;
    return SplitNoView;
}

eSplitIndex MultiViewport::VisibleMasterIndex() const noexcept
{
    return m_splitMode == SplitModeTabbed ? m_activeIndex : SplitMaster;
}

// Prefers the active view, then the master, then the slave. In tabbed mode there is no fallback,
// as the other view is not the one being shown.
eSplitIndex MultiViewport::ActiveNotEmptyIndex() const
{
    if (!imageEmpty(Viewport(m_activeIndex)))
        return m_activeIndex;
    if (m_splitMode == SplitModeTabbed)
        return SplitNoView;
    if (!imageEmpty(m_views[0]))
        return SplitMaster;
    // If the slave is the active view, the first test has already found it empty.
    if (m_activeIndex != SplitSlave && !imageEmpty(m_views[1]))
        return SplitSlave;
    return SplitNoView;
}

// Picks the view whose image and scale stand for the whole object. The result may be null while
// the index is still filled in, so callers test the pointer.
FastViewport* MultiViewport::ReferenceViewport(eSplitIndex* index) const
{
    const eSplitIndex i = m_splitMode == SplitModeTabbed ? m_activeIndex : SplitMaster;
    if (index)
        *index = i;
    return Viewport(i);
}

ISize MultiViewport::BaseImageSize() const
{
    const FastViewport* v = ReferenceViewport();
    return v ? v->BaseImageSize() : ISize(0, 0);
}

IRect MultiViewport::BaseImageRect() const
{
    const ISize s = BaseImageSize();
    return IRect(0, 0, s.width, s.height);
}

DPoint MultiViewport::VirtImageSize() const
{
    const FastViewport* v = ReferenceViewport();
    return v ? v->VirtImageSize() : DPoint(0, 0);
}

DPoint MultiViewport::ImageScale() const
{
    const FastViewport* v = ReferenceViewport();
    return v ? v->ImageScale() : DPoint(1, 1);
}

double MultiViewport::ImageZoom() const
{
    const FastViewport* v = ReferenceViewport();
    return v ? v->ImageZoom() : 1.0;
}

DPoint MultiViewport::ImagePivot() const
{
    // In divided mode the master's own pivot is the centre of its part alone; the centre of the
    // combined view is kept apart in m_unitPivot.
    if (Divided())
        return m_unitPivot;
    const FastViewport* v = ReferenceViewport();
    return v ? v->ImagePivot() : DPoint(0, 0);
}

// Adds the views' extents along the split and takes the larger one across it: 400x600 beside
// 600x600 gives 1000x600.
ISize MultiViewport::size() const
{
    if (!Divided())
        return widgetSize(ReferenceViewport());
    const ISize a = widgetSize(m_views[0]);
    const ISize b = widgetSize(m_views[1]);
    if (m_splitDirection == SplitTopBottom)
        return ISize(std::max(a.width, b.width), a.height + b.height);
    return ISize(a.width + b.width, std::max(a.height, b.height));
}

DRect MultiViewport::vmrect(eSplitIndex index) const
{
    return vmrect(index, widgetSize(Viewport(index)), size());
}

DRect MultiViewport::vmrect(eSplitIndex index, const ISize& own, const ISize& combined) const
{
    DPoint origin(0, 0);
    // The first placed view shares its origin with the combined view. The second one ends where
    // the combined view ends, so its origin is negative: 600 wide within 1000 gives a rectangle
    // from -400 to 600.
    if (index != FirstPlaced()) {
        if (m_splitDirection == SplitTopBottom)
            origin.y = own.height - combined.height;
        else
            origin.x = own.width - combined.width;
    }
    return DRect(origin.x, origin.y, origin.x + combined.width, origin.y + combined.height);
}

DPoint MultiViewport::Image2Viewport(const DPoint& p, bool own) const
{
    eSplitIndex index;
    const FastViewport* v = ReferenceViewport(&index);
    if (!v)
        return DPoint(0, 0);
    DPoint r = v->Image2Viewport(p, nullptr);
    // The view answers in its own coordinates; subtracting the origin of vmrect turns them into
    // combined ones. With an origin of -400, x = 50 in the master becomes 450. Own coordinates are
    // kept if asked for, but just while the reference view is also the active one.
    if (Divided() && !(own && v == ActiveViewport())) {
        const DRect m = vmrect(index);
        r = DPoint(r.x - m.left, r.y - m.top);
    }
    return r;
}

DRect MultiViewport::Image2Viewport(const DRect& rect, bool own) const
{
    eSplitIndex index;
    const FastViewport* v = ReferenceViewport(&index);
    if (!v)
        return DRect();
    DRect r = v->Image2Viewport(rect, nullptr);
    if (Divided() && !(own && v == ActiveViewport())) {
        const DRect m = vmrect(index);
        r = r.translated(-m.left, -m.top);
    }
    return r;
}

DPoint MultiViewport::Viewport2Image(const DPoint& p, bool own) const
{
    eSplitIndex index;
    const FastViewport* v = ReferenceViewport(&index);
    if (!v)
        return DPoint(0, 0);
    DPoint q = p;
    // Exact inverse of the shift in Image2Viewport. Both must use the same condition, or a point
    // would not survive the round trip.
    if (Divided() && !(own && v == ActiveViewport())) {
        const DRect m = vmrect(index);
        q = DPoint(q.x + m.left, q.y + m.top);
    }
    return v->Viewport2Image(q, nullptr);
}

DRect MultiViewport::Viewport2Image(const DRect& rect, bool own) const
{
    eSplitIndex index;
    const FastViewport* v = ReferenceViewport(&index);
    if (!v)
        return DRect();
    DRect q = rect;
    if (Divided() && !(own && v == ActiveViewport())) {
        const DRect m = vmrect(index);
        q = q.translated(m.left, m.top);
    }
    return v->Viewport2Image(q, nullptr);
}

DRect MultiViewport::ImageViewRect(bool clip) const
{
    eSplitIndex index;
    const FastViewport* v = ReferenceViewport(&index);
    if (!v)
        return DRect();
    if (!Divided())
        return v->ImageViewRect(nullptr, clip);
    // Maps the whole combined rectangle through the master's transform, so the result also covers
    // the part of the image that the slave displays.
    DRect r = v->Viewport2Image(vmrect(index), nullptr);
    if (clip && !r.isEmpty()) {
        const ISize s = v->BaseImageSize();
        r &= DRect(0, 0, s.width, s.height);
    }
    return r;
}

void MultiViewport::setMouseTracking(bool on)
{
    for (FastViewport* v : m_views)
        if (v)
            v->setMouseTracking(on);
}

void MultiViewport::Repaint(int delay)
{
    for (FastViewport* v : m_views)
        if (v)
            v->Repaint(delay);
}

void MultiViewport::EmitDefferedUpdate(bool slow)
{
    if (!m_views[0])
        return;
    // If the master's parent is not an ImageWindow the cast gives null and the request is dropped.
    if (auto* window = qobject_cast<ImageWindow*>(m_views[0]->parentWidget()))
        window->EmitDefferedUpdate(slow);
}

// Turns the unit pivot, in master image pixels, into the pivot that one view needs for its part of
// the combined view. The result is still in master pixels, so scale must be the master's and
// non-zero, and callers placing the slave divide by the size ratio afterwards.
DPoint MultiViewport::UnitPivot2Local(
    const ISize& viewSize, const DRect& combined, const DPoint& unit, const DPoint& scale) const
{
    const ISize image = m_views[0] ? m_views[0]->BaseImageSize() : ISize(0, 0);
    // Half of the image extent that the combined view can show. For an image 1000 wide at scale 2
    // in a combined view 800 wide, 400 pixels are visible and rx is 200, so x is held within 200
    // to 800 and the view stays on the image.
    const double rx = std::min(double(image.width), combined.width() / scale.x) / 2;
    const double ry = std::min(double(image.height), combined.height() / scale.y) / 2;
    // An image narrower than the combined view is centred: the range collapses to its middle.
    const double x = std::clamp(unit.x, std::min(rx, image.width - rx), std::max(rx, image.width - rx));
    // std::clamp requires its lower bound not to exceed the upper one, hence the min and max
    // around the two ends.
    const double y = std::clamp(unit.y, std::min(ry, image.height - ry), std::max(ry, image.height - ry));
    const DPoint shift = centreShift(viewSize, combined);
    // The shift is in view pixels and is divided by the scale to become image pixels: a shift of
    // 250 at scale 2 moves the pivot by 125.
    return DPoint(x - shift.x / scale.x, y - shift.y / scale.y);
}

// Moves the reference view alone. Its notifications come back through the On... slots, and in the
// split modes these schedule the synchronisation that brings the other view along.
void MultiViewport::SetImagePivotScale(const DPoint& pivot, const DPoint& scale, bool limit)
{
    eSplitIndex index;
    FastViewport* v = ReferenceViewport(&index);
    // A call made while a view is already being moved is ignored, which keeps a listener's
    // reaction from starting a second move inside the first.
    if (!v || m_syncDriver != SplitNoView)
        return;
    m_syncDriver = index;
    if (Divided()) {
        const ISize own = widgetSize(v);
        const DRect combined = vmrect(index);
        v->SetImagePivotScale(UnitPivot2Local(own, combined, pivot, scale), scale, limit);
        const DPoint shift = centreShift(own, combined);
        m_unitPivot = DPoint(v->ImagePivot().x + shift.x / scale.x, v->ImagePivot().y + shift.y / scale.y);
    } else {
        v->SetImagePivotScale(pivot, scale, limit);
        m_unitPivot = v->ImagePivot();
    }
    m_syncDriver = SplitNoView;
}

void MultiViewport::SetImagePivot(const DPoint& pivot, bool skipUnchanged)
{
    eSplitIndex index;
    FastViewport* v = ReferenceViewport(&index);
    if (!v || m_syncDriver != SplitNoView)
        return;
    // Marks the reference view as the driver so that its own echoes are accepted and those of the
    // other view are rejected.
    m_syncDriver = index;
    if (Divided()) {
        const ISize own = widgetSize(v);
        const DRect combined = vmrect(index);
        const DPoint scale = v->ImageScale();
        v->SetImagePivot(UnitPivot2Local(own, combined, pivot, scale), skipUnchanged);
        const DPoint shift = centreShift(own, combined);
        // Takes the pivot the view now holds and adds the shift back, undoing the last step of
        // UnitPivot2Local, so m_unitPivot follows the clamped position and not the requested one.
        m_unitPivot = DPoint(v->ImagePivot().x + shift.x / scale.x, v->ImagePivot().y + shift.y / scale.y);
    } else {
        v->SetImagePivot(pivot, skipUnchanged);
        m_unitPivot = v->ImagePivot();
    }
    m_syncDriver = SplitNoView;
}

void MultiViewport::SetImageZoom(double zoom, bool limit)
{
    // ImagePivot gives the unit pivot in divided mode, which is also what SetImagePivotScale
    // expects, so the centre of the combined view is kept.
    SetImagePivotScale(ImagePivot(), DPoint(zoom, zoom), limit);
}

void MultiViewport::SetImagePivotZoom(const DPoint& pivot, double zoom, bool limit)
{
    SetImagePivotScale(pivot, DPoint(zoom, zoom), limit);
}

void MultiViewport::SetImageScale(const DPoint& scale, bool limit)
{
    SetImagePivotScale(ImagePivot(), scale, limit);
}

// Unlimited factors are cut towards zero, so 0.66666666 becomes 0.666666 and the image does not
// outgrow the view. Limited ones are held between MinFactor and MaxFactor and rounded to three
// decimals, giving 0.667.
double MultiViewport::FitFactor(double f, bool limit) const
{
    if (!limit)
        return std::trunc(f * FitTruncation) / FitTruncation;
    if (f < Nuvra::ImageScale::MinFactor)
        return Nuvra::ImageScale::MinFactor;
    if (f > Nuvra::ImageScale::MaxFactor)
        return Nuvra::ImageScale::MaxFactor;
    return roundHalfAway(f * FitDecimals) / FitDecimals;
}

void MultiViewport::Reset()
{
    const ISize image = BaseImageSize();
    // Without an image to show there is no centre, and the pivot goes to the origin.
    const DPoint centre
        = ActiveNotEmptyIndex() == SplitNoView ? DPoint(0, 0) : DPoint(image.width / 2.0, image.height / 2.0);
    SetImagePivotScale(centre, DPoint(1, 1), false);
}

bool MultiViewport::ZoomBandRect(const IRect& band, const ISize& image, IRect& out)
{
    const IRect ordered(std::min(band.left, band.right), std::min(band.top, band.bottom),
        std::max(band.left, band.right), std::max(band.top, band.bottom));
    // A band dragged from (300, 200) to (-50, 100) on a 250x400 image is ordered to (-50, 100,
    // 300, 200) and clipped to (0, 100, 250, 200).
    const IRect clipped(std::max(ordered.left, 0), std::max(ordered.top, 0), std::min(ordered.right, image.width),
        std::min(ordered.bottom, image.height));
    // On failure out is left untouched, so the caller must look at the result first.
    if (clipped.isEmpty())
        return false;
    out = clipped;
    return true;
}

void MultiViewport::FitRect2Viewport(const IRect& rect, bool limit)
{
    // A negative extent would give a negative factor and a mirrored view.
    if (rect.right < rect.left || rect.bottom < rect.top)
        return;
    const ISize view = size();
    const double w = rect.width();
    const double h = rect.height();
    // A rectangle with one zero side passes: in a view with extent on both sides, that side
    // divides to infinity and the minimum below takes the other side's factor.
    if ((std::fabs(view.width) <= SizeEpsilon && std::fabs(view.height) <= SizeEpsilon)
        || (std::fabs(w) <= SizeEpsilon && std::fabs(h) <= SizeEpsilon))
        return;
    // The smaller factor keeps the whole rectangle visible: 400x200 in a view of 800x600 gives
    // min(3, 2) = 2.
    const double f = FitFactor(std::min(view.height / h, view.width / w), limit);
    // The limit, if asked for, is already in f, so it is not requested from the view again.
    SetImagePivotScale(DPoint((rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0), DPoint(f, f), false);
}

void MultiViewport::Fit2Viewport(bool limit)
{
    FitRect2Viewport(BaseImageRect(), limit);
}

void MultiViewport::FitWidth2Viewport(bool limit)
{
    const ISize view = size();
    const ISize image = BaseImageSize();
    if (std::fabs(view.width) <= SizeEpsilon || std::fabs(image.width) <= SizeEpsilon)
        return;
    const double f = FitFactor(double(view.width) / image.width, limit);
    SetImagePivotScale(DPoint(image.width / 2.0, image.height / 2.0), DPoint(f, f), false);
}

void MultiViewport::FitHeight2Viewport(bool limit)
{
    const ISize view = size();
    const ISize image = BaseImageSize();
    if (std::fabs(view.height) <= SizeEpsilon || std::fabs(image.height) <= SizeEpsilon)
        return;
    const double f = FitFactor(double(view.height) / image.height, limit);
    SetImagePivotScale(DPoint(image.width / 2.0, image.height / 2.0), DPoint(f, f), false);
}

// Covers the view completely, letting the image overflow on one axis. An image that does not
// exceed the view on both axes is shown at scale 1 instead. The parameter has no effect.
void MultiViewport::FitFilled2Viewport(bool)
{
    const ISize view = size();
    const ISize image = BaseImageSize();
    if (image.width <= view.width || image.height <= view.height)
        Reset();
    else if (double(view.height) * image.width > double(image.height) * view.width)
        FitHeight2Viewport(false);
    else
        FitWidth2Viewport(false);
}

// Gives the target the source's position and visible size; SplitNoView as target means every view
// but the source. In divided mode positions come from m_unitPivot, not from the source's pivot, so
// it must be current before the call. The caller sets m_syncDriver if the target's echoes are to
// be rejected.
void MultiViewport::InternalSyncViewports(eSplitIndex source, eSplitIndex target, bool deferred)
{
    FastViewport* src = Viewport(source);
    if (source == target || imageEmpty(src))
        return;
    // A deferred run reads the values the source is heading for, so that both views arrive at
    // matching transforms.
    const DPoint srcPivot = deferred ? src->TargetPivot() : src->ImagePivot();
    const DPoint srcScale = deferred ? src->TargetScale() : src->ImageScale();
    const ISize srcSize = src->BaseImageSize();
    for (int i = 0; i < 2; ++i) {
        const auto index = eSplitIndex(i);
        FastViewport* t = Viewport(index);
        if ((target != SplitNoView && target != index) || index == source || imageEmpty(t))
            continue;
        const ISize tSize = t->BaseImageSize();
        const DPoint k = sizeRatio(srcSize, tSize);
        // With a source 4000 wide at scale 0.5 and a target 2000 wide, k is 2 and the target gets
        // scale 1: both appear 2000 wide. A source pivot of 1000 becomes 500.
        DPoint scale = mul(srcScale, k);
        DPoint pivot;
        if (Divided() && index == SplitSlave && m_views[0] && !imageEmpty(m_views[0])) {
            FastViewport* master = m_views[0];
            const DPoint masterScale = deferred ? master->TargetScale() : master->ImageScale();
            const DPoint ratio = sizeRatio(master->BaseImageSize(), tSize);
            // The local pivot is computed in master pixels, where m_unitPivot lives, and converted
            // to slave pixels last.
            pivot = div(UnitPivot2Local(widgetSize(t), vmrect(index), m_unitPivot, masterScale), ratio);
            scale = mul(masterScale, ratio);
        } else if (Divided() && index == SplitMaster) {
            // Here the slave is the source, and scale has already been converted to master pixels
            // by k.
            pivot = UnitPivot2Local(widgetSize(t), vmrect(index), m_unitPivot, scale);
        } else {
            pivot = div(srcPivot, k);
        }
        if (deferred)
            t->SetDefferedImagePivotScale(pivot, scale);
        else
            t->SetImagePivotScale(pivot, scale, false);
    }
}

void MultiViewport::RefreshDefferedImageTransform()
{
    for (FastViewport* v : m_views)
        if (v && v->HasDefferedTransform())
            v->RefreshImageTransform();
}

// Decides what becomes of a view's notification. True tells the calling slot to emit its signal at
// once; false means it was an echo or has been queued for RunPendingSync.
bool MultiViewport::SyncViewportsOnSignals(eSyncVpSignals flags)
{
    // sender() is meaningful just while a slot runs in response to a signal, so this must be
    // called directly from the On... slots.
    const eSplitIndex sender = FindIndexByObject(QObject::sender());
    if (m_syncDriver != SplitNoView && sender != m_syncDriver)
        return false;
    if (m_splitMode == SplitModeSingle || m_splitMode == SplitModeTabbed)
        return true;
    if (flags & SyncBaseImage) {
        // A new image is synchronised at once and replaces whatever was queued. The timer may
        // still fire, but finds no pending source and returns.
        m_pendingSignals = 0;
        m_pendingSource = SplitNoView;
        const eSplitIndex driver = m_syncDriver;
        m_syncDriver = sender;
        InternalSyncViewports(sender, SplitNoView, false);
        m_syncDriver = driver;
        return true;
    }
    // Once the master has reported within a burst it stays the source, even if the slave reports
    // later.
    if (m_pendingSource != SplitMaster)
        m_pendingSource = sender;
    // A kind of signal new to the burst restarts the timer; repeats leave it running, so a stream
    // of equal notifications cannot keep postponing the synchronisation.
    if ((m_pendingSignals & flags) == 0)
        m_syncTimer.stop();
    m_pendingSignals |= flags;
    if (!m_syncTimer.isActive())
        m_syncTimer.start(0);
    return false;
}

void MultiViewport::RunPendingSync()
{
    const eSplitIndex source = m_pendingSource;
    const eSyncVpSignals flags = m_pendingSignals;
    // The queue is emptied before any view moves, so notifications arriving from here on begin a
    // new burst instead of being wiped afterwards.
    m_pendingSignals = 0;
    m_pendingSource = SplitNoView;
    FastViewport* src = Viewport(source);
    if (!src)
        return;
    m_syncDriver = source;
    InternalSyncViewports(source, SplitNoView, false);
    // Cleared before the signals go out, because listeners that call SetImagePivot or
    // SetImagePivotScale would otherwise be ignored.
    m_syncDriver = SplitNoView;
    // Each signal carries the value the source has now, not the one from the notification that
    // queued it.
    if (flags & SyncZoomed)
        Q_EMIT ImageZoomed(src->ImageZoom());
    if (flags & SyncMoved)
        Q_EMIT ViewportMoved(src->ImagePivot());
    if (flags & SyncSized)
        Q_EMIT ViewportSized(widgetSize(src));
}

void MultiViewport::OnSyncSyncViewportsTimer()
{
    if (m_pendingSource == SplitNoView)
        return;
    RunPendingSync();
}

// Runs the queued synchronisation immediately, for callers that cannot wait for the event loop.
// The timer is stopped so that it does not fire for work already done.
void MultiViewport::OnSyncSyncViewportsManual()
{
    if (m_pendingSource == SplitNoView)
        return;
    m_syncTimer.stop();
    RunPendingSync();
}

void MultiViewport::OnImageZoomed(double zoom)
{
    // Notifications that arrive under the signal lock are dropped, not queued; nothing replays
    // them after unlocking.
    if (m_signalLock == 0 && SyncViewportsOnSignals(SyncZoomed))
        Q_EMIT ImageZoomed(zoom);
}

void MultiViewport::OnViewportMoved(const DPoint& pivot)
{
    if (m_signalLock == 0 && SyncViewportsOnSignals(SyncMoved))
        Q_EMIT ViewportMoved(pivot);
}

void MultiViewport::OnViewportSized(const ISize& size)
{
    if (m_signalLock == 0 && SyncViewportsOnSignals(SyncSized))
        Q_EMIT ViewportSized(size);
}

void MultiViewport::OnSetBaseImage()
{
    if (m_signalLock != 0)
        return;
    if (Divided() && m_views[0]) {
        if (QObject::sender() == m_views[0]) {
            // A new master image may have another size, so the unit pivot is clamped again and the
            // master's local pivot recomputed from it.
            SetImagePivotScale(m_unitPivot, m_views[0]->ImageScale(), true);
        } else {
            m_syncTimer.stop();
            m_pendingSignals = 0;
            m_pendingSource = SplitNoView;
            m_syncDriver = SplitMaster;
            // Fits the new slave image to the master first. The synchronisation below runs from
            // the slave and so hands the master back its own scale, rather than one the new image
            // came with.
            InternalSyncViewports(SplitMaster, SplitNoView, false);
            m_syncDriver = SplitNoView;
        }
    }
    if (SyncViewportsOnSignals(SyncBaseImage))
        Q_EMIT SetBaseImage();
}

void MultiViewport::OnEffectSchemeChanged(int code)
{
    if (code == FastViewport::SchemeBackground && m_views[0] && m_views[1])
        m_views[1]->SetBgrColor(m_views[0]->BackgroundColor());
    Q_EMIT EffectSchemeChanged(code);
}

// Records the position of the given view as the unit pivot, in master pixels. Taken from the
// slave, its scale is passed on to the master as well, since the combined view has a single scale.
void MultiViewport::SetUnitPivot(eSplitIndex index)
{
    FastViewport* master = m_views[0];
    FastViewport* slave = m_views[1];
    if (index == SplitSlave && master && !imageEmpty(slave) && !imageEmpty(master)) {
        const DPoint ratio = sizeRatio(slave->BaseImageSize(), master->BaseImageSize());
        const DPoint scale = mul(slave->ImageScale(), ratio);
        if (std::fabs(scale.x - master->ImageScale().x) > SizeEpsilon
            || std::fabs(scale.y - master->ImageScale().y) > SizeEpsilon)
            master->SetDefferedImageScale(scale);
        // With a slave 2000 wide and a master 4000 wide the ratio is 0.5, so a slave pivot of 500
        // becomes 1000.
        m_unitPivot = div(slave->ImagePivot(), ratio);
        return;
    }
    if (FastViewport* v = Viewport(index))
        m_unitPivot = v->ImagePivot();
}

// Prepares a view for a layout that is not in force yet: the sizes come from the caller instead of
// the widgets, and the transform is stored as deferred.
void MultiViewport::RefreshFutureUnitPivot(eSplitIndex index, const ISize& futureSize, const DRect& futureCombined)
{
    FastViewport* master = m_views[0];
    FastViewport* v = Viewport(index);
    if (!v)
        return;
    // imageEmpty also covers a missing master, which is dereferenced right below.
    if (index == SplitSlave && !imageEmpty(v) && !imageEmpty(master)) {
        const DPoint masterScale = master->TargetScale();
        const DPoint ratio = sizeRatio(master->BaseImageSize(), v->BaseImageSize());
        const DPoint pivot = UnitPivot2Local(futureSize, futureCombined, m_unitPivot, masterScale);
        v->SetDefferedImagePivotScale(div(pivot, ratio), mul(masterScale, ratio));
        return;
    }
    v->SetDefferedImagePivot(UnitPivot2Local(futureSize, futureCombined, m_unitPivot, v->TargetScale()));
}

void MultiViewport::ResetUnitPivot()
{
    FastViewport* master = m_views[0];
    FastViewport* slave = m_views[1];
    for (FastViewport* v : m_views)
        if (v)
            v->SetSpecialPivot(0);
    // The unit pivot is used without UnitPivot2Local: each view is to show it at its own centre
    // again, no longer at the centre of the combined view.
    if (master)
        master->SetDefferedImagePivot(m_unitPivot);
    if (slave && !imageEmpty(slave) && !imageEmpty(master)) {
        const DPoint ratio = sizeRatio(master->BaseImageSize(), slave->BaseImageSize());
        slave->SetDefferedImagePivotScale(div(m_unitPivot, ratio), mul(master->ImageScale(), ratio));
    }
}

} // namespace Nuvra::DataView
