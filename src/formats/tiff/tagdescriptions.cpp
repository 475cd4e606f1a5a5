// The describers: name each entry read and turn a few raw values (texts, dates, the user comment,
// the GPS version) into the forms the rest of the system works with.

#include "formats/tiff/tagnames.h"
#include "formats/tiff/tagsfilestruct.h"

#include <QtCore/QDateTime>

namespace Nuvra::Document::FileFormat {

namespace {

// Gives nodes their names and rewrites the few values that are not kept raw. Except for maker
// notes, which are only numbered, a describer looks the Id attribute up in the table for its kind
// of directory and has a fallback when nothing is found. The kind matters, because numbers
// overlap: id 1 is GPSLatitudeRef to SetGPSDescription but InteroperabilityIndex to
// SetDescription.
constexpr const char* ExifDateTimeFormat = "yyyy:MM:dd HH:mm:ss";
constexpr int CharacterCodeSize = 8;

unsigned idOf(const PDataNode& node)
{
    return node.GetAttribute("Id").toUInt();
}

bool isTextTag(unsigned id)
{
    switch (id) {
    case 269: // DocumentName
    case 270: // ImageDescription
    case 285: // PageName
    case 305: // Software
    case 315: // Artist
    case 316: // HostComputer
    case 333: // InkNames
    case 337: // TargetPrinter
    case 33432: // Copyright
        return true;
    default:
        return false;
    }
}

bool isDateTag(unsigned id)
{
    return id == 306 || id == 36867 || id == 36868;
}

// UTF-16 up to the first zero unit; a leading byte-order mark decides the order, else
// little-endian. A final odd byte is dropped.
QString utf16Text(const QByteArray& bytes)
{
    const qsizetype units = bytes.size() / 2;
    // Unsigned, because a plain char may be signed, and bytes from 0x80 up would then fill the
    // high bits of the combined unit.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    bool big = false;
    qsizetype i = 0;
    if (units > 0 && ((data[0] == 0xFE && data[1] == 0xFF) || (data[0] == 0xFF && data[1] == 0xFE))) {
        big = data[0] == 0xFE;
        i = 1;
    }
    QString text;
    for (; i < units; ++i) {
        const char16_t unit
            = big ? char16_t(data[2 * i] << 8 | data[2 * i + 1]) : char16_t(data[2 * i + 1] << 8 | data[2 * i]);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

void describeUserComment(PDataNode& node)
{
    const QByteArray bytes = node.GetValue(0).toByteArray();
    // Too short to hold the character code, so the value stays as read, as it does for codes other
    // than the two below.
    if (bytes.size() < CharacterCodeSize)
        return;
    const QByteArray code = bytes.left(CharacterCodeSize);
    // The explicit size keeps the zero bytes; built from the literal alone, the array would end
    // after five characters and never match.
    if (code == QByteArray("ASCII\0\0\0", CharacterCodeSize))
        node.SetValue(LocalText(bytes.mid(CharacterCodeSize)));
    else if (code == QByteArray("UNICODE\0", CharacterCodeSize))
        node.SetValue(utf16Text(bytes.mid(CharacterCodeSize)));
}

} // namespace

void TagsFileStruct::SetDescription(PDataNode node)
{
    const unsigned id = idOf(node);
    const char* name = TiffTagName(id);
    // Returns before any conversion, so the text, date and comment branches work only for ids with
    // a row in the TIFF table.
    if (!name) {
        node->name = FallbackTagName(node.GetAttribute("Id"));
        return;
    }
    if (isTextTag(id)) {
        node.SetValue(LocalText(node.GetValue(0).toByteArray()));
    } else if (isDateTag(id)) {
        node.SetAttribute("Type", TIFF_DATETIME);
        node.SetAttribute("Length", 1u);
        // The closing zero must go, since fromString matches the whole text; a text in another
        // form yields an invalid QDateTime.
        const QString text = QString::fromLatin1(UpToZero(node.GetValue(0).toByteArray()));
        node.SetValue(QDateTime::fromString(text, QLatin1String(ExifDateTimeFormat)));
    } else if (id == 37510) {
        describeUserComment(node);
    }
    node->name = name;
}

void TagsFileStruct::SetMakerNoteDescription(PDataNode node)
{
    node->name = FallbackTagName(node.GetAttribute("Id"));
}

void TagsFileStruct::SetGPSDescription(PDataNode node)
{
    const unsigned id = idOf(node);
    const char* name = GpsTagName(id);
    if (!name) {
        node->name = FallbackTagName(node.GetAttribute("Id"));
        return;
    }
    if (id == 0) {
        QByteArray version;
        for (int i = 0; i < 4; ++i)
            version += (i ? "." : "") + QByteArray::number(node.GetUCharValue(i));
        node.SetValue(QString::fromLatin1(version));
    }
    node->name = name;
}

void TagsFileStruct::SetNuvraDescription(PDataNode node)
{
    // A private name leaves the value as read; other ids get the standard names and conversions.
    if (const char* name = NuvraTagName(idOf(node)))
        node->name = name;
    else
        SetDescription(node);
}

} // namespace Nuvra::Document::FileFormat
