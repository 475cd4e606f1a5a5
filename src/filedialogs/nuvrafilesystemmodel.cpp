/*
 * Presents a tree of file and folder nodes to Qt views as rows of an item model. A folder keeps
 * its known entries in children and its rows in visibleChildren, which a sort stores in ascending
 * order; descending order is only a mapping of row numbers. Folder listings come from m_gatherer
 * through _q_directoryChanged, are merged into the tree in short slices, and end in a delayed sort
 * that filters the entries and turns them into rows. Looking up a path can also create nodes and
 * rows on the way. Indexes carry raw node pointers, while ownership stays with the shared pointers
 * in the tree.
 */
#include "filedialogs/nuvrafilesystemmodel.h"

#include "platform/filenames.h"

#include <QtCore/QElapsedTimer>

#include <algorithm>

namespace Nuvra::Document::FileFormat {

QString CleanPath(const QString& path)
{
    return path;
}

NuvraFileSystemModel::NuvraFileSystemModel(QObject* parent)
    : QAbstractItemModel(parent)
    , m_root(std::make_shared<NuvraRootNode>())
    , m_rootDir(QString())
{
    setObjectName(QStringLiteral("NuvraFileSystemModel"));
    m_delayedSortTimer.setSingleShot(true);
    connect(&m_gatherer, &NuvraFileInfoGatherer::newListOfFiles, this, &NuvraFileSystemModel::_q_directoryChanged);
    connect(&m_gatherer, &NuvraFileInfoGatherer::UpdateFile, this, &NuvraFileSystemModel::_q_fileUpdate);
    connect(&m_gatherer, &NuvraFileInfoGatherer::nameResolved, this, &NuvraFileSystemModel::_q_resolvedName);
    // Queued, so the sort runs from the event loop and never inside the call that started the
    // timer.
    connect(&m_delayedSortTimer, &QTimer::timeout, this, &NuvraFileSystemModel::_q_performDelayedSort,
        Qt::QueuedConnection);
    m_mergeTimer.setSingleShot(true);
    connect(&m_mergeTimer, &QTimer::timeout, this, &NuvraFileSystemModel::continueMerges);
}

NuvraFileSystemModel::~NuvraFileSystemModel()
{
    // The lister's worker hands results to this model: it ends before anything is released.
    m_gatherer.StopJobContext();
}

// ---- nodes and indexes --------------------------------------------------------------------

NuvraFileSystemNode* NuvraFileSystemModel::nodeOf(const QModelIndex& index) const
{
    // An invalid index stands for the root node, which has no index of its own.
    if (!index.isValid())
        return m_root.get();
    // The pointer was stored by createIndex and owns nothing, so an index must not outlive its
    // node's place in the tree.
    return static_cast<NuvraFileSystemNode*>(index.internalPointer());
}

// Turns a row into a position in visibleChildren. The mapping is its own inverse, so callers also
// use it to turn a position into a row.
int NuvraFileSystemModel::mapRow(const NuvraFileSystemNode* folder, int row) const
{
    if (m_sortOrder == Qt::AscendingOrder || !folder->IsDir())
        return row;
    const int dirty = static_cast<const NuvraFolderNode*>(folder)->dirtyChildrenIndex;
    // No unsorted tail: the whole list is mirrored. With 5 visible names, row 0 is position 4 and
    // row 4 is position 0.
    if (dirty == -1)
        return folder->VisibleCount() - row - 1;
    // Names from position dirty onwards were appended since the last sort and stay at the end.
    // With 5 names and dirty at 3, rows 0, 1, 2 are positions 2, 1, 0, while rows 3 and 4 are
    // positions 3 and 4.
    return row < dirty ? dirty - row - 1 : row;
}

QModelIndex NuvraFileSystemModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    const NuvraFileSystemNode* folder = nodeOf(parent);
    // The row leads to a position, the position to a name, and the name to the node in the
    // folder's children.
    const PFileSystemNode child = folder->Child(folder->VisibleChildName(mapRow(folder, row)));
    if (!child)
        return {};
    return createIndex(row, column, child.get());
}

