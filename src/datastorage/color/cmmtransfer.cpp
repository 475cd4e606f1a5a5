/*
 * Connects planes and pyramid levels to the shared conversion templates, and derives the pixel
 * layouts and profile checks that conversion needs. Small adapters give the templates a common
 * view of a source or destination. The copies that find their own converter work in two steps:
 * colour goes through the converter, then the remaining channels are copied directly. Without a
 * converter, colour joins the direct copy instead. The forms that receive a converter from the
 * caller do the conversion step alone.
 */
#include "datastorage/color/cmmtransfer.h"

#include "datastorage/color/cmmtransferdetail.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidlevel.h"

#include "datastorage/color/pixelformatbridge.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace Nuvra::DataStorage {

namespace {

using namespace CMMTransferDetail;

// Adapter that lets a plane be read by the conversion templates, in the same role as LevelSource
// for a pyramid level. It holds a reference, so it must not outlive the plane.
struct PlaneSource
{
    const PixelPlane& plane;

    SizeT<int> size() const { return plane.size(); }
    const DataChannel* channel(const RectT<int>& rect, Channel code) const { return plane.channelReadOnly(rect, code); }
};

// Writable counterpart of PlaneSource, also bound by reference, so what is written reaches the
// caller's plane.
struct PlaneDestination
{
    PixelPlane& plane;

    SizeT<int> size() const { return plane.size(); }
    // True when the channel exists with exactly es bytes per element; a channel of the right code
    // but another depth does not count.
    bool holds(Channel code, int es) const
    {
        const DataChannel* present = plane.channelReadOnly(code);
        return present && present->elementSize() == es;
    }
    DataChannel* channelFor(const RectT<int>& piece, Channel code) { return plane.channelWriteOnly(piece, code); }
};

// The target position is 64-bit because region copies add an offset to a rectangle's corner:
// 2,000,000,000 + 2,000,000,000 would overflow int.
template <class Source>
void convertIntoPlane(
    PixelPlane& dst, const Source& src, const CMM::cProcessing* converter, const RectT<int>& rect, I64 toX, I64 toY)
{
    PlaneDestination destination { dst };
    CMMTransferDetail::convertCopy(destination, src, converter, rect, toX, toY);
}

} // namespace

// Returns the decoded format when its pixel size matches the converter's, a padded one when extra
// samples explain the difference, and an empty format when neither fits. Callers must therefore
// check for an empty result.
PixelFormat CMMTileFormat(std::uint32_t code)
{
    const PixelFormat decoded = CMM_PF2PixelFormat(code);
    if (decoded.isEmpty())
        return PixelFormat();
    const int codeSize = CMM::FormatPixelSize(code);
    // Four 16-bit colour channels with two extras take 12 bytes in the converter but 8 when
    // decoded, so that code goes on to the padding below.
    if (decoded.pixelSize() == codeSize)
        return decoded;
    // Two or more extra channels: the decoding keeps the colour channels alone, while the
    // converter's pixels also carry the extras. Their bytes are kept as skipped elements.
    const ChannelSet colours = decoded.channels();
    const int colourCount = colours.count();
    const int samples = CMM::FormatSamples(code);
    // Padding relies on each decoded descriptor being a distinct colour channel and on the code
    // naming the same number of them. The sample limit keeps the descriptors added below within
    // what a format can hold.
    if (colourCount != decoded.count() || CMM::FormatChannels(code) != colourCount
        || samples > PixelFormat::MaxDescriptors)
        return PixelFormat();
    Channel standard[PixelFormat::MaxDescriptors] = {};
    int n = 0;
    for (Channel c : colours) // ascending codes: the standard order of every colour space
        standard[n++] = c;
    PixelFormat padded;
    for (int i = 0; i < samples; ++i) {
        // Maps a position in memory to a logical channel. With four colours and two extras,
        // logical indices 0 to 3 pick a colour and 4 and 5 become skipped elements, wherever they
        // lie in the pixel.
        const int logical = CMM::FormatLogicalIndex(code, i, samples);
        padded.addChannel(logical < colourCount ? standard[logical] : ChNone, decoded.commonType());
    }
    // Last check that stepping by this format matches the converter's stride; a mismatch would
    // make each following pixel start at the wrong byte.
    return padded.pixelSize() == codeSize ? padded : PixelFormat();
}

void copy(PixelPlane& destination, const PixelPlane& source, const CMM::cProcessing* converter, const RectT<int>& rect,
    const PointT<int>& to)
{
    convertIntoPlane(destination, PlaneSource { source }, converter, rect, to.x, to.y);
}

void copy(PixelPlane& destination, const PixelPlane& source, const RectT<int>& rect, const PointT<int>& to)
{
    const CMM::cProcessing::ptr_t converter = tGetProcessingCMM(source, destination);
    ChannelSet direct;
    if (converter) {
        convertIntoPlane(destination, PlaneSource { source }, converter.get(), rect, to.x, to.y);
        // Colour is left out once converted, since copying it again would overwrite the result
        // with unconverted source values.
        direct = source.channelSet(FilterExtra | FilterUser);
    } else {
        direct = source.channelSet(FilterAll);
    }
    if (!direct.isEmpty())
        copy(destination, source, direct, rect, to);
}

