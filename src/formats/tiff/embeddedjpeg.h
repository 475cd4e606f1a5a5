#pragma once

// The size of a JPEG image embedded in another file (a TIFF thumbnail, a maker-note preview), as
// the embedded-image lists need it, from the stream's frame header (no scan data is decoded). A
// stream whose header cannot be read is reported unreadable, and the lists leave it out.

namespace Nuvra::Document::FileFormat {

class BaseReadWrite;

struct EmbeddedJpegSize
{
    enum class Status {
        Known,
        Unknown, // not asked yet
        Unreadable, // the header is broken: the image is left out
    };
    Status status = Status::Unknown;
    int width = 0;
    int height = 0;
};

// The size of the JPEG stream starting at byte `offset` of the reader's device; the device
// position is kept.
EmbeddedJpegSize ReadEmbeddedJpegSize(BaseReadWrite& reader, unsigned long long offset);

} // namespace Nuvra::Document::FileFormat
