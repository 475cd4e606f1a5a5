#include "platform/inidocument.h"

#include "platform/inilines.h"
#include "platform/initext.h"

#include <QtCore/QHashFunctions>

#include <algorithm>

namespace Nuvra::Platform {

namespace {

constexpr QByteArrayView ByteOrderMark("\xef\xbb\xbf");

quint64 hashOf(const QString& text)
{
    return quint64(qHash(text, size_t(0)));
}

// The line end that stands at `at` (none at the end of the text).
qsizetype lineEndLength(const QByteArray& text, qint64 at)
{
    if (at >= text.size())
        return 0;
    if (text[at] == '\r')
        return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    return text[at] == '\n' ? 1 : 0;
}

// Where the physical line that holds `at` ends (a comment after the line counts).
qint64 physicalLineEnd(const QByteArray& text, qint64 at)
{
    while (at < text.size() && text[at] != '\n' && text[at] != '\r')
        ++at;
    return at;
}

} // namespace

IniDocument::IniDocument(QByteArray text)
    : m_text(std::move(text))
{
    // At most a line each: the tables grow no more while they are made.
    const qsizetype lines = m_text.count('\n') + m_text.count('\r') + 1;
    m_entries.reserve(size_t(lines));
    m_byKey.reserve(size_t(lines));
    qint32 section = -1;
    QString prefix;
    IniLineScanner scanner(m_text);
    IniLineScanner::Line span;
    while (scanner.next(span)) {
        const QByteArrayView line = QByteArrayView(m_text).sliced(span.start, span.length);
        if (span.kind == IniLineScanner::Kind::Header) {
            prefix = IniSectionPrefix(line);
            section = addSection(span.start, qint32(span.length), prefix);
            continue;
        }
        // A key with an empty part (as "a//b") is one Qt's store lists but never finds: its line
        // is nobody's to change.
        const QString key
            = span.kind == IniLineScanner::Kind::Setting ? prefix + IniKeyName(line.first(span.keyLength)) : QString();
        if (key.isEmpty() || key != NormalSettingsKey(key))
            continue;
        if (section < 0)
            section = addSection(-1, 0, QString());
        addEntry(Entry { span.start, qint32(span.length), qint32(span.keyLength), section, -1 }, key);
    }
    m_endsOpen = IniTextEndsOpen(m_text);
}

qint64 IniDocument::topOfText() const
{
    // After the text's byte order mark, unless the first line's key text holds it: then before it,
    // where the mark reads as that line's own and its key stays as it was.
    if (!m_text.startsWith(ByteOrderMark))
        return 0;
    const bool markInKey = std::any_of(
        m_entries.cbegin(), m_entries.cend(), [](const Entry& entry) { return entry.start == 0 && entry.length >= 0; });
    return markInKey ? 0 : ByteOrderMark.size();
}

qint32 IniDocument::addSection(qint64 start, qint32 length, const QString& prefix)
{
    m_sections.push_back(Section { start, length, -1 });
    const auto index = qint32(m_sections.size() - 1);
    m_byPrefix.emplace(hashOf(prefix), index);
    return index;
}

void IniDocument::addEntry(const Entry& entry, const QString& key)
{
    m_entries.push_back(entry);
    const auto index = qint32(m_entries.size() - 1);
    Section& section = m_sections[entry.section];
    m_entries.back().previous = section.last;
    section.last = index;
    m_byKey.emplace(hashOf(key), index);
}

QString IniDocument::sectionPrefix(qint32 section) const
{
    const Section& s = m_sections[section];
    if (s.start < 0)
        return QString();
    return IniSectionPrefix(QByteArrayView(m_text).sliced(s.start, s.length));
}

QString IniDocument::keyOf(const Entry& entry) const
{
    const QByteArrayView keyText = QByteArrayView(m_text).sliced(entry.start, entry.keyLength);
    return NormalSettingsKey(sectionPrefix(entry.section) + IniKeyName(keyText));
}

std::vector<qint32> IniDocument::entriesOf(const QString& key) const
{
    std::vector<qint32> found;
    const auto [first, last] = m_byKey.equal_range(hashOf(key));
    for (auto it = first; it != last; ++it)
        if (m_entries[it->second].length >= 0 && keyOf(m_entries[it->second]) == key)
            found.push_back(it->second);
    std::sort(
        found.begin(), found.end(), [this](qint32 a, qint32 b) { return m_entries[a].start < m_entries[b].start; });
    return found;
}

qint32 IniDocument::sectionOf(const QString& prefix) const
{
    qint32 found = -1;
    const auto [first, last] = m_byPrefix.equal_range(hashOf(prefix));
    for (auto it = first; it != last; ++it) {
        if (sectionPrefix(it->second) != prefix)
            continue;
        if (found < 0 || m_sections[it->second].start > m_sections[found].start)
            found = it->second;
    }
    return found;
}

IniDocument::Edit IniDocument::edit(const Changes& changes, QStringList* unwritten) const
{
    Edit edit;
    std::vector<Splice>& splices = edit.m_splices;
    QSet<qint32> gone;
    const auto takeAway = [&](qint32 index) {
        const Entry& entry = m_entries[index];
        const qint64 end = entry.start + entry.length;
        splices.push_back(Splice { entry.start, entry.length + lineEndLength(m_text, end), {}, index, 0 });
        gone.insert(index);
    };
    for (const QString& key : changes.removed)
        for (const qint32 index : entriesOf(key))
            takeAway(index);
    // New keys by the section they go to, in the order of their names.
    QMap<QString, QMap<QString, QByteArray>> added;
    for (auto it = changes.set.cbegin(); it != changes.set.cend(); ++it) {
        QByteArray value;
        if (!AppendIniValue(*it, value)) {
            if (unwritten)
                *unwritten << it.key();
            continue;
        }
        const std::vector<qint32> lines = entriesOf(it.key());
        if (lines.empty()) {
            // In the section of its first part, as Qt's writer places it (none for a key of one part).
            const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
            added[it.key().left(std::max<qsizetype>(slash, 0))].insert(it.key().mid(slash + 1), value);
            continue;
        }
        // The last line is the one the reader keeps: it takes the value, the others go.
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            takeAway(lines[i]);
        const Entry& entry = m_entries[lines.back()];
        // The spaces before a comment on the line stay with it.
        const qint64 end = entry.start + entry.length;
        qint64 spaces = 0;
        while (spaces < entry.length - entry.keyLength - 1
            && (m_text[end - 1 - spaces] == ' ' || m_text[end - 1 - spaces] == '\t'))
            ++spaces;
        QByteArray line = m_text.mid(entry.start, entry.keyLength) + '=' + value + m_text.mid(end - spaces, spaces);
        // A line that took the text's last line end into itself (escaped) gives it back.
        if (end == m_text.size() && (m_text.endsWith('\n') || m_text.endsWith('\r')))
            line += m_text.back();
        splices.push_back(Splice { entry.start, entry.length, line, lines.back(), 0 });
    }
    QByteArray atEnd;
    for (auto it = added.cbegin(); it != added.cend(); ++it)
        placeAdded(it.key(), *it, gone, edit, atEnd);
    if (!atEnd.isEmpty()) {
        QByteArray lead, trail;
        qint64 endAt = m_text.size();
        placeAtEnd(lead, endAt, trail);
        splices.push_back(Splice { endAt, 0, lead + atEnd + trail, -1, 0 });
        for (Edit::Added& line : edit.m_added)
            if (line.splice < 0) {
                line.splice = qint32(splices.size() - 1);
                line.start += lead.size();
                if (line.sectionStart >= 0)
                    line.sectionStart += lead.size();
            }
    }
    build(edit);
    return edit;
}

void IniDocument::build(Edit& edit) const
{
    std::vector<Splice>& splices = edit.m_splices;
    std::vector<qint32> order(splices.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qint32(i);
    // Lines added before a replaced one at the same place (the top of the text).
    std::stable_sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
        if (splices[a].at != splices[b].at)
            return splices[a].at < splices[b].at;
        return splices[a].removed < splices[b].removed;
    });
    qint64 size = m_text.size();
    for (const Splice& splice : splices)
        size += splice.inserted.size() - splice.removed;
    edit.m_text.reserve(size);
    qint64 copied = 0;
    for (const qint32 index : order) {
        Splice& splice = splices[index];
        edit.m_text += QByteArrayView(m_text).sliced(copied, splice.at - copied);
        splice.newAt = edit.m_text.size();
        edit.m_text += splice.inserted;
        copied = splice.at + splice.removed;
    }
    edit.m_text += QByteArrayView(m_text).sliced(copied);
    for (Edit::Added& line : edit.m_added) {
        const qint64 at = splices[line.splice].newAt;
        line.start += at;
        if (line.sectionStart >= 0)
            line.sectionStart += at;
    }
    std::vector<Splice> sorted;
    sorted.reserve(splices.size());
    for (const qint32 index : order)
        sorted.push_back(std::move(splices[index]));
    splices = std::move(sorted);
}

