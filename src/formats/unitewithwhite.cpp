/*
 * Flattens a pixel plane onto white, so that it looks the same with its Alpha gone. The plane's
 * entry point picks the channels to change, brings Alpha to the element type of each, and hands
 * the pair to a template that works tile by tile through the overWhite overload of that type.
 * Alpha is read throughout and dropped at the end.
 */
#include "datastorage/tiles/datachannel.h"
#include "formats/fileformatbase.h"
#include "formats/opaquealpha.h"

#include <memory>

namespace Nuvra::Document::FileFormat {

using namespace Nuvra::DataStorage;

namespace {

// The composite of one element over white; full alpha leaves the element as it is.
inline unsigned char overWhite(unsigned char c, unsigned char a)
{
    // The division cuts off the fraction: c = 100 with a = 128 gives 12800 / 255 = 50, plus 127,
    // so 177. The sum cannot pass 255, since the first term is at most a.
    return static_cast<unsigned char>((unsigned(c) * a) / 255u + (255u - a));
}

inline unsigned short overWhite(unsigned short c, unsigned short a)
{
    // The cast to uint32_t is needed: 65535 * 65535 fits in 32 unsigned bits but overflows the int
    // that two shorts are promoted to.
    return static_cast<unsigned short>((uint32_t(c) * a) / 65535u + (65535u - a));
}

inline float overWhite(float c, float a)
{
    return c * a + (1.0f - a);
}

inline double overWhite(double c, double a)
{
    return c * a + (1.0 - a);
}

// The primary template serves float and double, where 1 is opaque; an integer type needs a
// specialisation with its largest value.
template <class T> constexpr T FullAlpha = T(1);
template <> constexpr unsigned char FullAlpha<unsigned char> = 255;
template <> constexpr unsigned short FullAlpha<unsigned short> = 65535;

// One colour channel against an Alpha channel of the same element type, tile by tile; tiles
// whose Alpha is uniformly opaque are not touched.
template <class T> void applyAlpha(DataChannel& channel, const DataChannel& alpha)
{
    // One index addresses both channels, so they must share the same tile layout.
    for (int tile = 0; tile < channel.tileCount(); ++tile) {
        // The uniform value is tested before the tile is opened for writing, so an opaque tile
        // costs no write access.
        if (alpha.isTileMonotone(tile)) {
            T value {};
            alpha.getTileMonotoneValue(tile, &value);
            if (value == FullAlpha<T>)
                continue;
        }
        DataChannel::TileReadOnly a(&alpha, tile);
        DataChannel::TileReadWrite c(&channel, tile, DataChannel::TileReadWrite::QuickProbe);
        const T* alphas = static_cast<const T*>(a.data());
        T* values = static_cast<T*>(c.data());
        for (int i = 0; i < TileElements; ++i)
            values[i] = overWhite(values[i], alphas[i]);
    }
}

} // namespace

void FileFormatBase::UniteWithWhite(PixelPlane& plane)
{
    const DataChannel* alpha = plane.channelReadOnly(ChAlpha);
    if (!alpha)
        return;
    ChannelSet targets = plane.channelSet(FilterColor | FilterExtra);
    // Alpha must not be composited against itself: the loop still reads it for the channels that
    // follow.
    targets.removeChannel(ChAlpha);
    for (Channel code : targets) {
        DataChannel* channel = plane.channelReadWrite(code);
        const int type = channel->channelType();
        if (!isNumericType(type))
            continue;
        // An Alpha of another element type is read converted, never reinterpreted.
        std::unique_ptr<DataChannel> converted;
        if (alpha->channelType() != type)
            converted = std::make_unique<DataChannel>(*alpha, type);
        const DataChannel& alphaOfType = converted ? *converted : *alpha;
        switch (type) {
        case TypeU8:
            applyAlpha<unsigned char>(*channel, alphaOfType);
            break;
        case TypeU16:
            applyAlpha<unsigned short>(*channel, alphaOfType);
            break;
        case TypeFloat:
            applyAlpha<float>(*channel, alphaOfType);
            break;
        // Elements are read as double here, so a further type let through by isNumericType needs
        // its own case above.
        default:
            applyAlpha<double>(*channel, alphaOfType);
            break;
        }
    }
    // This comes last because alpha points into the plane and is read until the loop ends.
    plane.dropChannel(ChAlpha);
}

} // namespace Nuvra::Document::FileFormat
