/*
 * Resamples by weighting sixteen cells of a source window for each destination pixel. An entry
 * point builds a sampler from the map and hands it to the shared channel or plane walk. The
 * sampler's load() fetches a window and, when the map shrinks, reduces it in place to box means;
 * sample() then reads the buffers load() left, so it needs the same window and must come second.
 * Reduced cells keep the row stride of the unreduced window, a layout that the boxing, the float
 * copies and the tap offsets all rely on. Opaque plane tiles take a shorter loop without alpha or
 * edge fade.
 */
#include "datastorage/transform/resampleframe.h"

#include <cstring>

namespace Nuvra::DataStorage {

namespace ns_bicubicTransform {

// Sums every box first and writes the means afterwards, because the means overwrite the samples
// they come from. The sums are packed with row stride ew, while the means go back with row stride
// width.
template <class T, class U>
void doBoxed(int boxX, int boxY, int width, int height, T* buffer, std::vector<U>& sums, int channels)
{
    // Rounds up in 64 bits, so that side plus size cannot overflow an int. Width 10 with boxX 4
    // gives (4 + 10 - 1) / 4 = 3 boxes, of 4, 4 and 2 samples.
    const int ew = int((boxX + (long long)width - 1) / boxX), eh = int((boxY + (long long)height - 1) / boxY);
    const std::size_t n = std::size_t(channels);
    sums.assign(std::size_t(ew) * std::size_t(eh) * n, U(0));
    ResampleDetail::sumBoxes(
        width, height, boxX, boxY, channels, sums.data(), ResampleDetail::PlainSamples<T, U> { buffer, n });
    for (int r = 0; r < eh; ++r) {
        for (int q = 0; q < ew; ++q) {
            const long long count = ResampleDetail::boxCount(q, r, width, height, boxX, boxY);
            const U* sum = sums.data() + (std::size_t(r) * std::size_t(ew) + std::size_t(q)) * n;
            T* mean = buffer + (std::size_t(r) * std::size_t(width) + std::size_t(q)) * n;
            for (std::size_t c = 0; c < n; ++c)
                mean[c] = ResampleDetail::boxMean<T>(sum[c], count);
        }
    }
}

// Reduces the colours only and leaves alpha at full resolution. A caller that also wants alpha
// reduced must do that after this call, since both passes here read the original alpha samples.
template <class T>
void doBoxed(int boxX, int boxY, int width, int height, T* colour, std::vector<float>& sums, const T* alpha,
    std::vector<float>& weights, int channels)
{
    const int ew = int((boxX + (long long)width - 1) / boxX), eh = int((boxY + (long long)height - 1) / boxY);
    const std::size_t n = std::size_t(channels), boxes = std::size_t(ew) * std::size_t(eh);
    weights.assign(boxes, 0.0f);
    ResampleDetail::sumBoxes(width, height, boxX, boxY, 1, weights.data(),
        [alpha](std::size_t p, int) { return ResampleDetail::alphaWeight(alpha[p]); });
    sums.assign(boxes * n, 0.0f);
    // Weighting by alpha keeps the colour of transparent samples out of the mean: values 200 at
    // full alpha and 0 at zero alpha sum to 200 over a weight of 1, so the mean is 200 and not
    // 100.
    ResampleDetail::sumBoxes(
        width, height, boxX, boxY, channels, sums.data(), [colour, alpha, n](std::size_t p, int c) {
            return float(colour[p * n + std::size_t(c)]) * ResampleDetail::alphaWeight(alpha[p]);
        });
    for (int r = 0; r < eh; ++r) {
        for (int q = 0; q < ew; ++q) {
            const std::size_t b = std::size_t(r) * std::size_t(ew) + std::size_t(q);
            // A fully transparent box has a weight and colour sums of zero; dividing by 1 then
            // stores 0 instead of a NaN.
            const float d = weights[b] < 1e-5f ? 1.0f : weights[b];
            T* mean = colour + (std::size_t(r) * std::size_t(width) + std::size_t(q)) * n;
            for (std::size_t c = 0; c < n; ++c)
                mean[c] = ResampleDetail::toElement<T>(sums[b * n + c] / d);
        }
    }
}

} // namespace ns_bicubicTransform

namespace {

using namespace ResampleDetail;

template <class T> using Sums = ns_bilinearTransform::BoxSum<T>;

// The cubic convolution weights (a = -0.75) of the taps at distances t + 1, t, 1 - t and 2 - t,
// evaluated in this order so that results are reproducible.
inline void cubicWeights(float t, float w[4]) noexcept
{
    // The four weights add up to 1 but for rounding, and the outer two are zero or negative. At t
    // = 0 they are 0, 1, 0, 0, which returns the sample itself; at t = 0.5 they are -0.09375,
    // 0.59375, 0.59375, -0.09375. The negative ones let a result overshoot the range of its
    // samples.
    const float u = t + 1.0f, v = 1.0f - t, z = 2.0f - t;
    w[0] = (((u + (-5.0f)) * (-0.75f) * u + (-6.0f)) * u) + 3.0f;
    w[1] = ((t * 1.25f + 0.75f) + (-3.0f)) * t * t + 1.0f;
    w[2] = ((v * 1.25f + 0.75f) + (-3.0f)) * v * v + 1.0f;
    w[3] = (((z + (-5.0f)) * (-0.75f) * z + (-6.0f)) * z) + 3.0f;
}

// What every bicubic pixel reads: the footprint of one destination step, the box sides and the
// source size.
struct BicubicGeometry
{
    // Held by reference, so the map must outlive the sampler.
    const AffineMap& map;
    // Distances in source pixels covered by one destination step along x and along y. They must
    // stay declared ahead of the box sides, because members initialise in declaration order and
    // boxSide() reads them.
    double lenX = 0, lenY = 0;
    int boxX = 1, boxY = 1;
    int width = 0, height = 0;

