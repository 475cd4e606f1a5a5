// The image-resource blocks of a PSD or PSB file, both ways. Readers get the block's data size and
// stay inside it (the walk then moves to the block's end whatever they read); EXIF and IPTC go
// through the tag engine, XMP and guides into the metadata tree, the rest into the file structure.

#include "formats/psd/psdfilestruct.h"

#include "document/metadata.h"
#include "document/metadatasection.h"
#include "formats/fileformatbase.h"
#include "formats/fileformaterror.h"
#include "formats/tiff/tagsfilestruct.h"

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Nuvra::Document::FileFormat {

namespace {

// Keeps only the low 16 bits of v, so a caller must pass a value that fits the field or cut it on
// purpose, as WriteLayerState does.
void psdPutWord(QByteArray& out, unsigned v)
{
    char b[2];
    qToBigEndian(quint16(v), b);
    out.append(b, 2);
}

void psdPutLong(QByteArray& out, unsigned v)
{
    char b[4];
    qToBigEndian(quint32(v), b);
    out.append(b, 4);
}

// A value stored as an unsigned 32-bit field: clamped, NaN as 0.
unsigned psdClampedLong(double v)
{
    // The test is negated because NaN fails every comparison: written as v <= 0 it would let NaN
    // reach the cast, whose result is then undefined.
    if (!(v > 0))
        return 0;
    // The limit is tested before the cast, since converting a double beyond the unsigned range is
    // undefined.
    return v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<unsigned>(v);
}

// The positions of a guide list ("100;250.5;") that read as numbers.
std::vector<double> psdGuidePositions(const QString& list)
{
    std::vector<double> positions;
    // Each position ends in a semicolon, the last one too, so empty parts are skipped:
    // "100;250.5;" gives 100 and 250.5 and no third entry.
    for (const QString& part : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = part.toDouble(&ok);
        if (ok && std::isfinite(v))
            positions.push_back(v);
    }
    return positions;
}

} // namespace

void PsdFileStruct::ReadLayerGroups(unsigned size)
{
    // With an odd size the last byte stays unread.
    for (unsigned i = 0; i < size / 2; ++i)
        layerGroupIds.push_back(ReadWord());
}

void PsdFileStruct::ReadIPTC(PContainerNode root, unsigned size)
{
    const QByteArray block = Read(size);
    // A short read means that the file ends inside the block, and the parser is not given a
    // partial one.
    if (block.size() != qsizetype(size))
        throw FileFormatError::translated(ReadErrorText);
    TagsFileStruct::ParseIPTC(root, block);
}

void PsdFileStruct::ReadGuideLines(PContainerNode root, unsigned size)
{
    // The fixed head is 16 bytes: a version of 4, the grid cycles of 8 and a count of 4. Each
    // guide after it takes 5, a 4-byte location and a direction byte.
    if (size < 16)
        return;
    ReadLong(); // version
    Skip(8); // grid cycles
    unsigned count = ReadLong();
    QString horizontal;
    QString vertical;
    // The loop ends at the declared count or at the end of the block, whichever comes first: a
    // block of 26 bytes yields two guides even if its count says 1000. Testing left >= 5 also
    // keeps the unsigned subtraction from wrapping.
    for (unsigned left = size - 16; left >= 5 && count > 0; left -= 5, --count) {
        const int location = static_cast<int>(ReadLong());
        const bool across = GetChar() != 0;
        // Locations are signed and in 1/32 pixel: 3208 * 0.03125 = 100.25, which is appended to
        // its list as "100.25;".
        const float position = static_cast<float>(location) * 0.03125f;
        (across ? horizontal : vertical) += QString::number(double(position), 'g', 6) + QLatin1Char(';');
    }
    // A block without guides must not leave an empty container in the tree.
    if (horizontal.isEmpty() && vertical.isEmpty())
        return;
    const PContainerNode own = root.GetOrAddSubContainer("NUVRA");
    if (!horizontal.isEmpty())
        own.AddNode(PDataNode("GuidelinesHorz", horizontal));
    if (!vertical.isEmpty())
        own.AddNode(PDataNode("GuidelinesVert", vertical));
}

void PsdFileStruct::ReadThumbnailInfo(unsigned size)
{
    // Shorter than its own header: nothing to read.
    if (size < 28)
        return;
    // Six 4-byte and two 2-byte fields make the 28 bytes subtracted below; the rest of the block
    // is the image. WriteThumbnail puts the fields out in the same order.
    thumbnailInfo.format = ReadLong();
    thumbnailInfo.width = ReadLong();
    thumbnailInfo.height = ReadLong();
    thumbnailInfo.rowBytes = ReadLong();
    thumbnailInfo.totalSize = ReadLong();
    thumbnailInfo.compressedSize = ReadLong();
    thumbnailInfo.bitsPerPixel = ReadWord();
    thumbnailInfo.planes = ReadWord();
    thumbnailData = Read(size - 28);
    if (thumbnailData.size() != qsizetype(size - 28))
        throw FileFormatError::translated(ReadErrorText);
}

void PsdFileStruct::ReadAlphaIdentifiers(unsigned size)
{
    for (unsigned i = 0; i < size / 4; ++i)
        alphaIds.insert(ReadLong());
}

void PsdFileStruct::ReadEXIF(PContainerNode root, unsigned size)
{
    QByteArray block = Read(size);
    if (block.size() != qsizetype(size))
        throw FileFormatError::translated(ReadErrorText);
    // The buffer works on block itself without a copy, so block has to live until the tags are
    // read. The EXIF data gets a stream of its own because the offsets in TIFF data count from the
    // start of that data, not of the PSD file.
    QBuffer buffer(&block);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, BigEndian);
    tags.ReadMetaData(root);
}

