#pragma once

// Where a baseline or extended sequential stream's first scan puts its restart markers, found by
// walking the stream's marker segments up to the scan and its entropy-coded data after it: what a
// decoder needs to begin at a marker rather than at the scan's start.

#include <QtCore/QByteArray>

#include <vector>

namespace Nuvra::Document::FileFormat {

struct JpegRestartMarkers
{
    // The offset of the frame header's picture height (two bytes, high first).
    long long heightAt = -1;
    // The offset just past the first scan's header: its entropy-coded data begins there.
    long long scanBegin = -1;
    // The offset of the marker that ends the scan's entropy-coded data (the stream's size when none).
    long long scanEnd = -1;
    // The offset of each restart marker of the scan, in order; each is two bytes, 0xFF 0xD0 + n.
    std::vector<long long> markers;
};

// The stream's first frame header, first scan and its restart markers; false when the stream has
// no frame and scan header where a marker walk finds them, or a restart marker's number is not
// the one that follows the marker before it.
bool FindRestartMarkers(const QByteArray& data, JpegRestartMarkers& found);

} // namespace Nuvra::Document::FileFormat
