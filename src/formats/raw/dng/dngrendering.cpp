// Levels and colour of a DNG raw plane: float linearisation, the per-colour white-level estimate,
// the white point with the blended hue/saturation map, and the rendering of camera colours
// through ProPhoto RGB, the profile's maps and into linear RGB.

#include "formats/raw/dng/dngfilestruct.h"

#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/datachannel.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "formats/raw/rawbands.h"
#include "formats/raw/rawwhitepoint.h"
#include "formats/raw/sensorcolor.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

// Subtracts each colour's black level, divides by floatWhite and floors the result at 0; with
// black 64 and white 1024 a sample of 576 becomes 0.5. There is no upper limit, so highlights
// above 1.0 survive.
void DngFileStruct::LinearizeFloat(PixelPlane& plane) const
{
    const ChannelSet colours = plane.channelSet(FilterColor);
    const int n = colours.count();
    const PixelFormat format(colours, TypeFloat);
    PixelPlane linear(plane.channelSet(FilterAll), TypeFloat, plane.size());
    std::vector<float> row(size_t(plane.width()) * size_t(n));
    std::vector<float> black(size_t(n), 0.0f);
    // A colour without an entry in m_BlackLevel keeps a black of 0, and entries past the colour
    // count are ignored.
    for (int c = 0; c < n && size_t(c) < m_BlackLevel.size(); ++c)
        black[size_t(c)] = float(m_BlackLevel[size_t(c)]);
    const float white = float(floatWhite);
    for (int y = 0; y < plane.height(); ++y) {
        const Nuvra::Detail::RectT<int> line(0, y, plane.width(), y + 1);
        getData(plane, line, row.data(), unsigned(row.size() * sizeof(float)), format);
        for (size_t i = 0; i < row.size(); ++i) {
            // The row is interleaved by colour, so the index modulo n names the channel: with
            // three colours, element 7 is the second colour of the third pixel.
            const float v = (row[i] - black[i % size_t(n)]) / white;
            // The comparison also fails for a sample that is not a number, which therefore becomes
            // 0.
            row[i] = v > 0.0f ? v : 0.0f;
        }
        setData(linear, line, row.data(), unsigned(row.size() * sizeof(float)), format);
    }
    plane.swap(linear);
}

// Float samples need no table: they are scaled directly, without progress reports and without
// regard to `use`.
void DngFileStruct::LinearizeSamples(PixelPlane& plane, ProgressData* progress, eSourceUse use)
{
    if (sampleFormat == 3)
        LinearizeFloat(plane);
    else
        Linearize(plane, progress, use);
}

