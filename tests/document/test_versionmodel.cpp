// Random sequences of version creation, cloning, writes and exclusive access, checked step by
// step against a plain reference model of every version. A write that leaked into an object
// shared with another version shows up as that version disagreeing with its model.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "document/documentdata.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/selection/selection.h"
#include "support/criticalcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace test_versionmodel {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

// ---- the reference model ----------------------------------------------------------------------

struct ModelLayer
{
    // Unique within a version across all nesting levels. 0 is never given to a layer, as it stands
    // for "top level" or "no anchor" in the calls below.
    unsigned id = 0;
    bool group = false;
    std::string name;
    int pixel = 0; // raster layers: the value at ProbeX, ProbeY
    std::vector<ModelLayer> children;
};

// Made of plain values only, so copying a version copies everything in it. Two models can never
// share state, and a change that shows up in two versions must come from the real objects.
struct ModelVersion
{
    std::vector<ModelLayer> top;
    // Filled by the first layer added to the version and left alone by the later steps.
    std::vector<unsigned> active;
    std::vector<std::pair<unsigned, std::string>> selections;
    // Paths of the sections that exist, including parents that were created only because a child
    // was needed.
    std::set<std::string> sections;
    // Keyed by section path, then by value name. A path found here is also in sections; a section
    // without values may have no entry.
    std::map<std::string, std::map<std::string, int>> values;
};

// The nested path matters: setting a value in "/TMP/FileHints" also creates "/TMP", and deleting
// "/TMP" takes the child with it.
const char* const SectionPaths[] = { "/STD", "/TMP", "/TMP/FileHints", "/NUVRA" };
const char* const ValueNames[] = { "A", "b" };
constexpr int ProbeX = 70, ProbeY = 3; // in the second tile of the raster
const SizeT<int> RasterSize(130, 64);

// Searches depth first. The result points into the vectors, so it goes stale when a layer is
// inserted. Callers that dereference it directly pass an id just taken from the same model.
ModelLayer* findModel(std::vector<ModelLayer>& list, unsigned id)
{
    for (ModelLayer& l : list) {
        if (l.id == id)
            return &l;
        if (ModelLayer* inner = findModel(l.children, id))
            return inner;
    }
    return nullptr;
}

// Lists a parent before its children. The pointers refer to the model itself and hold only until
// the next insertion.
void collectModel(const std::vector<ModelLayer>& list, std::vector<const ModelLayer*>& out)
{
    for (const ModelLayer& l : list) {
        out.push_back(&l);
        collectModel(l.children, out);
    }
}

// Ids start at 1: an empty list gives 1, and 1, 2, 4 gives 3. Order and duplicates in the input do
// not matter.
unsigned smallestFree(const std::vector<unsigned>& ids)
{
    const std::set<unsigned> taken(ids.begin(), ids.end());
    unsigned candidate = 1;
    while (taken.count(candidate))
        ++candidate;
    return candidate;
}

// Where AddChild and AddSelection put a new entry: the front without a found anchor.
template <class List, class IdOf>
std::size_t insertIndex(const List& list, unsigned anchor, eInsertMode mode, IdOf idOf)
{
    if (anchor == 0)
        return 0;
    // With ids 5, 3, 8 and anchor 3, inserting before gives index 1 and inserting after gives
    // index 2.
    for (std::size_t k = 0; k < list.size(); ++k)
        if (idOf(list[k]) == anchor)
            return mode == eInsertBefore ? k : k + 1;
    return 0;
}

// ---- the real objects -------------------------------------------------------------------------

int probe(const RasterLayer& layer)
{
    unsigned char v = 0;
    // The right and bottom edges are exclusive, so this rectangle covers exactly one pixel.
    getData(*layer.Plane()->channelReadOnly(ChGray), RectT<int>(ProbeX, ProbeY, ProbeX + 1, ProbeY + 1), &v, 1);
    return v;
}

