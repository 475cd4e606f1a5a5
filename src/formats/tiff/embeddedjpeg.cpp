/*
 * Learns the width and height of a JPEG stream inside a larger file by parsing its header through
 * the shared reader, and reports it unreadable unless both come out positive.
 */
#include "formats/tiff/embeddedjpeg.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"
#include "formats/jpeg/jpegfilestruct.h"

#include <algorithm>
#include <limits>

namespace Nuvra::Document::FileFormat {

EmbeddedJpegSize ReadEmbeddedJpegSize(BaseReadWrite& reader, unsigned long long offset)
{
    EmbeddedJpegSize size;
    size.status = EmbeddedJpegSize::Status::Unreadable;
    const long long kept = reader.Position();
    // JpegFileStruct takes the offset as unsigned, so one beyond that range is refused here
    // instead of being cut by the cast.
    if (offset < static_cast<unsigned long long>(std::max(reader.Size(), 0LL))
        && offset <= std::numeric_limits<unsigned>::max()) {
        try {
            // The frame header is found by libjpeg's marker scan; no scan data is decoded.
            JpegFileStruct jpeg(&reader, static_cast<unsigned>(offset));
            if (jpeg.ReadHeader(true, false) == JPEG_HEADER_OK && jpeg.Width() > 0 && jpeg.Height() > 0) {
                size.status = EmbeddedJpegSize::Status::Known;
                size.width = static_cast<int>(jpeg.Width());
                size.height = static_cast<int>(jpeg.Height());
            }
        } catch (const FileFormatError&) {
        }
    }
    // Reached after a caught FileFormatError too, so a broken stream also leaves the reader where
    // it was.
    reader.Seek(static_cast<unsigned long long>(std::max(kept, 0LL)));
    return size;
}

} // namespace Nuvra::Document::FileFormat
