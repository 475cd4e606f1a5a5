#pragma once

// The two views of an image window seen as one: the master view, which always exists and shows the
// document, and the slave view, which a split mode adds for the second image of a before/after
// comparison. Everyone who asks for zoom, pivot, the visible image rectangle or the mapping between
// image and view coordinates asks this object, so that the answer is right in every split mode:
// in divided mode the two views form one combined view of one image, cut at the splitter, whose
// centre shows the unit pivot. It keeps the views in step and re-emits their notifications as one
// stream: a burst of view notifications within one pass of the event loop gives one
// synchronisation and at most one signal of each kind. GUI thread only; no widget of its own.

#include "dataview/splittypes.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>

namespace Nuvra::GPU {
class FastViewport;
}

namespace Nuvra::DataView {

class MultiViewport : public QObject
{
    Q_OBJECT

public:
    static constexpr double DefaultDivideFactor = 0.5;
    static constexpr double SizeEpsilon = 1e-6;
    static constexpr double FitDecimals = 1000.0; // a rounded fit keeps three decimals
    static constexpr double FitTruncation = 1e6; // an unrounded fit keeps six
    static constexpr int SlowDefferedDelay = 100; // ms
    static constexpr int FastDefferedDelay = 30; // ms

    explicit MultiViewport(QObject* parent = nullptr);
    ~MultiViewport() override;

    void SetViewport(eSplitIndex index, GPU::FastViewport* view);
    GPU::FastViewport* Viewport(eSplitIndex index) const;
    GPU::FastViewport* Viewport(int index) const { return Viewport(eSplitIndex(index)); }
    GPU::FastViewport* ActiveViewport() const { return Viewport(m_activeIndex); }
    eSplitIndex FindIndexByObject(const QObject* object) const;

    // Split state: plain accessors, read and written by the layout; none of them moves a view.
    eSplitMode SplitMode() const noexcept { return m_splitMode; }
    void SetSplitMode(eSplitMode mode) noexcept { m_splitMode = mode; }
    eSplitDirection SplitDirection() const noexcept { return m_splitDirection; }
    void SetSplitDirection(eSplitDirection direction) noexcept { m_splitDirection = direction; }
    bool SplitSwapped() const noexcept { return m_splitSwapped; }
    void SetSplitSwapped(bool swapped) noexcept { m_splitSwapped = swapped; }
    eSplitIndex ActiveIndex() const noexcept { return m_activeIndex; }
    void SetActiveIndex(eSplitIndex index) noexcept { m_activeIndex = index; }
    double DivideFactor() const noexcept { return m_divideFactor[m_splitDirection == SplitTopBottom ? 1 : 0]; }
    void SetDivideFactor(double f) noexcept { m_divideFactor[m_splitDirection == SplitTopBottom ? 1 : 0] = f; }

    eSplitIndex VisibleMasterIndex() const noexcept;
    eSplitIndex ActiveNotEmptyIndex() const;
    bool BaseImageExist() const { return ActiveNotEmptyIndex() != SplitNoView; }

    // The reference view's values: the active view in tabbed mode, the master otherwise.
    ISize BaseImageSize() const;
    IRect BaseImageRect() const;
    DPoint VirtImageSize() const;
    DPoint ImageScale() const;
    double ImageZoom() const;
    DPoint ImagePivot() const;

    // The combined view in divided mode; otherwise the reference view's widget size.
    ISize size() const;
    // The combined view's rectangle in the own coordinates of view `index`.
    DRect vmrect(eSplitIndex index) const;
    DRect vmrect(eSplitIndex index, const ISize& own, const ISize& combined) const;

    DPoint Image2Viewport(const DPoint& p, bool own) const;
    DRect Image2Viewport(const DRect& r, bool own) const;
    DPoint Viewport2Image(const DPoint& p, bool own) const;
    DRect Viewport2Image(const DRect& r, bool own) const;
    DRect ImageViewRect(bool clip) const;

    void setMouseTracking(bool on);
    void emitSetBaseImage() { Q_EMIT SetBaseImage(); }
    void emitViewportMoved() { Q_EMIT ViewportMoved(ImagePivot()); }
    void LockSignalPropagation() noexcept { ++m_signalLock; }
    void UnlockSignalPropagation() noexcept { --m_signalLock; }
    bool SignalsLocked() const noexcept { return m_signalLock != 0; }

    // Synchronisation, also driven by the layout on split changes.
    void InternalSyncViewports(eSplitIndex source, eSplitIndex target, bool deferred);
    void DefferedSyncViewports(eSplitIndex source, eSplitIndex target) { InternalSyncViewports(source, target, true); }
    void RefreshDefferedImageTransform();
    void OnSyncSyncViewportsManual();

