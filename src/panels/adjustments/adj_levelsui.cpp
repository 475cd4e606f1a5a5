/*
 * Edits input and output levels with a gamma per channel, by sliders, number boxes, eye droppers,
 * automatic correction or a preset, over a histogram of the layers below. The routes meet in the
 * map behind params(), keyed by channel, with m_current naming the record on show; after changing
 * it they refresh the controls and emit DefferedUpdate. SetupUI has to come before StartExtra,
 * which picks the channel and starts a worker thread that composites the layers and counts the
 * histogram. That thread hands its result over in m_counted, which this side reads after the
 * thread has finished. The panel keeps the user's records as entered and gives the layer a
 * normalized copy.
 */
#include "panels/adjustments/adj_levelsui.h"

#include "base/signalblocker.h"
#include "datastorage/pyramid/datapyramid.h"
#include "dataview/imagewindow.h"
#include "document/scenegraph/scenegraph.h"
#include "gui/base/stylelink.h"
#include "panels/adjustments/accoptionsdlg.h"
#include "panels/adjustments/adj_thresholdui.h"
#include "panels/adjustments/dropperbuttons.h"
#include "panels/adjustments/histogramdraw.h"
#include "panels/adjustments/presetslist.h"
#include "platform/appvars.h"
#include "workspace/workspace.h"

#include "platform/tsanannotate.h"
#include "ui_adj_levelsui.h"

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

namespace {

QWidget* makePanel(const AdjustLayer* layer)
{
    return new Adj_LevelsUI(layer);
}

[[maybe_unused]] const bool installed = (Adjustment::SetPropertyUIFactory(eAdjustLevels, &makePanel), true);

const QString AutoSettingsGroup = QStringLiteral("Filters/Parameters/Levels");

// Places the middle handle where the curve yields half of the output. Between 0 and 1 a gamma of 1
// gives 0.5 and a gamma of 2 gives 0.25; OnSliderChanged inverts this to get the gamma from a
// dragged handle.
float greyPosition(float dark, float light, float gamma)
{
    return dark + (light - dark) * std::pow(0.5f, gamma);
}

} // namespace

Adj_LevelsUI::Adj_LevelsUI(const AdjustLayer* layer)
    : AdjustmentPanel(layer, std::make_unique<Adjustment_Levels>())
    , m_ui(new Ui_Adj_LevelsUIClass)
{
}

Adj_LevelsUI::~Adj_LevelsUI()
{
    DisconnectControls();
    m_droppers.GiveBack(m_dropper);
    // The count works on its own copy of the document and writes only into m_counted.
    if (m_counter) {
        // The thread writes into a member of this panel, so it must have ended before the members
        // go. Disconnecting first keeps OnHistogramCounted from being called on a panel that is
        // being destroyed.
        m_counter->disconnect(this);
        m_counter->wait();
        NUVRA_TSAN_ACQUIRE(&m_counted);
    }
    if (m_presets) {
        m_presets->disconnect(this);
        LevelsPresets::Release(m_presets);
    }
    delete m_ui;
}

void Adj_LevelsUI::NormalizeLevelsParams(const ChannelSet& channels, LevelsParamMap& params)
{
    // Without channels there is nothing to judge the records by, so the map stays as it is.
    if (channels.isEmpty())
        return;
    const auto composite = params.find(ChNone);
    if (composite != params.end() && !composite->second.isIdentity()) {
        // An effective composite applies to each channel, so the missing ones get a default
        // record, while records already there keep their values, identity or not.
        for (Channel c : channels)
            params.try_emplace(c);
        return;
    }
    // Without an effective composite just the channels that change something stay. A map with an
    // identity composite, a red record with SrcDark 0.1 and an identity green record is reduced to
    // the red one.
    for (auto it = params.begin(); it != params.end();)
        it = it->first == ChNone || it->second.isIdentity() ? params.erase(it) : std::next(it);
}

ChannelSet Adj_LevelsUI::ColorChannels() const
{
    return workspace() ? workspace()->WorkingChannels().filter(FilterColor) : ChannelSet();
}

LevelsParam Adj_LevelsUI::CurrentRecord() const
{
    // Looks the record up without inserting it, so showing an untouched channel does not add an
    // entry to the map; such a channel shows default values.
    const auto it = levels().params.find(m_current);
    return it != levels().params.end() ? it->second : LevelsParam();
}

