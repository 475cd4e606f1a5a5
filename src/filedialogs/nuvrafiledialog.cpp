// The dialog window as an object: construction and wiring, texts, the state record kept between
// runs, the position it reopens at, the lost-data line and the log of thumbnail loads.

#include "filedialogs/nuvrafiledialog.h"

#include "filedialogs/completermodel.h"
#include "filedialogs/filedialogstate.h"
#include "filedialogs/fileurlmodel.h"
#include "filedialogs/mountwatcher.h"
#include "filedialogs/nuvrafilesystemmodel.h"
#include "gui/common/screenfit.h"
#include "platform/applicationsettings.h"
#include "platform/appvars.h"
#include "platform/locations.h"
#include "style/styleicons.h"
#include "style/stylemanager.h"

#include "ui_nuvrafiledialog.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtGui/QActionGroup>
#include <QtGui/QScreen>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>

namespace Nuvra::Document::FileFormat {

namespace {

// These names locate the state record: the constructor reads it and the destructor writes it
// through sharedStore(). Changing any of them means records already stored are no longer found,
// and the dialog starts as on a first run.
constexpr const char* SharedStoreOrganisation = "NuvraShared";
constexpr const char* StateGroup = "FileDialog";
constexpr const char* StateKey = "Options";
// The leading slash is needed because SaveExtendedLog appends this straight to the home path.
constexpr const char* ExtendedLogFile = "/FILEDIALOG.log";

// Looks the text up in the "FileFormat" translation context. The class's own tr() would search
// under the class name and miss entries filed there.
QString tr_(const char* text)
{
    return QCoreApplication::translate("FileFormat", text);
}

// The dialogs' state is shared by every program of the maker.
std::unique_ptr<QSettings> sharedStore()
{
    // With an empty application name QSettings opens the file of the whole organisation, which is
    // what makes the record common to several programs.
    auto store = std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(SharedStoreOrganisation), QString());
    // The group stays open on the returned object, so callers pass the bare key. They hold the
    // store only for one expression, and its destruction writes pending changes out.
    store->beginGroup(QString::fromLatin1(StateGroup));
    return store;
}

bool applicationFlag(const char* key, bool fallback)
{
    // Without a widget application the settings store is not touched and the caller gets its
    // fallback. The cast also yields null when there is no application object.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return fallback;
    return Platform::ApplicationSettings::store().value(QString::fromLatin1(key), fallback).toBool();
}

// The user's documents, pictures and desktop folders, each once. A standard folder that does not
// exist (a new account has none) would be a place that leads nowhere: the home folder stands in.
QList<QUrl> standardPlaces()
{
    QList<QUrl> urls;
    for (const QString& folder :
        { Locations::userDocumentsFolder(), Locations::userPicturesFolder(), Locations::userDesktopFolder() }) {
        // Cleaning the path makes different spellings of one folder compare equal. If both the
        // documents and the pictures folder are missing, both become the home folder and the
        // second is dropped by the check below.
        const QUrl url = QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(folder).isDir() ? folder : QDir::homePath()));
        if (!urls.contains(url))
            urls << url;
    }
    return urls;
}

} // namespace

// The two unnamed strings are accepted but have no effect. A caption or folder has to be set
// through the other methods.
NuvraFileDialog::NuvraFileDialog(QWidget* parent, const QString&, const QString&)
    : QDialog(parent)
    , iconProvider(this)
    , ui(new Ui_NuvraFileDialogClass)
{
    // The form comes first because everything below reaches its widgets through ui. restoreState
    // comes last because it needs the model, the mount watcher and the wired views from
    // createWidgets.
    ui->setupUi(this);
    GUI::keepOnScreen(this);
    ui->buttonBox->setStandardButtons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    ui->labelIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(14, 14));
    createWidgets();
    createMenuActions();
    extendedLog = applicationFlag("SaveExtendedLog", false);
    const bool restored = restoreState(sharedStore()->value(QString::fromLatin1(StateKey)).toByteArray());
    // restoreGeometry, inside restoreState, has already moved the window, so pos() is the stored
    // position. Otherwise the parent's top left corner serves, or (0, 0) without a parent. The
    // first showEvent moves the window there.
    savedPosition = restored ? pos() : (parent ? parent->geometry().topLeft() : QPoint());
}

