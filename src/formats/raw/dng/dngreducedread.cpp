// The raw image of a DNG file at reduced resolution, for previews: one pixel per block of sensor
// sites (2 rows by 2 or 4 columns), each colour taking the last site of the block that carries it,
// less the black-level deltas. No interpolation and no averaging, so the plane holds raw sensor
// values that the preview develops like a full image, without demosaicing.
//
// Every site is taken from inside the decoded row or tile: a block that the geometry would let
// reach past the stored row (the staggered layout's last column) or past a tile (odd margins or
// tile sizes) leaves that site out. Positions above or left of the active area are folded into
// the pattern's period with a positive modulo, so that every pattern reads the colour of the
// stored site.

#include "formats/raw/dng/dngfilestruct.h"
#include "formats/raw/dng/dngsamples.h"

#include "base/progressdata.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "formats/codecs/basecodec.h"
#include "formats/fileformaterror.h"
#include "formats/progresshelper.h"
#include "formats/raw/sensorcolor.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;
using namespace DngDetail;

namespace {

// A common multiple of every pattern's period (2, 4, 6 and 8 sites), so that a negative position
// folded into it names the same pattern cell as the stored site.
constexpr long long PatternPeriod = 24;

inline unsigned patternPosition(long long v) noexcept
{
    return v >= 0 ? unsigned(std::min<long long>(v, std::numeric_limits<unsigned>::max()))
                  : unsigned(((v % PatternPeriod) + PatternPeriod) % PatternPeriod);
}

// One site's sample less its black delta into a channel: floats floored at 0, 16-bit results
// floored at 0 and saturated at 65535 (a negative delta can lift a high sample past the top).
inline void setSample(float& channel, float v, int black) noexcept
{
    const float d = v - float(black);
    channel = d > 0.0f ? d : 0.0f;
}

inline void setSample(unsigned short& channel, unsigned v, int black) noexcept
{
    const long long d = static_cast<long long>(v) - black;
    channel = static_cast<unsigned short>(std::clamp<long long>(d, 0, 65535));
}

// The reader's geometry in sites, with two-sample (EXR) images counted in pixels again.
struct ReducedGeometry
{
    unsigned activeWidth = 0; // W
    unsigned activeHeight = 0; // H
    unsigned storedWidth = 0; // IW
    unsigned storedHeight = 0; // IL
    unsigned tileWidth = 0; // TW
    unsigned tileLength = 0; // TL
    unsigned top = 0; // T
    unsigned left = 0; // L
    unsigned spp = 1;
    // Step from a pixel column to its BlackLevelDeltaH entry (the tag reader doubled the list
    // for two-sample images).
    unsigned deltaStep = 1;
    bool tiled = false;
    unsigned outWidth = 0;
    unsigned outHeight = 0;
};

// The strip walk: the top margin rows dropped, then per output row its two stored rows; the
// staggered layout takes four sites of the first row and drops the second.
template <class Pixel, class Src, class Read, class BlockRows, class Put>
void walkStrips(PixelPlane& plane, const PixelFormat& format, const ReducedGeometry& g, int n, bool staggered,
    Read& read, BlockRows& blockRows, Put& put, const ProgressHelper& helper, bool counted)
{
    if (counted)
        helper.setEstimate(int(g.outHeight));
    const unsigned count = g.storedWidth * g.spp;
    std::vector<Src> row(count);
    std::vector<Pixel> pixels(g.outWidth);
    for (unsigned r = 0; r < g.top; ++r)
        read(row.data(), count);
    for (unsigned y = 0; y < g.outHeight; ++y) {
        const long long r = 2ll * y;
        read(row.data(), count);
        std::fill(pixels.begin(), pixels.end(), Pixel {});
        if (!staggered)
            blockRows(pixels.data(), row.data(), (long long)g.left, g.storedWidth, 0, r, g.outWidth);
        else
            for (unsigned x = 0; x < g.outWidth; ++x) {
                const long long c = (long long)n * x;
                for (unsigned s = 0; s < g.spp; ++s)
                    for (int k = 0; k < 4; ++k)
                        if (g.left + c + k < (long long)g.storedWidth)
                            put(pixels[x], row.data() + size_t(g.left + c + k) * g.spp, c + k, r, s);
            }
        read(row.data(), count);
        if (!staggered)
            blockRows(pixels.data(), row.data(), (long long)g.left, g.storedWidth, 0, r + 1, g.outWidth);
        if (g.outWidth != 0)
            setData(plane, Nuvra::Detail::RectT<int>(0, int(y), int(g.outWidth), int(y) + 1), pixels.data(),
                unsigned(g.outWidth * sizeof(Pixel)), format);
        helper.NextStep();
    }
}

// The tile walk: every tile of the stored grid read in file order; each tile fills the output
// rectangle its whole blocks cover.
template <class Pixel, class Src, class Read, class BlockRows>
void walkTiles(PixelPlane& plane, const PixelFormat& format, const ReducedGeometry& g, Read& read, BlockRows& blockRows,
    const ProgressHelper& helper, bool counted, int n)
{
    const long long tw = g.tileWidth;
    const long long tl = g.tileLength;
    const long long top = g.top;
    const long long left = g.left;
    if (counted)
        helper.setEstimate(int(
            std::min<unsigned long long>((g.storedHeight / g.tileLength + 1ull) * (g.storedWidth / g.tileWidth + 1ull),
                std::numeric_limits<int>::max())));
    const unsigned count = g.tileWidth * g.tileLength * g.spp;
    std::vector<Src> tile(count);
    std::vector<Pixel> pixels(size_t(tl / 2) * size_t(tw / n));
    // Output row of the tile row's first stored row; negative while the active area starts lower.
    long long oy = (tl - top) / 2 - tl / 2;
    for (long long ty = 0; ty < (long long)g.storedHeight; ty += tl, oy += tl / 2) {
        if (ty + tl <= top) {
            for (long long tx = 0; tx < (long long)g.storedWidth; tx += tw) {
                read(tile.data(), count);
                helper.NextStep();
            }
            continue;
        }
        const long long r0 = oy < 0 ? std::max<long long>(top - ty, 0) : 0;
        const long long y0 = std::max<long long>(oy, 0);
        const long long y1 = std::min<long long>(oy + tl / 2, g.outHeight);
        long long ox = -(left / n);
        for (long long tx = 0; tx < (long long)g.storedWidth; tx += tw, ox += tw / n) {
            read(tile.data(), count);
            if (tx + tw > left) {
                const long long c0 = ox < 0 ? std::max<long long>(left - tx, 0) : 0;
                const long long x0 = std::max<long long>(ox, 0);
                const long long x1 = std::min<long long>(ox + tw / n, g.outWidth);
                if (x1 > x0 && y1 > y0) {
                    const long long bw = x1 - x0;
                    for (long long i = 0; i < y1 - y0; ++i) {
                        Pixel* line = pixels.data() + size_t(i * bw);
                        std::fill(line, line + bw, Pixel {});
                        for (long long dr = 0; dr < 2; ++dr) {
                            const long long t = r0 + 2 * i + dr;
                            if (t >= tl)
                                break;
                            blockRows(line, tile.data() + size_t(t * tw) * g.spp, c0, g.tileWidth, tx + c0 - left,
                                ty + t - top, bw);
                        }
                    }
                    setData(plane, Nuvra::Detail::RectT<int>(int(x0), int(y0), int(x1), int(y1)), pixels.data(),
                        unsigned(bw * sizeof(Pixel)), format);
                }
            }
            helper.NextStep();
        }
    }
}

} // namespace

