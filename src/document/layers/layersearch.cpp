/*
 * Walks a layer tree to find a free id, or to find one layer and gather facts from the groups
 * around it. The three searches visit groups on exit: until the target turns up, a group is tested
 * like any layer; afterwards the groups still to be left are its ancestors, innermost first.
 * Results and the stop flag stay in the search object, so it serves one walk.
 */
#include "document/layers/layersearch.h"

#include "document/layers/layergroup.h"

#include <algorithm>

namespace Nuvra::Document {

FnMakeLayerId::FnMakeLayerId()
    : LayerVisitor(true, true)
{
}

void FnMakeLayerId::VisitLayer(const Layer* layer)
{
    if (layer->Id() != 0)
        ids.push_back(layer->Id());
}

namespace Helpers {

unsigned MakeLayerId(const LayerGroup& root)
{
    FnMakeLayerId collect;
    root.Accept(&collect);
    std::sort(collect.ids.begin(), collect.ids.end());
    // The candidate is one past the ids passed so far, and the first gap ends the loop: 1, 2, 2, 5
    // takes it to 2, 3, 3 and stops at 5 with 3. No ids at all give 1.
    unsigned candidate = 1;
    for (unsigned id : collect.ids) {
        if (candidate < id)
            break;
        candidate = id + 1; // a repeated id leaves the candidate where it is
    }
    return candidate;
}

GetParentsToLayerVisitor::GetParentsToLayerVisitor(unsigned target_)
    : LayerVisitor(false, true)
    , target(target_)
{
}

void GetParentsToLayerVisitor::VisitLayer(const Layer* layer)
{
    if (layer->Id() == target) {
        found = true;
        stop = true;
    }
}

void GetParentsToLayerVisitor::VisitLayerGroup(const LayerGroup* group)
{
    if (found)
        parents.push_back(group);
    else
        VisitLayer(group);
}

CalcTotalVisible::CalcTotalVisible(unsigned target_, int effect_)
    : LayerVisitor(false, true)
    , target(target_)
    , effect(effect_)
{
}

void CalcTotalVisible::VisitLayer(const Layer* layer)
{
    if (layer->Id() != target)
        return;
    found = true;
    stop = true;
    const LayerState state = layer->State();
    visible = state.testFlag(eLayerVisible);
    if (effect != NoEffect) {
        effectsVisible = state.testFlag(eLayerEffectsVisible);
        const auto& effects = layer->Effects();
        // An index outside the list or a null entry leaves effectVisible false.
        if (effect >= 0 && effect < int(effects.size()) && effects[std::size_t(effect)])
            effectVisible = effects[std::size_t(effect)]->IsVisible();
    }
}

void CalcTotalVisible::VisitLayerGroup(const LayerGroup* group)
{
    if (!found) {
        VisitLayer(group);
        return;
    }
    if (group->Id() != 0 && !group->State().testFlag(eLayerVisible))
        hiddenParent = true;
}

CalcTotalLocks::CalcTotalLocks(unsigned target_)
    : LayerVisitor(false, true)
    , target(target_)
{
}

void CalcTotalLocks::VisitLayer(const Layer* layer)
{
    if (layer->Id() != target)
        return;
    ownLocks |= layer->Locks();
    found = true;
    stop = true;
}

void CalcTotalLocks::VisitLayerGroup(const LayerGroup* group)
{
    if (!found) {
        VisitLayer(group);
        return;
    }
    // The first group left after the target is its direct parent, which may be the root even
    // though the root's locks are not counted.
    if (!parent)
        parent = group;
    if (group->Id() != 0)
        parentsLocks |= group->Locks();
}

} // namespace Helpers

} // namespace Nuvra::Document
