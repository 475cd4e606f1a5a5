#include "platform/inilines.h"

#include <QtCore/QStringDecoder>

namespace Nuvra::Platform {

namespace {

constexpr QByteArrayView ByteOrderMark("\xef\xbb\xbf");

bool isLineSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool endsRun(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int octalDigitValue(char c)
{
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

// What a one-letter escape stands for; 0 for none.
char letterEscape(char c)
{
    if (const qsizetype letter = QByteArrayView("abfnrtv").indexOf(c); letter >= 0)
        return "\a\b\f\n\r\t\v"[letter];
    return c == '"' || c == '?' || c == '\'' || c == '\\' ? c : 0;
}

// The next logical line from at on: leading space passed over, comment lines taken in, newlines
// inside quotes and escaped ones kept; it ends before a newline or a ';' outside quotes. Its
// keyLength is that before its first '=' outside quotes (-1: none), its kind not set.
bool nextLine(QByteArrayView data, qsizetype& at, IniLineScanner::Line& line)
{
    const qsizetype size = data.size();
    bool inQuotes = false;
    bool escapeOpen = false;
    qsizetype equals = -1;
    line.start = at;
    while (line.start < size && isLineSpace(data[line.start]))
        ++line.start;
    qsizetype i = line.start;
    while (i < size) {
        const char c = data[i++];
        if (!endsRun(c))
            continue;
        if (c == '=') {
            if (!inQuotes && equals < 0)
                equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i == size)
                escapeOpen = true;
            if (i < size) {
                const char escaped = data[i++];
                if (i < size) {
                    const char next = data[i];
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
                // An escaped line end at the end goes on into whatever follows.
                if (i == size && (escaped == '\n' || escaped == '\r'))
                    escapeOpen = true;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (i == line.start + 1) { // a comment line
            while (i < size && data[i] != '\n' && data[i] != '\r')
                ++i;
            while (i < size && isLineSpace(data[i]))
                ++i;
            line.start = i;
        } else if (!inQuotes) {
            --i;
            break;
        }
    }
    at = i;
    line.length = i - line.start;
    line.keyLength = equals < 0 ? -1 : equals - line.start;
    line.open = inQuotes || escapeOpen;
    return line.length > 0;
}

// A key's text: '\' stands for '/', %XX and %UXXXX for a character.
// Most keys hold no escape and no byte outside ASCII: their text is their name.
bool plainKey(QByteArrayView key)
{
    bool plain = true;
    for (const char c : key)
        plain = plain && uchar(c) < 0x80 && c != '\\' && c != '%';
    return plain;
}

QString unescapedKey(QByteArrayView key)
{
    if (plainKey(key))
        return QString::fromLatin1(key);
    const QString decoded = QString::fromUtf8(key);
    QString result;
    for (qsizetype i = 0; i < decoded.size();) {
        const QChar c = decoded[i];
        if (c == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == decoded.size() - 1) {
            result += c;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (decoded[first] == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code = first + digits <= decoded.size()
            ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16)
            : ushort(0);
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

// Trailing spaces and tabs off text, down to limit.
void chopSpaces(QString& text, qsizetype limit)
{
    qsizetype end = text.size();
    while (end > limit && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    text.truncate(end);
}

// Unescapes a value's text: quotes, escapes, and the items of a list between commas outside
// quotes; the UTF-8 between them decoded as one stream. Spaces around an unquoted item go.
class ValueText
{
public:
    explicit ValueText(QByteArrayView text)
        : m_text(text)
    {
    }

    QStringList items()
    {
        skipSpaces();
        while (m_at < m_text.size())
            if (!step())
                return finish(false);
        return finish(true);
    }

private:
    void skipSpaces()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t'))
            ++m_at;
        m_chopFrom = m_item.size();
    }

    // One part of the value; false when the text ends inside an escape.
    bool step()
    {
        const char c = m_text[m_at];
        if (c == '\\')
            return escape();
        if (c == '"') {
            ++m_at;
            m_quoted = true;
            m_inQuotes = !m_inQuotes;
            if (!m_inQuotes)
                skipSpaces();
            return true;
        }
        if (c == ',' && !m_inQuotes) {
            if (!m_quoted)
                chopSpaces(m_item, m_chopFrom);
            m_list = true;
            m_items << std::exchange(m_item, QString());
            m_quoted = false;
            ++m_at;
            skipSpaces();
            return true;
        }
        qsizetype end = m_at + 1;
        while (end < m_text.size() && m_text[end] != '\\' && m_text[end] != '"' && m_text[end] != ',')
            ++end;
        m_item += m_utf8.decode(m_text.sliced(m_at, end - m_at));
        m_at = end;
        return true;
    }

    bool escape()
    {
        if (++m_at >= m_text.size())
            return false;
        const char c = m_text[m_at++];
        if (const char plain = letterEscape(c)) {
            m_item += QLatin1Char(plain);
            m_chopFrom = m_item.size();
            return true;
        }
        if (c == 'x') {
            if (m_at >= m_text.size())
                return false;
            if (hexDigitValue(m_text[m_at]) >= 0)
                return number(4, hexDigitValue, 0);
        } else if (octalDigitValue(c) >= 0) {
            return number(3, octalDigitValue, char16_t(octalDigitValue(c)));
        } else if ((c == '\n' || c == '\r') && m_at < m_text.size()) {
            const char next = m_text[m_at];
            if ((next == '\n' || next == '\r') && next != c)
                ++m_at;
        }
        // Any other escaped character is left out.
        m_chopFrom = m_item.size();
        return true;
    }

    // The digits of a numeric escape, as many as follow, into one UTF-16 unit.
    bool number(int bitsPerDigit, int (*digit)(char), char16_t value)
    {
        while (m_at < m_text.size() && digit(m_text[m_at]) >= 0)
            value = char16_t((value << bitsPerDigit) + digit(m_text[m_at++]));
        m_item += QChar(value);
        if (m_at >= m_text.size())
            return false;
        m_chopFrom = m_item.size();
        return true;
    }

    // The items; a value that ends inside an escape keeps its trailing spaces.
    QStringList finish(bool whole)
    {
        if (whole && !m_quoted)
            chopSpaces(m_item, m_chopFrom);
        if (!m_list)
            return { m_item };
        m_items << m_item;
        return m_items;
    }

    QByteArrayView m_text;
    qsizetype m_at = 0;
    QStringDecoder m_utf8 { QStringDecoder::Utf8 };
    QString m_item;
    QStringList m_items;
    qsizetype m_chopFrom = 0;
    bool m_list = false;
    bool m_inQuotes = false;
    bool m_quoted = false;
};

// Qt's reader parses the keys before the first header from the text's very start: the byte order
// mark stays in the first line's key text, so the spaces after it are kept in the key and the
// decoder drops only that one mark (a second one is part of the key). The length of the mark and
// spaces that belong to the first line starting at `start`; 0 where something else came between.
qsizetype markLead(QByteArrayView data, qsizetype offset, qsizetype start)
{
    if (offset == 0)
        return 0;
    for (qsizetype i = 0; i < start; ++i)
        if (data[i] != ' ' && data[i] != '\t')
            return 0;
    return offset + start;
}

} // namespace

IniLineScanner::IniLineScanner(QByteArrayView text)
    : m_offset(text.startsWith(ByteOrderMark) ? ByteOrderMark.size() : 0)
{
    m_data = text.sliced(m_offset);
}

bool IniLineScanner::next(Line& line)
{
    if (!nextLine(m_data, m_at, line))
        return false;
    const bool header = m_data[line.start] == '[';
    const qsizetype lead = m_first && !header ? markLead(m_data, m_offset, line.start) : 0;
    m_first = false;
    line.kind = header ? Kind::Header : line.keyLength < 0 ? Kind::NoSetting : Kind::Setting;
    line.start = m_offset + line.start - lead;
    line.length += lead;
    line.keyLength = line.kind == Kind::Setting ? line.keyLength + lead : -1;
    return true;
}

QStringList IniValueItems(QByteArrayView valueText)
{
    return ValueText(valueText).items();
}

bool IniTextEndsOpen(QByteArrayView text, qsizetype from)
{
    bool open = false;
    qsizetype at = from;
    IniLineScanner::Line line;
    while (nextLine(text, at, line))
        open = line.open;
    return open;
}

QString IniSectionPrefix(QByteArrayView line)
{
    qsizetype close = line.indexOf(']');
    if (close < 0)
        close = line.size();
    const QByteArrayView name = line.first(close).sliced(1).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return QString();
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(name.sliced(1)) + u'/';
    return unescapedKey(name) + u'/';
}

QString IniKeyName(QByteArrayView keyText)
{
    return unescapedKey(keyText.trimmed());
}

} // namespace Nuvra::Platform
