/*
 * Puts QFileDialog behind the program's load and save dialog interfaces and chooses, at each
 * request, between these dialogs and the program's own. Loading only forwards to the wrapped
 * dialog. Saving runs in stages: the file dialog gives a path, settleFormat() settles the format
 * and may amend that path, and the format's options record is then created, edited in its panel
 * and finalized. A refusal at any stage makes exec() return false; after it returns true,
 * saveOptions() hands out the finished record with its target path.
 */
#include "app/mainwindow/systemfiledialogs.h"

#include "app/mainwindow/optionsui.h"
#include "filedialogs/filedialogwrappers.h"
#include "filedialogs/saveoptions/savepanels.h"
#include "formats/fileformatmanager.h"
#include "formats/filesaveoptionsbase.h"
#include "gui/common/screenfit.h"
#include "gui/dialogs/replacequestion.h"
#include "platform/applicationsettings.h"
#include "platform/appvars.h"
#include "platform/settingsstore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSettings>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QVBoxLayout>

namespace Nuvra {

using namespace Document::FileFormat;

namespace {

constexpr const char* SystemFileDialogKey = "SystemFileDialog";

// The text is both what the filter list shows and the key by which settleFormat() finds the format
// again, so the lists and that comparison must both take it from here.
QString filterOf(const FileFormatBase* format)
{
    return QString::fromUtf8(format->FilterString());
}

// The extensions are joined with spaces because QFileDialog splits the patterns inside the
// parentheses at spaces.
QString allImagesFilter(const FileFormatManager* registry)
{
    return QCoreApplication::translate("PluginUI", "All images (%1)")
        .arg(registry->SupportedExtensions(FileFormatManager::ActionLoad).join(QLatin1Char(' ')));
}

class SystemLoadDialog : public LoadFileDialog
{
public:
    SystemLoadDialog(QWidget* parent, const FileFormatManager* registry, const QString& folder, bool single)
        : m_dialog(parent)
    {
        GUI::keepOnScreen(&m_dialog);
        // The combined filter stands first, so the dialog opens with it selected.
        QStringList filters { allImagesFilter(registry) };
        for (const FileFormatBase* format : registry->Formats())
            filters << filterOf(format);
        m_dialog.setNameFilters(filters);
        m_dialog.setFileMode(single ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
        m_dialog.setAcceptMode(QFileDialog::AcceptOpen);
        const QFileInfo start(folder);
        // The folder argument may also name a file. For an existing file /a/b.png the dialog opens
        // in /a with b.png selected; for a path /a/x that does not exist it opens in /a with
        // nothing selected.
        m_dialog.setDirectory(start.isDir() ? start.absoluteFilePath() : start.absolutePath());
        if (start.isFile())
            m_dialog.selectFile(start.fileName());
    }
    // An accepted dialog without a file counts as cancelled, so true means that selectedFiles()
    // holds at least one name.
    bool exec() override { return m_dialog.exec() == QDialog::Accepted && !m_dialog.selectedFiles().isEmpty(); }
    QStringList selectedFiles() const override { return m_dialog.selectedFiles(); }

private:
    QFileDialog m_dialog;
};

// The format's option panel, when it has one, in a dialog of its own; true when accepted.
bool execOptionsPanel(QWidget* parent, const SaveOptionsPtr& options)
{
    // A format without a panel has nothing to ask, which counts as accepted.
    QWidget* panel = SavePanelOf(*options);
    if (!panel)
        return true;
    QDialog dialog(parent);
    GUI::keepOnScreen(&dialog);
    dialog.setWindowTitle(QCoreApplication::translate("PluginUI", "Save Options"));
    auto* layout = new QVBoxLayout(&dialog);
    // Adding the panel to the layout makes the dialog its parent, and a parent deletes its
    // children; the panel is therefore detached again before the dialog goes out of scope.
    layout->addWidget(panel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The answer is kept in a variable so that the panel is detached after a cancel as well as
    // after an acceptance.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The panel belongs to the record: it must outlive this dialog.
    panel->setParent(nullptr);
    return accepted;
}

// Holds the plane by reference and the snapshots by pointer, owning neither: the caller must keep
// both alive until exec() has returned, since the features are collected there and not in the
// constructor.
class SystemSaveDialog : public SaveFileDialog
{
public:
    SystemSaveDialog(QWidget* parent, const FileFormatManager* registry, const FileFormatBase* format,
        const QString& folder, const QString& fileName, Document::snapshots_t* snapshots,
        const DataStorage::PixelPlane& plane)
        : m_parent(parent)
        , m_registry(registry)
        , m_snapshots(snapshots)
        , m_plane(plane)
        , m_dialog(parent)
    {
        GUI::keepOnScreen(&m_dialog);
        QStringList filters;
        // Only formats that can save are offered. The image size is not checked here but in
        // settleFormat(), so a listed filter may still be turned down there.
        for (const FileFormatBase* candidate : registry->Formats())
            if (candidate->FormatCaps().testFlag(CapSave))
                filters << filterOf(candidate);
        m_dialog.setNameFilters(filters);
        // Without a preset format the first filter in the list stays selected.
        if (format)
            m_dialog.selectNameFilter(filterOf(format));
        m_dialog.setAcceptMode(QFileDialog::AcceptSave);
        m_dialog.setFileMode(QFileDialog::AnyFile);
        m_dialog.setDirectory(folder);
        m_dialog.selectFile(fileName);
    }

    bool exec() override
    {
        if (m_dialog.exec() != QDialog::Accepted || m_dialog.selectedFiles().isEmpty())
            return false;
        QString path = QFileInfo(m_dialog.selectedFiles().first()).absoluteFilePath();
        const FileFormatBase* format = nullptr;
        // False means that the user declined a replacement, which ends the save quietly; true with
        // a null format means that nothing matched, which is reported below through lastError.
        if (!settleFormat(path, format))
            return false;
        if (!format) {
            m_registry->lastError = QCoreApplication::translate("PluginUI", "Bad File Format");
            return false;
        }
        // Both are filled by CollectFeatures() and then passed to CreateSaveOptions(), so the two
        // calls cannot change places.
        BaseCaps present;
        LostFeatures lost;
        format->CollectFeatures(*m_snapshots, m_plane, present, lost);
        m_options = format->CreateSaveOptions(
            m_plane.channelSet(DataStorage::ChannelFilter(DataStorage::FilterColor | DataStorage::FilterExtra))
                .colorSpace(),
            m_plane.colorChannelType(), m_plane.size(), present, lost);
        if (!m_options || !execOptionsPanel(m_parent, m_options)) {
            // Drops the record of a cancelled panel, so that saveOptions() does not hand out
            // options the user rejected.
            m_options = SaveOptionsPtr();
            return false;
        }
        // Finalized only after the panel is accepted, so that the record already carries the
        // user's choices.
        format->FinalizeSaveOptions(m_options, *m_snapshots, m_plane);
        // This is the path as settleFormat() left it, possibly with an extension added, and not
        // always the name typed in the dialog.
        m_options->targetPath = path;
        m_options->targetDevice = nullptr;
        return true;
    }
    SaveOptionsPtr saveOptions() const override { return m_options; }

private:
    // The suffix's format. A name whose suffix names no format that can save this image takes the
    // selected filter's format and its extension, so that no file's content contradicts its name;
    // the dialog asked about replacing the name as typed, so the amended name is asked about here.
    // False when the user declines to replace that file.
    bool settleFormat(QString& path, const FileFormatBase*& format) const
    {
        // The longer edge is what a format's limit is compared with: an image of 6000 x 4000 gives
        // 6000, so a candidate whose MaxImageSize() is 5000 is passed over below.
        const unsigned side = unsigned(std::max(m_plane.size().width, m_plane.size().height));
        // The part after the last dot: "a.b.png" gives "png", and "photo" gives an empty suffix,
        // which skips the lookup.
        const QString suffix = QFileInfo(path).suffix();
        format = suffix.isEmpty() ? nullptr : m_registry->GetCodec(suffix, FileFormatManager::ActionSave, side, true);
        if (format)
            return true;
        // When several formats share one filter text, the first in the registry's order that can
        // save an image of this size is taken.
        for (const FileFormatBase* candidate : m_registry->Formats())
            if (candidate->FormatCaps().testFlag(CapSave) && candidate->MaxImageSize() >= side
                && filterOf(candidate) == m_dialog.selectedNameFilter()) {
                format = candidate;
                break;
            }
        // Still true, because the user declined nothing: the null format tells exec() to report
        // the error.
        if (!format)
            return true;
        // The extension is added and the typed suffix stays: with a default extension of "png",
        // "photo.xyz" becomes "photo.xyz.png".
        path += QLatin1Char('.') + QString::fromLatin1(format->DefaultExtension());
        return mayReplaceAmendedName(m_parent, m_dialog.windowTitle(), path);
    }

    QWidget* m_parent;
    const FileFormatManager* m_registry;
    Document::snapshots_t* m_snapshots;
    const DataStorage::PixelPlane& m_plane;
    QFileDialog m_dialog;
    SaveOptionsPtr m_options;
};

} // namespace

std::unique_ptr<LoadFileDialog> SystemFileDialogFactory::CreateLoadDialog(
    QWidget* parent, const FileFormatManager* registry, const QString& folder, bool single)
{
    return std::make_unique<SystemLoadDialog>(parent, registry, folder, single);
}

std::unique_ptr<SaveFileDialog> SystemFileDialogFactory::CreateSaveDialog(QWidget* parent,
    const FileFormatManager* registry, const FileFormatBase* format, const QString& folder, const QString& fileName,
    Document::snapshots_t* snapshots, const DataStorage::PixelPlane& plane)
{
    return std::make_unique<SystemSaveDialog>(parent, registry, format, folder, fileName, snapshots, plane);
}

bool systemFileDialogsChosen()
{
    // The Preferences dialog keeps the choice in the maker-wide store; a choice in the
    // application's store from before still counts while that one holds none.
    const ISettings& maker = Platform::UserSettings(AppVars::companyName());
    // Asks whether the key exists, not just for its value: a stored false here must win over a
    // true left in the application's store.
    if (maker.contains(QLatin1String(SystemFileDialogKey)))
        return OptionsUI::readBool(maker, SystemFileDialogKey, false);
    // With the key in neither store the answer is false, and the program's own dialogs are used.
    return OptionsUI::readBool(Platform::ApplicationSettings::store(), SystemFileDialogKey, false);
}

namespace {

// Owns one factory of each kind for its whole life, so the reference from chosen() stays valid and
// switching between them creates nothing but the dialog itself.
class SettingFileDialogFactory : public FileDialogFactory
{
public:
    std::unique_ptr<LoadFileDialog> CreateLoadDialog(
        QWidget* parent, const FileFormatManager* registry, const QString& folder, bool single) override
    {
        return chosen().CreateLoadDialog(parent, registry, folder, single);
    }
    std::unique_ptr<SaveFileDialog> CreateSaveDialog(QWidget* parent, const FileFormatManager* registry,
        const FileFormatBase* format, const QString& folder, const QString& fileName, Document::snapshots_t* snapshots,
        const DataStorage::PixelPlane& plane) override
    {
        return chosen().CreateSaveDialog(parent, registry, format, folder, fileName, snapshots, plane);
    }

private:
    FileDialogFactory& chosen()
    {
        if (systemFileDialogsChosen())
            return m_system;
        return m_own;
    }

    SystemFileDialogFactory m_system;
    NuvraFileDialogFactory m_own;
};

} // namespace

std::shared_ptr<FileDialogFactory> makeFileDialogFactory()
{
    return std::make_shared<SettingFileDialogFactory>();
}

} // namespace Nuvra
