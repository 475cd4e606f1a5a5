// The reduced-scale decoders of 24-, 32- and 64-bit integer samples into float planes.

#include "formats/tiff/tiffscaleddecoder.h"

namespace Nuvra::Document::FileFormat {

#define NUVRA_TIFF_SCALED_MEMBER_FLOAT(Accessor)                                                                       \
    template void TiffDecodeScaled<Accessor, DataStorage::TypeFloat>(BaseReadWrite&, const TiffImageLayout&,           \
        TiffReadCursor&, DataStorage::ColorSpace, DataStorage::PixelPlane&, unsigned, DataStorage::ProgressData*);     \
    template void TiffFileStruct::Processing<Accessor, DataStorage::TypeFloat>(                                        \
        ColorSpace, PixelPlane&, unsigned, ProgressData*);

NUVRA_TIFF_SCALED_MEMBER_FLOAT(LoadArray24)
NUVRA_TIFF_SCALED_MEMBER_FLOAT(LoadArray32)
NUVRA_TIFF_SCALED_MEMBER_FLOAT(LoadArray64)

} // namespace Nuvra::Document::FileFormat

#undef NUVRA_TIFF_SCALED_MEMBER_FLOAT
