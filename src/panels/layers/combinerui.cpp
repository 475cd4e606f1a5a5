/*
 * Edits how a layer blends with what is below it, inside one workspace transaction. The
 * constructor shows the layer's values, start sets up the channel boxes and opens the transaction,
 * and accept ends it. The edit slots compare their control with the m_current pointers, which show
 * the values in force, and ask AllocCombinerRW or AllocCombinerFilterRW for private copies just
 * when something differs; those functions then point m_current at the copies. m_layer keeps the
 * original, against which accept decides whether anything changed.
 */
#include "panels/layers/combinerui.h"

#include "ui_combinerui.h"

#include "workspace/workspace.h"

#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace Nuvra::Document {

namespace {

using DataStorage::ChannelSet;

const char* const ChannelTypeProperty = "channelType";
const QString TransactionName = QStringLiteral("Blend Property");
constexpr int TransactionBusyMode = eBusyFilter;
constexpr unsigned BlendChanges = 0x80;
constexpr unsigned ChannelChanges = 0xC0;
constexpr float OpacityTolerance = 0.000001f;

// A handle position of 0..1 as a level of 0..255; NaN gives 0.
std::uint8_t levelOf(float position)
{
    const double p = position > 0.0f ? (position < 1.0f ? double(position) : 1.0) : 0.0;
    // Halves round away from zero: 0.5 gives 127.5 and so level 128.
    return std::uint8_t(std::lround(p * 255.0));
}

QWidget* makePanel(const Layer* layer)
{
    return new CombinerUI(layer);
}

// The combiner reaches the panel through its factory; installed when this library loads.
[[maybe_unused]] const bool combinerPanelInstalled = (LayerCombiner::SetPropertyUIFactory(&makePanel), true);

} // namespace

CombinerUI::CombinerUI(const Layer* layer, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui_CombinerUIClass)
    , m_layer(const_cast<Layer*>(layer))
    , m_currentLayer(layer)
{
    if (!layer)
        qFatal("CombinerUI: a panel needs a layer\n");
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CombinerUIClass"));
    m_ui->setupUi(this);

    // A layer may have no combiner and no condition; it is then shown with the default mode, full
    // opacity and a default range.
    m_currentCombiner = layer->Combiner().get();
    m_currentFilter = layer->CombinerFilter().data();
    const bool group = layer->LayerType() == eLayerGroup;
    const LayerCombiner::eMode mode = m_currentCombiner ? m_currentCombiner->Mode() : DefaultMode();
    const float opacity = m_currentCombiner ? m_currentCombiner->Opacity() : 1.0f;

    // Filled before it is connected: ModesToComboBox lets its final selection signal through, and
    // the slot must not see that one as an edit.
    LayerCombiner::ModesToComboBox(m_ui->cbBlendMode, group, false, mode);
    connect(m_ui->cbBlendMode, &QComboBox::currentIndexChanged, this, &CombinerUI::OnBlendModeChanged);

    m_ui->slOpacity->setUsedDefferedValueChanged(true);
    m_ui->slOpacity->setRange(0, 100);
    // Rounded, as truncation would lose a step: 0.29 as a float times 100 is just under 29 and
    // would show 28.
    m_ui->slOpacity->setValue(int(std::lround(double(opacity) * m_ui->slOpacity->maximum())));
    connect(m_ui->slOpacity, &GUI::Param::defferedValueChanged, this, &CombinerUI::OnOpacityChanged);

    const LayerCombinerFilter::sParam full;
    struct Slider
    {
        GUI::RangeGradientSlider* slider;
        QLabel* minLabel;
        QLabel* maxLabel;
        LayerCombinerFilter::sParam range;
    };
    const Slider sliders[] = {
        { m_ui->slThisLayer, m_ui->vThisLayerMin, m_ui->vThisLayerMax,
            m_currentFilter ? m_currentFilter->ThisLayer() : full },
        { m_ui->slUnderLayer, m_ui->vUnderLayerMin, m_ui->vUnderLayerMax,
            m_currentFilter ? m_currentFilter->UnderLayer() : full },
    };
    for (const Slider& s : sliders) {
        s.slider->setGlueMode(true);
        s.slider->setUsedDefferedValueChanged(true);
        // The levels are 8-bit, so every position lands in 0..1.
        s.slider->setPointList({ s.range.blackLow / 255.0f, s.range.blackHigh / 255.0f, s.range.whiteLow / 255.0f,
            s.range.whiteHigh / 255.0f });
        s.slider->setColors(0, Qt::white, Qt::black);
        s.slider->setColors(1, Qt::white, Qt::black);
        s.slider->setColors(2, Qt::darkGray, Qt::black);
        s.slider->setColors(3, Qt::darkGray, Qt::black);
        OutputCombinerFilterValues(s.minLabel, s.maxLabel, s.range);
        connect(s.slider, &GUI::RangeGradientSlider::defferedValueChanged, this, &CombinerUI::OnCombinerFilterChanged);
    }
}