void Adj_LevelsUI::SetupUI(bool withGroup)
{
    m_ui->setupUi(this);
    if (withGroup)
        WrapWithGroup(this, eAdjustLevels, "1OnLevelsRestoreDefaults()");
    m_presets = LevelsPresets::Acquire();
    connect(m_presets.get(), &LevelsPresets::changed, this, &Adj_LevelsUI::OnPresets_changed);
    m_list = new PresetsList(m_ui->cbPresets, m_ui->bnCustomAction, m_ui->lblPresetError, this,
        PresetsList::StoreOf(m_presets.get()), ColorChannels().incompleteColorSpace(), "DocumentFilters/preset_save");
    connect(m_list, &PresetsList::NameEntered, this, &Adj_LevelsUI::OnCustomEditingFinished);
    connect(m_ui->cbPresets, &QComboBox::activated, this, &Adj_LevelsUI::OnCbPresets_activated);

    const ChannelSet channels = ColorChannels();
    const ColorSpace space = channels.colorSpace();
    const bool rgbOrCmyk = space == CsRGB || space == CsCMYK;
    m_ui->cbChannel->clear();
    // RGB and CMYK get a composite entry in front, stored under ChNone. Other colour spaces start
    // on their first channel.
    if (rgbOrCmyk) {
        m_current = ChNone;
        m_ui->cbChannel->addItem(QString::fromLatin1(space == CsRGB ? "RGB" : "CMYK"), int(ChNone));
    } else if (!channels.isEmpty()) {
        m_current = *channels.begin();
    }
    for (Channel c : channels)
        m_ui->cbChannel->addItem(QString::fromLatin1(channelName(c)), int(c));
    // Connected after the list is filled; otherwise adding the first item would already call
    // OnChannelsChanged.
    connect(m_ui->cbChannel, &QComboBox::currentIndexChanged, this, &Adj_LevelsUI::OnChannelsChanged);

    m_ui->lblHistView->setMinimumSize(3, 130);
    m_ui->lblHistView->installEventFilter(this);

    for (QSpinBox* box : { m_ui->srcDark, m_ui->srcLight, m_ui->dstDark, m_ui->dstLight }) {
        box->setRange(0, 255);
        connect(box, &QSpinBox::editingFinished, this, &Adj_LevelsUI::OnParameterChanged);
    }
    m_ui->srcGamma->setRange(0.1, 9.9);
    connect(m_ui->srcGamma, &QDoubleSpinBox::editingFinished, this, &Adj_LevelsUI::OnParameterChanged);

    m_ui->sliderIn->setPointList({ 0.0f, 0.0f, 0.0f });
    m_ui->sliderIn->setColors(0, Qt::black, Qt::white);
    m_ui->sliderIn->setColors(1, Qt::gray, Qt::black);
    m_ui->sliderIn->setColors(2, Qt::white, Qt::black);
    m_ui->sliderOut->setPointList({ 0.0f, 0.0f });
    m_ui->sliderOut->setColors(0, Qt::black, Qt::white);
    m_ui->sliderOut->setColors(1, Qt::white, Qt::black);
    m_ui->sliderOut->setCanOverlap(true);
    connect(m_ui->sliderIn, &GUI::RangeGradientSlider::valueChanged, this, &Adj_LevelsUI::OnSliderChanged);
    connect(m_ui->sliderOut, &GUI::RangeGradientSlider::valueChanged, this, &Adj_LevelsUI::OnSliderChanged);

    GUI::StyleLink::setStyleIcon(m_ui->btnBlackPoint, "DocumentFilters/black-eyedropper", "None");
    GUI::StyleLink::setStyleIcon(m_ui->btnGrayPoint, "DocumentFilters/gray-eyedropper", "None");
    GUI::StyleLink::setStyleIcon(m_ui->btnWhitePoint, "DocumentFilters/white-eyedropper", "None");
    connect(m_ui->btnBlackPoint, &QToolButton::clicked, this, &Adj_LevelsUI::OnEyeDropperBtns);
    connect(m_ui->btnWhitePoint, &QToolButton::clicked, this, &Adj_LevelsUI::OnEyeDropperBtns);
    // The grey point balances channels against one another, and PickPoint handles it for RGB and
    // CMYK alone, so the button is disabled elsewhere.
    if (rgbOrCmyk)
        connect(m_ui->btnGrayPoint, &QToolButton::clicked, this, &Adj_LevelsUI::OnEyeDropperBtns);
    else
        m_ui->btnGrayPoint->setEnabled(false);
    connect(&m_dropper, &DataView::EyeDropperTool::mousePress, this, &Adj_LevelsUI::OnGetColor);

    connect(m_ui->btnAuto, &QPushButton::clicked, this, &Adj_LevelsUI::OnAutoBtns);
    connect(m_ui->btnAutoOptions, &QPushButton::clicked, this, &Adj_LevelsUI::OnAutoBtns);
    // Marks the automatic settings as not yet loaded; OnAutoBtns has them read when they are first
    // needed.
    m_auto.Algorithm = AutoLevelsParam::NotRead;
    // Until this is set, ParamsToUI, UpdateHistogram and the resize handling do nothing, since
    // they need the finished controls.
    m_setUp = true;
}

