/*
 * Resamples image data through an affine map by weighting the four grid neighbours of a mapped
 * pixel centre. The geometry base derives the box sides of the pre-filter from the footprint of
 * one destination step. Loading reads a source window and, where a box side exceeds 1, reduces it
 * in place to box means; sampling then interpolates on that grid. Load must precede sample with
 * the same window, since sample relies on the buffers and grid size left behind by load. The plane
 * sampler also weights colours by Alpha, so that transparent pixels do not tint their neighbours.
 */
#include "datastorage/transform/resampleframe.h"

namespace Nuvra::DataStorage {

namespace ns_bilinearTransform {

// Replaces the w by h elements in buffer with one mean per box, packed at the front in rows of bw
// elements. What follows the first bw * bh elements is left over from the input and has no meaning
// for the caller.
template <class T, class U> void doBoxed(int bx, int by, int w, int h, T* buffer, std::vector<U>& sums)
{
    // Rounds up, so a partial box at the right or bottom edge counts too: w = 10 with bx = 4 gives
    // 13 / 4 = 3 boxes. The sum is taken in long long because w + bx could overflow an int.
    const int bw = int((bx + (long long)w - 1) / bx), bh = int((by + (long long)h - 1) / by);
    sums.assign(std::size_t(bw) * std::size_t(bh), U(0));
    // The sums must be complete before the loop below starts, as it overwrites the same buffer
    // they are read from.
    ResampleDetail::sumBoxes(w, h, bx, by, 1, sums.data(), ResampleDetail::PlainSamples<T, U> { buffer, 1 });
    for (int r = 0; r < bh; ++r) {
        for (int q = 0; q < bw; ++q) {
            const std::size_t b = std::size_t(bw) * std::size_t(r) + std::size_t(q);
            // The divisor is asked for per box, from its place and the window size, because edge
            // boxes can hold fewer than bx * by elements.
            buffer[b] = ResampleDetail::boxMean<T>(sums[b], ResampleDetail::boxCount(q, r, w, h, bx, by));
        }
    }
}

// Reduces a colour channel to Alpha-weighted means, again in place. The alpha buffer is only read
// and must still be at full resolution, one element for each colour element.
template <class T>
void doBoxed(int bx, int by, int w, int h, T* colour, std::vector<float>& weighted, const T* alpha,
    std::vector<float>& alphaSums)
{
    const int bw = int((bx + (long long)w - 1) / bx), bh = int((by + (long long)h - 1) / by);
    const std::size_t boxes = std::size_t(bw) * std::size_t(bh);
    weighted.assign(boxes, 0.0f);
    alphaSums.assign(boxes, 0.0f);
    ResampleDetail::sumBoxes(w, h, bx, by, 1, alphaSums.data(),
        [alpha](std::size_t p, int) { return ResampleDetail::alphaWeight(alpha[p]); });
    // Pairs with the Alpha sums above. A box with colour 100 at weight 1 and colour 200 at weight
    // 0 sums to 100 over 1, so its mean stays 100 instead of 150.
    ResampleDetail::sumBoxes(w, h, bx, by, 1, weighted.data(),
        [colour, alpha](std::size_t p, int) { return float(colour[p]) * ResampleDetail::alphaWeight(alpha[p]); });
    for (std::size_t b = 0; b < boxes; ++b) {
        // An almost fully transparent box would divide by a value near zero. Dividing by 1 instead
        // leaves its tiny weighted sum, so the colour comes out close to 0.
        const float d = alphaSums[b] >= 1e-5f ? alphaSums[b] : 1.0f;
        colour[b] = ResampleDetail::toElement<T>(weighted[b] / d);
    }
}

} // namespace ns_bilinearTransform

namespace {

using namespace ResampleDetail;

template <class T> using Sums = ns_bilinearTransform::BoxSum<T>;

// The footprint of one destination step in the source, the box sides of the pre-filter and the
// source size: what every bilinear pixel reads.
struct BilinearGeometry
{
    // Held by reference, so the map must outlive the sampler.
    const AffineMap& map;
    double sx = 0, sy = 0; // lengths of the images of one step along x and along y
    int bx = 1, by = 1;
    int width = 0, height = 0;

