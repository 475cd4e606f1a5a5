/*
 * Checks the layer tree: how children are placed, found, visited and numbered, and how copies
 * share data until they are written. Trees are built from small groups and raster layers with
 * fixed ids, where the root has id 0 and children are listed from the top down. Reads go through
 * GetChild or a visitor passed to Accept; writes go through ExclusiveData and rwGetChild, which
 * clone what another holder still shares. Reference counts and pointer comparisons show exactly
 * which nodes, planes and tiles were copied.
 */
#include "document/adjustments/adjustment.h"
#include "document/effects/layereffect.h"
#include "document/layers/adjustlayer.h"
#include "document/layers/layergroup.h"
#include "document/layers/layersearch.h"
#include "document/layers/rasterlayer.h"

#include "document/layers/layertestutil.h"

#include <gtest/gtest.h>

#include <string>

namespace test_layertree {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;

// A minimal concrete effect whose priority is fixed at construction, so that a test can choose
// what EffectsCount filters on. Clone copies the priority along with the base.
class TestEffect : public LayerEffect
{
public:
    explicit TestEffect(ePriority p)
        : m_priority(p)
    {
    }
    TestEffect* Clone() const override { return new TestEffect(*this); }
    ePriority Priority() const override { return m_priority; }

private:
    ePriority m_priority;
};

std::vector<unsigned> childIds(const LayerGroup& g)
{
    std::vector<unsigned> ids;
    for (const auto& c : g.Children())
        ids.push_back(c->Id());
    return ids;
}

TEST(LayerTree, NewLayersAndTheirKinds)
{
    RasterLayer raster;
    // The hidden state 0x2A used in later tests differs from this default only in its lowest bit.
    EXPECT_EQ(raster.State().toInt(), 0x2Bu);
    EXPECT_EQ(raster.Locks().toInt(), 0u);
    EXPECT_FALSE(raster.Mask());
    EXPECT_FALSE(raster.Combiner());
    EXPECT_TRUE(raster.BlendChannels().isEmpty());
    // Visibility depends on the blend channels as well as on the state, so tests that expect a
    // visible layer must call SetBlendChannels first.
    EXPECT_FALSE(raster.IsVisible()) << "no blend channels yet";
    raster.SetBlendChannels(RGBA);
    EXPECT_TRUE(raster.IsVisible());
    EXPECT_EQ(raster.objectName(), "RasterLayer");
    EXPECT_EQ(raster.LayerType(), eRasterLayer);
    EXPECT_EQ(raster.LayerTypeFlags(), 0x1Bu);
    // Without a raster RasterPlane still returns a plane to read from, one of empty size.
    EXPECT_EQ(raster.RasterPlane().size(), SizeT<int>());

    LayerGroup group;
    EXPECT_EQ(group.objectName(), "LayerGroup");
    EXPECT_EQ(group.LayerType(), eLayerGroup);
    AdjustLayer adjust;
    EXPECT_EQ(adjust.objectName(), "AdjustLayer");
    EXPECT_EQ(adjust.LayerType(), eAdjustLayer);
    EXPECT_EQ(adjust.MakePropertyUI(nullptr), nullptr);

    // A copy keeps the kind's object name and starts unreferenced.
    shared_ptr<Layer> held(raster.Clone());
    EXPECT_EQ(held->objectName(), "RasterLayer");
    EXPECT_EQ(held->refCount(), 1);
}

TEST(LayerTree, GroupVisibility)
{
    auto shown = rasterLayer(1);
    shown.ExclusiveData()->SetBlendChannels(RGBA);
    auto empty = group(2);
    empty.ExclusiveData()->SetBlendChannels(RGBA);
    EXPECT_FALSE(empty->IsVisible()) << "an empty group";
    // The only difference from the empty group is the child, which is itself visible, so a group
    // needs content to count as visible.
    auto holding = group(3, { shown });
    holding.ExclusiveData()->SetBlendChannels(RGBA);
    EXPECT_TRUE(holding->IsVisible());
    holding.ExclusiveData()->SetState(LayerState::fromInt(0x2A));
    EXPECT_FALSE(holding->IsVisible()) << "a hidden group";
}

TEST(LayerTree, AddChildPlacesByAnchor)
{
    struct Case
    {
        const char* name;
        unsigned anchor;
        eInsertMode mode;
        std::vector<unsigned> expected;
    };
    // "After" means below, since the list runs from the top down: 9 after 1 gives 1, 9, 2, 3. When
    // the anchor is 0 or not among the children, the new layer goes to the top.
    const Case cases[] = {
        { "after the top", 1, eInsertAfter, { 1, 9, 2, 3 } },
        { "before the top", 1, eInsertBefore, { 9, 1, 2, 3 } },
        { "after the bottom", 3, eInsertAfter, { 1, 2, 3, 9 } },
        { "before the middle", 2, eInsertBefore, { 1, 9, 2, 3 } },
        { "absent anchor", 7, eInsertAfter, { 9, 1, 2, 3 } },
        { "no anchor", 0, eInsertAfter, { 9, 1, 2, 3 } },
    };
    for (const Case& c : cases) {
        auto root = group(0, { rasterLayer(1), rasterLayer(2), rasterLayer(3) });
        static_cast<LayerGroup*>(root.ExclusiveData())->AddChild(rasterLayer(9), c.anchor, c.mode);
        EXPECT_EQ(childIds(asGroup(root)), c.expected) << c.name;
    }
}

// root: 1, g10 { 2, g20 { 3, g30 { 4, 5 }, 6 }, 7 }, 8
shared_ptr<Layer> threeDeep()
{
    // Groups receive their children when they are made, so the tree is built from the innermost
    // group outwards.
    auto g30 = group(30, { rasterLayer(4), rasterLayer(5) });
    auto g20 = group(20, { rasterLayer(3), g30, rasterLayer(6) });
    auto g10 = group(10, { rasterLayer(2), g20, rasterLayer(7) });
    return group(0, { rasterLayer(1), g10, rasterLayer(8) });
}

TEST(LayerTree, GetChildSearchesDepthFirst)
{
    const auto root = threeDeep();
    for (unsigned id : { 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 10u, 20u, 30u }) {
        // GetChild hands out a reference to the holder inside the tree, so looking a layer up does
        // not raise its reference count. The exact counts in the next test rely on this.
        const shared_ptr<Layer>& found = root->GetChild(id);
        ASSERT_TRUE(found) << "id " << id;
        EXPECT_EQ(found->Id(), id);
    }
    EXPECT_FALSE(root->GetChild(99));
    EXPECT_FALSE(root->GetChild(0)) << "the group itself is never found";
    EXPECT_FALSE(rasterLayer(1)->GetChild(1)) << "a layer has no children";
}

// Another version holds the same tree; writing layer 5 three groups deep clones only the groups
// on the path, and everything else stays shared with the other version.
TEST(LayerTree, RwGetChildClonesOnlyThePath)
{
    const shared_ptr<Layer> other = threeDeep();
    shared_ptr<Layer> mine = other;

    // Taken before anything is cloned, to compare with the slot's content afterwards.
    const Layer* oldLeaf = other->GetChild(5).get();
    // ExclusiveData clones the root, because two versions hold it, and rwGetChild(5) then clones
    // groups 10, 20 and 30 on its way down. A cloned group copies its list of holders, not the
    // layers behind them.
    shared_ptr<Layer>& slot = mine.ExclusiveData()->rwGetChild(5);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot.get(), oldLeaf) << "the target's slot is handed out, still shared";
    // The two holders are the old group 30 and its clone.
    EXPECT_EQ(slot->refCount(), 2);
    // The slot is a reference into the new group 30, so cloning through it puts the private layer
    // straight into this version's tree. With a copy of the holder, the tree would keep the old
    // layer.
    slot.ExclusiveData()->SetName("written");

