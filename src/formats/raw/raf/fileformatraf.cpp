/*
 * Recognises a Fujifilm raw file by its leading signature and supplies the RafFileStruct that
 * reads it.
 */
#include "formats/raw/raf/fileformatraf.h"

#include "formats/raw/raf/raffilestruct.h"

#include <QtCore/QIODevice>

namespace Nuvra::Document::FileFormat {

bool FileFormatRaf::CanLoadFile(QIODevice* device) const
{
    if (!openForReading(device))
        return false;
    const bool known = startsWith(device, "FUJIFILM", "FUJIFILM");
    // Rewinds on either result, so the next reader starts at the signature.
    device->seek(0);
    return known || RefuseUnknownFile();
}

std::unique_ptr<RawFileStruct> FileFormatRaf::makeFile(QIODevice* device) const
{
    return std::make_unique<RafFileStruct>(device);
}

} // namespace Nuvra::Document::FileFormat