QModelIndex NuvraFileSystemModel::indexOf(const NuvraFileSystemNode* node) const
{
    // The root and entries without a row, such as filtered ones or those waiting for a sort, get
    // an invalid index.
    if (!node || !node->parent || node == m_root.get() || !node->isVisible)
        return {};
    const NuvraFileSystemNode* parent = node->parent;
    const int position = parent->VisibleLocation(node->FileName());
    if (position < 0)
        return {};
    return createIndex(mapRow(parent, position), 0, const_cast<NuvraFileSystemNode*>(node));
}

// Although const, this can add nodes and rows through node(path). A path that resolves to the root
// node, as a missing one does, gives an invalid index.
QModelIndex NuvraFileSystemModel::index(const QString& path, int column) const
{
    const QModelIndex found = indexOf(node(path).get());
    return found.isValid() ? found.siblingAtColumn(column) : found;
}

QModelIndex NuvraFileSystemModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.model() != this)
        return {};
    const NuvraFileSystemNode* folder = nodeOf(child)->parent;
    // Top-level entries hang under the root node, so their parent is the invalid index.
    if (!folder || folder == m_root.get())
        return {};
    const NuvraFileSystemNode* grandParent = folder->parent;
    if (!grandParent)
        return {};
    const int position = grandParent->VisibleLocation(folder->FileName());
    if (position < 0)
        return {};
    return createIndex(mapRow(grandParent, position), 0, const_cast<NuvraFileSystemNode*>(folder));
}

int NuvraFileSystemModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, so that a folder's rows are not repeated under its other
    // columns.
    if (parent.column() > 0)
        return 0;
    return nodeOf(parent)->VisibleCount();
}

int NuvraFileSystemModel::columnCount(const QModelIndex& parent) const
{
    return parent.column() > 0 ? 0 : ColumnCount;
}

bool NuvraFileSystemModel::canFetchMore(const QModelIndex& parent) const
{
    const NuvraFileSystemNode* folder = nodeOf(parent);
    return folder->IsDir() && !static_cast<const NuvraFolderNode*>(folder)->populatedChildren;
}

void NuvraFileSystemModel::fetchMore(const QModelIndex& parent)
{
    // Views may ask before a root folder has been chosen; nothing is listed until setRootPath has
    // been called.
    if (!m_rootPathSet)
        return;
    NuvraFileSystemNode* folder = nodeOf(parent);
    if (!folder->IsDir())
        return;
    auto* folderNode = static_cast<NuvraFolderNode*>(folder);
    if (folderNode->populatedChildren)
        return;
    // Set when the listing is requested, not when it arrives, so that further calls in between do
    // not queue the same folder again.
    folderNode->populatedChildren = true;
    m_gatherer.list(filePath(parent));
}

bool NuvraFileSystemModel::isDir(const QModelIndex& index) const
{
    return nodeOf(index)->IsDir();
}

QString NuvraFileSystemModel::filePath(const QModelIndex& index) const
{
    if (!index.isValid())
        return QStringLiteral("/");
    return nodeOf(index)->info->fileInfo().absoluteFilePath();
}

PFileSystemNode NuvraFileSystemModel::node(const QModelIndex& index) const
{
    if (!index.isValid())
        return m_root;
    const NuvraFileSystemNode* item = nodeOf(index);
    // The index holds a bare pointer, so the owning pointer is fetched from the parent's children
    // by name.
    return item->parent ? item->parent->Child(item->FileName()) : PFileSystemNode();
}

