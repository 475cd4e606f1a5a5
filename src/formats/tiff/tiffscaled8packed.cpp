// The reduced-scale decoders of samples of 3, 5, 6 and 7 bits, which cross byte boundaries, into 8-bit planes.

#include "formats/tiff/tiffscaleddecoder.h"

namespace Nuvra::Document::FileFormat {

// One macro line emits the free function and the member that calls it, so a further accessor needs
// only its own line below.
#define NUVRA_TIFF_SCALED_MEMBER(Accessor)                                                                             \
    template void TiffDecodeScaled<Accessor, DataStorage::TypeU8>(BaseReadWrite&, const TiffImageLayout&,              \
        TiffReadCursor&, DataStorage::ColorSpace, DataStorage::PixelPlane&, unsigned, DataStorage::ProgressData*);     \
    template void TiffFileStruct::Processing<Accessor, DataStorage::TypeU8>(                                           \
        ColorSpace, PixelPlane&, unsigned, ProgressData*);

// At scale 40, a 16-column tile starting at column 16 has the empty span ceil(16 / 40) = 1 to
// ceil(32 / 40) = 1, so it is skipped.
NUVRA_TIFF_SCALED_MEMBER(LoadArray7pixel)
NUVRA_TIFF_SCALED_MEMBER(LoadArray6pixel)
NUVRA_TIFF_SCALED_MEMBER(LoadArray5pixel)
NUVRA_TIFF_SCALED_MEMBER(LoadArray3pixel)

} // namespace Nuvra::Document::FileFormat

#undef NUVRA_TIFF_SCALED_MEMBER
