/*
 * Holds a settings store as a sorted map of slash-separated keys and keeps it in an XML file. The
 * constructor loads the whole file, later calls work on the map in memory, and sync or the
 * destructor writes the whole document again if something changed. A stack of open groups and
 * arrays is put in front of the keys passed to the accessors. What loading found decides how
 * commit treats the old file: replace it, move it aside first, or leave it alone. The same reader
 * and writer also serve QSettings through a registered format.
 */
#include "app/settings/settingsxml.h"

#include "base/filesettings.h"
#include "platform/regularfile.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>

namespace Nuvra {

namespace {

// The order matches ElementKind, because elementKind turns the index into the enum value.
const char* const strXmlElementType[] = { "group", "item", "array", "aitem" };

enum ElementKind { GroupElement = 0, ItemElement, ArrayElement, ArrayItemElement, OtherElement };

struct OpenElement
{
    ElementKind kind;
    QString name;
};

// ReadXmlFile is static and has no object to keep its error in, so the text lives per thread. It
// must be fetched on the reading thread before another read there replaces or clears it.
QString& lastErrorText()
{
    static thread_local QString s_error;
    return s_error;
}

ElementKind elementKind(QStringView name)
{
    for (int i = 0; i < 4; ++i)
        if (name == QLatin1String(strXmlElementType[i]))
            return ElementKind(i);
    return OtherElement;
}

// Items and unknown elements are on the stack too but add nothing. With the root, group "ui" and
// array "recent" open, the path is "ui/recent".
QString pathOf(const QList<OpenElement>& stack)
{
    QStringList parts;
    for (const OpenElement& e : stack)
        if (e.kind == GroupElement || e.kind == ArrayElement)
            parts.append(e.name);
    return parts.join(QLatin1Char('/'));
}

// Empty parts are dropped, as QSettings drops them from its own keys: a group named "/" or an
// aitem without idx must not give a key that the writer cannot write back.
QString joined(const QString& path, const QString& tail)
{
    const QString key = path.isEmpty() ? tail : path + QLatin1Char('/') + tail;
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// A letter or underscore first, then letters, digits, '_', '-', '.': an XML name without a
// namespace prefix, which the reader gives back as the same attribute name.
bool isAttributeName(const QString& name)
{
    // Surrogate halves do not count as letters here, so a name with a character beyond the 16-bit
    // range is refused. So is a name that starts with "xml" in any case, such as "XmlPath".
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool ok = c.isLetter() || c == QLatin1Char('_')
            || (i > 0 && (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')));
        if (!ok)
            return false;
    }
    return !name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
}

// Text that an XML attribute value carries back unchanged: no character XML 1.0 excludes and no
// lone surrogate.
bool isXmlText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            ++i;
            continue;
        }
        if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
            return false;
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
    }
    return true;
}

// Why the key cannot be written, empty when it can.
QString keyFault(const QString& key)
{
    if (key.isEmpty())
        return QStringLiteral("an empty key cannot be kept in an XML settings file");
    // The last part becomes the attribute name of an item, while the parts before it become values
    // of name attributes and may hold spaces and most signs. "My Group/size" passes, "size/My
    // Group" does not.
    const QStringList parts = key.split(QLatin1Char('/'));
    if (!isAttributeName(parts.last()))
        return QStringLiteral("the settings key \"%1\" cannot be kept in an XML settings file: its last part is no XML "
                              "name")
            .arg(key);
    for (const QString& part : parts)
        if (part.isEmpty() || !isXmlText(part))
            return QStringLiteral("the settings key \"%1\" cannot be kept in an XML settings file").arg(key);
    return QString();
}

// The key as QSettings keeps it: no empty parts, no leading or trailing '/'.
QString normalizedKey(const QString& key)
{
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// The definition stands further down in another unnamed namespace block, which is the same
// namespace within one source file.
bool writeDocument(QIODevice& device, const QMap<QString, QVariant>& map);

// Turns the element stream into map entries while parsing. Entries go in as they are met, so after
// a failed read the map may hold part of the file and the caller has to discard it.
class XmlSettingsReader
{
public:
    XmlSettingsReader(QIODevice& device, QMap<QString, QVariant>& map)
        : m_reader(&device)
        , m_map(map)
    {
    }

    bool read()
    {
        // An error raised in startElement ends this loop as a parse error does. That is why
        // startElement may return without pushing its element: no end element is matched against
        // the stack afterwards.
        while (!m_reader.atEnd() && !m_reader.hasError()) {
            const QXmlStreamReader::TokenType token = m_reader.readNext();
            if (token == QXmlStreamReader::EndElement) {
                if (!m_stack.isEmpty())
                    m_stack.removeLast();
            } else if (token == QXmlStreamReader::StartElement) {
                startElement();
            }
        }
        if (m_reader.hasError()) {
            lastErrorText() = QStringLiteral("Error[%1]: %2 (L: %3, C: %4)")
                                  .arg(int(m_reader.error()))
                                  .arg(m_reader.errorString())
                                  .arg(m_reader.lineNumber())
                                  .arg(m_reader.columnNumber());
            return false;
        }
        lastErrorText().clear();
        return true;
    }

private:
    void startElement()
    {
        // The root counts as one level, and the check comes before the push, so the stack holds at
        // most MaxNesting elements.
        if (m_stack.size() >= SettingsXML::MaxNesting) {
            m_reader.raiseError(QStringLiteral("Nesting too deep"));
            return;
        }
        const ElementKind kind = elementKind(m_reader.name());
        // An unknown element, the root included, is pushed without a name so that its end element
        // pops the right entry. Its children are still read and belong to the group around it.
        if (kind == OtherElement) {
            m_stack.append({ OtherElement, QString() });
            return;
        }
        const QXmlStreamAttributes attributes = m_reader.attributes();
        if (attributes.isEmpty()) {
            m_reader.raiseError(QStringLiteral("Expectied Attributes"));
            return;
        }
        QString name;
        switch (kind) {
        case GroupElement:
            name = attributes.value(QLatin1String("name")).toString();
            if (name.isEmpty())
                return m_reader.raiseError(QStringLiteral("Expectied Group Name"));
            break;
        // The first attribute is the whole setting and further ones are ignored. Inside group
        // "ui", an item with width="300" gives the key "ui/width" with the int 300. A key met
        // twice keeps the later value.
        case ItemElement: {
            const QXmlStreamAttribute& first = attributes.first();
            m_map.insert(joined(pathOf(m_stack), first.name().toString()),
                SettingsXML::StringToVariant(first.value().toString()));
            break;
        }
        case ArrayElement: {
            name = attributes.value(QLatin1String("name")).toString();
            if (name.isEmpty())
                return m_reader.raiseError(QStringLiteral("Expectied Array Name"));
            bool ok = false;
            int size = attributes.value(QLatin1String("size")).toInt(&ok);
            if (!ok)
                size = 0;
            // m_expected counts the items the last array still owes. An array of size 2 that has
            // had one aitem leaves 1, and another array, nested or following, is then refused.
            if (m_expected > 0 || size < 1)
                return m_reader.raiseError(QStringLiteral("Invalid Array Size"));
            m_expected = size;
            break;
        }
        case ArrayItemElement: {
            // The idx is looked up by name but the value is taken by position, so idx has to be
            // the first of the two attributes. In array "recent", idx="1" followed by path="x"
            // gives the key "recent/1/path".
            if (m_expected < 1 || attributes.size() != 2)
                return m_reader.raiseError(QStringLiteral("Invalid Array item"));
            const QString idx = attributes.value(QLatin1String("idx")).toString();
            const QXmlStreamAttribute& second = attributes.at(1);
            m_map.insert(joined(pathOf(m_stack), idx + QLatin1Char('/') + second.name().toString()),
                SettingsXML::StringToVariant(second.value().toString()));
            --m_expected;
            break;
        }
        case OtherElement:
            break;
        }
        // Items are pushed as well, since each has its own end element that removes one entry.
        m_stack.append({ kind, name });
    }

    QXmlStreamReader m_reader;
    QMap<QString, QVariant>& m_map;
    QList<OpenElement> m_stack;
    int m_expected = 0;
};

} // namespace

SettingsXML::SettingsXML(const QString& fileName)
    : m_fileName(fileName)
{
    read();
}

// Changes not yet synced are written here. A destructor cannot report a result, so a failure goes
// to the log.
SettingsXML::~SettingsXML()
{
    if (m_dirty && !commit())
        qCritical("The settings file \"%s\" was not written: %s", qUtf8Printable(m_fileName), qUtf8Printable(m_error));
}

// Keeps just the latest failure; a successful commit clears it.
void SettingsXML::fail(QSettings::Status status, const QString& error)
{
    m_status = status;
    m_error = error;
}

// Sorts failures into two kinds. A file that is too large or does not parse sets m_moveAside, so
// commit may replace it after renaming it. A file that could not be read for another reason sets
// m_untouchable, and commit then refuses to write. A missing file is no failure and leaves the map
// empty.
void SettingsXML::read()
{
    QByteArray bytes;
    Platform::FileRefusal refusal;
    if (!Platform::ReadRegularFile(m_fileName, MaxFileBytes, bytes, &refusal)) {
        if (refusal.kind == Platform::FileRefusal::OpenFailed && refusal.error == ENOENT)
            return; // a new store
        if (refusal.kind == Platform::FileRefusal::TooLarge) {
            m_moveAside = true;
            fail(
                QSettings::FormatError, QStringLiteral("Error[0]: the file is larger than %1 bytes").arg(MaxFileBytes));
        } else {
            m_untouchable = true;
            m_readError = refusal.text;
            fail(QSettings::AccessError, refusal.text);
        }
        return;
    }
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    // Parsing fills a local map, so a file refused halfway, or for a single bad key, leaves m_map
    // empty and not partly loaded.
    QMap<QString, QVariant> map;
    if (!ReadXmlFile(device, map)) {
        m_moveAside = true;
        fail(QSettings::FormatError, lastError());
        return;
    }
    // A key the writer could not give back would make every later write fail: the file counts as
    // one this store cannot take.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (const QString fault = keyFault(it.key()); !fault.isEmpty()) {
            m_moveAside = true;
            fail(QSettings::FormatError, fault);
            return;
        }
    }
    m_map = std::move(map);
}

