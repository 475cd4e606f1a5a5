#include "platform/initext.h"

#include "platform/inilines.h"
#include "platform/iniquickread.h"
#include "platform/streamedvariant.h"

#include <QtCore/QDataStream>
#include <QtCore/QDateTime>
#include <QtCore/QIODevice>
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QResource>
#include <QtCore/QSettings>
#include <QtCore/QSize>
#include <QtCore/QStringEncoder>
#include <QtCore/QStringList>
#include <QtCore/QtEndian>

#include <atomic>
#include <iterator>
#include <map>
#include <optional>

namespace Nuvra::Platform {

namespace {

// The resource format's version without modification times.
constexpr quint32 ResourceVersion = 1;
constexpr quint16 ResourceFolderFlag = 0x02;
constexpr quint16 ResourceLanguageC = 1;
constexpr int ResourceHeaderBytes = 20;
const QString ResourceFileName = QStringLiteral("settings.ini");

void appendBig32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendBig16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

// The hash by which the resource tree finds a name.
quint32 resourceNameHash(QStringView name)
{
    quint32 hash = 0;
    for (const QChar c : name) {
        hash = (hash << 4) + c.unicode();
        hash ^= (hash & 0xf0000000) >> 23;
        hash &= 0x0fffffff;
    }
    return hash;
}

// A resource tree of one folder holding one file with text: Qt's reader reads it from memory.
QByteArray resourceOf(const QByteArray& text)
{
    QByteArray tree;
    // The root folder: one child, node 1.
    appendBig32(tree, 0);
    appendBig16(tree, ResourceFolderFlag);
    appendBig32(tree, 1);
    appendBig32(tree, 1);
    // The file: any territory, the C language, its data at offset 0.
    appendBig32(tree, 0);
    appendBig16(tree, 0);
    appendBig16(tree, 0);
    appendBig16(tree, ResourceLanguageC);
    appendBig32(tree, 0);
    QByteArray names;
    appendBig16(names, quint16(ResourceFileName.size()));
    appendBig32(names, resourceNameHash(ResourceFileName));
    for (const QChar c : ResourceFileName)
        appendBig16(names, c.unicode());
    QByteArray out("qres");
    appendBig32(out, ResourceVersion);
    const quint32 treeAt = ResourceHeaderBytes;
    const quint32 namesAt = treeAt + quint32(tree.size());
    const quint32 dataAt = namesAt + quint32(names.size());
    appendBig32(out, treeAt);
    appendBig32(out, dataAt);
    appendBig32(out, namesAt);
    out += tree;
    out += names;
    appendBig32(out, quint32(text.size()));
    out += text;
    return out;
}

constexpr char HexDigits[] = "0123456789ABCDEF";
constexpr char16_t ByteOrderMarkChar = 0xFEFF;

} // namespace

void AppendIniKey(const QString& key, QByteArray& out)
{
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
            || c == u'-' || c == u'.') {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += HexDigits[c / 16];
            out += HexDigits[c % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += HexDigits[(c >> shift) & 0xF];
        }
    }
}

