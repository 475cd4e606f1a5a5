/*
 * Presents the rows under the file model's root index as a flat list, asking that model for each
 * count and value instead of keeping copies. Changes in the source only mark the list stale and
 * emit a signal; flush turns them into one reset. NuvraCompleter calls flush before a match, or on
 * the signal while its popup shows.
 */
#include "filedialogs/completermodel.h"

#include "filedialogs/nuvrafilesystemmodel.h"

#include <QtWidgets/QAbstractItemView>

namespace Nuvra::Document::FileFormat {

CompleterModel::CompleterModel(QObject* parent, NuvraFileSystemModel* model)
    : QAbstractItemModel(parent)
    , m_sourceModel(model)
    , m_rootPath(model->rootPath())
{
    connect(model, &NuvraFileSystemModel::rootPathChanged, this, &CompleterModel::OnRootPathChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, &CompleterModel::refresh);
    connect(model, &QAbstractItemModel::rowsInserted, this, &CompleterModel::refresh);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CompleterModel::refresh);
    // Kept as a persistent index, so it follows the folder when rows around it move.
    m_rootIndex = model->index(m_rootPath, 0);
}

void CompleterModel::refresh()
{
    m_stale = true;
    emit rowsChangedLater();
}

void CompleterModel::flush()
{
    if (!m_stale)
        return;
    // Cleared before the reset, so a flush called from a slot of the reset returns at once.
    m_stale = false;
    // Nothing changes between the two calls: rows are read live, and the reset only makes
    // listeners ask again.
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
    // Row and column carry over unchanged; only the parent is replaced by the shown folder.
    return m_sourceModel->data(m_sourceModel->index(index.row(), index.column(), m_rootIndex), role);
}

void CompleterModel::OnRootPathChanged(const QString& path)
{
    if (path == m_rootPath)
        return;
    beginResetModel();
    m_rootPath = path;
    m_rootIndex = m_sourceModel->index(path, 0);
    // This reset also covers changes kept back earlier, so no second one is due.
    m_stale = false;
    endResetModel();
}

NuvraCompleter::NuvraCompleter(QAbstractItemModel* model, QObject* parent)
    : QCompleter(model, parent)
{
    // With any other model this stays a plain completer that has nothing to flush.
    if (auto* rows = qobject_cast<CompleterModel*>(model)) {
        connect(rows, &CompleterModel::rowsChangedLater, this, [this, rows] {
            if (popup()->isVisible())
                rows->flush();
        });
    }
}

void NuvraCompleter::flushModel() const
{
    if (auto* rows = qobject_cast<CompleterModel*>(model()))
        rows->flush();
}

QString NuvraCompleter::pathFromIndex(const QModelIndex& index) const
{
    if (!index.model())
        return {};
    return index.data(NuvraFileSystemModel::RelativePathRole).toString();
}

QStringList NuvraCompleter::splitPath(const QString& text) const
{
    // Called before every match.
    flushModel();
    // Returned whole, so a separator in the text does not start a descent into a subfolder.
    return { text };
}

} // namespace Nuvra::Document::FileFormat
