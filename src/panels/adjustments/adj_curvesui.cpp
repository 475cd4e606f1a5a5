/*
 * Edits tone curves per channel, with an extra composite curve under ChNone for RGB and CMYK. The
 * panel's curve map, params(), is the central state, and m_channel selects the entry that the
 * curve box, slider and histogram show. Mouse edits, droppers, automatic correction and presets
 * change the map, ParamsToUI() refreshes the controls from it, and DefferedUpdate() announces the
 * change. SetupUI() has to create the curves before anything is shown; StartExtra() then picks a
 * channel and counts the histogram on a worker thread. That thread fills m_counted, which the
 * panel reads after the thread has finished.
 */
#include "panels/adjustments/adj_curvesui.h"

#include "base/signalblocker.h"
#include "dataview/imagewindow.h"
#include "gpu/fastviewport.h"
#include "gui/base/stylelink.h"
#include "panels/adjustments/accoptionsdlg.h"
#include "panels/adjustments/adj_thresholdui.h"
#include "panels/adjustments/dropperbuttons.h"
#include "panels/adjustments/histogramdraw.h"
#include "panels/adjustments/presetslist.h"
#include "platform/appvars.h"
#include "workspace/workspace.h"

#include "platform/tsanannotate.h"
#include "ui_adj_curvesui.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

#include <algorithm>
#include <cmath>

