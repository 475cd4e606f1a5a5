/*
 * Runs the file dialog for loading and for saving and turns its outcome into a list of file names
 * or a set of save options. Both wrappers borrow one dialog, which lives as long as some wrapper
 * holds it. The load wrapper gathers folder, name and filters in its constructor and applies them
 * in exec; the save wrapper sets up the dialog while it is constructed and then follows filter
 * changes, the options button and the closing of the dialog through signals. After an accepted
 * save, exec settles the format from the typed name, makes sure options exist and finalizes them.
 * A false result means there is nothing to load or save.
 */
#include "filedialogs/filedialogwrappers.h"

#include "document/snapshots.h"
#include "filedialogs/headerwidget.h"
#include "filedialogs/nuvrafiledialog.h"
#include "filedialogs/saveoptions/savepanels.h"
#include "formats/fileformatmanager.h"
#include "formats/filesaveoptionsbase.h"
#include "platform/applicationsettings.h"
#include "platform/locations.h"

#include "ui_nuvrafiledialog.h"

#include <QtCore/QSettings>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace Nuvra::Document::FileFormat {

namespace {

// Gives the free functions and both wrappers one translation context, so their texts must be
// listed under that name in the translation files.
QString tr_(const char* text)
{
    return QCoreApplication::translate("FileFormat", text);
}

// Gap kept between a grown dialog and the screen's edge.
constexpr int ScreenMargin = 4;

// Held weakly, so this static does not keep the dialog alive past its last user, nor until the
// program's static objects are destroyed.
std::weak_ptr<NuvraFileDialog>& liveDialog()
{
    static std::weak_ptr<NuvraFileDialog> dialog;
    return dialog;
}

} // namespace

// While a dialog is alive it is handed out again and the parent argument has no effect. Callers
// therefore get it with the settings of its former use and must set whatever they depend on.
std::shared_ptr<NuvraFileDialog> GetFileDialog(QWidget* parent)
{
    if (std::shared_ptr<NuvraFileDialog> live = liveDialog().lock())
        return live;
    auto dialog = std::make_shared<NuvraFileDialog>(parent, QString(), QString());
    liveDialog() = dialog;
    return dialog;
}

// ---- open ---------------------------------------------------------------------------------

NuvraLoadFileDialog::NuvraLoadFileDialog(
    QWidget* parent, const FileFormatManager* manager, const QString& path, bool singleFile)
    : manager(manager)
    , singleFile(singleFile)
{
    dialog = GetFileDialog(parent);
    if (path.isEmpty()) {
        directory = Locations::userDocumentsFolder();
    } else {
        // For /a/b/c.png the dialog starts in /a/b with c.png selected. If /a/b does not exist, it
        // starts in the user's documents folder with no name selected.
        const QFileInfo info(path);
        directory = info.absolutePath();
        if (QFileInfo(directory).isDir()) {
            selectedName = info.fileName();
        } else {
            directory = Locations::userDocumentsFolder();
        }
    }

    QStringList perFormat;
    QString allPatterns;
    QString rawPatterns;
    bool hasRaw = false;
    for (const FileFormatBase* format : manager->Formats()) {
        const QString text = QString::fromLatin1(format->FilterString());
        // Filter texts have the form "Name (*.a *.b)"; the part between the parentheses is
        // collected for the combined filters. A text without an opening parenthesis is left out,
        // and without a closing one the rest of the text is taken.
        const qsizetype open = text.indexOf(QLatin1Char('('));
        if (open < 0)
            continue;
        perFormat << text;
        const qsizetype close = text.indexOf(QLatin1Char(')'), open);
        const QString patterns = text.mid(open + 1, close < 0 ? -1 : close - open - 1);
        allPatterns += (allPatterns.isEmpty() ? QString() : QStringLiteral(" ")) + patterns;
        // A format that cannot save is what counts as raw here.
        if (!(format->FormatCaps() & CapSave)) {
            rawPatterns += (rawPatterns.isEmpty() ? QString() : QStringLiteral(" ")) + patterns;
            hasRaw = true;
        }
    }
    // With a single format the combined filter would merely repeat that format's own entry.
    if (manager->Formats().size() >= 2)
        nameFilters << tr_("Image types") + QStringLiteral(" (") + allPatterns + QLatin1Char(')');
    if (hasRaw)
        nameFilters << tr_("RAW Images") + QStringLiteral(" (") + rawPatterns + QLatin1Char(')');
    nameFilters << perFormat << QStringLiteral("All files (*)");
    connect(dialog.get(), &QDialog::finished, this, &NuvraLoadFileDialog::OnFinished);
}

