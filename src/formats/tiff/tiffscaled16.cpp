// The reduced-scale decoders of samples of 9 to 16 bits into 16-bit planes.

#include "formats/tiff/tiffscaleddecoder.h"

namespace Nuvra::Document::FileFormat {

// TiffDecodeScaled works on a layout and cursor passed in, while Processing takes both from its
// file object and then calls it, so they are instantiated as a pair.
#define NUVRA_TIFF_SCALED_MEMBER16(Accessor)                                                                           \
    template void TiffDecodeScaled<Accessor, DataStorage::TypeU16>(BaseReadWrite&, const TiffImageLayout&,             \
        TiffReadCursor&, DataStorage::ColorSpace, DataStorage::PixelPlane&, unsigned, DataStorage::ProgressData*);     \
    template void TiffFileStruct::Processing<Accessor, DataStorage::TypeU16>(                                          \
        ColorSpace, PixelPlane&, unsigned, ProgressData*);

// The scale stays a run-time argument: an image 10 columns wide at scale 4 keeps columns 0, 4 and
// 8, ceil(10 / 4) = 3.
NUVRA_TIFF_SCALED_MEMBER16(LoadArray16)
NUVRA_TIFF_SCALED_MEMBER16(LoadArray12pixel)
NUVRA_TIFF_SCALED_MEMBER16(LoadArray14pixel)
NUVRA_TIFF_SCALED_MEMBER16(LoadArray10pixel)

} // namespace Nuvra::Document::FileFormat

#undef NUVRA_TIFF_SCALED_MEMBER16
