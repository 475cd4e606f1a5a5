/*
 * Checks how WorkSpace reads and writes layers, selections and effects, above all its
 * copy-on-write rule: a version may be shared with the history or a test, so a writer copies the
 * path to an object once, inside a transaction, and leaves the shared version alone. A typical
 * case holds the current version, begins a transaction, calls a writer, compares addresses in the
 * old and new version and rolls back for the next case. The fake scene graph records what the
 * workspace passes on. Further tests cover loading, default names, selection rasters and the
 * thumbnail thread.
 */
#include "workspace/workspace.h"

#include "document/layers/adjustlayer.h"
#include "document/layers/layertestutil.h"
#include "document/selection/selection.h"
#include "document/thumbnailthread.h"
#include "document/undo/undotestutil.h"
#include "workspace/fakescenegraph.h"

#include <QtTest/QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace test_workspacelayers {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;

// Ids of the fixture's objects. Id 0 stands for the root or for no selection, and 99 is used below
// as an id that doesn't exist.
constexpr unsigned RasterId = 1;
constexpr unsigned GroupId = 2;
constexpr unsigned NestedId = 3; // a raster layer inside the group
constexpr unsigned AdjustId = 4;
constexpr unsigned SelectionId = 7;
const SizeT<int> DocSize(64, 64);
// Smaller than the document, so filled and empty pixels can be told apart. Pixel (10, 10), probed
// further down, lies inside it and reads 255.
const RectT<int> Box(8, 8, 16, 16);

// A version with a raster layer, a group holding another raster layer, an adjustment layer and
// one selection, loaded into a workspace over a recording scene graph.
class WorkSpaceLayers : public ::testing::Test
{
protected:
    WorkSpaceLayers()
    {
        auto graph = std::make_unique<FakeSceneGraph>();
        fake = graph.get();
        ws = std::make_unique<WorkSpace>(std::move(graph));

        shared_ptr<DocumentData> version(new DocumentData);
        DocumentData* data = version.ExclusiveData();
        data->SetSize(DocSize);
        data->SetChannelSet(RGBA);
        add(*data, rasterLayer(RasterId, boxPlane(DocSize, Box)), 0);
        add(*data, group(GroupId), 0);
        // The group has to be in the tree already, because the parent is given by its id.
        add(*data, rasterLayer(NestedId, boxPlane(DocSize, Box)), GroupId);
        auto* adjust = new AdjustLayer;
        adjust->SetId(AdjustId);
        add(*data, shared_ptr<Layer>(adjust), 0);
        auto* selection = new Selection;
        selection->SetId(SelectionId);
        // The 3 in the name matters: NextSelectionName has to continue from it with Selection 4,
        // although there is just one selection.
        selection->SetName("Selection 3");
        shared_ptr<Selection> holder(selection);
        data->AddSelection(holder, 0, eInsertAfter);

        snapshots_t snapshots;
        snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
        ws->SetDocuments(snapshots, "doc", true);
        // Drops what the load reported, so the tests see only updates they cause themselves.
        fake->layerUpdates.clear();
    }

    static void add(DocumentData& data, shared_ptr<Layer> layer, unsigned parent)
    {
        data.internalAddLayer(layer, parent, 0, eInsertAfter);
    }

    // Points to the graph that ws owns after the move in the constructor, so it mustn't be used
    // once ws is gone.
    FakeSceneGraph* fake = nullptr;
    std::unique_ptr<WorkSpace> ws;
};