// Walks from the root node one path part at a time and creates nodes that no listing has brought
// yet. For "/home/a" it resolves "/home" first, then "/home/a". The result is the root node for an
// empty path, for one that begins with a colon, and for one with a part that does not exist.
PFileSystemNode NuvraFileSystemModel::node(const QString& path, bool) const
{
    if (path.isEmpty() || path == QLatin1String("/") || path.startsWith(QLatin1Char(':')))
        return m_root;
    const QString absolute = path == rootPath() ? m_rootDir.absolutePath() : QDir(path).absolutePath();
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return m_root;
    auto* self = const_cast<NuvraFileSystemModel*>(this);
    PFileSystemNode current = m_root;
    QString running = QStringLiteral("/");
    for (const QString& part : parts) {
        running += part;
        // The cast holds because the walk starts at the root and returns below as soon as it
        // reaches a node that is not a folder.
        auto* folder = static_cast<NuvraFolderNode*>(current.get());
        PFileSystemNode next;
        if (folder->Contains(part)) {
            next = folder->Child(part);
        } else {
            // The disk is asked only about parts the tree does not know; a known child is taken as
            // it stands.
            const QFileInfo info(running);
            if (!info.exists())
                return m_root;
            next = self->addNode(folder, info);
        }
        // A listed entry is a row only after the next sort; a path through it needs it as a row
        // now, or the rows below it would have no parent row and stand for rows of the top level.
        if (filtersAcceptsNode(next.get()) && !next->isVisible)
            self->addVisibleFiles(folder, { part });
        current = next;
        // Parts after a file are ignored: if "/a/b" is a file, "/a/b/c" gives the node of "/a/b".
        if (!current->IsDir())
            return current;
        if (!running.endsWith(QLatin1Char('/')))
            running += QLatin1Char('/');
    }
    return current;
}

// Adds the node to the folder's children only and announces no row. The entry becomes a row
// through addVisibleFiles or the next sort of that folder.
PFileSystemNode NuvraFileSystemModel::addNode(NuvraFolderNode* folder, const QFileInfo& info)
{
    // The node takes the lister's record (which also queues a file's summary) from the start.
    const PFileExtInfo record = m_gatherer.getInfo(info);
    PFileSystemNode created;
    // A name that did not survive decoding is never a folder to enter: its decoded path may be
    // another folder.
    if (info.isDir() && !Platform::HoldsUncarriedBytes(info.fileName()))
        created = std::make_shared<NuvraFolderNode>(record, folder);
    else
        created = std::make_shared<NuvraFileNode>(record, folder);
    folder->AddChildNode(created, created->FileName());
    return created;
}

bool NuvraFileSystemModel::announcesRows(NuvraFolderNode* folder, QModelIndex& folderIndex) const
{
    folderIndex = indexOf(folder);
    // To Qt an invalid parent index means the top level. That is right for the root, but for a
    // folder that is not a row itself it would report its entries as top-level rows, so those
    // changes stay silent.
    return folder == m_root.get() || folderIndex.isValid();
}

// Appends names to the end of the rows without sorting them. The names must not be visible yet,
// and there must be at least one, since Qt expects a range that is not empty.
void NuvraFileSystemModel::addVisibleFiles(NuvraFolderNode* folder, const QStringList& names)
{
    QModelIndex folderIndex;
    const bool announce = announcesRows(folder, folderIndex);
    const int first = folder->VisibleCount();
    // With 4 rows and 2 new names, rows 4 and 5 are announced.
    if (announce)
        beginInsertRows(folderIndex, first, first + int(names.size()) - 1);
    // Marks where the unsorted tail begins. An earlier mark is kept, since the tail only grows
    // until the next sort. In descending order this leaves the existing rows where they were: with
    // 4 of them, row 0 is still position 3.
    if (folder->dirtyChildrenIndex == -1)
        folder->dirtyChildrenIndex = first;
    for (const QString& name : names) {
        folder->visibleChildren.append(name);
        if (const PFileSystemNode child = folder->Child(name))
            child->isVisible = true;
    }
    if (announce)
        endInsertRows();
}

void NuvraFileSystemModel::removeNode(NuvraFolderNode* folder, const QString& name)
{
    QModelIndex folderIndex;
    const bool announce = announcesRows(folder, folderIndex);
    const int position = folder->VisibleLocation(name);
    if (position != -1 && announce) {
        // Worked out before anything is removed, because in descending order the row depends on
        // the current number of visible names.
        const int row = mapRow(folder, position);
        beginRemoveRows(folderIndex, row, row);
    }
    // Qt wants the announcement before the data changes. An entry without a row is removed from
    // the children with no announcement.
    folder->RemoveChildNode(name);
    if (position != -1) {
        folder->visibleChildren.removeAt(position);
        if (announce)
            endRemoveRows();
    }
}

// ---- root folder --------------------------------------------------------------------------

QString NuvraFileSystemModel::rootPath() const
{
    return m_rootDir.path();
}