// On each failure m_dirty keeps its value, so a later sync or the destructor tries again. An empty
// map is written too, as a document with nothing but the root; otherwise cleared settings would
// come back at the next start.
bool SettingsXML::commit()
{
    if (m_untouchable) {
        fail(QSettings::AccessError,
            QStringLiteral("The settings file \"%1\" could not be read and is not written over: %2")
                .arg(m_fileName, m_readError));
        return false;
    }
    if (m_moveAside) {
        // The refused file stays beside the new one, under a name nothing else uses.
        QString aside = m_fileName + QStringLiteral(".damaged");
        // exists() follows links and is false for a dangling one, hence the second test. The names
        // tried are ".damaged", ".damaged.2", ".damaged.3" and so on.
        for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
            aside = m_fileName + QStringLiteral(".damaged.%1").arg(n);
        if (!QFile::rename(m_fileName, aside)) {
            fail(QSettings::AccessError,
                QStringLiteral("The damaged settings file \"%1\" cannot be moved aside, so it is not written over")
                    .arg(m_fileName));
            return false;
        }
        m_damagedName = aside;
        // Cleared as soon as the rename is done and not at the end: if the write below fails, the
        // next attempt finds no old file under this name to move.
        m_moveAside = false;
    }
    // QSaveFile writes to a temporary file and replaces the target in its commit(), so a failure
    // before that leaves the existing file as it was.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(QSettings::AccessError, file.errorString());
        return false;
    }
    // The document is made in memory and written in one checked call: a disk that fills accepts
    // a short write without an error, which the stream writer would not notice.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeDocument(buffer, m_map) || file.write(bytes) != bytes.size() || !file.flush()
        || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        fail(QSettings::AccessError, QStringLiteral("The settings file \"%1\" cannot be written").arg(m_fileName));
        return false;
    }
    if (!file.commit()) {
        fail(QSettings::AccessError, file.errorString());
        return false;
    }
    m_dirty = false;
    m_status = QSettings::NoError;
    m_error.clear();
    return true;
}