namespace {

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// One value's text: quoted where it holds a separator or starts or ends with a space; text that
// holds raw bytes (@ByteArray, @Variant, @DateTime) keeps each byte apart instead of UTF-8.
void escapeString(const QString& text, QByteArray& out)
{
    const bool utf8 = !(text.startsWith(QLatin1String("@ByteArray(")) || text.startsWith(QLatin1String("@Variant("))
        || text.startsWith(QLatin1String("@DateTime(")));
    const qsizetype start = out.size();
    bool quote = false;
    bool hexBefore = false; // a \x escape that a following hex digit would extend
    QStringEncoder encoder(QStringConverter::Utf8);
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u';' || c == u',' || c == u'=')
            quote = true;
        if (hexBefore && isHexDigit(c)) {
            out += "\\x" + QByteArray::number(uint(c), 16);
            continue;
        }
        hexBefore = false;
        if (utf8 && c == ByteOrderMarkChar) {
            // Qt's reader drops a byte order mark that starts a run of UTF-8 in a value.
            out += "\\xfeff";
            hexBefore = true;
            continue;
        }
        switch (c) {
        case u'\0':
            out += "\\0";
            hexBefore = true;
            break;
        case u'\a':
            out += "\\a";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\v':
            out += "\\v";
            break;
        case u'"':
        case u'\\':
            out += '\\';
            out += char(c);
            break;
        default:
            if (c <= 0x1F || (c >= 0x7F && !utf8)) {
                out += "\\x" + QByteArray::number(uint(c), 16);
                hexBefore = true;
            } else if (utf8) {
                out += encoder.encode(QStringView(&qc, 1));
            } else {
                out += char(c);
            }
        }
    }
    if (quote || (start < out.size() && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// The stream form of value, when the reader reads it back.
std::optional<QString> streamed(const QVariant& value, const char* prefix, QDataStream::Version version)
{
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(version);
        stream << value;
    }
    if (CheckStreamedVariant(bytes, version) != StreamedValue::Fits)
        return std::nullopt;
    return QLatin1String(prefix) + QLatin1String(bytes.constData(), bytes.size()) + QLatin1Char(')');
}

// A value's text before escapes; none for a value of a kind the reader does not read.
std::optional<QString> valueText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return QLatin1String("@ByteArray(") + QLatin1String(bytes.constData(), bytes.size()) + QLatin1Char(')');
    }
    case QMetaType::QKeySequence:
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double: {
        QString text = value.toString();
        if (text.contains(QChar::Null))
            return QLatin1String("@String(") + text + QLatin1Char(')');
        if (text.startsWith(QLatin1Char('@')))
            text.prepend(QLatin1Char('@'));
        return text;
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QString::asprintf("@Size(%d %d)", s.width(), s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QString::asprintf("@Point(%d %d)", p.x(), p.y());
    }
    case QMetaType::QDateTime:
        return streamed(value, "@DateTime(", QDataStream::Qt_5_6);
    default:
        return streamed(value, "@Variant(", QDataStream::Qt_4_0);
    }
}

// Whether Qt's reader decodes the item from stream data, and what the check finds of that data.
StreamedValue typedItem(const QString& item)
{
    if (!item.endsWith(QLatin1Char(')')))
        return StreamedValue::Fits;
    const QLatin1String variant("@Variant(");
    const QLatin1String dateTime("@DateTime(");
    if (item.startsWith(variant))
        return CheckStreamedVariant(QStringView(item).sliced(variant.size()).toLatin1(), QDataStream::Qt_4_0);
    if (item.startsWith(dateTime))
        return CheckStreamedVariant(QStringView(item).sliced(dateTime.size()).toLatin1(), QDataStream::Qt_5_6);
    return StreamedValue::Fits;
}

// The text without the settings whose typed data is not handed to Qt's reader; the keys of those
// whose data does not fit go into refused.
QByteArray withoutUnfitValues(const QByteArray& text, QStringList* refused)
{
    QByteArray kept;
    qsizetype keptUpTo = 0;
    ForEachIniLine(
        text,
        [&](const IniLine& line) {
            bool read = true;
            bool fits = true;
            for (const QString& item : line.items) {
                const StreamedValue found = typedItem(item);
                read = read && found == StreamedValue::Fits;
                fits = fits && found != StreamedValue::DoesNotFit;
            }
            if (read)
                return;
            kept += QByteArrayView(text).sliced(keptUpTo, line.start - keptUpTo);
            keptUpTo = line.start + line.length;
            if (refused && !fits)
                *refused << line.key;
        },
        true);
    if (keptUpTo == 0)
        return text;
    kept += QByteArrayView(text).sliced(keptUpTo);
    return kept;
}

} // namespace

bool AppendIniValue(const QVariant& value, QByteArray& out)
{
    const int type = value.metaType().id();
    if (type != QMetaType::QStringList && !(type == QMetaType::QVariantList && value.toList().size() != 1)) {
        const std::optional<QString> text = valueText(value);
        if (!text)
            return false;
        escapeString(*text, out);
        return true;
    }
    const QVariantList items = value.toList();
    if (items.isEmpty()) {
        // What an empty list reads back as.
        out += "@Invalid()";
        return true;
    }
    QByteArray line;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i != 0)
            line += ", ";
        const std::optional<QString> text = valueText(items[i]);
        if (!text)
            return false;
        escapeString(*text, line);
    }
    out += line;
    return true;
}

