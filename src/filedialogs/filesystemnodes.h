#pragma once

// The nodes of the file dialogs' model: every folder and file the dialog has met while browsing.
// A folder owns its children (erasing an entry releases the node and its whole subtree) and keeps
// the names that are rows of the model, in row order.
//
// A folder recognises a child by name under its own file system's case rule (EqualFiles): on a
// case-folding file system any case matches; on a case-sensitive one the name must match with
// case except for the extension, so that Photo.JPG and Photo.jpg are one child and photo.jpg
// another. Lookups go through a key index built on that rule, so merging the listing of a large
// folder stays linear.

#include "filedialogs/fileextinfo.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace Nuvra::Document::FileFormat {

class NuvraFileSystemNode;
using PFileSystemNode = std::shared_ptr<NuvraFileSystemNode>;

class NuvraFileSystemNode
{
public:
    NuvraFileSystemNode(const QFileInfo& info, NuvraFileSystemNode* parent);
    // A node on a record already made (the lister's).
    NuvraFileSystemNode(const PFileExtInfo& info, NuvraFileSystemNode* parent);
    virtual ~NuvraFileSystemNode();
    NuvraFileSystemNode(const NuvraFileSystemNode&) = delete;
    NuvraFileSystemNode& operator=(const NuvraFileSystemNode&) = delete;

    virtual bool IsDir() const { return false; }
    virtual int ChildCount() const { return 0; }
    virtual PFileSystemNode Child(const QString&) const { return {}; }
    virtual QString VisibleChildName(int) const { return {}; }
    virtual int VisibleCount() const { return 0; }
    virtual int VisibleLocation(const QString&) const { return 0; }
    virtual bool Contains(const QString&) const { return false; }
    virtual PImageInfoStruct ImageInfo() const { return {}; }
    virtual QIcon Icon() const { return info->icon(); }
    virtual qint64 Size() const { return 0; }
    virtual QString Type() const { return info->type(); }
    virtual QDateTime LastModified() const { return info->fileInfo().lastModified(); }

    // The node's name in the tree: "/" for the root, else the last part of its path.
    QString FileName() const;

    NuvraFileSystemNode* parent;
    bool isVisible = false;
    PFileExtInfo info;
};

class NuvraFileNode : public NuvraFileSystemNode
{
public:
    using NuvraFileSystemNode::NuvraFileSystemNode;

    PImageInfoStruct ImageInfo() const override { return info->imageInfo(); }
    qint64 Size() const override { return info->fileInfo().size(); }
};

// Name matching of a folder's children (see the class comment above).
class EqualFiles
{
public:
    EqualFiles(const QString& name, bool caseSensitive);
    bool operator()(const std::pair<QString, PFileSystemNode>& entry) const;
    bool matches(const QString& name) const;

    // Names that match each other have the same key, and only they.
    static QString Key(const QString& name, bool caseSensitive);

private:
    QString m_name;
    bool m_caseSensitive;
};

class NuvraFolderNode : public NuvraFileSystemNode
{
public:
    NuvraFolderNode(const QFileInfo& info, NuvraFileSystemNode* parent);
    NuvraFolderNode(const PFileExtInfo& info, NuvraFileSystemNode* parent);

    bool IsDir() const override { return true; }
    int ChildCount() const override { return int(children.size()); }
    PFileSystemNode Child(const QString& name) const override;
    QString VisibleChildName(int position) const override;
    int VisibleCount() const override { return int(visibleChildren.size()); }
    // The first position of `name` in `visibleChildren`, or -1. Looked up at every update of a
    // row, so positions are kept in a table that is checked at each hit and rebuilt when stale.
    int VisibleLocation(const QString& name) const override;
    bool Contains(const QString& name) const override;

    // Replaces an entry of the same name; appends at the end of `children`.
    void AddChildNode(const PFileSystemNode& child, const QString& name);
    void RemoveChildNode(const QString& name);
    // Gives the entry matching `oldName` the new name, keeping its place; false when none matches.
    bool RenameChildNode(const QString& oldName, const QString& newName);

    bool caseSensitive() const { return info->isCaseSensitive(); }

    std::vector<std::pair<QString, PFileSystemNode>> children;
    QStringList visibleChildren;
    bool populatedChildren = false;
    int dirtyChildrenIndex = -1;

private:
    qsizetype findEntry(const QString& name) const;
    void rebuildIndex();

    // Key of each child's name (EqualFiles::Key) to its entry's position in `children`.
    QHash<QString, qsizetype> m_index;
    // Name to its first position in `visibleChildren`, as of the last rebuild.
    mutable QHash<QString, int> m_visiblePositions;
};

class NuvraRootNode : public NuvraFolderNode
{
public:
    NuvraRootNode();
};

} // namespace Nuvra::Document::FileFormat
