#pragma once

// The places of the file dialogs: one row per folder, named and drawn by the dialog's file model
// and kept current as that model changes. The side bar shows each place by its name with its
// path as tool tip; the look-in box (full-path mode) by its whole display path.
//
// Only local folders are places: other URLs, files, and drags that carry anything but folders
// are refused. A place whose icon cannot be had is shown disabled.

#include <QtCore/QList>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QUrl>
#include <QtGui/QStandardItemModel>

#include <utility>

class QDragEnterEvent;

namespace Nuvra::Document::FileFormat {

class NuvraFileSystemModel;

// The place that stands for the top of the file system: a file URL with an empty path.
QUrl TopOfFileSystemUrl();

class FileUrlModel : public QStandardItemModel
{
    Q_OBJECT

public:
    enum Roles { PlaceUrlRole = Qt::UserRole + 1 };
    // Every place gets an image of at least this width.
    static constexpr int PlaceIconSide = 32;

    explicit FileUrlModel(QObject* parent = nullptr);

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(
        const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setFileSystemModel(NuvraFileSystemModel* model);
    NuvraFileSystemModel* fileSystemModel() const { return fileModel; }
    void setUrls(const QList<QUrl>& urls);
    // Inserts before `row` (-1: at the end) in the given order; `move` moves a place already
    // present instead of adding it twice.
    void addUrls(const QList<QUrl>& urls, int row = -1, bool move = true);
    QList<QUrl> urls() const;
    bool canDrop(QDragEnterEvent* event);

    bool showDisplayPaths = false;

private slots:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void layoutChanged();

private:
    void setUrl(const QModelIndex& index, const QUrl& url, const QModelIndex& folderIndex);
    void changed(const QString& path);

    NuvraFileSystemModel* fileModel = nullptr;
    QList<std::pair<QPersistentModelIndex, QString>> watchList;
};

} // namespace Nuvra::Document::FileFormat