// Here offset is a displacement, not a target corner as in the rectangle form: with offset (10,
// 5), a rectangle at (100, 200) lands at (110, 205). One converter is obtained up front and serves
// all rectangles of the region.
void copy(PixelPlane& destination, const PixelPlane& source, const tRegion<int>& region, const PointT<int>& offset)
{
    const CMM::cProcessing::ptr_t converter = tGetProcessingCMM(source, destination);
    ChannelSet direct;
    if (converter) {
        for (const RectT<int>& r : region)
            convertIntoPlane(
                destination, PlaneSource { source }, converter.get(), r, I64(offset.x) + r.left, I64(offset.y) + r.top);
        direct = source.channelSet(FilterExtra | FilterUser);
    } else {
        direct = source.channelSet(FilterAll);
    }
    if (!direct.isEmpty())
        copy(destination, source, direct, region, offset);
}

// Level 0 stands for the whole pyramid's colour format. A pyramid without levels passes an empty
// target format.
CMM::cProcessing::ptr_t tGetProcessingCMM(const PixelPlane& source, const DataPyramid& destination)
{
    const PixelFormat target
        = destination.levelCount() > 0 ? destination.level(0).pixelFormat(FilterColor) : PixelFormat();
    return GetProcessingCMM(source.pixelFormat(FilterColor), source.profile(), target, destination.profile(),
        DefaultRenderingIntent, DefaultRenderingIntent, DefaultXFormFlags);
}

void copy(PixelPlane& destination, const PyramidLevel& source, const CMM::cProcessing* converter,
    const RectT<int>& rect, const PointT<int>& to)
{
    convertIntoPlane(destination, LevelSource { source }, converter, rect, to.x, to.y);
}

// Same two steps as the plane form, but the direct copy from a level asks for colour and extra
// channels and leaves user channels out.
void copy(PixelPlane& destination, const PyramidLevel& source, const RectT<int>& rect, const PointT<int>& to)
{
    const CMM::cProcessing::ptr_t converter = tGetProcessingCMM(source, destination);
    ChannelSet direct;
    if (converter) {
        convertIntoPlane(destination, LevelSource { source }, converter.get(), rect, to.x, to.y);
        direct = source.channelSet(FilterExtra);
    } else {
        direct = source.channelSet(FilterColor | FilterExtra);
    }
    if (!direct.isEmpty())
        copy(destination, source, direct, rect, to);
}

void copy(PixelPlane& destination, const PyramidLevel& source, const tRegion<int>& region, const PointT<int>& offset)
{
    const CMM::cProcessing::ptr_t converter = tGetProcessingCMM(source, destination);
    ChannelSet direct;
    if (converter) {
        // The sums are widened to 64 bits before adding, as in the plane form.
        for (const RectT<int>& r : region)
            convertIntoPlane(
                destination, LevelSource { source }, converter.get(), r, I64(offset.x) + r.left, I64(offset.y) + r.top);
        direct = source.channelSet(FilterExtra);
    } else {
        direct = source.channelSet(FilterColor | FilterExtra);
    }
    if (!direct.isEmpty())
        copy(destination, source, direct, region, offset);
}

// Reads from level 0; a pyramid without levels leaves the destination unchanged.
void copy(PixelPlane& destination, const DataPyramid& source, const RectT<int>& rect, const PointT<int>& to)
{
    if (source.levelCount() > 0)
        copy(destination, source.level(0), rect, to);
}

void getData(const PixelPlane& plane, const RectT<int>& rect, void* buffer, unsigned int stride,
    const CMM::cProcessing* converter)
{
    convertGetData(PlaneSource { plane }, rect, buffer, stride, converter);
}

void setData(PixelPlane& plane, const RectT<int>& rect, const void* buffer, unsigned int stride,
    const CMM::cProcessing* converter)
{
    PlaneDestination destination { plane };
    convertSetData(destination, rect, buffer, stride, converter);
}

// Compares the plane's colour space with the profile's data colour space. With no profile, or a
// plane of zero width and height, there is nothing to contradict and the answer is true.
bool isCompatible(const PixelPlane& plane, const SmartPtr<CMM::cProfile>& profile)
{
    if ((plane.width() == 0 && plane.height() == 0) || !profile)
        return true;
    CMM::icColorSpaceSignature wanted;
    switch (plane.channelSet(FilterAll).colorSpace()) {
    case CsGray:
        wanted = CMM::icSigGrayData;
        break;
    case CsRGB:
    // Indexed planes are matched like RGB ones, so they accept an RGB profile and reject a gray
    // one.
    case CsIndexed:
        wanted = CMM::icSigRgbData;
        break;
    case CsCMYK:
        wanted = CMM::icSigCmykData;
        break;
    case CsLab:
        wanted = CMM::icSigLabData;
        break;
    // Colour spaces outside this list match no profile.
    default:
        return false;
    }
    return profile->colorSpace == wanted;
}

} // namespace Nuvra::DataStorage
