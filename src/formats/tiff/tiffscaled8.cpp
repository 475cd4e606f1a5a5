// The reduced-scale decoders of samples of 1, 2, 4 and 8 bits into 8-bit planes.

#include "formats/tiff/tiffscaleddecoder.h"

namespace Nuvra::Document::FileFormat {

// With the target fixed at TypeU8, the accessor alone varies, and the layout chooses strips or
// tiles at run time.
#define NUVRA_TIFF_SCALED_MEMBER(Accessor)                                                                             \
    template void TiffDecodeScaled<Accessor, DataStorage::TypeU8>(BaseReadWrite&, const TiffImageLayout&,              \
        TiffReadCursor&, DataStorage::ColorSpace, DataStorage::PixelPlane&, unsigned, DataStorage::ProgressData*);     \
    template void TiffFileStruct::Processing<Accessor, DataStorage::TypeU8>(                                           \
        ColorSpace, PixelPlane&, unsigned, ProgressData*);

// In 16-column tiles at scale 3, the second tile gives reduced columns ceil(16 / 3) = 6 up to
// ceil(32 / 3) = 11, starting 2 columns into the tile.
NUVRA_TIFF_SCALED_MEMBER(LoadArray8)
NUVRA_TIFF_SCALED_MEMBER(LoadArray4pixel)
NUVRA_TIFF_SCALED_MEMBER(LoadArray2pixel)
NUVRA_TIFF_SCALED_MEMBER(LoadArray1pixel)

} // namespace Nuvra::Document::FileFormat

#undef NUVRA_TIFF_SCALED_MEMBER
