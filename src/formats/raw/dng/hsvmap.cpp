/*
 * Applies a table of hue shifts and saturation and value factors to float RGB pixels. IsUsable has
 * to accept the dimensions and the table before a map is built, since the constructor only stores
 * a pointer and derives scales and index limits. iterateByTiles then copies the plane block by
 * block into a packed buffer, runs processPoint on each pixel and writes the block back. The table
 * must outlive the map and keep its storage.
 */
#include "formats/raw/dng/hsvmap.h"

#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "formats/progresshelper.h"

#include <algorithm>
#include <array>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {
// Side of the blocks the map works through (the planes' tile size).
constexpr int BlockSide = 64;
} // namespace

// Two saturation divisions are the least that work, because processPoint reads row sa and row sa +
// 1. The count must match exactly: the lookups are limited by the divisions, not by the table's
// length.
bool ProcessingHueSatMap::IsUsable(const HueSatMapDims& dims, std::size_t entries) noexcept
{
    if (dims.hue < 1 || dims.sat < 2 || dims.val < 1)
        return false;
    const unsigned long long n = static_cast<unsigned long long>(dims.hue) * dims.sat * dims.val;
    return n <= MaxEntries && n == entries;
}

// Hue is a circle, so its divisions all count as intervals, while saturation and value have one
// interval fewer than divisions. With 90 hue divisions the scale is 15, and green at hue 2 falls
// on column 30. A single hue division gets scale 0 and always uses column 0.
ProcessingHueSatMap::ProcessingHueSatMap(const HueSatMapDims& dims, const std::vector<HSBModify>& table) noexcept
    : m_table(table.data())
    , m_hueDivisions(dims.hue)
    , m_satDivisions(dims.sat)
    , m_valDivisions(dims.val)
    , m_hueScale(dims.hue < 2 ? 0.0f : float(dims.hue) * 0.16666667f)
    , m_satScale(float(dims.sat) - 1.0f)
    , m_valScale(float(dims.val) - 1.0f)
    , m_maxHue(int(dims.hue) - 1)
    , m_maxSat(int(dims.sat) - 2)
    , m_maxVal(int(dims.val) - 2)
    , m_hueStep(int(dims.sat))
    , m_valStep(int(dims.hue * dims.sat))
{
}

