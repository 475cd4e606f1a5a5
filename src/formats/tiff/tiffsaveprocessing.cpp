/*
 * Compiles the TIFF save templates once for each pair of sample type and packer, so callers can
 * link to SaveProcessing without including its body.
 */
#include "formats/tiff/tiffsaveprocessing.h"

#include "formats/tiff/tiffsavepackers.h"

namespace Nuvra::Document::FileFormat {

// The fourth parameter tells the overloads apart: an unsigned row count writes strips, a
// SizeT<int> writes tiles.
#define NUVRA_TIFF_SAVE(T, Packer)                                                                                     \
    template void TiffFileStruct::SaveProcessing<T, Packer>(                                                           \
        const PixelPlane&, bool, unsigned short, unsigned, ProgressData*);                                             \
    template void TiffFileStruct::SaveProcessing<T, Packer>(                                                           \
        const PixelPlane&, bool, unsigned short, SizeT<int>, ProgressData*);

// The first argument must be the packer's own Element type, or the static_assert in SaveProcessing
// stops the build.
NUVRA_TIFF_SAVE(unsigned char, SaveArray8)
NUVRA_TIFF_SAVE(unsigned char, SaveArray8Lab)
NUVRA_TIFF_SAVE(unsigned short, SaveArray16)
NUVRA_TIFF_SAVE(unsigned short, SaveArray16Lab)
NUVRA_TIFF_SAVE(float, SaveArrayFloat)
NUVRA_TIFF_SAVE(float, SaveArrayFloatLab)

#undef NUVRA_TIFF_SAVE

} // namespace Nuvra::Document::FileFormat