void expectLayers(const LayerGroup::ChildList& real, const std::vector<ModelLayer>& model, const std::string& where)
{
    // A fatal failure leaves only this call, not the test. It is needed here because the loop
    // indexes both lists with the same k.
    ASSERT_EQ(real.size(), model.size()) << where;
    for (std::size_t k = 0; k < real.size(); ++k) {
        const Layer& layer = *real[k];
        const ModelLayer& m = model[k];
        const std::string here = where + "/" + std::to_string(m.id);
        EXPECT_EQ(layer.Id(), m.id) << here;
        EXPECT_EQ(layer.Name().toStdString(), m.name) << here;
        // Must be fatal: the casts below trust the model's group flag to tell what the real layer
        // is.
        ASSERT_EQ(layer.LayerType() == eLayerGroup, m.group) << here;
        if (m.group)
            expectLayers(static_cast<const LayerGroup&>(layer).Children(), m.children, here);
        else
            EXPECT_EQ(probe(static_cast<const RasterLayer&>(layer)), m.pixel) << here;
    }
}

void expectVersion(const DocumentData& doc, const ModelVersion& model, const std::string& where)
{
    expectLayers(doc.GetRoot()->Children(), model.top, where);
    EXPECT_EQ(doc.GetActiveLayers().ids, model.active) << where;
    ASSERT_EQ(doc.GetSelections().size(), model.selections.size()) << where;
    for (std::size_t k = 0; k < model.selections.size(); ++k) {
        EXPECT_EQ(doc.GetSelections()[k]->Id(), model.selections[k].first) << where;
        EXPECT_EQ(doc.GetSelections()[k]->Name().toStdString(), model.selections[k].second) << where;
    }
    for (const char* path : SectionPaths) {
        const bool exists = model.sections.count(path) != 0;
        // Absence is checked as well as presence, so a section that leaked in from another version
        // is caught even when it holds no values.
        EXPECT_EQ(doc.GetMetaData()->IsExistSection(path), exists) << where << path;
        if (!exists)
            continue;
        const MetaDataSection& section = *doc.MetaData_GetSection(path);
        for (const char* name : ValueNames) {
            // Looked up with find because a section created only as a parent has no entry in
            // values.
            const auto values = model.values.find(path);
            const bool has = values != model.values.end() && values->second.count(name);
            EXPECT_EQ(section.IsExistValue(name), has) << where << path << name;
            if (has) {
                EXPECT_EQ(section.GetValue(name).toInt(), values->second.at(name)) << where << path << name;
            }
        }
    }
}

// Every layer of a version by id, with its address.
void collectReal(const LayerGroup& group, std::map<unsigned, const Layer*>& out)
{
    // The addresses serve as identities, to see whether a layer object was replaced. The map owns
    // nothing.
    for (const shared_ptr<Layer>& child : group.Children()) {
        out[child->Id()] = child.get();
        if (child->LayerType() == eLayerGroup)
            collectReal(static_cast<const LayerGroup&>(*child), out);
    }
}

// ---- the run ----------------------------------------------------------------------------------

class History
{
public:
    explicit History(unsigned seed)
        : m_rng(seed)
    {
        shared_ptr<DocumentData> first(new DocumentData);
        // Set while first is the only holder, so the document is changed in place before it goes
        // into the list.
        first.ExclusiveData()->SetMetaData(shared_ptr<MetaData>(new MetaData));
        m_versions.push_back(first);
        m_models.emplace_back();
    }

    // Applies one random operation to one random version, in the real object and in its model, and
    // then compares all versions with their models.
    void step(int index)
    {
        m_where = "step " + std::to_string(index);
        const std::size_t v = pick(m_versions.size());
        switch (pick(10)) {
        case 0:
            // Copies only the handle, so both entries refer to one document until one of them asks
            // for exclusive access. The model is copied in full right away.
            m_versions.push_back(m_versions[v]);
            m_models.push_back(m_models[v]);
            break;
        case 1:
            // The last version is kept, since pick must not be called with 0.
            if (m_versions.size() > 1) {
                m_versions.erase(m_versions.begin() + long(v));
                m_models.erase(m_models.begin() + long(v));
            }
            break;
        case 2:
            addLayer(v);
            break;
        case 3:
            renameLayer(v);
            break;
        case 4:
            writePixel(v);
            break;
        case 5:
            setValue(v);
            break;
        case 6:
            deleteSection(v);
            break;
        case 7:
            addSelection(v);
            break;
        case 8:
            renameSelection(v);
            break;
        default:
            exclusiveOnly(v);
            break;
        }
        // Versions that were not touched are checked too. If version 0 is written while version 2
        // shares its objects, a leak appears as version 2 disagreeing with its model.
        for (std::size_t k = 0; k < m_versions.size(); ++k)
            expectVersion(*m_versions[k], m_models[k], m_where + " version " + std::to_string(k));
    }

private:
    // Returns 0 to n - 1. n must not be 0, because n - 1 would wrap around to the largest value
    // and the index would fall outside any list.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_rng); }
    // Stays within 0 to 255, so it fits the 8-bit pixels without loss.
    int value() { return int(pick(256)); }
    // Names can repeat, so layers are identified by id, never by name.
    std::string name() { return "n" + std::to_string(pick(1000)); }

