/*
 * Checks the document version object: its layer tree, selections, metadata, thumbnails and active
 * layers, and how these behave when several versions share them. Writes go through ExclusiveData,
 * which clones an object that has other holders, so the tests compare pointers to see what was
 * cloned and what is still shared. Layers and selections enter through internalAddLayer and
 * AddSelection, which number them, and later calls find them by id. Small helpers build layers,
 * groups, selections and one nested tree that several tests start from.
 */
#include "datastorage/tiles/datachannel.h"
#include "document/documentdata.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/selection/selection.h"
#include "document/snapshots.h"
#include "support/criticalcapture.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace test_documentdata {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;
using Nuvra::Test::CriticalCapture;

// Id 0 leaves the layer unnumbered, and internalAddLayer then gives it the smallest free id. The
// returned pointer takes ownership of the new layer.
shared_ptr<Layer> rasterLayer(unsigned id, const char* name = "")
{
    auto* layer = new RasterLayer;
    layer->SetId(id);
    layer->SetName(QString::fromLatin1(name));
    return shared_ptr<Layer>(layer);
}

shared_ptr<Layer> group(unsigned id)
{
    auto* layer = new LayerGroup;
    layer->SetId(id);
    return shared_ptr<Layer>(layer);
}

// An empty box still gives the selection a 100 x 100 raster, only with nothing set in it. That
// differs from a selection without a raster, and the lookup test needs both kinds.
shared_ptr<Selection> selection(unsigned id, const RectT<int>& box = RectT<int>())
{
    auto* s = new Selection;
    s->SetId(id);
    if (!box.isEmpty()) {
        DataChannel raster(SizeT<int>(100, 100), TypeU8);
        const unsigned char on = 255;
        raster.fillRect(box, &on);
        s->SetRaster(Selection::RasterHolder(new DataChannel(raster)));
    } else {
        s->SetRaster(Selection::RasterHolder(new DataChannel(SizeT<int>(100, 100), TypeU8)));
    }
    return shared_ptr<Selection>(s);
}

// A version holding: root -> [1 raster, 2 group -> [3 group -> [4 raster]]], added in that
// order by internalAddLayer (each new child goes to the front of its group).
shared_ptr<DocumentData> nestedDocument()
{
    shared_ptr<DocumentData> doc(new DocumentData);
    DocumentData* d = doc.ExclusiveData();
    // Groups come before their contents, since internalAddLayer refuses a parent that is not in
    // the tree yet: 2 must exist before 3, and 3 before 4.
    for (auto [layer, parent] :
        { std::pair { rasterLayer(1), 0u }, { group(2), 0u }, { group(3), 2u }, { rasterLayer(4), 3u } })
        EXPECT_EQ(d->internalAddLayer(layer, parent, 0, eInsertBefore), layer->Id());
    return doc;
}

std::vector<unsigned> ids(const std::vector<const LayerGroup*>& groups)
{
    std::vector<unsigned> out;
    for (const LayerGroup* g : groups)
        out.push_back(g->Id());
    return out;
}

TEST(DocumentData, NewVersionDefaults)
{
    const DocumentData doc;
    EXPECT_EQ(doc.objectName(), QStringLiteral("DocumentData"));
    EXPECT_EQ(doc.GetChannelType(), TypeU8);
    EXPECT_EQ(doc.GetChannelSet(), ChannelSet::standardChannels(CsRGB, true));
    EXPECT_TRUE(doc.GetSize() == SizeT<int>(0, 0));
    EXPECT_FALSE(doc.GetProfile());
    EXPECT_FALSE(doc.GetMetaData());
    ASSERT_TRUE(doc.GetRoot());
    EXPECT_TRUE(doc.GetRoot()->Children().empty());
    EXPECT_EQ(doc.GetRoot()->Id(), 0u);
    EXPECT_TRUE(doc.GetActiveLayers().ids.empty());
    EXPECT_TRUE(doc.GetSelections().empty());
    EXPECT_EQ(doc.GetActiveSelectionId(), 0u);
    // The root has id 0 but is not found by that id; it is reached through GetRoot alone.
    EXPECT_FALSE(doc.GetLayer(0));
}

