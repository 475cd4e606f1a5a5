// The decoders of samples of 3, 5, 6 and 7 bits, which cross byte boundaries, into 8-bit planes.

#include "formats/tiff/tiffprocessingimpl.h"

namespace Nuvra::Document::FileFormat {

#define NUVRA_TIFF_PREVIEW_MEMBER(Accessor)                                                                            \
    template void TiffDecodeWithPreview<Accessor, DataStorage::TypeU8>(BaseReadWrite&, const TiffImageLayout&,         \
        TiffReadCursor&, DataStorage::ColorSpace, DataStorage::PixelPlane&, DataStorage::PixelPlane&, unsigned,        \
        DataStorage::ProgressData*);                                                                                   \
    template void TiffFileStruct::Processing<Accessor, DataStorage::TypeU8>(                                           \
        ColorSpace, PixelPlane&, PixelPlane&, unsigned, ProgressData*);

NUVRA_TIFF_PREVIEW_MEMBER(LoadArray7pixel)
NUVRA_TIFF_PREVIEW_MEMBER(LoadArray6pixel)
NUVRA_TIFF_PREVIEW_MEMBER(LoadArray5pixel)
NUVRA_TIFF_PREVIEW_MEMBER(LoadArray3pixel)

} // namespace Nuvra::Document::FileFormat

#undef NUVRA_TIFF_PREVIEW_MEMBER