NuvraFileDialog::~NuvraFileDialog()
{
    // The state must be saved before anything is torn down, since saveState reads the places, the
    // header, the splitter and the current page through ui.
    sharedStore()->setValue(QString::fromLatin1(StateKey), saveState());
    // The thumbnail worker reports to this window and the views ask it for work: both links go
    // before the form, and the worker's job is cancelled and ends (its waits still deliver events,
    // and last no longer than the job contexts' bound).
    disconnect(ui->thumbView, nullptr, &iconProvider, nullptr);
    iconProvider.StopJobContext();
    // Deleted here and not left to the parent's clean-up of children, which runs only after
    // members such as iconProvider are gone. The null pointer keeps fileSystemModel() from handing
    // out a dead model during the rest of the destruction.
    delete model;
    model = nullptr;
    // This frees only the structure of pointers. The widgets are children of the dialog and are
    // destroyed later by the base class, so ui must not be used from here on.
    delete ui;
    ui = nullptr;
}

void NuvraFileDialog::createWidgets()
{
    const bool noThumbnails = applicationFlag("DisableThumbnails", false);
    model = new NuvraFileSystemModel(this);
    // When thumbnails are switched off the model gets no icon provider, although createViews still
    // makes the provider's connections.
    if (!noThumbnails)
        model->setIconProvider(&iconProvider);
    model->setNameFilterDisables(true);

    mountWatcher = new MountWatcher(this);
    connect(mountWatcher, &MountWatcher::volumesListed, this, &NuvraFileDialog::OnVolumesListed);
    connect(mountWatcher, &MountWatcher::volumeMounted, this, &NuvraFileDialog::OnVolumeMounted);
    connect(mountWatcher, &MountWatcher::volumeUnmounted, this, &NuvraFileDialog::OnVolumeUnmounted);

    connect(model, &NuvraFileSystemModel::fileRenamed, this, &NuvraFileDialog::_q_fileRenamed);
    connect(model, &NuvraFileSystemModel::rootPathChanged, this, &NuvraFileDialog::_q_pathChanged);
    connect(model, &QAbstractItemModel::rowsInserted, this, &NuvraFileDialog::_q_rowsInserted);
    model->setReadOnly(false);

    // The watcher's list is empty until its first listing arrives, so the side bar may start with
    // the standard places alone; OnVolumesListed receives the volumes later. Volumes come first,
    // and a standard folder already among them is not added twice.
    QList<QUrl> places = volumeUrlsOf(mountWatcher->volumes());
    for (const QUrl& url : standardPlaces())
        if (!places.contains(url))
            places << url;
    ui->sidebar->init(model, places);
    connect(ui->sidebar, &FileSideBar::goToUrl, this, &NuvraFileDialog::_q_goToUrl);

    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &NuvraFileDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &NuvraFileDialog::reject);

    ui->lookInCombo->init(this);
    connect(ui->lookInCombo, &QComboBox::textActivated, this, &NuvraFileDialog::_q_goToDirectory);
    // The box must not add typed text to its list by itself: its entries are the folder history
    // handed over with setHistory.
    ui->lookInCombo->setInsertPolicy(QComboBox::NoInsert);
    ui->lookInCombo->setDuplicatesEnabled(false);

    ui->fileNameEdit->init(this);
    ui->fileNameLabel->setBuddy(ui->fileNameEdit);
    completer = new NuvraCompleter(new CompleterModel(this, model), this);
    completer->setCompletionRole(NuvraFileSystemModel::RelativePathRole);
    ui->fileNameEdit->setCompleter(completer);
    // Qt calls slots in the order they were connected, so completion handles the new text before
    // the state of the accept button is worked out.
    connect(ui->fileNameEdit, &QLineEdit::textChanged, this, &NuvraFileDialog::_q_autoCompleteFileName);
    connect(ui->fileNameEdit, &QLineEdit::textChanged, this, &NuvraFileDialog::_q_updateOkButton);
    connect(ui->fileNameEdit, &QLineEdit::returnPressed, this, &NuvraFileDialog::accept);

    ui->fileTypeCombo->setDuplicatesEnabled(false);
    ui->fileTypeCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ui->fileTypeCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Both signals fire only when the user picks an entry, not when code changes the current
    // index. Code that switches the filter therefore has to apply it itself.
    connect(ui->fileTypeCombo, qOverload<int>(&QComboBox::activated), this, &NuvraFileDialog::_q_useNameFilter);
    connect(ui->fileTypeCombo, &QComboBox::textActivated, this, &NuvraFileDialog::filterSelected);

    createViews();
    createSortMenu();
    ui->splitter->setStretchFactor(1, 7);
    createToolButtons();
}

