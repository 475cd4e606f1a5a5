// What the dialog returns: the selected rows and the typed names, the default suffix, the
// accept button's state, the file-type filters, the file mode, and accept() with the rules of
// each mode.

#include "filedialogs/completermodel.h"
#include "filedialogs/nuvrafiledialog.h"
#include "filedialogs/nuvrafilesystemmodel.h"
#include "platform/filenames.h"

#include "ui_nuvrafiledialog.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QPushButton>

#include <unistd.h>

namespace Nuvra::Document::FileFormat {

namespace {

// A description without parentheses followed by a parenthesised list of patterns.
const QRegularExpression& filterExpression()
{
    // The expression is compiled on the first call and then shared. The anchors make it cover the
    // whole filter: "Images (*.png *.jpg)" gives "Images " as group 1 and "*.png *.jpg" as group
    // 2. A second pair of parentheses in the description defeats the match.
    static const QRegularExpression expression(
        QStringLiteral("^([^()]*)\\(([a-zA-Z0-9_.*? +;#\\-\\[\\]@\\{\\}/!<>\\$%&=^~:\\|]*)\\)$"));
    return expression;
}

QString tr_(const char* text)
{
    return QCoreApplication::translate("FileFormat", text);
}

bool startsLikeNetworkPath(const QString& text)
{
    return text.startsWith(QLatin1String("//")) || text.startsWith(QLatin1Char('\\'));
}

// `text` with its suffix replaced by `suffix`; unchanged when either is empty.
QString withSuffix(const QString& text, const QString& suffix)
{
    // suffix() is the part after the last dot, so "a.tar.gz" with "zip" becomes "a.tar.zip". Its
    // length is cut from the end, which leaves the dot in place for the new suffix.
    const QString old = QFileInfo(text).suffix();
    return suffix.isEmpty() || old.isEmpty() ? text : text.left(text.size() - old.size()) + suffix;
}

} // namespace

QStringList qt_strip_filters(const QStringList& filters)
{
    QStringList stripped;
    for (const QString& filter : filters) {
        const QRegularExpressionMatch match = filterExpression().match(filter);
        // A filter that doesn't match adds an empty string instead of being dropped, so entry i of
        // the result still belongs to filter i. simplified() removes the space left before the
        // parenthesis.
        stripped << (match.hasMatch() ? match.captured(1).simplified() : QString());
    }
    return stripped;
}

QStringList qt_clean_filter_list(const QString& filter)
{
    const QRegularExpressionMatch match = filterExpression().match(filter);
    // Text that doesn't match the expression is itself taken as the pattern list, so a bare "*.png
    // *.jpg" gives the same two patterns as "Images (*.png *.jpg)". Double spaces yield no empty
    // patterns.
    const QString patterns = match.hasMatch() ? match.captured(2) : filter;
    return patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

void NuvraFileDialog::setFileMode(QFileDialog::FileMode mode)
{
    m_fileMode = mode;
    const auto selection = mode == QFileDialog::ExistingFiles ? QAbstractItemView::ExtendedSelection
                                                              : QAbstractItemView::SingleSelection;
    ui->listView->setSelectionMode(selection);
    ui->treeView->setSelectionMode(selection);
    ui->thumbView->setSelectionMode(selection);
    QDir::Filters filters = model->filter();
    // The four entry-type bits are cleared before the mode's own are set, so other bits, such as
    // the QDir::Hidden that _q_showHidden() sets, survive a change of mode. DirectoryOnly differs
    // by leaving out QDir::Files.
    filters &= ~(QDir::Dirs | QDir::Files | QDir::Drives | QDir::AllDirs);
    filters |= mode == DirectoryOnly ? (QDir::Dirs | QDir::Drives | QDir::AllDirs)
                                     : (QDir::Dirs | QDir::Files | QDir::Drives | QDir::AllDirs);
    model->setFilter(filters);
    ui->fileTypeCombo->setEnabled(mode != DirectoryOnly);
    // The rule that enables the button depends on the mode, so its state has to be worked out
    // again here.
    _q_updateOkButton();
}

void NuvraFileDialog::setNameFilters(const QStringList& filters)
{
    m_nameFilters.clear();
    for (const QString& filter : filters)
        m_nameFilters << filter.simplified();
    ui->fileTypeCombo->clear();
    if (m_nameFilters.isEmpty())
        return;
    // The box may show descriptions without their patterns, so its texts can't be used to filter.
    // _q_useNameFilter() reads the patterns from m_nameFilters by row, which relies on both lists
    // having the same order.
    ui->fileTypeCombo->addItems(
        m_options.testFlag(HideNameFilterDetails) ? qt_strip_filters(m_nameFilters) : m_nameFilters);
    // The first filter takes effect at once. In save mode this can also change the suffix of the
    // name in the field.
    _q_useNameFilter(0);
}

void NuvraFileDialog::_q_useNameFilter(int index)
{
    // An index one past the known filters means that a row was added to the box directly. With
    // three filters, index 3 takes the text of the box's last row as the fourth, so that the
    // lookup below finds it.
    if (index == m_nameFilters.size()) {
        QAbstractItemModel* comboModel = ui->fileTypeCombo->model();
        m_nameFilters << comboModel->index(comboModel->rowCount() - 1, 0).data().toString();
    }
    if (index < 0 || index >= m_nameFilters.size())
        return;
    const QStringList patterns = qt_clean_filter_list(m_nameFilters.at(index));
    if (m_acceptMode == QFileDialog::AcceptSave) {
        // The first pattern decides the suffix: "*.png *.jpg" gives "png", and "report.jpg" in the
        // field becomes "report.png". The pattern "*" has no suffix, so the name stays as it is.
        const QString newSuffix = patterns.isEmpty() ? QString() : QFileInfo(patterns.first()).suffix();
        const QString text = ui->fileNameEdit->text();
        if (const QString renamed = withSuffix(text, newSuffix); renamed != text)
            ui->fileNameEdit->setText(renamed);
        // The remembered name follows the filter too, because resetNameAfterEntering() puts it
        // back in the field after a folder is entered.
        proposedName = withSuffix(proposedName, newSuffix);
    }
    model->setNameFilters(patterns);
}

void NuvraFileDialog::setConfirmOverwrite(bool enabled)
{
    // The option is the negative of the argument, so the two being equal means that the option is
    // in the wrong state. With `enabled` true and the option set, the XOR clears it; when they
    // differ, nothing needs changing.
    if (m_options.testFlag(DontConfirmOverwrite) == enabled)
        setOptions(m_options ^ DontConfirmOverwrite);
}

QStringList NuvraFileDialog::typedFiles() const
{
    const QString text = ui->fileNameEdit->text();
    QStringList names;
    if (!text.contains(QLatin1Char('"'))) {
        // Without quotes the whole text is one name, inner spaces included. An empty field still
        // gives one entry, which is why selectedFiles() tests the text before it calls this.
        names << text.trimmed();
    } else {
        // Splitting at the quotes puts the quoted names at the odd positions: "a.txt" "b.txt"
        // gives an empty part, a.txt, a space, b.txt and an empty part. Text outside the quotes is
        // ignored.
        const QStringList parts = text.split(QLatin1Char('"'));
        for (qsizetype i = 1; i < parts.size(); i += 2)
            names << parts.at(i).trimmed();
    }
    return addDefaultSuffixToFiles(names);
}

QStringList NuvraFileDialog::addDefaultSuffixToFiles(const QStringList& names) const
{
    // With the default suffix "txt" and the folder /home/u, "notes" becomes /home/u/notes.txt,
    // "notes.md" becomes /home/u/notes.md, and "notes" stays without a suffix if it is a folder
    // there. The dot is looked for in the text as typed, so a dot in the root path doesn't count.
    QStringList result;
    const QString root = model->rootPath();
    for (const QString& typed : names) {
        QString name = typed;
        // The root "/" already ends with a slash; adding another would make "//name".
        if (QDir::isRelativePath(name))
            name = root + (root.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + name;
        // A folder's name is looked for in the folder shown, never in the process's working folder.
        if (!m_defaultSuffix.isEmpty() && !typed.contains(QLatin1Char('.')) && !QFileInfo(name).isDir())
            name += QLatin1Char('.') + m_defaultSuffix;
        result << name;
    }
    return result;
}

QStringList NuvraFileDialog::selectedFiles() const
{
    // Rows selected in the view come first, and the typed names count when no row is selected.
    // Code that wants the field's text to decide must therefore clear the selection.
    QStringList files;
    for (const QModelIndex& row : ui->listView->selectionModel()->selectedRows())
        files << row.data(NuvraFileSystemModel::FilePathRole).toString();
    if (files.isEmpty() && !ui->fileNameEdit->text().isEmpty())
        files = typedFiles();
    // With nothing selected or typed, the folder shown is the answer itself, except in the two
    // modes that need an existing file, where the list stays empty and accept() does nothing.
    if (files.isEmpty() && m_fileMode != QFileDialog::ExistingFile && m_fileMode != QFileDialog::ExistingFiles)
        files << ui->listView->rootIndex().data(NuvraFileSystemModel::FilePathRole).toString();
    return files;
}

void NuvraFileDialog::selectFile(const QString& name)
{
    if (name.isEmpty())
        return;
    // selectedFiles() prefers selected rows to the field, so a row left selected would hide the
    // name set here.
    ui->listView->selectionModel()->clear();
    QString path = name;
    if (QDir::isRelativePath(name)) {
        path = QDir(model->rootPath()).absoluteFilePath(name);
    } else {
        // An absolute name first moves the dialog to its folder, so that the model's root path is
        // that folder when it is taken off the name below.
        const QString folder = QFileInfo(name).absoluteDir().path();
        if (folder != model->rootPath())
            setDirectory(folder);
    }
    const QModelIndex index = model->index(QFileInfo(path).absoluteFilePath());
    QString shown;
    // A name the model doesn't find, such as that of a file still to be saved, is shown without
    // the folder: /home/u/new.txt in /home/u becomes "new.txt".
    if (!index.isValid()) {
        shown = name;
        if (!QDir::isRelativePath(name)) {
            shown.remove(model->rootPath());
            if (shown.startsWith(QLatin1Char('/')))
                shown.remove(0, 1);
        }
    } else {
        shown = index.data().toString();
    }
    // The name is remembered even when the field is left alone because the user is typing in it.
    proposedName = shown;
    if (!isVisible() || !ui->fileNameEdit->hasFocus())
        ui->fileNameEdit->setText(shown);
}

void NuvraFileDialog::_q_selectionChanged()
{
    const bool folders = m_fileMode == QFileDialog::Directory || m_fileMode == DirectoryOnly;
    QStringList names;
    for (const QModelIndex& row : ui->listView->selectionModel()->selectedRows()) {
        // In the file modes a selected folder adds no name. If nothing else is selected, the text
        // below is empty and the field keeps what it held, so a new file name survives a click on
        // a folder.
        if (model->isDir(row) && !folders)
            continue;
        names << row.data().toString();
    }
    // Several names are quoted so that typedFiles() can take them apart again; a single name needs
    // no quotes.
    if (names.size() > 1) {
        for (QString& name : names)
            name = QLatin1Char('"') + name + QLatin1Char('"');
    }
    const QString text = names.join(QLatin1Char(' '));
    // A field with the focus isn't overwritten. The button is then updated directly, since the
    // selection has changed although the text hasn't.
    if (!text.isEmpty() && !ui->fileNameEdit->hasFocus() && ui->fileNameEdit->isVisible())
        ui->fileNameEdit->setText(text);
    else
        _q_updateOkButton();
}

void NuvraFileDialog::_q_currentChanged(const QModelIndex& index)
{
    _q_updateOkButton();
    emit currentChanged(index.data(NuvraFileSystemModel::FilePathRole).toString());
}

void NuvraFileDialog::_q_autoCompleteFileName(const QString& text)
{
    QItemSelectionModel* selection = ui->listView->selectionModel();
    // Text that starts like a network path isn't looked up in the model; the selection is dropped,
    // so it can't take precedence over the text.
    if (startsLikeNetworkPath(text)) {
        selection->clearSelection();
        return;
    }
    const QStringList names = typedFiles();
    if (names.isEmpty())
        return;
    // The loop below sorts the rows into two sets. With a and b selected and "b" "c" typed, `old`
    // ends up holding a, which is no longer named, and `fresh` holds c, which is not yet selected.
    QModelIndexList old = selection->selectedRows();
    QModelIndexList fresh;
    for (const QString& name : names) {
        const QModelIndex index = model->index(name);
        if (old.contains(index))
            old.removeAll(index);
        else
            fresh << index;
    }
    for (const QModelIndex& index : fresh) {
        // Names that the model doesn't know gave invalid indexes, and these are skipped here.
        if (index.isValid() && !selection->isSelected(index))
            selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Rows that are no longer named are deselected only while the user is in the field. Otherwise
    // the selection may be the source of the text and must stay. Toggle deselects here because the
    // rows in `old` were selected.
    if (ui->fileNameEdit->hasFocus()) {
        for (const QModelIndex& index : old)
            selection->select(index, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    }
}

int NuvraFileDialog::maxNameLength(const QString& folder)
{
    // pathconf() returns -1 both on failure and when there is no limit. Either way the result is
    // -1, which the callers take as "don't check the length".
    const long limit = pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit < 0 || limit > INT_MAX ? -1 : int(limit);
}

void NuvraFileDialog::_q_updateOkButton()
{
    QPushButton* button = acceptButton();
    if (!button)
        return;
    const QStringList files = selectedFiles();
    const QString text = ui->fileNameEdit->text();
    // Such text enables the button without any check by file mode.
    if (startsLikeNetworkPath(text)) {
        button->setEnabled(true);
        return;
    }
    bool enabled = true;
    if (files.isEmpty()) {
        enabled = false;
    } else if (text == QLatin1String("..")) {
        // accept() treats ".." as a step to the parent folder in every mode, so the mode's rules
        // don't apply.
        enabled = true;
    } else {
        // The switch works on int so that DirectoryOnly can stand beside the QFileDialog modes as
        // a case.
        switch (int(m_fileMode)) {
        case QFileDialog::AnyFile: {
            const QString& fn = files.first();
            const QModelIndex index = model->index(fn);
            QString folder;
            QString name;
            // For a folder `name` stays empty. Otherwise the path is cut at its last slash:
            // /home/u/a.txt gives /home/u and "a.txt".
            if (QFileInfo(fn).isDir()) {
                folder = QFileInfo(fn).canonicalFilePath();
            } else {
                folder = fn.left(fn.lastIndexOf(QLatin1Char('/')));
                name = fn.mid(fn.lastIndexOf(QLatin1Char('/')) + 1);
            }
            if (text.contains(QLatin1String(".."))) {
                folder = QFileInfo(fn).canonicalFilePath();
                name = QFileInfo(fn).fileName();
            }
            // The folder already shown, with no file name, is nothing to accept: entering it would
            // lead nowhere.
            if (folder == directory().canonicalPath() && name.isEmpty()) {
                enabled = false;
            } else if (index.isValid()) {
                enabled = true;
            } else {
                // The name isn't known to the model, so it would be a new file. It is allowed if
                // it fits the folder's limit, or if no limit is known.
                const int limit = maxNameLength(folder);
                enabled = limit < 0 || name.size() <= limit;
            }
            break;
        }
        case QFileDialog::Directory:
        case int(DirectoryOnly): {
            const QModelIndex index = model->index(files.first());
            enabled = index.isValid() && model->isDir(index);
            break;
        }
        case QFileDialog::ExistingFile:
        case QFileDialog::ExistingFiles:
            // The first name the model doesn't know disables the button. A folder ends the check
            // with the button enabled, because accept() can enter it.
            for (const QString& file : files) {
                const QModelIndex index = model->index(file);
                if (!index.isValid()) {
                    enabled = false;
                    break;
                }
                if (model->isDir(index))
                    break;
            }
            break;
        default:
            break;
        }
    }
    button->setEnabled(enabled);
}

void NuvraFileDialog::resetNameAfterEntering()
{
    completer->popup()->hide();
    // The field may still hold the name of the folder just entered, which would now be looked for
    // inside that folder. AnyFile gets the proposed file name back; the other modes start empty.
    ui->fileNameEdit->setText(m_fileMode == QFileDialog::AnyFile ? proposedName : QString());
}

void NuvraFileDialog::accept()
{
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return;
    // The whole list is checked before anything is emitted or entered, so one refused name stops
    // the entire choice.
    for (const QString& file : files) {
        if (Platform::HoldsUncarriedBytes(file)) {
            message(QMessageBox::Warning, UncarriedNameRefusal(file), QMessageBox::Ok, QMessageBox::Ok);
            return;
        }
    }
    if (ui->fileNameEdit->text() == QLatin1String("..")) {
        // The field keeps "..", selected: another Return climbs once more, a typed name replaces it.
        _q_navigateToParent();
        completer->popup()->hide();
        // Selecting the text makes the field emit signals, which are held back here.
        const QSignalBlocker blocker(ui->fileNameEdit);
        ui->fileNameEdit->selectAll();
        return;
    }
    // filesSelected goes out for any number of files, fileSelected only for exactly one. The base
    // class's accept() is named explicitly because a plain accept() would run these checks again.
    const auto finish = [this](const QStringList& chosen) {
        emit filesSelected(chosen);
        if (chosen.size() == 1)
            emit fileSelected(chosen.first());
        QDialog::accept();
    };
    switch (int(m_fileMode)) {
    case QFileDialog::AnyFile: {
        const QString fn = files.first();
        const QFileInfo info(fn);
        if (info.isDir()) {
            // A folder chosen in the view while the field holds a new name keeps that name.
            const bool typed = QFileInfo(typedFiles().value(0)).isDir();
            // `typed` has to be worked out before this call: typedFiles() resolves a relative name
            // against the folder shown, and that changes here.
            setDirectory(info.absoluteFilePath());
            if (typed)
                resetNameAfterEntering();
            return;
        }
        // This repeats the length check of _q_updateOkButton(). A new name that is too long leaves
        // the dialog open without a message.
        if (!info.exists()) {
            const int limit = maxNameLength(info.path());
            if (limit >= 0 && info.fileName().size() > limit)
                return;
        }
        // The question below is reached only for an existing file, in save mode, with confirmation
        // on.
        if (!info.exists() || m_options.testFlag(DontConfirmOverwrite) || m_acceptMode == QFileDialog::AcceptOpen) {
            finish({ fn });
            return;
        }
        // No is the default button, and any answer but Yes leaves the dialog open with the name
        // still in the field.
        if (message(QMessageBox::Warning, tr_("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes)
            finish({ fn });
        return;
    }
    case QFileDialog::Directory:
    case int(DirectoryOnly):
        if (QFileInfo(files.first()).isDir())
            finish(files);
        return;
    case QFileDialog::ExistingFile:
    case QFileDialog::ExistingFiles: {
        if (files.size() == 1 && QFileInfo(files.first()).isDir()) {
            _q_enterDirectory(model->index(files.first()));
            resetNameAfterEntering();
            return;
        }
        // The paths are judged in order. The first missing one is reported and the first folder is
        // entered, and in both cases nothing is returned. The dialog finishes only if each path is
        // an existing file.
        for (const QString& file : files) {
            const QFileInfo info(file);
            if (!info.exists()) {
                message(QMessageBox::Warning,
                    tr_("%1\nFile not found.\nPlease verify the correct file name was given.").arg(info.fileName()),
                    QMessageBox::Ok, QMessageBox::Ok);
                return;
            }
            if (info.isDir()) {
                setDirectory(info.absoluteFilePath());
                resetNameAfterEntering();
                return;
            }
        }
        finish(files);
        return;
    }
    default:
        return;
    }
}

} // namespace Nuvra::Document::FileFormat
