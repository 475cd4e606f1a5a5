/*
 * Turns a layer's coverage into a lit relief: highlight or shadow colour in the result's colour
 * channels, strength in Alpha. Apply() picks the element type, and DoBaseEmboss() goes tile by
 * tile from coverage to signed edge distance, to its gradient, to light. The light of all tiles
 * gathers in one temporary plane, is blurred there and only then reaches the result. Dirty region,
 * source bounds and rendering all grow by Margin(), so a step that reads farther needs a larger
 * margin.
 */
#include "document/effects/baseemboss.h"

#include "document/effects/outlinedistance.h"

#include "datastorage/blur/gaussblur.h"
#include "document/scriptablebuffers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;
using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;
using BufferMgr = Scriptable::tBufferMgr<PixelPlane>;
using namespace Outline;

BaseEmboss::EffectParams::EffectParams()
    : highlightColor(QColor(Qt::white))
    , shadowColor(QColor(Qt::black))
{
}

bool BaseEmboss::EffectParams::operator==(const EffectParams& o) const
{
    return IsEqualCombiner(o) && highlightColor.IsEqual(o.highlightColor, false)
        && shadowColor.IsEqual(o.shadowColor, false) && highlightOpacity == o.highlightOpacity
        && shadowOpacity == o.shadowOpacity && size == o.size && smooth == o.smooth && angle == o.angle
        && altitude == o.altitude && depth == o.depth && border == o.border && style == o.style && spare == o.spare;
}

void BaseEmboss::EffectParams::Rescale(float factor)
{
    size = RescaleDistance(size, factor, 1, 200);
    smooth = RescaleDistance(smooth, factor, 0, 50);
}

int BaseEmboss::EffectParams::GradientSmoothing() const
{
    // The gradient needs some smoothing even when smooth is 0: that becomes 2, which keeps later
    // divisions by it valid, and 40 becomes 15.
    return std::clamp(smooth, 2, 15);
}

int BaseEmboss::EffectParams::Margin() const
{
    // How far a coverage change is taken to reach: distance band, blur, gradient and one pixel
    // more. Size 5 with smooth 0 gives 5 + 0 + 2 + 1 = 8.
    return size + smooth + GradientSmoothing() + 1;
}

BaseEmboss::BaseEmboss() = default;
BaseEmboss::BaseEmboss(const BaseEmboss& other) = default;
BaseEmboss::~BaseEmboss() = default;

BaseEmboss::EffectParams BaseEmboss::DefaultParams() const
{
    EffectParams p;
    SetDefaultStyle(p);
    return p;
}

bool BaseEmboss::IsEqualParameters(const LayerEffect* other) const
{
    if (!LayerEffect::IsEqualParameters(other))
        return false;
    const auto* relief = qobject_cast<const BaseEmboss*>(other);
    return relief && relief->m_params == m_params;
}

void BaseEmboss::RescaleParameters(float factor)
{
    m_params.Rescale(factor);
}

shared_ptr<LayerCombiner> BaseEmboss::Combiner() const
{
    return m_params.combiner;
}

shared_ptr<LayerCombiner>& BaseEmboss::rwCombiner()
{
    return m_params.combiner;
}

void BaseEmboss::EvalLayerDirty(const RectT<int>& bounds, const ChannelSet& channels, ChannelsDirty& inOut) const
{
    const int margin = m_params.Margin();
    tRegion<int> grown = inOut.TotalDirty().adjusted(margin, margin);
    grown.ClipTo(bounds);
    inOut.Include(channels, grown);
}

RectT<int> BaseEmboss::ExpandSourceBounds(const RectT<int>& rect, float scale) const
{
    EffectParams p = m_params;
    if (scale != 1.0f)
        p.Rescale(scale);
    const int m = p.Margin();
    return rect.adjusted(-m, -m, m, m);
}

namespace {

template <class T> constexpr float elementMax()
{
    if constexpr (std::is_same_v<T, float>)
        return 1.0f;
    else
        return float(std::numeric_limits<T>::max());
}

// Highlight and shadow of one lit pixel, as fractions of full strength before the element's scale.
struct Light
{
    // The first three are the parts along y, x and z of the unit vector towards the light.
    float sinThetaSinPhi, cosThetaSinPhi, cosPhi, depthScale, s;