QByteArray IniSectionHeader(const QString& name)
{
    QByteArray escaped;
    AppendIniKey(name, escaped);
    if (escaped.isEmpty())
        return "[]";
    if (escaped.compare("general", Qt::CaseInsensitive) == 0)
        return "[%" + escaped + ']'; // in its own case: Qt's reader keeps the case after '%'
    return '[' + escaped + ']';
}

bool ReadIniText(const QByteArray& text, QMap<QString, QVariant>& values, QStringList* refused)
{
    std::optional<IniQuickRead> quick = QuickReadIniText(text);
    if (!quick)
        return ReadIniTextByQt(text, values, refused);
    QMap<QString, QVariant> rest;
    QStringList restRefused;
    // Lines that read as no INI text alone mean that the text was not as plain as it looked.
    if (!ReadIniTextByQt(quick->rest, rest, &restRefused))
        return ReadIniTextByQt(text, values, refused);
    std::map<QString, QVariant>& read = quick->settings;
    for (const QString& key : std::as_const(quick->restKeys))
        if (!rest.contains(key))
            read.erase(key); // typed data left out
    for (auto it = rest.cbegin(); it != rest.cend(); ++it)
        read.insert_or_assign(it.key(), *it);
    // The values there before under the text's: each is sought from beside the one before.
    auto hint = read.begin();
    for (auto& [key, value] : std::move(values).toStdMap())
        hint = std::next(read.emplace_hint(hint, std::move(key), std::move(value)));
    values = QMap<QString, QVariant>(std::move(read));
    if (refused)
        *refused += restRefused;
    return true;
}

bool ReadIniTextByQt(const QByteArray& whole, QMap<QString, QVariant>& values, QStringList* refused)
{
    if (whole.isEmpty())
        return true;
    const QByteArray text = withoutUnfitValues(whole, refused);
    // Each read gets a root of its own: Qt keeps what it read of a name for a later store on it.
    static std::atomic<quint64> reads { 0 };
    const QString root = QStringLiteral("/nuvra-settings-read/%1").arg(reads.fetch_add(1));
    const QByteArray resource = resourceOf(text);
    const auto* data = reinterpret_cast<const uchar*>(resource.constData());
    if (!QResource::registerResource(data, root))
        qFatal("In-memory settings text could not be lent to Qt's reader");
    bool wellFormed = true;
    {
        const QSettings in(QLatin1Char(':') + root + QLatin1Char('/') + ResourceFileName, QSettings::IniFormat);
        // Listing every key parses every section: only then has each format error been found.
        for (const QString& key : in.allKeys()) {
            // Qt's reader can list a key that its stores never hold (an empty part, as from a line
            // "[a/b]" and a key of spaces): it takes the form a store's setValue would give it.
            const QString normal = key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
            if (!normal.isEmpty())
                values.insert(normal, in.value(key));
        }
        wellFormed = in.status() != QSettings::FormatError;
    }
    QResource::unregisterResource(data, root);
    return wellFormed;
}

QByteArray WriteIniText(const QMap<QString, QVariant>& values, QStringList* unwritten)
{
    // Section name -> keys inside it, both in the order of their names; the keys without a group
    // come first, under [General].
    QMap<QString, QMap<QString, QVariant>> sections;
    QMap<QString, QVariant> general;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        if (slash < 0)
            general.insert(it.key(), *it);
        else
            sections[it.key().left(slash)].insert(it.key().mid(slash + 1), *it);
    }
    QByteArray out;
    bool first = true;
    QString sectionName;
    const auto writeSection = [&](const QByteArray& header, const QMap<QString, QVariant>& keys) {
        if (!first)
            out += '\n';
        first = false;
        out += header;
        out += '\n';
        for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
            QByteArray line;
            AppendIniKey(it.key(), line);
            line += '=';
            if (!AppendIniValue(*it, line)) {
                if (unwritten)
                    *unwritten << (header == "[General]" ? it.key() : sectionName + QLatin1Char('/') + it.key());
                continue;
            }
            out += line;
            out += '\n';
        }
    };
    if (!general.isEmpty())
        writeSection("[General]", general);
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        sectionName = it.key();
        writeSection(IniSectionHeader(it.key()), *it);
    }
    return out;
}

} // namespace Nuvra::Platform
