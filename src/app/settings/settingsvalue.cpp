// The value text of the XML settings format, in both directions.

#include "app/settings/settingsxml.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLine>
#include <QtCore/QLocale>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtCore/QtEndian>
#include <QtGui/QColor>
#include <QtGui/QKeySequence>

#include <cctype>
#include <cmath>
#include <limits>
#include <mutex>

namespace Nuvra {

namespace {

// Qt 4.0 data-stream format, which the files have always used for serialised values.
constexpr int SerialisedStreamVersion = QDataStream::Qt_4_0;

// Value types a "@Variant(" text may hold, by their Qt 4 type numbers as the stream carries
// them: plain numbers, texts, byte strings, dates and times, geometry and colours. Lists of
// variants, maps, images, regions and user types are refused: they nest or run large decoders.
bool isWhitelistedStreamType(quint32 qt4Type)
{
    switch (qt4Type) {
    case 1: // Bool
    case 2: // Int
    case 3: // UInt
    case 4: // LongLong
    case 5: // ULongLong
    case 6: // Double
    case 7: // Char
    case 10: // String
    case 11: // StringList
    case 12: // ByteArray
    case 14: // Date
    case 15: // Time
    case 16: // DateTime
    case 17: // Url
    case 19: // Rect
    case 20: // RectF
    case 21: // Size
    case 22: // SizeF
    case 23: // Line
    case 24: // LineF
    case 25: // Point
    case 26: // PointF
    case 67: // Color
        return true;
    default:
        return false;
    }
}

bool isWhitelistedMetaType(int id)
{
    switch (id) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::QByteArray:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QUrl:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QColor:
        return true;
    default:
        return false;
    }
}

bool fitsInt(qint64 v)
{
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

QString serialise(const QVariant& value)
{
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(SerialisedStreamVersion);
        stream << value;
    }
    return QStringLiteral("@Variant(") + QString::fromLatin1(bytes.toBase64()) + QLatin1Char(')');
}

QVariant deserialise(const QString& text)
{
    if (text.size() > SettingsXML::MaxVariantTextChars)
        return QVariant();
    const QByteArray bytes = QByteArray::fromBase64(text.mid(9).toLatin1());
    if (bytes.size() < 4)
        return QVariant();
    const quint32 type = qFromBigEndian<quint32>(bytes.constData());
    if (!isWhitelistedStreamType(type))
        return QVariant();
    if (type == 11) {
        // A string list's count is allocated before its strings are read: it must fit the bytes
        // (each string takes at least its four-byte length).
        if (bytes.size() < 8)
            return QVariant();
        const quint32 count = qFromBigEndian<quint32>(bytes.constData() + 4);
        if (quint64(count) * 4 > quint64(bytes.size() - 8))
            return QVariant();
    }
    QDataStream stream(bytes);
    stream.setVersion(SerialisedStreamVersion);
    QVariant value;
    stream >> value;
    if (stream.status() != QDataStream::Ok || !isWhitelistedMetaType(value.typeId()))
        return QVariant();
    return value;
}

// Four characters from Latin-1 bytes, the first most significant; missing bytes are zero.
std::uint32_t codeFromText(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | (i < bytes.size() ? std::uint8_t(bytes[i]) : 0u);
    return code;
}

QString codeText(std::uint32_t code)
{
    const QByteArray bytes = keyToStr(code);
    const qsizetype end = bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}

// Doubles at full precision in fixed notation, which reads back as a double: the shortest
// digits that give the same value, with ".0" for a whole number.
QString doubleText(double value)
{
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString escapeAt(const QString& text)
{
    return text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text;
}

// XML 1.0 cannot carry these characters in an attribute at all.
bool isXmlText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

QString plainText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
        return escapeAt(value.toString());
    case QMetaType::QKeySequence:
        return escapeAt(value.value<QKeySequence>().toString(QKeySequence::PortableText));
    case QMetaType::Double: {
        const double d = value.toDouble();
        return std::isfinite(d) ? doubleText(d) : serialise(value);
    }
    case QMetaType::QRect: {
        // Width and height of a rectangle spanning more than the int range do not fit the text.
        const QRect r = value.toRect();
        const qint64 width = qint64(r.right()) - r.left() + 1;
        const qint64 height = qint64(r.bottom()) - r.top() + 1;
        if (!fitsInt(width) || !fitsInt(height))
            return serialise(value);
        return QStringLiteral("@Rect(%1 %2 %3 %4)").arg(r.x()).arg(r.y()).arg(width).arg(height);
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(s.width()).arg(s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(p.x()).arg(p.y());
    }
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<AdobeEnumerated>()) {
        const auto e = value.value<AdobeEnumerated>();
        return QStringLiteral("@Enum(%1 %2)").arg(codeText(e.type), codeText(e.value));
    }
    if (value.metaType() == QMetaType::fromType<AdobeUntF>()) {
        const auto u = value.value<AdobeUntF>();
        return QStringLiteral("@UntF(%1 %2)").arg(codeText(u.unit), doubleText(u.value));
    }
    if (value.typeId() >= QMetaType::User)
        return QString();
    return serialise(value);
}

// A text or key sequence whose plain form would read back as another text (a number with
// another spelling, a text without letters, characters XML cannot carry) is serialised.
bool readsBackAsSameText(const QString& original, const QString& written)
{
    if (!isXmlText(written))
        return false;
    const QVariant back = SettingsXML::StringToVariant(written);
    if (back.typeId() == QMetaType::QString || back.typeId() == QMetaType::Bool || back.typeId() == QMetaType::Int
        || back.typeId() == QMetaType::LongLong || back.typeId() == QMetaType::ULongLong
        || back.typeId() == QMetaType::Double || !back.isValid())
        return back.toString() == original;
    return false;
}

QStringList parenthesisArguments(const QString& text, qsizetype start)
{
    QString inner = text.mid(start);
    inner.chop(1); // the closing ")"
    return inner.split(QLatin1Char(' '));
}

QVariant geometry(int kind, const QString& text)
{
    const QStringList args = parenthesisArguments(text, kind == SettingsKindPoint ? 7 : 6);
    auto toInt = [](const QString& s) { return s.toInt(); };
    switch (kind) {
    case SettingsKindRect:
        if (args.size() == 4) {
            // The right and bottom edges must fit an int as well; otherwise the text stays.
            const int x = toInt(args[0]), y = toInt(args[1]), w = toInt(args[2]), h = toInt(args[3]);
            if (fitsInt(qint64(x) + w - 1) && fitsInt(qint64(y) + h - 1))
                return QRect(x, y, w, h);
        }
        break;
    case SettingsKindSize:
        if (args.size() == 2)
            return QSize(toInt(args[0]), toInt(args[1]));
        break;
    case SettingsKindPoint:
        if (args.size() == 2)
            return QPoint(toInt(args[0]), toInt(args[1]));
        break;
    case SettingsKindEnumerated:
        if (args.size() == 2)
            return QVariant::fromValue(AdobeEnumerated { codeFromText(args[0]), codeFromText(args[1]) });
        break;
    case SettingsKindUnitNumber:
        if (args.size() == 2)
            return QVariant::fromValue(AdobeUntF { codeFromText(args[0]), args[1].toDouble() });
        break;
    default:
        break;
    }
    return text;
}

// Integers keep their full range: int when it fits, else 64-bit signed or unsigned.
QVariant integer(const QString& text)
{
    bool ok = false;
    if (const int i = text.toInt(&ok); ok)
        return i;
    if (const qlonglong l = text.toLongLong(&ok); ok)
        return l;
    if (const qulonglong u = text.toULongLong(&ok); ok)
        return u;
    return 0;
}

} // namespace

void registerSettingsMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<AdobeEnumerated>("AdobeEnumerated");
        qRegisterMetaType<AdobeUntF>("AdobeUntF");
    });
}

QByteArray keyToStr(std::uint32_t code)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(code, bytes.data());
    return bytes;
}

int typeOfString(const QString& text)
{
    if (text.isEmpty())
        return SettingsKindInvalid;
    struct Candidate
    {
        const char* letters; // expected at positions 1, 2, ...
        int endPosition; // any letter here ends it
        bool alive;
    };
    Candidate rect { "Rect", 5, false }, size { "Size", 5, false }, point { "Point", 6, false },
        enumerated { "Enum", 5, false }, unit { "UntF", 5, false }, variant { "Variant", 8, false },
        yes { "rue", 4, false }, no { "alse", 5, false };
    Candidate* atCandidates[] = { &rect, &size, &point, &enumerated, &unit, &variant };
    int letters = 0, minus = 0, points = 0, digits = 0, ats = 0;
    for (qsizetype pos = 0; pos < text.size(); ++pos) {
        const char16_t c = text[pos].unicode();
        if (c > 0xFF) {
            // Letters of every script count, so that Cyrillic or Japanese names stay text.
            if (QChar::isLetter(c))
                ++letters;
            continue;
        }
        if (std::isalpha(int(c))) {
            ++letters;
            if (pos == 0) {
                yes.alive = c == 't';
                no.alive = c == 'f';
                continue;
            }
            for (Candidate* cand : { &rect, &size, &point, &enumerated, &unit, &variant, &yes, &no }) {
                if (!cand->alive)
                    continue;
                const qsizetype length = qsizetype(std::strlen(cand->letters));
                if (pos == cand->endPosition)
                    cand->alive = false;
                else if (pos <= length && cand->letters[pos - 1] != char(c))
                    cand->alive = false;
            }
        } else if (c == '-') {
            ++minus;
        } else if (c == '.') {
            ++points;
        } else if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '@') {
            ++ats;
            if (pos == 0)
                for (Candidate* cand : atCandidates)
                    cand->alive = true;
        }
    }
    if (text.endsWith(QLatin1Char(')'))) {
        if (rect.alive)
            return SettingsKindRect;
        if (size.alive)
            return SettingsKindSize;
        if (point.alive)
            return SettingsKindPoint;
        if (enumerated.alive)
            return SettingsKindEnumerated;
        if (unit.alive)
            return SettingsKindUnitNumber;
        if (variant.alive)
            return SettingsKindSerialised;
    }
    if (yes.alive)
        return SettingsKindTrue;
    if (no.alive)
        return SettingsKindFalse;
    if (ats == 2)
        return SettingsKindEscapedText;
    if (minus <= 1 && digits >= 1 && letters == 0) {
        if (points == 0)
            return SettingsKindInteger;
        if (points == 1)
            return SettingsKindDouble;
    }
    return letters == 0 ? SettingsKindInvalid : SettingsKindText;
}

QString SettingsXML::VariantToString(const QVariant& value)
{
    registerSettingsMetaTypes();
    if (!value.isValid())
        return QStringLiteral("@Invalid()");
    const QString text = plainText(value);
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QKeySequence) {
        const QString original = value.typeId() == QMetaType::QString
            ? value.toString()
            : value.value<QKeySequence>().toString(QKeySequence::PortableText);
        if (!readsBackAsSameText(original, text))
            return serialise(original);
    }
    return text;
}

QVariant SettingsXML::StringToVariant(const QString& text)
{
    registerSettingsMetaTypes();
    const int kind = typeOfString(text);
    switch (kind) {
    case SettingsKindInvalid:
        return QVariant();
    case SettingsKindTrue:
        return true;
    case SettingsKindFalse:
        return false;
    case SettingsKindInteger:
        return integer(text);
    case SettingsKindDouble:
        return text.toDouble();
    case SettingsKindText:
        return text;
    case SettingsKindEscapedText:
        return text.mid(1);
    case SettingsKindSerialised:
        return deserialise(text);
    default:
        return geometry(kind, text);
    }
}

} // namespace Nuvra