    Light(int angle, int altitude, int depth, int smoothing)
    {
        const float theta = float(angle) * 3.1415927f / 180.0f;
        // Altitude counts from the horizon but phi from the vertical: altitude 90 gives phi 0, a
        // light straight overhead.
        const float phi = float(90 - altitude) * 3.1415927f / 180.0f;
        sinThetaSinPhi = std::sin(theta) * std::sin(phi);
        cosThetaSinPhi = std::cos(theta) * std::sin(phi);
        cosPhi = std::cos(phi);
        depthScale = 0.1f * float(depth);
        s = float(smoothing);
    }

    // Dot product of the light and the normalised surface normal (-gx, gy, nz), so between -1 and
    // 1: above zero is highlight, below it shadow. At angle 0, altitude 30 and depth 10 a flat
    // spot gives 0.5, a scaled gx of -0.6 gives 0.866 * 0.6 + 0.5 * 0.8 = 0.92, and +0.6 gives
    // -0.12.
    float operator()(float gxRaw, float gyRaw) const
    {
        const float gx = gxRaw / s, gy = gyRaw / s;
        float m = gx * gx + gy * gy;
        // A slope of 1 or steeper has no upward normal; keep it just below so the light stays finite.
        if (!(m < 1.0f))
            m = std::nextafter(1.0f, 0.0f);
        const float nz = std::sqrt(1.0f - m) / depthScale;
        return (sinThetaSinPhi * gy - cosThetaSinPhi * gx + cosPhi * nz) / std::sqrt(nz * nz + m);
    }
};

template <class T> T strength(float value, float fade)
{
    if constexpr (std::is_same_v<T, float>)
        return std::min(1.0f, value * fade);
    else {
        const float M = elementMax<T>();
        const float v = value * M * fade;
        return T(std::clamp(std::trunc(v), 0.0f, M));
    }
}

template <class T> void readRect(const DataChannel& ch, const RectT<int>& r, T* out, int rowElements)
{
    getData(ch, r, out, unsigned(rowElements * sizeof(T)));
}

template <class T> void writeRect(DataChannel& ch, const RectT<int>& r, const T* in, int rowElements)
{
    setData(ch, r, in, unsigned(rowElements * sizeof(T)));
}

// content comes in as the coverage bounds and leaves as the bounds the relief can cover; changed
// is the dirty region before growing. T must be the element type of the coverage and of the
// result's channels, as values are copied raw.
template <class T>
void DoBaseEmboss(const tRegion<int>& changed, RectT<int>& content, const DataChannel& alpha, PixelPlane& result,
    const BaseEmboss::EffectParams& p, const std::atomic<unsigned>& cancel, BufferMgr& buffers)
{
    const int W = alpha.width(), H = alpha.height();
    const RectT<int> plane(0, 0, W, H);
    const int s = p.GradientSmoothing();
    const int margin = p.Margin();
    // Emboss lies on both sides of the edge and gives each about half the size: size 4 gives w =
    // 2.5 and radius 3, while the other styles get 4.
    const float w = p.style == BaseEmboss::StyleEmboss ? float(p.size + 1) * 0.5f : float(p.size);
    const int radius = int(w + 0.5f);
    const float t = float(p.border) * 0.01f * elementMax<T>();
    const bool scarf = p.style == BaseEmboss::StyleScarf;
    const bool emboss = p.style == BaseEmboss::StyleEmboss;

    // Done before the return below, so the caller gets grown bounds even with nothing to draw.
    content = content.adjusted(-margin, -margin, margin, margin);
    if (!content.isEmpty())
        content &= plane;
    if (changed.isEmpty())
        return;
    // reach holds the pixels whose relief may change, work the part that can show some; the rest
    // of reach is cleared at the end.
    tRegion<int> reach = changed.adjusted(margin, margin);
    reach.ClipTo(plane);
    tRegion<int> work = reach;
    work.ClipTo(content);

    if (!work.isEmpty()) {
        // The blur draws on light up to p.smooth pixels away, so that much more than the work is
        // lit.
        tRegion<int> lit = work.adjusted(p.smooth, p.smooth);
        lit.ClipTo(plane);
        const RectT<int> bb = lit.BoundsBox();
        PixelPlane* tmp = buffers.Get(QStringLiteral("tmp_pp"), ChannelType(alpha.channelType()), SizeT<int>(W, H),
            ChannelSet { ChA, ChB }, false);
        DataChannel* hiCh = tmp->channelReadWrite(ChA);
        DataChannel* shCh = tmp->channelReadWrite(ChB);

        // Splits the box into nearly equal tiles of at most 1024 pixels a side: width 2500 gives
        // nx = 3 and bw = 834, so 834, 834 and 832.
        const int nx = (bb.width() + 1023) / 1024, ny = (bb.height() + 1023) / 1024;
        const int bw = (bb.width() + nx - 1) / nx, bh = (bb.height() + ny - 1) / ny;
        const Light light(p.angle, p.altitude, p.depth, s);
        for (int by = bb.top; by < bb.bottom && !cancel.load(); by += bh) {
            for (int bx = bb.left; bx < bb.right && !cancel.load(); bx += bw) {
                // The whole bounding box is lit so that the blur below reads nothing stale.
                const RectT<int> b = bb & RectT<int>(bx, by, bx + bw, by + bh);
                if (b.isEmpty())
                    continue;
                // Extra border around the tile, s for the gradient and p.size for the distance, so
                // that pixels at its edge take account of coverage beyond it.
                const RectT<int> wr
                    = (b.adjusted(-s, -s, s, s) & plane).adjusted(-p.size, -p.size, p.size, p.size) & plane;
                const int ww = wr.width(), hw = wr.height();
                const std::size_t n = std::size_t(ww) * std::size_t(hw);
                T* data = buffers.Get<T>(QStringLiteral("Data_buf"), n);
                T* data2 = buffers.Get<T>(QStringLiteral("Data_buf2"), n);
                std::uint8_t* mask = buffers.Get<std::uint8_t>(QStringLiteral("Mask_buf"), n);
                float* dist = buffers.Get<float>(QStringLiteral("Float_buf"), n);
                float* gx = buffers.Get<float>(QStringLiteral("Float_buf2"), n);
                float* gy = buffers.Get<float>(QStringLiteral("Float_buf3"), n);
                readRect(alpha, wr, data, ww);

                if (!OutlineDistance(data, ww, hw, t, scarf, w, radius, mask, dist, cancel))
                    return;
                for (std::size_t k = 0; k < n; ++k) {
                    // The distances arrive squared. The sign, positive inside and negative
                    // outside, makes the field rise across the edge without a fold: 9 becomes 3 or
                    // -3, 0.25 becomes 0.4 or -0.4.
                    float d = std::sqrt(dist[k]);
                    if (d < 1.0f)
                        d *= 0.8f;
                    dist[k] = mask[k] != Outside ? d : -d;
                }
                BaseEmboss::MakeGradXY(s, wr, dist, gx, gy, tRegion<int>(b), buffers);
                if (cancel.load())
                    return;
                for (int y = b.top - wr.top; y < b.bottom - wr.top; ++y)
                    for (int x = b.left - wr.left; x < b.right - wr.left; ++x) {
                        const std::size_t k = std::size_t(y) * ww + x;
                        const float d = dist[k];
                        const float q = std::fabs(d);
                        const bool inside = mask[k] != Outside;
                        // Emboss lights both sides; the others light the inside and a one-pixel rim.
                        bool lit = q < w && (emboss || inside);
                        // The last pixel of the band fades out: with w = 5, q = 3 keeps 1 and q =
                        // 4.25 gives 0.75.
                        float fade = lit && q > w - 1.0f ? std::max(0.0f, w - q) : 1.0f;
                        if (!lit && !emboss && !inside && q < 1.0f) {
                            lit = true;
                            fade = std::max(0.0f, 1.0f - q);
                        }
                        if (!lit) {
                            data[k] = T(0);
                            data2[k] = T(0);
                            continue;
                        }
                        const float L = light(gx[k], gy[k]);
                        // The coverage in data is no longer needed, so data takes the highlight
                        // and data2 the shadow. L has one sign, so at most one of them is above
                        // zero here.
                        data[k] = strength<T>(std::max(0.0f, L), fade);
                        data2[k] = strength<T>(std::max(0.0f, -L), fade);
                    }
                const T* rowH = data + std::size_t(b.top - wr.top) * ww + (b.left - wr.left);
                const T* rowS = data2 + std::size_t(b.top - wr.top) * ww + (b.left - wr.left);
                writeRect(*hiCh, b, rowH, ww);
                writeRect(*shCh, b, rowS, ww);
            }
        }
        if (cancel.load())
            return;
        if (p.smooth > 0) {
            // Run over the whole box once all tiles are lit, since blurring tile by tile would
            // leave seams. Three sigma make up p.smooth, by which the lit region was grown.
            const float sigma = float(p.smooth) / 3.0f;
            Bluring_CLT<T>(
                tmp, tmp, PointT<float>(sigma, sigma), bb, ChannelSet { ChA, ChB }, bb, nullptr, true, false);
        }
        if (cancel.load())
            return;

        const PixelFormat colourFormat = result.pixelFormat(FilterColor);
        std::vector<unsigned char> hiPixel(std::size_t(std::max(colourFormat.pixelSize(), 1)));
        std::vector<unsigned char> shPixel(hiPixel.size());
        p.highlightColor.ConvertTo(colourFormat, result.profile(), hiPixel.data());
        p.shadowColor.ConvertTo(colourFormat, result.profile(), shPixel.data());
        const float hiFactor = float(p.highlightOpacity) * 0.01f, shFactor = float(p.shadowOpacity) * 0.01f;
        std::vector<T> h, v;
        std::vector<std::vector<T>> colour(std::size_t(colourFormat.count()));
        for (const RectT<int>& r : work) {
            const std::size_t n = std::size_t(r.width()) * std::size_t(r.height());
            h.resize(n);
            v.resize(n);
            readRect(*hiCh, r, h.data(), r.width());
            readRect(*shCh, r, v.data(), r.width());
            for (auto& c : colour)
                c.resize(n);
            for (std::size_t k = 0; k < n; ++k) {
                // The blur can leave both lights in one pixel; the stronger wins by the
                // difference. h = 200, v = 50 and highlight opacity 75 give 150 * 0.75 = 112.5,
                // cut to 112 for integer elements; a tie gives 0.
                const bool high = h[k] > v[k];
                float a = high ? (float(h[k]) - float(v[k])) * hiFactor : (float(v[k]) - float(h[k])) * shFactor;
                if constexpr (!std::is_same_v<T, float>)
                    a = std::trunc(a);
                const unsigned char* px = high ? hiPixel.data() : shPixel.data();
                for (int i = 0; i < colourFormat.count(); ++i)
                    std::memcpy(&colour[std::size_t(i)][k], px + colourFormat.offset(i), sizeof(T));
                h[k] = T(a);
                v[k] = high ? T(0) : T(elementMax<T>());
            }
            writeRect(*hiCh, r, h.data(), r.width());
            writeRect(*shCh, r, v.data(), r.width());
            for (int i = 0; i < colourFormat.count(); ++i)
                if (DataChannel* out = result.channelReadWrite(r, colourFormat.descriptor(i).channel))
                    writeRect(*out, r, colour[std::size_t(i)].data(), r.width());
            if (cancel.load())
                return;
        }
        // Alpha goes last: a run cancelled in the loop above has touched colours but not the Alpha
        // that shows them.
        if (DataChannel* out = result.channelReadWrite(ChAlpha))
            for (const RectT<int>& r : work)
                out->copy(*hiCh, r, r.topLeft());
    }
    // Pixels outside the grown content bounds can hold no relief, so their Alpha is zeroed to
    // remove what was there before; their colours are left alone.
    tRegion<int> clear = reach;
    for (const RectT<int>& r : work)
        clear.Exclude(r);
    if (DataChannel* out = result.channelReadWrite(ChAlpha)) {
        const T zero = T(0);
        for (const RectT<int>& r : clear)
            out->fillRect(r, &zero);
    }
}

} // namespace

