// Runs the sample unpacker that fits the current directory's depth, then puts the planes upright.

#include "document/fileformat/tiff/tifffilestruct.h"

namespace Nuvra::Document::FileFormat {

void TiffFileStruct::decode(ColorSpace, PixelPlane&, PixelPlane*, unsigned, unsigned, ProgressData*)
{
    throw FileFormatError::translated("Unsupported bit depth!");
}

} // namespace Nuvra::Document::FileFormat