// For the nested layer the document, the group and the layer all have to be copied. If the group
// stayed shared, putting the new layer into it would show in the old version too.
TEST_F(WorkSpaceLayers, RwGetLayerCopiesThePathOnceAndTellsTheSceneGraph)
{
    struct Case
    {
        const char* name;
        unsigned id;
        bool found;
    };
    const Case cases[] = {
        { "a layer of the root", RasterId, true },
        { "a layer inside a group", NestedId, true },
        { "a group", GroupId, true },
        { "an unknown id", 99, false },
        { "id 0, the root", 0, false },
    };
    for (const Case& c : cases) {
        fake->layerUpdates.clear();
        // Holding the version keeps it shared and the original layer alive, so the writer has to
        // copy and the addresses stay comparable.
        const shared_ptr<DocumentData> shared = ws->Document();
        const Layer* original = shared->GetLayer(c.id).get();
        ASSERT_TRUE(ws->BeginTransaction("Edit", QString(), eBusyFilter)) << c.name;
        // The result is a reference to the handle itself. On a miss it refers to a null handle,
        // which callers have to test before use.
        shared_ptr<Layer>& slot = ws->rwGetLayer(ws->rwDocument(), c.id, -1);
        EXPECT_EQ(bool(slot), c.found) << c.name;
        if (c.found) {
            EXPECT_NE(slot.get(), original) << c.name;
            EXPECT_EQ(shared->GetLayer(c.id).get(), original) << c.name << ": the shared version is untouched";
            EXPECT_EQ(ws->Document()->GetLayer(c.id).get(), slot.get()) << c.name;
            const Layer* copy = slot.get();
            // The path now belongs to the current version alone, so asking again returns the same
            // layer.
            EXPECT_EQ(ws->rwGetLayer(ws->rwDocument(), c.id, 1).get(), copy) << c.name << ": no second copy";
            // The scene graph is told on both calls, even though only the first one copied. The
            // first update carries changed and the thumbnail code -1 that was passed in, the
            // second unchanged and 1.
            ASSERT_EQ(fake->layerUpdates.size(), 2u) << c.name;
            EXPECT_EQ(fake->layerUpdates[0].object, copy) << c.name;
            EXPECT_TRUE(fake->layerUpdates[0].changed) << c.name;
            EXPECT_EQ(fake->layerUpdates[0].thumbnailCode, -1) << c.name;
            EXPECT_FALSE(fake->layerUpdates[1].changed) << c.name;
            EXPECT_EQ(fake->layerUpdates[1].thumbnailCode, 1) << c.name;
        } else {
            EXPECT_TRUE(fake->layerUpdates.empty()) << c.name;
            // rwDocument was called here as well, so handing out the writable handle doesn't copy
            // the version; the copy is put off until the layer is found.
            EXPECT_EQ(ws->Document().get(), shared.get()) << c.name << ": nothing copied";
        }
        // Brings back the starting version, so the copies of one case don't reach the next.
        ws->Rollback();
    }
}

TEST_F(WorkSpaceLayers, TypedAccessFindsOnlyItsClass)
{
    struct Case
    {
        const char* name;
        unsigned id;
        bool raster;
        bool adjust;
    };
    const Case cases[] = {
        { "raster layer", RasterId, true, false },
        { "nested raster layer", NestedId, true, false },
        { "adjustment layer", AdjustId, false, true },
        { "group", GroupId, false, false },
        { "unknown id", 99, false, false },
    };
    for (const Case& c : cases) {
        // The read accessors work outside a transaction and find a layer inside the group as well
        // as one in the root.
        EXPECT_EQ(bool(ws->Get<RasterLayer>(c.id)), c.raster) << c.name;
        EXPECT_EQ(bool(ws->RasterLayerPlane(c.id)), c.raster) << c.name;
        fake->layerUpdates.clear();
        // A plain address is enough, because the starting version has to survive the transaction
        // for Rollback to restore it.
        const DocumentData* before = ws->Document().get();
        ASSERT_TRUE(ws->BeginTransaction("Edit", QString(), eBusyFilter)) << c.name;
        // The class is checked before anything is copied: asking for the raster layer as an
        // AdjustLayer gives null, no copy and no update to the scene graph.
        EXPECT_EQ(ws->rwGet<AdjustLayer>(ws->rwDocument(), c.id, 1) != nullptr, c.adjust) << c.name;
        EXPECT_EQ(fake->layerUpdates.size(), c.adjust ? 1u : 0u) << c.name;
        EXPECT_EQ(ws->Document().get() == before, !c.adjust) << c.name << ": copied only when found";
        ws->Rollback();
    }
}