void NuvraLoadFileDialog::OnFinished(int)
{
    dialog->thumbnails().SetEnableJobContext(false);
}

bool NuvraLoadFileDialog::exec()
{
    // The shared dialog may still show the state of a save, so the attention mark and the options
    // button are reset before it is used for loading.
    dialog->OnAttention(0);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->buttonOptions()->hide();
    dialog->buttonOptions()->setText(tr_("Show Options"));
    dialog->setDirectory(directory);
    dialog->setNameFilters(nameFilters);
    dialog->selectFile(selectedName);
    dialog->setFileMode(singleFile ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    fileNames = dialog->selectedFiles();
    // Accepted without a usable name: the list is emptied so that the caller does not find a stale
    // or blank entry after a false result.
    if (fileNames.isEmpty() || (singleFile && fileNames.first().isEmpty())) {
        fileNames.clear();
        return false;
    }
    for (QString& name : fileNames)
        name = QFileInfo(name).absoluteFilePath();
    return !fileNames.isEmpty();
}

// ---- save ---------------------------------------------------------------------------------

NuvraSaveFileDialog::NuvraSaveFileDialog(QWidget* parent, const FileFormatManager* manager,
    const FileFormatBase* format, const QString& directory, const QString& fileName, const snapshots_t& snapshots,
    const PixelPlane& plane)
    : manager(manager)
    , format(format)
    , snapshots(&snapshots)
    , plane(&plane)
{
    // The snapshots and the plane are kept as pointers and read again on each change of format and
    // in exec, so the caller's objects must outlive this wrapper. Init uses the dialog and
    // therefore has to follow.
    dialog = GetFileDialog(parent);
    Init(directory, fileName, largerSide());
}

// The side that is compared with a format's size limit: an image of 6000 by 4000 counts as 6000,
// so a format limited to 5000 is not offered.
unsigned NuvraSaveFileDialog::largerSide() const
{
    return unsigned(std::max(plane->width(), plane->height()));
}

void NuvraSaveFileDialog::Init(const QString& directory, const QString& fileName, unsigned minSize)
{
    // The stored setting is read under a widget application alone; otherwise confirmOverwrite
    // keeps its initial value. When the setting is missing, overwriting is confirmed.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        ISettings& settings = Platform::ApplicationSettings::store();
        confirmOverwrite = settings.value(QStringLiteral("FileFormat/enableRewriteDialog"), true).toBool();
    }
    QStringList texts;
    for (const FileFormatBase* candidate : manager->Formats()) {
        if ((candidate->FormatCaps() & CapSave) && candidate->MaxImageSize() >= minSize)
            texts << QString::fromLatin1(candidate->FilterString());
    }
    filters = texts;
    QString name;
    if (!fileName.isEmpty() && format) {
        // Just the last suffix is replaced: scan.v2.tif with the default extension png becomes
        // scan.v2.png. Without a file name or a format the name stays empty.
        name = QFileInfo(fileName).completeBaseName() + QLatin1Char('.')
            + QString::fromLatin1(format->DefaultExtension());
        targetPath = QFileInfo(QDir(directory), name).absoluteFilePath();
    }
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->buttonOptions()->show();
    dialog->setConfirmOverwrite(confirmOverwrite);
    dialog->setNameFilters(filters);
    dialog->setDirectory(directory);
    dialog->selectFile(name);
    // Builds the options of the first format. The signals are connected after this, so the setup
    // above does not trigger the handlers.
    OnCodecChanged();
    // Queued, so the handler runs from the event loop after the dialog has finished its own
    // reaction to the choice. The finished signal below is connected directly and is handled
    // before the dialog's exec returns.
    connect(dialog.get(), &NuvraFileDialog::filterSelected, this, &NuvraSaveFileDialog::OnFilterSelected,
        Qt::QueuedConnection);
    connect(dialog.get(), &QDialog::finished, this, &NuvraSaveFileDialog::OnFinished);
    connect(dialog->buttonOptions(), &QToolButton::clicked, this, &NuvraSaveFileDialog::OnButtonOptionsToggled,
        Qt::QueuedConnection);
}