void Adj_LevelsUI::CopyParams(const Adjustment& from, Adjustment& to) const
{
    auto& target = static_cast<Adjustment_Levels&>(to).params;
    target = static_cast<const Adjustment_Levels&>(from).params;
    // The layer gets the records as they apply; the panel keeps the user's own.
    if (&to != &local())
        NormalizeLevelsParams(ColorChannels(), target);
}

void Adj_LevelsUI::SelectFirstEffectiveChannel()
{
    const LevelsParamMap& map = params();
    if (map.empty())
        return;
    // Goes by key order and takes the first record that changes something, or the first record
    // when none does. An empty map leaves the current channel as it was.
    const auto effective
        = std::find_if(map.begin(), map.end(), [](const auto& entry) { return !entry.second.isIdentity(); });
    m_current = effective != map.end() ? effective->first : map.begin()->first;
}

void Adj_LevelsUI::StartExtra()
{
    SelectFirstEffectiveChannel();
    m_list->SelectByKey(m_presets->FindPresetName(params()));
    m_list->DetectMode();
    ParamsToUI();
    // There are no statistics yet on the first start, so this shows an empty picture;
    // OnHistogramCounted draws the real one.
    UpdateHistogram();
    if (!workspace() || !layer())
        return;
    // The document below the layer is fetched here, on the panel's thread, and the worker gets it
    // by value, so the lambda holds its own reference until it ends.
    const shared_ptr<DocumentData> below = Adj_ThresholdUI::DocumentBelow(workspace()->Document(), layer()->Id());
    m_counter.reset(QThread::create([this, below] {
        m_counted = Count(below);
        // Qt hands the end over invisibly to the thread sanitizer (acquired where it is read).
        NUVRA_TSAN_RELEASE(&m_counted);
    }));
    connect(m_counter.get(), &QThread::finished, this, &Adj_LevelsUI::OnHistogramCounted);
    m_counting = true;
    m_counter->start();
}

Adj_LevelsUI::Counted Adj_LevelsUI::Count(const shared_ptr<DocumentData>& below)
{
    // Runs on the worker thread and returns its result by value without touching the controls.
    // With no document below, the plane and the statistics stay empty.
    Counted counted;
    if (!below)
        return counted;
    Detail::cSceneGraph graph;
    graph.BuildTree(below, 0, ActiveLayers(), Detail::cSceneGraph::BuildNew);
    graph.Validate(1);
    // The eye droppers pick at full size.
    counted.plane = PixelPlane(graph.CompositePyramid());
    // The histogram is measured on the plane that HistogramPlane derives from the composite, while
    // the droppers get the composite itself.
    const PixelPlane measured = HistogramPlane(graph.CompositePyramid());
    ChannelSet channels = measured.channelSet(FilterColor);
    const ColorSpace space = channels.colorSpace();
    // The composite curve is counted just for a complete RGB or CMYK set, the same condition under
    // which SetupUI offers the composite entry.
    if (space == CsRGB || space == CsCMYK)
        channels.addChannel(HistogramData::CompositeChannel);
    HistogramData histogram;
    histogram.Init(channels, false);
    histogram.Validate(measured, nullptr);
    for (int i = 0; i < histogram.GetCount(); ++i) {
        counted.statistics.push_back(histogram.GetByIndex(i));
        // The histogram uses its own id for the composite and the panel uses ChNone. Without this
        // change UpdateHistogram would find no statistic for the composite.
        if (counted.statistics.back().id() == HistogramData::CompositeChannel)
            counted.statistics.back().SetId(ChNone);
    }
    return counted;
}