// The clone copies the small fields and shares every object below it.
TEST(DocumentData, CloneSharesObjectsAndCopiesViewState)
{
    shared_ptr<DocumentData> doc = nestedDocument();
    DocumentData* d = doc.ExclusiveData();
    d->SetMetaData(shared_ptr<MetaData>(new MetaData));
    shared_ptr<Selection> s = selection(0);
    // Adding comes before activating for two reasons: it gives the selection its id, and
    // SetActiveSelection ignores an id that is not in the list.
    d->AddSelection(s, 0, eInsertBefore);
    d->SetActiveSelection(s->Id());
    d->SetIntMap({ { 1, { 2, 3 } } });
    d->SetSize(SizeT<int>(40, 30));

    std::unique_ptr<DocumentData> copy(d->Clone());
    // Clone returns an object that no shared_ptr counts yet, so the unique_ptr can own and delete
    // it.
    EXPECT_EQ(copy->refCount(), 0);
    EXPECT_EQ(copy->GetRoot().get(), d->GetRoot().get());
    EXPECT_EQ(copy->GetMetaData().get(), d->GetMetaData().get());
    EXPECT_EQ(copy->GetSelections()[0].get(), s.get());
    EXPECT_EQ(copy->GetActiveSelectionId(), s->Id());
    EXPECT_EQ(copy->GetActiveLayers(), d->GetActiveLayers());
    EXPECT_EQ(copy->GetIntMap(), d->GetIntMap());
    EXPECT_TRUE(copy->GetSize() == SizeT<int>(40, 30));
    // One reference from each version; the raw pointers compared above add none.
    EXPECT_EQ(d->GetRoot()->refCount(), 2);
}

TEST(DocumentData, SetChannelSetDropsUserChannels)
{
    DocumentData doc;
    doc.SetChannelSet(ChannelSet { ChGray, ChAlpha, ChMask, ChUser0, ChUser7 });
    EXPECT_EQ(doc.GetChannelSet(), (ChannelSet { ChGray, ChAlpha, ChMask }));
}

TEST(DocumentData, MakeIdsGiveTheSmallestFreeOne)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned> used;
        unsigned layerId;
        unsigned selectionId;
    };
    // Layers and selections agree except for a lone id above 1. With just 5 in use, a new layer
    // gets 1 while a new selection gets 4, the number directly below. With { 2, 3 } both get 1,
    // and without a gap, as in { 3, 1, 2 }, both get the next number up.
    const Case cases[] = {
        { "nothing", {}, 1, 1 },
        { "gap", { 1, 2, 4 }, 3, 3 },
        { "one above 1 goes down", { 5 }, 1, 4 },
        { "one at 1 goes up", { 1 }, 2, 2 },
        { "low gap", { 2, 3 }, 1, 1 },
        { "unsorted", { 3, 1, 2 }, 4, 4 },
    };
    for (const Case& c : cases) {
        shared_ptr<DocumentData> doc(new DocumentData);
        // The same id serves for a layer and a selection, because the two kinds are numbered
        // independently.
        for (unsigned id : c.used) {
            shared_ptr<Layer> layer = rasterLayer(id);
            doc.ExclusiveData()->internalAddLayer(layer, 0, 0, eInsertBefore);
            shared_ptr<Selection> s = selection(id);
            doc.ExclusiveData()->AddSelection(s, 0, eInsertBefore);
        }
        EXPECT_EQ(doc->MakeLayerId(), c.layerId) << c.name;
        EXPECT_EQ(doc->MakeSelectionId(), c.selectionId) << c.name;
    }
}

TEST(DocumentData, AddLayerNumbersActivatesFirstAndInsertsByAnchor)
{
    DocumentData doc;
    shared_ptr<Layer> first = rasterLayer(0, "first");
    EXPECT_EQ(doc.internalAddLayer(first, 0, 0, eInsertBefore), 1u);
    EXPECT_EQ(first->Id(), 1u);
    EXPECT_EQ(doc.GetActiveLayers().ids, std::vector<unsigned> { 1 });

    shared_ptr<Layer> second = rasterLayer(0, "second");
    EXPECT_EQ(doc.internalAddLayer(second, 0, 1, eInsertAfter), 2u);
    EXPECT_EQ(doc.GetActiveLayers().ids, std::vector<unsigned> { 1 });
    shared_ptr<Layer> third = rasterLayer(0, "third");
    // Anchor 0 puts the layer at the front. The order grows from [first] to [first, second], as
    // second went after layer 1, and then to [third, first, second].
    doc.internalAddLayer(third, 0, 0, eInsertBefore);
    std::vector<std::string> order;
    for (const shared_ptr<Layer>& child : doc.GetRoot()->Children())
        order.push_back(child->Name().toStdString());
    EXPECT_EQ(order, (std::vector<std::string> { "third", "first", "second" }));
}