void NuvraSaveFileDialog::OnCodecChanged()
{
    // Has to come before the options are replaced: the panel is found through them, and the old
    // panel would otherwise stay in the dialog's grid.
    HideOptionPanel();
    if (!format)
        return;
    dialog->setDefaultSuffix(QString::fromLatin1(format->DefaultExtension()));
    BaseCaps present;
    LostFeatures lost;
    format->CollectFeatures(*snapshots, *plane, present, lost);
    options = format->CreateSaveOptions(
        plane->channelSet(DataStorage::ChannelFilter(DataStorage::FilterColor | DataStorage::FilterExtra)).colorSpace(),
        plane->colorChannelType(), plane->size(), present, lost);
    if (options) {
        // Brings lostFeatures in line with the new options before it is shown as the attention
        // value.
        options->OptionsToLostFeatures();
        dialog->OnAttention(int(options->lostFeatures));
    }
}

// Finds the format by comparing filter texts, so the filters given to the dialog must be the
// unchanged FilterString texts. Choosing the current format again changes nothing and keeps the
// options the user has already set; an unknown text is ignored.
void NuvraSaveFileDialog::OnFilterSelected(const QString& text)
{
    for (const FileFormatBase* candidate : manager->Formats()) {
        if (QString::fromLatin1(candidate->FilterString()) == text) {
            if (candidate != format) {
                format = candidate;
                OnCodecChanged();
            }
            return;
        }
    }
}

// The button's own checked state is not used; panelShown alone decides which way to switch.
void NuvraSaveFileDialog::OnButtonOptionsToggled(bool)
{
    if (panelShown)
        HideOptionPanel();
    else
        ShowOptionsPanel();
}

void NuvraSaveFileDialog::ShowOptionsPanel()
{
    if (panelShown)
        return;
    // Set even when there is no panel to show, so that the button's text and arrow still alternate
    // with each click.
    panelShown = true;
    dialog->buttonOptions()->setText(tr_("Hide Options"));
    dialog->buttonOptions()->setArrowType(Qt::UpArrow);
    QWidget* panel = options ? SavePanelOf(*options) : nullptr;
    if (!panel)
        return;
    panel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    // The sizes are taken before the panel joins the layout, since the layout may resize the
    // dialog on its own.
    const int width = dialog->width();
    const int height = dialog->height();
    const int frameHeight = dialog->frameGeometry().height();
    auto* grid = dialog->form()->gridLayout;
    grid->addWidget(panel, 4, 0, 1, grid->columnCount(), Qt::AlignLeft);
    grid->setRowStretch(4, 1);
    panel->show();
    panel->adjustSize();
    // Lets the layout settle so that the panel's height is real when it is read below. User input
    // is held back, so a click cannot toggle the panel halfway.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QScreen* screen = panel->screen() ? panel->screen() : QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().height() : height + panel->height();
    // Grows by the panel and one row gap, but stays on the screen. With a height of 500, a frame
    // of 30, a panel of 200, a gap of 6 and 700 available, the wish is 706 and the limit 700 - 30
    // - 4 = 666.
    const int grown = std::min(
        height + panel->height() + grid->verticalSpacing(), available - (frameHeight - height) - ScreenMargin);
    dialog->resize(width, grown);
    // The panel is known here just as a QWidget, so its signal is looked up by name at run time.
    connect(panel, SIGNAL(Attention(int)), dialog.get(), SLOT(OnAttention(int)));
    dialog->update();
}

void NuvraSaveFileDialog::HideOptionPanel()
{
    if (!panelShown)
        return;
    panelShown = false;
    dialog->buttonOptions()->setText(tr_("Show Options"));
    dialog->buttonOptions()->setArrowType(Qt::DownArrow);
    QWidget* panel = options ? SavePanelOf(*options) : nullptr;
    if (!panel)
        return;
    const int width = dialog->width();
    const int height = dialog->height();
    const int spacing = dialog->form()->gridLayout->verticalSpacing();
    const int panelHeight = panel->height();
    // Showing connects anew each time; without this, a panel shown twice would report its
    // attention value twice.
    disconnect(panel, nullptr, dialog.get(), nullptr);
    dialog->form()->gridLayout->removeWidget(panel);
    // Takes the panel away from the dialog, which would otherwise delete it as a child. Losing its
    // parent also hides it.
    panel->setParent(nullptr);
    dialog->resize(width, height - panelHeight - spacing);
    dialog->update();
}

