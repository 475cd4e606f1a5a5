// How the dialog's current folder changes: directly, by the parent, back, forward and home
// commands, from the places and the look-in box, by activating a folder, by keys in the views;
// the back and forward history; the places of mounted volumes.

#include "filedialogs/completermodel.h"
#include "filedialogs/fileurlmodel.h"
#include "filedialogs/mountwatcher.h"
#include "filedialogs/nuvrafiledialog.h"
#include "filedialogs/nuvrafilesystemmodel.h"

#include "ui_nuvrafiledialog.h"

#include <QtGui/QKeyEvent>

namespace Nuvra::Document::FileFormat {

namespace {

QString& lastVisited()
{
    // One value serves the whole process, so a new dialog can learn where the previous one was. It
    // is empty until setDirectory() is first called.
    static QString folder;
    return folder;
}

} // namespace

QString NuvraFileDialog::lastVisitedDirectory()
{
    return lastVisited();
}

void NuvraFileDialog::setDirectory(const QString& path)
{
    // The folder is recorded before the early returns, so it counts as visited even if it is
    // already shown.
    lastVisited() = path;
    if (model->rootPath() == path)
        return;
    // selectedFiles() puts selected rows before the typed text, so rows of the old folder must not
    // stay selected when the root changes.
    ui->listView->selectionModel()->clear();
    const QModelIndex root = model->setRootPath(path);
    if (ui->listView->rootIndex() == root)
        return;
    // The closing slash makes the completer offer what is inside the folder: /home/u becomes
    // /home/u/, while "/" stays as it is.
    completer->setCompletionPrefix(path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/'));
    ui->treeView->setRootIndex(root);
    // The three views move together. The list view's root matters most: history(), selectedFiles()
    // and _q_createDirectory() read it as the folder shown, whichever view is visible.
    ui->listView->setRootIndex(root);
    ui->thumbView->setRootIndex(root);
}

QDir NuvraFileDialog::directory() const
{
    return QDir(model->rootPath());
}

QStringList NuvraFileDialog::history() const
{
    QStringList paths = ui->lookInCombo->history();
    // The folder shown is added if the look-in box doesn't list it yet, so it is always part of
    // the result.
    const QString current = QDir::toNativeSeparators(model->filePath(ui->listView->rootIndex()));
    if (!paths.contains(current))
        paths << current;
    return paths;
}

void NuvraFileDialog::_q_navigateToParent()
{
    QDir dir(model->rootDirectory());
    if (dir.isRoot())
        return;
    dir.cdUp();
    const QString path = dir.absolutePath();
    setDirectory(path);
    // setDirectory() doesn't emit this signal, so it is sent here. Going back, forward or home
    // doesn't send it.
    emit directoryEntered(path);
}

void NuvraFileDialog::_q_navigateBackward()
{
    if (!navigationHistory.isEmpty() && navigationIndex > 0) {
        // The index moves before the folder does. _q_pathChanged() compares the new path with the
        // entry at the index; with the old index it would take the step for a new visit and drop
        // the entries after it.
        --navigationIndex;
        setDirectory(navigationHistory.at(navigationIndex));
    }
}

void NuvraFileDialog::_q_navigateForward()
{
    // The last entry has nothing after it: with three entries, index 2 stays put.
    if (!navigationHistory.isEmpty() && navigationIndex < navigationHistory.size() - 1) {
        ++navigationIndex;
        setDirectory(navigationHistory.at(navigationIndex));
    }
}

void NuvraFileDialog::_q_goHome()
{
    setDirectory(QDir::homePath());
}

void NuvraFileDialog::_q_goToUrl(const QUrl& url)
{
    _q_enterDirectory(model->index(url.toLocalFile()));
}

void NuvraFileDialog::_q_enterDirectory(const QModelIndex& index)
{
    const QString path = index.data(NuvraFileSystemModel::FilePathRole).toString();
    // An invalid index has no path and is treated as a folder too, so setDirectory() gets an empty
    // path. A file isn't entered; it leads to accept() as if the button had been pressed.
    if (path.isEmpty() || model->isDir(index)) {
        setDirectory(path);
        emit directoryEntered(path);
        // When folders are being chosen, a name left in the field would refer to something inside
        // the new folder.
        if (m_fileMode == QFileDialog::Directory || m_fileMode == DirectoryOnly) {
            ui->fileNameEdit->setText(QString());
            ui->fileNameEdit->clear();
        }
    } else {
        accept();
    }
}

void NuvraFileDialog::_q_goToDirectory(const QString&)
{
    const QModelIndex chosen = ui->lookInCombo->model()->index(
        ui->lookInCombo->currentIndex(), ui->lookInCombo->modelColumn(), ui->lookInCombo->rootModelIndex());
    // The folder comes from the row's URL, not from the text passed in, which is ignored.
    const QString folder = chosen.data(FileUrlModel::PlaceUrlRole).toUrl().toLocalFile();
    const QModelIndex index = model->index(folder);
    // A place whose folder no longer exists, such as one on an unmounted volume, is passed over.
    // An empty path goes through.
    if (folder.isEmpty() || QFileInfo(folder).isDir())
        _q_enterDirectory(index);
}

void NuvraFileDialog::_q_pathChanged(const QString& newPath)
{
    emit pathChanged(newPath);
    ui->toParentButton->setEnabled(model->rootDirectory().exists());
    ui->sidebar->selectUrl(QUrl::fromLocalFile(newPath));
    ui->lookInCombo->setHistory(ui->lookInCombo->history());
    const QString native = QDir::toNativeSeparators(newPath);
    const QString atIndex = navigationIndex >= 0 && navigationIndex < navigationHistory.size()
        ? navigationHistory.at(navigationIndex)
        : QString();
    // After a step back or forward the entry at the index is already this path, so the history
    // stays as it is. Any other path is a new visit.
    if (navigationIndex < 0 || atIndex != native) {
        // A new visit drops the entries ahead of the index. With A, B, C and the index at B, going
        // to D removes C and leaves A, B, D with the index at 2.
        while (navigationIndex >= 0 && navigationIndex + 1 < navigationHistory.size())
            navigationHistory.removeLast();
        navigationHistory.append(native);
        ++navigationIndex;
    }
    // With three entries, index 2 gives 3 - 2 = 1 and disables the button; index 1 gives 2 and
    // enables it.
    ui->forwardButton->setEnabled(navigationHistory.size() - navigationIndex > 1);
    ui->backButton->setEnabled(navigationIndex > 0);
}

bool NuvraFileDialog::itemViewKeyboardEvent(QKeyEvent* event)
{
    // True means that the key was acted on here, false that it wasn't.
    switch (event->key()) {
    case Qt::Key_Backspace:
        _q_navigateToParent();
        return true;
    case Qt::Key_Back:
        _q_navigateBackward();
        return true;
    case Qt::Key_Left:
        // The modifiers must be exactly Alt; with Shift held as well, the key isn't taken.
        if (event->modifiers() == Qt::AltModifier) {
            _q_navigateBackward();
            return true;
        }
        return false;
    case Qt::Key_Escape:
        setVisible(false);
        return true;
    default:
        return false;
    }
}

void NuvraFileDialog::OnVolumeMounted(const QString& path)
{
    QList<QUrl> places = ui->sidebar->places()->urls();
    qsizetype volumes = 0;
    // The volumes at the head of the list are counted and the new one goes right after them: with
    // two volumes followed by the home folder, it is inserted at position 2.
    while (volumes < places.size() && IsVolumePlace(places.at(volumes)))
        ++volumes;
    places.insert(volumes, QUrl::fromLocalFile(path));
    ui->sidebar->places()->setUrls(places);
}

void NuvraFileDialog::OnVolumesListed(const QStringList& paths)
{
    // Volumes already among the places are skipped, so they aren't shown twice.
    const QList<QUrl> shown = ui->sidebar->places()->urls();
    for (const QString& path : paths)
        if (!shown.contains(QUrl::fromLocalFile(path)))
            OnVolumeMounted(path);
}

void NuvraFileDialog::OnVolumeUnmounted()
{
    // The signal doesn't say which volume went, so the list is rebuilt from the volumes the
    // watcher still reports. Places that aren't volumes are kept, in their order.
    const QList<QUrl> mounted = volumeUrlsOf(mountWatcher->volumes());
    QList<QUrl> kept;
    for (const QUrl& url : ui->sidebar->places()->urls()) {
        if (!IsVolumePlace(url) || mounted.contains(url))
            kept << url;
    }
    ui->sidebar->places()->setUrls(kept);
}

} // namespace Nuvra::Document::FileFormat
