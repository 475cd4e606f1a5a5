/*
 * Recognises the format by probing the TIFF directories for the maker's name and a maker note,
 * treating a format error as "not this format", and creates the file structure that does the
 * reading.
 */
#include "formats/raw/nef/fileformatnef.h"

#include "formats/raw/nef/neffilestruct.h"

#include <QtCore/QIODevice>

namespace Nuvra::Document::FileFormat {

namespace {
constexpr unsigned short MakeTag = 0x010F;
}

bool FileFormatNef::CanLoadFile(QIODevice* device) const
{
    if (!openForReading(device))
        return false;
    bool known = false;
    try {
        known = tiffWithMakerNote(device, MakeTag, "NIKON");
    } catch (const FileFormatError&) {
        known = false;
    }
    // The probe moves the read position, so it is reset whatever the outcome.
    device->seek(0);
    return known || RefuseUnknownFile();
}

std::unique_ptr<RawFileStruct> FileFormatNef::makeFile(QIODevice* device) const
{
    return std::make_unique<NefFileStruct>(device);
}

} // namespace Nuvra::Document::FileFormat