// Called for accepted and rejected dialogs alike. The panel is removed while the options it is
// found through still exist; exec may drop them right afterwards.
void NuvraSaveFileDialog::OnFinished(int)
{
    dialog->thumbnails().SetEnableJobContext(false);
    HideOptionPanel();
}

// Makes format and file name agree and may change both. With png chosen, photo.v2 becomes
// photo.v2.png if v2 names no format able to save the image, and photo becomes photo.png. The
// result is false just when the user declines to replace an existing file.
bool NuvraSaveFileDialog::settleFormat(QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    const FileFormatBase* named
        = suffix.isEmpty() ? nullptr : manager->GetCodec(suffix, FileFormatManager::ActionSave, largerSide(), true);
    if (named) {
        if (named != format) {
            // The file will hold what its name says: the options of the named format.
            format = named;
            // These options were made for the other format; exec creates new ones when it finds
            // none.
            options = SaveOptionsPtr();
        }
        return true;
    }
    // Not an answer from the user, so it is left to exec to report the missing format.
    if (!format)
        return true;
    // A suffix naming no format that can save this image: the chosen format's extension, so
    // that no file's content contradicts its name.
    path += QLatin1Char('.') + QString::fromLatin1(format->DefaultExtension());
    // The dialog asked about the name as typed. The extended name is a different file, so the
    // question has to be put again.
    if (confirmOverwrite && QFileInfo::exists(path)) {
        QMessageBox box(QMessageBox::Warning, dialog->windowTitle(),
            tr_("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
            QMessageBox::Yes | QMessageBox::No, dialog.get());
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
    return true;
}

// On true, the options are complete and carry the target path. On cancelling or without a format,
// the options are dropped and the reason is left in the manager's lastError.
bool NuvraSaveFileDialog::exec()
{
    dialog->thumbnails().SetEnableJobContext(true);
    dialog->buttonOptions()->setText(tr_("Show Options"));
    dialog->buttonOptions()->setArrowType(Qt::DownArrow);
    const auto cancelled = [this] {
        manager->lastError = tr_("Canceled by user");
        options = SaveOptionsPtr();
        return false;
    };
    if (dialog->exec() != QDialog::Accepted)
        return cancelled();
    const QStringList chosen = dialog->selectedFiles();
    QString path = chosen.isEmpty() ? QString() : chosen.first();
    if (path.isEmpty())
        return cancelled();
    path = QFileInfo(path).absoluteFilePath();
    if (!settleFormat(path))
        return cancelled();
    // Tested after settleFormat, because a typed suffix can supply a format where none was chosen.
    if (!format) {
        manager->lastError = tr_("Bad File Format");
        options = SaveOptionsPtr();
        return false;
    }
    // Empty when settleFormat switched the format, or when no options could be created earlier.
    if (!options) {
        BaseCaps present;
        LostFeatures lost;
        format->CollectFeatures(*snapshots, *plane, present, lost);
        options = format->CreateSaveOptions(
            plane->channelSet(DataStorage::ChannelFilter(DataStorage::FilterColor | DataStorage::FilterExtra))
                .colorSpace(),
            plane->colorChannelType(), plane->size(), present, lost);
    }
    if (!options)
        return false;
    format->FinalizeSaveOptions(options, *snapshots, *plane);
    // Written after finalizing, so that the path chosen by the user is what finally stands in the
    // options.
    options->targetPath = path;
    options->targetDevice = nullptr;
    return true;
}

// ---- factory ------------------------------------------------------------------------------

std::unique_ptr<LoadFileDialog> NuvraFileDialogFactory::CreateLoadDialog(
    QWidget* parent, const FileFormatManager* registry, const QString& folder, bool single)
{
    return std::make_unique<NuvraLoadFileDialog>(parent, registry, folder, single);
}

// The snapshots pointer is dereferenced and must not be null; the dialog keeps the address of what
// it points to, and that of the plane.
std::unique_ptr<SaveFileDialog> NuvraFileDialogFactory::CreateSaveDialog(QWidget* parent,
    const FileFormatManager* registry, const FileFormatBase* format, const QString& folder, const QString& fileName,
    snapshots_t* snapshots, const PixelPlane& plane)
{
    return std::make_unique<NuvraSaveFileDialog>(parent, registry, format, folder, fileName, *snapshots, plane);
}

} // namespace Nuvra::Document::FileFormat
