/*
 * Renders the raster of a painted layer from its background, texture and paint, for one rectangle
 * at a time. UpdateRasterPlane drives the work: it checks which items can be used, fills a cached
 * 8-bit RGBA plane with the flat or two-colour background, lets MakeVisualData light and composite
 * texture and paint over that plane in place, and copies the rectangle to the raster last. The
 * background must be in the cache before the compositing step, which reads it as its lower layer.
 * Pixel work goes through ForEachTile, so temporary buffers stay at most 64 by 64 pixels, plus a
 * one-pixel rim for heights.
 */
#include "document/layers/artisticlayer.h"

#include "datastorage/color/cmmtransfer.h"
#include "datastorage/plane/planeops.h"
#include "document/layers/artistic/artisticshading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::PrivateArtistic;

namespace {

constexpr int Tile = 64;

// Built on the first call and kept for the life of the program; the language makes that first
// construction of a local static thread-safe.
const ChannelSet& WorkChannels()
{
    static const ChannelSet set = ChannelSet::standardChannels(CsRGB, true);
    return set;
}

inline int RoundHalfAway(float v)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int(std::lround(v));
}

// The rectangle's tiles, rows from the top and each row from the left, each clipped to it.
template <class Fn> void ForEachTile(const RectT<int>& rect, Fn&& fn)
{
    if (rect.isEmpty())
        return;
    // Integer division truncates towards zero, so negative edges are rounded down by hand: a left
    // of -1 gives tile -1, not 0, and -65 gives -2.
    const int tx0 = rect.left >= 0 ? rect.left / Tile : -((-rect.left + Tile - 1) / Tile);
    const int ty0 = rect.top >= 0 ? rect.top / Tile : -((-rect.top + Tile - 1) / Tile);
    for (int ty = ty0; ty * Tile < rect.bottom; ++ty)
        for (int tx = tx0; tx * Tile < rect.right; ++tx) {
            const RectT<int> piece = RectT<int>(tx * Tile, ty * Tile, tx * Tile + Tile, ty * Tile + Tile) & rect;
            if (!piece.isEmpty())
                fn(piece);
        }
}

