// IPTC-IIM blocks: datasets of records 1 and 2 into the "IPTC" container and back from the
// document's "IPTC" section.

#include "document/metadata.h"
#include "document/metadatasection.h"
#include "formats/fileformaterror.h"
#include "formats/tiff/tagnames.h"
#include "formats/tiff/tagsfilestruct.h"

#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtCore/QTime>

#include <algorithm>

namespace Nuvra::Document::FileFormat {

namespace {

// Turns a big-endian run of IPTC datasets into nodes and back. Reading walks the block header by
// header, gathers repeated datasets as further values of one node, and has SetIPTCDescription name
// the node and convert dates and times. Both directions share ids built as record number << 16 |
// dataset number, so dataset 90 of record 1 is 0x1005A. Writing goes from entry names back to
// those ids and picks the byte form by the value's type. The character set dataset has to precede
// the text, since reading changes its decoding only from there on.
constexpr int DatasetHeaderSize = 5;
constexpr unsigned char TagMarker = 0x1C;
constexpr unsigned short EnvelopeRecord = 0x1C01;
constexpr unsigned short ApplicationRecord = 0x1C02;
constexpr unsigned CodedCharacterSet = 90;
// Bytes of an extended length field that fit the 64-bit length read here.
constexpr unsigned MaxExtendedLengthBytes = 8;
// Longest value written with the plain 16-bit length; bit 15 marks the extended form.
constexpr qsizetype MaxPlainLength = 0x7FFF;
const QByteArray Utf8Escape("\x1B%G");

const unsigned DateDatasets[] = { 0x2001E, 0x20025, 0x20037, 0x2003E };
const unsigned TimeDatasets[] = { 0x20023, 0x20026, 0x2003C, 0x2003F };

// The parameter type fixes the length at four, so a list that gains or loses an id stops compiling
// until this signature changes too.
bool isIn(const unsigned (&ids)[4], unsigned id)
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// The dataset's node in "IPTC", made and attached when the block names it first.
PDataNode datasetNode(const PContainerNode& iptc, unsigned id)
{
    PDataNode node = iptc.GetDataNode("Id", id);
    // A node without attributes counts as newly made. Setting Id here lets the next lookup for the
    // same dataset find it, so repeated keywords end up as values of one node.
    if (node->attributes.isEmpty()) {
        node.SetAttribute("Id", id);
        iptc.AddNode(node);
    }
    return node;
}

void writeDataset(TagsFileStruct& out, unsigned id, const QByteArray& data)
{
    out.PutChar(TagMarker);
    // 0x20078 goes out as record byte 02 and dataset byte 78; bits 8 to 15 of the id are not
    // written.
    out.PutChar(static_cast<unsigned char>(id >> 16));
    out.PutChar(static_cast<unsigned char>(id & 0xFF));
    if (data.size() <= MaxPlainLength) {
        out.WriteWord(static_cast<unsigned short>(data.size()));
    } else {
        // 40000 bytes give 80 04 00 00 9C 40, which ParseIPTC reads back as a nine-byte header.
        out.WriteWord(0x8004); // extended: four length bytes follow
        out.WriteLong(static_cast<unsigned>(data.size()));
    }
    out.WriteBuffer(reinterpret_cast<const unsigned char*>(data.constData()), data.size());
}

// Text goes out as UTF-8, which is also the system's 8-bit encoding, declared or not.
void writeEntry(TagsFileStruct& out, unsigned id, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        // Each element becomes a dataset of its own under the same id, so an empty list writes
        // nothing.
        for (const QVariant& element : value.toList())
            writeDataset(out, id, element.toString().toUtf8());
        break;
    case QMetaType::Int: {
        // High byte first, matching the ReadWord that ParseIPTC uses for dataset 0: 2 becomes 00
        // 02, and bits above the low 16 are lost.
        const unsigned word = static_cast<unsigned short>(value.toInt());
        const char bytes[2] = { char(word >> 8), char(word & 0xFF) };
        writeDataset(out, id, QByteArray(bytes, 2));
        break;
    }
    case QMetaType::QDate:
        writeDataset(out, id, value.toDate().toString(QStringLiteral("yyyyMMdd")).toUtf8());
        break;
    case QMetaType::QTime:
        writeDataset(out, id, value.toTime().toString(QStringLiteral("HHmmss")).toUtf8() + "+0000");
        break;
    default:
        writeDataset(out, id, value.toString().toUtf8());
        break;
    }
}

} // namespace

