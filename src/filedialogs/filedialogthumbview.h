#pragma once

// The thumbnail grid of the file dialogs: the shown folder's entries in equal square cells, row
// after row, each with its thumbnail or icon above its name; vertical scrolling only. Every
// paint tells the thumbnail provider which files it draws (last row first), so that the visible
// cells are served first. The view never moves the current entry by cursor keys nor scrolls by
// itself; it shares the selection of the other views.

#include <QtWidgets/QAbstractItemView>

namespace Nuvra::Document::FileFormat {

class FileDialogHost;

class FileDialogThumbView : public QAbstractItemView
{
    Q_OBJECT

public:
    static constexpr int InitialThumbnailSize = 96;
    // Room for the name below the thumbnail, before the interface scale.
    static constexpr double TextBand = 20.0;
    static constexpr int ScrollStep = 20;

    explicit FileDialogThumbView(QWidget* parent = nullptr);

    void init(FileDialogHost* dialog);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex&, ScrollHint = EnsureVisible) override { }
    QModelIndex indexAt(const QPoint& point) const override;

    // Content coordinates; a null rectangle for an index that is not a cell of this view.
    QRect rectForIndex(const QModelIndex& index) const;
    QModelIndexList intersectingSet(const QRect& area) const;
    QItemSelection selection(const QRect& area) const;
    QPixmap renderToPixmap(const QModelIndexList& indexes) const;
    QSize cellSize() const { return m_cellSize; }
    QSize layoutSize() const { return m_layoutSize; }

signals:
    void SendFileList(const QStringList& paths);

public slots:
    void SetThumbnailSize(int size);
    void updateGeometries() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QModelIndex moveCursor(CursorAction, Qt::KeyboardModifiers) override { return {}; }
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;

private:
    int cellSide(int thumbnailSize) const;
    QModelIndex lastAt(const QPoint& contentPoint) const;
    bool usable(const QModelIndex& index) const;
    QItemSelection rangeSelection(const QRect& contentRect) const;

    QSize m_cellSize { -1, -1 };
    QSize m_layoutSize { -1, -1 };
    FileDialogHost* dialog = nullptr;
};

} // namespace Nuvra::Document::FileFormat