// The two-colour ramp along the diagonal with a dither drawn once per pixel in tile order.
void MakeTransitionColors(
    PixelPlane& plane, const ColorExchange& color1, const ColorExchange& color2, float t, const RectT<int>& area)
{
    const PixelFormat format = plane.pixelFormat(FilterColor);
    unsigned char c1[4] = {}, c2[4] = {};
    color1.ConvertTo(format, plane.profile(), c1);
    color2.ConvertTo(format, plane.profile(), c2);
    // Channel positions are looked up because the byte order of a converted pixel follows the
    // plane's format.
    const int offR = format.offset(format.indexOf(ChRed));
    const int offG = format.offset(format.indexOf(ChGreen));
    const int offB = format.offset(format.indexOf(ChBlue));
    const float from[3] = { float(c1[offR]), float(c1[offG]), float(c1[offB]) };
    const float to[3] = { float(c2[offR]), float(c2[offG]), float(c2[offB]) };

    const int w = plane.width(), h = plane.height();
    // The sign of t picks the end of the ramp that moves. With a width of 100, t = 0.5 gives x0 =
    // 49 and x1 = 99, so color1 holds longer; t = -0.5 gives x0 = 0 and x1 = 50, so color2 is
    // reached sooner.
    const float d = t > 0 ? t : 0.0f;
    const float c = t < 0 ? t + 1 : 1.0f;
    int x0 = RoundHalfAway(float(w - 2) * d), x1 = RoundHalfAway(float(w - 1) * c);
    int y0 = RoundHalfAway(float(h - 2) * d), y1 = RoundHalfAway(float(h - 1) * c);
    // Keeps the ramp at least one pixel long, so the divisions by x1 - x0 and y1 - y0 below never
    // divide by zero, even for a plane one pixel wide or high.
    if (x0 >= x1)
        x0 = x1 - 1;
    if (y0 >= y1)
        y0 = y1 - 1;

    // The fixed seed makes a repeated render of the same area give the same noise. The values
    // follow the visiting order, so changing the tile or pixel order changes the pattern.
    std::minstd_rand dither(0);
    const RectT<int> r = area & plane.rect();
    std::vector<unsigned char> red(Tile * Tile), green(Tile * Tile), blue(Tile * Tile);
    ForEachTile(r, [&](const RectT<int>& piece) {
        const int pw = piece.width();
        for (int y = piece.top; y < piece.bottom; ++y)
            for (int x = piece.left; x < piece.right; ++x) {
                // The mean of the horizontal and vertical progress, so lines of equal colour run
                // across the diagonal; pixels beyond either end clamp to a pure colour.
                const float v
                    = std::clamp((float(y - y0) / float(y1 - y0) + float(x - x0) / float(x1 - x0)) * 0.5f, 0.0f, 1.0f);
                // One of eleven steps from -0.4 to 0.4, shared by the three channels so that the
                // noise adds no tint. Being below half a level, it changes only how fractional
                // values round: an exact 120 stays 120, while 120.3 may become 121.
                const float n = float(int(dither() % 11u) - 5) / 5.0f * 0.4f;
                const std::size_t i = std::size_t((y - piece.top) * pw + (x - piece.left));
                red[i] = std::uint8_t(std::clamp(RoundHalfAway(from[0] * (1 - v) + to[0] * v + n), 0, 255));
                green[i] = std::uint8_t(std::clamp(RoundHalfAway(from[1] * (1 - v) + to[1] * v + n), 0, 255));
                blue[i] = std::uint8_t(std::clamp(RoundHalfAway(from[2] * (1 - v) + to[2] * v + n), 0, 255));
            }
        setData(*plane.channelReadWrite(ChRed), piece, red.data(), unsigned(pw));
        setData(*plane.channelReadWrite(ChGreen), piece, green.data(), unsigned(pw));
        setData(*plane.channelReadWrite(ChBlue), piece, blue.data(), unsigned(pw));
    });
}

inline void Normalise(float& x, float& y, float& z)
{
    const float l2 = x * x + y * y + z * z;
    // A vector too short to have a usable direction becomes the flat normal, which also avoids a
    // division by zero.
    if (l2 < 1e-5f) {
        x = 0, y = 0, z = 1;
        return;
    }
    const float l = std::sqrt(l2);
    x /= l, y /= l, z /= l;
}

// A packed copy of the height map, one byte per element and rows without padding, so that lookups
// need no tile access.
struct sTexture
{
    std::vector<unsigned char> bytes;
    int width = 0;
    int height = 0;
    float scale = 1;
    float rough = 0;

    unsigned char at(int c, int r) const { return bytes[std::size_t(r) * std::size_t(width) + std::size_t(c)]; }
    // Wrapped texture coordinates of an image position; never outside the texture.
    static int wrap(float v, float s, int n)
    {
        // The scale must be positive and n non-zero. The remainder of a negative number is
        // negative in C++, hence the correction: v = -1 with s = 2 and n = 10 rounds to -1 and
        // wraps to 9.
        const long r = std::lround(v / s);
        const long m = r % n;
        return int(m < 0 ? m + n : m);
    }
};

