/*
 * Recognises a Pentax raw file by its model text and maker note, and creates the PefFileStruct
 * that reads it.
 */
#include "formats/raw/pef/fileformatpef.h"

#include "formats/raw/pef/peffilestruct.h"

#include <QtCore/QIODevice>

namespace Nuvra::Document::FileFormat {

namespace {
constexpr unsigned short ModelTag = 0x0110;
}

bool FileFormatPef::CanLoadFile(QIODevice* device) const
{
    if (!openForReading(device))
        return false;
    bool known = false;
    try {
        known = tiffWithMakerNote(device, ModelTag, "PENTAX");
    } catch (const FileFormatError&) {
        known = false;
    }
    // Rewinds after a match, a mismatch or a FileFormatError, since the check reads from the
    // device.
    device->seek(0);
    return known || RefuseUnknownFile();
}

std::unique_ptr<RawFileStruct> FileFormatPef::makeFile(QIODevice* device) const
{
    return std::make_unique<PefFileStruct>(device);
}

} // namespace Nuvra::Document::FileFormat
