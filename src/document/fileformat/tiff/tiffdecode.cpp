// Runs the sample unpacker that fits the current directory's depth, then puts the planes upright.

#include "document/fileformat/raw/camerasensor.h"
#include "document/fileformat/tiff/tifffilestruct.h"
#include "document/fileformat/tiff/tiffsamples.h"
#include "document/fileformat/tiff/tiffwidesamples.h"

#include "datastorage/plane/planeops.h"

#include <vector>

namespace Nuvra::Document::FileFormat {

namespace {

// Pixel (x * scale, y * scale) of every block, top left first.
void keepEveryScaleth(PixelPlane& image, unsigned scale)
{
    const int step = int(scale);
    const SizeT<int> size((image.width() + step - 1) / step, (image.height() + step - 1) / step);
    const DataStorage::PixelFormat format = image.pixelFormat(DataStorage::FilterAll);
    const std::size_t pixelBytes = std::size_t(format.pixelSize());
    PixelPlane reduced(format, size, image.profile());
    std::vector<unsigned char> row(std::size_t(image.width()) * pixelBytes);
    std::vector<unsigned char> kept(std::size_t(size.width) * pixelBytes);
    for (int y = 0; y < size.height; ++y) {
        DataStorage::getData(image, DataStorage::RectT<int>(0, y * step, image.width(), y * step + 1), row.data(),
            unsigned(row.size()), format);
        for (int x = 0; x < size.width; ++x)
            std::copy_n(
                row.data() + std::size_t(x) * step * pixelBytes, pixelBytes, kept.data() + std::size_t(x) * pixelBytes);
        DataStorage::setData(
            reduced, DataStorage::RectT<int>(0, y, size.width, y + 1), kept.data(), unsigned(kept.size()), format);
    }
    image.swap(reduced);
}

} // namespace

void TiffFileStruct::decode(ColorSpace space, PixelPlane& image, PixelPlane* preview, unsigned previewSize,
    unsigned scale, ProgressData* progress)
{
    // Without a preview the decode still fills one, at the smallest step (previewSize 0).
    PixelPlane unused;
    PixelPlane& small = preview ? *preview : unused;
    const unsigned size = preview ? previewSize : 0;
    using DataStorage::TypeFloat;
    using DataStorage::TypeU16;
    using DataStorage::TypeU8;
    const bool floating = sampleFormat == 3;
    switch (bitsPerSample) {
    case 1:
        Processing<LoadArray1pixel, TypeU8>(space, image, small, size, progress);
        break;
    case 2:
        Processing<LoadArray2pixel, TypeU8>(space, image, small, size, progress);
        break;
    case 3:
        Processing<LoadArray3pixel, TypeU8>(space, image, small, size, progress);
        break;
    case 4:
        Processing<LoadArray4pixel, TypeU8>(space, image, small, size, progress);
        break;
    case 5:
        Processing<LoadArray5pixel, TypeU8>(space, image, small, size, progress);
        break;
    case 6:
        Processing<LoadArray6pixel, TypeU8>(space, image, small, size, progress);
        break;
    case 7:
        Processing<LoadArray7pixel, TypeU8>(space, image, small, size, progress);
        break;
    case 8:
        Processing<LoadArray8, TypeU8>(space, image, small, size, progress);
        break;
    case 9:
        Processing<LoadArray9pixel, TypeU16>(space, image, small, size, progress);
        break;
    case 10:
        Processing<LoadArray10pixel, TypeU16>(space, image, small, size, progress);
        break;
    case 11:
        Processing<LoadArray11pixel, TypeU16>(space, image, small, size, progress);
        break;
    case 12:
        Processing<LoadArray12pixel, TypeU16>(space, image, small, size, progress);
        break;
    case 13:
        Processing<LoadArray13pixel, TypeU16>(space, image, small, size, progress);
        break;
    case 14:
        Processing<LoadArray14pixel, TypeU16>(space, image, small, size, progress);
        break;
    case 15:
        Processing<LoadArray15pixel, TypeU16>(space, image, small, size, progress);
        break;
    case 16:
        if (floating)
            Processing<LoadArrayFloat16, TypeFloat>(space, image, small, size, progress);
        else
            Processing<LoadArray16, TypeU16>(space, image, small, size, progress);
        break;
    case 24:
        if (floating)
            Processing<LoadArrayFloat24, TypeFloat>(space, image, small, size, progress);
        else
            Processing<LoadArray24, TypeFloat>(space, image, small, size, progress);
        break;
    case 32:
        if (floating)
            Processing<LoadArrayFloat, TypeFloat>(space, image, small, size, progress);
        else
            Processing<LoadArray32, TypeFloat>(space, image, small, size, progress);
        break;
    case 64:
        if (floating)
            Processing<LoadArrayDbl, TypeFloat>(space, image, small, size, progress);
        else
            Processing<LoadArray64, TypeFloat>(space, image, small, size, progress);
        break;
    default:
        throw FileFormatError::translated("Unsupported bit depth!");
    }
    if (!preview && scale > 1)
        keepEveryScaleth(image, scale);
    const auto upright = static_cast<unsigned short>(orientation);
    CameraSensor::Rotate(image, upright);
    if (preview)
        CameraSensor::Rotate(*preview, upright);
}

} // namespace Nuvra::Document::FileFormat