QDir NuvraFileSystemModel::rootDirectory() const
{
    return m_rootDir;
}

QModelIndex NuvraFileSystemModel::setRootPath(const QString& path)
{
    const QDir dir(CleanPath(path));
    m_rootPathSet = true;
    // The same path again neither lists the folder anew nor emits rootPathChanged.
    if (path == rootPath())
        return index(rootPath());
    // A folder that does not exist leaves the current root in place; the caller gets that root's
    // index back.
    if (!path.isEmpty() && !dir.exists())
        return index(rootPath());

    const QString old = rootPath();
    // An empty path or "." means that no folder was shown before, so there is nothing to stop
    // watching.
    if (!old.isEmpty() && old != QLatin1String(".")) {
        m_gatherer.removePath(old);
        const PFileSystemNode oldNode = node(old);
        // The old folder is no longer watched, so its entries may go stale. Clearing the flag lets
        // fetchMore list it again when it is next opened.
        if (oldNode->IsDir())
            static_cast<NuvraFolderNode*>(oldNode.get())->populatedChildren = false;
    }

    QModelIndex newRoot;
    m_rootDir = dir;
    // A QDir built from an empty path stands for ".", the working directory; setPath keeps the
    // path empty.
    if (path.isEmpty())
        m_rootDir.setPath(QString());
    else
        newRoot = index(dir.path());

    // The chain runs from the shown folder upwards: for /home/a/b it holds b, a, home. finishMerge
    // relies on this order.
    m_rootChain.clear();
    for (QModelIndex at = newRoot; at.isValid(); at = at.parent())
        m_rootChain.push_back(nodeOf(at));

    // For an empty path newRoot is invalid, and fetchMore then asks for "/".
    fetchMore(newRoot);
    emit rootPathChanged(path);
    scheduleSort(true);
    return newRoot;
}

// ---- merging listings ---------------------------------------------------------------------

void NuvraFileSystemModel::_q_directoryChanged(const QString& directory, const QFileInfoList& entries)
{
    // The list of drives arrives with an empty folder name and is not merged.
    if (directory.trimmed().isEmpty())
        return;
    // A newer listing of a folder holds every entry of the older one: it takes its place.
    PendingMerge& merge = m_pendingMerges[directory];
    // Merging restarts at the first entry. Nodes added from the older listing are found again by
    // name, so they are not created twice.
    merge.entries = entries;
    merge.next = 0;
    merge.listed.clear();
    // With no slice waiting, the first one runs at once; otherwise the running timer picks up the
    // new listing.
    if (!m_mergeTimer.isActive())
        continueMerges();
}

// All waiting folders share one time budget: if the first takes 3 ms, the next gets MergeSliceMs
// less 3. When it runs out, a zero timer lets the event loop handle input and painting before the
// next slice.
void NuvraFileSystemModel::continueMerges()
{
    QElapsedTimer clock;
    clock.start();
    for (auto it = m_pendingMerges.begin(); it != m_pendingMerges.end();) {
        if (!mergeSlice(it->first, it->second, MergeSliceMs - clock.elapsed())) {
            m_mergeTimer.start(0);
            return;
        }
        it = m_pendingMerges.erase(it);
    }
}

// Returns true when the folder needs no more work, including when its path no longer leads to a
// folder, and false when time ran out. The node is looked up again for each slice, since the tree
// may have changed in between.
bool NuvraFileSystemModel::mergeSlice(const QString& folder, PendingMerge& merge, qint64 budgetMs)
{
    const PFileSystemNode listedNode = node(folder);
    if (!listedNode->IsDir())
        return true;
    auto* listed = static_cast<NuvraFolderNode*>(listedNode.get());
    QElapsedTimer clock;
    clock.start();
    bool first = true;
    while (merge.next < merge.entries.size()) {
        // The first entry is merged even with no budget left, so each call makes progress and the
        // merge comes to an end.
        if (!first && clock.elapsed() >= budgetMs)
            return false;
        first = false;
        const QFileInfo& entry = merge.entries.at(merge.next++);
        // The last part of the path is the key in children: "/home/a.png" gives "a.png". The path
        // "/" has no such part and is named "/" below.
        QString name = entry.absoluteFilePath().section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
        if (name.isEmpty())
            name = QStringLiteral("/");
        merge.listed.insert(name);
        if (const PFileSystemNode existing = listed->Child(name))
            refreshIfChanged(existing.get(), entry);
        else
            addNode(listed, entry);
    }
    // Reached only once the last entry is merged; before that, entries still waiting would look as
    // if they were gone.
    finishMerge(listed, merge);
    return true;
}

