/*
 * Generates a deterministic synthetic picture and hands it out as raw samples, as a pixel plane or
 * as a PPM file. The latter two take their bytes from the first, so equal sizes and channel counts
 * show the same picture.
 */
#include "support/photoimage.h"

#include "datastorage/plane/planeops.h"

#include <algorithm>
#include <cstring>

namespace Nuvra::Bench {

std::vector<std::uint8_t> photoPixels(int channels, int width, int height)
{
    std::vector<std::uint8_t> v(std::size_t(width) * std::size_t(height) * std::size_t(channels));
    unsigned seed = 12345;
    std::uint8_t* out = v.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Unsigned overflow wraps by definition, which keeps the sequence repeatable. The top
            // four bits, 0 to 15, become noise of -8 to 7. One step per pixel, whatever the
            // channel count, keeps red the same in 1- and 4-channel images.
            seed = seed * 1103515245u + 12345u;
            const int noise = int(seed >> 28) - 8;
            // The third value alternates between 60 and 180 in diagonal bands 40 pixels wide; the
            // fourth falls from 255 to no less than 192.
            const int values[4] = { x * 255 / width + noise, y * 255 / height + noise,
                ((x + y) / 40 % 2) * 120 + 60 + noise, 255 - (x + y) * 64 / (width + height) };
            for (int c = 0; c < channels; ++c)
                *out++ = std::uint8_t(std::clamp(values[c], 0, 255));
        }
    return v;
}

DataStorage::PixelPlane photoPlane(int channels, int width, int height)
{
    using namespace DataStorage;
    const Channel codes[4] = { ChRed, ChGreen, ChBlue, ChAlpha };
    ChannelSet set;
    for (int c = 0; c < channels; ++c)
        set.addChannel(codes[c]);
    PixelPlane plane(set, TypeU8, SizeT<int>(width, height));
    const std::vector<std::uint8_t> pixels = photoPixels(channels, width, height);
    setData(plane, plane.rect(), pixels.data(), unsigned(width * channels), PixelFormat(set, TypeU8));
    return plane;
}

QByteArray photoPpm(int width, int height)
{
    QByteArray bytes = "P6\n" + QByteArray::number(width) + " " + QByteArray::number(height) + "\n255\n";
    const std::vector<std::uint8_t> pixels = photoPixels(3, width, height);
    bytes.append(reinterpret_cast<const char*>(pixels.data()), qsizetype(pixels.size()));
    return bytes;
}

} // namespace Nuvra::Bench