namespace Nuvra::Document {

using namespace DataStorage;
using GUI::CurvesWidget;

namespace {

QWidget* makePanel(const AdjustLayer* layer)
{
    return new Adj_CurvesUI(layer);
}

[[maybe_unused]] const bool installed = (Adjustment::SetPropertyUIFactory(eAdjustCurves, &makePanel), true);

const QString AutoSettingsGroup = QStringLiteral("Filters/Parameters/Curves");
// Positions on the 0..1 axis closer than this count as equal, which keeps rounding differences
// from moving the slider. The grey dropper also uses it to recognize a grey of 0 or 1.
constexpr float Near = 1e-6f;
// The black and white points stay this far apart.
constexpr float PointGap = 0.063f;

CurvesParam identitySpline()
{
    CurvesParam p;
    p.points = { { 0.0f, 0.0f }, { 1.0f, 1.0f } };
    return p;
}

// The components of a picked colour, one per channel of the working colour channels (L, A and B
// for Lab), in 0..1.
std::map<Channel, float> components(const ColorExchange& colour, const ChannelSet& s)
{
    ChannelSet format = s;
    if (s.incompleteColorSpace() == CsLab) {
        format = ChannelSet();
        for (Channel c : { ChL, ChA, ChB })
            format.addChannel(c);
    }
    float pixel[PixelFormat::MaxDescriptors] = {};
    colour.ConvertTo(PixelFormat(format, TypeFloat), ColorExchange::ProfilePtr(), pixel);
    std::map<Channel, float> v;
    int i = 0;
    for (Channel c : format) {
        // The pixel's floats are read in the iteration order of the same channel set that
        // described the format to ConvertTo(). NaN becomes 0 before the clamp, so the logarithms
        // and curve points computed from these values start from real numbers in 0..1.
        v[c] = std::isnan(pixel[i]) ? 0.0f : std::clamp(pixel[i], 0.0f, 1.0f);
        ++i;
    }
    return v;
}

} // namespace

Adj_CurvesUI::Adj_CurvesUI(const AdjustLayer* layer)
    : AdjustmentPanel(layer, std::make_unique<Adjustment_Curves>())
    , m_ui(new Ui_Adj_CurvesUIClass)
{
}

Adj_CurvesUI::~Adj_CurvesUI()
{
    DisconnectControls();
    m_droppers.GiveBack(m_dropper);
    // The count works on its own copy of the document and writes only into m_counted.
    if (m_counter) {
        // The worker writes into a member of this panel, so the destructor blocks until the count
        // ends. Disconnecting first keeps finished() from calling OnHistogramCounted() on a panel
        // that is being destroyed.
        m_counter->disconnect(this);
        m_counter->wait();
        NUVRA_TSAN_ACQUIRE(&m_counted);
    }
    if (m_presets) {
        m_presets->disconnect(this);
        CurvesPresets::Release(m_presets);
    }
    delete m_ui;
}

// --- Channels and curves

ChannelSet Adj_CurvesUI::ColorChannels() const
{
    return workspace() ? workspace()->WorkingChannels().filter(FilterColor) : ChannelSet();
}

bool Adj_CurvesUI::HasComposite() const
{
    const ColorSpace cs = ColorChannels().colorSpace();
    return cs == CsRGB || cs == CsCMYK;
}

int Adj_CurvesUI::CurveIndexOf(Channel c) const
{
    // A result of -1 means the channel has no curve in the box. The callers test for it before
    // they use the index or switch to the channel.
    const auto it = m_curveIndex.find(c);
    return it != m_curveIndex.end() ? it->second : -1;
}

Channel Adj_CurvesUI::FirstEditedChannel(const CurvesParamMap& m)
{
    if (m.empty())
        return NoChannel;
    // The first edited curve in map order wins; if all are identities, the first entry is taken.
    // An empty map gives NoChannel.
    const auto edited = std::find_if(m.begin(), m.end(), [](const auto& e) { return !e.second.IsIdentity(); });
    return edited != m.end() ? edited->first : m.begin()->first;
}

QColor Adj_CurvesUI::ChannelCurveColor(Channel c, float alpha)
{
    switch (c) {
    case ChRed:
        return QColor::fromRgbF(0.9f, 0.1f, 0.0f, alpha);
    case ChGreen:
        return QColor::fromRgbF(0.2f, 0.7f, 0.0f, alpha);
    case ChBlue:
        return QColor::fromRgbF(0.0f, 0.0f, 1.0f, alpha);
    case ChCyan:
        return QColor::fromCmykF(1.0f, 0.0f, 0.0f, 0.2f, alpha);
    case ChMagenta:
        return QColor::fromCmykF(0.0f, 1.0f, 0.0f, 0.2f, alpha);
    case ChYellow:
        return QColor::fromCmykF(0.0f, 0.2f, 1.0f, 0.0f, alpha);
    default:
        // Channels without a colour of their own are black, and from 12 on they are fully
        // transparent whatever alpha was asked for.
        return QColor::fromRgbF(0.0f, 0.0f, 0.0f, c < 12 ? alpha : 0.0f);
    }
}

void Adj_CurvesUI::NormalizeCurveMap(const ChannelSet& channels, CurvesParamMap& m)
{
    if (channels.isEmpty())
        return;
    // An edited composite needs an entry for every channel, so missing ones are added with default
    // curves and existing ones stay untouched. Otherwise the composite and all identity curves are
    // dropped: an identity under ChNone, an edited red and an identity green leave just the red.
    // With no channels known the map is not changed.
    const auto composite = m.find(ChNone);
    if (composite != m.end() && !composite->second.IsIdentity()) {
        for (Channel c : channels)
            m.try_emplace(c);
        return;
    }
    for (auto it = m.begin(); it != m.end();)
        it = it->first == ChNone || it->second.IsIdentity() ? m.erase(it) : std::next(it);
}

void Adj_CurvesUI::SetupUI(bool withGroup)
{
    m_ui->setupUi(this);
    // The slot is named by a string in the form SLOT() produces, so renaming it compiles without
    // an error here.
    if (withGroup)
        WrapWithGroup(this, eAdjustCurves, "1OnCurvesRestoreDefaults()");
    m_presets = CurvesPresets::Acquire();
    connect(m_presets.get(), &CurvesPresets::changed, this, &Adj_CurvesUI::OnPresets_changed);
    m_list = new PresetsList(m_ui->cbPresets, m_ui->bnCustomAction, m_ui->lblPresetError, this,
        PresetsList::StoreOf(m_presets.get()), ColorChannels().incompleteColorSpace(), "DocumentFilters/preset_delete");
    connect(m_list, &PresetsList::NameEntered, this, &Adj_CurvesUI::OnCustomEditingFinished);
    connect(m_ui->cbPresets, &QComboBox::activated, this, &Adj_CurvesUI::OnCbPresets_activated);

    CurvesWidget* box = m_ui->curveBox;
    connect(box, &CurvesWidget::Resized, this, &Adj_CurvesUI::OnCurveBoxUpdateBackground);

    const ChannelSet channels = ColorChannels();
    const ColorSpace cs = channels.colorSpace();
    m_ui->cbChannel->clear();
    m_curveIndex.clear();
    // The composite gets the first combo entry and the first curve, ahead of the channels. The
    // index from AddCurve() is kept in m_curveIndex, since the box addresses curves by number
    // while the map uses channels.
    if (cs == CsRGB || cs == CsCMYK) {
        m_channel = ChNone;
        m_ui->cbChannel->addItem(QString::fromLatin1(cs == CsRGB ? "RGB" : "CMYK"), int(ChNone));
        m_curveIndex[ChNone] = box->AddCurve(Qt::black, false);
    } else {
        m_channel = channels.isEmpty() ? NoChannel : *channels.begin();
    }
    for (Channel c : channels) {
        m_ui->cbChannel->addItem(QString::fromLatin1(channelName(c)), int(c));
        m_curveIndex[c] = box->AddCurve(ChannelCurveColor(c, 1.0f), false);
    }
    box->SetPointFigure(CurvesWidget::PF_SQUARE);

    // Connected after the combo box is filled: the first item added to an empty combo box becomes
    // current, which would run OnChannelsChanged() while the curves are still being created.
    connect(m_ui->cbChannel, &QComboBox::currentIndexChanged, this, &Adj_CurvesUI::OnChannelsChanged);
    connect(box, &CurvesWidget::ChangedByMouse, this, &Adj_CurvesUI::OnCurveBoxChanged);
    for (QAbstractButton* b :
        std::initializer_list<QAbstractButton*> { m_ui->btnSplineMode, m_ui->btnPenMode, m_ui->btnSmooth })
        connect(b, &QAbstractButton::clicked, this, &Adj_CurvesUI::OnCurvesBoxMode);
    connect(m_ui->slRange, &GUI::RangeGradientSlider::valueChanged, this, &Adj_CurvesUI::OnCurvesSliderChanged);
    GUI::StyleLink::setStyleIcon(m_ui->btnSplineMode, "DocumentFilters/Curves/spline_mode", "None");
    GUI::StyleLink::setStyleIcon(m_ui->btnPenMode, "DocumentFilters/Curves/pen_mode", "None");

    GUI::StyleLink::setStyleIcon(m_ui->btnWhitePoint, "DocumentFilters/white-eyedropper", "None");
    GUI::StyleLink::setStyleIcon(m_ui->btnGrayPoint, "DocumentFilters/gray-eyedropper", "None");
    GUI::StyleLink::setStyleIcon(m_ui->btnBlackPoint, "DocumentFilters/black-eyedropper", "None");
    GUI::StyleLink::setStyleIcon(m_ui->btnAddPoint, "DocumentFilters/point-eyedropper", "None");
    for (QAbstractButton* b :
        std::initializer_list<QAbstractButton*> { m_ui->btnWhitePoint, m_ui->btnBlackPoint, m_ui->btnAddPoint })
        connect(b, &QAbstractButton::clicked, this, &Adj_CurvesUI::OnEyeDropperBtns);
    // Grey picking is offered where a composite exists, the same condition that
    // ParamsToUI_ByMode() uses to enable the button.
    if (cs == CsRGB || cs == CsCMYK)
        connect(m_ui->btnGrayPoint, &QAbstractButton::clicked, this, &Adj_CurvesUI::OnEyeDropperBtns);
    connect(&m_dropper, &DataView::EyeDropperTool::mousePress, this, &Adj_CurvesUI::OnClickColor);
    connect(&m_dropper, &DataView::EyeDropperTool::colorSelected, this, &Adj_CurvesUI::OnSelectColor);
    connect(&m_dropper, &DataView::EyeDropperTool::mouseRelease, this, &Adj_CurvesUI::OnReleaseColor);
    connect(m_ui->btnAuto, &QPushButton::clicked, this, &Adj_CurvesUI::OnAutoBtns);
    connect(m_ui->btnAutoOptions, &QPushButton::clicked, this, &Adj_CurvesUI::OnAutoBtns);
    // Makes the first use of an automatic button load the stored options through
    // ReadDefaultsOnce().
    m_auto.Algorithm = AutoLevelsParam::NotRead;
    // Until this is set, ParamsToUI() and UpdateHistogram() return at once, so an early resize of
    // the curve box finds no half-built state.
    m_setUp = true;
}

void Adj_CurvesUI::CopyParams(const Adjustment& from, Adjustment& to) const
{
    auto& target = static_cast<Adjustment_Curves&>(to).params;
    target = static_cast<const Adjustment_Curves&>(from).params;
    // The layer gets the curves as they apply; the panel keeps the user's own.
    if (&to != &local())
        NormalizeCurveMap(ColorChannels(), target);
}

void Adj_CurvesUI::StartExtra()
{
    // Opens on a channel that has been edited, if there is one with a curve here; otherwise the
    // channel chosen in SetupUI() stays.
    const Channel first = FirstEditedChannel(params());
    if (first != NoChannel && CurveIndexOf(first) >= 0)
        m_channel = first;
    m_list->SelectByKey(m_presets->FindPresetName(params()));
    m_list->DetectMode();
    ParamsToUI();
    if (!workspace() || !layer())
        return;
    // The document is fetched on this thread, and the lambda holds its own shared pointer, so the
    // data stays alive for the count. From start() until finished(), m_counted belongs to the
    // worker.
    const shared_ptr<DocumentData> below = Adj_ThresholdUI::DocumentBelow(workspace()->Document(), layer()->Id());
    m_counter.reset(QThread::create([this, below] {
        m_counted = Adj_LevelsUI::Count(below);
        // Qt hands the end over invisibly to the thread sanitizer (acquired where it is read).
        NUVRA_TSAN_RELEASE(&m_counted);
    }));
    connect(m_counter.get(), &QThread::finished, this, &Adj_CurvesUI::OnHistogramCounted);
    m_counting = true;
    m_counter->start();
}

void Adj_CurvesUI::OnHistogramCounted()
{
    NUVRA_TSAN_ACQUIRE(&m_counted);
    m_counting = false;
    // The dropper receives a pointer to m_source, a member of the panel, so it must not sample
    // from it after the panel is gone; the destructor hands the dropper back first.
    m_source = m_counted.plane;
    m_dropper.SetDataSource(&m_source);
    // Statistics that are already present are kept and the counted ones are ignored.
    if (m_statistics.empty())
        m_statistics = std::move(m_counted.statistics);
    m_images.clear();
    UpdateHistogram();
    emit HistogramReady();
}

void Adj_CurvesUI::ParamsToUI()
{
    if (!m_setUp)
        return;
    CurvesWidget* box = m_ui->curveBox;
    {
        // Loading the curves would otherwise look like edits and come back through
        // OnCurveBoxChanged().
        SignalBlocker block(box);
        for (const auto& [c, i] : m_curveIndex) {
            const auto it = params().find(c);
            const CurvesParam p = it != params().end() ? it->second : CurvesParam();
            if (p.splineMode) {
                box->SetMode(i, CurvesWidget::MODE_SPLINE);
                box->SetSplinePoints(i, p.points);
            } else {
                box->SetMode(i, CurvesWidget::MODE_PEN);
                box->SetCurvePoints(i, p.curve);
            }
            // Besides the current channel's curve, the edited curves of other channels stay
            // visible; untouched ones are hidden.
            box->SetVisible(i, c == m_channel || !p.IsIdentity());
            if (c == m_channel)
                box->SetActiveCurve(i);
        }
    }
    ParamsToUI_ByMode();
}

void Adj_CurvesUI::SyncSlider(const CurvesParam& p)
{
    GUI::RangeGradientSlider* slider = m_ui->slRange;
    // The handles follow the outer points: a spline through x = 0.2, 0.5 and 0.9 puts them at 0.2
    // and 0.9. An identity or a curve without points puts them at 0 and 1. The slider must have
    // two handles, which callers check beforehand.
    const bool identity = p.IsIdentity() || p.points.empty();
    const float lo = identity ? 0.0f : p.points.front().x, hi = identity ? 1.0f : p.points.back().x;
    SignalBlocker block(slider);
    if (std::abs(lo - slider->getPos(0)) > Near)
        slider->updSlider(0, lo, false);
    if (std::abs(hi - slider->getPos(1)) > Near)
        slider->updSlider(1, hi, false);
}

void Adj_CurvesUI::ParamsToUI_ByMode()
{
    const auto it = params().find(m_channel);
    const CurvesParam p = it != params().end() ? it->second : CurvesParam();
    {
        // Selecting the entry with signals on would run OnChannelsChanged(), which leads back here
        // through ParamsToUI().
        SignalBlocker block(m_ui->cbChannel);
        int index = m_ui->cbChannel->findData(int(m_channel));
        if (index < 0)
            index = 0;
        if (index != m_ui->cbChannel->currentIndex())
            m_ui->cbChannel->setCurrentIndex(index);
    }
    const bool sp = p.splineMode;
    m_ui->btnSplineMode->setChecked(sp);
    m_ui->btnPenMode->setChecked(!sp);
    m_ui->btnSmooth->setEnabled(!sp);
    GUI::RangeGradientSlider* slider = m_ui->slRange;
    // Spline mode has two handles and pen mode has none, so the point list is rebuilt when the
    // slider does not have the two that SyncSlider() needs.
    if (sp && slider->Points() == 2) {
        SyncSlider(p);
    } else {
        SignalBlocker block(slider);
        slider->setPointList(sp ? std::vector<float> { 0.0f, 1.0f } : std::vector<float> {});
    }
    slider->setEnabled(sp);
    const bool rev = ColorChannels().incompleteColorSpace() == CsCMYK;
    slider->setBrushColors(rev ? Qt::white : Qt::black, rev ? Qt::black : Qt::white);
    m_ui->frame->SetReversed(rev);
    m_ui->frame->UpdateBrush();
    m_ui->btnBlackPoint->setEnabled(sp);
    m_ui->btnWhitePoint->setEnabled(sp);
    m_ui->btnAddPoint->setEnabled(sp);
    m_ui->btnGrayPoint->setEnabled(sp && HasComposite());
    emit ParamsToUICalled();
}

void Adj_CurvesUI::retranslateForm()
{
    m_ui->retranslateUi(this);
    if (m_list)
        m_list->Retranslate();
}

void Adj_CurvesUI::OnChannelsChanged(int index)
{
    // The combo box stores the channel as item data, so the order of its entries does not matter
    // here.
    m_channel = Channel(m_ui->cbChannel->itemData(index).toInt());
    UpdateHistogram();
    ParamsToUI();
    emit DefferedUpdateIfClipped();
}

void Adj_CurvesUI::OnCurveBoxChanged(int i)
{
    // Changes reported for a curve other than the current channel's are ignored, since the values
    // below are stored under m_channel.
    if (i < 0 || i != CurveIndexOf(m_channel))
        return;
    CurvesParam& q = params()[m_channel];
    CurvesWidget* box = m_ui->curveBox;
    if (q.splineMode) {
        q.points = box->GetSplinePoints(i);
        if (m_ui->slRange->Points() == 2)
            SyncSlider(q);
    } else {
        box->GetCurvePoints(i, q.curve);
    }
    SetCustomPreset(CPM_SAVE, true);
    emit DefferedUpdate();
}

void Adj_CurvesUI::OnCurvesSliderChanged(int handle, float x)
{
    CurvesWidget* box = m_ui->curveBox;
    // The box returns the position the point really took. If the handle was dragged to 0.3 but the
    // point stopped at 0.4, the handle is moved to 0.4, with signals blocked so that this
    // correction does not call the slot again.
    const float a = handle != 0 ? box->ShiftLastPoint(x) : box->ShiftFirstPoint(x);
    if (std::abs(a - x) > Near) {
        SignalBlocker block(m_ui->slRange);
        m_ui->slRange->updSlider(handle, a, false);
    }
}

void Adj_CurvesUI::EndDropper()
{
    m_droppers.End(workspace() ? workspace()->ImageWindow() : nullptr);
}

void Adj_CurvesUI::OnCurvesBoxMode()
{
    QObject* from = sender();
    const int index = CurveIndexOf(m_channel);
    if (index < 0)
        return;
    if (from == m_ui->btnSmooth) {
        m_ui->curveBox->Smooth(index);
        return;
    }
    if (from != m_ui->btnSplineMode && from != m_ui->btnPenMode)
        return;
    auto* button = static_cast<QAbstractButton*>(from);
    const bool pen = from == m_ui->btnPenMode;
    CurvesParam& p = params()[m_channel];
    // A click on the button of the active mode would uncheck it, so it is checked again and
    // nothing else changes.
    if (p.splineMode == !pen) {
        if (!button->isChecked())
            button->setChecked(true);
        return;
    }
    // The droppers work on spline points and their buttons are disabled in pen mode, so an active
    // one is ended before the switch.
    if (pen)
        EndDropper();
    p.splineMode = !pen;
    ParamsToUI_ByMode();
    m_ui->curveBox->SetMode(index, pen ? CurvesWidget::MODE_PEN : CurvesWidget::MODE_SPLINE);
    emit DefferedUpdateIfClipped();
}

void Adj_CurvesUI::OnCurvesRestoreDefaults()
{
    // An empty map already means that no curve is edited, so no update is sent.
    if (params().empty())
        return;
    m_list->SelectDefault();
    params().clear();
    ParamsToUI();
    emit DefferedUpdate();
}

void Adj_CurvesUI::UpdateHistogram()
{
    if (!m_setUp)
        return;
    // The reference creates a cache entry for the channel. Without statistics the image stays
    // null, and the next call tries again, so asking before the count has finished does no lasting
    // harm.
    QImage& image = m_images[m_channel];
    if (image.isNull()) {
        const auto statistic = std::find_if(
            m_statistics.begin(), m_statistics.end(), [this](const auto& s) { return s.id() == m_channel; });
        if (statistic != m_statistics.end() && !statistic->bins().empty()) {
            const int frame = m_ui->curveBox->frameWidth();
            // The histogram fills the area inside the frame: a box 260 wide with a frame of 2
            // gives an image 256 wide.
            const QSize size = m_ui->curveBox->size() - QSize(2 * frame, 2 * frame);
            image = HistogramDraw(*statistic, size, ChannelCurveColor(m_channel, 0.3f));
        }
    }
    m_ui->curveBox->SetBackgroundPixmap(QPixmap::fromImage(image));
}

void Adj_CurvesUI::OnCurveBoxUpdateBackground()
{
    // The cached images were drawn for the previous size of the box.
    m_images.clear();
    UpdateHistogram();
}

// --- Eye droppers

void Adj_CurvesUI::OnEyeDropperBtns()
{
    DataView::ImageWindow* window = workspace() ? workspace()->ImageWindow() : nullptr;
    auto* button = qobject_cast<QAbstractButton*>(sender());
    if (window && button)
        m_droppers.Toggle(button, window, m_dropper, layer() ? parentWidget() : nullptr);
}

// Replaces the curves of the affected channels so that the picked colour becomes black, white or
// neutral grey. Curves of other channels in the map are left alone, and an earlier spline passes
// on just its end points.
void Adj_CurvesUI::PickPoint(
    Dropper dropper, const ColorExchange& colour, const ChannelSet& s, Channel current, CurvesParamMap& map)
{
    const ColorSpace u = s.incompleteColorSpace();
    std::map<Channel, float> v = components(colour, s);
    if (dropper == GreyPoint) {
        double sum = 0;
        for (Channel c : s)
            sum += double(v[c]) * v[c];
        // The grey to aim for is the root mean square of the components: 0.6, 0.5 and 0.4 give
        // about 0.507. The lower bound of 1 avoids a division by zero for an empty set.
        const float g = float(std::sqrt(sum / std::max(1, s.count())));
        for (Channel c : s) {
            CurvesParam& p = map[c];
            PointT<float> a(0.0f, 0.0f), b(1.0f, 1.0f);
            if (p.splineMode && !p.points.empty()) {
                a = p.points.front();
                b = p.points.back();
            }
            p = CurvesParam();
            p.points = { a };
            // Greys of 0 and 1 are left out because their logarithm is infinite or zero, and the
            // ends need room for a point between them. Otherwise the curve keeps its two ends
            // without a middle point.
            if (b.x - a.x > PointGap && std::abs(g) > Near && std::abs(g - 1.0f) > Near) {
                // Staying half a gap inside both ends keeps t strictly between 0 and 1, so its
                // logarithm is finite. With ends at 0 and 1, a picked 0 is treated as 0.0315.
                const float w = v[c] < a.x + PointGap / 2 ? a.x + PointGap / 2 : std::min(b.x - PointGap / 2, v[c]);
                const float t = (w - a.x) / (b.x - a.x);
                // The constant cancels out, leaving k = -ln(t) / ln(g). The new point marks where
                // a power curve that takes t to g reaches half height. With ends at 0 and 1, t =
                // 0.25 and g = 0.5 give k = -2 and x = 0.25, so the picked value lands on 0.5.
                const float k = (std::log(t) * 1.442695f) / (std::log(g) * -1.442695f);
                const float x = float(double(a.x) + double(b.x - a.x) * std::pow(2.0, double(k)));
                p.points.emplace_back(x, (a.y + b.y) * 0.5f);
            }
            p.points.push_back(b);
        }
        return;
    }
    ChannelSet targets;
    std::map<Channel, float> d;
    if (u == CsCMYK) {
        // Black is adjusted alone when it is the current channel; otherwise the other inks are
        // adjusted and black is left as it is. Ink amounts are inverted, so 0.9 of an ink counts
        // as 0.1.
        if (current == ChBlack) {
            targets.addChannel(ChBlack);
        } else {
            targets = s;
            targets.removeChannel(ChBlack);
        }
        for (Channel c : targets)
            d[c] = 1.0f - v[c];
    } else if (u == CsRGB) {
        targets = s;
        // The composite joins the targets to be reset to identity below, so that an earlier
        // composite edit does not bend the new end points. It has no entry in d and is skipped
        // before d is read.
        if (s.colorSpace() == CsRGB)
            targets.addChannel(ChNone);
        d = v;
    } else {
        if (current == NoChannel)
            return;
        targets.addChannel(current);
        d[current] = u == CsLab ? v[ChL] : v[current];
    }
    const bool black = dropper == BlackPoint;
    for (Channel c : targets) {
        CurvesParam& p = map[c];
        if (c == ChNone) {
            p = identitySpline();
            continue;
        }
        const bool hasPoints = p.splineMode && !p.points.empty();
        float x0, x1;
        // The picked value sets one end and the other keeps its old place unless the gap pushes it
        // away. For black, 0.2 with an old end at 0.9 gives 0.2 and 0.9, while 0.95 with an end at
        // 1 is held at 0.937. For white, a picked 0.01 is raised to 0.063 and the first point goes
        // to 0 at most.
        if (black) {
            const float last = hasPoints ? p.points.back().x : 1.0f;
            x0 = std::min(d[c], 1.0f - PointGap);
            x1 = std::max(x0 + PointGap, last);
        } else {
            const float first = hasPoints ? p.points.front().x : 0.0f;
            x1 = std::max(d[c], PointGap);
            x0 = std::min(first, x1 - PointGap);
        }
        p = CurvesParam();
        p.points = { { x0, 0.0f }, { x1, 1.0f } };
    }
}

void Adj_CurvesUI::OnClickColor(ColorExchange colour, Nuvra::Detail::IPoint point)
{
    if (!workspace() || !workspace()->IsTransactionOpen() || !m_droppers.active)
        return;
    const ChannelSet s = ColorChannels();
    if (m_droppers.active == m_ui->btnAddPoint) {
        if (CurveIndexOf(m_channel) < 0)
            return;
        // The vertical position of the press, and below it the curve's x and height, are the fixed
        // base from which OnSelectColor() computes a drag.
        m_dragStartY = point.y;
        std::map<Channel, float> v = components(colour, s);
        float x = 0.0f;
        if (m_channel != ChNone) {
            x = v[m_channel];
        } else if (s.incompleteColorSpace() == CsCMYK) {
            // For the composite the position is the root mean square of the three colour
            // components; black is not part of it for CMYK.
            x = std::sqrt((v[ChCyan] * v[ChCyan] + v[ChMagenta] * v[ChMagenta] + v[ChYellow] * v[ChYellow]) / 3.0f);
        } else if (s.incompleteColorSpace() == CsRGB) {
            float sum = 0.0f;
            for (Channel c : s)
                sum += v[c] * v[c];
            x = std::sqrt(sum / 3.0f);
        }
        m_dragPointX = x;
        m_dragPointY = m_ui->curveBox->GetSplineValue(x);
        m_ui->curveBox->SetSplineValue(x, m_dragPointY);
    } else {
        const Dropper dropper = m_droppers.active == m_ui->btnBlackPoint ? BlackPoint
            : m_droppers.active == m_ui->btnWhitePoint                   ? WhitePoint
                                                                         : GreyPoint;
        PickPoint(dropper, colour, s, m_channel, params());
    }
    SetCustomPreset(CPM_SAVE, true);
    ParamsToUI();
    emit DefferedUpdate();
}

void Adj_CurvesUI::OnSelectColor(ColorExchange, Nuvra::Detail::IPoint point)
{
    DataView::ImageWindow* window = workspace() ? workspace()->ImageWindow() : nullptr;
    if (!window || !workspace()->IsTransactionOpen() || m_droppers.active != m_ui->btnAddPoint)
        return;
    const GPU::FastViewport* viewport = window->ActiveViewport();
    const int h = viewport ? viewport->height() : 0;
    if (h <= 0)
        return;
    // Dragging over the full viewport height changes the curve value by 1, and moving up raises
    // it: at a height of 800, going from y = 500 to 300 adds 0.25. Measuring from the press
    // instead of the last move keeps rounding from adding up.
    const int dy = std::clamp(point.y - m_dragStartY, -h, h);
    m_ui->curveBox->SetSplineValue(m_dragPointX, m_dragPointY - float(dy) / float(h));
    SetCustomPreset(CPM_SAVE, true);
    ParamsToUI();
    emit DefferedUpdate();
}

void Adj_CurvesUI::OnReleaseColor()
{
    if (layer() && parentWidget())
        QTimer::singleShot(0, parentWidget(), [host = parentWidget()] { QMetaObject::invokeMethod(host, "Activate"); });
}

// --- Automatic correction

void Adj_CurvesUI::OnAutoBtns()
{
    QObject* from = sender();
    ACCOptionsDlg::ReadDefaultsOnce(AutoSettingsGroup, m_auto);
    if (from == m_ui->btnAuto) {
        QMetaObject::invokeMethod(this, "OnGetAutoLevelsParams", Qt::DirectConnection);
        return;
    }
    if (from != m_ui->btnAutoOptions)
        return;
    // While the dialog is open, each option change overwrites the curves, so cancelling needs this
    // copy to bring them back. The update after the dialog is sent in both cases, so the layer
    // follows the restored curves too.
    const CurvesParamMap before = params();
    if (!ACCOptionsDlg::Run(this, m_auto, AutoSettingsGroup, this, &Adj_CurvesUI::OnGetAutoLevelsParams)) {
        params() = before;
        ParamsToUI();
    }
    emit DefferedUpdate();
}

void Adj_CurvesUI::OnGetAutoLevelsParams()
{
    // When the dialog's signal runs this slot, the options being edited apply; for the Auto button
    // the cast gives null and the stored m_auto is used.
    const auto* dialog = qobject_cast<const ACCOptionsDlg*>(sender());
    const AutoLevelsParam& options = dialog ? dialog->Parameters() : m_auto;
    LevelsParamMap levels;
    options.ToParams(ColorChannels(), m_statistics, levels);
    // Automatic correction replaces the whole map, so earlier edits, including the composite
    // curve, are not mixed in.
    params().clear();
    for (const auto& [c, lp] : levels) {
        CurvesParam p;
        // The dark and light ends of the levels become a two-point curve: sources 0.1 and 0.9 with
        // targets 0 and 1 give (0.1, 0) and (0.9, 1).
        p.points = { { lp.SrcDark, lp.DstDark }, { lp.SrcLight, lp.DstLight } };
        params()[c] = p;
    }
    ParamsToUI();
    SetCustomPreset(CPM_SAVE, true);
    emit DefferedUpdate();
}

// --- Presets

void Adj_CurvesUI::OnCbPresets_activated(int index)
{
    switch (m_list->Activated(index)) {
    case PresetsList::Keep:
        return;
    case PresetsList::ApplyDefault:
        params().clear();
        break;
    case PresetsList::ApplyPreset:
        // at() throws for an unknown name, so the list's current key has to exist in the store at
        // this point.
        params() = m_presets->presets.at(m_list->CurrentKey())->curves;
        break;
    }
    const Channel first = FirstEditedChannel(params());
    if (first != NoChannel && CurveIndexOf(first) >= 0)
        m_channel = first;
    ParamsToUI();
    emit DefferedUpdate();
}

void Adj_CurvesUI::OnCustomEditingFinished()
{
    const QString name = m_list->NameToStore();
    if (name.isEmpty())
        return;
    const ChannelSet channels = ColorChannels();
    CurvesParamMap v = params();
    // With an edited composite, normalizing adds default entries for the missing channels, and the
    // loop below removes the identities again. The preset thus holds edited curves alone; if none
    // remain, nothing is stored.
    NormalizeCurveMap(channels, v);
    for (auto it = v.begin(); it != v.end();)
        it = it->second.IsIdentity() ? v.erase(it) : std::next(it);
    if (v.empty()) {
        SetCustomPreset(CPM_NONE, false);
        return;
    }
    SmartPtr<CurvesPresets::Preset> preset(new CurvesPresets::Preset);
    preset->colorSpace = channels.incompleteColorSpace();
    preset->curves = v;
    // Whether the name is already taken has to be asked before Add(), since afterwards the count
    // would include the new preset.
    m_list->ShowStored(name, m_presets->presets.count(name) > 0);
    m_list->Change([&] { m_presets->Add(name, preset); });
    SetCustomPreset(CPM_DELETE, false);
    m_list->SaveStore();
}

void Adj_CurvesUI::OnPresets_changed(QString name, int action)
{
    m_list->OnStoreChanged(name, action);
}

} // namespace Nuvra::Document
