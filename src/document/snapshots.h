#pragma once

#include "document/activelayers.h"
#include "document/documentdata.h"
#include "document/scriptableptr.h"

#include <QtCore/QString>

#include <vector>

namespace Nuvra::Document {

// One named version of a document, as loading produces and saving consumes them.
struct SnapshotInfo
{
    shared_ptr<DocumentData> document;
    QString name;

    // The document's active layers; a process-wide empty set without a document.
    const Nuvra::Document::ActiveLayers& ActiveLayers() const;
    // Writes them into the document in place, without un-sharing it: only for versions that
    // nobody else holds yet (a loader's).
    void SetActiveLayers(const Nuvra::Document::ActiveLayers& active) const;
};

// The named versions, oldest first, and the active one (negative: the last).
struct snapshots_t
{
    std::vector<SnapshotInfo> snapshots;
    int active = -1;

    void clear();
};

} // namespace Nuvra::Document
