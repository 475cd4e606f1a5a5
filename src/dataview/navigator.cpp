// The navigator's widgets, its binding to an image window's multi viewport, the frame and shade
// over the thumbnail, the zoom controls and dragging in the thumbnail.

#include "dataview/navigator.h"

#include "dataview/multiviewport.h"
#include "gpu/fastviewport.h"
#include "gpu/imagescale.h"
#include "gui/base/stylelink.h"
#include "gui/buttons/nuvrastyledpushbtab.h"
#include "gui/params/nuvraslider.h"
#include "style/stylehost.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cmath>

namespace Nuvra::DataView {

using GPU::FastViewport;

namespace {

constexpr int CaptionMinHeight = 18;
constexpr int DecorationPriority = 4;
constexpr int ListWidthPadding = 6;
// The widest text the zoom field shows: zooms reach 6400%, and a typed one keeps a tenth.
constexpr const char* WidestZoomText = "8888.8%";
// A line edit keeps this much room beside its text (two pixels on either side).
constexpr int LineEditInnerMargins = 4;
constexpr int PlainSliderMinHeight = 18;
constexpr int PlainSliderMaxHeight = 21;
constexpr int PlainButtonSide = 16;
const char* const ZoomPresets[] = { "25%", "50%", "100%", "150%", "200%", "300%", "400%" };

// Rounds a half away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where floor(v + 0.5)
// alone would turn -2.5 into -2.
double roundHalfAway(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// The caption's weight 87 of the old 0..99 scale is the heaviest one.
QFont captionFont(QFont f)
{
    f.setWeight(QFont::Black);
    return f;
}

} // namespace

// Builds the decorations, then the widgets, and connects the widgets' signals last, so that
// setting the initial values does not run the zoom slots. Retranslate and OnSyncImageZoomed use
// the combo, slider and buttons and therefore come after these exist.
Navigator::Navigator(QWidget* parent)
    : QFrame(parent)
    , m_fitText(tr("Fit image"))
{
    m_viewport = new FastViewport(nullptr);
    m_viewport->setObjectName(QStringLiteral("NavigatorViewport"));

    // The areas are created empty under fixed ids; UpdateDecoration later only moves, recolours,
    // shows or hides them by id.
    m_frame.BeginConstruct(DataView::EffectOverlay, 1.0f, false, DecorationPriority);
    m_frame.DrawArea(0, 0, 0, 0, false, true, FrameId);
    m_frame.EndConstruct();
    m_shade.BeginConstruct(DataView::EffectOverlay, 1.0f, false, DecorationPriority);
    // One area for each strip that can remain around the frame; ids 1 to 4 match the i + 1 in
    // UpdateDecoration.
    for (int id = 1; id <= ShadeCount; ++id)
        m_shade.DrawArea(0, 0, 0, 0, true, false, id);
    m_shade.EndConstruct();
    // The frame is drawn over the shade.
    m_viewport->Connect(&m_shade, FastViewport::InsertAfter);
    m_viewport->Connect(&m_frame, FastViewport::InsertAfter);

    // Each scheme is read before it is set, so that only the cell size changes and its other
    // values stay as the viewport had them.
    DataView::SpecialScheme scheme;
    m_viewport->GetSchemeTransparent(scheme);
    scheme.size = PatternCell;
    m_viewport->SetSchemeTransparent(scheme);
    m_viewport->GetSchemeProtect(scheme);
    scheme.size = PatternCell;
    m_viewport->SetSchemeProtect(scheme);

    setObjectName(QStringLiteral("Navigator"));
    setMinimumSize(MinimumSide, MinimumSide);
    setFocusProxy(m_viewport);
    setFocusPolicy(Qt::WheelFocus);
    setMouseTracking(true);
    m_viewport->setMouseTracking(true);
    // The thumbnail receives its own mouse events; the filter lets HandleViewportMouse see them
    // first.
    m_viewport->installEventFilter(this);
    GUI::StyleLink::connectLanguageChanged(this, SLOT(Retranslate()));

    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    if (AppVars::usingNuvraStyle)
        mainLayout->setContentsMargins(6, 0, 6, 0);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("Caption"));
    m_caption->setFont(captionFont(m_caption->font()));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShadow(QFrame::Plain);
    m_caption->setLineWidth(0);
    m_caption->setMinimumHeight(CaptionMinHeight);
    mainLayout->addWidget(m_caption);

