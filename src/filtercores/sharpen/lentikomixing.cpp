#include "filtercores/sharpen/lentikomixing.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/processing/tilewalk.h"
#include "datastorage/processing/workerteam.h"
#include "datastorage/tiles/channelcursors.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Nuvra::Document::Filters {

using namespace Nuvra::DataStorage;

namespace {

// Integer samples: the difference in integers, the product and sum in float, rounded half away
// from zero. With weights in 0..1 the result lies between o and s; the clamp only keeps weights
// outside that range from wrapping.
template <class T> inline T mixElement(T o, T s, float darken, float lighten)
{
    const float w = s < o ? darken : lighten;
    if constexpr (std::is_integral_v<T>) {
        const float v = float(int(s) - int(o)) * w + float(o);
        const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
        const float top = float(std::numeric_limits<T>::max());
        if (!(r >= 0.0f))
            return T(0);
        return r >= top ? std::numeric_limits<T>::max() : T(r);
    } else {
        return (s - o) * T(w) + o;
    }
}

// mixElement over a row of integer samples, with the selects written as bit masks: GCC turns
// selects into branches here and the loop would not vectorise. Same results: the half is
// copysign(0.5, v) (a negative zero rounds to 0 either way), and r > 0 limited to the top, else 0
// (NaN included), is what the tests above give.
template <class T> void mixRowInteger(T* out, const T* o, const T* s, int count, float darken, float lighten)
{
    const std::uint32_t dark = std::bit_cast<std::uint32_t>(darken), light = std::bit_cast<std::uint32_t>(lighten);
    const float top = float(std::numeric_limits<T>::max());
    const std::uint32_t topBits = std::bit_cast<std::uint32_t>(top);
    for (int i = 0; i < count; ++i) {
        const int oi = int(o[i]), si = int(s[i]);
        const std::uint32_t below = 0u - std::uint32_t(si < oi);
        const float w = std::bit_cast<float>((dark & below) | (light & ~below));
        const float v = float(si - oi) * w + float(oi);
        const float half = std::bit_cast<float>(
            std::bit_cast<std::uint32_t>(0.5f) | (std::bit_cast<std::uint32_t>(v) & 0x80000000u));
        const float r = v + half;
        const std::uint32_t positive = 0u - std::uint32_t(r > 0.0f);
        const std::uint32_t kept = std::bit_cast<std::uint32_t>(r) & positive;
        const std::uint32_t under = 0u - std::uint32_t(std::bit_cast<float>(kept) < top);
        out[i] = T(int(std::bit_cast<float>((kept & under) | (topBits & ~under))));
    }
}

template <class T>
void mixChannel(const RectT<int>& rect, ProgressData* progress, DataChannel* result, const DataChannel* source,
    const DataChannel* sharpened, float darken, float lighten)
{
    RWDataChannelPositionHolder out(result);
    RODataChannelPositionHolder src(source);
    RODataChannelPositionHolder sharp(sharpened);
    iterateByTiles<ProgressIsolation>(rect, progress, [&](const PointT<int>& tile, const RectT<int>& part) {
        out.prepare(tile);
        src.prepare(tile);
        if (sharpened)
            sharp.prepare(tile);
        T* r = out.data_T<T>();
        const T* o = src.data_T<T>();
        const T* s = sharpened ? sharp.data_T<T>() : r;
        const int x0 = part.left - tile.x * TileSide, x1 = part.right - tile.x * TileSide;
        for (int y = part.top - tile.y * TileSide; y < part.bottom - tile.y * TileSide; ++y) {
            if constexpr (std::is_integral_v<T>) {
                const int p = y * TileSide + x0;
                if (s != r) {
                    mixRowInteger<T>(r + p, o + p, s + p, x1 - x0, darken, lighten);
                } else {
                    // In place the row is read from a copy: written over the row it reads, the
                    // loop would not vectorise.
                    T row[TileSide];
                    std::copy(r + p, r + p + (x1 - x0), row);
                    mixRowInteger<T>(r + p, o + p, row, x1 - x0, darken, lighten);
                }
                continue;
            }
            for (int x = x0; x < x1; ++x) {
                const int p = y * TileSide + x;
                r[p] = mixElement<T>(o[p], s[p], darken, lighten);
            }
        }
    });
}

} // namespace

