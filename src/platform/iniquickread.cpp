#include "platform/iniquickread.h"

#include "platform/inilines.h"

namespace Nuvra::Platform {

namespace {

constexpr QByteArrayView QuickByteOrderMark("\xef\xbb\xbf");
// The keys before any header; no line written into the rest yet.
constexpr qsizetype BeforeAnyHeader = -1;
constexpr qsizetype NothingWritten = -2;

// The one text item of a value whose raw text holds no ',', as the reader unescapes it; none when
// the value is typed (starts with '@') and so needs the reader.
std::optional<QString> textItem(QByteArrayView value)
{
    bool simple = true;
    for (const char c : value)
        simple = simple && uchar(c) < 0x80 && c != '\\' && c != '"';
    if (simple) {
        qsizetype begin = 0;
        qsizetype end = value.size();
        while (begin < end && (value[begin] == ' ' || value[begin] == '\t'))
            ++begin;
        while (end > begin && (value[end - 1] == ' ' || value[end - 1] == '\t'))
            --end;
        if (begin < end && value[begin] == '@')
            return std::nullopt;
        return QString::fromLatin1(value.sliced(begin, end - begin));
    }
    const QStringList items = IniValueItems(value);
    if (items.size() != 1 || items.front().startsWith(QLatin1Char('@')))
        return std::nullopt;
    // Qt's reader gives an empty text, never a null one.
    if (items.front().isNull())
        return QString::fromLatin1("", 0);
    return items.front();
}

// Whether Qt's store looks a key up under the name its reader gives it.
bool storeNamesAlike(QStringView key)
{
    return !key.isEmpty() && !key.startsWith(QLatin1Char('/')) && !key.endsWith(QLatin1Char('/'))
        && !key.contains(u"//");
}

class QuickReader
{
public:
    explicit QuickReader(QByteArrayView text)
        : m_text(text)
    {
    }

    std::optional<IniQuickRead> read()
    {
        if (m_text.startsWith(QuickByteOrderMark))
            return std::nullopt;
        IniLineScanner scanner(m_text);
        IniLineScanner::Line line;
        while (scanner.next(line)) {
            if (line.open || line.kind == IniLineScanner::Kind::NoSetting)
                return std::nullopt;
            if (line.kind == IniLineScanner::Kind::Header) {
                if (!header(line))
                    return std::nullopt;
            } else if (!setting(line)) {
                return std::nullopt;
            }
        }
        m_read.rest = std::move(m_rest);
        return std::move(m_read);
    }

private:
    bool header(const IniLineScanner::Line& line)
    {
        const QByteArrayView bytes = m_text.sliced(line.start, line.length);
        if (!bytes.contains(']'))
            return false;
        m_prefix = IniSectionPrefix(bytes);
        m_prefixAlike = m_prefix.isEmpty() || storeNamesAlike(QStringView(m_prefix).chopped(1));
        m_header = line.start;
        m_headerLength = line.length;
        return true;
    }

    bool setting(const IniLineScanner::Line& line)
    {
        const QByteArrayView bytes = m_text.sliced(line.start, line.length);
        std::optional<QString> key = keyOf(bytes.first(line.keyLength));
        if (!key)
            return false;
        const QByteArrayView value = bytes.sliced(line.keyLength + 1);
        std::optional<QString> item;
        if (!value.contains(','))
            item = plainItem(value);
        // A line that ends in an escaped line end would take in the line put after it in the
        // rest ("\\\r" before "\n" is one escape): the whole text goes to the reader.
        if (!item && (bytes.endsWith('\r') || bytes.endsWith('\n')))
            return false;
        const std::size_t before = m_read.settings.size();
        // The keys of a section come in order, but a section need not sort after the ones before
        // it ([General] first): each key goes in after the one before.
        const auto after = m_last == m_read.settings.end() ? m_last : std::next(m_last);
        if (item) {
            m_last = m_read.settings.emplace_hint(after, std::move(*key), QVariant(std::move(*item)));
        } else {
            m_read.restKeys << *key;
            m_last = m_read.settings.emplace_hint(after, std::move(*key), QVariant());
            appendRest(bytes);
        }
        // A key given twice: Qt's reader picks one by the order of its sections' names.
        return m_read.settings.size() > before;
    }

    // The key of a setting's key text in the section; none where Qt's store would name it otherwise.
    std::optional<QString> keyOf(QByteArrayView keyText) const
    {
        const QByteArrayView name = keyText.trimmed();
        bool plain = m_prefixAlike && !name.isEmpty();
        for (const char c : name)
            plain = plain && uchar(c) < 0x80 && c != '\\' && c != '%' && c != '/';
        if (plain)
            return m_prefix + QLatin1StringView(name);
        QString key = m_prefix + IniKeyName(keyText);
        if (!storeNamesAlike(key))
            return std::nullopt;
        return key;
    }

    // The one text item of a plain value; texts alike share one copy.
    std::optional<QString> plainItem(QByteArrayView value)
    {
        if (value == m_lastValueText && !m_lastValueText.isNull())
            return m_lastValue;
        std::optional<QString> item = textItem(value);
        if (item) {
            m_lastValueText = value;
            m_lastValue = *item;
        }
        return item;
    }

    // A line into the rest, after its section's header where the rest is in another section (the
    // lines before any header can only come first).
    void appendRest(QByteArrayView bytes)
    {
        if (m_restSection != m_header) {
            if (m_header != BeforeAnyHeader) {
                m_rest += m_text.sliced(m_header, m_headerLength);
                m_rest += '\n';
            }
            m_restSection = m_header;
        }
        m_rest += bytes;
        m_rest += '\n';
    }

    QByteArrayView m_text;
    QString m_prefix;
    qsizetype m_header = BeforeAnyHeader;
    qsizetype m_headerLength = 0;
    qsizetype m_restSection = NothingWritten;
    bool m_prefixAlike = true;
    QByteArray m_rest;
    IniQuickRead m_read;
    std::map<QString, QVariant>::iterator m_last = m_read.settings.end(); // the key put in last
    QByteArrayView m_lastValueText;
    QString m_lastValue;
};

} // namespace

std::optional<IniQuickRead> QuickReadIniText(QByteArrayView text)
{
    return QuickReader(text).read();
}

} // namespace Nuvra::Platform
