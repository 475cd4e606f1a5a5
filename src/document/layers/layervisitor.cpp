/*
 * Supplies the default routing of a walk: every kind's visit ends in VisitLayer, so a visitor that
 * overrides only that method sees all kinds, groups included. The layer headers are needed because
 * passing a derived pointer on as a Layer pointer takes the complete class.
 */
#include "document/layers/layervisitor.h"

#include "document/layers/adjustlayer.h"
#include "document/layers/artisticlayer.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/layers/shapeslayer.h"
#include "document/layers/textlayer.h"

namespace Nuvra::Document {

LayerVisitor::~LayerVisitor() = default;

void LayerVisitor::EnterLayerGroup(const LayerGroup* group)
{
    // Entry and exit test the same flag in opposite ways, so a group is visited once per walk.
    if (visitGroupsOnEntry)
        VisitLayerGroup(group);
}

void LayerVisitor::ExitLayerGroup(const LayerGroup* group)
{
    if (!visitGroupsOnEntry)
        VisitLayerGroup(group);
}

void LayerVisitor::VisitLayerGroup(const LayerGroup* group)
{
    VisitLayer(group);
}

void LayerVisitor::VisitAdjustLayer(const AdjustLayer* layer)
{
    VisitLayer(layer);
}

void LayerVisitor::VisitRasterLayer(const RasterLayer* layer)
{
    VisitLayer(layer);
}

void LayerVisitor::VisitArtisticLayer(const ArtisticLayer* layer)
{
    VisitLayer(layer);
}

void LayerVisitor::VisitShapesLayer(const ShapesLayer* layer)
{
    VisitLayer(layer);
}

void LayerVisitor::VisitTextLayer(const TextLayer* layer)
{
    VisitLayer(layer);
}

void LayerVisitor::VisitLayer(const Layer* /*layer*/) { }

} // namespace Nuvra::Document
