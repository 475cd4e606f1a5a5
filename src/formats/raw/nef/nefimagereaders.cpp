// The Nikon sensor readers: the full-size CFA plane, and the half-size planes of thumbnails (one
// pixel per 2 x 2 cell, rows progressive or in two fields, three or four colours).

#include "formats/raw/nef/neffilestruct.h"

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
using Nuvra::Detail::SizeT;

namespace {

// A four-colour pixel keeps one value for each colour number from 0 to 3.
constexpr int FourColors = 4;

// fillCells writes colour number c at component c, so the order of this list decides which channel
// each sensor colour reaches.
ChannelSet gcmyChannels()
{
    return ChannelSet { ChGreen, ChCyan, ChMagenta, ChYellow };
}

} // namespace

void NefFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    const ByteOrderScope order(*this, fileByteOrder);
    readCfaImage(plane, progress);
}

// Turns two stored samples into two components of each output pixel and leaves its other
// components as they were, so the caller must zero them or load them first. Where a cell holds one
// colour twice, the later sample replaces the earlier in the output, while the histogram counts
// both. An odd last column is dropped: an activeWidth of 101 gives 50 pixels from samples 0 to 99.
void NefFileStruct::fillCells(
    const unsigned short* stored, std::uint32_t r, unsigned short* out, int components, bool fourColor)
{
    const SensorColor colour(m_CFAPattern);
    // Folding colour 3 into 2 keeps the index inside a three-component pixel.
    const auto component = [fourColor](unsigned c) { return fourColor ? c & 3u : std::min(c, 2u); };
    // The pattern is asked with coordinates of the active area, which is why the samples start
    // after the left margin and r leaves out the top one.
    const unsigned c0 = component(colour(0, r)), c1 = component(colour(1, r));
    const std::uint32_t width = activeWidth / 2;
    const unsigned short* samples = stored + m_MarginLeft;
    for (std::uint32_t i = 0; i < width; ++i) {
        const unsigned short s0 = samples[2 * i], s1 = samples[2 * i + 1];
        ++m_Histograms[c0][s0];
        ++m_Histograms[c1][s1];
        out[std::size_t(i) * std::size_t(components) + c0] = s0;
        out[std::size_t(i) * std::size_t(components) + c1] = s1;
    }
}

void NefFileStruct::ReadReducedImage(PixelPlane& plane, ProgressData* progress)
{
    const std::uint32_t width = activeWidth / 2, height = activeHeight / 2;
    beginRows(plane, width, height, true);
    const ProgressDataIsolation range(progress);
    const ProgressHelper helper(progress);
    helper.setEstimate(int(height));
    const ByteOrderScope order(*this, fileByteOrder);
    m_row.assign(m_Width, 0);
    // readSensorRow takes no row number, so the margin rows have to be read to get past them.
    for (std::uint32_t y = 0; y < m_MarginTop; ++y)
        if (!readSensorRow(m_row.data()))
            return;
    auto* out = reinterpret_cast<unsigned short*>(m_outRow.data());
    const PixelFormat format(ChannelSet::standardChannels(CsRGB, false), TypeU16);
    for (std::uint32_t j = 0; j < height; ++j) {
        // Leaving the loop, not the method, lets finishLevels work on the rows that did arrive. A
        // cell row whose second half fails is neither stored nor counted.
        if (!readSensorRow(m_row.data()))
            break;
        std::fill(m_outRow.begin(), m_outRow.end(), RGBstruct<unsigned short>());
        fillCells(m_row.data(), 2 * j, out, 3, false);
        if (!readSensorRow(m_row.data()))
            break;
        fillCells(m_row.data(), 2 * j + 1, out, 3, false);
        setData(plane, RectT<int>(0, int(j), int(width), int(j) + 1), m_outRow.data(),
            unsigned(width * sizeof(RGBstruct<unsigned short>)), format);
        ++m_rowsRead;
        helper.NextStep();
    }
    finishLevels();
}

// Each field gives one of the two rows of every cell. With an activeHeight of 8, the first pass
// takes sensor rows 0, 2, 4, 6 and the second 1, 3, 5, 7, both into output rows 0 to 3.
void NefFileStruct::readFields(PixelPlane& plane, ProgressData* progress, bool fourColor)
{
    const std::uint32_t width = activeWidth / 2, height = activeHeight / 2;
    const int components = fourColor ? FourColors : SensorColors;
    const ChannelSet channels = fourColor ? gcmyChannels() : ChannelSet::standardChannels(CsRGB, false);
    if (fourColor) {
        PixelPlane fresh(gcmyChannels(), TypeU16, SizeT<int>(int(width), int(height)));
        plane.swap(fresh);
        m_Histograms.assign(FourColors, std::vector<std::uint32_t>(HistogramBins, 0));
        m_rowsRead = 0;
        m_rowsWanted = height;
    } else {
        beginRows(plane, width, height, true);
    }
    const PixelFormat format(channels, TypeU16);
    std::vector<unsigned short> out(std::size_t(width) * std::size_t(components), 0);
    const unsigned rowBytes = unsigned(out.size() * sizeof(unsigned short));
    const ProgressDataIsolation range(progress);
    const ProgressHelper helper(progress);
    // The steps run over both passes, hence the full height and not the halved one.
    helper.setEstimate(int(activeHeight));
    m_row.assign(m_Width, 0);
    // Four-colour files drop half the top margin before each field.
    const std::uint32_t top = fourColor ? m_MarginTop / 2 : m_MarginTop;
    for (int field = 0; field < 2; ++field) {
        // With a top margin of 10, a three-colour file skips 10 rows once, a four-colour file 5
        // before each field.
        if (field == 0 || fourColor)
            for (std::uint32_t y = 0; y < top; ++y)
                if (!readSensorRow(m_row.data()))
                    return;
        for (std::uint32_t j = 0; j < height; ++j) {
            if (!readSensorRow(m_row.data()))
                break;
            const RectT<int> rect(0, int(j), int(width), int(j) + 1);
            // The first field's components are fetched back, or storing the row would overwrite
            // them with leftovers of the row before.
            if (field == 1)
                getData(plane, rect, out.data(), rowBytes, format);
            fillCells(m_row.data(), 2 * j + std::uint32_t(field), out.data(), components, fourColor);
            setData(plane, rect, out.data(), rowBytes, format);
            // Adds 0 in the first pass and 1 in the second, so a row counts once, when its second
            // field is in.
            m_rowsRead += std::uint32_t(field);
            helper.NextStep();
        }
    }
    if (!fourColor) {
        finishLevels();
        return;
    }
    // Black levels already known are kept. The quarter is one colour's share of the samples,
    // 750000 for 2000 x 1500, and the product is taken in 64 bits so it cannot wrap.
    if (m_BlackLevel.empty()) {
        const auto quarter = std::uint32_t(std::uint64_t(activeWidth) * activeHeight / 4);
        for (int c = 0; c < FourColors; ++c)
            m_BlackLevel.push_back(static_cast<unsigned short>(GetMinimum(m_Histograms[std::size_t(c)], quarter)));
    }
    // Needs the black levels filled in above.
    m_AutoNeutral = GetAutoWhiteBalance(m_Histograms, m_BlackLevel);
    m_AsShotNeutral = m_AutoNeutral;
}

void NefFileStruct::ReadReducedImageE(PixelPlane& plane, ProgressData* progress)
{
    readFields(plane, progress, false);
}

void NefFileStruct::ReadReducedGCMYImageE(PixelPlane& plane, ProgressData* progress)
{
    readFields(plane, progress, true);
}

} // namespace Nuvra::Document::FileFormat