void SettingsXML::sync()
{
    if (m_dirty)
        commit();
}

// Array indexes count from 0 in the calls and from 1 in the keys: array "recent" at index 0 gives
// "recent/1". While the index is negative the array adds just its name, which is where its "size"
// key belongs.
QString SettingsXML::prefix() const
{
    QStringList parts;
    for (const Group& g : m_groups) {
        QString part = g.name;
        if (g.array && g.index >= 0)
            part += QLatin1Char('/') + QString::number(g.index + 1);
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QLatin1Char('/'));
}

// An empty key yields the path of the current group itself. remove relies on this, while set,
// value and contains turn empty keys away beforehand.
QString SettingsXML::actualKey(const QString& key) const
{
    const QString path = prefix();
    const QString tail = normalizedKey(key);
    return path.isEmpty() ? tail : tail.isEmpty() ? path : path + QLatin1Char('/') + tail;
}

QString SettingsXML::group() const
{
    return prefix();
}

// An empty prefix still pushes an entry. It adds nothing to the path but needs its own endGroup.
void SettingsXML::beginGroup(const QString& prefix) const
{
    m_groups.append(Group { normalizedKey(prefix) });
}

void SettingsXML::endGroup() const
{
    if (m_groups.isEmpty()) {
        qWarning("SettingsXML::endGroup: no matching beginGroup()");
        return;
    }
    // An array closed this way is popped all the same, but a size counted for it is not stored;
    // endArray does that.
    if (m_groups.last().array)
        qWarning("SettingsXML::endGroup: expected endArray() instead");
    m_groups.removeLast();
}