void ProcessingHueSatMap::processPoint(float& red, float& green, float& blue) const noexcept
{
    // The comparison also turns a not-a-number into 0, as it is false for one.
    float r = red > 0.0f ? red : 0.0f;
    float g = green > 0.0f ? green : 0.0f;
    float b = blue > 0.0f ? blue : 0.0f;
    const float v = std::max(r, std::max(g, b));
    const float gap = v - std::min(r, std::min(g, b));
    float h = 0.0f, s = 0.0f;
    // A positive gap implies a positive v, so neither division below can be by zero. Greys keep
    // hue and saturation 0.
    if (gap > 0.0f) {
        if (v == r) {
            // Hue runs from 0 to 6, with red at 0, green at 2 and blue at 4. For (1, 0, 0.5) this
            // gives -0.5, which wraps to 5.5.
            h = (g - b) / gap;
            if (h < 0.0f)
                h += 6.0f;
        } else if (v == g) {
            h = 2.0f + (b - r) / gap;
        } else {
            h = 4.0f + (r - g) / gap;
        }
        s = gap / v;
    }
    const float hs = h * m_hueScale;
    const float ss = s * m_satScale;
    int ha = int(hs);
    int hb = ha + 1;
    // The last column blends into column 0, closing the circle. A hue rounded up to exactly 6 gets
    // the weight 1 for column 0.
    if (ha >= m_maxHue) {
        ha = m_maxHue;
        hb = 0;
    }
    // Full saturation would otherwise read past the last row: with 30 divisions ss is 29, sa stays
    // at 28 and sf becomes 1, which selects row 29.
    const int sa = std::min(int(ss), m_maxSat);
    const float hf = hs - float(ha), sf = ss - float(sa);
    std::array<float, 3> mod;
    auto component = [](const HSBModify& e, int k) { return k == 0 ? e.hueShift : k == 1 ? e.satScale : e.valScale; };
    // With one value division the table is flat in that direction, so four entries are blended
    // instead of eight.
    if (m_valDivisions < 2) {
        for (int k = 0; k < 3; ++k) {
            const float low = (1.0f - hf) * component(entry(0, ha, sa), k) + hf * component(entry(0, hb, sa), k);
            const float high
                = (1.0f - hf) * component(entry(0, ha, sa + 1), k) + hf * component(entry(0, hb, sa + 1), k);
            mod[size_t(k)] = (1.0f - sf) * low + sf * high;
        }
    } else {
        const float vs = v * m_valScale;
        const int va = std::min(int(vs), m_maxVal);
        const float vf = vs - float(va);
        for (int k = 0; k < 3; ++k) {
            auto at = [&](int sIndex) {
                const float lo
                    = (1.0f - hf) * component(entry(va, ha, sIndex), k) + hf * component(entry(va, hb, sIndex), k);
                const float hi = (1.0f - hf) * component(entry(va + 1, ha, sIndex), k)
                    + hf * component(entry(va + 1, hb, sIndex), k);
                return (1.0f - vf) * lo + vf * hi;
            };
            mod[size_t(k)] = (1.0f - sf) * at(sa) + sf * at(sa + 1);
        }
    }
    const float s2 = std::min(s * mod[1], 1.0f);
    const float v2 = std::clamp(v * mod[2], 0.0f, 1.0f);
    // Without saturation the hue has no effect. The negated test also sends a not-a-number
    // saturation here.
    if (!(s2 > 0.0f)) {
        red = green = blue = v2;
        return;
    }
    // The shift is in degrees, and one hue unit is 60 of them: a shift of 30 adds 0.5.
    float h2 = h + mod[0] * 0.016666668f;
    if (h2 < 0.0f)
        h2 += 6.0f;
    if (h2 >= 6.0f)
        h2 -= 6.0f;
    // Hue shifts beyond a full turn (or not a number) leave the pixel as it came.
    if (!(h2 >= 0.0f && h2 < 6.0f)) {
        // Changes to saturation and value are dropped as well; negative inputs stay cleared to 0.
        red = r;
        green = g;
        blue = b;
        return;
    }
    // The whole part picks the sector and f is the position in it. With v2 and s2 at 1 and h2 at
    // 0.5, t is 0.5 and p is 0, giving the orange (1, 0.5, 0).
    const int i = int(h2);
    const float f = h2 - float(i);
    const float p = v2 * (1.0f - s2);
    const float q = v2 * (1.0f - s2 * f);
    const float t = v2 * (1.0f - s2 * (1.0f - f));
    switch (i) {
    case 0:
        r = v2, g = t, b = p;
        break;
    case 1:
        r = q, g = v2, b = p;
        break;
    case 2:
        r = p, g = v2, b = t;
        break;
    case 3:
        r = p, g = q, b = v2;
        break;
    case 4:
        r = t, g = p, b = v2;
        break;
    default:
        r = v2, g = p, b = q;
        break;
    }
    red = r;
    green = g;
    blue = b;
}

// Leaves the plane unchanged unless red, green and blue are all present as floats. A cancel throws
// between blocks, so the blocks already written stay mapped.
void ProcessingHueSatMap::iterateByTiles(
    PixelPlane& plane, const Nuvra::Detail::RectT<int>& rect, ProgressData* progress) const
{
    const ProgressHelper cancel(progress);
    for (Channel c : { ChRed, ChGreen, ChBlue })
        if (!plane.channelSet(FilterColor).hasChannel(c) || plane.channelType(c) != TypeFloat)
            return;
    const PixelFormat format(ChannelSet { ChRed, ChGreen, ChBlue }, TypeFloat);
    const Nuvra::Detail::RectT<int> clip(std::max(rect.left, 0), std::max(rect.top, 0),
        std::min(rect.right, plane.width()), std::min(rect.bottom, plane.height()));
    std::vector<float> block(size_t(BlockSide) * BlockSide * 3);
    for (int y = clip.top; y < clip.bottom; y += BlockSide)
        for (int x = clip.left; x < clip.right; x += BlockSide) {
            cancel.ThrowIfCanceled();
            const Nuvra::Detail::RectT<int> piece(
                x, y, std::min(x + BlockSide, clip.right), std::min(y + BlockSide, clip.bottom));
            const int w = piece.right - piece.left;
            // Rows are packed to the piece's own width, so that the loop below can run over n
            // pixels without gaps. A clip 100 pixels wide gives pieces of 64 and 36, the second
            // with a stride of 432 bytes.
            const unsigned stride = unsigned(w) * 3 * sizeof(float);
            getData(plane, piece, block.data(), stride, format);
            const size_t n = size_t(w) * size_t(piece.bottom - piece.top);
            for (size_t i = 0; i < n; ++i)
                processPoint(block[3 * i], block[3 * i + 1], block[3 * i + 2]);
            setData(plane, piece, block.data(), stride, format);
        }
}

} // namespace Nuvra::Document::FileFormat