TEST_F(WorkSpaceLayers, RwGetSelection)
{
    struct Case
    {
        const char* name;
        unsigned id;
        bool found;
    };
    const Case cases[] = {
        { "a selection", SelectionId, true },
        { "id 0", 0, false },
        { "an unknown id", 99, false },
    };
    for (const Case& c : cases) {
        fake->selectionUpdates.clear();
        const shared_ptr<DocumentData> shared = ws->Document();
        ASSERT_TRUE(ws->BeginTransaction("Edit", QString(), eBusyFilter)) << c.name;
        shared_ptr<Selection>& slot = ws->rwGetSelection(ws->rwDocument(), c.id, 1);
        EXPECT_EQ(bool(slot), c.found) << c.name;
        // Asserted before the element is read below, and it also shows that a miss never reaches
        // the scene graph.
        ASSERT_EQ(fake->selectionUpdates.size(), c.found ? 1u : 0u) << c.name;
        if (c.found) {
            // The held version still has the old selection, so a different address proves a copy.
            // The scene graph must be given the copy's address, or it would go on working with the
            // old selection.
            EXPECT_NE(slot.get(), shared->GetSelection(c.id, false).get()) << c.name;
            EXPECT_EQ(fake->selectionUpdates[0].object, slot.get()) << c.name;
            EXPECT_TRUE(fake->selectionUpdates[0].changed) << c.name;
        }
        ws->Rollback();
    }
}

TEST_F(WorkSpaceLayers, AddSelectionNumbersInsertsAndDispatches)
{
    struct Case
    {
        const char* name;
        bool makeActive;
        unsigned flags;
    };
    // Bits the fake is set to report for the active selection; the second case finds them merged
    // into the flags its commit announces.
    fake->activeSelectionResult = 0x8;
    const Case cases[] = {
        { "added", false, WorkSpaceSelectionAddedChanges },
        { "added and made active", true, WorkSpaceSelectionActivatedChanges | 0x8 },
    };
    for (const Case& c : cases) {
        fake->selectionThumbnails.clear();
        // A new spy for each case, so the signal counted below belongs to this case's commit.
        QSignalSpy changes(ws.get(), &WorkSpace::WorkSpaceChanges);
        ASSERT_TRUE(ws->BeginTransaction("Select", QString(), eBusyFilter)) << c.name;
        shared_ptr<Selection> selection(new Selection);
        const unsigned id = ws->AddSelection(selection, c.makeActive, 0, eInsertBefore);
        // AddSelection hands out the id itself: not 0, which finds no selection, and not the 7
        // already in use.
        EXPECT_NE(id, 0u) << c.name;
        EXPECT_NE(id, SelectionId) << c.name;
        // With reference id 0, eInsertBefore puts the selection at the front of the list.
        EXPECT_EQ(ws->Document()->GetSelections().front()->Id(), id) << c.name;
        EXPECT_EQ(fake->selectionThumbnails, std::vector<unsigned> { id }) << c.name;
        EXPECT_EQ(ws->ActiveSelectionId() == id, c.makeActive) << c.name;
        EXPECT_TRUE(changes.empty()) << c.name << ": details wait for the commit";
        // Committed and not rolled back, so the second case starts with the first case's selection
        // already in the list.
        ws->Commit();
        ASSERT_EQ(changes.size(), 1) << c.name;
        // Only the low eleven bits are compared; higher bits in the commit's flags are left out of
        // this check.
        EXPECT_EQ(changes[0][0].toUInt() & 0x7ff, c.flags) << c.name;
    }
}

