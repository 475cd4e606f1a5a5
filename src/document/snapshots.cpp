/*
 * Reads and writes a version's active layers through its document, and empties the version list.
 */
#include "document/snapshots.h"

namespace Nuvra::Document {

const ActiveLayers& SnapshotInfo::ActiveLayers() const
{
    static const Nuvra::Document::ActiveLayers none;
    return document ? document->GetActiveLayers() : none;
}

void SnapshotInfo::SetActiveLayers(const Nuvra::Document::ActiveLayers& active) const
{
    if (document)
        const_cast<DocumentData*>(document.get())->SetActiveLayers(active);
}

void snapshots_t::clear()
{
    snapshots.clear();
    // A kept index would point into the emptied list.
    active = -1;
}

} // namespace Nuvra::Document