void NuvraFileSystemModel::finishMerge(NuvraFolderNode* listed, const PendingMerge& merge)
{
    // Entries no longer listed go, except the child on the way to the shown folder when this is
    // one of its ancestors.
    QString kept;
    const auto at = std::find(m_rootChain.begin(), m_rootChain.end(), listed);
    // The first element is the shown folder itself, which has no child to protect. For the chain
    // b, a, home, a listing of a protects b. Removing b would take the shown folder out of the
    // tree while m_rootChain still points to it.
    if (at != m_rootChain.end() && at != m_rootChain.begin()) {
        for (const auto& entry : listed->children) {
            if (entry.second.get() == *(at - 1))
                kept = entry.first;
        }
    }
    const Qt::CaseSensitivity rule = listed->caseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Names are copied first because removeNode changes the map this loop walks.
    QStringList removed;
    for (const auto& entry : listed->children) {
        if (!merge.listed.contains(entry.first) && (kept.isNull() || kept.compare(entry.first, rule) != 0))
            removed << entry.first;
    }
    for (const QString& name : removed)
        removeNode(listed, name);
    // Entries added by the merge get their rows in this sort; it is forced because column and
    // order have not changed.
    scheduleSort(true);
}

void NuvraFileSystemModel::refreshIfChanged(NuvraFileSystemNode* existing, const QFileInfo& entry)
{
    // A file rewritten in place (same name, new size or date) must not show its old size, date,
    // summary or thumbnail.
    const QFileInfo& known = existing->info->fileInfo();
    if (existing->IsDir() || entry.isDir())
        return;
    // Equal size and date count as unchanged, which keeps the summary already read and queues no
    // new one.
    if (known.size() == entry.size() && known.lastModified() == entry.lastModified())
        return;
    // This may release the record that known refers to, so known must not be used afterwards.
    // getInfo also queues the file's summary to be read again.
    existing->info = m_gatherer.getInfo(entry);
    const QModelIndex row = indexOf(existing);
    if (row.isValid())
        emit dataChanged(row, row.siblingAtColumn(ColumnCount - 1));
}

void NuvraFileSystemModel::_q_fileUpdate(const QString& path)
{
    // Only the cell is refreshed and no sort is scheduled, so under an ImageColumn order the row
    // keeps its place until the next sort.
    emit UpdateIndex(index(path, ImageColumn));
}

void NuvraFileSystemModel::OnGetIndex(const QModelIndex& index)
{
    // Moves the file's summary request to the front of the queue, which also switches the worker
    // back on.
    m_gatherer.MoveToBegin(filePath(index));
}

void NuvraFileSystemModel::OnUpdateThumbnail(const QString& path)
{
    emit UpdateThumbIndex(index(path, 0));
}

// ---- filters ------------------------------------------------------------------------------

bool NuvraFileSystemModel::filtersAcceptsNode(const NuvraFileSystemNode* item) const
{
    const QDir::Filters f = m_filters;
    const QDir::Filters permissionBits = QDir::Readable | QDir::Writable | QDir::Executable;
    // Rights are checked only when one or two of the three bits are set; none and all three both
    // mean no restriction. With Readable and Writable set, a file the user may execute is left
    // out.
    const bool byPermission = (f & permissionBits) && (f & permissionBits) != permissionBits;
    const QString name = item->FileName();
    const bool dotOrDotDot = name == QLatin1String(".") || name == QLatin1String("..");
    const QFileInfo& file = item->info->fileInfo();

    if (!(f & QDir::Hidden) && !dotOrDotDot && file.isHidden())
        return false;
    if (!(f & QDir::System) && item->info->isSystem())
        return false;
    if (!(f & (QDir::Dirs | QDir::AllDirs)) && item->IsDir())
        return false;
    if (!(f & QDir::Files) && file.isFile())
        return false;
    if ((f & QDir::NoSymLinks) && file.isSymLink())
        return false;
    if (byPermission) {
        const QFile::Permissions rights = item->info->permissions();
        if (!(f & QDir::Readable) && rights.testFlag(QFile::ReadUser))
            return false;
        if (!(f & QDir::Writable) && rights.testFlag(QFile::WriteUser))
            return false;
        if (!(f & QDir::Executable) && rights.testFlag(QFile::ExeUser))
            return false;
    }
    if ((f & QDir::NoDotAndDotDot) && dotOrDotDot)
        return false;
    // With m_nameFilterDisables set, a name that matches no pattern still gets a row.
    return m_nameFilterDisables || passNameFilters(item);
}