void PsdFileStruct::ReadXMP(PContainerNode root, unsigned size)
{
    const QByteArray packet = Read(size);
    if (packet.size() != qsizetype(size))
        throw FileFormatError::translated(ReadErrorText);
    PContainerNode xmp("XMP");
    // The packet is kept byte for byte, under the names by which WriteXMP looks it up again.
    xmp.AddNode(PDataNode("XMLPacket", packet));
    root.AddNode(xmp);
}

void PsdFileStruct::ReadActiveLayers(unsigned size)
{
    if (size < 2)
        return;
    const unsigned count = ReadWord();
    // The count is checked before any ID is read, so a wrong one cannot run into the next block. A
    // size of 10 has room for (10 - 2) / 4 = 2 IDs, and a count of 3 throws.
    if (count > (size - 2) / 4)
        throw FileFormatError::translated("Damaged file!");
    for (unsigned i = 0; i < count; ++i)
        selectedLayerIds.insert(ReadLong());
}

// Writes one block and returns all the bytes it took, header and padding included;
// WriteImageResources adds these results up to the section's length. Data of 5 bytes returns 12 +
// 5 + 1 = 18, while the block's own size field says 5.
unsigned PsdFileStruct::writeResource(unsigned short id, const QByteArray& data)
{
    // The 13 is the 12-byte header and one padding byte, so the returned sum cannot overflow.
    if (static_cast<unsigned long long>(data.size()) > std::numeric_limits<unsigned>::max() - 13ULL)
        throw FileFormatError::translated(WriteErrorText);
    WriteLong(0x3842494D); // "8BIM"
    WriteWord(id);
    WriteWord(0); // empty name
    WriteLong(static_cast<unsigned>(data.size()));
    writeExactly(data.constData(), data.size());
    unsigned written = 12 + static_cast<unsigned>(data.size());
    // Blocks start at even offsets; the padding byte is left out of the size field but counted in
    // the result.
    if (data.size() % 2) {
        PutChar(0);
        ++written;
    }
    return written;
}

unsigned PsdFileStruct::WriteResolutionInfo()
{
    const unsigned unit = resolutionUnit == 2 ? 1 : 2;
    QByteArray data;
    for (const double resolution : { resolutionX, resolutionY }) {
        // The field is fixed point with 16 fraction bits, and adding 0.5 rounds to the nearest
        // step: 72 becomes 4718592.
        psdPutLong(data, psdClampedLong(resolution * 65536 + 0.5));
        psdPutWord(data, unit);
        psdPutWord(data, 3);
    }
    return writeResource(1005, data);
}

unsigned PsdFileStruct::WriteLayerState()
{
    QByteArray data;
    psdPutWord(data, static_cast<unsigned short>(targetLayerIndex));
    return writeResource(1024, data);
}

unsigned PsdFileStruct::WriteIPTC(const shared_ptr<MetaData>& meta)
{
    const QByteArray block = TagsFileStruct::WriteIPTC(meta);
    return block.isEmpty() ? 0 : writeResource(1028, block);
}

unsigned PsdFileStruct::WriteGuideLines(const shared_ptr<MetaData>& meta)
{
    if (!meta)
        return 0;
    const shared_ptr<MetaDataSection>& section = meta->GetSection("NUVRA");
    if (!section)
        return 0;
    const std::vector<double> across = psdGuidePositions(section->GetValue("GuidelinesHorz").toString());
    const std::vector<double> down = psdGuidePositions(section->GetValue("GuidelinesVert").toString());
    const size_t count = across.size() + down.size();
    if (count == 0)
        return 0;
    // The data takes 16 + 5 * count bytes, and writeResource adds up to 13 more; reserving 32
    // covers both.
    if (count > (std::numeric_limits<unsigned>::max() - 32) / 5)
        throw FileFormatError::translated(WriteErrorText);
    QByteArray data;
    psdPutLong(data, 1);
    psdPutLong(data, 576);
    psdPutLong(data, 576);
    psdPutLong(data, static_cast<unsigned>(count));
    const auto put = [&data](const std::vector<double>& positions, char direction) {
        for (const double p : positions) {
            // In 1/32 pixel, toward zero, within the field.
            const double location = std::trunc(std::clamp(p * 32, -2147483648.0, 2147483647.0));
            // The value goes through int because converting a negative double straight to unsigned
            // is undefined. A guide at -10.5 becomes -336 and is stored as 0xFFFFFEB0, which
            // ReadGuideLines turns back into -336.
            psdPutLong(data, static_cast<unsigned>(static_cast<int>(location)));
            data.append(direction);
        }
    };
    // Horizontal guides go first with direction 1, vertical ones with 0, as ReadGuideLines tells
    // them apart.
    put(across, 1);
    put(down, 0);
    return writeResource(1032, data);
}