void NuvraFileDialog::createViews()
{
    const auto deleteShortcut = [this](QWidget* view) {
        auto* shortcut = new QShortcut(QKeySequence(QKeySequence::Delete), view);
        // The key works only while the focus is in this view or a child of it. With a window-wide
        // shortcut, Delete pressed in the file name field could ask to delete files instead of
        // removing a character.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &NuvraFileDialog::_q_deleteCurrent);
    };
    const auto common = [&](QAbstractItemView* view) {
        connect(view, &QAbstractItemView::activated, this, &NuvraFileDialog::_q_enterDirectory);
        connect(view, &QWidget::customContextMenuRequested, this, &NuvraFileDialog::_q_showContextMenu);
        deleteShortcut(view);
    };

    ui->listView->init(this);
    ui->listView->setModel(model);
    common(ui->listView);

    ui->treeView->init(this);
    ui->treeView->setModel(model);
    QHeaderView* header = ui->treeView->header();
    const QFontMetrics metrics(font());
    // One sample per column, measured in the dialog's font to give the starting width. The loop
    // runs to ColumnCount, so a new column needs a new sample here or the array is read past its
    // end. A header state restored later replaces these widths.
    const char* samples[]
        = { "wwwwwwwwwwwwwwwwwwwwwwwwww", "128.88 GB", "mp3Folder", "10/29/81 02:02PM", "100000 x 100000 x 10000" };
    for (int column = 0; column < NuvraFileSystemModel::ColumnCount; ++column)
        header->resizeSection(column, metrics.horizontalAdvance(QString::fromLatin1(samples[column])));
    header->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* columns = new QActionGroup(this);
    // Non-exclusive, so each column is switched on its own. The loop starts at 1 because the first
    // column is not offered for hiding.
    columns->setExclusive(false);
    for (int column = 1; column < model->columnCount(); ++column) {
        QAction* action = columns->addAction(model->headerData(column, Qt::Horizontal).toString());
        action->setCheckable(true);
        action->setChecked(true);
        header->addAction(action);
    }
    connect(columns, &QActionGroup::triggered, this, &NuvraFileDialog::_q_showHeader);

    QItemSelectionModel* ownTree = ui->treeView->selectionModel();
    // All three views share the list's selection model, so selection and current item survive a
    // change of view. setModel must come before this: it gives a view a fresh selection model, and
    // a shared one has to belong to the same model. setSelectionModel does not delete the replaced
    // object, hence the delete below.
    ui->treeView->setSelectionModel(ui->listView->selectionModel());
    delete ownTree;
    common(ui->treeView);
    connect(ui->treeView, &FileDialogTreeView::SendIndex, model, &NuvraFileSystemModel::OnGetIndex);
    // A hidden tree would lay out all its rows again only to find the one to repaint.
    connect(model, &NuvraFileSystemModel::UpdateIndex, ui->treeView, [this](const QModelIndex& index) {
        if (ui->treeView->isVisible())
            ui->treeView->update(index);
    });

    ui->thumbView->init(this);
    ui->thumbView->setModel(model);
    QItemSelectionModel* ownThumb = ui->thumbView->selectionModel();
    ui->thumbView->setSelectionModel(ui->listView->selectionModel());
    delete ownThumb;
    common(ui->thumbView);

    // Queued, so the provider hears of the new folder only once control is back in the event loop,
    // after the code that changed the path has finished.
    connect(this, &NuvraFileDialog::pathChanged, &iconProvider, &FileIconProvider::OnChangePath, Qt::QueuedConnection);
    // Thumbnails travel in a circle: the view sends the files it wants to the provider, the
    // provider passes results to the model, and the model names the index that the view repaints.
    // The destructor cuts this first link before it stops the provider.
    connect(ui->thumbView, &FileDialogThumbView::SendFileList, &iconProvider, &FileIconProvider::OnGetPaths);
    connect(&iconProvider, &FileIconProvider::UpdateThumbnail, model, &NuvraFileSystemModel::OnUpdateThumbnail);
    connect(model, &NuvraFileSystemModel::UpdateThumbIndex, ui->thumbView,
        qOverload<const QModelIndex&>(&QAbstractItemView::update));

    // Connecting once is enough because every view now uses this selection model. Connecting per
    // view would run the slots several times for one change.
    QItemSelectionModel* shared = ui->listView->selectionModel();
    connect(shared, &QItemSelectionModel::selectionChanged, this, &NuvraFileDialog::_q_selectionChanged);
    connect(shared, &QItemSelectionModel::currentChanged, this, &NuvraFileDialog::_q_currentChanged);
}