    std::vector<const ModelLayer*> layers(std::size_t v, int kind) // kind: 0 any, 1 groups, 2 rasters
    {
        std::vector<const ModelLayer*> all, out;
        collectModel(m_models[v].top, all);
        // For kind 1 the comparison keeps layers whose group flag is true, for kind 2 those where
        // it is false.
        for (const ModelLayer* l : all)
            if (kind == 0 || (kind == 1) == l->group)
                out.push_back(l);
        return out;
    }

    // Writes one layer through the root, the groups on its path and its own slot, then checks
    // that every layer off that path kept its address.
    template <class Write> void writeLayer(std::size_t v, unsigned id, Write write)
    {
        std::map<unsigned, const Layer*> before, after;
        collectReal(*m_versions[v]->GetRoot(), before);
        std::vector<const LayerGroup*> path;
        m_versions[v]->GetParentsToLayer(id, path, true);
        // A raw pointer on purpose: another shared_ptr would raise the count and make a version
        // held once look shared.
        const DocumentData* doc = m_versions[v].get();
        const bool held = doc->refCount() == 1;

        // Exclusive access is taken from the outside in: the version, its root, then the child's
        // slot. Reaching for an inner object through a version that is still shared would change
        // it for the other holders.
        LayerGroup* root = m_versions[v].ExclusiveData()->rwRoot().ExclusiveData();
        write(root->rwGetChild(id).ExclusiveData());

        if (held) {
            EXPECT_EQ(m_versions[v].get(), doc) << m_where;
        }
        collectReal(*m_versions[v]->GetRoot(), after);
        // The layer and the groups above it may be replaced by clones. When layer 4 in group 2 is
        // written, 2 and 4 may move, but siblings and other branches must keep their addresses.
        std::set<unsigned> onPath { id };
        for (const LayerGroup* g : path)
            onPath.insert(g->Id());
        for (const auto& [layerId, address] : before)
            if (!onPath.count(layerId)) {
                // Indexing adds a null entry for an id that is gone, so a lost layer fails this
                // check as well as a copied one.
                EXPECT_EQ(after[layerId], address) << m_where << " layer " << layerId;
            }
    }

    void addLayer(std::size_t v)
    {
        ModelVersion& model = m_models[v];
        const auto groups = layers(v, 1);
        // Now and then a parent that is no group: refused after the id is given.
        const auto rasters = layers(v, 2);
        // About one add in eight is refused, and only when a raster exists to act as the wrong
        // parent.
        const bool refused = !rasters.empty() && pick(8) == 0;
        const unsigned parent = refused        ? rasters[pick(rasters.size())]->id
            : (groups.empty() || pick(2) == 0) ? 0u
                                               : groups[pick(groups.size())]->id;
        // For a refused add the top level merely supplies an anchor. The reference stays valid
        // because nothing is inserted into the model before the end of the function.
        std::vector<ModelLayer>& siblings = parent == 0 || refused ? model.top : findModel(model.top, parent)->children;
        const unsigned anchor = siblings.empty() || pick(3) == 0 ? 0u : siblings[pick(siblings.size())].id;
        const eInsertMode mode = pick(2) ? eInsertBefore : eInsertAfter;

        ModelLayer added;
        added.group = pick(3) == 0;
        added.name = name();
        std::vector<const ModelLayer*> all;
        collectModel(model.top, all);
        std::vector<unsigned> ids;
        for (const ModelLayer* l : all)
            ids.push_back(l->id);
        // The expected id is free in the whole version, not just among the siblings. A refused
        // layer never enters the model, so its id is expected again for the next add.
        added.id = smallestFree(ids);

        shared_ptr<Layer> layer;
        if (added.group) {
            layer = shared_ptr<Layer>(new LayerGroup);
        } else {
            auto* raster = new RasterLayer;
            added.pixel = value();
            Nuvra::SmartPtr<PixelPlane> plane(new PixelPlane(ChannelSet { ChGray }, TypeU8, RasterSize));
            const unsigned char v8 = static_cast<unsigned char>(added.pixel);
            plane->channelReadWrite(ChGray)->fillRect(RectT<int>(ProbeX, ProbeY, ProbeX + 1, ProbeY + 1), &v8);
            raster->SetPlane(RasterLayer::PlaneHolder(plane));
            layer = shared_ptr<Layer>(raster);
        }
        layer.ExclusiveData()->SetName(QString::fromStdString(added.name));

        Nuvra::Test::CriticalCapture quiet;
        // The layer is handed over while this function keeps its own handle, which allows its id
        // to be read afterwards even if the add was refused.
        const unsigned id = m_versions[v].ExclusiveData()->internalAddLayer(layer, parent, anchor, mode);
        // Comes before the refusal check without affecting it: a refusal needs a raster in the
        // version, and by then the active list is already filled.
        if (model.active.empty())
            model.active.push_back(added.id);
        EXPECT_EQ(layer->Id(), added.id) << m_where;
        if (refused) {
            // The return value 0 signals the refusal, although the layer itself already carries
            // its new id.
            EXPECT_EQ(id, 0u) << m_where;
            return;
        }
        EXPECT_EQ(id, added.id) << m_where;
        const std::size_t at = insertIndex(siblings, anchor, mode, [](const ModelLayer& l) { return l.id; });
        siblings.insert(siblings.begin() + long(at), added);
    }

