#pragma once

// Document versions told apart by a serial number in their metadata, and a readable dump of an
// undo group, for the history tests.

#include "document/documentdata.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "document/snapshots.h"
#include "document/undo/undoredo.h"

#include <QtCore/QString>

#include <string>
#include <vector>

namespace Nuvra::Document::Test {

inline const char* const SerialPath = "/STD";
inline const char* const SerialName = "Serial";

inline shared_ptr<DocumentData> makeVersion(int serial)
{
    shared_ptr<DocumentData> version(new DocumentData);
    DocumentData* data = version.ExclusiveData();
    data->SetMetaData(shared_ptr<MetaData>(new MetaData));
    data->MetaData_rwGetSection(SerialPath).ExclusiveData()->SetValue(SerialName, serial);
    return version;
}

// -1 for no version, -2 for a version without a serial.
inline int serialOf(const DocumentData* version)
{
    if (!version)
        return -1;
    const shared_ptr<MetaDataSection>& section = version->MetaData_GetSection(SerialPath);
    if (!section || !section->IsExistValue(SerialName))
        return -2;
    return section->GetValue(SerialName).toInt();
}

inline int serialOf(const shared_ptr<DocumentData>& version)
{
    return serialOf(version.get());
}

// Snapshots of new versions numbered from `firstSerial`, with the names given.
inline snapshots_t makeSnapshots(const std::vector<QString>& names, int active, int firstSerial = 100)
{
    snapshots_t out;
    for (const QString& name : names)
        out.snapshots.push_back(SnapshotInfo { makeVersion(firstSerial++), name });
    out.active = active;
    return out;
}

// "[name:kind:serial{nested} ...]@position" with the base serial in front, recursively.
inline std::string describe(const UndoRedo& group)
{
    std::string out = "base " + std::to_string(serialOf(group.baseDocument)) + " [";
    for (size_t i = 0; i < group.entries.size(); ++i) {
        const UndoRedo::DataHolder& e = group.entries[i];
        out += (i ? " " : "") + e.name.toStdString() + ":" + std::to_string(e.kind) + ":"
            + std::to_string(serialOf(e.document));
        if (e.group)
            out += "{id " + std::to_string(e.group->id) + " mode " + std::to_string(e.group->syncMode) + " "
                + describe(*e.group) + "}";
    }
    return out + "]@" + std::to_string(group.position);
}

} // namespace Nuvra::Document::Test