// A minimal concrete effect. Clone returns the derived class, so a copy made through a base handle
// keeps its full type.
class CountedEffect : public LayerEffect
{
public:
    CountedEffect* Clone() const override { return new CountedEffect(*this); }
    ePriority Priority() const override { return ePriority(0); }
};

// The effect comes back exclusive on an un-shared path; what has no effect gives null and copies
// nothing.
TEST_F(WorkSpaceLayers, RwLayerEffect)
{
    // Give the raster layer one effect and an empty slot, in a version the history shares.
    ASSERT_TRUE(ws->BeginTransaction("Effects", QString(), eBusyFilter));
    Layer* raster = ws->rwGetLayer(ws->rwDocument(), RasterId, 1).ExclusiveData();
    // Index -1 appends, so the effect lands at index 0 and the empty slot at index 1.
    raster->AddEffect(shared_ptr<LayerEffect>(new CountedEffect), -1);
    raster->AddEffect(shared_ptr<LayerEffect>(), -1);
    ws->Commit();

    struct Case
    {
        const char* name;
        unsigned layer;
        int index;
        bool found;
    };
    // The raster layer's list has two entries, so 2 is the first index past its end. An empty slot
    // is treated like a bad index: null and no copy.
    const Case cases[] = {
        { "the effect", RasterId, 0, true },
        { "an empty slot", RasterId, 1, false },
        { "past the list", RasterId, 2, false },
        { "a negative index", RasterId, -1, false },
        { "a layer without effects", NestedId, 0, false },
        { "an unknown layer", 99, 0, false },
    };
    for (const Case& c : cases) {
        const shared_ptr<DocumentData> shared = ws->Document();
        ASSERT_TRUE(ws->BeginTransaction("Edit", QString(), eBusyFilter)) << c.name;
        LayerEffect* effect = ws->rwLayerEffect(c.layer, c.index);
        EXPECT_EQ(effect != nullptr, c.found) << c.name;
        if (c.found) {
            const LayerEffect* before = shared->GetLayer(c.layer)->Effects()[std::size_t(c.index)].get();
            // The effect has its own shared handle. Copying just the document and the layer would
            // leave both versions pointing to one effect, and a write would change the history.
            EXPECT_NE(effect, before) << c.name << ": the shared effect is copied";
            EXPECT_EQ(ws->Document()->GetLayer(c.layer)->Effects()[std::size_t(c.index)].get(), effect) << c.name;
            EXPECT_EQ(ws->rwLayerEffect(c.layer, c.index), effect) << c.name << ": no second copy";
        } else {
            EXPECT_EQ(ws->Document().get(), shared.get()) << c.name << ": nothing copied";
        }
        ws->Rollback();
    }
}

TEST_F(WorkSpaceLayers, WritersOutsideATransactionAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    shared_ptr<Selection> selection(new Selection);
    // The calls below die in a child process, so out stays null here and one check can't influence
    // the next.
    Selection* out = nullptr;
    EXPECT_DEATH(ws->AddSelection(selection, true, 0, eInsertBefore), "Attempt change document outside transaction")
        << "AddSelection";
    EXPECT_DEATH(ws->CreateSelectionRaster(out, true, false), "Attempt change document outside transaction")
        << "CreateSelectionRaster";
    EXPECT_DEATH(ws->rwLayerEffect(RasterId, 0), "Attempt change document outside transaction") << "rwLayerEffect";
    EXPECT_DEATH(ws->rwArtisticLayerDataHolder(RasterId, 1), "Attempt change document outside transaction")
        << "rwArtisticLayerDataHolder";
}

// An artistic layer with no painting of its own: its kind's part comes with the kind.
class PlainArtisticLayer : public ArtisticLayer
{
public:
    PlainArtisticLayer* Clone() const override { return new PlainArtisticLayer(*this); }
    unsigned LayerTypeFlags() const override { return 0; }
    void DoOpacityBounds(const RectT<int>*) const override { }
};

