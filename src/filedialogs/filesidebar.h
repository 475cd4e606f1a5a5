#pragma once

// The places column of the file dialogs: a click on a place asks the dialog to go there
// (goToUrl); the dialog marks the place of its current folder with selectUrl, which never
// signals back. Places are reordered and added by dragging folders, removed with the context
// menu or the Delete key; the entry for the top of the file system cannot be removed.

#include <QtCore/QUrl>
#include <QtWidgets/QListView>

namespace Nuvra::Document::FileFormat {

class FileUrlModel;
class NuvraFileSystemModel;

class FileSideBar : public QListView
{
    Q_OBJECT

public:
    static constexpr int PlaceIconSide = 24;
    // The side bar widens for a place's name up to about this many characters.
    static constexpr int MaxNameCharacters = 24;

    explicit FileSideBar(QWidget* parent = nullptr);

    void init(NuvraFileSystemModel* model, const QList<QUrl>& places);
    // Selects the place of `url` (nothing when it is none) without emitting goToUrl.
    void selectUrl(const QUrl& url);
    FileUrlModel* places() const { return placesModel; }

    QSize sizeHint() const override;

signals:
    void goToUrl(const QUrl& url);

public slots:
    void removeEntry();

private slots:
    void clicked(const QModelIndex& index);
    void showContextMenu(const QPoint& position);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    void connectCurrent(bool on);

    FileUrlModel* placesModel = nullptr;
};

} // namespace Nuvra::Document::FileFormat
