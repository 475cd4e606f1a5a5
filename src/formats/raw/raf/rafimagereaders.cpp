// The five RAF sensor readers: stored rows to a 16-bit RGB plane with one sample per pixel in the
// channel of its filter colour, with the histograms of the level estimates.

#include "formats/raw/raf/raffilestruct.h"

#include "base/progressdata.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "formats/progresshelper.h"
#include "formats/raw/sensorcolor.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;
using Nuvra::Detail::RectT;

namespace {

PixelFormat rgb16()
{
    return PixelFormat(ChannelSet::standardChannels(CsRGB, false), TypeU16);
}

// One pixel of the output row: the sample in the channel of its colour (codes above 2 are blue).
inline unsigned put(RGBstruct<unsigned short>& out, unsigned colour, unsigned short sample)
{
    const unsigned c = std::min(colour, 2u);
    out = {};
    (c == 0 ? out.red : c == 1 ? out.green : out.blue) = sample;
    return c;
}

} // namespace

template <class Colour, class Place>
void RafFileStruct::readRows(PixelPlane& plane, ProgressData* progress, unsigned rowsPerPlaneRow, Place place)
{
    beginRows(plane, activeWidth, activeHeight, true);
    const Colour colour(m_CFAPattern);
    const ByteOrderScope order(*this, pixelByteOrder);
    const ProgressDataIsolation range(progress);
    const ProgressHelper helper(progress);
    helper.setEstimate(int(activeHeight));
    m_rowA.assign(m_Width, 0);
    m_rowB.assign(m_Width, 0);
    for (std::uint32_t y = 0; y < m_MarginTop; ++y)
        if (!readSensorRow(m_rowA.data()))
            return;
    for (std::uint32_t y = 0; y < activeHeight; ++y) {
        if (!readSensorRow(m_rowA.data()) || (rowsPerPlaneRow == 2 && !readSensorRow(m_rowB.data())))
            break;
        RGBstruct<unsigned short>* row = m_band.row(y);
        for (std::uint32_t x = 0; x < activeWidth; ++x) {
            const unsigned short s = place(x);
            ++m_Histograms[put(row[x], colour(x, y), s)][s];
        }
        ++m_rowsRead;
        helper.NextStep();
    }
    finishRafLevels(1);
}

void RafFileStruct::finishRafLevels(std::uint64_t scale2)
{
    m_band.flush();
    if (m_BlackLevel.empty()) {
        // Counts of the plane's sites (twice for two frames, whose plane is already twice as wide),
        // taken in 64 bits and kept to the histograms' 32-bit totals.
        const std::uint64_t n = std::uint64_t(activeWidth) * activeHeight * scale2;
        const auto count = [](std::uint64_t v) { return std::uint32_t(std::min<std::uint64_t>(v, UINT32_MAX)); };
        m_BlackLevel = {
            static_cast<unsigned short>(GetMinimum(m_Histograms[0], count(n / 4))),
            static_cast<unsigned short>(GetMinimum(m_Histograms[1], count(n / 2))),
            static_cast<unsigned short>(GetMinimum(m_Histograms[2], count(n / 4))),
        };
    }
    m_AutoNeutral = GetAutoWhiteBalance(m_Histograms, m_BlackLevel);
}

void RafFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    readRows<SensorColor>(plane, progress, 1, [this](std::uint32_t x) { return m_rowA[m_MarginLeft + x]; });
}

void RafFileStruct::ReadFujiImage6x6(PixelPlane& plane, ProgressData* progress)
{
    readRows<SensorColor6x6>(plane, progress, 1, [this](std::uint32_t x) { return m_rowA[m_MarginLeft + x]; });
}

void RafFileStruct::ReadFujiImage2(PixelPlane& plane, ProgressData* progress)
{
    readRows<SensorColor2>(plane, progress, 1, [this](std::uint32_t x) { return m_rowA[m_MarginLeft + x]; });
}

void RafFileStruct::ReadFujiImage(PixelPlane& plane, ProgressData* progress)
{
    // Two stored rows per plane row: the first gives the even columns, the second the odd ones.
    readRows<SensorColor2>(plane, progress, 2, [this](std::uint32_t x) {
        return (x & 1) ? m_rowB[m_MarginLeft + (x - 1) / 2] : m_rowA[m_MarginLeft + x / 2];
    });
}

