/*
 * Looks up, numbers and edits the layers, selections and metadata of one document version. Lookups
 * hand back the stored holder or an empty one, so reading clones nothing. Questions that depend on
 * the enclosing groups are answered by visitors sent down from the root, while the layer and
 * metadata writers call ExclusiveData() on their way down before they change a node. Objects
 * without an id get one before they are inserted, as later lookups go by it.
 */
#include "document/documentdata.h"

#include "document/layers/documentlayout.h"
#include "document/layers/layergroup.h"
#include "document/layers/layersearch.h"
#include "document/selection/selection.h"

#include <QtGui/QImage>

#include <algorithm>
#include <cmath>

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;

namespace {

constexpr double DefaultDPI = 72.0;
constexpr int ResolutionPerCentimetre = 3;
constexpr double CentimetresPerInch = 2.54;

// The smallest positive id not in the list.
unsigned smallestFreeId(std::vector<unsigned> ids)
{
    // Sorting lets one pass find the first gap: for 4, 1, 2 the candidate goes 1, 2, 3 and stops
    // at 4, giving 3. Duplicates and a 0 only set the candidate to their own successor.
    std::sort(ids.begin(), ids.end());
    unsigned candidate = 1;
    for (unsigned id : ids) {
        if (candidate < id)
            break;
        candidate = id + 1;
    }
    return candidate;
}

// A resolution read from a file: usable only when it is a finite positive number.
bool positiveResolution(const QVariant& value, double& out)
{
    bool ok = false;
    // Written even when the check fails, so it may be used only after a true result.
    out = value.toDouble(&ok);
    return ok && std::isfinite(out) && out > 0;
}

} // namespace

DocumentData::DocumentData()
    : m_channels(ChannelSet::standardChannels(CsRGB, true))
    , m_root(new LayerGroup)
{
    setObjectName(QStringLiteral("DocumentData"));
}

DocumentData::DocumentData(const DocumentData& other) = default;

DocumentData::~DocumentData() = default;

DocumentData* DocumentData::Clone() const
{
    return new DocumentData(*this);
}

const shared_ptr<Layer>& DocumentData::GetLayer(unsigned id) const
{
    if (id == 0 || !m_root)
        return Layer::EmptyLayer();
    return m_root->GetChild(id);
}

const shared_ptr<Selection>& DocumentData::GetSelection(unsigned id, bool nonEmptyOnly) const
{
    if (id == 0)
        return Selection::EmptySelection();
    // Null holders are skipped, and the first match in list order wins.
    const auto found = std::find_if(
        m_selections.begin(), m_selections.end(), [id](const shared_ptr<Selection>& s) { return s && s->Id() == id; });
    if (found == m_selections.end())
        return Selection::EmptySelection();
    if (nonEmptyOnly && (!(*found)->Raster() || (*found)->OpacityBounds().isEmpty()))
        return Selection::EmptySelection();
    return *found;
}

void DocumentData::GetParentsToLayer(unsigned id, std::vector<const LayerGroup*>& out, bool fromLayerUp) const
{
    // Cleared before the early returns, so an absent id does not leave an earlier list in place.
    out.clear();
    if (id == 0 || !m_root)
        return;
    Helpers::GetParentsToLayerVisitor walk(id);
    m_root->Accept(&walk);
    if (!walk.found)
        return;
    // The walk lists the innermost group first, so only the root-first order needs the reversal.
    out = std::move(walk.parents);
    if (!fromLayerUp)
        std::reverse(out.begin(), out.end());
}

bool DocumentData::IsLayerVisible(unsigned id) const
{
    if (id == 0 || !m_root)
        return false;
    Helpers::CalcTotalVisible walk(id);
    m_root->Accept(&walk);
    return walk.found && walk.visible && !walk.hiddenParent;
}

LayerLocks DocumentData::TotalLayerLocks(unsigned id) const
{
    if (id == 0 || !m_root)
        return eAllLocked;
    Helpers::CalcTotalLocks walk(id);
    m_root->Accept(&walk);
    return walk.found ? walk.ownLocks | walk.parentsLocks : LayerLocks(eAllLocked);
}

unsigned DocumentData::MakeLayerId() const
{
    return m_root ? Helpers::MakeLayerId(*m_root) : 1;
}

unsigned DocumentData::MakeSelectionId() const
{
    if (m_selections.empty())
        return 1;
    // A single selection needs no search: beside 5 comes 4, beside 1 comes 2, and beside a null or
    // unnumbered one comes 1.
    if (m_selections.size() == 1) {
        const unsigned only = m_selections.front() ? m_selections.front()->Id() : 0;
        return only > 1 ? only - 1 : only + 1;
    }
    std::vector<unsigned> ids;
    ids.reserve(m_selections.size());
    for (const shared_ptr<Selection>& s : m_selections)
        if (s)
            ids.push_back(s->Id());
    return smallestFreeId(std::move(ids));
}

const shared_ptr<MetaDataSection>& DocumentData::MetaData_GetSection(QAnyStringView path) const
{
    return m_metaData ? m_metaData->GetSection(path) : shared_ptr<MetaDataSection>::Empty();
}

