// Exporting the stroke map to a stroke file and importing one as an undoable step.

#include "app/mainwindow/pluginui.h"

#include "app/mainwindow/strokefiles.h"
#include "datastorage/pyramid/pyramidtransfer.h"
#include "datastorage/scaling/resample.h"
#include "datastorage/tiles/datachannel.h"
#include "gui/dialogs/replacequestion.h"
#include "platform/applicationsettings.h"
#include "platform/appvars.h"
#include "platform/locations.h"
#include "platform/savename.h"
#include "workspace/workspace.h"

#include "ui_pluginui.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>

#include <cstdint>
#include <new>

namespace Nuvra {

namespace {

// Export and import share this key, so each dialog opens where the other was last used.
constexpr const char* StrokePathKey = "strokeFilePath";

ISettings& settings()
{
    return Platform::ApplicationSettings::store();
}

// The folder in which a stroke dialog opens: that of the stored path, else the program's data
// folder (created when missing).
QString folderOfStoredPath(const char* key)
{
    // The stored path may name a file or a folder. An existing file gives its folder with symbolic
    // links resolved, an existing folder is taken as it is, and a path that has gone is cut at its
    // last slash: "/work/maps/a.lenstrokes" gives "/work/maps".
    const QString path = settings().value(QLatin1String(key)).toString();
    if (path.isEmpty())
        return Locations::userAppDataFolder();
    const QFileInfo info(path);
    if (info.exists())
        return info.isDir() ? path : info.canonicalPath();
    return path.left(path.lastIndexOf(QLatin1Char('/')));
}

QString strokeFilter()
{
    return QCoreApplication::translate("PluginUI", "Strokes") + QStringLiteral(" (*.lenstrokes)");
}

QString boxTitle()
{
    return AppVars::companyName() + QLatin1Char(' ') + AppVars::applicationName();
}

// Clears the busy flag however the command ends.
struct BusyGuard
{
    // A plain function pointer is enough because setFileOperationBusy is a static member, so the
    // guard needs no window.
    void (*clear)(bool);
    ~BusyGuard() { clear(false); }
};

} // namespace

// Only the last extension is cut off: for "photo.v2.tif" the proposal is "photo.v2" followed by
// the stroke suffix.
QString PluginUI::proposedStrokeFile() const
{
    const QString name = m_workSpace->DocumentName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return folderOfStoredPath(StrokePathKey) + QLatin1Char('/') + (dot < 0 ? QString() : name.left(dot))
        + QLatin1String(StrokeFiles::Suffix);
}

// On true the busy flag is set and the caller has to clear it. On false the flag is left as found,
// since it may belong to another operation.
bool PluginUI::startStrokeCommand()
{
    if (fileOperationBusy() || !hasDocument() || m_dataUtils.m_Strokes.levelCount() == 0)
        return false;
    setFileOperationBusy(true);
    // The map is neither read nor replaced while a filter job commits.
    checkAndWaitTransaction(false);
    return true;
}

void PluginUI::my_btnSaveStrokes_clicked()
{
    if (!startStrokeCommand())
        return;
    // Made only after the start has succeeded. A guard made earlier would, on a refused start,
    // clear the flag of the operation that is still running.
    const BusyGuard guard { &PluginUI::setFileOperationBusy };
    const DataStorage::DataChannel* map = m_dataUtils.m_Strokes.channelReadOnly(DataStorage::ChIndexed);
    std::uint8_t code = DataUtils::CodeNone;
    // isMonotone fills in the code, so it has to run before the comparison. A map that holds one
    // pen's code everywhere is still exported; only an entirely unmarked one is turned down.
    if (!map || (map->isMonotone(&code) && code == DataUtils::CodeNone)) {
        QMessageBox::information(
            this, boxTitle(), QCoreApplication::translate("PluginUI", "No strokes for saving"), QMessageBox::Ok);
        return;
    }
    const QString caption = QCoreApplication::translate("PluginUI", "Export Strokes");
    const QString typed = QFileDialog::getSaveFileName(this, caption, proposedStrokeFile(), strokeFilter());
    if (typed.isEmpty())
        return;
    // Import lists stroke files by their suffix only.
    const QString path = Platform::SaveNameWithSuffix(typed, StrokeFiles::Suffix);
    // The file dialog has asked about overwriting the typed name only. If the suffix changed that
    // name, the amended one may exist too and needs a question of its own.
    if (path != typed && !mayReplaceAmendedName(this, caption, path))
        return;
    // Stored before the writing, so that after a failed write the next dialog still opens in the
    // chosen folder.
    settings().setValue(QLatin1String(StrokePathKey), path);
    const Detail::SizeT<int> size = map->size();
    QString cause;
    bool written = false;
    try {
        // QImage reports a failed allocation as a null image. It is turned into bad_alloc so that
        // both kinds of memory shortage end in the same message.
        QImage image = StrokeFiles::makeImage(QSize(size.width, size.height));
        if (image.isNull())
            throw std::bad_alloc();
        // The row stride comes from the image because QImage pads its rows to multiples of four
        // bytes: 101 one-byte pixels take 104 bytes.
        DataStorage::getData(
            *map, Detail::RectT<int>(0, 0, size.width, size.height), image.bits(), unsigned(image.bytesPerLine()));
        written = StrokeFiles::writeFile(image, path, &cause);
    } catch (const std::bad_alloc&) {
        cause = QCoreApplication::translate("PluginUI", "Memory insufficient.");
    }
    if (!written)
        QMessageBox::critical(this, boxTitle(),
            QStringLiteral("Write error of file:\n %1").arg(path) + QStringLiteral("\n") + cause, QMessageBox::Ok);
}

void PluginUI::my_btnLoadStrokes_clicked()
{
    if (!startStrokeCommand())
        return;
    const BusyGuard guard { &PluginUI::setFileOperationBusy };
    const QString path = QFileDialog::getOpenFileName(
        this, QCoreApplication::translate("PluginUI", "Import Strokes"), proposedStrokeFile(), strokeFilter());
    if (path.isEmpty())
        return;
    settings().setValue(QLatin1String(StrokePathKey), path);
    // An imported map has to end up in the size of the present one, whatever size the file has.
    const Detail::SizeT<int> target = m_dataUtils.m_Strokes.size();
    QString error;
    try {
        const StrokeFiles::ReadResult read = StrokeFiles::readFile(path, QSize(target.width, target.height));
        error = read.error;
        if (read.ok()) {
            const Detail::SizeT<int> from(read.image.width(), read.image.height());
            DataStorage::DataChannel channel(from, DataStorage::TypeU8);
            DataStorage::setData(channel, Detail::RectT<int>(0, 0, from.width, from.height), read.image.constBits(),
                unsigned(read.image.bytesPerLine()));
            // The values are pen codes and not amounts, so scaling takes the nearest pixel.
            // Blending two neighbouring codes could produce a code that neither of them had.
            if (from != target) {
                DataStorage::DataChannel scaled(target, DataStorage::TypeU8);
                DataStorage::scaleData<DataStorage::ScaleNearest>(&scaled, &channel,
                    Detail::RectT<int>(0, 0, target.width, target.height),
                    Detail::RectT<int>(0, 0, from.width, from.height));
                channel = scaled;
            }
            // Reading and scaling work on separate channels, so a failure there leaves the stroke
            // map untouched.
            DataStorage::copy(m_dataUtils.m_Strokes, channel, DataStorage::ChIndexed,
                Detail::RectT<int>(0, 0, target.width, target.height), DataStorage::PointT<int>());
            m_dataUtils.m_Strokes.NotifyChanges();
            // Committed once the whole map is in place, so that the undo step holds the finished
            // import.
            m_dataUtils.commitState();
        }
    } catch (const std::bad_alloc&) {
        error = QCoreApplication::translate("PluginUI", "Memory insufficient.");
    }
    // A failed read and a lack of memory both arrive here as text; an empty text means that the
    // import went through.
    if (!error.isEmpty()) {
        QMessageBox::critical(this, boxTitle(), error, QMessageBox::Ok);
        return;
    }
    if (!ui->btnShowStroke->isChecked())
        showStroke();
}

} // namespace Nuvra
