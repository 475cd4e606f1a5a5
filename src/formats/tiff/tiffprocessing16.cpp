// The decoders of samples of 9 to 16 bits into 16-bit planes.

#include "formats/tiff/tiffprocessingimpl.h"

namespace Nuvra::Document::FileFormat {

#define NUVRA_TIFF_PREVIEW_MEMBER16(Accessor)                                                                          \
    template void TiffDecodeWithPreview<Accessor, DataStorage::TypeU16>(BaseReadWrite&, const TiffImageLayout&,        \
        TiffReadCursor&, DataStorage::ColorSpace, DataStorage::PixelPlane&, DataStorage::PixelPlane&, unsigned,        \
        DataStorage::ProgressData*);                                                                                   \
    template void TiffFileStruct::Processing<Accessor, DataStorage::TypeU16>(                                          \
        ColorSpace, PixelPlane&, PixelPlane&, unsigned, ProgressData*);

NUVRA_TIFF_PREVIEW_MEMBER16(LoadArray16)
NUVRA_TIFF_PREVIEW_MEMBER16(LoadArray12pixel)
NUVRA_TIFF_PREVIEW_MEMBER16(LoadArray14pixel)
NUVRA_TIFF_PREVIEW_MEMBER16(LoadArray10pixel)

} // namespace Nuvra::Document::FileFormat

#undef NUVRA_TIFF_PREVIEW_MEMBER16
