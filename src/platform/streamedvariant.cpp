#include "platform/streamedvariant.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QtEndian>

#include <optional>

namespace Nuvra::Platform {

namespace {

// The stream's marker of a null text or byte array instead of a length.
constexpr quint32 NullLength = 0xFFFFFFFF;

// Time specifications in a stream of version 4.0 (-1 to 1 are local time, then UTC and an
// offset) and of version 5.2 on (local time, UTC, an offset that follows).
constexpr qint8 OldestLocalSpec = -1;
constexpr qint8 OldOffsetSpec = 3;
constexpr qint8 OffsetSpec = 2;
constexpr qint8 ZoneSpec = 3;
// In 4.0's numbering a zone is converted before it is written: nothing follows.
constexpr qint8 OldZoneSpec = 4;
// A zone written by its offset rather than its name: the name, the offset, two names, a territory
// and a comment follow.
const QString OffsetZoneMarker = QStringLiteral("OffsetFromUtc");
// The longest zone name and name part the zone database holds, with room to spare.
constexpr qsizetype MaxZoneNameChars = 64;
constexpr qsizetype MaxZonePartChars = 14;
// A type written by its name (a user type in 4.0's numbering) and the one such type read here.
constexpr quint32 NamedType = 127;
constexpr QByteArrayView NamedUuid("QUuid\0", 6);
constexpr qsizetype UuidBytes = 16;

enum class Kind { Invalid, Fixed, String, Bytes, StringList, List, Map, DateTime, Bits, Named };

struct StreamedKind
{
    Kind kind;
    qsizetype bytes = 0; // of a Fixed kind
};

std::optional<StreamedKind> fixedUnless(bool absent, qsizetype bytes)
{
    return absent ? std::nullopt : std::optional(StreamedKind { Kind::Fixed, bytes });
}

// The kinds of value a stream of the version holds by type number, as Qt numbers them in it.
std::optional<StreamedKind> streamedKind(quint32 type, bool version4)
{
    switch (type) {
    case 0:
        return StreamedKind { Kind::Invalid };
    case 1: // bool
        return StreamedKind { Kind::Fixed, 1 };
    case 7: // QChar
        return StreamedKind { Kind::Fixed, 2 };
    case 2: // int
    case 3: // uint
    case 15: // QTime
        return StreamedKind { Kind::Fixed, 4 };
    case 4: // qlonglong
    case 5: // qulonglong
    case 6: // double
    case 21: // QSize
    case 25: // QPoint
        return StreamedKind { Kind::Fixed, 8 };
    case 19: // QRect
    case 22: // QSizeF
    case 23: // QLine
    case 26: // QPointF
        return StreamedKind { Kind::Fixed, 16 };
    case 20: // QRectF
    case 24: // QLineF
        return StreamedKind { Kind::Fixed, 32 };
    case 8: // QVariantMap
    case 28: // QVariantHash
        return StreamedKind { Kind::Map };
    case 9: // QVariantList
        return StreamedKind { Kind::List };
    case 10: // QString
    case 18: // QLocale, as its name
        return StreamedKind { Kind::String };
    case 11: // QStringList
        return StreamedKind { Kind::StringList };
    case 12: // QByteArray
    case 17: // QUrl, as its encoded form
        return StreamedKind { Kind::Bytes };
    case 13: // QBitArray
        return StreamedKind { Kind::Bits };
    case 30: // QUuid; 4.0's numbering writes it by name
        return fixedUnless(version4, UuidBytes);
    case NamedType:
        return StreamedKind { Kind::Named };
    case 14: // QDate: a 32-bit day before 5.0, 64-bit after
        return StreamedKind { Kind::Fixed, version4 ? 4 : 8 };
    case 16: // QDateTime
        return StreamedKind { Kind::DateTime };
    case 38: // float, as a double from 4.6 on
        return fixedUnless(version4, 8);
    case 135: // float in 4.0's numbering
        return fixedUnless(!version4, 4);
    case 67: // QColor: its colour model and five 16-bit parts; known only with Qt's GUI library
        return fixedUnless(!QMetaType(QMetaType::QColor).isValid(), 11);
    default:
        return std::nullopt;
    }
}

class VariantWalk
{
public:
    VariantWalk(QByteArrayView bytes, QDataStream::Version version)
        : m_bytes(bytes)
        , m_version4(version < QDataStream::Qt_5_0)
        , m_nullFlag(version >= QDataStream::Qt_4_2)
    {
    }

    // Set when the walk ended at a value of a kind not read here.
    bool notRead() const { return m_notRead; }