int SettingsXML::beginReadArray(const QString& prefix) const
{
    // The size is read before the array is pushed, because the key is given relative to the group
    // around it.
    const int size = value(normalizedKey(prefix) + QStringLiteral("/size")).toInt();
    m_groups.append(Group { normalizedKey(prefix), true });
    return size;
}

void SettingsXML::beginWriteArray(const QString& prefix, int size)
{
    Group g { normalizedKey(prefix), true };
    // A value of 0 or more means the size is being counted by setArrayIndex and stored by
    // endArray; -1 means the caller gave it. When counting, a size left from an earlier write is
    // removed first.
    g.sizeGuess = size < 0 ? 0 : -1;
    m_groups.append(g);
    if (size < 0)
        remove(QStringLiteral("size"));
    else
        setValue(QStringLiteral("size"), size);
}

void SettingsXML::endArray() const
{
    if (m_groups.isEmpty() || !m_groups.last().array) {
        qWarning("SettingsXML::endArray: expected endGroup() instead");
        return;
    }
    // The array is popped before its size is stored, so that the name resolves against the outer
    // group. In group "ui" the key becomes "ui/recent/size".
    const Group g = m_groups.takeLast();
    if (g.sizeGuess >= 0)
        const_cast<SettingsXML*>(this)->setValue(g.name + QStringLiteral("/size"), g.sizeGuess);
}

void SettingsXML::setArrayIndex(int index) const
{
    if (m_groups.isEmpty() || !m_groups.last().array) {
        qWarning("SettingsXML::setArrayIndex: missing beginArray()");
        return;
    }
    Group& g = m_groups.last();
    g.index = std::max(index, 0);
    // The guess is the highest index seen plus one, in whatever order the indexes come. Indexes 2
    // and then 0 give a size of 3.
    if (g.sizeGuess >= 0)
        g.sizeGuess = std::max(g.sizeGuess, g.index + 1);
}

