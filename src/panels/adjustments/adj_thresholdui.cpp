/*
 * Edits one threshold value above a histogram picture of the layers below. StartExtra makes a
 * document with the upper layers hidden and gives it to a worker thread, where Count composites
 * it, counts the channels and draws the picture. The result travels in m_counted, which the worker
 * fills and the panel's thread reads only after the thread has finished. Threshold changes take a
 * separate path through DefferedUpdate and do not start a new count.
 */
#include "panels/adjustments/adj_thresholdui.h"

#include "datastorage/pyramid/datapyramid.h"
#include "document/documentdata.h"
#include "document/layers/layergroup.h"
#include "document/scenegraph/scenegraph.h"
#include "gui/curves/drawhistogram.h"
#include "workspace/workspace.h"

#include "platform/tsanannotate.h"
#include "ui_adj_thresholdui.h"

#include <QtCore/QThread>
#include <QtGui/QPixmap>

namespace Nuvra::Document {

using namespace DataStorage;

namespace {

QWidget* makePanel(const AdjustLayer* layer)
{
    return new Adj_ThresholdUI(layer);
}

[[maybe_unused]] const bool installed = (Adjustment::SetPropertyUIFactory(eAdjustThreshold, &makePanel), true);

QImage blankPicture()
{
    QImage image(256, 128, QImage::Format_ARGB32);
    // A new QImage has uninitialized pixels, so it must be filled before it is shown or drawn on.
    image.fill(Qt::white);
    return image;
}

// Hides, in the exclusive group, every child from the top down to the one that is or holds the
// layer (the layer itself included) and descends into a group that holds it. True once found.
bool hideFromTop(LayerGroup* group, unsigned id)
{
    // The loop asks for writable children while it runs, so it walks a list of ids and not the
    // child list itself.
    std::vector<unsigned> ids;
    for (const shared_ptr<Layer>& child : group->Children())
        ids.push_back(child->Id());
    for (unsigned childId : ids) {
        const Layer* child = group->GetChild(childId).get();
        const bool holds = childId == id || (qobject_cast<const LayerGroup*>(child) && child->GetChild(id));
        shared_ptr<Layer>& rw = group->rwGetChild(childId);
        // The holding group stays visible, so what lies under the layer inside it still counts.
        // With A, a group of X, L and Y, then B from the top down, a search for L hides A, X and L
        // and leaves the group, Y and B.
        if (holds && childId != id)
            return hideFromTop(static_cast<LayerGroup*>(rw.ExclusiveData()), id);
        Layer* hidden = rw.ExclusiveData();
        hidden->SetState(hidden->State() & ~LayerState(eLayerVisible));
        if (holds)
            return true;
    }
    return false;
}

} // namespace

Adj_ThresholdUI::Adj_ThresholdUI(const AdjustLayer* layer)
    : AdjustmentPanel(layer, std::make_unique<Adjustment_Threshold>())
    , m_ui(new Ui_Adj_ThresholdUIClass)
{
}

Adj_ThresholdUI::~Adj_ThresholdUI()
{
    DisconnectControls();
    // The count works on its own copy of the document and writes only into m_counted.
    if (m_counter) {
        m_counter->disconnect(this);
        // The worker writes into a member of this panel, so the panel may not go away before the
        // thread has ended.
        m_counter->wait();
        NUVRA_TSAN_ACQUIRE(&m_counted);
    }
    delete m_ui;
}

// Only the handle is copied at first; ExclusiveData then gives a private version to hide layers
// in, so the caller's document keeps its visibility. A null document comes back as null, and Count
// answers that with a blank picture and no statistics.
shared_ptr<DocumentData> Adj_ThresholdUI::DocumentBelow(const shared_ptr<DocumentData>& document, unsigned id)
{
    shared_ptr<DocumentData> below = document;
    if (below)
        hideFromTop(below.ExclusiveData()->rwRoot().ExclusiveData(), id);
    return below;
}

Adj_ThresholdUI::Counted Adj_ThresholdUI::Count(const shared_ptr<DocumentData>& below)
{
    Counted counted;
    counted.picture = blankPicture();
    if (!below)
        return counted;
    Detail::cSceneGraph graph;
    graph.BuildTree(below, 0, ActiveLayers(), Detail::cSceneGraph::BuildNew);
    graph.Validate(1);
    const PixelPlane plane = HistogramPlane(graph.CompositePyramid());
    const ChannelSet all = plane.channelSet(FilterAll);
    ChannelSet channels = all.filter(FilterColor);
    const ColorSpace space = channels.colorSpace();
    if (space == CsRGB || space == CsCMYK)
        channels.addChannel(HistogramData::LuminosityChannel);
    // Without colour channels the histogram falls back to whichever of these four the composite
    // has, so a composite holding just a mask still gets a curve.
    if (channels.isEmpty())
        for (Channel c : { ChAlpha, ChMask, ChSelection, ChExtra })
            if (all.hasChannel(c))
                channels.addChannel(c);
    HistogramData histogram;
    histogram.Init(channels, false);
    histogram.Validate(plane, nullptr);
    for (int i = 0; i < histogram.GetCount(); ++i)
        counted.statistics.push_back(histogram.GetByIndex(i));
    int shown = space == CsGray               ? ChGray
        : (space == CsRGB || space == CsCMYK) ? HistogramData::LuminosityChannel
        : space == CsLab                      ? ChL
                                              : -1;
    // Any other colour space shows the first channel counted; if nothing was counted, shown stays
    // -1 and the picture stays blank.
    if (shown < 0 && !counted.statistics.empty())
        shown = counted.statistics.front().id();
    if (shown >= 0)
        GUI::PostFilter::DrawHistogram(counted.picture, counted.statistics, shown, false, Qt::white, Qt::black);
    return counted;
}

void Adj_ThresholdUI::SetupUI(bool withGroup)
{
    m_ui->setupUi(this);
    if (withGroup)
        WrapWithGroup(this, eAdjustThreshold, "1OnRestoreDefaults()");
    // The range is set before the signal is connected, so a value adjusted to fit it cannot count
    // as the user's edit.
    m_ui->vThreshold->setRange(0, 100);
    if (m_ui->vImage->pixmap().isNull())
        m_ui->vImage->setPixmap(QPixmap::fromImage(blankPicture()));
    connect(m_ui->vThreshold, &GUI::Param::finalizedValue, this, &Adj_ThresholdUI::OnThresholdChanged);
}

void Adj_ThresholdUI::ParamsToUI()
{
    m_ui->vThreshold->setValue(params().threshold);
}

void Adj_ThresholdUI::retranslateForm()
{
    m_ui->retranslateUi(this);
}

void Adj_ThresholdUI::CopyParams(const Adjustment& from, Adjustment& to) const
{
    static_cast<Adjustment_Threshold&>(to).threshold = static_cast<const Adjustment_Threshold&>(from).threshold;
}

void Adj_ThresholdUI::StartExtra()
{
    // Without a workspace or a layer no count starts: the blank picture stays and HistogramReady
    // is not emitted.
    if (!workspace() || !layer())
        return;
    const shared_ptr<DocumentData> below = DocumentBelow(workspace()->Document(), layer()->Id());
    m_counter.reset(QThread::create([this, below] {
        m_counted = Count(below);
        // Qt hands the end over invisibly to the thread sanitizer (acquired where it is read).
        NUVRA_TSAN_RELEASE(&m_counted);
    }));
    // The signal is emitted on the worker thread while the panel lives on its own, so the
    // automatic connection queues the slot to the panel's thread.
    connect(m_counter.get(), &QThread::finished, this, &Adj_ThresholdUI::OnHistogramCounted);
    m_counting = true;
    m_counter->start();
}

void Adj_ThresholdUI::OnHistogramCounted()
{
    NUVRA_TSAN_ACQUIRE(&m_counted);
    m_counting = false;
    m_statistics = std::move(m_counted.statistics);
    // The worker draws into a QImage because a QPixmap belongs to the GUI thread; the conversion
    // therefore waits until here. HistogramReady comes last, so its listeners find the statistics
    // in place and HistogramPending() false.
    m_ui->vImage->setPixmap(QPixmap::fromImage(m_counted.picture));
    emit HistogramReady();
}

void Adj_ThresholdUI::OnThresholdChanged(int value)
{
    // Also stops the echo of ParamsToUI, which sets the control to the value already stored.
    if (value == params().threshold)
        return;
    params().threshold = value;
    emit DefferedUpdate();
}

} // namespace Nuvra::Document