    BilinearGeometry(const AffineMap& m, const SizeT<int>& source)
        : map(m)
        , width(source.width)
        , height(source.height)
    {
        // Subtracting the image of the origin removes the translation. For x' = 3x + 10 the origin
        // maps to 10 and the unit step to 13, so sx is 3.
        const PointT<double> o = m.map(0.0, 0.0), ex = m.map(1.0, 0.0), ey = m.map(0.0, 1.0);
        sx = std::sqrt((ex.x - o.x) * (ex.x - o.x) + (ex.y - o.y) * (ex.y - o.y));
        sy = std::sqrt((ey.x - o.x) * (ey.x - o.x) + (ey.y - o.y) * (ey.y - o.y));
        bx = boxSide(sx);
        by = boxSide(sy);
    }

    bool boxing() const noexcept { return bx > 1 || by > 1; }
    // The edge fade divides by the footprint.
    bool usable() const noexcept { return finite(map) && sx > 0.0 && sy > 0.0 && std::isfinite(sx + sy); }

    Window window(const RectT<int>& bounds) const noexcept
    {
        // The margin is one box side on each axis, so that the neighbours of pixels at the rim of
        // the footprint are read as well.
        Window e(bounds, bx, by);
        // Boxes are counted from the corner of the window, so that corner decides which source
        // pixels share a box.
        if (boxing())
            e.alignTo(bx, by);
        return e;
    }