TEST_F(WorkSpaceLayers, RwArtisticLayerDataHolder)
{
    constexpr unsigned ArtisticId = 9;
    ASSERT_TRUE(ws->BeginTransaction("Add", QString(), eBusyFilter));
    shared_ptr<Layer> artistic(new PlainArtisticLayer);
    artistic.ExclusiveData()->SetId(ArtisticId);
    // Placed inside the group, so the writer has to copy the group too on its way to the layer.
    ws->rwDocument().ExclusiveData()->internalAddLayer(artistic, GroupId, 0, eInsertAfter);
    ws->Commit();

    struct Case
    {
        const char* name;
        unsigned id;
        bool found;
    };
    const Case cases[] = {
        { "the artistic layer in its group", ArtisticId, true },
        { "a raster layer", RasterId, false },
        { "an unknown layer", 99, false },
    };
    for (const Case& c : cases) {
        const shared_ptr<DocumentData> shared = ws->Document();
        ASSERT_TRUE(ws->BeginTransaction("Paint", QString(), eBusyFilter)) << c.name;
        fake->layerUpdates.clear();
        ArtisticLayer::sDataHolder* data = ws->rwArtisticLayerDataHolder(c.id, 1);
        EXPECT_EQ(data != nullptr, c.found) << c.name;
        if (c.found) {
            // Refers into the held version, so it stays valid after the writer has replaced the
            // layer in the current one.
            const ArtisticLayer& before = *shared->Get<ArtisticLayer>(c.id);
            EXPECT_NE(data, before.DataHolder().data()) << c.name << ": the shared data is copied";
            EXPECT_EQ(ws->Document()->Get<ArtisticLayer>(c.id)->DataHolder().data(), data) << c.name;
            // The layer's plane has to be the raster inside the new data. If it still led to the
            // old data, the current version would show pixels other than those being painted.
            EXPECT_EQ(&ws->Document()->GetLayer(c.id)->RasterPlane(), &data->raster) << c.name;
            EXPECT_EQ(ws->rwArtisticLayerDataHolder(c.id, 1), data) << c.name << ": no second copy";
            // The number of updates is left open, because the repeated call may report as well;
            // only the first one is checked for the layer's id.
            ASSERT_FALSE(fake->layerUpdates.empty()) << c.name;
            EXPECT_EQ(fake->layerUpdates.front().id, c.id) << c.name << ": the scene graph follows the copy";
        } else {
            EXPECT_EQ(ws->Document().get(), shared.get()) << c.name << ": nothing copied";
        }
        ws->Rollback();
    }
}

// A clean but false bounds cache shows whether an invalidation marked it for recomputation.
TEST_F(WorkSpaceLayers, InvalidateLayerMarksTheBoundsOfTheChannelsNamed)
{
    using namespace Nuvra::DataStorage;
    // Not the true bounds of the box layer, so any other value read back proves a recomputation.
    const RectT<int> stale(0, 0, 1, 1);
    struct Case
    {
        const char* name;
        ChannelSet channels;
        bool updateBounds;
        bool recomputed;
    };
    ChannelSet alpha;
    alpha.addChannel(ChAlpha);
    ChannelSet red;
    red.addChannel(ChRed);
    const Case cases[] = {
        { "Alpha with bounds", alpha, true, true },
        { "Alpha without bounds", alpha, false, false },
        { "colour only", red, true, false },
    };
    for (const Case& c : cases) {
        fake->layerInvalidations.clear();
        const Layer* layer = ws->Document()->GetLayer(RasterId).get();
        // Passing true marks the false bounds as clean, so they are returned as they stand until
        // something invalidates them. They are set anew for each case, because a recomputation
        // replaces them.
        layer->SetOpacityBounds(stale, true);
        ws->InvalidateLayer(RasterId, c.channels, c.updateBounds);
        // Opacity depends on Alpha, so only Alpha together with updateBounds discards the cache;
        // Red leaves it alone even when bounds are asked for.
        EXPECT_EQ(layer->OpacityBounds() != stale, c.recomputed) << c.name;
        ASSERT_EQ(fake->layerInvalidations.size(), 1u) << c.name;
        // The scene graph hears of each case with the channels as given, whether or not the bounds
        // were marked.
        EXPECT_EQ(fake->layerInvalidations[0].channels, c.channels) << c.name;
        EXPECT_FALSE(fake->layerInvalidations[0].withRegion) << c.name;
    }
}

