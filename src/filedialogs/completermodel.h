#pragma once

// The completion of the file dialogs' name field: a flat, one-column view of the rows of the
// folder the dialog shows, read live from the file model, and a completer that matches the typed
// text as one piece (never descending into subfolders) and completes to the entry's path
// relative to the shown folder.
//
// The completer matches over all rows whenever it hears of a change, so the changes of a folder
// being listed are kept back and told as one reset when the completer next matches (or at once
// while its popup shows): a folder of thousands of entries would otherwise be matched again at
// every batch of rows.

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
    // Tells the completer of the changes kept back, if any.
    void flush();

signals:
    void rowsChangedLater();

public slots:
    void OnRootPathChanged(const QString& path);

private:
    void refresh();

    bool m_stale = false;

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

private:
    void flushModel() const;
};

} // namespace Nuvra::Document::FileFormat
