#pragma once

#include "datastorage/base/geometry.h"
#include "datastorage/base/smartptr.h"
#include "datastorage/base/types.h"
#include "datastorage/plane/channelset.h"

#include "cmm/profile/cprofile.h"

#include <QtCore/QString>

namespace Nuvra::Document {

// What the validation of layers and selections reads of the document version that installs
// them: its pixel layout and size, and its address, which is part of the thumbnail tags.
struct DocumentLayout
{
    const void* version = nullptr;
    DataStorage::ChannelSet channels;
    DataStorage::ChannelType channelType = DataStorage::TypeU8;
    SmartPtr<CMM::cProfile> profile;
    Nuvra::Detail::SizeT<int> size;
};

// "%p:%p:%x" of the version, the object and its id. A write clones both the version and the
// object, so a stored tag equal to the freshly made one marks a current thumbnail.
QString FormatThumbnailTag(const void* version, const void* object, unsigned id);

} // namespace Nuvra::Document