    if (AppVars::usingNuvraStyle) {
        auto* well = new QFrame(this);
        well->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        auto* wellLayout = new QVBoxLayout(well);
        wellLayout->setSpacing(0);
        wellLayout->setContentsMargins(0, 0, 0, 0);
        wellLayout->addWidget(m_viewport);
        mainLayout->addWidget(well, 1);
    } else {
        mainLayout->addWidget(m_viewport, 1);
    }

    auto* info = new QHBoxLayout;
    info->setObjectName(QStringLiteral("InfoBarLayout"));
    if (AppVars::usingNuvraStyle) {
        info->setContentsMargins(0, 4, 0, 4);
        info->setSpacing(6);
    } else {
        info->setContentsMargins(4, 4, 4, 4);
        info->setSpacing(4);
    }
    mainLayout->addLayout(info);

    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("ZoomEdit"));
    m_combo->setEditable(true);
    // lineEdit() is null until the combo is editable, so this has to follow setEditable.
    m_combo->lineEdit()->setAlignment(Qt::AlignRight);
    m_combo->setFocusPolicy(Qt::ClickFocus);
    // The fit entry is recognised by its text in OnZoomEdit and Retranslate, so the item and
    // m_fitText must stay equal.
    m_combo->addItem(m_fitText);
    m_combo->insertSeparator(1);
    for (const char* preset : ZoomPresets)
        m_combo->addItem(QString::fromLatin1(preset));
    // Typed zooms do not join the list, and with the default completer removed, typing 1 is not
    // completed to a preset such as 100%.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setCompleter(nullptr);
    m_combo->view()->setTextElideMode(Qt::ElideNone);
    UpdateComboWidth();
    if (QWidget* container = m_combo->view()->parentWidget())
        GUI::StyleLink::setIgnoreScaling(container, true, true);
    info->addWidget(m_combo);
    info->addSpacerItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_zoomOut = new QToolButton(this);
    m_zoomOut->setObjectName(QStringLiteral("ZoomButtonOut"));
    m_zoomIn = new QToolButton(this);
    m_zoomIn->setObjectName(QStringLiteral("ZoomButtonIn"));
    for (QToolButton* b : { m_zoomOut, m_zoomIn }) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
    }
    if (AppVars::usingNuvraStyle && GUI::StyleLink::usingProgramStyle()) {
        GUI::StyleLink::setStyleIcon(m_zoomOut, "skin/palette-button-minus", "None");
        GUI::StyleLink::setStyleIcon(m_zoomIn, "skin/palette-button-plus", "None");
    } else {
        // setStyle takes no ownership, so the member keeps the style alive for both buttons.
        m_buttonStyle = std::make_unique<NuvraToolButtonStyle>();
        m_zoomOut->setIcon(GUI::StyleLink::iconByPrefix(QStringLiteral("minus")));
        m_zoomIn->setIcon(GUI::StyleLink::iconByPrefix(QStringLiteral("plus")));
        for (QToolButton* b : { m_zoomOut, m_zoomIn }) {
            b->setStyle(m_buttonStyle.get());
            b->setFixedSize(PlainButtonSide, PlainButtonSide);
        }
    }

    m_slider = new NuvraSlider(this);
    m_slider->setObjectName(QStringLiteral("ZoomSlider"));
    m_slider->setOrientation(Qt::Horizontal);
    m_slider->setMouseTracking(true);
    m_slider->setFocusPolicy(Qt::NoFocus);
    // A slider value is a fraction of this range, which ImageScale converts to and from a zoom; a
    // page step of 8000 is one twentieth of the way.
    m_slider->setRange(0, SliderMaximum);
    m_slider->setSingleStep(SliderSingleStep);
    m_slider->setPageStep(SliderPageStep);
    m_slider->setValue(SliderMaximum / 2);
    m_slider->setMaximumWidth(SliderMaximumWidth);
    if (GUI::StyleLink::usingProgramStyle()) {
        m_slider->setTickPosition(QSlider::TicksAbove);
        m_slider->setTickInterval(SliderPageStep);
    } else {
        m_slider->setMinimumHeight(PlainSliderMinHeight);
        m_slider->setMaximumHeight(PlainSliderMaxHeight);
    }
    info->addWidget(m_zoomOut);
    info->addWidget(m_slider);
    info->addWidget(m_zoomIn);

    Retranslate();
    // With nothing bound yet, a zoom of 1 puts 100% in the field, sets the slider to match and
    // disables the controls.
    OnSyncImageZoomed(1);

    connect(m_viewport, &FastViewport::SetBaseImage, this, &Navigator::OnFitImage);
    connect(m_viewport, &FastViewport::ViewportSized, this, &Navigator::OnFitImage);
    connect(m_combo->lineEdit(), &QLineEdit::editingFinished, this, &Navigator::OnZoomEdit);
    // Queued, so that OnZoomEdit runs after the combo has finished handling the choice; it ignores
    // calls made while the list is still visible.
    connect(m_combo, qOverload<int>(&QComboBox::activated), this, &Navigator::OnZoomEdit, Qt::QueuedConnection);
    connect(m_slider, &QSlider::valueChanged, this, &Navigator::OnZoomSlider);
    connect(m_slider, &NuvraSlider::calculateNowSignal, this, &Navigator::OnDefferedEndDrag);
    connect(m_slider, &QSlider::sliderReleased, this, &Navigator::OnDefferedEndDrag);
    connect(m_zoomOut, &QToolButton::clicked, this, &Navigator::OnZoomButtonOut);
    connect(m_zoomIn, &QToolButton::clicked, this, &Navigator::OnZoomButtonIn);
}

