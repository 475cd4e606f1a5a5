#pragma once

// The item model behind every view of the file dialogs: a tree of the folders and files met while
// browsing, filled by the background lister, with five columns (Name, Size, Kind, Date Modified,
// Image Properties).
//
// Only the root folder (the folder the dialog shows) is sorted, always ascending in its visible
// names; descending order is a mapping of rows, so flipping the order reorders nothing. Sorts are
// coalesced through a 0 ms single-shot timer: every change made before control returns to the
// event loop costs one sort. Listings arrive as growing lists of the whole folder and are merged:
// new entries become rows at the next sort (a layout change), entries no longer listed are
// removed, and an entry whose size or date changed gets fresh information.
//
// Indexes carry raw node pointers; nodes are owned by their parent folder's entries. Everything
// runs on the GUI thread; the lister's worker hands its results over with blocking signals.

#include "filedialogs/filesystemnodes.h"
#include "filedialogs/nuvrafileinfogatherer.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTimer>

#include <map>
#include <vector>

namespace Nuvra::Document::FileFormat {

// The path as the model keys it (unchanged).
QString CleanPath(const QString& path);

// Deletes the file or folder tree at `path` for good, deepest entries first, hidden ones
// included. A symbolic link is removed itself, never the tree it points to. Every path that could
// not be removed is added to `failures`; true only when everything was removed.
bool RemoveFileTree(const QString& path, QStringList* failures);

// An entry whose name is not valid UTF-8 as its row shows it: its bad bytes as U+FFFD, marked.
QString UncarriedNameShown(const QString& name);
// Why such an entry is neither opened, renamed, moved nor deleted: its decoded name could name
// another file.
QString UncarriedNameRefusal(const QString& path);

// Whether QFile::moveToTrash can be expected to take the entry: a trash folder exists or can be
// made for it on the entry's own device. A guess made before asking; the move itself decides.
bool TrashTakes(const QString& path);

class NuvraFileSystemModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Roles {
        FilePathRole = 33,
        FileNameRole = 34,
        FilePermissions = 35,
        DisplayPathRole = 36,
        RelativePathRole = 37,
    };
    enum Columns { NameColumn = 0, SizeColumn, KindColumn, DateColumn, ImageColumn, ColumnCount };

    using NuvraFileSystemNode = FileFormat::NuvraFileSystemNode;
    using NuvraFileNode = FileFormat::NuvraFileNode;
    using NuvraFolderNode = FileFormat::NuvraFolderNode;
    using NuvraRootNode = FileFormat::NuvraRootNode;

    explicit NuvraFileSystemModel(QObject* parent = nullptr);
    ~NuvraFileSystemModel() override;

    // Tree and indexes.
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(const QString& path, int column = 0) const;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    bool isDir(const QModelIndex& index) const;
    QString filePath(const QModelIndex& index) const;
    PFileSystemNode node(const QModelIndex& index) const;
    PFileSystemNode node(const QString& path, bool fetch = true) const;

    // Root folder.
    QModelIndex setRootPath(const QString& path);
    QString rootPath() const;
    QDir rootDirectory() const;

    // Filters.
    void setFilter(QDir::Filters filters);
    QDir::Filters filter() const { return m_filters; }
    void setNameFilters(const QStringList& filters);
    QStringList nameFilters() const;
    void setNameFilterDisables(bool enable);
    bool nameFilterDisables() const { return m_nameFilterDisables; }

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Lister links.
    QFileIconProvider* iconProvider() const { return m_gatherer.iconProvider(); }
    void setIconProvider(QFileIconProvider* provider) { m_gatherer.setIconProvider(provider); }
    void setResolveSymlinks(bool) { }
    NuvraFileInfoGatherer& gatherer() { return m_gatherer; }