Nuvra::Detail::PointT<double> DocumentData::MetaData_GetDPI() const
{
    const Nuvra::Detail::PointT<double> fallback(DefaultDPI, DefaultDPI);
    const shared_ptr<MetaDataSection>& section = MetaData_GetSection("/STD");
    if (!section || !section->IsExistValue("XResolution") || !section->IsExistValue("YResolution")
        || !section->IsExistValue("ResolutionUnit"))
        return fallback;
    double x = 0, y = 0;
    // One bad axis drops both to the fallback, so the two never mix.
    if (!positiveResolution(section->GetValue("XResolution"), x)
        || !positiveResolution(section->GetValue("YResolution"), y))
        return fallback;
    // Only unit 3 is converted: 100 per centimetre becomes 254 per inch. With any other unit the
    // figures count as per inch.
    if (section->GetValue("ResolutionUnit").toInt() == ResolutionPerCentimetre)
        return Nuvra::Detail::PointT<double>(x * CentimetresPerInch, y * CentimetresPerInch);
    return Nuvra::Detail::PointT<double>(x, y);
}

QString DocumentData::genThumbnailTag(const Layer* layer) const
{
    return FormatThumbnailTag(this, layer, layer ? layer->Id() : 0);
}

QString DocumentData::genThumbnailTag(const Selection* selection) const
{
    return FormatThumbnailTag(this, selection, selection ? selection->Id() : 0);
}

void DocumentData::SetChannelSet(const ChannelSet& channels)
{
    m_channels = channels.filter(FilterColor | FilterExtra);
}

void DocumentData::SetActiveSelection(unsigned id)
{
    // The lookup does not ask for a raster, so an empty selection can be active too. An id that is
    // not found leaves the current choice.
    if (GetSelection(id, false))
        m_activeSelectionId = id;
}

shared_ptr<LayerGroup>& DocumentData::rwRoot()
{
    // Un-shares the root group alone; its children stay shared until a writer goes down to them.
    m_root.ExclusiveData();
    return m_root;
}

shared_ptr<MetaDataSection>& DocumentData::MetaData_rwGetSection(QAnyStringView path)
{
    if (!m_metaData)
        return MetaDataSection::FailedSlot();
    return m_metaData.ExclusiveData()->rwGetSection(path);
}

bool DocumentData::MetaData_DeleteSection(QAnyStringView path)
{
    // The tree is un-shared before the section is looked for, so a shared tree is cloned even if
    // the path is absent.
    return m_metaData && m_metaData.ExclusiveData()->DeleteSection(path);
}

unsigned DocumentData::internalAddLayer(
    shared_ptr<Layer>& layer, unsigned parentId, unsigned anchorId, eInsertMode mode)
{
    if (!layer)
        return 0;
    if (layer->Id() == 0)
        layer.ExclusiveData()->SetId(MakeLayerId());
    const unsigned id = layer->Id();
    if (m_activeLayers.ids.empty())
        m_activeLayers.ids.push_back(id);

    // Tested by reading only, so that a wrong parent is refused before anything in the tree is
    // cloned.
    if (parentId != 0) {
        const shared_ptr<Layer>& parent = GetLayer(parentId);
        if (!parent || parent->LayerType() != eLayerGroup) {
            qCritical("ParentId(%d) isn't LayerGroup\n", int(parentId));
            return 0;
        }
    }
    LayerGroup* root = rwRoot().ExclusiveData();
    // The cast relies on the type test above. The parent is made exclusive here because AddChild()
    // changes it.
    LayerGroup* parent = parentId == 0 ? root : static_cast<LayerGroup*>(root->rwGetChild(parentId).ExclusiveData());
    parent->AddChild(layer, anchorId, mode);
    return id;
}

unsigned DocumentData::AddSelection(shared_ptr<Selection>& selection, unsigned anchorId, eInsertMode mode)
{
    if (!selection)
        return 0;
    // Numbered before the insertion because the list gets a copy of this holder; an id set
    // afterwards through the caller's holder would un-share the selection and miss the list.
    if (selection->Id() == 0)
        selection.ExclusiveData()->SetId(MakeSelectionId());
    auto at = m_selections.begin();
    // With 1, 2, 3 in the list and anchor 2, eInsertBefore inserts at index 1 and any other mode
    // at index 2. An anchor that is not found means the front.
    if (anchorId != 0) {
        const auto anchor = std::find_if(m_selections.begin(), m_selections.end(),
            [anchorId](const shared_ptr<Selection>& s) { return s && s->Id() == anchorId; });
        if (anchor != m_selections.end())
            at = mode == eInsertBefore ? anchor : anchor + 1;
    }
    m_selections.insert(at, selection);
    return selection->Id();
}

void DocumentData::UpdateThumbnail(eThumbnailType type, unsigned id, const QImage& image, const QString& tag) const
{
    if (type == eThumbnailSelection) {
        const shared_ptr<Selection>& selection = GetSelection(id, false);
        if (selection)
            selection->UpdateThumbnail(image, tag.isEmpty() ? genThumbnailTag(selection.get()) : tag);
        return;
    }
    // GetLayer() refuses id 0, so here 0 can stand for the root group.
    const Layer* layer = id == 0 ? static_cast<const Layer*>(m_root.get()) : GetLayer(id).get();
    if (layer)
        layer->UpdateThumbnail(image, type == eThumbnailLayerMask, tag.isEmpty() ? genThumbnailTag(layer) : tag);
}

} // namespace Nuvra::Document
