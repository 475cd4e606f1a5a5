// The reduced-scale decoders of 32- and 64-bit floating-point samples into float planes.

#include "formats/tiff/tiffscaleddecoder.h"

namespace Nuvra::Document::FileFormat {

#define NUVRA_TIFF_SCALED_MEMBER_FLOAT(Accessor)                                                                       \
    template void TiffDecodeScaled<Accessor, DataStorage::TypeFloat>(BaseReadWrite&, const TiffImageLayout&,           \
        TiffReadCursor&, DataStorage::ColorSpace, DataStorage::PixelPlane&, unsigned, DataStorage::ProgressData*);     \
    template void TiffFileStruct::Processing<Accessor, DataStorage::TypeFloat>(                                        \
        ColorSpace, PixelPlane&, unsigned, ProgressData*);

NUVRA_TIFF_SCALED_MEMBER_FLOAT(LoadArrayFloat)
NUVRA_TIFF_SCALED_MEMBER_FLOAT(LoadArrayDbl)

} // namespace Nuvra::Document::FileFormat

#undef NUVRA_TIFF_SCALED_MEMBER_FLOAT