Navigator::~Navigator()
{
    if (m_viewport->IsConnected(&m_frame)) {
        m_viewport->Disconnect(&m_frame);
        m_viewport->Disconnect(&m_shade);
    }
    if (m_sync)
        disconnect(m_sync, nullptr, this, nullptr);
    m_viewport->removeEventFilter(this);
    // Deleted here and not left to the QWidget destructor: that runs after the members are gone,
    // and the viewport would outlive the two decorations connected to it.
    delete m_viewport;
    m_viewport = nullptr;
}

void Navigator::setVisibleCaption(bool visible)
{
    m_caption->setVisible(visible);
}

// Guards the slots that drive the image window: it is true only when a viewport is bound and holds
// an image.
bool Navigator::SyncHasImage() const
{
    return m_sync && m_sync->BaseImageExist();
}

void Navigator::HideDecorations()
{
    m_frame.SetVisible(false);
    m_shade.SetVisible(false);
}

// Drops the old viewport's signals and any unfinished drag, then connects the new one and pulls
// its current state, since signals report only later changes. Null unbinds and leaves the controls
// disabled at 100%. Binding the current viewport again returns at once, which avoids doubled
// connections.
void Navigator::SetSyncViewport(MultiViewport* sync)
{
    if (sync == m_sync)
        return;
    if (m_sync) {
        disconnect(m_sync, nullptr, this, nullptr);
        m_sync = nullptr;
        m_dragging = false;
        HideDecorations();
    }
    m_sync = sync;
    if (!m_sync || !m_sync->BaseImageExist())
        HideDecorations();
    if (!m_sync) {
        OnSyncImageZoomed(1);
        return;
    }
    connect(m_sync, &MultiViewport::SetBaseImage, this, &Navigator::OnSetBaseImage);
    connect(m_sync, &MultiViewport::ImageZoomed, this, &Navigator::OnSyncImageZoomed);
    connect(m_sync, &MultiViewport::ViewportSized, this, &Navigator::OnSyncVRect);
    connect(m_sync, &MultiViewport::ViewportMoved, this, &Navigator::OnSyncVRect);
    connect(m_sync, &MultiViewport::EffectSchemeChanged, this, &Navigator::OnSyncViewportEffectSchemeChanged);
    if (FastViewport* master = m_sync->Viewport(SplitMaster))
        m_viewport->SetSchemeMaskColor(master->MaskColor());
    OnSyncViewportEffectSchemeChanged(FastViewport::SchemeAnts);
    OnSyncViewportEffectSchemeChanged(FastViewport::SchemeProtect);
    OnSyncViewportEffectSchemeChanged(FastViewport::SchemeTransparent);
    OnSyncImageZoomed(m_sync->ImageZoom());
    // Outside a slot there is no sender(), so the zoom update above leaves the frame alone and it
    // has to be placed here.
    if (m_sync->BaseImageExist())
        UpdateDecoration();
}