void NuvraFileDialog::createSortMenu()
{
    // Column and direction are two separate exclusive groups in one menu, so choosing one leaves
    // the other's check mark alone.
    auto* byColumn = new QActionGroup(this);
    byColumn->setExclusive(true);
    for (int column = 0; column < model->columnCount(); ++column) {
        QAction* action = byColumn->addAction(model->headerData(column, Qt::Horizontal).toString());
        action->setCheckable(true);
        action->setData(column);
        sortMenu.addAction(action);
    }
    sortMenu.addSeparator();
    auto* byOrder = new QActionGroup(this);
    byOrder->setExclusive(true);
    const char* orders[] = { "Sort Ascending", "Sort Descending" };
    // The stored numbers 0 and 1 equal Qt::AscendingOrder and Qt::DescendingOrder, so the order of
    // the texts above must not change.
    for (int order = 0; order < 2; ++order) {
        QAction* action = byOrder->addAction(tr_(orders[order]));
        action->setCheckable(true);
        action->setData(order);
        sortMenu.addAction(action);
    }
    // The button does not take ownership of the menu, which is a member of the dialog.
    ui->toolButtonSort->setMenu(&sortMenu);
    connect(byColumn, &QActionGroup::triggered, this, &NuvraFileDialog::_q_sort);
    connect(byOrder, &QActionGroup::triggered, this, &NuvraFileDialog::_q_sortOrder);
    connect(
        ui->treeView->header(), &QHeaderView::sortIndicatorChanged, this, &NuvraFileDialog::_q_OnSortIndicatorChanged);
}

void NuvraFileDialog::createMenuActions()
{
    auto* goHome = new QAction(this);
    goHome->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    connect(goHome, &QAction::triggered, this, &NuvraFileDialog::_q_goHome);
    // A shortcut works only once its action belongs to a widget. Adding it to the dialog makes it
    // available without any menu.
    addAction(goHome);

    auto* goToParent = new QAction(this);
    goToParent->setObjectName(QStringLiteral("qt_goto_parent_action"));
    connect(goToParent, &QAction::triggered, this, &NuvraFileDialog::_q_navigateToParent);
    addAction(goToParent);

    // This action and the three below get no text here; showEvent sets it, in the current
    // language, each time the window appears.
    renameAction = new QAction(this);
    renameAction->setObjectName(QStringLiteral("qt_rename_action"));
    renameAction->setEnabled(false);
    connect(renameAction, &QAction::triggered, this, &NuvraFileDialog::_q_renameCurrent);

    deleteAction = new QAction(this);
    deleteAction->setObjectName(QStringLiteral("qt_delete_action"));
    deleteAction->setEnabled(false);
    connect(deleteAction, &QAction::triggered, this, &NuvraFileDialog::_q_deleteCurrent);

    showHiddenAction = new QAction(this);
    showHiddenAction->setObjectName(QStringLiteral("qt_show_hidden_action"));
    showHiddenAction->setCheckable(true);
    connect(showHiddenAction, &QAction::triggered, this, &NuvraFileDialog::_q_showHidden);

    newFolderAction = new QAction(this);
    newFolderAction->setObjectName(QStringLiteral("qt_new_folder_action"));
    connect(newFolderAction, &QAction::triggered, this, &NuvraFileDialog::_q_createDirectory);
}

