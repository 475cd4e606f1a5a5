#include "filtercores/framework/converttoy.h"

#include "datastorage/processing/tilewalk.h"
#include "datastorage/tiles/channelcursors.h"

#include <array>
#include <cmath>
#include <type_traits>

namespace Nuvra {

using namespace Nuvra::DataStorage;

namespace {

template <class T> struct SampleScale
{
    static constexpr float factor = 1.0f;
    static constexpr int full = 255;
};
template <> struct SampleScale<unsigned short>
{
    static constexpr float factor = ConvertToYScaleU16;
    static constexpr int full = 65535;
};
template <> struct SampleScale<float>
{
    static constexpr float factor = ConvertToYScaleFloat;
};
template <> struct SampleScale<double>
{
    static constexpr float factor = ConvertToYScaleFloat;
};

constexpr float WR = 0.299f, WG = 0.587f, WB = 0.114f;

// Rounded half away from zero and limited to a byte; NaN gives 0.
inline unsigned char toByte(float v)
{
    const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
    if (!(r >= 1.0f))
        return 0;
    return r >= 255.0f ? 255 : (unsigned char)(r);
}

template <class T> float rgbLuma(T r, T g, T b)
{
    if constexpr (std::is_same_v<T, double>)
        return float((r * double(WR) + g * double(WG)) + b * double(WB));
    else
        return (float(r) * WR + float(g) * WG) + float(b) * WB;
}

template <class T> float cmykLuma(T c, T m, T y, T k)
{
    if constexpr (std::is_integral_v<T>) {
        constexpr int F = SampleScale<T>::full;
        const float dark = float(F - int(k)) / float(F);
        return dark * ((float(F - int(c)) * WR + float(F - int(m)) * WG) + float(F - int(y)) * WB);
    } else if constexpr (std::is_same_v<T, float>) {
        return (1.0f - k) * (((1.0f - c) * WR + (1.0f - m) * WG) + (1.0f - y) * WB);
    } else {
        const float dark = float(1.0 - k);
        const float sum = float(((1.0 - c) * double(WR) + (1.0 - m) * double(WG)) + (1.0 - y) * double(WB));
        return dark * sum;
    }
}

template <class T>
void convertToY(const RectT<int>& rect, ProgressData* progress, const PixelPlane& plane, DataChannel& result)
{
    const ChannelSet colours = plane.channelSet(FilterColor);
    const ColorSpace space = colours.colorSpace();
    if (space != CsGray && space != CsRGB && space != CsCMYK && space != CsLab)
        return;
    std::array<RODataChannelPositionHolder, 4> in;
    int count = 0;
    for (Channel c : colours)
        if (count < 4)
            in[size_t(count++)].setChannel(plane.channelReadOnly(c));
    RWDataChannelPositionHolder out(&result);
    const float scale = SampleScale<T>::factor;
    iterateByTiles<ProgressIsolation>(rect, progress, [&](const PointT<int>& tile, const RectT<int>& part) {
        out.prepare(tile);
        for (int i = 0; i < count; ++i)
            in[size_t(i)].prepare(tile);
        unsigned char* dst = out.data_T<unsigned char>();
        const T* s0 = in[0].data_T<T>();
        const T* s1 = count > 1 ? in[1].data_T<T>() : nullptr;
        const T* s2 = count > 2 ? in[2].data_T<T>() : nullptr;
        const T* s3 = count > 3 ? in[3].data_T<T>() : nullptr;
        const int x0 = part.left - tile.x * TileSide, x1 = part.right - tile.x * TileSide;
        for (int y = part.top - tile.y * TileSide; y < part.bottom - tile.y * TileSide; ++y)
            for (int x = x0; x < x1; ++x) {
                const int p = y * TileSide + x;
                float v = 0.0f;
                switch (space) {
                case CsRGB:
                    v = rgbLuma<T>(s0[p], s1[p], s2[p]);
                    break;
                case CsCMYK:
                    v = cmykLuma<T>(s0[p], s1[p], s2[p], s3[p]);
                    break;
                default: // Gray, and L (the lowest code of Lab)
                    v = float(s0[p]);
                    break;
                }
                dst[p] = toByte(v * scale);
            }
    });
}

} // namespace

void ProcessConvertToY(
    ChannelType typeCode, const RectT<int>& rect, ProgressData* progress, const PixelPlane& plane, DataChannel& result)
{
    const RectT<int> area = rect & plane.rect() & result.rect();
    switch (typeCode) {
    case TypeU8:
        convertToY<unsigned char>(area, progress, plane, result);
        break;
    case TypeU16:
        convertToY<unsigned short>(area, progress, plane, result);
        break;
    case TypeFloat:
        convertToY<float>(area, progress, plane, result);
        break;
    case TypeDouble:
        convertToY<double>(area, progress, plane, result);
        break;
    default:
        break;
    }
}

} // namespace Nuvra