TEST(DocumentData, AddLayerIntoANonGroupIsRefused)
{
    shared_ptr<DocumentData> doc = nestedDocument();
    DocumentData* d = doc.ExclusiveData();
    const LayerGroup* rootBefore = d->GetRoot().get();
    // Layer 1 exists but is a raster layer, and 99 does not exist. Both are refused in the same
    // way, with a return value of 0 and one message.
    for (unsigned parent : { 1u, 99u }) {
        CriticalCapture capture;
        shared_ptr<Layer> layer = rasterLayer(0);
        EXPECT_EQ(d->internalAddLayer(layer, parent, 0, eInsertBefore), 0u) << parent;
        EXPECT_EQ(capture.texts(),
            std::vector<std::string> { "ParentId(" + std::to_string(parent) + ") isn't LayerGroup\n" });
        // The id was given before the parent was checked; the tree is untouched.
        EXPECT_EQ(layer->Id(), 5u);
        EXPECT_FALSE(d->GetLayer(5));
    }
    EXPECT_EQ(d->GetRoot().get(), rootBefore);
}

// Adding deep into a shared version clones the root and the groups on the path only; the
// sibling layer and the version held elsewhere stay as they were.
TEST(DocumentData, AddLayerIntoASharedVersionClonesOnlyThePath)
{
    shared_ptr<DocumentData> before = nestedDocument();
    shared_ptr<DocumentData> after = before;
    DocumentData* d = after.ExclusiveData();
    shared_ptr<Layer> added = rasterLayer(0);
    // Two pointers hold the version, so ExclusiveData has already given this one its own copy. The
    // new layer goes into group 3 behind layer 4, which makes it children[1].
    EXPECT_EQ(d->internalAddLayer(added, 3, 4, eInsertAfter), 5u);

    EXPECT_NE(after.get(), before.get());
    EXPECT_NE(after->GetRoot().get(), before->GetRoot().get());
    EXPECT_NE(after->GetLayer(2).get(), before->GetLayer(2).get());
    EXPECT_NE(after->GetLayer(3).get(), before->GetLayer(3).get());
    EXPECT_EQ(after->GetLayer(1).get(), before->GetLayer(1).get());
    EXPECT_EQ(after->GetLayer(4).get(), before->GetLayer(4).get());
    EXPECT_FALSE(before->GetLayer(5));
    std::vector<const LayerGroup*> parents;
    // With true the list runs from the innermost group outward and ends at the root; with false it
    // starts at the root.
    after->GetParentsToLayer(5, parents, true);
    EXPECT_EQ(ids(parents), (std::vector<unsigned> { 3, 2, 0 }));
    const auto& children = static_cast<const LayerGroup*>(after->GetLayer(3).get())->Children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1]->Id(), 5u);
}