TEST_F(WorkSpaceLayers, InvalidationsReachTheSceneGraph)
{
    using namespace Nuvra::DataStorage;
    // Makes the working channels recognisable: the InvalidateLayer call without a channel argument
    // is expected to pass on this set.
    fake->working.addChannel(ChGreen);
    const tRegion<int> region;
    ws->InvalidateLayer(RasterId, false);
    ws->InvalidateLayer(NestedId, RGBA, region, false);
    ws->InvalidateLayerEffects(RasterId, 2);
    ws->InvalidateLayerEffects(99, 0); // no layer, no blend channels
    ws->InvalidateSelection(SelectionId, region, true);
    ASSERT_EQ(fake->layerInvalidations.size(), 2u);
    EXPECT_EQ(fake->layerInvalidations[0].channels, fake->working);
    // The region is default constructed, yet the call still counts as one with a region, unlike
    // the first.
    EXPECT_TRUE(fake->layerInvalidations[1].withRegion);
    ASSERT_EQ(fake->effectInvalidations.size(), 1u);
    EXPECT_EQ(fake->effectInvalidations[0].index, 2);
    EXPECT_EQ(fake->effectInvalidations[0].channels, ws->Document()->GetLayer(RasterId)->BlendChannels());
    ASSERT_EQ(fake->selectionInvalidations.size(), 1u);
    EXPECT_EQ(fake->selectionInvalidations[0].id, SelectionId);
}

TEST_F(WorkSpaceLayers, DefaultNamesCountTheCurrentVersion)
{
    // The load named the group and the three other layers.
    EXPECT_EQ(ws->NextSelectionName(), "Selection 4");
    // Groups have a count of their own. The two raster layers and the adjustment layer share the
    // other one and took Layer 1 to Layer 3, so a raster layer comes next as Layer 4.
    EXPECT_EQ(ws->NextLayerName(eLayerGroup), "Group 2");
    EXPECT_EQ(ws->NextLayerName(eRasterLayer), "Layer 4");
}