QStringList SettingsXML::relativeKeys() const
{
    const QString path = prefix();
    if (path.isEmpty())
        return m_map.keys();
    // The trailing slash keeps group "a" from taking in "ab/x". In the sorted map the keys with
    // this start are adjacent, so the loop can stop at the first other key. A value stored at the
    // group path itself is not listed.
    const QString start = path + QLatin1Char('/');
    QStringList keys;
    for (auto it = m_map.lowerBound(start); it != m_map.cend() && it.key().startsWith(start); ++it)
        keys.append(it.key().mid(start.size()));
    return keys;
}

QStringList SettingsXML::allKeys() const
{
    return relativeKeys();
}

QStringList SettingsXML::childKeys() const
{
    QStringList keys;
    for (const QString& key : relativeKeys())
        if (!key.contains(QLatin1Char('/')))
            keys.append(key);
    return keys;
}

// "b/x" and "b/y" give "b" once. A name may be a child key and a child group at once, as with "b"
// and "b/x".
QStringList SettingsXML::childGroups() const
{
    QStringList groups;
    QSet<QString> seen;
    for (const QString& key : relativeKeys()) {
        const qsizetype slash = key.indexOf(QLatin1Char('/'));
        if (slash < 0)
            continue;
        const QString name = key.left(slash);
        if (!seen.contains(name)) {
            seen.insert(name);
            groups.append(name);
        }
    }
    return groups;
}

bool SettingsXML::isWritable() const
{
    if (m_untouchable)
        return false;
    const QFileInfo info(m_fileName);
    // The directory has to be writable even for an existing file, because saving creates a
    // temporary file beside it and then renames it.
    if (info.exists())
        return info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
    return QFileInfo(info.absolutePath()).isWritable();
}

bool SettingsXML::setActual(const QString& key, const QVariant& value)
{
    if (const QString fault = keyFault(key); !fault.isEmpty()) {
        fail(QSettings::AccessError, fault);
        return false;
    }
    const auto it = m_map.constFind(key);
    // Equality alone is not enough: an int 1 equals a double 1.0 as variants, yet they are written
    // as "1" and "1.0" and read back as different types. Setting the same value again does not
    // mark the store as changed.
    if (it != m_map.cend() && it.value() == value && it.value().metaType() == value.metaType())
        return true;
    m_map.insert(key, value);
    m_dirty = true;
    return true;
}

bool SettingsXML::set(const QString& key, const QVariant& value)
{
    // Tested before the group path is added: inside group "ui" an empty key would otherwise store
    // a value at "ui" itself.
    if (normalizedKey(key).isEmpty()) {
        fail(QSettings::AccessError, QStringLiteral("an empty key cannot be kept in an XML settings file"));
        return false;
    }
    return setActual(actualKey(key), value);
}

void SettingsXML::setValue(const QString& key, const QVariant& value)
{
    if (!set(key, value))
        qCritical("%s", qUtf8Printable(m_error));
}

QVariant SettingsXML::value(const QString& key, const QVariant& defaultValue) const
{
    // As QSettings answers an empty key: with nothing, not the default.
    if (normalizedKey(key).isEmpty())
        return QVariant();
    return m_map.value(actualKey(key), defaultValue);
}

bool SettingsXML::contains(const QString& key) const
{
    return !normalizedKey(key).isEmpty() && m_map.contains(actualKey(key));
}

void SettingsXML::removeTree(const QString& key)
{
    const QString below = key + QLatin1Char('/');
    // Keys such as "a-b" and "a.b" sort between "a" and "a/", so the scan has to step over them.
    // Removing "a" from "a", "a-b", "a/x", "ab" erases the first, skips the second, erases the
    // third and stops at "ab".
    for (auto it = m_map.lowerBound(key); it != m_map.end();) {
        if (it.key() == key || it.key().startsWith(below)) {
            it = m_map.erase(it);
            m_dirty = true;
        } else if (it.key() > below) {
            break;
        } else {
            ++it;
        }
    }
}

void SettingsXML::remove(const QString& key)
{
    // An empty key removes the current group with all below it, or the whole store when no group
    // path is open.
    const QString actual = actualKey(key);
    if (actual.isEmpty())
        clear();
    else
        removeTree(actual);
}

