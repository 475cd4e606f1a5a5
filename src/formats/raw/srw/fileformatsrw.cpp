/*
 * Probes a device for a Samsung raw file and, separately, builds the SrwFileStruct that reads one.
 */
#include "formats/raw/srw/fileformatsrw.h"

#include "formats/raw/srw/srwfilestruct.h"

#include <QtCore/QIODevice>

namespace Nuvra::Document::FileFormat {

namespace {
constexpr unsigned short MakeTag = 0x010F;
}

bool FileFormatSRW::CanLoadFile(QIODevice* device) const
{
    if (!openForReading(device))
        return false;
    bool known = false;
    try {
        known = tiffWithMakerNote(device, MakeTag, "SAMSUNG");
    } catch (const FileFormatError&) {
        // A malformed file that throws while being probed means no match, not a failed load.
        known = false;
    }
    device->seek(0);
    return known || RefuseUnknownFile();
}

std::unique_ptr<RawFileStruct> FileFormatSRW::makeFile(QIODevice* device) const
{
    return std::make_unique<SrwFileStruct>(device);
}

} // namespace Nuvra::Document::FileFormat