// Selection 7 ("Selection 3", optionally locked) and optionally an unlocked selection 8 after it,
// both with a box raster; `active` is the version's active selection.
TEST(WorkSpaceSelectionRaster, TheTargetFollowsLocksAndReuse)
{
    constexpr unsigned Other = 8;
    // All bits set, which is none of the ids used here, so target can hold either an id or this
    // marker.
    constexpr unsigned New = ~0u; // a new selection is expected
    struct Case
    {
        const char* name;
        bool selections;
        bool locked;
        bool withOther;
        unsigned active;
        bool makeActive;
        bool reuse;
        unsigned target;
        size_t count;
        bool keepsPixels;
    };
    // With reuse the active selection is taken with its pixels, or a clone of it when it's locked.
    // Without reuse the active selection is taken if unlocked, else the first unlocked one, else a
    // new one, and its raster comes back empty. A locked selection is not written to in either
    // case.
    const Case cases[] = {
        { "no selection: a new one", false, false, false, 0, true, false, New, 1, false },
        { "locked active, reused: an unlocked clone", true, true, false, SelectionId, true, true, New, 2, true },
        { "unlocked active, reused: itself as it is", true, false, false, SelectionId, false, true, SelectionId, 1,
            true },
        { "unlocked active, not reused: itself cleared", true, false, false, SelectionId, false, false, SelectionId, 1,
            false },
        { "locked active, not reused: the first unlocked", true, true, true, SelectionId, true, false, Other, 2,
            false },
        { "locked active, nothing unlocked: a new one", true, true, false, SelectionId, true, false, New, 2, false },
        { "none active: the first unlocked, made active", true, false, false, 0, true, false, SelectionId, 1, false },
    };
    for (const Case& c : cases) {
        shared_ptr<DocumentData> version(new DocumentData);
        DocumentData* data = version.ExclusiveData();
        data->SetSize(DocSize);
        data->SetChannelSet(RGBA);
        const auto addSelection = [&](unsigned id, const char* name, bool locked) {
            shared_ptr<Selection> selection(new Selection);
            Selection* s = selection.ExclusiveData();
            s->SetId(id);
            s->SetName(name);
            s->SetRaster(Selection::RasterHolder(new DataChannel(boxChannel(DocSize, Box))));
            s->SetLocked(locked);
            data->AddSelection(selection, 0, eInsertAfter);
        };
        if (c.selections)
            addSelection(SelectionId, "Selection 3", c.locked);
        if (c.withOther)
            addSelection(Other, "Other", false);
        // Comes after the selections are added, so a non-zero id names one that exists; 0 means
        // none is active.
        data->SetActiveSelection(c.active);
        // Taken before the load, so it shows at the end whether loading and writing left the
        // caller's selection alone. It's null when the case has no selection.
        const shared_ptr<Selection> original = data->GetSelection(SelectionId, false);
        snapshots_t snapshots;
        snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
        WorkSpace ws(std::make_unique<FakeSceneGraph>());
        ws.SetDocuments(snapshots, "doc", true);

        ASSERT_TRUE(ws.BeginTransaction("Select", QString(), eBusyFilter)) << c.name;
        Selection* out = nullptr;
        DataChannel* raster = ws.CreateSelectionRaster(out, c.makeActive, c.reuse);
        ASSERT_TRUE(out && raster) << c.name;
        const DocumentData& current = *ws.Document();
        EXPECT_EQ(current.GetSelections().size(), c.count) << c.name;
        if (c.target == New) {
            EXPECT_EQ(current.GetSelections().front().get(), out) << c.name << ": inserted in front";
            // A clone is named afresh like a new selection: both become Selection 4 beside
            // Selection 3, and a version without selections starts at Selection 1.
            EXPECT_EQ(out->Name(), c.selections ? "Selection 4" : "Selection 1") << c.name;
        } else {
            EXPECT_EQ(out->Id(), c.target) << c.name;
        }
        EXPECT_EQ(current.GetSelection(out->Id(), false).get(), out) << c.name;
        EXPECT_FALSE(out->IsLocked()) << c.name;
        // The returned pointer has to be the raster the selection holds, or painting through it
        // would not reach the document.
        EXPECT_EQ(out->Raster().data(), raster) << c.name;
        EXPECT_EQ(raster->size(), DocSize) << c.name;
        // The pixel lies inside the box: 255 means the old raster was kept, 0 that it was cleared
        // or newly made.
        EXPECT_EQ(at(*raster, 10, 10), c.keepsPixels ? 255 : 0) << c.name;
        // A target that was active before has to stay so even when makeActive is false; otherwise
        // the active selection is left unchecked.
        if (c.makeActive || c.active == out->Id()) {
            EXPECT_EQ(ws.ActiveSelectionId(), out->Id()) << c.name;
        }
        if (original) {
            EXPECT_EQ(original->IsLocked(), c.locked) << c.name << ": the loaded selection is untouched";
            EXPECT_EQ(at(*original->Raster(), 10, 10), 255) << c.name;
        }
        ws.Commit();
    }
}