void NuvraFileDialog::createToolButtons()
{
    const struct
    {
        QToolButton* button;
        QStyle::StandardPixmap icon;
        // 0 disables and 1 enables the button, while -1 leaves the form's setting. Back, forward
        // and parent start disabled, as no folder has been visited when this runs.
        int enabled; // -1 unchanged
        void (NuvraFileDialog::*slot)();
    } buttons[] = {
        { ui->backButton, QStyle::SP_ArrowBack, 0, &NuvraFileDialog::_q_navigateBackward },
        { ui->forwardButton, QStyle::SP_ArrowForward, 0, &NuvraFileDialog::_q_navigateForward },
        { ui->toParentButton, QStyle::SP_FileDialogToParent, 0, &NuvraFileDialog::_q_navigateToParent },
        { ui->newFolderButton, QStyle::SP_FileDialogNewFolder, 1, &NuvraFileDialog::_q_createDirectory },
        { ui->listModeButton, QStyle::SP_FileDialogListView, -1, &NuvraFileDialog::_q_showListView },
        { ui->detailModeButton, QStyle::SP_FileDialogDetailedView, -1, &NuvraFileDialog::_q_showDetailsView },
        { ui->thumbModeButton, QStyle::SP_FileDialogContentsView, -1, &NuvraFileDialog::_q_showThumbView },
    };
    // Under the program's own style, at a positive scale, the buttons only get a shape setting.
    // Under other styles they become squares as high as the file name field.
    const bool programStyle = Style::StyleManager::StyleScale() > 0 && style()->inherits("Nuvra::Style::NuvraStyle");
    const int side = ui->fileNameEdit->sizeHint().height();
    for (const auto& entry : buttons) {
        entry.button->setIcon(style()->standardIcon(entry.icon));
        entry.button->setAutoRaise(true);
        if (entry.enabled >= 0)
            entry.button->setEnabled(entry.enabled == 1);
        connect(entry.button, &QToolButton::clicked, this, entry.slot);
        if (programStyle)
            Style::setNuvraShape(entry.button, Style::nuvraShapeNone);
        else
            entry.button->setFixedSize(side, side);
    }
    // Only a starting mark: a record restored in full sets the view mode afterwards.
    ui->thumbModeButton->setChecked(true);
}

void NuvraFileDialog::showEvent(QShowEvent*)
{
    // Re-translation resets the texts of the form's widgets, so it must run before the texts below
    // are set. OnAttention is called again for the same reason, with the flags it stored last.
    ui->retranslateUi(this);
    OnAttention(attentionFlags);
    move(savedPosition);
    ui->lookInLabel->setText(tr_("LookIn"));
    const bool folders = m_fileMode == QFileDialog::Directory || m_fileMode == DirectoryOnly;
    ui->fileNameLabel->setText(tr_(folders ? "Directory" : "FileName") + QLatin1Char(':'));
    ui->fileTypeLabel->setText(tr_("FileType") + QLatin1Char(':'));
    if (m_acceptMode == QFileDialog::AcceptSave) {
        if (QPushButton* save = ui->buttonBox->button(QDialogButtonBox::Save))
            save->setText(tr_("AcceptSave"));
        setWindowTitle(tr_("Save as"));
    } else {
        if (QPushButton* open = ui->buttonBox->button(QDialogButtonBox::Open))
            open->setText(tr_("AcceptOpen"));
        // Other file modes, such as AnyFile or the folder modes, keep the title that the
        // re-translation gave.
        if (m_fileMode == QFileDialog::ExistingFiles)
            setWindowTitle(tr_("Select one or more files to open"));
        else if (m_fileMode == QFileDialog::ExistingFile)
            setWindowTitle(tr_("Select file to open"));
    }
    if (QPushButton* cancel = ui->buttonBox->button(QDialogButtonBox::Cancel))
        cancel->setText(tr_("Reject"));
    renameAction->setText(tr_("&Rename"));
    deleteAction->setText(tr_("&Delete"));
    showHiddenAction->setText(tr_("Show &hidden files"));
    newFolderAction->setText(tr_("&New Folder"));
    ui->toolButtonSort->setText(tr_("Sort") + QLatin1Char(' '));
}

