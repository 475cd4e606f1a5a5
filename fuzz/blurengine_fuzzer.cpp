// Drives the motion and radial blur engines with planes, regions and parameters taken from the
// input: every size, angle, strength, centre and region shape must stay inside the engines' grids.

#include "datastorage/plane/planeops.h"
#include "filtercores/motion/blurmotioncore.h"
#include "filtercores/motion/blurradialcore.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::Filters;

namespace {

// Reads fixed-size values from the front of the input; zeros once it runs out.
struct Reader
{
    const std::uint8_t* data;
    size_t size;

    template <class T> T take()
    {
        T v {};
        const size_t n = std::min(size, sizeof(T));
        std::memcpy(&v, data, n);
        data += n;
        size -= n;
        return v;
    }
};

constexpr int MaxSide = 96;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    Reader in { data, size };
    const int width = 1 + in.take<std::uint8_t>() % MaxSide;
    const int height = 1 + in.take<std::uint8_t>() % MaxSide;
    const std::uint8_t kind = in.take<std::uint8_t>();
    const ChannelType types[3] = { TypeU8, TypeU16, TypeFloat };
    const ChannelType type = types[kind % 3];
    const ChannelSet sets[3] = { { ChRed, ChGreen, ChBlue, ChAlpha }, { ChRed, ChGreen, ChBlue }, { ChGray } };
    const ChannelSet set = sets[(kind / 3) % 3];
    PixelPlane src(set, type, SizeT<int>(width, height));
    const PixelFormat format(set, type);
    std::vector<std::uint8_t> pixels(
        size_t(width) * size_t(height) * size_t(format.count()) * size_t(elementSize(type)));
    for (std::uint8_t& b : pixels)
        b = in.take<std::uint8_t>();
    if (type == TypeFloat) // keep floats finite: NaN samples are a separate matter
        for (size_t i = 0; i + 4 <= pixels.size(); i += 4)
            pixels[i + 3] &= 0x3f;
    setData(src, src.rect(), pixels.data(),
        unsigned(size_t(width) * size_t(format.count()) * size_t(elementSize(type))), format);

    tRegion<int> region;
    const int rects = in.take<std::uint8_t>() % 4;
    for (int i = 0; i < rects; ++i) {
        const int l = in.take<std::int8_t>(), t = in.take<std::int8_t>();
        const int w = in.take<std::uint8_t>() % (MaxSide + 8), h = in.take<std::uint8_t>() % (MaxSide + 8);
        region.Include(RectT<int>(l, t, l + w, t + h));
    }

    BlurMotionParams::sParams motion;
    motion.Angle = in.take<std::int32_t>();
    motion.Distance = in.take<std::int32_t>();
    const int level = in.take<std::uint8_t>() % 5;
    PixelPlane dst(set, type, src.size());
    BlurMotionCore(src, dst, region, level, motion, nullptr, 1);

    BlurRadialParams::sParams radial;
    radial.AmountDark = in.take<std::int32_t>();
    radial.AmountLight = in.take<std::int32_t>();
    radial.ZoomMode = (in.take<std::uint8_t>() & 1) != 0;
    radial.Center.x = in.take<double>();
    radial.Center.y = in.take<double>();
    const SizeT<int> imageSize(1 + in.take<std::uint16_t>() % 400, 1 + in.take<std::uint16_t>() % 400);
    const PointT<int> origin(in.take<std::int8_t>(), in.take<std::int8_t>());
    const int shift = in.take<std::uint8_t>() % 4;
    // The kind's top bit sends every rectangle down the tiled path, which normally starts at 5
    // megapixels.
    Detail::setRadialLargeArea((kind & 0x80) != 0 ? 1 : RadialLargeArea);
    PixelPlane dst2(set, type, src.size());
    BlurRadialCore(src, dst2, region, shift, radial, nullptr, imageSize, origin, 1);
    return 0;
}
