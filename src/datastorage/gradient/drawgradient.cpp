/*
 * Draws a colour gradient into the tiles of a pixel plane. The stops are converted once into a
 * table in the plane's own format; each tile then gets one parameter t per pixel from the
 * geometry, and t selects two stops and their weights. A tile is filled as one value, drawn in
 * long runs, or drawn pixel by pixel, and the quick ways have to give exactly what drawPoint
 * gives. The current stop interval and the dither sequence pass from one pixel to the next, so the
 * order of drawing matters to dithered results.
 */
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

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Nuvra::DataStorage {

namespace {

constexpr double TwoPi = 6.283185307179586;

// What depends on the plane's element type: the Alpha entry of a stop's opacity and the
// finishing of an interpolated value (integers round half away from zero; NaN gives 0).
template <class T> struct PlaneElement
{
    static constexpr bool integral = std::is_integral_v<T>;
    // The largest element value as a float; 255 and 65535 are both exact there, so comparing
    // against it loses nothing.
    static constexpr float full = integral ? float(std::numeric_limits<T>::max()) : 1.0f;

    // Percentages outside 0 to 100 are limited first. The product is cut, not rounded: 50 percent
    // of an 8-bit plane is 127.5 and gives 127, where finish() would give 128.
    static T fromOpacity(int percent)
    {
        const double o = std::clamp(double(percent) * 0.01, 0.0, 1.0);
        if constexpr (integral)
            return T(o * double(full));
        else
            return T(o);
    }

    // finish() in a form without branches, for loops over a run.
    static T finishRun(double value)
    {
        // Narrowing to float before rounding is part of the result, so finish() does the same. The
        // limits are applied before the conversion to int, which is undefined for numbers that do
        // not fit: 300 becomes 300.5, then 255. The comparisons are written so that NaN fails the
        // first one and becomes 0.
        const float f = float(value);
        if constexpr (integral) {
            float r = f + (f >= 0.0f ? 0.5f : -0.5f);
            r = r > 0.0f ? r : 0.0f;
            r = r < full ? r : full;
            return T(int(r));
        } else {
            float r = f > 0.0f ? f : 0.0f;
            r = r < 1.0f ? r : 1.0f;
            return T(r);
        }
    }

    static T finish(double value)
    {
        // Gives the same values as finishRun(), with early returns instead of selections: 127.5
        // becomes 128, -0.3 becomes 0 and 254.6 becomes 255. A change to one of the two must be
        // made in the other, or pixels drawn singly will differ from those drawn in runs.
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

// The lowest and highest of a run of parameters and whether all are finite. Only finite runs use
// lo and hi, and every use compares them, where a zero's sign does not count: the lanes may meet in
// any order.
struct RunRange
{
    double lo = 0.0, hi = 0.0;
    bool finite = false;
};

// Four doubles handled as one value through the compiler's vector extension. Comparison and
// selection work lane by lane, and a processor without registers this wide gets the same
// operations in smaller pieces.
typedef double Double4 __attribute__((vector_size(32)));

// Forced inline so that the loop is compiled inside each caller and takes over that caller's
// instruction set; as a function of its own it would be built for the base set only. The restrict
// qualifiers promise that output and weights do not overlap, which lets the compiler use vectors.
template <class T>
inline __attribute__((always_inline)) void blendLoop(
    const double* __restrict rest, const double* __restrict w, double a, double b, int n, T* __restrict o)
{
    for (int i = 0; i < n; ++i)
        o[i] = PlaneElement<T>::finishRun(rest[i] * a + w[i] * b);
}

// The loops over a run, written once and compiled for two instruction sets; each element gets the
// same operations in the same order in both, and the contraction into fused multiply-adds stays off.
#define NUVRA_GRADIENT_LOOPS(attr, suffix, SQRT_DOUBLES)                                                               \
    attr RunRange rangeOf##suffix(const double* t, int n) noexcept                                                     \
    {                                                                                                                  \
        /* Two sets of lanes, so that consecutive vectors do not wait for each other. */                               \
        const Double4 first = { t[0], t[0], t[0], t[0] }, zero = { 0.0, 0.0, 0.0, 0.0 };                               \
        Double4 lo0 = first, hi0 = first, poison0 = zero, lo1 = first, hi1 = first, poison1 = zero;                    \
        int i = 0;                                                                                                     \
        for (; i + 8 <= n; i += 8) {                                                                                   \
            Double4 v, u;                                                                                              \
            std::memcpy(&v, t + i, sizeof v);                                                                          \
            std::memcpy(&u, t + i + 4, sizeof u);                                                                      \
            lo0 = v < lo0 ? v : lo0;                                                                                   \
            hi0 = v > hi0 ? v : hi0;                                                                                   \
            poison0 += v * 0.0;                                                                                        \
            lo1 = u < lo1 ? u : lo1;                                                                                   \
            hi1 = u > hi1 ? u : hi1;                                                                                   \
            poison1 += u * 0.0;                                                                                        \
        }                                                                                                              \
        lo0 = lo1 < lo0 ? lo1 : lo0;                                                                                   \
        hi0 = hi1 > hi0 ? hi1 : hi0;                                                                                   \
        poison0 += poison1;                                                                                            \
        double l = lo0[0], h = hi0[0], p = poison0[0] + poison0[1] + poison0[2] + poison0[3];                          \
        for (int k = 1; k < 4; ++k) {                                                                                  \
            l = lo0[k] < l ? lo0[k] : l;                                                                               \
            h = hi0[k] > h ? hi0[k] : h;                                                                               \
        }                                                                                                              \
        for (; i < n; ++i) {                                                                                           \
            l = t[i] < l ? t[i] : l;                                                                                   \
            h = t[i] > h ? t[i] : h;                                                                                   \
            p += t[i] * 0.0;                                                                                           \
        }                                                                                                              \
        RunRange r;                                                                                                    \
        r.lo = l;                                                                                                      \
        r.hi = h;                                                                                                      \
        r.finite = p == 0.0;                                                                                           \
        return r;                                                                                                      \
    }                                                                                                                  \
    attr void weights##suffix(const double* __restrict t, int n, double pa, double span, float smooth,                 \
        double* __restrict w, double* __restrict rest) noexcept                                                        \
    {                                                                                                                  \
        if (smooth == 0.0f) {                                                                                          \
            /* Every u of a run lies in (0, 1]: the smoothstep term is +0 and the linear factor 1, so w is u. */       \
            if (span == 1.0) {                                                                                         \
                for (int i = 0; i < n; ++i) {                                                                          \
                    const double u = t[i] - pa;                                                                        \
                    w[i] = u;                                                                                          \
                    rest[i] = 1.0 - u;                                                                                 \
                }                                                                                                      \
            } else {                                                                                                   \
                for (int i = 0; i < n; ++i) {                                                                          \
                    const double u = (t[i] - pa) / span;                                                               \
                    w[i] = u;                                                                                          \
                    rest[i] = 1.0 - u;                                                                                 \
                }                                                                                                      \
            }                                                                                                          \
            return;                                                                                                    \
        }                                                                                                              \
        const double linear = double(1.0f - smooth);                                                                   \
        for (int i = 0; i < n; ++i) {                                                                                  \
            const double u = (t[i] - pa) / span;                                                                       \
            const float uf = float(u);                                                                                 \
            const double v = linear * u + double(uf * uf * (3.0f - 2.0f * uf) * smooth);                               \
            w[i] = v;                                                                                                  \
            rest[i] = 1.0 - v;                                                                                         \
        }                                                                                                              \
    }                                                                                                                  \
    /* The linear, reflected, radial or diamond parameters of n pixels from column left, py below the start. */        \
    attr void parameters##suffix(int style, int left, double sx, double py, double ax, double ay, double length,       \
        int n, double* __restrict t) noexcept                                                                          \
    {                                                                                                                  \
        switch (style) {                                                                                               \
        case GradientLinear:                                                                                           \
            for (int i = 0; i < n; ++i)                                                                                \
                t[i] = py * ay + (double(left + i) - sx) * ax;                                                         \
            break;                                                                                                     \
        case GradientReflected:                                                                                        \
            for (int i = 0; i < n; ++i)                                                                                \
                t[i] = std::fabs(py * ay + (double(left + i) - sx) * ax);                                              \
            break;                                                                                                     \
        case GradientRadial:                                                                                           \
            for (int i = 0; i < n; ++i) {                                                                              \
                const double x = double(left + i) - sx;                                                                \
                t[i] = x * x + py * py;                                                                                \
            }                                                                                                          \
            SQRT_DOUBLES(t, n);                                                                                        \
            for (int i = 0; i < n; ++i)                                                                                \
                t[i] = t[i] / length;                                                                                  \
            break;                                                                                                     \
        case GradientDiamond:                                                                                          \
            for (int i = 0; i < n; ++i) {                                                                              \
                const double x = double(left + i) - sx;                                                                \
                t[i] = std::fabs(py * ay + x * ax) + std::fabs(x * ay - ax * py);                                      \
            }                                                                                                          \
            break;                                                                                                     \
        default:                                                                                                       \
            break;                                                                                                     \
        }                                                                                                              \
    }                                                                                                                  \
    attr void blend##suffix(const double* rest, const double* w, double a, double b, int n, std::uint8_t* o) noexcept  \
    {                                                                                                                  \
        blendLoop(rest, w, a, b, n, o);                                                                                \
    }                                                                                                                  \
    attr void blend##suffix(const double* rest, const double* w, double a, double b, int n, std::uint16_t* o) noexcept \
    {                                                                                                                  \
        blendLoop(rest, w, a, b, n, o);                                                                                \
    }                                                                                                                  \
    attr void blend##suffix(const double* rest, const double* w, double a, double b, int n, float* o) noexcept         \
    {                                                                                                                  \
        blendLoop(rest, w, a, b, n, o);                                                                                \
    }                                                                                                                  \
    attr void blend##suffix(const double* rest, const double* w, double a, double b, int n, double* o) noexcept        \
    {                                                                                                                  \
        blendLoop(rest, w, a, b, n, o);                                                                                \
    }

// Square roots in place. The library's sqrt keeps errno for negative arguments, which blocks the
// vector form; these arguments are sums of squares, and the instructions round as sqrt does.
#if defined(__x86_64__) || defined(__i386__)
#define NUVRA_SQRT_PLAIN(t, n)                                                                                         \
    {                                                                                                                  \
        int k = 0;                                                                                                     \
        for (; k + 2 <= n; k += 2)                                                                                     \
            _mm_storeu_pd(t + k, _mm_sqrt_pd(_mm_loadu_pd(t + k)));                                                    \
        for (; k < n; ++k)                                                                                             \
            t[k] = std::sqrt(t[k]);                                                                                    \
    }
// Uses AVX2-era 256-bit instructions, so it may be expanded only inside the functions built with
// that target. Loads and stores are unaligned because a run may start at any element, and up to
// three left-over values go through the library call.
#define NUVRA_SQRT_AVX2(t, n)                                                                                          \
    {                                                                                                                  \
        int k = 0;                                                                                                     \
        for (; k + 4 <= n; k += 4)                                                                                     \
            _mm256_storeu_pd(t + k, _mm256_sqrt_pd(_mm256_loadu_pd(t + k)));                                           \
        for (; k < n; ++k)                                                                                             \
            t[k] = std::sqrt(t[k]);                                                                                    \
    }
#else
// On other processors each root goes through the library.
#define NUVRA_SQRT_PLAIN(t, n)                                                                                         \
    for (int k = 0; k < n; ++k)                                                                                        \
        t[k] = std::sqrt(t[k]);
#endif

// The first argument is empty here, so this set is built for the base instruction set of the
// program. These functions run on every processor and also serve as the types of the table below.
NUVRA_GRADIENT_LOOPS(, Plain, NUVRA_SQRT_PLAIN)

// Where the processor has wider vectors, a second build of the loops uses them. The choice is made
// at the first call, not by the loader: a loader-time resolver runs before a sanitizer's runtime
// is ready.
struct GradientLoops
{
    // Finds the range in two groups of four lanes and a scalar tail. Each parameter is also
    // multiplied by zero and summed: a finite one adds 0, an infinity or NaN adds NaN, which stays
    // in the sum and makes the final test against 0 fail. This needs strict floating-point rules,
    // since a compiler told to assume finite numbers could drop the test. The first element is
    // read before n is looked at, so a run must not be empty.
    decltype(&rangeOfPlain) rangeOf;
    // Turns parameters into the weight of the right stop and, in rest, one minus it. Smoothness 0
    // takes a shorter path, and a span of exactly 1 also avoids the division. The general path
    // mixes float and double in the same places as weight(), because another precision could
    // change the last bit.
    decltype(&weightsPlain) weights;
    // Linear projects the pixel onto the axis, and reflected takes the absolute value, so both
    // sides of the start look alike. Radial divides the distance from the start by the axis
    // length. Diamond adds the absolute parts along and across the axis, so t is 1 on a square
    // whose corners lie one axis length from the start.
    decltype(&parametersPlain) parameters;
    // One pointer for each element type, since a single pointer cannot stand for an overloaded
    // function.
    void (*blendU8)(const double*, const double*, double, double, int, std::uint8_t*) noexcept;
    void (*blendU16)(const double*, const double*, double, double, int, std::uint16_t*) noexcept;
    void (*blendFloat)(const double*, const double*, double, double, int, float*) noexcept;
    void (*blendDouble)(const double*, const double*, double, double, int, double*) noexcept;

    // The overloads choose the pointer from the type of the output, so drawUniformRun can call
    // blend() without knowing which element type it was built for.
    void blend(const double* rest, const double* w, double a, double b, int n, std::uint8_t* o) const
    {
        blendU8(rest, w, a, b, n, o);
    }
    void blend(const double* rest, const double* w, double a, double b, int n, std::uint16_t* o) const
    {
        blendU16(rest, w, a, b, n, o);
    }
    void blend(const double* rest, const double* w, double a, double b, int n, float* o) const
    {
        blendFloat(rest, w, a, b, n, o);
    }
    void blend(const double* rest, const double* w, double a, double b, int n, double* o) const
    {
        blendDouble(rest, w, a, b, n, o);
    }
};

// The entries must follow the order of the fields. The four blend entries look alike, but each
// field's pointer type picks its own overload.
#define NUVRA_GRADIENT_TABLE(suffix)                                                                                   \
    GradientLoops                                                                                                      \
    {                                                                                                                  \
        rangeOf##suffix, weights##suffix, parameters##suffix, blend##suffix, blend##suffix, blend##suffix,             \
            blend##suffix                                                                                              \
    }

#if defined(__x86_64__) || defined(__i386__)
// Only these functions are compiled for AVX2, so the rest of the file still runs without it. The
// target does not include fused multiply-add, which would round once where the plain build rounds
// twice.
NUVRA_GRADIENT_LOOPS(__attribute__((target("avx2"))), Avx2, NUVRA_SQRT_AVX2)

const GradientLoops& loops()
{
    // The static is set up once, even if several threads arrive together, and later calls only
    // read it. The Avx2 functions must not be called unless this test has passed, because an older
    // processor would stop on an unknown instruction.
    static const GradientLoops chosen
        = __builtin_cpu_supports("avx2") ? NUVRA_GRADIENT_TABLE(Avx2) : NUVRA_GRADIENT_TABLE(Plain);
    return chosen;
}
#else
const GradientLoops& loops()
{
    static const GradientLoops chosen = NUVRA_GRADIENT_TABLE(Plain);
    return chosen;
}
#endif
#undef NUVRA_GRADIENT_TABLE
#undef NUVRA_GRADIENT_LOOPS
#undef NUVRA_SQRT_PLAIN
#undef NUVRA_SQRT_AVX2

// A small generator of 31-bit values for the dither, seeded anew by every drawing so that a
// drawing does not depend on what ran before it.
class DitherSource
{
public:
    // Gives one of eleven steps of 0.08 from -0.4 to 0.4. The first call turns the state 1 into
    // 1103527590; half of that is a multiple of 11, so the remainder is 0 and the result -0.4. The
    // size stays below 0.5, so a value that is already whole rounds back to itself. The state
    // overflows by design: unsigned arithmetic wraps.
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
    // Needs at least two stops, because the code below reads the first and last of them and
    // locate() uses pairs. Their positions have to be in ascending order for that search. Gradient
    // and geometry are kept as copies.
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
        // The two flags let locate() skip its walk over switched-off stops when there are none.
        for (const GradientPoint& stop : m_gradient.points) {
            m_positions.push_back(double(stop.position));
            m_hasInactiveColor |= !stop.colorEnabled;
            m_hasInactiveOpacity |= !stop.opacityEnabled;
        }
        m_colorRight = m_opacityRight = m_stops - 1;
        // Each level halves the coordinates, so level 3 scales by 0.125; level 0 and below leave
        // them as they are. The limit of 200 keeps the exponent small whatever the caller passes.
        m_levelScale = level > 0 ? std::ldexp(1.0f, -std::min(level, 200)) : 1.0f;

        // The channel order of this format is the order of the table, the writers, the end rows
        // and the output pointers alike, so one index serves them all.
        const PixelFormat format = plane.pixelFormat(FilterAll);
        m_channelCount = format.count();
        m_alphaIndex = format.indexOf(ChAlpha);
        m_table.assign(size_t(m_channelCount) * size_t(m_stops), 0.0);
        // Colour conversion knows no double elements: a double plane's stops go through floats.
        using Converted = std::conditional_t<std::is_same_v<T, double>, float, T>;
        const PixelFormat converted = std::is_same_v<T, double> ? PixelFormat(format.channels(), TypeFloat) : format;
        // At least one byte, so that the buffer has an address even for an empty pixel.
        std::vector<unsigned char> pixel(size_t(std::max(converted.pixelSize(), 1)));
        for (int s = 0; s < m_stops; ++s) {
            const GradientPoint& stop = m_gradient.points[size_t(s)];
            // The buffer is reused, so without this a channel the conversion leaves alone would
            // show the previous stop's value.
            std::fill(pixel.begin(), pixel.end(), 0);
            stop.color.ConvertTo(converted, plane.profile(), pixel.data());
            for (int i = 0; i < m_channelCount; ++i) {
                Converted convertedElement;
                // Copied byte by byte because an element inside the pixel buffer need not be
                // aligned for its type.
                std::memcpy(&convertedElement, pixel.data() + converted.offset(i), sizeof(Converted));
                T element = T(convertedElement);
                // Opacity belongs to the stop: whatever alpha the conversion wrote is replaced.
                if (i == m_alphaIndex)
                    element = PlaneElement<T>::fromOpacity(stop.opacity);
                // With four channels, channel 1 of stop 2 lands at 2 x 4 + 1 = 9.
                m_table[size_t(s) * size_t(m_channelCount) + size_t(i)] = double(element);
            }
        }
        // Reserved in full, so that adding a writer does not move the earlier ones, which are
        // already tied to their channels.
        m_writers.reserve(size_t(m_channelCount));
        for (int i = 0; i < m_channelCount; ++i) {
            // The end rows are finished here once, because pixels at or beyond an end take them
            // unchanged. For floating-point planes this also limits them to 0 to 1.
            m_first.push_back(PlaneElement<T>::finish(m_table[size_t(i)]));
            m_last.push_back(
                PlaneElement<T>::finish(m_table[size_t(m_stops - 1) * size_t(m_channelCount) + size_t(i)]));
            // Outside pixels keep their values: every channel is read-write; tiles written whole
            // skip the copy of their old contents.
            m_writers.emplace_back();
            m_channels.push_back(plane.channelReadWrite(format.descriptor(i).channel));
            m_writers.back().setChannel(m_channels.back());
        }
        // With the stops spanning 0..1 every weight lies in 0..1, and the blend of equal values
        // rounds back to that value (the dither never moves an integer across a rounding): such a
        // channel is one value everywhere.
        const bool spans = m_positions.front() <= 0.0 && m_positions.back() >= 1.0;
        // Every stop is compared with the first one. If a channel of an 8-bit plane is 40 at each
        // stop, a blend gives 40, and even a dither of 0.4 only makes it 40.4, which rounds to 40
        // again.
        for (int i = 0; i < m_channelCount; ++i) {
            bool constant = spans;
            for (int s = 1; s < m_stops && constant; ++s)
                constant = m_table[size_t(s) * size_t(m_channelCount) + size_t(i)] == m_table[size_t(i)];
            m_constant.push_back(constant);
        }
        m_bounds = plane.rect();

        m_start = PointT<double>(double(m_levelScale) * geometry.start.x, double(m_levelScale) * geometry.start.y);
        const double dx = double(m_levelScale) * (geometry.end.x - geometry.start.x);
        const double dy = double(m_levelScale) * (geometry.end.y - geometry.start.y);
        m_axisLength = std::sqrt(dx * dx + dy * dy);
        // The negated comparison also catches a NaN length. Start and end at one point leave no
        // direction, so every parameter becomes 0 and the drawing shows the first stop, or the
        // last one when reversed.
        m_degenerate = !(m_axisLength > 0.0) || !std::isfinite(m_axisLength);
        if (!m_degenerate) {
            // Dividing by the squared length makes a plain dot product run from 0 at the start to
            // 1 at the end. For an axis of (30, 40) the square is 2500 and the vector (0.012,
            // 0.016); the end point then gives 0.36 + 0.64 = 1.
            const double l2 = m_axisLength * m_axisLength;
            m_axis = PointT<double>(dx / l2, dy / l2);
            m_axisAngle = std::atan2(dy, dx);
        }
    }

    // Draws the region rectangle by rectangle, each cut to the plane and then into tiles.
    // Cancelling is looked at here before each rectangle, and what has been drawn by then stays.
    void process(const tRegion<int>& region, ProgressData* progress, const RectT<int>& bounds)
    {
        ProgressDataIsolation isolation(progress);
        const double total = double(region.area());
        for (const RectT<int>& rect : region) {
            if (progress && progress->isCanceled())
                return;
            // The share uses the rectangle before it is cut to the plane, matching the total,
            // which is the area of the whole region. The product is formed in 64 bits because
            // width times height can exceed an int.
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
    // Draws the part of one tile that lies in piece, given in plane coordinates. The steps build
    // on each other: the mask may end the work, the parameters are computed, their ranges show
    // whether the tile can be filled at once, and only then are the remaining channels opened for
    // writing.
    void drawTile(const PointT<int>& tile, const RectT<int>& piece)
    {
        const U* mask = nullptr;
        // The mask is read at the same pixel position as the plane, and it only switches pixels on
        // or off. A missing tile or a uniform zero therefore draws nothing, while a uniform tile
        // of any other value leaves the pointer null and is drawn as if there were no mask.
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
        m_tileOrigin = PointT<int>(tile.x * TileSide, tile.y * TileSide);
        const int x0 = piece.left - m_tileOrigin.x, x1 = piece.right - m_tileOrigin.x;
        const int y0 = piece.top - m_tileOrigin.y, y1 = piece.bottom - m_tileOrigin.y;
        const int n = x1 - x0;
        // Rows are stored a full tile side apart even when the piece is narrower, so row y starts
        // at (y - y0) x TileSide. The rows touch each other only when the piece is as wide as the
        // tile.
        double t[TileSide * TileSide];
        for (int y = y0; y < y1; ++y)
            parameters(y, x0, x1, t + (y - y0) * TileSide);
        // Without a mask every row is drawn as a run, which starts from the row's range.
        RunRange ranges[TileSide];
        if (!mask)
            for (int y = 0; y < y1 - y0; ++y)
                ranges[y] = m_loops.rangeOf(t + y * TileSide, n);

        // A tile whose whole visible part is drawn and whose every pixel takes one end stop, or
        // a channel that comes out as one value everywhere, becomes a uniform tile undrawn.
        const RectT<int> square(m_tileOrigin.x, m_tileOrigin.y, m_tileOrigin.x + TileSide, m_tileOrigin.y + TileSide);
        // At the edge of the plane it is enough that the piece has all the visible pixels: if 10
        // columns of a tile are inside the plane, a piece with those 10 columns covers it.
        const bool covers = !mask && piece == (square & m_bounds);
        const std::vector<T>* uniform = nullptr;
        if (covers) {
            // These tests treat NaN as drawPoint does, as belonging to the first stop. A row with
            // a finite range is settled by its ends; a row with an infinity or NaN has no usable
            // range and is looked at pixel by pixel.
            bool first = true, last = true;
            for (int y = 0; y < y1 - y0; ++y) {
                if (ranges[y].finite) {
                    first &= !(ranges[y].hi > 0.0);
                    last &= ranges[y].lo >= 1.0;
                    continue;
                }
                for (int i = 0; i < n; ++i) {
                    const double v = t[y * TileSide + i];
                    first &= !(v > 0.0);
                    last &= v >= 1.0;
                }
            }
            uniform = first ? &m_first : last ? &m_last : nullptr;
        }
        // Only a piece as large as the tile may skip the old contents. In a smaller one the pixels
        // around it, including those outside the plane, are not written and must come from the old
        // tile.
        const bool whole = !mask && piece.width() == TileSide && piece.height() == TileSide;
        T* out[PixelFormat::MaxDescriptors];
        bool drawn = false;
        for (int i = 0; i < m_channelCount; ++i) {
            DataChannel::TileReadWrite& writer = m_writers[size_t(i)];
            const int index = tileNumberAt(writer.channel(), tile.x, tile.y);
            if (covers && (uniform || m_constant[size_t(i)])) {
                // When the tile is uniform the value comes from that end stop; a constant channel
                // has the same value at each stop, so the first row serves.
                const T value = (uniform ? *uniform : m_first)[size_t(i)];
                // The writer has to let go of this tile before tileFill replaces it, or it would
                // go on holding the old one.
                if (writer.index() == index)
                    writer.done();
                m_channels[size_t(i)]->tileFill(index, &value);
                // A null pointer tells the drawing functions below to leave this channel alone.
                out[i] = nullptr;
                continue;
            }
            writer.switchTo(
                index, whole ? DataChannel::TileReadWrite::WholeTile : DataChannel::TileReadWrite::PartOfTile);
            if (!writer.hasTile())
                return;
            out[i] = static_cast<T*>(writer.data());
            drawn = true;
        }
        // Every channel was filled, so there is nothing left to blend.
        if (!drawn)
            return;
        // Rows that fill the tile's width lie end to end: undithered, they are one run when they
        // all are, which draws them as run after run would.
        const bool dithered = PlaneElement<T>::integral && m_geometry.dither;
        if (!mask && n == TileSide && !dithered) {
            // Joins the row ranges into one. A row that is not finite ends the loop with finite
            // false, which makes drawUniformRun refuse; the rows are then drawn one at a time,
            // where each may still qualify by itself.
            RunRange all = ranges[0];
            for (int y = 1; y < y1 - y0 && all.finite; ++y) {
                all.finite = ranges[y].finite;
                all.lo = ranges[y].lo < all.lo ? ranges[y].lo : all.lo;
                all.hi = ranges[y].hi > all.hi ? ranges[y].hi : all.hi;
            }
            if (drawUniformRun(t, n * (y1 - y0), unsigned(y0 * TileSide), all, out))
                return;
        }
        for (int y = y0; y < y1; ++y)
            drawRun(y, x0, x1, t + (y - y0) * TileSide, mask ? mask + y * TileSide : nullptr, ranges[y - y0], out);
    }

    // Pixels x0..x1 - 1 of tile row y, whose parameters are t; channels whose out is null are
    // left alone.
    void drawRun(int y, int x0, int x1, const double* t, const U* maskRow, const RunRange& range, T* const* out)
    {
        // Under a mask the range was never computed, and a run cannot leave out pixels, so masked
        // rows go through drawPoint.
        if (!maskRow && drawUniformRun(t, x1 - x0, unsigned(y * TileSide + x0), range, out))
            return;
        for (int x = x0; x < x1; ++x) {
            // Skipped pixels take no dither values. A NaN in a floating-point mask differs from 0
            // and so counts as drawn.
            if (maskRow && !(maskRow[x] != U(0)))
                continue;
            drawPoint(t[x - x0], unsigned(y * TileSide + x), out);
        }
    }

    // The parameter of each pixel of the run: pixel coordinates without a half-pixel offset.
    void parameters(int y, int x0, int x1, double* t) const
    {
        // Fills t for one tile row. The values are not limited to 0 to 1; pixels before the start
        // or past the end are sorted out later by the callers that draw.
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
            case GradientReflected:
            case GradientRadial:
            case GradientDiamond:
                m_loops.parameters(m_geometry.style, left, m_start.x, py, ax, ay, m_axisLength, n, t);
                break;
            case GradientAngle:
                for (int i = 0; i < n; ++i) {
                    // Both angles lie within half a turn of zero, so their difference in turns
                    // lies from -1 to 1, and adding 1 to a negative one brings it into the circle.
                    // With the axis at 90 degrees, a pixel at 0 degrees gives -0.25 and so 0.75.
                    const double a = (std::atan2(py, px(i)) - m_axisAngle) / TwoPi;
                    t[i] = a < 0.0 ? a + 1.0 : a;
                }
                break;
            default:
                std::fill(t, t + n, 0.0);
                break;
            }
        }
        // Reversing comes last, before anything is limited, so it also swaps the outer areas: -0.5
        // becomes 1.5 and takes the last stop.
        if (m_geometry.reverse)
            for (int i = 0; i < n; ++i)
                t[i] = 1.0 - t[i];
    }

    // A run (up to a tile's elements, a row's when dithered) whose pixels all take the first stop,
    // all the last, or all lie in one interval of stops is drawn channel by channel in loops
    // without branches, to the same values that drawPoint gives. False, drawing nothing, for a run
    // that mixes them.
    bool drawUniformRun(const double* t, int n, unsigned pos0, const RunRange& range, T* const* out)
    {
        // The lowest and highest parameter mean nothing when a value is not finite.
        if (!range.finite)
            return false;
        const double lo = range.lo, hi = range.hi;
        // The highest value at or below 0 puts the whole run on the first stop, the lowest at or
        // above 1 puts it on the last. No dither values are used up here, just as drawPoint uses
        // none at the ends.
        if (!(hi > 0.0) || lo >= 1.0) {
            const std::vector<T>& row = lo >= 1.0 ? m_last : m_first;
            for (int c = 0; c < m_channelCount; ++c)
                if (out[c])
                    std::fill(out[c] + pos0, out[c] + pos0 + n, row[size_t(c)]);
            return true;
        }
        // The run reaches from an end area into the blend, so its pixels need different treatment.
        if (!(lo > 0.0) || hi >= 1.0)
            return false;
        // If the highest and the lowest value fall into one interval, so does everything between
        // them. The two searches also leave the stop indexes set for the blend below. A refusal
        // does no harm to later searches, which may start from any segment.
        locate(hi);
        const int segment = m_segment;
        locate(lo);
        if (m_segment != segment)
            return false;

        // One allocation holds four arrays of a tile's elements each: weights and rests for the
        // colour, then the same for the opacity.
        double* wColor = m_weights.data();
        double* restColor = wColor + TileElements;
        double* wOpacity = restColor + TileElements;
        double* restOpacity = wOpacity + TileElements;
        weights(t, n, m_colorLeft, m_colorRight, wColor, restColor);
        // The two pairs differ only where a stop is switched off for colour or for opacity but not
        // for both; otherwise the opacity can share the colour's weights.
        const bool sameOpacity = m_opacityLeft == m_colorLeft && m_opacityRight == m_colorRight;
        if (m_alphaIndex >= 0 && !sameOpacity)
            weights(t, n, m_opacityLeft, m_opacityRight, wOpacity, restOpacity);
        // The dither in drawPoint's order: pixel by pixel, channel by channel.
        float dither[TileSide * PixelFormat::MaxDescriptors];
        const bool dithered = PlaneElement<T>::integral && m_geometry.dither;
        // Values are taken for all channels, even those already filled, because drawPoint does so
        // too. Skipping some would shift the sequence for every later pixel.
        if (dithered)
            for (int i = 0; i < n * m_channelCount; ++i)
                dither[i] = m_dither.next();

        const size_t cc = size_t(m_channelCount);
        for (int c = 0; c < m_channelCount; ++c) {
            if (!out[c])
                continue;
            // Grey stops give channels of one blend: an undithered run is copied from the first.
            const int same = dithered ? -1 : sameBlend(c, out, sameOpacity);
            if (same >= 0) {
                std::memcpy(out[c] + pos0, out[same] + pos0, size_t(n) * sizeof(T));
                continue;
            }
            const bool alpha = c == m_alphaIndex;
            const double a = m_table[size_t(alpha ? m_opacityLeft : m_colorLeft) * cc + size_t(c)];
            const double b = m_table[size_t(alpha ? m_opacityRight : m_colorRight) * cc + size_t(c)];
            // Alpha reads the second pair of arrays only when they were filled above.
            const bool own = alpha && !sameOpacity;
            const double* w = own ? wOpacity : wColor;
            const double* rest = own ? restOpacity : restColor;
            T* o = out[c] + pos0;
            if (dithered) {
                // The dither is added before rounding. Pixel i, channel c reads element i x
                // channels + c, which turns the pixel-by-pixel sequence into this
                // channel-by-channel loop.
                for (int i = 0; i < n; ++i)
                    o[i] = PlaneElement<T>::finishRun(
                        rest[i] * a + w[i] * b + double(dither[size_t(i) * cc + size_t(c)]));
            } else {
                m_loops.blend(rest, w, a, b, n, o);
            }
        }
        return true;
    }

    // An earlier drawn channel whose run blends the same two values with the same weights as
    // channel c, or -1.
    int sameBlend(int c, T* const* out, bool sameOpacity) const
    {
        // Two channels match when they use the same set of weights and the same values at both
        // stops, as the red, green and blue of grey stops do.
        const size_t cc = size_t(m_channelCount);
        const bool ownC = c == m_alphaIndex && !sameOpacity;
        const double ac = m_table[size_t(c == m_alphaIndex ? m_opacityLeft : m_colorLeft) * cc + size_t(c)];
        const double bc = m_table[size_t(c == m_alphaIndex ? m_opacityRight : m_colorRight) * cc + size_t(c)];
        for (int d = 0; d < c; ++d) {
            // A channel with a null pointer was not drawn in this run, so there is nothing to copy
            // from it.
            if (!out[d] || (d == m_alphaIndex && !sameOpacity) != ownC)
                continue;
            const double ad = m_table[size_t(d == m_alphaIndex ? m_opacityLeft : m_colorLeft) * cc + size_t(d)];
            const double bd = m_table[size_t(d == m_alphaIndex ? m_opacityRight : m_colorRight) * cc + size_t(d)];
            // Compares bits, not values, so 0 and -0 count as different and two identical NaNs as
            // equal.
            if (std::memcmp(&ad, &ac, sizeof ad) == 0 && std::memcmp(&bd, &bc, sizeof bd) == 0)
                return d;
        }
        return -1;
    }

    // weight() for every parameter of a run, all inside (p(a), p(b)], and 1 - weight in rest.
    void weights(const double* t, int n, int a, int b, double* w, double* rest) const
    {
        const double pa = m_positions[size_t(a)], pb = m_positions[size_t(b)];
        // Stops at one position would mean a division by zero; as in weight(), the right stop gets
        // everything.
        if (!(pb > pa)) {
            std::fill(w, w + n, 1.0);
            std::fill(rest, rest + n, 0.0);
            return;
        }
        m_loops.weights(t, n, pa, pb - pa, m_smooth, w, rest);
    }

    // Draws one pixel and sets the standard for the run loops. For values 0 and 200 at stops 0 and
    // 1, without smoothness or dither, t = 0.25 gives 0.75 x 0 + 0.25 x 200 = 50.
    void drawPoint(double t, unsigned pos, T* const* out)
    {
        if (!(t > 0.0) || t >= 1.0) { // NaN too: the first stop
            const std::vector<T>& row = t >= 1.0 ? m_last : m_first;
            for (int i = 0; i < m_channelCount; ++i)
                if (out[i])
                    out[i][pos] = row[size_t(i)];
            return;
        }
        locate(t);
        // Without an alpha channel the opacity weight is not used, so the colour's stands in for
        // it.
        const double wColor = weight(t, m_colorLeft, m_colorRight);
        const double wOpacity = m_alphaIndex >= 0 ? weight(t, m_opacityLeft, m_opacityRight) : wColor;
        const size_t cc = size_t(m_channelCount);
        for (int i = 0; i < m_channelCount; ++i) {
            const bool alpha = i == m_alphaIndex;
            const size_t a = size_t(alpha ? m_opacityLeft : m_colorLeft) * cc + size_t(i);
            const size_t b = size_t(alpha ? m_opacityRight : m_colorRight) * cc + size_t(i);
            const double w = alpha ? wOpacity : wColor;
            // The same expression in the same order as in blendLoop; rearranging it could change
            // the last bit and make single pixels differ from runs.
            double v = (1.0 - w) * m_table[a] + w * m_table[b];
            if constexpr (PlaneElement<T>::integral)
                if (m_geometry.dither)
                    v += double(m_dither.next());
            if (out[i])
                out[i][pos] = PlaneElement<T>::finish(v);
        }
    }

    // The segment k with p(k) < t <= p(k + 1), searched from the previous pixel's; the interval
    // ends skip switched-off stops.
    void locate(double t)
    {
        // Neighbouring pixels mostly share a segment, so the search starts at the last one and
        // usually ends at once. With stops at 0, 0.5 and 1, t = 0.5 belongs to segment 0 and t =
        // 0.75 to segment 1. The forward walk ends at the last but one stop, so that k + 1 always
        // exists.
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
        // The interval ends depend on the segment alone, so they still hold. The very first call
        // starts from -1 and counts as changed, which makes sure they are set once.
        if (!changed)
            return;
        m_colorLeft = m_opacityLeft = k;
        m_colorRight = m_opacityRight = k + 1;
        const std::vector<GradientPoint>& stops = m_gradient.points;
        // Colour and opacity look for their ends separately. If stop 1 of four is switched off for
        // colour only, segment 1 blends colours from stop 0 to stop 2 but opacities from stop 1 to
        // stop 2. The walks end at the outermost stops, which are used even when switched off.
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
        // With smoothness 1, u = 0.25 gives 0.0625 x 2.5 = 0.15625. With smoothness 0.5 it is half
        // of 0.25 plus half of that, 0.203125.
        const double pa = m_positions[size_t(a)], pb = m_positions[size_t(b)];
        if (!(pb > pa))
            return 1.0;
        const double u = (t - pa) / (pb - pa);
        const float uf = float(u);
        const float s = uf * uf * (3.0f - 2.0f * uf) * m_smooth;
        return double(1.0f - m_smooth) * u + double(s);
    }

    // One writer for each channel, kept from tile to tile; entry i belongs to entry i of
    // m_channels.
    std::vector<DataChannel::TileReadWrite> m_writers;
    std::vector<DataChannel*> m_channels; // the plane's, in the format's order
    std::vector<bool> m_constant; // channels that come out as one value everywhere
    RectT<int> m_bounds;
    // Owns the copy of the mask for as long as m_maskTile reads from it; null when the caller gave
    // none.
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
    // Plane coordinates of the current tile's corner. drawTile must set it before parameters() is
    // called.
    PointT<int> m_tileOrigin;
    // Stops on either side of the current segment, valid only after locate() has run.
    int m_colorLeft = 0, m_opacityLeft = 0, m_colorRight = 0, m_opacityRight = 0;
    // Below 0 until the first search.
    int m_segment = -1;
    bool m_hasInactiveColor = false, m_hasInactiveOpacity = false;
    bool m_degenerate = true;
    PointT<double> m_start;
    // The direction divided by the squared length, not a unit vector.
    PointT<double> m_axis;
    double m_axisLength = 0.0;
    double m_axisAngle = 0.0;
    float m_levelScale = 1.0f;
    DitherSource m_dither;
    // The weights of a run and their rests, for the colour and the opacity.
    std::vector<double> m_weights = std::vector<double>(4 * size_t(TileElements));
    const GradientLoops& m_loops = loops();
};

template <class T, class U>
void drawWith(PixelPlane& plane, const GradientData& gradient, const GradientOverlayPoints& geometry,
    const tRegion<int>& region, const DataChannel* mask, int level, ProgressData* progress)
{
    // The object lives for one drawing, so the dither starts from the same seed each time and
    // repeating a drawing gives the same pixels.
    drawGradientPP<T, U> processor(plane, gradient, geometry, mask, level);
    processor.process(region, progress, plane.rect());
}

template <class T>
void drawForMask(int maskType, PixelPlane& plane, const GradientData& gradient, const GradientOverlayPoints& geometry,
    const tRegion<int>& region, const DataChannel* mask, int level, ProgressData* progress)
{
    // The second half of the type choice: the plane's type is already fixed as T, and this adds
    // the mask's. An unknown mask type draws nothing.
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
    // Fewer than two stops leave no interval to blend in, and the drawing class relies on having
    // one.
    if (!plane || region.isEmpty() || gradient.points.size() < 2)
        return;
    // Without a mask its element type is never used for reading, so one type is enough.
    const int maskType = mask ? mask->channelType() : TypeU8;
    // The type of the first channel decides for the whole plane, and every channel's data is then
    // accessed as that type. The plane's channels must therefore all share one element type.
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