// Unnamed layers get the next default name of their kind, written into copies; with thumbnail
// generation on, the active version asks for every missing thumbnail.
TEST(WorkSpaceLoad, LayersAreValidatedNamedAndAskForThumbnails)
{
    struct Case
    {
        const char* name;
        bool generation;
        size_t layerRequests; // the root, the group and two raster layers
        size_t selectionRequests;
    };
    const Case cases[] = {
        { "generation on", true, 4, 1 },
        { "generation off", false, 0, 0 },
    };
    for (const Case& c : cases) {
        shared_ptr<DocumentData> version(new DocumentData);
        DocumentData* data = version.ExclusiveData();
        data->SetSize(DocSize);
        data->SetChannelSet(RGBA);
        shared_ptr<Layer> named = rasterLayer(RasterId);
        // Numbering continues from the highest number in use, not from the count of layers, so the
        // unnamed nested layer becomes Layer 3. The group is counted separately and becomes Group
        // 1.
        named.ExclusiveData()->SetName("Layer 2");
        data->internalAddLayer(named, 0, 0, eInsertAfter);
        shared_ptr<Layer> folder = group(GroupId);
        data->internalAddLayer(folder, 0, 0, eInsertAfter);
        shared_ptr<Layer> unnamed = rasterLayer(NestedId);
        data->internalAddLayer(unnamed, GroupId, 0, eInsertAfter);
        shared_ptr<Selection> selection(new Selection);
        selection.ExclusiveData()->SetId(SelectionId);
        data->AddSelection(selection, 0, eInsertAfter);
        snapshots_t snapshots;
        snapshots.snapshots.push_back(SnapshotInfo { version, QString() });

        auto graph = std::make_unique<FakeSceneGraph>();
        // Set before the load, because the thumbnail requests counted below are made while it
        // runs.
        graph->thumbnailGeneration = c.generation;
        FakeSceneGraph* fake = graph.get();
        WorkSpace ws(std::move(graph));
        ws.SetDocuments(snapshots, "doc", true);

        const DocumentData& loaded = *ws.Document();
        EXPECT_EQ(loaded.GetLayer(RasterId)->Name(), "Layer 2") << c.name;
        EXPECT_EQ(loaded.GetLayer(NestedId)->Name(), "Layer 3") << c.name;
        EXPECT_EQ(loaded.GetLayer(GroupId)->Name(), "Group 1") << c.name;
        EXPECT_TRUE(version->GetLayer(NestedId)->Name().isEmpty()) << c.name << ": the loader's version is untouched";
        EXPECT_EQ(fake->layerThumbnails.size(), c.layerRequests) << c.name;
        EXPECT_EQ(fake->selectionThumbnails.size(), c.selectionRequests) << c.name;
    }
}

TEST(WorkSpaceThumbnails, TheThreadStartsDisabledAndALoadDisablesIt)
{
    struct Case
    {
        const char* name;
        bool generation;
        bool enabledAfterLoad;
    };
    const Case cases[] = {
        { "generation on", true, false },
        { "generation off", false, true },
    };
    for (const Case& c : cases) {
        auto graph = std::make_unique<FakeSceneGraph>();
        graph->thumbnailGeneration = c.generation;
        WorkSpace ws(std::move(graph));
        // A new workspace has the thread's jobs disabled whatever the generation setting is.
        EXPECT_FALSE(ws.Thumbnails().IsEnabledJobContext()) << c.name;
        ws.SetDocuments(makeSnapshots({ QString() }, -1), "one", true);
        // Enabled by hand, so the second load has something to switch off. With generation on the
        // load disables the jobs again; with generation off it leaves them enabled.
        ws.Thumbnails().SetEnableJobContext(true);
        ws.SetDocuments(makeSnapshots({ QString() }, -1), "two", true);
        EXPECT_EQ(ws.Thumbnails().IsEnabledJobContext(), c.enabledAfterLoad) << c.name;
    }
}

} // namespace test_workspacelayers
