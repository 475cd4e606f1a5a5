#pragma once

// A settings file's INI text with its table of lines, so that a write changes the lines of the
// keys that changed and nothing else: every other byte stays as it was (the spelling of keys, the
// order, comments, blank lines, values the program does not read), and the cost of a write is
// what changed, not the whole text parsed again. New keys go after the last line of their
// section, or in a section added at the end; a key removed loses every line of it.

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <unordered_map>
#include <vector>

namespace Nuvra::Platform {

class IniDocument
{
public:
    // The changes of one write: the settings set and removed (keys as QSettings keeps them).
    struct Changes
    {
        const QMap<QString, QVariant>& set;
        const QSet<QString>& removed;
    };

    IniDocument() = default;
    // Builds the table of text's lines (a pass over the text, no value decoded).
    explicit IniDocument(QByteArray text);

    const QByteArray& text() const { return m_text; }

    // What the text becomes with changes applied, without applying them; the keys whose values
    // are of a kind the reader does not read back are left as they were and go into unwritten.
    class Edit;
    Edit edit(const Changes& changes, QStringList* unwritten) const;
    // Takes on an edit of this document's text (once it is in the file).
    void adopt(Edit&& edit);

private:
    struct Entry
    {
        qint64 start = 0;
        qint32 length = 0; // -1 once the line is gone
        qint32 keyLength = 0;
        qint32 section = 0;
        qint32 previous = -1; // the entry before it in its section
    };
    struct Section
    {
        qint64 start = -1; // the header's; -1 for the keys before any header
        qint32 length = 0;
        qint32 last = -1; // its last entry
    };
    // Bytes of the text replaced: a line's, or none where lines are added.
    struct Splice
    {
        qint64 at = 0;
        qint64 removed = 0;
        QByteArray inserted;
        qint32 entry = -1; // the line it replaces (or takes away when inserted is empty)
        qint64 newAt = 0; // where the inserted bytes lie in the new text
    };

    QString sectionPrefix(qint32 section) const;
    QString keyOf(const Entry& entry) const;
    // The live entries of a key, in the order of the text.
    std::vector<qint32> entriesOf(const QString& key) const;
    qint32 sectionOf(const QString& prefix) const;
    // The edit's text from its splices, and where its added lines lie in it.
    void build(Edit& edit) const;
    // Where sections added go, and what stands before and after them there.
    void placeAtEnd(QByteArray& lead, qint64& at, QByteArray& trail) const;
    // Places the new keys of a section after its last line, or in a section of their own at the
    // end of the text (atEnd).
    void placeAdded(const QString& name, const QMap<QString, QByteArray>& keys, const QSet<qint32>& gone, Edit& edit,
        QByteArray& atEnd) const;
    qint32 addSection(qint64 start, qint32 length, const QString& prefix);
    // Where lines put at the top of the text go.
    qint64 topOfText() const;
    void addEntry(const Entry& entry, const QString& key);

    QByteArray m_text;
    std::vector<Entry> m_entries;
    std::vector<Section> m_sections;
    std::unordered_multimap<quint64, qint32> m_byKey; // by the key's hash
    std::unordered_multimap<quint64, qint32> m_byPrefix; // sections by their prefix's hash
    // The last line runs to the end inside quotes or an escape: nothing may follow it, and what is added goes
    // before the first section instead.
    bool m_endsOpen = false;
};

class IniDocument::Edit
{
public:
    const QByteArray& text() const { return m_text; }

private:
    friend class IniDocument;
    // A line added: where it lies in the new text (set once the text is made: until then, its
    // splice and its offset in the splice's bytes), and what it is.
    struct Added
    {
        qint32 splice = -1; // -1: the splice at the end of the text
        qint64 start = 0;
        qint32 length = 0;
        qint32 keyLength = 0;
        QString key;
        QString prefix; // its section's
        qint64 sectionStart = -1; // the header added for it; -1: its section was there
        qint32 sectionLength = 0;
    };
    QByteArray m_text;
    std::vector<Splice> m_splices;
    std::vector<Added> m_added;
};

} // namespace Nuvra::Platform
