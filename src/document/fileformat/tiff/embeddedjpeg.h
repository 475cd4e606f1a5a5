#pragma once

// The size of a JPEG image embedded in another file (a TIFF thumbnail, a maker-note preview), as
// the embedded-image lists need it. Until a JPEG header reader is linked in, the size is reported
// as unknown; the lists then keep the image with a size of 0 x 0.

namespace Nuvra::Document::FileFormat {

class BaseReadWrite;

struct EmbeddedJpegSize
{
    enum class Status {
        Known,
        Unknown, // no header reader available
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