void Navigator::OnSyncViewportEffectSchemeChanged(int type)
{
    // The master view is the source of the colours and schemes; without one the thumbnail keeps
    // those it has.
    FastViewport* master = m_sync ? m_sync->Viewport(SplitMaster) : nullptr;
    if (!master)
        return;
    DataView::SpecialScheme scheme;
    switch (type) {
    case FastViewport::SchemeBackground:
        m_viewport->SetBgrColor(master->BackgroundColor());
        break;
    case FastViewport::SchemeTransparent:
        master->GetSchemeTransparent(scheme);
        // The thumbnail keeps its own small pattern cell whatever size the image window uses; the
        // ants scheme below is copied whole.
        scheme.size = PatternCell;
        m_viewport->SetSchemeTransparent(scheme);
        break;
    case FastViewport::SchemeProtect:
        master->GetSchemeProtect(scheme);
        scheme.size = PatternCell;
        m_viewport->SetSchemeProtect(scheme);
        break;
    case FastViewport::SchemeMask:
        m_viewport->SetSchemeMaskColor(master->MaskColor());
        break;
    case FastViewport::SchemeAnts:
        master->GetSchemeAnts(scheme);
        m_viewport->SetSchemeAnts(scheme);
        break;
    default:
        break;
    }
}

// m_syncScale holds the image pixels per thumbnail pixel on each axis: a 4000 x 3000 image with a
// 1000 x 750 thumbnail gives 4 and 4. It stays at 1 when the sizes are equal, when there is no
// image, and when the thumbnail is empty, which also keeps the division from meeting a zero.
void Navigator::CalcSyncViewportScale()
{
    m_syncScale = DPoint(1, 1);
    if (!SyncHasImage())
        return;
    const ISize main = m_sync->BaseImageSize();
    const ISize own = m_viewport->BaseImageSize();
    if (own.width >= 1 && own.height >= 1 && !(main == own))
        m_syncScale = DPoint(double(main.width) / own.width, double(main.height) / own.height);
}

void Navigator::SetControlsEnabled(bool on)
{
    // The combo's state stands for all four controls, because this method switches them together.
    if (m_combo->isEnabled() == on)
        return;
    for (QWidget* w : std::initializer_list<QWidget*> { m_combo, m_slider, m_zoomOut, m_zoomIn })
        w->setEnabled(on);
}

void Navigator::OnSyncVRect()
{
    // sender() is set only while a signal is running one of this object's slots, which tells a
    // notification from a direct call. A direct call made from within such a slot still counts as
    // a notification.
    SyncVRect(sender() != nullptr);
}

// The scale is refreshed first because UpdateDecoration divides by it. Losing the image ends a
// drag and hides frame and shade. A notification moves the frame only once OnFitImage has fitted
// the thumbnail, as the frame's place depends on that fit.
void Navigator::SyncVRect(bool fromSignal)
{
    CalcSyncViewportScale();
    if (!SyncHasImage()) {
        SetControlsEnabled(false);
        m_dragging = false;
        HideDecorations();
        return;
    }
    SetControlsEnabled(true);
    if (fromSignal && m_fitted)
        UpdateDecoration();
}