void LentikoMixChannel(int typeCode, const RectT<int>& rect, ProgressData* progress, DataChannel* result,
    const DataChannel* source, const DataChannel* sharpened, float darkenWeight, float lightenWeight)
{
    switch (typeCode) {
    case TypeU8:
        mixChannel<unsigned char>(rect, progress, result, source, sharpened, darkenWeight, lightenWeight);
        break;
    case TypeU16:
        mixChannel<unsigned short>(rect, progress, result, source, sharpened, darkenWeight, lightenWeight);
        break;
    case TypeFloat:
        mixChannel<float>(rect, progress, result, source, sharpened, darkenWeight, lightenWeight);
        break;
    case TypeDouble:
        mixChannel<double>(rect, progress, result, source, sharpened, darkenWeight, lightenWeight);
        break;
    default:
        break;
    }
}

bool LentikoMixing(const RectT<int>& rect, const PixelPlane& source, const s_lentikoOpt::mixOption& options,
    const PixelPlane& sharpened, PixelPlane& result, ProgressData* progress)
{
    ProgressDataIsolation isolation(progress);
    const ChannelSet colours = source.channelSet(FilterColor);
    const bool lab = colours.colorSpace() == CsLab;
    const int channelCount = lab ? 1 : colours.count();
    const bool carryAlpha = source.hasChannel(ChAlpha) && result.hasChannel(ChAlpha);
    const RectT<int> area = rect & source.rect() & result.rect();
    if (area.isEmpty())
        return true;

    if (options.Darken == 0 && options.Lighten == 0) {
        copy(result, source, source.channelSet(FilterAll), area, area.topLeft());
        return true;
    }
    const bool inPlace = &sharpened == &result;
    if (options.Darken == 100 && options.Lighten == 100) {
        if (!inPlace)
            copy(result, sharpened, colours, area, area.topLeft());
        if (carryAlpha)
            copy(result, source, ChannelSet { ChAlpha }, area, area.topLeft());
        return true;
    }

    const float darken = float(options.Darken) / 100.0f;
    const float lighten = float(options.Lighten) / 100.0f;
    const int type = source.channelType(0);
    for (Channel c : colours) {
        const DataChannel* src = source.channelReadOnly(area, c);
        if (!result.hasChannel(c) || !src)
            continue;
        DataChannel* dst = result.channelReadWrite(area, c);
        if (lab && (c == ChA || c == ChB)) {
            dst->copy(*src, area, area.topLeft());
            continue;
        }
        ProgressData::setShare(progress, 1.0 / channelCount);
        const DataChannel* sharp = inPlace ? nullptr : sharpened.channelReadOnly(area, c);
        if (!inPlace && !sharp)
            continue;
        LentikoMixChannel(type, area, progress, dst, src, sharp, darken, lighten);
    }
    if (carryAlpha)
        copy(result, source, ChannelSet { ChAlpha }, area, area.topLeft());
    return true;
}

bool LentikoMixingInBands(const std::vector<RectT<int>>& rects, const PixelPlane& source,
    const s_lentikoOpt::mixOption& options, const PixelPlane& sharpened, PixelPlane& result, ProgressData* progress)
{
    // Every pixel mixes on its own, so bands of whole storage tiles mix side by side; bands start
    // on the tile grid, so none shares a tile with another.
    std::vector<RectT<int>> bands;
    long long area = 0;
    for (const RectT<int>& rect : rects) {
        // Clipped first: a caller's rectangle may reach far beyond the planes.
        const RectT<int> q = rect & source.rect() & result.rect();
        if (!q.isEmpty())
            area += (long long)q.width() * q.height();
        for (int y = q.top; y < q.bottom;) {
            const int next = std::min(q.bottom, (y / LentikoMixBandRows + 1) * LentikoMixBandRows);
            bands.push_back(RectT<int>(q.left, y, q.right, next));
            y = next;
        }
    }
    ProgressDataIsolation isolation(progress);
    if (progress)
        progress->setEstimate(int(bands.size()));
    QMutex progressMutex;
    parallelRows(int(bands.size()), 1, area < LentikoMixSideBySideArea ? 1 : 0, [&](int first, int) {
        if (progress && progress->isCanceled())
            return;
        LentikoMixing(bands[size_t(first)], source, options, sharpened, result, nullptr);
        if (progress) {
            QMutexLocker lock(&progressMutex);
            progress->addDone();
        }
    });
    return !(progress && progress->isCanceled());
}

} // namespace Nuvra::Document::Filters
