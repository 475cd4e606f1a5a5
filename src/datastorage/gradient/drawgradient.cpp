#include "datastorage/gradient/drawgradient.h"

#include "datastorage/processing/tilewalk.h"
#include "datastorage/tiles/channelcursors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace Nuvra::DataStorage {

namespace {

constexpr double TwoPi = 6.283185307179586;

// What depends on the plane's element type: the Alpha entry of a stop's opacity and the
// finishing of an interpolated value (integers round half away from zero; NaN gives 0).
template <class T> struct PlaneElement
{
    static constexpr bool integral = std::is_integral_v<T>;
    static constexpr float full = integral ? float(std::numeric_limits<T>::max()) : 1.0f;

    static T fromOpacity(int percent)
    {
        const double o = std::clamp(double(percent) * 0.01, 0.0, 1.0);
        if constexpr (integral)
            return T(o * double(full));
        else
            return T(o);
    }

    static T finish(double value)
    {
        const float f = float(value);
        if constexpr (integral) {
            const float r = f >= 0.0f ? f + 0.5f : f - 0.5f;
            if (!(r > 0.0f))
                return 0;
            return r >= full ? T(full) : T(r);
        } else {
            if (!(f > 0.0f))
                return 0;
            return f >= 1.0f ? T(1) : T(f);
        }
    }
};

// A small generator of 31-bit values for the dither, seeded anew by every drawing so that a
// drawing does not depend on what ran before it.
class DitherSource
{
public:
    float next()
    {
        m_state = m_state * 1103515245u + 12345u;
        const unsigned r = (m_state >> 1) & 0x7fffffffu;
        return float(int(r % 11u) - 5) / 5.0f * 0.4f;
    }

private:
    std::uint32_t m_state = 1u;
};

// One drawing: the stops' colours converted once into the plane's pixel format, then per pixel
// a parameter t from the geometry, the stops around it and the blend of their table rows. T is
// the plane's element type, U the mask's.
template <class T, class U> class drawGradientPP
{
public:
    drawGradientPP(PixelPlane& plane, const GradientData& gradient, const GradientOverlayPoints& geometry,
        const DataChannel* mask, int level)
        : m_gradient(gradient)
        , m_geometry(geometry)
        , m_smooth(float(gradient.smoothness) * 0.01f)
        , m_stops(int(gradient.points.size()))
    {
        if (mask) {
            // A copy shares the tiles: the mask may be one of the channels drawn into.
            m_mask = SmartPtr<DataChannel>(new DataChannel(*mask));
            m_maskTile.setChannel(m_mask.get());
        }
        for (const GradientPoint& stop : m_gradient.points) {
            m_positions.push_back(double(stop.position));
            m_hasInactiveColor |= !stop.colorEnabled;
            m_hasInactiveOpacity |= !stop.opacityEnabled;
        }
        m_colorRight = m_opacityRight = m_stops - 1;
        m_levelScale = level > 0 ? std::ldexp(1.0f, -std::min(level, 200)) : 1.0f;

        const PixelFormat format = plane.pixelFormat(FilterAll);
        m_channelCount = format.count();
        m_alphaIndex = format.indexOf(ChAlpha);
        m_table.assign(size_t(m_channelCount) * size_t(m_stops), 0.0);
        // Colour conversion knows no double elements: a double plane's stops go through floats.
        using Converted = std::conditional_t<std::is_same_v<T, double>, float, T>;
        const PixelFormat converted = std::is_same_v<T, double> ? PixelFormat(format.channels(), TypeFloat) : format;
        std::vector<unsigned char> pixel(size_t(std::max(converted.pixelSize(), 1)));
        for (int s = 0; s < m_stops; ++s) {
            const GradientPoint& stop = m_gradient.points[size_t(s)];
            std::fill(pixel.begin(), pixel.end(), 0);
            stop.color.ConvertTo(converted, plane.profile(), pixel.data());
            for (int i = 0; i < m_channelCount; ++i) {
                Converted convertedElement;
                std::memcpy(&convertedElement, pixel.data() + converted.offset(i), sizeof(Converted));
                T element = T(convertedElement);
                if (i == m_alphaIndex)
                    element = PlaneElement<T>::fromOpacity(stop.opacity);
                m_table[size_t(s) * size_t(m_channelCount) + size_t(i)] = double(element);
            }
        }
        m_writers.reserve(size_t(m_channelCount));
        for (int i = 0; i < m_channelCount; ++i) {
            m_first.push_back(PlaneElement<T>::finish(m_table[size_t(i)]));
            m_last.push_back(PlaneElement<T>::finish(m_table[size_t(m_stops - 1) * size_t(m_channelCount) + size_t(i)]));
            // Outside pixels keep their values: every channel is read-write; tiles written whole
            // skip the copy of their old contents.
            m_writers.emplace_back();
            m_writers.back().setChannel(plane.channelReadWrite(format.descriptor(i).channel));
        }

        m_start = PointT<double>(double(m_levelScale) * geometry.start.x, double(m_levelScale) * geometry.start.y);
        const double dx = double(m_levelScale) * (geometry.end.x - geometry.start.x);
        const double dy = double(m_levelScale) * (geometry.end.y - geometry.start.y);
        m_axisLength = std::sqrt(dx * dx + dy * dy);
        m_degenerate = !(m_axisLength > 0.0) || !std::isfinite(m_axisLength);
        if (!m_degenerate) {
            const double l2 = m_axisLength * m_axisLength;
            m_axis = PointT<double>(dx / l2, dy / l2);
            m_axisAngle = std::atan2(dy, dx);
        }
    }

    void process(const tRegion<int>& region, ProgressData* progress, const RectT<int>& bounds)
    {
        ProgressDataIsolation isolation(progress);
        const double total = double(region.area());
        for (const RectT<int>& rect : region) {
            if (progress && progress->isCanceled())
                return;
            if (total > 0)
                ProgressData::setShare(progress, double((long long)rect.width() * rect.height()) / total);
            const RectT<int> part = rect & bounds;
            if (part.isEmpty())
                continue;
            iterateByTiles<ProgressIsolation>(
                part, progress, [this](const PointT<int>& tile, const RectT<int>& piece) { drawTile(tile, piece); });
        }
    }

private:
    void drawTile(const PointT<int>& tile, const RectT<int>& piece)
    {
        const U* mask = nullptr;
        if (m_mask) {
            m_maskTile.switchTo(tileNumberAt(m_mask.get(), tile.x, tile.y));
            if (!m_maskTile.hasTile())
                return;
            if (m_maskTile.tile()->monotoneState() != TileNotMonotone) {
                U value {};
                m_maskTile.getMonotoneValue(&value);
                if (value == U(0))
                    return;
            } else {
                mask = static_cast<const U*>(m_maskTile.data());
            }
        }
        const bool whole = !mask && piece.width() == TileSide && piece.height() == TileSide;
        T* out[PixelFormat::MaxDescriptors];
        for (int i = 0; i < m_channelCount; ++i) {
            DataChannel::TileReadWrite& writer = m_writers[size_t(i)];
            writer.switchTo(tileNumberAt(writer.channel(), tile.x, tile.y),
                whole ? DataChannel::TileReadWrite::WholeTile : DataChannel::TileReadWrite::PartOfTile);
            if (!writer.hasTile())
                return;
            out[i] = static_cast<T*>(writer.data());
        }
        m_tileOrigin = PointT<int>(tile.x * TileSide, tile.y * TileSide);
        const int x0 = piece.left - m_tileOrigin.x, x1 = piece.right - m_tileOrigin.x;
        for (int y = piece.top - m_tileOrigin.y; y < piece.bottom - m_tileOrigin.y; ++y)
            drawRun(y, x0, x1, mask ? mask + y * TileSide : nullptr, out);
    }

    // Pixels x0..x1 - 1 of tile row y.
    void drawRun(int y, int x0, int x1, const U* maskRow, T* const* out)
    {
        double t[TileSide];
        parameters(y, x0, x1, t);
        for (int x = x0; x < x1; ++x) {
            if (maskRow && !(maskRow[x] != U(0)))
                continue;
            drawPoint(t[x - x0], unsigned(y * TileSide + x), out);
        }
    }

    // The parameter of each pixel of the run: pixel coordinates without a half-pixel offset.
    void parameters(int y, int x0, int x1, double* t) const
    {
        const int n = x1 - x0;
        if (m_degenerate) {
            std::fill(t, t + n, 0.0);
        } else {
            const double py = double(m_tileOrigin.y + y) - m_start.y;
            const double ax = m_axis.x, ay = m_axis.y;
            const int left = m_tileOrigin.x + x0;
            auto px = [&](int i) { return double(left + i) - m_start.x; };
            switch (m_geometry.style) {
            case GradientLinear:
                for (int i = 0; i < n; ++i)
                    t[i] = py * ay + px(i) * ax;
                break;
            case GradientReflected:
                for (int i = 0; i < n; ++i)
                    t[i] = std::fabs(py * ay + px(i) * ax);
                break;
            case GradientRadial:
                for (int i = 0; i < n; ++i) {
                    const double x = px(i);
                    t[i] = std::sqrt(x * x + py * py) / m_axisLength;
                }
                break;
            case GradientAngle:
                for (int i = 0; i < n; ++i) {
                    const double a = (std::atan2(py, px(i)) - m_axisAngle) / TwoPi;
                    t[i] = a < 0.0 ? a + 1.0 : a;
                }
                break;
            case GradientDiamond:
                for (int i = 0; i < n; ++i) {
                    const double x = px(i);
                    t[i] = std::fabs(py * ay + x * ax) + std::fabs(x * ay - ax * py);
                }
                break;
            default:
                std::fill(t, t + n, 0.0);
                break;
            }
        }
        if (m_geometry.reverse)
            for (int i = 0; i < n; ++i)
                t[i] = 1.0 - t[i];
    }

    void drawPoint(double t, unsigned pos, T* const* out)
    {
        if (!(t > 0.0)) { // NaN too: the first stop
            for (int i = 0; i < m_channelCount; ++i)
                out[i][pos] = m_first[size_t(i)];
            return;
        }
        if (t >= 1.0) {
            for (int i = 0; i < m_channelCount; ++i)
                out[i][pos] = m_last[size_t(i)];
            return;
        }
        locate(t);
        const double wColor = weight(t, m_colorLeft, m_colorRight);
        const double wOpacity = m_alphaIndex >= 0 ? weight(t, m_opacityLeft, m_opacityRight) : wColor;
        const size_t cc = size_t(m_channelCount);
        for (int i = 0; i < m_channelCount; ++i) {
            const bool alpha = i == m_alphaIndex;
            const size_t a = size_t(alpha ? m_opacityLeft : m_colorLeft) * cc + size_t(i);
            const size_t b = size_t(alpha ? m_opacityRight : m_colorRight) * cc + size_t(i);
            const double w = alpha ? wOpacity : wColor;
            double v = (1.0 - w) * m_table[a] + w * m_table[b];
            if constexpr (PlaneElement<T>::integral)
                if (m_geometry.dither)
                    v += double(m_dither.next());
            out[i][pos] = PlaneElement<T>::finish(v);
        }
    }

    // The segment k with p(k) < t <= p(k + 1), searched from the previous pixel's; the interval
    // ends skip switched-off stops.
    void locate(double t)
    {
        const double* p = m_positions.data();
        int k = m_segment < 0 ? 0 : m_segment;
        bool changed = m_segment < 0;
        if (t <= p[k]) {
            while (k > 0 && t <= p[k]) {
                --k;
                changed = true;
            }
        } else {
            while (k < m_stops - 2 && t > p[k + 1]) {
                ++k;
                changed = true;
            }
        }
        m_segment = k;
        if (!changed)
            return;
        m_colorLeft = m_opacityLeft = k;
        m_colorRight = m_opacityRight = k + 1;
        const std::vector<GradientPoint>& stops = m_gradient.points;
        if (m_hasInactiveColor) {
            while (m_colorLeft > 0 && !stops[size_t(m_colorLeft)].colorEnabled)
                --m_colorLeft;
            while (m_colorRight < m_stops - 1 && !stops[size_t(m_colorRight)].colorEnabled)
                ++m_colorRight;
        }
        if (m_hasInactiveOpacity) {
            while (m_opacityLeft > 0 && !stops[size_t(m_opacityLeft)].opacityEnabled)
                --m_opacityLeft;
            while (m_opacityRight < m_stops - 1 && !stops[size_t(m_opacityRight)].opacityEnabled)
                ++m_opacityRight;
        }
    }

    // The smoothness blend of linear and smoothstep between stops a and b; stops at one
    // position give the later one.
    double weight(double t, int a, int b) const
    {
        const double pa = m_positions[size_t(a)], pb = m_positions[size_t(b)];
        if (!(pb > pa))
            return 1.0;
        const double u = (t - pa) / (pb - pa);
        const float uf = float(u);
        const float s = uf * uf * (3.0f - 2.0f * uf) * m_smooth;
        return double(1.0f - m_smooth) * u + double(s);
    }

    std::vector<DataChannel::TileReadWrite> m_writers;
    SmartPtr<DataChannel> m_mask;
    DataChannel::TileReadOnly m_maskTile;
    GradientData m_gradient;
    GradientOverlayPoints m_geometry;
    float m_smooth;
    int m_stops;
    int m_channelCount = 0;
    int m_alphaIndex = -1;
    std::vector<double> m_positions;
    std::vector<double> m_table; // stop s, channel i at s x channels + i; exact T values
    std::vector<T> m_first, m_last; // finished rows of the end stops
    PointT<int> m_tileOrigin;
    int m_colorLeft = 0, m_opacityLeft = 0, m_colorRight = 0, m_opacityRight = 0;
    int m_segment = -1;
    bool m_hasInactiveColor = false, m_hasInactiveOpacity = false;
    bool m_degenerate = true;
    PointT<double> m_start;
    PointT<double> m_axis;
    double m_axisLength = 0.0;
    double m_axisAngle = 0.0;
    float m_levelScale = 1.0f;
    DitherSource m_dither;
};

template <class T, class U>
void drawWith(PixelPlane& plane, const GradientData& gradient, const GradientOverlayPoints& geometry,
    const tRegion<int>& region, const DataChannel* mask, int level, ProgressData* progress)
{
    drawGradientPP<T, U> processor(plane, gradient, geometry, mask, level);
    processor.process(region, progress, plane.rect());
}

template <class T>
void drawForMask(int maskType, PixelPlane& plane, const GradientData& gradient, const GradientOverlayPoints& geometry,
    const tRegion<int>& region, const DataChannel* mask, int level, ProgressData* progress)
{
    switch (maskType) {
    case TypeU8:
        drawWith<T, std::uint8_t>(plane, gradient, geometry, region, mask, level, progress);
        break;
    case TypeU16:
        drawWith<T, std::uint16_t>(plane, gradient, geometry, region, mask, level, progress);
        break;
    case TypeFloat:
        drawWith<T, float>(plane, gradient, geometry, region, mask, level, progress);
        break;
    case TypeDouble:
        drawWith<T, double>(plane, gradient, geometry, region, mask, level, progress);
        break;
    default:
        break;
    }
}

} // namespace

void DrawGradient(PixelPlane* plane, const GradientData& gradient, const GradientOverlayPoints& geometry,
    const tRegion<int>& region, const DataChannel* mask, int level, ProgressData* progress)
{
    if (!plane || region.isEmpty() || gradient.points.size() < 2)
        return;
    const int maskType = mask ? mask->channelType() : TypeU8;
    switch (plane->channelType(0)) {
    case TypeU8:
        drawForMask<std::uint8_t>(maskType, *plane, gradient, geometry, region, mask, level, progress);
        break;
    case TypeU16:
        drawForMask<std::uint16_t>(maskType, *plane, gradient, geometry, region, mask, level, progress);
        break;
    case TypeFloat:
        drawForMask<float>(maskType, *plane, gradient, geometry, region, mask, level, progress);
        break;
    case TypeDouble:
        drawForMask<double>(maskType, *plane, gradient, geometry, region, mask, level, progress);
        break;
    default:
        break;
    }
}

} // namespace Nuvra::DataStorage
