#pragma once

// One document version as the native writer is given it. A copy shares the referenced objects.

#include "formats/nuvra/nuvralayerstruct.h"

#include "base/geometry.h"
#include "base/types.h"
#include "cmm/profile/cprofile.h"
#include "datastorage/plane/channelset.h"
#include "document/scriptableptr.h"

#include <QtCore/QString>

#include <vector>

namespace Nuvra::Document {
class MetaData;
class Selection;
} // namespace Nuvra::Document

namespace Nuvra::Document::FileFormat {

class SnapshotStruct
{
public:
    QString name;
    Nuvra::Detail::SizeT<int> size;
    DataStorage::ChannelSet channels;
    DataStorage::ChannelType channelType = DataStorage::TypeU8;
    shared_ptr<MetaData> metadata;
    SmartPtr<CMM::cProfile> profile;
    PNuvraLayerStruct root;
    unsigned activeSelection = 0;
    std::vector<shared_ptr<Selection>> selections;
};

} // namespace Nuvra::Document::FileFormat