void RafFileStruct::ReadFujiImageEXR(PixelPlane& plane, ProgressData* progress)
{
    beginRows(plane, activeWidth, activeHeight, true);
    m_rowsWanted = 2 * activeHeight;
    const SensorColorEXR colour(m_CFAPattern);
    const ByteOrderScope order(*this, pixelByteOrder);
    const ProgressDataIsolation range(progress);
    const ProgressHelper helper(progress);
    helper.setEstimate(int(2 * activeHeight));
    m_rowA.assign(m_Width, 0);
    const unsigned rowBytes = unsigned(activeWidth * sizeof(RGBstruct<unsigned short>));
    for (unsigned pass = 0; pass < 2; ++pass) {
        for (std::uint32_t y = 0; y < m_MarginTop; ++y)
            if (!readSensorRow(m_rowA.data()))
                return;
        // The two frames fill alternate columns; which frame takes the even ones depends on packing.
        const std::uint32_t first = packed ? 1 - pass : pass;
        for (std::uint32_t y = 0; y < activeHeight; ++y) {
            if (!readSensorRow(m_rowA.data()))
                break;
            const RectT<int> rect(0, int(y), int(activeWidth), int(y) + 1);
            getData(plane, rect, m_outRow.data(), rowBytes, rgb16());
            std::uint32_t k = 0;
            for (std::uint32_t x = first; x < activeWidth; x += 2, ++k) {
                const unsigned short s = m_rowA[m_MarginLeft + k];
                ++m_Histograms[put(m_outRow[x], colour(x, y), s)][s];
            }
            setData(plane, rect, m_outRow.data(), rowBytes, rgb16());
            ++m_rowsRead;
            helper.NextStep();
        }
        for (std::uint32_t y = 0; y < m_MarginBottom; ++y)
            if (!readSensorRow(m_rowA.data()))
                return;
    }
    finishRafLevels(2);
}

void RafFileStruct::ReadSensor(PixelPlane& plane, ProgressData* progress)
{
    if (diagonalLayout) {
        if (splitRows)
            ReadFujiImage(plane, progress);
        else
            ReadFujiImage2(plane, progress);
    } else if (m_ExrLayout) {
        ReadFujiImageEXR(plane, progress);
    } else if (m_SixBySix) {
        ReadFujiImage6x6(plane, progress);
    } else {
        ReadImage(plane, progress);
    }
}

void RafFileStruct::DeMosaicSensor(PixelPlane& plane, ProgressData* progress)
{
    // The demosaicing and the 45-degree turn share the load's demosaicing share.
    constexpr double DemosaicPart = 0.24;
    constexpr double TurnPart = 0.23;
    if (diagonalLayout || m_ExrLayout) {
        setShare(progress, DemosaicPart);
        if (diagonalLayout)
            FujiDeMosaic(plane, m_CFAPattern, progress);
        else
            FujiDeMosaicEXR(plane, m_CFAPattern, progress);
        setShare(progress, TurnPart);
        Turn45(plane, progress);
        if (diagonalLayout && turnedSensor)
            Rotate(plane, OrientRotate90CW);
    } else if (m_SixBySix) {
        setShare(progress, DemosaicPart + TurnPart);
        FujiDeMosaic6x6(plane, m_CFAPattern, progress);
    } else {
        RawFileStruct::DeMosaicSensor(plane, progress);
    }
}

std::pair<std::uint32_t, std::uint32_t> RafFileStruct::reportedSize() const
{
    // The size after the 45-degree turn, computed as the turn computes it.
    std::uint32_t width = std::uint32_t(float(activeWidth) * m_DefaultScaleH + 0.5f);
    std::uint32_t height = std::uint32_t(float(activeHeight) * m_DefaultScaleV + 0.5f);
    // Only the diagonal grid of the turned sensor is turned upright (DeMosaicSensor).
    if (turnedSensor && diagonalLayout)
        std::swap(width, height);
    if (turnsSides())
        std::swap(width, height);
    return { width, height };
}

} // namespace Nuvra::Document::FileFormat