void Adj_LevelsUI::OnHistogramCounted()
{
    NUVRA_TSAN_ACQUIRE(&m_counted);
    m_counting = false;
    // The plane is kept as a member because the dropper is given its address and reads from it on
    // later clicks.
    m_source = m_counted.plane;
    m_dropper.SetDataSource(&m_source);
    if (m_statistics.empty())
        m_statistics = std::move(m_counted.statistics);
    // Pictures made before the count are dropped, so that the channels are drawn from the new
    // statistics.
    m_images.clear();
    UpdateHistogram();
    emit HistogramReady();
}

void Adj_LevelsUI::UpdateHistogram()
{
    if (!m_setUp)
        return;
    // Pictures are cached per channel until the label is resized or a new count arrives. A channel
    // without statistics leaves a null image in the cache, which is tried again on the next call.
    QImage& image = m_images[m_current];
    if (image.isNull()) {
        const auto statistic = std::find_if(
            m_statistics.begin(), m_statistics.end(), [this](const auto& s) { return s.id() == m_current; });
        if (statistic != m_statistics.end() && !statistic->bins().empty()) {
            const int frame = m_ui->lblHistView->frameWidth();
            const QSize size = m_ui->lblHistView->size() - QSize(2 * frame, 2 * frame);
            image = HistogramDraw(*statistic, size, Qt::black);
            // For CMYK the picture is flipped left to right.
            if (ColorChannels().incompleteColorSpace() == CsCMYK)
                image = image.mirrored(true, false);
        }
    }
    m_ui->lblHistView->setPixmap(QPixmap::fromImage(image));
}

void Adj_LevelsUI::ParamsToUI()
{
    if (!m_setUp)
        return;
    RefreshSpinboxes();
    const LevelsParam r = CurrentRecord();
    {
        // Blocked because changing the index would call OnChannelsChanged, which calls this method
        // again.
        SignalBlocker block(m_ui->cbChannel);
        int index = m_ui->cbChannel->findData(int(m_current));
        if (index < 0)
            index = 0;
        if (index != m_ui->cbChannel->currentIndex())
            m_ui->cbChannel->setCurrentIndex(index);
    }
    {
        SignalBlocker block(m_ui->sliderIn);
        // The handles are set one after another, so on the way from one record to the next they
        // may cross. Going from 0.1 and 0.3 to 0.6 and 0.9, the dark handle passes the old light
        // one before that has moved. Overlap is therefore allowed until the three are in place.
        m_ui->sliderIn->setCanOverlap(true);
        m_ui->sliderIn->updSlider(0, r.SrcDark, false);
        m_ui->sliderIn->updSlider(1, greyPosition(r.SrcDark, r.SrcLight, r.Gamma), false);
        m_ui->sliderIn->updSlider(2, r.SrcLight, false);
        m_ui->sliderIn->setCanOverlap(false);
    }
    {
        SignalBlocker block(m_ui->sliderOut);
        m_ui->sliderOut->updSlider(0, r.DstDark, false);
        m_ui->sliderOut->updSlider(1, r.DstLight, false);
    }
}

void Adj_LevelsUI::RefreshSpinboxes()
{
    const LevelsParam r = CurrentRecord();
    SignalBlocker block { m_ui->srcDark, m_ui->srcLight, m_ui->srcGamma, m_ui->dstDark, m_ui->dstLight };
    // Fractions are rounded to the nearest step of the box: 0.5 * 255 = 127.5 shows as 128.
    auto set = [](QSpinBox* box, float v) { box->setValue(int(std::lround(double(v) * box->maximum()))); };
    set(m_ui->srcDark, r.SrcDark);
    set(m_ui->srcLight, r.SrcLight);
    m_ui->srcGamma->setValue(r.Gamma);
    set(m_ui->dstDark, r.DstDark);
    set(m_ui->dstLight, r.DstLight);
}

void Adj_LevelsUI::retranslateForm()
{
    m_ui->retranslateUi(this);
    if (m_list)
        m_list->Retranslate();
}