template <class Src, class Dst, int Channels, class Pattern, int N>
void DngFileStruct::ReadReducedImage(PixelPlane& plane, ChannelSet channels, ProgressData* progress)
{
    using Pixel = PIXEL<Channels, Dst>;
    const Pattern pattern(m_CFAPattern);
    ReducedGeometry g;
    g.activeWidth = width;
    g.activeHeight = height;
    g.storedWidth = m_Width;
    g.storedHeight = m_Height;
    g.tileWidth = tileWidth;
    g.tileLength = tileLength;
    g.top = m_MarginTop;
    g.left = m_MarginLeft;
    g.spp = samplesPerPixel;
    if (m_ExrLayout) {
        g.activeWidth >>= 1;
        g.storedWidth >>= 1;
        g.tileWidth >>= 1;
        g.left >>= 1;
        g.spp = 2;
        g.deltaStep = 2;
    }
    g.tiled = g.tileWidth != 0 && g.tileLength != 0;
    g.outWidth = g.tileWidth != 0
        ? (g.tileWidth / N) * (g.activeWidth / g.tileWidth) + (g.activeWidth % g.tileWidth) / N
        : g.activeWidth / N;
    g.outHeight = g.tileLength != 0
        ? (g.tileLength / 2) * (g.activeHeight / g.tileLength) + (g.activeHeight % g.tileLength) / 2
        : g.activeHeight / 2;

    PixelPlane reduced(
        channels, sampleFormat == 3 ? TypeFloat : TypeU16, SizeT<int>(int(g.outWidth), int(g.outHeight)));
    plane.swap(reduced);
    const PixelFormat format = plane.pixelFormat(FilterColor);
    if (size_t(format.pixelSize()) != sizeof(Pixel))
        throw FileFormatError::translated("Damaged file!");
    stripIndex = 0;
    ProgressDataIsolation isolation(progress);
    const ProgressHelper helper(progress);

    // One stored row or tile, opening the next strip or tile when the current one is done. A
    // missing offset, a failed seek or a short decode is a damaged file.
    // The record's codec carries what it read before the block (Reset leaves the carry-over of
    // the packed forms), so every packed row takes a fresh one.
    bool fresh = false;
    auto read = [&](Src* buffer, unsigned count) {
        if (unsigned(stripRow) == rowsPerStrip) {
            stripRow = 0;
            if (stripIndex >= offsets.size() || !Seek(offsets[stripIndex++]))
                throw FileFormatError::translated("Read error!");
            GetCodec()->Reset();
        }
        const bool whole
            = readBlockRows(*this, *this, buffer, count, g.tiled ? tileWidth * samplesPerPixel : count, fresh);
        ++stripRow;
        if (!whole)
            throw FileFormatError::translated("Read error!");
    };
    // Sample s of the site at active position (c, r) into its pattern's channel.
    auto put = [&](Pixel& p, const Src* site, long long c, long long r, unsigned s) {
        const unsigned k = pattern(patternPosition(c), patternPosition(r), static_cast<unsigned char>(s));
        if (k >= unsigned(Channels))
            return;
        const int black = int(blackLevelDeltaH[c * g.deltaStep]) + int(blackLevelDeltaV[r]);
        setSample(p.v[k], sampleValue(site[s]), black);
    };
    // One row of a rectangular block: sample 0 of both sites, then the further samples of three-
    // and four-sample images, alternating between the sites. A site outside its buffer (index
    // `limit` or past) is left out.
    auto blockRow = [&](Pixel& p, const Src* row, long long column, unsigned limit, long long c, long long r) {
        const bool left = column >= 0 && column < (long long)limit;
        const bool right = column + 1 >= 0 && column + 1 < (long long)limit;
        const Src* a = left ? row + size_t(column) * g.spp : nullptr;
        const Src* b = right ? row + size_t(column + 1) * g.spp : nullptr;
        for (unsigned s = 0; s < (g.spp >= 3 ? g.spp : 1u); ++s) {
            if (a)
                put(p, a, c, r, s);
            if (b)
                put(p, b, c + 1, r, s);
        }
    };

    // A row of `count` blocks from the one at `column` of the buffer (active column c); with one
    // sample a site and every site inside the buffer at a known position, without the checks.
    auto blockRows = [&](Pixel* out, const Src* row, long long column, unsigned limit, long long c, long long r,
                         long long count) {
        const long long span = (long long)N * (count - 1) + 1;
        if (g.spp == 1 && column >= 0 && column + span < (long long)limit && c >= 0 && r >= 0) {
            const int deltaV = blackLevelDeltaV[r];
            const auto y = unsigned(r);
            for (long long j = 0; j < count; ++j) {
                const long long at = c + (long long)N * j;
                const Src* a = row + size_t(column + (long long)N * j);
                const unsigned ka = pattern(unsigned(at), y, 0);
                if (ka < unsigned(Channels))
                    setSample(out[j].v[ka], sampleValue(a[0]), int(blackLevelDeltaH[at * g.deltaStep]) + deltaV);
                const unsigned kb = pattern(unsigned(at + 1), y, 0);
                if (kb < unsigned(Channels))
                    setSample(out[j].v[kb], sampleValue(a[1]), int(blackLevelDeltaH[(at + 1) * g.deltaStep]) + deltaV);
            }
            return;
        }
        for (long long j = 0; j < count; ++j)
            blockRow(out[j], row, column + (long long)N * j, limit, c + (long long)N * j, r);
    };

    if (g.tiled)
        walkTiles<Pixel, Src>(plane, format, g, read, blockRows, helper, progress != nullptr, N);
    else
        walkStrips<Pixel, Src>(
            plane, format, g, N, m_CFALayout == 2, read, blockRows, put, helper, progress != nullptr);
}

