/*
 * Callbacks that libjpeg runs while it reads a header, one for each kind of metadata marker. Each
 * wraps the input in a MarkerReader, which consumes the length field and then counts down the
 * payload, checks the identifier, and stores what follows in the JpegCollectedMarkers of the
 * source manager. Unrecognised or too short payloads are skipped and still return TRUE, so bad
 * metadata doesn't stop the header read.
 */
#include "formats/jpeg/jpegmarkerparsers.h"

#include "formats/jpeg/jpegsourcemgr.h"

#include <QtCore/QByteArray>

#include <algorithm>
#include <cstring>

namespace Nuvra::Document::FileFormat {

namespace {

// The payload of one marker, read from libjpeg's input buffer and never beyond the marker's end.
class MarkerReader
{
public:
    explicit MarkerReader(j_decompress_ptr cinfo)
        : m_cinfo(cinfo)
    {
        const long length = static_cast<long>(byte()) << 8 | byte();
        // The length field counts its own two bytes: 16 means 14 bytes of payload. A value below 2
        // gives an empty payload, not a negative count.
        m_left = std::max(length - 2, 0L);
    }

    long left() const noexcept { return m_left; }

    // The next payload byte; 0 past the marker's end (callers check left() first).
    unsigned char next()
    {
        if (m_left <= 0)
            return 0;
        --m_left;
        return byte();
    }

    // Returns fewer bytes than asked when the marker ends first, so a comparison with a full
    // identifier then fails.
    QByteArray take(long count)
    {
        count = std::clamp(count, 0L, m_left);
        QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
        for (long i = 0; i < count; ++i)
            bytes[static_cast<qsizetype>(i)] = static_cast<char>(next());
        return bytes;
    }

    void skip(long count)
    {
        count = std::clamp(count, 0L, m_left);
        if (count > 0)
            (*m_cinfo->src->skip_input_data)(m_cinfo, count);
        m_left -= count;
    }

    void skipRest() { skip(m_left); }

private:
    // Doesn't touch m_left, which lets the constructor read the length field before the count
    // exists.
    unsigned char byte()
    {
        jpeg_source_mgr* src = m_cinfo->src;
        if (src->bytes_in_buffer == 0)
            (*src->fill_input_buffer)(m_cinfo); // never refuses: the source ends with an EOI
        --src->bytes_in_buffer;
        return *src->next_input_byte++;
    }

    j_decompress_ptr m_cinfo;
    long m_left = 0;
};

JpegCollectedMarkers& collected(j_decompress_ptr cinfo)
{
    return MyJpegSourceMgr::of(cinfo).markers;
}

} // namespace

boolean ExifMarkerParserMethod(j_decompress_ptr cinfo)
{
    MarkerReader in(cinfo);
    JpegCollectedMarkers& markers = collected(cinfo);
    if (in.left() < 6) {
        in.skipRest();
        return TRUE;
    }
    const QByteArray identifier = in.take(4);
    if (identifier == "Exif") {
        in.skip(2);
        markers.exif = in.take(in.left());
    } else if (identifier == "http" && in.left() > XmpMarkerIdentifierLength - 4) {
        // Four bytes of the identifier are already consumed; the strict comparison above leaves at
        // least one byte for the skip below.
        const QByteArray rest = in.take(XmpMarkerIdentifierLength - 4);
        if (identifier + rest == XmpMarkerIdentifier) {
            in.skip(1);
            markers.xmp = in.take(in.left());
        }
    }
    in.skipRest();
    return TRUE;
}

boolean ICCMarkerParserMethod(j_decompress_ptr cinfo)
{
    MarkerReader in(cinfo);
    JpegCollectedMarkers& markers = collected(cinfo);
    // 14 is the 11 letters, a zero byte, the sequence number and the count.
    if (in.left() < 14 || in.take(11) != "ICC_PROFILE") {
        in.skipRest();
        return TRUE;
    }
    in.skip(1);
    const unsigned sequence = in.next();
    const unsigned count = in.next();
    // The first chunk with a nonzero count fixes the number of slots. Sequence numbers start at 1,
    // so chunks may arrive in any order; one outside the slots is dropped.
    if (markers.iccChunks.empty() && count != 0)
        markers.iccChunks.resize(count);
    if (sequence >= 1 && sequence <= markers.iccChunks.size())
        markers.iccChunks[sequence - 1].append(in.take(in.left()));
    in.skipRest();
    return TRUE;
}

boolean ComMarkerParserMethod(j_decompress_ptr cinfo)
{
    MarkerReader in(cinfo);
    collected(cinfo).comments.push_back(QString::fromLatin1(in.take(in.left())));
    return TRUE;
}

boolean App13MarkerParserMethod(j_decompress_ptr cinfo)
{
    static constexpr unsigned IptcResource = 0x0404;
    MarkerReader in(cinfo);
    JpegCollectedMarkers& markers = collected(cinfo);
    if (in.left() < 25) {
        in.skipRest();
        return TRUE;
    }
    QByteArray identifier;
    while (identifier.size() < 16) {
        const char c = static_cast<char>(in.next());
        identifier.append(c);
        if (c == 0)
            break;
    }
    if (!identifier.startsWith("Photoshop") || in.take(4) != "8BIM") {
        in.skipRest();
        return TRUE;
    }
    const unsigned resource = static_cast<unsigned>(in.next()) << 8 | in.next();
    if (resource != IptcResource || in.left() < 1) {
        in.skipRest();
        return TRUE;
    }
    // The length byte and name together take an even number of bytes, so an odd number follows the
    // length: 0 gives 1, 4 gives 5, 3 stays 3.
    const long nameBytes = in.next() | 1;
    if (in.left() < nameBytes + 4) {
        in.skipRest();
        return TRUE;
    }
    in.skip(nameBytes);
    unsigned long size = 0;
    for (int i = 0; i < 4; ++i)
        size = size << 8 | in.next();
    if (size != 0) {
        // Resource data is padded to an even size, 5 to 6; the stored bytes include the pad, but
        // never pass the marker's end.
        const unsigned long padded = (size + 1) & ~1ul;
        markers.iptc
            = in.take(static_cast<long>(std::min<unsigned long>(padded, static_cast<unsigned long>(in.left()))));
    }
    in.skipRest();
    return TRUE;
}

} // namespace Nuvra::Document::FileFormat