// Builds one histogram per channel from the linear float plane and turns the channels' levels into
// m_AutoNeutral, relative to the largest. C is the channel count, P the pattern that names a
// sample's channel and S how many samples are counted at a pixel.
template <int C, class P, int S> void DngFileStruct::FindWhiteLevel(const PixelPlane& plane)
{
    const PixelFormat format = plane.pixelFormat(FilterColor);
    // The code below reads tiles as floats and fills exactly C channel pointers, so any other
    // plane is left uncounted, with the histograms and neutral values unchanged.
    if (size_t(format.pixelSize()) != C * sizeof(float) || plane.colorChannelType() != TypeFloat)
        return;
    const P pattern(m_CFAPattern);
    // Bins: the smallest power of two above the white level (at most 65536 with the table limit).
    std::uint32_t folded = std::min(m_WhiteLevel, MaxTableWhiteLevel);
    // The shifts copy the highest set bit into every lower one: a white level of 4000 becomes 4095
    // and gives 4096 bins, while 4096 becomes 8191 and gives 8192.
    folded |= folded >> 1;
    folded |= folded >> 2;
    folded |= folded >> 4;
    folded |= folded >> 8;
    folded |= folded >> 16;
    const std::size_t bins = std::size_t(folded) + 1;
    m_Histograms.assign(C, std::vector<std::uint32_t>(bins, 0));
    const int width = plane.width();
    const float f = float(m_WhiteLevel);
    const float top = float(bins - 1);
    const DataChannel* channels[C];
    int k = 0;
    for (Channel code : plane.channelSet(FilterColor))
        channels[k++] = plane.channelReadOnly(code);
    std::mutex merging;
    // Each band counts its tiles apart, each tile opened once per channel; the counts add up the
    // same in any order.
    RawBands::forBands(plane.rect(), [&](const Nuvra::Detail::RectT<int>& band) {
        // Counting into the band's own arrays keeps the lock out of the pixel loop; the shared
        // histograms are touched only in the merge at the end.
        std::vector<std::vector<std::uint32_t>> counts(C, std::vector<std::uint32_t>(bins, 0));
        DataChannel::TileReadOnly tiles[C];
        for (int c = 0; c < C; ++c)
            tiles[c] = DataChannel::TileReadOnly(channels[c], -1);
        for (int ty = band.top / TileSide; ty * TileSide < band.bottom; ++ty) {
            // A band may start or end inside a tile, so the rows are clipped to both. If TileSide
            // were 256, a band of rows 300 to 599 would read rows 300 to 511 of tile row 1 and 512
            // to 599 of tile row 2.
            const int y0 = std::max(band.top, ty * TileSide);
            const int y1 = std::min(band.bottom, (ty + 1) * TileSide);
            for (int tx = 0; tx * TileSide < width; ++tx) {
                const float* data[C];
                for (int c = 0; c < C; ++c) {
                    tiles[c].switchTo(ty * channels[c]->tilesAcross() + tx);
                    data[c] = static_cast<const float*>(tiles[c].data());
                }
                const int x0 = tx * TileSide;
                const int x1 = std::min(width, x0 + TileSide);
                for (int y = y0; y < y1; ++y) {
                    // Tile rows are TileSide samples apart even where the image ends inside the
                    // tile, so the offset uses the tile's side and not the clipped width.
                    const size_t rowStart = size_t(y - ty * TileSide) * TileSide;
                    for (int x = x0; x < x1; ++x)
                        for (int s = 0; s < S; ++s) {
                            // The pattern takes image coordinates, not positions within the tile,
                            // so its phase carries on across tile borders.
                            const unsigned c = pattern(unsigned(x), unsigned(y), static_cast<unsigned char>(s));
                            if (c >= unsigned(C))
                                continue;
                            // Samples outside the histogram (negative, or past the white level)
                            // count in its end bins; not a number has no level and is left out.
                            const float value = data[c][rowStart + size_t(x - x0)];
                            if (std::isnan(value))
                                continue;
                            // Linear 1.0 stands for the white level and 0.5 rounds to the nearest
                            // bin: with a level of 4000, 0.25 lands in bin 1000 and 1.5 is limited
                            // to bin 4095. Both limits apply before the cast, since converting a
                            // negative or too large float to an integer is undefined.
                            const float bin = value * f + 0.5f;
                            const std::size_t index = bin >= 1.0f ? std::size_t(std::min(bin, top)) : 0;
                            ++counts[c][index];
                        }
                }
            }
        }
        const std::lock_guard<std::mutex> lock(merging);
        for (int c = 0; c < C; ++c)
            for (std::size_t i = 0; i < bins; ++i)
                m_Histograms[size_t(c)][i] += counts[size_t(c)][i];
    });
    std::vector<double> levels(C);
    double largest = 0.0;
    for (int c = 0; c < C; ++c) {
        std::uint64_t total = 0;
        for (std::uint32_t n : m_Histograms[size_t(c)])
            total += n;
        // The total is summed in 64 bits and capped before the cast, so a count past 32 bits
        // saturates instead of wrapping to a small number.
        levels[size_t(c)]
            = GetMaximum(m_Histograms[size_t(c)], std::uint32_t(std::min<std::uint64_t>(total, 0xFFFFFFFFu)));
        largest = std::max(largest, levels[size_t(c)]);
    }
    m_AutoNeutral.resize(C, 1.0);
    // Levels of 2000, 4000 and 3000 give 0.5, 1.0 and 0.75. The test avoids dividing by zero when
    // no channel has a level.
    if (largest > 0.0)
        for (int c = 0; c < C; ++c)
            m_AutoNeutral[size_t(c)] = levels[size_t(c)] / largest;
    // PreTransform derives the blend temperature from m_AsShotNeutral, so an estimated white has
    // to be in place before it runs.
    if (estimateAsShotNeutral)
        m_AsShotNeutral = m_AutoNeutral;
}