// A panel abandoned while its transaction is open would leave the workspace inside it for good.
CombinerUI::~CombinerUI()
{
    if (IsEditing())
        m_workspace->Rollback();
    delete m_ui;
}

QString CombinerUI::ChannelText(int channel)
{
    // Indexed by the code's distance from ChGray, so the texts must follow the order of the
    // channel codes up to ChB.
    static const char* const texts[] = { "Gray", "R", "G", "B", "C", "M", "Y", "K", "L", "A", "B" };
    if (channel >= DataStorage::ChGray && channel <= DataStorage::ChB)
        return QString::fromLatin1(texts[channel - DataStorage::ChGray]);
    return QStringLiteral("?");
}

void CombinerUI::start(WorkSpace* workspace)
{
    // A second start would lose track of the transaction already open.
    if (IsEditing())
        return;
    m_workspace = workspace;
    if (!workspace)
        return;
    QCheckBox* const boxes[] = { m_ui->checkBoxCh1, m_ui->checkBoxCh2, m_ui->checkBoxCh3, m_ui->checkBoxCh4 };
    int used = 0;
    if (const DocumentData* document = workspace->Document().get()) {
        for (DataStorage::Channel channel : document->GetChannelSet()) {
            if (used == int(std::size(boxes)))
                break;
            // A channel outside this span takes no box. With three channels left, used ends at 3
            // and the fourth box is hidden below.
            if (channel < DataStorage::ChGray || channel >= DataStorage::ChIndexed)
                continue;
            QCheckBox* box = boxes[used++];
            box->setChecked(m_currentLayer->BlendChannels().hasChannel(channel));
            box->setText(ChannelText(channel));
            box->setProperty(ChannelTypeProperty, channel);
            // The transaction is not open yet, so setting the boxes on a later start is not taken
            // for an edit; UniqueConnection keeps that start from connecting the slot twice.
            connect(box, &QCheckBox::stateChanged, this, &CombinerUI::OnChannelsChanged, Qt::UniqueConnection);
        }
    }
    for (int i = used; i < int(std::size(boxes)); ++i)
        boxes[i]->hide();
    m_transactionOpen = workspace->BeginTransaction(TransactionName, QString(), TransactionBusyMode);
}

void CombinerUI::accept(bool ok)
{
    if (!IsEditing())
        return;
    bool changed = false;
    // Without a writable layer no edit got through, and the transaction is rolled back whatever ok
    // says.
    if (m_rwLayer) {
        changed = !(m_layer->BlendChannels() == m_rwLayer->BlendChannels());
        if (!changed && m_rwCombiner) {
            const LayerCombiner* shown = m_layer->Combiner().get();
            // A layer that had no combiner counts as changed once it has been given one, even with
            // default values.
            changed = !shown || !shown->IsEqualParameters(m_rwCombiner);
        }
        // Two full ranges filter nothing, so the condition is removed before the commit rather
        // than stored. The raw pointer goes with it, since the holder just replaced may have been
        // its last owner.
        if (m_rwFilter && m_rwFilter->ThisLayer().isFull() && m_rwFilter->UnderLayer().isFull()) {
            m_rwLayer->SetCombinerFilter(LayerCombinerFilterHolder());
            m_rwFilter = nullptr;
        }
        if (!changed) {
            // A condition of two full ranges is none. The writable layer's own condition stands in
            // when no Blend If edit was made, so an untouched condition is never a change.
            const auto present = [](const LayerCombinerFilter* f) {
                return f && !(f->ThisLayer().isFull() && f->UnderLayer().isFull()) ? f : nullptr;
            };
            const LayerCombinerFilter* before = present(m_layer->CombinerFilter().data());
            const LayerCombinerFilter* after = present(m_rwLayer->CombinerFilter().data());
            // The first test settles the case of one side missing, so after is not null when it is
            // read through.
            changed = bool(before) != bool(after) || (before && !after->IsEqualParameters(before));
        }
    }
    // Cleared first, so a signal raised while the transaction closes is not taken for an edit.
    m_transactionOpen = false;
    if (changed && ok)
        m_workspace->Commit();
    else
        m_workspace->Rollback();
    // The copies belonged to the transaction's version.
    m_currentLayer = m_layer.get();
    m_currentCombiner = m_layer->Combiner().get();
    m_currentFilter = m_layer->CombinerFilter().data();
    m_rwLayer = nullptr;
    m_rwCombiner = nullptr;
    m_rwFilter = nullptr;
}