    void renameLayer(std::size_t v)
    {
        const auto all = layers(v, 0);
        if (all.empty())
            return;
        // Copied out as a plain id, since the write needs nothing else and the model is looked up
        // again afterwards.
        const unsigned id = all[pick(all.size())]->id;
        const std::string newName = name();
        writeLayer(v, id, [&](Layer* layer) { layer->SetName(QString::fromStdString(newName)); });
        findModel(m_models[v].top, id)->name = newName;
    }

    void writePixel(std::size_t v)
    {
        const auto rasters = layers(v, 2);
        if (rasters.empty())
            return;
        const unsigned id = rasters[pick(rasters.size())]->id;
        const int pixel = value();
        writeLayer(v, id, [&](Layer* layer) {
            // Exclusive access to the layer does not cover its plane, which another version's
            // layer may still use. The plane therefore needs its own exclusive step before the
            // pixel is filled.
            PixelPlane* plane = static_cast<RasterLayer*>(layer)->rwPlane().exclusiveData();
            const unsigned char v8 = static_cast<unsigned char>(pixel);
            plane->channelReadWrite(ChGray)->fillRect(RectT<int>(ProbeX, ProbeY, ProbeX + 1, ProbeY + 1), &v8);
        });
        findModel(m_models[v].top, id)->pixel = pixel;
    }

    void setValue(std::size_t v)
    {
        const std::string path = SectionPaths[pick(std::size(SectionPaths))];
        const std::string valueName = ValueNames[pick(std::size(ValueNames))];
        const int x = value();
        // Lower case reaches the same section and value.
        const bool lower = pick(2);
        const QByteArray p = lower ? QByteArray::fromStdString(path).toLower() : QByteArray::fromStdString(path);
        const QByteArray n
            = lower ? QByteArray::fromStdString(valueName).toLower() : QByteArray::fromStdString(valueName);
        // Also creates the section if it is missing. Both the version and the section are made
        // exclusive, so that the new value stays out of the versions that share them.
        m_versions[v].ExclusiveData()->MetaData_rwGetSection(p).ExclusiveData()->SetValue(n, x);

        ModelVersion& model = m_models[v];
        // Adds each parent path. For "/TMP/FileHints" the search finds the slash at index 4 and
        // adds "/TMP"; for "/STD" it finds none. Starting at 1 skips the leading slash, which
        // would yield an empty path.
        for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
            model.sections.insert(path.substr(0, slash));
        model.sections.insert(path);
        // Stored under the original spelling even when the lower-case one was used, because
        // expectVersion looks it up that way.
        model.values[path][valueName] = x;
    }