    // Columns, roles and texts.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QString name(const QModelIndex& index) const;
    QString size(const QModelIndex& index) const;
    QString type(const QModelIndex& index) const;
    QString time(const QModelIndex& index) const;
    QString imageSize(const QModelIndex& index) const;
    QFile::Permissions permissions(const QModelIndex& index) const;
    // The text of a byte count as the Size column shows it.
    static QString SizeText(qint64 bytes);

    // File operations.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QModelIndex mkdir(const QModelIndex& parent, const QString& name);
    bool rmdir(const QModelIndex& index);
    // Moves the file or folder to the desktop's trash; false, and the entry stays, when the trash
    // does not take it (TrashTakes).
    bool moveToTrash(const QModelIndex& index);
    // Deletes the file or folder for good (RemoveFileTree). Every path that could not be removed
    // is added to `failures`; true only when everything was removed.
    bool remove(const QModelIndex& index, QStringList* failures = nullptr);
    void setReadOnly(bool enable) { m_readOnly = enable; }
    bool isReadOnly() const { return m_readOnly; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    bool passNameFilters(const NuvraFileSystemNode* node) const;
    bool filtersAcceptsNode(const NuvraFileSystemNode* node) const;

signals:
    void rootPathChanged(const QString& newPath);
    void UpdateIndex(const QModelIndex& index);
    void UpdateThumbIndex(const QModelIndex& index);
    void fileRenamed(const QString& path, const QString& oldName, const QString& newName);

public slots:
    void OnGetIndex(const QModelIndex& index);
    void OnUpdateThumbnail(const QString& path);

private slots:
    void _q_directoryChanged(const QString& directory, const QFileInfoList& entries);
    void _q_fileUpdate(const QString& path);
    void _q_resolvedName(const QString&, const QString&) { }
    void _q_performDelayedSort();
    void continueMerges();

private:
    // A listing being merged: new entries cost the GUI thread an icon, a kind and a record each,
    // so a long listing is merged in slices of at most MergeSliceMs between event-loop turns.
    struct PendingMerge
    {
        QFileInfoList entries;
        qsizetype next = 0;
        QSet<QString> listed;
    };
    // The clock is read before every entry but the slice's first: one entry may take
    // milliseconds.
    static constexpr int MergeSliceMs = 20;

    // True when the listing of `folder` is merged completely.
    bool mergeSlice(const QString& folder, PendingMerge& merge, qint64 deadlineMs);
    void finishMerge(NuvraFolderNode* listed, const PendingMerge& merge);

    NuvraFileSystemNode* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const NuvraFileSystemNode* node) const;
    // Visible position <-> row; its own inverse.
    int mapRow(const NuvraFileSystemNode* folder, int row) const;
    PFileSystemNode addNode(NuvraFolderNode* folder, const QFileInfo& info);
    void addVisibleFiles(NuvraFolderNode* folder, const QStringList& names);
    void removeNode(NuvraFolderNode* folder, const QString& name);
    bool announcesRows(NuvraFolderNode* folder, QModelIndex& folderIndex) const;
    void refreshIfChanged(NuvraFileSystemNode* node, const QFileInfo& entry);
    void scheduleSort(bool force);
    void sortChildren(int column, const QModelIndex& folder);
    bool compareNodes(const NuvraFileSystemNode* l, const NuvraFileSystemNode* r, int column) const;
    QVariant RootNodeData(int role) const;

    mutable NuvraFileInfoGatherer m_gatherer;
    std::shared_ptr<NuvraRootNode> m_root;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_sortColumn = 0;
    QDir m_rootDir;
    bool m_rootPathSet = false;
    bool m_forceSort = true;
    QTimer m_delayedSortTimer;
    QDir::Filters m_filters = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs;
    bool m_nameFilterDisables = true;
    QList<QRegularExpression> m_nameFilters;
    QStringList m_nameFilterTexts;
    bool m_readOnly = true;
    std::vector<const NuvraFileSystemNode*> m_rootChain;
    std::map<QString, PendingMerge> m_pendingMerges;
    QTimer m_mergeTimer;
};

} // namespace Nuvra::Document::FileFormat