void IniDocument::placeAdded(const QString& name, const QMap<QString, QByteArray>& keys, const QSet<qint32>& gone,
    Edit& edit, QByteArray& atEnd) const
{
    const QString prefix = name.isEmpty() ? QString() : name + QLatin1Char('/');
    QByteArray lines;
    const auto addLines = [&](const QByteArray& lineEnd, bool endFirst, qint32 splice, qint64 base) {
        for (auto key = keys.cbegin(); key != keys.cend(); ++key) {
            if (endFirst)
                lines += lineEnd;
            Edit::Added line;
            line.splice = splice;
            line.start = base + lines.size();
            AppendIniKey(key.key(), lines);
            line.keyLength = qint32(base + lines.size() - line.start);
            lines += '=';
            lines += *key;
            line.length = qint32(base + lines.size() - line.start);
            line.key = NormalSettingsKey(prefix + key.key());
            line.prefix = prefix;
            edit.m_added.push_back(std::move(line));
            if (!endFirst)
                lines += lineEnd;
        }
    };
    const qint32 section = sectionOf(prefix);
    qint32 anchor = section < 0 ? -1 : m_sections[section].last;
    while (anchor >= 0 && (m_entries[anchor].length < 0 || gone.contains(anchor)))
        anchor = m_entries[anchor].previous;
    qint64 at = -1;
    bool endFirst = true;
    if (anchor >= 0) {
        at = physicalLineEnd(m_text, m_entries[anchor].start + m_entries[anchor].length);
    } else if (section >= 0 && m_sections[section].start >= 0) {
        at = physicalLineEnd(m_text, m_sections[section].start + m_sections[section].length);
    } else if (prefix.isEmpty()) {
        // Keys at the top of the text, before any header, are the general ones.
        at = topOfText();
        endFirst = false;
    }
    // Nothing goes after a last line that runs to the end in quotes or an escape.
    if (at == m_text.size() && m_endsOpen)
        at = -1;
    if (at >= 0) {
        const qsizetype endLength = lineEndLength(m_text, at);
        addLines(
            endLength > 0 ? m_text.mid(at, endLength) : QByteArray("\n"), endFirst, qint32(edit.m_splices.size()), 0);
        edit.m_splices.push_back(Splice { at, 0, lines, -1, 0 });
        return;
    }
    // A section of its own at the end of the text (the general one only where nothing may follow
    // the text's last line).
    const QByteArray header = name.isEmpty() ? QByteArray("[General]") : IniSectionHeader(name);
    const qint64 headerAt = atEnd.size();
    atEnd += header + '\n';
    const size_t first = edit.m_added.size();
    addLines("\n", false, -1, atEnd.size());
    for (size_t i = first; i < edit.m_added.size(); ++i) {
        edit.m_added[i].sectionStart = headerAt;
        edit.m_added[i].sectionLength = qint32(header.size());
    }
    atEnd += lines;
}

