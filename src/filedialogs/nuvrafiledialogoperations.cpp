// The dialog's file commands (new folder, rename, delete, hidden files), its context menu and
// options, the three views and the sort menu.

#include "filedialogs/nuvrafiledialog.h"
#include "filedialogs/nuvrafilesystemmodel.h"

#include "platform/filenames.h"

#include "ui_nuvrafiledialog.h"

#include <QtGui/QActionGroup>
#include <QtWidgets/QHeaderView>

namespace Nuvra::Document::FileFormat {

namespace {

QString tr_(const char* text)
{
    return QCoreApplication::translate("FileFormat", text);
}

// Failures listed in the report after a deletion; the rest is counted.
constexpr int ListedFailures = 10;

} // namespace

void NuvraFileDialog::_q_createDirectory()
{
    ui->listView->clearSelection();
    // The folder's name is looked up in Qt's own QFileDialog context, not in the one tr_() uses.
    const QString base = QCoreApplication::translate("QFileDialog", "New Folder");
    QString name = base;
    const QString prefix = directory().absolutePath() + QLatin1Char('/');
    // The number follows the name without a space and starts at 2: if "New Folder" and "New
    // Folder2" exist, the result is "New Folder3".
    for (int number = 2; QFile::exists(prefix + name); ++number)
        name = base + QString::number(number);
    const QModelIndex created = model->mkdir(ui->listView->rootIndex(), name);
    // When the folder can't be made, the index is invalid and there is nothing to select or
    // rename.
    if (!created.isValid())
        return;
    QItemSelectionModel* selection = ui->listView->selectionModel();
    if (!selection->isSelected(created))
        selection->select(created, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ui->treeView->setCurrentIndex(created);
    // The name opens for editing at once, so the generated one can be replaced straight away.
    currentView()->edit(created);
}

void NuvraFileDialog::_q_renameCurrent()
{
    // The current index may lie in another column of the row; the name is in column 0.
    const QModelIndex current = ui->listView->currentIndex().siblingAtColumn(0);
    const QString path = current.data(NuvraFileSystemModel::FilePathRole).toString();
    // The refusal comes before the editor opens, so the user doesn't type a name in vain.
    if (current.isValid() && Platform::HoldsUncarriedBytes(path)) {
        message(QMessageBox::Warning, UncarriedNameRefusal(path), QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    currentView()->edit(current);
}

void NuvraFileDialog::_q_deleteCurrent()
{
    if (model->isReadOnly())
        return;
    const QModelIndexList rows = ui->listView->selectionModel()->selectedRows();
    // Each deletion can shift the rows that remain. Persistent indexes follow such changes, while
    // plain ones would end up pointing at other files.
    QList<QPersistentModelIndex> chosen;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const QModelIndex row = it->siblingAtColumn(0);
        if (row.isValid() && row != ui->listView->rootIndex())
            chosen << row;
    }
    if (chosen.isEmpty())
        return;
    // This runs before the question and before any deletion, so one refused name leaves all the
    // chosen items in place.
    for (const QPersistentModelIndex& row : std::as_const(chosen)) {
        const QString path = row.data(NuvraFileSystemModel::FilePathRole).toString();
        if (Platform::HoldsUncarriedBytes(path)) {
            message(QMessageBox::Warning, UncarriedNameRefusal(path), QMessageBox::Ok, QMessageBox::Ok);
            return;
        }
    }
    // Asked first. What the trash takes can be had back; the question says when anything will be
    // deleted for good instead.
    const auto ask = [this](const QList<QPersistentModelIndex>& rows, qsizetype permanent) {
        // `permanent` is the number of rows that will be deleted for good. With five rows of which
        // two can't go to the trash, the question names both 5 and 2; with none, it doesn't
        // mention the trash.
        QString question;
        if (rows.size() == 1)
            question = (permanent ? tr_("'%1' cannot be moved to the trash and will be deleted permanently. Are you "
                                        "sure you want to delete it?")
                                  : tr_("Are you sure you want to delete '%1'?"))
                           .arg(rows.first().data().toString());
        else if (permanent)
            question = tr_("Are you sure you want to delete the %1 selected items? %2 of them cannot be moved to the "
                           "trash and will be deleted permanently.")
                           .arg(rows.size())
                           .arg(permanent);
        else
            question = tr_("Are you sure you want to delete the %1 selected items?").arg(rows.size());
        return message(QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };
    // The list runs parallel to `chosen`: entry i belongs to row i, and the deletion loop relies
    // on that. The number of false entries is what the question announces as permanent.
    QList<bool> trashable;
    for (const QPersistentModelIndex& row : std::as_const(chosen))
        trashable << TrashTakes(row.data(NuvraFileSystemModel::FilePathRole).toString());
    if (!ask(chosen, trashable.count(false)))
        return;
    const auto target = [this](const QPersistentModelIndex& row) {
        return model->isDir(row) ? model->index(row.data(NuvraFileSystemModel::FilePathRole).toString())
                                 : QModelIndex(row);
    };
    QStringList failures;
    QList<QPersistentModelIndex> refused;
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        const QPersistentModelIndex& row = chosen.at(i);
        // An item may have disappeared while the question was open or during an earlier deletion;
        // its persistent index is then invalid.
        if (!row.isValid())
            continue;
        // Removing an entry needs write permission on the folder that holds it, not on the entry.
        // The selected rows share that folder, so the first refusal ends the loop: the others
        // would fare the same.
        const auto parentRights = QFile::Permissions(row.parent().data(NuvraFileSystemModel::FilePermissions).toInt());
        if (!parentRights.testFlag(QFile::WriteUser)) {
            failures << row.data(NuvraFileSystemModel::FilePathRole).toString();
            break;
        }
        // Rows announced as permanent are removed directly. A row that the trash turns down is set
        // aside instead of being deleted, because the user hasn't agreed to that yet.
        if (!trashable.at(i))
            model->remove(target(row), &failures);
        else if (!model->moveToTrash(target(row)))
            refused << row;
    }
    // The trash refused what it seemed to take: deleting that for good is asked again.
    if (!refused.isEmpty() && ask(refused, refused.size())) {
        // Only a Yes to the second question leads here. The rows are checked again, since they may
        // have gone while it was open.
        for (const QPersistentModelIndex& row : std::as_const(refused)) {
            if (row.isValid())
                model->remove(target(row), &failures);
        }
    }
    if (failures.isEmpty())
        return;
    // With 13 failures, ten paths are listed, followed by "and 3 more".
    QStringList listed = failures.mid(0, ListedFailures);
    if (failures.size() > ListedFailures)
        listed << tr_("and %1 more").arg(failures.size() - ListedFailures);
    message(QMessageBox::Warning,
        tr_("These could not be deleted:") + QLatin1Char('\n') + listed.join(QLatin1Char('\n')), QMessageBox::Ok,
        QMessageBox::Ok);
}

void NuvraFileDialog::_q_showHidden()
{
    QDir::Filters filters = model->filter();
    // The state is read before the model changes and set again afterwards, so the action ends up
    // matching the filter.
    const bool show = showHiddenAction->isChecked();
    if (show)
        filters |= QDir::Hidden;
    else
        filters &= ~QDir::Hidden;
    model->setFilter(filters);
    showHiddenAction->setChecked(show);
}

void NuvraFileDialog::_q_showContextMenu(const QPoint& position)
{
    QAbstractItemView* view = currentView();
    if (!view)
        return;
    // A click in any column counts for the file of that row. On empty space the index is invalid,
    // and the menu leaves out renaming and deleting.
    const QModelIndex index = view->indexAt(position).siblingAtColumn(0);
    QMenu menu(view);
    if (index.isValid()) {
        // Renaming and deleting change the containing folder, so the parent's permissions decide,
        // not the file's own.
        const auto rights = QFile::Permissions(index.parent().data(NuvraFileSystemModel::FilePermissions).toInt());
        const bool writable = rights.testFlag(QFile::WriteUser);
        renameAction->setEnabled(writable);
        deleteAction->setEnabled(writable);
        menu.addAction(renameAction);
        menu.addAction(deleteAction);
        menu.addSeparator();
    }
    menu.addAction(showHiddenAction);
    // The command follows the button: it is left out when the button is hidden and greyed when the
    // button is disabled.
    if (ui->newFolderButton->isVisible()) {
        newFolderAction->setEnabled(ui->newFolderButton->isEnabled());
        menu.addAction(newFolderAction);
    }
    // The position is relative to the viewport, not to the view's frame. exec() returns when the
    // menu closes, so the local menu lives long enough.
    menu.exec(view->viewport()->mapToGlobal(position));
}

void NuvraFileDialog::_q_fileRenamed(const QString& path, const QString& oldName, const QString& newName)
{
    if (m_fileMode != QFileDialog::Directory && m_fileMode != DirectoryOnly)
        return;
    // The field follows the rename only if it happened in the folder shown and the field still
    // holds the old name. Anything else the user typed stays.
    if (path == model->rootPath() && ui->fileNameEdit->text() == oldName)
        ui->fileNameEdit->setText(newName);
}

void NuvraFileDialog::setOptions(Options newOptions)
{
    if (newOptions == m_options)
        return;
    // The XOR leaves just the flags that differ, so the model and the actions are touched only
    // where something changed.
    const Options changed = m_options ^ newOptions;
    m_options = newOptions;
    if (changed.testFlag(DontResolveSymlinks))
        model->setResolveSymlinks(!newOptions.testFlag(DontResolveSymlinks));
    if (changed.testFlag(ReadOnly)) {
        const bool readOnly = newOptions.testFlag(ReadOnly);
        model->setReadOnly(readOnly);
        renameAction->setEnabled(!readOnly);
        deleteAction->setEnabled(!readOnly);
    }
    if (changed.testFlag(HideNameFilterDetails))
        setNameFilters(m_nameFilters);
}

void NuvraFileDialog::showView(QAbstractItemView* view, QToolButton* button, bool headerShown)
{
    button->setChecked(true);
    for (QAbstractItemView* other : { static_cast<QAbstractItemView*>(ui->listView),
             static_cast<QAbstractItemView*>(ui->treeView), static_cast<QAbstractItemView*>(ui->thumbView) }) {
        if (other != view)
            other->hide();
    }
    ui->m_Header->setVisible(headerShown);
    view->show();
    // Each view's parent widget is its page in the stack. currentView() relies on the same
    // relation to tell which view is shown.
    ui->stackedWidget->setCurrentWidget(view->parentWidget());
    view->doItemsLayout();
}

void NuvraFileDialog::_q_showListView()
{
    showView(ui->listView, ui->listModeButton, false);
}

void NuvraFileDialog::_q_showDetailsView()
{
    showView(ui->treeView, ui->detailModeButton, false);
}

void NuvraFileDialog::_q_showThumbView()
{
    showView(ui->thumbView, ui->thumbModeButton, true);
}

void NuvraFileDialog::setViewMode(ViewMode mode)
{
    if (mode == List)
        _q_showListView();
    else if (mode == Detail)
        _q_showDetailsView();
    else
        _q_showThumbView();
}

QAbstractItemView* NuvraFileDialog::currentView() const
{
    if (!ui->stackedWidget)
        return nullptr;
    QWidget* page = ui->stackedWidget->currentWidget();
    // The page tells which view is in use; one that belongs to neither the list nor the tree is
    // taken as the thumbnail page.
    if (page == ui->listView->parentWidget())
        return ui->listView;
    if (page == ui->treeView->parentWidget())
        return ui->treeView;
    return ui->thumbView;
}

void NuvraFileDialog::_q_showHeader(QAction* action)
{
    // The column is found through the action group that sent the signal, so a direct call, which
    // has no such sender, does nothing.
    auto* group = qobject_cast<QActionGroup*>(sender());
    if (!group)
        return;
    // Column 0 has no action in the group, hence the added one: the first action stands for column
    // 1. A checked action means a visible column.
    const int column = int(group->actions().indexOf(action)) + 1;
    ui->treeView->header()->setSectionHidden(column, !action->isChecked());
}

void NuvraFileDialog::_q_sort(QAction* action)
{
    // The action's data holds the column number. Choosing a column starts in ascending order,
    // whatever the order was before.
    ui->treeView->header()->setSortIndicator(action->data().toInt(), Qt::AscendingOrder);
}

void NuvraFileDialog::_q_sortOrder(QAction* action)
{
    QHeaderView* header = ui->treeView->header();
    // The column stays and only the order changes; the value 1 means descending.
    header->setSortIndicator(
        header->sortIndicatorSection(), action->data().toInt() == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void NuvraFileDialog::_q_OnSortIndicatorChanged(int column, Qt::SortOrder order)
{
    // The menu's actions are read by position: action n stands for column n, and the last two are
    // ascending and then descending. An action added at the end would break this.
    const QList<QAction*> actions = ui->toolButtonSort->menu()->actions();
    if (column >= 0 && column < actions.size() && !actions.at(column)->isChecked())
        actions.at(column)->setChecked(true);
    // The ascending action is looked up at size - 2, which needs at least two actions.
    if (actions.size() < 2)
        return;
    QAction* orderAction = order == Qt::DescendingOrder ? actions.last() : actions.at(actions.size() - 2);
    // An action that is already checked is left alone, so a sort that was started from the menu
    // doesn't set it again.
    if (!orderAction->isChecked())
        orderAction->setChecked(true);
}

} // namespace Nuvra::Document::FileFormat
