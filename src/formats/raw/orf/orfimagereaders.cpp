// The Olympus sensor readers: full size, row by row or as two interlaced fields, and half size
// (one RGB pixel per 2 x 2 cell) for thumbnails.

#include "formats/raw/orf/orffilestruct.h"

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

} // namespace

void OrfFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    readCfaImage(plane, progress);
}

// Even image rows first, then, after the rows between the fields, the odd ones. `row` stores one
// stored row as image row y; a failure inside a field ends that field, one in the gap ends all.
template <class Row> bool OrfFileStruct::readFields(std::uint32_t rows, Row row, ProgressData* progress)
{
    const ProgressHelper helper(progress);
    helper.setEstimate(int(rows));
    m_row.assign(m_Width, 0);
    for (std::uint32_t y = 0; y < rows; y += 2) {
        if (!readSensorRow(m_row.data()))
            break;
        row(y, m_row.data());
        helper.NextStep();
    }
    for (std::uint32_t i = 0; i < fieldGapRows; ++i)
        if (!readSensorRow(m_row.data()))
            return false;
    for (std::uint32_t y = 1; y < rows; y += 2) {
        if (!readSensorRow(m_row.data()))
            break;
        row(y, m_row.data());
        helper.NextStep();
    }
    return true;
}

void OrfFileStruct::ReadImage2(PixelPlane& plane, ProgressData* progress)
{
    beginRows(plane, activeWidth, activeHeight, true);
    const ProgressDataIsolation range(progress);
    m_row.assign(m_Width, 0);
    for (std::uint32_t y = 0; y < m_MarginTop; ++y)
        if (!readSensorRow(m_row.data()))
            return;
    const bool whole = readFields(
        activeHeight, [&](std::uint32_t y, const unsigned short* stored) { storeCfaRow(y, stored); }, progress);
    if (whole)
        finishLevels();
    else
        m_band.flush();
}

void OrfFileStruct::fillCells(const unsigned short* stored, std::uint32_t r, bool upper)
{
    const SensorColor colour(m_CFAPattern);
    const unsigned c0 = std::min<unsigned>(colour(0, r), 2);
    const unsigned c1 = std::min<unsigned>(colour(1, r), 2);
    const std::uint32_t width = activeWidth / 2;
    const unsigned short* samples = stored + m_MarginLeft;
    for (std::uint32_t i = 0; i < width; ++i) {
        RGBstruct<unsigned short>& out = m_outRow[i];
        if (upper)
            out = {};
        const unsigned short s0 = samples[2 * i], s1 = samples[2 * i + 1];
        ++m_Histograms[c0][s0];
        ++m_Histograms[c1][s1];
        (c0 == 0 ? out.red : c0 == 1 ? out.green : out.blue) = s0;
        (c1 == 0 ? out.red : c1 == 1 ? out.green : out.blue) = s1;
    }
}

void OrfFileStruct::ReadReducedImage(PixelPlane& plane, ProgressData* progress)
{
    const std::uint32_t width = activeWidth / 2, height = activeHeight / 2;
    beginRows(plane, width, height, true);
    const ProgressDataIsolation range(progress);
    const ProgressHelper helper(progress);
    helper.setEstimate(int(height));
    m_row.assign(m_Width, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        if (!readSensorRow(m_row.data()))
            break;
        fillCells(m_row.data(), 2 * y, true);
        if (!readSensorRow(m_row.data()))
            break;
        fillCells(m_row.data(), 2 * y + 1, false);
        setData(plane, RectT<int>(0, int(y), int(width), int(y) + 1), m_outRow.data(),
            unsigned(width * sizeof(RGBstruct<unsigned short>)), rgb16());
        ++m_rowsRead;
        helper.NextStep();
    }
    finishLevels();
}

void OrfFileStruct::ReadReducedImage2(PixelPlane& plane, ProgressData* progress)
{
    const std::uint32_t width = activeWidth / 2, height = activeHeight / 2;
    beginRows(plane, width, height, true);
    const ProgressDataIsolation range(progress);
    const unsigned rowBytes = unsigned(width * sizeof(RGBstruct<unsigned short>));
    // Image row r of either field is cell row r / 2: the even field fills it first, the odd
    // field reads it back and completes it.
    const bool whole = readFields(
        2 * height,
        [&](std::uint32_t r, const unsigned short* stored) {
            const RectT<int> rect(0, int(r / 2), int(width), int(r / 2) + 1);
            if (r & 1)
                getData(plane, rect, m_outRow.data(), rowBytes, rgb16());
            fillCells(stored, r, !(r & 1));
            setData(plane, rect, m_outRow.data(), rowBytes, rgb16());
            m_rowsRead += r & 1;
        },
        progress);
    if (whole)
        finishLevels();
}

} // namespace Nuvra::Document::FileFormat