    EXPECT_NE(mine.get(), other.get());
    for (unsigned id : { 10u, 20u, 30u, 5u }) {
        EXPECT_EQ(mine->GetChild(id)->refCount(), 1) << "path id " << id;
        EXPECT_NE(mine->GetChild(id).get(), other->GetChild(id).get()) << "path id " << id;
        EXPECT_EQ(other->GetChild(id)->refCount(), 1) << "old path id " << id;
    }
    for (unsigned id : { 1u, 2u, 3u, 4u, 6u, 7u, 8u }) {
        EXPECT_EQ(mine->GetChild(id).get(), other->GetChild(id).get()) << "sibling id " << id;
        // One count comes from the parent in each version. Layer 4, for example, is held by the
        // old group 30 and by its clone.
        EXPECT_EQ(mine->GetChild(id)->refCount(), 2) << "sibling id " << id;
    }
    EXPECT_EQ(mine->GetChild(5)->Name(), "written");
    EXPECT_EQ(other->GetChild(5)->Name(), "") << "the other version still sees the old layer";

    // A failed search also returns a slot that can be written to, so callers must test it before
    // use. What is stored there must not show up as the result of a later failed search, here for
    // id 98.
    shared_ptr<Layer>& missing = mine.ExclusiveData()->rwGetChild(99);
    EXPECT_FALSE(missing);
    missing = rasterLayer(42);
    EXPECT_FALSE(mine.ExclusiveData()->rwGetChild(98)) << "a stray write to the empty slot does not stick";
}