void IniDocument::placeAtEnd(QByteArray& lead, qint64& at, QByteArray& trail) const
{
    if (!m_endsOpen) {
        at = m_text.size();
        if (!m_text.isEmpty() && !m_text.endsWith('\n') && !m_text.endsWith('\r'))
            lead = "\n";
        return;
    }
    // Before the first header; with none, at the top, the keys after it put back in the general
    // section.
    at = -1;
    for (const Section& section : m_sections)
        if (section.start >= 0 && (at < 0 || section.start < at))
            at = section.start;
    if (at < 0) {
        at = topOfText();
        trail = "[General]\n";
    }
}

void IniDocument::adopt(Edit&& edit)
{
    // Each line not replaced moves by what the splices before it added and took away.
    std::vector<qint64> ends;
    std::vector<qint64> shift;
    ends.reserve(edit.m_splices.size());
    shift.reserve(edit.m_splices.size());
    qint64 total = 0;
    for (const Splice& splice : edit.m_splices) {
        total += splice.inserted.size() - splice.removed;
        ends.push_back(splice.at + splice.removed);
        shift.push_back(total);
    }
    const auto shifted = [&](qint64 at) {
        const auto after = std::upper_bound(ends.cbegin(), ends.cend(), at);
        return after == ends.cbegin() ? at : at + shift[size_t(after - ends.cbegin() - 1)];
    };
    for (const Splice& splice : edit.m_splices) {
        if (splice.entry < 0)
            continue;
        Entry& entry = m_entries[splice.entry];
        if (splice.inserted.isEmpty()) {
            const auto [first, last] = m_byKey.equal_range(hashOf(keyOf(entry)));
            for (auto it = first; it != last; ++it)
                if (it->second == splice.entry) {
                    m_byKey.erase(it);
                    break;
                }
            entry.length = -1;
        } else {
            entry.length = qint32(splice.inserted.size());
            entry.start = -1 - splice.newAt; // marked: placed, not to be moved
        }
    }
    for (Entry& entry : m_entries) {
        if (entry.length < 0)
            continue;
        entry.start = entry.start < 0 ? -1 - entry.start : shifted(entry.start);
    }
    for (Section& section : m_sections)
        if (section.start >= 0)
            section.start = shifted(section.start);
    m_text = std::move(edit.m_text);
    // A line that ran to the end in quotes may have been replaced; look again from the last line.
    qint64 last = 0;
    for (const Entry& entry : m_entries)
        if (entry.length >= 0)
            last = std::max(last, entry.start);
    for (const Section& section : m_sections)
        last = std::max(last, section.start);
    for (const Edit::Added& line : edit.m_added) {
        last = std::max({ last, line.start, line.sectionStart });
        qint32 section = sectionOf(line.prefix);
        if (line.sectionStart >= 0 && (section < 0 || m_sections[section].start < line.sectionStart))
            section = addSection(line.sectionStart, line.sectionLength, line.prefix);
        else if (section < 0)
            section = addSection(-1, 0, QString());
        addEntry(Entry { line.start, line.length, line.keyLength, section, -1 }, line.key);
    }
    m_endsOpen = IniTextEndsOpen(m_text, last);
}

} // namespace Nuvra::Platform
