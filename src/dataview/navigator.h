#pragma once

// The overview panel beside the image window: the whole image in a small view, a frame around the
// part the image window shows with the rest shaded, clicking and dragging in the thumbnail to move
// the view, and the zoom controls (an editable zoom field with presets, a slider and zoom-out and
// zoom-in buttons). It follows and drives one image window's multi viewport, bound with
// SetSyncViewport. GUI thread only.

#include "dataview/splittypes.h"
#include "gpu/decoration.h"

#include <QtGui/QColor>
#include <QtWidgets/QFrame>

#include <memory>

class NuvraSlider;
class NuvraToolButtonStyle;
class QComboBox;
class QLabel;
class QToolButton;

namespace Nuvra::GPU {
class FastViewport;
}

namespace Nuvra::DataView {

class MultiViewport;

class Navigator : public QFrame
{
    Q_OBJECT

public:
    static constexpr int MinimumSide = 155;
    static constexpr int SliderMaximum = 160000;
    static constexpr int SliderSingleStep = 100;
    static constexpr int SliderPageStep = 8000;
    static constexpr int SliderMaximumWidth = 133;
    static constexpr int ComboWidth = 80;
    static constexpr int PatternCell = 4;
    static constexpr int FrameId = -1;
    static constexpr int ShadeCount = 4;
    static constexpr int ShadeAlphaMin = 10;
    static constexpr int ShadeAlphaMax = 240;

    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    GPU::FastViewport* Viewport() const noexcept { return m_viewport; }
    MultiViewport* SyncViewport() const noexcept { return m_sync; }
    void SetSyncViewport(MultiViewport* sync);
    void setVisibleCaption(bool visible);

    // The widgets, for the window that lays the navigator out and for tests.
    QComboBox* zoomCombo() const noexcept { return m_combo; }
    NuvraSlider* zoomSlider() const noexcept { return m_slider; }
    QToolButton* zoomOutButton() const noexcept { return m_zoomOut; }
    QToolButton* zoomInButton() const noexcept { return m_zoomIn; }
    const GPU::Decoration& frameDecoration() const noexcept { return m_frame; }
    const GPU::Decoration& shadeDecoration() const noexcept { return m_shade; }
    DPoint SyncScale() const noexcept { return m_syncScale; }
    bool IsDragging() const noexcept { return m_dragging; }
    void SetShadeColor(const QColor& colour) { m_shadeColor = colour; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* object, QEvent* e) override;

private Q_SLOTS:
    void Retranslate();
    void OnSetBaseImage();
    void OnSyncVRect();
    void OnFitImage();
    void OnSyncImageZoomed(double zoom);
    void OnDefferedEndDrag();
    void OnSyncViewportEffectSchemeChanged(int type);
    void OnZoomEdit();
    void OnZoomSlider(int value);
    void OnZoomButtonOut();
    void OnZoomButtonIn();

private:
    bool SyncHasImage() const;
    void SyncVRect(bool fromSignal);
    void CalcSyncViewportScale();
    void UpdateDecoration();
    void HideDecorations();
    void UpdateListWidth();
    void UpdateComboWidth();
    void SetControlsEnabled(bool on);
    bool HandleViewportMouse(QEvent* e);

    GPU::FastViewport* m_viewport = nullptr;
    MultiViewport* m_sync = nullptr;
    GPU::Decoration m_frame;
    GPU::Decoration m_shade;
    DPoint m_syncScale { 1, 1 };
    bool m_fitted = false;
    bool m_dragging = false;
    DPoint m_dragOffset;
    QColor m_frameColor { 190, 60, 60, 255 };
    QColor m_dragColor { 0, 255, 0, 255 };
    QColor m_shadeColor { 128, 128, 128, 90 };
    QString m_fitText;
    QLabel* m_caption = nullptr;
    QComboBox* m_combo = nullptr;
    NuvraSlider* m_slider = nullptr;
    QToolButton* m_zoomOut = nullptr;
    QToolButton* m_zoomIn = nullptr;
    std::unique_ptr<NuvraToolButtonStyle> m_buttonStyle;
};

} // namespace Nuvra::DataView