TEST(DocumentData, ParentsVisibilityAndLocksFollowTheEnclosingGroups)
{
    shared_ptr<DocumentData> doc = nestedDocument();
    // The list starts with a stale entry to show that each call clears it first. An empty result
    // means either the root or an unknown id.
    std::vector<const LayerGroup*> parents { nullptr };
    doc->GetParentsToLayer(0, parents, true);
    EXPECT_TRUE(parents.empty());
    doc->GetParentsToLayer(1, parents, true);
    EXPECT_EQ(ids(parents), std::vector<unsigned> { 0 });
    doc->GetParentsToLayer(4, parents, false);
    EXPECT_EQ(ids(parents), (std::vector<unsigned> { 0, 2, 3 }));
    doc->GetParentsToLayer(3, parents, true);
    EXPECT_EQ(ids(parents), (std::vector<unsigned> { 2, 0 }));
    doc->GetParentsToLayer(42, parents, true);
    EXPECT_TRUE(parents.empty());

    DocumentData* d = doc.ExclusiveData();
    LayerGroup* root = d->rwRoot().ExclusiveData();
    // The root is locked and hidden on purpose. The expectations below leave both out: layer 1
    // reports just its own lock and still counts as visible.
    root->SetLayerLocks(eColorLocked);
    root->SetState(root->State() & ~LayerState(eLayerVisible));
    root->rwGetChild(1).ExclusiveData()->SetLayerLocks(eAlphaLocked);
    root->rwGetChild(2).ExclusiveData()->SetLayerLocks(eMaskLocked);
    // rwGetChild searches the whole subtree, not just direct children: layer 4 sits in group 3,
    // which sits in group 2.
    root->rwGetChild(4).ExclusiveData()->SetLayerLocks(eAlphaLocked);

    EXPECT_EQ(d->TotalLayerLocks(1), LayerLocks(eAlphaLocked));
    // Layer 4 adds its own alpha lock to the mask lock of group 2; group 3 between them adds
    // nothing. An unknown id and the root report everything locked, so a caller that asks about
    // either is told not to edit.
    EXPECT_EQ(d->TotalLayerLocks(4), LayerLocks(eAlphaLocked | eMaskLocked));
    EXPECT_EQ(d->TotalLayerLocks(42), LayerLocks(eAllLocked));
    EXPECT_EQ(d->TotalLayerLocks(0), LayerLocks(eAllLocked));

    EXPECT_TRUE(d->IsLayerVisible(1));
    EXPECT_TRUE(d->IsLayerVisible(4));
    EXPECT_FALSE(d->IsLayerVisible(42));
    Layer* inner = root->rwGetChild(3).ExclusiveData();
    inner->SetState(inner->State() & ~LayerState(eLayerVisible));
    // Hiding group 3 hides the group itself and layer 4 inside it, but not group 2 around it.
    EXPECT_FALSE(d->IsLayerVisible(4));
    EXPECT_FALSE(d->IsLayerVisible(3));
    EXPECT_TRUE(d->IsLayerVisible(2));
}

TEST(DocumentData, SelectionsByAnchorAndActiveOnlyWhenPresent)
{
    struct Case
    {
        const char* name;
        unsigned anchor;
        eInsertMode mode;
        std::vector<unsigned> expected;
    };
    const Case cases[] = {
        { "before the anchor", 8, eInsertBefore, { 7, 9, 8 } },
        { "after the anchor", 7, eInsertAfter, { 7, 9, 8 } },
        { "after the last", 8, eInsertAfter, { 7, 8, 9 } },
        { "no anchor: front", 0, eInsertAfter, { 9, 7, 8 } },
        { "absent anchor: front", 42, eInsertAfter, { 9, 7, 8 } },
    };
    for (const Case& c : cases) {
        DocumentData doc;
        // Each of the first two goes to the front, so adding 8 and then 7 gives the starting order
        // { 7, 8 }. That is why "before 8" and "after 7" expect the same result. An anchor that is
        // 0 or absent ignores the mode and means the front.
        shared_ptr<Selection> a = selection(8), b = selection(7), added = selection(9);
        doc.AddSelection(a, 0, eInsertBefore);
        doc.AddSelection(b, 0, eInsertBefore);
        EXPECT_EQ(doc.AddSelection(added, c.anchor, c.mode), 9u) << c.name;
        std::vector<unsigned> order;
        for (const shared_ptr<Selection>& s : doc.GetSelections())
            order.push_back(s->Id());
        EXPECT_EQ(order, c.expected) << c.name;
        // Unlike the first layer, a newly added selection does not become active by itself.
        EXPECT_EQ(doc.GetActiveSelectionId(), 0u) << c.name;
    }

    DocumentData doc;
    shared_ptr<Selection> unnumbered = selection(0);
    EXPECT_EQ(doc.AddSelection(unnumbered, 0, eInsertBefore), 1u);
    doc.SetActiveSelection(1);
    // An id that is not in the list is ignored, and the earlier choice stays.
    doc.SetActiveSelection(42);
    EXPECT_EQ(doc.GetActiveSelectionId(), 1u);
}