    // Coverage of a pixel at p whose footprint may reach beyond the source.
    float coverage(const PointT<double>& p) const noexcept
    {
        // Takes the overhang of the interval pos - length / 2 to pos + length / 2 as a share of
        // its length. With pos = 0.25 and length = 1 the interval starts at -0.25, so c is 0.25
        // and the result 0.75.
        auto fade = [](double pos, double length, int size) {
            const float a = float(pos - length / 2), b = float(pos + length / 2);
            float c = 0.0f;
            if (a < 0.0f)
                c = float((0.0f - a) / length);
            if (b > float(size))
                c = float((double(b) - size) / length);
            // An interval wholly outside gives c above 1, which the clamp turns into a coverage of
            // 0.
            return std::clamp(1.0f - c, 0.0f, 1.0f);
        };
        return fade(p.x, sx, width) * fade(p.y, sy, height);
    }
};

// One pixel's place on the (box) grid: the top-left neighbour, the fractions and the four weights.
struct Cell
{
    // For an edge pixel j and k may be -1 or lie at the far end of the grid, so they must not be
    // used as indices; x0 to y1 are the ones to read with.
    int j = 0, k = 0;
    float w00 = 0, w10 = 0, w01 = 0, w11 = 0;
    PointT<double> p;
    bool interior = false;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0; // the neighbours, clamped for an edge pixel
};

// False when the pixel keeps its initial value: its centre maps too far outside the source.
inline bool locate(const BilinearGeometry& g, int x, int y, const RectT<int>& ec, int bw, int bh, Cell& c) noexcept
{
    c.p = g.map.map(x + 0.5, y + 0.5);
    const double px = c.p.x, py = c.p.y;
    // Accepts positions up to one box side outside the source, where a pixel may still be partly
    // covered. Written as a negated test so that a NaN position is rejected too, before anything
    // is converted to int.
    if (!(px >= -g.bx && px <= double(g.width) + g.bx && py >= -g.by && py <= double(g.height) + g.by))
        return false;
    // Pixel centres lie at half positions, hence the 0.5. With px = 10.75, ec.left = 8 and bx = 1,
    // u is 2.25: neighbour 2 with fraction 0.25.
    const float u = float(((px - 0.5) - ec.left) / g.bx), v = float(((py - 0.5) - ec.top) / g.by);
    c.j = int(u);
    c.k = int(v);
    float fx = u - float(c.j), fy = v - float(c.k);
    // The conversion to int truncates toward zero, so negative positions need a step down: u =
    // -0.25 gives j = 0 and fx = -0.25, corrected to j = -1 and fx = 0.75.
    if (fx < 0.0f) {
        fx += 1.0f;
        --c.j;
    }
    if (fy < 0.0f) {
        fy += 1.0f;
        --c.k;
    }
    if (c.j < -1 || c.j > bw || c.k < -1 || c.k > bh)
        return false;
    c.w00 = (1.0f - fx) * (1.0f - fy);
    c.w10 = fx * (1.0f - fy);
    c.w01 = (1.0f - fx) * fy;
    c.w11 = fx * fy;
    // Tests the grid, not the source: a pixel at the rim of the window counts as an edge pixel
    // even in the middle of the image, and coverage then decides whether it fades.
    c.interior = c.j >= 0 && c.j < bw - 1 && c.k >= 0 && c.k < bh - 1;
    if (c.interior) {
        c.x0 = c.j;
        c.x1 = c.j + 1;
        c.y0 = c.k;
        c.y1 = c.k + 1;
    } else {
        // Beyond the edge both neighbours collapse onto the last valid one: j = -1 gives x0 = x1 =
        // 0, which repeats the border element.
        c.x0 = std::clamp(c.j, 0, bw - 1);
        c.x1 = std::min(c.j + 1, bw - 1);
        c.y0 = std::clamp(c.k, 0, bh - 1);
        c.y1 = std::min(c.k + 1, bh - 1);
    }
    return true;
}

// Does not normalise: if the caller has scaled the weights by Alpha, it has to divide by their
// sum. The stride is the row length of the grid, thus bw, not the window width.
template <class T> inline float mix(const Cell& c, const T* s, int stride) noexcept
{
    const std::size_t r0 = std::size_t(c.y0) * std::size_t(stride), r1 = std::size_t(c.y1) * std::size_t(stride);
    float v = 0.0f;
    v += c.w00 * float(s[r0 + std::size_t(c.x0)]);
    v += c.w10 * float(s[r0 + std::size_t(c.x1)]);
    v += c.w01 * float(s[r1 + std::size_t(c.x0)]);
    v += c.w11 * float(s[r1 + std::size_t(c.x1)]);
    return v;
}

// Reads a window into a buffer and reduces it to box means: the grid the pixels interpolate.
template <class T>
void loadGrid(const BilinearGeometry& g, const DataChannel& source, const RectT<int>& ec, std::vector<T>& buffer,
    std::vector<Sums<T>>& sums, int& bw, int& bh)
{
    readWindow(source, ec, buffer);
    bw = ec.width();
    bh = ec.height();
    if (g.boxing()) {
        ns_bilinearTransform::doBoxed<T, Sums<T>>(g.bx, g.by, bw, bh, buffer.data(), sums);
        // Must round exactly as doBoxed does, because these become the row length and height with
        // which the packed means are read.
        bw = int((g.bx + (long long)bw - 1) / g.bx);
        bh = int((g.by + (long long)bh - 1) / g.by);
    }
}

// Sampler for a single channel without Alpha. The buffer, bw and bh describe the window loaded
// last, so each load invalidates the previous grid.
template <class T> struct BilinearChannel : BilinearGeometry
{
    static constexpr bool RangeAtEntry = true;
    static constexpr ShortcutReport Report = ShortcutReport::Nothing;

    T background;
    std::vector<T> buffer;
    std::vector<Sums<T>> sums;
    int bw = 0, bh = 0;

    BilinearChannel(const AffineMap& m, const SizeT<int>& source, T bg)
        : BilinearGeometry(m, source)
        , background(bg)
    {
    }

    void load(const DataChannel& source, const RectT<int>& ec) { loadGrid(*this, source, ec, buffer, sums, bw, bh); }

    void sample(const RectT<int>& tile, const RectT<int>& ec, T* out) const
    {
        const float bg = float(background);
        Cell c;
        for (int y = tile.top; y < tile.bottom; ++y) {
            for (int x = tile.left; x < tile.right; ++x) {
                if (!locate(*this, x, y, ec, bw, bh, c))
                    continue;
                float v = mix(c, buffer.data(), bw);
                // Coverage is needed at the rim alone. With bg = 0, v = 200 and cover = 0.75 the
                // pixel becomes 150.
                if (!c.interior) {
                    const float cover = coverage(c.p);
                    v = bg * (1.0f - cover) + v * cover;
                }
                out[tileOffset(x, y)] = toElement<T>(v);
            }
        }
    }
};

// Sampler for several channels that share one geometry and an optional Alpha. The vectors besides
// buffers and alpha are scratch space, kept as members so that their storage can be reused.
template <class T> struct BilinearPlane : BilinearGeometry
{
    std::vector<std::vector<T>> buffers;
    std::vector<T> alpha;
    std::vector<Sums<T>> sums;
    std::vector<float> weighted, alphaSums;
    std::vector<float> acc;
    int bw = 0, bh = 0;

    using BilinearGeometry::BilinearGeometry;

    void load(const PlaneChannels<T>& ch, const PlaneTile& tile)
    {
        const RectT<int>& ec = tile.window;
        const int w = ec.width(), h = ec.height();
        buffers.resize(ch.codes.size());
        for (int k = 0; k < ch.count(); ++k)
            readWindow(*ch.sources[std::size_t(k)], ec, buffers[std::size_t(k)]);
        // Without this read alpha may hold data from an earlier tile, so later uses have to test
        // alphaRead first.
        if (tile.alphaRead)
            readWindow(*ch.sourceAlpha, ec, alpha);
        bw = w;
        bh = h;
        if (!boxing())
            return;
        for (std::vector<T>& b : buffers) {
            if (tile.alphaRead)
                ns_bilinearTransform::doBoxed<T>(bx, by, w, h, b.data(), weighted, alpha.data(), alphaSums);
            else
                ns_bilinearTransform::doBoxed<T, Sums<T>>(bx, by, w, h, b.data(), sums);
        }
        // Alpha is reduced last: the colour passes above weight by its full-resolution values,
        // which this call overwrites.
        if (tile.alphaRead)
            ns_bilinearTransform::doBoxed<T, Sums<T>>(bx, by, w, h, alpha.data(), sums);
        bw = int((bx + (long long)w - 1) / bx);
        bh = int((by + (long long)h - 1) / by);
    }

    // Not const, since the general path writes to acc; one sampler therefore must not sample two
    // tiles at the same time.
    void sample(PlaneChannels<T>& ch, const PlaneTile& tile)
    {
        if (tile.opaque && tile.rect.width() >= 2 && tile.rect.height() >= 2)
            sampleInterior(ch, tile);
        else
            sampleGeneral(ch, tile);
    }

private:
    void sampleGeneral(PlaneChannels<T>& ch, const PlaneTile& tile)
    {
        constexpr float Max = float(maxValue<T>());
        const int n = ch.count();
        acc.resize(std::size_t(n));
        // Null means that no Alpha is written for this tile, and the colours are blended over the
        // background instead.
        T* alphaOut = !tile.opaque && ch.destinationAlpha ? static_cast<T*>(ch.alphaWriter.data()) : nullptr;
        Cell c;
        for (int y = tile.rect.top; y < tile.rect.bottom; ++y) {
            for (int x = tile.rect.left; x < tile.rect.right; ++x) {
                if (!locate(*this, x, y, tile.window, bw, bh, c))
                    continue;
                float t = 1.0f;
                // The weights take on the neighbours' Alpha and t becomes the interpolated Alpha.
                // Colours 100 and 200 at weight 0.5 each, with Alpha 1 and 0, give a mix of 50 and
                // t = 0.5, hence colour 100.
                if (tile.alphaRead) {
                    const std::size_t r0 = std::size_t(c.y0) * std::size_t(bw);
                    const std::size_t r1 = std::size_t(c.y1) * std::size_t(bw);
                    c.w00 *= alphaWeight(alpha[r0 + std::size_t(c.x0)]);
                    c.w10 *= alphaWeight(alpha[r0 + std::size_t(c.x1)]);
                    c.w01 *= alphaWeight(alpha[r1 + std::size_t(c.x0)]);
                    c.w11 *= alphaWeight(alpha[r1 + std::size_t(c.x1)]);
                    t = 0.0f;
                    t += c.w00;
                    t += c.w10;
                    t += c.w01;
                    t += c.w11;
                }
                const float g = c.interior ? 1.0f : coverage(c.p);
                // Skipped pixels keep the value already in the output. The test on t also protects
                // the division below, and the negated form catches NaN.
                if (!(g > 0.0f) || !(t > 1e-5f))
                    continue;
                for (int k = 0; k < n; ++k)
                    acc[std::size_t(k)] = mix(c, buffers[std::size_t(k)].data(), bw) / t;
                const float q = t * g;
                const int at = tileOffset(x, y);
                // With an Alpha output, coverage goes into Alpha and the colour stays unscaled.
                // Otherwise q blends: colour 200 at q = 0.25 over background 40 gives 50 + 30 =
                // 80.
                if (alphaOut) {
                    alphaOut[at] = toElement<T>(q * Max);
                    for (int k = 0; k < n; ++k)
                        ch.out(k)[at] = toElement<T>(acc[std::size_t(k)]);
                } else {
                    for (int k = 0; k < n; ++k)
                        ch.out(k)[at]
                            = toElement<T>(acc[std::size_t(k)] * q + float(ch.background[std::size_t(k)]) * (1.0f - q));
                }
            }
        }
    }

    // An opaque tile: every neighbour lies inside the grid, so no tests, no alpha, no coverage.
    void sampleInterior(PlaneChannels<T>& ch, const PlaneTile& tile)
    {
        const RectT<int>& ec = tile.window;
        const int n = ch.count();
        SteppedPositions(map, tile.rect, 0.5).forEach(tile.rect, [&](int x, int y, const PointT<double>& p) {
            const float u = float((p.x - ec.left) / bx), v = float((p.y - ec.top) / by);
            Cell c;
            // Keeps the neighbour at j + 1 on the grid. The grid must be at least 2 by 2, or the
            // upper bound of the clamp would fall below its lower one.
            c.j = std::clamp(int(u), 0, bw - 2);
            c.k = std::clamp(int(v), 0, bh - 2);
            const float fx = u - float(int(u)), fy = v - float(int(v));
            c.w00 = (1.0f - fx) * (1.0f - fy);
            c.w10 = fx * (1.0f - fy);
            c.w01 = (1.0f - fx) * fy;
            c.w11 = fx * fy;
            c.x0 = c.j;
            c.x1 = c.j + 1;
            c.y0 = c.k;
            c.y1 = c.k + 1;
            const int at = tileOffset(x, y);
            for (int k = 0; k < n; ++k)
                ch.out(k)[at] = toElement<T>(mix(c, buffers[std::size_t(k)].data(), bw));
        });
    }
};

} // namespace

template <class T>
bool bilinearTransform(const DataChannel& source, DataChannel& destination, const RectT<int>& rect,
    const AffineMap& map, ProgressData* progress, T background)
{
    // Takes the size of the whole source, not of rect, because the fade belongs at the edges of
    // the image.
    BilinearChannel<T> sampler(map, source.size(), background);
    return resampleChannel<T>(source, destination, rect, map, progress, background, sampler);
}

template <class T, class Source, class Destination>
requires PlaneForm<Source, Destination>
bool bilinearTransform(const Source& source, Destination& destination, const RectT<int>& rect, const AffineMap& map,
    ProgressData* progress, const T* background)
{
    BilinearPlane<T> sampler(map, source.size());
    return resamplePlane<T>(source, destination, rect, map, progress, background, sampler);
}

NUVRA_RESAMPLER_INSTANCES(bilinearTransform)

namespace ns_bilinearTransform {
// The template bodies live in this source file, so other translation units can link only to the
// instances listed here.
template void doBoxed<unsigned char, BoxSum<unsigned char>>(
    int, int, int, int, unsigned char*, std::vector<BoxSum<unsigned char>>&);
template void doBoxed<unsigned short, BoxSum<unsigned short>>(
    int, int, int, int, unsigned short*, std::vector<BoxSum<unsigned short>>&);
template void doBoxed<float, float>(int, int, int, int, float*, std::vector<float>&);
template void doBoxed<unsigned char>(
    int, int, int, int, unsigned char*, std::vector<float>&, const unsigned char*, std::vector<float>&);
template void doBoxed<unsigned short>(
    int, int, int, int, unsigned short*, std::vector<float>&, const unsigned short*, std::vector<float>&);
template void doBoxed<float>(int, int, int, int, float*, std::vector<float>&, const float*, std::vector<float>&);
} // namespace ns_bilinearTransform

} // namespace Nuvra::DataStorage
