#pragma once

#include "base/geometry.h"
#include "base/smartptr.h"
#include "base/types.h"
#include "datastorage/plane/channelset.h"

#include "cmm/profile/cprofile.h"

#include <QtCore/QString>
#include <QtGui/QImage>

#include <vector>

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

// Text key of the tag a stored thumbnail carries.
inline constexpr const char* ThumbnailKey = "Thumbnail";

// A thumbnail list of a layer or selection: the first image is the stored thumbnail, the others
// are the sizes asked for since, made from it.
// The image whose longer side is `size` (negative: the stored one), made from the first and kept
// when missing; false with a null image when there is nothing to make it from.
bool PickThumbnail(std::vector<QImage>& list, int size, QImage& out);
// Replaces the list by the image fitted into maxSide and tagged; an empty list for a null image
// without a tag.
void StoreThumbnail(std::vector<QImage>& list, const QImage& image, const QString& tag, int maxSide);

// "%p:%p:%x" of the version, the object and its id. A write clones both the version and the
// object, so a stored tag equal to the freshly made one marks a current thumbnail.
QString FormatThumbnailTag(const void* version, const void* object, unsigned id);

} // namespace Nuvra::Document