TEST(DocumentData, NonEmptySelectionLookup)
{
    DocumentData doc;
    shared_ptr<Selection> empty = selection(1), filled = selection(2, RectT<int>(10, 10, 20, 20));
    shared_ptr<Selection> rasterless(new Selection);
    rasterless.ExclusiveData()->SetId(3);
    for (shared_ptr<Selection>* s : { &empty, &filled, &rasterless })
        doc.AddSelection(*s, 0, eInsertBefore);
    EXPECT_EQ(doc.GetSelection(1, false).get(), empty.get());
    // With true, a selection is returned only if something is set in its raster. Selection 1 has a
    // blank raster and selection 3 has none, so neither is found.
    EXPECT_FALSE(doc.GetSelection(1, true));
    EXPECT_EQ(doc.GetSelection(2, true).get(), filled.get());
    EXPECT_FALSE(doc.GetSelection(3, true));
    EXPECT_FALSE(doc.GetSelection(0, false));
    EXPECT_FALSE(doc.GetSelection(4, false));
}

TEST(DocumentData, DpiFromTheStandardSection)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        QVariant x, y, unit;
        double expectedX, expectedY;
    };
    // Unit 3 is per centimetre, so 118.11 x 2.54 = 299.9994, hence the tolerance of 0.01. Units 1
    // and 2 take the numbers as they are. One bad or missing value puts both axes at 72: x = 0
    // with y = 300 gives 72 and 72, not 72 and 300. An invalid QVariant in the table means that
    // the key is not written at all.
    const Case cases[] = {
        { "per centimetre", 118.11, 118.11, 3, 300.0, 300.0 },
        { "per inch", 300, 150, 2, 300, 150 },
        { "no unit code", 240.0, 240.0, 1, 240, 240 },
        { "unit missing", 300, 300, QVariant(), 72, 72 },
        { "x missing", QVariant(), 300, 2, 72, 72 },
        { "zero", 0, 300, 2, 72, 72 },
        { "negative", 300, -5, 2, 72, 72 },
        { "not a number", nan, 300, 2, 72, 72 },
        { "infinite", inf, 300, 2, 72, 72 },
        { "text", QStringLiteral("high"), 300, 2, 72, 72 },
    };
    for (const Case& c : cases) {
        DocumentData doc;
        doc.SetMetaData(shared_ptr<MetaData>(new MetaData));
        MetaDataSection* std = doc.MetaData_rwGetSection("/STD").ExclusiveData();
        if (c.x.isValid())
            std->SetValue("XResolution", c.x);
        if (c.y.isValid())
            std->SetValue("YResolution", c.y);
        if (c.unit.isValid())
            std->SetValue("ResolutionUnit", c.unit);
        const auto dpi = doc.MetaData_GetDPI();
        EXPECT_NEAR(dpi.x, c.expectedX, 0.01) << c.name;
        EXPECT_NEAR(dpi.y, c.expectedY, 0.01) << c.name;
    }
    DocumentData bare;
    EXPECT_EQ(bare.MetaData_GetDPI().x, 72.0);
}

// Without a tree the metadata accessors give nothing; with a shared one, a write clones the
// tree for this version and leaves the other version's sections alone.
TEST(DocumentData, MetadataAccessorsCopyOnWrite)
{
    DocumentData bare;
    CriticalCapture capture;
    EXPECT_FALSE(bare.MetaData_rwGetSection("/STD"));
    EXPECT_FALSE(bare.MetaData_GetSection("/"));
    EXPECT_FALSE(bare.MetaData_DeleteSection("/STD"));
    // A missing tree is an ordinary case for these accessors, so none of them reports a critical
    // message.
    EXPECT_EQ(capture.count(), 0);

    shared_ptr<DocumentData> first(new DocumentData);
    first.ExclusiveData()->SetMetaData(shared_ptr<MetaData>(new MetaData));
    first.ExclusiveData()->MetaData_rwGetSection("/STD").ExclusiveData()->SetValue("XResolution", 72);
    shared_ptr<DocumentData> second = first;
    second.ExclusiveData()->MetaData_rwGetSection("/STD").ExclusiveData()->SetValue("XResolution", 300);
    EXPECT_NE(first->GetMetaData().get(), second->GetMetaData().get());
    EXPECT_EQ(first->MetaData_GetSection("/STD")->GetValue("XResolution").toInt(), 72);
    // "std" and "/STD" name the same section: neither case nor the leading slash matters here.
    EXPECT_EQ(second->MetaData_GetSection("std")->GetValue("XResolution").toInt(), 300);
    EXPECT_TRUE(second.ExclusiveData()->MetaData_DeleteSection("/STD"));
    EXPECT_TRUE(first->MetaData_GetSection("/STD"));
}