// cs is smoothed along y and differentiated along x, rs the other way round. source, gx and gy
// cover work row by row; region is in the same coordinates as work, and only that part of gx and
// gy is written.
void BaseEmboss::MakeGradXY(
    int s, const RectT<int>& work, const float* source, float* gx, float* gy, tRegion<int> region, BufferMgr& buffers)
{
    const int ww = work.width(), hw = work.height();
    const float c = float(s) / 3.0f * (float(s) / 3.0f);
    float fw[13], gw[13];
    int taps = 13;
    for (int i = 0; i < 13; ++i) {
        const float fi = float(i);
        // Averages the Gaussian at the pixel and half a pixel to either side. gw is the derivative
        // at the pixel, so gw[0] is 0 and the derivative loop below can start at 1.
        fw[i] = (std::exp(-fi * fi / (2 * c)) + std::exp(-(fi + 0.5f) * (fi + 0.5f) / (2 * c))
                    + std::exp(-(fi - 0.5f) * (fi - 0.5f) / (2 * c)))
            / 3.0f;
        gw[i] = -fi * std::exp(-fi * fi / (2 * c)) / c;
        // Ends the kernel at the first negligible weight: s = 3 keeps 6 taps, s = 15 all 13.
        if (fw[i] < 0.00001f) {
            taps = i;
            break;
        }
    }
    float norm = fw[0];
    for (int k = 1; k < taps; ++k)
        norm += 2 * fw[k];
    region.translate(PointT<int>(-work.left, -work.top));
    const RectT<int> local(0, 0, ww, hw);
    region.ClipTo(local);
    // The second pass reads cs and rs up to taps - 1 pixels away, so the first fills them beyond
    // region.
    tRegion<int> grown = region.adjusted(taps, taps);
    grown.ClipTo(local);
    const std::size_t n = std::size_t(ww) * std::size_t(hw);
    float* cs = buffers.Get<float>(QStringLiteral("Float_buf4"), n);
    float* rs = buffers.Get<float>(QStringLiteral("Float_buf5"), n);
    const auto at = [&](const float* a, int x, int y) {
        // Outside work the nearest edge pixel repeats, which keeps reads inside the buffer.
        return a[std::size_t(std::clamp(y, 0, hw - 1)) * ww + std::clamp(x, 0, ww - 1)];
    };
    for (const RectT<int>& r : grown)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                float col = fw[0] * at(source, x, y), row = col;
                for (int k = 1; k < taps; ++k) {
                    col += fw[k] * (at(source, x, y + k) + at(source, x, y - k));
                    row += fw[k] * (at(source, x + k, y) + at(source, x - k, y));
                }
                cs[std::size_t(y) * ww + x] = col / norm;
                rs[std::size_t(y) * ww + x] = row / norm;
            }
    for (const RectT<int>& r : region)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                float sx = 0, sy = 0;
                for (int k = 1; k < taps; ++k) {
                    // gw is negative, so sx is positive where the field rises to the right. The
                    // sum is not normalised: for s = 3 a slope of 1 gives about 2.51, which Light
                    // divides by s to 0.84.
                    sx += gw[k] * (at(cs, x - k, y) - at(cs, x + k, y));
                    sy += gw[k] * (at(rs, x, y - k) - at(rs, x, y + k));
                }
                gx[std::size_t(y) * ww + x] = sx;
                gy[std::size_t(y) * ww + x] = sy;
            }
}

float BaseEmboss::LightAt(float gx, float gy, int angle, int altitude, int depth, int s)
{
    return Light(angle, altitude, depth, s)(gx, gy);
}

void BaseEmboss::Apply(const ChannelsDirty& dirty, const DataChannel& coverage, float scale, PixelPlane& result,
    RectT<int>& changed, const std::atomic<unsigned>& cancel, BufferMgr& buffers) const
{
    if (dirty.channelSet().count() == 0)
        return;
    EffectParams p = m_params;
    if (scale != 1.0f)
        p.Rescale(scale);
    const tRegion<int> region = dirty.TotalDirty();
    // The caller's changed goes in as content and the dirty region as changed. A coverage of
    // another type leaves both the result and changed as they were.
    switch (coverage.channelType()) {
    case TypeFloat:
        DoBaseEmboss<float>(region, changed, coverage, result, p, cancel, buffers);
        break;
    case TypeU16:
        DoBaseEmboss<unsigned short>(region, changed, coverage, result, p, cancel, buffers);
        break;
    case TypeU8:
        DoBaseEmboss<unsigned char>(region, changed, coverage, result, p, cancel, buffers);
        break;
    default:
        break;
    }
}

} // namespace Nuvra::Document
