#include "platform/streamedvariant.h"

#include <QtCore/QMetaType>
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

enum class Kind {
    Invalid,
    Fixed,
    String,
    Bytes,
    StringList,
    List,
    Map,
    DateTime,
};

struct StreamedKind
{
    Kind kind;
    qsizetype bytes = 0; // of a Fixed kind
};

// The kinds of value a stream of the version holds by type number, as Qt numbers them in it.
std::optional<StreamedKind> streamedKind(quint32 type, bool version4)
{
    switch (type) {
    case 0:
        return StreamedKind { Kind::Invalid };
    case 1: // bool
        return StreamedKind { Kind::Fixed, 1 };
    case 2: // int
    case 3: // uint
        return StreamedKind { Kind::Fixed, 4 };
    case 4: // qlonglong
    case 5: // qulonglong
    case 6: // double
        return StreamedKind { Kind::Fixed, 8 };
    case 7: // QChar
        return StreamedKind { Kind::Fixed, 2 };
    case 8: // QVariantMap
    case 28: // QVariantHash
        return StreamedKind { Kind::Map };
    case 9: // QVariantList
        return StreamedKind { Kind::List };
    case 10: // QString
        return StreamedKind { Kind::String };
    case 11: // QStringList
        return StreamedKind { Kind::StringList };
    case 12: // QByteArray
        return StreamedKind { Kind::Bytes };
    case 14: // QDate: a 32-bit day before 5.0, 64-bit after
        return StreamedKind { Kind::Fixed, version4 ? 4 : 8 };
    case 15: // QTime
        return StreamedKind { Kind::Fixed, 4 };
    case 16: // QDateTime
        return StreamedKind { Kind::DateTime };
    case 19: // QRect
        return StreamedKind { Kind::Fixed, 16 };
    case 20: // QRectF
        return StreamedKind { Kind::Fixed, 32 };
    case 21: // QSize
    case 25: // QPoint
        return StreamedKind { Kind::Fixed, 8 };
    case 22: // QSizeF
    case 26: // QPointF
        return StreamedKind { Kind::Fixed, 16 };
    case 38: // float, as a double from 4.6 on
        if (version4)
            return std::nullopt;
        return StreamedKind { Kind::Fixed, 8 };
    case 135: // float in 4.0's numbering
        if (!version4)
            return std::nullopt;
        return StreamedKind { Kind::Fixed, 4 };
    case 67: // QColor: its colour model and five 16-bit parts; known only with Qt's GUI library
        if (!QMetaType(QMetaType::QColor).isValid())
            return std::nullopt;
        return StreamedKind { Kind::Fixed, 11 };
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

    bool variant(int depth)
    {
        if (depth > MaxStreamedVariantNesting)
            return false;
        quint32 type = 0;
        if (!number(type) || (m_nullFlag && !skip(1)))
            return false;
        const std::optional<StreamedKind> kind = streamedKind(type, m_version4);
        if (!kind)
            return false;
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
        }
        return false;
    }

private:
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

    bool text()
    {
        quint32 length = 0;
        if (!number(length))
            return false;
        if (length == NullLength)
            return true;
        // UTF-16 units: an odd length is refused by Qt's reader as corrupt.
        return length % 2 == 0 && skip(length);
    }

    bool byteArray()
    {
        quint32 length = 0;
        if (!number(length))
            return false;
        return length == NullLength || skip(length);
    }

    // A date, a time and its kind (local, UTC, an offset); an offset from UTC follows that kind. A time
    // zone, which Qt's reader looks up by the name that follows, is not taken.
    bool dateTime()
    {
        if (!skip(m_version4 ? 8 : 12))
            return false;
        qint8 spec = 0;
        if (!number(spec))
            return false;
        if (m_version4)
            return spec >= OldestLocalSpec && spec <= OldOffsetSpec;
        if (spec == OffsetSpec)
            return skip(4);
        return spec >= 0 && spec < OffsetSpec;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_version4;
    bool m_nullFlag;
};

} // namespace

bool StreamedVariantFits(QByteArrayView bytes, QDataStream::Version version)
{
    VariantWalk walk(bytes, version);
    return walk.variant(0);
}

} // namespace Nuvra::Platform