bool TagsFileStruct::ParseIPTC(PContainerNode root, QByteArray block)
{
    PContainerNode iptc = root.GetSubContainer("IPTC");
    if (iptc.isNew()) {
        iptc->name = "IPTC";
        root.AddNode(iptc);
    }
    QBuffer buffer(&block);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct in(&buffer, BigEndian);
    long long rest = block.size();
    bool utf8 = false;
    try {
        // Up to four trailing bytes cannot hold a header and are ignored; the result is still
        // true.
        while (rest >= DatasetHeaderSize) {
            const unsigned short record = in.ReadWord();
            const unsigned dataset = in.GetChar();
            unsigned long long length = in.ReadWord();
            long long header = DatasetHeaderSize;
            if (length & 0x8000) {
                const unsigned lengthBytes = length & 0x7FFF;
                if (lengthBytes > MaxExtendedLengthBytes)
                    return false;
                length = 0;
                for (unsigned i = 0; i < lengthBytes; ++i)
                    length = length << 8 | in.GetChar();
                header += lengthBytes;
            }
            const long long available = std::max<long long>(rest - header, 0);
            // A length running past the block is cut to what is left: with 20 bytes left, a
            // five-byte header and a length of 100, size is 15.
            const long long size = static_cast<long long>(std::min<unsigned long long>(length, available));
            const long long dataStart = in.Position();
            // Any other leading word, be it another record or a different marker, is stepped over
            // by its length alone.
            if (record == ApplicationRecord || record == EnvelopeRecord) {
                const unsigned id = (record == ApplicationRecord ? 0x20000u : 0x10000u) | dataset;
                PDataNode node = datasetNode(iptc, id);
                if (dataset == 0) {
                    node.AddValue(int(in.ReadWord()));
                } else {
                    const QByteArray data = in.Read(size);
                    if (data.size() != size)
                        throw FileFormatError::translated(ReadErrorText);
                    if (record == ApplicationRecord) {
                        // Once UTF-8 is declared, bad bytes are replaced instead of sending the
                        // whole text to Latin-1 as LocalText does.
                        node.AddValue(utf8 ? QString::fromUtf8(UpToZero(data)) : LocalText(data));
                    } else if (dataset == CodedCharacterSet) {
                        node.AddValue(data);
                        if (data == Utf8Escape)
                            utf8 = true;
                    }
                }
                SetIPTCDescription(node);
            }
            // A value shorter or longer than its length never shifts the next dataset.
            if (!in.Seek(static_cast<unsigned long long>(dataStart + size)))
                throw FileFormatError::translated(SeekErrorText);
            rest -= header + size;
        }
        return true;
    } catch (const FileFormatError&) {
        // Nodes attached before the failure stay in the container.
        return false;
    }
}

void TagsFileStruct::SetIPTCDescription(PDataNode node)
{
    const unsigned id = node.GetAttribute("Id").toUInt();
    const char* name = IptcDatasetName(id);
    if (!name) {
        node->name = FallbackTagName(node.GetAttribute("Id"));
        return;
    }
    if (isIn(DateDatasets, id)) {
        node.SetValue(QDate::fromString(node.GetValue(0).toString(), QStringLiteral("yyyyMMdd")));
        node.SetAttribute("Length", 1);
    } else if (isIn(TimeDatasets, id)) {
        // Only the first six characters are parsed: 143000+0200 gives 14:30:00.
        node.SetValue(QTime::fromString(node.GetValue(0).toString().left(6), QStringLiteral("HHmmss")));
        node.SetAttribute("Length", 1);
    }
    node->name = name;
}

QByteArray TagsFileStruct::WriteIPTC(const shared_ptr<MetaData>& metadata)
{
    QByteArray result;
    if (!metadata)
        return result;
    const shared_ptr<MetaDataSection>& section = metadata->GetSection("IPTC");
    if (!section || section->Values().empty())
        return result;
    QBuffer buffer(&result);
    buffer.open(QIODevice::WriteOnly);
    TagsFileStruct out(&buffer, BigEndian);
    // Goes out ahead of the entries so that a reader knows the encoding before the first text.
    // IptcDatasetId does not find this name, so the loop below cannot write it twice.
    if (section->GetValue("CodeCharacterSet").toByteArray() == Utf8Escape)
        writeDataset(out, 0x10000 | CodedCharacterSet, Utf8Escape);
    for (const MetaDataSection::Entry& entry : section->Values()) {
        unsigned id = 0;
        if (GetIPTCId(entry, id))
            writeEntry(out, id, entry.value);
    }
    buffer.close();
    return result;
}

bool GetIPTCId(const MetaDataSection::Entry& entry, unsigned& id)
{
    return IptcDatasetId(entry.name, id);
}

} // namespace Nuvra::Document::FileFormat
