/*
 * Turns subsampled YCbCr data units into interleaved RGB rows for two codecs with different byte
 * sources. Each codec hands its base class's DecodeRow as a callback to YCbCrUnits, which converts
 * one row of units into verticalFactor lines and then delivers those lines one at a time. The row
 * counters persist between calls, so a request may stop partway through a row of units. Reset must
 * run before the first request, since it creates the line buffers; without them decodeRows
 * delivers nothing.
 */
#include "formats/codecs/tiffycbcrcodec.h"

#include "formats/fileformaterror.h"
#include "formats/tiff/tifffilestruct.h"

#include <algorithm>
#include <cstring>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

constexpr float ChromaOffset = 128.0f;
constexpr int MaxFactor = 4;

} // namespace

void YCbCrUnits::init(int horizontal, int vertical, int samplesPerPixel, int width, float center, int top)
{
    horizontalFactor = std::clamp(horizontal, 1, MaxFactor);
    verticalFactor = std::clamp(vertical, 1, MaxFactor);
    samples = samplesPerPixel;
    rowWidth = std::max(width, 0);
    sampleCenter = center;
    maxSample = top;
    // Rounds up to whole units, giving the last one room beyond the image width: width 5 with
    // factor 2 makes 3 units, or 18 bytes at 3 samples.
    const std::size_t units = (std::size_t(rowWidth) + horizontalFactor - 1) / horizontalFactor;
    lineBytes = units * horizontalFactor * std::size_t(samples);
    // An empty buffer makes the next reset build the lines for the new sizes.
    lineBuffer.clear();
    currentRow = 0;
    decodedRows = -1;
}

void YCbCrUnits::reset()
{
    // The lines are made for the first block, once the directory has been checked.
    if (lineBuffer.empty()) {
        if (lineBytes * std::size_t(verticalFactor) > MaxLineBytes)
            throw FileFormatError::translated("Damaged file!");
        lineBuffer.assign(lineBytes * std::size_t(verticalFactor), 0);
        linePointers.resize(std::size_t(verticalFactor));
        // These point into lineBuffer and must be set again whenever it is reallocated.
        for (int j = 0; j < verticalFactor; ++j)
            linePointers[std::size_t(j)] = lineBuffer.data() + std::size_t(j) * lineBytes;
    }
    currentRow = 0;
    decodedRows = -1;
}

void YCbCrUnits::readUnit(unsigned& position, std::vector<unsigned char*>& lines)
{
    const int h = horizontalFactor, v = verticalFactor;
    const unsigned char* unit = stripData.data() + position;
    // A 2 x 2 unit takes 6 bytes: four luma samples, Cb at index 4 and Cr at index 5.
    position += unsigned(h * v + 2);
    const float cb = float(unit[h * v]) - ChromaOffset;
    const float cr = float(unit[h * v + 1]) - ChromaOffset;
    const float c = sampleCenter;
    const int top = maxSample;
    const auto out = [top](float value) {
        if (!(value > 0.0f))
            return 0;
        return value >= float(top) ? top : std::min(int(value), top);
    };
    for (int j = 0; j < v; ++j)
        for (int k = 0; k < h; ++k) {
            // sampleCenter, 128.5 in both codecs, puts the offset back plus a half, so truncation
            // rounds. With neutral chroma, a luma of 100 gives 100.5 and is stored as 100.
            const float y = float(unit[j * h + k]) - ChromaOffset;
            unsigned char* p = lines[std::size_t(j)] + 3 * k;
            p[0] = static_cast<unsigned char>(out(cr * 1.402f + y + c));
            p[1] = static_cast<unsigned char>(out(y - cb * 0.34414f - cr * 0.71414f + c));
            p[2] = static_cast<unsigned char>(out(y + cb * 1.772f + c));
        }
}

void YCbCrUnits::decodeStrip(const std::function<int(unsigned char*, int)>& fetch)
{
    const int unitBytes = horizontalFactor * verticalFactor + 2;
    const int units = (rowWidth + horizontalFactor - 1) / horizontalFactor;
    const int bytes = units * unitBytes;
    stripData.resize(std::size_t(bytes));
    if (fetch(stripData.data(), bytes) != bytes)
        throw FileFormatError::translated(ReadErrorText);
    // A copy is advanced from unit to unit, so linePointers keep the starts of the lines.
    std::vector<unsigned char*> lines = linePointers;
    unsigned position = 0;
    for (int u = 0; u < units; ++u) {
        readUnit(position, lines);
        for (unsigned char*& line : lines)
            line += std::size_t(samples) * horizontalFactor;
    }
}

int YCbCrUnits::decodeRows(
    unsigned char* row, int count, int rowBytes, const std::function<int(unsigned char*, int)>& fetch)
{
    // A row longer than a line would make the copy below read past it.
    if (rowBytes <= 0 || std::size_t(rowBytes) > lineBytes || lineBuffer.empty())
        return 0;
    int delivered = 0;
    while (delivered < count) {
        if (decodedRows < currentRow) {
            try {
                decodeStrip(fetch);
            } catch (const FileFormatError&) {
                return delivered;
            }
            decodedRows += verticalFactor;
        }
        const int line = currentRow - (decodedRows - verticalFactor + 1);
        const int n = std::min(rowBytes, count - delivered);
        std::memcpy(row + delivered, linePointers[std::size_t(line)], std::size_t(n));
        delivered += n;
        ++currentRow;
    }
    return count;
}

TiffYCbCrCodec::TiffYCbCrCodec(TiffFileStruct* file)
    : TiffCodec(file)
{
    maxSample = (1 << 8) - 1;
    sampleCenter = float((1 << 8) + 1) * 0.5f;
    units.init(
        file->ycbcrSubsampling[0], file->ycbcrSubsampling[1], samplesPerPixel, rowWidth, sampleCenter, maxSample);
}

void TiffYCbCrCodec::Reset()
{
    units.reset();
}

int TiffYCbCrCodec::DecodeRow(unsigned char* row, int count)
{
    // The qualified call fetches the stored bytes; an unqualified one would return to this
    // override and recurse.
    return units.decodeRows(
        row, count, rowBytes, [this](unsigned char* data, int n) { return TiffCodec::DecodeRow(data, n); });
}

TiffLZWYCbCrCodec::TiffLZWYCbCrCodec(TiffFileStruct* file)
    : TiffLZWCodec(file)
{
    maxSample = (1 << 8) - 1;
    sampleCenter = float((1 << 8) + 1) * 0.5f;
    units.init(
        file->ycbcrSubsampling[0], file->ycbcrSubsampling[1], samplesPerPixel, rowWidth, sampleCenter, maxSample);
}

void TiffLZWYCbCrCodec::Reset()
{
    TiffLZWCodec::Reset();
    units.reset();
}

int TiffLZWYCbCrCodec::DecodeRow(unsigned char* row, int count)
{
    return units.decodeRows(
        row, count, rowBytes, [this](unsigned char* data, int n) { return TiffLZWCodec::DecodeRow(data, n); });
}

} // namespace Nuvra::Document::FileFormat::Codecs
