// The metadata a JPEG stream carries, write side: the EXIF, XMP and IPTC markers and the EXIF
// thumbnail. The ICC profile markers are written with the stream wrapper (jpegfilestruct.cpp).

#include "formats/jpeg/jpegfilestruct.h"

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/qimage/qimagebridge.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "formats/jpeg/jpegmarkerparsers.h"
#include "formats/tiff/tagsfilestruct.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>

#include <vector>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

// The directories are built in a buffer of their own because TIFF offsets count from the byte
// order mark, while `out` may already hold a prefix. The finished block is then appended to `out`
// in one piece. The second directory is linked in only if it has entries.
void JpegFileStruct::SaveTiffTags(const PContainerNode& ifd0, const PContainerNode& ifd1, BaseReadWrite& out) const
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TagsFileStruct writer(&buffer, BigEndian);
    writer.WriteWord(BigEndian);
    writer.WriteWord(42);
    // The first directory follows the header at once: 2 bytes of byte order, 2 of the number 42
    // and 4 of this offset make 8.
    writer.WriteLong(8);
    std::vector<unsigned> pending;
    unsigned link = 0;
    if (TagsFileStruct::SaveTiffIfd(ifd0, writer, pending, link) == 0) {
        // Nothing to say: an empty first directory keeps the structure readable.
        writer.WriteWord(0);
        // Remembers where the offset of the next directory lies, so that it can be patched below.
        // The zero written there ends the chain if there is no second directory.
        link = static_cast<unsigned>(writer.Position());
        writer.WriteLong(0);
    }
    // Directories start at even offsets.
    if (!writer.Seek(static_cast<unsigned long long>(writer.Size())))
        throw FileFormatError::translated(SeekErrorText);
    // The seek above left the position at the end, so the zero byte extends the block: a size of
    // 15 becomes 16.
    if (writer.Size() % 2)
        writer.PutChar(0);
    // The second directory would start here. The offset is taken before it is written, since
    // writing moves the end.
    const long long end = writer.Size();
    pending.clear();
    unsigned ifd1Link = 0;
    if (TagsFileStruct::SaveTiffIfd(ifd1, writer, pending, ifd1Link) > 0) {
        if (!writer.Seek(link))
            throw FileFormatError::translated(SeekErrorText);
        writer.WriteLong(static_cast<unsigned>(end));
    }
    // Appends after whatever the caller has written. The lower bound of 0 keeps a negative size
    // from becoming a huge offset in the cast.
    if (!out.Seek(static_cast<unsigned long long>(std::max<long long>(out.Size(), 0))))
        throw FileFormatError::translated(SeekErrorText);
    const QByteArray& bytes = buffer.data();
    out.WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
}

// Returns false, with no marker written, when the payload is larger than MaxExifPayload. The
// payload is assembled in memory first because its size must be known before the marker starts.
bool JpegFileStruct::WriteExif(const PContainerNode& ifd0, const PContainerNode& ifd1)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // The length is given because the identifier ends in two zero bytes, which a plain string
    // write would drop.
    if (buffer.write("Exif\0\0", 6) != 6)
        throw FileFormatError::translated(WriteErrorText);
    BaseReadWrite out(&buffer, BigEndian);
    SaveTiffTags(ifd0, ifd1, out);
    const QByteArray& payload = buffer.data();
    if (payload.size() > static_cast<qsizetype>(MaxExifPayload))
        return false;
    WriteMarker(JPEG_APP0 + 1, reinterpret_cast<const unsigned char*>(payload.constData()),
        static_cast<unsigned>(payload.size()));
    return true;
}

// Having nothing to write counts as success. False means only that the packet is larger than
// MaxXmpPacket, a limit checked before the 29 bytes of identifier are added.
bool JpegFileStruct::WriteXMP(const shared_ptr<MetaData>& metadata)
{
    if (!metadata)
        return true;
    const shared_ptr<MetaDataSection>& section = metadata->GetSection("XMP");
    if (!section)
        return true;
    const QByteArray packet = section->GetValue("XMLPacket").toByteArray();
    if (packet.isEmpty())
        return true;
    if (packet.size() > static_cast<qsizetype>(MaxXmpPacket))
        return false;
    QByteArray payload(XmpMarkerIdentifier, XmpMarkerIdentifierLength + 1); // with its zero byte
    payload.append(packet);
    WriteMarker(JPEG_APP0 + 1, reinterpret_cast<const unsigned char*>(payload.constData()),
        static_cast<unsigned>(payload.size()));
    return true;
}

