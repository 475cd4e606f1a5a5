// The decoders of samples of 1, 2, 4 and 8 bits into 8-bit planes.

#include "formats/tiff/tiffprocessingimpl.h"

namespace Nuvra::Document::FileFormat {

#define NUVRA_TIFF_PREVIEW_MEMBER(Accessor)                                                                            \
    template void TiffDecodeWithPreview<Accessor, DataStorage::TypeU8>(BaseReadWrite&, const TiffImageLayout&,         \
        TiffReadCursor&, DataStorage::ColorSpace, DataStorage::PixelPlane&, DataStorage::PixelPlane&, unsigned,        \
        DataStorage::ProgressData*);                                                                                   \
    template void TiffFileStruct::Processing<Accessor, DataStorage::TypeU8>(                                           \
        ColorSpace, PixelPlane&, PixelPlane&, unsigned, ProgressData*);

NUVRA_TIFF_PREVIEW_MEMBER(LoadArray8)
NUVRA_TIFF_PREVIEW_MEMBER(LoadArray4pixel)
NUVRA_TIFF_PREVIEW_MEMBER(LoadArray2pixel)
NUVRA_TIFF_PREVIEW_MEMBER(LoadArray1pixel)

} // namespace Nuvra::Document::FileFormat

#undef NUVRA_TIFF_PREVIEW_MEMBER
