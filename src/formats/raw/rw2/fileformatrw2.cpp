/*
 * Accepts a device by either of two byte-order signatures and hands it to a new Rw2FileStruct for
 * reading.
 */
#include "formats/raw/rw2/fileformatrw2.h"

#include "formats/raw/rw2/rw2filestruct.h"

namespace Nuvra::Document::FileFormat {

bool FileFormatRw2::CanLoadFile(QIODevice* device) const
{
    if (!openForReading(device))
        return false;
    // The explicit length keeps the NUL bytes inside each signature.
    static const QByteArray little("IIU\0", 4);
    static const QByteArray big("MM\0U", 4);
    return startsWith(device, little, big) || RefuseUnknownFile();
}

std::unique_ptr<RawFileStruct> FileFormatRw2::makeFile(QIODevice* device) const
{
    return std::make_unique<Rw2FileStruct>(device);
}

} // namespace Nuvra::Document::FileFormat
