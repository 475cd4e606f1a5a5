#pragma once

// What a writer of EXIF-carrying files takes from a document's metadata: the resolution (the
// "ScreenResolution" setting unless "/STD" holds all three values), the creation date and the
// maker, model, author and copyright texts in the local 8-bit encoding; and the EXIF directories
// built from them, with this program as the software.

#include "base/smartptr.h"
#include "cmm/profile/cprofile.h"
#include "document/metadata.h"
#include "formats/metadatatree.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>

namespace Nuvra::Document::FileFormat {

struct SaveFacts
{
    double xResolution = 72;
    double yResolution = 72;
    unsigned unit = 2;
    QDateTime created;
    QByteArray make;
    QByteArray model;
    QByteArray author;
    QByteArray copyright;
};

inline constexpr unsigned ExifColorSpaceSRGB = 1;
inline constexpr unsigned ExifColorSpaceUncalibrated = 0xFFFF;

SaveFacts CollectSaveFacts(const shared_ptr<MetaData>& metadata);
// A profile whose description begins with "sRGB"; one without a description is not.
bool DescribesSRGB(const SmartPtr<CMM::cProfile>& profile);
// "IFD0": make, model, orientation 1, the software, the time now, the resolution, artist, copyright.
PContainerNode FirstExifDirectory(const SaveFacts& facts);
// "EXIF": the metadata's "/EXIF" section with the version, the pixel size, the colour space and
// the creation date.
PContainerNode ExifDirectory(
    const shared_ptr<MetaData>& metadata, const SaveFacts& facts, int width, int height, bool sRGB);

} // namespace Nuvra::Document::FileFormat
