#pragma once

// The completion of the file dialogs' name field: a flat, one-column view of the rows of the
// folder the dialog shows, read live from the file model, and a completer that matches the typed
// text as one piece (never descending into subfolders) and completes to the entry's path
// relative to the shown folder.

#include <QtCore/QAbstractItemModel>
#include <QtCore/QPersistentModelIndex>
#include <QtWidgets/QCompleter>

namespace Nuvra::Document::FileFormat {

class NuvraFileSystemModel;

class CompleterModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    CompleterModel(QObject* parent, NuvraFileSystemModel* model);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    QPersistentModelIndex rootIndex() const { return m_rootIndex; }

public slots:
    void OnRootPathChanged(const QString& path);

private:
    void refresh();

    NuvraFileSystemModel* m_sourceModel;
    QPersistentModelIndex m_rootIndex;
    QString m_rootPath;
};

class NuvraCompleter : public QCompleter
{
    Q_OBJECT

public:
    NuvraCompleter(QAbstractItemModel* model, QObject* parent = nullptr);

    QString pathFromIndex(const QModelIndex& index) const override;
    QStringList splitPath(const QString& text) const override;
};

} // namespace Nuvra::Document::FileFormat
