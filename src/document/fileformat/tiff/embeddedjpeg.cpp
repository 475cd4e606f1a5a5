#include "document/fileformat/tiff/embeddedjpeg.h"

namespace Nuvra::Document::FileFormat {

EmbeddedJpegSize ReadEmbeddedJpegSize(BaseReadWrite&, unsigned long long)
{
    return {};
}

} // namespace Nuvra::Document::FileFormat