void CombinerUI::OnBlendModeChanged(int index)
{
    // QComboBox reports index -1 when its list becomes empty; that is no choice of a mode.
    if (!IsEditing() || index < 0)
        return;
    const auto chosen = LayerCombiner::eMode(m_ui->cbBlendMode->itemData(index, Qt::UserRole).toInt());
    const LayerCombiner::eMode inForce = m_currentCombiner ? m_currentCombiner->Mode() : DefaultMode();
    // The order counts: picking the mode already in force stops here and makes no copies.
    if (chosen == inForce || !AllocCombinerRW())
        return;
    m_rwCombiner->SetMode(chosen);
    m_workspace->InvalidateLayerEffects(m_layer->Id(), -1);
    m_workspace->SendWorkSpaceChanges(WorkSpaceChangeFlags::fromInt(BlendChanges));
}

void CombinerUI::OnOpacityChanged(int value)
{
    if (!IsEditing())
        return;
    const int maximum = m_ui->slOpacity->maximum();
    // A value of 40 with a maximum of 100 gives 0.4; a maximum of 0 gives 0 instead of a division
    // by zero.
    const float opacity = std::clamp(maximum > 0 ? float(value) / float(maximum) : 0.0f, 0.0f, 1.0f);
    const float current = m_currentCombiner ? m_currentCombiner->Opacity() : 1.0f;
    if (std::fabs(opacity - current) <= OpacityTolerance || !AllocCombinerRW())
        return;
    m_rwCombiner->SetOpacityCoeff(opacity);
    m_workspace->InvalidateLayerEffects(m_layer->Id(), -1, ChannelSet { DataStorage::ChAlpha });
    m_workspace->SendWorkSpaceChanges(WorkSpaceChangeFlags::fromInt(BlendChanges));
}

void CombinerUI::OnChannelsChanged()
{
    if (!IsEditing())
        return;
    const auto* box = qobject_cast<const QCheckBox*>(sender());
    if (!box)
        return;
    const int channel = box->property(ChannelTypeProperty).toInt();
    ChannelSet channels = m_currentLayer->BlendChannels();
    if (box->checkState() == Qt::Checked)
        channels.addChannel(channel);
    else
        channels.removeChannel(channel);
    // AllocCombinerRW is called for the writable layer it leaves in m_rwLayer; the channels belong
    // to the layer, not to the combiner.
    if (channels == m_currentLayer->BlendChannels() || !AllocCombinerRW())
        return;
    m_rwLayer->SetBlendChannels(channels);
    m_workspace->InvalidateLayerEffects(m_layer->Id(), -1, ChannelSet { channel });
    m_workspace->SendWorkSpaceChanges(WorkSpaceChangeFlags::fromInt(ChannelChanges));
}