void NuvraFileDialog::hideEvent(QHideEvent*)
{
    // Kept so that the next showEvent reopens the window where the user left it.
    savedPosition = pos();
}

void NuvraFileDialog::setAcceptMode(QFileDialog::AcceptMode mode)
{
    // The mode must be stored before acceptButton() is used, since that picks the button by it.
    // setStandardButtons deletes the old buttons, so earlier pointers to them are dead, and the
    // new ones carry default texts until the next showEvent.
    m_acceptMode = mode;
    const bool save = mode == QFileDialog::AcceptSave;
    ui->buttonBox->setStandardButtons(
        (save ? QDialogButtonBox::Save : QDialogButtonBox::Open) | QDialogButtonBox::Cancel);
    acceptButton()->setEnabled(false);
    _q_updateOkButton();
    if (save)
        ui->lookInCombo->setEditable(false);
}

// Finds a button only while the box matches m_acceptMode: the constructor sets Open for the
// default mode and setAcceptMode changes both together. Out of step, the result would be null.
QPushButton* NuvraFileDialog::acceptButton() const
{
    return ui->buttonBox->button(
        m_acceptMode == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
}

QByteArray NuvraFileDialog::saveState() const
{
    FileDialogStateRecord record;
    record.splitterState = ui->splitter->saveState();
    for (const QUrl& url : ui->sidebar->places()->urls()) {
        // Mounted volumes are left out because restoreState puts the currently mounted ones in
        // front of the stored places; saving them would bring back volumes that are gone.
        if (url.isValid() && !IsVolumePlace(url))
            record.places << url;
    }
    record.history = history();
    record.directory = lastVisitedDirectory();
    record.headerState = ui->treeView->header()->saveState();
    QWidget* page = ui->stackedWidget->currentWidget();
    // The stack holds pages that contain the views, so the comparison is with each view's parent.
    // A page that is neither the list's nor the tree's counts as Thumbnail. The ViewMode numbers
    // go into the record and must keep their meaning.
    record.viewMode = page == ui->listView->parentWidget() ? List
        : page == ui->treeView->parentWidget()             ? Detail
                                                           : Thumbnail;
    record.geometry = saveGeometry();
    record.thumbnailSize = ThumbnailSize();
    return record.write();
}

// Applies the record step by step and stops at the first part that fails, without undoing earlier
// steps. A bad header state, for instance, returns false with geometry, places, history and folder
// already set, but thumbnail size and view mode untouched.
bool NuvraFileDialog::restoreState(const QByteArray& state)
{
    const std::optional<FileDialogStateRecord> record = FileDialogStateRecord::read(state);
    if (!record)
        return false;
    restoreGeometry(record->geometry);
    if (!ui->splitter->restoreState(record->splitterState))
        return false;
    // Must follow the splitter's restoreState, which also brings back a stored handle width. A
    // scale of 1.5 gives 3 pixels.
    ui->splitter->setHandleWidth(int(Style::StyleManager::StyleScale() * 2));
    QList<int> sizes = ui->splitter->sizes();
    // If the first two panes both have width 0 nothing would be visible, so every pane gets its
    // preferred width. Sizes such as 0 and 600 are kept: there only the first pane is collapsed.
    if (sizes.size() >= 2 && sizes.at(0) == 0 && sizes.at(1) == 0) {
        for (int i = 0; i < sizes.size(); ++i)
            sizes[i] = ui->splitter->widget(i)->sizeHint().width();
        ui->splitter->setSizes(sizes);
    }
    // setUrls replaces the whole list, including the standard places added in createWidgets, so
    // those stay only if the record holds them.
    ui->sidebar->places()->setUrls(volumeUrlsOf(mountWatcher->volumes()) + record->places);
    QStringList visited = record->history;
    // Drops entries from the front: of 7 stored folders the first 2 go and the last 5 remain.
    while (visited.size() > KeptHistory)
        visited.removeFirst();
    ui->lookInCombo->setHistory(visited);
    // A last visited folder that is already known wins over the recorded one, which is used only
    // when the former is empty.
    setDirectory(lastVisitedDirectory().isEmpty() ? record->directory : lastVisitedDirectory());
    if (!ui->treeView->header()->restoreState(record->headerState))
        return false;
    // The limits go in before the value, so the stored size is applied under the range of 96 to
    // 256.
    ui->m_Header->SetRange(ThumbnailMinimum, ThumbnailMaximum);
    ui->m_Header->SetValue(record->thumbnailSize);
    setViewMode(ViewMode(record->viewMode));
    return true;
}

void NuvraFileDialog::SaveExtendedLog(const QString& text)
{
    // The switch is read once in the constructor, so a changed setting takes effect with the next
    // dialog object.
    if (!extendedLog)
        return;
    // The file is opened for each line and closed when log goes out of scope. If it cannot be
    // opened, the line is dropped silently.
    QFile log(QDir::homePath() + QLatin1String(ExtendedLogFile));
    if (log.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Text))
        log.write(text.toUtf8() + '\n');
}