// Lights and composites the paint and the texture over the background in S, inside `rect`;
// neighbours are read within `area` (rect grown by one pixel, within the raster).
void MakeVisualData(PixelPlane& S, const RectT<int>& rect, const RectT<int>& area, const sTexture* texture,
    const PixelPlane* paint, const DataChannel* bump)
{
    const float* L = LightDirection;
    const bool relief = texture && texture->rough > 0;
    ForEachTile(rect & area, [&](const RectT<int>& piece) {
        const int pw = piece.width(), ph = piece.height();
        const std::size_t n = std::size_t(pw) * std::size_t(ph);
        // S is read into these buffers and written back per tile. Only heights are read across
        // tile borders, and they come from the bump channel, so tiles already written don't affect
        // later ones.
        std::vector<unsigned char> sr(n), sg(n), sb(n), sa(n), pr(n), pg(n), pb(n), pa(n);
        getData(*S.channelReadOnly(ChRed), piece, sr.data(), unsigned(pw));
        getData(*S.channelReadOnly(ChGreen), piece, sg.data(), unsigned(pw));
        getData(*S.channelReadOnly(ChBlue), piece, sb.data(), unsigned(pw));
        getData(*S.channelReadOnly(ChAlpha), piece, sa.data(), unsigned(pw));
        // Heights with a one-pixel rim inside the area; outside it a pixel's own height stands in.
        const RectT<int> rim = piece.adjusted(-1, -1, 1, 1) & area;
        std::vector<float> heights;
        if (paint) {
            getData(*paint->channelReadOnly(ChRed), piece, pr.data(), unsigned(pw));
            getData(*paint->channelReadOnly(ChGreen), piece, pg.data(), unsigned(pw));
            getData(*paint->channelReadOnly(ChBlue), piece, pb.data(), unsigned(pw));
            getData(*paint->channelReadOnly(ChAlpha), piece, pa.data(), unsigned(pw));
            heights.resize(std::size_t(rim.width()) * std::size_t(rim.height()));
            // The row stride is in bytes, hence the factor for float; the 8-bit channels can pass
            // their width directly.
            getData(*bump, rim, heights.data(), unsigned(rim.width() * int(sizeof(float))));
        }
        const auto height = [&](int x, int y, float own) {
            if (!rim.contains(x, y))
                return own;
            return heights[std::size_t(y - rim.top) * std::size_t(rim.width()) + std::size_t(x - rim.left)];
        };
        for (int y = piece.top; y < piece.bottom; ++y)
            for (int x = piece.left; x < piece.right; ++x) {
                const std::size_t i = std::size_t(y - piece.top) * std::size_t(pw) + std::size_t(x - piece.left);
                const int a = paint ? pa[i] : 0;
                const int g = sa[i];
                // Without paint here and without a texture there is nothing to light or blend, so
                // the background pixel keeps its value.
                if (a == 0 && !texture)
                    continue;
                // Without relief this stays the flat normal. ShadeColor then gets d = 0.6018
                // against its neutral 0.602, so the background colour practically keeps its value.
                float nt[3] = { 0, 0, 1 };
                if (relief && (a != 0 || g != 0)) {
                    const float s = texture->scale;
                    const int W = texture->width, H = texture->height;
                    const int cx = sTexture::wrap(float(x), s, W), ry = sTexture::wrap(float(y), s, H);
                    nt[0] = float(texture->at(sTexture::wrap(float(x - 1), s, W), ry))
                        - float(texture->at(sTexture::wrap(float(x + 1), s, W), ry));
                    nt[1] = float(texture->at(cx, sTexture::wrap(float(y - 1), s, H)))
                        - float(texture->at(cx, sTexture::wrap(float(y + 1), s, H)));
                    // A larger roughness lowers z and so steepens the slope: at 1, a height
                    // difference of 255 tilts the normal by 45 degrees. Relief implies a value
                    // above 0, so the division is defined.
                    nt[2] = 255.0f / texture->rough;
                    Normalise(nt[0], nt[1], nt[2]);
                }
                int P[3] = { 0, 0, 0 };
                if (a != 0) {
                    // The pixel itself always lies inside the rim, so the 0 is never used; its
                    // height then replaces neighbours outside the area, which halves the measured
                    // slope at the raster's edge instead of inventing a step.
                    const float own = height(x, y, 0.0f);
                    float np[3] = { height(x - 1, y, own) - height(x + 1, y, own),
                        height(x, y - 1, own) - height(x, y + 1, own), 1.0f };
                    Normalise(np[0], np[1], np[2]);
                    float nn[3] = { np[0], np[1], np[2] };
                    if (relief) {
                        // Subtracting 1 from z makes a flat normal neutral: (0, 0, 1) combined
                        // with any paint normal gives back that paint normal.
                        nn[0] = nt[0] + np[0], nn[1] = nt[1] + np[1], nn[2] = nt[2] + np[2] - 1.0f;
                        Normalise(nn[0], nn[1], nn[2]);
                    }
                    float r = float(pr[i]) / 255.0f, gg = float(pg[i]) / 255.0f, b = float(pb[i]) / 255.0f;
                    ShadeColor(L, nn, r, gg, b);
                    P[0] = RoundHalfAway(r * 255.0f), P[1] = RoundHalfAway(gg * 255.0f),
                    P[2] = RoundHalfAway(b * 255.0f);
                }
                // Blending is needed only where the background shows through. It also guarantees
                // that A is above 0 for the division below, because g is not 0.
                if (a != 255 && g != 0) {
                    int Q[3] = { sr[i], sg[i], sb[i] };
                    if (texture) {
                        float r = float(Q[0]) / 255.0f, gg = float(Q[1]) / 255.0f, b = float(Q[2]) / 255.0f;
                        ShadeColor(L, nt, r, gg, b);
                        Q[0] = RoundHalfAway(r * 255.0f), Q[1] = RoundHalfAway(gg * 255.0f),
                        Q[2] = RoundHalfAway(b * 255.0f);
                    }
                    // Source-over with unpremultiplied colours in integers. For a = 128, g = 255,
                    // P = 100 and Q = 200, A is 255, k is 32385, and the result is (12800 + 25400)
                    // / 255 = 149.
                    const int A = a + g - (g * a) / 255;
                    const int k = (255 - a) * g;
                    unsigned char* out[3] = { &sr[i], &sg[i], &sb[i] };
                    for (int ch = 0; ch < 3; ++ch)
                        *out[ch] = std::uint8_t(std::min(255, (a * P[ch] + (Q[ch] * k) / 255) / A));
                    sa[i] = std::uint8_t(A);
                } else {
                    // Opaque paint hides the background, and an empty background contributes
                    // nothing, so the lit paint is stored as it is. Where both are empty, this
                    // writes zeros to all four channels.
                    sa[i] = std::uint8_t(a);
                    sr[i] = std::uint8_t(P[0]), sg[i] = std::uint8_t(P[1]), sb[i] = std::uint8_t(P[2]);
                }
            }
        setData(*S.channelReadWrite(ChRed), piece, sr.data(), unsigned(pw));
        setData(*S.channelReadWrite(ChGreen), piece, sg.data(), unsigned(pw));
        setData(*S.channelReadWrite(ChBlue), piece, sb.data(), unsigned(pw));
        setData(*S.channelReadWrite(ChAlpha), piece, sa.data(), unsigned(pw));
    });
}