void JpegFileStruct::WriteIPTC(const shared_ptr<MetaData>& metadata)
{
    const QByteArray block = TagsFileStruct::WriteIPTC(metadata);
    if (block.isEmpty())
        return;
    // The 13 characters and their terminating zero make the 14 bytes of the identifier.
    QByteArray payload("Photoshop 3.0", 14);
    payload.append("8BIM", 4);
    // The resource number 0x0404 marks IPTC data. The two zero bytes after it are an empty name,
    // padded to an even length.
    payload.append(char(0x04)).append(char(0x04));
    payload.append(char(0)).append(char(0));
    const auto size = static_cast<unsigned>(block.size());
    // Stores the size high byte first: 300 is 0x12C and gives 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8)
        payload.append(static_cast<char>((size >> shift) & 0xFF));
    payload.append(block);
    // Resource data is padded to an even length, but the size stored above stays the unpadded one:
    // a block of 301 bytes states 301 and takes up 302.
    if (size % 2)
        payload.append(char(0));
    // libjpeg refuses a payload above one marker: the save then fails with its message.
    WriteMarker(JPEG_APP0 + 13, reinterpret_cast<const unsigned char*>(payload.constData()),
        static_cast<unsigned>(std::min<qsizetype>(payload.size(), 0xFFFFFFFF)));
}

QByteArray JpegFileStruct::MakeThumbnail(const PixelPlane& plane)
{
    return MakeThumbnail(plane, ExifThumbnailSize, 90, nullptr);
}

// Scales the plane, blends it with white, as JPEG has no alpha, and compresses it into memory.
// `made`, if given, receives the dimensions actually encoded, which need not equal `size`.
QByteArray JpegFileStruct::MakeThumbnail(const PixelPlane& plane, int size, int quality, SizeT<int>* made)
{
    QImage image;
    ThumbnailToQImage(image, plane, size);
    PixelPlane rgb;
    QImage2DataStorage(rgb, image, false, true);
    FileFormatBase::UniteWithWhite(rgb);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    JpegFileStruct writer(&buffer);
    jpeg_compress_struct* c = writer.compress();
    c->image_width = static_cast<JDIMENSION>(rgb.width());
    c->image_height = static_cast<JDIMENSION>(rgb.height());
    c->in_color_space = JCS_RGB;
    c->input_components = 3;
    // The library picks its defaults by the input colour space, so that is set before. The
    // defaults overwrite other fields, so the settings below must come after.
    writer.SetDefaults();
    c->write_Adobe_marker = TRUE;
    c->density_unit = 1;
    c->X_density = 72;
    c->Y_density = 72;
    // Huffman tables are fitted to this picture, which makes the stream smaller at the cost of a
    // second pass over the coefficients.
    c->optimize_coding = TRUE;
    writer.SetQuality(quality);
    writer.StartCompress(1);
    const PixelFormat format(ChannelSet::standardChannels(CsRGB, false), TypeU8);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(rgb.width()) * 3);
    JSAMPROW rows[1] = { row.data() };
    for (int y = 0; y < rgb.height(); ++y) {
        // Fetches one row as packed 8-bit RGB, so only a single row is held beside the plane: 160
        // pixels take 480 bytes.
        getData(rgb, RectT<int>(0, y, rgb.width(), y + 1), row.data(), static_cast<unsigned>(row.size()), format);
        writer.WriteScanlines(rows, 1);
    }
    writer.FinishCompress();
    buffer.close();
    if (made)
        *made = SizeT<int>(rgb.width(), rgb.height());
    return buffer.data();
}

} // namespace Nuvra::Document::FileFormat
