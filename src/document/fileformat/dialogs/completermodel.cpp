/*
 * Presents one folder of the file model as a flat list and completes typed text against it.
 * CompleterModel stores no rows: rowCount() and data() ask the source model below m_rootIndex, and
 * changes there are passed on as resets. NuvraCompleter keeps the typed text whole and takes the
 * completed text from the relative path role.
 */
#include "document/fileformat/dialogs/completermodel.h"

#include "document/fileformat/dialogs/nuvrafilesystemmodel.h"

namespace Nuvra::Document::FileFormat {

CompleterModel::CompleterModel(QObject* parent, NuvraFileSystemModel* model)
    : QAbstractItemModel(parent)
    , m_sourceModel(model)
    , m_rootPath(model->rootPath())
{
    connect(model, &NuvraFileSystemModel::rootPathChanged, this, &CompleterModel::OnRootPathChanged);
    // The rows are read live, but the completer caches what it matched: it hears of every change
    // of the shown folder's rows as a reset.
    connect(model, &QAbstractItemModel::layoutChanged, this, &CompleterModel::refresh);
    // These signals carry a parent index that refresh() does not look at, so a change in another
    // folder resets the completer as well.
    connect(model, &QAbstractItemModel::rowsInserted, this, &CompleterModel::refresh);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CompleterModel::refresh);
    m_rootIndex = model->index(m_rootPath, 0);
}

void CompleterModel::refresh()
{
    beginResetModel();
    endResetModel();
}

int CompleterModel::columnCount(const QModelIndex&) const
{
    return 1;
}

int CompleterModel::rowCount(const QModelIndex&) const
{
    return m_sourceModel->rowCount(m_rootIndex);
}

QModelIndex CompleterModel::index(int row, int column, const QModelIndex&) const
{
    return createIndex(row, column);
}

QModelIndex CompleterModel::parent(const QModelIndex&) const
{
    return {};
}

QVariant CompleterModel::data(const QModelIndex& index, int role) const
{
    return m_sourceModel->data(m_sourceModel->index(index.row(), index.column(), m_rootIndex), role);
}

void CompleterModel::OnRootPathChanged(const QString& path)
{
    if (path == m_rootPath)
        return;
    // Path and root index change together inside the reset, so that listeners do not combine old
    // rows with the new folder.
    beginResetModel();
    m_rootPath = path;
    m_rootIndex = m_sourceModel->index(path, 0);
    endResetModel();
}

NuvraCompleter::NuvraCompleter(QAbstractItemModel* model, QObject* parent)
    : QCompleter(model, parent)
{
}

QString NuvraCompleter::pathFromIndex(const QModelIndex& index) const
{
    // An invalid index has no model and completes to an empty string.
    if (!index.model())
        return {};
    return index.data(NuvraFileSystemModel::RelativePathRole).toString();
}

QStringList NuvraCompleter::splitPath(const QString& text) const
{
    return { text };
}

} // namespace Nuvra::Document::FileFormat
