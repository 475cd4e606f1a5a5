/*
 * Walks the marker segments by their stated lengths to find the picture height and the first scan,
 * then searches the scan's entropy-coded data for markers. A restart marker is recorded and the
 * search goes on; the first other marker closes the scan. Offsets count from the stream's first
 * byte.
 */
#include "formats/jpeg/jpegrestartmarkers.h"

#include <cstring>

namespace Nuvra::Document::FileFormat {

namespace {

constexpr unsigned char MarkerByte = 0xFF;
constexpr unsigned char Soi = 0xD8;
constexpr unsigned char Sos = 0xDA;
constexpr unsigned char Rst0 = 0xD0;
constexpr unsigned char Rst7 = 0xD7;
// Restart markers are numbered modulo this.
constexpr int RestartNumbers = 8;

bool isFrameHeader(unsigned char marker)
{
    // SOF0 to SOF15 but DHT, JPG and DAC, which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// No length field follows these markers, so the segment walk must not read one after them.
bool standsAlone(unsigned char marker)
{
    return marker == 0x01 || (marker >= Rst0 && marker <= Rst7) || marker == Soi;
}

// Walks the marker segments from after SOI to the end of the first scan header.
bool findScan(const unsigned char* bytes, long long size, JpegRestartMarkers& found)
{
    long long at = 2;
    for (;;) {
        if (at >= size || bytes[at] != MarkerByte)
            return false;
        while (at < size && bytes[at] == MarkerByte)
            ++at;
        // The marker code and both length bytes must lie inside the stream before any of them is
        // read.
        if (at + 2 >= size)
            return false;
        const unsigned char marker = bytes[at++];
        if (standsAlone(marker))
            continue;
        // The length is high byte first and counts its own two bytes, so less than 2 is invalid:
        // 0x00 0x11 is 17, and adding 17 lands on the next marker.
        const long long length = (static_cast<long long>(bytes[at]) << 8) | bytes[at + 1];
        if (length < 2 || at + length > size)
            return false;
        // The frame header: precision, then the height.
        constexpr long long HeightInFrame = 3;
        // Only the first frame header that is long enough sets the height's offset.
        if (isFrameHeader(marker) && found.heightAt < 0 && length >= HeightInFrame + 2)
            found.heightAt = at + HeightInFrame;
        at += length;
        if (marker == Sos) {
            found.scanBegin = at;
            return found.heightAt >= 0;
        }
    }
}

} // namespace

bool FindRestartMarkers(const QByteArray& data, JpegRestartMarkers& found)
{
    found = JpegRestartMarkers {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const long long size = data.size();
    if (size < 4 || bytes[0] != MarkerByte || bytes[1] != Soi || !findScan(bytes, size, found))
        return false;
    long long at = found.scanBegin;
    found.scanEnd = size;
    while (at < size) {
        const void* next = std::memchr(bytes + at, MarkerByte, std::size_t(size - at));
        if (!next)
            break;
        at = static_cast<const unsigned char*>(next) - bytes;
        long long code = at + 1;
        while (code < size && bytes[code] == MarkerByte)
            ++code; // fill bytes before a marker
        if (code >= size)
            break;
        if (bytes[code] == 0) {
            at = code + 1; // a stuffed 0xFF of the data
            continue;
        }
        if (bytes[code] < Rst0 || bytes[code] > Rst7) {
            // Stepping back one from the code skips any fill bytes, so the offset names the
            // marker's own two bytes.
            found.scanEnd = code - 1;
            break;
        }
        // The count found so far gives the expected number: after nine markers, 9 % 8 is 1, so
        // 0xD1 must follow.
        if (int(bytes[code]) != Rst0 + int(found.markers.size() % RestartNumbers))
            return false;
        found.markers.push_back(code - 1);
        at = code + 1;
    }
    return true;
}

} // namespace Nuvra::Document::FileFormat