bool NuvraFileSystemModel::passNameFilters(const NuvraFileSystemNode* item) const
{
    // Folders skip the name patterns only under AllDirs; under Dirs alone a folder's name must
    // match too.
    if (m_nameFilters.isEmpty() || (item->IsDir() && (m_filters & QDir::AllDirs)))
        return true;
    const QString name = item->FileName();
    return std::any_of(m_nameFilters.begin(), m_nameFilters.end(),
        [&name](const QRegularExpression& pattern) { return pattern.match(name).hasMatch(); });
}

void NuvraFileSystemModel::setNameFilters(const QStringList& filters)
{
    m_nameFilters.clear();
    m_nameFilterTexts = filters;
    const auto options = (m_filters & QDir::CaseSensitive) ? QRegularExpression::NoPatternOption
                                                           : QRegularExpression::CaseInsensitiveOption;
    for (const QString& text : filters) {
        // Anchored: a pattern matches a whole name.
        m_nameFilters << QRegularExpression(QRegularExpression::wildcardToRegularExpression(text), options);
    }
    scheduleSort(true);
}

QStringList NuvraFileSystemModel::nameFilters() const
{
    return m_nameFilterTexts;
}

void NuvraFileSystemModel::setFilter(QDir::Filters filters)
{
    if (m_filters == filters)
        return;
    m_filters = filters;
    // The patterns have the case rule built in, so they are built again from the kept texts in
    // case CaseSensitive changed.
    setNameFilters(m_nameFilterTexts);
    scheduleSort(true);
}

void NuvraFileSystemModel::setNameFilterDisables(bool enable)
{
    if (m_nameFilterDisables == enable)
        return;
    m_nameFilterDisables = enable;
    scheduleSort(true);
}

// ---- sorting ------------------------------------------------------------------------------

void NuvraFileSystemModel::scheduleSort(bool force)
{
    // The force stays set until a sort has used it; a later call without force does not take it
    // back.
    if (force)
        m_forceSort = true;
    // Requests made before the timer fires are served by a single sort.
    if (!m_delayedSortTimer.isActive())
        m_delayedSortTimer.start(0);
}

void NuvraFileSystemModel::_q_performDelayedSort()
{
    sort(m_sortColumn, m_sortOrder);
}

void NuvraFileSystemModel::sort(int column, Qt::SortOrder order)
{
    if (m_sortOrder == order && m_sortColumn == column && !m_forceSort)
        return;
    emit layoutAboutToBeChanged();
    const QModelIndexList persistent = persistentIndexList();
    // Rows are about to change but nodes are not, so each persistent index is remembered as its
    // node and column.
    std::vector<std::pair<const NuvraFileSystemNode*, int>> remembered;
    remembered.reserve(size_t(persistent.size()));
    for (const QModelIndex& at : persistent)
        remembered.emplace_back(nodeOf(at), at.column());

    // Reversing the order of the same column needs no new sort, since mapRow mirrors the stored
    // ascending order.
    const bool onlyOrder = m_sortColumn == column && m_sortOrder != order && !m_forceSort;
    if (!onlyOrder) {
        // Only the shown folder is sorted and filtered. Other folders keep their rows as they are
        // until they are shown, when setRootPath forces a sort.
        sortChildren(column, index(rootPath()));
        m_sortColumn = column;
        m_forceSort = false;
    }
    // Must be set before the indexes below are built, because indexOf maps rows by it.
    m_sortOrder = order;

    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const auto& [item, itemColumn] : remembered) {
        const QModelIndex at = indexOf(item);
        // An entry that the filters have just dropped gives an invalid index. It is still added,
        // because both lists must match item by item.
        moved << (at.isValid() ? at.siblingAtColumn(itemColumn) : at);
    }
    changePersistentIndexList(persistent, moved);
    emit layoutChanged();
}

