/*
 * Turns the layers of a document into the tree of records that NuvraFileStruct::WriteLayer stores.
 * Each visit makes a record, fills the fields common to all kinds through VisitLayer, adds the
 * data of its own kind and appends the record to the innermost open group. The open groups form a
 * stack, m_open, of pointers to their child lists; entering a group pushes and leaving it pops, so
 * the two calls must come in pairs around the visits of the children. The group with id 0 becomes
 * root, where the finished tree is found.
 */
#include "formats/nuvra/nuvralayervisitor.h"

#include "formats/nuvra/nuvrafilestruct.h"

#include "document/adjustments/adjustment.h"
#include "document/layercombiner.h"
#include "document/layercombinerfilter.h"
#include "document/layers/adjustlayer.h"
#include "document/layers/artisticlayer.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/layers/shapeslayer.h"
#include "document/layers/textlayer.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat {

using namespace NuvraFormat;

namespace {

// BlendIf is positional, so the order dark low, dark high, light low, light high must hold; the
// full range is 0, 0, 255, 255.
NuvraLayerStruct::BlendIf levels(const LayerCombinerFilter::sParam& p)
{
    return { p.blackLow, p.blackHigh, p.whiteLow, p.whiteHigh };
}

} // namespace

NuvraLayerVisitor::NuvraLayerVisitor(const ActiveLayers& active)
    : LayerVisitor(true, false)
    , m_active(active)
{
}

NuvraLayerVisitor::~NuvraLayerVisitor() = default;

void NuvraLayerVisitor::VisitLayer(const PNuvraLayerStruct& record, const Layer& layer)
{
    record->id = layer.Id();
    record->name = layer.Name();
    record->state = unsigned(layer.State().toInt());
    record->locks = unsigned(layer.Locks().toInt());
    record->blendChannels = layer.BlendChannels();
    record->offset = layer.Offset();
    record->maskOffset = layer.MaskOffset();
    // Without a combiner the mode and opacity already in the record stay, which is how the Pass
    // Through preset of a group survives. In the same way a missing filter leaves the full Blend
    // If ranges.
    if (const shared_ptr<LayerCombiner>& combiner = layer.Combiner()) {
        record->mode = int(combiner->Mode());
        record->opacity = combiner->Opacity();
    }
    if (const LayerCombinerFilterHolder& filter = layer.CombinerFilter()) {
        record->blendIfThis = levels(filter->ThisLayer());
        record->blendIfUnder = levels(filter->UnderLayer());
    }
    record->active = std::find(m_active.ids.begin(), m_active.ids.end(), layer.Id()) != m_active.ids.end();
    record->effects.assign(layer.Effects().begin(), layer.Effects().end());
    // Null for a layer without a mask, and WriteLayer then writes no mask block.
    record->mask = layer.Mask().pointer();
}

// Serves the kinds whose default mode is Normal; groups build their record themselves because they
// preset another mode.
PNuvraLayerStruct NuvraLayerVisitor::begin(unsigned tag, const Layer& layer)
{
    PNuvraLayerStruct record;
    record->tag = tag;
    VisitLayer(record, layer);
    return record;
}

void NuvraLayerVisitor::append(const PNuvraLayerStruct& record)
{
    // A layer outside any group has no place in the tree.
    if (!m_open.empty())
        m_open.back()->push_back(record);
}

void NuvraLayerVisitor::EnterLayerGroup(const LayerGroup* group)
{
    PNuvraLayerStruct record;
    record->tag = TagLayerGroup;
    // Must precede VisitLayer, which replaces it with the combiner's mode if there is one; set
    // afterwards, it would overwrite the real mode.
    record->mode = LayerCombiner::PassThrough;
    VisitLayer(record, *group);
    // The handle is shared, not the record copied, so children added after this point still show
    // up in the tree.
    if (group->Id() == 0)
        root = record;
    else
        append(record);
    // The list lives inside the shared record, so the pointer stays good while the tree holds that
    // record, even when the parent's own list grows and moves its handles.
    m_open.push_back(&record->children);
}

void NuvraLayerVisitor::ExitLayerGroup(const LayerGroup*)
{
    if (!m_open.empty())
        m_open.pop_back();
}

void NuvraLayerVisitor::VisitRasterLayer(const RasterLayer* layer)
{
    const PNuvraLayerStruct record = begin(TagRasterLayer, *layer);
    // A plain pointer that keeps nothing alive, unlike the counted references taken for the other
    // kinds. If it is null, WriteLayer writes no plane.
    record->plane = layer->Plane().data();
    append(record);
}

void NuvraLayerVisitor::VisitTextLayer(const TextLayer* layer)
{
    const PNuvraLayerStruct record = begin(TagTextLayer, *layer);
    record->textData = layer->DataHolder().pointer();
    append(record);
}

void NuvraLayerVisitor::VisitAdjustLayer(const AdjustLayer* layer)
{
    const PNuvraLayerStruct record = begin(TagAdjustLayer, *layer);
    record->adjustment = layer->GetAdjustment();
    append(record);
}

void NuvraLayerVisitor::VisitShapesLayer(const ShapesLayer* layer)
{
    const PNuvraLayerStruct record = begin(TagShapesLayer, *layer);
    record->shapesData = layer->DataHolder().pointer();
    append(record);
}

void NuvraLayerVisitor::VisitArtisticLayer(const ArtisticLayer* layer)
{
    const PNuvraLayerStruct record = begin(TagArtisticLayer, *layer);
    record->artisticData = layer->DataHolder().pointer();
    append(record);
}

} // namespace Nuvra::Document::FileFormat