void Adj_LevelsUI::MoveGreyHandle(float gamma)
{
    // Works from the positions of the outer handles, so these must be set before the call. The
    // gamma stays the same while the handle moves: with the ends at 0.2 and 0.8 and a gamma of 1
    // it lands on 0.5.
    GUI::RangeGradientSlider* in = m_ui->sliderIn;
    in->setCanOverlap(true);
    in->updSlider(1, greyPosition(in->getPos(0), in->getPos(2), gamma), false);
    in->setCanOverlap(false);
}

void Adj_LevelsUI::OnSliderChanged(int index, float value)
{
    // Unlike CurrentRecord, this creates the record when the channel has none yet, since the user
    // is now editing it.
    LevelsParam& r = params()[m_current];
    GUI::RangeGradientSlider* in = m_ui->sliderIn;
    if (sender() == in) {
        if (index == 2) {
            if (value - r.SrcDark < MinHandleGap) {
                in->updSlider(2, value + MinHandleGap, false);
                return;
            }
            r.SrcLight = value;
            SignalBlocker block(in);
            MoveGreyHandle(r.Gamma);
        } else if (index == 0) {
            if (r.SrcLight - value < MinHandleGap) {
                in->updSlider(0, value - MinHandleGap, false);
                return;
            }
            r.SrcDark = value;
            SignalBlocker block(in);
            MoveGreyHandle(r.Gamma);
        } else {
            // The inverse of greyPosition: a handle a quarter of the way from dark to light gives
            // -log2(0.25) = 2. A handle below the dark point makes the logarithm NaN, which
            // becomes 0.1; one exactly on it gives infinity, which is limited to 10.
            const float g = -std::log2((value - r.SrcDark) / (r.SrcLight - r.SrcDark));
            r.Gamma = std::isnan(g) ? 0.1f : std::min(std::max(g, 0.1f), 10.0f);
        }
    } else if (index == 0) {
        r.DstDark = value;
    } else {
        r.DstLight = value;
    }
    SetCustomPreset(UnsavedValues, true);
    RefreshSpinboxes();
    emit DefferedUpdate();
}

void Adj_LevelsUI::OnParameterChanged()
{
    QObject* from = sender();
    // Boxes hold whole steps and sliders fractions: 51 of 255 gives 0.2. This slot moves the
    // handles and writes no record itself; the slider's signals stay unblocked, and the record is
    // written in OnSliderChanged.
    auto fraction = [](const QSpinBox* box) { return float(box->value()) / float(box->maximum()); };
    if (from == m_ui->srcDark)
        m_ui->sliderIn->updSlider(0, fraction(m_ui->srcDark), false);
    else if (from == m_ui->srcLight)
        m_ui->sliderIn->updSlider(2, fraction(m_ui->srcLight), false);
    else if (from == m_ui->dstDark)
        m_ui->sliderOut->updSlider(0, fraction(m_ui->dstDark), false);
    else if (from == m_ui->dstLight)
        m_ui->sliderOut->updSlider(1, fraction(m_ui->dstLight), false);
    else if (from == m_ui->srcGamma) {
        GUI::RangeGradientSlider* in = m_ui->sliderIn;
        in->updSlider(1, greyPosition(in->getPos(0), in->getPos(2), float(m_ui->srcGamma->value())), false);
    }
    SetCustomPreset(UnsavedValues, true);
}

void Adj_LevelsUI::OnChannelsChanged(int index)
{
    m_current = Channel(m_ui->cbChannel->itemData(index).toInt());
    UpdateHistogram();
    ParamsToUI();
}

bool Adj_LevelsUI::eventFilter(QObject* watched, QEvent* event)
{
    if (m_setUp && watched == m_ui->lblHistView && event->type() == QEvent::Resize) {
        // The pictures were drawn for the old label size.
        m_images.clear();
        UpdateHistogram();
    }
    return AdjustmentPanel::eventFilter(watched, event);
}

// --- Eye droppers

void Adj_LevelsUI::OnEyeDropperBtns()
{
    DataView::ImageWindow* window = workspace() ? workspace()->ImageWindow() : nullptr;
    auto* button = qobject_cast<QAbstractButton*>(sender());
    if (window && button)
        m_droppers.Toggle(button, window, m_dropper, layer() ? parentWidget() : nullptr);
}