// Chooses the instance for a full-size plane; the first match wins, so the sample count outranks
// the pattern flags. With one sample per pixel, only the channel the pattern names at that
// position is counted and the pixel's other channels are ignored.
void DngFileStruct::FindWhiteLevel(const PixelPlane& plane)
{
    if (samplesPerPixel == 3)
        FindWhiteLevel<3, SensorColor3, 3>(plane);
    else if (samplesPerPixel == 4)
        FindWhiteLevel<4, SensorColor3, 4>(plane);
    else if (m_ExrLayout)
        FindWhiteLevel<3, SensorColorEXR, 1>(plane);
    else if (m_FourColor)
        FindWhiteLevel<4, SensorColor, 1>(plane);
    else if (m_SixBySix)
        FindWhiteLevel<3, SensorColor6x6, 1>(plane);
    else if (noColorMatrix)
        FindWhiteLevel<1, SensorColor3, 1>(plane);
    else if (m_CFALayout == 2)
        FindWhiteLevel<3, SensorColor2, 1>(plane);
    else
        FindWhiteLevel<3, SensorColor, 1>(plane);
}

// Positions in a reduced plane no longer follow the sensor's layout. Staggered and two-sample
// images therefore have no case of their own here: ReadReducedImage has already gathered their
// colours into three channels, which the last branch counts.
void DngFileStruct::FindReducedWhiteLevel(const PixelPlane& plane)
{
    // Every reduced pixel carries all its colours: the three- and four-sample instances count
    // each element; the four-colour and 6 x 6 instances the element their pattern names.
    if (samplesPerPixel == 3)
        FindWhiteLevel<3, SensorColor3, 3>(plane);
    else if (samplesPerPixel == 4)
        FindWhiteLevel<4, SensorColor3, 4>(plane);
    else if (m_FourColor)
        FindWhiteLevel<4, SensorColor, 4>(plane);
    else if (m_SixBySix)
        FindWhiteLevel<3, SensorColor6x6, 3>(plane);
    else if (noColorMatrix)
        FindWhiteLevel<1, SensorColor3, 1>(plane);
    else
        FindWhiteLevel<3, SensorColor3, 3>(plane);
}

void DngFileStruct::PreTransform()
{
    if (noColorMatrix) {
        // One grey measurement has no colour temperature: the automatic white stays unset.
        std::vector<double> measured;
        // The base class runs with an empty m_AutoNeutral, and the second swap puts the
        // measurement back, discarding whatever was stored there meanwhile.
        measured.swap(m_AutoNeutral);
        CameraSensor::PreTransform();
        measured.swap(m_AutoNeutral);
    } else {
        CameraSensor::PreTransform();
    }
    if (profileHueSatMapData1.empty())
        return;
    const std::size_t n = profileHueSatMapData1.size();
    // Blending needs a second entry for every first one, and two different positive temperatures,
    // because the weight divides by the difference of their reciprocals. Otherwise the first map
    // is used alone.
    const bool blend = profileHueSatMapData2.size() >= n && m_Temperature1 != m_Temperature2 && m_Temperature1 > 0.0
        && m_Temperature2 > 0.0;
    if (!blend) {
        hueSatMap = profileHueSatMapData1;
        return;
    }
    RawTemperature t;
    t.Set_xy_coord(m_AsShotNeutral.empty() ? m_AsShotWhiteXY : NeutralToXY(m_AsShotNeutral));
    const double lo = std::min(m_Temperature1, m_Temperature2);
    const double hi = std::max(m_Temperature1, m_Temperature2);
    double low = 0.0;
    if (t.temperature <= lo)
        low = 1.0;
    else if (t.temperature < hi)
        low = (1.0 / t.temperature - 1.0 / hi) / (1.0 / lo - 1.0 / hi);
    // The weights follow the illuminants' temperatures, whichever of the two tags is the warmer.
    const double w1 = m_Temperature1 <= m_Temperature2 ? low : 1.0 - low;
    hueSatMap.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const HSBModify& a = profileHueSatMapData1[i];
        const HSBModify& b = profileHueSatMapData2[i];
        hueSatMap.push_back(HSBModify { float(a.hueShift * w1 + b.hueShift * (1.0 - w1)),
            float(a.satScale * w1 + b.satScale * (1.0 - w1)), float(a.valScale * w1 + b.valScale * (1.0 - w1)) });
    }
}