void NuvraFileSystemModel::sortChildren(int column, const QModelIndex& folderIndex)
{
    NuvraFileSystemNode* item = nodeOf(folderIndex);
    if (!item->IsDir() || item->ChildCount() == 0)
        return;
    auto* folder = static_cast<NuvraFolderNode*>(item);
    // Each candidate with its name, computed once rather than at every comparison.
    std::vector<std::pair<NuvraFileSystemNode*, QString>> candidates;
    candidates.reserve(folder->children.size());
    for (const auto& entry : folder->children) {
        if (filtersAcceptsNode(entry.second.get()))
            candidates.emplace_back(entry.second.get(), entry.second->FileName());
        else
            entry.second->isVisible = false;
    }
    // Always sorts ascending, whatever m_sortOrder says. Names that differ only in case keep their
    // order from children.
    if (column == NameColumn) {
        std::stable_sort(candidates.begin(), candidates.end(),
            [](const auto& a, const auto& b) { return b.second.compare(a.second, Qt::CaseInsensitive) > 0; });
    } else {
        // compareNodes tells whether its first node comes after its second, so the swapped
        // arguments give "a before b". For sizes 10 and 20 it asks whether 20 is greater than 10,
        // and 10 goes first.
        std::stable_sort(candidates.begin(), candidates.end(),
            [this, column](const auto& a, const auto& b) { return compareNodes(b.first, a.first, column); });
    }
    folder->visibleChildren.clear();
    folder->visibleChildren.reserve(qsizetype(candidates.size()));
    for (const auto& [candidate, name] : candidates) {
        folder->visibleChildren.append(name);
        candidate->isVisible = true;
    }
    // The list is sorted as a whole again, so mapRow may mirror all of it.
    folder->dirtyChildrenIndex = -1;
}

namespace {

// Bits per pixel, pixel count, width: the keys of the Image Properties order.
std::array<long long, 3> imageKeys(const ImageInfoStruct& info)
{
    // The cast comes before each multiplication so that the product is formed in long long: 70000
    // by 70000 pixels is 4,900,000,000, more than 32 bits hold. For 8 bits and 3 samples the first
    // key is 24. A zeroed summary gives three zeros and sorts before real images.
    return { (long long)info.bitsPerSample * info.samplesPerPixel, (long long)info.width * info.height,
        (long long)info.width };
}

} // namespace

// True only if l comes strictly after r in ascending order. Equal nodes must give false both ways,
// or the order would not be valid for std::stable_sort.
bool NuvraFileSystemModel::compareNodes(const NuvraFileSystemNode* l, const NuvraFileSystemNode* r, int column) const
{
    switch (column) {
    case NameColumn:
        return l->FileName().compare(r->FileName(), Qt::CaseInsensitive) > 0;
    case SizeColumn:
        // A folder counts as smaller than any file, so folders come first in ascending order and
        // last in descending order.
        if (l->IsDir() != r->IsDir())
            return r->IsDir();
        return l->Size() > r->Size();
    case KindColumn:
        return r->Type() < l->Type();
    case DateColumn:
        return r->LastModified() < l->LastModified();
    case ImageColumn: {
        if (l->IsDir() != r->IsDir())
            return r->IsDir();
        const auto a = imageKeys(*l->ImageInfo());
        const auto b = imageKeys(*r->ImageInfo());
        // The first key that differs decides. Two 24-bit images of 1920 by 1080 and 800 by 600 tie
        // on the first key and are ordered by 2,073,600 against 480,000 pixels.
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i])
                return a[i] > b[i];
        }
        return false;
    }
    // For an unknown column all nodes are equal, and the stable sort leaves them in the order of
    // children.
    default:
        return false;
    }
}

} // namespace Nuvra::Document::FileFormat
