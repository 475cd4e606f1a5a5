#pragma once

// Small helpers of the colour-managed transfer, colour value and QImage bridge tests.

#include "datastorage/color/cmmtransfer.h"
#include "datastorage/color/pixelformatbridge.h"
#include "datastorage/plane/planeops.h"

#include "cmm/converters/cmmformat.h"
#include "cmm/profile/builtinprofiles.h"
#include "cmm/xform/managercmm.h"
#include "cmm/xform/xform.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Nuvra::Test {

using namespace Nuvra::DataStorage;
using Bytes = std::vector<unsigned char>;

// The registry's profile of a name; the built-in resources are registered first.
inline SmartPtr<CMM::cProfile> registryProfile(const char* name)
{
    CMM::InitBuiltinProfileResources();
    return ManagerCMM_Profile()->Get(QString::fromLatin1(name));
}

// 8-bit plane whose channel c holds (x * 7 + y * 3 + c * 50) & 255: distinct and varied.
inline unsigned char pattern(Channel c, int x, int y)
{
    return (unsigned char)((x * 7 + y * 3 + c * 50) & 255);
}

inline PixelPlane patternPlane(
    const ChannelSet& set, const SizeT<int>& size, const SmartPtr<CMM::cProfile>& profile = nullptr)
{
    PixelPlane plane(set, TypeU8, size, profile);
    for (Channel c : set) {
        Bytes data(std::size_t(size.width) * std::size_t(size.height));
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                data[std::size_t(y) * std::size_t(size.width) + std::size_t(x)] = pattern(c, x, y);
        setData(*plane.channelReadWrite(c), RectT<int>(size), data.data(), unsigned(size.width));
    }
    return plane;
}

// The whole plane interleaved in the format, without conversion.
inline Bytes interleaved(const PixelPlane& plane, const PixelFormat& format)
{
    Bytes data(std::size_t(plane.width()) * std::size_t(plane.height()) * std::size_t(format.pixelSize()));
    getData(plane, plane.rect(), data.data(), unsigned(plane.width() * format.pixelSize()), format);
    return data;
}

inline CMM::cProcessing::ptr_t converterFor(const PixelFormat& in, const SmartPtr<CMM::cProfile>& inProfile,
    const PixelFormat& out, const SmartPtr<CMM::cProfile>& outProfile)
{
    return GetProcessingCMM(
        in, inProfile, out, outProfile, DefaultRenderingIntent, DefaultRenderingIntent, DefaultXFormFlags);
}

// What the converter makes of every pixel of the plane's rectangle, one pixel at a time: the
// reference for the tiled conversions.
inline Bytes converted(const PixelPlane& source, const RectT<int>& rect, const CMM::cProcessing& converter)
{
    const PixelFormat in = CMM_PF2PixelFormat(converter.XForm().InputFormat());
    const int outSize = CMM::FormatPixelSize(converter.XForm().OutputFormat());
    const std::size_t pixels = std::size_t(rect.width()) * std::size_t(rect.height());
    Bytes flat(pixels * std::size_t(in.pixelSize()));
    getData(source, rect, flat.data(), unsigned(rect.width() * in.pixelSize()), in);
    Bytes out(pixels * std::size_t(outSize));
    for (std::size_t i = 0; i < pixels; ++i)
        converter.Do(flat.data() + i * std::size_t(in.pixelSize()), out.data() + i * std::size_t(outSize), 1);
    return out;
}

// Forwards to another converter and counts the calls and the pixels.
class CountingProcessing : public CMM::cProcessing
{
public:
    explicit CountingProcessing(const CMM::cProcessing::ptr_t& inner)
        : cProcessing(inner->XForm())
        , m_inner(inner)
    {
    }

    void Do(const void* in, void* out, int count) const override
    {
        ++calls;
        pixels += count;
        if (count == 1)
            ++singles;
        m_inner->Do(in, out, count);
    }

    mutable std::atomic<int> calls { 0 };
    mutable std::atomic<long long> pixels { 0 };
    mutable std::atomic<int> singles { 0 };

private:
    CMM::cProcessing::ptr_t m_inner;
};

} // namespace Nuvra::Test