void Navigator::UpdateDecoration()
{
    if (!m_sync)
        return;
    DRect r = m_sync->ImageViewRect(true);
    // From image pixels to thumbnail pixels, and then to positions in the thumbnail's viewport.
    // With a scale of 4, a view from 800 to 1600 becomes 200 to 400 before Image2Viewport is
    // applied.
    r = DRect(r.left / m_syncScale.x, r.top / m_syncScale.y, r.right / m_syncScale.x, r.bottom / m_syncScale.y);
    const DRect v = m_viewport->Image2Viewport(r, nullptr);
    // One unit larger on each side, so that the frame runs around the visible part: 10 to 50
    // becomes 9 to 51.
    const DRect grown(v.left - 1, v.top - 1, v.right + 1, v.bottom + 1);

    m_frame.BeginUpdate();
    m_frame.UpdateLineColor(FrameId, m_dragging ? m_dragColor : m_frameColor);
    m_frame.UpdateArea(FrameId, 0, 0, grown.width() - 1, grown.height() - 1, false);
    m_frame.UpdateVisible(FrameId, true);
    m_frame.EndUpdate();
    // The area itself starts at 0, 0; its position comes from this translation alone.
    m_frame.SetTransform(tAffineTransform<double>::translation(grown.left, grown.top));
    m_frame.SetVisible(true);

    const int alpha = m_shadeColor.alpha();
    // A shade too faint or too dense is switched off altogether. The default alpha of 90 lies
    // within the limits of 10 and 240, which themselves still count as usable.
    if (alpha < ShadeAlphaMin || alpha > ShadeAlphaMax) {
        m_shade.SetVisible(false);
        return;
    }
    const ISize own = m_viewport->BaseImageSize();
    DRect image = m_viewport->Image2Viewport(DRect(0, 0, own.width, own.height), nullptr);
    // Limits the shade to the part of the image inside the widget. An empty rectangle is left as
    // it is.
    if (!image.isEmpty()) {
        image.left = std::max(image.left, 0.0);
        image.top = std::max(image.top, 0.0);
        image.right = std::min(image.right, double(m_viewport->width()));
        image.bottom = std::min(image.bottom, double(m_viewport->height()));
    }
    const auto toInt = [](const DRect& d) {
        return IRect(int(roundHalfAway(d.left)), int(roundHalfAway(d.top)), int(roundHalfAway(d.right)),
            int(roundHalfAway(d.bottom)));
    };
    IRect pieces[ShadeCount];
    // Cuts the frame out of the image, which leaves at most four strips. An image from 0 to 100
    // each way with a frame from 20 to 60 has one on every side, while a frame that covers the
    // image leaves none. Both are rounded first, so the strips and the cut-out share whole-number
    // edges.
    const int count = toInt(image).subtract(toInt(grown), pieces);
    m_shade.BeginUpdate();
    for (int i = 0; i < ShadeCount; ++i) {
        const int id = i + 1;
        if (i < count) {
            const IRect& p = pieces[i];
            m_shade.UpdateLineColor(id, m_shadeColor);
            m_shade.UpdateArea(id, p.left, p.top, p.right - 1, p.bottom - 1, true);
            m_shade.UpdateVisible(id, true);
        } else {
            // Areas without a strip are hidden, or they would still show where an earlier frame
            // position put them.
            m_shade.UpdateVisible(id, false);
        }
    }
    m_shade.EndUpdate();
    m_shade.SetVisible(true);
}

// Shows a zoom in the field and on the slider without setting it. This is also called directly to
// refresh the controls when no zoom signal can be relied on.
void Navigator::OnSyncImageZoomed(double zoom)
{
    SyncVRect(sender() != nullptr);
    // Without an image only the neutral zoom of 1 is shown; other values leave the controls as
    // they are.
    if (!SyncHasImage() && zoom != 1.0)
        return;
    // Keeps one decimal of the percentage: a zoom of 0.1134 becomes 113.4, rounds to 113 and shows
    // as 11.3%.
    const QString text = QStringLiteral("%1%").arg(roundHalfAway(zoom * 1000) / 10);
    const int span = m_slider->maximum() - m_slider->minimum();
    const int value = m_slider->minimum() + int(std::trunc(ImageScale(zoom).AsPos() * span));
    // With signals blocked, this update does not come back through the edit slots or OnZoomSlider.
    // The latter would replace the exact zoom with one derived from the truncated slider value.
    // The earlier blocking state is restored afterwards.
    const bool comboBlocked = m_combo->blockSignals(true);
    const bool editBlocked = m_combo->lineEdit()->blockSignals(true);
    m_combo->setEditText(text);
    m_combo->lineEdit()->blockSignals(editBlocked);
    m_combo->blockSignals(comboBlocked);
    const bool sliderBlocked = m_slider->blockSignals(true);
    m_slider->setValue(value);
    m_slider->blockSignals(sliderBlocked);
}

void Navigator::OnZoomSlider(int value)
{
    if (!SyncHasImage())
        return;
    // A double, so that the division below keeps its fraction: 80000 of 160000 is position 0.5.
    // This reverses the conversion in OnSyncImageZoomed.
    const double span = m_slider->maximum() - m_slider->minimum();
    ImageScale scale(1.0);
    scale.SetByPos((value - m_slider->minimum()) / span);
    m_sync->SetImageZoom(scale.factor(), true);
}

void Navigator::OnZoomButtonOut()
{
    if (!SyncHasImage())
        return;
    // Steps from the viewport's own zoom and not from the slider, whose value is truncated. A
    // click is a finished action, so the deferred update follows at once.
    m_sync->SetImageZoom(ImageScale(m_sync->ImageZoom()).ZoomOut().factor(), true);
    m_sync->EmitDefferedUpdate(true);
}