template <int C, class P, int N>
void DngFileStruct::readReducedBy(PixelPlane& plane, const ChannelSet& channels, ProgressData* progress)
{
    if (sampleFormat == 3) {
        switch (m_BitsPerSample) {
        case 16:
            return ReadReducedImage<float16, float, C, P, N>(plane, channels, progress);
        case 24:
            return ReadReducedImage<float24, float, C, P, N>(plane, channels, progress);
        case 32:
            return ReadReducedImage<float, float, C, P, N>(plane, channels, progress);
        default:
            throw FileFormatError::translated("Unsupported bit depth!");
        }
    }
    // 8-bit data comes as bytes (every codec delivers them; the lossy JPEG codec only them).
    if (m_BitsPerSample == 8)
        ReadReducedImage<unsigned char, unsigned short, C, P, N>(plane, channels, progress);
    else
        ReadReducedImage<unsigned short, unsigned short, C, P, N>(plane, channels, progress);
}

void DngFileStruct::ReadReducedImage(PixelPlane& plane, ProgressData* progress)
{
    const ChannelSet channels = rawChannelSet();
    // Staggered layouts take four-column blocks whatever the sample format, so that the plane
    // matches the listed size (a quarter of the width) and the staggered pattern is read as such.
    if (samplesPerPixel == 2)
        m_CFALayout == 2 ? readReducedBy<3, SensorColor2, 4>(plane, channels, progress)
                         : readReducedBy<3, SensorColor, 2>(plane, channels, progress);
    else if (samplesPerPixel == 3)
        readReducedBy<3, SensorColor3, 2>(plane, channels, progress);
    else if (samplesPerPixel == 4)
        readReducedBy<4, SensorColor4, 2>(plane, channels, progress);
    else if (m_FourColor)
        readReducedBy<4, SensorColor, 2>(plane, channels, progress);
    else if (m_SixBySix)
        readReducedBy<3, SensorColor6x6, 2>(plane, channels, progress);
    else if (noColorMatrix)
        readReducedBy<1, SensorColor3, 2>(plane, channels, progress);
    else if (m_CFALayout == 2)
        readReducedBy<3, SensorColor2, 4>(plane, channels, progress);
    else
        readReducedBy<3, SensorColor, 2>(plane, channels, progress);
}

// The two-column staggered read, which no layout's rule takes, stays buildable and is tested: its
// last block reaches past the stored row.
template void DngFileStruct::ReadReducedImage<unsigned short, unsigned short, 3, SensorColor2, 2>(
    PixelPlane& plane, ChannelSet channels, ProgressData* progress);

} // namespace Nuvra::Document::FileFormat
