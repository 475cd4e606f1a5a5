#pragma once

// The dialog's standard controls with their particular behaviour: the look-in box (the current
// folder as a full display path; opened, the chain of folders up to the top followed by the
// recently visited folders), the list and details views, and the file-name field.
//
// The views offer every key press to the dialog first and then accept it, so no key press of a
// view reaches the dialog's own key handling; the name field passes Escape on, so that it
// rejects the dialog. The details view asks for the image summary of every row it draws.

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QTreeView>

namespace Nuvra::Document::FileFormat {

class FileDialogHost;
class FileUrlModel;

class FileDialogComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit FileDialogComboBox(QWidget* parent = nullptr);

    void init(FileDialogHost* dialog);
    // Keeps the recent folders (oldest first) and shows only the current folder.
    void setHistory(const QStringList& paths);
    QStringList history() const { return historyPaths; }
    FileUrlModel* places() const { return placesModel; }

    void showPopup() override;
    // The rows the open box lists, built without opening it.
    void fillPopupRows();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FileUrlModel* placesModel = nullptr;
    FileDialogHost* dialog = nullptr;
    QStringList historyPaths;
};

class FileDialogListView : public QListView
{
    Q_OBJECT

public:
    // The height hint counts this many rows of at least MinimumRows' height.
    static constexpr int HintRows = 30;
    static constexpr int MinimumRowHeight = 10;

    explicit FileDialogListView(QWidget* parent = nullptr);
    void init(FileDialogHost* dialog);
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    FileDialogHost* dialog = nullptr;
};

class FileDialogTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit FileDialogTreeView(QWidget* parent = nullptr);
    void init(FileDialogHost* dialog);
    QSize sizeHint() const override;

signals:
    // Every row, just before it is drawn.
    void SendIndex(const QModelIndex& index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    FileDialogHost* dialog = nullptr;
};

class FileDialogLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit FileDialogLineEdit(QWidget* parent = nullptr);
    void init(FileDialogHost* dialog) { this->dialog = dialog; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    FileDialogHost* dialog = nullptr;
};

} // namespace Nuvra::Document::FileFormat