void Navigator::OnZoomButtonIn()
{
    if (!SyncHasImage())
        return;
    m_sync->SetImageZoom(ImageScale(m_sync->ImageZoom()).ZoomIn().factor(), true);
    m_sync->EmitDefferedUpdate(true);
}

void Navigator::OnZoomEdit()
{
    // While the list is open the choice is still pending; the queued call from activated comes
    // later and handles it.
    if (!SyncHasImage() || m_combo->view()->isVisible())
        return;
    const QString text = m_combo->currentText();
    if (text == m_fitText) {
        m_sync->Fit2Viewport(false);
        // Called directly so that the percentage replaces the fit text even if fitting left the
        // zoom unchanged.
        OnSyncImageZoomed(m_sync->ImageZoom());
        m_sync->EmitDefferedUpdate(true);
        return;
    }
    const int percent = text.indexOf(QLatin1Char('%'));
    bool ok = false;
    const double value = (percent >= 0 ? text.left(percent) : text).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return;
    // Compares in tenths of a percent, the precision of the field. A zoom of 0.33333 shows as
    // 33.3%, and leaving the field untouched gives 333 on both sides, so the exact zoom is not
    // replaced by 0.333.
    const double tenths = roundHalfAway(value * 10);
    if (tenths == roundHalfAway(m_sync->ImageZoom() * 1000))
        return;
    m_sync->SetImageZoom(tenths / 1000, true);
    m_sync->EmitDefferedUpdate(true);
}

// Completes a slider movement. OnZoomSlider only sets the zoom for each value, and the deferred
// update is requested here, on release or on the slider's own signal.
void Navigator::OnDefferedEndDrag()
{
    if (m_sync)
        m_sync->EmitDefferedUpdate(false);
}

// Refits the thumbnail when its image or size changes. An empty image leaves m_fitted as it was;
// once set, the flag stays set. Since a signal of the thumbnail's viewport started this slot, the
// zoom update at the end also moves the frame to match the new fit.
void Navigator::OnFitImage()
{
    const ISize own = m_viewport->BaseImageSize();
    if (own.width < 1 || own.height < 1)
        return;
    m_fitted = true;
    m_viewport->Fit2Viewport(false);
    if (m_sync)
        OnSyncImageZoomed(m_sync->ImageZoom());
}

void Navigator::OnSetBaseImage()
{
    if (!m_sync)
        return;
    OnSyncImageZoomed(m_sync->ImageZoom());
    // Requested separately, because the new image may have the same zoom as the old one.
    m_viewport->Repaint(0);
}

bool Navigator::eventFilter(QObject* object, QEvent* e)
{
    // Mouse input counts only while the panel is enabled and an image is bound. What
    // HandleViewportMouse does not consume goes on to the thumbnail itself.
    if (object == m_viewport && SyncHasImage() && isEnabled() && HandleViewportMouse(e))
        return true;
    return QFrame::eventFilter(object, e);
}

bool Navigator::HandleViewportMouse(QEvent* e)
{
    // Turns a mouse position into a point of the image window's image: viewport to thumbnail
    // pixel, then times the scale. Thumbnail pixel 100 at a scale of 4 is image pixel 400.
    const auto imagePoint = [this](const QPointF& pos) {
        const DPoint p = m_viewport->Viewport2Image(DPoint(pos.x(), pos.y()), nullptr);
        return DPoint(p.x * m_syncScale.x, p.y * m_syncScale.y);
    };
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton)
            return false;
        // Set before anything below can redraw the frame, so that UpdateDecoration picks the drag
        // colour.
        m_dragging = true;
        const QPointF pos = me->position();
        const DPoint pressed = imagePoint(pos);
        // A hidden frame cannot be grabbed; the press then counts as a click beside it.
        const bool hit = m_frame.IsVisible() && !m_frame.HitTest(DPoint(pos.x(), pos.y()), GPU::HitInside).empty();
        if (!hit) {
            m_dragOffset = DPoint(0, 0);
            // Hidden before the pivot moves: a move notification ends in UpdateDecoration, which
            // shows the frame again at its new place, and hiding it afterwards would undo that.
            m_frame.SetVisible(false);
            m_sync->SetImagePivot(pressed, true);
        } else {
            // Remembers how far the pivot lies from the grabbed point, so that the view does not
            // jump. With the pivot at 500 and a press at 480 the offset is 20, and moving to 580
            // puts the pivot at 600.
            m_dragOffset = m_sync->ImagePivot() - pressed;
            UpdateDecoration();
        }
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            const DPoint p = imagePoint(static_cast<QMouseEvent*>(e)->position());
            m_sync->SetImagePivot(m_dragOffset + p, true);
        }
        // Moves are passed on even during a drag, unlike the press and release of the left button.
        return false;
    case QEvent::MouseButtonRelease:
        // A release without a preceding press here, or of another button, does not end the drag.
        if (!m_dragging || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            return false;
        // Cleared before the redraw so that the frame returns to its normal colour; the deferred
        // update is requested once the drag is over.
        m_dragging = false;
        UpdateDecoration();
        m_sync->EmitDefferedUpdate(false);
        return true;
    default:
        return false;
    }
}