    void deleteSection(std::size_t v)
    {
        const std::string path = SectionPaths[pick(std::size(SectionPaths))];
        ModelVersion& model = m_models[v];
        // Taken before the model changes, as the real call must report whether there was anything
        // to delete.
        const bool existed = model.sections.count(path) != 0;
        EXPECT_EQ(m_versions[v].ExclusiveData()->MetaData_DeleteSection(QString::fromStdString(path)), existed)
            << m_where;
        // Removes the section and everything below it. The added slash limits the prefix match to
        // real children: "/TMP" matches "/TMP/FileHints" but would not match "/TMPX".
        for (auto it = model.sections.begin(); it != model.sections.end();)
            it = (*it == path || it->rfind(path + "/", 0) == 0) ? model.sections.erase(it) : std::next(it);
        // Values of removed sections have to go too. Otherwise a section created again later would
        // be expected to hold its old values.
        for (auto it = model.values.begin(); it != model.values.end();)
            it = model.sections.count(it->first) ? std::next(it) : model.values.erase(it);
    }

    void addSelection(std::size_t v)
    {
        ModelVersion& model = m_models[v];
        // The expected id depends on how many selections exist: none gives 1, the single id 1
        // gives 2, and ids 1 and 2 give 3. A single id above 1 would give the one below it.
        unsigned expected = 1;
        if (model.selections.size() == 1) {
            const unsigned only = model.selections[0].first;
            expected = only > 1 ? only - 1 : only + 1;
        } else if (model.selections.size() > 1) {
            std::vector<unsigned> ids;
            for (const auto& s : model.selections)
                ids.push_back(s.first);
            expected = smallestFree(ids);
        }
        const unsigned anchor
            = model.selections.empty() || pick(3) == 0 ? 0u : model.selections[pick(model.selections.size())].first;
        const eInsertMode mode = pick(2) ? eInsertBefore : eInsertAfter;
        const std::string selectionName = name();

        shared_ptr<Selection> selection(new Selection);
        selection.ExclusiveData()->SetName(QString::fromStdString(selectionName));
        EXPECT_EQ(m_versions[v].ExclusiveData()->AddSelection(selection, anchor, mode), expected) << m_where;
        const std::size_t at = insertIndex(model.selections, anchor, mode, [](const auto& s) { return s.first; });
        model.selections.insert(model.selections.begin() + long(at), { expected, selectionName });
    }

    void renameSelection(std::size_t v)
    {
        ModelVersion& model = m_models[v];
        if (model.selections.empty())
            return;
        const std::size_t k = pick(model.selections.size());
        const std::string newName = name();
        // The same k works on both sides because the previous step has confirmed that both lists
        // agree in order. The version is made exclusive first, then the selection.
        m_versions[v].ExclusiveData()->rwSelections()[k].ExclusiveData()->SetName(QString::fromStdString(newName));
        model.selections[k].second = newName;
    }

    // A version held once stays where it is; a shared one is replaced by its clone and the other
    // holders keep the old object.
    void exclusiveOnly(std::size_t v)
    {
        // Held as a raw pointer so that the count stays true. When the version is shared, another
        // entry of m_versions keeps the old object alive for the checks below.
        const DocumentData* before = m_versions[v].get();
        const int count = before->refCount();
        DocumentData* own = m_versions[v].ExclusiveData();
        if (count == 1) {
            EXPECT_EQ(own, before) << m_where;
        } else {
            EXPECT_NE(own, before) << m_where;
            // Starting from three holders, the old object is left with two and the clone has one.
            EXPECT_EQ(before->refCount(), count - 1) << m_where;
        }
        EXPECT_EQ(own->refCount(), 1) << m_where;
    }

    std::mt19937 m_rng;
    // Runs in parallel with m_models: entry k of one describes entry k of the other, so both must
    // be added to and erased from together.
    std::vector<shared_ptr<DocumentData>> m_versions;
    std::vector<ModelVersion> m_models;
    // Set at the start of each step and put into the failure messages, which would otherwise not
    // tell when a mismatch arose.
    std::string m_where;
};

TEST(VersionModel, RandomHistoriesAgreeWithTheModel)
{
    // Each seed starts a new history, and 40 seeds of 150 steps make 6000 steps. A seed repeats
    // its run with the same standard library, since the distribution's results can differ between
    // implementations.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        History run(seed);
        for (int k = 0; k < 150; ++k) {
            run.step(k);
            // Stops at the first mismatch. From there on the model no longer describes the
            // objects, so later failures would only hide the step that caused it.
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

} // namespace test_versionmodel
