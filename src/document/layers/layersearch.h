#pragma once

// Walks that search a layer tree for one layer id and collect what lies on the path to it.

#include "document/layers/layertypes.h"
#include "document/layers/layervisitor.h"

#include <vector>

namespace Nuvra::Document {

// Collects every non-zero layer id, groups included, in walking order.
class FnMakeLayerId : public LayerVisitor
{
public:
    FnMakeLayerId();
    void VisitLayer(const Layer* layer) override;

    std::vector<unsigned> ids;
};

namespace Helpers {

// The smallest positive id that no layer of the tree uses: freed ids are used again.
unsigned MakeLayerId(const LayerGroup& root);

// The groups that enclose the target (layer or group), innermost first, the root last.
class GetParentsToLayerVisitor : public LayerVisitor
{
public:
    explicit GetParentsToLayerVisitor(unsigned target);
    void VisitLayer(const Layer* layer) override;
    void VisitLayerGroup(const LayerGroup* group) override;

    unsigned target;
    bool found = false;
    std::vector<const LayerGroup*> parents;
};

// Whether the target is shown by its own state (and, for an effect index other than NoEffect, by
// the effects' switch and that effect's own flag) and whether an enclosing group other than the
// root hides it.
class CalcTotalVisible : public LayerVisitor
{
public:
    static constexpr int NoEffect = -666;

    explicit CalcTotalVisible(unsigned target, int effect = NoEffect);
    void VisitLayer(const Layer* layer) override;
    void VisitLayerGroup(const LayerGroup* group) override;

    unsigned target;
    int effect;
    bool found = false;
    bool visible = false;
    bool effectsVisible = false;
    bool effectVisible = false;
    bool hiddenParent = false;
};

// The target's own locks, and those of its enclosing groups other than the root.
class CalcTotalLocks : public LayerVisitor
{
public:
    explicit CalcTotalLocks(unsigned target);
    void VisitLayer(const Layer* layer) override;
    void VisitLayerGroup(const LayerGroup* group) override;

    unsigned target;
    bool found = false;
    LayerLocks ownLocks;
    LayerLocks parentsLocks;
    const LayerGroup* parent = nullptr;
};

} // namespace Helpers

} // namespace Nuvra::Document
