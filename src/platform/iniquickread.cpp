#include "platform/iniquickread.h"

#include "platform/inilines.h"

#include <algorithm>

namespace Nuvra::Platform {

namespace {

constexpr QByteArrayView QuickByteOrderMark("\xef\xbb\xbf");
// The keys before any header; no line written into the rest yet.
constexpr qsizetype BeforeAnyHeader = -1;
constexpr qsizetype NothingWritten = -2;

struct QuickEntry
{
    QString key;
    QVariant value;
    bool rest = false; // its line went into the rest: its value comes from Qt's reader
};

// The one text item of a value whose raw text holds no ',', as the reader unescapes it; none when
// the value is typed (starts with '@') and so needs the reader.
std::optional<QString> plainItem(QByteArrayView value)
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
    return items.front();
}

// Whether Qt's store looks a key up under the name its reader gives it.
bool storeNamesAlike(const QString& key)
{
    return !key.isEmpty() && !key.startsWith(QLatin1Char('/')) && !key.endsWith(QLatin1Char('/'))
        && !key.contains(QLatin1String("//"));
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
        return finish();
    }

private:
    bool header(const IniLineScanner::Line& line)
    {
        const QByteArrayView bytes = m_text.sliced(line.start, line.length);
        if (!bytes.contains(']'))
            return false;
        m_prefix = IniSectionPrefix(bytes);
        m_header = line.start;
        m_headerLength = line.length;
        return true;
    }

    bool setting(const IniLineScanner::Line& line)
    {
        const QByteArrayView bytes = m_text.sliced(line.start, line.length);
        QuickEntry entry;
        entry.key = m_prefix + IniKeyName(bytes.first(line.keyLength));
        if (!storeNamesAlike(entry.key))
            return false;
        const QByteArrayView value = bytes.sliced(line.keyLength + 1);
        std::optional<QString> item;
        if (!value.contains(','))
            item = plainItem(value);
        if (item) {
            entry.value = QVariant(std::move(*item));
        } else {
            entry.rest = true;
            appendRest(bytes);
        }
        m_sorted = m_sorted && (m_entries.isEmpty() || m_entries.back().key < entry.key);
        m_entries.push_back(std::move(entry));
        return true;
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

    std::optional<IniQuickRead> finish()
    {
        if (!m_sorted) {
            std::stable_sort(m_entries.begin(), m_entries.end(),
                [](const QuickEntry& a, const QuickEntry& b) { return a.key < b.key; });
            for (qsizetype i = 1; i < m_entries.size(); ++i)
                if (m_entries[i - 1].key == m_entries[i].key)
                    return std::nullopt;
        }
        IniQuickRead read;
        read.plain.reserve(m_entries.size());
        for (QuickEntry& entry : m_entries)
            if (!entry.rest)
                read.plain.emplace_back(std::move(entry.key), std::move(entry.value));
        read.rest = std::move(m_rest);
        return read;
    }

    QByteArrayView m_text;
    QString m_prefix;
    qsizetype m_header = BeforeAnyHeader;
    qsizetype m_headerLength = 0;
    qsizetype m_restSection = NothingWritten;
    QByteArray m_rest;
    QList<QuickEntry> m_entries;
    bool m_sorted = true;
};

} // namespace

std::optional<IniQuickRead> QuickReadIniText(QByteArrayView text)
{
    return QuickReader(text).read();
}

} // namespace Nuvra::Platform
