#pragma once

// The decode of one TIFF image into a full-size plane and, in the same pass, a preview plane
// reduced by 1, 2, 4 or 8; and the decode straight into one plane reduced by any scale s. These
// are the drivers that every sample layout shares.
//
// The driver reads each strip row or tile once through the installed row codec, unpacks it into
// interleaved pixels of the plane's type, writes it to the image and samples every s-th pixel of
// every s-th row into the preview. It is one template over the sample accessor (how stored samples
// are read, tiffsamples.h) and the target channel type; members for wider samples are added as
// accessor classes with their own unpacking steps (TiffUnpackSteps) and target traits.
//
// The directory values arrive untrusted: the driver never reads outside its buffers or outside the
// offsets table and refuses a geometry it cannot walk (sizes beyond the plane coordinates, tiles
// whose sides are 0 or not multiples of 16, blocks beyond what the codec interface can ask for)
// with "Read error!", like a seek that fails or a codec that delivers less than a whole row or
// tile. A short row or tile is never stored: the pixels it would have filled keep the zeros of the
// new planes. The caller's planes are replaced by the new zeroed planes before anything is read;
// Alpha is filled opaque at the end when the image has no alpha sample.

#include "base/types.h"
#include "formats/rgbstruct.h"

#include <cstdint>
#include <span>

namespace Nuvra::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Nuvra::DataStorage

namespace Nuvra::Document::FileFormat {

class BaseReadWrite;

// The values of the current image file directory that the decode reads.
struct TiffImageLayout
{
    unsigned width = 0;
    unsigned height = 0;
    unsigned bitsPerSample = 8;
    unsigned samplesPerPixel = 1;
    int photometric = 1;
    int predictor = 1;
    int planarConfiguration = 1;
    int sampleFormat = 1;
    // The first ExtraSamples value (0 unspecified, 1 associated, 2 unassociated alpha); -1 without.
    int extraSample = -1;
    bool tiled = false;
    unsigned tileWidth = 0;
    unsigned tileLength = 0;
    unsigned tileDepth = 1;
    unsigned rowsPerStrip = 0;
    // Strip or tile offsets, the blocks of sample plane 0 first, then plane 1 and so on.
    std::span<const std::uint32_t> offsets;
    std::span<const RGBstruct<unsigned short>> colorMap;
};

// Where the reading stands: the next entry of the offsets table and the rows read of the strip.
struct TiffReadCursor
{
    unsigned nextBlock = 0;
    unsigned rowsInStrip = 0;
};

// Decodes the image into `image` and `preview` (replaced first), both of channel type Target with
// the standard channels of `space` plus Alpha and no profile; the preview's step is
// TiffFileStruct::PreviewStep. Throws FileFormatError: "Read error!"
// as above, "Canceled by user" after the row or tile during which `progress` was cancelled.
template <class Accessor, DataStorage::ChannelType Target>
void TiffDecodeWithPreview(BaseReadWrite& io, const TiffImageLayout& layout, TiffReadCursor& cursor,
    DataStorage::ColorSpace space, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
    unsigned previewSize, DataStorage::ProgressData* progress);

// Decodes the image into `image` (replaced first) reduced by `scale` (0 counts as 1):
// ceil(W / s) x ceil(H / s) pixels of channel type Target, pixel (x, y) being the image's pixel
// (x * s, y * s), with the standard channels of `space` plus Alpha and no profile. Rows and pixels
// that are not taken are not unpacked, and nothing below the last taken row is read. Failures as
// TiffDecodeWithPreview; the rows or tiles stored before one stay in the plane.
template <class Accessor, DataStorage::ChannelType Target>
void TiffDecodeScaled(BaseReadWrite& io, const TiffImageLayout& layout, TiffReadCursor& cursor,
    DataStorage::ColorSpace space, DataStorage::PixelPlane& image, unsigned scale, DataStorage::ProgressData* progress);

} // namespace Nuvra::Document::FileFormat