// Records the calls of a walk as text.
class Recorder : public LayerVisitor
{
public:
    using LayerVisitor::LayerVisitor;
    // The base call is what triggers VisitLayerGroup when groups are visited on entry, so writing
    // the bracket first gives "[10g10 ".
    void EnterLayerGroup(const LayerGroup* g) override
    {
        log += "[" + std::to_string(g->Id());
        LayerVisitor::EnterLayerGroup(g);
    }
    // Here the base call comes first, because it makes the group visit when groups are visited on
    // exit; the bracket then closes after it, as in "g10 ]".
    void ExitLayerGroup(const LayerGroup* g) override
    {
        LayerVisitor::ExitLayerGroup(g);
        log += "]";
    }
    void VisitLayerGroup(const LayerGroup* g) override { log += "g" + std::to_string(g->Id()) + " "; }
    // The stop flag is raised from inside a visit, so the layer named by stopAt is still logged
    // and the walk ends after it.
    void VisitRasterLayer(const RasterLayer* l) override
    {
        log += std::to_string(l->Id()) + " ";
        if (l->Id() == stopAt)
            stop = true;
    }
    std::string log;
    unsigned stopAt = 0;
};

TEST(LayerTree, AcceptWalksInOrderAndStops)
{
    const auto root = group(0, { rasterLayer(1), group(10, { rasterLayer(2), rasterLayer(3) }), rasterLayer(4) });
    struct Case
    {
        const char* name;
        bool onEntry, forward, stopBefore;
        unsigned stopAt;
        std::string expected;
    };
    // No space follows a group's id, so "[04 " means enter group 0, then visit layer 4. In the
    // third row layers 3 and 4 are skipped after the stop at 2, yet the groups already entered are
    // still visited and closed, which keeps enter and exit calls paired. A stop set before the
    // walk suppresses even the root's enter call.
    const Case cases[] = {
        { "forward, groups on entry", true, true, false, 0, "[0g0 1 [10g10 2 3 ]4 ]" },
        { "backward, groups on exit", false, false, false, 0, "[04 [103 2 g10 ]1 g0 ]" },
        { "stopped inside a group", false, true, false, 2, "[01 [102 g10 ]g0 ]" },
        { "stopped before the walk", true, true, true, 0, "" },
    };
    for (const Case& c : cases) {
        Recorder r(c.onEntry, c.forward);
        r.stop = c.stopBefore;
        r.stopAt = c.stopAt;
        root->Accept(&r);
        EXPECT_EQ(r.log, c.expected) << c.name;
    }
}

