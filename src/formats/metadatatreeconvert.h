#pragma once

// Between a format's metadata tree (metadatatree.h) and a document's metadata (MetaData):
// containers become sections and data nodes named values, and back. A data node with several
// values and a metadata value that is a list are two forms of the same thing. Attributes stay in
// the tree. Nesting deeper than MaxMetadataTreeDepth is not carried (and logged), so a tree built
// from a hostile file cannot exhaust the stack.

#include "document/scriptableptr.h"
#include "formats/metadatatree.h"

namespace Nuvra::Document {
class MetaData;
class MetaDataSection;
} // namespace Nuvra::Document

namespace Nuvra::Document::FileFormat {

inline constexpr int MaxMetadataTreeDepth = 64;

// Copies the tree below `root` into the root section of the metadata, which the handle must hold.
void NodeContainerToMetaData(shared_ptr<MetaData>& metadata, const PContainerNode& root);
// Copies the tree below `container` into the section. A sub-container whose name is no valid
// section name (empty) is left out.
void NodeContainerToMetaDataSection(MetaDataSection& section, const PContainerNode& container);
// Adds the section's sub-sections and values to the container; nothing for a null section.
void MetaDataSectionToNodeContainer(const PContainerNode& target, const shared_ptr<MetaDataSection>& section);

} // namespace Nuvra::Document::FileFormat
