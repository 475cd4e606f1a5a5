// The decoders of 24-, 32- and 64-bit integer samples into float planes.

#include "formats/tiff/tiffprocessingimpl.h"

namespace Nuvra::Document::FileFormat {

// Each use emits both the free function and the member that calls it, so other sources can link to
// them without including the template bodies.
#define NUVRA_TIFF_PREVIEW_MEMBER_FLOAT(Accessor)                                                                      \
    template void TiffDecodeWithPreview<Accessor, DataStorage::TypeFloat>(BaseReadWrite&, const TiffImageLayout&,      \
        TiffReadCursor&, DataStorage::ColorSpace, DataStorage::PixelPlane&, DataStorage::PixelPlane&, unsigned,        \
        DataStorage::ProgressData*);                                                                                   \
    template void TiffFileStruct::Processing<Accessor, DataStorage::TypeFloat>(                                        \
        ColorSpace, PixelPlane&, PixelPlane&, unsigned, ProgressData*);

// An accessor needs its line here: without it, a caller that sees only the declaration compiles
// but fails at link time.
NUVRA_TIFF_PREVIEW_MEMBER_FLOAT(LoadArray24)
NUVRA_TIFF_PREVIEW_MEMBER_FLOAT(LoadArray32)
NUVRA_TIFF_PREVIEW_MEMBER_FLOAT(LoadArray64)

} // namespace Nuvra::Document::FileFormat

#undef NUVRA_TIFF_PREVIEW_MEMBER_FLOAT