    BicubicGeometry(const AffineMap& m, const SizeT<int>& source)
        : map(m)
        , lenX(std::sqrt(m.m11 * m.m11 + m.m12 * m.m12))
        , lenY(std::sqrt(m.m21 * m.m21 + m.m22 * m.m22))
        , boxX(boxSide(lenX))
        , boxY(boxSide(lenY))
        , width(source.width)
        , height(source.height)
    {
    }

    // One shrinking axis is enough; the other then has side 1 and its samples pass through the box
    // pass unaveraged in that direction.
    bool boxing() const noexcept { return boxX > 1 || boxY > 1; }
    // The edge fade divides by the footprint.
    bool usable() const noexcept { return finite(map) && lenX > 0.0 && lenY > 0.0 && std::isfinite(lenX + lenY); }

    Window window(const RectT<int>& bounds) const noexcept
    {
        // The margin is counted in boxes because the taps are cells of the reduced grid: they
        // reach from one cell before the base cell to two after it.
        Window e(bounds, 2LL * boxX, 2LL * boxY);
        if (boxing())
            e.alignTo(boxX, boxY);
        return e;
    }

    // The share of a pixel's footprint that lies on the source.
    float cover(const PointT<double>& s) const noexcept
    {
        // Measures how much of the interval pos ± length / 2 hangs over an edge. With length 1 and
        // pos 0.25 the interval starts at -0.25, so a quarter is off the source and the share is
        // 0.75; at pos 0.5 nothing is lost, so an unscaled, unshifted map does not fade its edge
        // pixels.
        auto fade = [](double pos, double length, int size) {
            const double half = length / 2;
            float f = 0.0f;
            const float a = float(pos - half);
            if (a < 0.0f)
                f = float(-a / length);
            const float b = float(pos + half);
            if (b > float(size))
                f = float((b - size) / length);
            return std::clamp(1.0f - f, 0.0f, 1.0f);
        };
        return fade(s.x, lenX, width) * fade(s.y, lenY, height);
    }
};

// One pixel's taps on the reduced grid of a window: the tap rows and columns (clamped for a
// border pixel) and the column and row weights.
struct Taps
{
    // Kept in full source coordinates, not grid cells, because cover() measures against the
    // source's own edges.
    PointT<double> s; // the source position
    int ix = 0, iy = 0;
    int col[4] = {}, row[4] = {};
    float wx[4] = {}, wy[4] = {};
    // Set when all sixteen taps lie in the grid without clamping. The footprint then stays on the
    // source too, so callers skip the fade.
    bool interior = false;
};

// False when the pixel keeps its initial value: its position lies too far outside the source.
inline bool locate(const BicubicGeometry& g, int x, int y, const RectT<int>& ec, int gw, int gh, Taps& t) noexcept
{
    // Samples at the pixel's centre. The 0.5 subtracted further down moves from pixel centres to
    // sample indices, so position 3.5 lands exactly on sample 3.
    t.s = g.map.map(x + 0.5, y + 0.5);
    const double sx = t.s.x, sy = t.s.y;
    // Written as a negated range test so that a NaN position, which fails every comparison, is
    // rejected too. It also bounds the values before they are converted to int.
    if (!(sx >= -g.boxX && sx <= double(g.width) + g.boxX && sy >= -g.boxY && sy <= double(g.height) + g.boxY))
        return false;
    // Division by a box side of 1 changes nothing: skipped.
    const double ux = sx - 0.5 - ec.left, uy = sy - 0.5 - ec.top;
    // The window's origin is taken off in double before narrowing to float, so that the fraction
    // keeps its precision far from the source's origin.
    const float fx = float(g.boxX == 1 ? ux : ux / g.boxX), fy = float(g.boxY == 1 ? uy : uy / g.boxY);
    t.ix = int(fx);
    t.iy = int(fy);
    float tx = fx - float(t.ix), ty = fy - float(t.iy);
    // The int conversion truncates toward zero, but the weights need a fraction from the cell
    // below. For fx = -0.25 the conversion gives ix = 0 and tx = -0.25, corrected here to ix = -1
    // and tx = 0.75.
    if (tx < 0.0f) {
        --t.ix;
        tx += 1.0f;
    }
    if (ty < 0.0f) {
        --t.iy;
        ty += 1.0f;
    }
    if (t.ix < -1 || t.ix > gw || t.iy < -1 || t.iy > gh)
        return false;
    cubicWeights(tx, t.wx);
    cubicWeights(ty, t.wy);
    // The taps run from ix - 1 to ix + 2, so they fit when ix lies between 1 and gw - 3: with gw =
    // 8, ix = 5 reads cells 4 to 7. A grid narrower than four cells has no interior pixel.
    t.interior = t.ix >= 1 && t.ix <= gw - 3 && t.iy >= 1 && t.iy <= gh - 3;
    for (int i = 0; i < 4; ++i) {
        // Clamping repeats the edge cell: ix = -1 asks for cells -2, -1, 0, 1 and reads 0, 0, 0,
        // 1.
        t.col[i] = t.interior ? t.ix - 1 + i : std::clamp(t.ix - 1 + i, 0, gw - 1);
        t.row[i] = t.interior ? t.iy - 1 + i : std::clamp(t.iy - 1 + i, 0, gh - 1);
    }
    return true;
}

// The reduced grid of a window of w x h pixels: ceil(w / boxX) x ceil(h / boxY) cells, row stride w.
inline void gridSize(const BicubicGeometry& g, const RectT<int>& ec, int& gw, int& gh) noexcept
{
    // Must agree with the box counts in doBoxed(), or the taps would read cells that hold no mean.
    // With a box side of 1 it is simply the window's size.
    gw = int((g.boxX + (long long)ec.width() - 1) / g.boxX);
    gh = int((g.boxY + (long long)ec.height() - 1) / g.boxY);
}

template <class T> struct BicubicChannel : BicubicGeometry
{
    static constexpr bool RangeAtEntry = true;
    static constexpr ShortcutReport Report = ShortcutReport::Unit;

    T background;
    bool clampResult;
    std::vector<T> buffer;
    std::vector<Sums<T>> sums;

    BicubicChannel(const AffineMap& m, const SizeT<int>& source, T bg, bool clamp)
        : BicubicGeometry(m, source)
        , background(bg)
        , clampResult(clamp)
    {
    }

    // After this the buffer holds box means in the first cells of each row when boxing; the rest
    // of the row is left over from the unreduced window and must not be read.
    void load(const DataChannel& source, const RectT<int>& ec)
    {
        readWindow(source, ec, buffer);
        if (boxing())
            ns_bicubicTransform::doBoxed<T, Sums<T>>(boxX, boxY, ec.width(), ec.height(), buffer.data(), sums, 1);
    }

    // A pixel that locate() refuses is not written, so it keeps the fill that was there before.
    void sample(const RectT<int>& tile, const RectT<int>& ec, T* out) const
    {
        int gw = 0, gh = 0;
        gridSize(*this, ec, gw, gh);
        const std::size_t stride = std::size_t(ec.width());
        const float bg = float(background);
        Taps t;
        for (int y = tile.top; y < tile.bottom; ++y) {
            for (int x = tile.left; x < tile.right; ++x) {
                if (!locate(*this, x, y, ec, gw, gh, t))
                    continue;
                // No division by the weight sum follows, since the products of the column and row
                // weights already add up to 1 but for rounding.
                float sum = 0.0f;
                for (int j = 0; j < 4; ++j) {
                    const T* r = buffer.data() + std::size_t(t.row[j]) * stride;
                    for (int i = 0; i < 4; ++i)
                        sum += float(r[t.col[i]]) * (t.wx[i] * t.wy[j]);
                }
                // Only border pixels can lose part of their footprint. Over background 0, a sum of
                // 200 with a share of 0.75 becomes 150.
                if (!t.interior) {
                    const float c = cover(t.s);
                    sum = bg * (1.0f - c) + sum * c;
                }
                out[tileOffset(x, y)] = toElement<T>(sum, clampResult);
            }
        }
    }
};

// Four float lanes (SSE on x86-64, NEON on ARM).
using Lanes = float __attribute__((vector_size(16)));

// Copies through memcpy because p is aligned for a float only, not for 16 bytes. It reads four
// floats even for a three-channel pixel, so the buffer must extend one element past its last
// pixel.
inline Lanes lanes(const float* p) noexcept
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The colour sums of one pixel over n interleaved channels (N when known at compile time).
template <int N> struct Channels
{
    static constexpr int count(int) noexcept { return N; }
};
// The fallback for channel counts without an instance of their own: the count is taken at run time
// and the channels are summed one by one.
template <> struct Channels<0>
{
    static int count(int n) noexcept { return n; }
};

template <class T> struct BicubicPlane : BicubicGeometry
{
    std::vector<T> colour; // interleaved colour channels of the window
    std::vector<T> alpha;
    std::vector<Sums<T>> sums;
    // Scratch for the alpha-weighted reduction: the colour sums and each box's alpha sum. Like the
    // other buffers they are members, so that their capacity is reused from tile to tile.
    std::vector<float> weighted, weights;
    std::vector<float> converted; // the window's grid as floats
    std::vector<float> weighting; // the alpha weights of the window's grid

    using BicubicGeometry::BicubicGeometry;

    // Brings in the colours, and Alpha only when the tile needs it, then reduces both to the same
    // grid so that one cell offset serves both.
    void load(const PlaneChannels<T>& ch, const PlaneTile& tile)
    {
        const RectT<int>& ec = tile.window;
        const int n = ch.count(), w = ec.width(), h = ec.height();
        // The spare element serves the four-lane reads: for float elements floatGrid() returns
        // this very buffer, and a three-channel load of the last pixel reads one value beyond it.
        colour.resize(std::size_t(area(ec)) * std::size_t(n) + 1);
        if (n > 0)
            getData(*ch.plane, ec, colour.data(), unsigned(w) * unsigned(ch.format.pixelSize()), ch.format);
        if (tile.alphaRead)
            readWindow(*ch.sourceAlpha, ec, alpha);
        if (!boxing())
            return;
        // The order matters: the colour pass weights by the full-resolution Alpha, which the next
        // call overwrites with its own box means.
        if (tile.alphaRead) {
            if (n > 0)
                ns_bicubicTransform::doBoxed<T>(boxX, boxY, w, h, colour.data(), weighted, alpha.data(), weights, n);
            ns_bicubicTransform::doBoxed<T, Sums<T>>(boxX, boxY, w, h, alpha.data(), sums, 1);
        } else if (n > 0) {
            ns_bicubicTransform::doBoxed<T, Sums<T>>(boxX, boxY, w, h, colour.data(), sums, n);
        }
    }

    void sample(PlaneChannels<T>& ch, const PlaneTile& tile)
    {
        // Opaque alone is not enough for the stepped loop; a tile rectangle under 3 pixels in
        // either direction goes through locate() pixel by pixel.
        const bool fast = tile.opaque && tile.rect.width() >= 3 && tile.rect.height() >= 3;
        switch (ch.count()) {
        case 1:
            return fast ? sampleInterior<1>(ch, tile) : sampleGeneral<1>(ch, tile);
        case 3:
            return fast ? sampleInterior<3>(ch, tile) : sampleGeneral<3>(ch, tile);
        case 4:
            return fast ? sampleInterior<4>(ch, tile) : sampleGeneral<4>(ch, tile);
        default:
            return fast ? sampleInterior<0>(ch, tile) : sampleGeneral<0>(ch, tile);
        }
    }

private:
    // Every tile that is not opaque, and opaque ones too narrow for the stepped loop.
    template <int N> void sampleGeneral(PlaneChannels<T>& ch, const PlaneTile& tile)
    {
        constexpr float Max = float(maxValue<T>());
        const int n = Channels<N>::count(ch.count());
        const RectT<int>& ec = tile.window;
        int gw = 0, gh = 0;
        gridSize(*this, ec, gw, gh);
        const std::size_t stride = std::size_t(ec.width());
        // Also the switch between the two ways of storing below: with a null pointer the colours
        // are composited over the background, which includes opaque tiles whose destination has an
        // Alpha.
        T* alphaOut = !tile.opaque && ch.destinationAlpha ? static_cast<T*>(ch.alphaWriter.data()) : nullptr;
        T* out[PixelFormat::MaxDescriptors] = {};
        for (int k = 0; k < n; ++k)
            out[k] = ch.out(k);
        const float* grid = floatGrid(gw, gh, stride, n);
        const float* weight = tile.alphaRead ? alphaWeights(gw, gh, stride) : nullptr;
        Taps t;
        for (int y = tile.rect.top; y < tile.rect.bottom; ++y) {
            for (int x = tile.rect.left; x < tile.rect.right; ++x) {
                if (!locate(*this, x, y, ec, gw, gh, t))
                    continue;
                // Share of the footprint on the source, 1 for interior pixels. At zero the pixel
                // is skipped and keeps its initial value.
                float c = 1.0f;
                if (!t.interior) {
                    c = cover(t.s);
                    if (!(c > 0.0f))
                        continue;
                }
                float sum[PixelFormat::MaxDescriptors] = {};
                float wsum = 0.0f;
                // Three or four channels go four lanes at once, each lane in the taps' order.
                [[maybe_unused]] Lanes lanesSum = {};
                for (int j = 0; j < 4; ++j) {
                    const std::size_t r = std::size_t(t.row[j]) * stride;
                    for (int i = 0; i < 4; ++i) {
                        const std::size_t at = r + std::size_t(t.col[i]);
                        float wt = t.wx[i] * t.wy[j];
                        // Alpha goes into the tap weight, so the colour sums come out multiplied
                        // by alpha and wsum becomes the interpolated alpha itself.
                        if (weight)
                            wt *= weight[at];
                        const float* s = grid + at * std::size_t(n);
                        // With three channels the fourth lane picks up the next pixel's first
                        // value; it is summed along but never copied out.
                        if constexpr (N == 3 || N == 4) {
                            lanesSum += lanes(s) * wt;
                        } else {
                            for (int k = 0; k < n; ++k)
                                sum[k] += s[k] * wt;
                        }
                        wsum += wt;
                    }
                }
                if constexpr (N == 3 || N == 4) {
                    for (int k = 0; k < N; ++k)
                        sum[k] = lanesSum[k];
                }
                // Without alpha the sixteen weights add up to 1 except for rounding; setting the
                // sum exactly keeps that error out of the division and the coverage.
                if (t.interior && !tile.alphaRead)
                    wsum = 1.0f;
                // Nearly transparent taps, or negative weights outweighing the positive ones,
                // leave nothing sound to divide by, so the pixel keeps its initial value.
                if (wsum < 1e-5f)
                    continue;
                // Turns the alpha-multiplied sums back into plain colours: colour 100 at alpha 0.5
                // in every tap sums to 50, and 50 / 0.5 is 100 again.
                for (int k = 0; k < n; ++k)
                    sum[k] /= wsum;
                // The negative weights can lift the interpolated alpha above 1, hence the limit
                // before the edge share is applied.
                const float cv = c * std::min(1.0f, wsum);
                const int at = tileOffset(x, y);
                // With a destination Alpha, the coverage goes there and the colours are stored
                // unmultiplied. Otherwise they are blended here: colour 100 at cv = 0.5 over
                // background 255 gives 127.5 + 50 = 177.5.
                if (alphaOut) {
                    alphaOut[at] = toElement<T>(cv * Max, true);
                    for (int k = 0; k < n; ++k)
                        out[k][at] = toElement<T>(sum[k], true);
                } else {
                    for (int k = 0; k < n; ++k)
                        out[k][at]
                            = toElement<T>(float(ch.background[std::size_t(k)]) * (1.0f - cv) + sum[k] * cv, true);
                }
            }
        }
    }

    // The grid cells of the window as floats, converted once per tile rather than once per tap
    // (the same values: every element converts exactly); same layout, row stride w.
    const float* floatGrid(int gw, int gh, std::size_t stride, int n)
    {
        if constexpr (std::is_same_v<T, float>) {
            return colour.data();
        } else {
            // Only the gw cells that hold data are converted in each row, but rows start a full
            // window stride apart, so that offsets into the colour buffer fit this one too.
            const std::size_t row = std::size_t(gw) * std::size_t(n), rows = stride * std::size_t(n);
            converted.resize(std::size_t(gh) * rows + 1);
            for (std::size_t j = 0; j < std::size_t(gh); ++j) {
                const T* in = colour.data() + j * rows;
                float* out = converted.data() + j * rows;
                for (std::size_t i = 0; i < row; ++i)
                    out[i] = float(in[i]);
            }
            return converted.data();
        }
    }

    // The alpha weights (alpha / max) of the window's reduced Alpha, computed once per sample.
    const float* alphaWeights(int gw, int gh, std::size_t stride)
    {
        // Laid out with the window's stride, so the tap offset that finds a colour cell finds its
        // weight as well. It must run after load(), which leaves the reduced Alpha in place.
        weighting.resize(std::size_t(gh) * stride);
        for (std::size_t j = 0; j < std::size_t(gh); ++j)
            for (std::size_t i = 0; i < std::size_t(gw); ++i)
                weighting[j * stride + i] = alphaWeight(alpha[j * stride + i]);
        return weighting.data();
    }

    // An opaque tile: the window's two-box margin keeps every tap inside, so positions are
    // stepped and no tests, alpha or fade are needed.
    template <int N> void sampleInterior(PlaneChannels<T>& ch, const PlaneTile& tile)
    {
        const int n = Channels<N>::count(ch.count());
        const RectT<int>& ec = tile.window;
        int gw = 0, gh = 0;
        gridSize(*this, ec, gw, gh);
        const std::size_t stride = std::size_t(ec.width());
        T* out[PixelFormat::MaxDescriptors] = {};
        for (int k = 0; k < n; ++k)
            out[k] = ch.out(k);
        const float* grid = floatGrid(gw, gh, stride, n);
        const double left = ec.left, top = ec.top, dx = boxX, dy = boxY;
        // Division by a box side of 1 changes nothing: skipped.
        const bool unitX = boxX == 1, unitY = boxY == 1;
        // The last base cell whose taps still fit: ix + 2 must not pass gw - 1. The lower limit of
        // 1 keeps the bounds ordered, as std::clamp requires.
        const int lastX = std::max(1, gw - 3), lastY = std::max(1, gh - 3);
        SteppedPositions(map, tile.rect, 0.5).forEach(tile.rect, [&](int x, int y, const PointT<double>& p) {
            const float fx = float(unitX ? p.x - left : (p.x - left) / dx);
            const float fy = float(unitY ? p.y - top : (p.y - top) / dy);
            const int ix = int(fx), iy = int(fy);
            float wx[4], wy[4];
            // The fractions come from the unclamped cell, so the clamps below can move which cells
            // are read but do not alter the weights.
            cubicWeights(fx - float(ix), wx);
            cubicWeights(fy - float(iy), wy);
            // Clamped only against rounding: in exact arithmetic every tap lies inside.
            const int x0 = std::clamp(ix, 1, lastX) - 1;
            const int y0 = std::clamp(iy, 1, lastY) - 1;
            // Row by row: each row's four taps, then the rows (an order of its own, as the
            // stepped loop may have). Three or four channels go four lanes at once; the buffers
            // hold one spare element for the fourth lane of the last pixel.
            const int at = tileOffset(x, y);
            if constexpr (N == 3 || N == 4) {
                // Weighting across first and then by row needs five vector products per row
                // instead of four combined weights and four products. Float sums depend on their
                // order, so the last bits may differ from sampleGeneral().
                Lanes sum = {};
                for (int j = 0; j < 4; ++j) {
                    const float* r = grid + (std::size_t(y0 + j) * stride + std::size_t(x0)) * std::size_t(N);
                    Lanes across = lanes(r) * wx[0];
                    across += lanes(r + N) * wx[1];
                    across += lanes(r + 2 * N) * wx[2];
                    across += lanes(r + 3 * N) * wx[3];
                    sum += across * wy[j];
                }
                // Nothing is divided or faded here, but the clamp is still needed because the
                // negative weights can overshoot.
                for (int k = 0; k < N; ++k)
                    out[k][at] = toElement<T>(sum[k], true);
            } else {
                // The same row-then-column order for other channel counts, one channel at a time;
                // with no colour channels the loops do nothing.
                float sum[PixelFormat::MaxDescriptors] = {};
                for (int j = 0; j < 4; ++j) {
                    const float* r = grid + (std::size_t(y0 + j) * stride + std::size_t(x0)) * std::size_t(n);
                    float across[PixelFormat::MaxDescriptors] = {};
                    for (int i = 0; i < 4; ++i)
                        for (int k = 0; k < n; ++k)
                            across[k] += r[i * n + k] * wx[i];
                    for (int k = 0; k < n; ++k)
                        sum[k] += across[k] * wy[j];
                }
                for (int k = 0; k < n; ++k)
                    out[k][at] = toElement<T>(sum[k], true);
            }
        });
    }
};

} // namespace

// The sampler lives for this one call, which is what makes its reference to the caller's map
// valid. The background goes in twice: to the walk, and to the sampler for its edge fade.
template <class T>
bool bicubicTransform(const DataChannel& source, DataChannel& destination, const RectT<int>& rect, const AffineMap& map,
    ProgressData* progress, T background, bool clampResult)
{
    BicubicChannel<T> sampler(map, source.size(), background, clampResult);
    return resampleChannel<T>(source, destination, rect, map, progress, background, sampler);
}

template <class T, class Source, class Destination>
requires PlaneForm<Source, Destination>
bool bicubicTransform(const Source& source, Destination& destination, const RectT<int>& rect, const AffineMap& map,
    ProgressData* progress, const T* background)
{
    // Takes no clamp flag, since the plane sampler clamps every element it stores.
    BicubicPlane<T> sampler(map, source.size());
    return resamplePlane<T>(source, destination, rect, map, progress, background, sampler);
}

// The templates' bodies are in this file alone, so callers elsewhere link against the instances
// made here; another element type would need its own.
NUVRA_RESAMPLER_INSTANCES(bicubicTransform, bool)

namespace ns_bicubicTransform {
// The pre-filters are declared in the header as well, so they are instantiated by name for use
// outside this file, first the plain means and then the alpha-weighted ones.
template void doBoxed<unsigned char, ns_bilinearTransform::BoxSum<unsigned char>>(
    int, int, int, int, unsigned char*, std::vector<ns_bilinearTransform::BoxSum<unsigned char>>&, int);
template void doBoxed<unsigned short, ns_bilinearTransform::BoxSum<unsigned short>>(
    int, int, int, int, unsigned short*, std::vector<ns_bilinearTransform::BoxSum<unsigned short>>&, int);
template void doBoxed<float, float>(int, int, int, int, float*, std::vector<float>&, int);
template void doBoxed<unsigned char>(
    int, int, int, int, unsigned char*, std::vector<float>&, const unsigned char*, std::vector<float>&, int);
template void doBoxed<unsigned short>(
    int, int, int, int, unsigned short*, std::vector<float>&, const unsigned short*, std::vector<float>&, int);
template void doBoxed<float>(int, int, int, int, float*, std::vector<float>&, const float*, std::vector<float>&, int);
} // namespace ns_bicubicTransform

} // namespace Nuvra::DataStorage