// Whether any tile of the paint's Alpha that the rectangle touches can hold a non-zero value.
bool HasVisiblePaint(const DataChannel& alpha, const RectT<int>& rect)
{
    // Tile bounds are rounded outwards and cover at least one column: a right edge of 65 gives (65
    // + 63) / 64 = 2, so columns 0 and 1 are tested.
    const int c0 = std::max(0, rect.left / Tile),
              c1 = std::min(alpha.tilesAcross(), std::max(c0 + 1, (rect.right + 63) / Tile));
    const int r0 = std::max(0, rect.top / Tile),
              r1 = std::min(alpha.tilesDown(), std::max(r0 + 1, (rect.bottom + 63) / Tile));
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            const int index = r * alpha.tilesAcross() + c;
            // A tile with mixed values counts as visible without being read. The answer may thus
            // be true when the rectangle's own pixels are all transparent, which costs time but
            // loses no paint.
            if (!alpha.isTileMonotone(index))
                return true;
            unsigned char v = 0;
            alpha.getTileMonotoneValue(index, &v);
            if (v != 0)
                return true;
        }
    return false;
}

} // namespace

// Paint normals use the four neighbouring heights, so a changed bump value also alters the
// lighting one pixel away from it.
void ArtisticLayerData::UpdateRasterPlane(const RectT<int>& requested, LayerBufferMgr& mgr)
{
    const RectT<int> rect = requested & raster.rect();
    if (rect.isEmpty() || raster.size().isEmpty())
        return;
    // Data that breaks the invariants is never read: the layer refuses it when set up, and a
    // holder edited into such a state since renders without the broken part.
    const bool paintUsable = paintColor && !paintColor->size().isEmpty() && paintBump
        && paintBump->size() == paintColor->size() && paintBump->channelType() == TypeFloat
        && paintColor->size() == raster.size() && paintColor->channelType(ChAlpha) == TypeU8
        && paintColor->channelType(ChRed) == TypeU8 && paintColor->channelType(ChGreen) == TypeU8
        && paintColor->channelType(ChBlue) == TypeU8;
    // The test order matters: paintUsable guards the access to paintColor, which may be null.
    const bool visiblePaint = paintUsable && HasVisiblePaint(*paintColor->channelReadOnly(ChAlpha), rect);
    // The wrapping of texture coordinates divides by the scale and takes remainders by the size,
    // so a zero, negative or non-finite scale or an empty texture must be ruled out here.
    const bool textureUsable = (backType & BackTexture) && textureBump && !textureBump->size().isEmpty()
        && textureBump->channelType() == TypeU8 && textureScale > 0.0f && std::isfinite(textureScale);
    // The rectangle grown outwards to whole tiles, so that background fills cover complete tiles:
    // 70 to 130 becomes 64 to 192. It can reach past the raster, which is why MakeTransitionColors
    // clips it.
    const RectT<int> AR(rect.left / Tile * Tile, rect.top / Tile * Tile, (rect.right + 63) / Tile * Tile,
        (rect.bottom + 63) / Tile * Tile);

    // With no visible paint and no background to draw, the raster is filled directly and the cache
    // plane is not requested.
    if (!visiblePaint
        && (backType == 0 || ((backType & BackColor) && std::abs(colorOpacity) <= 1e-6f)
            || ((backType & BackTexture) && !textureUsable))) {
        fill(raster, rect, nullptr, raster.pixelFormat(FilterAll));
        return;
    }

    PixelPlane& S = *mgr.Get(QStringLiteral("cachePP"), TypeU8, raster.size(), WorkChannels(), true);
    const PixelFormat colourFormat = S.pixelFormat(FilterColor);
    static const PixelFormat alphaFormat(ChannelSet(1, ChAlpha), TypeU8);
    if ((backType & BackColor) && colorOpacity > 0) {
        // At these two values the ramp would shrink to a single pixel step at one corner, so one
        // colour is filled instead, without dither.
        if (colorTrans == 1.0f || colorTrans == -1.0f) {
            unsigned char pixel[4] = {};
            (colorTrans == 1.0f ? backColor1 : backColor2).ConvertTo(colourFormat, S.profile(), pixel);
            fill(S, AR, pixel, colourFormat);
        } else {
            MakeTransitionColors(S, backColor1, backColor2, colorTrans, AR);
        }
        // Opacity goes into Alpha alone and the colours stay unpremultiplied, as the blend in
        // MakeVisualData expects; 0.5 becomes 128.
        const unsigned char alpha = std::uint8_t(std::clamp(RoundHalfAway(colorOpacity * 255.0f), 0, 255));
        fill(S, AR, &alpha, alphaFormat);
    } else {
        fill(S, AR, nullptr, alphaFormat);
    }

    sTexture texture;
    if (textureUsable) {
        texture.width = textureBump->width();
        texture.height = textureBump->height();
        texture.scale = textureScale;
        texture.rough = textureRough;
        texture.bytes.resize(std::size_t(texture.width) * std::size_t(texture.height));
        // The whole texture is read, since wrapping can reach any element from any rectangle.
        getData(*textureBump, textureBump->rect(), texture.bytes.data(), unsigned(texture.width));
    }
    const RectT<int> area = rect.adjusted(-1, -1, 1, 1) & raster.rect();
    if (textureUsable || paintUsable)
        MakeVisualData(S, rect, area, textureUsable ? &texture : nullptr, paintUsable ? paintColor.data() : nullptr,
            paintUsable ? paintBump.data() : nullptr);

    // Only the requested rectangle is copied, although the background was filled over whole tiles.
    DataStorage::copy(raster, S, rect, rect.topLeft());
}

} // namespace Nuvra::Document