// A table whose size does not suit its dimensions counts as absent, so Transform skips it.
bool DngFileStruct::usableLookTable() const
{
    return !profileLookTableData.empty()
        && ProcessingHueSatMap::IsUsable(profileLookTableDims, profileLookTableData.size());
}

// Expects the hueSatMap that PreTransform prepares. Colour planes go through ProPhoto RGB, with
// the maps applied there; a grey plane skips the camera matrix and the hue/saturation map but
// still takes the look table and the final conversion.
void DngFileStruct::Transform(PixelPlane& plane, ProgressData* progress)
{
    const int n = plane.channelSet(FilterColor).count();
    // A four-colour matrix cannot take three channels, so it is multiplied down to three columns:
    // b turns RGB into luma and two colour differences, and a spreads those over four colours.
    // Equal RGB gives four practically equal values, so neutrals stay neutral. Afterwards the
    // column count is 3, so a second call does not fold again.
    if (n != 4 && m_CameraToPCS.columns() == 4) {
        MatrixDynamic<double> a(4, 3), b(3, 3);
        const double av[12] = { 1, -0.25, -0.25, 1, 0.25, -0.25, 1, 0.25, 0.25, 1, -0.25, 0.25 };
        const double bv[9] = { 0.299, 0.587, 0.114, -0.16874, -0.33126, 0.5, 0.5, -0.41869, -0.081313 };
        std::copy(av, av + 12, a.data());
        std::copy(bv, bv + 9, b.data());
        m_CameraToPCS *= a;
        m_CameraToPCS *= b;
    }
    if (n == 1) {
        // A linear grey plane: the same linear value in Red, Green and Blue, alpha carried over.
        PixelPlane rgb(ChannelSet::standardChannels(CsRGB, true), TypeFloat, plane.size());
        const ChannelSet grey = plane.channelSet(FilterColor);
        std::vector<float> row(size_t(plane.width()));
        std::vector<float> out(size_t(plane.width()) * 4);
        const PixelFormat greyFormat(grey, TypeFloat);
        const PixelFormat rgbaFormat(ChannelSet::standardChannels(CsRGB, true), TypeFloat);
        const PixelFormat alphaFormat(ChannelSet { ChAlpha }, TypeFloat);
        std::vector<float> alpha(size_t(plane.width()));
        for (int y = 0; y < plane.height(); ++y) {
            const Nuvra::Detail::RectT<int> line(0, y, plane.width(), y + 1);
            getData(plane, line, row.data(), unsigned(row.size() * sizeof(float)), greyFormat);
            getData(plane, line, alpha.data(), unsigned(alpha.size() * sizeof(float)), alphaFormat);
            for (size_t x = 0; x < row.size(); ++x) {
                out[4 * x] = out[4 * x + 1] = out[4 * x + 2] = row[x];
                out[4 * x + 3] = alpha[x];
            }
            setData(rgb, line, out.data(), unsigned(out.size() * sizeof(float)), rgbaFormat);
        }
        plane.swap(rgb);
    } else {
        const bool hueSat = !hueSatMap.empty() && ProcessingHueSatMap::IsUsable(profileHueSatMapDims, hueSatMap.size());
        if (!hueSat && !usableLookTable()) {
            // No map between the two matrices: both in one visit.
            ConvertThroughProPhotoRGB(plane, m_CameraToPCS, progress);
            // Both conversions are done at this point; going on would apply the one from ProPhoto
            // RGB twice.
            return;
        }
        ConvertToProPhotoRGB(plane, m_CameraToPCS, progress);
        if (hueSat)
            ProcessingHueSatMap(profileHueSatMapDims, hueSatMap).iterateByTiles(plane, plane.rect(), progress);
    }
    // Runs after the hue/saturation map, on its result, and before the conversion below, while the
    // plane is still in ProPhoto RGB.
    if (usableLookTable())
        ProcessingHueSatMap(profileLookTableDims, profileLookTableData).iterateByTiles(plane, plane.rect(), progress);
    ConvertFromProPhotoRGB(plane, progress);
}

} // namespace Nuvra::Document::FileFormat