void Adj_LevelsUI::OnGetColor(ColorExchange colour)
{
    if (layer() && parentWidget())
        QTimer::singleShot(0, parentWidget(), [host = parentWidget()] { QMetaObject::invokeMethod(host, "Activate"); });
    // A colour is used just while the workspace has a transaction open and one of the dropper
    // buttons is active.
    if (!workspace() || !workspace()->IsTransactionOpen() || !m_droppers.active)
        return;
    const Dropper dropper = m_droppers.active == m_ui->btnBlackPoint ? BlackPoint
        : m_droppers.active == m_ui->btnWhitePoint                   ? WhitePoint
                                                                     : GreyPoint;
    PickPoint(dropper, colour, ColorChannels(), m_current, params());
    SetCustomPreset(UnsavedValues, true);
    ParamsToUI();
    emit DefferedUpdate();
}

void Adj_LevelsUI::PickPoint(
    Dropper dropper, const ColorExchange& colour, const ChannelSet& s, Channel current, LevelsParamMap& map)
{
    const ColorSpace cs = s.incompleteColorSpace();
    ChannelSet formatChannels = s;
    // Lab is converted with its three channels present even if the given set lacks some of them,
    // because the lightness is needed below whichever channel is being edited.
    if (cs == CsLab) {
        formatChannels = ChannelSet();
        for (Channel c : { ChL, ChA, ChB })
            formatChannels.addChannel(c);
    }
    float pixel[PixelFormat::MaxDescriptors] = {};
    colour.ConvertTo(PixelFormat(formatChannels, TypeFloat), ColorExchange::ProfilePtr(), pixel);
    std::map<Channel, float> v;
    int i = 0;
    // The converted values lie in the order in which the set is iterated, so the same set has to
    // serve for the conversion and for this loop.
    for (Channel c : formatChannels)
        v[c] = pixel[i++];
    if (dropper != GreyPoint) {
        const bool black = dropper == BlackPoint;
        if (cs == CsCMYK || cs == CsRGB) {
            ChannelSet set = s;
            if (cs == CsCMYK) {
                // Black ink is set on its own: with black selected it alone changes, otherwise it
                // is left out and the other inks change.
                if (current == ChBlack) {
                    set = ChannelSet();
                    set.addChannel(ChBlack);
                } else {
                    set.removeChannel(ChBlack);
                }
            } else if (s.colorSpace() == CsRGB) {
                // The composite takes part so that it is reset to identity; otherwise its own
                // levels would be applied on top of the points picked for the channels.
                set.addChannel(ChNone);
            }
            constexpr float Step = 16.0f / 255.0f;
            for (Channel c : set) {
                LevelsParam& r = map[c];
                if (c == ChNone) {
                    r = LevelsParam();
                } else if (black) {
                    // The cap of 239/255 leaves one Step below 1, so the limits of the clamp on
                    // the next line stay in order. Picking 0.98 gives SrcDark 0.937 and moves
                    // SrcLight to 1.
                    r.SrcDark = std::min(v[c], 239.0f / 255.0f);
                    r.SrcLight = std::clamp(r.SrcLight, r.SrcDark + Step, 1.0f);
                } else {
                    // The mirror case: SrcLight is at least one Step, so the upper limit for
                    // SrcDark does not fall below 0.
                    r.SrcLight = std::max(v[c], Step);
                    r.SrcDark = std::clamp(r.SrcDark, 0.0f, r.SrcLight - Step);
                }
            }
        } else {
            const float value = cs == CsLab ? v[ChL] : v[current];
            LevelsParam& r = map[current];
            (black ? r.SrcDark : r.SrcLight) = value;
        }
    } else if (cs == CsRGB || cs == CsCMYK) {
        double sum = 0;
        for (Channel c : s)
            sum += double(v[c]) * v[c];
        // The target grey is the root mean square of the channels. For 0.2, 0.4 and 0.4 it is
        // sqrt(0.36 / 3), about 0.346.
        const double g = std::sqrt(sum / std::max(1, s.count()));
        for (Channel c : s) {
            LevelsParam& r = map[c];
            // l is the picked value within the input range, and m is the target within the output
            // range. The gamma wanted solves l to the power 1 / gamma = m, so l = 0.25 and m = 0.5
            // give log(0.25) / log(0.5) = 2.
            const double l = (double(v[c]) - r.SrcDark) / (double(r.SrcLight) - r.SrcDark);
            const double m = (g - r.DstDark) / (double(r.DstLight) - r.DstDark);
            // Equal output points (or input points) leave no curve to bend: no NaN reaches Gamma.
            if (!std::isfinite(l) || !std::isfinite(m) || std::fabs(l - m) <= 1e-6 || l <= 0 || m <= 0
                || std::fabs(m - 1) <= 1e-6) {
                r.Gamma = 1.0f;
            } else {
                const double gamma = std::log(l) / std::log(m);
                r.Gamma = std::isfinite(gamma) ? float(std::clamp(gamma, 0.1, 9.9)) : 1.0f;
            }
        }
    }
}

