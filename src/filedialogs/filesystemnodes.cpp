/*
 * Keeps a folder's children findable by name while they are added, replaced, renamed and removed.
 * The entries sit in the vector `children`, and `m_index` maps the key of each name to a position
 * in it, so code that edits `children` directly leaves the index behind. EqualFiles compares two
 * names pairwise, and its Key() expresses the same rule as one string to hash. Names shown as rows
 * live apart in `visibleChildren`, which adding, removing or renaming a child does not touch.
 */
#include "filedialogs/filesystemnodes.h"

namespace Nuvra::Document::FileFormat {

NuvraFileSystemNode::NuvraFileSystemNode(const QFileInfo& fileInfo, NuvraFileSystemNode* parent)
    : parent(parent)
    , info(fileInfo, QString(), QIcon())
{
}

NuvraFileSystemNode::NuvraFileSystemNode(const PFileExtInfo& record, NuvraFileSystemNode* parent)
    : parent(parent)
    , info(record)
{
}

NuvraFileSystemNode::~NuvraFileSystemNode() = default;

QString NuvraFileSystemNode::FileName() const
{
    const QFileInfo& file = info->fileInfo();
    const QString path = file.absoluteFilePath();
    // The root needs its own case: "/" has no part that is not empty, so section() would give an
    // empty name. Skipping empty parts lets "/home/ann/" give "ann".
    if (file.isRoot() && path == QLatin1String("/"))
        return path;
    return path.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
}

EqualFiles::EqualFiles(const QString& name, bool caseSensitive)
    : m_name(name)
    , m_caseSensitive(caseSensitive)
{
}

bool EqualFiles::operator()(const std::pair<QString, PFileSystemNode>& entry) const
{
    return matches(entry.first);
}

bool EqualFiles::matches(const QString& name) const
{
    if (!m_caseSensitive)
        return m_name.compare(name, Qt::CaseInsensitive) == 0;
    const qsizetype lastDot = m_name.lastIndexOf(QLatin1Char('.'));
    if (lastDot < 0)
        return m_name == name;
    // The stem and suffix tests below leave one character unchecked, the one at `lastDot`. Equal
    // dot counts force it to be a dot: "a.b" and "axb" have the same length but are told apart
    // here.
    if (name.size() != m_name.size() || name.count(QLatin1Char('.')) != m_name.count(QLatin1Char('.')))
        return false;
    const QString suffix = m_name.mid(lastDot + 1);
    // A name whose only dot leads it (.profile) has no extension: it keeps its case.
    if (!name.endsWith(suffix, lastDot == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive))
        return false;
    return name.startsWith(m_name.left(lastDot), Qt::CaseSensitive);
}

QString EqualFiles::Key(const QString& name, bool caseSensitive)
{
    if (!caseSensitive)
        return name.toCaseFolded();
    // Only the part after the last dot is folded: Photo.JPG gets the key "Photo.jpg". Position 0
    // is included in the test so that .Profile, like a name without a dot, is its own key.
    const qsizetype lastDot = name.lastIndexOf(QLatin1Char('.'));
    if (lastDot <= 0)
        return name;
    return name.left(lastDot + 1) + name.mid(lastDot + 1).toCaseFolded();
}

NuvraFolderNode::NuvraFolderNode(const QFileInfo& fileInfo, NuvraFileSystemNode* parent)
    : NuvraFileSystemNode(fileInfo, parent)
{
}

qsizetype NuvraFolderNode::findEntry(const QString& name) const
{
    const auto it = m_index.constFind(EqualFiles::Key(name, caseSensitive()));
    return it == m_index.cend() ? -1 : it.value();
}

void NuvraFolderNode::rebuildIndex()
{
    // Erasing an entry shifts the positions after it, so the whole table is made again. insert()
    // replaces, so of two entries with one key the later is found.
    m_index.clear();
    const bool sensitive = caseSensitive();
    for (size_t i = 0; i < children.size(); ++i)
        m_index.insert(EqualFiles::Key(children[i].first, sensitive), qsizetype(i));
}

PFileSystemNode NuvraFolderNode::Child(const QString& name) const
{
    const qsizetype at = findEntry(name);
    return at < 0 ? PFileSystemNode() : children[size_t(at)].second;
}

QString NuvraFolderNode::VisibleChildName(int position) const
{
    if (position < 0 || position >= visibleChildren.size())
        return {};
    return visibleChildren.at(position);
}

int NuvraFolderNode::VisibleLocation(const QString& name) const
{
    // `visibleChildren` is edited in place by the model, so a stored position is trusted only
    // while it still names `name`; otherwise the table is rebuilt from the list once.
    const auto held = [&]() -> int {
        const auto it = m_visiblePositions.constFind(name);
        if (it == m_visiblePositions.cend() || *it >= visibleChildren.size() || visibleChildren.at(*it) != name)
            return -1;
        return *it;
    };
    if (const int position = held(); position >= 0)
        return position;
    // A name that is not in the list gets here at every call and costs a full pass each time.
    // Unlike Child(), this lookup compares the whole name with case, extension included.
    m_visiblePositions.clear();
    m_visiblePositions.reserve(visibleChildren.size());
    for (int i = int(visibleChildren.size()) - 1; i >= 0; --i)
        m_visiblePositions.insert(visibleChildren.at(i), i); // ends with each name's first position
    return held();
}

bool NuvraFolderNode::Contains(const QString& name) const
{
    return findEntry(name) >= 0;
}

void NuvraFolderNode::AddChildNode(const PFileSystemNode& child, const QString& name)
{
    // Removing first makes room for the new entry under the same key; a replaced child therefore
    // moves to the end instead of keeping its place.
    RemoveChildNode(name);
    child->parent = this;
    // Written before the append, because the size at this moment is the position the child will
    // take.
    m_index.insert(EqualFiles::Key(name, caseSensitive()), qsizetype(children.size()));
    children.emplace_back(name, child);
}

void NuvraFolderNode::RemoveChildNode(const QString& name)
{
    const qsizetype at = findEntry(name);
    if (at < 0)
        return;
    children.erase(children.begin() + at);
    // `children` is already one shorter here, so the test holds when the last entry went: erasing
    // position 2 of 3 leaves 2, and 3 == 3. No other position shifted then, and dropping the one
    // key is enough.
    if (at + 1 == qsizetype(children.size()) + 1) {
        m_index.remove(EqualFiles::Key(name, caseSensitive()));
        return;
    }
    rebuildIndex();
}

bool NuvraFolderNode::RenameChildNode(const QString& oldName, const QString& newName)
{
    const qsizetype at = findEntry(oldName);
    if (at < 0)
        return false;
    // Only the name stored beside the node changes; the node's `info`, from which FileName() is
    // read, is left as it is.
    children[size_t(at)].first = newName;
    rebuildIndex();
    return true;
}

NuvraFolderNode::NuvraFolderNode(const PFileExtInfo& record, NuvraFileSystemNode* parent)
    : NuvraFileSystemNode(record, parent)
{
}

NuvraRootNode::NuvraRootNode()
    : NuvraFolderNode(QFileInfo(QStringLiteral("/")), nullptr)
{
}

} // namespace Nuvra::Document::FileFormat
