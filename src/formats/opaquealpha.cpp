/*
 * Decides whether an alpha channel is opaque all over by asking the channel for its single value
 * and comparing that with the full value of its sample type.
 */
#include "formats/opaquealpha.h"

#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"

namespace Nuvra::Document::FileFormat {

using namespace Nuvra::DataStorage;

bool IsUniformlyOpaque(const DataChannel& alpha, bool doubleCounts)
{
    union {
        unsigned char u8;
        unsigned short u16;
        float f32;
        double f64;
        unsigned char bytes[8];
    } value {};
    if (!alpha.isMonotone(value.bytes))
        return false;
    // isMonotone gets raw bytes, which are read back through the member that matches the channel's
    // type; any other type counts as not opaque.
    switch (alpha.channelType()) {
    case TypeU8:
        return value.u8 == 255;
    case TypeU16:
        return value.u16 == 65535;
    case TypeFloat:
        return value.f32 == 1.0f;
    case TypeDouble:
        return doubleCounts && value.f64 == 1.0;
    default:
        return false;
    }
}

bool HasOpaqueAlpha(const PixelPlane& plane, bool doubleCounts)
{
    const DataChannel* alpha = plane.channelReadOnly(ChAlpha);
    return alpha && IsUniformlyOpaque(*alpha, doubleCounts);
}

} // namespace Nuvra::Document::FileFormat