bool Navigator::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseTrackingChange:
        // Keeps the thumbnail's tracking equal to the panel's.
        m_viewport->setMouseTracking(hasMouseTracking());
        break;
    case QEvent::StyleChange:
        // A new style can bring another font, so the heavy weight is applied again and both widths
        // are measured anew.
        m_caption->setFont(captionFont(m_caption->font()));
        UpdateListWidth();
        UpdateComboWidth();
        break;
    case QEvent::FontChange:
        UpdateComboWidth();
        break;
    case QEvent::ContextMenu:
        if (static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Mouse) {
            // A mouse request is left unaccepted and skips QFrame, so it can travel on to the
            // parent widget; one from the keyboard takes the usual path.
            e->ignore();
            return false;
        }
        break;
    default:
        break;
    }
    return QFrame::event(e);
}

void Navigator::UpdateListWidth()
{
    QAbstractItemView* list = m_combo->view();
    // Eliding is off in the list, so it must be wide enough for the fit text, whose length changes
    // with the language.
    list->setMinimumWidth(QFontMetrics(list->font()).horizontalAdvance(m_fitText) + ListWidthPadding);
}

// The designed width holds the zoom text only in the designed font: with a larger one (a scaled
// interface) the line edit scrolled to the text's end and showed "1.3%" for 11.3%. So the field
// is also as wide as its widest text needs in the font it has.
void Navigator::UpdateComboWidth()
{
    QStyleOptionComboBox option;
    option.initFrom(m_combo);
    option.editable = true;
    const QLineEdit* edit = m_combo->lineEdit();
    const QMargins margins = edit->textMargins();
    // The room the text needs inside the field; the style then adds the frame and the arrow button
    // around it.
    const QSize text(edit->fontMetrics().horizontalAdvance(QLatin1String(WidestZoomText)) + LineEditInnerMargins
            + margins.left() + margins.right(),
        edit->sizeHint().height());
    const int needed = m_combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, m_combo).width();
    // Measured at the running scale: the interface scaling must not multiply it once more.
    GUI::StyleLink::setIgnoreScaling(m_combo, true, false);
    // The larger width wins: with a scaled design width of 80, a need of 70 gives 80 and a need of
    // 96 gives 96.
    m_combo->setFixedWidth(std::max(GUI::StyleLink::scaled(ComboWidth), needed));
}

// Sets all translated texts, both at construction and on each language change, so it must be safe
// to repeat and needs every control to exist.
void Navigator::Retranslate()
{
    setStatusTip(tr("NAVIGATOR_HINT"));
    m_caption->setText(tr("Navigator"));
    m_caption->setToolTip(tr("Navigator"));
    m_combo->setToolTip(tr("Scaling"));
    m_slider->setToolTip(tr("Scaling"));
    m_zoomOut->setToolTip(tr("Reduce Scale"));
    m_zoomIn->setToolTip(tr("Increase Scale"));

    // Saved because renaming the current item also rewrites the edit field, which may hold a zoom
    // and not the item's text.
    const QString shown = m_combo->currentText();
    const QString fit = tr("Fit image");
    for (int i = 0; i < m_combo->count(); ++i)
        if (m_combo->itemText(i) == m_fitText) {
            m_combo->setItemText(i, fit);
            break;
        }
    // Updated only after the loop, which finds the entry by its old text; from here on OnZoomEdit
    // compares with the new one.
    m_fitText = fit;
    UpdateListWidth();
    // Blocked so that putting the text back does not look like an edit to listeners of the combo.
    const bool blocked = m_combo->blockSignals(true);
    m_combo->setEditText(shown);
    m_combo->blockSignals(blocked);
}

} // namespace Nuvra::DataView