    // Divided-mode bookkeeping of the layout.
    void SetUnitPivot(eSplitIndex index);
    void RefreshFutureUnitPivot(eSplitIndex index, const ISize& futureSize, const DRect& futureCombined);
    void ResetUnitPivot();
    DPoint UnitPivot() const noexcept { return m_unitPivot; }
    // A zoom band dragged by the user, in image pixels and in any direction, as the rectangle to
    // fit: put in order and clipped to the image. False when nothing of it lies on the image (or it
    // has no area): the band is then a click, never a negative or inverted rectangle.
    static bool ZoomBandRect(const IRect& band, const ISize& image, IRect& out);

    DPoint UnitPivot2Local(const ISize& viewSize, const DRect& combined, const DPoint& unit, const DPoint& scale) const;

public Q_SLOTS:
    void Reset();
    // An inverted rectangle (right before left or bottom above top) changes nothing.
    void FitRect2Viewport(const Nuvra::Detail::IRect& rect, bool limit);
    void FitRect2Viewport(const Nuvra::Detail::IRect& rect) { FitRect2Viewport(rect, true); }
    void Fit2Viewport(bool limit);
    void Fit2Viewport() { Fit2Viewport(false); }
    void FitWidth2Viewport(bool limit);
    void FitWidth2Viewport() { FitWidth2Viewport(false); }
    void FitHeight2Viewport(bool limit);
    void FitHeight2Viewport() { FitHeight2Viewport(false); }
    void FitFilled2Viewport(bool unused);
    void FitFilled2Viewport() { FitFilled2Viewport(false); }
    void SetImagePivot(const Nuvra::Detail::DPoint& pivot, bool skipUnchanged);
    void SetImagePivot(const Nuvra::Detail::DPoint& pivot) { SetImagePivot(pivot, true); }
    void SetImageZoom(double zoom, bool limit);
    void SetImageZoom(double zoom) { SetImageZoom(zoom, true); }
    void SetImagePivotZoom(const Nuvra::Detail::DPoint& pivot, double zoom, bool limit);
    void SetImagePivotZoom(const Nuvra::Detail::DPoint& pivot, double zoom) { SetImagePivotZoom(pivot, zoom, true); }
    void SetImageScale(const Nuvra::Detail::DPoint& scale, bool limit);
    void SetImageScale(const Nuvra::Detail::DPoint& scale) { SetImageScale(scale, true); }
    void SetImagePivotScale(const Nuvra::Detail::DPoint& pivot, const Nuvra::Detail::DPoint& scale, bool limit);
    void SetImagePivotScale(const Nuvra::Detail::DPoint& pivot, const Nuvra::Detail::DPoint& scale)
    {
        SetImagePivotScale(pivot, scale, true);
    }
    void EmitDefferedUpdate(bool slow);
    void Repaint(int delay);
    void Repaint() { Repaint(0); }

Q_SIGNALS:
    void SetBaseImage();
    void ImageZoomed(double zoom);
    void ViewportMoved(const Nuvra::Detail::DPoint& pivot);
    void ViewportSized(const Nuvra::Detail::ISize& size);
    void EffectSchemeChanged(int code);

protected Q_SLOTS:
    void OnSetBaseImage();
    void OnImageZoomed(double zoom);
    void OnViewportMoved(const Nuvra::Detail::DPoint& pivot);
    void OnViewportSized(const Nuvra::Detail::ISize& size);
    void OnEffectSchemeChanged(int code);
    void OnSyncSyncViewportsTimer();

private:
    GPU::FastViewport* ReferenceViewport(eSplitIndex* index = nullptr) const;
    bool SyncViewportsOnSignals(eSyncVpSignals flags);
    void RunPendingSync();
    double FitFactor(double f, bool limit) const;
    bool Divided() const noexcept { return m_splitMode == SplitModeDivided; }
    eSplitIndex FirstPlaced() const noexcept { return m_splitSwapped ? SplitMaster : SplitSlave; }

    eSplitMode m_splitMode = SplitModeSingle;
    eSplitDirection m_splitDirection = SplitLeftRight;
    bool m_splitSwapped = false;
    eSplitIndex m_activeIndex = SplitMaster;
    eSplitIndex m_syncDriver = SplitNoView;
    int m_signalLock = 0;
    double m_divideFactor[2] = { DefaultDivideFactor, DefaultDivideFactor };
    DPoint m_unitPivot;
    QTimer m_syncTimer;
    eSyncVpSignals m_pendingSignals = 0;
    eSplitIndex m_pendingSource = SplitNoView;
    GPU::FastViewport* m_views[2] = { nullptr, nullptr };
};

} // namespace Nuvra::DataView