TEST(LayerTree, SearchHelpersFollowThePath)
{
    auto root = threeDeep();
    auto* rw = root.ExclusiveData();
    // Layer 5 lies in 30, 20, 10 and the root, so each of these settings sits on its path at
    // another depth, and a helper that checked only the direct parent would miss them.
    rw->rwGetChild(20).ExclusiveData()->SetState(LayerState::fromInt(0x2A)); // hidden group
    rw->rwGetChild(20).ExclusiveData()->SetLayerLocks(eColorLocked);
    rw->rwGetChild(10).ExclusiveData()->SetLayerLocks(eMaskLocked);
    rw->rwGetChild(5).ExclusiveData()->SetLayerLocks(eAlphaLocked);
    rw->SetLayerLocks(eAllLocked); // the root's locks never count
    const auto& top = asGroup(root);

    Helpers::GetParentsToLayerVisitor parents(5);
    top.Accept(&parents);
    // Parents are listed from the nearest outwards: 30, 20, 10 and finally the group that the walk
    // started from.
    ASSERT_EQ(parents.parents.size(), 4u);
    EXPECT_EQ(parents.parents[0]->Id(), 30u);
    EXPECT_EQ(parents.parents[3], &top);

    Helpers::CalcTotalVisible visible(5);
    top.Accept(&visible);
    // The flag visible tells the layer's own state and hiddenParent that of the groups above, so
    // both can be true at once.
    EXPECT_TRUE(visible.found && visible.visible && visible.hiddenParent);
    // Layer 8 hangs directly below the root, so the hidden group 20 is visited but must not affect
    // the result.
    Helpers::CalcTotalVisible outside(8);
    top.Accept(&outside);
    EXPECT_TRUE(outside.found && outside.visible && !outside.hiddenParent);

    Helpers::CalcTotalLocks locks(5);
    top.Accept(&locks);
    EXPECT_TRUE(locks.found);
    EXPECT_EQ(locks.ownLocks, LayerLocks(eAlphaLocked));
    // The colour lock comes from group 20 and the mask lock from group 10. The layer's own alpha
    // lock is reported apart from them in ownLocks.
    EXPECT_EQ(locks.parentsLocks, LayerLocks(eColorLocked | eMaskLocked));
    ASSERT_TRUE(locks.parent);
    EXPECT_EQ(locks.parent->Id(), 30u);
}

TEST(LayerTree, EffectVisibilityReachesThroughTheHelper)
{
    auto layer = rasterLayer(1);
    auto* rw = layer.ExclusiveData();
    rw->SetState(rw->State() | eLayerEffectsVisible);
    shared_ptr<LayerEffect> hidden(new TestEffect(LayerEffect::OnLayer));
    hidden.ExclusiveData()->SetVisible(false);
    EXPECT_EQ(rw->AddEffect(shared_ptr<LayerEffect>(new TestEffect(LayerEffect::BelowLayer)), -1), 0);
    EXPECT_EQ(rw->AddEffect(hidden, 1), 1) << "the current count appends";
    // Inserting at 0 moves the others down, so the hidden effect, added at index 1, ends at index
    // 2.
    EXPECT_EQ(rw->AddEffect(shared_ptr<LayerEffect>(new TestEffect(LayerEffect::BelowLayer)), 0), 0);
    EXPECT_EQ(layer->EffectsCount(LayerEffect::AllPriorities), 3u);
    EXPECT_EQ(layer->EffectsCount(LayerEffect::BelowLayer), 2u);
    EXPECT_EQ(layer->EffectsCount(LayerEffect::Emboss), 0u);

    const auto root = group(0, { layer });
    // The second argument is the index of the effect to check. Index 2 is the hidden one, so
    // effectsVisible holds for the layer while effectVisible does not.
    Helpers::CalcTotalVisible check(1, 2);
    root->Accept(&check);
    EXPECT_TRUE(check.effectsVisible);
    EXPECT_FALSE(check.effectVisible);
}

