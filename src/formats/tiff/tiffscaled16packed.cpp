// The reduced-scale decoders of the odd packed widths of 9 to 15 bits into 16-bit planes.

#include "formats/tiff/tiffscaleddecoder.h"

namespace Nuvra::Document::FileFormat {

// Both parameter lists must match the templates in tiffscaleddecoder.h exactly, or the explicit
// instantiation names no template and fails to compile.
#define NUVRA_TIFF_SCALED_MEMBER16(Accessor)                                                                           \
    template void TiffDecodeScaled<Accessor, DataStorage::TypeU16>(BaseReadWrite&, const TiffImageLayout&,             \
        TiffReadCursor&, DataStorage::ColorSpace, DataStorage::PixelPlane&, unsigned, DataStorage::ProgressData*);     \
    template void TiffFileStruct::Processing<Accessor, DataStorage::TypeU16>(                                          \
        ColorSpace, PixelPlane&, unsigned, ProgressData*);

// An accessor may be instantiated for TypeU16 in one source file only; repeating one from
// tiffscaled16.cpp here would break the one-definition rule.
NUVRA_TIFF_SCALED_MEMBER16(LoadArray9pixel)
NUVRA_TIFF_SCALED_MEMBER16(LoadArray11pixel)
NUVRA_TIFF_SCALED_MEMBER16(LoadArray13pixel)
NUVRA_TIFF_SCALED_MEMBER16(LoadArray15pixel)

} // namespace Nuvra::Document::FileFormat

#undef NUVRA_TIFF_SCALED_MEMBER16
