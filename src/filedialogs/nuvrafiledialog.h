#pragma once

// The program's own open and save dialog window: one folder of the file-system model in a list,
// details or thumbnail view beside a side bar of places, with the look-in box of recent folders,
// back, forward, parent and new-folder buttons, a file-name field with completion, the file-type
// box and, when saving, the options button under which the save dialog hangs the format's
// option panel.
//
// The window remembers its state (places, history, folder, view, columns, thumbnail size,
// geometry) in the shared file-dialog store between runs. Deleting from it asks first, moves to
// the desktop's trash where there is one, says in the question what will be deleted for good
// instead, and reports every entry that could not be removed.

#include "filedialogs/filedialoghost.h"
#include "filedialogs/fileiconprovider.h"

#include <QtCore/QDir>
#include <QtCore/QUrl>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

class QAbstractItemView;
class QAction;
class QToolButton;
class Ui_NuvraFileDialogClass;

namespace Nuvra::Document::FileFormat {

class NuvraCompleter;
class MountWatcher;
class NuvraFileSystemModel;

// The patterns of a name filter ("Images (*.png *.jpg)" gives *.png and *.jpg).
QStringList qt_clean_filter_list(const QString& filter);
// The descriptions of name filters; an entry not of the description-and-patterns form is empty.
QStringList qt_strip_filters(const QStringList& filters);

class NuvraFileDialog : public QDialog, public FileDialogHost
{
    Q_OBJECT

public:
    enum ViewMode { Detail = 0, List = 1, Thumbnail = 2 };
    // The dialog's own options; the bit values match the toolkit's, but the types never mix.
    enum Option {
        DontResolveSymlinks = 0x02,
        DontConfirmOverwrite = 0x04,
        ReadOnly = 0x20,
        HideNameFilterDetails = 0x40
    };
    Q_DECLARE_FLAGS(Options, Option)
    // The folder-only mode the toolkit no longer names: folders are listed, files are not.
    static constexpr QFileDialog::FileMode DirectoryOnly = QFileDialog::FileMode(4);

    // Recent folders kept from the state record.
    static constexpr int KeptHistory = 5;
    static constexpr int ThumbnailMinimum = 96;
    static constexpr int ThumbnailMaximum = 256;

    NuvraFileDialog(QWidget* parent, const QString& = QString(), const QString& = QString());
    ~NuvraFileDialog() override;

    // FileDialogHost
    bool itemViewKeyboardEvent(QKeyEvent* event) override;
    int ThumbnailSize() const override;
    HeaderWidget* header() const override;
    NuvraFileSystemModel* fileSystemModel() const override { return model; }
    void SaveExtendedLog(const QString& text) override;

    bool restoreState(const QByteArray& state);
    QByteArray saveState() const;
    void setAcceptMode(QFileDialog::AcceptMode mode);
    QFileDialog::AcceptMode acceptMode() const { return m_acceptMode; }

    // Navigation.
    void setDirectory(const QString& path);
    QDir directory() const;
    QStringList history() const;
    static QString lastVisitedDirectory();

    // Names and acceptance.
    void setFileMode(QFileDialog::FileMode mode);
    QFileDialog::FileMode fileMode() const { return m_fileMode; }
    void setNameFilters(const QStringList& filters);
    QStringList nameFilters() const { return m_nameFilters; }
    void setDefaultSuffix(const QString& suffix) { m_defaultSuffix = suffix; }
    QString defaultSuffix() const { return m_defaultSuffix; }
    void setConfirmOverwrite(bool enabled);
    void selectFile(const QString& name);
    QStringList selectedFiles() const;
    QStringList typedFiles() const;
    QStringList addDefaultSuffixToFiles(const QStringList& names) const;
    static int maxNameLength(const QString& folder);
    void accept() override;

    // Operations and views.
    void setOptions(Options options);
    Options options() const { return m_options; }
    void setViewMode(ViewMode mode);
    QAbstractItemView* currentView() const;
    QToolButton* buttonOptions() const;
    FileIconProvider& thumbnails() { return iconProvider; }
    Ui_NuvraFileDialogClass* form() const { return ui; }
    // The text of the lost-data line for these lost-feature bits.
    static QString AttentionText(int flags);

signals:
    void fileSelected(const QString& file);
    void filterSelected(const QString& filter);
    void directoryEntered(const QString& directory);
    void currentChanged(const QString& path);
    void filesSelected(const QStringList& files);
    void pathChanged(const QString& path);

public slots:
    void OnAttention(int flags);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void _q_goHome();
    void _q_pathChanged(const QString& path);
    void _q_navigateBackward();
    void _q_navigateForward();
    void _q_navigateToParent();
    void _q_createDirectory();
    void _q_showListView();
    void _q_showDetailsView();
    void _q_showThumbView();
    void _q_showContextMenu(const QPoint& position);
    void _q_renameCurrent();
    void _q_deleteCurrent();
    void _q_showHidden();
    void _q_showHeader(QAction* action);
    void _q_updateOkButton();
    void _q_currentChanged(const QModelIndex& index);
    void _q_enterDirectory(const QModelIndex& index);
    void _q_goToDirectory(const QString& text);
    void _q_useNameFilter(int index);
    void _q_selectionChanged();
    void _q_goToUrl(const QUrl& url);
    void _q_autoCompleteFileName(const QString& text);
    void _q_rowsInserted(const QModelIndex&) { }
    void _q_fileRenamed(const QString& path, const QString& oldName, const QString& newName);
    void _q_sort(QAction* action);
    void _q_sortOrder(QAction* action);
    void _q_OnSortIndicatorChanged(int column, Qt::SortOrder order);
    void OnVolumeMounted(const QString& path);
    void OnVolumeUnmounted();
    // The first listing of the mounted volumes, which comes after the window is up.
    void OnVolumesListed(const QStringList& paths);

private:
    void createWidgets();
    void createViews();
    void createSortMenu();
    void createMenuActions();
    void createToolButtons();
    void showView(QAbstractItemView* view, QToolButton* button, bool header);
    // A modal question or warning; the box is a child of the dialog.
    int message(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton);
    QPushButton* acceptButton() const;
    // After the folder that the name field named was entered: the field shows the proposed name in
    // save mode (a following Save would go into the folder once more) and is empty otherwise, and
    // the completions of the folder left behind go.
    void resetNameAfterEntering();

    NuvraFileSystemModel* model = nullptr;
    NuvraCompleter* completer = nullptr;
    MountWatcher* mountWatcher = nullptr;
    QFileDialog::AcceptMode m_acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode m_fileMode = QFileDialog::AnyFile;
    QStringList m_nameFilters;
    QString m_defaultSuffix;
    // The name the program last proposed (selectFile), its suffix following the chosen filter.
    QString proposedName;
    QStringList navigationHistory;
    int navigationIndex = -1;
    QAction* showHiddenAction = nullptr;
    QAction* renameAction = nullptr;
    QAction* deleteAction = nullptr;
    QAction* newFolderAction = nullptr;
    FileIconProvider iconProvider;
    Options m_options;
    QPoint savedPosition;
    QMenu sortMenu;
    bool extendedLog = false;
    // The lost-data line survives the form's re-translation when the window is shown.
    int attentionFlags = 0;
    Ui_NuvraFileDialogClass* ui = nullptr;
};

} // namespace Nuvra::Document::FileFormat

Q_DECLARE_OPERATORS_FOR_FLAGS(Nuvra::Document::FileFormat::NuvraFileDialog::Options)