unsigned PsdFileStruct::WriteURL()
{
    return writeResource(1035, QByteArray(NuvraSoftware));
}

unsigned PsdFileStruct::WriteThumbnail()
{
    // The thumbnail has to be in place before the resources are written, from MakeThumbnail or
    // from a file that was read; without one the resource is left out.
    if (thumbnailData.isEmpty())
        return 0;
    QByteArray data;
    for (const unsigned v : { thumbnailInfo.format, thumbnailInfo.width, thumbnailInfo.height, thumbnailInfo.rowBytes,
             thumbnailInfo.totalSize, thumbnailInfo.compressedSize })
        psdPutLong(data, v);
    psdPutWord(data, thumbnailInfo.bitsPerPixel);
    psdPutWord(data, thumbnailInfo.planes);
    data.append(thumbnailData);
    return writeResource(1036, data);
}

unsigned PsdFileStruct::WriteProfile()
{
    return iccProfile.isEmpty() ? 0 : writeResource(1039, iccProfile);
}

unsigned PsdFileStruct::WriteAlphaIdentifiers()
{
    if (alphaIds.empty())
        return 0;
    QByteArray data;
    for (const unsigned id : alphaIds)
        psdPutLong(data, id);
    return writeResource(1053, data);
}

unsigned PsdFileStruct::WriteEXIF(const PContainerNode& exif)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TagsFileStruct writer(&buffer, BigEndian);
    // These 8 bytes are a TIFF header: the byte order, the number 42 and the offset of the first
    // directory, which follows directly at 8.
    writer.WriteWord(BigEndian);
    writer.WriteWord(42);
    writer.WriteLong(8);
    std::vector<unsigned> offsets;
    unsigned next = 0;
    // When no directory comes out, the header already in the buffer is dropped with it and the
    // file gets no block.
    if (TagsFileStruct::SaveTiffIfd(exif, writer, offsets, next) == 0)
        return 0;
    return writeResource(1058, buffer.data());
}

unsigned PsdFileStruct::WriteXMP(const shared_ptr<MetaData>& meta)
{
    if (!meta)
        return 0;
    const shared_ptr<MetaDataSection>& section = meta->GetSection("XMP");
    if (!section)
        return 0;
    const QByteArray packet = section->GetValue("XMLPacket").toByteArray();
    return packet.isEmpty() ? 0 : writeResource(1060, packet);
}

unsigned PsdFileStruct::WriteActiveLayers()
{
    if (selectedLayerIds.empty())
        return 0;
    // The count field holds 16 bits: the first 65535 IDs.
    const unsigned count = static_cast<unsigned>(std::min<size_t>(selectedLayerIds.size(), 0xFFFF));
    QByteArray data;
    psdPutWord(data, count);
    auto id = selectedLayerIds.begin();
    for (unsigned i = 0; i < count; ++i, ++id)
        psdPutLong(data, *id);
    return writeResource(1069, data);
}

// Writes the section and returns its size with the 4-byte length field, though the value stored in
// that field leaves those 4 bytes out. The device must be able to seek.
unsigned long long PsdFileStruct::WriteImageResources(
    const shared_ptr<MetaData>& meta, const PContainerNode& exif, bool withLayers)
{
    const long long start = Position();
    WriteLong(0);
    // The sum is 64 bits wide, so several blocks near the 32-bit limit cannot wrap it before the
    // check below.
    unsigned long long total = WriteResolutionInfo();
    if (withLayers)
        total += WriteLayerState();
    total += WriteIPTC(meta);
    total += WriteGuideLines(meta);
    total += WriteURL();
    total += WriteThumbnail();
    total += WriteProfile();
    total += WriteAlphaIdentifiers();
    total += WriteEXIF(exif);
    total += WriteXMP(meta);
    if (withLayers)
        total += WriteActiveLayers();
    if (total > std::numeric_limits<unsigned>::max())
        throw FileFormatError::translated(WriteErrorText);
    const long long end = Position();
    // A negative position is refused first, as the cast would turn it into a huge offset.
    if (start < 0 || !Seek(static_cast<unsigned long long>(start)))
        throw FileFormatError::translated(SeekErrorText);
    WriteLong(static_cast<unsigned>(total));
    // Back to the end, or the next section would overwrite the blocks just written.
    if (!Seek(static_cast<unsigned long long>(end)))
        throw FileFormatError::translated(SeekErrorText);
    return total + 4;
}

} // namespace Nuvra::Document::FileFormat
