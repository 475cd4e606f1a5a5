/*
 * Recognises a file by its opening signature, rewinding the opened device whether or not it
 * matches, and hands the shared raw pipeline a new OrfFileStruct over the device.
 */
#include "formats/raw/orf/fileformatorf.h"

#include "formats/raw/orf/orffilestruct.h"

#include <QtCore/QIODevice>

namespace Nuvra::Document::FileFormat {

bool FileFormatOrf::CanLoadFile(QIODevice* device) const
{
    if (!openForReading(device))
        return false;
    const bool known = startsWith(device, "IIRO", "MMOR") || startsWith(device, "IIRS", "MMSR");
    device->seek(0);
    return known || RefuseUnknownFile();
}

std::unique_ptr<RawFileStruct> FileFormatOrf::makeFile(QIODevice* device) const
{
    return std::make_unique<OrfFileStruct>(device);
}

} // namespace Nuvra::Document::FileFormat
