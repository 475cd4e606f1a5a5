#include "platform/initext.h"

#include "platform/inilines.h"
#include "platform/streamedvariant.h"

#include <QtCore/QDataStream>
#include <QtCore/QDateTime>
#include <QtCore/QIODevice>
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSettings>
#include <QtCore/QSize>
#include <QtCore/QStringEncoder>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryFile>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

namespace Nuvra::Platform {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";
constexpr char16_t ByteOrderMarkChar = 0xFEFF;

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
        if (hexBefore && c < 0x80 && std::isxdigit(c)) {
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
        const qsizetype letter = c != 0 && c < 0x20 ? QByteArrayView("\a\b\f\n\r\t\v").indexOf(char(c)) : -1;
        if (c == u'\0') {
            out += "\\0";
            hexBefore = true;
        } else if (letter >= 0 || c == u'"' || c == u'\\') {
            out += '\\';
            out += letter >= 0 ? "abfnrtv"[letter] : char(c);
        } else if (c <= 0x1F || (c >= 0x7F && !utf8)) {
            out += "\\x" + QByteArray::number(uint(c), 16);
            hexBefore = true;
        } else if (utf8) {
            out += encoder.encode(QStringView(&qc, 1));
        } else {
            out += char(c);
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

// The stream data of an item that Qt's reader decodes from it (@Variant, @DateTime), with the
// stream's version.
std::optional<std::pair<QByteArray, QDataStream::Version>> streamData(const QString& item)
{
    if (!item.endsWith(QLatin1Char(')')))
        return std::nullopt;
    if (item.startsWith(QLatin1String("@Variant(")))
        return std::pair(QStringView(item).sliced(9).toLatin1(), QDataStream::Qt_4_0);
    if (item.startsWith(QLatin1String("@DateTime(")))
        return std::pair(QStringView(item).sliced(10).toLatin1(), QDataStream::Qt_5_6);
    return std::nullopt;
}

// Qt's reading of one item: typed data decoded, "@@" for a text that starts with '@'.
QVariant itemValue(const QString& item)
{
    if (!item.startsWith(QLatin1Char('@')))
        return item;
    if (item.endsWith(QLatin1Char(')'))) {
        const auto numbers = [&](qsizetype open) {
            // As Qt splits them: at each space and at each ')'.
            QList<int> found;
            QString part;
            for (qsizetype i = open + 1; i < item.size(); ++i) {
                const QChar c = item[i];
                if (c == QLatin1Char(')') || c == QLatin1Char(' ')) {
                    found << part.toInt();
                    if (c == QLatin1Char(' '))
                        part.clear();
                } else {
                    part += c;
                }
            }
            return found;
        };
        if (item.startsWith(QLatin1String("@ByteArray(")))
            return QStringView(item).sliced(11).chopped(1).toLatin1();
        if (item.startsWith(QLatin1String("@String(")))
            return QStringView(item).sliced(8).chopped(1).toString();
        if (auto data = streamData(item)) {
            QDataStream stream(&data->first, QIODevice::ReadOnly);
            stream.setVersion(data->second);
            QVariant value;
            stream >> value;
            return value;
        }
        if (item.startsWith(QLatin1String("@Rect("))) {
            if (const QList<int> n = numbers(5); n.size() == 4)
                return QRect(n[0], n[1], n[2], n[3]);
        } else if (item.startsWith(QLatin1String("@Size("))) {
            if (const QList<int> n = numbers(5); n.size() == 2)
                return QSize(n[0], n[1]);
        } else if (item.startsWith(QLatin1String("@Point("))) {
            if (const QList<int> n = numbers(6); n.size() == 2)
                return QPoint(n[0], n[1]);
        } else if (item == QLatin1String("@Invalid()")) {
            return QVariant();
        }
    }
    if (item.startsWith(QLatin1String("@@")))
        return item.sliced(1);
    return item;
}

// Qt's reading of a value's items: a list when it has more than one. Its first item is never a
// null text, the later empty ones are.
QVariant valueOf(QStringList items)
{
    if (items.front().isNull())
        items.front() = QString::fromLatin1("", 0);
    if (items.size() == 1)
        return itemValue(items.front());
    for (QString& item : items) {
        if (!item.startsWith(QLatin1Char('@')))
            continue;
        if (item.size() < 2 || item[1] != QLatin1Char('@')) {
            QVariantList list;
            for (const QString& each : std::as_const(items))
                list << itemValue(each);
            return list;
        }
        item.remove(0, 1);
    }
    return items;
}

// The one text item of a value's text that holds no ',', no escape and no quote, as Qt's reader
// gives it; none where the full unescaping is needed or the item is typed.
std::optional<QString> plainItem(QByteArrayView value)
{
    for (const char c : value)
        if (uchar(c) >= 0x80 || c == '\\' || c == '"' || c == ',')
            return std::nullopt;
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && (value[begin] == ' ' || value[begin] == '\t'))
        ++begin;
    while (end > begin && (value[end - 1] == ' ' || value[end - 1] == '\t'))
        --end;
    if (begin < end && value[begin] == '@')
        return std::nullopt;
    // Qt's reader gives an empty text, never a null one.
    return QString::fromLatin1(value.sliced(begin, end - begin).data(), end - begin);
}

// INI text read as Qt's store reads it: the sections in the order of their names, each section's
// lines in the order of the text, a later line of a key over an earlier one; the typed data that
// does not fit its bytes, or is of a kind not read here, left out.
class IniReader
{
public:
    explicit IniReader(QByteArrayView text)
        : m_text(text)
    {
    }

    bool read(QStringList* refused)
    {
        bool wellFormed = true;
        IniLineScanner scanner(m_text);
        IniLineScanner::Line line;
        // Qt's reader keeps a byte order mark in the text before the first header: it is a line of
        // no setting unless it leads the first line's key.
        bool first = m_text.startsWith("\xef\xbb\xbf");
        while (scanner.next(line)) {
            if (std::exchange(first, false) && (line.kind != IniLineScanner::Kind::Setting || line.start != 0))
                wellFormed = false;
            const QByteArrayView bytes = m_text.sliced(line.start, line.length);
            if (line.kind == IniLineScanner::Kind::Header) {
                wellFormed = wellFormed && bytes.contains(']');
                m_prefix = IniSectionPrefix(bytes);
                continue;
            }
            if (line.kind == IniLineScanner::Kind::NoSetting) {
                wellFormed = false;
                continue;
            }
            const QString name = IniKeyName(bytes.first(line.keyLength));
            const QByteArrayView valueText = bytes.sliced(line.keyLength + 1);
            QVariant value;
            if (std::optional<QString> item
                = valueText == m_lastText && !m_lastText.isNull() ? m_lastItem : plainItem(valueText)) {
                m_lastText = valueText;
                m_lastItem = *item;
                value = std::move(*item);
            } else {
                const QStringList items = IniValueItems(valueText);
                StreamedValue worst = StreamedValue::Fits;
                // The worst of the items, by the order of the enumeration.
                for (const QString& each : items)
                    if (const auto data = streamData(each))
                        worst = std::max(worst, CheckStreamedVariant(data->first, data->second));
                if (worst != StreamedValue::Fits) {
                    if (refused && worst == StreamedValue::DoesNotFit)
                        *refused << m_prefix + name;
                    m_leftOut.emplace_back(line.start, line.length);
                    continue;
                }
                value = valueOf(items);
            }
            QString key = m_prefix + name;
            const bool elsewhere = naturalSection(key) != m_prefix;
            take(std::move(key), elsewhere, std::move(value));
        }
        return wellFormed && !first;
    }

    // The values read over those in values, by the keys Qt's stores give them.
    void into(QMap<QString, QVariant>& values)
    {
        const bool plain = std::all_of(m_read.cbegin(), m_read.cend(),
            [](const auto& read) { return !read.first.isEmpty() && NormalSettingsKey(read.first) == read.first; });
        if (plain && values.isEmpty()) {
            values = QMap<QString, QVariant>(std::move(m_read));
            return;
        }
        for (const auto& [key, value] : m_read) {
            // A key Qt's reader lists under another name than its store looks up: the store finds
            // the value of the name it looks up, if any.
            const QString normal = NormalSettingsKey(key);
            if (normal.isEmpty())
                continue;
            const auto found = normal == key ? m_read.find(key) : m_read.find(normal);
            values.insert(normal, found == m_read.end() ? QVariant() : found->second);
        }
    }

    // The text without the lines left out, for Qt's reader.
    QByteArray withoutLeftOut() const
    {
        QByteArray kept;
        qsizetype from = 0;
        for (const auto& [start, length] : m_leftOut) {
            kept += m_text.sliced(from, start - from);
            from = start + length;
        }
        kept += m_text.sliced(from);
        return kept;
    }

private:
    // Of a key given more than once, Qt's reader keeps the line in the section whose name sorts
    // last, the later line within one. A line that stands elsewhere than its key's first part says
    // has its section kept, as the one to compare with a later line of the key.
    void take(QString key, bool elsewhere, QVariant value)
    {
        const auto after = m_last == m_read.end() ? m_last : std::next(m_last);
        const std::size_t before = m_read.size();
        const auto there = m_read.emplace_hint(after, key, QVariant());
        if (m_read.size() > before || !(m_prefix < sectionOf(key))) {
            there->second = std::move(value);
            if (elsewhere)
                m_sections.insert_or_assign(key, m_prefix);
            else
                m_sections.erase(key);
        }
        m_last = there;
    }

    // The section a key's line stands in when it is in the one its first part names.
    static QStringView naturalSection(const QString& key)
    {
        return QStringView(key).first(key.indexOf(QLatin1Char('/')) + 1);
    }

    QString sectionOf(const QString& key) const
    {
        if (const auto kept = m_sections.find(key); kept != m_sections.end())
            return kept->second;
        return naturalSection(key).toString();
    }

    QByteArrayView m_text;
    QString m_prefix;
    std::map<QString, QVariant> m_read;
    std::map<QString, QVariant>::iterator m_last = m_read.end();
    std::map<QString, QString> m_sections;
    QByteArrayView m_lastText;
    QString m_lastItem;
    std::vector<std::pair<qsizetype, qsizetype>> m_leftOut;
};

} // namespace

QString NormalSettingsKey(const QString& key)
{
    if (!key.startsWith(QLatin1Char('/')) && !key.endsWith(QLatin1Char('/')) && !key.contains(QLatin1String("//")))
        return key;
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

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

bool AppendIniValue(const QVariant& value, QByteArray& out)
{
    const int type = value.metaType().id();
    const bool list = type == QMetaType::QStringList || (type == QMetaType::QVariantList && value.toList().size() != 1);
    const QVariantList items = list ? value.toList() : QVariantList { value };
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
    IniReader reader(text);
    const bool wellFormed = reader.read(refused);
    reader.into(values);
    return wellFormed;
}

bool ReadIniTextByQt(const QByteArray& whole, QMap<QString, QVariant>& values, QStringList* refused)
{
    if (whole.isEmpty())
        return true;
    // A file of its own, never a settings file: Qt keeps what it read of a name for a later store on it.
    QTemporaryFile file;
    // What does not fit its bytes is not handed to Qt's reader.
    IniReader unfit(whole);
    unfit.read(refused);
    const QByteArray text = unfit.withoutLeftOut();
    if (!file.open() || file.write(text) != text.size() || !file.flush())
        qFatal("Settings text could not be handed to Qt's reader");
    const QSettings in(file.fileName(), QSettings::IniFormat);
    // Listing every key parses every section: only then has each format error been found.
    for (const QString& key : in.allKeys()) {
        // Qt's reader can list a key that its stores never hold (an empty part, as from a line
        // "[a/b]" and a key of spaces): it takes the form a store's setValue would give it.
        const QString normal = NormalSettingsKey(key);
        if (!normal.isEmpty())
            values.insert(normal, in.value(key));
    }
    return in.status() != QSettings::FormatError;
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
    const auto writeSection
        = [&](const QByteArray& header, const QString& prefix, const QMap<QString, QVariant>& keys) {
              if (!out.isEmpty())
                  out += '\n';
              out += header;
              out += '\n';
              for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
                  QByteArray line;
                  AppendIniKey(it.key(), line);
                  line += '=';
                  if (!AppendIniValue(*it, line)) {
                      if (unwritten)
                          *unwritten << prefix + it.key();
                      continue;
                  }
                  out += line;
                  out += '\n';
              }
          };
    if (!general.isEmpty())
        writeSection("[General]", QString(), general);
    for (auto it = sections.cbegin(); it != sections.cend(); ++it)
        writeSection(IniSectionHeader(it.key()), it.key() + QLatin1Char('/'), *it);
    return out;
}

} // namespace Nuvra::Platform
