/*
 * Copies metadata between trees and sections with two mirrored recursive walks, toSection and
 * toContainer. Each handles the children first and then the values of its own level, passing down
 * a depth that the public functions start at 0. Several values of one node are packed into a
 * QVariantList on the way in and unpacked on the way out.
 */
#include "formats/metadatatreeconvert.h"

#include "document/metadata.h"
#include "document/metadatasection.h"

#include <QtCore/QtGlobal>

namespace Nuvra::Document::FileFormat {

namespace {

bool tooDeep(int depth)
{
    // Depths 0 to 63 pass. At 64 only that branch is cut; its siblings are still copied.
    if (depth < MaxMetadataTreeDepth)
        return false;
    qCritical("Metadata nested deeper than %d levels is left out\n", MaxMetadataTreeDepth);
    return true;
}

void toSection(MetaDataSection& section, const PContainerNode& container, int depth)
{
    // isNew is asked first, so an empty container at the limit is skipped without a log entry.
    if (container.isNew() || tooDeep(depth))
        return;
    for (const PContainerNode& child : container->subContainers) {
        shared_ptr<MetaDataSection>& slot = section.rwGetSection(child->name);
        if (!slot.get())
            continue;
        toSection(*slot.ExclusiveData(), child, depth + 1);
    }
    for (const PDataNode& node : container->dataNodes) {
        const std::vector<QVariant>& values = node->values;
        if (values.empty())
            section.SetValue(node->name, QVariant());
        else if (values.size() == 1)
            section.SetValue(node->name, values.front());
        else
            section.SetValue(node->name, QVariantList(values.begin(), values.end()));
    }
}

void toContainer(const PContainerNode& target, const MetaDataSection& section, int depth)
{
    if (tooDeep(depth))
        return;
    for (const shared_ptr<MetaDataSection>& child : section.Sections()) {
        PContainerNode container(child->Name());
        toContainer(container, *child, depth + 1);
        // Replaces a child of the same name as a whole, without merging. A sub-section cut by the
        // depth limit still arrives here, as an empty container with its name.
        target.AddNode(container);
    }
    for (const MetaDataSection::Entry& entry : section.Values()) {
        PDataNode node;
        node->name = entry.name;
        // Not every list survives a round trip: a list holding just 5 becomes a node with one
        // value, which toSection writes back as a plain 5, and an empty list comes back as an
        // invalid QVariant.
        if (entry.value.typeId() == QMetaType::QVariantList) {
            const QVariantList list = entry.value.toList();
            node->values.assign(list.begin(), list.end());
        } else {
            node->values.assign(1, entry.value);
        }
        target.AddNode(node);
    }
}

} // namespace

void NodeContainerToMetaData(shared_ptr<MetaData>& metadata, const PContainerNode& root)
{
    MetaData* data = metadata.ExclusiveData();
    if (!data)
        qFatal("NodeContainerToMetaData without a metadata object");
    toSection(*data->rwGetSection("/").ExclusiveData(), root, 0);
}

void NodeContainerToMetaDataSection(MetaDataSection& section, const PContainerNode& container)
{
    toSection(section, container, 0);
}

void MetaDataSectionToNodeContainer(const PContainerNode& target, const shared_ptr<MetaDataSection>& section)
{
    if (section.get())
        toContainer(target, *section, 0);
}

} // namespace Nuvra::Document::FileFormat