// --- Automatic correction

void Adj_LevelsUI::OnAutoBtns()
{
    QObject* from = sender();
    ACCOptionsDlg::ReadDefaultsOnce(AutoSettingsGroup, m_auto);
    if (from == m_ui->btnAuto) {
        QMetaObject::invokeMethod(this, "OnGetAutoLevelsParams", Qt::DirectConnection);
        return;
    }
    if (from != m_ui->btnAutoOptions)
        return;
    // The dialog is given OnGetAutoLevelsParams to call, which overwrites the records while it
    // runs. This copy brings them back when Run returns false, and the update at the end then
    // shows the restored state.
    const LevelsParamMap before = params();
    if (!ACCOptionsDlg::Run(this, m_auto, AutoSettingsGroup, this, &Adj_LevelsUI::OnGetAutoLevelsParams)) {
        params() = before;
        ParamsToUI();
    }
    emit DefferedUpdate();
}

void Adj_LevelsUI::OnGetAutoLevelsParams()
{
    // When the dialog is the sender, its current settings apply, which may differ from the stored
    // ones; called through the Auto button, the cast gives null and m_auto is used.
    const auto* dialog = qobject_cast<const ACCOptionsDlg*>(sender());
    const AutoLevelsParam& parameters = dialog ? dialog->Parameters() : m_auto;
    parameters.ToParams(ColorChannels(), m_statistics, params());
    if (m_current != ChNone)
        ParamsToUI();
    SetCustomPreset(UnsavedValues, true);
    emit DefferedUpdate();
}

void Adj_LevelsUI::OnLevelsRestoreDefaults()
{
    // An empty map already means defaults, so there is nothing to reset or announce.
    if (params().empty())
        return;
    m_list->SelectDefault();
    params().clear();
    ParamsToUI();
    emit DefferedUpdate();
}

// --- Presets

void Adj_LevelsUI::OnCbPresets_activated(int index)
{
    switch (m_list->Activated(index)) {
    // The choice did not ask for other values, so the records and the layer stay untouched.
    case PresetsList::Keep:
        return;
    case PresetsList::ApplyDefault:
        params().clear();
        break;
    case PresetsList::ApplyPreset:
        params() = m_presets->presets.at(m_list->CurrentKey())->params;
        break;
    }
    SelectFirstEffectiveChannel();
    ParamsToUI();
    emit DefferedUpdate();
}

void Adj_LevelsUI::OnCustomEditingFinished()
{
    const QString name = m_list->NameToStore();
    if (name.isEmpty())
        return;
    // Works on a copy, so the cleaning up for storage does not change the records in the panel.
    LevelsParamMap v = params();
    ChannelSet c = ColorChannels();
    // Black is taken out of the set before normalizing, so an effective composite does not add a
    // black record to the preset.
    if (c.incompleteColorSpace() == CsCMYK)
        c.removeChannel(ChBlack);
    NormalizeLevelsParams(c, v);
    // Normalizing keeps identity records when the composite is effective. They are removed here,
    // so that the preset holds just what changes something and an empty map means there is nothing
    // to save.
    for (auto it = v.begin(); it != v.end();)
        it = it->second.isIdentity() ? v.erase(it) : std::next(it);
    if (v.empty()) {
        SetCustomPreset(NothingToSave, false);
        return;
    }
    SmartPtr<LevelsPresets::Preset> preset(new LevelsPresets::Preset);
    preset->colorSpace = c.incompleteColorSpace();
    preset->params = v;
    // Has to come before Add, because afterwards the name would exist in the store in either case
    // and a new preset could not be told from a replaced one.
    m_list->ShowStored(name, m_presets->presets.count(name) > 0);
    m_list->Change([&] { m_presets->Add(name, preset); });
    SetCustomPreset(PresetSelected, false);
    m_list->SaveStore();
}

void Adj_LevelsUI::OnPresets_changed(QString name, int action)
{
    m_list->OnStoreChanged(name, action);
}

} // namespace Nuvra::Document