// The texts follow the order of the table, not of the bits, so 0x10 comes last. Flags 0x42 (0x40
// and 0x02) give, untranslated, "Attention! Lost data: Transparency, Layers". Bits missing from
// the table add nothing.
QString NuvraFileDialog::AttentionText(int flags)
{
    const struct
    {
        int bit;
        const char* item;
    } items[] = {
        { 0x02, "Transparency" },
        { 0x04, "Profile" },
        { 0x08, "EXIF/IPTC" },
        { 0x40, "Layers" },
        { 0x80, "Color Space" },
        { 0x100, "Bit Depth" },
        { 0x10, "Nuvra Info" },
    };
    QStringList lost;
    for (const auto& entry : items) {
        if (flags & entry.bit)
            lost << QCoreApplication::translate("FileFormat", entry.item, "Attention");
    }
    return QCoreApplication::translate("FileFormat", "Attention! Lost data:", "Attention") + QLatin1Char(' ')
        + lost.join(QStringLiteral(", "));
}

void NuvraFileDialog::OnAttention(int flags)
{
    // Stored even when 0, so that the next showEvent repeats the latest state and not an older
    // one.
    attentionFlags = flags;
    if (flags == 0) {
        ui->labelIcon->hide();
        ui->labelAttention->hide();
        return;
    }
    ui->labelAttention->setText(AttentionText(flags));
    ui->labelIcon->show();
    ui->labelAttention->show();
}

QToolButton* NuvraFileDialog::buttonOptions() const
{
    return ui->btShowSaveOptions;
}

HeaderWidget* NuvraFileDialog::header() const
{
    return ui->m_Header;
}

int NuvraFileDialog::ThumbnailSize() const
{
    return ui->m_Header->GetValue();
}

// Blocks in an event loop of its own until the box is closed, so timers and signals still run
// meanwhile. The result is the value of the pressed standard button.
int NuvraFileDialog::message(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, windowTitle(), text, buttons, this);
    box.setDefaultButton(defaultButton);
    return box.exec();
}

} // namespace Nuvra::Document::FileFormat