void CombinerUI::OnCombinerFilterChanged()
{
    if (!IsEditing())
        return;
    const QObject* from = sender();
    const bool thisLayer = from == m_ui->slThisLayer;
    if (!thisLayer && from != m_ui->slUnderLayer)
        return;
    GUI::RangeGradientSlider* slider = thisLayer ? m_ui->slThisLayer : m_ui->slUnderLayer;
    const LayerCombinerFilter::sParam compared = !m_currentFilter ? LayerCombinerFilter::sParam()
        : thisLayer                                               ? m_currentFilter->ThisLayer()
                                                                  : m_currentFilter->UnderLayer();

    LayerCombinerFilter::sParam range;
    // Inverse of the division by 255 in the constructor: level 51 is shown at 0.2 and comes back
    // as 51.
    range.blackLow = levelOf(slider->getPos(0));
    range.blackHigh = levelOf(slider->getPos(1));
    range.whiteLow = levelOf(slider->getPos(2));
    range.whiteHigh = levelOf(slider->getPos(3));
    // Ascending from the top down: the upper levels win.
    range.whiteLow = std::min(range.whiteLow, range.whiteHigh);
    // Each level is capped by the one above it, already capped itself. Levels 200, 120, 100, 240
    // become 100, 100, 100, 240; capping from the bottom up would leave blackLow at 120, above a
    // blackHigh lowered to 100.
    range.blackHigh = std::min(range.blackHigh, range.whiteLow);
    range.blackLow = std::min(range.blackLow, range.blackHigh);
    if (thisLayer)
        OutputCombinerFilterValues(m_ui->vThisLayerMin, m_ui->vThisLayerMax, range);
    else
        OutputCombinerFilterValues(m_ui->vUnderLayerMin, m_ui->vUnderLayerMax, range);

    if (range == compared || !AllocCombinerFilterRW())
        return;
    if (thisLayer)
        m_rwFilter->SetThisLayer(range);
    else
        m_rwFilter->SetUnderLayer(range);
    m_workspace->InvalidateLayerEffects(m_layer->Id(), -1);
    m_workspace->SendWorkSpaceChanges(WorkSpaceChangeFlags::fromInt(BlendChanges));
}

// Makes the layer and its combiner writable on the first edit; later calls return at once. When
// the layer is not found nothing has been replaced, and the slots drop the edit.
bool CombinerUI::AllocCombinerRW()
{
    if (m_rwCombiner)
        return true;
    if (!m_rwLayer) {
        // Taken by reference, so the exclusive copy made below lands in the document's own slot
        // and not in a local pointer.
        shared_ptr<Layer>& slot = m_workspace->rwGetLayer(m_workspace->rwDocument(), m_layer->Id(), 0);
        if (!slot) {
            qCritical(
                "CombinerUI: layer %u is not in the current document; the blend edit is ignored\n", m_layer->Id());
            return false;
        }
        m_rwLayer = slot.ExclusiveData();
        m_currentLayer = m_rwLayer;
    }
    // A holder of our own shares the combiner, so ExclusiveData always gives a private copy.
    shared_ptr<LayerCombiner> combiner = m_rwLayer->Combiner();
    if (!combiner)
        combiner = shared_ptr<LayerCombiner>(new LayerCombiner);
    m_rwCombiner = combiner.ExclusiveData();
    // Handed back to the layer, which held the old combiner until now; edits through m_rwCombiner
    // would otherwise not reach it.
    m_rwLayer->SetCombiner(combiner);
    m_currentCombiner = m_rwCombiner;
    return true;
}

bool CombinerUI::AllocCombinerFilterRW()
{
    if (m_rwFilter)
        return true;
    // Called first because the condition is stored in the writable layer that AllocCombinerRW
    // provides.
    if (!AllocCombinerRW())
        return false;
    LayerCombinerFilterHolder filter = m_rwLayer->CombinerFilter();
    if (!filter)
        filter = LayerCombinerFilterHolder(new LayerCombinerFilter);
    m_rwFilter = filter.exclusiveData();
    m_rwLayer->SetCombinerFilter(filter);
    m_currentFilter = m_rwFilter;
    return true;
}

void CombinerUI::OutputCombinerFilterValues(
    QLabel* minLabel, QLabel* maxLabel, const LayerCombinerFilter::sParam& range)
{
    const auto pair = [](int low, int high) {
        // Equal levels show as one number: 0 and 0 give "0", 10 and 30 give "10 / 30".
        return low == high ? QStringLiteral("%1").arg(low) : QStringLiteral("%1 / %2").arg(low).arg(high);
    };
    minLabel->setText(pair(range.blackLow, range.blackHigh));
    maxLabel->setText(pair(range.whiteLow, range.whiteHigh));
}

bool CombinerUI::IsEditing() const
{
    // m_workspace is a QPointer and turns null when the workspace is destroyed, so its death ends
    // the edit as well.
    return m_transactionOpen && m_workspace && m_workspace->IsTransactionOpen();
}

LayerCombiner::eMode CombinerUI::DefaultMode() const
{
    return m_layer->LayerType() == eLayerGroup ? LayerCombiner::PassThrough : LayerCombiner::Normal;
}

} // namespace Nuvra::Document
