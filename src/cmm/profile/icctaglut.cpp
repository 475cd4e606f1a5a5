/*
 * Reads and writes LUT tags: Load takes the type signature from the tag, records it and hands over
 * to the reader of that layout, and Save picks the writer from the recorded type. The TagIO
 * functions are the building blocks for matrices, channel counts and grids. Grid samples are
 * 16-bit in memory and one or two bytes wide in the file, and they are moved in pieces to keep the
 * buffer small.
 */
#include "cmm/profile/icctaglut.h"

#include "cmm/profile/icctagio.h"

#include <QtGlobal>

#include <algorithm>

namespace Nuvra::CMM {

namespace TagIO {

bool badLUT(sTagIO& io, const char* what)
{
    qCritical("Invalid LUT in tag '%s': %s\n", sigText(io.signature).constData(), what);
    corrupt(*io.stream);
    return false;
}

// Logs and returns false without touching the stream status, so the caller must pass the false on.
bool writeFail(const char* message)
{
    qCritical("%s\n", message);
    return false;
}

bool readMatrix9(sTagIO& io, mat33fixed_t& m)
{
    // One check covers all nine 4-byte numbers, read row by row in the order writeMatrix9 uses.
    if (!need(io, 36))
        return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            *io.stream >> m.m[r][c];
    return io.stream->status() == QDataStream::Ok;
}

// Returns nothing; a failed write shows only in the stream status, which the caller has to look
// at.
void writeMatrix9(QDataStream& s, const mat33fixed_t& m)
{
    for (const auto& row : m.m)
        for (int32_t v : row)
            s << qint32(v);
}

bool readGrid(sTagIO& io, cLUT& lut, int points, int inputs, int outputs, int precision)
{
    // Zero points means that the LUT has no grid: no bytes are read and the call succeeds.
    if (points == 0) {
        lut.Set3DGrid(0, inputs, outputs, lut.IsTetrahedral());
        return true;
    }
    const int64_t samples = cLUT::GridSampleCount(points, inputs, outputs);
    if (samples < 0)
        return badLUT(io, "grid too large");
    // Comes before Set3DGrid, so a tag too short for its declared grid is refused before the grid
    // is allocated. precision is the number of bytes in a stored sample.
    if (!need(io, samples * precision))
        return false;
    lut.Set3DGrid(points, inputs, outputs, lut.IsTetrahedral());
    // Guards the writes below: the loop fills exactly samples entries, so the grid must have that
    // size.
    if (int64_t(lut.GridSize()) != samples)
        return badLUT(io, "grid not allocated");
    unsigned short* grid = lut.GridData();
    constexpr size_t kPiece = 8192;
    std::vector<uint8_t> raw(std::min<size_t>(kPiece, size_t(samples)) * size_t(precision));
    // Pieces hold at most 8192 samples: 20000 samples are read as 8192, 8192 and 3616.
    for (int64_t done = 0; done < samples;) {
        const size_t k = size_t(std::min<int64_t>(int64_t(kPiece), samples - done));
        if (!readRaw(io, raw.data(), qint64(k) * precision))
            return false;
        for (size_t i = 0; i < k; ++i)
            grid[size_t(done) + i]
                = precision == 1 ? static_cast<unsigned short>(raw[i] * 257) : be16(raw.data() + 2 * i);
        done += int64_t(k);
    }
    return true;
}

bool writeBytes(QDataStream& s, const std::vector<uint8_t>& raw)
{
    return raw.empty() || s.writeRawData(reinterpret_cast<const char*>(raw.data()), int(raw.size())) == int(raw.size());
}

uint8_t to8(unsigned short v, bool highByte)
{
    // The two modes round differently. highByte divides by 256 and needs the clamp, since 65535
    // would give 256; the other undoes the reader's multiplication by 257. For 32896, which is 128
    // * 257, they give 129 and 128.
    return highByte ? uint8_t(std::min(255, (v + 128) >> 8)) : uint8_t((v + 127) / 257);
}

bool writeGridValues(QDataStream& s, const cLUT& lut, int precision, bool highByte)
{
    const unsigned short* grid = lut.GridData();
    // Without a grid stage n is 0, so no samples are written and only the stream status decides
    // the result.
    const size_t n = lut.HasStage(LUT_HAS_GRID) ? lut.GridSize() : 0;
    constexpr size_t kPiece = 8192;
    std::vector<uint8_t> raw;
    for (size_t done = 0; done < n;) {
        const size_t k = std::min(kPiece, n - done);
        // Resized for each piece because writeBytes sends the whole vector; a shorter last piece
        // must not carry old bytes along.
        raw.resize(k * size_t(precision));
        for (size_t i = 0; i < k; ++i) {
            const unsigned short v = grid[done + i];
            if (precision == 1) {
                raw[i] = to8(v, highByte);
            } else {
                raw[2 * i] = uint8_t(v >> 8);
                raw[2 * i + 1] = uint8_t(v);
            }
        }
        if (!writeBytes(s, raw))
            return false;
        done += k;
    }
    return s.status() == QDataStream::Ok;
}

int gridPointsOf(const cLUT& lut)
{
    return lut.HasStage(LUT_HAS_GRID) ? lut.GridPoints() : 0;
}

bool writeCounts(QDataStream& s, const cLUT& lut)
{
    // The counts are stored in single bytes. The grid points are checked here too, although this
    // function does not write them.
    if (lut.InputChannels() < 1 || lut.InputChannels() > cLUT::kMaxChannels || lut.OutputChannels() < 1
        || lut.OutputChannels() > cLUT::kMaxChannels || gridPointsOf(lut) > 255)
        return writeFail("LUT channel or grid counts cannot be written");
    s << quint8(lut.InputChannels()) << quint8(lut.OutputChannels());
    return true;
}

} // namespace TagIO

using namespace TagIO;

bool cLUT::Load(sTagIO& io)
{
    uint32_t type = 0;
    if (!readTypeBase(io, type))
        return false;
    switch (type) {
    case icSigLut8Type:
        // Recorded before the layout is read, as Save relies on this value to write the same type
        // again. An unsupported type leaves the earlier value in place.
        SetTagType(type);
        return Load_8(io);
    case icSigLut16Type:
        SetTagType(type);
        return Load_16(io);
    case icSigLutAtoBType:
        SetTagType(type);
        return Load_AtoB_V4(io);
    case icSigLutBtoAType:
        SetTagType(type);
        return Load_BtoA_V4(io);
    default:
        badType(io, type);
        return false;
    }
}

bool cLUT::Save(sTagIO& io) const
{
    // The type is checked ahead of the header, so an unsupported one is refused before a byte is
    // written.
    switch (m_tagType) {
    case icSigLut8Type:
    case icSigLut16Type:
    case icSigLutAtoBType:
    case icSigLutBtoAType:
        break;
    default:
        qCritical("Bad tag signature %x found\n", m_tagType);
        return false;
    }
    if (!writeTypeBase(*io.stream, m_tagType))
        return false;
    switch (m_tagType) {
    case icSigLut8Type:
        return Save_8(io);
    case icSigLut16Type:
        return Save_16(io);
    case icSigLutAtoBType:
        return Save_AtoB_V4(io);
    // Only icSigLutBtoAType can arrive here, as the first switch has turned away all other values.
    default:
        return Save_BtoA_V4(io);
    }
}

} // namespace Nuvra::CMM
