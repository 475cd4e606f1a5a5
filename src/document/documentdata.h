#pragma once

#include "base/geometry.h"
#include "base/smartptr.h"
#include "base/types.h"
#include "cmm/profile/cprofile.h"
#include "datastorage/plane/channelset.h"
#include "document/activelayers.h"
#include "document/layers/documentlayout.h"
#include "document/layers/layertypes.h"
#include "document/metadata.h"
#include "document/scriptable.h"
#include "document/scriptableptr.h"

#include <QtCore/QFlags>
#include <QtCore/QString>

#include <map>
#include <set>
#include <vector>

class QImage;

namespace Nuvra::Document {

class Layer;
class LayerGroup;
class Selection;

enum eThumbnailType : int {
    eThumbnailLayer = 0,
    eThumbnailLayerMask = 1,
    eThumbnailSelection = 2,
};

// One version of a layered document: pixel layout and size, metadata, the root layer group, the
// active layers and the stored selections.
//
// A version is shared by the workspace, the undo history and the threads that render it, so it
// is written only after ExclusiveData(). A clone copies the small fields and shares the profile,
// the metadata, the root group and every selection; writes then clone only what lies on their
// path (rwRoot, the metadata accessors, rwSelections), so successive versions share the rest.
class DocumentData : public Scriptable
{
    Q_OBJECT

public:
    using ptr_t = shared_ptr<DocumentData>;
    using SelectionList = std::vector<shared_ptr<Selection>>;
    // Carried with the version and compared by the undo history; nothing here fills it.
    using IntMap = std::map<int, std::set<int>>;
    using ProfilePtr = SmartPtr<CMM::cProfile>;

    // RGB with Alpha, 8-bit, 0 x 0, no profile, no metadata, an empty root group.
    DocumentData();
    DocumentData(const DocumentData& other);
    ~DocumentData() override;
    DocumentData* Clone() const override;

    // Reading.
    const DataStorage::ChannelSet& GetChannelSet() const noexcept { return m_channels; }
    DataStorage::ChannelType GetChannelType() const noexcept { return m_channelType; }
    const ProfilePtr& GetProfile() const noexcept { return m_profile; }
    const Nuvra::Detail::SizeT<int>& GetSize() const noexcept { return m_size; }
    // What the validation of this version's layers and selections reads of it.
    DocumentLayout Layout() const { return { this, m_channels, m_channelType, m_profile, m_size }; }
    const shared_ptr<MetaData>& GetMetaData() const noexcept { return m_metaData; }
    const shared_ptr<LayerGroup>& GetRoot() const noexcept { return m_root; }
    const ActiveLayers& GetActiveLayers() const noexcept { return m_activeLayers; }
    const SelectionList& GetSelections() const noexcept { return m_selections; }
    unsigned GetActiveSelectionId() const noexcept { return m_activeSelectionId; }
    const IntMap& GetIntMap() const noexcept { return m_intMap; }

    // The layer with the id, depth first in child order; never the root, not for id 0.
    const shared_ptr<Layer>& GetLayer(unsigned id) const;
    // The layer with the id when it is a T (a QMetaObject cast), else an empty holder. A copy of
    // the holder: the tree holds its layers as Layer.
    template <class T> shared_ptr<T> Get(unsigned id) const
    {
        const shared_ptr<Layer>& layer = GetLayer(id);
        const QObject* found = T::staticMetaObject.cast(layer.get());
        return shared_ptr<T>(const_cast<T*>(static_cast<const T*>(found)));
    }
    // With `nonEmptyOnly`, only a selection with a raster whose opacity bounds are not empty.
    const shared_ptr<Selection>& GetSelection(unsigned id, bool nonEmptyOnly) const;
    // The groups enclosing the layer or group, innermost first (root last) or, without
    // `fromLayerUp`, root first; empty for id 0 or an absent id.
    void GetParentsToLayer(unsigned id, std::vector<const LayerGroup*>& out, bool fromLayerUp) const;
    // Its own visible bit set and no enclosing group other than the root hidden.
    bool IsLayerVisible(unsigned id) const;
    // Its locks and those of the enclosing groups other than the root; all locked when absent.
    LayerLocks TotalLayerLocks(unsigned id) const;
    unsigned MakeLayerId() const;
    unsigned MakeSelectionId() const;

    const shared_ptr<MetaDataSection>& MetaData_GetSection(QAnyStringView path) const;
    // From "/STD" (per inch, or per centimetre with unit 3); 72 x 72 without a usable record.
    Nuvra::Detail::PointT<double> MetaData_GetDPI() const;

    QString genThumbnailTag(const Layer* layer) const;
    QString genThumbnailTag(const Selection* selection) const;

    // Writing: the version must be exclusive.
    // Keeps the colour and Alpha, Mask, Selection, Extra channels; user channels are dropped.
    void SetChannelSet(const DataStorage::ChannelSet& channels);
    void SetChannelType(DataStorage::ChannelType type) noexcept { m_channelType = type; }
    void SetProfile(const ProfilePtr& profile) { m_profile = profile; }
    void SetSize(const Nuvra::Detail::SizeT<int>& size) noexcept { m_size = size; }
    void SetMetaData(const shared_ptr<MetaData>& metaData) { m_metaData = metaData; }
    // The metadata slot for writing (the caller un-shares what it writes).
    shared_ptr<MetaData>& rwMetaData() noexcept { return m_metaData; }
    void SetActiveLayers(const ActiveLayers& active) { m_activeLayers = active; }
    void SetIntMap(const IntMap& map) { m_intMap = map; }
    // Only the id of an existing selection is taken.
    void SetActiveSelection(unsigned id);

    // The root's slot, for the writers that walk down from it (the root itself made exclusive).
    shared_ptr<LayerGroup>& rwRoot();
    SelectionList& rwSelections() noexcept { return m_selections; }

    // The metadata tree made exclusive and its section slot; an empty slot without a tree.
    shared_ptr<MetaDataSection>& MetaData_rwGetSection(QAnyStringView path);
    bool MetaData_DeleteSection(QAnyStringView path);

    // Gives an unnumbered layer an id, makes the first layer added active and inserts the layer
    // into the group `parentId` (0: the root) by the anchor. Returns the id, 0 when the parent is
    // no group (the id and the active list are set all the same).
    unsigned internalAddLayer(shared_ptr<Layer>& layer, unsigned parentId, unsigned anchorId, eInsertMode mode);
    // Gives an unnumbered selection an id and inserts it before or after the anchor (at the
    // front without one). The active selection stays.
    unsigned AddSelection(shared_ptr<Selection>& selection, unsigned anchorId, eInsertMode mode);

    // Stores a thumbnail in the object's cache (not part of the version's value). An empty tag
    // becomes this version's tag of that object.
    void UpdateThumbnail(eThumbnailType type, unsigned id, const QImage& image, const QString& tag) const;

private:
    DataStorage::ChannelSet m_channels;
    DataStorage::ChannelType m_channelType = DataStorage::TypeU8;
    ProfilePtr m_profile;
    Nuvra::Detail::SizeT<int> m_size;
    shared_ptr<MetaData> m_metaData;
    shared_ptr<LayerGroup> m_root;
    ActiveLayers m_activeLayers;
    SelectionList m_selections;
    unsigned m_activeSelectionId = 0;
    IntMap m_intMap;
};

} // namespace Nuvra::Document