    bool variant(int depth)
    {
        if (depth > MaxStreamedVariantNesting)
            return false;
        quint32 type = 0;
        if (!number(type) || (m_nullFlag && !skip(1)))
            return false;
        const std::optional<StreamedKind> kind = streamedKind(type, m_version4);
        if (!kind)
            return refuseKind();
        switch (kind->kind) {
        case Kind::Invalid:
            // Before 5.0 an invalid value is followed by an empty text.
            return !m_version4 || text();
        case Kind::Fixed:
            return skip(kind->bytes);
        case Kind::String:
            return text();
        case Kind::Bytes:
            return byteArray();
        case Kind::StringList:
            return sequence([this] { return text(); });
        case Kind::List:
            return sequence([this, depth] { return variant(depth + 1); });
        case Kind::Map:
            return sequence([this, depth] { return text() && variant(depth + 1); });
        case Kind::DateTime:
            return dateTime();
        case Kind::Bits:
            return bits();
        case Kind::Named:
            return named();
        }
        return false;
    }

private:
    bool refuseKind()
    {
        m_notRead = true;
        return false;
    }

    bool skip(qsizetype count)
    {
        if (count > m_bytes.size() - m_at)
            return false;
        m_at += count;
        return true;
    }

    template <typename T> bool number(T& value)
    {
        if (qsizetype(sizeof(T)) > m_bytes.size() - m_at)
            return false;
        value = qFromBigEndian<T>(m_bytes.data() + m_at);
        m_at += sizeof(T);
        return true;
    }

    // A count of items, each of which takes at least one byte: the walk ends with the bytes.
    template <typename Item> bool sequence(Item item)
    {
        quint32 count = 0;
        if (!number(count))
            return false;
        for (quint32 i = 0; i < count; ++i)
            if (!item())
                return false;
        return true;
    }

    // UTF-16 units: an odd length is refused by Qt's reader as corrupt.
    bool text() { return byteArray(true); }

    bool byteArray(bool units = false)
    {
        quint32 length = 0;
        if (!number(length))
            return false;
        return length == NullLength || ((!units || length % 2 == 0) && skip(length));
    }

    bool bits()
    {
        quint32 count = 0;
        return number(count) && skip((qsizetype(count) + 7) / 8);
    }

    // A type written by its name: only a UUID is read here.
    bool named()
    {
        quint32 length = 0;
        if (!number(length) || length == NullLength || length > quint32(m_bytes.size() - m_at))
            return false;
        const QByteArrayView name = m_bytes.sliced(m_at, length);
        m_at += length;
        if (name != NamedUuid)
            return refuseKind();
        return skip(UuidBytes);
    }

    // A date, a time and its kind (local, UTC, an offset, a zone); an offset from UTC or a zone
    // follows that kind.
    bool dateTime()
    {
        if (!skip(m_version4 ? 8 : 12))
            return false;
        qint8 spec = 0;
        if (!number(spec))
            return false;
        if (m_version4)
            return spec >= OldestLocalSpec && spec <= OldZoneSpec;
        if (spec == OffsetSpec)
            return skip(4);
        if (spec == ZoneSpec)
            return zone();
        return spec >= 0 && spec < OffsetSpec;
    }

    // A zone by its offset, or by a name of the zone database's form. Qt's reader opens the file
    // a name leads to in the system's zone folder, so a name that could lead anywhere else (a part
    // that does not start with a letter, as "..") is not handed to it.
    bool zone()
    {
        QString name;
        if (!textValue(name))
            return false;
        if (name == OffsetZoneMarker)
            return text() && skip(4) && text() && text() && skip(4) && text();
        return isZoneName(name) || refuseKind();
    }

    static bool isZoneName(const QString& name)
    {
        if (name.isEmpty() || name.size() > MaxZoneNameChars)
            return false;
        for (const QStringView part : QStringView(name).split(u'/')) {
            if (part.isEmpty() || part.size() > MaxZonePartChars || !isAsciiLetter(part.front()))
                return false;
            for (const QChar c : part)
                if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'_' && c != u'-' && c != u'+' && c != u'.')
                    return false;
        }
        return true;
    }

    static bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

    // A text's UTF-16 units, when they fit.
    bool textValue(QString& value)
    {
        const qsizetype at = m_at;
        if (!text())
            return false;
        const qsizetype units = (m_at - at - 4) / 2;
        value.resize(units);
        for (qsizetype i = 0; i < units; ++i)
            value[i] = QChar(qFromBigEndian<quint16>(m_bytes.data() + at + 4 + 2 * i));
        return true;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_version4;
    bool m_nullFlag;
    bool m_notRead = false;
};

} // namespace

StreamedValue CheckStreamedVariant(QByteArrayView bytes, QDataStream::Version version)
{
    VariantWalk walk(bytes, version);
    if (walk.variant(0))
        return StreamedValue::Fits;
    return walk.notRead() ? StreamedValue::NotRead : StreamedValue::DoesNotFit;
}

} // namespace Nuvra::Platform