// Empties the whole store, whatever groups are open.
void SettingsXML::clear()
{
    if (!m_map.isEmpty())
        m_dirty = true;
    m_map.clear();
}

// Each registerFormat call would add another format to QSettings, so it runs once and later calls
// return the stored result, InvalidFormat if the registration failed.
QSettings::Format SettingsXML::format()
{
    static QSettings::Format s_format = QSettings::InvalidFormat;
    static std::once_flag once;
    std::call_once(once, [] {
        registerSettingsMetaTypes();
        s_format = QSettings::registerFormat(
            QStringLiteral("xml"), &SettingsXML::ReadXmlFile, &SettingsXML::WriteXmlFile, Qt::CaseSensitive);
    });
    return s_format;
}

QString SettingsXML::lastError()
{
    return lastErrorText();
}

bool SettingsXML::ReadXmlFile(QIODevice& device, QMap<QString, QVariant>& map)
{
    if (device.size() > MaxFileBytes) {
        lastErrorText() = QStringLiteral("Error[0]: the file is larger than %1 bytes").arg(MaxFileBytes);
        return false;
    }
    return XmlSettingsReader(device, map).read();
}

bool SettingsXML::WriteXmlFile(QIODevice& device, const QMap<QString, QVariant>& map)
{
    // Unlike commit, this entry point for QSettings reports failure for an empty map.
    if (map.isEmpty())
        return false;
    // All keys are checked before the first byte is written, so a bad key does not leave half a
    // document on the device. commit skips this because its keys were checked on loading and in
    // setActual.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (const QString fault = keyFault(it.key()); !fault.isEmpty()) {
            qCritical("%s; the file is not written", qUtf8Printable(fault));
            return false;
        }
    }
    return writeDocument(device, map);
}

// Judges the key as given. "/a" and "a//b" are refused here although setValue would accept them,
// since it drops empty parts first.
bool SettingsXML::CanHoldKey(const QString& key)
{
    return keyFault(key).isEmpty();
}

namespace {

// Walks the sorted keys and keeps open the groups that neighbours share. Arrays get no elements of
// their own: "recent/1/path" becomes group "recent", group "1" and an item with the attribute
// path, which reads back as the same key.
bool writeDocument(QIODevice& device, const QMap<QString, QVariant>& map)
{
    QXmlStreamWriter writer(&device);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Nuvra"));
    QStringList previous;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QStringList parts = it.key().split(QLatin1Char('/'));
        // The previous item itself is never shared: a key below a key's own path ("a/b" then
        // "a/b/c") closes the item and opens a group of that name beside it.
        qsizetype shared = 0;
        // The last part of each key is its item, hence the minus one. For the first key previous
        // is empty and this is -1; the signed comparison then leaves shared at 0.
        const qsizetype comparable = std::min(parts.size() - 1, previous.size() - 1);
        while (shared < comparable && parts[shared] == previous[shared])
            ++shared;
        // previous.size() is also the number of elements open below the root: its groups plus one
        // item. Going from "a/b/x" to "a/c" shares "a", so two elements are closed, item x and
        // group b, and item c is written straight into "a".
        for (qsizetype i = shared; i < previous.size(); ++i)
            writer.writeEndElement();
        for (qsizetype i = shared; i + 1 < parts.size(); ++i) {
            writer.writeStartElement(QStringLiteral("group"));
            writer.writeAttribute(QStringLiteral("name"), parts[i]);
        }
        writer.writeStartElement(QStringLiteral("item"));
        writer.writeAttribute(parts.last(), SettingsXML::VariantToString(it.value()));
        previous = parts;
    }
    for (qsizetype i = 0; i < previous.size(); ++i)
        writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return !writer.hasError();
}

} // namespace

namespace {

// The store has loaded its file when this returns. A file that was refused still gives a store,
// with an empty map and the failure kept in its status.
std::unique_ptr<ISettings> openXmlFile(const QString& path)
{
    return std::make_unique<SettingsXML>(path);
}

} // namespace

void InstallXmlFileSettings()
{
    SetFileSettingsOpener(&openXmlFile);
}

} // namespace Nuvra
