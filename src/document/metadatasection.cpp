/*
 * Walks and edits a tree of named sections that document versions may share. A trimmed path is
 * followed one name at a time: reading walks leave the holders untouched, while writing walks make
 * each section they pass through exclusive before its child list changes. The section a writing
 * walk starts from must already be exclusive, because only what lies below it is unshared. Found
 * sections and values are handed out as references or pointers into the lists, which a later
 * insertion or removal can invalidate.
 */
#include "document/metadatasection.h"

#include "document/metadatapath.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <utility>

namespace Nuvra::Document {

namespace {

bool sameName(QByteArrayView a, QByteArrayView b)
{
    // Sizes are compared first, so "TMP" never matches a longer name such as "TMP2".
    return a.size() == b.size() && qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0;
}

// One name of a normalised path: [begin, end) with `next` the start of the rest, -1 at the end.
struct PathStep
{
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = -1;

    static PathStep at(const QByteArray& path, qsizetype begin)
    {
        const qsizetype slash = path.indexOf('/', begin);
        // "TMP/FileHints" gives {0, 3, 4} and then {4, 13, -1}; "A//B" gives {0, 1, 2} and then
        // {2, 2, 3}, whose equal ends mark the empty name.
        return slash < 0 ? PathStep { begin, path.size(), -1 } : PathStep { begin, slash, slash + 1 };
    }
    bool emptyName() const { return begin == end; }
    QByteArray name(const QByteArray& path) const { return path.mid(begin, end - begin); }
};

} // namespace

MetaDataSection::MetaDataSection()
{
    setObjectName(QStringLiteral("MetaDataSection"));
}

MetaDataSection::MetaDataSection(const QByteArray& path)
    : MetaDataSection()
{
    m_path = path;
    m_name = path.mid(path.lastIndexOf('/') + 1);
}

MetaDataSection::MetaDataSection(const MetaDataSection& other) = default;

MetaDataSection* MetaDataSection::Clone() const
{
    return new MetaDataSection(*this);
}

shared_ptr<MetaDataSection>& MetaDataSection::FailedSlot()
{
    static thread_local shared_ptr<MetaDataSection> slot;
    // The same slot serves the whole thread, so the next failed lookup also drops what a caller
    // stored through an earlier reference.
    slot.reset();
    return slot;
}

MetaDataSection::Children::const_iterator MetaDataSection::findChild(QByteArrayView name) const
{
    return std::find_if(m_children.begin(), m_children.end(),
        [name](const shared_ptr<MetaDataSection>& child) { return sameName(child->m_name, name); });
}

MetaDataSection::Children::iterator MetaDataSection::findChild(QByteArrayView name)
{
    return std::find_if(m_children.begin(), m_children.end(),
        [name](const shared_ptr<MetaDataSection>& child) { return sameName(child->m_name, name); });
}

const shared_ptr<MetaDataSection>& MetaDataSection::GetSection(QAnyStringView path) const
{
    const std::optional<QByteArray> native = GetNativeSecName(path);
    if (!native || native->isEmpty())
        return shared_ptr<MetaDataSection>::Empty();
    const MetaDataSection* section = this;
    for (PathStep step = PathStep::at(*native, 0);; step = PathStep::at(*native, step.next)) {
        // The ends are trimmed, so only an inner double slash leads here; for "A//B" the log shows
        // the rest, "/B".
        if (step.emptyName()) {
            qCritical("Invalid section path '%s'\n", native->mid(step.begin).constData());
            return shared_ptr<MetaDataSection>::Empty();
        }
        const auto child = section->findChild(QByteArrayView(native->constData() + step.begin, step.end - step.begin));
        if (child == section->m_children.end())
            return shared_ptr<MetaDataSection>::Empty();
        if (step.next < 0)
            return *child;
        section = child->get();
    }
}

bool MetaDataSection::IsExistSection(QAnyStringView path) const
{
    return bool(GetSection(path));
}

shared_ptr<MetaDataSection>& MetaDataSection::rwGetSection(QAnyStringView path)
{
    const std::optional<QByteArray> native = GetNativeSecName(path);
    if (!native)
        return FailedSlot();
    if (native->isEmpty()) {
        qCritical("Invalid subsection path: '%s'\n", MetaDataKey(path).constData());
        return FailedSlot();
    }
    MetaDataSection* section = this;
    for (PathStep step = PathStep::at(*native, 0);; step = PathStep::at(*native, step.next)) {
        if (step.emptyName()) {
            // Sections made before the empty name stay in the tree.
            qCritical("Invalid section path '%s'\n", native->mid(step.begin).constData());
            qCritical("Invalid subsection path: '%s'\n", MetaDataKey(path).constData());
            return FailedSlot();
        }
        const QByteArray name = step.name(*native);
        auto child = section->findChild(name);
        if (child == section->m_children.end()) {
            // The root's own path is empty, so "TMP" becomes "/TMP" and its child
            // "/TMP/FileHints". A new section takes its spelling from the path given; a found one
            // keeps the spelling it has.
            section->m_children.emplace_back(new MetaDataSection(section->m_path + '/' + name));
            // emplace_back may move the list, so the iterator is taken again.
            child = section->m_children.end() - 1;
        }
        // Runs for the last name too, so the returned slot is unshared; for earlier names it keeps
        // the next round's change to the child list out of other versions.
        MetaDataSection* own = child->ExclusiveData();
        if (step.next < 0)
            return *child;
        section = own;
    }
}

bool MetaDataSection::DeleteSection(QAnyStringView path)
{
    const std::optional<QByteArray> native = GetNativeSecName(path);
    if (!native)
        return false;
    if (native->isEmpty()) {
        qCritical("Invalid subsection path: '%s'\n", MetaDataKey(path).constData());
        return false;
    }
    MetaDataSection* section = this;
    for (PathStep step = PathStep::at(*native, 0);; step = PathStep::at(*native, step.next)) {
        if (step.emptyName()) {
            qCritical("Invalid section path '%s'\n", native->mid(step.begin).constData());
            return false;
        }
        const auto child = section->findChild(QByteArrayView(native->constData() + step.begin, step.end - step.begin));
        if (child == section->m_children.end())
            return false;
        if (step.next < 0) {
            // Only the holder goes: the section itself is not cloned, and another version that
            // shares it keeps the whole subtree.
            section->m_children.erase(child);
            return true;
        }
        // Sections unshared on the way stay so even when a later name is not found.
        section = child->ExclusiveData();
    }
}

const MetaDataSection::Entry* MetaDataSection::findValue(const QByteArray& name) const
{
    for (const Entry& entry : m_values)
        if (sameName(entry.name, name))
            return &entry;
    return nullptr;
}

MetaDataSection::Entry* MetaDataSection::findValue(const QByteArray& name)
{
    return const_cast<Entry*>(std::as_const(*this).findValue(name));
}

QVariant MetaDataSection::GetValue(QAnyStringView name) const
{
    const Entry* entry = findValue(MetaDataKey(name));
    // A stored invalid QVariant reads the same as a missing entry; IsExistValue tells them apart.
    return entry ? entry->value : QVariant();
}

QVariant* MetaDataSection::rwGetValue(QAnyStringView name)
{
    Entry* entry = findValue(MetaDataKey(name));
    return entry ? &entry->value : nullptr;
}

bool MetaDataSection::IsExistValue(QAnyStringView name) const
{
    return findValue(MetaDataKey(name)) != nullptr;
}

bool MetaDataSection::SetValue(QAnyStringView name, const QVariant& value)
{
    const QByteArray key = MetaDataKey(name);
    if (Entry* entry = findValue(key)) {
        // The entry keeps its position and the name as it was first spelled.
        entry->value = value;
        entry->cache = QVariant();
        return true;
    }
    m_values.push_back(Entry { key, value, QVariant() });
    return false;
}

bool MetaDataSection::RemoveValue(QAnyStringView name)
{
    const Entry* entry = findValue(MetaDataKey(name));
    if (!entry)
        return false;
    // The distance from the start of the array turns the found pointer into an iterator; later
    // entries move up and keep their order.
    m_values.erase(m_values.begin() + (entry - m_values.data()));
    return true;
}

void MetaDataSection::FindByValueName(QAnyStringView name, std::vector<QString>& paths, bool all) const
{
    paths.clear();
    const QByteArray key = MetaDataKey(name);
    // An empty or null name leaves the list empty without a search.
    if (!key.isEmpty())
        findValuePaths(key, paths, all);
}

// Depth first; true once a path was found and the search is to stop.
bool MetaDataSection::findValuePaths(const QByteArray& name, std::vector<QString>& paths, bool all) const
{
    if (findValue(name)) {
        // A hit in the root section adds an empty string, as its path is empty.
        paths.push_back(QString::fromUtf8(m_path));
        if (!all)
            return true;
    }
    // With `all` no call returns true, so the whole subtree is visited; otherwise the first hit
    // ends the search at every level above it.
    for (const shared_ptr<MetaDataSection>& child : m_children)
        if (child->findValuePaths(name, paths, all))
            return true;
    return false;
}

} // namespace Nuvra::Document
