// Runs the sample unpacker that fits the current directory's depth, then puts the planes upright.

#include "formats/raw/camerasensor.h"
#include "formats/tiff/tifffilestruct.h"
#include "formats/tiff/tiffsamples.h"
#include "formats/tiff/tiffwidesamples.h"

namespace Nuvra::Document::FileFormat {

namespace {

// Calls visit.template operator()<Accessor, Target>() for the member of the sample depth and
// format (`floating`: SampleFormat 3).
template <class Visit> void withMember(unsigned bitsPerSample, bool floating, Visit&& visit)
{
    using DataStorage::TypeFloat;
    using DataStorage::TypeU16;
    using DataStorage::TypeU8;
    // Only 16, 24, 32 and 64 bits look at floating. Other depths unpack as integers regardless, so
    // the directory has to pass checkCodec() first, which refuses floating samples there.
    switch (bitsPerSample) {
    case 1:
        return visit.template operator()<LoadArray1pixel, TypeU8>();
    case 2:
        return visit.template operator()<LoadArray2pixel, TypeU8>();
    case 3:
        return visit.template operator()<LoadArray3pixel, TypeU8>();
    case 4:
        return visit.template operator()<LoadArray4pixel, TypeU8>();
    case 5:
        return visit.template operator()<LoadArray5pixel, TypeU8>();
    case 6:
        return visit.template operator()<LoadArray6pixel, TypeU8>();
    case 7:
        return visit.template operator()<LoadArray7pixel, TypeU8>();
    case 8:
        return visit.template operator()<LoadArray8, TypeU8>();
    case 9:
        // Nine bits reach 511, more than a byte holds, so the target widens to 16 bits from here.
        return visit.template operator()<LoadArray9pixel, TypeU16>();
    case 10:
        return visit.template operator()<LoadArray10pixel, TypeU16>();
    case 11:
        return visit.template operator()<LoadArray11pixel, TypeU16>();
    case 12:
        return visit.template operator()<LoadArray12pixel, TypeU16>();
    case 13:
        return visit.template operator()<LoadArray13pixel, TypeU16>();
    case 14:
        return visit.template operator()<LoadArray14pixel, TypeU16>();
    case 15:
        return visit.template operator()<LoadArray15pixel, TypeU16>();
    case 16:
        // At this depth the format also decides the channel type: integers stay integers, floating
        // samples need float channels.
        if (floating)
            return visit.template operator()<LoadArrayFloat16, TypeFloat>();
        return visit.template operator()<LoadArray16, TypeU16>();
    case 24:
        if (floating)
            return visit.template operator()<LoadArrayFloat24, TypeFloat>();
        // From 24 bits up integers land in float channels too, so floating selects the accessor
        // but not the target.
        return visit.template operator()<LoadArray24, TypeFloat>();
    case 32:
        if (floating)
            return visit.template operator()<LoadArrayFloat, TypeFloat>();
        return visit.template operator()<LoadArray32, TypeFloat>();
    case 64:
        if (floating)
            return visit.template operator()<LoadArrayDbl, TypeFloat>();
        return visit.template operator()<LoadArray64, TypeFloat>();
    default:
        // Depths without a case, such as 0, 17 or 48, end here before the planes are touched.
        throw FileFormatError::translated("Unsupported bit depth!");
    }
}

} // namespace

// Works in two stages: withMember() turns depth and sample format into template arguments for the
// matching Processing overload, then the orientation is applied to the finished planes. An
// exception from the first stage skips the rotation.
void TiffFileStruct::decode(ColorSpace space, PixelPlane& image, PixelPlane* preview, unsigned previewSize,
    unsigned scale, ProgressData* progress)
{
    // Without a preview the image is decoded straight at its scale; at 1 that is the plain decode.
    withMember(bitsPerSample, sampleFormat == 3, [&]<class Accessor, ChannelType Target>() {
        // previewSize counts only with a preview and scale only without one, so a scale passed
        // along with a preview is ignored.
        if (preview)
            Processing<Accessor, Target>(space, image, *preview, previewSize, progress);
        else
            Processing<Accessor, Target>(space, image, scale, progress);
    });
    const auto upright = static_cast<unsigned short>(orientation);
    CameraSensor::Rotate(image, upright);
    // The preview takes the same turn as the image, so the two keep matching.
    if (preview)
        CameraSensor::Rotate(*preview, upright);
}

} // namespace Nuvra::Document::FileFormat