TEST(LayerTree, MakeLayerIdTakesTheSmallestFreeId)
{
    struct Case
    {
        const char* name;
        shared_ptr<Layer> root;
        unsigned expected;
    };
    // Gaps are filled before the range grows: with 1, 2 and 4 in use the answer is 3, not 5. The
    // search covers nested layers and the groups themselves, and an empty tree starts at 1 because
    // 0 is the root's id.
    const Case cases[] = {
        { "empty tree", group(0), 1 },
        { "1, 2 and 4", group(0, { rasterLayer(1), rasterLayer(2), rasterLayer(4) }), 3 },
        { "groups count too", group(0, { group(1, { rasterLayer(2) }), rasterLayer(3) }), 4 },
        { "2 freed from 1 to 5", group(0, { rasterLayer(1), rasterLayer(3), group(5, { rasterLayer(4) }) }), 2 },
        { "1 freed", group(0, { rasterLayer(2), rasterLayer(3) }), 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Helpers::MakeLayerId(asGroup(c.root)), c.expected) << c.name;

    // Deleting a layer frees its id for the next one.
    auto root = group(0, { rasterLayer(1), rasterLayer(2), rasterLayer(3) });
    EXPECT_EQ(Helpers::MakeLayerId(asGroup(root)), 4u);
    root = group(0, { rasterLayer(1), rasterLayer(3) });
    EXPECT_EQ(Helpers::MakeLayerId(asGroup(root)), 2u);
}

// Cloning a layer, and making its plane and channels private, never copies a pixel tile: both
// channels hold the same tiles. A write then copies only its tile.
TEST(LayerTree, CloningSharesTiles)
{
    const SizeT<int> size(256, 128);
    auto original = rasterLayer(1, boxPlane(size, RectT<int>(10, 10, 110, 60)));
    const DataChannel* alpha = original->RasterPlane().channelReadOnly(ChAlpha);
    const int tiles = alpha->tileCount();
    // Counts are recorded before the clone exists, as the base for the comparison after the
    // channel has been made private.
    std::vector<int> before;
    for (int t = 0; t < tiles; ++t)
        before.push_back(alpha->pointer_by_number(t)->refCount());

    shared_ptr<Layer> copy(original->Clone());
    auto* raster = static_cast<RasterLayer*>(copy.ExclusiveData());
    EXPECT_EQ(&copy->RasterPlane(), &original->RasterPlane()) << "the clone shares the plane";
    DataChannel* own = raster->rwPlane().exclusiveData()->channelReadWrite(ChAlpha);
    // The tile comparison below would pass trivially on one and the same channel, and the later
    // write would reach the original.
    ASSERT_NE(own, alpha);
    for (int t = 0; t < tiles; ++t)
        EXPECT_EQ(own->pointer_by_number(t), alpha->pointer_by_number(t)) << "tile " << t;
    // Tiles 0 and 1 hold the box's edges, so each is its own tile rather than a shared uniform one.
    // The copy shares the chunk of slots that holds them: their counts do not even rise.
    for (int t : { 0, 1 })
        EXPECT_EQ(alpha->pointer_by_number(t)->refCount(), before[std::size_t(t)]) << "tile " << t;

    const std::uint8_t zero = 0;
    // One pixel is enough to make tile 0 private to the copy; tile 1 also holds part of the box
    // but is not written, so it stays shared.
    own->fillRect(RectT<int>(20, 20, 21, 21), &zero);
    EXPECT_EQ(at(*alpha, 20, 20), 255) << "the original keeps its pixel";
    EXPECT_EQ(at(*own, 20, 20), 0);
    EXPECT_NE(own->pointer_by_number(0), alpha->pointer_by_number(0));
    EXPECT_EQ(own->pointer_by_number(1), alpha->pointer_by_number(1)) << "untouched tiles stay shared";
}

TEST(LayerTree, ApplyMaskMultipliesAlphaWhereTheMaskLies)
{
    struct Case
    {
        const char* name;
        PointT<int> offset, maskOffset;
    };
    // The mask's place on the plane is its offset less the layer's: (74, 5) - (10, 5) = (64, 0),
    // the same as in the first row. Both rows therefore cover x from 64 to 128 and expect the same
    // pixels.
    const Case cases[] = {
        { "same origin", { 0, 0 }, { 64, 0 } },
        { "both moved", { 10, 5 }, { 74, 5 } },
    };
    for (const Case& c : cases) {
        auto layer = rasterLayer(1, boxPlane(SizeT<int>(128, 64), RectT<int>(0, 0, 128, 64)));
        auto* rw = layer.ExclusiveData();
        rw->SetOffset(c.offset);
        rw->SetMaskOffset(c.maskOffset);
        // The mask is never filled, so the zero expected below relies on a new channel reading as
        // zero.
        rw->SetMask(Layer::MaskHolder(new DataChannel(SizeT<int>(64, 64), TypeU8)));
        rw->ApplyMask();
        const DataChannel& alpha = *layer->RasterPlane().channelReadOnly(ChAlpha);
        // Pixels that the mask does not reach keep their alpha; they are not treated as masked
        // out.
        EXPECT_EQ(at(alpha, 10, 10), 255) << c.name << ": outside the mask";
        EXPECT_EQ(at(alpha, 70, 10), 0) << c.name << ": under the mask";
        EXPECT_TRUE(layer->Mask()) << c.name << ": the mask stays";
        // The right half is now transparent, so the bounds shrink from 128 to 64 wide. This also
        // shows that ApplyMask leaves no old bounds behind, and that the layer's offset does not
        // enter them.
        EXPECT_EQ(layer->OpacityBounds(), RectT<int>(0, 0, 64, 64)) << c.name;
    }
}

} // namespace test_layertree