// A tag names the version and the object: cloning the version changes it, so a thumbnail made
// for the old version is no longer current even though the layer is still shared.
TEST(DocumentData, ThumbnailTagsAndStorage)
{
    shared_ptr<DocumentData> doc = nestedDocument();
    shared_ptr<Selection> s = selection(6);
    doc.ExclusiveData()->AddSelection(s, 0, eInsertBefore);
    const Layer* layer = doc->GetLayer(1).get();
    const QString tag = doc->genThumbnailTag(layer);
    // The tag is the address of the version, the address of the object and a hexadecimal number,
    // joined by colons.
    EXPECT_EQ(
        tag, QString::asprintf("%p:%p:%x", static_cast<const void*>(doc.get()), static_cast<const void*>(layer), 1u));

    // The second holder forces the next ExclusiveData to clone the version. It also keeps the old
    // version alive, so the clone cannot be placed at the same address and repeat the old tag.
    shared_ptr<DocumentData> held = doc;
    doc.ExclusiveData();
    EXPECT_EQ(doc->GetLayer(1).get(), layer);
    EXPECT_NE(doc->genThumbnailTag(layer), tag);

    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // An empty tag makes the document generate the current one. The image goes into the layer
    // object itself without cloning it, which is why the earlier raw pointer sees it, and so does
    // the version in held.
    doc->UpdateThumbnail(eThumbnailLayer, 1, image, QString());
    EXPECT_EQ(layer->GetThumbnailTag(false), doc->genThumbnailTag(layer));
    // Here id 0 does reach the root, unlike in GetLayer, and a tag that is given is stored
    // unchanged.
    doc->UpdateThumbnail(eThumbnailLayer, 0, image, QStringLiteral("root"));
    EXPECT_EQ(doc->GetRoot()->GetThumbnailTag(false), QStringLiteral("root"));
    doc->UpdateThumbnail(eThumbnailSelection, 6, image, QString());
    QImage out;
    EXPECT_TRUE(s->GetThumbnail(out, -1));
    // Absent objects are skipped.
    doc->UpdateThumbnail(eThumbnailLayer, 42, image, QString());
    doc->UpdateThumbnail(eThumbnailSelection, 42, image, QString());
}

TEST(ActiveLayers, ClearCompareAndSingle)
{
    ActiveLayers a;
    a.ids = { 3, 1 };
    a.aux = 4;
    a.auxFlag = true;
    a.auxList = { 9 };
    ActiveLayers b = a;
    EXPECT_TRUE(a == b);
    b.auxList = { 8 };
    EXPECT_FALSE(a == b);
    b = a;
    // The order of the ids counts: { 3, 1 } and { 1, 3 } are different states.
    b.ids = { 1, 3 };
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a.ExistLayer(3));
    EXPECT_FALSE(a.ExistLayer(2));

    a.SetSingleActiveLayer(5);
    EXPECT_EQ(a.ids, std::vector<unsigned> { 5 });
    EXPECT_EQ(a.aux, 0);
    EXPECT_FALSE(a.auxFlag);
    EXPECT_TRUE(a.auxList.empty());
    // Id 0 leaves the list empty instead of holding a 0, so the result equals a default object.
    a.SetSingleActiveLayer(0);
    EXPECT_TRUE(a == ActiveLayers());
}

TEST(Snapshots, ActiveLayersThroughTheSnapshot)
{
    SnapshotInfo none;
    EXPECT_TRUE(none.ActiveLayers().ids.empty());
    ActiveLayers active;
    active.ids = { 2 };
    // Without a document there is nothing to write to, and the call must simply return.
    none.SetActiveLayers(active);

    snapshots_t list;
    list.snapshots.push_back({ shared_ptr<DocumentData>(new DocumentData), QStringLiteral("first") });
    list.active = 0;
    // The list is the sole holder of this document, so SetActiveLayers can write in place and the
    // pointer stays the same. It must not be used after clear(), which releases the document.
    const DocumentData* doc = list.snapshots[0].document.get();
    list.snapshots[0].SetActiveLayers(active);
    EXPECT_EQ(list.snapshots[0].document.get(), doc);
    EXPECT_EQ(doc->GetActiveLayers(), active);
    EXPECT_EQ(list.snapshots[0].ActiveLayers(), active);
    list.clear();
    EXPECT_TRUE(list.snapshots.empty());
    EXPECT_EQ(list.active, -1);
}

} // namespace test_documentdata
