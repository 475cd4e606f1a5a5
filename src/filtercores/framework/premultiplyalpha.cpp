/*
 * Converts colour planes between straight samples and alpha-weighted floats, one element at a
 * time. Both public functions feed the same template chain: convertPlane copies Alpha and goes
 * through the colour channels, dispatch turns a runtime type code into a sample type, and
 * runOverRegion visits the tiles and hands colour, alpha and destination elements to the
 * operation. Premultiply and Straighten hold no data; they supply the input and output types, the
 * arithmetic and the rule for skipping a tile.
 */
#include "filtercores/framework/premultiplyalpha.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/processing/tilewalk.h"
#include "datastorage/tiles/channelcursors.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace Nuvra::Document::Filters {

using namespace Nuvra::DataStorage;

namespace {

// Full-scale value of a sample type, the factor between stored integers and 0..1. Float and double
// take the last branch and count as already scaled.
template <class T> constexpr float unitOf()
{
    if constexpr (std::is_same_v<T, unsigned char>)
        return 255.0f;
    else if constexpr (std::is_same_v<T, unsigned short>)
        return 65535.0f;
    else
        return 1.0f;
}

template <class T> struct Premultiply
{
    using In = T;
    using Out = float;
    static bool skipTile(const RODataChannelPositionHolder&) { return false; }
    static void element(const T& colour, const T& alpha, float& out)
    {
        // Both factors are scaled before they are multiplied: 8-bit colour 255 at alpha 51 gives
        // 0.2 x 1 = 0.2. Double samples are narrowed to float first.
        if constexpr (std::is_integral_v<T>) {
            constexpr float k = 1.0f / unitOf<T>();
            out = (float(alpha) * k) * (float(colour) * k);
        } else {
            out = float(colour) * float(alpha);
        }
    }
};

template <class T> struct Straighten
{
    using In = float;
    using Out = T;
    // A uniform tile of (nearly) zero alpha keeps the destination as it is.
    static bool skipTile(const RODataChannelPositionHolder& alpha)
    {
        // The answer concerns the tile the holder was last prepared for. Without a channel, a
        // valid tile number or a uniform tile it is false, and element then decides pixel by
        // pixel.
        const DataChannel* ch = alpha.channel();
        const int index = alpha.tileNumber();
        if (!ch || index < 0 || !ch->isTileMonotone(index))
            return false;
        float v = 0.0f;
        ch->getTileMonotoneValue(index, &v);
        return std::fabs(v) <= StraightenAlphaEpsilon;
    }
    static void element(const float& colour, const float& alpha, T& out)
    {
        // Leaving without a write keeps the old value and avoids dividing by zero. Tiles of mixed
        // alpha depend on this test, since skipTile covers uniform ones only.
        if (std::fabs(alpha) <= StraightenAlphaEpsilon)
            return;
        const float v = (colour * unitOf<T>()) / alpha;
        if constexpr (std::is_integral_v<T>) {
            // Colour 0.25 at alpha 0.5 gives v = 127.5 in 8 bits, so r = 128 and 128 is stored.
            // The negated comparison also sends NaN to 0, and both limits are checked before the
            // cast because converting an out-of-range float to an integer is undefined.
            const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
            if (!(r >= 1.0f))
                out = 0;
            else
                out = r >= unitOf<T>() ? std::numeric_limits<T>::max() : T(r);
        } else {
            out = T(v);
        }
    }
};

template <class Op>
void runOverRegion(const tRegion<int>& region, ProgressData* progress, const DataChannel* colour,
    const DataChannel* alpha, DataChannel* destination)
{
    ProgressDataIsolation isolation(progress);
    RODataChannelPositionHolder in(colour), a(alpha);
    RWDataChannelPositionHolder out(destination);
    const double total = double(region.area());
    // Clipping to all three channels keeps the tile offsets below valid in each of them; parts of
    // the region outside are left untouched.
    const RectT<int> inside = colour->rect() & alpha->rect() & destination->rect();
    for (const RectT<int>& rect : region) {
        if (progress && progress->isCanceled())
            return;
        // A 100 x 50 rectangle in a region of 20000 pixels gets the share 0.25. The product is
        // formed in long long so that a large rectangle cannot overflow int.
        if (total > 0)
            ProgressData::setShare(progress, double((long long)rect.width() * rect.height()) / total);
        const RectT<int> part = rect & inside;
        if (part.isEmpty())
            continue;
        iterateByTiles<ProgressIsolation>(part, progress, [&](const PointT<int>& tile, const RectT<int>& piece) {
            // Alpha is prepared first because skipTile reads its tile; a skipped tile leaves
            // before the destination is prepared.
            a.prepare(tile);
            if (Op::skipTile(a))
                return;
            in.prepare(tile);
            out.prepare(tile);
            const auto* c = in.data_T<typename Op::In>();
            const auto* al = a.data_T<typename Op::In>();
            auto* d = out.data_T<typename Op::Out>();
            // Offsets become relative to the tile: with tile.x = 2, a left edge of 2 x TileSide +
            // 5 gives x0 = 5. The same index p then serves all three channels.
            const int x0 = piece.left - tile.x * TileSide, x1 = piece.right - tile.x * TileSide;
            for (int y = piece.top - tile.y * TileSide; y < piece.bottom - tile.y * TileSide; ++y)
                for (int x = x0; x < x1; ++x) {
                    const int p = y * TileSide + x;
                    Op::element(c[p], al[p], d[p]);
                }
        });
    }
}

// The sample type chosen here is the input of Premultiply but the output of Straighten; the other
// side is float in both.
template <template <class> class Op>
void dispatch(int typeCode, const tRegion<int>& region, ProgressData* progress, const DataChannel* colour,
    const DataChannel* alpha, DataChannel* destination)
{
    switch (typeCode) {
    case TypeU8:
        runOverRegion<Op<unsigned char>>(region, progress, colour, alpha, destination);
        break;
    case TypeU16:
        runOverRegion<Op<unsigned short>>(region, progress, colour, alpha, destination);
        break;
    case TypeFloat:
        runOverRegion<Op<float>>(region, progress, colour, alpha, destination);
        break;
    case TypeDouble:
        runOverRegion<Op<double>>(region, progress, colour, alpha, destination);
        break;
    default:
        break;
    }
}

template <template <class> class Op>
void convertPlane(const PixelPlane& source, PixelPlane& destination, const tRegion<int>& region,
    const ChannelSet& channels, ProgressData* progress, int typeCode)
{
    ProgressDataIsolation isolation(progress);
    copy(destination, source, ChannelSet { ChAlpha }, region, PointT<int>(0, 0));
    const DataChannel* alpha = source.channelReadOnly(ChAlpha);
    if (!alpha)
        return;
    const int n = channels.count();
    for (Channel c : channels) {
        if (progress && progress->isCanceled())
            return;
        // The division is reached only inside the loop, so an empty channel set never gets here
        // with n = 0.
        ProgressData::setShare(progress, 1.0 / n);
        const DataChannel* colour = source.channelReadOnly(c);
        if (!colour || !destination.hasChannel(c))
            continue;
        // The source's alpha is read again after the copy: in place it is the same channel.
        dispatch<Op>(
            typeCode, region, progress, colour, source.channelReadOnly(ChAlpha), destination.channelReadWrite(c));
    }
}

} // namespace

void PremultiplyAlphaFn(const PixelPlane& source, PixelPlane& destination, const tRegion<int>& region,
    const ChannelSet& channels, ProgressData* progress)
{
    convertPlane<Premultiply>(source, destination, region, channels, progress, source.channelType(0));
}

void StraightenAlphaFn(const PixelPlane& source, PixelPlane& destination, const tRegion<int>& region,
    const ChannelSet& channels, ProgressData* progress)
{
    // The source holds the working floats here, so the type is taken from the destination. Channel
    // 0 speaks for all the colour channels.
    convertPlane<Straighten>(source, destination, region, channels, progress, destination.channelType(0));
}

} // namespace Nuvra::Document::Filters
